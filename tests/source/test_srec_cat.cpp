// SPDX-License-Identifier: GPL-3.0-or-later
// Our Intel HEX and S-record files against srec_cat (Debian's srecord), a tool of its own: it
// turns ours back into the same raw bytes, and ours reads what it writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "source/abbild.h"
#include "tests/support/dateien.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

class SrecCat : public testing::Test {
 protected:
  void SetUp() override {
    // When `command -v` finds no srec_cat on the PATH, the test is skipped before dir_ is set, so
    // TearDown sees an empty path and removes nothing.
    if (std::system("command -v srec_cat >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "srec_cat is not installed (Debian package srecord, installed by "
                      "scripts/install-deps.sh): the comparison with it is skipped";
    // The process id and the test's name keep concurrent runs and the three tests from sharing a
    // directory; remove_all first clears what an earlier run with the same id and name left
    // behind.
    dir_ =
        fs::temp_directory_path() / ("zub-srec-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // srec_cat with its arguments; the file names are ours, without blanks or quotes.
  void srec_cat(const std::string& args) {
    // srec_cat's standard error goes to a file, so a failing call shows the command and the tool's
    // own message together in the assertion.
    const std::string befehl = "srec_cat " + args + " 2>" + (dir_ / "fehler.txt").string();
    ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl << "\n" << test::lesen(dir_ / "fehler.txt");
  }
  std::string pfad(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Seeded with n, so each image size gets the same bytes on every run, and different sizes get
// different bytes.
std::vector<uint8_t> zufall(size_t n) {
  std::mt19937 z(static_cast<unsigned>(n));
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v)
    b = static_cast<uint8_t>(z());
  return v;
}

// The bytes as a std::string, to compare directly with what test::lesen reads from a file.
std::string roh(const std::vector<uint8_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

// The table's chips, and the 24M02 to come: beyond 64 KiB, HEX needs 04 records and S-records S2.
const IcTyp kGroesste{"24M02", 262144, 1024, 256, 2};

// The table's chips plus kGroesste, so each round trip also covers a size above 64 KiB.
std::vector<IcTyp> groessen() {
  std::vector<IcTyp> t(kIcTypen.begin(), kIcTypen.end());
  t.push_back(kGroesste);
  return t;
}

// Each image is written whole in both formats, and srec_cat converts each file back to raw binary,
// which must equal the image byte for byte.
TEST_F(SrecCat, MachtAusUnserenDateienDieselbenBytes) {
  for (const IcTyp& typ : groessen()) {
    SCOPED_TRACE(typ.bytes);
    const std::vector<uint8_t> bild = zufall(static_cast<size_t>(typ.bytes));
    const std::vector<Bereich> alle = all_addresses(bild.size());
    test::schreiben(dir_ / "z.hex", write_intel_hex(bild, alle));
    test::schreiben(dir_ / "z.srec", write_s_record(bild, alle, typ.name));
    srec_cat(pfad("z.hex") + " -Intel -o " + pfad("hex.bin") + " -Binary");
    srec_cat(pfad("z.srec") + " -Motorola -o " + pfad("srec.bin") + " -Binary");
    EXPECT_EQ(test::lesen(dir_ / "hex.bin"), roh(bild));
    EXPECT_EQ(test::lesen(dir_ / "srec.bin"), roh(bild));
  }
}

TEST_F(SrecCat, UnserLeserLiestWasSrecCatSchreibt) {
  struct Ausgabe {
    const char* name;
    const char* optionen;
  };
  // Default Intel HEX, Intel with 16-byte records, and Motorola with its default, 3-byte (S2) and
  // 4-byte (S3) addresses, so the reader meets record kinds that our writers may not choose.
  const Ausgabe ausgaben[] = {
      {"i.hex", "-Intel"},
      {"i16.hex", "-Intel -Output_Block_Size=16"},
      {"m.srec", "-Motorola"},
      {"m.s28", "-Motorola -Address_Length=3"},
      {"m.s37", "-Motorola -Address_Length=4"},
  };
  for (const IcTyp& typ : groessen()) {
    const std::vector<uint8_t> bild = zufall(static_cast<size_t>(typ.bytes));
    test::schreiben(dir_ / "bild.bin", roh(bild));
    for (const Ausgabe& a : ausgaben) {
      SCOPED_TRACE(std::to_string(typ.bytes) + " " + a.name);
      srec_cat(pfad("bild.bin") + " -Binary -o " + pfad(a.name) + " " + a.optionen);
      const std::string datei = test::lesen(dir_ / a.name);
      // read_image takes a type name, so kGroesste's files go straight to a format reader with its
      // IcTyp, chosen by the leading ':' that every Intel HEX record has.
      const AbbildErgebnis e =
          typ.name == kGroesste.name
              ? (datei.starts_with(":") ? read_intel_hex(datei, typ) : read_s_record(datei, typ))
              : read_image(datei, typ.name);
      ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
      EXPECT_EQ(e.abbild.daten, bild);
      // Every output covers the whole image, so the occupied ranges must come out as exactly
      // all_addresses of the image size.
      EXPECT_EQ(e.abbild.belegt, all_addresses(bild.size()));
    }
  }
}

TEST_F(SrecCat, LueckenBleibenLuecken) {
  // srec_cat cuts two pieces out of a 24C16's image; the gaps stay gaps, in both directions.
  const std::vector<uint8_t> bild = zufall(2048);
  test::schreiben(dir_ / "bild.bin", roh(bild));
  // The -crop ends are exclusive: 0x10 to 0x25 keeps 0x15 bytes and 0x700 to 0x800 keeps 0x100,
  // which are the two Bereich values checked below.
  srec_cat(pfad("bild.bin") + " -Binary -crop 0x10 0x25 0x700 0x800 -o " + pfad("t.hex") +
           " -Intel");
  const AbbildErgebnis e = read_image(test::lesen(dir_ / "t.hex"), "24C16");
  ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
  EXPECT_EQ(e.abbild.belegt, (std::vector<Bereich>{{0x10, 0x15}, {0x700, 0x100}}));
  // Only the occupied ranges are written back. Both S-record files then go through the same
  // srec_cat conversion to binary, so the two outputs match only if the two files hold the same
  // ranges and the same bytes.
  test::schreiben(dir_ / "z.srec", write_s_record(e.abbild.daten, e.abbild.belegt, "24C16"));
  srec_cat(pfad("bild.bin") + " -Binary -crop 0x10 0x25 0x700 0x800 -o " + pfad("soll.srec") +
           " -Motorola");
  srec_cat(pfad("soll.srec") + " -Motorola -o " + pfad("soll.bin") + " -Binary");
  srec_cat(pfad("z.srec") + " -Motorola -o " + pfad("ist.bin") + " -Binary");
  EXPECT_EQ(test::lesen(dir_ / "ist.bin"), test::lesen(dir_ / "soll.bin"));
}

}  // namespace
}  // namespace zub

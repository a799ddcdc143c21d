// SPDX-License-Identifier: GPL-3.0-or-later
// zub detect --write-test through the fakes of i2c-dev and the CH341A and on the simulated chip,
// all on a virtual clock: a blank chip of every type found with its page size and write cycle
// and left byte for byte as it was, its content kept first; a write-protected chip reported as
// such; a chip that fails in the test leaves its backup named, one that fails in its backup read
// is not written to; a chip whose width reading cannot tell ends as it was, its content kept;
// a page with no roll-over in the test is at least that long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "tests/drivers/adapter_commands.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using std::string;

class Schreibtest : public AdapterKommandos {
 protected:
  Schreibtest() { ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1); }
  BackupStore sicherungen() const { return BackupStore(dir / "zustand" / "zub" / "backups"); }
  // The write cycle the test measured, from "Schreibzyklus 5,0 ms".
  double zyklus_ms() const {
    const string text = err.str();
    const auto pos = text.find("Schreibzyklus ");
    if (pos == string::npos) return -1;
    string zahl = text.substr(pos + 14, text.find(" ms", pos) - pos - 14);
    for (char& c : zahl)
      if (c == ',') c = '.';
    return std::stod(zahl);
  }
};

class SchreibtestJedesAdapters : public Schreibtest,
                                 public ::testing::WithParamInterface<Adapter> {};

TEST_P(SchreibtestJedesAdapters, ABlankChipOfEveryTypeIsFoundAndLeftAsItWas) {
  for (const IcTyp& typ : kIcTypen) {
    SCOPED_TRACE(string(typ.name));
    Chip(typ);
    const std::vector<uint8_t> leer(static_cast<std::size_t>(typ.bytes), 0xFF);
    EXPECT_EQ(zub({"detect", "--write-test", "--port", GetParam().port}), 0) << err.str();
    EXPECT_EQ(out.str(), string(typ.name) + "\n");
    // The test writes twice the page, at most 256 bytes: a page of 256 shows no roll-over in
    // them, so it is at least that long.
    const string seite = typ.page_size < 256 ? "" : "mindestens ";
    EXPECT_NE(
        err.str().find("Seite " + seite + std::to_string(typ.page_size) + " Bytes; Schreibzyklus "),
        string::npos)
        << err.str();
    EXPECT_NEAR(zyklus_ms(), 5.0, 1.0) << err.str();
    EXPECT_TRUE(err.str().ends_with(" → " + string(typ.name) + ", sicher\n")) << err.str();
    EXPECT_EQ(chip->image(), leer);
    // A blank chip of one address byte is read for its backup through two, as the width is
    // still open: it takes the second as a data byte, which the repeated start drops.
    for (const string& v : chip->take_violations())
      EXPECT_EQ(v, "start before the stop of a write: 1 data bytes dropped");
    // What the chip held was kept before the first write, named on standard error.
    const string text = err.str();
    const auto pos = text.find(meldung::kSicherung);
    ASSERT_NE(pos, string::npos) << text;
    const auto anfang = pos + meldung::kSicherung.size();
    const string gesichert = lesen(text.substr(anfang, text.find('\n', anfang) - anfang));
    EXPECT_GE(gesichert.size(), leer.size());
    EXPECT_EQ(gesichert.find_first_not_of('\xFF'), string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Adapter, SchreibtestJedesAdapters, ::testing::Values(kI2c, kCh341a),
                         [](const auto& info) { return string(info.param.name); });

// The simulated chip with its knobs, on the fixture's clock.
string sim(const std::filesystem::path& bild, const string& optionen) {
  return "sim:" + bild.string() + "," + optionen;
}

// A chip of one address byte whose bytes 00h-1Fh are those at 40h-5Fh, so that reading cannot
// tell its width: its content read through two address bytes starts a byte late. The test finds
// the width by writing, puts back what it wrote from the bytes read through one, and keeps that
// reading as a backup too.
struct BreiteOffen {
  const char* name;
  const IcTyp* typ;
  std::vector<uint8_t> inhalt;
};

void PrintTo(const BreiteOffen& b, std::ostream* os) {
  *os << b.name;
}

std::vector<uint8_t> schachbrett(std::size_t bytes) {
  std::vector<uint8_t> b(bytes);
  for (std::size_t i = 0; i < bytes; ++i)
    b[i] = i % 2 ? 0xAA : 0x55;
  return b;
}

std::vector<uint8_t> satz_zweimal(std::size_t bytes) {
  std::vector<uint8_t> b(bytes, 0xFF);
  const std::vector<uint8_t> satz = zufall(32, 12);
  std::copy(satz.begin(), satz.end(), b.begin());
  std::copy(satz.begin(), satz.end(), b.begin() + 64);
  return b;
}

class BreiteOffenJedesAdapters
    : public Schreibtest,
      public ::testing::WithParamInterface<std::tuple<BreiteOffen, bool>> {};

TEST_P(BreiteOffenJedesAdapters, TheChipEndsAsItWasAndItsBackupHoldsItsContent) {
  const auto& [fall, simuliert] = GetParam();
  const auto bild = dir / "chip.bin";
  string port = kI2c.port;
  if (simuliert) {
    schreiben(bild, string(fall.inhalt.begin(), fall.inhalt.end()));
    port = sim(bild, "type=" + string(fall.typ->name));
  } else {
    Chip(fall.inhalt);
  }
  EXPECT_EQ(zub({"detect", "--write-test", "--port", port}), 0) << err.str();
  EXPECT_EQ(out.str(), string(fall.typ->name) + "\n");
  EXPECT_NE(err.str().find("Adressbreite nicht zu erkennen"), string::npos) << err.str();
  EXPECT_NE(err.str().find("Testbyte mit einem Adressbyte angenommen: ein Adressbyte;"),
            string::npos)
      << err.str();
  if (simuliert) {
    const string danach = lesen(bild);
    EXPECT_EQ(std::vector<uint8_t>(danach.begin(), danach.end()), fall.inhalt);
  } else {
    EXPECT_EQ(chip->image(), fall.inhalt);
  }
  // Two backups, as the readings differ: the one through one address byte holds the content
  // (as the largest type of that width reads it, a small chip once per block).
  std::vector<Backup> alle = sicherungen().liste();
  ASSERT_EQ(alle.size(), 2u) << err.str();
  const auto eins = std::find_if(alle.begin(), alle.end(), [](const Backup& b) {
    return ic_typ_plan(b.ic_typ).word_bytes == 1;
  });
  ASSERT_NE(eins, alle.end());
  const string gesichert = lesen(eins->datei);
  ASSERT_EQ(gesichert.size() % fall.inhalt.size(), 0u);
  for (std::size_t a = 0; a < gesichert.size(); a += fall.inhalt.size())
    EXPECT_EQ(gesichert.substr(a, fall.inhalt.size()),
              string(fall.inhalt.begin(), fall.inhalt.end()))
        << a;
}

INSTANTIATE_TEST_SUITE_P(
    Inhalte, BreiteOffenJedesAdapters,
    ::testing::Combine(
        ::testing::Values(BreiteOffen{"Checkerboard_24C02", &kIcTypen[1], schachbrett(256)},
                          BreiteOffen{"Checkerboard_24C16", &kIcTypen[4], schachbrett(2048)},
                          BreiteOffen{"Record_twice_24C02", &kIcTypen[1], satz_zweimal(256)}),
        ::testing::Bool()),
    [](const auto& info) {
      return string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_sim" : "_i2c");
    });

// A chip that falls silent while its content is read for the backup: no backup, nothing
// written, and no backup named as its old content; right after the detection's 352 bytes (the
// first read fails) or further on (the bytes read would be those of the bus's pull-up).
TEST_F(Schreibtest, AChipThatFailsInItsBackupReadIsNotWrittenTo) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  const std::vector<uint8_t> inhalt = zufall(8192, 13);
  for (const auto& [tot, adresse] :
       {std::pair<const char*, const char*>{"dead=352", "0000h"}, {"dead=2000", "0700h"}}) {
    SCOPED_TRACE(tot);
    schreiben(bild, string(inhalt.begin(), inhalt.end()));
    EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, string("type=24C64,") + tot)}), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "Adresse 50h antwortet; zwei Adressbytes; Inhalt wiederholt sich ab 8192 "
              "Bytes → 24C64, sicher\n" +
                  string(meldung::kIcAntwortetNicht) + "\nAdresse " + adresse + ": " +
                  string(meldung::kKeineQuittungGeraet) + "\n" +
                  string(meldung::kKeineVollstaendigeSicherung) + "\n");
    EXPECT_TRUE(sicherungen().liste().empty());
    const string danach = lesen(bild);
    EXPECT_EQ(std::vector<uint8_t>(danach.begin(), danach.end()), inhalt);
  }
}

// Where the bytes written show no roll-over, the page is at least their length: a chip with
// pages of 256 bytes tested as a 24C256 (twice its row's 64).
TEST_F(Schreibtest, APageWithoutRollOverInTheTestIsAtLeastItsLength) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  const std::vector<uint8_t> inhalt = zufall(32768, 14);
  for (const auto& [seite, text] :
       {std::pair<const char*, const char*>{"page=256", "Seite mindestens 128 Bytes"},
        {"page=64", "Seite 64 Bytes"},
        {"page=16", "Seite 16 Bytes"}}) {
    SCOPED_TRACE(seite);
    schreiben(bild, string(inhalt.begin(), inhalt.end()));
    EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, string("type=24C256,") + seite)}),
              0)
        << err.str();
    EXPECT_NE(err.str().find(string("Schreibtest: ") + text + "; Schreibzyklus "), string::npos)
        << err.str();
    const string danach = lesen(bild);
    EXPECT_EQ(std::vector<uint8_t>(danach.begin(), danach.end()), inhalt);
  }
}

TEST_F(Schreibtest, PageSizeAndWriteCycleAreThoseOfTheChip) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  // A 24C02 with 4-byte pages (as early parts) and a 10 ms write cycle, holding random bytes:
  // reading is sure of the type, writing measures the rest.
  const std::vector<uint8_t> inhalt = zufall(256, 5);
  schreiben(bild, string(inhalt.begin(), inhalt.end()));
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C02,page=4,twr=10")}), 0)
      << err.str();
  EXPECT_EQ(out.str(), "24C02\n");
  EXPECT_NE(err.str().find("Schreibtest: Seite 4 Bytes; Schreibzyklus "), string::npos)
      << err.str();
  EXPECT_NEAR(zyklus_ms(), 10.0, 1.0) << err.str();
  const string danach = lesen(bild);
  EXPECT_EQ(std::vector<uint8_t>(danach.begin(), danach.end()), inhalt);
}

TEST_F(Schreibtest, AWriteProtectedChipIsSaidToBeSoNotATypeAndExits4) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  schreiben(bild, string(8192, '\xFF'));
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C64,wp")}), 4) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(err.str().ends_with(
      "Schreibtest: das Testbyte an Adresse 0000h ändert sich nicht → der Chip ist "
      "schreibgeschützt (WP-Anschluss an VCC?); der Typ bleibt offen\n"))
      << err.str();
  EXPECT_EQ(lesen(bild), string(8192, '\xFF'));
}

// A chip that stops answering in the middle of the test: the failure, and where its old
// content is.
TEST_F(Schreibtest, AChipThatFailsInTheTestLeavesItsBackupNamed) {
  Chip(kIcTypen[0]);
  const auto bild = dir / "chip.bin";
  schreiben(bild, string(4096, '\xFF'));
  // Past the detection and the backup read as a 24C512 (65,536 bytes), in the test's writes.
  EXPECT_EQ(zub({"detect", "--write-test", "--port", sim(bild, "type=24C32,dead=66300")}), 2);
  const auto alle = sicherungen().liste();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_TRUE(
      err.str().ends_with(string(meldung::kSicherungBleibt) + alle.front().datei.string() + "\n"))
      << err.str();
}

}  // namespace
}  // namespace zub::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Serial numbers: the field of --serial, its bytes in every spelling, the largest number it
// holds, and the counter on disk that never hands out a number twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "common/seriennummer.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// One case for serienfeld_lesen: the text as given and the field it yields, or nullopt where the
// text must be refused.
struct FeldFall {
  const char* text;
  std::optional<Serienfeld> feld;
};

class FeldLesen : public ::testing::TestWithParam<FeldFall> {};

TEST_P(FeldLesen, AsTheCommandLineTakesNumbers) {
  EXPECT_EQ(serienfeld_lesen(GetParam().text), GetParam().feld) << GetParam().text;
}

// The text is offset:length with an optional kind after a comma; offset and length are decimal or
// 0x hex, and the kind defaults to le. Refused: a binary field over 8 bytes, length 0, ascii of
// 65, a missing length or offset, an upper-case kind, a trailing comma, a sign or exponent, and
// two kinds.
INSTANTIATE_TEST_SUITE_P(
    Faelle, FeldLesen,
    ::testing::Values(FeldFall{"16:4", Serienfeld{16, 4, Serienart::Le}},
                      FeldFall{"0x10:4,be", Serienfeld{16, 4, Serienart::Be}},
                      FeldFall{"0:8,le", Serienfeld{0, 8, Serienart::Le}},
                      FeldFall{"0x1F0:10,ascii", Serienfeld{0x1F0, 10, Serienart::Ascii}},
                      FeldFall{"32:0x8,hex", Serienfeld{32, 8, Serienart::Hex}},
                      FeldFall{"16:9", std::nullopt},         // nine bytes exceed 64 bits
                      FeldFall{"16:0", std::nullopt},         // no byte at all
                      FeldFall{"16:65,ascii", std::nullopt},  // beyond any chip's sense
                      FeldFall{"16", std::nullopt}, FeldFall{":4", std::nullopt},
                      FeldFall{"16:4,LE", std::nullopt}, FeldFall{"16:4,", std::nullopt},
                      FeldFall{"-1:4", std::nullopt}, FeldFall{"1e2:4", std::nullopt},
                      FeldFall{"16:4,le,be", std::nullopt}));

// Only kind and length matter for the bytes, so the offset is 0 in every case.
struct BytesFall {
  Serienfeld feld;
  uint64_t n;
  std::string bytes;
};

class SerienBytes : public ::testing::TestWithParam<BytesFall> {};

TEST_P(SerienBytes, SpeltAsAsked) {
  EXPECT_EQ(serien_bytes(GetParam().feld, GetParam().n), GetParam().bytes);
}

// le puts the lowest byte first and be the highest, each filling the length exactly, so 1000 in
// three le bytes is E8 03 00. ascii and hex pad on the left with '0', hex in upper case: 0xBEEF in
// six gives 00BEEF. A 24-digit ascii field holds the largest 64-bit value with leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Faelle, SerienBytes,
    ::testing::Values(
        BytesFall{{0, 4, Serienart::Le}, 0x12345678, std::string("\x78\x56\x34\x12", 4)},
        BytesFall{{0, 4, Serienart::Be}, 0x12345678, std::string("\x12\x34\x56\x78", 4)},
        BytesFall{{0, 3, Serienart::Le}, 1000, std::string("\xE8\x03\x00", 3)},
        BytesFall{{0, 2, Serienart::Be}, 1000, std::string("\x03\xE8", 2)},
        BytesFall{{0, 8, Serienart::Le}, 0xFFFFFFFFFFFFFFFFull, std::string(8, '\xFF')},
        BytesFall{{0, 10, Serienart::Ascii}, 1002, "0000001002"},
        BytesFall{{0, 4, Serienart::Ascii}, 9999, "9999"},
        BytesFall{{0, 6, Serienart::Hex}, 0xBEEF, "00BEEF"},
        BytesFall{{0, 24, Serienart::Ascii}, 18446744073709551615ull, "000018446744073709551615"}));

// Binary kinds hold 256^length−1 (2 bytes give 65535), ascii 10^length−1 (3 give 999), hex
// 16^length−1 (2 give 255). Where that passes 64 bits it is capped at the 64-bit maximum, as 8 le
// bytes and 30 ascii digits show.
TEST(SerienHoechstwert, WhatTheFieldHolds) {
  EXPECT_EQ(serien_hoechstwert({0, 1, Serienart::Le}), 255u);
  EXPECT_EQ(serien_hoechstwert({0, 2, Serienart::Be}), 65535u);
  EXPECT_EQ(serien_hoechstwert({0, 8, Serienart::Le}), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(serien_hoechstwert({0, 3, Serienart::Ascii}), 999u);
  EXPECT_EQ(serien_hoechstwert({0, 2, Serienart::Hex}), 255u);
  EXPECT_EQ(serien_hoechstwert({0, 30, Serienart::Ascii}), 0xFFFFFFFFFFFFFFFFull);
}

class ZaehlerTest : public ::testing::Test {
 protected:
  test::TempDir tmp;
  // datei is built from tmp, declared before it, so the directory path exists by then. The
  // subdirectory itself is not created here; the first test leaves that to the counter.
  std::filesystem::path datei = tmp / "seriennummern" / "daten.txt";
};

// The constructor takes the file, an optional start and a step, and nehmen takes the field's
// highest value. After each take the file holds the next unused number and a newline.
TEST_F(ZaehlerTest, ANewCounterStartsAtOneAndKeepsTheNextUnusedNumberOnDisk) {
  Serienzaehler z(datei, std::nullopt, 1);
  for (uint64_t erwartet : {1u, 2u, 3u}) {
    const auto n = z.nehmen(1000);
    ASSERT_EQ(n.stand, Serienzaehler::Stand::Genommen) << n.fehler;
    EXPECT_EQ(n.wert, erwartet);
    EXPECT_EQ(test::lesen(datei), std::to_string(erwartet + 1) + "\n");
  }
}

// Without a start, numbers go on from the file: step 10 from 500 hands out 500 and 510 and leaves
// 520.
TEST_F(ZaehlerTest, AnotherRunGoesOnWhereTheFileStands) {
  std::filesystem::create_directories(datei.parent_path());
  test::schreiben(datei, "500\n");
  Serienzaehler z(datei, std::nullopt, 10);
  EXPECT_EQ(z.nehmen(10000).wert, 500u);
  EXPECT_EQ(z.nehmen(10000).wert, 510u);
  EXPECT_EQ(test::lesen(datei), "520\n");
}

// A start below the file's number is handed out, but the file stays at 5000 rather than dropping
// to 102. A start above it wins: after 7000 with step 2 the file reads 7002.
TEST_F(ZaehlerTest, AStartRunsFromItAndTheFileNeverGoesBack) {
  std::filesystem::create_directories(datei.parent_path());
  test::schreiben(datei, "5000\n");
  Serienzaehler klein(datei, 100, 1);
  EXPECT_EQ(klein.nehmen(10000).wert, 100u);
  EXPECT_EQ(klein.nehmen(10000).wert, 101u);
  EXPECT_EQ(test::lesen(datei), "5000\n");
  Serienzaehler gross(datei, 7000, 2);
  EXPECT_EQ(gross.nehmen(10000).wert, 7000u);
  EXPECT_EQ(test::lesen(datei), "7002\n");
}

// 255 still fits a field whose highest value is 255. The next take gives Voll with wert 256, and
// the file stays at 256.
TEST_F(ZaehlerTest, ANumberBeyondTheFieldIsNotTakenAndTheCounterStays) {
  std::filesystem::create_directories(datei.parent_path());
  test::schreiben(datei, "255\n");
  Serienzaehler z(datei, std::nullopt, 1);
  EXPECT_EQ(z.nehmen(255).wert, 255u);
  const auto voll = z.nehmen(255);
  EXPECT_EQ(voll.stand, Serienzaehler::Stand::Voll);
  EXPECT_EQ(voll.wert, 256u);
  EXPECT_EQ(test::lesen(datei), "256\n");
}

// Content that is no number is reported with the path and what the file holds. The file is left as
// it was, and the counter does not restart at 1.
TEST_F(ZaehlerTest, AFileThatHoldsNoNumberIsAnErrorNotANewStart) {
  std::filesystem::create_directories(datei.parent_path());
  test::schreiben(datei, "zwölf\n");
  Serienzaehler z(datei, std::nullopt, 1);
  const auto n = z.nehmen(1000);
  EXPECT_EQ(n.stand, Serienzaehler::Stand::Fehler);
  EXPECT_EQ(n.fehler, datei.string() + ": keine Seriennummer, sondern \"zwölf\"");
  EXPECT_EQ(test::lesen(datei), "zwölf\n");
}

// Two counters on one file take 40 numbers each in two threads. Together the 80 must be exactly 1
// to 80, none twice, with the file at 81 afterwards. That holds only if each take's read and write
// are kept apart from the other counter's, not just within one object.
TEST_F(ZaehlerTest, ThreadsAndTwoCountersOnOneFileNeverShareANumber) {
  Serienzaehler a(datei, std::nullopt, 1);
  Serienzaehler b(datei, std::nullopt, 1);
  std::vector<uint64_t> von_a, von_b;
  std::thread t1([&] {
    for (int i = 0; i < 40; ++i)
      von_a.push_back(a.nehmen(1u << 20).wert);
  });
  std::thread t2([&] {
    for (int i = 0; i < 40; ++i)
      von_b.push_back(b.nehmen(1u << 20).wert);
  });
  t1.join();
  t2.join();
  std::set<uint64_t> alle(von_a.begin(), von_a.end());
  alle.insert(von_b.begin(), von_b.end());
  EXPECT_EQ(alle.size(), 80u);
  EXPECT_EQ(*alle.begin(), 1u);
  EXPECT_EQ(*alle.rbegin(), 80u);
  EXPECT_EQ(test::lesen(datei), "81\n");
}

// A name must be one non-empty path part other than "..". standard_datei places it under
// XDG_STATE_HOME, in zub/seriennummern.
TEST(ZaehlerName, AFileNameAndItsPlace) {
  EXPECT_TRUE(Serienzaehler::gueltiger_name("daten.txt"));
  EXPECT_FALSE(Serienzaehler::gueltiger_name(""));
  EXPECT_FALSE(Serienzaehler::gueltiger_name(".."));
  EXPECT_FALSE(Serienzaehler::gueltiger_name("a/b"));
  ::setenv("XDG_STATE_HOME", "/x/state", 1);
  EXPECT_EQ(Serienzaehler::standard_datei("daten.txt"), "/x/state/zub/seriennummern/daten.txt");
  ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace zub

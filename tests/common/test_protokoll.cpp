// SPDX-License-Identifier: GPL-3.0-or-later
// The production log: its rows as RFC 4180 has them, the header once, appended rows on disk.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/protokoll.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// 2026-12-13 14:05:11 UTC
constexpr std::time_t kZeit = 1797170711;

// Each test gets its own temporary directory, and SetUp pins TZ to UTC, so iso_zeit reads kZeit
// with a zero offset.
class ProtokollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  test::TempDir tmp;
};

// csv_feld quotes a field only when it holds a comma, a quote or a line break, and doubles each
// inner quote. An empty field stays empty rather than becoming "".
TEST(CsvFeld, QuotedOnlyWhereNeeded) {
  EXPECT_EQ(csv_feld("ch341a:3-7"), "ch341a:3-7");
  EXPECT_EQ(csv_feld("sim:a.bin,socket"), "\"sim:a.bin,socket\"");
  EXPECT_EQ(csv_feld("sag \"ja\""), "\"sag \"\"ja\"\"\"");
  EXPECT_EQ(csv_feld("zwei\nZeilen"), "\"zwei\nZeilen\"");
  EXPECT_EQ(csv_feld(""), "");
}

// tzset after setenv makes the C library read the new zone. Under CET-1 the same instant reads an
// hour later, with the offset +01:00.
TEST_F(ProtokollTest, ZeitWithItsOffset) {
  EXPECT_EQ(iso_zeit(kZeit), "2026-12-13T14:05:11+00:00");
  ::setenv("TZ", "CET-1", 1);
  ::tzset();
  EXPECT_EQ(iso_zeit(kZeit), "2026-12-13T15:05:11+01:00");
}

TEST_F(ProtokollTest, ARowOfEveryField) {
  Protokollzeile z{.zeit = kZeit,
                   .adapter = "sim:a.bin,socket",
                   .ic_typ = "24C02",
                   .seriennummer = 1002,
                   .crc = 0x3fa9c1e2,
                   .seiten = 32,
                   .ergebnis = "verify",
                   .erste_abweichung = 0x21,
                   .sekunden = 1.234};
  EXPECT_EQ(protokoll_zeile(z),
            "2026-12-13T14:05:11+00:00,\"sim:a.bin,socket\",24C02,1002,3fa9c1e2,32,verify,"
            "0x0021,1.23\r\n");
  // An empty optional becomes an empty field between commas, while seiten = 0 still prints 0. A
  // result with a space needs no quotes.
  z.seriennummer.reset();
  z.crc.reset();
  z.erste_abweichung.reset();
  z.ergebnis = "no chip";
  z.seiten = 0;
  EXPECT_EQ(protokoll_zeile(z),
            "2026-12-13T14:05:11+00:00,\"sim:a.bin,socket\",24C02,,,0,no chip,,1.23\r\n");
}

// The inner scope closes the first Protokoll before the second opens the same file. That second
// open adds no header, so the file holds one header and two rows.
TEST_F(ProtokollTest, TheHeaderOnceThenRowsAppended) {
  const auto datei = tmp / "serie.csv";
  Protokollzeile z{.zeit = kZeit, .adapter = "ch341a", .ic_typ = "24C02", .ergebnis = "ok"};
  std::string fehler;
  {
    auto p = Protokoll::oeffnen(datei, fehler);
    ASSERT_TRUE(p) << fehler;
    ASSERT_TRUE(p->schreiben(z, fehler)) << fehler;
    // On disk before the next chip: another reader sees the row at once.
    EXPECT_EQ(test::lesen(datei), protokoll_kopf() + protokoll_zeile(z));
  }
  auto p = Protokoll::oeffnen(datei, fehler);
  ASSERT_TRUE(p) << fehler;
  ASSERT_TRUE(p->schreiben(z, fehler));
  EXPECT_EQ(test::lesen(datei), protokoll_kopf() + protokoll_zeile(z) + protokoll_zeile(z));
}

TEST_F(ProtokollTest, ALogThatCannotBeOpenedSaysWhy) {
  std::string fehler;
  // A path whose directory is missing cannot be opened, and the error is the path followed by the
  // reason, which reads in German here.
  EXPECT_FALSE(Protokoll::oeffnen(tmp / "fehlt" / "serie.csv", fehler));
  EXPECT_EQ(fehler, (tmp / "fehlt" / "serie.csv").string() + ": Verzeichnis nicht vorhanden");
}

}  // namespace
}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of a chip, and the listing read back as a source text.
#include "source/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "source/quelltext.h"

namespace zub {
namespace {

std::vector<std::string> zeilen_von(const std::string& listing) {
  std::vector<std::string> z;
  size_t pos = 0;
  while (pos < listing.size()) {
    const size_t ende = listing.find("\r\n", pos);
    EXPECT_NE(ende, std::string::npos) << "every line ends in CR LF";
    if (ende == std::string::npos) break;
    z.push_back(listing.substr(pos, ende - pos));
    pos = ende + 2;
  }
  return z;
}

Brenn_Daten beispiel() {
  Brenn_Daten d{};
  d[10] = 65;
  d[2047] = 255;
  return d;
}

struct ListingFall {
  std::string format;
  std::string kopf;
  std::string zeile_10;
  std::string zeile_2047;
  std::string zeile_0;
};

class ListingTest : public testing::TestWithParam<ListingFall> {};

TEST_P(ListingTest, KopfLeerzeileUndEineZeileJeAdresse) {
  const ListingFall& f = GetParam();
  const Brenn_Daten d = beispiel();
  const auto z = zeilen_von(write_listing(d, "24C16", f.format));
  ASSERT_EQ(z.size(), 2u + 2048u);
  EXPECT_EQ(z[0], f.kopf);
  EXPECT_EQ(z[1], "");
  EXPECT_EQ(z[2 + 0], f.zeile_0);
  EXPECT_EQ(z[2 + 10], f.zeile_10);
  EXPECT_EQ(z[2 + 2047], f.zeile_2047);
}

INSTANTIATE_TEST_SUITE_P(
    Beispiele, ListingTest,
    testing::Values(ListingFall{"Hex", ".Format=Hex", "000A:41", "07FF:FF", "0000:00"},
                    ListingFall{"Dez", ".Format=Dez", "0010:065", "2047:255", "0000:000"},
                    ListingFall{"Bin", ".Format=Bin", "000000001010:01000001",
                                "011111111111:11111111", "000000000000:00000000"},
                    ListingFall{"ASCII", ".Format=ASCII", "0010:\"A\"", "2047:\"\xFF\"",
                                std::string("0000:\"\0\"", 8)},
                    // Any other notation lists decimal; the comparison is exact.
                    ListingFall{"hex", ".Format=Dez", "0010:065", "2047:255", "0000:000"},
                    ListingFall{"", ".Format=Dez", "0010:065", "2047:255", "0000:000"}));

TEST(Listing, Hex24C02MitAllenZeilen) {
  Brenn_Daten d{};
  d[255] = 0xA7;
  d[1] = 0x0C;
  const std::string l = write_listing(d, "24C02", "Hex");
  const auto z = zeilen_von(l);
  ASSERT_EQ(z.size(), 258u);
  EXPECT_EQ(z[0], ".Format=Hex");
  EXPECT_EQ(z[3], "0001:0C");
  EXPECT_EQ(z.back(), "00FF:A7");
  EXPECT_EQ(l.substr(l.size() - 9), "00FF:A7\r\n");
}

TEST(Listing, StellenWerdenAufgefuellt) {
  Brenn_Daten d{};
  d[5] = 7;
  d[99] = 42;
  d[100] = 100;
  const auto z = zeilen_von(write_listing(d, "24C16", "Dez"));
  EXPECT_EQ(z[2 + 5], "0005:007");
  EXPECT_EQ(z[2 + 99], "0099:042");
  EXPECT_EQ(z[2 + 100], "0100:100");
  EXPECT_EQ(z[2 + 1000], "1000:000");
  const auto h = zeilen_von(write_listing(d, "24C16", "Hex"));
  EXPECT_EQ(h[2 + 99], "0063:2A");
  EXPECT_EQ(h[2 + 1000], "03E8:00");
}

TEST(Listing, UnbekannterTypListet128Bytes) {
  Brenn_Daten d{};
  d[127] = 1;
  const auto z = zeilen_von(write_listing(d, "24C65", "Hex"));
  ASSERT_EQ(z.size(), 2u + 128u);
  EXPECT_EQ(z.back(), "007F:01");
}

TEST(Listing, AsciiOhneJedeMaskierung) {
  Brenn_Daten d{};
  d[5] = 34;
  d[6] = 10;
  d[7] = 13;
  d[8] = 0x80;
  const std::string l = write_listing(d, "24C01", "ASCII");
  EXPECT_NE(l.find("\r\n0005:\"\"\"\r\n"), std::string::npos);
  EXPECT_NE(l.find("\r\n0006:\"\n\"\r\n"), std::string::npos);
  EXPECT_NE(l.find("\r\n0007:\"\r\"\r\n"), std::string::npos);
  EXPECT_NE(l.find("\r\n0008:\"\x80\"\r\n"), std::string::npos);
}

TEST(Listing, KurzesBildListetNullen) {
  const std::vector<uint8_t> kurz{1, 2};
  const auto z = zeilen_von(write_listing(kurz, "24C01", "Dez"));
  ASSERT_EQ(z.size(), 130u);
  EXPECT_EQ(z[3], "0001:002");
  EXPECT_EQ(z[4], "0002:000");
}

// A chip listed in any notation and read back as a source text keeps every byte.
struct RundFall {
  std::string ic_typ;
  std::string format;
};

void PrintTo(const RundFall& f, std::ostream* os) {
  *os << f.ic_typ << " " << f.format;
}

class RundreiseTest : public testing::TestWithParam<RundFall> {};

TEST_P(RundreiseTest, ListingZurueckGelesenGibtDasBild) {
  const auto& [ic_typ, format] = GetParam();
  const int bytes = ic_typ_suchen(ic_typ)->bytes;
  std::mt19937 zufall(20240611);
  for (int runde = 0; runde < 3; ++runde) {
    Brenn_Daten bild{};
    for (int a = 0; a < bytes; ++a) {
      uint8_t b = static_cast<uint8_t>(zufall());
      // Bytes 10 and 13 break an ASCII line; the listing cannot carry them.
      if (format == "ASCII" && (b == 10 || b == 13)) b = 0;
      bild[a] = b;
    }
    if (runde == 1) std::fill_n(bild.begin(), bytes, format == "ASCII" ? 0x80 : 0xFF);
    const QuelltextErgebnis e = read_source(write_listing(bild, ic_typ, format), ic_typ);
    ASSERT_FALSE(e.fehler) << e.fehler->meldung << " in line " << e.fehler->zeile;
    EXPECT_EQ(e.daten, bild);
  }
}

std::vector<RundFall> alle_kombinationen() {
  std::vector<RundFall> f;
  for (const IcTyp& t : kIcTypen)
    for (const char* format : {"Hex", "Dez", "Bin", "ASCII"})
      f.push_back({std::string(t.name), format});
  return f;
}

INSTANTIATE_TEST_SUITE_P(JederTypJedeSchreibweise, RundreiseTest,
                         testing::ValuesIn(alle_kombinationen()));

TEST(Rundreise, AsciiBehaeltDieBytes128Bis159) {
  Brenn_Daten bild{};
  int a = 0;
  for (int b = 0; b < 256; ++b)
    if (b != 10 && b != 13) bild[a++] = static_cast<uint8_t>(b);
  const QuelltextErgebnis e = read_source(write_listing(bild, "24C02", "ASCII"), "24C02");
  ASSERT_FALSE(e.fehler) << e.fehler->meldung;
  EXPECT_EQ(e.daten, bild);
  EXPECT_EQ(e.daten[128 - 2], 0x80);  // the euro sign stays 0x80, not 172
}

// An ASCII listing carries every byte value, also CR, LF and NUL between its quotes and a CR
// right before an LF: the listing reads back to the same bytes, as a source text and as the
// command line takes a file.
TEST(Rundreise, AsciiTraegtJedenBytewert) {
  Brenn_Daten bild{};
  for (int b = 0; b < 256; ++b)
    bild[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
  bild[20] = 13;
  bild[21] = 10;
  bild[22] = 10;
  bild[23] = 13;
  bild[24] = '"';
  const std::string listing = write_listing(bild, "24C02", "ASCII");
  const QuelltextErgebnis e = read_source(listing, "24C02");
  ASSERT_FALSE(e.fehler) << e.fehler->meldung << " in line " << e.fehler->zeile;
  EXPECT_EQ(e.daten, bild);
  EXPECT_EQ(e.benannt.count(), 256u);

  // An error after such a line still names its own line.
  const QuelltextErgebnis f =
      read_source(".Format=ASCII\r\n\r\n0000:\"\r\"\r\n0001:\"\n\"\r\n0002:x\r\n", "24C02");
  ASSERT_TRUE(f.fehler);
  EXPECT_EQ(f.fehler->zeile, 5);
}

// The line of one address (the window's grid rewrites one line at a time) is the line the whole
// listing has, in each notation and at each width of the address.
TEST(ListingLine, IsTheLineOfTheWholeListing) {
  for (const char* typ : {"24C02", "24C16", "24C512", "24C1024", "24M02"}) {
    const uint32_t n = static_cast<uint32_t>(ic_typ_plan(typ).bytes);
    std::vector<uint8_t> bild(n);
    for (uint32_t a = 0; a < n; ++a)
      bild[a] = static_cast<uint8_t>((a * 37 + 11) % 256 == 10 ? 9 : (a * 37 + 11) % 256);
    for (const char* format : {"Hex", "Dez", "Bin", "ASCII"}) {
      const auto z = zeilen_von(write_listing(bild, typ, format));
      ASSERT_EQ(z.size(), n + 2u);
      for (const uint32_t a : {0u, 1u, 10u, n / 2 + 3, n - 1})
        EXPECT_EQ(listing_line(a, bild[a], typ, format), z[2 + a]) << typ << " " << format << a;
    }
  }
  EXPECT_EQ(listing_line(0x3FFFF, 0x41, "24M02", "Hex"), "3FFFF:41");
  EXPECT_EQ(listing_line(20, 65, "24C256", "Dez"), "0020:065");
}

}  // namespace
}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of source-text cases: a text, a chip type, and either the bytes it stores or the error
// it reports (message, line number, the line handed to the editor's find operation).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/meldungen.h"
#include "source/quelltext.h"

namespace zub::test {

struct Erwartet {
  std::map<int, uint8_t> bytes;  // every other address holds 0
  std::string meldung;           // empty: the text is complete
  int zeile = 0;
  std::optional<std::string> zeilen_text;  // default: the last line of the text
};

inline Erwartet speichert(std::map<int, uint8_t> bytes = {}) {
  return {std::move(bytes), "", 0, {}};
}
inline Erwartet meldet(std::string_view meldung, int zeile = 2,
                       std::optional<std::string> zeilen_text = {}) {
  return {{}, std::string(meldung), zeile, std::move(zeilen_text)};
}

struct Fall {
  std::string ic_typ;
  std::string text;  // Windows-1252, lines ended by CR LF
  Erwartet erwartet;
};

inline void PrintTo(const Fall& f, std::ostream* os) {
  *os << f.ic_typ << " \"";
  for (char c : f.text) {
    if (c == '\r')
      *os << "\\r";
    else if (c == '\n')
      *os << "\\n";
    else
      *os << c;
  }
  *os << "\"";
}

// A text of a header and further lines.
inline std::string text(std::string_view kopf, const std::vector<std::string>& zeilen) {
  std::string t(kopf);
  for (const std::string& z : zeilen)
    t += "\r\n" + z;
  return t;
}

inline Fall zeile(std::string_view kopf, std::string ic_typ, std::string z, Erwartet e) {
  return {std::move(ic_typ), text(kopf, {std::move(z)}), std::move(e)};
}

inline std::string letzte_zeile(const std::string& t) {
  const size_t p = t.rfind("\r\n");
  return p == std::string::npos ? t : t.substr(p + 2);
}

inline void pruefe(const Fall& f) {
  const QuelltextErgebnis e = read_source(f.text, f.ic_typ);
  EXPECT_FALSE(e.abgebrochen);
  if (f.erwartet.meldung.empty()) {
    ASSERT_FALSE(e.fehler.has_value())
        << "unexpected \"" << e.fehler->meldung << "\" in line " << e.fehler->zeile;
    for (int a = 0; a < static_cast<int>(e.daten.size()); ++a) {
      auto it = f.erwartet.bytes.find(a);
      const int soll = it == f.erwartet.bytes.end() ? 0 : it->second;
      EXPECT_EQ(e.daten[a], soll) << "address " << a;
    }
  } else {
    ASSERT_TRUE(e.fehler.has_value()) << "expected \"" << f.erwartet.meldung << "\"";
    EXPECT_EQ(e.fehler->meldung, f.erwartet.meldung);
    EXPECT_EQ(e.fehler->zeile, f.erwartet.zeile);
    const bool kopf = f.erwartet.zeile == 1;
    EXPECT_EQ(e.fehler->kopfzeile, kopf);
    EXPECT_EQ(e.fehler->zeilen_text,
              f.erwartet.zeilen_text.value_or(kopf ? "" : letzte_zeile(f.text)));
    // The image of a stopped reading is dropped.
    EXPECT_EQ(e.daten, Brenn_Daten{});
  }
}

// The line-number error as the caption shows it.
inline std::string zeilenfehler(int n) {
  return std::string(meldung::kFehlerInZeile) + " " + std::to_string(n);
}

}  // namespace zub::test

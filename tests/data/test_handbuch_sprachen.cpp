// SPDX-License-Identifier: GPL-3.0-or-later
// The English and the German manual page, both made from the command line's tables: each clean
// for man, each in its own language, and the English one saying what `zub help` says in English.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/hilfe.h"
#include "tests/support/ausfuehren.h"
#include "tests/support/dateien.h"
#include "tests/support/sprache.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
namespace h = cli::hilfe;

struct Seite {
  std::string text;
  std::string warnungen;
};

// The page as man shows it, wide enough that nothing breaks, and man's warnings.
Seite zeigen(const char* datei) {
  const fs::path fehler =
      fs::temp_directory_path() / ("zub-man-sprachen-" + std::to_string(::getpid()));
  Seite s;
  EXPECT_EQ(test::ausfuehren("export LC_ALL=C.UTF-8; MANWIDTH=250 man --warnings -E UTF-8 -l "
                             "-Tutf8 " +
                                 std::string(datei) + " 2>" + fehler.string() + " | col -b",
                             s.text),
            0);
  s.warnungen = test::lesen(fehler);
  fs::remove(fehler);
  return s;
}

// man sets the page in its own columns: words are compared, with any white space between.
std::string woerter(const std::string& t) {
  std::istringstream ein(t);
  std::string w, alle;
  while (ein >> w)
    alle += " " + w;
  return alle;
}

struct Fall {
  const char* datei;
  std::vector<std::string> zeilen;  // each somewhere on the page
  std::vector<std::string> fremd;   // none anywhere
};

TEST(HandbuchSprachen, JedeSeiteInIhrerSprache) {
  const std::vector<Fall> faelle = {
      {ZUB_MANPAGE_EN,
       {"ZUB(1) User Commands ZUB(1)",
        "NAME zub - read and burn serial I²C EEPROMs of the 24C series",
        "SYNOPSIS zub [--port PORT]", "zub help [COMMAND]",
        "zub convert [--type TYPE] [--format FORMAT] [--strict] FILE -o IMAGE",
        "Burns a file into the chip and verifies it afterwards.",
        "Example: zub verify --type 24C02 data.txt",
        "--no-verify Do not verify after burning (burn).",
        "-o, --output FILE Output to FILE (listing or image); without: standard output (read, "
        "convert, list).",
        "24C02 256 bytes", "EXIT STATUS", "64 Usage error", "SEE ALSO"},
       {"Benutzerbefehle", "Beispiel:", "Rückgabewert", "Aufruffehler"}},
      {ZUB_MANPAGE,
       {"ZUB(1) Benutzerbefehle ZUB(1)", "zub help [BEFEHL]",
        "zub convert [--type TYP] [--format FORMAT] [--strict] DATEI -o ABBILD",
        "--no-verify Nach dem Brennen nicht vergleichen (burn).", "24C02 256 Bytes",
        "64 Aufruffehler", "Beispiel: zub verify --type 24C02 daten.txt"},
       {"Usage error", "Example:", "User Commands"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.datei);
    const Seite s = zeigen(f.datei);
    EXPECT_EQ(s.warnungen, "");
    const std::string seite = woerter(s.text);
    for (const std::string& z : f.zeilen)
      EXPECT_NE(seite.find(woerter(z)), std::string::npos) << "fehlt: " << z;
    for (const std::string& z : f.fremd)
      EXPECT_EQ(seite.find(woerter(z)), std::string::npos) << "fremd: " << z;
  }
}

// The English page knows every command's call, purpose and example, every option's line and
// every exit code as the English help gives them.
TEST(HandbuchSprachen, EnglischWieDieEnglischeHilfe) {
  const std::string seite = woerter(zeigen(ZUB_MANPAGE_EN).text);
  test::EnglishTexts en;
  std::vector<std::string> erwartet;
  for (const h::BefehlText& b : h::kBefehle) {
    erwartet.push_back(h::aufruf_zeile(b));
    erwartet.push_back(std::string(b.zweck) + ".");
    erwartet.push_back("Example: " + std::string(b.beispiel));
  }
  for (const h::OptionText& o : h::kOptionen)
    erwartet.push_back(h::option_text(o));
  for (const h::CodeText& c : h::kAustrittscodes)
    erwartet.push_back(std::to_string(c.code) + " " + std::string(c.text));
  erwartet.push_back("auto " + std::string(h::kTypAutoText));
  for (const std::string& s : erwartet)
    EXPECT_NE(seite.find(woerter(s)), std::string::npos) << "fehlt: " << s;
}

}  // namespace
}  // namespace zub

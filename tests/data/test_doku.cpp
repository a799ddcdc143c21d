// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page and the bash completion as the build makes them, and the desktop entry:
// each checked by the tool that reads it (man, bash, desktop-file-validate), and each knowing
// every command, option and value of the command line's tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "cli/hilfe.h"
#include "drivers/driver.h"
#include "source/formate.h"
#include "tests/support/ausfuehren.h"
#include "tests/support/dateien.h"

namespace zub {
namespace {

using zub::test::ausfuehren;

namespace fs = std::filesystem;
namespace h = cli::hilfe;

// The page as man shows it, wide enough that nothing breaks; man's warnings go to warnungen.
std::string handbuch(std::string& warnungen) {
  const fs::path fehler = fs::temp_directory_path() / ("zub-man-" + std::to_string(::getpid()));
  std::string text;
  // col takes the overstrikes out; it must read the bytes as UTF-8 too.
  const int code =
      ausfuehren("export LC_ALL=C.UTF-8; MANWIDTH=250 man --warnings -E UTF-8 -l -Tutf8 " +
                     std::string(ZUB_MANPAGE) + " 2>" + fehler.string() + " | col -b",
                 text);
  EXPECT_EQ(code, 0);
  warnungen = test::lesen(fehler);
  fs::remove(fehler);
  return text;
}

TEST(Handbuch, OhneWarnungen) {
  std::string warnungen;
  const std::string text = handbuch(warnungen);
  EXPECT_EQ(warnungen, "");
  EXPECT_NE(text.find("zub - serielle I²C-EEPROMs der Reihe 24C lesen und brennen"),
            std::string::npos)
      << text;
}

TEST(Handbuch, NenntAllesAusDenTabellen) {
  std::string warnungen;
  const std::string text = handbuch(warnungen);
  std::vector<std::string> erwartet;
  for (const h::BefehlText& b : h::kBefehle) {
    erwartet.push_back(h::aufruf_zeile(b));
    erwartet.emplace_back(b.beispiel);
  }
  for (const h::OptionText& o : h::kOptionen) {
    erwartet.emplace_back(o.name);
    erwartet.emplace_back(cli::hilfe::option_text(o));
  }
  for (const zub::FormatHelp& w : zub::kFormatHelp)
    erwartet.emplace_back(w.name);
  for (const auto& tabelle : {zub::anschluss_hilfe(), zub::anschluss_optionen()})
    for (const zub::AnschlussText& w : tabelle)
      erwartet.emplace_back(w.name);
  for (const IcTyp& t : kIcTypen)
    erwartet.push_back(std::string(t.name) + "  " + std::to_string(t.bytes) + " Bytes");
  erwartet.push_back(std::string(h::kTypAuto) + "  " + std::string(h::kTypAutoText));
  for (const h::CodeText& c : h::kAustrittscodes)
    erwartet.push_back(std::to_string(c.code));
  // The files, and one example of each notation with its header line.
  for (const char* s :
       {"ZUB.ini", "ZUB.tmp", "zubf.tmp", "ZUB-Chip.bin", "/usr/share/zub/Insructions.gif",
        "/lib/udev/rules.d/60-zub.rules", ".Format=Hex\n", ".Format=Dez\n", ".Format=Bin\n",
        ".Format=ASCII\n", ".Format=SELF\n", "0001:3A", "0006:255", "000000000101:00000111",
        "0011:\" \"", ".ORG$10", "--version", "ERKENNUNG", "nichts und enden mit 2"})
    erwartet.emplace_back(s);
  // man sets the page in its own columns: words are compared, with any white space between.
  const auto woerter = [](const std::string& t) {
    std::istringstream ein(t);
    std::string w, alle;
    while (ein >> w)
      alle += " " + w;
    return alle;
  };
  const std::string seite = woerter(text);
  for (const std::string& s : erwartet)
    EXPECT_NE(seite.find(woerter(s)), std::string::npos) << "fehlt: " << s;
}

// What the completion offers for the line typed so far (the cursor at its end), sorted.
std::vector<std::string> ergaenzen(const std::string& zeile, const fs::path& wo) {
  const fs::path skript = wo / "ergaenzen.sh";
  test::schreiben(skript, "source '" + std::string(ZUB_COMPLETION) +
                              "'\n"
                              // bash's own word breaks, which only an interactive bash sets
                              "COMP_WORDBREAKS=$' \\t\\n\"\\'><=;|&(:'\n"
                              "COMP_LINE=$1; COMP_POINT=${#COMP_LINE}\n"
                              "_zub\n"
                              "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  std::string out;
  EXPECT_EQ(ausfuehren("cd '" + wo.string() + "' && bash ergaenzen.sh '" + zeile + "'", out), 0);
  std::vector<std::string> worte;
  std::istringstream ein(out);
  for (std::string w; std::getline(ein, w);)
    if (!w.empty()) worte.push_back(w);
  std::sort(worte.begin(), worte.end());
  return worte;
}

struct Ergaenzung {
  std::string zeile;
  std::vector<std::string> angebot;
};

class Vervollstaendigung : public testing::TestWithParam<Ergaenzung> {};

TEST_P(Vervollstaendigung, BietetAn) {
  const fs::path wo =
      fs::temp_directory_path() / ("zub-bash-" + std::to_string(::getpid()) + "-" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(wo);
  test::schreiben(wo / "chip.bin", "");
  test::schreiben(wo / "daten.txt", "");
  EXPECT_EQ(ergaenzen(GetParam().zeile, wo), GetParam().angebot) << GetParam().zeile;
  fs::remove_all(wo);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Vervollstaendigung,
    testing::Values(
        Ergaenzung{"zub ",
                   {"backups", "burn", "convert", "detect", "erase", "help", "list", "ports",
                    "read", "scan", "verify"}},
        Ergaenzung{"zub re", {"read"}}, Ergaenzung{"zub --", {"--help", "--port", "--version"}},
        Ergaenzung{"zub help b", {"backups", "burn"}},
        Ergaenzung{"zub read --t", {"--trace", "--type"}},
        Ergaenzung{"zub burn --type 24C0", {"24C01", "24C02", "24C04", "24C08"}},
        Ergaenzung{"zub read --type a", {"auto"}},
        Ergaenzung{"zub scan -", {"--eeprom", "--help", "--port", "--speed"}},
        Ergaenzung{"zub detect --",
                   {"--chip-select", "--force", "--help", "--port", "--speed", "--write-test"}},
        Ergaenzung{"zub burn --f", {"--force", "--format"}},
        Ergaenzung{"zub list --format ",
                   {"ASCII", "Bin", "Dez", "Hex", "ihex", "raw", "srec", "text"}},
        Ergaenzung{"zub erase --port s", {"sim", "sim:"}}, Ergaenzung{"zub erase --port i", {"io"}},
        // bash takes the word after the colon: the offers start there.
        Ergaenzung{"zub read --port sim:ch", {"chip.bin"}},
        Ergaenzung{"zub burn --no", {"--no-backup", "--no-verify"}},
        Ergaenzung{"zub burn --b", {"--batch", "--byte-writes"}},
        Ergaenzung{"zub burn --se",
                   {"--serial", "--serial-name", "--serial-start", "--serial-step"}},
        Ergaenzung{"zub burn --l", {"--log"}}, Ergaenzung{"zub burn --serial ", {}},
        Ergaenzung{"zub read --c", {"--chip-select"}},
        Ergaenzung{"zub backups -", {"--help", "--prune"}},
        Ergaenzung{"zub burn --type 24C02 d", {"daten.txt"}},
        Ergaenzung{"zub burn --trace c", {"chip.bin"}}, Ergaenzung{"zub erase --fill ", {}},
        Ergaenzung{"zub verify --st", {"--strict"}},
        Ergaenzung{"zub convert -", {"--format", "--help", "--strict", "--type", "-o"}}));

TEST(Desktopeintrag, Gueltig) {
  std::string out;
  EXPECT_EQ(ausfuehren("desktop-file-validate " + std::string(ZUB_DESKTOP) + " 2>&1", out), 0);
  EXPECT_EQ(out, "");
  const std::string eintrag = test::lesen(ZUB_DESKTOP);
  for (const char* zeile :
       {"\nExec=zub\n", "\nIcon=zub\n", "\nCategories=Development;Electronics;\n"})
    EXPECT_NE(eintrag.find(zeile), std::string::npos) << zeile;
}

}  // namespace
}  // namespace zub

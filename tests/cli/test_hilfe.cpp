// SPDX-License-Identifier: GPL-3.0-or-later
// zub --help, zub help COMMAND, zub COMMAND --help, zub --version, and the German reasons of
// usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hilfe.h"
#include "source/abbild.h"
#include "source/formate.h"
#include "tests/cli/hilfe_lauf.h"

namespace zub {
namespace {

namespace h = cli::hilfe;

using test::Lauf;
using test::zub;

// Captures the general usage text exactly as `aufruf_schreiben` writes it, so a run's standard
// output can be compared with it byte for byte.
std::string aufruf() {
  std::ostringstream s;
  h::aufruf_schreiben(s);
  return s.str();
}

TEST(Hilfe, AufrufNenntJedenBefehlUndJedenWert) {
  // Each of the three ways of asking with nothing else given must exit 0, stay silent on standard
  // error and print exactly that usage text.
  for (const char* frage : {"--help", "-h", "help"}) {
    const Lauf l = zub({frage});
    EXPECT_EQ(l.code, 0) << frage;
    EXPECT_EQ(l.err, "");
    EXPECT_EQ(l.out, aufruf());
  }
  const std::string a = aufruf();
  EXPECT_TRUE(a.starts_with("Aufruf: zub [--port PORT]")) << a;
  // Each row is searched as a whole, with its trailing newline, so a row that only matches the
  // start of a longer row, or a value list with an extra or missing name, fails.
  for (const std::string_view zeile :
       {"        zub read [--port PORT] [--type TYP] [--format FORMAT] [-o DATEI] [--trace DATEI] "
        "[--byte-reads] [--chip-select N] [--force] [--speed KHZ]\n",
        "        zub burn [--port PORT] [--type TYP] [--format FORMAT] [--strict] [--trace DATEI] "
        "[--byte-writes] [--no-verify] [--page-size N] [--patch] [--chip-select N] [--force] "
        "[--no-backup] [--all-pages] [--speed KHZ] [--batch] [--count N] "
        "[--serial ADR:LEN[,ART]] [--serial-start N] [--serial-step K] [--serial-name NAME] "
        "[--log DATEI] DATEI\n",
        "        zub verify [--port PORT] [--type TYP] [--format FORMAT] [--strict] [--trace "
        "DATEI] "
        "[--patch] "
        "[--chip-select N] [--speed KHZ] DATEI\n",
        "        zub erase [--port PORT] [--type TYP] [--trace DATEI] [--fill BYTE] "
        "[--chip-select N] [--force] [--no-backup] [--all-pages] [--speed KHZ]\n",
        "        zub scan [--port PORT] [--eeprom] [--speed KHZ]\n",
        "        zub detect [--port PORT] [--chip-select N] [--write-test] [--force] [--speed "
        "KHZ]\n",
        "        zub backups [--prune N]\n",
        "        zub convert [--type TYP] [--format FORMAT] [--strict] DATEI -o ABBILD\n",
        "        zub list [--type TYP] [--format FORMAT] [-o DATEI] DATEI\n",
        "        zub help [BEFEHL]\n", "        zub --version\n",
        "  TYP:    24C01 24C02 24C04 24C08 24C16 24C32 24C64 24C128 24C256 24C512 24C1024 24M02 "
        "auto (Vorgabe: ZUB.ini)\n",
        "  FORMAT: Hex Dez Bin ASCII raw ihex srec text (Vorgabe: ZUB.ini)\n",
        "  PORT:   parport:/dev/parportN, io, i2c:/dev/i2c-N, ch341a[:BUS-GERÄT][,speed=KHZ], sim, "
        "sim:ABBILD[,OPTION]...\n",
        "        zub ports\n",
        "  OPTION: type=TYP wp page=N twr=MS cs=N nochip noadapter dead=N socket\n"})
    EXPECT_NE(a.find(zeile), std::string::npos) << zeile;
}

// For every command in `kBefehle`, "help NAME" must open with that command's usage line and a
// blank line, end with its example, and hold the text of each option that `optionen_von` lists for
// it.
TEST(Hilfe, JederBefehlMitOptionenUndBeispiel) {
  for (const h::BefehlText& b : h::kBefehle) {
    const std::string name(b.name);
    const Lauf hilfe = zub({"help", name});
    EXPECT_EQ(hilfe.code, 0) << name;
    EXPECT_EQ(hilfe.err, "") << name;
    EXPECT_TRUE(hilfe.out.starts_with("Aufruf: " + h::aufruf_zeile(b) + "\n\n")) << hilfe.out;
    EXPECT_TRUE(hilfe.out.ends_with("\nBeispiel:\n  " + std::string(b.beispiel) + "\n"))
        << hilfe.out;
    // The example must call the command it belongs to, so an example copied from another command
    // fails here.
    EXPECT_TRUE(b.beispiel.starts_with("zub " + name)) << b.beispiel;
    for (const h::OptionText* o : h::optionen_von(b))
      EXPECT_NE(hilfe.out.find(h::option_text(*o)), std::string::npos) << name << ' ' << o->name;
    if (name == "help") continue;
    // The same text after the command, wherever --help or -h stands before a "--".
    EXPECT_EQ(zub({name, "--help"}).out, hilfe.out) << name;
    // Here -h stands after an option and its value and before a file argument, and the output must
    // still be the same help, so the preceding arguments are not evaluated first.
    EXPECT_EQ(zub({name, "--type", "24C02", "-h", "x.txt"}).out, hilfe.out) << name;
  }
}

// Pins the whole help of read byte for byte: usage line, description, Optionen, Werte and
// Beispiel, each block separated by one blank line. Any change in wording, column alignment or
// option order shows up here.
TEST(Hilfe, ReadInAllerForm) {
  EXPECT_EQ(zub({"read", "--help"}).out,
            "Aufruf: zub read [--port PORT] [--type TYP] [--format FORMAT] [-o DATEI] "
            "[--trace DATEI] [--byte-reads] [--chip-select N] [--force] [--speed KHZ]\n"
            "\n"
            "Liest den Chip und gibt sein Listing aus.\n"
            "\n"
            "Optionen:\n"
            "  --port PORT         Anschluss des Programmers; Vorgabe: Brenner aus ZUB.ini, "
            "sonst der Parallelport an der Adresse aus ZUB.ini\n"
            "  --type TYP          Chiptyp, oder auto: lesend erkennen und nur weiter, wenn "
            "sicher; Vorgabe: IC Typ aus ZUB.ini\n"
            "  --format FORMAT     Schreibweise des Listings (Vorgabe: ZUB.ini); bei burn, verify, "
            "convert: Art der Datei\n"
            "  -o, --output DATEI  Ausgabe in DATEI (Listing oder Abbild); ohne: "
            "Standardausgabe\n"
            "  --trace DATEI       Jeden Leitungszugriff als VCD-Busaufzeichnung in DATEI "
            "schreiben\n"
            "  --byte-reads        Byte für Byte lesen wie das Fenster statt schnell am Stück\n"
            "  --chip-select N     Pegel von A2 A1 A0 eines 24C32 bis 24M02, 0 bis 7; Vorgabe: 0\n"
            "  --force             Auch tun, was zub ablehnt: schreiben auf einem Bus des PCs "
            "selbst (SPD, EDID), schreiben oder lesen gegen den lesend erkannten Typ: Vorsicht !\n"
            "  --speed KHZ         Takt des I²C-Busses in kHz: CH341A 20, 100, 400 oder 750; "
            "Parallelport nur 100; den eines I²C-Busses des Kernels setzt der Kernel\n"
            "\n"
            "Werte:\n"
            "  TYP:    24C01 24C02 24C04 24C08 24C16 24C32 24C64 24C128 24C256 24C512 24C1024 "
            "24M02 auto (Vorgabe: ZUB.ini)\n"
            "  FORMAT: Hex Dez Bin ASCII raw ihex srec text (Vorgabe: ZUB.ini)\n"
            "  PORT:   parport:/dev/parportN, io, i2c:/dev/i2c-N, ch341a[:BUS-GERÄT][,speed=KHZ], "
            "sim, sim:ABBILD[,OPTION]...\n"
            "  OPTION: type=TYP wp page=N twr=MS cs=N nochip noadapter dead=N socket\n"
            "\n"
            "Beispiel:\n"
            "  zub read --port sim --type 24C02 --format Hex -o chip.txt\n");
}

// The parser takes the options of the help's rows, each spelling, and no other: what the help
// shows a command taking is what it takes.
TEST(Hilfe, DerParserNimmtDieOptionenDerTabelle) {
  // Commands without an `ausfuehren` are skipped, and so are options without a `setzen`, so only
  // pairs the parser can actually run are tried.
  for (const h::BefehlText& b : h::kBefehle) {
    if (!b.ausfuehren) continue;
    const std::vector<const h::OptionText*> erlaubt = h::optionen_von(b);
    for (const h::OptionText& o : h::kOptionen) {
      if (!o.setzen) continue;
      std::string_view namen = o.name;
      // `o.name` may hold several spellings separated by ", ". For "-o, --output": find gives 2,
      // so name is "-o" and 4 characters are dropped, leaving "--output". Then find gives npos, so
      // name is the whole rest, and the `min` limits the drop to its 8 characters, leaving the
      // view empty and ending the loop.
      while (!namen.empty()) {
        const std::string name(namen.substr(0, namen.find(", ")));
        namen.remove_prefix(std::min(name.size() + 2, namen.size()));
        std::vector<std::string> args{std::string(b.name), name};
        // An option that takes a value gets "x", so the run fails for some other reason than a
        // missing value.
        if (!o.wert.empty()) args.push_back("x");
        // Two files are one too many for every command: nothing runs after the options.
        args.insert(args.end(), {"a", "b"});
        const Lauf l = zub(args);
        // Only the start of standard error is checked. Known options may still fail on the value
        // "x" or on the two files, but not as an unknown option. The test needs the unknown-option
        // error to appear exactly when the option is not in the command's list.
        const bool unbekannt =
            l.err.starts_with("zub " + std::string(b.name) + ": unbekannte Option '" + name + "'");
        // Options are compared by address, so `optionen_von` must hand out pointers into
        // `kOptionen` itself, not copies.
        const bool nimmt = std::find(erlaubt.begin(), erlaubt.end(), &o) != erlaubt.end();
        EXPECT_EQ(unbekannt, !nimmt) << b.name << ' ' << name << ": " << l.err;
      }
    }
  }
}

TEST(Hilfe, NachDoppelstrichIstHelpEineDatei) {
  // After "--", "-h" is the input file. The run must end with code 1, not with 0 and help text,
  // and nothing may be printed on standard output.
  const Lauf l = zub({"convert", "--type", "24C01", "-o", "/nonexistent-zub-dir/x", "--", "-h"});
  EXPECT_EQ(l.code, 1);
  EXPECT_EQ(l.out, "");
}

TEST(Hilfe, Version) {
  const Lauf l = zub({"--version"});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.err, "");
  // The first line is the program name with `ZUB_VERSION`, and the next must begin with the libusb
  // major version.
  EXPECT_TRUE(l.out.starts_with(std::string("zub ") + ZUB_VERSION + "\nlibusb 1.")) << l.out;
}

struct Fehlerfall {
  std::vector<std::string> args;
  // The second line, pointing at the help, is derived in the test itself rather than stored per
  // case.
  std::string zeile;  // the first line on standard error
};

class AufrufFehler : public testing::TestWithParam<Fehlerfall> {};

// One line with the reason, one with where the help is; not the whole usage.
TEST_P(AufrufFehler, DeutscheBegruendungUndWoDieHilfeIst) {
  // Usage errors exit with 64 and print exactly two lines on standard error. For an unknown
  // command, or a fault in help's own arguments, the pointer is "zub --help"; otherwise it is "zub
  // help COMMAND". For example, {"list", "-x", "a"} gives "zub list: unbekannte Option
  // '-x'\nHilfe: zub help list\n".
  const Lauf l = zub(GetParam().args);
  EXPECT_EQ(l.code, 64);
  EXPECT_EQ(l.out, "");
  // Every case has at least one argument, so `args[0]` is always there.
  const std::string& befehl = GetParam().args[0];
  EXPECT_EQ(l.err, GetParam().zeile + "\nHilfe: zub " +
                       (befehl == "frob" || befehl == "help" ? "--help" : "help " + befehl) + "\n");
}

// The duplicate case mixes the separate-value and "=" spellings of --type, so both count as the
// same option.
INSTANTIATE_TEST_SUITE_P(
    Faelle, AufrufFehler,
    testing::Values(
        Fehlerfall{{"frob"}, "zub: unbekannter Befehl 'frob'"},
        Fehlerfall{{"help", "frob"}, "zub help: unbekannter Befehl 'frob'"},
        Fehlerfall{{"help", "read", "burn"}, "zub help: erwartet höchstens einen Befehl"},
        Fehlerfall{{"list", "-x", "a"}, "zub list: unbekannte Option '-x'"},
        Fehlerfall{{"list", "--type", "24C01", "--type=24C02", "a"},
                   "zub list: Option doppelt angegeben: '--type'"},
        Fehlerfall{{"list", "a", "--format"}, "zub list: Wert fehlt für Option '--format'"},
        Fehlerfall{{"list", "--type", "24C99", "a"}, "zub list: unbekannter Chiptyp '24C99'"},
        Fehlerfall{{"list", "--format=Oct", "a"}, "zub list: unbekanntes Format 'Oct'"},
        Fehlerfall{{"list", "-o", "", "a"}, "zub list: leerer Name der Ausgabedatei"},
        Fehlerfall{{"list"}, "zub list: erwartet genau eine Datei"},
        Fehlerfall{{"read", "a"}, "zub read: erwartet keine Datei"},
        Fehlerfall{{"convert", "a"}, "zub convert: braucht -o ABBILD"}));

// The help's FORMAT values are the names the readers and writers take, and no other: each format a
// listing or image is written in, then each kind of input file that is no such format, once, in
// the readers' order.
TEST(Hilfe, FormatNamesAreThoseOfTheReadersAndWriters) {
  // The expected order is every name of `kFormate` first, then each name from `kEingabearten` that
  // `format_suchen` does not find. `kFormatHelp` must list exactly these, in the same order, with
  // no duplicates of a format name.
  std::vector<std::string_view> erwartet;
  for (const Formatname& f : kFormate)
    erwartet.push_back(f.name);
  for (const auto& [name, art] : kEingabearten)
    if (!format_suchen(name)) erwartet.push_back(name);
  std::vector<std::string_view> hilfe;
  for (const FormatHelp& w : kFormatHelp)
    hilfe.push_back(w.name);
  EXPECT_EQ(hilfe, erwartet);
  // Each input-kind name must map back to its own kind through `find_input_kind`, so the help's
  // names and the lookup stay in step.
  for (const auto& [name, art] : kEingabearten)
    EXPECT_EQ(find_input_kind(name), art) << name;
}

}  // namespace
}  // namespace zub

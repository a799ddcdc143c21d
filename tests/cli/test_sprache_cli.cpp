// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in English and in German: a command's help, the usage and the reasons of
// usage errors come in the language in use, with the same exit codes; the program itself takes
// the language from the locale it is started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hilfe.h"
#include "tests/cli/hilfe_lauf.h"
#include "tests/support/ausfuehren.h"
#include "tests/support/sprache.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

using test::Lauf;
using test::zub;

bool enthaelt(const std::string& text, const std::string& teil) {
  return text.find(teil) != std::string::npos;
}

TEST(SpracheHilfe, BurnAufEnglisch) {
  // German is the default in these tests; runs expect English only while an EnglishTexts object
  // lives.
  test::EnglishTexts en;
  // zub() runs the command line in this process and gathers the exit code, stdout and stderr in a
  // Lauf.
  const Lauf l = zub({"help", "burn"});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.err, "");
  EXPECT_TRUE(l.out.starts_with(
      "Usage: zub burn [--port PORT] [--type TYPE] [--format FORMAT] [--strict] [--trace FILE] "
      "[--byte-writes] [--no-verify] [--page-size N] [--patch] [--chip-select N] [--force] "
      "[--no-backup] [--all-pages] [--speed KHZ] [--batch] [--count N] "
      "[--serial ADDR:LEN[,KIND]] [--serial-start N] [--serial-step K] [--serial-name NAME] "
      "[--log FILE] FILE\n"
      "\n"
      "Burns a file into the chip and verifies it afterwards.\n"
      "\n"
      "Options:\n"))
      << l.out;
  // Each expected line is framed by "\n" on both sides, so it must match a whole line of the help,
  // padding included.
  for (const char* zeile :
       {"\n  --no-verify               Do not verify after burning\n",
        "\n  --serial ADDR:LEN[,KIND]  Each chip gets a serial number at ADDR, LEN bytes; KIND le "
        "(default) or be binary, ascii or hex as digits\n",
        "\n  --log FILE                Append each chip as a line to FILE (CSV): time, adapter, "
        "type, serial number, CRC-32, pages, result, first difference, seconds\n",
        "\nValues:\n  TYPE:   24C01 24C02 24C04 24C08 24C16 24C32 24C64 24C128 24C256 24C512 "
        "24C1024 24M02 auto (default: ZUB.ini)\n"
        "  FORMAT: Hex Dez Bin ASCII raw ihex srec text (default: ZUB.ini)\n"})
    EXPECT_TRUE(enthaelt(l.out, zeile)) << zeile << "\n" << l.out;
  EXPECT_TRUE(l.out.ends_with(
      "\nExample:\n  zub burn --port parport:/dev/parport0 --type 24C16 data.txt\n"))
      << l.out;
}

// No EnglishTexts object exists here, so the German texts apply. The descriptions start two
// columns earlier than in English because the longest German option, "--serial ADR:LEN[,ART]", is
// 22 characters against the English 24. That moves the description column from 28 to 26.
TEST(SpracheHilfe, BurnAufDeutsch) {
  const Lauf l = zub({"help", "burn"});
  EXPECT_EQ(l.code, 0);
  EXPECT_TRUE(l.out.starts_with(
      "Aufruf: zub burn [--port PORT] [--type TYP] [--format FORMAT] [--strict] [--trace DATEI] "
      "[--byte-writes] [--no-verify] [--page-size N] [--patch] [--chip-select N] [--force] "
      "[--no-backup] [--all-pages] [--speed KHZ] [--batch] [--count N] "
      "[--serial ADR:LEN[,ART]] [--serial-start N] [--serial-step K] [--serial-name NAME] "
      "[--log DATEI] DATEI\n"
      "\n"
      "Brennt eine Datei in den Chip und vergleicht ihn danach.\n"
      "\n"
      "Optionen:\n"))
      << l.out;
  EXPECT_TRUE(enthaelt(l.out, "\n  --no-verify             Nach dem Brennen nicht vergleichen\n"))
      << l.out;
  EXPECT_TRUE(l.out.ends_with(
      "\nBeispiel:\n  zub burn --port parport:/dev/parport0 --type 24C16 daten.txt\n"))
      << l.out;
}

// The usage: its first and last lines, and the column the calls start in, follow the word.
TEST(SpracheHilfe, AufrufAufEnglisch) {
  test::EnglishTexts en;
  const Lauf l = zub({"--help"});
  EXPECT_EQ(l.code, 0);
  // "Usage: " is seven characters, so each further call line is indented seven blanks and starts
  // in the same column as the first "zub".
  EXPECT_TRUE(
      l.out.starts_with("Usage: zub [--port PORT]          the window\n"
                        "       zub read [--port PORT] [--type TYPE]"))
      << l.out;
  EXPECT_TRUE(enthaelt(l.out,
                       "\n       zub convert [--type TYPE] [--format FORMAT] [--strict] "
                       "FILE -o IMAGE\n"))
      << l.out;
  // help and --version are the last two call lines, just before the closing "More:" line.
  EXPECT_TRUE(enthaelt(l.out, "\n       zub help [COMMAND]\n       zub --version\n")) << l.out;
  EXPECT_TRUE(l.out.ends_with("\nMore: zub help COMMAND, man zub\n")) << l.out;
}

// One usage error: its arguments and the stderr expected in each language.
struct Aufruffehler {
  std::vector<std::string> args;
  std::string deutsch;
  std::string englisch;
};

// Each reason in both languages; the exit code is the same.
TEST(SpracheHilfe, AufruffehlerInBeidenSprachen) {
  // The cases are an unknown option, an unknown command, a missing -o, a page size that is not a
  // power of two, an option given twice, and help for an unknown command. A recognised command
  // points to its own help; anything else points to "zub --help".
  const std::vector<Aufruffehler> faelle = {
      {{"read", "--frob"},
       "zub read: unbekannte Option '--frob'\nHilfe: zub help read\n",
       "zub read: unknown option '--frob'\nHelp: zub help read\n"},
      {{"frob"},
       "zub: unbekannter Befehl 'frob'\nHilfe: zub --help\n",
       "zub: unknown command 'frob'\nHelp: zub --help\n"},
      {{"convert", "--type", "24C02", "a.txt"},
       "zub convert: braucht -o ABBILD\nHilfe: zub help convert\n",
       "zub convert: needs -o IMAGE\nHelp: zub help convert\n"},
      {{"burn", "--page-size", "3", "a.txt"},
       "zub burn: --page-size braucht eine Zweierpotenz von 1 bis 256, nicht '3'\n"
       "Hilfe: zub help burn\n",
       "zub burn: --page-size needs a power of two from 1 to 256, not '3'\nHelp: zub help burn\n"},
      {{"read", "--type", "24C02", "--type", "24C04"},
       "zub read: Option doppelt angegeben: '--type'\nHilfe: zub help read\n",
       "zub read: option given twice: '--type'\nHelp: zub help read\n"},
      {{"help", "frob"},
       "zub help: unbekannter Befehl 'frob'\nHilfe: zub --help\n",
       "zub help: unknown command 'frob'\nHelp: zub --help\n"},
  };
  for (const Aufruffehler& f : faelle) {
    SCOPED_TRACE(f.args.front());
    // German runs first. The EnglishTexts object below is made after it and ends with the loop
    // body, so each case starts in German again.
    const Lauf de = zub(f.args);
    // The exit code is the same in both languages, and stdout stays empty.
    EXPECT_EQ(de.code, cli::kUsage);
    EXPECT_EQ(de.err, f.deutsch);
    EXPECT_EQ(de.out, "");
    test::EnglishTexts en;
    const Lauf e = zub(f.args);
    EXPECT_EQ(e.code, cli::kUsage);
    EXPECT_EQ(e.err, f.englisch);
    EXPECT_EQ(e.out, "");
  }
}

// The program as started: the locale's language, no switch of its own.
class ProgrammSprache : public ::testing::Test {
 protected:
  struct Ergebnis {
    int code;
    std::string out;
    std::string err;
  };
  // locale: "en_US.UTF-8" or "C.UTF-8" (German); LANGUAGE as the tests run, empty.
  Ergebnis starten(const std::string& locale, const std::string& args) {
    const std::filesystem::path fehler = dir_.path() / "err.txt";
    Ergebnis e;
    // Runs the built program through the shell inside the temporary directory, so relative paths
    // such as a.txt resolve there. LANGUAGE is cleared and LANG and LC_ALL are set to the locale.
    // Stderr goes to a file that is read back, and ausfuehren captures stdout. args are not
    // quoted, so the shell splits them at blanks.
    e.code = test::ausfuehren("cd " + dir_.path().string() + " && env LANGUAGE= LANG=" + locale +
                                  " LC_ALL=" + locale + " " + ZUB_PROGRAMM + " " + args + " 2>" +
                                  fehler.string(),
                              e.out);
    e.err = test::lesen(fehler);
    return e;
  }
  test::TempDir dir_;
};

TEST_F(ProgrammSprache, HilfeUndAufruffehler) {
  const Ergebnis hilfe = starten("en_US.UTF-8", "help burn");
  EXPECT_EQ(hilfe.code, 0);
  EXPECT_TRUE(hilfe.out.starts_with("Usage: zub burn [--port PORT] [--type TYPE]")) << hilfe.out;
  EXPECT_TRUE(hilfe.out.ends_with(
      "\nExample:\n  zub burn --port parport:/dev/parport0 --type 24C16 data.txt\n"))
      << hilfe.out;
  // The same command under C.UTF-8 gives the German usage.
  EXPECT_TRUE(starten("C.UTF-8", "help burn").out.starts_with("Aufruf: zub burn [--port PORT]"));

  // An option the window does not take: the program's own usage error, before any window.
  const Ergebnis en = starten("en_US.UTF-8", "--frob");
  // 64 matches cli::kUsage, which the in-process cases above expect for the same convert error.
  EXPECT_EQ(en.code, 64);
  EXPECT_EQ(en.err, "zub: unknown option '--frob'\nHelp: zub --help\n");
  const Ergebnis de = starten("C.UTF-8", "--frob");
  EXPECT_EQ(de.code, 64);
  EXPECT_EQ(de.err, "zub: unbekannte Option '--frob'\nHilfe: zub --help\n");

  const Ergebnis befehl = starten("en_US.UTF-8", "convert --type 24C02 a.txt");
  EXPECT_EQ(befehl.code, 64);
  EXPECT_EQ(befehl.err, "zub convert: needs -o IMAGE\nHelp: zub help convert\n");
}

// A chip that does not answer: the layers' reason, in the locale's language, the same exit code.
TEST_F(ProgrammSprache, ChipAntwortetNicht) {
  // The nochip option on the sim port leaves no chip answering on the bus.
  const std::string args =
      "read --port sim:" + (dir_.path() / "x.bin").string() + ",nochip --type 24C02";
  const Ergebnis de = starten("C.UTF-8", args);
  const Ergebnis en = starten("en_US.UTF-8", args);
  // Exit code 2 holds in both locales.
  EXPECT_EQ(de.code, 2);
  EXPECT_EQ(en.code, de.code);
  // Only the first line of stderr is compared: the German one must be that exact text, and the
  // English one must differ from it.
  EXPECT_EQ(de.err.substr(0, de.err.find('\n')), "IC antwortet nicht !");
  EXPECT_NE(en.err.substr(0, en.err.find('\n')), "IC antwortet nicht !") << en.err;
  EXPECT_EQ(en.out, "");
}

}  // namespace
}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// zub convert and zub list through the command line's entry, with a program directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "chips/ic_typen.h"
#include "cli/cli.h"
#include "common/einstellungen.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "tests/support/dateien.h"
#include "tests/support/geraete.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

using test::lesen;
using test::schreiben;

// Outcome of one command-line run: the exit code, and everything the command wrote to standard
// output and standard error.
struct Lauf {
  int code;
  std::string out;
  std::string err;
};

class CliTest : public testing::Test {
 protected:
  // Creates "prog" before any test body runs, so ini() and the tests that write into prog have the
  // directory to write into.
  void SetUp() override { fs::create_directories(dir_ / "prog"); }

  // Puts "zub" in front as the program name and runs the command with fresh streams. An empty
  // optional is what cli::run returns when no command is given (see OhneBefehlDasFenster). Every
  // call here must name a command, so an empty result fails the test and is reported as code -1.
  Lauf zub(std::vector<std::string> args) {
    args.insert(args.begin(), "zub");
    std::ostringstream out, err;
    cli::Umgebung env{dir_ / "prog", out, err};
    const std::optional<int> code = cli::run(args, env);
    EXPECT_TRUE(code.has_value());
    return {code.value_or(-1), out.str(), err.str()};
  }

  // Full path string of a file in the test's directory. Tests pass these to the command line and
  // build their expected messages from them, so both sides spell the path the same way.
  std::string pfad(const std::string& name) const { return (dir_ / name).string(); }

  // ZUB.ini in the program's directory with the given chip type and notation.
  void ini(const std::string& ic_typ, const std::string& format) {
    // Starts from a default ZUB_Modul, so only the chip type and the notation differ from what
    // settings_text writes by default.
    ZUB_Modul m;
    m.IC_Typ = ic_typ;
    m.Datenformat = format;
    schreiben(dir_ / "prog" / "ZUB.ini", settings_text(m));
  }

  // tmp_ must be declared before dir_: members are initialised in declaration order, and dir_
  // reads tmp_.path().
  test::TempDir tmp_;
  const fs::path dir_ = tmp_.path();
};

// Builds a chip image of groesse zero bytes, then sets the given address/value pairs. For example,
// bild_von({{5, 7}}, 256) is 256 bytes that are all 0 except byte 5, which is 7. Each address must
// be below groesse, because the indexing is not checked.
std::string bild_von(std::initializer_list<std::pair<int, uint8_t>> bytes, int groesse) {
  std::string b(static_cast<size_t>(groesse), '\0');
  for (auto [a, v] : bytes)
    b[static_cast<size_t>(a)] = static_cast<char>(v);
  return b;
}

// A DEZ source of "address:value" lines becomes a raw image of the 24C02's 256 bytes, with every
// unnamed byte 0. A successful convert prints nothing.
TEST_F(CliTest, ConvertSchreibtDieBytesDesBrennens) {
  schreiben(dir_ / "t.dez", ".Format=Dez\r\n\r\n5:7\r\n255:255\r\n");
  const Lauf l = zub({"convert", "--type", "24C02", pfad("t.dez"), "-o", pfad("t.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.err, "");
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(lesen(dir_ / "t.bin"), bild_von({{5, 7}, {255, 255}}, 256));
}

// --type takes every row of the chip table, in any case; convert and list cover the whole chip.
TEST_F(CliTest, ConvertUndListJedenTyps) {
  // One pass per row of kIcTypen; SCOPED_TRACE names the row in any failure.
  for (const IcTyp& t : kIcTypen) {
    SCOPED_TRACE(std::string(t.name));
    // Writing both address 1 and the type's last address proves that the image covers the whole
    // chip.
    const int letzte = t.last_address();
    schreiben(dir_ / "t.dez", ".Format=Dez\r\n\r\n1:7\r\n" + std::to_string(letzte) + ":9\r\n");
    std::string typ(t.name);
    // Lower-cases the name's third character (the letter, so "24C02" becomes "24c02") to show that
    // --type ignores case.
    typ[2] = static_cast<char>(std::tolower(static_cast<unsigned char>(typ[2])));
    const Lauf c = zub({"convert", "--type", typ, pfad("t.dez"), "-o", pfad("t.bin")});
    EXPECT_EQ(c.code, 0) << c.err;
    const std::string bild = bild_von({{1, 7}, {letzte, 9}}, t.bytes);
    EXPECT_EQ(lesen(dir_ / "t.bin"), bild);
    // Lists the converted image back out and compares it with write_listing called directly. The
    // command therefore adds nothing to the library's listing.
    const Lauf l = zub({"list", "--type", std::string(t.name), "--format", "Hex", pfad("t.bin")});
    EXPECT_EQ(l.code, 0) << l.err;
    EXPECT_EQ(l.out, write_listing(std::span<const uint8_t>(
                                       reinterpret_cast<const uint8_t*>(bild.data()), bild.size()),
                                   t.name, "Hex"));
  }
}

// ZUB.ini names a 24C04, and the command has no --type. ".ORG$1FF" puts the byte $AA at 0x1FF =
// 511, the last byte of the 24C04's 512-byte image. The ini file must be byte for byte the same
// afterwards.
TEST_F(CliTest, ConvertNimmtDenTypAusZubIniUndSchreibtSieNicht) {
  ini("24C04", "Hex");
  const std::string vorher = lesen(dir_ / "prog" / "ZUB.ini");
  schreiben(dir_ / "t.txt", ".FORMAT=SELF\n.ORG$1FF\n$AA\n");
  const Lauf l = zub({"convert", pfad("t.txt"), "-o", pfad("t.bin")});
  EXPECT_EQ(l.code, 0) << l.err;
  EXPECT_EQ(lesen(dir_ / "t.bin"), bild_von({{511, 0xAA}}, 512));
  EXPECT_EQ(lesen(dir_ / "prog" / "ZUB.ini"), vorher);
}

// A type in ZUB.ini that the table does not know is never taken as a 24C01: every command that
// works on a chip's bytes refuses until --type names one; a name in another case or with blanks
// around it is the type it names.
TEST_F(CliTest, UnbekannterTypAusZubIniWirdAbgelehntBisTypGenanntIst) {
  schreiben(dir_ / "t.txt", ".Format=Dez\r\n0:9\r\n");
  // Each variant replaces the default type line: an unknown type, a malformed name, an empty
  // value, and a line with no key.
  for (const std::string zeile : {"IC Typ = 24C65", "IC Typ = 24C1X", "IC Typ = ", "xyz"}) {
    ZUB_Modul m;
    std::string text = settings_text(m);
    // Overwrites the 14 characters of "IC Typ = 24C02", the line settings_text writes for a
    // default ZUB_Modul.
    text.replace(text.find("IC Typ = 24C02"), 14, zeile);
    schreiben(dir_ / "prog" / "ZUB.ini", text);
    ZUB_Modul gelesen;
    // Parses the same text the program will read. The expected message quotes gelesen.IC_Typ, so
    // it holds whatever the parser takes from each variant.
    ASSERT_TRUE(parse_settings(gelesen, text));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", pfad("t.txt"), "-o", pfad("t.bin")},
          std::vector<std::string>{"list", pfad("t.txt")},
          std::vector<std::string>{"read", "--port", "sim:" + pfad("chip.bin")},
          std::vector<std::string>{"burn", "--port", "sim:" + pfad("chip.bin"), pfad("t.txt")},
          std::vector<std::string>{"burn", "--batch", "--port", "sim:" + pfad("chip.bin"),
                                   pfad("t.txt")},
          std::vector<std::string>{"verify", "--port", "sim:" + pfad("chip.bin"), pfad("t.txt")},
          std::vector<std::string>{"erase", "--port", "sim:" + pfad("chip.bin")}}) {
      const Lauf l = zub(args);
      // Every command that touches a chip's bytes refuses with exit 64, and its last line points
      // to that command's help.
      EXPECT_EQ(l.code, 64) << zeile << " " << args[0];
      EXPECT_EQ(l.err, "zub " + args[0] + ": IC Typ in ZUB.ini unbekannt: '" + gelesen.IC_Typ +
                           "' (--type TYP nennt den Chiptyp)\nHilfe: zub help " + args[0] + "\n");
      EXPECT_EQ(l.out, "");
    }
    // Neither the output file nor the simulated chip image may have been created by any refused
    // command.
    EXPECT_FALSE(fs::exists(dir_ / "t.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "chip.bin"));
    // --type names it.
    EXPECT_EQ(zub({"convert", "--type", "24C02", pfad("t.txt"), "-o", pfad("t.bin")}).code, 0);
    EXPECT_EQ(lesen(dir_ / "t.bin"), bild_von({{0, 9}}, 256));
    // Removed so that the next variant's "does not exist" checks start clean.
    fs::remove(dir_ / "t.bin");
  }
}

TEST_F(CliTest, TypAusZubIniUndTypeInJederSchreibweise) {
  schreiben(dir_ / "t.txt", ".Format=Dez\r\n2047:9\r\n");
  // Lower case, trailing blanks and tabs around the value in ZUB.ini must all still name a 24C16.
  // Address 2047 is its last byte, in a 2048-byte image.
  for (const std::string zeile : {"IC Typ = 24c16", "IC Typ = 24C16  ", "IC Typ =\t24c16\t"}) {
    ZUB_Modul m;
    std::string text = settings_text(m);
    text.replace(text.find("IC Typ = 24C02"), 14, zeile);
    schreiben(dir_ / "prog" / "ZUB.ini", text);
    const Lauf l = zub({"convert", pfad("t.txt"), "-o", pfad("t.bin")});
    EXPECT_EQ(l.code, 0) << zeile << l.err;
    EXPECT_EQ(lesen(dir_ / "t.bin"), bild_von({{2047, 9}}, 2048)) << zeile;
  }
  // The same spellings given to --type override the 24C02 in ZUB.ini.
  for (const std::string typ : {"24c16", " 24C16 ", "\t24c16"}) {
    ini("24C02", "Dez");
    const Lauf l = zub({"convert", "--type", typ, pfad("t.txt"), "-o", pfad("u.bin")});
    EXPECT_EQ(l.code, 0) << typ << l.err;
    EXPECT_EQ(lesen(dir_ / "u.bin"), bild_von({{2047, 9}}, 2048)) << typ;
  }
  // A --type that is only a blank names no type, so it is a usage error.
  EXPECT_EQ(zub({"convert", "--type", " ", pfad("t.txt"), "-o", pfad("v.bin")}).code, 64);
}

// What DEZ and ASCII pass over as Zahl_Lesen reads it is burnt as read, with one warning a line
// on standard error; --strict makes each an error and writes nothing.
TEST_F(CliTest, ConvertWarntJeZeileUndStrictLehntAb) {
  // Tracing each line: "0005:007" is 5:7; "abc" is no number, so it counts as 0 and gives 0:12
  // with a warning; "1,5" keeps 1 and skips ",5" with a warning; "1 2 7:2 5 5" skips the inner
  // blanks and gives 127:255 silently; &O17 and &o377 are octal 15 and 255; &HFF is 255; and 2.5e2
  // is 250.
  schreiben(dir_ / "t.dez",
            ".Format=Dez\r\n0005:007\r\nabc:12\r\n3:1,5\r\n1 2 7:2 5 5\r\n"
            "&O17:&o377\r\n&HFF:1\r\n4:2.5e2\r\n");
  const Lauf l = zub({"convert", "--type", "24C02", pfad("t.dez"), "-o", pfad("t.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.err,
            "Warnung: Zeile 3: „abc“ ist keine Zahl und gilt als 0\n"
            "Warnung: Zeile 4: „,5“ nach der Zahl wird übergangen\n");
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(lesen(dir_ / "t.bin"),
            bild_von({{5, 7}, {0, 12}, {3, 1}, {127, 255}, {15, 255}, {255, 1}, {4, 250}}, 256));

  // The output file already holds "alt", to show that a refused --strict run leaves an existing
  // output untouched.
  schreiben(dir_ / "alt.bin", "alt");
  const Lauf s =
      zub({"convert", "--strict", "--type", "24C02", pfad("t.dez"), "-o", pfad("alt.bin")});
  // Exit 1, with both warnings repeated as errors carrying the same line numbers.
  EXPECT_EQ(s.code, 1);
  EXPECT_EQ(s.err,
            "Fehler (--strict): Zeile 3: „abc“ ist keine Zahl und gilt als 0\n"
            "Fehler (--strict): Zeile 4: „,5“ nach der Zahl wird übergangen\n");
  EXPECT_EQ(lesen(dir_ / "alt.bin"), "alt");

  // A text read whole needs no word, --strict or not; list shows a file without them.
  schreiben(dir_ / "gut.txt", ".Format=ASCII\r\n1 0:\"A\"\r\n");
  const Lauf g =
      zub({"convert", "--strict", "--type", "24C02", pfad("gut.txt"), "-o", pfad("gut.bin")});
  // Address "1 0" reads as 10 and "A" as 65, with no word on standard error, even under --strict.
  EXPECT_EQ(g.code, 0);
  EXPECT_EQ(g.err, "");
  EXPECT_EQ(lesen(dir_ / "gut.bin"), bild_von({{10, 65}}, 256));
  // Listing the file that produced warnings prints none of them.
  const Lauf li = zub({"list", "--type", "24C02", "--format", "Hex", pfad("t.dez")});
  EXPECT_EQ(li.code, 0);
  EXPECT_EQ(li.err, "");
  // list does not accept --strict, so the call is a usage error.
  EXPECT_EQ(zub({"list", "--strict", pfad("t.dez")}).code, 64);
}

// One failing source: the file's text and the exact standard error convert must print for it.
struct QuellFehler {
  std::string text;
  std::string err;
};

// Runs the test below once per QuellFehler in the Faelle list.
class ConvertFehlerTest : public CliTest, public testing::WithParamInterface<QuellFehler> {};

TEST_P(ConvertFehlerTest, MeldetZeileUndTextUndSchreibtNichts) {
  schreiben(dir_ / "t.txt", GetParam().text);
  schreiben(dir_ / "alt.bin", "alt");
  // The "--type=24C01" spelling, with the value joined by '=', must parse like the separate-word
  // form.
  const Lauf l = zub({"convert", "--type=24C01", pfad("t.txt"), "-o", pfad("alt.bin")});
  EXPECT_EQ(l.code, 1);
  // An empty file is named in its message.
  EXPECT_EQ(l.err, (GetParam().text.empty() ? pfad("t.txt") + ": " : "") + GetParam().err);
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(lesen(dir_ / "alt.bin"), "alt");
}

// Cases: an empty file; no .Format line; an unknown notation; address 10 given twice, reported at
// its second use; an unreadable line; a value that is not binary; and a SELF origin with a non-hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ConvertFehlerTest,
    testing::Values(QuellFehler{"", "Keine Daten zum brennen vorhanden !\n"},
                    QuellFehler{"\r\n", "Zeile 1: .Format Kennzeichnung fehlt !\n"},
                    QuellFehler{".Format=Oct\r\n", "Zeile 1: .Format Kennzeichner unbekannt !\n"},
                    QuellFehler{".Format=Hex\r\n\r\n10:1\r\n10:2\r\n",
                                "Zeile 4: Adresse schon einmal verwendet !\n"},
                    QuellFehler{".Format=Hex\r\n\r\nXYZ\r\n", "Zeile 3: Fehler in Zeile 3\n"},
                    QuellFehler{".Format=Bin\r\n1:12\r\n", "Zeile 2: Dies ist kein Binärwert !\n"},
                    QuellFehler{".FORMAT=SELF\r\n.org$1g\r\n",
                                "Zeile 2: Dies ist kein Hexadezimalwert !\n"}));

// A missing source fails with exit 1, its name appears in the message, and no output is created.
TEST_F(CliTest, ConvertOhneLesbareDatei) {
  const Lauf l = zub({"convert", pfad("fehlt.txt"), "-o", pfad("t.bin")});
  EXPECT_EQ(l.code, 1);
  EXPECT_NE(l.err.find("fehlt.txt"), std::string::npos) << l.err;
  EXPECT_FALSE(fs::exists(dir_ / "t.bin"));
}

// Writing into a directory that does not exist fails with exit 1, and the message names the output
// file.
TEST_F(CliTest, ConvertInNichtVorhandenesVerzeichnis) {
  schreiben(dir_ / "t.txt", ".Format=Hex\r\n0000:00\r\n");
  const Lauf l = zub({"convert", pfad("t.txt"), "-o", pfad("gibtsnicht/t.bin")});
  EXPECT_EQ(l.code, 1);
  EXPECT_NE(l.err.find("t.bin"), std::string::npos) << l.err;
}

TEST_F(CliTest, ListGibtDasListingWieDieDatei) {
  const std::string bild = bild_von({{0x10, 0x41}, {0xFF, 0x80}}, 256);
  schreiben(dir_ / "c.bin", bild);
  const Lauf l = zub({"list", "--type", "24C02", "--format", "Hex", pfad("c.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.err, "");
  // The header ".Format=Hex\r\n\r\n" is 15 bytes, and each "0000:00\r\n" line is 9. That gives the
  // 15 + 256 × 9 checked below.
  EXPECT_TRUE(l.out.starts_with(".Format=Hex\r\n\r\n0000:00\r\n")) << l.out.substr(0, 40);
  EXPECT_TRUE(l.out.ends_with("\r\n00FF:80\r\n"));
  EXPECT_EQ(l.out.size(), 15u + 256u * 9u);
}

// Bytes 0x80 and 0xE4 appear as single raw bytes between quotes. "ascii" and "24c01" must be
// accepted in lower case.
TEST_F(CliTest, ListAsciiInWindows1252) {
  schreiben(dir_ / "c.bin", bild_von({{1, 0x80}, {2, 0xE4}}, 128));
  const Lauf l = zub({"list", "--type", "24c01", "--format", "ascii", pfad("c.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_NE(l.out.find("\r\n0001:\"\x80\"\r\n0002:\"\xE4\"\r\n"), std::string::npos);
}

// With neither --type nor --format, both come from ZUB.ini. In Bin, address 127 is written as 12
// binary digits and the value 3 as 8.
TEST_F(CliTest, ListNachDenEinstellungen) {
  ini("24C01", "Bin");
  schreiben(dir_ / "c.bin", bild_von({{127, 3}}, 128));
  const Lauf l = zub({"list", pfad("c.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_TRUE(l.out.starts_with(".Format=Bin\r\n\r\n"));
  EXPECT_TRUE(l.out.ends_with("\r\n000001111111:00000011\r\n"));
}

// With -o, standard output stays empty. With no ZUB.ini and no --format, the file holds the Dez
// listing.
TEST_F(CliTest, ListInEineDatei) {
  const std::string bild = bild_von({{7, 9}}, 512);
  schreiben(dir_ / "c.bin", bild);
  const Lauf l = zub({"list", "--type", "24C04", "-o", pfad("l.txt"), pfad("c.bin")});
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(
      lesen(dir_ / "l.txt"),
      write_listing(std::span(reinterpret_cast<const uint8_t*>(bild.data()), 512), "24C04", "Dez"));
}

// Neither a text nor an image that can be recognised. The message starts with the file's path
// alone, with no "zub list:" prefix.
TEST_F(CliTest, ListEinerDateiOhneErkennbareArtWirdAbgelehnt) {
  schreiben(dir_ / "c.bin", std::string(200, '\x01'));
  const Lauf l = zub({"list", "--type", "24C02", pfad("c.bin")});
  EXPECT_EQ(l.code, 1);
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(l.err, pfad("c.bin") + ": " + std::string(meldung::kDateiartUnbekannt) + "\n");
}

TEST_F(CliTest, UnlesbareDateiAufDeutsch) {
  for (const char* befehl : {"convert", "list"}) {
    std::vector<std::string> args{befehl, "--type", "24C01", pfad("fehlt.txt")};
    // convert also needs -o; without it the run would stop at a usage error instead of reaching
    // the missing file.
    if (befehl == std::string("convert")) args.insert(args.end(), {"-o", pfad("o.bin")});
    const Lauf l = zub(args);
    EXPECT_EQ(l.code, 1);
    EXPECT_EQ(l.err, "zub " + std::string(befehl) + ": " + pfad("fehlt.txt") + ": " +
                         "Datei nicht vorhanden\n");
  }
  // The failed convert must not have created its output.
  EXPECT_FALSE(fs::exists(dir_ / "o.bin"));
}

// A 2048-byte raw image does not fit a 24C01's 128 bytes, so it is refused rather than cut short.
TEST_F(CliTest, ListGroesseresBildWirdAbgelehnt) {
  schreiben(dir_ / "c.bin", bild_von({{127, 1}, {128, 2}}, 2048));
  const Lauf l = zub({"list", "--type", "24C01", "--format", "Dez", pfad("c.bin")});
  EXPECT_EQ(l.code, 1);
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(l.err, pfad("c.bin") +
                       ": Die Rohdaten (2048 Bytes) sind größer als der 24C01 (128 Bytes) !\n");
}

// A 256-byte image listed as a 24C04 fills the first 256 of its 512 bytes. The rest are listed as
// 0, which is what bild_von puts there.
TEST_F(CliTest, ListKleineresBildFuelltDenAnfang) {
  schreiben(dir_ / "c.bin", bild_von({{255, 9}}, 256));
  const Lauf l = zub({"list", "--type", "24C04", "--format", "Hex", pfad("c.bin")});
  EXPECT_EQ(l.code, 0) << l.err;
  EXPECT_EQ(l.out,
            write_listing(
                std::span(reinterpret_cast<const uint8_t*>(bild_von({{255, 9}}, 512).data()), 512),
                "24C04", "Hex"));
}

// A three-byte HEX file with a gap, in each format list writes.
TEST_F(CliTest, ListSchreibtJedesFormat) {
  // Two Intel HEX data records: 41 and 42 at 0x10, and 43 at 0x20, followed by the end record.
  // Every other byte of the 128 stays 0.
  schreiben(dir_ / "d.hex", ":0200100041426B\r\n:01002000439C\r\n:00000001FF\r\n");
  const std::string bild = bild_von({{0x10, 0x41}, {0x11, 0x42}, {0x20, 0x43}}, 128);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(bild.data()), 128);
  // Each format name is given in a different case. hex and ASCII must match write_listing, RAW the
  // bare image, and ihex and srec the exact records shown.
  const std::pair<const char*, std::string> faelle[] = {
      {"hex", write_listing(bytes, "24C01", "Hex")},
      {"ASCII", write_listing(bytes, "24C01", "ASCII")},
      {"RAW", bild},
      // Only the addresses the file fills, in 16-byte lines from each run's start.
      {"ihex", ":0200100041426B\r\n:01002000439C\r\n:00000001FF\r\n"},
      {"srec",
       "S00800003234433031ED\r\nS1050010414267\r\nS10400204398\r\nS5030002FA\r\n"
       "S9030000FC\r\n"},
  };
  for (const auto& [format, erwartet] : faelle) {
    const Lauf l = zub({"list", "--type", "24C01", "--format", format, pfad("d.hex")});
    EXPECT_EQ(l.code, 0) << l.err;
    EXPECT_EQ(l.err, "");
    EXPECT_EQ(l.out, erwartet) << format;
  }
}

// The same three bytes, 1, 2 and 3 at addresses 0 to 2, in five kinds of file. Each must convert
// to, and list as raw, the same 128-byte image.
TEST_F(CliTest, ConvertUndListNehmenJedeArtVonDatei) {
  const std::string bild = bild_von({{0, 1}, {1, 2}, {2, 3}}, 128);
  const std::pair<const char*, std::string> dateien[] = {
      {"q.txt", ".FORMAT=SELF\r\n$01\r\n%2\r\n#11\r\n"},
      {"q.dez", ".Format=Dez\r\n0:1\r\n1:2\r\n2:3\r\n"},
      {"q.hex", ":03000000010203F7\r\n:00000001FF\r\n"},
      {"q.s19", "S1060000010203F3\r\nS9030000FC\r\n"},
      {"q.bin", bild},
  };
  for (const auto& [name, inhalt] : dateien) {
    schreiben(dir_ / name, inhalt);
    const Lauf c = zub({"convert", "--type", "24C01", pfad(name), "-o", pfad("o.bin")});
    EXPECT_EQ(c.code, 0) << name << ": " << c.err;
    EXPECT_EQ(lesen(dir_ / "o.bin"), bild) << name;
    const Lauf l = zub({"list", "--type", "24C01", "--format", "raw", pfad(name)});
    EXPECT_EQ(l.code, 0) << name << ": " << l.err;
    EXPECT_EQ(l.out, bild) << name;
  }
}

TEST_F(CliTest, FehlerEinesSatzesMitZeile) {
  schreiben(dir_ / "d.hex", ":03000000010203F7\r\n:0300030001020300\r\n:00000001FF\r\n");
  schreiben(dir_ / "alt.bin", "alt");
  const Lauf l = zub({"convert", "--type", "24C01", pfad("d.hex"), "-o", pfad("alt.bin")});
  EXPECT_EQ(l.code, 1);
  EXPECT_EQ(l.err, "Zeile 2: Prüfsumme falsch (gelesen 00, richtig F4) !\n");
  EXPECT_EQ(lesen(dir_ / "alt.bin"), "alt");
}

// Fills 2048 bytes with the values 0 to 255 in turn, skipping 10 and 13. Each round gives 254
// bytes, so after 8 rounds (2032 bytes) the ninth fills the last 16. The ASCII listing, converted
// back, must return every byte.
TEST_F(CliTest, AsciiListingUndZurueckBehaeltJedesByte) {
  std::string bild(2048, '\0');
  int a = 0;
  for (int runde = 0; runde < 9; ++runde)
    for (int b = 0; b < 256 && a < 2048; ++b)
      if (b != 10 && b != 13) bild[static_cast<size_t>(a++)] = static_cast<char>(b);
  schreiben(dir_ / "c.bin", bild);
  ASSERT_EQ(
      zub({"list", "--type", "24C16", "--format", "ASCII", "-o", pfad("l.txt"), pfad("c.bin")})
          .code,
      0);
  const Lauf l = zub({"convert", "--type", "24C16", pfad("l.txt"), "-o", pfad("d.bin")});
  EXPECT_EQ(l.code, 0) << l.err;
  EXPECT_EQ(lesen(dir_ / "d.bin"), bild);
}

// Placeholders of the cases below: {T} a source text, {C} a chip image, {H} a hard link to
// {T}, {W} a symbolic link to {C}, {X} and {N} names that do not exist, {Z} the chip of
// "--port sim".
class DieselbeDateiTest
    : public CliTest,
      public testing::WithParamInterface<std::pair<std::vector<std::string>, std::string>> {
 protected:
  // Replaces every occurrence of each placeholder with its full path. Each search starts again at
  // the front, so this only ends because none of the paths contains a placeholder.
  std::string einsetzen(std::string text) const {
    const std::pair<std::string, std::string> namen[] = {{"{T}", pfad("t.txt")},
                                                         {"{C}", pfad("c.bin")},
                                                         {"{H}", pfad("hart.txt")},
                                                         {"{W}", pfad("weich.bin")},
                                                         {"{X}", pfad("x.txt")},
                                                         {"{N}", pfad("n.bin")},
                                                         {"{Z}", pfad("prog/ZUB-Chip.bin")}};
    for (const auto& [platzhalter, name] : namen)
      for (size_t i; (i = text.find(platzhalter)) != std::string::npos;)
        text.replace(i, platzhalter.size(), name);
    return text;
  }
};

// Sets up the source, a 2048-byte chip image of 0xFF, the default sim chip, a hard link to the
// source and a symbolic link to the image. Afterwards every one of them must be unchanged, and
// neither unused name may exist.
TEST_P(DieselbeDateiTest, Exit64UndNichtsAngeruehrt) {
  const std::string text = ".Format=Hex\r\n0000:41\r\n";
  const std::string chip(2048, '\xFF');
  schreiben(dir_ / "t.txt", text);
  schreiben(dir_ / "c.bin", chip);
  schreiben(dir_ / "prog" / "ZUB-Chip.bin", chip);
  fs::create_hard_link(dir_ / "t.txt", dir_ / "hart.txt");
  fs::create_symlink(dir_ / "c.bin", dir_ / "weich.bin");
  std::vector<std::string> args;
  for (const std::string& a : GetParam().first)
    args.push_back(einsetzen(a));
  const Lauf l = zub(args);
  EXPECT_EQ(l.code, 64);
  EXPECT_EQ(l.out, "");
  // The message names the two roles and the paths exactly as the user gave them, so a link is
  // reported by its own name.
  EXPECT_EQ(l.err, "zub " + args[0] + ": " + einsetzen(GetParam().second) + "\n");
  EXPECT_EQ(lesen(dir_ / "t.txt"), text);
  EXPECT_EQ(lesen(dir_ / "c.bin"), chip);
  EXPECT_EQ(lesen(dir_ / "prog" / "ZUB-Chip.bin"), chip);
  EXPECT_FALSE(fs::exists(dir_ / "x.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "n.bin"));
}

// Cases: the same path twice; a hard link; a symbolic link; plain "sim" against its chip in prog;
// --trace against the chip; a name that exists nowhere used for both sides; -o against --trace;
// and a chip image that is a hard link to the source.
INSTANTIATE_TEST_SUITE_P(
    Faelle, DieselbeDateiTest,
    testing::Values(
        std::pair{std::vector<std::string>{"convert", "{T}", "-o", "{T}"},
                  "-o {T} ist dieselbe Datei wie die Quelle {T} !"},
        std::pair{std::vector<std::string>{"convert", "{T}", "-o", "{H}"},
                  "-o {H} ist dieselbe Datei wie die Quelle {T} !"},
        std::pair{std::vector<std::string>{"list", "--type", "24C16", "-o", "{W}", "{C}"},
                  "-o {W} ist dieselbe Datei wie die Quelle {C} !"},
        std::pair{std::vector<std::string>{"read", "--port", "sim:{C}", "-o", "{C}"},
                  "-o {C} ist dieselbe Datei wie das Chip-Abbild {C} !"},
        std::pair{std::vector<std::string>{"read", "--port", "sim:{W}", "-o", "{C}"},
                  "-o {C} ist dieselbe Datei wie das Chip-Abbild {W} !"},
        std::pair{std::vector<std::string>{"read", "--port", "sim", "-o", "{Z}"},
                  "-o {Z} ist dieselbe Datei wie das Chip-Abbild {Z} !"},
        std::pair{std::vector<std::string>{"read", "--port", "sim:{C}", "--trace", "{C}"},
                  "--trace {C} ist dieselbe Datei wie das Chip-Abbild {C} !"},
        std::pair{std::vector<std::string>{"read", "--port", "sim:{N}", "-o", "{N}"},
                  "-o {N} ist dieselbe Datei wie das Chip-Abbild {N} !"},
        std::pair{
            std::vector<std::string>{"read", "--port", "sim:{C}", "-o", "{X}", "--trace", "{X}"},
            "-o {X} ist dieselbe Datei wie --trace {X} !"},
        std::pair{std::vector<std::string>{"burn", "--port", "sim:{C}", "--trace", "{T}", "{T}"},
                  "--trace {T} ist dieselbe Datei wie die Quelle {T} !"},
        std::pair{std::vector<std::string>{"burn", "--port", "sim:{H}", "{T}"},
                  "das Chip-Abbild {H} ist dieselbe Datei wie die Quelle {T} !"}));

// Failures reported by the file system are worded in German and prefixed with the command. Each
// case exits 1.
TEST_F(CliTest, GruendeAufDeutsch) {
  struct Fall {
    std::vector<std::string> args;
    std::string err;
  };
  const Fall faelle[] = {
      {{"convert", pfad("fehlt.txt"), "-o", pfad("t.bin")},
       "zub convert: " + pfad("fehlt.txt") + ": Datei nicht vorhanden\n"},
      {{"list", pfad("fehlt.bin")}, "zub list: " + pfad("fehlt.bin") + ": Datei nicht vorhanden\n"},
      {{"burn", "--port", "sim:" + pfad("c.bin"), pfad("fehlt.txt")},
       "zub burn: " + pfad("fehlt.txt") + ": Datei nicht vorhanden\n"},
      {{"list", dir_.string()}, "zub list: " + dir_.string() + ": ist ein Verzeichnis\n"},
  };
  for (const Fall& f : faelle) {
    const Lauf l = zub(f.args);
    EXPECT_EQ(l.code, 1);
    EXPECT_EQ(l.err, f.err);
  }
  EXPECT_FALSE(fs::exists(dir_ / "t.bin"));
  // The burn fails on its missing source without creating the simulated chip's image.
  EXPECT_FALSE(fs::exists(dir_ / "c.bin"));
}

TEST_F(CliTest, GeraetOhneEndeWirdNurSoWeitGelesenWieNoetig) {
  // Needs a device node that never ends, which only root can create; otherwise the test is
  // skipped.
  if (!test::geraet_anlegen(dir_ / "zero", test::kZero)) GTEST_SKIP() << "mknod needs root";
  // A file of any kind may be a text: the reading ends at the bound for texts.
  const Lauf liste = zub({"list", "--type", "24C01", "--format", "Hex", pfad("zero")});
  // Reading stops at the 64 MiB limit for texts instead of reading without end. list and convert
  // fail the same way, and convert creates no output.
  EXPECT_EQ(liste.code, 1);
  EXPECT_EQ(liste.out, "");
  EXPECT_EQ(liste.err, "zub list: " + pfad("zero") + ": größer als 64 MiB, der Grenze für Texte\n");
  const Lauf text = zub({"convert", pfad("zero"), "-o", pfad("t.bin")});
  EXPECT_EQ(text.code, 1);
  EXPECT_EQ(text.err,
            "zub convert: " + pfad("zero") + ": größer als 64 MiB, der Grenze für Texte\n");
  EXPECT_FALSE(fs::exists(dir_ / "t.bin"));
}

TEST_F(CliTest, AusgabeAufEinGeraetErsetztEsNicht) {
  // Device nodes of the kNull and kFull kinds stand in as outputs. Only root can make them.
  if (!test::geraet_anlegen(dir_ / "null", test::kNull)) GTEST_SKIP() << "mknod needs root";
  ASSERT_TRUE(test::geraet_anlegen(dir_ / "full", test::kFull));
  schreiben(dir_ / "c.bin", std::string(128, '\0'));
  schreiben(dir_ / "t.txt", ".Format=Hex\r\n0000:00\r\n");
  // Listing into the null device succeeds. Writing to the full device fails with exit 1 and a
  // German "no space" message.
  EXPECT_EQ(zub({"list", "--type", "24C01", "-o", pfad("null"), pfad("c.bin")}).code, 0);
  const Lauf voll = zub({"convert", "--type", "24C01", pfad("t.txt"), "-o", pfad("full")});
  EXPECT_EQ(voll.code, 1);
  EXPECT_EQ(voll.err, "zub convert: " + pfad("full") + ": kein Platz auf dem Datenträger\n");
  // Both outputs are still devices of their kind afterwards, not regular files put in their place.
  EXPECT_TRUE(test::ist_geraet(dir_ / "null", test::kNull));
  EXPECT_TRUE(test::ist_geraet(dir_ / "full", test::kFull));
}

// Each parameter is an argument vector that must be rejected as a wrong call.
class AufrufFehlerTest : public CliTest,
                         public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(AufrufFehlerTest, Exit64MitKurzerAnleitung) {
  schreiben(dir_ / "t.txt", ".Format=Hex\r\n");
  std::vector<std::string> args = GetParam();
  // "FILE" stands for a real source file, so that any failure comes from the arguments and not
  // from a missing file.
  for (std::string& a : args)
    if (a == "FILE") a = pfad("t.txt");
  const Lauf l = zub(args);
  EXPECT_EQ(l.code, 64);
  EXPECT_EQ(l.out, "");
  // The last line points to "zub help CMD", or to "zub --help" for the unknown command frob. The
  // full usage text ("Aufruf: zub") must not be printed.
  EXPECT_TRUE(
      l.err.ends_with("\nHilfe: zub " + (args[0] == "frob" ? "--help" : "help " + args[0]) + "\n"))
      << l.err;
  EXPECT_EQ(l.err.find("Aufruf: zub"), std::string::npos) << l.err;
  EXPECT_FALSE(fs::exists(dir_ / "o.bin"));
}

// Cases include: missing or repeated -o, no source, two sources, unknown types, options convert
// does not take, an unknown flag, an unknown list format, list with no file, and read or burn with
// wrong arguments.
INSTANTIATE_TEST_SUITE_P(
    Faelle, AufrufFehlerTest,
    testing::Values(std::vector<std::string>{"frob"},
                    std::vector<std::string>{"convert", "FILE"},  // no -o
                    std::vector<std::string>{"convert", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "FILE", "FILE", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "--type", "24C65", "FILE", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "--type", "24M04", "FILE", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "--format", "Hex", "FILE", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "--port", "sim", "FILE", "-o", "o.bin"},
                    std::vector<std::string>{"convert", "FILE", "-o"},
                    std::vector<std::string>{"convert", "FILE", "-o", "o.bin", "-o", "p.bin"},
                    std::vector<std::string>{"convert", "FILE", "-x", "-o", "o.bin"},
                    std::vector<std::string>{"list", "--format", "Oct", "FILE"},
                    std::vector<std::string>{"list", "--type"}, std::vector<std::string>{"list"},
                    std::vector<std::string>{"read", "--format", "Self"},
                    std::vector<std::string>{"read", "FILE"}, std::vector<std::string>{"burn"},
                    std::vector<std::string>{"burn", "--format", "Hex", "FILE"}));

// With no command, even when --port is given, cli::run returns no value and writes nothing to
// standard error.
TEST_F(CliTest, OhneBefehlDasFenster) {
  std::ostringstream out, err;
  cli::Umgebung env{dir_, out, err};
  EXPECT_FALSE(cli::run({"zub"}, env).has_value());
  EXPECT_FALSE(cli::run({"zub", "--port", "sim"}, env).has_value());
  EXPECT_EQ(err.str(), "");
}

// --help exits 0 and its text includes the convert synopsis.
TEST_F(CliTest, Hilfe) {
  const Lauf l = zub({"--help"});
  EXPECT_EQ(l.code, 0);
  EXPECT_NE(l.out.find("zub convert [--type TYP] [--format FORMAT] [--strict] DATEI -o ABBILD"),
            std::string::npos);
}

}  // namespace
}  // namespace zub

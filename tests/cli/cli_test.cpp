// SPDX-License-Identifier: GPL-3.0-or-later
// zub read and zub burn through the command line, on the simulated chip (real clock, so only the
// small chips), and with the simulator's knobs through the commands' core on the virtual clock.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "cli/cli.h"
#include "cli/hardware.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "common/sperre.h"
#include "drivers/sim/sim_adapter.h"
#include "source/abbild.h"
#include "source/listing.h"
#include "tests/support/kommandozeile.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zufall.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using std::string;

using test::muster;

std::string inhalt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> bytes(const fs::path& p) {
  const std::string s = inhalt(p);
  return {s.begin(), s.end()};
}

void schreiben(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}
void schreiben(const fs::path& p, const std::vector<uint8_t>& b) {
  schreiben(p, std::string(b.begin(), b.end()));
}

// ZUB.ini with the port address and the first device code bit given.
std::string zub_ini(int port, int bit7) {
  return "Port = " + std::to_string(port) + "\r\nDevice Code Bit7 = " + std::to_string(bit7) +
         "\r\nDevice Code Bit6 = 0\r\nDevice Code Bit5 = 1\r\nDevice Code Bit4 = 0\r\n"
         "IC Typ = 24C01\r\nWindow Top = 100\r\nWindow Left = 100\r\nDatenformat = Dez\r\n";
}

class Kommandozeile : public test::ZubLauf {
 protected:
  Kommandozeile() {
    // Every burn keeps a backup; these stay in the test's directory.
    ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1);
  }

  string sim() const { return "sim:" + chip.string(); }
  // The line a burn prints for the backup it just kept.
  string gesichert() const {
    const auto alle = BackupStore(dir / "zustand" / "zub" / "backups").liste();
    return alle.empty() ? "(keine Sicherung)\n"
                        : string(meldung::kSicherung) + alle.front().datei.string() + "\n";
  }

  fs::path chip = dir / "chip.bin";
};

TEST_F(Kommandozeile, ReadPrintsTheListingOfTheChip) {
  schreiben(chip, muster(128));
  for (const char* format : {"Hex", "Dez", "Bin", "ASCII"}) {
    EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--format", format}), 0);
    EXPECT_EQ(out.str(), write_listing(muster(128), "24C01", format)) << format;
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(bytes(chip), muster(128));
}

TEST_F(Kommandozeile, ReadWritesTheListingToAFile) {
  schreiben(chip, muster(128));
  const fs::path liste = dir / "liste.hex";
  schreiben(liste, string("alt"));
  EXPECT_EQ(
      zub({"read", "--port", sim(), "--type", "24C01", "--format", "Hex", "-o", liste.string()}),
      0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(inhalt(liste), write_listing(muster(128), "24C01", "Hex"));
}

TEST_F(Kommandozeile, ReadWritesTheImageFilesOfOtherTools) {
  schreiben(chip, muster(128));
  for (const char* format : {"raw", "ihex", "SREC"}) {
    const fs::path datei = dir / "chip.out";
    EXPECT_EQ(
        zub({"read", "--port", sim(), "--type", "24C01", "--format", format, "-o", datei.string()}),
        0);
    EXPECT_EQ(err.str(), "");
    const AbbildErgebnis e = read_image(inhalt(datei), "24C01");
    ASSERT_FALSE(e.fehler) << Fehlertext(*e.fehler);
    EXPECT_EQ(e.abbild.daten, muster(128)) << format;
    EXPECT_EQ(e.abbild.belegt, all_addresses(128));
  }
  EXPECT_EQ(inhalt(dir / "chip.out").substr(0, 22), "S00800003234433031ED\r\n");
}

TEST_F(Kommandozeile, BurnWritesEveryByteOfTheChip) {
  schreiben(chip, std::vector<uint8_t>(128, 0xFF));
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n\r\n0005:41\r\n007F:FE\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), gesichert() + "Seiten geschrieben: 16, schon richtig: 0.\n");
  std::vector<uint8_t> erwartet(128, 0);
  erwartet[5] = 0x41;
  erwartet[127] = 0xFE;
  EXPECT_EQ(bytes(chip), erwartet);
}

// A text that does not convert whole writes nothing, and the port is never opened: a missing
// chip image is not even created.
TEST_F(Kommandozeile, BurnWithASourceErrorTouchesNothing) {
  struct Fall {
    string text;
    string meldung;
  };
  const std::vector<Fall> faelle = {
      {"", (dir / "quelle.txt").string() + ": " + string(meldung::kKeineDatenBrennen) + "\n"},
      {".Format=Hex\r\n\r\n0005:41\r\n0080:01\r\n",
       "Zeile 4: " + string(meldung::kAdresseFehlt) + "\n"},
      {"Hallo\r\n0005:41\r\n", "Zeile 1: " + string(meldung::kFormatFehlt) + "\n"},
  };
  const fs::path quelle = dir / "quelle.txt";
  for (const Fall& f : faelle) {
    schreiben(quelle, f.text);
    EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}), 1);
    EXPECT_EQ(err.str(), f.meldung);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(chip));
  }
  EXPECT_EQ(zub({"burn", "--port", sim(), (dir / "fehlt.txt").string()}), 1);
  EXPECT_FALSE(fs::exists(chip));
}

// A file that names no address has no data: every command that reads it ends with exit 1 and
// the file's name, before any port is opened, also without a chip; a whole burn of it would
// otherwise write 0 over the chip.
TEST_F(Kommandozeile, AFileWithoutAddressesHasNoData) {
  const fs::path quelle = dir / "leer.txt";
  const string keine = quelle.string() + ": " + string(meldung::kKeineDatenBrennen) + "\n";
  for (const string& text :
       {string(".Format=Hex\r\n"), string(".Format=Hex\r\n; nur Kommentar\r\n"),
        string(":00000001FF\r\n"), string("S00600004844521B\r\nS9030000FC\r\n")}) {
    schreiben(quelle, text);
    for (const std::vector<string>& args :
         {std::vector<string>{"burn", "--port", sim(), "--type", "24C01", quelle.string()},
          std::vector<string>{"burn", "--patch", "--port", sim() + ",nochip", quelle.string()},
          std::vector<string>{"verify", "--port", sim() + ",nochip", quelle.string()},
          std::vector<string>{"convert", quelle.string(), "-o", (dir / "aus.bin").string()},
          std::vector<string>{"list", quelle.string()}}) {
      EXPECT_EQ(zub(args), 1) << args[0] << " " << text;
      EXPECT_EQ(err.str(), keine) << args[0] << " " << text;
      EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(fs::exists(chip));
    EXPECT_FALSE(fs::exists(dir / "aus.bin"));
  }
}

// A chip read as a raw image burns back, also where its bytes look like text; a file that reads
// both as an image and as a text is refused with exit 64 until --format names its kind.
TEST_F(Kommandozeile, ARawImageThatLooksLikeTextBurnsBack) {
  const fs::path bild = dir / "bild.bin";
  schreiben(chip, std::vector<uint8_t>(256, 0x3A));
  EXPECT_EQ(
      zub({"read", "--port", sim(), "--type", "24C02", "--format", "raw", "-o", bild.string()}), 0)
      << err.str();
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C02", bild.string()}), 0) << err.str();
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0x3A));

  string text = ".Format=Hex\r\n0001:3A\r\n;";
  text += string(256 - text.size() - 2, 'x') + "\r\n";
  schreiben(bild, text);
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  for (const char* befehl : {"burn", "verify"}) {
    EXPECT_EQ(zub({befehl, "--port", sim(), "--type", "24C02", bild.string()}), 64);
    EXPECT_EQ(err.str(), bild.string() +
                             ": Die Datei ist lesbar als Rohdaten (256 Bytes) oder als Quelltext: "
                             "bitte --format raw oder --format text angeben !\n");
  }
  EXPECT_EQ(zub({"convert", "--type", "24C02", bild.string(), "-o", (dir / "aus.bin").string()}),
            64);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C02", "--format", "raw", bild.string()}), 0)
      << err.str();
  EXPECT_EQ(inhalt(chip), text);
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C02", "--format", "text", bild.string()}),
            3);
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C02", "--format", "Hex", bild.string()}),
            64);
  EXPECT_TRUE(err.str().starts_with("zub burn: unbekanntes Format 'Hex'\n")) << err.str();
}

// A bus trace the disk does not take whole ends with exit 1 and the reason, as -o does.
TEST_F(Kommandozeile, ATraceThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  schreiben(chip, muster(128));
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--trace", "/dev/full"}), 1);
  EXPECT_EQ(err.str(), "zub read: /dev/full: kein Platz auf dem Datenträger\n");
  EXPECT_EQ(out.str(), write_listing(muster(128), "24C01", "Dez"));
  const fs::path spur = dir / "spur.vcd";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--trace", spur.string()}), 0)
      << err.str();
  EXPECT_TRUE(inhalt(spur).starts_with("$version ZUB bus trace $end"));
}

// A base address of 0 in ZUB.ini reaches no backend, so the probe finds no adapter.
TEST_F(Kommandozeile, NoAdapterFound) {
  schreiben(dir / "ZUB.ini", zub_ini(0, 1));
  schreiben(chip, muster(128));
  EXPECT_EQ(zub({"read", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(out.str(), "");

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), quelle.string()}), 2);
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(bytes(chip), muster(128));
}

// A parallel port device that is not there: the message, then the backend's reason.
TEST_F(Kommandozeile, NoParallelPortDevice) {
  EXPECT_EQ(zub({"read", "--port", "parport:" + (dir / "parport9").string()}), 2);
  EXPECT_EQ(err.str().rfind(string(meldung::kBrennerNichtGefunden) + "\n", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
}

// A device code no chip answers to.
TEST_F(Kommandozeile, ChipDoesNotAnswer) {
  schreiben(dir / "ZUB.ini", zub_ini(888, 0));
  schreiben(chip, muster(128));
  const string keine_quittung = string(meldung::kIcAntwortetNicht) +
                                "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n";
  EXPECT_EQ(zub({"read", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), keine_quittung);
  EXPECT_EQ(out.str(), "");
  // The window's walk names the address and what was not acknowledged as well.
  EXPECT_EQ(zub({"read", "--byte-reads", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), keine_quittung);

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), quelle.string()}), 2);
  EXPECT_EQ(err.str(), keine_quittung);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(bytes(chip), muster(128));
}

// A chip image smaller than the type asked for grows with 0xFF, and the command says so; a
// larger one is never cut. Read, burn, verify and erase work on the two-byte-address types.
TEST_F(Kommandozeile, TheSimulatedChipGrowsToTheChosenType) {
  schreiben(chip, muster(2048));
  std::vector<uint8_t> gross = muster(2048);
  gross.resize(4096, 0xFF);
  const string notiz = "zub read: " + chip.string() + ": " + string(meldung::kAbbildVergroessert) +
                       " 24C32 (4096 Byte)\n";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C32", "--format", "Hex"}), 0);
  EXPECT_EQ(err.str(), notiz);
  EXPECT_EQ(out.str(), write_listing(gross, "24C32", "Hex"));
  EXPECT_EQ(bytes(chip), gross);

  // Read as a 24C16, the 24C32 does not answer the device address of block 1 (its chip-select
  // pins are low), as a real one would not; its image stays whole.
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C16", "--format", "Hex"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0100h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(bytes(chip), gross);

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n\r\n0000:41\r\n0FFF:FE\r\n0123:77\r\n"));
  std::vector<uint8_t> erwartet(4096, 0);
  erwartet[0] = 0x41;
  erwartet[0x123] = 0x77;
  erwartet[0xFFF] = 0xFE;
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C32", quelle.string()}), 0);
  EXPECT_EQ(err.str(), gesichert() + "Seiten geschrieben: 128, schon richtig: 0.\n");
  EXPECT_EQ(bytes(chip), erwartet);
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C32", quelle.string()}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "24C32"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(4096, 0xFF));
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C32", quelle.string()}), 3);
}

// --chip-select reaches a chip whose A2 A1 A0 are not all low.
TEST_F(Kommandozeile, ChipSelect) {
  std::vector<uint8_t> bild = muster(4096);
  schreiben(chip, bild);
  const string anders = sim() + ",cs=3";
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32", "--chip-select", "3"}), 0);
  EXPECT_EQ(out.str(), write_listing(bild, "24C32", "Dez"));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(zub({"erase", "--port", anders, "--type", "24C32", "--chip-select=3"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(4096, 0xFF));
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32", "--chip-select", "8"}), 64);
  EXPECT_EQ(zub({"read", "--port", anders, "--chip-select", "3", "--byte-reads"}), 64);
  // On 24C01 to 24C16 A2 A1 A0 are no address bits: the option is refused, whatever its value.
  for (const char* wert : {"0", "3"}) {
    EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C16", "--chip-select", wert}), 64);
    EXPECT_TRUE(
        err.str().starts_with("zub read: --chip-select gilt nur für 24C32 bis 24M02: A2 A1 "
                              "A0 sind keine Adressbits am 24C16\n"))
        << err.str();
  }
}

// An image that cannot grow to the chosen type (a file size limit, a full disk) ends the
// command with exit 1 and its reason once; the image keeps its size.
TEST_F(Kommandozeile, AnImageThatCannotGrowEndsTheCommand) {
  schreiben(chip, muster(256));
  rlimit vorher{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
  const auto alt = std::signal(SIGXFSZ, SIG_IGN);
  rlimit klein = vorher;
  klein.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
  const int code = zub({"read", "--port", sim(), "--type", "24C16"});
  ::setrlimit(RLIMIT_FSIZE, &vorher);
  std::signal(SIGXFSZ, alt);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.str(),
            "zub read: " + chip.string() + ": " + string(meldung::kAbbildNichtSchreibbar) + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(bytes(chip), muster(256));
}

// "-o -" is standard output; no file of that name appears.
TEST_F(Kommandozeile, OutputDashIsStandardOutput) {
  schreiben(chip, muster(128));
  const bool vorher = fs::exists("-");
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--format", "Hex", "-o", "-"}), 0)
      << err.str();
  EXPECT_EQ(out.str(), write_listing(muster(128), "24C01", "Hex"));
  EXPECT_EQ(zub({"convert", "--type", "24C01", chip.string(), "-o", "-"}), 0) << err.str();
  EXPECT_EQ(out.str(), inhalt(chip));
  EXPECT_EQ(fs::exists("-"), vorher);
}

// Numbers of options are digits of their base only.
TEST_F(Kommandozeile, OptionNumbersAreDigitsOnly) {
  for (const char* falsch : {"0x0x1", "0x 5", " 5", "0x-1", "5 "}) {
    EXPECT_EQ(zub({"erase", "--port", sim(), "--fill", falsch}), 64) << falsch;
    EXPECT_TRUE(err.str().starts_with("zub erase: --fill braucht ein Byte")) << err.str();
  }
  EXPECT_FALSE(fs::exists(chip));
}

// verify --patch compares only the addresses the file names, as burn --patch writes only them.
TEST_F(Kommandozeile, VerifyOfAPatch) {
  schreiben(chip, muster(128));
  const fs::path quelle = dir / "patch.txt";
  schreiben(quelle, string(".Format=Hex\r\n0005:41\r\n0006:42\r\n"));
  EXPECT_EQ(zub({"burn", "--patch", "--port", sim(), "--type", "24C01", quelle.string()}), 0);
  EXPECT_EQ(zub({"verify", "--patch", "--port", sim(), "--type", "24C01", quelle.string()}), 0)
      << err.str();
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C01", quelle.string()}), 3);
  std::vector<uint8_t> anders = bytes(chip);
  anders[6] = 0x43;
  schreiben(chip, anders);
  EXPECT_EQ(zub({"verify", "--patch", "--port", sim(), "--type", "24C01", quelle.string()}), 3);
  EXPECT_EQ(err.str(),
            "Prüffehler an Adresse 0006h: 42h erwartet, 43h gelesen; 1 Byte weicht ab !\n");
}

// A DEZ file written for Zahl_Lesen burns as it reads, with a warning for each line that reads a
// text as 0 or passes over text after its number; verify says the same. --strict refuses it
// before the port is opened.
TEST_F(Kommandozeile, BurnAndVerifyWarnPerLineAndStrictWritesNothing) {
  const fs::path quelle = dir / "quelle.dez";
  schreiben(quelle, string(".Format=Dez\r\n1 2 7:2 5 5\r\n3:1,5\r\nx:9\r\n&O17:&o377\r\n"));
  const string warnungen =
      "Warnung: Zeile 3: „,5“ nach der Zahl wird übergangen\n"
      "Warnung: Zeile 4: „x“ ist keine Zahl und gilt als 0\n";
  std::vector<uint8_t> erwartet(128, 0);
  erwartet[127] = 255;
  erwartet[3] = 1;
  erwartet[0] = 9;
  erwartet[15] = 255;

  EXPECT_EQ(zub({"burn", "--strict", "--port", sim(), "--type", "24C01", quelle.string()}), 1);
  EXPECT_EQ(err.str(),
            "Fehler (--strict): Zeile 3: „,5“ nach der Zahl wird übergangen\n"
            "Fehler (--strict): Zeile 4: „x“ ist keine Zahl und gilt als 0\n");
  EXPECT_FALSE(fs::exists(chip));

  schreiben(chip, std::vector<uint8_t>(128, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}), 0);
  EXPECT_TRUE(err.str().starts_with(warnungen + gesichert())) << err.str();
  EXPECT_EQ(bytes(chip), erwartet);
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C01", quelle.string()}), 0);
  EXPECT_EQ(err.str(), warnungen);
  EXPECT_EQ(zub({"verify", "--strict", "--port", sim(), "--type", "24C01", quelle.string()}), 1);
  EXPECT_EQ(out.str(), "");
}

// A chip type in ZUB.ini written by hand in small letters or with blanks after it is that type:
// read takes the whole 24C16, not the 128 bytes of a 24C01.
TEST_F(Kommandozeile, ATypeInZubIniIsTakenInAnyCase) {
  string ini = zub_ini(888, 1);
  ini.replace(ini.find("IC Typ = 24C01"), 14, "IC Typ = 24c16  ");
  schreiben(dir / "ZUB.ini", ini);
  schreiben(chip, muster(2048));
  EXPECT_EQ(zub({"read", "--port", sim(), "--format", "Hex"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(muster(2048), "24C16", "Hex"));
  // The backup of an erase is named by the type.
  EXPECT_EQ(zub({"erase", "--port", sim()}), 0) << err.str();
  const auto alle = BackupStore(dir / "zustand" / "zub" / "backups").liste();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle.front().ic_typ, "24C16");
  EXPECT_EQ(alle.front().bytes, 2048u);
}

TEST_F(Kommandozeile, MalformedPortIsAUsageError) {
  EXPECT_EQ(zub({"read", "--port", "lpt1"}), 64);
  EXPECT_EQ(err.str().rfind("zub read: ", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", "lpt1", quelle.string()}), 64);
}

TEST_F(Kommandozeile, TraceWritesAValueChangeDump) {
  schreiben(chip, muster(128));
  const fs::path vcd = dir / "bus.vcd";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--trace", vcd.string()}), 0);
  EXPECT_EQ(out.str(), write_listing(muster(128), "24C01", "Dez"));
  const string v = inhalt(vcd);
  EXPECT_NE(v.find("$enddefinitions"), string::npos);
  EXPECT_NE(v.find("SCL"), string::npos);
}

// The simulator's knobs, through the commands' core on the virtual clock.
struct Kern : ::testing::Test {
  Kern() {
    // Burns keep their backups here, never in the user's home.
    ::setenv("XDG_STATE_HOME", zustand.c_str(), 1);
    o.modul.IC_Typ = "24C01";
    o.modul.Datenformat = "Hex";
  }
  ~Kern() override { fs::remove_all(zustand); }
  const fs::path zustand =
      fs::temp_directory_path() / ("zub-kern-zustand-" + std::to_string(::getpid()));
  int read(SimOptions opt, const std::vector<uint8_t>& bild) {
    cli::Sitzung s(o.modul);
    s.auf_port(std::make_unique<SimulatedAdapter>(888, SimulatedChip(bild), uhr, opt), uhr);
    cli::Umgebung env{fs::temp_directory_path(), out, err};
    return cli::read_auf(o, env, s);
  }
  VirtualClock uhr{std::chrono::nanoseconds(200)};
  cli::Optionen o;
  std::ostringstream out, err;
};

// The chip failing at its very last byte leaves the walk complete with IC_Fehler shown: that is
// a failure, and no listing with a made-up 0 goes out.
// A sequential read cannot see a chip stop driving the line (the bytes read as 0xFF): the poll
// after the block does.
TEST_F(Kern, ReadFailingAtTheLastByteIsAFailure) {
  SimOptions opt;
  opt.dead_after_bytes = 127;
  for (bool byteweise : {false, true}) {
    o.byte_reads = byteweise;
    err.str("");
    EXPECT_EQ(read(opt, muster(128)), 2);
    EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) + "\nAdresse " +
                             (byteweise ? "007Fh" : "0000h") + ": " +
                             string(meldung::kKeineQuittungGeraet) + "\n");
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(Kern, ReadFailingHalfWay) {
  SimOptions opt;
  opt.dead_after_bytes = 50;
  EXPECT_EQ(read(opt, muster(128)), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(Kern, ReadOfAHealthyChip) {
  EXPECT_EQ(read({}, muster(128)), 0);
  EXPECT_EQ(out.str(), write_listing(muster(128), "24C01", "Hex"));
}

TEST_F(Kern, BurnOntoAChipThatStopsAnswering) {
  const fs::path quelle =
      fs::temp_directory_path() / ("zub-bus-kern-" + std::to_string(::getpid()) + ".hex");
  schreiben(quelle, string(".Format=Hex\r\n0000:01\r\n0001:02\r\n0002:03\r\n"));
  o.dateien = {quelle.string()};
  SimOptions opt;
  opt.dead_after_bytes = 2;
  // Every page, no read before: the chip dies in the writes.
  o.no_backup = o.all_pages = true;
  auto adapter = std::make_unique<SimulatedAdapter>(
      888, SimulatedChip(std::vector<uint8_t>(128, 0xFF)), uhr, opt);
  SimulatedAdapter& a = *adapter;
  cli::Sitzung s(o.modul);
  s.auf_port(std::move(adapter), uhr);
  cli::Umgebung env{fs::temp_directory_path(), out, err};
  EXPECT_EQ(cli::burn_auf(o, env, s), 2);
  fs::remove(quelle);
  // The page write of bytes 0 to 7: the chip takes two, then refuses the third.
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungDaten) + " 2\n");
  std::vector<uint8_t> erwartet(128, 0xFF);
  erwartet[0] = 1;
  erwartet[1] = 2;
  EXPECT_EQ(a.chip().image(), erwartet);
}

// An image file that can no longer be written: the chip stops answering at its first write
// cycle, and the burn ends with exit 2 and the reason, never with success.
TEST_F(Kern, ImageThatCannotBeWrittenEndsTheBurn) {
  const fs::path dir = fs::temp_directory_path() / ("zub-kern-bild-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path bild = dir / "chip.bin";
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:01\r\n"));
  o.dateien = {quelle.string()};
  // No read before the write: the write cycle is what fails.
  o.no_backup = true;
  SimulatedChip chip(std::vector<uint8_t>(128, 0xFF), bild);
  // The file's place is taken by a directory, which no write opens.
  fs::create_directories(bild);
  cli::Sitzung s(o.modul);
  s.auf_port(std::make_unique<SimulatedAdapter>(888, std::move(chip), uhr), uhr);
  cli::Umgebung env{dir, out, err};
  EXPECT_EQ(cli::burn_auf(o, env, s), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kSchreibzyklusEndetNicht) + "\n" +
                           bild.string() + ": " + string(meldung::kAbbildNichtSchreibbar) + "\n");
  fs::remove_all(dir);
}

// A chip image that cannot be read is a file error (exit 1), not a mistake in the call.
TEST_F(Kommandozeile, UnusableChipImageIsAFileError) {
  fs::create_directories(dir / "verzeichnis.bin");
  EXPECT_EQ(zub({"read", "--port", "sim:" + (dir / "verzeichnis.bin").string()}), 1);
  EXPECT_EQ(zub({"read", "--port", "sim:" + (dir / "fehlt" / "chip.bin").string()}), 1);
  EXPECT_EQ(err.str(), "zub read: " + (dir / "fehlt" / "chip.bin").string() + ": " +
                           string(meldung::kAbbildNichtSchreibbar) + "\n");
  schreiben(chip, std::vector<uint8_t>(100, 0));
  EXPECT_EQ(zub({"read", "--port", sim()}), 1);
}

// On a terminal the device commands show how far they are on standard error.
TEST_F(Kern, ProgressLineOnATerminal) {
  cli::Sitzung s(o.modul);
  s.auf_port(std::make_unique<SimulatedAdapter>(888, SimulatedChip(muster(128)), uhr), uhr);
  cli::Umgebung env{fs::temp_directory_path(), out, err, true};
  EXPECT_EQ(cli::read_auf(o, env, s), 0);
  EXPECT_EQ(err.str(),
            "\r" + string(meldung::kLesen) + ": 0 %\r" + string(meldung::kLesen) + ": 100 %\n");
}

// A message after a progress line starts on a line of its own.
TEST_F(Kern, AnErrorEndsTheProgressLineFirst) {
  SimOptions wp;
  wp.write_protected = true;
  cli::Sitzung s(o.modul);
  s.auf_port(std::make_unique<SimulatedAdapter>(888, SimulatedChip(std::vector<uint8_t>(128, 0xFF)),
                                                uhr, wp),
             uhr);
  cli::Umgebung env{fs::temp_directory_path(), out, err, true};
  EXPECT_EQ(cli::erase_auf(o, env, s), 0);
  o.fill = 0x00;
  EXPECT_EQ(cli::erase_auf(o, env, s), 3);
  const string fehler =
      "Prüffehler an Adresse 0000h: 00h erwartet, FFh gelesen; 128 Bytes weichen ab !\n" +
      string(meldung::kSchreibschutz) + "\n";
  ASSERT_TRUE(err.str().ends_with(fehler)) << err.str();
  EXPECT_TRUE(err.str().ends_with(" %\n" + fehler)) << err.str();
}

// A patch writes only the addresses the file names: three lines of a source text change three
// bytes of a chip with random content, and the bus carries writes to those addresses only.
TEST_F(Kern, PatchWritesOnlyTheNamedAddresses) {
  const fs::path quelle =
      fs::temp_directory_path() / ("zub-patch-" + std::to_string(::getpid()) + ".hex");
  schreiben(quelle, string(".Format=Hex\r\n0005:41\r\n0006:42\r\n0070:00\r\n"));
  o.dateien = {quelle.string()};
  o.befehl = "burn";
  o.patch = true;
  const std::vector<uint8_t> vorher = muster(128);
  auto adapter = std::make_unique<SimulatedAdapter>(888, SimulatedChip(vorher), uhr);
  SimulatedAdapter& a = *adapter;
  cli::Sitzung s(o.modul);
  s.auf_port(std::move(adapter), uhr);
  cli::Umgebung env{fs::temp_directory_path(), out, err};
  EXPECT_EQ(cli::burn_auf(o, env, s), 0) << err.str();
  fs::remove(quelle);
  std::vector<uint8_t> erwartet = vorher;
  erwartet[5] = 0x41;
  erwartet[6] = 0x42;
  erwartet[0x70] = 0x00;
  EXPECT_EQ(a.chip().image(), erwartet);
  // Every write transaction with data: the word address and its bytes.
  std::vector<string> schreiben;
  const string spur = kompakt(a.trace());
  for (std::size_t p = spur.find("S A0+ "); p != string::npos; p = spur.find("S A0+ ", p + 1)) {
    const string t = spur.substr(p, spur.find(" P", p) - p);
    if (t.size() > string("S A0+ 05+").size() && t.find("Sr") == string::npos)
      schreiben.push_back(t);
  }
  EXPECT_EQ(schreiben, (std::vector<string>{"S A0+ 05+ 41+ 42+", "S A0+ 70+ 00+"}));
}

// A patch on a chip whose pages are smaller than the write that reaches it (a chip with 4-byte
// pages sold as a 24C02, or --page-size larger than the chip's) rolls over onto its neighbours
// inside the page: the burn checks the whole pages it touched and repairs them, so every
// address the file does not name keeps its byte.
TEST_F(Kommandozeile, APatchLeavesItsNeighboursAsTheyWere) {
  const fs::path quelle = dir / "patch.hex";
  string text = ".Format=Hex\r\n";
  for (int a = 2; a <= 9; ++a)
    text += "000" + string(1, "0123456789"[a]) + ":A" + string(1, "0123456789"[a]) + "\r\n";
  schreiben(quelle, text);
  std::vector<uint8_t> erwartet = muster(256);
  for (int a = 2; a <= 9; ++a)
    erwartet[static_cast<size_t>(a)] = static_cast<uint8_t>(0xA0 + a);
  for (const std::vector<string>& port :
       {std::vector<string>{"--port", sim() + ",page=4"},
        std::vector<string>{"--port", sim(), "--page-size", "16"}}) {
    schreiben(chip, muster(256));
    std::vector<string> args{"burn", "--patch", "--type", "24C02", quelle.string()};
    args.insert(args.begin() + 1, port.begin(), port.end());
    EXPECT_EQ(zub(args), 0) << err.str();
    EXPECT_EQ(bytes(chip), erwartet) << port.back();
  }
}

// verify takes any kind of file; an Intel HEX file's gaps are not compared.
TEST_F(Kommandozeile, VerifyOfAnIntelHexFile) {
  std::vector<uint8_t> bild(128, 0x77);
  bild[0x10] = 0x01;
  bild[0x11] = 0x02;
  schreiben(chip, bild);
  const fs::path hex = dir / "teil.hex";
  schreiben(hex, string(":020010000102EB\r\n:00000001FF\r\n"));
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C01", hex.string()}), 0) << err.str();
  bild[0x11] = 0x03;
  schreiben(chip, bild);
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C01", hex.string()}), 3);
  EXPECT_EQ(err.str(),
            "Prüffehler an Adresse 0011h: 02h erwartet, 03h gelesen; 1 Byte weicht ab !\n");
  // Burnt whole, the gaps become 0; as a patch, they stay.
  EXPECT_EQ(zub({"burn", "--patch", "--port", sim(), "--type", "24C01", hex.string()}), 0);
  bild[0x11] = 0x02;
  EXPECT_EQ(bytes(chip), bild);
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", hex.string()}), 0);
  std::vector<uint8_t> ganz(128, 0);
  ganz[0x10] = 0x01;
  ganz[0x11] = 0x02;
  EXPECT_EQ(bytes(chip), ganz);
}

// One user of a chip image at a time: while another holds it, a command waits a moment, then
// ends with exit 2 and the holder's process id, touching nothing.
TEST_F(Kommandozeile, AChipImageInUseIsBusy) {
  schreiben(chip, muster(128));
  std::string fehler;
  auto halter = Sperre::nehmen(chip, std::chrono::milliseconds(0), fehler);
  ASSERT_NE(halter, nullptr) << fehler;
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim() + ",wp", "--type", "24C01", quelle.string()}), 2);
  EXPECT_EQ(err.str(), "zub burn: " + chip.string() + " ist belegt (Prozess " +
                           std::to_string(::getpid()) + ") !\n");
  EXPECT_EQ(bytes(chip), muster(128));
  halter.reset();
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01"}), 0) << err.str();
}

// A holder of the chip image that /proc/locks does not name (another PID namespace, a
// container): the command does not go on without the lock, and says it is busy without a name.
TEST_F(Kommandozeile, AChipImageHeldByAnUnnamedProcessIsBusy) {
  schreiben(chip, muster(128));
  std::string fehler;
  auto halter = Sperre::nehmen(chip, std::chrono::milliseconds(0), fehler);
  ASSERT_NE(halter, nullptr) << fehler;
  schreiben(dir / "locks", string());
  DeviceAccess zugang;
  zugang.proc_locks = dir / "locks";
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}, &zugang), 2);
  EXPECT_EQ(err.str(), "zub burn: " + chip.string() + " ist belegt !\n");
  EXPECT_EQ(bytes(chip), muster(128));
}

// Burn, verify, read and erase of every type, through the commands' core on the virtual clock.
class JederTyp : public ::testing::TestWithParam<IcTyp> {
 protected:
  int lauf(int (*befehl)(const cli::Optionen&, const cli::Umgebung&, cli::Sitzung&),
           std::vector<uint8_t>& chip, SimOptions opt = {}) {
    o.modul.IC_Typ = std::string(GetParam().name);
    cli::Sitzung s(o.modul);
    auto adapter = std::make_unique<SimulatedAdapter>(888, SimulatedChip(chip), uhr, opt);
    SimulatedAdapter& a = *adapter;
    s.auf_port(std::move(adapter), uhr);
    out.str("");
    err.str("");
    cli::Umgebung env{fs::temp_directory_path(), out, err};
    const int code = befehl(o, env, s);
    chip = a.chip().image();
    return code;
  }
  VirtualClock uhr{std::chrono::nanoseconds(200)};
  cli::Optionen o;
  std::ostringstream out, err;
};

TEST_P(JederTyp, BurnVerifyReadErase) {
  const auto n = static_cast<std::size_t>(GetParam().bytes);
  const fs::path roh =
      fs::temp_directory_path() /
      ("zub-jeder-typ-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()) + ".bin");
  schreiben(roh, muster(n));
  o.dateien = {roh.string()};
  o.befehl = "verify";
  std::vector<uint8_t> chip(n, 0xFF);
  EXPECT_EQ(lauf(&cli::verify_auf, chip), 3);
  EXPECT_EQ(err.str().rfind("Prüffehler an Adresse 0000h: 03h erwartet, FFh gelesen; ", 0), 0u)
      << err.str();

  // A source text of the same bytes, burnt by page writes and verified.
  schreiben(roh, write_listing(muster(n), std::string(GetParam().name), "Hex"));
  o.befehl = "burn";
  EXPECT_EQ(lauf(&cli::burn_auf, chip), 0) << err.str();
  EXPECT_EQ(chip, muster(n));
  o.befehl = "verify";
  EXPECT_EQ(lauf(&cli::verify_auf, chip), 0) << err.str();
  EXPECT_EQ(err.str(), "");

  o.befehl = "read";
  o.modul.Datenformat = "Hex";
  EXPECT_EQ(lauf(&cli::read_auf, chip), 0);
  EXPECT_EQ(out.str(), write_listing(muster(n), std::string(GetParam().name), "Hex"));

  o.befehl = "erase";
  o.fill = 0x5A;
  EXPECT_EQ(lauf(&cli::erase_auf, chip), 0) << err.str();
  EXPECT_EQ(chip, std::vector<uint8_t>(n, 0x5A));
  fs::remove(roh);
}

INSTANTIATE_TEST_SUITE_P(Typen, JederTyp, ::testing::ValuesIn(kIcTypen),
                         [](const auto& info) { return std::string(info.param.name); });

// The simulated chip's faults, as a user gives them in the --port text (real clock).
TEST_F(Kommandozeile, SimulatedFaultsFromThePortText) {
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, write_listing(muster(256), "24C02", "Hex"));

  // Write-protected: every byte acknowledged, none stored; the check finds it.
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--port", sim() + ",wp", "--type", "24C02", quelle.string()}), 3);
  // Writing each differing byte again changed none of them: the hint to the WP pin.
  EXPECT_EQ(err.str(), gesichert() +
                           "Prüffehler an Adresse 0000h: 03h erwartet, FFh gelesen; 255 Bytes "
                           "weichen ab !\n"
                           "Der Chip hat kein nachgebranntes Byte angenommen: ist er "
                           "schreibgeschützt? Pin 7 (WP) muss an GND liegen.\n");
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(256, 0xFF));
  // Without the check the burn cannot tell.
  EXPECT_EQ(
      zub({"burn", "--no-verify", "--port", sim() + ",wp", "--type", "24C02", quelle.string()}), 0);

  // Pages of 4 bytes on a chip whose row says 8: the halving repair ends correct.
  for (const char* typ : {"24C01", "24C02"}) {
    const std::size_t n = std::string(typ) == "24C01" ? 128 : 256;
    schreiben(quelle, write_listing(muster(n), typ, "Hex"));
    schreiben(chip, std::vector<uint8_t>(n, 0xFF));
    EXPECT_EQ(zub({"burn", "--port", sim() + ",page=4", "--type", typ, quelle.string()}), 0)
        << typ << err.str();
    EXPECT_EQ(bytes(chip), muster(n)) << typ;
    // The same chip with --page-size 4 needs no repair; --byte-writes walks byte by byte.
    schreiben(chip, std::vector<uint8_t>(n, 0xFF));
    EXPECT_EQ(zub({"burn", "--page-size", "4", "--port", sim() + ",page=4", "--type", typ,
                   quelle.string()}),
              0);
    EXPECT_EQ(bytes(chip), muster(n)) << typ;
    schreiben(chip, std::vector<uint8_t>(n, 0xFF));
    EXPECT_EQ(zub({"burn", "--byte-writes", "--port", sim(), "--type", typ, quelle.string()}), 0);
    EXPECT_EQ(bytes(chip), muster(n)) << typ;
  }

  // A chip that stops answering after 20 bytes: exit 2, the bytes before it stay. (--force,
  // --no-backup and --all-pages: no read before the burn uses up those bytes, every page is
  // written, so the chip dies in the writes.)
  schreiben(quelle, write_listing(muster(256), "24C02", "Hex"));
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--force", "--no-backup", "--all-pages", "--port", sim() + ",dead=20",
                 "--type", "24C02", quelle.string()}),
            2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0010h: " + string(meldung::kKeineQuittungDaten) + " 4\n");
  std::vector<uint8_t> erwartet(256, 0xFF);
  std::copy_n(muster(256).begin(), 20, erwartet.begin());
  EXPECT_EQ(bytes(chip), erwartet);
  // The window's walk byte by byte: the same chip no longer answers at the byte after the
  // twentieth.
  schreiben(chip, std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"burn", "--force", "--no-backup", "--all-pages", "--byte-writes", "--port",
                 sim() + ",dead=20", "--type", "24C02", quelle.string()}),
            2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0014h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(bytes(chip), erwartet);

  EXPECT_EQ(zub({"read", "--port", sim() + ",nochip", "--type", "24C02"}), 2);
  EXPECT_EQ(zub({"read", "--port", sim() + ",noadapter", "--type", "24C02"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(zub({"read", "--port", sim() + ",twr=x"}), 64);
}

TEST_F(Kommandozeile, EraseAndItsOptions) {
  schreiben(chip, muster(128));
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "24C01"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(128, 0xFF));
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "24C01", "--fill", "0x00"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(128, 0x00));
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "24C01", "--fill=170"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(128, 170));
  for (const char* falsch : {"256", "-1", "0x", "zwei", "0x1FF"})
    EXPECT_EQ(zub({"erase", "--port", sim(), "--fill", falsch}), 64) << falsch;
  for (const char* falsch : {"0", "3", "512", "x"})
    EXPECT_EQ(zub({"burn", "--port", sim(), "--page-size", falsch, "f"}), 64) << falsch;
  EXPECT_EQ(zub({"burn", "--no-verify=1", "--port", sim(), "f"}), 64);
  EXPECT_EQ(zub({"erase", "--port", sim(), "datei"}), 64);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(128, 170));
}

}  // namespace
}  // namespace zub

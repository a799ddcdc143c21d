// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch on simulated sockets, driven from outside: chips in a row with their serial
// numbers, a chip that fails verify, two sockets at once, --count, the counter running out, the
// usage errors, and the lock of a socket.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/crc32.h"
#include "common/sicherung.h"
#include "common/sperre.h"
#include "tests/support/dateien.h"
#include "tests/support/kommandozeile.h"
#include "tests/support/sockel.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using std::string;
using test::SockelWerker;

constexpr std::size_t kGroesse = 256;  // a 24C02

// The source: a few bytes at the start, 0 elsewhere.
const string kQuelle = ".Format=Hex\r\n0000:5A\r\n0001:A5\r\n00FF:77\r\n";

string gebrannt_ohne_nummer() {
  string b(kGroesse, '\0');
  b[0] = '\x5A';
  b[1] = '\xA5';
  b[0xFF] = '\x77';
  return b;
}

string leer() {
  return string(kGroesse, '\xFF');
}

std::vector<string> zeilen(const string& text, const string& ende = "\n") {
  std::vector<string> z;
  for (std::size_t a = 0, e; (e = text.find(ende, a)) != string::npos; a = e + ende.size())
    z.push_back(text.substr(a, e - a));
  return z;
}

std::vector<string> felder(const string& zeile) {
  std::vector<string> f;
  string feld;
  bool zitat = false;
  for (const char c : zeile) {
    if (c == '"')
      zitat = !zitat;
    else if (c == ',' && !zitat) {
      f.push_back(feld);
      feld.clear();
    } else
      feld += c;
  }
  f.push_back(feld);
  return f;
}

class Serie : public test::ZubLauf {
 protected:
  Serie() {
    ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1);
    test::schreiben(dir / "daten.txt", kQuelle);
  }
  ~Serie() override { ::unsetenv("XDG_STATE_HOME"); }

  // The socket's --port: the write cycle left out, so a chip takes a moment only.
  string sockel(const fs::path& bild) const { return "sim:" + bild.string() + ",twr=0,socket"; }
  std::vector<string> log_zeilen() const { return zeilen(test::lesen(dir / "serie.csv"), "\r\n"); }
  fs::path zaehler(const string& name) const { return dir / "zustand/zub/seriennummern" / name; }
};

// Ten chips in a row: each gets the next number at its address, big-endian, and is verified.
TEST_F(Serie, TenChipsInARowGetTheSerialsStartToStartPlusNine) {
  const fs::path a = dir / "a.bin";
  SockelWerker::einsetzen(a, {leer()});
  std::vector<string> burnt;
  {
    SockelWerker werker(dir / "serie.csv", {a},
                        [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
    EXPECT_EQ(zub({"burn", "--batch", "--count", "10", "--type", "24C02", "--serial", "0x10:4,be",
                   "--serial-start", "1000", "--log", (dir / "serie.csv").string(), "--port",
                   sockel(a), (dir / "daten.txt").string()}),
              0)
        << err.str();
    burnt = werker.herausgenommen(0);
  }
  EXPECT_EQ(err.str(), "");
  const std::vector<string> log = log_zeilen();
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(log[0], "time,adapter,type,serial,crc32,pages,result,first_difference,seconds");
  const std::vector<string> ausgabe = zeilen(out.str());
  ASSERT_EQ(ausgabe.size(), 11u) << out.str();
  // The tenth chip's row can be on disk before the worker took the chip out.
  ASSERT_GE(burnt.size(), 9u);
  burnt.resize(10, test::lesen(a));
  for (int i = 0; i < 10; ++i) {
    string erwartet = gebrannt_ohne_nummer();
    const uint32_t n = 1000 + static_cast<uint32_t>(i);
    erwartet[0x10] = static_cast<char>(n >> 24);
    erwartet[0x11] = static_cast<char>(n >> 16);
    erwartet[0x12] = static_cast<char>(n >> 8);
    erwartet[0x13] = static_cast<char>(n);
    EXPECT_EQ(burnt[static_cast<std::size_t>(i)], erwartet) << "chip " << i + 1;
    const std::vector<string> f = felder(log[static_cast<std::size_t>(i) + 1]);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[1], sockel(a));
    EXPECT_EQ(f[2], "24C02");
    EXPECT_EQ(f[3], std::to_string(n));
    EXPECT_EQ(f[4], crc_text(crc32(erwartet)));
    EXPECT_EQ(f[5], "32");
    EXPECT_EQ(f[6], "ok");
    EXPECT_EQ(f[7], "");
    EXPECT_TRUE(ausgabe[static_cast<std::size_t>(i)].starts_with("Chip " + std::to_string(i + 1) +
                                                                 "  " + sockel(a) + "  Nr. " +
                                                                 std::to_string(n) + "  gut  "))
        << ausgabe[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(ausgabe[10], "Serie beendet: 10 Chips, 10 gut, 0 fehlerhaft");
  // Given a start, the counter only keeps track of the numbers used.
  EXPECT_EQ(test::lesen(zaehler("daten.txt")), "1010\n");
}

// A chip that does not take the bytes (write-protected) is logged with its number as failed;
// the batch goes on with the next number, and the exit code tells.
TEST_F(Serie, AChipThatFailsVerifyIsLoggedWithItsSerialAndTheBatchGoesOn) {
  const fs::path a = dir / "a.bin";
  SockelWerker::einsetzen(a, {leer()});
  {
    SockelWerker werker(dir / "serie.csv", {a}, [](std::size_t, int zeile) {
      return SockelWerker::Chip{leer(), zeile == 1};
    });
    EXPECT_EQ(zub({"burn", "--batch", "--count", "3", "--type", "24C02", "--serial", "0x20:6,ascii",
                   "--log", (dir / "serie.csv").string(), "--port", sockel(a),
                   (dir / "daten.txt").string()}),
              3);
  }
  const std::vector<string> log = log_zeilen();
  ASSERT_EQ(log.size(), 4u);
  // From the counter, which a new name starts at 1.
  EXPECT_EQ(felder(log[1])[3], "1");
  EXPECT_EQ(felder(log[1])[6], "ok");
  const std::vector<string> zwei = felder(log[2]);
  EXPECT_EQ(zwei[3], "2");
  EXPECT_EQ(zwei[4], "");
  EXPECT_EQ(zwei[6], "verify");
  EXPECT_EQ(zwei[7], "0x0000");
  EXPECT_EQ(felder(log[3])[3], "3");
  EXPECT_EQ(felder(log[3])[6], "ok");
  EXPECT_EQ(zeilen(out.str()).back(), "Serie beendet: 3 Chips, 2 gut, 1 fehlerhaft");
  // The failed chip's messages name its adapter: its old content kept, what the check found,
  // and the hint at the WP pin.
  const std::vector<string> meldungen = zeilen(err.str());
  ASSERT_EQ(meldungen.size(), 3u) << err.str();
  EXPECT_TRUE(meldungen[0].starts_with("zub burn: " + sockel(a) +
                                       ": Sicherung: " + (dir / "zustand/zub/backups/").string()))
      << meldungen[0];
  EXPECT_TRUE(meldungen[0].ends_with("_24C02_" + crc_text(crc32(leer())) + ".bin")) << meldungen[0];
  EXPECT_EQ(meldungen[1], "zub burn: " + sockel(a) +
                              ": Prüffehler an Adresse 0000h: 5Ah erwartet, FFh gelesen; 256 "
                              "Bytes weichen ab !");
  EXPECT_EQ(meldungen[2],
            "zub burn: " + sockel(a) +
                ": Der Chip hat kein nachgebranntes Byte "
                "angenommen: ist er schreibgeschützt? Pin 7 (WP) muss an GND liegen.");
  EXPECT_EQ(test::lesen(zaehler("daten.txt")), "4\n");
}

// Two sockets burn at the same time from one counter: no number twice, one row per chip, and
// each chip holds the number its row names.
TEST_F(Serie, TwoSocketsNeverShareANumberAndTheLogHasOneRowPerChip) {
  const fs::path a = dir / "a.bin", b = dir / "b.bin";
  SockelWerker::einsetzen(a, {leer()});
  SockelWerker::einsetzen(b, {leer()});
  fs::create_directories(zaehler("").parent_path());
  test::schreiben(zaehler("platine"), "500\n");
  std::vector<string> von_a, von_b;
  {
    SockelWerker werker(dir / "serie.csv", {a, b},
                        [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
    EXPECT_EQ(zub({"burn", "--batch", "--count", "12", "--type", "24C02", "--serial", "0x10:2",
                   "--serial-name", "platine", "--log", (dir / "serie.csv").string(), "--port",
                   sockel(a), "--port", sockel(b), (dir / "daten.txt").string()}),
              0)
        << err.str();
    von_a = werker.herausgenommen(0);
    von_b = werker.herausgenommen(1);
  }
  const std::vector<string> log = log_zeilen();
  ASSERT_EQ(log.size(), 13u);
  std::set<int> nummern;
  std::vector<string> chips_a, chips_b;
  for (std::size_t i = 1; i < log.size(); ++i) {
    const std::vector<string> f = felder(log[i]);
    EXPECT_EQ(f[6], "ok");
    nummern.insert(std::stoi(f[3]));
    string erwartet = gebrannt_ohne_nummer();
    erwartet[0x10] = static_cast<char>(std::stoi(f[3]) & 0xFF);
    erwartet[0x11] = static_cast<char>(std::stoi(f[3]) >> 8);
    (f[1] == sockel(a) ? chips_a : chips_b).push_back(erwartet);
  }
  EXPECT_EQ(nummern.size(), 12u);
  EXPECT_EQ(*nummern.begin(), 500);
  EXPECT_EQ(*nummern.rbegin(), 511);
  EXPECT_EQ(test::lesen(zaehler("platine")), "512\n");
  // Both sockets burnt; each chip taken out holds its row's number (the last ones may still sit).
  EXPECT_FALSE(chips_a.empty());
  EXPECT_FALSE(chips_b.empty());
  for (std::size_t i = 0; i < von_a.size(); ++i)
    EXPECT_EQ(von_a[i], chips_a[i]) << "a " << i;
  for (std::size_t i = 0; i < von_b.size(); ++i)
    EXPECT_EQ(von_b[i], chips_b[i]) << "b " << i;
}

// --count stops at N: the next chip put in stays as it is.
TEST_F(Serie, CountStopsAtN) {
  const fs::path a = dir / "a.bin";
  SockelWerker::einsetzen(a, {leer()});
  {
    SockelWerker werker(dir / "serie.csv", {a},
                        [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
    EXPECT_EQ(
        zub({"burn", "--batch", "--count", "2", "--type", "24C02", "--log",
             (dir / "serie.csv").string(), "--port", sockel(a), (dir / "daten.txt").string()}),
        0)
        << err.str();
  }
  EXPECT_EQ(log_zeilen().size(), 3u);
  EXPECT_EQ(zeilen(out.str()).size(), 3u);
  EXPECT_EQ(zeilen(out.str()).back(), "Serie beendet: 2 Chips, 2 gut, 0 fehlerhaft");
  // No serial number asked for: no counter.
  EXPECT_FALSE(fs::exists(dir / "zustand/zub/seriennummern"));
}

// On a terminal the batch says what it waits for: a chip, then that it be taken out; the last
// chip of --count is not waited for. Elsewhere standard error stays quiet.
TEST_F(Serie, OnATerminalTheBatchSaysWhatItWaitsFor) {
  const fs::path a = dir / "a.bin";
  for (const bool terminal : {true, false}) {
    SockelWerker::einsetzen(a, {leer()});
    err_terminal = terminal;
    const fs::path log = dir / (terminal ? "terminal.csv" : "datei.csv");
    {
      SockelWerker werker(log, {a}, [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
      EXPECT_EQ(zub({"burn", "--batch", "--count", "2", "--type", "24C02", "--log", log.string(),
                     "--port", sockel(a), (dir / "daten.txt").string()}),
                0);
    }
    const string vorn = "zub burn: " + sockel(a) + ": ";
    EXPECT_EQ(err.str(), terminal ? vorn + "warte auf Chip …\n" + vorn + "Chip herausnehmen\n" +
                                        vorn + "warte auf Chip …\n"
                                  : "");
  }
}

// A number that no longer fits ends the batch before the chip is written; the counter stays.
TEST_F(Serie, ANumberThatNoLongerFitsEndsTheBatchBeforeWriting) {
  const fs::path a = dir / "a.bin";
  SockelWerker::einsetzen(a, {leer()});
  fs::create_directories(zaehler("").parent_path());
  test::schreiben(zaehler("daten.txt"), "255\n");
  {
    SockelWerker werker(dir / "serie.csv", {a},
                        [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
    EXPECT_EQ(
        zub({"burn", "--batch", "--type", "24C02", "--serial", "0x10:1", "--log",
             (dir / "serie.csv").string(), "--port", sockel(a), (dir / "daten.txt").string()}),
        1);
  }
  EXPECT_EQ(log_zeilen().size(), 2u);
  EXPECT_EQ(felder(log_zeilen()[1])[3], "255");
  EXPECT_EQ(err.str(), "zub burn: " + sockel(a) +
                           ": Seriennummer 256 passt nicht mehr in das Feld von --serial: die "
                           "Serie endet vor dem nächsten Chip\n");
  EXPECT_EQ(test::lesen(zaehler("daten.txt")), "256\n");
  EXPECT_EQ(test::lesen(a), leer());
  EXPECT_EQ(zeilen(out.str()).back(), "Serie beendet: 1 Chip, 1 gut, 0 fehlerhaft");
}

struct Aufruffehler {
  std::vector<string> args;
  string meldung;
};

class SerieAufruf : public Serie, public ::testing::WithParamInterface<Aufruffehler> {};

TEST_P(SerieAufruf, RefusedBeforeAnyChip) {
  std::vector<string> args = GetParam().args;
  for (string& a : args)
    if (a == "DATEI") a = (dir / "daten.txt").string();
  EXPECT_EQ(zub(args), 64);
  EXPECT_EQ(zeilen(err.str()).front(), GetParam().meldung);
  EXPECT_FALSE(fs::exists(dir / "c.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, SerieAufruf,
    ::testing::Values(
        Aufruffehler{{"read", "--port", "sim:c.bin", "--port", "sim:d.bin"},
                     "zub read: --port mehrmals angegeben: mehrere Adapter zugleich brennt nur "
                     "burn --batch"},
        Aufruffehler{{"burn", "--port", "sim:c.bin", "--port", "sim:d.bin", "DATEI"},
                     "zub burn: --port mehrmals angegeben: mehrere Adapter zugleich brennt nur "
                     "burn --batch"},
        Aufruffehler{{"burn", "--count", "3", "DATEI"},
                     "zub burn: Option nur mit --batch: '--count'"},
        Aufruffehler{{"burn", "--log", "x.csv", "DATEI"},
                     "zub burn: Option nur mit --batch: '--log'"},
        Aufruffehler{{"burn", "--batch", "--serial-start", "5", "DATEI"},
                     "zub burn: Option nur mit --serial: '--serial-start'"},
        Aufruffehler{{"burn", "--batch", "--type", "auto", "DATEI"},
                     "zub burn: --batch braucht einen Chiptyp: jeder Chip der Serie ist vom "
                     "selben, nicht --type auto"},
        Aufruffehler{{"burn", "--batch", "--count", "0", "DATEI"},
                     "zub burn: --count braucht eine Anzahl ab 1, nicht '0'"},
        Aufruffehler{{"burn", "--batch", "--serial", "0x10", "DATEI"},
                     "zub burn: --serial braucht ADR:LEN[,le|be|ascii|hex] (LEN 1 bis 8 Bytes "
                     "binär, 1 bis 64 Ziffern), nicht '0x10'"},
        Aufruffehler{{"burn", "--batch", "--serial", "1:1", "--serial-name", "a/b", "DATEI"},
                     "zub burn: --serial-name braucht einen Dateinamen ohne /, nicht 'a/b'"},
        Aufruffehler{{"burn", "--batch", "--type", "24C02", "--serial", "0xFE:4", "--port",
                      "sim:c.bin,socket", "DATEI"},
                     "zub burn: --serial 254:4 liegt nicht im Chip (24C02, 256 Bytes)"}));

// The lock of a socket is a file beside the image, which stays when the chip comes and goes.
TEST_F(Serie, ASocketInUseIsBusyWithOrWithoutAChip) {
  const fs::path a = dir / "a.bin";
  ASSERT_EQ(zub({"read", "--type", "24C02", "--port", sockel(a)}), 2);  // an empty socket
  const fs::path sperre = dir / "a.bin.sperre";
  ASSERT_TRUE(fs::exists(sperre));
  string fehler;
  auto halter = Sperre::nehmen(sperre, std::chrono::milliseconds(0), fehler);
  ASSERT_NE(halter, nullptr) << fehler;
  EXPECT_EQ(zub({"burn", "--batch", "--type", "24C02", "--port", sockel(a),
                 (dir / "daten.txt").string()}),
            2);
  EXPECT_EQ(err.str(), "zub burn: " + sperre.string() + " ist belegt (Prozess " +
                           std::to_string(::getpid()) + ") !\n");
  EXPECT_FALSE(fs::exists(a));
}

}  // namespace
}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn and zub erase keep the chip's old content before their first write and write only
// the pages that differ; zub backups lists and prunes what was kept. On the transaction model of
// the chip (virtual clock), whose transfers are kept as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hardware.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "sim/simulated_chip.h"
#include "tests/support/modell_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zufall.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using std::string;

using test::muster;

// Reads the whole file as binary bytes into a string. A file that cannot be opened gives an empty
// string, since the stream fails before the first read.
string inhalt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A write of data (not a poll of the write cycle, not the word address before a read).
bool ist_schreiben(const string& t) {
  // A line counts only if it carries data after the device and two address bytes. For example, "W
  // A0 00 64 5A" is 13 characters and counts, while "W A0 00 00" is exactly 10 and does not. A " |
  // " joins the address write to the read of the same transfer, so such lines are left out.
  return t.starts_with("W ") && t.find(" | ") == string::npos &&
         t.size() > string("W A0 00 00").size();
}

// The model's bus, telling the test when the first write of data is about to reach the chip.
class Beobachter final : public Bus {
 public:
  Beobachter(test::ModellBus& innen, std::function<void()> vor_erstem_schreiben)
      : innen_(innen), vorher_(std::move(vor_erstem_schreiben)) {}
  BusResult probe() override { return innen_.probe(); }
  BusResult transfer(std::span<const I2cMessage> messages) override {
    // A single write message longer than two bytes carries address plus data, which is the shape
    // of a data write. The callback runs before the transfer is passed on, so the chip still holds
    // its old bytes. Clearing the callback makes it fire once per run.
    if (vorher_ && messages.size() == 1 && !messages[0].read && messages[0].data.size() > 2) {
      vorher_();
      vorher_ = nullptr;
    }
    return innen_.transfer(messages);
  }
  // The limits and the clock come from the wrapped model, so the programmer sizes its transfers
  // exactly as it would on the model's bus.
  std::size_t max_write() const override { return innen_.max_write(); }
  std::size_t max_read() const override { return innen_.max_read(); }
  bool zero_length_writes() const override { return innen_.zero_length_writes(); }
  Clock& clock() override { return innen_.clock(); }

 private:
  test::ModellBus& innen_;
  std::function<void()> vorher_;
};

class Sicherung : public ::testing::Test {
 protected:
  // Backups land below the temporary directory because XDG_STATE_HOME points there, and backups()
  // rebuilds the same path. The 24C256 type matches the 32768-byte images the tests use.
  Sicherung() {
    ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1);
    o.modul.IC_Typ = "24C256";
    o.port = PortSpec::parse("sim:test.bin");
  }
  fs::path backups() const { return dir / "zustand" / "zub" / "backups"; }
  // A fresh BackupStore on each call lists what is on disk at that moment, which lets the write
  // callback see the backup in the middle of a burn.
  std::vector<Backup> liste() const { return BackupStore(backups()).liste(); }

  // burn (with a file of bytes) or erase on a chip holding alt; the chip's content afterwards.
  int lauf(const std::vector<uint8_t>& alt, const std::vector<uint8_t>* neu,
           std::function<void()> vor_erstem_schreiben = nullptr) {
    // Each run gets a new chip and model, so the transfer log covers this run only. The options in
    // o carry over between runs, dateien included.
    chip = std::make_unique<SimulatedChip>(alt);
    modell = std::make_unique<test::ModellBus>(*chip, uhr);
    cli::Sitzung s(o.modul);
    s.hw =
        Programmer::on_bus(std::make_unique<Beobachter>(*modell, std::move(vor_erstem_schreiben)));
    out.str("");
    err.str("");
    cli::Umgebung env{dir, out, err};
    if (!neu) {
      o.befehl = "erase";
      return cli::erase_auf(o, env, s);
    }
    // Once o.dateien is set it is reused, so a later run burns that file and not neu;
    // ABackupBurnsBack relies on this.
    if (o.dateien.empty()) {
      const fs::path bild = dir / "bild.bin";
      std::ofstream(bild, std::ios::binary) << string(neu->begin(), neu->end());
      o.dateien = {bild.string()};
    }
    o.befehl = "burn";
    return cli::burn_auf(o, env, s);
  }
  std::vector<string> schreibvorgaenge() const {
    std::vector<string> w;
    for (const string& t : modell->verlauf)
      if (ist_schreiben(t)) w.push_back(t);
    return w;
  }
  // This is the first line expected on stderr: the backup message and the path of the newest
  // backup, since liste() puts the newest first.
  string gesichert() const {
    return string(meldung::kSicherung) + liste().front().datei.string() + "\n";
  }

  test::TempDir tmp;
  const fs::path dir = tmp.path();
  // The fixture's clock outlives the chips, so several runs in one test share one time line.
  VirtualClock uhr{std::chrono::nanoseconds(200)};
  std::unique_ptr<SimulatedChip> chip;
  std::unique_ptr<test::ModellBus> modell;
  cli::Optionen o;
  std::ostringstream out, err;
};

// With 64-byte pages, byte 100 (0x0064) lies in page 1, and bytes 5000 and 5001 (0x1388, 0x1389)
// lie in page 78. So two of the 512 pages are written and 510 are already right.
TEST_F(Sicherung, TheBackupHoldsTheOldBytesBeforeTheFirstWrite) {
  const std::vector<uint8_t> alt = muster(32768);
  std::vector<uint8_t> neu = alt;
  neu[100] ^= 0xFF;
  neu[5000] = 0x42;
  neu[5001] = 0x43;
  std::vector<Backup> beim_schreiben;
  string gesicherter_inhalt;
  EXPECT_EQ(lauf(alt, &neu,
                 [&] {
                   // This is taken at the moment of the first data write: by then exactly one
                   // backup must exist and hold the untouched image.
                   beim_schreiben = liste();
                   if (!beim_schreiben.empty())
                     gesicherter_inhalt = inhalt(beim_schreiben.front().datei);
                 }),
            0);
  ASSERT_EQ(beim_schreiben.size(), 1u);
  EXPECT_EQ(gesicherter_inhalt, string(alt.begin(), alt.end()));
  EXPECT_EQ(beim_schreiben.front().ic_typ, "24C256");
  EXPECT_EQ(beim_schreiben.front().port, "sim:test.bin");
  EXPECT_EQ(chip->image(), neu);
  // One write a page that differs, of the bytes from the first to the last difference.
  char erste[32];
  // Only one byte changed in page 1, so its write carries that one byte, whatever its value.
  std::snprintf(erste, sizeof erste, "W A0 00 64 %02X", neu[100]);
  EXPECT_EQ(schreibvorgaenge(), (std::vector<string>{erste, "W A0 13 88 42 43"}));
  EXPECT_EQ(err.str(), gesichert() + "Seiten geschrieben: 2, schon richtig: 510.\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(Sicherung, ASecondIdenticalBurnWritesNothing) {
  const std::vector<uint8_t> bild = muster(32768);
  EXPECT_EQ(lauf(bild, &bild), 0);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{});
  EXPECT_EQ(err.str(), gesichert() + string(meldung::kSchonGebrannt) + "\n");
  // Nothing written, so the read was the verify: one pass over the chip, nothing more.
  std::size_t lesen = 0;
  for (const string& t : modell->verlauf)
    if (t.find(" | R A1 ") != string::npos) ++lesen;
  // This counts the address-then-read transfers: 32768 / 256 = 128 when each read fetches 256
  // bytes, so the chip is read once and no separate verify pass follows.
  EXPECT_EQ(lesen, 32768u / 256u);
}

TEST_F(Sicherung, OneChangedByteIsOnePageWrite) {
  const std::vector<uint8_t> alt = muster(32768);
  std::vector<uint8_t> neu = alt;
  // The last address, 0x7FFF, gives a write of exactly one data byte.
  neu[0x7FFF] = 0x00;
  EXPECT_EQ(lauf(alt, &neu), 0);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{"W A0 7F FF 00"});
  EXPECT_EQ(chip->image(), neu);
}

// A backup that cannot be kept burns nothing; a directory below a regular file cannot be made,
// not even by root.
TEST_F(Sicherung, AnUnwritableBackupDirectoryBurnsNothing) {
  // A regular file named as XDG_STATE_HOME means its zub/backups subdirectory cannot be made.
  std::ofstream(dir / "datei") << "x";
  ::setenv("XDG_STATE_HOME", (dir / "datei").c_str(), 1);
  const std::vector<uint8_t> alt = muster(32768);
  const std::vector<uint8_t> neu(32768, 0x11);
  bool geschrieben = false;
  // Exit code 1 with the callback never called shows that the failed backup stops the burn before
  // any data write.
  EXPECT_EQ(lauf(alt, &neu, [&] { geschrieben = true; }), 1);
  EXPECT_FALSE(geschrieben);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{});
  EXPECT_EQ(chip->image(), alt);
  // Only the start of the message is fixed, because the reason after the path comes from the
  // failing call. The single newline at the end makes the error one line.
  const string anfang = "zub burn: " + (dir / "datei" / "zub" / "backups").string() + ": ";
  EXPECT_TRUE(err.str().starts_with(anfang)) << err.str();
  EXPECT_TRUE(err.str().ends_with("\n"));
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
}

TEST_F(Sicherung, AllPagesWritesEveryPage) {
  // With all_pages an identical image is still written page by page, 32768 / 64 = 512 writes.
  // Stderr then holds only the backup line, without the page summary.
  o.all_pages = true;
  const std::vector<uint8_t> bild = muster(32768);
  EXPECT_EQ(lauf(bild, &bild), 0);
  EXPECT_EQ(schreibvorgaenge().size(), 32768u / 64u);
  EXPECT_EQ(liste().size(), 1u);
  EXPECT_EQ(err.str(), gesichert());
}

TEST_F(Sicherung, NoBackupKeepsNothingAndStillWritesOnlyTheChanges) {
  o.no_backup = true;
  const std::vector<uint8_t> alt = muster(32768);
  std::vector<uint8_t> neu = alt;
  neu[64] = 0x99;
  EXPECT_EQ(lauf(alt, &neu), 0);
  // no_backup keeps the backups directory from being created at all.
  EXPECT_FALSE(fs::exists(backups()));
  // Offset 64 is 0x0040, the first byte of page 1, so 1 page is written and 511 are already right.
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{"W A0 00 40 99"});
  EXPECT_EQ(err.str(), "Seiten geschrieben: 1, schon richtig: 511.\n");
}

// --patch: of the addresses the file names, only those the chip does not hold yet are written.
TEST_F(Sicherung, PatchWritesOnlyTheNamedAddressesThatDiffer) {
  o.patch = true;
  const std::vector<uint8_t> alt = muster(32768);
  const fs::path quelle = dir / "flicken.hex";
  char text[128];
  // The hex file names 0x10 with the byte the chip already holds, and names 0x2000 and 0x2002 with
  // new bytes.
  std::snprintf(text, sizeof text, ".Format=Hex\r\n\r\n0010:%02X\r\n2000:5A\r\n2002:5B\r\n",
                alt[0x10]);
  std::ofstream(quelle, std::ios::binary) << text;
  o.dateien = {quelle.string()};
  // neu is not used here, since o.dateien already names the patch file.
  EXPECT_EQ(lauf(alt, &alt), 0);
  char erwartet[32];
  // The write spans 0x2000 to 0x2002, so it carries the chip's own byte at 0x2001 in the middle.
  std::snprintf(erwartet, sizeof erwartet, "W A0 20 00 5A %02X 5B", alt[0x2001]);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{erwartet});
  std::vector<uint8_t> neu = alt;
  neu[0x2000] = 0x5A;
  neu[0x2002] = 0x5B;
  EXPECT_EQ(chip->image(), neu);
}

TEST_F(Sicherung, EraseWritesOnlyPagesThatAreNotBlank) {
  std::vector<uint8_t> alt(32768, 0xFF);
  // Offsets 197 (0xC5) and 199 (0xC7) in page 3 are not blank, so the erase writes 0xFF from 0xC5
  // to 0xC7, three bytes.
  alt[3 * 64 + 5] = 0x00;
  alt[3 * 64 + 7] = 0x01;
  EXPECT_EQ(lauf(alt, nullptr), 0);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{"W A0 00 C5 FF FF FF"});
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(32768, 0xFF));
  EXPECT_EQ(err.str(), gesichert() + "Seiten geschrieben: 1, schon richtig: 511.\n");
  ASSERT_EQ(liste().size(), 1u);
  // The backup holds the chip as it was before the erase.
  EXPECT_EQ(inhalt(liste().front().datei), string(alt.begin(), alt.end()));
  // A blank chip: nothing to write.
  EXPECT_EQ(lauf(std::vector<uint8_t>(32768, 0xFF), nullptr), 0);
  EXPECT_EQ(schreibvorgaenge(), std::vector<string>{});
}

TEST_F(Sicherung, BackupsListsNewestFirstAndPrunes) {
  // The times are given out of order and the newest one has no port, so both the listing's order
  // and the "-" for an empty port get checked.
  BackupStore store(backups());
  string fehler;
  const std::vector<std::pair<std::time_t, string>> faelle = {
      {1000, "eins"}, {3000, "drei"}, {2000, "zwei"}};
  for (const auto& [zeit, bytes] : faelle)
    ASSERT_TRUE(store.behalten(bytes, "24C02", zeit == 3000 ? "" : "sim", zeit, fehler)) << fehler;
  const auto alle = store.liste();
  ASSERT_EQ(alle.size(), 3u);
  string erwartet;
  // The expected listing is built from liste() itself: time, type, size, CRC text, port or "-",
  // and path, each separated by two blanks.
  for (const Backup& b : alle)
    erwartet += b.zeit + "  24C02  " + std::to_string(b.bytes) + " Bytes  " + crc_text(b.crc) +
                "  " + (b.port.empty() ? "-" : b.port) + "  " + b.datei.string() + "\n";
  cli::Umgebung env{dir, out, err};
  EXPECT_EQ(cli::run({"zub", "backups"}, env), 0);
  EXPECT_EQ(out.str(), erwartet);
  // Each of the three contents is four bytes long.
  EXPECT_TRUE(out.str().find("4 Bytes") != string::npos);
  EXPECT_EQ(alle.front().port, "");
  EXPECT_EQ(inhalt(alle.front().datei), "drei");
  out.str("");
  // --prune 1 keeps the newest backup and removes the other two.
  EXPECT_EQ(cli::run({"zub", "backups", "--prune", "1"}, env), 0);
  EXPECT_EQ(out.str(), "2 Sicherungen entfernt.\n");
  ASSERT_EQ(store.liste().size(), 1u);
  EXPECT_EQ(store.liste().front().datei, alle.front().datei);
  // A count that is not a number is a usage error, exit code 64.
  EXPECT_EQ(cli::run({"zub", "backups", "--prune", "x"}, env), 64);
}

// A backup burns back like any raw image.
TEST_F(Sicherung, ABackupBurnsBack) {
  const std::vector<uint8_t> alt = muster(32768);
  const std::vector<uint8_t> neu(32768, 0x00);
  // The first burn keeps alt as the backup.
  EXPECT_EQ(lauf(alt, &neu), 0);
  const fs::path gesichert_datei = liste().front().datei;
  o.dateien = {gesichert_datei.string()};
  // The chip now holds neu, and burning the backup file named in o.dateien brings alt back. Here
  // neu only sets the chip's starting content.
  EXPECT_EQ(lauf(neu, &neu), 0);
  EXPECT_EQ(chip->image(), alt);
}

}  // namespace
}  // namespace zub

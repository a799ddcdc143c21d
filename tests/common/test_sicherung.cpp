// SPDX-License-Identifier: GPL-3.0-or-later
// The backups of a chip's old content: their names, the bytes on disk, the port beside them,
// one file for one content, the order of the list, pruning, and a place that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "common/crc32.h"
#include "common/sicherung.h"
#include "common/verzeichnis.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

// Fixture for the backup store tests; tmp is declared before store, so it is built first and
// store's root path can be taken from it.
class SicherungTest : public ::testing::Test {
 protected:
  // Fixing TZ to UTC keeps the expected names and the reading of zone-less names independent of
  // the machine's zone; Zeitzone's destructor puts back this same value.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  test::TempDir tmp;
  BackupStore store{tmp / "backups"};
  // 2026-12-13 14:05:11 UTC
  static constexpr std::time_t kZeit = 1797170711;
};

// crc32 of "123456789" must give the standard CRC-32 check value and the empty string 0, and
// crc_text keeps leading zeros to eight lowercase hex digits, as the backup names need.
TEST(Crc32, CheckValueOfTheStandard) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc_text(0x0000abcd), "0000abcd");
}

// An absolute first argument gets "zub" appended; a null, empty or relative one falls back to the
// home directory's .local/state/zub; with neither argument the result is empty.
TEST(ZustandVerzeichnis, FromTheEnvironment) {
  EXPECT_EQ(zustand_verzeichnis("/x/state", "/home/u"), "/x/state/zub");
  EXPECT_EQ(zustand_verzeichnis(nullptr, "/home/u"), "/home/u/.local/state/zub");
  EXPECT_EQ(zustand_verzeichnis("relativ", "/home/u"), "/home/u/.local/state/zub");
  EXPECT_EQ(zustand_verzeichnis("", "/home/u"), "/home/u/.local/state/zub");
  EXPECT_EQ(zustand_verzeichnis(nullptr, nullptr), "");
}

// The name is the UTC time with dashes for colons and a trailing Z, the chip type and the CRC of
// the bytes, so kZeit and 24C02 give 2026-12-13T14-05-11Z_24C02_<crc>.bin; the record also keeps
// the time as text and number, the size and the port string.
TEST_F(SicherungTest, KeepsTheBytesUnderTimeTypeAndChecksumWithThePortBeside) {
  const std::string bytes(256, '\x5a');
  std::string fehler;
  const auto b = store.behalten(bytes, "24C02", "sim:chip.bin,wp", kZeit, fehler);
  ASSERT_TRUE(b) << fehler;
  const std::string name = "2026-12-13T14-05-11Z_24C02_" + crc_text(crc32(bytes)) + ".bin";
  EXPECT_EQ(b->datei, tmp / "backups" / name);
  EXPECT_EQ(b->zeit, "2026-12-13T14-05-11Z");
  EXPECT_EQ(b->zeitpunkt, kZeit);
  EXPECT_EQ(b->ic_typ, "24C02");
  EXPECT_EQ(b->bytes, 256u);
  EXPECT_EQ(b->port, "sim:chip.bin,wp");
  std::string gelesen;
  ASSERT_TRUE(datei_lesen(b->datei, gelesen));
  EXPECT_EQ(gelesen, bytes);
  // The backup directory itself is created for the owner only.
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "backups").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A second time for the same bytes gives a second name that is a hard link to the first file (one
// inode, two links); the same bytes at the same time give back the existing name, not a third
// link.
TEST_F(SicherungTest, TheSameContentIsOneFileUnderTwoNames) {
  const std::string bytes(128, '\x11');
  std::string fehler;
  const auto alt = store.behalten(bytes, "24C01", "sim", kZeit, fehler);
  const auto neu = store.behalten(bytes, "24C01", "sim", kZeit + 60, fehler);
  const auto nochmal = store.behalten(bytes, "24C01", "sim", kZeit + 60, fehler);
  ASSERT_TRUE(alt && neu && nochmal) << fehler;
  EXPECT_NE(alt->datei, neu->datei);
  EXPECT_EQ(neu->datei, nochmal->datei);
  struct stat a {
  }, n{};
  ASSERT_EQ(::stat(alt->datei.c_str(), &a), 0);
  ASSERT_EQ(::stat(neu->datei.c_str(), &n), 0);
  EXPECT_EQ(a.st_ino, n.st_ino);
  EXPECT_EQ(n.st_nlink, 2u);
}

// Four contents an hour apart, so each gets its own file rather than a link.
TEST_F(SicherungTest, ListsNewestFirstAndPrunesTheOldest) {
  std::string fehler;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(store.behalten(std::string(128, static_cast<char>(i)), "24C01", "sim",
                               kZeit + i * 3600, fehler));
  const auto liste = store.liste();
  ASSERT_EQ(liste.size(), 4u);
  // liste orders newest first: 14:05:11 plus 3 × 3600 s is 17:05:11.
  EXPECT_EQ(liste[0].zeit, "2026-12-13T17-05-11Z");
  EXPECT_EQ(liste[3].zeit, "2026-12-13T14-05-11Z");
  // Pruning to 2 deletes the two oldest and returns how many it removed.
  EXPECT_EQ(store.ausduennen(2, fehler), 2);
  const auto rest = store.liste();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[1].zeit, "2026-12-13T16-05-11Z");
  // The companion .port file of a pruned backup goes with it.
  EXPECT_FALSE(std::filesystem::exists(liste[3].datei.string() + ".port"));
}

// The zone of the test, set for one test and put back after it.
class Zeitzone {
 public:
  // tzset makes the new TZ take effect for the following local-time conversions.
  explicit Zeitzone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Restores UTC, the value SetUp set, not whatever TZ held before the object was made.
  ~Zeitzone() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // Not copyable, so exactly one object resets the zone.
  Zeitzone(const Zeitzone&) = delete;
  Zeitzone& operator=(const Zeitzone&) = delete;
};

// Berlin, where the clocks go back from 03:00 CEST to 02:00 CET on the last Sunday of October.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// The two moments lie on either side of the change from CEST to CET, so their local clock times
// run backwards (02:30, then 02:10); in UTC they stay in order (00:30Z, 01:10Z), and pruning to
// one keeps the later content.
TEST_F(SicherungTest, InTheHourTheClocksGoBackTheNewerStaysNewest) {
  Zeitzone zone(kBerlin);
  // 2026-10-25 00:30 UTC is 02:30 CEST; 40 minutes later it is 02:10 CET.
  constexpr std::time_t kFrueher = 1792888200;
  constexpr std::time_t kSpaeter = kFrueher + 40 * 60;
  std::string fehler;
  ASSERT_TRUE(store.behalten(std::string(128, '\x01'), "24C01", "sim", kFrueher, fehler));
  ASSERT_TRUE(store.behalten(std::string(128, '\x02'), "24C01", "sim", kSpaeter, fehler));
  const auto liste = store.liste();
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].zeit, "2026-10-25T01-10-00Z");
  EXPECT_EQ(liste[1].zeit, "2026-10-25T00-30-00Z");
  EXPECT_EQ(store.ausduennen(1, fehler), 1);
  const auto rest = store.liste();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].zeitpunkt, kSpaeter);
  std::string gelesen;
  ASSERT_TRUE(datei_lesen(rest[0].datei, gelesen));
  EXPECT_EQ(gelesen, std::string(128, '\x02'));
}

// A name without Z is read as local time in the current zone: 10:00 EST plus five hours is 15:00
// UTC, 1797174000, which is 3289 s after kZeit, so it sorts first though its text sorts before
// 14-05-11Z.
TEST_F(SicherungTest, OldLocalNamesAreOrderedByTheMomentTheyStandFor) {
  // Backups named in local time on a machine in New York (UTC-5 in December), then one named
  // in UTC: 10:00 there is 15:00 UTC, later than 14:05:11 UTC, though its name sorts first.
  Zeitzone zone("EST5EDT,M3.2.0,M11.1.0");
  std::filesystem::create_directories(tmp / "backups");
  test::schreiben(tmp / "backups" / "2026-12-13T10-00-00_24C01_0000000a.bin",
                  std::string(128, 'a'));
  test::schreiben(tmp / "backups" / "2026-12-13T09-00-00_24C01_0000000b.bin",
                  std::string(128, 'b'));
  std::string fehler;
  ASSERT_TRUE(store.behalten(std::string(128, 'c'), "24C01", "sim", kZeit, fehler)) << fehler;
  const auto liste = store.liste();
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0].zeit, "2026-12-13T10-00-00");
  EXPECT_EQ(liste[0].zeitpunkt, 1797174000);  // 2026-12-13 15:00:00 UTC
  EXPECT_EQ(liste[0].ic_typ, "24C01");
  // The type and the CRC are parsed from the name; hex 0000000a gives 10.
  EXPECT_EQ(liste[0].crc, 0xau);
  EXPECT_EQ(liste[1].zeit, "2026-12-13T14-05-11Z");
  EXPECT_EQ(liste[2].zeit, "2026-12-13T09-00-00");
  // Keeping one by moment removes the other two, including the newer-looking UTC name.
  EXPECT_EQ(store.ausduennen(1, fehler), 2);
  const auto rest = store.liste();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].zeit, "2026-12-13T10-00-00");
}

// Each name breaks the pattern somewhere: a zone letter other than Z, month 13 and colons, no type
// and CRC, another extension, or no time at all; none is listed, and even pruning to zero deletes
// none of them.
TEST_F(SicherungTest, NamesThatAreNoBackupsAreLeftAlone) {
  std::filesystem::create_directories(tmp / "backups");
  for (const char* name :
       {"2026-12-13T14-05-11X_24C01_0000000a.bin", "2026-13-13T14:05:11_24C01_0000000a.bin",
        "2026-12-13T14-05-11Z.bin", "2026-12-13T14-05-11Z_24C01_0000000a.txt", "notiz.bin"})
    test::schreiben(tmp / "backups" / name, "x");
  EXPECT_TRUE(store.liste().empty());
  std::string fehler;
  EXPECT_EQ(store.ausduennen(0, fehler), 0);
  EXPECT_TRUE(std::filesystem::exists(tmp / "backups" / "notiz.bin"));
}

// The root lies below a regular file, so creating it fails with ENOTDIR; the message is the root
// path, ": " and fehlergrund's text for that error when writing.
TEST_F(SicherungTest, APlaceThatCannotBeWrittenSaysWhy) {
  test::schreiben(tmp / "datei", "x");
  BackupStore kaputt(tmp / "datei" / "backups");
  std::string fehler;
  EXPECT_FALSE(kaputt.behalten("abc", "24C01", "sim", kZeit, fehler));
  EXPECT_EQ(fehler,
            (tmp / "datei" / "backups").string() + ": " + fehlergrund(ENOTDIR, Zugriff::Schreiben));
}

}  // namespace
}  // namespace zub

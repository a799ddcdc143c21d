// SPDX-License-Identifier: GPL-3.0-or-later
// The built zub program: exit codes, standard error and the bytes on standard output of
// convert and list. The program never needs a display for them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "source/listing.h"
#include "tests/support/ausfuehren.h"
#include "tests/support/dateien.h"
#include "tests/support/geraete.h"

namespace zub {
namespace {

using zub::test::ausfuehren;

namespace fs = std::filesystem;

using test::lesen;
using test::schreiben;

// Builds a binary image of groesse zero bytes and sets each listed (address, value) pair, which is
// what convert must write, since every address no line names holds 0. Example: {{1, 0x41}, {127,
// 0xFF}} with 128 gives 128 bytes, byte 1 = 41h, byte 127 = FFh. Each address must lie below
// groesse, as operator[] checks nothing.
std::string bild_von(std::initializer_list<std::pair<int, uint8_t>> bytes, int groesse) {
  std::string b(static_cast<size_t>(groesse), '\0');
  for (auto [a, v] : bytes)
    b[static_cast<size_t>(a)] = static_cast<char>(v);
  return b;
}

// Each test works in a directory named by the process id that is removed before and after the
// test, so files left by an earlier run cannot change a result.
class ProgrammTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zub-programm-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string pfad(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(ProgrammTest, KonvertiertUndListet) {
  schreiben(dir_ / "t.txt", ".Format=Hex\r\n0001:41\r\n007F:FF\r\n");
  const std::string zub = ZUB_PROGRAMM;
  std::string out;
  // Standard error goes to a file so that an empty file shows convert wrote nothing there on
  // success.
  EXPECT_EQ(ausfuehren(zub + " convert --type 24C01 " + pfad("t.txt") + " -o " + pfad("t.bin") +
                           " 2>" + pfad("err.txt"),
                       out),
            0);
  EXPECT_EQ(lesen(dir_ / "err.txt"), "");
  // A 24C01 holds 128 bytes: the two named addresses 0001h and 007Fh are set, all others are 0.
  EXPECT_EQ(lesen(dir_ / "t.bin"), bild_von({{1, 0x41}, {127, 0xFF}}, 128));

  out.clear();
  EXPECT_EQ(ausfuehren(zub + " list --type 24C01 --format Hex " + pfad("t.bin"), out), 0);
  const std::string bild = lesen(dir_ / "t.bin");
  // The expected listing is computed by write_listing from the bytes on disk, so the program and
  // the library must agree byte for byte.
  EXPECT_EQ(out,
            write_listing(std::span(reinterpret_cast<const uint8_t*>(bild.data()), bild.size()),
                          "24C01", "Hex"));

  schreiben(dir_ / "f.txt", ".Format=Hex\r\n0080:01\r\n");
  out.clear();
  EXPECT_EQ(ausfuehren(zub + " convert --type 24C01 " + pfad("f.txt") + " -o " + pfad("f.bin") +
                           " 2>" + pfad("err.txt"),
                       out),
            1);
  EXPECT_EQ(lesen(dir_ / "err.txt"), "Zeile 2: Ihr EEProm besitzt diese Adresse nicht !\n");
  // A failed convert must leave no output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "f.bin"));

  // An unknown format is a usage error: exit 64, the same code PortOhneWert expects for a missing
  // option value.
  EXPECT_EQ(ausfuehren(zub + " list --format Octal " + pfad("t.bin") + " 2>/dev/null", out), 64);
}

// A listing that does not reach standard output whole ends with exit 1 and the reason.
TEST_F(ProgrammTest, StandardausgabeDieNichtsAufnimmt) {
  // 2048 bytes fill a 24C16. Its listing runs well past the single block that ulimit -f 1 lets a
  // file grow to.
  schreiben(dir_ / "c.bin", std::string(2048, 'A'));
  struct Fall {
    std::string vorher, umleitung, grund;
  };
  std::vector<Fall> faelle = {
      {"", ">&-", "nicht geöffnet"},
      {"ulimit -f 1; ", ">" + pfad("gross.txt"), "Grenze der Dateigröße erreicht"},
  };
  // The third case needs the device geraet_anlegen creates. Where it cannot be created, that case
  // is left out instead of failing.
  if (test::geraet_anlegen(dir_ / "full", test::kFull))
    faelle.push_back({"", ">" + pfad("full"), "kein Platz auf dem Datenträger"});
  for (const Fall& f : faelle) {
    // Names the redirection in any failure, since all cases share the same assertions.
    SCOPED_TRACE(f.umleitung);
    std::string out;
    EXPECT_EQ(ausfuehren(f.vorher + ZUB_PROGRAMM + " list --type 24C16 --format Hex " +
                             pfad("c.bin") + " " + f.umleitung + " 2>" + pfad("err.txt"),
                         out),
              1);
    EXPECT_EQ(lesen(dir_ / "err.txt"),
              "zub list: Standardausgabe kann nicht geschrieben werden: " + f.grund + "\n");
  }
}

// Without a display the window says so in German and names the commands that need none,
// instead of Qt's abort and a core dump.
TEST_F(ProgrammTest, OhneAnzeigeNenntDasFensterDieBefehle) {
  std::string aus;
  const int code =
      ausfuehren("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                     std::string(ZUB_PROGRAMM) + " --port sim:" + pfad("c.bin") + " 2>&1",
                 aus);
  // A build without the window reports that and is skipped, as there is no window start to test.
  if (aus.find("ohne Fenster gebaut") != std::string::npos) GTEST_SKIP() << "built without window";
  EXPECT_EQ(code, 1) << aus;
  EXPECT_TRUE(
      aus.starts_with("zub: Das Fenster braucht eine grafische Anzeige, DISPLAY oder "
                      "WAYLAND_DISPLAY ist nicht gesetzt.\nOhne Anzeige arbeiten die "
                      "Befehle zub read, zub burn"))
      << aus;
  EXPECT_NE(aus.find(" (zub help BEFEHL)\n"), std::string::npos) << aus;
  // The program stops before it touches the image named by --port, so no such file may appear.
  EXPECT_FALSE(fs::exists(dir_ / "c.bin"));
}

// "zub --port" without its value says what is missing.
TEST_F(ProgrammTest, PortOhneWert) {
  std::string aus;
  EXPECT_EQ(ausfuehren(std::string(ZUB_PROGRAMM) + " --port 2>&1", aus), 64);
  EXPECT_TRUE(aus.starts_with("zub: Wert fehlt für Option '--port'\n")) << aus;
}

// -o /dev/stdout with standard output closed is no success.
TEST_F(ProgrammTest, AusgabeAufGeschlosseneStandardausgabe) {
  schreiben(dir_ / "t.txt", ".Format=Hex\r\n0001:41\r\n");
  std::string aus;
  // The order matters: 2>&1 first points standard error at the captured output, then >&- closes
  // standard output, so the message is captured while /dev/stdout refers to a closed descriptor.
  EXPECT_EQ(ausfuehren(std::string(ZUB_PROGRAMM) + " convert --type 24C01 " + pfad("t.txt") +
                           " -o /dev/stdout 2>&1 >&-",
                       aus),
            1);
  EXPECT_EQ(aus, "zub convert: /dev/stdout: nicht geöffnet\n");
}

}  // namespace
}  // namespace zub

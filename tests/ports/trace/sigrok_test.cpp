// SPDX-License-Identifier: GPL-3.0-or-later
// sigrok's I2C decoder, an independent reader of the bus, sees a fast burn's trace as page
// writes: a start, the device address, the word address of the page, its eight bytes, a stop.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ausfuehren.h"

namespace {

using zub::test::ausfuehren;

namespace fs = std::filesystem;

TEST(Sigrok, DecodesAFastBurnIntoPageWrites) {
  std::string egal;
  if (ausfuehren("command -v sigrok-cli", egal) != 0)
    GTEST_SKIP() << "sigrok-cli is not installed (Debian package sigrok-cli)";
  const fs::path dir = fs::temp_directory_path() / ("zub-sigrok-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "quelle.txt", std::ios::binary) << ".Format=Hex\r\n0000:41\r\n0009:42\r\n";
  std::string out;
  ASSERT_EQ(ausfuehren(std::string(ZUB_PROGRAMM) + " burn --type 24C01 --port sim:" +
                           (dir / "chip.bin").string() + " --trace " + (dir / "bus.vcd").string() +
                           " " + (dir / "quelle.txt").string() + " 2>&1",
                       out),
            0)
      << out;
  out.clear();
  ASSERT_EQ(ausfuehren("sigrok-cli -I vcd -i " + (dir / "bus.vcd").string() +
                           " -P i2c:scl=SCL:sda=SDA -A i2c=start:stop:address-write:"
                           "address-read:data-write:data-read 2>&1",
                       out),
            0)
      << out;
  fs::remove_all(dir);

  // The transactions, one line each: "S 50 w 00 41 00 ... P".
  std::vector<std::string> transaktionen;
  std::istringstream zeilen(out);
  std::string zeile, t;
  while (std::getline(zeilen, zeile)) {
    const std::string text = zeile.substr(zeile.find(": ") + 2);
    if (text == "Start") {
      t = "S";
    } else if (text == "Stop") {
      transaktionen.push_back(t + " P");
    } else if (text.starts_with("Address write: ")) {
      t += " " + text.substr(15) + " w";
    } else if (text.starts_with("Address read: ")) {
      t += " " + text.substr(14) + " r";
    } else if (text.starts_with("Data write: ") || text.starts_with("Data read: ")) {
      t += " " + text.substr(text.find(": ") + 2);
    }
  }
  std::vector<std::string> seiten;
  for (const std::string& x : transaktionen)
    if (x.size() > std::string("S 50 w 00 P").size() && x.find(" r") == std::string::npos)
      seiten.push_back(x);
  ASSERT_EQ(seiten.size(), 16u) << out;
  EXPECT_EQ(seiten[0], "S 50 w 00 41 00 00 00 00 00 00 00 P");
  EXPECT_EQ(seiten[1], "S 50 w 08 00 42 00 00 00 00 00 00 P");
  EXPECT_EQ(seiten[15], "S 50 w 78 00 00 00 00 00 00 00 00 P");
  // Acknowledge polling between the pages, and the read-back after the last.
  EXPECT_NE(std::find(transaktionen.begin(), transaktionen.end(), "S 50 w P"), transaktionen.end());
  EXPECT_TRUE(out.find("Address read: 50") != std::string::npos) << out;
}

}  // namespace

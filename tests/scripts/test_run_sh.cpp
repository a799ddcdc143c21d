// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/run.sh on a copy of it, with stand-ins for the package installer, cmake and the built
// program that note they ran: without a display it stops at once and names the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

class RunSh : public ::testing::Test {
 protected:
  RunSh() {
    fs::create_directories(dir / "scripts");
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "build");
    fs::copy_file(ZUB_RUN_SH, dir / "scripts" / "run.sh");
    stand_in(dir / "scripts" / "install-deps.sh", "installiert");
    stand_in(dir / "bin" / "cmake", "gebaut");
    stand_in(dir / "build" / "zub", "gestartet");
  }

  // A script that leaves a file named merker in the test's directory.
  void stand_in(const fs::path& pfad, const std::string& merker) {
    test::schreiben(pfad, "#!/bin/sh\ntouch '" + (dir / merker).string() + "'\n");
    fs::permissions(pfad, fs::perms::owner_all);
  }

  // Runs the copy with the given display variables (the others unset); its exit code.
  int starten(const std::string& anzeige) {
    const std::string befehl = "cd '" + dir.path().string() +
                               "' && env -u DISPLAY -u WAYLAND_DISPLAY " + anzeige + " PATH='" +
                               (dir / "bin").string() + "':\"$PATH\" bash scripts/run.sh >'" +
                               (dir / "aus").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(befehl.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test::TempDir dir;
};

TEST_F(RunSh, WithoutADisplayItSaysSoBeforeInstallingOrBuilding) {
  EXPECT_NE(starten(""), 0);
  const std::string err = test::lesen(dir / "err");
  EXPECT_NE(err.find("Das Fenster braucht eine Anzeige"), std::string::npos) << err;
  EXPECT_NE(err.find("build/zub read --port sim"), std::string::npos) << err;
  EXPECT_NE(err.find("build/zub help"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "installiert"));
  EXPECT_FALSE(fs::exists(dir / "gebaut"));
  EXPECT_FALSE(fs::exists(dir / "gestartet"));
}

TEST_F(RunSh, WithADisplayItInstallsBuildsAndStarts) {
  for (const std::string anzeige : {"DISPLAY=:99", "WAYLAND_DISPLAY=wayland-9"}) {
    for (const char* merker : {"installiert", "gebaut", "gestartet"})
      fs::remove(dir / merker);
    EXPECT_EQ(starten(anzeige), 0) << test::lesen(dir / "err");
    EXPECT_TRUE(fs::exists(dir / "installiert")) << anzeige;
    EXPECT_TRUE(fs::exists(dir / "gebaut")) << anzeige;
    EXPECT_TRUE(fs::exists(dir / "gestartet")) << anzeige;
  }
}

// The window takes the adapter zub ports lists; only without one does run.sh give it the
// simulated chip.
TEST_F(RunSh, TheSimulatedChipOnlyWithoutAnAdapter) {
  struct Fall {
    const char* ports;  // what zub ports prints
    const char* start;  // the window's arguments
  };
  const Fall faelle[] = {
      {"ch341a:003-007  CH341A USB-Programmer\nsim  simulierter Chip\n", ""},
      {"i2c:/dev/i2c-7  I²C-Bus: CH341 I2C USB bus\nsim  simulierter Chip\n", ""},
      {"parport:/dev/parport0  Parallelport, Basisadresse 888\n", ""},
      {"i2c:/dev/i2c-0  I²C-Bus: SMBus I801 adapter (Bus des PCs, trägt SPD: nur lesen)\n"
       "ch341a:001-005  CH341A im seriellen Modus\nsim  simulierter Chip\n",
       "--port sim"},
      {"sim  simulierter Chip\n", "--port sim"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.ports);
    test::schreiben(dir / "ports", f.ports);
    test::schreiben(dir / "build" / "zub",
                    "#!/bin/sh\nif [ \"$1\" = ports ]; then cat '" + (dir / "ports").string() +
                        "'; exit 0; fi\necho \"$*\" > '" + (dir / "start").string() + "'\n");
    fs::permissions(dir / "build" / "zub", fs::perms::owner_all);
    EXPECT_EQ(starten("DISPLAY=:99"), 0) << test::lesen(dir / "err");
    EXPECT_EQ(test::lesen(dir / "start"), std::string(f.start) + "\n");
  }
}

}  // namespace
}  // namespace zub

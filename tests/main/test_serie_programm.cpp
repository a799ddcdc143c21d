// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch as a process: killed in the middle of a chip it loses no serial number (the
// next run goes on with the next unused one), and Ctrl-C during a chip finishes that chip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dateien.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using test::lesen;
using test::schreiben;

class SerieProgramm : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zub-serie-programm-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "zustand/zub/seriennummern");
    ::setenv("XDG_STATE_HOME", (dir_ / "zustand").c_str(), 1);
    schreiben(dir_ / "daten.txt", ".Format=Hex\r\n0000:5A\r\n");
    schreiben(chip(), std::string(256, '\xFF'));
  }
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    fs::remove_all(dir_);
  }
  fs::path chip() const { return dir_ / "a.bin"; }
  fs::path zaehler() const { return dir_ / "zustand/zub/seriennummern/daten.txt"; }

  // zub burn --batch on the socket, standard output into aus.txt; its process id. A write cycle
  // of 20 ms makes a chip take a good half second.
  pid_t starten(const std::vector<std::string>& mehr) {
    std::vector<std::string> args{ZUB_PROGRAMM,
                                  "burn",
                                  "--batch",
                                  "--type",
                                  "24C02",
                                  "--serial",
                                  "0x10:4",
                                  "--log",
                                  (dir_ / "serie.csv").string(),
                                  "--port",
                                  "sim:" + chip().string() + ",twr=20,socket"};
    args.insert(args.end(), mehr.begin(), mehr.end());
    args.push_back((dir_ / "daten.txt").string());
    const std::string aus = (dir_ / "aus.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDOUT_FILENO);
      std::vector<char*> argv;
      for (std::string& a : args)
        argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }
  // Waits until the counter holds text: the number before it is taken, its chip being burnt.
  void warten_auf_zaehler(const std::string& text) {
    while (lesen(zaehler()) != text)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static int ende(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  std::string nummer_im_chip() const {
    const std::string b = lesen(chip());
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<uint8_t>(b[0x10 + static_cast<std::size_t>(i)]);
    return std::to_string(n);
  }

  fs::path dir_;
};

TEST_F(SerieProgramm, KilledInTheMiddleOfAChipTheNextRunTakesTheNextUnusedNumber) {
  schreiben(zaehler(), "41\n");
  const pid_t pid = starten({});
  warten_auf_zaehler("42\n");
  ::kill(pid, SIGKILL);
  EXPECT_EQ(ende(pid), -SIGKILL);
  // The half-burnt chip is still in the socket: the next run burns it with the next number.
  EXPECT_EQ(ende(starten({"--count", "1"})), 0);
  EXPECT_EQ(lesen(zaehler()), "43\n");
  EXPECT_EQ(nummer_im_chip(), "42");
  const std::string log = lesen(dir_ / "serie.csv");
  EXPECT_NE(log.find(",24C02,42,"), std::string::npos) << log;
  EXPECT_EQ(log.find(",24C02,41,"), std::string::npos) << log;
}

TEST_F(SerieProgramm, CtrlCDuringAChipFinishesThatChip) {
  const pid_t pid = starten({});
  warten_auf_zaehler("2\n");
  ::kill(pid, SIGINT);
  EXPECT_EQ(ende(pid), 0);
  EXPECT_EQ(nummer_im_chip(), "1");
  EXPECT_EQ(lesen(chip())[0], '\x5A');
  const std::string log = lesen(dir_ / "serie.csv");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find(",24C02,1,"), std::string::npos) << log;
  EXPECT_NE(log.find(",32,ok,,"), std::string::npos) << log;
  const std::string aus = lesen(dir_ / "aus.txt");
  EXPECT_NE(aus.find("  Nr. 1  gut  "), std::string::npos) << aus;
  EXPECT_TRUE(aus.ends_with("Serie beendet: 1 Chip, 1 gut, 0 fehlerhaft\n")) << aus;
  EXPECT_EQ(lesen(zaehler()), "2\n");
}

}  // namespace
}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn --batch through the command line's own entry, on simulated sockets (24C02, the chip's
// 5 ms write cycle, the real clock) whose chip is changed the moment its row is in the log. Per
// run, each socket burns kJeSockel chips with serial numbers.
//
// Counters: chips_per_min (all sockets together); s_per_chip_per_socket against bound_s, the
// bus bound of one chip (the backup read, 32 page writes with their write cycles, the read
// back, at 100 kHz: a bit 8.7 us); change_ms, what a chip change costs a socket beyond its burn
// (removal seen, insertion seen and settled, the line and the row), from the log's seconds.
// cpu_s_per_chip, the process's CPU time per chip: the bit-banged bus spins out its bit times.
// Two sockets against one: chips_per_min of BM_Serie/2 over BM_Serie/1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/messen.h"
#include "cli/cli.h"
#include "tests/support/dateien.h"
#include "tests/support/sockel.h"

namespace {

namespace fs = std::filesystem;
using zub::test::SockelWerker;

constexpr int kJeSockel = 6;
constexpr double kBitS = 8.7e-6;
constexpr double kByteS = 9 * kBitS;

// Backup read and read back: 256 bytes and three address bytes each; 32 pages of 8 bytes and
// their two address bytes and device address; each page's 5 ms write cycle.
constexpr double kGrenzeS = 2 * (256 + 3) * kByteS + 32 * (8 + 2) * kByteS + 32 * 0.005;

// The sum of the log's seconds column: the time the chips themselves took.
double chip_sekunden(const std::string& log) {
  double summe = 0;
  std::istringstream zeilen(log);
  std::string zeile;
  std::getline(zeilen, zeile);  // the header
  while (std::getline(zeilen, zeile))
    summe += std::stod(zeile.substr(zeile.rfind(',') + 1));
  return summe;
}

void BM_Serie(benchmark::State& state) {
  const auto sockel = static_cast<std::size_t>(state.range(0));
  const fs::path dir =
      fs::temp_directory_path() / ("zub-bench-serie-" + std::to_string(::getpid()));
  double wand = 0, chips = 0, wechsel = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1);
    zub::test::schreiben(dir / "daten.txt", ".Format=Hex\r\n0000:5A\r\n00FF:A5\r\n");
    std::vector<fs::path> bilder;
    std::vector<std::string> args{"zub",
                                  "burn",
                                  "--batch",
                                  "--no-backup",
                                  "--type",
                                  "24C02",
                                  "--count",
                                  std::to_string(kJeSockel * sockel),
                                  "--serial",
                                  "0x10:4",
                                  "--serial-start",
                                  "1",
                                  "--log",
                                  (dir / "serie.csv").string()};
    for (std::size_t i = 0; i < sockel; ++i) {
      bilder.push_back(dir / ("s" + std::to_string(i) + ".bin"));
      SockelWerker::einsetzen(bilder.back(), {std::string(256, '\xFF')});
      args.push_back("--port");
      args.push_back("sim:" + bilder.back().string() + ",socket");
    }
    args.push_back((dir / "daten.txt").string());
    std::ostringstream out, err;
    zub::cli::Umgebung env{dir, out, err};
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = zub::bench::cpu_s();
    int code = 0;
    {
      SockelWerker werker(dir / "serie.csv", bilder, [](std::size_t, int) {
        return SockelWerker::Chip{std::string(256, '\xFF')};
      });
      code = zub::cli::run(args, env).value_or(-1);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += zub::bench::cpu_s() - cpu0;
    state.PauseTiming();
    if (code != 0) state.SkipWithError(err.str().c_str());
    wand += s;
    chips += kJeSockel * static_cast<double>(sockel);
    // Each socket's time beyond its chips, over its chip changes.
    wechsel +=
        (s * static_cast<double>(sockel) - chip_sekunden(zub::test::lesen(dir / "serie.csv"))) /
        (static_cast<double>(sockel) * kJeSockel);
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["chips_per_min"] = chips / wand * 60;
  state.counters["s_per_chip_per_socket"] = wand / chips * static_cast<double>(sockel);
  state.counters["bound_s"] = kGrenzeS;
  state.counters["change_ms"] = wechsel / runs * 1000;
  // The process's CPU time (every thread) per chip: two sockets scale while the cores are free.
  state.counters["cpu_s_per_chip"] = cpu / chips;
  ::unsetenv("XDG_STATE_HOME");
}

BENCHMARK(BM_Serie)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

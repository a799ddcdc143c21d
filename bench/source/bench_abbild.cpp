// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the image of a 256 KiB chip (the 24M02 to come) in each of the three
// image formats. Items are chip bytes, so the report's rate is bytes per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "source/abbild.h"

namespace {

// Only the name and the byte count of this chip type are used below: the byte count sizes the
// image and scales the reported items.
const zub::IcTyp k24M02{"24M02", 262144, 1024, 256, 2};

std::vector<uint8_t> zufallsbild() {
  // A fixed seed gives the same 262144 bytes on every run, so results of different runs compare
  // the same input.
  std::mt19937 zufall(262144);
  std::vector<uint8_t> bild(static_cast<size_t>(k24M02.bytes));
  for (auto& b : bild)
    b = static_cast<uint8_t>(zufall());
  return bild;
}

enum Art { Roh, IntelHex, SRecord };

// Every format covers the whole image, through all_addresses; the raw format is the bytes copied
// unchanged into a string.
std::string schreiben(Art art, const std::vector<uint8_t>& bild) {
  const std::vector<zub::Bereich> alle = zub::all_addresses(bild.size());
  switch (art) {
    case IntelHex:
      return zub::write_intel_hex(bild, alle);
    case SRecord:
      return zub::write_s_record(bild, alle, k24M02.name);
    case Roh:
      break;
  }
  return std::string(bild.begin(), bild.end());
}

void BM_Abbild_Schreiben(benchmark::State& state, Art art) {
  const std::vector<uint8_t> bild = zufallsbild();
  for (auto _ : state)
    benchmark::DoNotOptimize(schreiben(art, bild));
  state.SetItemsProcessed(state.iterations() * k24M02.bytes);
}
BENCHMARK_CAPTURE(BM_Abbild_Schreiben, raw, Roh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abbild_Schreiben, ihex, IntelHex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abbild_Schreiben, srec, SRecord)->Unit(benchmark::kMillisecond);

void BM_Abbild_Lesen(benchmark::State& state, Art art) {
  // The file is built once, before the timed loop, so only the parsing is measured.
  const std::string datei = schreiben(art, zufallsbild());
  for (auto _ : state) {
    zub::AbbildErgebnis e = art == IntelHex  ? zub::read_intel_hex(datei, k24M02)
                            : art == SRecord ? zub::read_s_record(datei, k24M02)
                                             : zub::read_raw(datei, k24M02);
    // A parse error stops this benchmark with the reader's message, so no time is reported for a
    // read that failed.
    if (e.fehler) state.SkipWithError(e.fehler->meldung.c_str());
    // Using the parsed bytes keeps the compiler from dropping the read as unused.
    benchmark::DoNotOptimize(e.abbild.daten.data());
  }
  state.SetItemsProcessed(state.iterations() * k24M02.bytes);
}
BENCHMARK_CAPTURE(BM_Abbild_Lesen, raw, Roh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abbild_Lesen, ihex, IntelHex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abbild_Lesen, srec, SRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a whole 24C16 text (2048 data lines) in each notation, and writing its listing.
// Items are source lines, so the report's rate is lines per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "source/listing.h"
#include "source/quelltext.h"

namespace {

zub::Brenn_Daten zufallsbild(bool ohne_zeilenende) {
  std::mt19937 zufall(2048);
  zub::Brenn_Daten bild{};
  for (auto& b : bild) {
    b = static_cast<uint8_t>(zufall());
    if (ohne_zeilenende && (b == 10 || b == 13)) b = 0;
  }
  return bild;
}

// SELF: a value line per address, in the three bases by turns, with an origin every 256 bytes.
std::string self_text(const zub::Brenn_Daten& bild) {
  std::string t = ".FORMAT=SELF\r\n";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int a = 0; a < 2048; ++a) {
    if (a % 256 == 0) t += ".ORG%" + std::to_string(a) + "\r\n";
    const uint8_t b = bild[a];
    switch (a % 3) {
      case 0:
        t += '$';
        t += kHex[b >> 4];
        t += kHex[b & 15];
        break;
      case 1:
        t += '%' + std::to_string(b);
        break;
      default:
        t += '#';
        for (int i = 7; i >= 0; --i)
          t += ((b >> i) & 1) ? '1' : '0';
        break;
    }
    t += "\r\n";
  }
  return t;
}

void lesen(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    zub::QuelltextErgebnis e = zub::read_source(text, "24C16", [] { return true; });
    if (e.fehler) state.SkipWithError(e.fehler->meldung.c_str());
    benchmark::DoNotOptimize(e.daten.data());
  }
  state.SetItemsProcessed(state.iterations() * 2048);
}

void BM_Quelltext_Lesen(benchmark::State& state, const char* format) {
  const std::string f = format;
  const zub::Brenn_Daten bild = zufallsbild(f == "ASCII");
  lesen(state, f == "SELF" ? self_text(bild) : zub::write_listing(bild, "24C16", f));
}
BENCHMARK_CAPTURE(BM_Quelltext_Lesen, Hex, "Hex");
BENCHMARK_CAPTURE(BM_Quelltext_Lesen, Dez, "Dez");
BENCHMARK_CAPTURE(BM_Quelltext_Lesen, Bin, "Bin");
BENCHMARK_CAPTURE(BM_Quelltext_Lesen, ASCII, "ASCII");
BENCHMARK_CAPTURE(BM_Quelltext_Lesen, SELF, "SELF");

void BM_Listing_Schreiben(benchmark::State& state, const char* format) {
  const zub::Brenn_Daten bild = zufallsbild(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(zub::write_listing(bild, "24C16", format));
  state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK_CAPTURE(BM_Listing_Schreiben, Hex, "Hex");
BENCHMARK_CAPTURE(BM_Listing_Schreiben, ASCII, "ASCII");

}  // namespace

BENCHMARK_MAIN();

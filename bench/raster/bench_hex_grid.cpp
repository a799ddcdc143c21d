// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of bytes of a 24M02 in the editor's size: opening it (the model filled, the view shown
// and painted once) and scrolling it from the first row to the last (the view painted at the
// bottom, and the scrollbar stepped a page at a time through the whole chip).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/hex_grid_model.h"
#include "app/hex_grid_view.h"
#include "bench/support/messen.h"

namespace {

constexpr std::size_t kBytes = 262144;  // 24M02

const std::vector<uint8_t>& chip() {
  static const std::vector<uint8_t> bytes = zub::bench::muster(kBytes);
  return bytes;
}

// Shown at the editor's size in a window grown a little, and painted.
std::unique_ptr<zub::app::HexGridView> open_grid() {
  auto grid = std::make_unique<zub::app::HexGridView>();
  grid->resize(673, 493);
  grid->model().set_bytes(chip());
  grid->go_to(0);
  grid->show();
  QApplication::processEvents();
  return grid;
}

void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<zub::app::HexGridView> grid = open_grid();
    benchmark::DoNotOptimize(grid.get());
    state.PauseTiming();
    grid.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// From the top straight to the bottom, as the End of the scrollbar takes it.
void BM_ScrollToBottom(benchmark::State& state) {
  std::unique_ptr<zub::app::HexGridView> grid = open_grid();
  QTableView& t = grid->table();
  for (auto _ : state) {
    t.scrollToTop();
    QApplication::processEvents();
    t.scrollToBottom();
    t.viewport()->repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ScrollToBottom)->Unit(benchmark::kMillisecond);

// Page by page through the whole chip, each page painted: 16384 rows in pages of what the view
// shows (about 30 rows).
void BM_ScrollPageByPage(benchmark::State& state) {
  std::unique_ptr<zub::app::HexGridView> grid = open_grid();
  QScrollBar& s = *grid->table().verticalScrollBar();
  int seiten = 0;
  for (auto _ : state) {
    seiten = 0;
    s.setValue(s.minimum());
    while (s.value() < s.maximum()) {
      s.triggerAction(QAbstractSlider::SliderPageStepAdd);
      grid->table().viewport()->repaint();
      ++seiten;
    }
  }
  state.counters["pages"] = seiten;
  // The time of one page: the whole walk over the pages painted.
  state.counters["per_page"] = benchmark::Counter(
      seiten, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The figures are the grid's own, without a display server.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

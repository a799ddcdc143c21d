// SPDX-License-Identifier: GPL-3.0-or-later
// Shape_Fortschritt's width from the bytes done: the byte walk of the small chips fills it block
// by block as the window always did, whole transactions by their share.
#include <gtest/gtest.h>

#include "app/masse.h"
#include "chips/ic_typen.h"

namespace zub::app {
namespace {

TEST(Balken, TheWalkFillsTheBarBlockByBlock) {
  struct Fall {
    const char* typ;
    std::size_t done;
    double einheiten;
  };
  const Fall faelle[] = {
      {"24C01", 0, 0.0},          {"24C01", 127, 4095.0},  // one block: the 4095-unit bar
      {"24C02", 255, 4095.0},     {"24C04", 1, 2048.0 / 255.0},
      {"24C04", 255, 2048.0},     {"24C04", 256, 2048.0},  // a block's end is the next one's start
      {"24C04", 511, 4096.0},     {"24C16", 256, 512.0},
      {"24C16", 7 * 256, 3584.0}, {"24C16", 2047, 4096.0},
  };
  for (const Fall& f : faelle) {
    const IcTyp& typ = *ic_typ_suchen(f.typ);
    EXPECT_DOUBLE_EQ(bar_units(&typ, f.done, static_cast<std::size_t>(typ.bytes)), f.einheiten)
        << f.typ << " " << f.done;
  }
}

TEST(Balken, WholeTransactionsFillItByTheirShare) {
  EXPECT_EQ(bar_units(nullptr, 0, 65536), 0.0);
  EXPECT_EQ(bar_units(nullptr, 128, 65536), 8.0);
  EXPECT_EQ(bar_units(nullptr, 65536, 65536), 4096.0);
  EXPECT_EQ(bar_units(nullptr, 0, 0), 4096.0);  // nothing to do is done
}

}  // namespace
}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the S-record reader; the first byte picks the chip.
#include "tests/fuzz/abbild_pruefen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zub::fuzz::ein_lauf(data, size, zub::read_s_record,
                             [](const auto& daten, const auto& belegt) {
                               return zub::write_s_record(daten, belegt, "ZUB");
                             });
}

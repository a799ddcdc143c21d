// SPDX-License-Identifier: GPL-3.0-or-later
// What a burn writes once the chip's content is known: one run per page that differs, from its
// first to its last differing byte, none where the chip holds the image already.
#include <gtest/gtest.h>

#include "operations/unterschiede.h"

namespace zub {
namespace {

struct Fall {
  const char* name;
  std::vector<uint32_t> geaendert;  // addresses whose byte differs
  std::vector<Bereich> laeufe;
};

class GeaenderteLaeufe : public ::testing::TestWithParam<Fall> {};

TEST_P(GeaenderteLaeufe, OneRunPerPageFromFirstToLastDifference) {
  const std::vector<uint8_t> alt(64, 0x11);
  std::vector<uint8_t> neu = alt;
  for (uint32_t a : GetParam().geaendert)
    neu[a] = 0x22;
  EXPECT_EQ(geaenderte_laeufe(alt, neu, 16), GetParam().laeufe);
}

INSTANTIATE_TEST_SUITE_P(Faelle, GeaenderteLaeufe,
                         ::testing::Values(Fall{"nichts", {}, {}}, Fall{"einByte", {17}, {{17, 1}}},
                                           Fall{"luecke", {2, 9}, {{2, 8}}},
                                           Fall{"seitengrenze", {15, 16}, {{15, 1}, {16, 1}}},
                                           Fall{"ganzeSeite", {32, 47}, {{32, 16}}},
                                           Fall{"letztesByte", {63}, {{63, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MitFlicken, OnlyTheNamedRunsComeFromTheFile) {
  const std::vector<uint8_t> alt{1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> datei{9, 9, 9, 9, 9, 9};
  const std::vector<Bereich> bereiche{{1, 2}, {5, 1}};
  EXPECT_EQ(mit_flicken(alt, datei, bereiche), (std::vector<uint8_t>{1, 9, 9, 4, 5, 9}));
}

}  // namespace
}  // namespace zub

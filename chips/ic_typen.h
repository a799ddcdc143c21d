// The 24-series chip types the program knows, as one table. Everything that depends on the
// type (highest address, block plan, block bits, progress width) is derived from a row here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zub {

struct IcTyp {
  std::string_view name;  // as IC_Typ holds it, "24C01" ... "24C16"
  int bytes;              // capacity
  int blocks;             // 256-byte blocks (the 24C01 is one block of 128)

  constexpr int block_bytes() const { return bytes / blocks; }
  constexpr int last_address() const { return bytes - 1; }
};

inline constexpr std::array<IcTyp, 5> kIcTypen{{
    {"24C01", 128, 1},
    {"24C02", 256, 1},
    {"24C04", 512, 2},
    {"24C08", 1024, 4},
    {"24C16", 2048, 8},
}};

// The largest image any type needs (Brenn_Daten holds addresses 0 to 2047).
inline constexpr int kMaxBytes = 2048;

// The row whose name equals ic_typ exactly (case included), or nullptr.
constexpr const IcTyp* ic_typ_suchen(std::string_view ic_typ) {
  for (const IcTyp& t : kIcTypen)
    if (t.name == ic_typ) return &t;
  return nullptr;
}

// The plan by which Read and Burn walk the chip: an unknown type is handled as a 24C01.
constexpr const IcTyp& ic_typ_plan(std::string_view ic_typ) {
  const IcTyp* t = ic_typ_suchen(ic_typ);
  return t ? *t : kIcTypen[0];
}

// Letzte_Adresse of the source text reader: an unknown type lets only address 0 pass.
constexpr int letzte_adresse_quelltext(std::string_view ic_typ) {
  const IcTyp* t = ic_typ_suchen(ic_typ);
  return t ? t->last_address() : 0;
}

// The block bits of block k travel in the device address byte: A10, A9, A8 = bits 2, 1, 0 of k.
struct BlockBits {
  uint8_t a10, a9, a8;
};
constexpr BlockBits block_bits(int k) {
  return {static_cast<uint8_t>((k >> 2) & 1), static_cast<uint8_t>((k >> 1) & 1),
          static_cast<uint8_t>(k & 1)};
}

// Width of Shape_Fortschritt (layout units) before byte i of block k. A one-block chip fills
// the 4095-unit bar; with several blocks each block gets 4096 / blocks, so the last byte of a
// 24C04, 24C08 or 24C16 reaches 4096.
constexpr double fortschritt_breite(const IcTyp& t, int k, int i) {
  if (t.blocks == 1) return static_cast<double>(i) / (t.block_bytes() - 1) * 4095.0;
  const double per_block = 4096.0 / t.blocks;
  return static_cast<double>(i) / 255.0 * per_block + k * per_block;
}

}  // namespace zub

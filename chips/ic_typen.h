// SPDX-License-Identifier: GPL-3.0-or-later
// The 24-series chip types the program knows, as one table. Everything that depends on the
// type (highest address, block plan, block bits, page size, the bytes that address a cell) is
// derived from a row here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zub {

struct IcTyp {
  std::string_view name;  // as IC_Typ holds it, "24C01" ... "24M02"
  int bytes;              // capacity
  int blocks;             // blocks of the window's walk: 256 bytes each (the 24C01 is one of 128)
  int page_size;          // bytes one write may take before its stop; a write rolls over within
  int word_bytes;         // bytes of the word address after the device address

  constexpr int block_bytes() const { return bytes / blocks; }
  constexpr int last_address() const { return bytes - 1; }
  // Binary digits of the highest address.
  constexpr int address_bits() const {
    int n = 1;
    while ((last_address() >> n) != 0)
      ++n;
    return n;
  }
  // Address bits beyond the word address travel in the device address byte (bits 3..1).
  constexpr int device_bits() const {
    int n = 0;
    while ((static_cast<int64_t>(1) << (8 * word_bytes + n)) < bytes)
      ++n;
    return n;
  }
};

// From 24C32 on the word address has two bytes; the window reads and burns these types with
// whole transactions, so their block count is that of 256-byte blocks for completeness only.
inline constexpr std::array<IcTyp, 12> kIcTypen{{
    {"24C01", 128, 1, 8, 1},
    {"24C02", 256, 1, 8, 1},
    {"24C04", 512, 2, 16, 1},
    {"24C08", 1024, 4, 16, 1},
    {"24C16", 2048, 8, 16, 1},
    {"24C32", 4096, 16, 32, 2},
    {"24C64", 8192, 32, 32, 2},
    {"24C128", 16384, 64, 64, 2},
    {"24C256", 32768, 128, 64, 2},
    {"24C512", 65536, 256, 128, 2},
    {"24C1024", 131072, 512, 256, 2},
    {"24M02", 262144, 1024, 256, 2},
}};

// The largest image any type needs (Brenn_Daten holds addresses 0 to 262143).
inline constexpr int kMaxBytes = 262144;

// One chip as the program works on it: its row of the table and how the board reaches it. Looked
// up once where the type comes in (the command line's options, the window's settings); the
// operations take this value, never the type's name.
struct ChipSpec {
  const IcTyp* type = &kIcTypen[0];  // never null
  uint8_t device_code = 0xA;         // bits 7..4 of the device address (1010 as shipped)
  uint8_t chip_select = 0;           // the levels of A2 A1 A0 (see chip_adresse)
  int page_size = 0;  // the chip's page where it is smaller than its row's; 0: the row's

  const IcTyp& row() const { return *type; }
  std::size_t bytes() const { return static_cast<std::size_t>(type->bytes); }
  int page() const { return page_size > 0 ? page_size : type->page_size; }
};

// The row whose name equals ic_typ exactly (case included), or nullptr.
constexpr const IcTyp* ic_typ_suchen(std::string_view ic_typ) {
  for (const IcTyp& t : kIcTypen)
    if (t.name == ic_typ) return &t;
  return nullptr;
}

// The row of a type name as a user types it (--type, the simulated chip's type=): any case,
// blanks around it dropped ("24c64 "); nullptr for a name the table does not know, which the
// place that took it refuses.
constexpr const IcTyp* find_chip_type(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return nullptr;
  name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
  for (const IcTyp& t : kIcTypen) {
    bool same = t.name.size() == name.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) {
      const char c = name[i];
      same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == t.name[i];
    }
    if (same) return &t;
  }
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

// What addresses one cell on the bus: the device address byte (device code in bits 7..4, the
// address bits above the word address in bits 3..1, the read/write bit 0 left clear) and the word
// address, most significant byte first. chip_select: the levels of the pins A2 A1 A0, in the bits
// 3..1 that the address leaves free (all three on 24C32 to 24C512, A2 A1 on the 24C1024, A2 on
// the 24M02; low on nearly every board).
struct ChipAdresse {
  uint8_t device;
  std::array<uint8_t, 2> word;
  int word_bytes;
};
constexpr ChipAdresse chip_adresse(const IcTyp& t, uint8_t device_code, uint32_t adresse,
                                   uint8_t chip_select = 0) {
  const int word_bits = 8 * t.word_bytes;
  const uint32_t high_mask = (1u << t.device_bits()) - 1;
  const uint32_t high = (adresse >> word_bits) & high_mask;
  const uint32_t select = chip_select & 7u & ~high_mask;
  ChipAdresse a{static_cast<uint8_t>(((device_code & 0x0F) << 4) | ((high | select) << 1)),
                {0, 0},
                t.word_bytes};
  for (int i = 0; i < t.word_bytes; ++i)
    a.word[static_cast<size_t>(i)] = static_cast<uint8_t>(adresse >> (8 * (t.word_bytes - 1 - i)));
  return a;
}

// The block bits of block k travel in the device address byte: A10, A9, A8 = bits 2, 1, 0 of k.
struct BlockBits {
  uint8_t a10, a9, a8;
};
constexpr BlockBits block_bits(int k) {
  return {static_cast<uint8_t>((k >> 2) & 1), static_cast<uint8_t>((k >> 1) & 1),
          static_cast<uint8_t>(k & 1)};
}

}  // namespace zub

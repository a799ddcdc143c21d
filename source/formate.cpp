// SPDX-License-Identifier: GPL-3.0-or-later
#include "source/formate.h"

#include <algorithm>
#include <cctype>

#include "chips/ic_typen.h"
#include "source/listing.h"

namespace zub {

namespace {

// Both lengths must match and each char goes through std::tolower as unsigned char, so "hex"
// equals "Hex" but "He" does not.
bool gleich_ohne_fall(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const Formatname* format_suchen(std::string_view text) {
  for (const Formatname& f : kFormate)
    if (gleich_ohne_fall(text, f.name)) return &f;
  return nullptr;
}

const FormatHelp* format_help(std::string_view name) {
  for (const FormatHelp& f : kFormatHelp)
    if (gleich_ohne_fall(name, f.name)) return &f;
  return nullptr;
}

std::string write_data(std::span<const uint8_t> daten, std::span<const Bereich> belegt,
                       std::string_view ic_typ, std::string_view datenformat) {
  const IcTyp& typ = ic_typ_plan(ic_typ);
  // Only the chip's first typ.bytes bytes are written, so a raw image has exactly the chip's size;
  // span::first needs daten to be at least that long.
  const std::span<const uint8_t> chip = daten.first(static_cast<size_t>(typ.bytes));
  // Unlike format_suchen, the name must match exactly. "hex" finds no row, falls to the default
  // case and lists decimal.
  const auto f = std::find_if(kFormate.begin(), kFormate.end(),
                              [&](const Formatname& n) { return n.name == datenformat; });
  switch (f == kFormate.end() ? Format::Dez : f->format) {
    case Format::Roh:
      return std::string(chip.begin(), chip.end());
    case Format::Intel_Hex:
      return write_intel_hex(chip, belegt);
    case Format::S_Record:
      // The chip type's name becomes the S0 header.
      return write_s_record(chip, belegt, typ.name);
    default:
      return write_listing(chip, ic_typ, datenformat);
  }
}

}  // namespace zub

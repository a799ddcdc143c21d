// SPDX-License-Identifier: GPL-3.0-or-later
#include "source/formate.h"

#include <algorithm>
#include <cctype>

#include "chips/ic_typen.h"
#include "source/listing.h"

namespace zub {

const Formatname* format_suchen(std::string_view text) {
  for (const Formatname& f : kFormate) {
    if (std::equal(text.begin(), text.end(), f.name.begin(), f.name.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return &f;
  }
  return nullptr;
}

std::string write_data(std::span<const uint8_t> daten, std::span<const Bereich> belegt,
                       std::string_view ic_typ, std::string_view datenformat) {
  const IcTyp& typ = ic_typ_plan(ic_typ);
  const std::span<const uint8_t> chip = daten.first(static_cast<size_t>(typ.bytes));
  const auto f = std::find_if(kFormate.begin(), kFormate.end(),
                              [&](const Formatname& n) { return n.name == datenformat; });
  switch (f == kFormate.end() ? Format::Dez : f->format) {
    case Format::Roh:
      return std::string(chip.begin(), chip.end());
    case Format::Intel_Hex:
      return write_intel_hex(chip, belegt);
    case Format::S_Record:
      return write_s_record(chip, belegt, typ.name);
    default:
      return write_listing(chip, ic_typ, datenformat);
  }
}

}  // namespace zub

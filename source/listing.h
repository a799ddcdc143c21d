// SPDX-License-Identifier: GPL-3.0-or-later
// The listing the Read command writes: header, empty line, one line per address.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zub {

// The file's bytes (Windows-1252, CR LF after every line) for the addresses 0 to the last
// address of ic_typ (an unknown type lists 128 bytes), in the notation datenformat ("Hex",
// "Dez", "Bin", "ASCII"; anything else lists decimal). image must hold at least that many bytes.
std::string write_listing(std::span<const uint8_t> image, std::string_view ic_typ,
                          std::string_view datenformat);

// The line write_listing writes for address (without its line end).
std::string listing_line(uint32_t address, uint8_t value, std::string_view ic_typ,
                         std::string_view datenformat);

}  // namespace zub

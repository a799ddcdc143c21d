// SPDX-License-Identifier: GPL-3.0-or-later
// The formats a chip's bytes are written in: the four listings of Read (Datenformat) and the
// three image files of other tools, by the names --format takes, and what each name means.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/message.h"
#include "source/abbild.h"

namespace zub {

enum class Format { Hex, Dez, Bin, Ascii, Roh, Intel_Hex, S_Record };

struct Formatname {
  std::string_view name;  // as Datenformat holds it, and --format takes it in any case
  Format format;
};

inline constexpr std::array<Formatname, 7> kFormate{{
    {"Hex", Format::Hex},
    {"Dez", Format::Dez},
    {"Bin", Format::Bin},
    {"ASCII", Format::Ascii},
    {"raw", Format::Roh},
    {"ihex", Format::Intel_Hex},
    {"srec", Format::S_Record},
}};

// The row whose name equals text in any case, or nullptr.
const Formatname* format_suchen(std::string_view text);

// What each name --format takes stands for, for the command line's help, the manual
// page and the window's help: the formats above in their order, then each kind of input file
// that is no such format (kEingabearten), as ZUB.ini spells them (the command line takes any
// case). DATEI of burn, verify, convert and list is any of them, told by its content; burn,
// verify and convert take raw, ihex, srec or text as the kind of DATEI.
struct FormatHelp {
  std::string_view name;
  Message text;  // translated where it is shown
};

inline constexpr std::array<FormatHelp, 8> kFormatHelp{{
    {"Hex", Message("Adresse und Wert hexadezimal (0000:FF)")},
    {"Dez", Message("Adresse und Wert dezimal (0000:255)")},
    {"Bin", Message("Adresse und Wert als Bitfolge (000000000000:11111111)")},
    {"ASCII", Message("Adresse dezimal, ein Zeichen (0000:\"A\")")},
    {"raw", Message("Rohdaten: die Bytes des Chips, ab Adresse 0")},
    {"ihex", Message("Intel-HEX, 16 Bytes je Zeile")},
    {"srec", Message("Motorola S-Records")},
    {"text", Message("Quelltext mit .FORMAT= (nur als Art der Datei von burn, verify, convert)")},
}};

// The row of kFormatHelp whose name equals name in any case, or nullptr.
const FormatHelp* format_help(std::string_view name);

// The file's bytes for the chip type ic_typ in format datenformat (a name of kFormate as spelt
// there; anything else lists decimal, as write_listing does). A listing and a raw image hold
// every address of the chip (0 where belegt leaves a gap); HEX and S-records hold only belegt.
// daten must hold at least the chip's bytes.
std::string write_data(std::span<const uint8_t> daten, std::span<const Bereich> belegt,
                       std::string_view ic_typ, std::string_view datenformat);

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// A chip's bytes in the files other tools write: raw images, Intel HEX and Motorola S-records;
// and one entry that reads any of the eight kinds of file (the five notations of a source text
// and these three) into the bytes to burn and the addresses the file names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chips/ic_typen.h"

namespace zub {

// A run of addresses, ascending.
struct Bereich {
  uint32_t anfang = 0;
  uint32_t anzahl = 0;
  uint32_t ende() const { return anfang + anzahl; }
  bool operator==(const Bereich&) const = default;
};

enum class Dateiart {
  Hex,  // the five notations of a source text, told by the header line
  Dez,
  Bin,
  Ascii,
  Self,
  Intel_Hex,
  S_Record,
  Rohdaten,
  Unbekannt,  // none of these: read as a source text, whose header check then reports it
};

// Tells a file by its content: a header line ".FORMAT=" naming a notation, Intel HEX records
// (":"), S-records ("S" and a digit), else a raw image when the file has the size of a chip of
// the table, or whenever roh is set (--format raw). A file of a chip's size that holds bytes
// no record file holds is raw even if it starts like a record; one of plain text lines is not.
Dateiart detect_file_kind(std::string_view datei, bool roh = false);

struct Abbild {
  Dateiart art = Dateiart::Unbekannt;
  // One byte per address of the chip; an address the file does not fill holds 0, the byte a
  // whole-chip burn writes there.
  std::vector<uint8_t> daten;
  // The addresses the file fills: a source text's named addresses, the data records of HEX and
  // S-record files, a raw image from address 0 on. Ascending; adjoining runs are one.
  std::vector<Bereich> belegt;
  size_t belegte_bytes() const;
};

struct Dateifehler {
  std::string meldung;      // UTF-8, in the language in use
  int zeile = 0;            // the failing line (1 for a source text's header); 0: the whole file
  bool mehrdeutig = false;  // the file reads as two kinds; the user must name one
  bool operator==(const Dateifehler&) const = default;
};

// "Zeile N: MESSAGE", or MESSAGE alone for an error of the whole file.
std::string Fehlertext(const Dateifehler& f);

struct AbbildErgebnis {
  Abbild abbild;  // valid when !fehler
  std::optional<Dateifehler> fehler;
  // A source text's lines read in a way their writer may not have meant (QuelltextWarnung),
  // each with its line; Fehlertext shows one as "Zeile 3: „abc“ ist keine Zahl und gilt als 0".
  std::vector<Dateifehler> warnungen = {};
};

// The readers of the three image files for chip type typ. Every record's checksum is checked;
// the first error ends the reading.
AbbildErgebnis read_intel_hex(std::string_view text, const IcTyp& typ);
AbbildErgebnis read_s_record(std::string_view text, const IcTyp& typ);
AbbildErgebnis read_raw(std::string_view datei, const IcTyp& typ);

// A file of any of the eight kinds, told by detect_file_kind, for the chip type ic_typ. A
// source text is read as Burn reads it (an unknown type lets only address 0 pass); the image
// files for ic_typ's plan (an unknown type as a 24C01). An empty file has no data to burn.
AbbildErgebnis read_image(std::string_view datei, std::string_view ic_typ, bool roh = false);

// The writers, for the addresses in belegt (each within daten): Intel HEX with 16 data bytes a
// line and an extended linear address record (04) where an address passes 64 KiB; S-records
// with an S0 header holding kopf, S1, S2 or S3 by the width of daten's last address, the count
// (S5, or S6 beyond 65535 records) and the end record that fits (S9, S8, S7). CR LF ends lines.
std::string write_intel_hex(std::span<const uint8_t> daten, std::span<const Bereich> belegt);
std::string write_s_record(std::span<const uint8_t> daten, std::span<const Bereich> belegt,
                           std::string_view kopf);

// Every address of a chip of n bytes.
std::vector<Bereich> all_addresses(size_t n);

// The addresses from 0 to n - 1 that belegt(a) marks, as ascending runs, adjoining ones joined.
template <class Belegt>
std::vector<Bereich> ranges_of(size_t n, Belegt belegt) {
  std::vector<Bereich> b;
  for (uint32_t a = 0; a < n; ++a) {
    if (!belegt(a)) continue;
    if (!b.empty() && b.back().ende() == a) {
      ++b.back().anzahl;
    } else {
      b.push_back({a, 1});
    }
  }
  return b;
}

// The kind of an input file as the command line names it (--format), or told by its content.
enum class Eingabeart { Erkennen, Roh, Intel_Hex, S_Record, Text };
inline constexpr std::array<std::pair<std::string_view, Eingabeart>, 4> kEingabearten{{
    {"raw", Eingabeart::Roh},
    {"ihex", Eingabeart::Intel_Hex},
    {"srec", Eingabeart::S_Record},
    {"text", Eingabeart::Text},
}};
// The kind named name in any case, or nullopt.
std::optional<Eingabeart> find_input_kind(std::string_view name);

// The command line's reading of a file: as the kind given, or, with Erkennen, told by content
// as read_image tells it, except for a file of a chip's size that also reads as a text: that
// is refused (Dateifehler::mehrdeutig) naming both readings, and one whose text does not read
// is a raw image unless it starts as a source text or consists of record lines.
AbbildErgebnis read_input(std::string_view datei, std::string_view ic_typ, Eingabeart eingabe);

}  // namespace zub

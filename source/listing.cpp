// SPDX-License-Identifier: GPL-3.0-or-later
#include "source/listing.h"

#include <algorithm>

#include "chips/ic_typen.h"

namespace zub {

namespace {

enum class Form { Hex, Dez, Bin, Ascii };

Form form_von(std::string_view datenformat) {
  if (datenformat == "Hex") return Form::Hex;
  if (datenformat == "Bin") return Form::Bin;
  if (datenformat == "ASCII") return Form::Ascii;
  return Form::Dez;
}

std::string_view kopf(Form f) {
  switch (f) {
    case Form::Hex:
      return ".Format=Hex";
    case Form::Bin:
      return ".Format=Bin";
    case Form::Ascii:
      return ".Format=ASCII";
    case Form::Dez:
      break;
  }
  return ".Format=Dez";
}

void dezimal(std::string& out, unsigned wert, int stellen) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + wert % 10);
    wert /= 10;
  } while (wert != 0 && n < 8);
  for (int i = n; i < stellen; ++i)
    out.push_back('0');
  while (n > 0)
    out.push_back(buf[--n]);
}

void hexadezimal(std::string& out, unsigned wert, int stellen) {
  static constexpr char kZiffern[] = "0123456789ABCDEF";
  for (int i = stellen - 1; i >= 0; --i)
    out.push_back(kZiffern[(wert >> (4 * i)) & 0xF]);
}

void binaer(std::string& out, unsigned wert, int stellen) {
  for (int i = stellen - 1; i >= 0; --i)
    out.push_back(((wert >> i) & 1) ? '1' : '0');
}

// One address's line without its line end.
void zeile(std::string& out, Form form, unsigned adresse, unsigned wert, int hex_stellen,
           int bin_stellen) {
  switch (form) {
    case Form::Hex:
      hexadezimal(out, adresse, hex_stellen);
      out.push_back(':');
      hexadezimal(out, wert, 2);
      break;
    case Form::Dez:
      dezimal(out, adresse, 4);
      out.push_back(':');
      dezimal(out, wert, 3);
      break;
    case Form::Bin:
      binaer(out, adresse, bin_stellen);
      out.push_back(':');
      binaer(out, wert, 8);
      break;
    case Form::Ascii:
      dezimal(out, adresse, 4);
      out += ":\"";
      out.push_back(static_cast<char>(wert));
      out.push_back('"');
      break;
  }
}

// The address digits of ic_typ: hexadecimal and binary as wide as the highest address needs (at
// least 4 and 12 digits).
int hex_stellen_von(const IcTyp& typ) {
  return std::max(4, (typ.address_bits() + 3) / 4);
}
int bin_stellen_von(const IcTyp& typ) {
  return std::max(12, typ.address_bits());
}

}  // namespace

std::string write_listing(std::span<const uint8_t> image, std::string_view ic_typ,
                          std::string_view datenformat) {
  const Form form = form_von(datenformat);
  const IcTyp& typ = ic_typ_plan(ic_typ);
  const int anzahl = typ.bytes;
  // The address text grows with the chip: hexadecimal and binary as wide as the highest address
  // needs (at least 4 and 12 digits), decimal at least 4 digits and as many as each address has.
  const int hex_stellen = hex_stellen_von(typ);
  const int bin_stellen = bin_stellen_von(typ);
  std::string out;
  out.reserve(32 + static_cast<size_t>(anzahl) * 24);
  out += kopf(form);
  out += "\r\n\r\n";
  for (int a = 0; a < anzahl; ++a) {
    // The buffer of a Read starts zero-filled: an address the image does not reach lists 0.
    const unsigned wert = static_cast<size_t>(a) < image.size() ? image[a] : 0;
    const auto adresse = static_cast<unsigned>(a);
    zeile(out, form, adresse, wert, hex_stellen, bin_stellen);
    out += "\r\n";
  }
  return out;
}

std::string listing_line(uint32_t address, uint8_t value, std::string_view ic_typ,
                         std::string_view datenformat) {
  const IcTyp& typ = ic_typ_plan(ic_typ);
  std::string out;
  zeile(out, form_von(datenformat), address, value, hex_stellen_von(typ), bin_stellen_von(typ));
  return out;
}

}  // namespace zub

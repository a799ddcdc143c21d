// SPDX-License-Identifier: GPL-3.0-or-later
// The windows are laid out in 1/1440 inch, as the program's settings file counts them; at
// 96 dots per inch that is 15 units per pixel.
#pragma once

#include <QLocale>
#include <QRect>
#include <QString>

#include <cstddef>
#include <string_view>

#include "chips/ic_typen.h"
#include "common/message.h"

namespace zub::app {

inline constexpr double kEinheitenProPixel = 15.0;

// The progress bar's full width: the operations count their progress up to it.
inline constexpr double kBalkenEinheiten = 4095;

inline int px(double einheiten) {
  return qRound(einheiten / kEinheitenProPixel);
}

inline QRect rechteck(double links, double oben, double breite, double hoehe) {
  return QRect(px(links), px(oben), px(breite), px(hoehe));
}

// Width of Shape_Fortschritt in layout units (0 to 4096) when a step has done done of total
// bytes. The byte walk of walk (the chip it walks, nullptr for whole transactions) fills it as the
// window always did, before byte i of block k: a one-block chip fills the 4095-unit bar; with
// several blocks each block gets 4096 / blocks, so the last byte of a 24C04, 24C08 or 24C16
// reaches 4096.
inline double bar_units(const IcTyp* walk, std::size_t done, std::size_t total) {
  if (!walk)
    return total == 0 ? 4096.0 : 4096.0 * static_cast<double>(done) / static_cast<double>(total);
  const int k = static_cast<int>(done) / walk->block_bytes();
  const int i = static_cast<int>(done) % walk->block_bytes();
  if (walk->blocks == 1) return static_cast<double>(i) / (walk->block_bytes() - 1) * 4095.0;
  const double per_block = 4096.0 / walk->blocks;
  return static_cast<double>(i) / 255.0 * per_block + k * per_block;
}

// Numbers in the status line as the language in use groups them: "32.770" in German, "32,770"
// in English.
inline QLocale zahlen_locale() {
  return QLocale(language_in_use() == Language::German ? QLocale::German : QLocale::English);
}

// The program's texts are UTF-8 constants (common/meldungen.h, app/texte.h).
inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zub::app

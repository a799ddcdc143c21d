// SPDX-License-Identifier: GPL-3.0-or-later
// The windows are laid out in 1/1440 inch, as the program's settings file counts them; at
// 96 dots per inch that is 15 units per pixel.
#pragma once

#include <QRect>
#include <QString>

#include <string_view>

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

// The program's texts are UTF-8 constants (common/meldungen.h, app/texte.h).
inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/steuerelemente.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "app/masse.h"

namespace zub::app {

Rechteck::Rechteck(QWidget* parent) : QWidget(parent) {}

void Rechteck::set_colour(const QColor& fuellung, const QColor& rand) {
  fuellung_ = fuellung;
  rand_ = rand;
  update();
}

void Rechteck::set_width(double einheiten) {
  resize(std::max(0, px(einheiten)), height());
}

void Rechteck::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), fuellung_);
  p.setPen(rand_);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  emit geklickt();
}

Linie::Linie(const QColor& farbe, QWidget* parent) : QWidget(parent) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, farbe);
  setPalette(pal);
  setAutoFillBackground(true);
}

}  // namespace zub::app

namespace zub::app {

void zentrieren(QWidget* fenster) {
  QScreen* schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!schirm) return;
  const QRect frei = schirm->availableGeometry();
  fenster->move(frei.center() - QPoint(fenster->width() / 2, fenster->height() / 2));
}

QFont Fensterschrift() {
  QFont f;
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                 QStringLiteral("Arial")});
  f.setStyleHint(QFont::SansSerif);
  // The outline fonts that stand in for the bitmap font run wider and taller at the same size:
  // half a point less keeps the captions inside the boxes the windows were laid out for.
  f.setPointSize(8);
  const QString gefunden = QFontInfo(f).family();
  if (gefunden.contains(QLatin1String("MS Sans Serif"))) return f;
  f.setPointSizeF(7.5);
  // The boxes hold their captions in Arial's widths (Liberation Sans and Nimbus Sans share
  // them). A wider font in its place, as DejaVu Sans, the one font of a bare Debian, is set
  // smaller until a line of letters and digits is as wide as in Arial: the window keeps its
  // layout in every language.
  constexpr double kArialEm = 18.564;  // "a…z 0…9" in Arial, in ems
  const QString zeile = QStringLiteral("abcdefghijklmnopqrstuvwxyz 0123456789");
  const double soll = kArialEm * QFontInfo(f).pixelSize();
  // Half a point at a time: the font is drawn in whole pixels, so the line is measured at each.
  while (f.pointSizeF() > 6 && QFontMetricsF(f).horizontalAdvance(zeile) > soll * 1.04)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  return f;
}

QPixmap Bild(const char* name) {
  return QPixmap(QStringLiteral(":/zub/") + QLatin1String(name));
}

}  // namespace zub::app

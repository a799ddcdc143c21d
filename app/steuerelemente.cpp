// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/steuerelemente.h"

#include <QFontInfo>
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
  if (!gefunden.contains(QLatin1String("MS Sans Serif"))) f.setPointSizeF(7.5);
  return f;
}

QPixmap Bild(const char* name) {
  return QPixmap(QStringLiteral(":/zub/") + QLatin1String(name));
}

}  // namespace zub::app

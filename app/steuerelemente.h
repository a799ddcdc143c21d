// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls the windows need beyond Qt's own: a filled rectangle whose width is set in
// layout units, a label that reports clicks, and a straight line of one colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace zub::app {

// A filled rectangle with a border (the progress bar Shape_Fortschritt).
class Rechteck : public QWidget {
 public:
  explicit Rechteck(QWidget* parent = nullptr);

  void set_colour(const QColor& fuellung, const QColor& rand);
  QColor Fuellfarbe() const { return fuellung_; }
  QColor Randfarbe() const { return rand_; }
  // Width in 1/1440 inch; the height stays.
  void set_width(double einheiten);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fuellung_{Qt::red};
  QColor rand_{Qt::red};
};

// A label with a click handler (the device code boxes, the labels of the info window).
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void geklickt();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A line drawn as a thin filled strip of one colour.
class Linie : public QWidget {
 public:
  Linie(const QColor& farbe, QWidget* parent = nullptr);
};

}  // namespace zub::app

namespace zub::app {

// Puts a window in the middle of the screen it will appear on.
void zentrieren(QWidget* fenster);

// The windows' font: 8 point "MS Sans Serif", or the closest narrow sans font the system has,
// so the captions fit the boxes laid out for it.
QFont Fensterschrift();

// Loads one of the program's own pictures (toolbar, icons) from the resources.
QPixmap Bild(const char* name);

}  // namespace zub::app

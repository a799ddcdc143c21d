// SPDX-License-Identifier: GPL-3.0-or-later
// Info_Fenster: the program's name and the chips it was tested with; any click closes it.
// Instruction_Set: the picture Insructions.gif (source text and adapter wiring), scrolled by a
// vertical scroll bar.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QScrollBar;

namespace zub::app {

class Info_Fenster : public QWidget {
 public:
  explicit Info_Fenster(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class Instruction_Set : public QWidget {
 public:
  // bildpfad: where Insructions.gif is expected. A picture that cannot be loaded leaves only
  // the grey background and shows the warning box (modal, from the load handler).
  Instruction_Set(const QString& bildpfad, QWidget* parent = nullptr);

  QLabel* Picture_Box = nullptr;
  QScrollBar* Scroll_Bar = nullptr;

  // The scroll bar's value as the program counts it: 8500 with the thumb at the top, 0 at the
  // bottom.
  int Wert() const;

  static constexpr int kOben = 8500;

 private:
  void Laden(const QString& bildpfad);
  void Scroll_Bar_Change();
};

}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
// Info_Fenster: the program's name and the chips it was tested with; any click closes it. Its
// one button leads to the chip contents kept before every Burn (BackupWindow).
// Instruction_Set: the help page (app/help_page.h) in a text browser with a find field; its text
// can be selected and copied.
#pragma once

#include <QTextCursor>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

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
  QPushButton* backups_button = nullptr;
  // What the button does besides closing the window: the main window's list of backups.
  std::function<void()> show_backups;

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class Instruction_Set : public QWidget {
 public:
  // bildpfad: where Insructions.gif is expected, shown in the page's section on the parallel
  // port. A picture that cannot be loaded shows the warning box (modal, from the load handler),
  // and the page says there that it is missing.
  Instruction_Set(const QString& bildpfad, QWidget* parent = nullptr);

  QLineEdit* find_field = nullptr;  // Enter: the next place, Shift+Enter: the one before
  QLabel* find_status = nullptr;    // "nicht gefunden", else empty
  QTextBrowser* help_text = nullptr;

  // Selects the next (or previous) place of the find field's text in the page, from the present
  // selection on, going round at the end; false, with the selection kept, where there is none.
  bool find(bool rueckwaerts = false);

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override;

 private:
  void Laden(const QString& bildpfad);
  bool find_from(const QTextCursor& ab, bool rueckwaerts);
};

}  // namespace zub::app

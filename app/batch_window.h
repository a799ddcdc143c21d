// SPDX-License-Identifier: GPL-3.0-or-later
// BatchWindow: a production batch on the window's Brenner, the loop of zub burn --batch: the
// editor's text burnt into chip after chip, each with the next serial number and a row in the
// log. The counter and the log are the command line's files, so a batch here and one of zub burn
// --batch at another adapter share one range of numbers.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zub::app {

class Main_Fenster;

class BatchWindow : public QWidget {
 public:
  explicit BatchWindow(Main_Fenster& fenster);

  // Whether a batch runs (Start was pressed and it has not ended).
  bool running() const { return laeuft_; }

  QLineEdit* address_field = nullptr;
  QLineEdit* length_field = nullptr;
  QComboBox* form_field = nullptr;
  QLineEdit* start_field = nullptr;
  QLineEdit* step_field = nullptr;
  QLineEdit* counter_field = nullptr;
  QLineEdit* log_field = nullptr;
  QLineEdit* count_field = nullptr;
  QPushButton* start_button = nullptr;
  QLabel* message_label = nullptr;  // what went wrong, in red
  QLabel* chip_label = nullptr;     // the chip being burnt, or the last one's outcome
  QLabel* counts_label = nullptr;
  QLabel* serial_label = nullptr;
  QLabel* log_label = nullptr;
  QLabel* prompt_label = nullptr;  // what the operator does next

 protected:
  // A batch stops after the chip it is burning when the dialog closes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void start_or_stop();
  void run();
  void say(const QString& text);

  Main_Fenster& fenster_;
  bool laeuft_ = false;
  bool stopp_ = false;
};

}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of bytes in the editor's place: the table of HexGridModel, below it the address of the
// cursor, and the small input of Go to (Ctrl+G) and Find (Ctrl+F). Typing overwrites the byte
// under the cursor: two hex digits in the hexadecimal columns, one character in the others.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace zub::app {

class HexGridModel;

class HexGridView final : public QWidget {
 public:
  explicit HexGridView(QWidget* parent = nullptr);

  HexGridModel& model() { return *model_; }
  QTableView& table() { return *table_; }

  // Called after a byte was typed, with its address.
  void on_typed(std::function<void(uint32_t)> f) { typed_ = std::move(f); }
  // Shows a message (an address beyond the chip, a search without a hit); the window's box.
  void on_message(std::function<void(const QString&)> f) { message_ = std::move(f); }

  // The cursor to address (in the column it is in), scrolled into view.
  void go_to(uint32_t address);
  void open_go_to();
  void open_find();

 protected:
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  enum class Input { None, GoTo, Find };
  void show_input(Input art);
  void take_input();
  void hide_input();
  void show_address();
  bool type_key(const QString& text);
  // The table's widths follow its font: hex columns for two digits, character columns for one.
  void size_columns();

  HexGridModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* address_label_ = nullptr;
  QLabel* input_label_ = nullptr;
  QLineEdit* input_ = nullptr;
  QComboBox* find_mode_ = nullptr;
  Input input_art_ = Input::None;
  QString pending_digit_;  // the first of two hex digits typed
  std::function<void(uint32_t)> typed_;
  std::function<void(const QString&)> message_;
};

}  // namespace zub::app

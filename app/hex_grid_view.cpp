// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hex_grid_view.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

#include "app/hex_grid_model.h"
#include "app/masse.h"
#include "app/texte.h"

namespace zub::app {

// Builds the table on its own model, with fixed row and column sizes taken from one monospace
// font. Key presses to the table and to the input field go through eventFilter first. Return in
// the field runs take_input. A model reset resizes the columns and refreshes the address. Moving
// the cursor drops a half-typed digit. The input row starts hidden, so the address label shows.
HexGridView::HexGridView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("hex_grid"));
  model_ = new HexGridModel(this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("hex_table"));
  table_->setModel(model_);
  QFont schrift(QStringLiteral("Courier New"));
  schrift.setStyleHint(QFont::TypeWriter);
  schrift.setFixedPitch(true);
  schrift.setPointSize(9);
  table_->setFont(schrift);
  table_->verticalHeader()->setFont(schrift);
  table_->horizontalHeader()->setFont(schrift);
  // Every row and column the same size, set once: a chip of 16384 rows is laid out without
  // measuring a cell.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's line height plus 2 pixels; with Fixed sections no row is measured
  // from its content.
  table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(schrift).height() + 2);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Typing is the view's own: no cell editor opens.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table for the next widget instead of stepping from cell to cell.
  table_->setTabKeyNavigation(false);
  // The filter sees printable keys before the table does, so they overwrite bytes and never
  // trigger the table's keyboard search.
  table_->installEventFilter(this);
  size_columns();

  address_label_ = new QLabel(this);
  address_label_->setObjectName(QStringLiteral("hex_address_label"));
  input_label_ = new QLabel(this);
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("hex_input"));
  input_->installEventFilter(this);
  find_mode_ = new QComboBox(this);
  find_mode_->setObjectName(QStringLiteral("hex_find_mode"));
  find_mode_->addItem(qs(text::kSucheHex));
  find_mode_->addItem(qs(text::kSucheText));
  auto* zeile = new QHBoxLayout;
  zeile->setContentsMargins(0, 0, 0, 0);
  zeile->addWidget(address_label_, 1);
  zeile->addWidget(input_label_);
  zeile->addWidget(input_, 1);
  zeile->addWidget(find_mode_);
  auto* spalte = new QVBoxLayout(this);
  spalte->setContentsMargins(0, 0, 0, 0);
  spalte->setSpacing(2);
  spalte->addWidget(table_, 1);
  spalte->addLayout(zeile);
  // The row starts in the address state with input_art_ None, so Return in the field does nothing
  // until Ctrl+G or Ctrl+F sets a mode.
  hide_input();

  connect(input_, &QLineEdit::returnPressed, this, [this] { take_input(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    size_columns();
    show_address();
  });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // Without this, typing "3", moving, then typing "F" would write 3F into the new cell.
    pending_digit_.clear();
    show_address();
  });
  auto* gehe = new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this);
  // The shortcut fires only while focus is in this view or one of its children, so other widgets
  // keep their own bindings for these keys.
  gehe->setContext(Qt::WidgetWithChildrenShortcut);
  connect(gehe, &QShortcut::activated, this, [this] { open_go_to(); });
  auto* suche = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
  suche->setContext(Qt::WidgetWithChildrenShortcut);
  connect(suche, &QShortcut::activated, this, [this] { open_find(); });
  show_address();
}

void HexGridView::size_columns() {
  const QFontMetrics m(table_->font());
  // Widths follow the width of '0'. If '0' is 7 pixels wide, a hex column gets 2·7+8 = 22 pixels
  // and a character column 7+6 = 13.
  const int ziffer = m.horizontalAdvance(QLatin1Char('0'));
  for (int s = 0; s < HexGridModel::kColumns; ++s)
    table_->setColumnWidth(s, HexGridModel::is_ascii_column(s) ? ziffer + 6 : 2 * ziffer + 8);
}

void HexGridView::go_to(uint32_t address) {
  const QModelIndex jetzt = table_->currentIndex();
  // With no current cell the target is the hex column.
  const bool ascii = jetzt.isValid() && HexGridModel::is_ascii_column(jetzt.column());
  const QModelIndex ziel = model_->index_of(address, ascii);
  // If the model has no cell for the address, the index is invalid and the cursor stays where it
  // was.
  if (!ziel.isValid()) return;
  table_->setCurrentIndex(ziel);
  table_->scrollTo(ziel, QAbstractItemView::PositionAtCenter);
}

void HexGridView::show_address() {
  const std::optional<uint32_t> a = model_->address_of(table_->currentIndex());
  // With no current cell the label is emptied.
  address_label_->setText(a ? qs(text::kAdresseAnzeige).arg(model_->address_text(*a)) : QString());
}

void HexGridView::open_go_to() {
  show_input(Input::GoTo);
}

void HexGridView::open_find() {
  show_input(Input::Find);
}

void HexGridView::show_input(Input art) {
  // The field selects its old text, so typing replaces it; the mode box is visible only for Find.
  input_art_ = art;
  input_label_->setText(qs(art == Input::GoTo ? text::kGeheZu : text::kBytesSuchen));
  address_label_->hide();
  input_label_->show();
  input_->show();
  find_mode_->setVisible(art == Input::Find);
  input_->selectAll();
  input_->setFocus();
}

void HexGridView::hide_input() {
  input_art_ = Input::None;
  input_label_->hide();
  input_->hide();
  find_mode_->hide();
  address_label_->show();
}

// Go to parses the field; Find searches, with combo index 0 meaning a hex pattern, the first item
// added. On a miss, the model's reason goes to message_ if both are there. A hit moves the cursor.
// Find stays open so Return repeats the search; Go to closes and gives focus back to the table.
void HexGridView::take_input() {
  QString fehler;
  std::optional<uint32_t> ziel;
  if (input_art_ == Input::GoTo) {
    ziel = model_->parse_address(input_->text(), fehler);
  } else if (input_art_ == Input::Find) {
    // From the byte after the cursor, so Return again finds the next one.
    const std::optional<uint32_t> hier = model_->address_of(table_->currentIndex());
    ziel =
        model_->find(input_->text(), find_mode_->currentIndex() == 0, hier ? *hier + 1 : 0, fehler);
  }
  if (!ziel) {
    // The input stays for a correction.
    if (message_ && !fehler.isEmpty()) message_(fehler);
    return;
  }
  const bool weitersuchen = input_art_ == Input::Find;
  go_to(*ziel);
  if (!weitersuchen) {
    hide_input();
    table_->setFocus();
  }
}

// Returns whether the key changed a byte. The model's type_into does the writing. On success
// typed_ gets the address and the cursor moves on. When the next cell is set, currentChanged
// clears pending_digit_ as well.
bool HexGridView::type_key(const QString& text) {
  const QModelIndex jetzt = table_->currentIndex();
  const std::optional<uint32_t> a = model_->address_of(jetzt);
  if (!a) return false;
  if (HexGridModel::is_ascii_column(jetzt.column())) {
    if (!model_->type_into(jetzt, text)) return false;
  } else {
    // The first digit waits for the second; the byte changes with both.
    if (pending_digit_.isEmpty()) {
      // Only a single hex digit is held: "g" or a two-character text is refused and nothing is
      // stored. "3" then "f" hands "3f" to type_into.
      if (text.size() != 1 || !QStringLiteral("0123456789abcdefABCDEF").contains(text[0]))
        return false;
      pending_digit_ = text;
      return true;
    }
    const QString byte = pending_digit_ + text;
    pending_digit_.clear();
    // If the model refuses the pair, both digits are gone and must be typed again.
    if (!model_->type_into(jetzt, byte)) return false;
  }
  if (typed_) typed_(*a);
  // On to the next byte, in the same column kind.
  const QModelIndex weiter =
      model_->index_of(*a + 1, HexGridModel::is_ascii_column(jetzt.column()));
  if (weiter.isValid()) {
    table_->setCurrentIndex(weiter);
    table_->scrollTo(weiter);
  } else {
    // At the last address there is no next cell; the cursor stays on the byte just written.
    pending_digit_.clear();
  }
  return true;
}

// Only key presses are handled. In the field, Escape closes the row and returns focus to the
// table; every other key goes on to the field. In the table, a printable key without Ctrl or Alt
// is consumed whether or not type_key used it. Arrows and Ctrl combinations reach the table.
bool HexGridView::eventFilter(QObject* objekt, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(objekt, e);
  auto* k = static_cast<QKeyEvent*>(e);
  if (objekt == input_) {
    if (k->key() == Qt::Key_Escape) {
      hide_input();
      table_->setFocus();
      return true;
    }
    return false;
  }
  if (objekt == table_) {
    const QString text = k->text();
    const bool zeichen = !text.isEmpty() && text[0].isPrint() &&
                         !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (zeichen) {
      type_key(text);
      return true;  // a key that is no byte does nothing, not a jump to a matching cell
    }
  }
  return QWidget::eventFilter(objekt, e);
}

}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
// The chip's bytes as a table of 16 a row: columns 0 to 15 the bytes in hexadecimal, 16 to 31
// the same bytes as Windows-1252 characters, the row's address in the vertical header. Typing
// overwrites bytes; a typed byte stays marked, as do the bytes a verify found different, until
// the marks are cleared (the next Read or Burn).
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zub::app {

class HexGridModel final : public QAbstractTableModel {
 public:
  static constexpr int kBytesPerRow = 16;
  static constexpr int kColumns = 2 * kBytesPerRow;

  explicit HexGridModel(QObject* parent = nullptr);

  // A new content. The marks go with the old one, unless keep_marks and the size is the same
  // (the same chip's text shown again).
  void set_bytes(std::span<const uint8_t> bytes, bool keep_marks = false);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Digits of the address column: 4 up to 64 KiB, 5 for the larger chips.
  int address_digits() const;
  // "0012h" in the column's width.
  QString address_text(uint32_t address) const;

  // The cell of an address in the hexadecimal or the character column, and back.
  QModelIndex index_of(uint32_t address, bool ascii = false) const;
  static bool is_ascii_column(int column) { return column >= kBytesPerRow; }
  std::optional<uint32_t> address_of(const QModelIndex& index) const;

  // One byte typed: in the hexadecimal column one or two hex digits, in the character column
  // one character Windows-1252 holds. False (nothing changes) for anything else.
  bool type_into(const QModelIndex& index, const QString& text);

  bool changed(uint32_t address) const;
  bool differs(uint32_t address) const;
  // The bytes a verify found different (marked until the next clear_marks).
  void mark_differing(std::span<const uint32_t> addresses);
  void clear_marks();

  // An address typed for Go to: hexadecimal, with or without "h" or "0x"; nothing with the
  // reason in fehler for a text that is no address or an address beyond the chip.
  std::optional<uint32_t> parse_address(const QString& text, QString& fehler) const;
  // The next occurrence at or after from (then from the start), of hexadecimal bytes ("41 42",
  // "4142") or of a text in Windows-1252; nothing with the reason in fehler.
  std::optional<uint32_t> find(const QString& text, bool hex, uint32_t from, QString& fehler) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void mark_row(uint32_t address);

  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> marks_;  // per byte: kChanged | kDiffers
};

}  // namespace zub::app

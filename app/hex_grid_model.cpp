// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hex_grid_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <string>

#include "app/masse.h"
#include "app/texte.h"
#include "common/cp1252.h"

namespace zub::app {

namespace {

// Bit flags kept per byte in marks_; both can be set at once, as for a byte that was typed and
// then found different by a verify.
constexpr uint8_t kChanged = 1;
constexpr uint8_t kDiffers = 2;

// Typed bytes in yellow, the differences a verify found in red: a byte that is both shows red,
// the chip's disagreement being the news.
const QColor& changed_colour() {
  static const QColor c(255, 240, 150);
  return c;
}
const QColor& differs_colour() {
  static const QColor c(255, 170, 170);
  return c;
}

// The character a byte shows as: Windows-1252, a dot for the control characters (and for the
// five codes the code page leaves unassigned, which are control characters in Unicode).
QChar character_of(uint8_t byte) {
  // Codes below 20h and from 7Fh to 9Fh show as a dot, so no control character reaches the grid;
  // 0x41 shows as 'A', 0x0D as '.'.
  const char32_t c = cp1252::to_unicode(byte);
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return QLatin1Char('.');
  return QChar(static_cast<char16_t>(c));
}

// Gives the digit's value or -1, so callers use it both to test a character and to convert it.
int hex_digit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// "41 42", "4142", "41,42": pairs of hex digits, blanks and commas between them allowed; nothing
// for anything else.
std::optional<std::vector<uint8_t>> hex_bytes(const QString& text) {
  // Separators are dropped before pairing, so pairs need not line up with them: "4 142" gives the
  // same 41h 42h as "41 42"; "414" leaves an odd digit and is refused.
  QString ziffern;
  for (const QChar c : text) {
    if (c.isSpace() || c == QLatin1Char(',')) continue;
    if (hex_digit(c) < 0) return std::nullopt;
    ziffern += c;
  }
  if (ziffern.isEmpty() || ziffern.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (qsizetype i = 0; i < ziffern.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(hex_digit(ziffern[i]) * 16 + hex_digit(ziffern[i + 1])));
  return bytes;
}

}  // namespace

HexGridModel::HexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void HexGridModel::set_bytes(std::span<const uint8_t> bytes, bool keep_marks) {
  // The reset brackets the change so views drop every index and row count they hold before the
  // size changes.
  beginResetModel();
  // Compared before the assignment, since afterwards bytes_ already has the new size; otherwise
  // the marks are reset to zero for each byte.
  const bool bleiben = keep_marks && bytes.size() == bytes_.size();
  bytes_.assign(bytes.begin(), bytes.end());
  if (!bleiben) marks_.assign(bytes_.size(), 0);
  endResetModel();
}

int HexGridModel::address_digits() const {
  // The highest address of 64 KiB is FFFFh; the larger chips need a fifth digit.
  return bytes_.size() > 0x10000 ? 5 : 4;
}

QString HexGridModel::address_text(uint32_t address) const {
  // Zero-padded to address_digits and upper-cased: address 0x12 gives "0012h", or "00012h" for a
  // chip above 64 KiB.
  return QStringLiteral("%1").arg(address, address_digits(), 16, QLatin1Char('0')).toUpper() +
         QLatin1Char('h');
}

// Address 0x23 is row 2, column 3, or column 19 in the character half; an address past the end
// gives an invalid index.
QModelIndex HexGridModel::index_of(uint32_t address, bool ascii) const {
  if (address >= bytes_.size()) return {};
  const int spalte = static_cast<int>(address % kBytesPerRow);
  return index(static_cast<int>(address / kBytesPerRow), ascii ? spalte + kBytesPerRow : spalte);
}

std::optional<uint32_t> HexGridModel::address_of(const QModelIndex& index) const {
  if (!index.isValid()) return std::nullopt;
  // The column modulo 16 maps both cells of a byte to the same address: row 2, column 19 gives 35.
  // Cells in the unused tail of a partial last row fall beyond the size and give nothing.
  const auto a = static_cast<uint32_t>(index.row() * kBytesPerRow + index.column() % kBytesPerRow);
  if (a >= bytes_.size()) return std::nullopt;
  return a;
}

bool HexGridModel::type_into(const QModelIndex& index, const QString& text) {
  const std::optional<uint32_t> a = address_of(index);
  if (!a) return false;
  uint8_t wert = 0;
  if (is_ascii_column(index.column())) {
    // One UTF-16 unit, or a surrogate pair holding one character above FFFFh; such a character is
    // not in Windows-1252 and is refused just below.
    if (text.size() != 1 && !(text.size() == 2 && text[0].isHighSurrogate())) return false;
    const char32_t c = text.toUcs4().value(0);
    const uint8_t code = cp1252::from_unicode(c);
    // '?' is what the code page gives for a character it does not hold.
    if (code == '?' && c != U'?') return false;
    wert = code;
  } else {
    // One or two hex digits: "F" gives 0Fh, "1F" gives 1Fh; three digits or an empty text are
    // refused.
    if (text.isEmpty() || text.size() > 2) return false;
    int v = 0;
    for (const QChar c : text) {
      const int d = hex_digit(c);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    wert = static_cast<uint8_t>(v);
  }
  // A byte typed over with its own value gets no mark; the cells are refreshed either way.
  if (bytes_[*a] != wert) {
    bytes_[*a] = wert;
    marks_[*a] |= kChanged;
  }
  mark_row(*a);
  return true;
}

bool HexGridModel::changed(uint32_t address) const {
  return address < marks_.size() && (marks_[address] & kChanged);
}

bool HexGridModel::differs(uint32_t address) const {
  return address < marks_.size() && (marks_[address] & kDiffers);
}

void HexGridModel::mark_differing(std::span<const uint32_t> addresses) {
  // Only the kDiffers bits of the earlier verify are cleared; the kChanged marks of typed bytes
  // stay. Addresses past the end are skipped.
  for (uint8_t& m : marks_)
    m &= static_cast<uint8_t>(~kDiffers);
  for (const uint32_t a : addresses)
    if (a < marks_.size()) marks_[a] |= kDiffers;
  // One dataChanged over the whole table, for the background role only; on an empty table,
  // index(rowCount() - 1, …) would be invalid, hence the check.
  if (!bytes_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::BackgroundRole});
}

void HexGridModel::clear_marks() {
  std::fill(marks_.begin(), marks_.end(), 0);
  if (!bytes_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::BackgroundRole});
}

// Signals the hex cell and the character cell of the byte separately, with no role list, so views
// refresh both text and colour.
void HexGridModel::mark_row(uint32_t address) {
  const QModelIndex hex = index_of(address), zeichen = index_of(address, true);
  emit dataChanged(hex, hex);
  emit dataChanged(zeichen, zeichen);
}

std::optional<uint32_t> HexGridModel::parse_address(const QString& text, QString& fehler) const {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    t = t.mid(2);
  else if (t.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
    t.chop(1);
  // At most eight hex digits, so the value fits toULongLong without overflow and the range check
  // below decides. "0x1F" and "1Fh" both become "1F"; "0x1Fh" keeps its h and is refused.
  bool ok = !t.isEmpty() && t.size() <= 8;
  for (const QChar c : t)
    ok = ok && hex_digit(c) >= 0;
  if (!ok) {
    fehler = qs(text::kKeineAdresse).arg(text.trimmed());
    return std::nullopt;
  }
  const uint64_t a = t.toULongLong(nullptr, 16);
  if (a >= bytes_.size()) {
    // On a 256-byte chip, "100" is refused and the message names the last address as "00FF", with
    // the "h" chopped off.
    const uint32_t letzte = bytes_.empty() ? 0 : static_cast<uint32_t>(bytes_.size() - 1);
    fehler = qs(text::kAdresseJenseits)
                 .arg(QString::number(a, 16).toUpper(), address_text(letzte).chopped(1));
    return std::nullopt;
  }
  return static_cast<uint32_t>(a);
}

std::optional<uint32_t> HexGridModel::find(const QString& text, bool hex, uint32_t from,
                                           QString& fehler) const {
  if (text.isEmpty()) {
    fehler = qs(text::kNichtsZuSuchen);
    return std::nullopt;
  }
  std::vector<uint8_t> muster;
  if (hex) {
    const std::optional<std::vector<uint8_t>> b = hex_bytes(text);
    if (!b) {
      fehler = qs(text::kKeineHexBytes).arg(text);
      return std::nullopt;
    }
    muster = *b;
  } else {
    const std::string s = cp1252::from_utf8(text.toStdString());
    muster.assign(s.begin(), s.end());
  }
  const auto beginn = bytes_.begin() + std::min<std::size_t>(from, bytes_.size());
  auto treffer = std::search(beginn, bytes_.end(), muster.begin(), muster.end());
  if (treffer == bytes_.end()) {
    // On from the start, up to what overlaps from.
    const auto ende = bytes_.begin() + std::min(bytes_.size(), from + muster.size() - 1);
    // The second pass covers the starts before from: for a 2-byte pattern and from 100, the range
    // ends at 101, so a match starting at 99 is still found; starts from 100 on were searched
    // already.
    treffer = std::search(bytes_.begin(), ende, muster.begin(), muster.end());
    // std::search reports failure with the end of the range it was given, which is turned into
    // bytes_.end() so that one test below covers both passes.
    if (treffer == ende) treffer = bytes_.end();
  }
  if (treffer == bytes_.end()) {
    fehler = qs(text::kSucheNichtGefunden).arg(text);
    return std::nullopt;
  }
  return static_cast<uint32_t>(treffer - bytes_.begin());
}

int HexGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Rounded up: 300 bytes make 19 rows, the last one holding 12.
  return static_cast<int>((bytes_.size() + kBytesPerRow - 1) / kBytesPerRow);
}

int HexGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
  const std::optional<uint32_t> a = address_of(index);
  if (!a) return {};
  const uint8_t wert = bytes_[*a];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Display and edit text are the same, so an editor opens with the two digits or the
      // character shown.
      if (is_ascii_column(index.column())) return QString(character_of(wert));
      return QStringLiteral("%1").arg(wert, 2, 16, QLatin1Char('0')).toUpper();
    case Qt::BackgroundRole:
      if (marks_[*a] & kDiffers) return QBrush(differs_colour());
      if (marks_[*a] & kChanged) return QBrush(changed_colour());
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignCenter);
    default:
      return {};
  }
}

// Only edits are accepted; type_into validates the text, sets the marks and signals the changed
// cells.
bool HexGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  return type_into(index, value.toString());
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row 3 is headed "0030": its first address without the "h".
  if (orientation == Qt::Vertical)
    return address_text(static_cast<uint32_t>(section) * kBytesPerRow).chopped(1);
  // Character columns carry one digit, 0 to F; hex columns carry two, 00 to 0F.
  if (is_ascii_column(section)) return QString::number(section - kBytesPerRow, 16).toUpper();
  return QStringLiteral("%1").arg(section, 2, 16, QLatin1Char('0')).toUpper();
}

Qt::ItemFlags HexGridModel::flags(const QModelIndex& index) const {
  // Cells past the end of a partial last row cannot be selected or edited.
  if (!address_of(index)) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

}  // namespace zub::app

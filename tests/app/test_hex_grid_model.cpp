// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of bytes beside the editor: what its cells show, typing in either column, the marks,
// Go to and Find, and what it refuses.
#include <gtest/gtest.h>

#include <QBrush>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/hex_grid_model.h"

// Declared in the namespace that holds QString so that googletest finds it by argument-dependent
// lookup, and a failed QString comparison prints the text in quotes rather than as raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zub::test {
namespace {

using app::HexGridModel;

// Fills n bytes with 0xFF and copies the text's bytes in from offset at. Indexing is unchecked, so
// at plus the text's length must not exceed n. For example, bytes_with(256, "ZUB Testchip", 0)
// sets bytes 0 to 0x0B and leaves the rest at 0xFF.
std::vector<uint8_t> bytes_with(std::size_t n, const std::string& text, uint32_t at) {
  std::vector<uint8_t> b(n, 0xFF);
  for (std::size_t i = 0; i < text.size(); ++i)
    b[at + i] = static_cast<uint8_t>(text[i]);
  return b;
}

QString shown(const HexGridModel& m, uint32_t address, bool ascii) {
  return m.data(m.index_of(address, ascii)).toString();
}

TEST(HexGridModel, SixteenBytesARowWithTheAddressInTheChipsWidth) {
  HexGridModel m;
  std::vector<uint8_t> b(32768);
  b[0x12] = 0x41;
  b[0x13] = 0x07;  // a control character
  b[0x14] = 0x80;  // the euro sign of Windows-1252
  b[0x15] = 0xE4;  // ä
  b[0x16] = 0x81;  // unassigned in Windows-1252
  m.set_bytes(b);
  // At sixteen bytes a row, 32768 bytes give 2048 rows. The 32 columns are sixteen hex cells
  // followed by sixteen text cells, so the text cell of 0x12 sits at column 18, sixteen to the
  // right of its hex cell at column 2, and header 31 reads the single digit F.
  EXPECT_EQ(m.rowCount(), 2048);
  EXPECT_EQ(m.columnCount(), 32);
  EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), "0010");
  EXPECT_EQ(m.headerData(2047, Qt::Vertical).toString(), "7FF0");
  EXPECT_EQ(m.headerData(15, Qt::Horizontal).toString(), "0F");
  EXPECT_EQ(m.headerData(31, Qt::Horizontal).toString(), "F");
  EXPECT_EQ(m.index_of(0x12), m.index(1, 2));
  EXPECT_EQ(m.index_of(0x12, true), m.index(1, 18));
  // The text column decodes through Windows-1252, and both the control character 0x07 and the
  // unassigned 0x81 fall back to a dot.
  const std::pair<uint32_t, const char*> zellen[] = {
      {0x12, "A"}, {0x13, "."}, {0x14, "€"}, {0x15, "ä"}, {0x16, "."}};
  for (const auto& [a, zeichen] : zellen)
    EXPECT_EQ(shown(m, a, true), QString::fromUtf8(zeichen)) << a;
  EXPECT_EQ(shown(m, 0x12, false), "41");
  EXPECT_EQ(shown(m, 0x14, false), "80");
  EXPECT_EQ(m.address_text(0x12), "0012h");

  // The two largest chips need a fifth digit, a 24C512 does not.
  m.set_bytes(std::vector<uint8_t>(65536));
  // Four digits last up to 65536 bytes, whose last row starts at FFF0; from 131072 bytes on, every
  // row label is padded to five digits, so row 1 reads 00010.
  EXPECT_EQ(m.headerData(4095, Qt::Vertical).toString(), "FFF0");
  m.set_bytes(std::vector<uint8_t>(131072));
  EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), "00010");
  m.set_bytes(std::vector<uint8_t>(262144));
  EXPECT_EQ(m.headerData(16383, Qt::Vertical).toString(), "3FFF0");
  EXPECT_EQ(m.address_text(0x3FFFF), "3FFFFh");
}

TEST(HexGridModel, TypingOverwritesAByteInEitherColumnAndMarksIt) {
  HexGridModel m;
  m.set_bytes(std::vector<uint8_t>(256, 0xFF));
  EXPECT_TRUE(m.type_into(m.index_of(0x10), "41"));
  EXPECT_TRUE(m.type_into(m.index_of(0x11), "a"));  // one digit: 0Ah
  EXPECT_TRUE(m.type_into(m.index_of(0x12, true), "B"));
  // The euro sign is encoded back through Windows-1252, which is why 0x13 ends up holding 0x80.
  EXPECT_TRUE(m.type_into(m.index_of(0x13, true), QString::fromUtf8("€")));
  EXPECT_TRUE(m.setData(m.index_of(0x14), "7f"));
  EXPECT_EQ(m.bytes()[0x10], 0x41);
  EXPECT_EQ(m.bytes()[0x11], 0x0A);
  EXPECT_EQ(m.bytes()[0x12], 'B');
  EXPECT_EQ(m.bytes()[0x13], 0x80);
  EXPECT_EQ(m.bytes()[0x14], 0x7F);
  EXPECT_EQ(shown(m, 0x10, true), "A");
  for (uint32_t a = 0x10; a <= 0x14; ++a) {
    EXPECT_TRUE(m.changed(a)) << a;
    EXPECT_TRUE(m.data(m.index_of(a), Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush)
        << a;
  }
  // The same value typed again changes nothing, and nothing is marked for it.
  EXPECT_TRUE(m.type_into(m.index_of(0x20), "FF"));
  EXPECT_FALSE(m.changed(0x20));
  EXPECT_FALSE(m.data(m.index_of(0x20), Qt::BackgroundRole).isValid());
}

TEST(HexGridModel, RefusesWhatIsNoByte) {
  HexGridModel m;
  m.set_bytes(std::vector<uint8_t>(256, 0xFF));
  // Each pair names the column, true for text, and the input. In hex only one or two hex digits
  // are accepted, with no blank, sign or empty string; in text exactly one character that
  // Windows-1252 has is accepted.
  const std::pair<bool, const char*> falsch[] = {
      {false, "G1"}, {false, "123"}, {false, ""}, {false, " 1"},
      {false, "+1"}, {true, "AB"},   {true, ""},  {true, "∑"},  // no character of Windows-1252
  };
  for (const auto& [ascii, text] : falsch)
    EXPECT_FALSE(m.type_into(m.index_of(0x10, ascii), QString::fromUtf8(text))) << text;
  EXPECT_EQ(m.bytes(), std::vector<uint8_t>(256, 0xFF));
  EXPECT_FALSE(m.changed(0x10));
  // Past the chip's end, and a role that is no edit.
  EXPECT_FALSE(m.type_into(m.index(16, 0), "41"));
  EXPECT_FALSE(m.setData(m.index_of(0x10), "41", Qt::DisplayRole));
  // A question mark is a character of its own, not the sign of one the code page lacks.
  EXPECT_TRUE(m.type_into(m.index_of(0x10, true), "?"));
  EXPECT_EQ(m.bytes()[0x10], '?');
}

TEST(HexGridModel, MarksStayUntilClearedAndDifferencesAreMarkedApart) {
  HexGridModel m;
  m.set_bytes(std::vector<uint8_t>(256, 0));
  m.type_into(m.index_of(0x01), "11");
  const std::vector<uint32_t> anders{0x01, 0x14, 0xFF};
  // Each mark_differing call replaces the set of differing addresses, and that set is kept apart
  // from the typed marks, so 0x01 stays changed while also being marked different.
  m.mark_differing(anders);
  EXPECT_TRUE(m.differs(0x14));
  EXPECT_TRUE(m.differs(0xFF));
  EXPECT_FALSE(m.differs(0x13));
  EXPECT_TRUE(m.changed(0x01));
  const QBrush getippt = m.data(m.index_of(0x02), Qt::BackgroundRole).value<QBrush>();
  const QBrush verschieden = m.data(m.index_of(0x14), Qt::BackgroundRole).value<QBrush>();
  EXPECT_NE(verschieden.color(), getippt.color());
  // A byte typed and found different shows the difference.
  EXPECT_EQ(m.data(m.index_of(0x01), Qt::BackgroundRole).value<QBrush>().color(),
            verschieden.color());
  EXPECT_EQ(m.data(m.index_of(0x14, true), Qt::BackgroundRole).value<QBrush>().color(),
            verschieden.color());

  // The same chip's text again keeps the marks; another size or a plain set_bytes does not.
  m.set_bytes(std::vector<uint8_t>(256, 0), true);
  EXPECT_TRUE(m.changed(0x01));
  EXPECT_TRUE(m.differs(0x14));
  m.mark_differing({});  // the next verify found none
  EXPECT_FALSE(m.differs(0x14));
  EXPECT_TRUE(m.changed(0x01));
  // clear_marks drops the typed mark that the empty mark_differing call above left in place.
  m.clear_marks();
  EXPECT_FALSE(m.changed(0x01));
  m.type_into(m.index_of(0x01), "22");
  // With a different size the keep flag does not help, so the mark typed at 0x01 is gone.
  m.set_bytes(std::vector<uint8_t>(512, 0), true);
  EXPECT_FALSE(m.changed(0x01));
}

TEST(HexGridModel, GoToTakesHexadecimalAddressesWithinTheChip) {
  HexGridModel m;
  m.set_bytes(std::vector<uint8_t>(32768));
  // Accepted forms are bare digits, a 0x prefix, an h or H suffix, either letter case and
  // surrounding blanks; on success the error text stays empty.
  const std::pair<const char*, uint32_t> gut[] = {
      {"12", 0x12}, {"0012h", 0x12}, {"0x7fff", 0x7FFF}, {" 7FFFH ", 0x7FFF}, {"0", 0}};
  for (const auto& [text, a] : gut) {
    QString fehler;
    EXPECT_EQ(m.parse_address(text, fehler), std::optional<uint32_t>(a)) << text;
    EXPECT_TRUE(fehler.isEmpty());
  }
  // 8000h is one past the last address of a 32768-byte chip. Nine digits, non-hex letters, an
  // empty string and a lone suffix are each refused, with the input quoted in the message.
  const std::pair<const char*, const char*> schlecht[] = {
      {"8000", "Adresse 8000h liegt jenseits des Chips (letzte Adresse 7FFFh)."},
      {"123456789", "„123456789“ ist keine hexadezimale Adresse."},
      {"zwölf", "„zwölf“ ist keine hexadezimale Adresse."},
      {"", "„“ ist keine hexadezimale Adresse."},
      {"h", "„h“ ist keine hexadezimale Adresse."},
  };
  for (const auto& [text, meldung] : schlecht) {
    QString fehler;
    EXPECT_EQ(m.parse_address(QString::fromUtf8(text), fehler), std::nullopt) << text;
    EXPECT_EQ(fehler, QString::fromUtf8(meldung));
  }
  // For 262144 bytes the last address is 3FFFF, so 40000 is the first one refused.
  m.set_bytes(std::vector<uint8_t>(262144));
  QString fehler;
  EXPECT_EQ(m.parse_address("40000", fehler), std::nullopt);
  EXPECT_EQ(fehler, "Adresse 40000h liegt jenseits des Chips (letzte Adresse 3FFFFh).");
}

TEST(HexGridModel, FindsHexadecimalBytesAndTextFromTheCursorOn) {
  HexGridModel m;
  m.set_bytes(bytes_with(256, "ZUB Testchip", 0x00));
  std::vector<uint8_t> b = m.bytes();
  b[0x80] = 'Z';
  b[0x81] = 'U';
  b[0x82] = 'B';
  b[0x90] = 0xE4;  // ä
  m.set_bytes(b);
  struct Fall {
    const char* text;
    bool hex;
    uint32_t von;
    uint32_t gefunden;
  };
  // Each case gives the search text, hex or text mode, the start address and the expected hit. The
  // start is inclusive, since searching from 0 finds the match at 0. The search wraps: "5a,55"
  // from 0x81 and "chip" from 0xFE find nothing later and return 0x00 and 0x08. Hex bytes may be
  // joined or separated by blanks or commas.
  const Fall faelle[] = {{"5A 55 42", true, 0, 0x00}, {"5A5542", true, 1, 0x80},
                         {"5a,55", true, 0x81, 0x00}, {"Testchip", false, 0, 0x04},
                         {"ZUB", false, 1, 0x80},     {"ä", false, 0, 0x90},
                         {"E4", true, 0, 0x90},       {"chip", false, 0xFE, 0x08}};
  for (const Fall& f : faelle) {
    QString fehler;
    EXPECT_EQ(m.find(QString::fromUtf8(f.text), f.hex, f.von, fehler),
              std::optional<uint32_t>(f.gefunden))
        << f.text;
    EXPECT_TRUE(fehler.isEmpty()) << f.text;
  }
  // Letters that are not hex and an odd digit count such as 414 are rejected with a format
  // message. A valid pattern absent from the bytes is reported as not found, and an empty text has
  // nothing to search.
  const std::tuple<const char*, bool, const char*> fehlschlaege[] = {
      {"Testchip", true, "„Testchip“ sind keine hexadezimalen Bytes (etwa „41 42“ oder „4142“)."},
      {"414", true, "„414“ sind keine hexadezimalen Bytes (etwa „41 42“ oder „4142“)."},
      {"00 11", true, "„00 11“ nicht gefunden."},
      {"ZUX", false, "„ZUX“ nicht gefunden."},
      {"", false, "Nichts zu suchen."},
  };
  for (const auto& [text, hex, meldung] : fehlschlaege) {
    QString fehler;
    EXPECT_EQ(m.find(QString::fromUtf8(text), hex, 0, fehler), std::nullopt) << text;
    EXPECT_EQ(fehler, QString::fromUtf8(meldung));
  }
}

}  // namespace
}  // namespace zub::test

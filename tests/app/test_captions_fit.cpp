// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every window fits its control, in German and in English: each control's text
// measured with the control's own font against the room the control leaves it. The windows keep
// their layout in both languages; an English text that would be cut needs a shorter wording.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fehler_fenster.h"
#include "app/info_fenster.h"
#include "app/option_fenster.h"
#include "app/texte.h"
#include "common/message.h"
#include "tests/app/hilfen.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

// The text as it is drawn: a mnemonic's "&" is not, "&&" is one "&".
QString shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// The room a line of text takes where it is drawn: blanks at either end pad a caption for its
// column and may run past the box, the characters between them may not. The line stands at the
// left, right or centre of a box breite wide.
std::optional<int> overrun(const QFontMetrics& m, const QString& zeile, int breite,
                           Qt::Alignment ausrichtung) {
  const int ganz = m.horizontalAdvance(zeile);
  const qsizetype erstes = zeile.size() - QString(zeile).remove(QRegularExpression("^ +")).size();
  const int vorn = m.horizontalAdvance(zeile.left(erstes));
  const int hinten = ganz - m.horizontalAdvance(zeile.trimmed()) - vorn;
  const int links = ausrichtung & Qt::AlignRight     ? breite - ganz
                    : ausrichtung & Qt::AlignHCenter ? (breite - ganz) / 2
                                                     : 0;
  const int anfang = links + vorn;
  const int ende = links + ganz - hinten;
  if (anfang >= 0 && ende <= breite) return std::nullopt;
  return ende - anfang;
}

// Why the control's text does not fit it; nothing when it does.
std::optional<std::string> cut(QWidget* w) {
  const QFontMetrics m(w->font());
  QStyle* stil = w->style();
  auto grund = [w](const QString& text, int braucht, int hat) {
    return "\"" + text.toStdString() + "\" needs " + std::to_string(braucht) + " px, " +
           w->objectName().toStdString() + " has " + std::to_string(hat);
  };
  auto zu_niedrig = [&](const QString& text, int hoehe) -> std::optional<std::string> {
    const int braucht =
        m.lineSpacing() * static_cast<int>(text.count(QLatin1Char('\n'))) + m.height();
    if (braucht > hoehe) return grund(text, braucht, hoehe);
    return std::nullopt;
  };
  if (auto* k = qobject_cast<QRadioButton*>(w); k || qobject_cast<QCheckBox*>(w)) {
    // The text follows the indicator and the gap after it.
    auto* b = static_cast<QAbstractButton*>(w);
    const QString text = shown(b->text());
    const int zeichen = k ? stil->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                          : stil->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    const int abstand = k ? stil->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w)
                          : stil->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    const int platz = w->width() - zeichen - abstand;
    if (const auto braucht = overrun(m, text, platz, Qt::AlignLeft))
      return grund(text, *braucht, platz);
    return zu_niedrig(text, w->height());
  }
  if (auto* k = qobject_cast<QPushButton*>(w)) {
    const QString text = shown(k->text());
    const int rand = stil->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                     stil->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    const int platz = w->width() - 2 * rand;
    if (const auto braucht = overrun(m, text, platz, Qt::AlignHCenter))
      return grund(text, *braucht, platz);
    return zu_niedrig(text, w->height());
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    // The title stands in the frame's top line, set in from its left end and with a gap on
    // either side of it.
    const QString text = shown(g->title());
    const int platz = w->width() - 2 * m.horizontalAdvance(QLatin1Char(' ')) - 16;
    if (const auto braucht = overrun(m, text, platz, Qt::AlignLeft))
      return grund(text, *braucht, platz);
    return std::nullopt;
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Each entry beside the arrow, as Qt sizes a list for its widest entry.
    const int braucht = c->sizeHint().width();
    if (braucht > w->width()) return grund(c->currentText(), braucht, w->width());
    return zu_niedrig(c->currentText(), w->height());
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->textFormat() == Qt::RichText) return std::nullopt;
    const QString text = l->buddy() ? shown(l->text()) : l->text();
    if (l->wordWrap()) {
      // The label breaks its lines itself: what it needs at its width, and no word wider.
      const int hoehe = l->heightForWidth(l->width());
      if (hoehe > l->height()) return grund(text, hoehe, l->height());
      const QRect platz = l->contentsRect();
      for (const QString& wort : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (m.horizontalAdvance(wort) > platz.width())
          return grund(wort, m.horizontalAdvance(wort), platz.width());
      return std::nullopt;
    }
    // The room inside the frame and margins; a framed label sets its text in by half an "x"
    // on the side it is aligned to.
    QRect platz = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int einzug = l->indent() >= 0      ? l->indent()
                       : l->frameWidth() > 0 ? m.horizontalAdvance(QLatin1Char('x')) / 2
                                             : 0;
    if (!(l->alignment() & Qt::AlignHCenter)) platz.setWidth(platz.width() - einzug);
    for (const QString& zeile : text.split(QLatin1Char('\n')))
      if (const auto braucht = overrun(m, zeile, platz.width(), l->alignment()))
        return grund(zeile, *braucht, platz.width());
    return zu_niedrig(text, platz.height());
  }
  return std::nullopt;
}

// Every captioned control of the window: labels (not pictures), buttons, option buttons, group
// boxes and lists of choices. The toolbar's buttons have pictures, no captions.
void expect_captions_fit(QWidget* fenster) {
  int gemessen = 0;
  for (QWidget* w : fenster->findChildren<QWidget*>()) {
    if (qobject_cast<QToolButton*>(w)) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty()) continue;
    const bool beschriftet = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w);
    if (!beschriftet) continue;
    ++gemessen;
    if (const std::optional<std::string> grund = cut(w))
      ADD_FAILURE() << fenster->objectName().toStdString() << ": " << *grund;
  }
  EXPECT_GT(gemessen, 0) << fenster->objectName().toStdString();
}

enum class Sprache { Deutsch, Englisch };

class CaptionsFit : public Fenstertest, public ::testing::WithParamInterface<Sprache> {
 protected:
  void SetUp() override {
    Fenstertest::SetUp();
    if (GetParam() == Sprache::Englisch) englisch_.emplace();
  }
  void TearDown() override {
    Fenstertest::TearDown();
    englisch_.reset();
  }
  std::optional<EnglishTexts> englisch_;
};

TEST_P(CaptionsFit, OptionsWindow) {
  // A type no button stands for, and a first start without a Brenner: the two notes that show
  // only then have their texts too.
  ZUB_Modul m;
  m.IC_Typ = "93C46";
  app::ProgrammerChoice wahl;
  wahl.nichts_gefunden = true;
  app::Option_Fenster o(m, {}, {}, std::move(wahl));
  o.show();
  ASSERT_FALSE(o.unknown_type_label->text().isEmpty());
  expect_captions_fit(&o);
}

TEST_P(CaptionsFit, InfoAndHelpWindows) {
  app::Info_Fenster info;
  info.show();
  expect_captions_fit(&info);
  app::Instruction_Set hilfe(QString::fromStdString((bilder_ / "Insructions.gif").string()));
  hilfe.show();
  expect_captions_fit(&hilfe);
}

TEST_P(CaptionsFit, ErrorWindows) {
  QWidget hauptfenster;
  app::Fehler_Fenster brenner(&hauptfenster, {});
  brenner.show();
  expect_captions_fit(&brenner);
  app::IC_Fehler ic(&hauptfenster, {});
  ic.show();
  expect_captions_fit(&ic);
}

INSTANTIATE_TEST_SUITE_P(Sprachen, CaptionsFit,
                         ::testing::Values(Sprache::Deutsch, Sprache::Englisch),
                         [](const ::testing::TestParamInfo<Sprache>& i) {
                           return i.param == Sprache::Deutsch ? "German" : "English";
                         });

}  // namespace
}  // namespace zub::test

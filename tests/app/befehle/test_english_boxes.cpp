// SPDX-License-Identifier: GPL-3.0-or-later
// The window's boxes in English: the question's text from the catalogue, the buttons as Qt's own
// English ones (no German Qt translation is loaded for English), whatever the program set for
// German before.
#include <QAbstractButton>
#include <QMessageBox>

#include "common/meldungen.h"
#include "tests/app/befehle/befehl_test.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

class EnglishBoxes : public Befehlstest {
 protected:
  // The next message box: its text and the captions of its buttons, in their order; then antwort
  // is clicked.
  struct Gesehen {
    QString text;
    QString titel;
    QStringList knoepfe;
    int gezeigt = 0;
  };
  void answer(Gesehen& g, QMessageBox::StandardButton antwort, int versuche = 400) {
    if (versuche == 400) ++erwartet_;
    QTimer::singleShot(5, [this, &g, antwort, versuche] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (versuche > 0) return answer(g, antwort, versuche - 1);
        --erwartet_;
        ADD_FAILURE() << "no message box came";
        return;
      }
      --erwartet_;
      g.text = box->text();
      g.titel = box->windowTitle();
      for (QMessageBox::StandardButton k : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton* b = box->button(k)) g.knoepfe << b->text();
      ++g.gezeigt;
      box->button(antwort)->click();
    });
  }
};

TEST_F(EnglishBoxes, TheEraseQuestionAsksInEnglish) {
  EnglishTexts en;
  const std::vector<uint8_t> bild = Abbild(256, 0x00, {{5, 0x42}});
  Starten(bild);
  Gesehen frage;
  answer(frage, QMessageBox::No);
  Klicken("erase_button");
  ASSERT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(frage.text, U(meldung::kLoeschenFrage.text()));
  EXPECT_EQ(frage.titel, U(meldung::kTitel.text()));
  EXPECT_EQ(frage.knoepfe, QStringList({"&Yes", "&No"}));
  // No keeps the chip as it was.
  EXPECT_EQ(Chip(), bild);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The question about unsaved text has Cancel too; Cancel keeps the text and opens nothing.
TEST_F(EnglishBoxes, TheUnsavedQuestionHasYesNoCancelInEnglish) {
  EnglishTexts en;
  Starten(Abbild(256, 0xFF));
  Text(QStringLiteral(".Format=Hex\n0000:01\n"));
  Gesehen frage;
  answer(frage, QMessageBox::Cancel);
  Klicken("Command_Öffnen");
  ASSERT_EQ(frage.gezeigt, 1);
  EXPECT_EQ(frage.text,
            U(meldung::kNichtGespeichert.text()) + "\n" + U(meldung::kJetztSpeichern.text()));
  EXPECT_EQ(frage.knoepfe, QStringList({"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(Editor()->toPlainText(), ".Format=Hex\n0000:01\n");
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

}  // namespace
}  // namespace zub::test

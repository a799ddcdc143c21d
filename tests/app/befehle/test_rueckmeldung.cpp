// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells after a command: the status line names an opened or saved file with its
// lines, bytes and CRC-32, shows a long outcome on two lines (the time given up first, the end
// only then), and the unsaved-changes question lets the user back out of Open, Read, Erase and a
// dropped file with the editor's text untouched.
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <cstdio>

#include "app/textdatei.h"
#include "common/crc32.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "source/listing.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

const QString kAnfang = QStringLiteral("24C02 an Parallelport Dez.888 – ");

std::string Datei(const std::filesystem::path& p) {
  std::string bytes;
  if (!datei_lesen(p, bytes)) return "<fehlt>";
  return bytes;
}

QString Crc(const std::string& bytes) {
  return QString::fromStdString(crc_text(crc32(bytes)));
}

class Rueckmeldung : public Befehlstest {
 protected:
  // Runs f on the next modal widget of kind T, polled from the event loop the window's exec()
  // runs; the timers go with the test.
  template <class T>
  void on_next(std::function<void(T*)> f, int versuche = 400) {
    if (versuche == 400) ++erwartet_;
    QTimer::singleShot(5, waechter_, [this, f, versuche] {
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w) {
        if (versuche > 0) return on_next<T>(f, versuche - 1);
        --erwartet_;
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came";
        return;
      }
      --erwartet_;
      f(w);
    });
  }
  // Cancels the file dialog that comes next and notes its title.
  void cancel_file_dialog(QString& titel) {
    on_next<QFileDialog>([&titel](QFileDialog* d) {
      titel = d->windowTitle();
      d->reject();
    });
  }
  QLabel* Status() { return Kind<QLabel>("status_label"); }

  // How the status line shows its whole text (the tooltip).
  enum class Gezeigt { Ganz, OhneZeit, NurErgebnis, Gekuerzt };
  // What is shown fits the label's two lines: the whole line where it fits, else the line
  // without " (HH:mm)" where that fits, else the outcome alone without the type and Brenner in
  // front of it, else the start of that and "…". Whether a text fits is asked of a label set up
  // as the status line.
  Gezeigt check_status_line() {
    const QLabel& s = *Status();
    const QString ganz = s.toolTip();
    QString ohne = ganz;
    ohne.remove(QRegularExpression(QStringLiteral(" \\(\\d\\d:\\d\\d\\)$")));
    EXPECT_NE(ohne, ganz) << "no time in " << ganz.toStdString();
    EXPECT_LE(s.heightForWidth(s.width()), s.height()) << s.text().toStdString();
    auto passt = [&s](const QString& text) {
      QLabel probe;
      probe.setFont(s.font());
      probe.setFrameStyle(s.frameStyle());
      probe.setAlignment(s.alignment());
      probe.setWordWrap(true);
      probe.setText(text);
      return probe.heightForWidth(s.width()) <= s.height();
    };
    if (passt(ganz)) {
      EXPECT_EQ(s.text(), ganz);
      return Gezeigt::Ganz;
    }
    if (passt(ohne)) {
      EXPECT_EQ(s.text(), ohne);
      return Gezeigt::OhneZeit;
    }
    const QString ergebnis = ohne.mid(ohne.indexOf(QStringLiteral(" – ")) + 3);
    if (passt(ergebnis)) {
      EXPECT_EQ(s.text(), ergebnis);
      return Gezeigt::NurErgebnis;
    }
    EXPECT_TRUE(s.text().endsWith(QChar(0x2026))) << s.text().toStdString();
    EXPECT_TRUE(ergebnis.startsWith(s.text().chopped(1))) << s.text().toStdString();
    return Gezeigt::Gekuerzt;
  }
  QString Pfad(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

  void drop(const QString& datei) {
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(datei)});
    QWidget* ziel = Editor()->viewport();
    const QPoint mitte = ziel->rect().center();
    QDragEnterEvent hinein(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &hinein);
    QDropEvent fallen(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &fallen);
  }
};

// Open names the file, the lines the editor shows (no empty one after the last line end), and the
// bytes and CRC-32 of the file as it lies on the disk, numbers grouped the German way.
TEST_F(Rueckmeldung, OpenNamesTheFileItsLinesBytesAndCrc) {
  std::string liste;
  for (int i = 0; i < 1500; ++i) {
    char zeile[16];
    std::snprintf(zeile, sizeof zeile, "%04X:%02X\r\n", i, i & 0xFF);
    liste += zeile;
  }
  struct Fall {
    const char* name;
    std::string bytes;
    const char* zeilen_und_bytes;
  };
  const Fall faelle[] = {
      {"liste.txt", liste, "1.500 Zeilen, 13.500 Bytes"},
      {"ohne_ende.txt", "0000:01\r\n0001:02", "2 Zeilen, 16 Bytes"},
      {"leerzeile.txt", "a\r\n\r\n", "2 Zeilen, 5 Bytes"},
      {"nur_cr.txt", "x\ry\rz\r", "3 Zeilen, 6 Bytes"},
      // Windows-1252: one byte a letter, whatever the editor makes of it.
      {"umlaute.txt", "Gr\xFC\xDF\x65 \x80\r\n", "1 Zeilen, 9 Bytes"},
      {"leer.txt", "", "0 Zeilen, 0 Bytes"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A window of its own for each file: its file dialog has no earlier name to select, which a
    // directory listing that comes in late would put back into the name field.
    Starten(Abbild(256, 0xFF));
    ASSERT_TRUE(datei_atomar_schreiben(dir_ / f.name, f.bytes));
    choose_file(Pfad(f.name).toStdString());
    Klicken("Command_Öffnen");
    EXPECT_TRUE(
        status_with_time(Status()->toolTip(), kAnfang + QStringLiteral("geöffnet: ") + f.name +
                                                  QStringLiteral(", ") + f.zeilen_und_bytes +
                                                  QStringLiteral(", CRC-32 ") + Crc(f.bytes)))
        << Status()->toolTip().toStdString();
    EXPECT_FALSE(fenster_->Daten_Geaendert());
  }
  EXPECT_EQ(crc_text(crc32("")), "00000000");
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// An Intel HEX file opens as the listing of its bytes: the lines are the editor's, the bytes and
// CRC-32 the file's.
TEST_F(Rueckmeldung, OpenOfAnIntelHexFileCountsTheListingAndTheFile) {
  Starten(Abbild(256, 0xFF), {}, "24C02", "Hex");
  const std::string hex = ":0200100041426B\r\n:0100FF0043BD\r\n:00000001FF\r\n";
  ASSERT_TRUE(datei_atomar_schreiben(dir_ / "t.hex", hex));
  choose_file(Pfad("t.hex").toStdString());
  Klicken("Command_Öffnen");
  const QString listing = app::text_from_file(
      write_listing(Abbild(256, 0, {{0x10, 0x41}, {0x11, 0x42}, {0xFF, 0x43}}), "24C02", "Hex"));
  EXPECT_EQ(Editor()->toPlainText(), listing);
  ASSERT_TRUE(listing.endsWith('\n'));
  const QString zeilen = QString::number(listing.count('\n'));
  EXPECT_TRUE(status_with_time(Status()->toolTip(),
                               kAnfang + QStringLiteral("geöffnet: t.hex, ") + zeilen +
                                   QStringLiteral(" Zeilen, 45 Bytes, CRC-32 ") + Crc(hex)))
      << Status()->toolTip().toStdString();
  EXPECT_EQ(Label()->text(), "Intel-HEX: 3 von 256 Adressen gefüllt");
}

// Save names the file as written (".txt" added) and the bytes that went to it: CR LF and
// Windows-1252, not the editor's own characters.
TEST_F(Rueckmeldung, SaveNamesTheBytesWritten) {
  Starten(Abbild(256, 0xFF));
  struct Fall {
    const char* eingabe;  // typed into the dialog's name field
    const char* name;     // the file that is written
    QString text;
    std::string bytes;
    const char* zeilen_und_bytes;
  };
  const Fall faelle[] = {
      {"ablage", "ablage.txt", QString::fromUtf8("Grüße €\n0000:01\n"),
       "Gr\xFC\xDF\x65 \x80\r\n0000:01\r\n", "2 Zeilen, 18 Bytes"},
      {"zwei.eep", "zwei.eep", QStringLiteral("a\nb"), "a\r\nb", "2 Zeilen, 4 Bytes"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Text(f.text);
    choose_file(Pfad(f.eingabe).toStdString());
    Klicken("Command_Speichern");
    ASSERT_EQ(Datei(dir_ / f.name), f.bytes);
    EXPECT_TRUE(status_with_time(Status()->toolTip(),
                                 kAnfang + QStringLiteral("gespeichert: ") + f.name +
                                     QStringLiteral(", ") + f.zeilen_und_bytes +
                                     QStringLiteral(", CRC-32 ") + Crc(Datei(dir_ / f.name))))
        << Status()->toolTip().toStdString();
    EXPECT_FALSE(fenster_->Daten_Geaendert());
  }
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// The status line is two lines high. A Read's outcome needs both of them at the start size and
// is shown whole, with its time.
TEST_F(Rueckmeldung, AnOutcomeOfTwoLinesIsShownWhole) {
  const std::vector<uint8_t> bild = Abbild(256, 0x11, {{7, 0x77}});
  Starten(bild);
  QLabel* s = Status();
  EXPECT_TRUE(s->wordWrap());
  EXPECT_GE(s->contentsRect().height(), 2 * s->fontMetrics().lineSpacing());
  Klicken("Command_Lesen");
  const QString zeile = kAnfang + QStringLiteral("24C02 gelesen: 256 Bytes, CRC-32 ") +
                        Crc(std::string(bild.begin(), bild.end()));
  EXPECT_TRUE(status_with_time(s->toolTip(), zeile)) << s->toolTip().toStdString();
  EXPECT_GT(s->fontMetrics().horizontalAdvance(s->toolTip()), s->contentsRect().width());
  EXPECT_EQ(check_status_line(), Gezeigt::Ganz);
  EXPECT_EQ(s->text(), s->toolTip());
}

// The first difference of a Verify is longer: the status line gives up at most the time for it,
// never a part of the message.
TEST_F(Rueckmeldung, AVerifyDifferenceIsNeverCut) {
  Starten(Abbild(256, 0));
  Text(QStringLiteral(".Format=Hex\n0010:41\n0011:00"));
  Klicken("verify_button");
  const QString meldung =
      QStringLiteral("Prüffehler an Adresse 0010h: 41h erwartet, 00h gelesen; 1 Byte weicht ab !");
  EXPECT_EQ(Label()->text(), meldung);
  // The message keeps its " !"; the time follows it.
  EXPECT_TRUE(status_with_time(Status()->toolTip(), kAnfang + meldung))
      << Status()->toolTip().toStdString();
  // Whole, or without the time, or (in a wide font) without the type and Brenner in front: the
  // message itself is always there in full.
  const Gezeigt g = check_status_line();
  EXPECT_NE(g, Gezeigt::Gekuerzt) << Status()->text().toStdString();
  EXPECT_TRUE(Status()->text().contains(meldung)) << Status()->text().toStdString();
}

// Outcomes of every length, from one line to far more than two: whatever is shown fits, the time
// goes before any of the text, then the type and Brenner in front, and the end goes only where
// even the outcome alone is too long. A wider window shows the whole line again.
TEST_F(Rueckmeldung, TheStatusLineGivesUpTheTimeFirstThenTheEnd) {
  Starten(Abbild(256, 0xFF));
  const std::string satz =
      "Inhalt des Steuergeraets vom Montag nach dem Tausch der Pumpe und vor der Fahrt zur "
      "Werkstatt in der Stadt am Abend des dritten Tages im Monat Mai";
  std::map<Gezeigt, int> faelle;
  std::string laengster;
  for (std::size_t n = 1; n <= satz.size(); n += 3) {
    std::string name = satz.substr(0, n);
    while (name.ends_with(' '))
      name.pop_back();
    name += ".txt";
    SCOPED_TRACE(name);
    ASSERT_TRUE(datei_atomar_schreiben(dir_ / name, "0000:01\r\n"));
    // Dropped on the editor, which opens it as Open does: fifty quick turns of the same file
    // dialog would race its directory model.
    drop(QString::fromStdString((dir_ / name).string()));
    ASSERT_TRUE(Status()->toolTip().contains(QString::fromStdString(name)))
        << Status()->toolTip().toStdString();
    ++faelle[check_status_line()];
    laengster = name;
  }
  EXPECT_GT(faelle[Gezeigt::Ganz], 0);
  EXPECT_GT(faelle[Gezeigt::OhneZeit], 0);
  EXPECT_GT(faelle[Gezeigt::NurErgebnis], 0);
  EXPECT_GT(faelle[Gezeigt::Gekuerzt], 0);

  // The last one was cut; 600 pixels more show all of it.
  const QSize start = fenster_->size();
  fenster_->resize(start.width() + 600, start.height());
  EXPECT_EQ(check_status_line(), Gezeigt::Ganz);
  EXPECT_TRUE(Status()->text().contains(QString::fromStdString(laengster)));
  fenster_->resize(start);
  EXPECT_EQ(check_status_line(), Gezeigt::Gekuerzt);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// With unsaved text, Open, Read, Erase and a dropped file ask first. Abbrechen, Escape, the
// box's close button, and Ja with the Save dialog cancelled all leave everything as it was: no
// file dialog, nothing read or written, the editor's text and its changed state kept.
class UngespeichertAbbrechen : public Rueckmeldung,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  void ausloesen() {
    const std::string befehl = GetParam();
    if (befehl == "drop") {
      drop(Pfad("neu.txt"));
    } else {
      Klicken(GetParam());
    }
  }
};

TEST_P(UngespeichertAbbrechen, NothingHappensAndTheTextStays) {
  Starten(Abbild(256, 0x5A));
  ASSERT_TRUE(datei_atomar_schreiben(dir_ / "neu.txt", "neu\r\n"));
  QTest::keyClicks(Editor(), "ungespeichert");
  ASSERT_TRUE(fenster_->Daten_Geaendert());
  const QString status = Status()->toolTip();
  const std::size_t spur = sim_->trace().size();
  const std::size_t geschrieben = schreibzugriffe_.size();

  enum Weg { Abbrechen, Escape, Schliessknopf, JaOhneSpeichern };
  for (Weg weg : {Abbrechen, Escape, Schliessknopf, JaOhneSpeichern}) {
    SCOPED_TRACE(weg);
    QString frage, abbrechen, speichern_titel;
    QMessageBox::StandardButtons knoepfe;
    on_next<QMessageBox>([&, weg](QMessageBox* box) {
      frage = box->text();
      knoepfe = box->standardButtons();
      abbrechen = box->button(QMessageBox::Cancel)->text();
      switch (weg) {
        case Abbrechen:
          box->button(QMessageBox::Cancel)->click();
          break;
        case Escape:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case Schliessknopf:
          box->close();
          break;
        case JaOhneSpeichern:
          cancel_file_dialog(speichern_titel);
          box->button(QMessageBox::Yes)->click();
          break;
      }
    });
    ausloesen();
    EXPECT_EQ(frage, U(meldung::kNichtGespeichert) + "\n" + U(meldung::kJetztSpeichern));
    EXPECT_EQ(knoepfe, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(abbrechen, "Abbrechen");
    if (weg == JaOhneSpeichern) {
      EXPECT_EQ(speichern_titel, "EEProm Daten speichern unter");
    }
    // A dialog or box that should not have come was put away by the guard meanwhile.
    EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
    EXPECT_EQ(Editor()->toPlainText(), "ungespeichert");
    EXPECT_TRUE(fenster_->Daten_Geaendert());
    EXPECT_EQ(sim_->trace().size(), spur);
    EXPECT_EQ(schreibzugriffe_.size(), geschrieben);
    EXPECT_EQ(Chip(), Abbild(256, 0x5A));
    EXPECT_EQ(Status()->toolTip(), status);
    EXPECT_FALSE(Label()->isVisible());
    EXPECT_TRUE(pointer_normal());
  }
  // Only the two files of the test: nothing saved, no scratch file left.
  EXPECT_FALSE(Vorhanden(app::Main_Fenster::kLeseDatei));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);  // ZUB.ini, neu.txt
}

INSTANTIATE_TEST_SUITE_P(Befehle, UngespeichertAbbrechen,
                         ::testing::Values("Command_Öffnen", "Command_Lesen", "erase_button",
                                           "drop"),
                         [](const auto& info) {
                           const std::string p = info.param;
                           if (p == "Command_Öffnen") return std::string("Oeffnen");
                           if (p == "Command_Lesen") return std::string("Lesen");
                           if (p == "erase_button") return std::string("Loeschen");
                           return p;
                         });

}  // namespace
}  // namespace zub::test

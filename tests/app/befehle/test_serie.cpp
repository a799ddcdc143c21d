// SPDX-License-Identifier: GPL-3.0-or-later
// The Serie dialog on a simulated socket: three chips, each with its serial number, the counter
// and the log of zub burn --batch; and the fields a batch refuses before anything is written.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/batch_window.h"
#include "common/crc32.h"
#include "tests/app/befehle/befehl_test.h"
#include "tests/support/dateien.h"
#include "tests/support/sockel.h"
#include "tests/support/sprache.h"

namespace zub::test {
namespace {

namespace fs = std::filesystem;
using std::string;

constexpr std::size_t kGroesse = 256;  // a 24C02

string leer() {
  return string(kGroesse, '\xFF');
}

// The log's whole rows (each ends with CR LF).
std::vector<string> log_zeilen(const string& text) {
  std::vector<string> z;
  for (std::size_t a = 0, e; (e = text.find("\r\n", a)) != string::npos; a = e + 2)
    z.push_back(text.substr(a, e - a));
  return z;
}

// The fields of a row, quotes taken off.
std::vector<string> felder(const string& zeile) {
  std::vector<string> f(1);
  bool zitat = false;
  for (const char c : zeile) {
    if (c == '"')
      zitat = !zitat;
    else if (c == ',' && !zitat)
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

class SerieFenster : public Befehlstest {
 protected:
  // The window on the socket of chip.bin, its editor holding a few bytes for a 24C02.
  app::BatchWindow& Oeffnen() {
    chip_ = dir_ / "chip.bin";
    SockelWerker::einsetzen(chip_, {leer()});
    Einstellungen("24C02", "Hex");
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.port_vorgabe = PortSpec::parse(sockel());
    u.programmer_opener = [this](const std::optional<PortSpec>& port, ZUB_Modul& m) {
      return Programmer::open({.port = port, .modul = m, .clock = uhr_, .programm_dir = dir_});
    };
    Zeigen(std::move(u));
    Text(QStringLiteral(".Format=Hex\n0000:5A\n0001:A5\n00FF:77\n"));
    // From the editor's context menu, its last entry.
    QTimer::singleShot(20, [] {
      auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menue, nullptr);
      QAction* serie = menue->actions().back();
      EXPECT_EQ(serie->objectName(), QStringLiteral("batch_action"));
      menue->close();
      serie->trigger();
    });
    emit Editor()->customContextMenuRequested(QPoint(5, 5));
    app::BatchWindow* serie = fenster_->batch_window();
    EXPECT_NE(serie, nullptr);
    return *serie;
  }
  string sockel() const { return "sim:" + chip_.string() + ",twr=0,socket"; }
  fs::path zaehler(const string& name) const { return dir_ / "zustand/zub/seriennummern" / name; }

  fs::path chip_;
  SteadyClock uhr_;
};

// Three chips: each gets the next number, big-endian at 10h, is verified and logged; the counter
// holds the next number, as zub burn --batch leaves it, and every chip beeps.
TEST_F(SerieFenster, ThreeChipsGetThreeSerialsTheCounterAndTheLog) {
  app::BatchWindow& serie = Oeffnen();
  serie.address_field->setText(QStringLiteral("0x10"));
  serie.length_field->setText(QStringLiteral("4"));
  serie.form_field->setCurrentIndex(1);  // be
  serie.start_field->setText(QStringLiteral("1000"));
  serie.counter_field->setText(QStringLiteral("platine"));
  serie.log_field->setText(QStringLiteral("serie.csv"));
  serie.count_field->setText(QStringLiteral("3"));
  std::vector<string> burnt;
  {
    SockelWerker werker(dir_ / "serie.csv", {chip_},
                        [](std::size_t, int) { return SockelWerker::Chip{leer()}; });
    serie.start_button->click();
    burnt = werker.herausgenommen(0);
  }
  // The third chip's row can be on disk before the worker took the chip out.
  ASSERT_GE(burnt.size(), 2u) << serie.message_label->text().toStdString() << " | "
                              << unerwartet_texte_.join(QLatin1Char('|')).toStdString();
  burnt.resize(3, lesen(chip_));
  const std::vector<string> log = log_zeilen(lesen(dir_ / "serie.csv"));
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "time,adapter,type,serial,crc32,pages,result,first_difference,seconds");
  for (std::size_t i = 0; i < 3; ++i) {
    string erwartet(kGroesse, '\0');
    erwartet[0] = '\x5A';
    erwartet[1] = '\xA5';
    erwartet[0xFF] = '\x77';
    const uint32_t n = 1000 + static_cast<uint32_t>(i);
    erwartet.replace(0x10, 4, string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)});
    EXPECT_EQ(burnt[i], erwartet) << "chip " << i + 1;
    const std::vector<string> f = felder(log[i + 1]);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[1], sockel());
    EXPECT_EQ(f[2], "24C02");
    EXPECT_EQ(f[3], std::to_string(n));
    EXPECT_EQ(f[4], crc_text(crc32(erwartet)));
    EXPECT_EQ(f[6], "ok");
    EXPECT_EQ(f[7], "");
  }
  EXPECT_EQ(lesen(zaehler("platine")), "1003\n");
  EXPECT_EQ(serie.counts_label->text(), U("gut: 3   fehlerhaft: 0"));
  EXPECT_EQ(serie.serial_label->text(), U("Letzte Seriennummer: 1002"));
  EXPECT_EQ(serie.chip_label->text(), U("Chip 3  Nr. 1002  gut"));
  EXPECT_EQ(serie.prompt_label->text(), U("Serie beendet: 3 Chips, 3 gut, 0 fehlerhaft"));
  EXPECT_EQ(serie.log_label->text(),
            U("Protokoll: ") + QString::fromStdString((dir_ / "serie.csv").string()));
  EXPECT_EQ(serie.message_label->text(), QString());
  EXPECT_EQ(serie.start_button->text(), U("Start"));
  EXPECT_EQ(piepser_, 3);
}

// A field the batch cannot use: its message, and no chip, counter or log touched.
struct Falsch {
  const char* feld;
  const char* wert;
  const char* meldung;
};

class SerieFalsch : public SerieFenster, public ::testing::WithParamInterface<Falsch> {};

TEST_P(SerieFalsch, SaysWhyAndWritesNothing) {
  app::BatchWindow& serie = Oeffnen();
  serie.address_field->setText(QStringLiteral("0x10"));
  serie.length_field->setText(QStringLiteral("4"));
  serie.counter_field->setText(QStringLiteral("platine"));
  serie.log_field->setText(QStringLiteral("serie.csv"));
  serie.count_field->setText(QStringLiteral("1"));
  serie.findChild<QLineEdit*>(QString::fromLatin1(GetParam().feld))
      ->setText(QString::fromUtf8(GetParam().wert));
  serie.start_button->click();
  EXPECT_EQ(serie.message_label->text(), U(GetParam().meldung));
  EXPECT_EQ(lesen(chip_), leer());
  EXPECT_FALSE(fs::exists(zaehler("platine")));
  EXPECT_FALSE(fs::exists(dir_ / "serie.csv"));
  EXPECT_EQ(serie.start_button->text(), U("Start"));
}

INSTANTIATE_TEST_SUITE_P(
    Felder, SerieFalsch,
    ::testing::Values(
        Falsch{"serial_address", "0xFE",
               "Das Feld der Seriennummer liegt nicht im Chip (24C02, 256 Bytes)."},
        Falsch{"serial_length", "9",
               "Adresse und Länge der Seriennummer sind keine passenden ganzen Zahlen (binär 1 "
               "bis 8 Bytes, Ziffern 1 bis 64)."},
        Falsch{"serial_address", "zehn",
               "Adresse und Länge der Seriennummer sind keine passenden ganzen Zahlen (binär 1 "
               "bis 8 Bytes, Ziffern 1 bis 64)."},
        Falsch{"serial_start", "-5", "Die erste Nummer ist keine ganze Zahl."},
        Falsch{"serial_step", "0", "Die Schrittweite ist keine ganze Zahl ab 1."},
        Falsch{"batch_count", "drei", "Die Anzahl ist keine ganze Zahl ab 1."},
        Falsch{"serial_name", "a/b",
               "Der Name des Zählers ist kein Dateiname (nicht leer, ohne /)."}));

// In English the dialog's captions and its messages are English.
TEST_F(SerieFenster, InEnglish) {
  EnglishTexts en;
  app::BatchWindow& serie = Oeffnen();
  EXPECT_EQ(serie.windowTitle(), U("ZUB Batch"));
  EXPECT_EQ(serie.start_button->text(), U("Start"));
  serie.address_field->setText(QStringLiteral("0x100"));
  serie.counter_field->setText(QStringLiteral("platine"));
  serie.start_button->click();
  EXPECT_EQ(serie.message_label->text(),
            U("The serial number's field does not lie within the chip (24C02, 256 bytes)."));
  EXPECT_FALSE(fs::exists(zaehler("platine")));
}

}  // namespace
}  // namespace zub::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the simulated adapter and chip with the virtual clock, in a program
// directory of its own; the toolbar is clicked as the user would click it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/fehler_fenster.h"
#include "app/main_fenster.h"
#include "app/steuerelemente.h"
#include "common/clock.h"
#include "common/modul.h"
#include "common/verzeichnis.h"
#include "drivers/programmer.h"
#include "drivers/sim/sim_adapter.h"
#include "tests/support/rechner.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zub::test {

inline QString U(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Forwards to the simulated adapter and keeps every write, so the shutdown's port bytes show.
struct Schreibzugriff {
  int32_t adresse;
  uint8_t wert;
  bool operator==(const Schreibzugriff&) const = default;
};

class LoggingPort final : public Port {
 public:
  LoggingPort(std::unique_ptr<SimulatedAdapter> sim, std::vector<Schreibzugriff>& log)
      : sim_(std::move(sim)), log_(log) {}
  SimulatedAdapter& sim() { return *sim_; }

 protected:
  uint8_t lesen(int32_t adresse) override { return sim_->read_register(adresse); }
  void schreiben(int32_t adresse, uint8_t wert) override {
    log_.push_back({adresse, wert});
    sim_->write_register(adresse, wert);
  }

 private:
  std::unique_ptr<SimulatedAdapter> sim_;
  std::vector<Schreibzugriff>& log_;
};

// A status line that is anfang and the time of the outcome, "^<anfang> (HH:mm)$": the time is the
// only free part of it.
inline bool status_with_time(const QString& zeile, const QString& anfang) {
  return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(anfang) +
                            QStringLiteral(" \\(\\d\\d:\\d\\d\\)$"))
      .match(zeile)
      .hasMatch();
}

// Bytes of a chip image: fill everywhere, the given addresses set.
inline std::vector<uint8_t> Abbild(std::size_t groesse, uint8_t fuellung,
                                   const std::map<int, uint8_t>& werte = {}) {
  std::vector<uint8_t> bild(groesse, fuellung);
  for (const auto& [a, w] : werte)
    bild.at(static_cast<std::size_t>(a)) = w;
  return bild;
}

class Befehlstest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = std::filesystem::temp_directory_path() /
           ("zub-befehle-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The backups of the window's Burns stay in the test's directory.
    ::setenv("XDG_STATE_HOME", (dir_ / "zustand").c_str(), 1);
  }
  void TearDown() override {
    delete waechter_;
    fenster_.reset();
    std::filesystem::remove_all(dir_);
    std::filesystem::remove_all(pc_dir(dir_));
  }

  // ZUB.ini with the chip type and the listing notation (so no options window comes up).
  void Einstellungen(const std::string& ic_typ, const std::string& format) {
    const std::string ini =
        "Port = 888\r\nDevice Code Bit7 = 1\r\nDevice Code Bit6 = 0\r\n"
        "Device Code Bit5 = 1\r\nDevice Code Bit4 = 0\r\nIC Typ = " +
        ic_typ + "\r\nWindow Top = 1200\r\nWindow Left = 960\r\nDatenformat = " + format + "\r\n";
    ASSERT_TRUE(datei_atomar_schreiben(dir_ / "ZUB.ini", ini));
  }

  app::Main_Fenster& Starten(std::vector<uint8_t> bild, SimOptions optionen = {},
                             const std::string& ic_typ = "24C02",
                             const std::string& format = "Dez") {
    Einstellungen(ic_typ, format);
    app::Main_Fenster::Umgebung u = Grundumgebung();
    u.programmer_opener = [this, bild = std::move(bild), optionen](const std::optional<PortSpec>&,
                                                                   ZUB_Modul& m) {
      auto sim =
          std::make_unique<SimulatedAdapter>(m.Port_Adresse, SimulatedChip(bild), clock_, optionen);
      auto port = std::make_unique<LoggingPort>(std::move(sim), schreibzugriffe_);
      sim_ = &port->sim();
      return Programmer::on_port(std::move(port), m, clock_);
    };
    Zeigen(std::move(u));
    EXPECT_NE(sim_, nullptr);
    return *fenster_;
  }

  // What every window of these tests has: the test's directory, the pictures, a machine of its
  // own (a parallel port, nothing else) and the counted beep. The opener is the test's.
  app::Main_Fenster::Umgebung Grundumgebung() {
    app::Main_Fenster::Umgebung u;
    u.programm_verzeichnis = dir_;
    u.bild_verzeichnisse = {ZUB_BILDER};
    u.zugang = pc_in(dir_);
    u.piepen = [this] { ++piepser_; };
    return u;
  }
  // The window of u, shown, with the guard against unexpected boxes.
  void Zeigen(app::Main_Fenster::Umgebung u) {
    fenster_ = std::make_unique<app::Main_Fenster>(modul_, clock_, std::move(u));
    fenster_->show();
    if (!waechter_) Waechter();
  }

  // A modal box or dialog nobody expected is counted and put away, so a faulty guard fails
  // the test instead of hanging it. Tests that expect a box answer it before this runs.
  void Waechter() {
    waechter_ = new QTimer;
    waechter_->setInterval(50);
    QObject::connect(waechter_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || erwartet_ > 0) return;
      ++unerwartet_;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        unerwartet_texte_ << box->text();
        box->buttons().value(0)->click();
      } else if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
      } else {
        w->close();
      }
    });
    waechter_->start();
  }

  // Answers the next message box: its text, title and buttons are recorded.
  struct Box {
    QString text;
    QString titel;
    QMessageBox::StandardButtons knoepfe;
    QMessageBox::StandardButton standard = QMessageBox::NoButton;  // what Enter answers
    int gezeigt = 0;
  };
  void answer_box(Box& box, QMessageBox::StandardButton antwort, int versuche = 400) {
    if (versuche == 400) ++erwartet_;
    QTimer::singleShot(5, [this, &box, antwort, versuche] {
      auto* w = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!w) {
        if (versuche > 0) return answer_box(box, antwort, versuche - 1);
        --erwartet_;
        ADD_FAILURE() << "no message box came";
        return;
      }
      --erwartet_;
      box.text = w->text();
      box.titel = w->windowTitle();
      box.knoepfe = w->standardButtons();
      box.standard = w->standardButton(w->defaultButton());
      ++box.gezeigt;
      w->button(antwort)->click();
    });
  }

  // Answers two boxes that come one after the other: the second is looked for once the first is
  // answered.
  void answer_boxes(Box& erste, QMessageBox::StandardButton antwort1, Box& zweite,
                    QMessageBox::StandardButton antwort2) {
    answer_box(erste, antwort1);
    ++erwartet_;
    auto* warten = new QTimer;
    warten->setInterval(2);
    QObject::connect(warten, &QTimer::timeout, [this, warten, &erste, &zweite, antwort2] {
      if (erste.gezeigt == 0) return;
      warten->stop();
      warten->deleteLater();
      --erwartet_;
      answer_box(zweite, antwort2);
    });
    warten->start();
  }

  // Chooses pfad in the file dialog that comes next, as the user types it into the name field.
  void choose_file(const std::string& pfad, int versuche = 400) {
    if (versuche == 400) ++erwartet_;
    QTimer::singleShot(5, [this, pfad, versuche] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) {
        if (versuche > 0) return choose_file(pfad, versuche - 1);
        --erwartet_;
        ADD_FAILURE() << "no file dialog came";
        return;
      }
      --erwartet_;
      d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(pfad));
      static_cast<QDialog*>(d)->accept();
    });
  }

  template <class T>
  T* Kind(const char* name) {
    T* w = fenster_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QToolButton* Knopf(const char* name) { return Kind<QToolButton>(name); }
  void Klicken(const char* name) { Knopf(name)->click(); }
  QPlainTextEdit* Editor() { return Kind<QPlainTextEdit>("Rohdaten_Box"); }
  QLabel* Label() { return Kind<QLabel>("Label_Fortschritt"); }
  app::Rechteck* Balken() {
    return static_cast<app::Rechteck*>(Kind<QWidget>("Shape_Fortschritt"));
  }
  // The editor text as typed: Unicode with "\n" line ends.
  void Text(const QString& text) { Editor()->setPlainText(text); }

  std::vector<uint8_t> Chip() const { return sim_->chip().image(); }
  int bytes_from_chip() const {
    return static_cast<int>(
        std::count_if(sim_->trace().begin(), sim_->trace().end(),
                      [](const BusEvent& e) { return e.kind == BusEvent::Kind::ByteFromChip; }));
  }
  bool Vorhanden(const char* datei) const { return std::filesystem::exists(dir_ / datei); }

  // The pointer is back to normal: no hourglass left, no pointer of the window's own.
  bool pointer_normal() {
    return QApplication::overrideCursor() == nullptr && !fenster_->testAttribute(Qt::WA_SetCursor);
  }
  bool pointer_arrow() {
    return QApplication::overrideCursor() == nullptr && fenster_->testAttribute(Qt::WA_SetCursor) &&
           fenster_->cursor().shape() == Qt::ArrowCursor;
  }

  std::filesystem::path dir_;
  ZUB_Modul modul_;
  VirtualClock clock_;
  SimulatedAdapter* sim_ = nullptr;
  std::vector<Schreibzugriff> schreibzugriffe_;
  int piepser_ = 0;
  int erwartet_ = 0;
  int unerwartet_ = 0;
  QStringList unerwartet_texte_;
  QTimer* waechter_ = nullptr;
  std::unique_ptr<app::Main_Fenster> fenster_;
};

// What the window shows at each turn of the event loop while a command runs.
struct Momentaufnahme {
  bool label_sichtbar;
  QString label;
  bool balken_sichtbar;
  int breite;
  QColor farbe;
  QColor rand;
  bool sanduhr;
};

// Records a Momentaufnahme at every turn of the event loop (a zero timer fires once per turn).
class Beobachter {
 public:
  Beobachter(QLabel* label, app::Rechteck* balken) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, label, balken] {
      const QCursor* c = QApplication::overrideCursor();
      bilder.push_back({label->isVisible(), label->text(), balken->isVisible(), balken->width(),
                        balken->Fuellfarbe(), balken->Randfarbe(),
                        c && c->shape() == Qt::WaitCursor});
    });
    timer_.start();
  }
  std::vector<Momentaufnahme> bilder;

 private:
  QTimer timer_;
};

}  // namespace zub::test

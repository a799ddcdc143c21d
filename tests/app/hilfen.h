// SPDX-License-Identifier: GPL-3.0-or-later
// What every window test needs: a program directory of its own, a port that records every
// access, a counted beep, and a way to answer the modal boxes and dialogs the window opens.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_fenster.h"
#include "common/clock.h"
#include "common/modul.h"
#include "common/verzeichnis.h"
#include "drivers/programmer.h"
#include "ports/port.h"
#include "tests/support/rechner.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zub::test {

struct Zugriff {
  char art;  // 'R' read, 'W' write
  int32_t adresse;
  uint8_t wert;
  bool operator==(const Zugriff&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Zugriff& z) {
  return os << z.art << ' ' << z.adresse << ' ' << int(z.wert);
}

// Outlives the window, so the test can look at the accesses after the window is gone.
struct Portprotokoll {
  std::vector<Zugriff> zugriffe;
  std::map<int32_t, uint8_t> lesewerte;  // what a read at an address gives (else 0xFF)
  std::function<void(const Zugriff&)> bei_zugriff;
};

class ProtocolPort final : public Port {
 public:
  explicit ProtocolPort(Portprotokoll& p) : p_(p) {}

 protected:
  uint8_t lesen(int32_t adresse) override {
    auto it = p_.lesewerte.find(adresse);
    const uint8_t wert = it == p_.lesewerte.end() ? kKeinPort : it->second;
    merken({'R', adresse, wert});
    return wert;
  }
  void schreiben(int32_t adresse, uint8_t wert) override { merken({'W', adresse, wert}); }

 private:
  void merken(const Zugriff& z) {
    p_.zugriffe.push_back(z);
    if (p_.bei_zugriff) p_.bei_zugriff(z);
  }
  Portprotokoll& p_;
};

inline std::string Datei(const std::filesystem::path& pfad) {
  std::string bytes;
  if (!datei_lesen(pfad, bytes)) return "<fehlt>";
  return bytes;
}

inline void Schreiben(const std::filesystem::path& pfad, const std::string& bytes) {
  ASSERT_TRUE(datei_atomar_schreiben(pfad, bytes));
}

inline std::string Ini(const std::vector<std::string>& zeilen) {
  std::string s;
  for (const auto& z : zeilen)
    s += z + "\r\n";
  return s;
}

inline const std::vector<std::string> kStandardIni = {
    "Port = 888",           "Device Code Bit7 = 1", "Device Code Bit6 = 0",
    "Device Code Bit5 = 1", "Device Code Bit4 = 0", "IC Typ = 24C02",
    "Window Top = 1200",    "Window Left = 960",    "Datenformat = Dez"};

// The nine lines of a settings file the window wrote (it adds the Brenner and its size after
// them).
inline std::string Neun(const std::string& ini) {
  std::size_t pos = 0;
  for (int i = 0; i < 9 && pos != std::string::npos; ++i) {
    pos = ini.find("\r\n", pos);
    if (pos != std::string::npos) pos += 2;
  }
  return pos == std::string::npos ? ini : ini.substr(0, pos);
}

// Every timer a test sets up lives in this context: deleted at the end of the test, it takes
// along whatever did not fire, so nothing reaches into the next test.
inline QObject*& Testkontext() {
  static QObject* kontext = nullptr;
  return kontext;
}

// Runs f on the modal widget that the code under test opens next (polled from the event loop
// that exec() runs). With a kind given, a modal widget of another kind is waited out for a while
// (the one before it may still be closing on a slow machine) before f gets it. Fails the test
// when none comes.
inline void Antworten(std::function<void(QWidget*)> f, int versuche = 200,
                      const QMetaObject* art = nullptr) {
  QTimer::singleShot(5, Testkontext(), [f = std::move(f), versuche, art]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    const bool passt = w && (!art || art->cast(w) != nullptr);
    if (passt || (w && versuche == 0)) {
      f(w);
    } else if (versuche > 0) {
      Antworten(std::move(f), versuche - 1, art);
    } else {
      ADD_FAILURE() << "no modal widget came";
    }
  });
}

// Closes a modal widget the way a user backs out: No or Escape on a box, Cancel on a dialog.
inline void Abweisen(QWidget* w) {
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    QAbstractButton* k = box->button(QMessageBox::No);
    if (!k) k = box->escapeButton();
    if (!k) k = box->buttons().value(0);
    if (k) k->click();
  } else if (auto* d = qobject_cast<QDialog*>(w)) {
    d->reject();
  } else {
    w->close();
  }
}

// An unexpected modal widget fails the test; it and whatever modal follows it for a while are
// turned away, so the test ends instead of hanging.
inline void Wegraeumen(QWidget* w, const char* erwartet) {
  ADD_FAILURE() << "expected " << erwartet << ", got " << w->metaObject()->className();
  Abweisen(w);
  for (int i = 1; i <= 40; ++i) {
    QTimer::singleShot(10 * i, Testkontext(), [] {
      if (QWidget* weiter = QApplication::activeModalWidget()) Abweisen(weiter);
    });
  }
}

// The message box that comes next: its text is recorded and the button pressed.
inline void answer_box(QString* text, QMessageBox::StandardButton knopf, QString* titel = nullptr) {
  Antworten(
      [=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return Wegraeumen(w, "a message box");
        if (text) *text = box->text();
        if (titel) *titel = box->windowTitle();
        box->button(knopf)->click();
      },
      200, &QMessageBox::staticMetaObject);
}

// The file dialog that comes next: choose pfad (or cancel when empty), after inspecting it.
inline void answer_dialog(const QString& pfad,
                          std::function<void(QFileDialog*)> pruefen = nullptr) {
  Antworten(
      [=](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return Wegraeumen(w, "a file dialog");
        if (pruefen) pruefen(d);
        if (pfad.isEmpty()) {
          d->reject();
        } else {
          // As the user types it: selectFile() leaves a focused name field alone.
          d->findChild<QLineEdit*>("fileNameEdit")->setText(pfad);
          static_cast<QDialog*>(d)->accept();  // QFileDialog::accept runs, with its checks
        }
      },
      200, &QFileDialog::staticMetaObject);
}

class Fenstertest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("zub-app-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    bilder_ = ZUB_BILDER;
    Testkontext() = new QObject;
  }
  void TearDown() override {
    delete Testkontext();
    Testkontext() = nullptr;
    fenster_.reset();
    std::filesystem::remove_all(dir_);
    std::filesystem::remove_all(pc_dir(dir_));
  }

  app::Main_Fenster::Umgebung Umgebung() {
    app::Main_Fenster::Umgebung u;
    u.programm_verzeichnis = dir_;
    u.bild_verzeichnisse = {bilder_};
    u.programmer_opener = [this](const std::optional<PortSpec>&, ZUB_Modul& m) {
      return Programmer::on_port(std::make_unique<ProtocolPort>(port_), m, clock_);
    };
    u.zugang = pc_in(dir_);
    u.piepen = [this] { ++piepser_; };
    return u;
  }

  app::Main_Fenster& Starten() {
    fenster_ = std::make_unique<app::Main_Fenster>(modul_, clock_, Umgebung());
    fenster_->show();
    return *fenster_;
  }

  template <class T>
  T* Kind(const char* name, QWidget* in = nullptr) {
    QWidget* wo = in ? in : fenster_.get();
    T* w = wo->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  std::filesystem::path dir_;
  std::filesystem::path bilder_;
  ZUB_Modul modul_;
  VirtualClock clock_;
  Portprotokoll port_;
  int piepser_ = 0;
  std::unique_ptr<app::Main_Fenster> fenster_;
};

}  // namespace zub::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The two modeless error windows of the programmer, Fehler_Fenster ("Brenner nicht gefunden !")
// and IC_Fehler ("IC antwortet nicht !"), and Fehleranzeige, through which the bus code shows
// them and the commands ask whether one is open.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace zub::app {

class Linie;

// Frameless, centred, kept out of the taskbar; "O.K." unloads it. Activate runs the handler
// given by the owner each time the window becomes active again after losing the focus; the
// first activation is the showing itself, which the owner handles synchronously.
class ErrorWindowBase : public QWidget {
 public:
  ErrorWindowBase(QWidget* parent, std::function<void()> aktivieren);

  // Where the second text, the reason and O.K. lie, and the window's size, without a reason.
  struct Layout {
    QRect text2, reason, ok;
    QSize size;
  };
  // The reason the command line would print ("kein CH341A gefunden ...", "Adresse 0040h: keine
  // Quittung ..."), on lines of its own below the two texts; hidden without one. The window
  // grows by its height, O.K. moves down.
  void show_reason(const std::string& grund);

 protected:
  bool event(QEvent* e) override;
  void lay_frame(bool rechts_standardfarbe);
  // The four lines along the window's edges at its present size.
  void fit_frame();
  Layout layout_;

 public:
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Command_OK = nullptr;
  std::array<Linie*, 4> Line{};  // Line1 .. Line4: left, top, bottom, right
  QLabel* reason_label = nullptr;

 private:
  std::function<void()> aktivieren_;
  bool war_inaktiv_ = false;
};

class Fehler_Fenster : public ErrorWindowBase {
 public:
  Fehler_Fenster(QWidget* parent, std::function<void()> aktivieren);
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
};

class IC_Fehler : public ErrorWindowBase {
 public:
  IC_Fehler(QWidget* parent, std::function<void()> aktivieren);
  std::array<QLabel*, 2> Image1{};
};

// Owned by the main window. A window counts as visible from its showing until "O.K." unloads
// it. Showing runs the activation (progress bar hidden, bus lines at rest, beep) at once, so
// the bus code finds the lines at rest when it returns.
class Fehleranzeige final {
 public:
  Fehleranzeige(QWidget* hauptfenster, std::function<void()> aktivieren)
      : hauptfenster_(hauptfenster), aktivieren_(std::move(aktivieren)) {}
  ~Fehleranzeige();

  void show_adapter_error();
  bool adapter_error_visible() const;
  // The reason the next Fehler_Fenster shows (or the open one, at once); empty: none.
  void set_reason(std::string grund);
  // IC_Fehler, with where and why the chip failed (empty: nothing known).
  void show_chip_error(const std::string& grund = {});
  bool chip_error_visible() const;

  Fehler_Fenster* fehler_fenster() const { return fehler_fenster_; }
  IC_Fehler* ic_fehler() const { return ic_fehler_; }
  // At exit: the windows go without running any handler.
  void schliessen();

 private:
  QWidget* hauptfenster_;
  std::function<void()> aktivieren_;
  QPointer<Fehler_Fenster> fehler_fenster_;
  std::string grund_;
  QPointer<IC_Fehler> ic_fehler_;
};

}  // namespace zub::app

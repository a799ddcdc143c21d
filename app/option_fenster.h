// SPDX-License-Identifier: GPL-3.0-or-later
// Option_Fenster: chip type, device code, parallel port and the notation of the Read listing.
// Every click changes the module state at once; an address typed for "Andere" is taken, and the
// settings file written, when the user closes the window.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <map>

#include "common/modul.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zub::app {

class Klick_Label;
class Linie;

class Option_Fenster : public QWidget {
 public:
  // speichern writes ZUB.ini (with the main window's position at that moment); piepen is the
  // system beep.
  Option_Fenster(ZUB_Modul& modul, std::function<void()> speichern, std::function<void()> piepen,
                 QWidget* parent = nullptr);

  // Frame3: IC Typ
  QRadioButton* Option_24C01 = nullptr;
  QRadioButton* Option_24C02 = nullptr;
  QRadioButton* Option_24C04 = nullptr;
  QRadioButton* Option_24C08 = nullptr;
  QRadioButton* Option_24C16 = nullptr;
  QRadioButton* Option_24C32 = nullptr;
  QRadioButton* Options_24C64 = nullptr;
  QRadioButton* Option_24C512 = nullptr;
  // Frame2: IC Device Code
  Klick_Label* Label_DevCode7 = nullptr;
  Klick_Label* Label_DevCode6 = nullptr;
  Klick_Label* Label_DevCode5 = nullptr;
  Klick_Label* Label_DevCode4 = nullptr;
  // Frame1 (0): Parallelport
  QRadioButton* Option_LPT1 = nullptr;
  QRadioButton* Option_LPT2 = nullptr;
  QRadioButton* Option_Andere = nullptr;
  QLineEdit* Text_Andere_Adresse = nullptr;
  // Frame1 (1): Formatierung beim E²Prom auslesen
  QRadioButton* Option_Dezimal = nullptr;
  QRadioButton* Option_Hexadezimal = nullptr;
  QRadioButton* Option_Binär = nullptr;
  QRadioButton* Option_ASCII = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Aufbauen();
  void Laden();  // the load handler
  void Text_Andere_Adresse_Change();
  void DevCode_Click(Klick_Label* box, uint8_t& bit);
  // Selecting an option button from the program runs its click handler, as a user's click.
  void Auswaehlen(QRadioButton* knopf);
  void Bei_Auswahl(QRadioButton* knopf, std::function<void()> handler);

  ZUB_Modul& modul_;
  std::function<void()> speichern_;
  std::function<void()> piepen_;
  std::map<QRadioButton*, std::function<void()>> handler_;
  QGroupBox* Frame3 = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QGroupBox*, 2> Frame1{};
  std::array<QLabel*, 8> Label1{};  // the grey boxes, indices 4 to 7
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  Linie* Line1 = nullptr;
};

}  // namespace zub::app

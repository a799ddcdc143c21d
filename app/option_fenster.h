// SPDX-License-Identifier: GPL-3.0-or-later
// Option_Fenster: chip type, device code, parallel port, the notation of the Read listing, the
// Brenner and the program's language.
// Every click changes the module state at once; an address typed for "Andere" is taken, and the
// settings file written, when the user closes the window.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/modul.h"
#include "drivers/driver.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zub::app {

class ClickableLabel;
class Linie;

// The frame "Brenner": the adapters listed after "Parallelport", the one in use, and what
// takes another one into use at once when the user picks it.
struct ProgrammerChoice {
  std::vector<AdapterEintrag> liste;
  std::optional<PortSpec> aktiv;
  std::function<void(const std::optional<PortSpec>&)> wechseln;
  // Whether the Brenner in use answers: one the list names otherwise is in use, not missing.
  std::function<bool()> antwortet;
  // A first start that found no adapter says so below the frame.
  bool nichts_gefunden = false;
  // "Erkennen": the chip on the Brenner in use, found by reading.
  std::function<void()> erkennen;
};

class Option_Fenster : public QWidget {
 public:
  // speichern writes ZUB.ini (with the main window's position at that moment); piepen is the
  // system beep.
  using ProgrammerChoice = app::ProgrammerChoice;
  Option_Fenster(ZUB_Modul& modul, std::function<void()> speichern, std::function<void()> piepen,
                 ProgrammerChoice brenner = {}, QWidget* parent = nullptr);
  // The button that chooses the chip type of that name; nullptr for a type without one.
  QRadioButton* type_button(const std::string& type) const {
    const auto it = typen_.find(type);
    return it == typen_.end() ? nullptr : it->second;
  }

  // Frame3: IC Typ
  QRadioButton* Option_24C01 = nullptr;
  QRadioButton* Option_24C02 = nullptr;
  QRadioButton* Option_24C04 = nullptr;
  QRadioButton* Option_24C08 = nullptr;
  QRadioButton* Option_24C16 = nullptr;
  QRadioButton* Option_24C32 = nullptr;
  QRadioButton* Options_24C64 = nullptr;
  QRadioButton* Option_24C512 = nullptr;
  QRadioButton* Option_24C128 = nullptr;
  QRadioButton* Option_24C256 = nullptr;
  QRadioButton* Option_24C1024 = nullptr;
  QRadioButton* Option_24M02 = nullptr;
  QLabel* unknown_type_label = nullptr;  // a type in ZUB.ini that no button stands for
  QPushButton* detect_button = nullptr;
  // Selects the button of typ, as a click on it does; false for a type no button stands for.
  bool choose_type(const std::string& typ);
  // Frame2: IC Device Code
  ClickableLabel* Label_DevCode7 = nullptr;
  ClickableLabel* Label_DevCode6 = nullptr;
  ClickableLabel* Label_DevCode5 = nullptr;
  ClickableLabel* Label_DevCode4 = nullptr;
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
  // programmer_frame: "Parallelport", then the adapters; a PC's own bus is greyed.
  QListWidget* programmer_list = nullptr;
  QLabel* no_programmer_label = nullptr;  // "Kein Brenner gefunden: ..."
  QPushButton* close_button = nullptr;    // "Schließen", bottom right
  // Left of "Schließen": "Sprache:", Deutsch / English / Systemsprache, and that it counts from
  // the next start. The note of a first start takes the row while it shows.
  QLabel* language_label = nullptr;
  QComboBox* language_choice = nullptr;
  QLabel* language_note = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Aufbauen();
  void Laden();  // the load handler
  void Text_Andere_Adresse_Change();
  void DevCode_Click(ClickableLabel* box, uint8_t& bit);
  // Selecting an option button from the program runs its click handler, as a user's click.
  void Auswaehlen(QRadioButton* knopf);
  void on_selection(QRadioButton* knopf, std::function<void()> handler);
  void build_programmer_list();
  void build_language_choice();
  // The note of a first start without a Brenner, or in its place the language choice.
  void show_no_programmer_note(bool zeigen);
  void on_programmer_clicked();

  ZUB_Modul& modul_;
  std::function<void()> speichern_;
  std::function<void()> piepen_;
  std::map<QRadioButton*, std::function<void()>> handler_;
  std::map<std::string, QRadioButton*> typen_;
  ProgrammerChoice brenner_;
  QGroupBox* Frame3 = nullptr;
  QGroupBox* programmer_frame = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QGroupBox*, 2> Frame1{};
  std::array<QLabel*, 8> Label1{};  // the grey boxes, indices 4 to 7
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  Linie* Line1 = nullptr;
};

}  // namespace zub::app

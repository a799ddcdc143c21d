// SPDX-License-Identifier: GPL-3.0-or-later
// Main_Fenster: the toolbar, the editor Rohdaten_Box, the progress caption and bar; startup
// (load handler) in the constructor, shutdown in closeEvent.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/fixed_bytes.h"
#include "common/modul.h"
#include "drivers/driver.h"
#include "drivers/programmer.h"
#include "operations/burn_plan.h"
#include "source/quelltext.h"

class QColor;
class QFileDialog;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QToolButton;

namespace zub {
struct OperationResult;
struct QuelltextFehler;
}  // namespace zub

namespace zub::app {

class BackupWindow;
class Fehleranzeige;
class HexGridView;
class Info_Fenster;
class Instruction_Set;
class Option_Fenster;
class Rechteck;
class BatchWindow;

// A filter list as the program writes it ("Textdatei (*.txt)|*.txt|...") in Qt's form
// ("Textdatei (*.txt)", ...): Qt takes the patterns from the parentheses of the shown name.
QStringList qt_filter_list(std::string_view liste);

// "32.768 Bytes, CRC-32 1a2b3c4d": the size (grouped the German way) and checksum of what the
// editor shows, a chip's content or a file's bytes, for the status line.
QString size_and_crc(std::string_view bytes);

// Where Insructions.gif is looked for, in this order, for a program in exe_dir: the installed
// data directory relative to it (../share/zub), beside it, the configured data directory.
std::vector<std::filesystem::path> Bildverzeichnisse(const std::filesystem::path& exe_dir);

class Main_Fenster : public QWidget {
 public:
  struct Umgebung {
    // Where ZUB.ini, ZUB.tmp and zubf.tmp live, and where the dialogs open.
    std::filesystem::path programm_verzeichnis;
    // Searched in this order for Insructions.gif.
    std::vector<std::filesystem::path> bild_verzeichnisse;
    // Opens the adapter of port (nothing: the parallel port at the settings' address) once the
    // settings are loaded, and again when the options choose another Brenner. A result without
    // a programmer leaves a port where nothing answers; the window shows its reason.
    std::function<Opened(const std::optional<PortSpec>& port, ZUB_Modul&)> programmer_opener;
    // zub --port P in front of the window: this run's Brenner, never stored in ZUB.ini.
    std::optional<PortSpec> port_vorgabe;
    // Where the adapters the options list after "Parallelport" are looked for, and the buses of
    // the PC itself that Burn and Erase refuse: this machine's kernel and libusb, or fakes.
    DeviceAccess zugang;
    // The system beep; tests count it.
    std::function<void()> piepen;
  };

  Main_Fenster(ZUB_Modul& modul, Clock& clock, Umgebung umgebung, QWidget* parent = nullptr);
  ~Main_Fenster() override;

  // Daten_Geaendert: the editor text changed since it was last loaded or saved.
  bool Daten_Geaendert() const { return daten_geaendert_; }
  void set_data_changed(bool wert) { daten_geaendert_ = wert; }

  // The unsaved-changes prompt: asks only when Daten_Geaendert is true; Ja runs Save. False where
  // the user chose Abbrechen or the Save did not happen: what was to follow does not.
  bool ask_unsaved();

  // The editor text as the program's files hold it (Windows-1252, CR LF), and a listing or file
  // loaded into the editor (raises the change notification, as typing does).
  std::string editor_bytes() const;
  void load_editor(const std::string& bytes);

  // For the commands: the hardware, the error windows and the module state.
  ZUB_Modul& modul() { return modul_; }
  Programmer& hardware() { return *hardware_; }
  Clock& clock() { return clock_; }
  Fehleranzeige& fehleranzeige() { return *fehleranzeige_; }
  const std::filesystem::path& programm_verzeichnis() const {
    return umgebung_.programm_verzeichnis;
  }

  // The Serie dialog's batch, run as a command (the toolbar's device buttons off, a close of the
  // window waits for its end): the editor's text converted as Burn converts it, its errors shown
  // as Burn shows them, then lauf with the image of the plan's type, the Brenner, and a flag that
  // turns true when the window is closed meanwhile. False where nothing ran.
  using BatchRun = std::function<void(const ZUB_Modul& plan, std::span<const uint8_t> bild,
                                      Programmer& hardware, const bool& schliessen)>;
  bool run_batch(const BatchRun& lauf);
  // The system beep (one per chip of a batch).
  void beep() { umgebung_.piepen(); }

  // The windows opened from the toolbar, while they are open.
  Option_Fenster* option_fenster() const;
  // The Serie dialog, from the Burn button's context menu.
  BatchWindow* batch_window() const;
  Info_Fenster* info_fenster() const;
  Instruction_Set* instruction_set() const;
  BackupWindow* backup_window() const;

  // The chip contents kept before every Burn and Erase (the Info window's button): their list,
  // opened or brought to the front.
  void show_backups();
  // A backup into the editor as the listing a Read of that chip would give, in the window's
  // notation; the unsaved-changes question first, as Open asks it. The window takes the
  // backup's type, so the listing burns as it is.
  void open_backup(const Backup& b);
  // A backup burnt back into the chip, as its type, after a question naming the type and the
  // Brenner (Nein the default): the window's Burn with its type check and its own backup first.
  void burn_backup(const Backup& b);
  // A backup's bytes, checked; a damaged one is named in a box and gives nothing.
  std::optional<std::vector<uint8_t>> backup_bytes(const Backup& b);

  // The --port text of the adapter in use (nothing: the parallel port at Port_Adresse).
  const std::optional<PortSpec>& brenner() const { return brenner_; }
  // Releases the adapter in use and opens port instead, probed; Fehler_Fenster with the reason
  // when it is not there. While a command runs, the change waits for its end.
  void change_programmer(const std::optional<PortSpec>& port);
  // The options' "Erkennen": the chip on the Brenner in use, found by reading alone; a sure
  // type is chosen in the options, else a box says which types remain. The evidence is shown.
  void Erkennen();

  // What the status line below the editor says: the type, the Brenner, the last outcome with the
  // time it ended (where mit_zeit) and a warning of its text.
  QString Statuszeile(bool mit_zeit = true) const;

  // A later start of the program for this directory: the window comes back from the taskbar and
  // to the front instead of a second window opening.
  void bring_to_front();

  // A shortcut of the window as a German keyboard names it ("Strg+L") and what it does (the
  // button's tooltip), in the toolbar's order.
  struct Shortcut {
    QString keys;
    QString text;
  };
  static std::vector<Shortcut> shortcuts();

  // Where Insructions.gif is taken from (the first directory that holds it).
  QString Bildpfad() const;

  static constexpr const char* kLeseDatei = "ZUB.tmp";
  static constexpr const char* kBrennDatei = "zubf.tmp";

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* e) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Aufbauen();
  void Laden();  // the load handler
  struct Knopf;  // a toolbar button
  static std::span<const Knopf> knoepfe();

  // Click handlers of the toolbar.
  void onLesen();           // Read (app/befehle.cpp)
  void onBrennen();         // Burn (app/befehle.cpp)
  void onBrennenGenannt();  // Burn of the named addresses only (app/befehle.cpp)
  void onSerie();           // the Serie dialog
  void onOeffnen();         // Command_Öffnen
  void onSpeichern();       // Command_Speichern
  bool save_editor();       // Save: false where nothing was saved
  void onOptionen();        // Command_Optionen
  void onHilfe();           // Command_Hilfe
  void onInfo();            // Command_Info
  void onPruefen();         // Verify (app/befehle.cpp)
  void onLoeschen();        // Erase (app/befehle.cpp)
  void onHexAnsicht();      // the grid of bytes instead of the editor, or back

  // The grid of bytes (app/hex_grid_view.h) in the editor's place. The editor's text stays what
  // the commands use: the grid shows the image Burn would write of it, and a byte typed there
  // rewrites the text as Read would write it.
  bool grid_shown() const;
  // The editor's text into the grid; false (the editor shown, with the error as Burn shows it)
  // for a text Burn would refuse.
  bool fill_grid(bool marks_bleiben);
  void show_editor_view();
  void grid_typed(uint32_t address);
  void editor_changed();
  // After a verify: the differing bytes marked, the first one shown in the grid and its line in
  // the editor.
  void show_differences(const OperationResult& ergebnis, std::span<const uint8_t> bild);
  // The editor's line that names address, selected and scrolled to.
  void select_listing_line(uint32_t address);
  // The first difference of a verify, with the address also in decimal where the editor's
  // listing counts its addresses so.
  QString difference_text(const OperationResult& ergebnis) const;

  // Around Read and Burn (app/befehle.cpp).
  class Befehl;  // the guard of a running command
  // The status line: the chip type and the Brenner, and the last command's outcome (with the
  // time it ended).
  void show_status();
  void remember_outcome(const QString& ergebnis);
  // True, with a box saying why, where the Brenner is a bus of the PC itself: Burn and Erase
  // write nothing there.
  bool refuse_pc_bus();
  // The file Save writes for an image entry of its dialog: the bytes Burn would write from the
  // editor's text, in format (raw, ihex or srec); nothing after a source error, which shows as
  // Burn shows it.
  std::optional<std::string> image_of_text(std::string_view format);
  // The editor's text as the image Burn would write; nothing after a source error (shown), or
  // with leer_meldung for an empty editor. Burn's text goes through zubf.tmp (ueber_datei).
  std::optional<QuelltextErgebnis> convert_text(const ZUB_Modul& plan,
                                                std::string_view leer_meldung,
                                                bool ueber_datei = false);
  // Burn: the editor's text, all of the chip or (patch) the addresses it names only.
  void burn_text(bool patch);
  // Burn and Erase alike, through the burn plan of the command line: the type checked, the chip's
  // content kept, bild written with the red bar (an erase writes FFh), then read back. genannt:
  // only these addresses, the chip's other bytes left as they are.
  void run_burn(const ZUB_Modul& plan, std::span<const uint8_t> bild, Command befehl,
                std::optional<std::span<const Bereich>> genannt = std::nullopt);
  bool show_outcome(const OperationResult& ergebnis);
  void Fehler_Melden(const QuelltextFehler& fehler);
  void show_hourglass();
  void restore_pointer(bool pfeil);  // the default pointer, or the arrow
  void show_bar(std::string_view titel, const QColor& farbe);
  void hide_progress();
  // Label_Fortschritt with text, shown and sized to hold all of it (fit_caption).
  void show_caption(const QString& text);
  void fit_caption();
  // The box of bar and caption at the window's present size.
  QRect bar_frame() const;

  void show_options();
  // The adapter of brenner_ into hardware_ (a silent port where it does not open, with the reason
  // in grund); true when it opened.
  std::optional<OpenError> open_programmer();
  // Open's second half: the chosen (or dropped) file into the editor, with Open's checks.
  void load_file(const QString& datei);
  void drop_file(const QString& datei);
  QString dialog_dir() const;
  // Writes ZUB.ini with the window's position at this moment; a failure gets a message box.
  void write_settings();
  void remember_position();
  // The error windows' activation: progress bar hidden, clock low, data line released, beep.
  void activate_error();
  int Meldung(const QString& text, int knoepfe, int standard);
  QFileDialog& file_dialog();

  ZUB_Modul& modul_;
  Clock& clock_;
  Umgebung umgebung_;
  std::unique_ptr<Programmer> hardware_;
  std::optional<PortSpec> brenner_;
  std::optional<std::optional<PortSpec>> brenner_wartet_;  // chosen while a command ran
  std::unique_ptr<Fehleranzeige> fehleranzeige_;
  bool daten_geaendert_ = false;
  bool kein_brenner_ = false;  // a first start found no adapter
  bool beendet_ = false;
  bool befehl_laeuft_ = false;       // Read or Burn is running
  bool befehl_stoppen_ = false;      // closed meanwhile: the command stops at its next byte
  QString letzter_dateiname_;        // the name field of the file dialog keeps the last choice
  QString letztes_verzeichnis_;      // where the dialogs start: the last file's directory
  QString datei_beschriftung_;       // the caption after opening an image file
  std::optional<QPoint> platziert_;  // where the settings file put the window

  QToolButton* Command_Lesen = nullptr;
  QToolButton* Command_Brennen = nullptr;
  QToolButton* Command_Öffnen = nullptr;
  QToolButton* Command_Speichern = nullptr;
  QToolButton* Command_Optionen = nullptr;
  QToolButton* Command_Hilfe = nullptr;
  QToolButton* Command_Info = nullptr;
  QToolButton* verify_button = nullptr;
  QToolButton* erase_button = nullptr;
  QToolButton* grid_button = nullptr;
  HexGridView* hex_grid = nullptr;
  // The notation the grid writes the editor's text in, and whether that text is the grid's own
  // listing of every address (a typed byte then changes one line, else the whole text).
  std::string grid_format_;
  std::string grid_typ_;  // the chip type the grid shows
  bool listing_ist_raster_ = false;
  bool raster_schreibt_ = false;  // the grid is writing the editor's text
  QPlainTextEdit* Rohdaten_Box = nullptr;
  Rechteck* Shape_Fortschritt = nullptr;
  QLabel* Label_Fortschritt = nullptr;
  QLabel* status_label = nullptr;
  QString letztes_ergebnis_;
  QString ergebnis_zeit_;     // "14:05", when the outcome came
  QString ergebnis_warnung_;  // the text warning of the command of that outcome
  // The first warning of the text the running command converted ("Warnung: Zeile 3: ..."); the
  // status line shows it after the command's outcome.
  QString quelltext_warnung_;
  QFileDialog* CommonDialog = nullptr;

  QPointer<Option_Fenster> option_fenster_;
  QPointer<Info_Fenster> info_fenster_;
  QPointer<BatchWindow> batch_window_;
  QPointer<Instruction_Set> instruction_set_;
  QPointer<BackupWindow> backup_window_;
};

}  // namespace zub::app

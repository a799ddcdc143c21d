// SPDX-License-Identifier: GPL-3.0-or-later
// The two device commands of the toolbar, Read (Command_Lesen) and Burn (Command_Brennen): the
// window around read_chip, read_source and burn_chip; and the reading of the text for Save's
// images.
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "app/fehler_fenster.h"
#include "app/hex_grid_model.h"
#include "app/hex_grid_view.h"
#include "app/main_fenster.h"
#include "app/masse.h"
#include "app/option_fenster.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "operations/burn_plan.h"
#include "operations/erkennung.h"
#include "operations/operations.h"
#include "source/abbild.h"
#include "source/formate.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace zub::app {

namespace {

const QColor kGruen(0, 255, 0);
const QColor kRot(255, 0, 0);

// The window's side of a device operation: the bar follows the walk, and every byte gives the
// event loop one turn, after which a closing window stops the command.
class WindowHost final : public OperationHost {
 public:
  WindowHost(Rechteck& balken, const QWidget& rahmen, const bool& stoppen,
             const Fehleranzeige& fehler, std::function<void()> beginnen,
             std::function<void(Stage)> stufe = nullptr)
      : balken_(balken),
        rahmen_(rahmen),
        stoppen_(stoppen),
        fehler_(fehler),
        beginnen_(std::move(beginnen)),
        stufe_(std::move(stufe)) {}

  void begin() override {
    if (beginnen_) beginnen_();
  }
  void stage(Stage s) override {
    walking_ = walk_ && s == Stage::Write;
    if (stufe_) stufe_(s);
  }
  // The chip the command walks byte by byte, where it does: the bar grows as the walk's always
  // did while the walk runs (a Read, a Burn's writing).
  void walks(const IcTyp* chip) {
    walk_ = chip;
    walking_ = chip != nullptr;
  }
  void progress(std::size_t done, std::size_t total) override {
    set_bar_width(balken_, rahmen_, bar_units(walking_ ? walk_ : nullptr, done, total));
  }
  bool yield() override {
    QCoreApplication::processEvents();
    return !stoppen_;
  }
  // An error window still open stops the walk, as it always did.
  bool adapter_error_open() const override { return fehler_.adapter_error_visible(); }
  bool chip_error_open() const override { return fehler_.chip_error_visible(); }

  // A bar of a few units would round to nothing; while it is shown it keeps one pixel. In a
  // window larger than at the start the bar grows with its frame, the caption's box.
  static void set_bar_width(Rechteck& balken, const QWidget& rahmen, double einheiten) {
    const int breite = qRound(einheiten * rahmen.width() / kBalkenEinheiten);
    balken.resize(std::max(1, breite), balken.height());
  }

 private:
  Rechteck& balken_;
  const QWidget& rahmen_;
  const bool& stoppen_;
  const Fehleranzeige& fehler_;
  std::function<void()> beginnen_;
  std::function<void(Stage)> stufe_;
  const IcTyp* walk_ = nullptr;
  bool walking_ = false;
};

// "gebrannt und geprüft: 3 Seiten geschrieben": what the status line keeps of a Burn or an Erase;
// a Burn of the named addresses says so.
QString brenn_ergebnis(Command befehl, std::size_t geschrieben, bool genannt) {
  if (geschrieben == 0) return qs(meldung::kHieltSchon);
  QString seiten = geschrieben == 1
                       ? qs(meldung::kEineSeiteFenster)
                       : qs(meldung::kSeitenFenster)
                             .replace(QStringLiteral("%zu"), QString::number(geschrieben));
  QString was = qs(befehl == Command::Erase ? meldung::kGeloescht : meldung::kGebrannt);
  if (genannt) was += QStringLiteral(" (") + qs(meldung::kNurGenannte) + QLatin1Char(')');
  return was + QStringLiteral(": ") + seiten;
}

}  // namespace

// While Read or Burn runs, the buttons that would start another command or touch the editor's
// file are off; options, instructions and info stay usable. A close asked for meanwhile is
// carried out once the command has returned.
class Main_Fenster::Befehl {
 public:
  explicit Befehl(Main_Fenster& f) : f_(f) {
    f_.befehl_laeuft_ = true;
    f_.befehl_stoppen_ = false;
    f_.quelltext_warnung_.clear();
    // The port base and device code the options hold now: a change reaches the adapter here,
    // never in the middle of a command.
    f_.hardware_->take_settings(f_.modul_);
    Knoepfe(false);
  }
  ~Befehl() {
    Knoepfe(true);
    f_.befehl_laeuft_ = false;
    // A Brenner chosen in the options while the command ran takes over now.
    if (f_.brenner_wartet_) f_.change_programmer(*f_.brenner_wartet_);
    if (f_.befehl_stoppen_) {
      f_.befehl_stoppen_ = false;
      f_.close();
    }
  }
  Befehl(const Befehl&) = delete;
  Befehl& operator=(const Befehl&) = delete;

 private:
  void Knoepfe(bool an) {
    for (QToolButton* k : {f_.Command_Lesen, f_.Command_Brennen, f_.Command_Öffnen,
                           f_.Command_Speichern, f_.verify_button, f_.erase_button})
      k->setEnabled(an);
  }
  Main_Fenster& f_;
};

void Main_Fenster::show_hourglass() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Main_Fenster::restore_pointer(bool pfeil) {
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  if (pfeil) {
    setCursor(Qt::ArrowCursor);
  } else {
    unsetCursor();
  }
}

void Main_Fenster::hide_progress() {
  Shape_Fortschritt->hide();
  Label_Fortschritt->hide();
}

void Main_Fenster::show_bar(std::string_view titel, const QColor& farbe) {
  show_caption(qs(titel));
  WindowHost::set_bar_width(*Shape_Fortschritt, *Label_Fortschritt, 1);
  Shape_Fortschritt->show();
  Shape_Fortschritt->set_colour(farbe, farbe);
}

void Main_Fenster::onLesen() {
  if (befehl_laeuft_ || !ask_unsaved()) return;
  Befehl befehl(*this);

  // The editor changes only with a listing: a failed Read leaves it, and its state, as it was.
  show_hourglass();
  Shape_Fortschritt->show();
  Label_Fortschritt->show();

  // The listing lists the chip that was read, even if the options change the type meanwhile.
  ZUB_Modul plan = modul_;
  WindowHost host(*Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_,
                  [this] { show_bar(meldung::kLesen, kGruen); });
  // The simulated chip takes the chosen type (a real one is whatever the user put in).
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  Lese_Daten daten;
  const ChipSpec chip = chip_spec(plan);
  host.walks(walks_bytes(*hardware_, chip) ? &chip.row() : nullptr);
  const OperationResult ergebnis = read_chip(*hardware_, chip, host, daten);
  show_outcome(ergebnis);
  if (ergebnis.kind == OperationResult::Kind::NoAdapter) {
    restore_pointer(true);
    hide_progress();
    return;
  }

  // The window looks for IC_Fehler only before a byte: a walk whose very last byte failed still
  // brings its listing, with 0 there.
  const bool letztes_byte = ergebnis.kind == OperationResult::Kind::NoAnswer &&
                            ergebnis.address == static_cast<uint32_t>(chip.row().last_address());
  const auto datei = umgebung_.programm_verzeichnis / kLeseDatei;
  if (ergebnis.ok() || letztes_byte) {
    const std::string listing = write_listing(daten, plan.IC_Typ, modul_.Datenformat);
    std::string gelesen;
    if (!datei_atomar_schreiben(datei, listing)) {
      restore_pointer(false);
      Meldung(qs(meldung::kZwischendateiNichtGeschrieben) + QLatin1Char('\n') +
                  QString::fromStdString(datei.string()),
              QMessageBox::Ok, QMessageBox::Ok);
    } else if (!datei_lesen(datei, gelesen)) {
      restore_pointer(false);
      Meldung(qs(meldung::kDateiNichtGelesen), QMessageBox::Ok, QMessageBox::Ok);
    } else {
      load_editor(gelesen);
      // The grid's marks spoke of the text before.
      hex_grid->model().clear_marks();
      if (ergebnis.ok())
        remember_outcome(QString::fromStdString(plan.IC_Typ) + qs(meldung::kGelesen) +
                         QStringLiteral(": ") +
                         size_and_crc(std::string_view(reinterpret_cast<const char*>(daten.data()),
                                                       chip.bytes())));
    }
  }
  std::error_code egal;
  std::filesystem::remove(datei, egal);
  restore_pointer(false);
  hide_progress();
}

bool Main_Fenster::refuse_pc_bus() {
  if (!brenner_) return false;
  const std::optional<PcBusTreffer> pc = pc_bus_von(*brenner_, umgebung_.zugang);
  if (!pc) return false;
  Meldung(QString::fromStdString(brenner_->text + " (" + pc->adapter + ") ") + qs(meldung::kPcBus) +
              QLatin1Char(' ') + qs(pc->traegt) + QStringLiteral(": ") + qs(meldung::kPcBusFenster),
          QMessageBox::Ok, QMessageBox::Ok);
  return true;
}

void Main_Fenster::onBrennen() {
  burn_text(false);
}

void Main_Fenster::onBrennenGenannt() {
  burn_text(true);
}

void Main_Fenster::burn_text(bool patch) {
  if (befehl_laeuft_ || refuse_pc_bus()) return;
  Befehl befehl(*this);

  // The image is built for the type of this moment and burnt with the same plan.
  ZUB_Modul plan = modul_;
  show_hourglass();
  const std::optional<QuelltextErgebnis> quelle =
      convert_text(plan, meldung::kKeineDatenBrennen, true);
  if (!quelle) return;
  std::vector<Bereich> genannt;
  if (patch)
    genannt = ranges_of(chip_spec(plan).bytes(), [&](uint32_t a) { return quelle->benannt[a]; });
  run_burn(plan, quelle->daten, Command::Burn,
           patch ? std::optional(std::span(genannt)) : std::nullopt);
}

bool Main_Fenster::run_batch(const BatchRun& lauf) {
  if (befehl_laeuft_ || refuse_pc_bus()) return false;
  Befehl befehl(*this);
  // The image is built for the type of this moment, and every chip is burnt with the same plan.
  ZUB_Modul plan = modul_;
  show_hourglass();
  const std::optional<QuelltextErgebnis> quelle =
      convert_text(plan, meldung::kKeineDatenBrennen, true);
  if (!quelle) return false;
  restore_pointer(false);
  hide_progress();
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  lauf(plan, std::span<const uint8_t>(quelle->daten).first(chip_spec(plan).bytes()), *hardware_,
       befehl_stoppen_);
  return true;
}

void Main_Fenster::run_burn(const ZUB_Modul& plan, std::span<const uint8_t> bild, Command befehl,
                            std::optional<std::span<const Bereich>> genannt) {
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  // The command line's plan: a chip that reading shows to be another type is left untouched
  // until the user says otherwise, and what the chip held is kept before anything overwrites it,
  // so a wrong text burnt from the window can be burnt back. A larger chip then gets only the
  // pages that differ; the Burn of 24C01 to 24C16 on the parallel port keeps the captions, bar
  // and registers of its byte walk, with the read for the backup before it.
  const ChipSpec chip = chip_spec(plan);
  BurnPlan brennplan;
  brennplan.command = befehl;
  brennplan.image = bild;
  if (genannt) {
    brennplan.ranges = *genannt;
    brennplan.patch = true;
  }
  brennplan.check_type = true;
  brennplan.backup = true;
  brennplan.byte_walk = true;
  brennplan.port = brenner_ ? brenner_->text : "";
  WindowHost host(*Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_, nullptr,
                  [this, befehl](Stage s) {
                    if (s == Stage::Backup) show_bar(meldung::kSichern, kGruen);
                    if (s == Stage::Write)
                      show_bar(befehl == Command::Erase ? meldung::kLoeschen : meldung::kSchreiben,
                               kRot);
                    if (s == Stage::Verify) show_bar(meldung::kPruefen, kGruen);
                  });
  host.walks(walks_bytes(*hardware_, chip) ? &chip.row() : nullptr);
  BurnOutcome ergebnis = burn(*hardware_, chip, brennplan, host);
  if (!ergebnis.other_type.empty()) {
    // Nothing is written yet. The box names both types and the evidence; Nein is the default.
    restore_pointer(false);
    hide_progress();
    const QString frage =
        qs(meldung::kTypWiderspricht) + QLatin1Char(' ') +
        QString::fromStdString(ergebnis.other_type) + QStringLiteral(", ") +
        qs(meldung::kGewaehltIst) + QLatin1Char(' ') + QString::fromStdString(plan.IC_Typ) +
        QStringLiteral(".\n") + QString::fromStdString(ergebnis.evidence) + QLatin1Char('\n') +
        qs(befehl == Command::Erase ? meldung::kTrotzdemLoeschen : meldung::kTrotzdemBrennen);
    if (Meldung(frage, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      remember_outcome(qs(meldung::kTypNichtsGeschrieben));
      return;
    }
    show_hourglass();
    brennplan.check_type = false;
    ergebnis = burn(*hardware_, chip, brennplan, host);
  }
  if (!ergebnis.backup_error.empty()) {
    restore_pointer(false);
    hide_progress();
    Meldung(QString::fromStdString(ergebnis.backup_error) + QLatin1Char('\n') +
                qs(meldung::kOhneSicherungNichts),
            QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  if (!show_outcome(ergebnis.result)) return;
  if (ergebnis.ok() && !fehleranzeige_->chip_error_visible()) {
    // After an Erase the editor shows the chip as a Read would.
    if (befehl == Command::Erase)
      load_editor(
          write_listing(std::vector<uint8_t>(chip.bytes(), 0xFF), plan.IC_Typ, modul_.Datenformat));
    remember_outcome(brenn_ergebnis(befehl, ergebnis.pages.written, genannt.has_value()));
    // The chip holds what the grid shows: nothing typed is pending any more.
    hex_grid->model().clear_marks();
  }
  restore_pointer(ergebnis.result.kind == OperationResult::Kind::NoAdapter);
  hide_progress();
}

std::optional<QuelltextErgebnis> Main_Fenster::convert_text(const ZUB_Modul& plan,
                                                            std::string_view leer_meldung,
                                                            bool ueber_datei) {
  if (Rohdaten_Box->document()->isEmpty()) {
    restore_pointer(false);
    Meldung(qs(leer_meldung), QMessageBox::Ok, QMessageBox::Ok);
    return std::nullopt;
  }
  show_caption(qs(meldung::kQuellcodeWandeln));
  std::string text = editor_bytes();
  // Burn's text goes through zubf.tmp, which a source error leaves behind for a look at what was
  // read.
  const auto datei = umgebung_.programm_verzeichnis / kBrennDatei;
  if (ueber_datei) {
    if (!datei_atomar_schreiben(datei, text)) {
      restore_pointer(false);
      Label_Fortschritt->hide();
      Meldung(qs(meldung::kZwischendateiNichtGeschrieben) + QLatin1Char('\n') +
                  QString::fromStdString(datei.string()),
              QMessageBox::Ok, QMessageBox::Ok);
      return std::nullopt;
    }
    // A file that cannot be read back reads as an empty text: the header is missing.
    if (!datei_lesen(datei, text)) text.clear();
  }
  QuelltextErgebnis quelle = read_source(text, plan.IC_Typ, [this] {
    QCoreApplication::processEvents();
    return !befehl_stoppen_;
  });
  if (quelle.abgebrochen) {
    restore_pointer(false);
    hide_progress();
    return std::nullopt;
  }
  if (quelle.fehler) {
    if (quelle.fehler->kopfzeile) {
      show_caption(QString::fromStdString(quelle.fehler->meldung));
      umgebung_.piepen();
      restore_pointer(false);
    } else {
      Fehler_Melden(*quelle.fehler);
    }
    return std::nullopt;
  }
  if (ueber_datei) {
    std::error_code egal;
    std::filesystem::remove(datei, egal);
  }
  // A line read as 0, or with text passed over, is burnt as read; the status line says so.
  if (!quelle.warnungen.empty()) {
    const QuelltextWarnung& w = quelle.warnungen.front();
    quelltext_warnung_ = QString::fromStdString(std::string(meldung::kWarnung) + " " +
                                                Fehlertext(Dateifehler{Warnungstext(w), w.zeile}));
  }
  return quelle;
}

std::optional<std::string> Main_Fenster::image_of_text(std::string_view format) {
  // A command of its own while the text is read: the lines give the event loop its turns, and a
  // close meanwhile waits for the end of the reading.
  Befehl befehl(*this);
  const ZUB_Modul plan = modul_;
  show_hourglass();
  const std::optional<QuelltextErgebnis> quelle = convert_text(plan, meldung::kKeineDatenSpeichern);
  if (!quelle) return std::nullopt;
  restore_pointer(false);
  Label_Fortschritt->hide();
  // Every address of the chip, as Read lists it and Burn writes it: the file reads back to the
  // bytes a Burn of the text would leave in the chip, whichever of its forms was chosen.
  const auto n = static_cast<std::size_t>(ic_typ_plan(plan.IC_Typ).bytes);
  return write_data(std::span<const uint8_t>(quelle->daten.data(), n), all_addresses(n),
                    plan.IC_Typ, format);
}

// Verify: does the chip hold what the editor's text (a source text, or the listing of an opened
// file) would burn? The same check as after a Burn, with the green bar.
void Main_Fenster::onPruefen() {
  if (befehl_laeuft_) return;
  Befehl befehl(*this);
  ZUB_Modul plan = modul_;
  show_hourglass();
  const std::optional<QuelltextErgebnis> quelle = convert_text(plan, meldung::kKeineDatenPruefen);
  if (!quelle) return;
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  show_bar(meldung::kPruefen, kGruen);
  WindowHost host(*Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_,
                  nullptr);
  BurnPlan pruefplan;
  pruefplan.command = Command::Verify;
  pruefplan.image = quelle->daten;
  const OperationResult ergebnis = verify(*hardware_, chip_spec(plan), pruefplan, host);
  hex_grid->model().mark_differing({});
  if (!show_outcome(ergebnis)) {
    show_differences(ergebnis,
                     std::span<const uint8_t>(quelle->daten).first(chip_spec(plan).bytes()));
    return;
  }
  restore_pointer(ergebnis.kind == OperationResult::Kind::NoAdapter);
  Shape_Fortschritt->hide();
  if (ergebnis.ok()) {
    // The answer stays under the editor until the next command.
    show_caption(qs(meldung::kStimmtUeberein));
    remember_outcome(qs(meldung::kStimmtUeberein));
  } else {
    Label_Fortschritt->hide();
  }
}

void Main_Fenster::Erkennen() {
  if (befehl_laeuft_) return;
  Befehl befehl(*this);
  show_hourglass();
  const Erkennung e = detect_chip(*hardware_, chip_spec(modul_));
  restore_pointer(false);
  if (!e.bus.ok()) {
    // No adapter, or no chip answering: the error windows, as at a Read.
    show_outcome(bus_fehler(e.bus, 0));
    return;
  }
  QString text;
  if (e.sicher()) {
    const std::string typ(e.kandidaten.front()->name);
    if (Option_Fenster* o = option_fenster(); !o || !o->choose_type(typ)) modul_.IC_Typ = typ;
    text = QString::fromStdString(typ) + QLatin1Char(' ') + qs(meldung::kErkanntGewaehlt);
  } else {
    text = qs(meldung::kNichtSicherErkannt) + QLatin1Char(' ') +
           QString::fromStdString(modul_.IC_Typ) + QLatin1Char('.');
  }
  show_status();
  Meldung(text + QLatin1Char('\n') + QString::fromStdString(e.beleg), QMessageBox::Ok,
          QMessageBox::Ok);
}

// Erase: every byte FFh, through the very path of a Burn, then read back. Asked first: nothing
// of the chip's content is left afterwards.
void Main_Fenster::onLoeschen() {
  if (befehl_laeuft_ || refuse_pc_bus()) return;
  // The editor will show the erased chip: its own text is saved first if the user wants.
  if (!ask_unsaved()) return;
  if (Meldung(qs(meldung::kLoeschenFrage), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  Befehl befehl(*this);
  ZUB_Modul plan = modul_;
  show_hourglass();
  run_burn(plan, {}, Command::Erase);
}

void Main_Fenster::burn_backup(const Backup& b) {
  if (befehl_laeuft_ || refuse_pc_bus()) return;
  // A damaged file is never burnt: the question comes only for bytes that are the chip's.
  const std::optional<std::vector<uint8_t>> bytes = backup_bytes(b);
  if (!bytes) return;
  const QString frage = QString::fromStdString(
      fill(text::kZurueckbrennenFrage,
           {b.ic_typ, b.zeit, b.ic_typ, brenner_kurzname(brenner_, modul_.Port_Adresse)}));
  if (Meldung(frage, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  Befehl befehl(*this);
  // Burnt as the type it was read as, whatever the window is set to; the type check still
  // stops at a chip that reading shows to be another.
  ZUB_Modul plan = modul_;
  plan.IC_Typ = b.ic_typ;
  show_hourglass();
  run_burn(plan, *bytes, Command::Burn);
}

// What the window shows for the outcome of a device command: Fehler_Fenster for the adapter
// (not found, or failed in a transfer), IC_Fehler for the chip, the message of a verify under the
// bar. The walk has shown its error window at the byte already, and a window that is up is not
// shown again. False when a difference is shown.
bool Main_Fenster::show_outcome(const OperationResult& ergebnis) {
  using Kind = OperationResult::Kind;
  // The status line keeps what went wrong after the caption is gone.
  if (ergebnis.kind == Kind::NoAdapter || ergebnis.kind == Kind::AdapterFault) {
    const std::string grund = beschreibung(ergebnis);
    // An adapter that is there and not the user's to open is not "not found".
    remember_outcome(
        qs(ergebnis.kein_zugriff ? meldung::kKeinZugriff : meldung::kBrennerNichtGefunden) +
        (grund.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(grund)));
  } else if (ergebnis.kind == Kind::NoAnswer) {
    remember_outcome(qs(meldung::kIcAntwortetNicht));
  } else if (ergebnis.kind == Kind::Differs) {
    remember_outcome(difference_text(ergebnis));
  } else if (!ergebnis.ok() && ergebnis.kind != Kind::Stopped) {
    remember_outcome(QString::fromStdString(beschreibung(ergebnis)));
  }
  switch (ergebnis.kind) {
    case Kind::Done:
    case Kind::Stopped:
      return true;
    case Kind::NoAdapter:
    case Kind::AdapterFault:  // the adapter, not the chip: "Brenner nicht gefunden !"
      // With the reason the command line would print, where the adapter knows one.
      fehleranzeige_->set_reason(ergebnis.reason.empty() ? hardware_->hinweis() : ergebnis.reason);
      if (!fehleranzeige_->adapter_error_visible()) fehleranzeige_->show_adapter_error();
      return true;
    case Kind::NoAckDevice:
    case Kind::NoAckWord:
    case Kind::NoAckData:
    case Kind::TimedOut:
    case Kind::NoAnswer:
      // Where and why, with the adapter's hint, as the command line prints them.
      if (!fehleranzeige_->chip_error_visible()) {
        std::string grund = chip_failure(ergebnis);
        if (const std::string hinweis = hardware_->hinweis(); !hinweis.empty())
          grund += (grund.empty() ? "" : "\n") + hinweis;
        fehleranzeige_->show_chip_error(grund);
      }
      return true;
    case Kind::Differs:
      break;
  }
  restore_pointer(false);
  Shape_Fortschritt->hide();
  show_caption(difference_text(ergebnis));
  umgebung_.piepen();
  return false;
}

QString Main_Fenster::difference_text(const OperationResult& ergebnis) const {
  QString text = QString::fromStdString(pruef_meldung(ergebnis));
  // A listing that counts its addresses in decimal (DEZ and ASCII) or in bits gets the address
  // in decimal too, beside the hexadecimal the message has always had.
  const std::optional<Notation> n =
      detect_notation(Rohdaten_Box->document()->firstBlock().text().trimmed().toStdString());
  if (n != Notation::Dez && n != Notation::Bin && n != Notation::Ascii) return text;
  const QString hex = QString::asprintf("%04Xh", ergebnis.address);
  const qsizetype an = text.indexOf(hex);
  if (an >= 0)
    text.insert(an + hex.size(),
                QStringLiteral(" (") + QString::number(ergebnis.address) + QLatin1Char(')'));
  return text;
}

void Main_Fenster::show_differences(const OperationResult& ergebnis,
                                    std::span<const uint8_t> bild) {
  if (ergebnis.kind != OperationResult::Kind::Differs) return;
  HexGridModel& m = hex_grid->model();
  // The grid shows the image that was compared, with the typed marks it had.
  if (m.bytes().size() != bild.size() || !std::equal(bild.begin(), bild.end(), m.bytes().begin()))
    m.set_bytes(bild, true);
  m.mark_differing(ergebnis.differing_addresses);
  hex_grid->go_to(ergebnis.address);
  select_listing_line(ergebnis.address);
}

void Main_Fenster::Fehler_Melden(const QuelltextFehler& fehler) {
  show_caption(QString::fromStdString(fehler.meldung));
  Rohdaten_Box->setFocus();
  // The failing line by its number: a line of the same text further up is not the one.
  const QTextBlock zeile = Rohdaten_Box->document()->findBlockByNumber(fehler.zeile - 1);
  if (zeile.isValid()) {
    QTextCursor markiert(zeile);
    markiert.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Rohdaten_Box->setTextCursor(markiert);
  }
  umgebung_.piepen();
  restore_pointer(false);
}

}  // namespace zub::app

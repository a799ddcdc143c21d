// SPDX-License-Identifier: GPL-3.0-or-later
// The two device commands of the toolbar, Read (Command_Lesen) and Burn (Command_Brennen): the
// window around Chip_Lesen, Quelltext_Lesen and Chip_Brennen.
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
#include "app/main_fenster.h"
#include "app/masse.h"
#include "app/option_fenster.h"
#include "app/steuerelemente.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "operations/burn_plan.h"
#include "operations/erkennung.h"
#include "operations/operations.h"
#include "source/abbild.h"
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
    if (stufe_) stufe_(s);
  }
  void progress(double breite) override { Balken_Breite(balken_, rahmen_, breite); }
  bool yield() override {
    QCoreApplication::processEvents();
    return !stoppen_;
  }
  // An error window still open stops the walk, as it always did.
  bool adapter_error_open() const override { return fehler_.Fehler_Fenster_Sichtbar(); }
  bool chip_error_open() const override { return fehler_.IC_Fehler_Sichtbar(); }

  // A bar of a few units would round to nothing; while it is shown it keeps one pixel. In a
  // window larger than at the start the bar grows with its frame, the caption's box.
  static void Balken_Breite(Rechteck& balken, const QWidget& rahmen, double einheiten) {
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
};

// "gebrannt und geprüft: 3 Seiten geschrieben": what the status line keeps of a Burn or an Erase.
QString brenn_ergebnis(Command befehl, std::size_t geschrieben) {
  if (geschrieben == 0) return qs(meldung::kHieltSchon);
  QString seiten = geschrieben == 1
                       ? qs(meldung::kEineSeiteFenster)
                       : qs(meldung::kSeitenFenster)
                             .replace(QStringLiteral("%zu"), QString::number(geschrieben));
  return qs(befehl == Command::Erase ? meldung::kGeloescht : meldung::kGebrannt) +
         QStringLiteral(": ") + seiten;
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
    Knoepfe(false);
  }
  ~Befehl() {
    Knoepfe(true);
    f_.befehl_laeuft_ = false;
    // A Brenner chosen in the options while the command ran takes over now.
    if (f_.brenner_wartet_) f_.Brenner_Wechseln(*f_.brenner_wartet_);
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
                           f_.Command_Speichern, f_.Command_Pruefen, f_.Command_Loeschen})
      k->setEnabled(an);
  }
  Main_Fenster& f_;
};

void Main_Fenster::Zeiger_Sanduhr() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Main_Fenster::Zeiger_Zurueck(bool pfeil) {
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  if (pfeil) {
    setCursor(Qt::ArrowCursor);
  } else {
    unsetCursor();
  }
}

void Main_Fenster::Fortschritt_Verbergen() {
  Shape_Fortschritt->hide();
  Label_Fortschritt->hide();
}

void Main_Fenster::Balken_Zeigen(std::string_view titel, const QColor& farbe) {
  Beschriftung_Zeigen(qs(titel));
  WindowHost::Balken_Breite(*Shape_Fortschritt, *Label_Fortschritt, 1);
  Shape_Fortschritt->show();
  Shape_Fortschritt->Farbe_Setzen(farbe, farbe);
}

void Main_Fenster::onLesen() {
  if (befehl_laeuft_) return;
  Befehl befehl(*this);

  Ungespeichert_Nachfrage();
  daten_geaendert_ = true;
  Zeiger_Sanduhr();
  Shape_Fortschritt->show();
  Label_Fortschritt->show();

  // The listing lists the chip that was read, even if the options change the type meanwhile.
  ZUB_Modul plan = modul_;
  WindowHost host(*Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_,
                  [this] { Balken_Zeigen(meldung::kLesen, kGruen); });
  // The simulated chip takes the chosen type (a real one is whatever the user put in).
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  Lese_Daten daten;
  const OperationResult ergebnis = Chip_Lesen(*hardware_, plan, host, daten);
  Ergebnis_Zeigen(ergebnis);
  if (ergebnis.kind == OperationResult::Kind::NoAdapter) {
    Zeiger_Zurueck(true);
    Fortschritt_Verbergen();
    return;
  }

  // The window looks for IC_Fehler only before a byte: a walk whose very last byte failed still
  // brings its listing, with 0 there.
  const bool letztes_byte =
      ergebnis.kind == OperationResult::Kind::NoAnswer &&
      ergebnis.address == static_cast<uint32_t>(ic_typ_plan(plan.IC_Typ).last_address());
  const auto datei = umgebung_.programm_verzeichnis / kLeseDatei;
  if (ergebnis.ok() || letztes_byte) {
    const std::string listing = Listing_Schreiben(daten, plan.IC_Typ, modul_.Datenformat);
    std::string gelesen;
    if (!datei_atomar_schreiben(datei, listing)) {
      Zeiger_Zurueck(false);
      Meldung(qs(meldung::kZwischendateiNichtGeschrieben) + QLatin1Char('\n') +
                  QString::fromStdString(datei.string()),
              QMessageBox::Ok, QMessageBox::Ok);
    } else if (!datei_lesen(datei, gelesen)) {
      Zeiger_Zurueck(false);
      Meldung(qs(meldung::kDateiNichtGelesen), QMessageBox::Ok, QMessageBox::Ok);
    } else {
      Editor_Laden(gelesen);
      if (ergebnis.ok())
        Ergebnis_Merken(QString::fromStdString(plan.IC_Typ) + qs(meldung::kGelesen));
    }
  }
  std::error_code egal;
  std::filesystem::remove(datei, egal);
  Zeiger_Zurueck(false);
  Fortschritt_Verbergen();
}

bool Main_Fenster::Pc_Bus_Verweigert() {
  if (!brenner_) return false;
  const std::optional<PcBusTreffer> pc = pc_bus_von(*brenner_, umgebung_.zugang);
  if (!pc) return false;
  Meldung(QString::fromStdString(*brenner_ + " (" + pc->adapter + ") ") + qs(meldung::kPcBus) +
              QLatin1Char(' ') + qs(pc->traegt) + QStringLiteral(": ") + qs(meldung::kPcBusFenster),
          QMessageBox::Ok, QMessageBox::Ok);
  return true;
}

void Main_Fenster::onBrennen() {
  if (befehl_laeuft_ || Pc_Bus_Verweigert()) return;
  Befehl befehl(*this);

  // The image is built for the type of this moment and burnt with the same plan.
  ZUB_Modul plan = modul_;
  Zeiger_Sanduhr();
  const std::optional<Brenn_Daten> daten = Text_Wandeln(plan, meldung::kKeineDatenBrennen, true);
  if (!daten) return;
  Brennen_Ausfuehren(plan, *daten, Command::Burn);
}

void Main_Fenster::Brennen_Ausfuehren(const ZUB_Modul& plan, const Brenn_Daten& daten,
                                      Command befehl) {
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  // What the chip held is kept before anything overwrites it, so a wrong text burnt from the
  // window can be burnt back; a larger chip then gets only the pages that differ. The Burn of
  // 24C01 to 24C16 keeps the captions and bar of its byte walk as they always were, with no
  // read before it; an Erase keeps a backup on every type.
  const bool sichern = ic_typ_plan(plan.IC_Typ).word_bytes > 1 || befehl == Command::Erase;
  BurnPlan brennplan;
  brennplan.command = befehl;
  brennplan.image = std::span<const uint8_t>(daten.data(), daten.size());
  brennplan.backup = sichern;
  brennplan.all_pages = !sichern;
  brennplan.byte_walk = true;
  brennplan.port = brenner_.value_or("");
  WindowHost host(
      *Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_, nullptr,
      [this, befehl](Stage s) {
        if (s == Stage::Backup) Balken_Zeigen(meldung::kSichern, kGruen);
        if (s == Stage::Write)
          Balken_Zeigen(befehl == Command::Erase ? meldung::kLoeschen : meldung::kSchreiben, kRot);
        if (s == Stage::Verify) Balken_Zeigen(meldung::kPruefen, kGruen);
      });
  const BurnOutcome ergebnis = burn(*hardware_, plan, brennplan, host);
  if (!ergebnis.backup_error.empty()) {
    Zeiger_Zurueck(false);
    Fortschritt_Verbergen();
    Meldung(QString::fromStdString(ergebnis.backup_error), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  if (!Ergebnis_Zeigen(ergebnis.result)) return;
  if (ergebnis.ok() && !fehleranzeige_->IC_Fehler_Sichtbar())
    Ergebnis_Merken(brenn_ergebnis(befehl, ergebnis.pages.written));
  Zeiger_Zurueck(ergebnis.result.kind == OperationResult::Kind::NoAdapter);
  Fortschritt_Verbergen();
}

std::optional<Brenn_Daten> Main_Fenster::Text_Wandeln(const ZUB_Modul& plan,
                                                      std::string_view leer_meldung,
                                                      bool ueber_datei) {
  if (Rohdaten_Box->document()->isEmpty()) {
    Zeiger_Zurueck(false);
    Meldung(qs(leer_meldung), QMessageBox::Ok, QMessageBox::Ok);
    return std::nullopt;
  }
  Beschriftung_Zeigen(qs(meldung::kQuellcodeWandeln));
  std::string text = Editor_Bytes();
  // Burn's text goes through zubf.tmp, which a source error leaves behind for a look at what was
  // read.
  const auto datei = umgebung_.programm_verzeichnis / kBrennDatei;
  if (ueber_datei) {
    if (!datei_atomar_schreiben(datei, text)) {
      Zeiger_Zurueck(false);
      Label_Fortschritt->hide();
      Meldung(qs(meldung::kZwischendateiNichtGeschrieben) + QLatin1Char('\n') +
                  QString::fromStdString(datei.string()),
              QMessageBox::Ok, QMessageBox::Ok);
      return std::nullopt;
    }
    // A file that cannot be read back reads as an empty text: the header is missing.
    if (!datei_lesen(datei, text)) text.clear();
  }
  const QuelltextErgebnis quelle = Quelltext_Lesen(text, plan.IC_Typ, [this] {
    QCoreApplication::processEvents();
    return !befehl_stoppen_;
  });
  if (quelle.abgebrochen) {
    Zeiger_Zurueck(false);
    Fortschritt_Verbergen();
    return std::nullopt;
  }
  if (quelle.fehler) {
    if (quelle.fehler->kopfzeile) {
      Beschriftung_Zeigen(QString::fromStdString(quelle.fehler->meldung));
      umgebung_.piepen();
      Zeiger_Zurueck(false);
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
  return std::optional<Brenn_Daten>(quelle.daten);
}

// Verify: does the chip hold what the editor's text (a source text, or the listing of an opened
// file) would burn? The same check as after a Burn, with the green bar.
void Main_Fenster::onPruefen() {
  if (befehl_laeuft_) return;
  Befehl befehl(*this);
  ZUB_Modul plan = modul_;
  Zeiger_Sanduhr();
  const std::optional<Brenn_Daten> daten = Text_Wandeln(plan, meldung::kKeineDatenPruefen);
  if (!daten) return;
  if (SimulatedChipControls* sim = hardware_->simulation()) sim->choose_chip(plan.IC_Typ);
  Balken_Zeigen(meldung::kPruefen, kGruen);
  WindowHost host(*Shape_Fortschritt, *Label_Fortschritt, befehl_stoppen_, *fehleranzeige_,
                  nullptr);
  BurnPlan pruefplan;
  pruefplan.command = Command::Verify;
  pruefplan.image = std::span<const uint8_t>(daten->data(), daten->size());
  const OperationResult ergebnis = verify(*hardware_, plan, pruefplan, host);
  if (!Ergebnis_Zeigen(ergebnis)) return;
  Zeiger_Zurueck(ergebnis.kind == OperationResult::Kind::NoAdapter);
  Shape_Fortschritt->hide();
  if (ergebnis.ok()) {
    // The answer stays under the editor until the next command.
    Beschriftung_Zeigen(qs(meldung::kStimmtUeberein));
    Ergebnis_Merken(qs(meldung::kStimmtUeberein));
  } else {
    Label_Fortschritt->hide();
  }
}

void Main_Fenster::Erkennen() {
  if (befehl_laeuft_) return;
  Befehl befehl(*this);
  Zeiger_Sanduhr();
  const Erkennung e = Chip_Erkennen(*hardware_, modul_);
  Zeiger_Zurueck(false);
  if (!e.bus.ok()) {
    // No adapter, or no chip answering: the error windows, as at a Read.
    Ergebnis_Zeigen(bus_fehler(e.bus, 0));
    return;
  }
  QString text;
  if (e.sicher()) {
    const std::string typ(e.kandidaten.front()->name);
    if (Option_Fenster* o = option_fenster(); !o || !o->Typ_Waehlen(typ)) modul_.IC_Typ = typ;
    text = QString::fromStdString(typ) + QLatin1Char(' ') + qs(meldung::kErkanntGewaehlt);
  } else {
    text = qs(meldung::kNichtSicherErkannt) + QLatin1Char(' ') +
           QString::fromStdString(modul_.IC_Typ) + QLatin1Char('.');
  }
  Status_Zeigen();
  Meldung(text + QLatin1Char('\n') + QString::fromStdString(e.beleg), QMessageBox::Ok,
          QMessageBox::Ok);
}

// Erase: every byte FFh, through the very path of a Burn, then read back. Asked first: nothing
// of the chip's content is left afterwards.
void Main_Fenster::onLoeschen() {
  if (befehl_laeuft_ || Pc_Bus_Verweigert()) return;
  if (Meldung(qs(meldung::kLoeschenFrage), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  Befehl befehl(*this);
  ZUB_Modul plan = modul_;
  Zeiger_Sanduhr();
  Brenn_Daten leer;
  std::fill(leer.begin(), leer.end(), uint8_t{0xFF});
  Brennen_Ausfuehren(plan, leer, Command::Erase);
}

// What the window shows for the outcome of a device command: Fehler_Fenster for the adapter
// (not found, or failed in a transfer), IC_Fehler for the chip, the message of a verify under the
// bar. The walk has shown its error window at the byte already, and a window that is up is not
// shown again. False when a difference is shown.
bool Main_Fenster::Ergebnis_Zeigen(const OperationResult& ergebnis) {
  using Kind = OperationResult::Kind;
  // The status line keeps what went wrong after the caption is gone.
  if (ergebnis.kind == Kind::NoAdapter || ergebnis.kind == Kind::AdapterFault) {
    const std::string grund = beschreibung(ergebnis);
    // An adapter that is there and not the user's to open is not "not found".
    Ergebnis_Merken(
        qs(ergebnis.kein_zugriff ? meldung::kKeinZugriff : meldung::kBrennerNichtGefunden) +
        (grund.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(grund)));
  } else if (ergebnis.kind == Kind::NoAnswer) {
    Ergebnis_Merken(qs(meldung::kIcAntwortetNicht));
  } else if (!ergebnis.ok() && ergebnis.kind != Kind::Stopped) {
    Ergebnis_Merken(QString::fromStdString(beschreibung(ergebnis)));
  }
  switch (ergebnis.kind) {
    case Kind::Done:
    case Kind::Stopped:
      return true;
    case Kind::NoAdapter:
    case Kind::AdapterFault:  // the adapter, not the chip: "Brenner nicht gefunden !"
      // With the reason the command line would print, where the adapter knows one.
      fehleranzeige_->Grund_Setzen(ergebnis.reason.empty() ? hardware_->hinweis()
                                                           : ergebnis.reason);
      if (!fehleranzeige_->Fehler_Fenster_Sichtbar()) fehleranzeige_->Fehler_Fenster_Zeigen();
      return true;
    case Kind::NoAckDevice:
    case Kind::NoAckWord:
    case Kind::NoAckData:
    case Kind::TimedOut:
    case Kind::NoAnswer:
      if (!fehleranzeige_->IC_Fehler_Sichtbar()) fehleranzeige_->IC_Fehler_Zeigen();
      return true;
    case Kind::Differs:
      break;
  }
  Zeiger_Zurueck(false);
  Shape_Fortschritt->hide();
  Beschriftung_Zeigen(QString::fromStdString(pruef_meldung(ergebnis)));
  umgebung_.piepen();
  return false;
}

void Main_Fenster::Fehler_Melden(const QuelltextFehler& fehler) {
  Beschriftung_Zeigen(QString::fromStdString(fehler.meldung));
  Rohdaten_Box->setFocus();
  // The failing line by its number: a line of the same text further up is not the one.
  const QTextBlock zeile = Rohdaten_Box->document()->findBlockByNumber(fehler.zeile - 1);
  if (zeile.isValid()) {
    QTextCursor markiert(zeile);
    markiert.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Rohdaten_Box->setTextCursor(markiert);
  }
  umgebung_.piepen();
  Zeiger_Zurueck(false);
}

}  // namespace zub::app

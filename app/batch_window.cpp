// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_fenster.h"
#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "chips/ic_typen.h"
#include "common/ganzzahl.h"
#include "common/meldungen.h"
#include "common/protokoll.h"
#include "common/seriennummer.h"
#include "operations/batch.h"
#include "operations/burn_plan.h"

namespace zub::app {

namespace {

// The forms of --serial, in the order the box lists them.
constexpr const char* kFormen[] = {"le", "be", "ascii", "hex"};

// A burn gives the event loop a turn at every block, so the dialog's Stopp and the window stay
// alive; only a closing main window stops it in the middle of a chip.
class BatchHost final : public OperationHost {
 public:
  // Holds a reference to the main window's closing flag, which must outlive the host.
  explicit BatchHost(const bool& schliessen) : schliessen_(schliessen) {}
  // Progress is ignored: the dialog shows per-chip counts, not a bar.
  void progress(std::size_t, std::size_t) override {}
  bool yield() override {
    // Events run here, including a Stopp click, but only the closing flag stops a chip in the
    // middle. stopp_ takes effect between chips, through run_batch's stop check.
    QCoreApplication::processEvents();
    return !schliessen_;
  }

 private:
  const bool& schliessen_;
};

// The window's Brenner as the batch's socket: each chip burnt as the toolbar's Burn burns it, the
// type checked and the chip's content kept before the write.
class WindowSocket final : public BatchSocket {
 public:
  // plan and schliessen are held by reference. In run they live for the whole run_batch call that
  // uses the socket.
  WindowSocket(Programmer& hardware, const ZUB_Modul& plan, std::string name,
               const bool& schliessen)
      : hardware_(hardware), plan_(plan), name_(std::move(name)), host_(schliessen) {}
  std::string name() const override { return name_; }
  // The type is the plan's at the batch's start, not what the options show now.
  std::string chip_type() const override { return plan_.IC_Typ; }
  SocketState look(std::string& reason) override {
    return look_into_socket(hardware_, chip_spec(plan_), reason);
  }
  ChipBurn burn(std::span<const uint8_t> image, std::span<const Bereich> ranges) override {
    // Type check and backup are on, so a chip of another type, or one whose content could not be
    // kept, is left unwritten.
    BurnPlan plan{.command = Command::Burn,
                  .image = image,
                  .ranges = ranges,
                  .check_type = true,
                  .backup = true,
                  .port = name_};
    BurnOutcome b = zub::burn(hardware_, chip_spec(plan_), plan, host_);
    ChipBurn c{.result = b.result, .pages = b.pages.written, .crc = b.crc};
    // Nothing written for a reason of the program's own: the chip is another type, or its
    // content could not be kept.
    if (!b.other_type.empty()) {
      // Reported as Stopped, with the other type named, rather than as a failed verify or an
      // adapter fault.
      c.result.kind = OperationResult::Kind::Stopped;
      c.messages = std::string(meldung::kTypWiderspricht) + " " + b.other_type;
    } else if (!b.backup_error.empty()) {
      c.result.kind = OperationResult::Kind::Stopped;
      c.messages = b.backup_error;
    } else if (b.result.kind == OperationResult::Kind::Differs) {
      // A differing verify gets the verify message and other failures the general description. A
      // good burn leaves messages empty.
      c.messages = pruef_meldung(b.result);
    } else if (!b.result.ok()) {
      c.messages = beschreibung(b.result);
    }
    return c;
  }
  void pause(std::chrono::milliseconds how_long) override {
    // Events run before the sleep, so the prompt just set is painted while the operator swaps
    // chips.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(how_long);
  }

 private:
  Programmer& hardware_;
  const ZUB_Modul& plan_;
  std::string name_;
  BatchHost host_;
};

// The word of a chip's outcome, as zub burn --batch prints it.
QString outcome_word(ChipOutcome outcome) {
  switch (outcome) {
    case ChipOutcome::Good:
      return qs(meldung::kSerieGut);
    case ChipOutcome::VerifyFailed:
      return qs(meldung::kSeriePruefFehler);
    case ChipOutcome::AdapterFault:
      return qs(meldung::kSerieAdapter);
    case ChipOutcome::Stopped:
      return qs(meldung::kSerieAbgebrochen);
    case ChipOutcome::NoChip:
      // NoChip falls through to the return below, which also serves any value not listed.
      break;
  }
  return qs(meldung::kSerieKeinChip);
}

std::string text_of(const QLineEdit* feld) {
  // Surrounding whitespace is dropped before any field is parsed or tested for emptiness.
  return feld->text().trimmed().toStdString();
}

}  // namespace

// A child of the main window with the Window flag: a separate top-level window that the main
// window owns.
BatchWindow::BatchWindow(Main_Fenster& fenster) : QWidget(&fenster, Qt::Window), fenster_(fenster) {
  setObjectName(QStringLiteral("BatchWindow"));
  setWindowTitle(qs(text::kSerieTitel));
  setFont(Fensterschrift());

  auto* form = new QFormLayout;
  // ziel is a reference to the member pointer, so the member is set. The field is added under its
  // label with its default text.
  auto feld = [this, form](QLineEdit*& ziel, const char* name, std::string_view beschriftung,
                           const QString& vorgabe = {}) {
    ziel = new QLineEdit(vorgabe, this);
    ziel->setObjectName(QString::fromLatin1(name));
    form->addRow(qs(beschriftung), ziel);
  };
  feld(address_field, "serial_address", text::kSerieAdresse, QStringLiteral("0"));
  feld(length_field, "serial_length", text::kSerieLaenge, QStringLiteral("4"));
  form_field = new QComboBox(this);
  form_field->setObjectName(QStringLiteral("serial_form"));
  // These items must stay in the order of kFormen, because run uses the current index into that
  // array.
  for (const Message& m :
       {text::kSerieFormLe, text::kSerieFormBe, text::kSerieFormAscii, text::kSerieFormHex})
    form_field->addItem(qs(m));
  form->addRow(qs(text::kSerieForm), form_field);
  // Start, counter, log and count have no default. run treats an empty start, log or count as not
  // given.
  feld(start_field, "serial_start", text::kSerieStart);
  feld(step_field, "serial_step", text::kSerieSchritt, QStringLiteral("1"));
  feld(counter_field, "serial_name", text::kSerieZaehler);
  feld(log_field, "batch_log", text::kSerieProtokoll);
  feld(count_field, "batch_count", text::kSerieAnzahl);

  start_button = new QPushButton(qs(text::kSerieStartKnopf), this);
  start_button->setObjectName(QStringLiteral("batch_start"));
  // The one button both starts and stops, depending on laeuft_.
  connect(start_button, &QPushButton::clicked, this, [this] { start_or_stop(); });

  auto label = [this](QLabel*& ziel, const char* name) {
    ziel = new QLabel(this);
    ziel->setObjectName(QString::fromLatin1(name));
    ziel->setWordWrap(true);
    ziel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  };
  label(message_label, "batch_message");
  // Error messages show in red; the prompt below is bold.
  QPalette rot = message_label->palette();
  rot.setColor(QPalette::WindowText, Qt::red);
  message_label->setPalette(rot);
  label(prompt_label, "batch_prompt");
  QFont gross = prompt_label->font();
  gross.setBold(true);
  prompt_label->setFont(gross);
  label(chip_label, "batch_chip");
  label(counts_label, "batch_counts");
  label(serial_label, "batch_serial");
  label(log_label, "batch_log_path");

  auto* spalte = new QVBoxLayout(this);
  spalte->addLayout(form);
  spalte->addWidget(start_button);
  // From top to bottom: the form, the button, then the labels in this order.
  for (QLabel* l : {message_label, prompt_label, chip_label, counts_label, serial_label, log_label})
    spalte->addWidget(l);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  // Only sets the flag: a running batch stops at its next check between chips. The event is then
  // handled as QWidget handles it.
  stopp_ = true;
  QWidget::closeEvent(event);
}

void BatchWindow::say(const QString& text) {
  message_label->setText(text);
}

void BatchWindow::start_or_stop() {
  // A click during a batch arrives from within run's event turns and only sets stopp_; run's own
  // call is still on the stack.
  if (laeuft_) {
    stopp_ = true;
    return;
  }
  run();
}

void BatchWindow::run() {
  say({});
  // Everything is read and checked before anything is written: a wrong field leaves the chip,
  // the counter and the log as they are.
  const std::string form = kFormen[std::max(0, form_field->currentIndex())];
  const std::optional<Serienfeld> feld =
      serienfeld_lesen(text_of(address_field) + ":" + text_of(length_field) + "," + form);
  if (!feld) return say(qs(text::kSerieFeldFalsch));
  const IcTyp& typ = ic_typ_plan(fenster_.modul().IC_Typ);
  // The field must lie within the bytes of the type chosen in the options.
  if (!serial_field_fits(*feld, static_cast<std::size_t>(typ.bytes)))
    return say(qs(text::kSerieFeldAusserhalb)
                   .arg(QString::fromStdString(std::string(typ.name)))
                   .arg(typ.bytes));
  std::optional<uint64_t> start;
  if (!text_of(start_field).empty()) {
    // start may be 0 or more; step and count must be 1 or more, each up to the largest long.
    const std::optional<long> n =
        ganzzahl_lesen(text_of(start_field), 0, std::numeric_limits<long>::max(), true);
    if (!n) return say(qs(text::kSerieStartFalsch));
    start = static_cast<uint64_t>(*n);
  }
  const std::optional<long> schritt =
      ganzzahl_lesen(text_of(step_field), 1, std::numeric_limits<long>::max(), true);
  if (!schritt) return say(qs(text::kSerieSchrittFalsch));
  // An empty count leaves the job's count unset.
  std::optional<long> anzahl;
  if (!text_of(count_field).empty()) {
    anzahl = ganzzahl_lesen(text_of(count_field), 1, std::numeric_limits<long>::max(), true);
    if (!anzahl) return say(qs(text::kSerieAnzahlFalsch));
  }
  const std::string name = text_of(counter_field);
  if (!Serienzaehler::gueltiger_name(name)) return say(qs(text::kSerieZaehlerFalsch));
  // A log named without a directory lies beside ZUB.ini, as the window's other files do.
  std::optional<std::filesystem::path> log;
  if (!text_of(log_field).empty())
    log = fenster_.programm_verzeichnis() / log_field->text().trimmed().toStdString();

  // From here on the button reads Stopp, and a click only sets stopp_.
  laeuft_ = true;
  stopp_ = false;
  start_button->setText(qs(text::kSerieStoppKnopf));
  long gut = 0;
  long fehlerhaft = 0;
  counts_label->setText(qs(text::kSerieZaehlung).arg(gut).arg(fehlerhaft));
  chip_label->clear();
  serial_label->clear();
  log_label->clear();
  prompt_label->clear();
  // run_batch returns false without calling the lambda if a command is running, the PC bus is
  // refused or the text fails. The lambda runs synchronously, so references to gut, fehlerhaft and
  // this stay valid.
  fenster_.run_batch([&](const ZUB_Modul& plan, std::span<const uint8_t> bild, Programmer& hardware,
                         const bool& schliessen) {
    // The bytes are copied into the job's own vector; bild is only a view for the length of this
    // call.
    BatchJob job{.image = std::vector<uint8_t>(bild.begin(), bild.end()), .count = anzahl};
    // Every address of the image is burnt.
    job.ranges = all_addresses(job.image.size());
    take_serial_field(job, *feld, false);
    Serienzaehler zaehler(Serienzaehler::standard_datei(name), start,
                          static_cast<uint64_t>(*schritt));
    job.counter = &zaehler;
    std::unique_ptr<Protokoll> protokoll;
    if (log) {
      std::string fehler;
      protokoll = Protokoll::oeffnen(*log, fehler);
      // A log that cannot be opened ends the batch before any chip, with the reason in red.
      if (!protokoll) return say(QString::fromStdString(fehler));
      job.log = protokoll.get();
      log_label->setText(qs(text::kSerieProtokollPfad).arg(QString::fromStdString(log->string())));
    }

    BatchEvents e;
    // auf_chip chooses the insert prompt; otherwise the remove prompt is shown.
    e.waiting = [this](const std::string&, bool auf_chip) {
      prompt_label->setText(auf_chip ? qs(text::kSerieEinsetzen) : qs(meldung::kSerieHerausnehmen));
    };
    e.chip_started = [this](const std::string&, long nummer, std::optional<uint64_t> serial) {
      prompt_label->clear();
      chip_label->setText(qs(text::kSerieBrennt).arg(nummer));
      if (serial) serial_label->setText(qs(text::kSerieLetzte).arg(*serial));
    };
    // Counts each chip as good or faulty and beeps after every chip, whatever its outcome.
    e.chip_done = [&](const BatchChip& c) {
      (c.good() ? gut : fehlerhaft) += 1;
      counts_label->setText(qs(text::kSerieZaehlung).arg(gut).arg(fehlerhaft));
      QString zeile = qs(meldung::kSerieChip) + QLatin1Char(' ') + QString::number(c.number);
      if (c.serial)
        zeile += QStringLiteral("  ") + qs(meldung::kSerieNummer) + QLatin1Char(' ') +
                 QString::number(*c.serial);
      chip_label->setText(zeile + QStringLiteral("  ") + outcome_word(c.outcome));
      // Only a failed chip replaces the red line; a good one leaves the last message standing.
      if (!c.good()) say(QString::fromStdString(c.messages));
      fenster_.beep();
    };
    e.adapter_failed = [this](const std::string&, const std::optional<std::string>& grund) {
      say((grund ? QString::fromStdString(*grund) + QLatin1Char('\n') : QString()) +
          qs(meldung::kSerieAdapterEndet));
    };
    e.counter_failed = [this](const std::string&, const Serienzaehler::Nummer& n) {
      // A full counter names the number that no longer fits; any other failure shows the counter's
      // own text. Both end with the words that say the batch ends.
      say((n.stand == Serienzaehler::Stand::Voll
               ? qs(meldung::kSeriennummer) + QLatin1Char(' ') + QString::number(n.wert) +
                     QLatin1Char(' ') + qs(meldung::kSeriePasstNicht)
               : QString::fromStdString(n.fehler)) +
          QStringLiteral(": ") + qs(meldung::kSerieEndet));
    };
    e.log_failed = [this](const std::string& fehler) {
      say(QString::fromStdString(fehler) + QStringLiteral(": ") + qs(meldung::kSerieEndet));
    };
    e.finished = [this](const BatchCounts& n) {
      // The singular is used only for exactly 1 chip; 0 and 3 take the plural.
      const long chips = n.good + n.bad;
      prompt_label->setText(qs(meldung::kSerieEnde) + QLatin1Char(' ') + QString::number(chips) +
                            QLatin1Char(' ') +
                            qs(chips == 1 ? meldung::kSerieChip : meldung::kSerieChips) +
                            QStringLiteral(", ") + QString::number(n.good) + QLatin1Char(' ') +
                            qs(meldung::kSerieGut) + QStringLiteral(", ") + QString::number(n.bad) +
                            QLatin1Char(' ') + qs(meldung::kSerieFehlerhaft));
    };

    const std::optional<PortSpec>& brenner = fenster_.brenner();
    // The Brenner's --port text names the socket, or the empty string for the default parallel
    // port. It becomes the BurnPlan's port.
    WindowSocket sockel(hardware, plan, brenner ? brenner->text : std::string(), schliessen);
    // A single socket: the window drives its one Brenner.
    BatchSocket* sockets[] = {&sockel};
    // Stops between chips on the dialog's Stopp or close, or on the main window closing.
    run_batch(job, sockets, e, [this, &schliessen] { return stopp_ || schliessen; });
  });
  // Reached on every path after a batch begins, whether it finished, was stopped or failed early,
  // so the button reads Start again.
  laeuft_ = false;
  start_button->setText(qs(text::kSerieStartKnopf));
}

}  // namespace zub::app

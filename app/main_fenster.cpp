#include "app/main_fenster.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>

#include <system_error>

#include "app/fehler_fenster.h"
#include "app/info_fenster.h"
#include "app/masse.h"
#include "app/option_fenster.h"
#include "app/steuerelemente.h"
#include "app/textdatei.h"
#include "app/texte.h"
#include "common/einstellungen.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"

namespace zub::app {

namespace {

// A port where nothing answers: reads give the constant of an empty port, writes go nowhere.
class Stiller_Port final : public Port {
 protected:
  uint8_t lesen(int32_t) override { return kKeinPort; }
  void schreiben(int32_t, uint8_t) override {}
};

// The layout at the start size, in layout units. A larger window gives its growth to the editor;
// the toolbar stays, and the progress bar stays below the editor, as wide as it.
constexpr double kBreite = 4350, kHoehe = 4065;
const QRect kEditor = rechteck(120, 720, 4095, 2895);
const QRect kFortschritt = rechteck(120, 3720, kBalkenEinheiten, 255);

QString Pfad(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

// A closed window may wait a moment for its deletion; for the program it is gone already.
template <class Fenster>
bool offen(const QPointer<Fenster>& f) {
  return !f.isNull() && !f->isHidden();
}

}  // namespace

QStringList Qt_Filterliste(std::string_view liste) {
  const QStringList teile = qs(liste).split(QLatin1Char('|'));
  QStringList filter;
  for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
    const QString& name = teile[i];
    const QString& muster = teile[i + 1];
    const QString klammer = QLatin1Char('(') + muster + QLatin1Char(')');
    filter << (name.endsWith(klammer) ? name : name + QLatin1Char(' ') + klammer);
  }
  return filter;
}

Main_Fenster::Main_Fenster(ZUB_Modul& modul, Clock& clock, Umgebung umgebung, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      modul_(modul),
      clock_(clock),
      umgebung_(std::move(umgebung)) {
  if (!umgebung_.piepen) umgebung_.piepen = [] { QApplication::beep(); };
  fehleranzeige_ = std::make_unique<Fehleranzeige>(this, [this] { Fehler_Aktivieren(); });
  Aufbauen();
  Laden();
}

Main_Fenster::~Main_Fenster() = default;

Option_Fenster* Main_Fenster::option_fenster() const {
  return offen(option_fenster_) ? option_fenster_.data() : nullptr;
}
Info_Fenster* Main_Fenster::info_fenster() const {
  return offen(info_fenster_) ? info_fenster_.data() : nullptr;
}
Instruction_Set* Main_Fenster::instruction_set() const {
  return offen(instruction_set_) ? instruction_set_.data() : nullptr;
}

void Main_Fenster::Aufbauen() {
  setObjectName(QStringLiteral("Main_Fenster"));
  setWindowTitle(qs(text::kHauptfenster));
  resize(px(kBreite), px(kHoehe));
  setMinimumSize(size());
  setFont(Fensterschrift());

  struct Knopf {
    QToolButton*& ziel;
    const char* name;
    const char* bild;
    std::string_view tip;
    void (Main_Fenster::*klick)();
  };
  Knopf knoepfe[] = {
      {Command_Lesen, "Command_Lesen", "lesen.png", text::kTipLesen, &Main_Fenster::onLesen},
      {Command_Brennen, "Command_Brennen", "brennen.png", text::kTipBrennen,
       &Main_Fenster::onBrennen},
      {Command_Öffnen, "Command_Öffnen", "oeffnen.png", text::kTipOeffnen,
       &Main_Fenster::onOeffnen},
      {Command_Speichern, "Command_Speichern", "speichern.png", text::kTipSpeichern,
       &Main_Fenster::onSpeichern},
      {Command_Optionen, "Command_Optionen", "optionen.png", text::kTipOptionen,
       &Main_Fenster::onOptionen},
      {Command_Hilfe, "Command_Hilfe", "hilfe.png", text::kTipHilfe, &Main_Fenster::onHilfe},
      {Command_Info, "Command_Info", "info_klein.png", text::kTipInfo, &Main_Fenster::onInfo},
  };
  double links = 120;
  for (Knopf& k : knoepfe) {
    k.ziel = new QToolButton(this);
    k.ziel->setObjectName(QString::fromUtf8(k.name));
    k.ziel->setGeometry(rechteck(links, 120, 495, 495));
    const QPixmap bild = Bild(k.bild);
    k.ziel->setIcon(bild);
    k.ziel->setIconSize(bild.size());
    k.ziel->setToolTip(qs(k.tip));
    connect(k.ziel, &QToolButton::clicked, this, k.klick);
    links += 600;
  }

  Rohdaten_Box = new QPlainTextEdit(this);
  Rohdaten_Box->setObjectName(QStringLiteral("Rohdaten_Box"));
  Rohdaten_Box->setGeometry(kEditor);
  QFont schrift(QStringLiteral("Courier New"));
  schrift.setStyleHint(QFont::TypeWriter);
  schrift.setFixedPitch(true);
  schrift.setPointSize(9);
  Rohdaten_Box->setFont(schrift);
  Rohdaten_Box->setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(Rohdaten_Box, &QPlainTextEdit::textChanged, this, [this] { daten_geaendert_ = true; });

  // The bar first, so the caption lies in front of it; the caption has no background of its
  // own, so the bar shows through behind its text.
  Shape_Fortschritt = new Rechteck(this);
  Shape_Fortschritt->setObjectName(QStringLiteral("Shape_Fortschritt"));
  Shape_Fortschritt->setGeometry(kFortschritt);
  Shape_Fortschritt->Farbe_Setzen(Qt::red, Qt::red);
  Shape_Fortschritt->hide();
  Label_Fortschritt = new QLabel(qs(meldung::kZugriff), this);
  Label_Fortschritt->setObjectName(QStringLiteral("Label_Fortschritt"));
  Label_Fortschritt->setGeometry(kFortschritt);
  Label_Fortschritt->setAlignment(Qt::AlignCenter);
  Label_Fortschritt->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label_Fortschritt->setAttribute(Qt::WA_TranslucentBackground);
  Label_Fortschritt->setAutoFillBackground(false);
  Label_Fortschritt->hide();
}

void Main_Fenster::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int mehr_breite = width() - px(kBreite);
  const int mehr_hoehe = height() - px(kHoehe);
  Rohdaten_Box->setGeometry(kEditor.adjusted(0, 0, mehr_breite, mehr_hoehe));
  const QRect balken = kFortschritt.adjusted(0, mehr_hoehe, mehr_breite, mehr_hoehe);
  Label_Fortschritt->setGeometry(balken);
  // The bar's width is the command's progress; it keeps it and follows the label's place.
  Shape_Fortschritt->move(balken.topLeft());
}

void Main_Fenster::Laden() {
  daten_geaendert_ = false;

  const bool gelesen = Einstellungen_Laden(modul_, umgebung_.programm_verzeichnis);
  if (modul_.Fenster_Oben || modul_.Fenster_Links) {
    QPoint ort = pos();
    if (modul_.Fenster_Links) ort.setX(px(*modul_.Fenster_Links));
    if (modul_.Fenster_Oben) ort.setY(px(*modul_.Fenster_Oben));
    move(ort);
    platziert_ = ort;
  }
  if (!gelesen) Optionen_Zeigen();

  if (umgebung_.port_oeffnen) port_ = umgebung_.port_oeffnen(modul_);
  if (!port_) port_ = std::make_unique<Stiller_Port>();
  programmer_ = std::make_unique<Programmer>(modul_, *port_, clock_, *fehleranzeige_);
  // Put back at exit. A base address below 3 never reaches the port (Port guards it).
  modul_.Port_Daten_Start = port_->DlPortReadPortUchar(modul_.Port_Adresse);
  modul_.Port_Status_Start = port_->DlPortReadPortUchar(modul_.Port_Adresse + 1);
}

void Main_Fenster::closeEvent(QCloseEvent* event) {
  // A running Read or Burn stops at its next byte and closes the window once it has returned;
  // the shutdown runs then, once.
  if (befehl_laeuft_) {
    befehl_stoppen_ = true;
    event->ignore();
    return;
  }
  if (beendet_) {
    event->accept();
    return;
  }
  beendet_ = true;
  // Closing cannot be refused: whatever the prompt and the save bring, the program ends.
  if (daten_geaendert_) Ungespeichert_Nachfrage();
  port_->DlPortWritePortUchar(modul_.Port_Adresse, modul_.Port_Daten_Start);
  port_->DlPortWritePortUchar(modul_.Port_Adresse + 1, modul_.Port_Status_Start);
  Einstellungen_Schreiben();
  std::error_code egal;
  std::filesystem::remove(umgebung_.programm_verzeichnis / kLeseDatei, egal);
  std::filesystem::remove(umgebung_.programm_verzeichnis / kBrennDatei, egal);
  // The other windows go with the program, without their own close handlers: an address typed
  // into the options and not yet taken stays untaken.
  delete option_fenster_.data();
  delete info_fenster_.data();
  delete instruction_set_.data();
  fehleranzeige_->schliessen();
  event->accept();
}

void Main_Fenster::Position_Merken() {
  // A maximised window's corner is the screen's, not a place the user chose: the settings keep
  // the place they had.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QPoint ort = frameGeometry().topLeft();
  // Unmoved since the settings file placed it: keep the file's values as they were, which
  // need not be whole pixels.
  if (platziert_ && *platziert_ == ort) return;
  modul_.Fenster_Links = static_cast<float>(ort.x() * kEinheitenProPixel);
  modul_.Fenster_Oben = static_cast<float>(ort.y() * kEinheitenProPixel);
}

void Main_Fenster::Einstellungen_Schreiben() {
  Position_Merken();
  if (!Einstellungen_Speichern(modul_, umgebung_.programm_verzeichnis))
    Meldung(qs(meldung::kEinstellungenNichtGeschrieben), QMessageBox::Ok, QMessageBox::Ok);
}

int Main_Fenster::Meldung(const QString& text, int knoepfe, int standard) {
  QMessageBox box(QMessageBox::NoIcon, qs(meldung::kTitel), text,
                  QMessageBox::StandardButtons(knoepfe), this);
  box.setObjectName(QStringLiteral("Meldung"));
  box.setDefaultButton(QMessageBox::StandardButton(standard));
  // The program speaks German whether or not Qt's own translations are installed.
  if (QAbstractButton* ja = box.button(QMessageBox::Yes)) ja->setText(QStringLiteral("&Ja"));
  if (QAbstractButton* nein = box.button(QMessageBox::No)) nein->setText(QStringLiteral("&Nein"));
  return box.exec();
}

void Main_Fenster::Ungespeichert_Nachfrage() {
  if (!daten_geaendert_) return;
  const QString text =
      qs(meldung::kNichtGespeichert) + QLatin1Char('\n') + qs(meldung::kJetztSpeichern);
  if (Meldung(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
    onSpeichern();
}

QFileDialog& Main_Fenster::Datei_Dialog() {
  if (!CommonDialog) {
    CommonDialog = new QFileDialog(this);
    CommonDialog->setObjectName(QStringLiteral("CommonDialog"));
    CommonDialog->setOption(QFileDialog::DontUseNativeDialog);
    CommonDialog->setModal(true);
  }
  return *CommonDialog;
}

std::string Main_Fenster::Editor_Bytes() const {
  return Text_Fuer_Datei(Editor_Text(*Rohdaten_Box));
}

void Main_Fenster::Editor_Laden(const std::string& bytes) {
  Rohdaten_Box->setPlainText(Text_Aus_Datei(bytes));
}

void Main_Fenster::onOeffnen() {
  Ungespeichert_Nachfrage();
  QFileDialog& d = Datei_Dialog();
  d.setWindowTitle(qs(meldung::kTitelOeffnen));
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  d.setNameFilters(Qt_Filterliste(meldung::kFilterOeffnen));
  d.setDirectory(Pfad(umgebung_.programm_verzeichnis));
  d.selectFile(letzter_dateiname_);
  // A cancelled dialog does nothing.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  const QString datei = d.selectedFiles().constFirst();
  letzter_dateiname_ = QFileInfo(datei).fileName();
  std::string bytes;
  if (!datei_lesen(datei.toStdString(), bytes)) {
    Meldung(qs(meldung::kDateiNichtGelesen), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  Editor_Laden(bytes);
  daten_geaendert_ = false;
}

void Main_Fenster::onSpeichern() {
  if (Rohdaten_Box->document()->isEmpty()) {
    Meldung(qs(meldung::kKeineDatenSpeichern), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  QFileDialog& d = Datei_Dialog();
  d.setWindowTitle(qs(meldung::kTitelSpeichern));
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  d.setOption(QFileDialog::DontConfirmOverwrite, false);
  d.setDefaultSuffix(QString());
  // The filters follow the notation chosen for Read, not the text in the editor; another
  // value leaves the list of the dialog's last use.
  const std::string& f = modul_.Datenformat;
  if (f == "Hex") d.setNameFilters(Qt_Filterliste(meldung::kFilterHex));
  if (f == "Dez") d.setNameFilters(Qt_Filterliste(meldung::kFilterDez));
  if (f == "Bin") d.setNameFilters(Qt_Filterliste(meldung::kFilterBin));
  if (f == "ASCII") d.setNameFilters(Qt_Filterliste(meldung::kFilterAscii));
  d.setDirectory(Pfad(umgebung_.programm_verzeichnis));
  d.selectFile(QString());
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  const QString datei = d.selectedFiles().constFirst();
  letzter_dateiname_ = QFileInfo(datei).fileName();
  if (!datei_atomar_schreiben(datei.toStdString(), Editor_Bytes())) {
    Meldung(qs(meldung::kDateiNichtGeschrieben), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  daten_geaendert_ = false;
}

void Main_Fenster::onOptionen() {
  Optionen_Zeigen();
}

void Main_Fenster::Optionen_Zeigen() {
  if (!offen(option_fenster_)) {
    option_fenster_ = new Option_Fenster(
        modul_, [this] { Einstellungen_Schreiben(); }, umgebung_.piepen, this);
  }
  option_fenster_->show();
  option_fenster_->raise();
  option_fenster_->activateWindow();
}

QString Main_Fenster::Bildpfad() const {
  for (const auto& dir : umgebung_.bild_verzeichnisse) {
    const auto pfad = dir / "Insructions.gif";
    std::error_code egal;
    if (std::filesystem::is_regular_file(pfad, egal)) return Pfad(pfad);
  }
  return umgebung_.bild_verzeichnisse.empty()
             ? QString()
             : Pfad(umgebung_.bild_verzeichnisse.front() / "Insructions.gif");
}

void Main_Fenster::onHilfe() {
  if (!offen(instruction_set_)) instruction_set_ = new Instruction_Set(Bildpfad(), this);
  instruction_set_->show();
  instruction_set_->raise();
  instruction_set_->activateWindow();
}

void Main_Fenster::onInfo() {
  if (!offen(info_fenster_)) info_fenster_ = new Info_Fenster(this);
  info_fenster_->show();
  info_fenster_->raise();
  info_fenster_->activateWindow();
}

void Main_Fenster::Fehler_Aktivieren() {
  Shape_Fortschritt->hide();
  port_->DlPortWritePortUchar(modul_.Daten_Port, 0);
  port_->DlPortWritePortUchar(modul_.Steuer_Port, 1);
  umgebung_.piepen();
}

}  // namespace zub::app

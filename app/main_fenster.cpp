// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_fenster.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTime>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <array>
#include <system_error>

#include "app/batch_window.h"
#include "app/fehler_fenster.h"
#include "app/hex_grid_model.h"
#include "app/hex_grid_view.h"
#include "app/info_fenster.h"
#include "app/masse.h"
#include "app/option_fenster.h"
#include "app/sicherungen_fenster.h"
#include "app/steuerelemente.h"
#include "app/textdatei.h"
#include "app/texte.h"
#include "common/cp1252.h"
#include "common/crc32.h"
#include "common/einstellungen.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "common/verzeichnis.h"
#include "operations/operations.h"
#include "source/abbild.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace zub::app {

namespace {

// A window placed where some screen shows all of it.
bool ganz_sichtbar(const QRect& rahmen) {
  const QList<QScreen*> schirme = QGuiApplication::screens();
  return std::any_of(schirme.begin(), schirme.end(),
                     [&](const QScreen* s) { return s->geometry().contains(rahmen); });
}

// A question with Ja and Nein: Escape and the box's close button answer it only where it has
// Abbrechen, as in the system's message boxes this window follows; text is never lost without
// the user choosing so.
class question_box final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Cancel) && !button(QMessageBox::Cancel)) return;
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (button(QMessageBox::Cancel)) {
      QMessageBox::closeEvent(e);
      return;
    }
    e->ignore();
  }
};

// The layout at the start size, in layout units. A larger window gives its growth to the editor;
// the toolbar stays, and the progress bar stays below the editor, as wide as it.
// The start height has room for the status line below the progress caption, two lines high: a
// long outcome wraps instead of being cut.
constexpr double kStatusOben = 3720 + 255 + 60, kStatusHoehe = 450;
constexpr double kHoehe = 4065 + 60 + kStatusHoehe;
// The window starts wide enough for all nine toolbar buttons; the editor keeps its start size
// and takes what the window grows beyond it.
constexpr double kStartBreite = 4920 + 495 + 120;
const QRect kEditor = rechteck(120, 720, 4095, 2895);
const QRect kFortschritt = rechteck(120, 3720, kBalkenEinheiten, 255);
const QRect kStatus = rechteck(120, kStatusOben, kBalkenEinheiten, kStatusHoehe);

QString Pfad(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

// The name of an image file of another tool, or nothing for a text.
std::optional<std::string_view> image_kind(Dateiart art) {
  switch (art) {
    case Dateiart::Intel_Hex:
      return meldung::kIntelHex;
    case Dateiart::S_Record:
      return meldung::kSRecord;
    case Dateiart::Rohdaten:
      return meldung::kRohdaten;
    default:
      return std::nullopt;
  }
}

// "32.770 Zeilen, 180.234 Bytes, CRC-32 1A2B3C4D": the editor's content as a file holds it, for
// the status line. No line is counted after the last line's end.
QString content_summary(const QTextDocument& text, std::string_view bytes) {
  int zeilen = text.blockCount();
  if (zeilen > 0 && text.lastBlock().length() <= 1) --zeilen;
  return zahlen_locale().toString(zeilen) + QLatin1Char(' ') + qs(meldung::kZeilen) +
         QStringLiteral(", ") + size_and_crc(bytes);
}

// "Strg+L" as a German keyboard names a shortcut, "Ctrl+L" an English one, whatever Qt's
// translations say.
QString tasten_name(const QKeySequence& taste) {
  QString name = taste.toString(QKeySequence::PortableText);
  name.replace(QStringLiteral("Ctrl+"), qs(zub::tr("Strg+")));
  name.replace(QStringLiteral("Shift+"), qs(zub::tr("Umschalt+")));
  return name;
}

// The second Burn, of the addresses the text names: not on the toolbar, from its shortcut or the
// Burn button's context menu.
constexpr const char* kBrennenGenanntTaste = "Ctrl+Shift+B";

// Save's entries after the listings' own: each writes the editor's bytes as an image for another
// tool, in the form of the name --format takes.
struct ImageEntry {
  Message filter;
  std::string_view format;
};
constexpr std::array<ImageEntry, 3> kImageEntries{{
    {text::kFilterSpeicherabbild, "raw"},
    {text::kFilterIntelHex, "ihex"},
    {text::kFilterSRecord, "srec"},
}};

// The image entry the dialog shows as `gewaehlt`, or nullptr for a listing's.
const ImageEntry* image_entry(const QString& gewaehlt) {
  for (const ImageEntry& e : kImageEntries)
    if (qt_filter_list(e.filter).value(0) == gewaehlt) return &e;
  return nullptr;
}

// The extension a name typed without one gets under entry e: its pattern's first ("*.img").
// The patterns are the same in every language.
QString first_extension(const ImageEntry& e) {
  const std::string_view id = e.filter.id();
  const std::string_view muster = id.substr(id.find('|') + 1);
  const std::string_view erstes = muster.substr(0, muster.find(' '));
  return QString::fromUtf8(erstes.substr(erstes.find('.') + 1));
}

// A listing's name typed without an extension gets this one, whichever listing entry is chosen.
QString listing_extension() {
  return QStringLiteral("txt");
}

// The grid's button: right of the editor, at the toolbar buttons' size and at the editor's top.
// The nine buttons fill the toolbar's row at the window's start width; the column right of the
// editor is free at every width.
QRect grid_button_place(const QRect& editor) {
  return QRect(editor.right() + 1 + px(120), editor.top(), px(495), px(495));
}

// A closed window may wait a moment for its deletion; for the program it is gone already.
template <class Fenster>
bool offen(const QPointer<Fenster>& f) {
  return !f.isNull() && !f->isHidden();
}

}  // namespace

QString size_and_crc(std::string_view bytes) {
  return zahlen_locale().toString(static_cast<qlonglong>(bytes.size())) + QLatin1Char(' ') +
         qs(meldung::kBytes) + QStringLiteral(", CRC-32 ") +
         QString::fromStdString(crc_text(crc32(bytes)));
}

QStringList qt_filter_list(std::string_view liste) {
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

// The toolbar, left to right: each button with its picture, its tooltip, what a click does and
// its shortcut. The help page lists the shortcuts from here.
struct Main_Fenster::Knopf {
  QToolButton* Main_Fenster::*ziel;
  const char* name;
  const char* bild;
  // Translated where it is shown: the table outlives a change of the language.
  Message tip;
  void (Main_Fenster::*klick)();
  const char* taste = nullptr;
};

std::span<const Main_Fenster::Knopf> Main_Fenster::knoepfe() {
  static const Knopf leiste[] = {
      {&Main_Fenster::Command_Lesen, "Command_Lesen", "lesen.png", text::kTipLesen,
       &Main_Fenster::onLesen, "Ctrl+L"},
      {&Main_Fenster::Command_Brennen, "Command_Brennen", "brennen.png", text::kTipBrennen,
       &Main_Fenster::onBrennen, "Ctrl+B"},
      {&Main_Fenster::Command_Öffnen, "Command_Öffnen", "oeffnen.png", text::kTipOeffnen,
       &Main_Fenster::onOeffnen, "Ctrl+O"},
      {&Main_Fenster::Command_Speichern, "Command_Speichern", "speichern.png", text::kTipSpeichern,
       &Main_Fenster::onSpeichern, "Ctrl+S"},
      {&Main_Fenster::Command_Optionen, "Command_Optionen", "optionen.png", text::kTipOptionen,
       &Main_Fenster::onOptionen, "Ctrl+,"},
      {&Main_Fenster::Command_Hilfe, "Command_Hilfe", "hilfe.png", text::kTipHilfe,
       &Main_Fenster::onHilfe},
      {&Main_Fenster::Command_Info, "Command_Info", "info_klein.png", text::kTipInfo,
       &Main_Fenster::onInfo},
      // Beside the seven, in their size and spacing.
      {&Main_Fenster::verify_button, "verify_button", "pruefen.png", text::kTipPruefen,
       &Main_Fenster::onPruefen, "Ctrl+P"},
      // Erase has no shortcut: a chip is not blanked by a slip of the fingers.
      {&Main_Fenster::erase_button, "erase_button", "loeschen.png", text::kTipLoeschen,
       &Main_Fenster::onLoeschen},
      // The grid of bytes: beside the editor whose place it takes (place_grid_button).
      {&Main_Fenster::grid_button, "grid_button", "raster.png", text::kTipHexAnsicht,
       &Main_Fenster::onHexAnsicht, "Ctrl+T"},
  };
  return leiste;
}

std::vector<Main_Fenster::Shortcut> Main_Fenster::shortcuts() {
  std::vector<Shortcut> tasten;
  for (const Knopf& k : knoepfe())
    if (k.taste)
      tasten.push_back({tasten_name(QKeySequence(QString::fromLatin1(k.taste))), qs(k.tip)});
  // After Burn's own.
  tasten.insert(tasten.begin() + 2,
                {tasten_name(QKeySequence(QString::fromLatin1(kBrennenGenanntTaste))),
                 qs(meldung::kNurGenannteBrennen)});
  return tasten;
}

Main_Fenster::Main_Fenster(ZUB_Modul& modul, Clock& clock, Umgebung umgebung, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      modul_(modul),
      clock_(clock),
      umgebung_(std::move(umgebung)) {
  if (!umgebung_.piepen) umgebung_.piepen = [] { QApplication::beep(); };
  fehleranzeige_ = std::make_unique<Fehleranzeige>(this, [this] { activate_error(); });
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
BackupWindow* Main_Fenster::backup_window() const {
  return offen(backup_window_) ? backup_window_.data() : nullptr;
}

BatchWindow* Main_Fenster::batch_window() const {
  return offen(batch_window_) ? batch_window_.data() : nullptr;
}

void Main_Fenster::Aufbauen() {
  setObjectName(QStringLiteral("Main_Fenster"));
  setWindowTitle(qs(text::kHauptfenster));
  resize(px(kStartBreite), px(kHoehe));
  setMinimumSize(size());
  setFont(Fensterschrift());

  double links = 120;
  for (const Knopf& k : knoepfe()) {
    QToolButton*& ziel = this->*k.ziel;
    ziel = new QToolButton(this);
    ziel->setObjectName(QString::fromUtf8(k.name));
    ziel->setGeometry(rechteck(links, 120, 495, 495));
    const QPixmap bild = Bild(k.bild);
    ziel->setIcon(bild);
    ziel->setIconSize(bild.size());
    if (k.taste) {
      const QKeySequence taste(QString::fromLatin1(k.taste));
      ziel->setShortcut(taste);
      ziel->setToolTip(qs(k.tip) + QStringLiteral(" (") + tasten_name(taste) + QLatin1Char(')'));
    } else {
      ziel->setToolTip(qs(k.tip));
    }
    connect(ziel, &QToolButton::clicked, this, k.klick);
    links += 600;
  }

  // The second Burn: the addresses the text names, nothing else. From its shortcut, or from the
  // Burn button's context menu.
  auto* genannt = new QAction(qs(meldung::kNurGenannteBrennen), this);
  genannt->setObjectName(QStringLiteral("burn_named_action"));
  const QKeySequence taste(QString::fromLatin1(kBrennenGenanntTaste));
  genannt->setShortcut(taste);
  addAction(genannt);
  // A menu of its own, not the button's actions: a tool button with actions draws a menu arrow,
  // and Burn keeps its face.
  Command_Brennen->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Command_Brennen, &QWidget::customContextMenuRequested, this, [this, genannt](QPoint p) {
    QMenu menue(this);
    menue.setObjectName(QStringLiteral("burn_menu"));
    menue.addAction(genannt);
    menue.exec(Command_Brennen->mapToGlobal(p));
  });
  Command_Brennen->setToolTip(Command_Brennen->toolTip() + QLatin1Char('\n') +
                              qs(meldung::kNurGenannteBrennen) + QStringLiteral(" (") +
                              tasten_name(taste) + QLatin1Char(')'));
  connect(genannt, &QAction::triggered, this, &Main_Fenster::onBrennenGenannt);

  Rohdaten_Box = new QPlainTextEdit(this);
  Rohdaten_Box->setObjectName(QStringLiteral("Rohdaten_Box"));
  Rohdaten_Box->setGeometry(kEditor);
  QFont schrift(QStringLiteral("Courier New"));
  schrift.setStyleHint(QFont::TypeWriter);
  schrift.setFixedPitch(true);
  schrift.setPointSize(9);
  Rohdaten_Box->setFont(schrift);
  Rohdaten_Box->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A production batch burns the editor's text into chip after chip, each with its serial
  // number: from the editor's context menu, below the editing entries.
  auto* serie = new QAction(qs(text::kSerieMenue), this);
  serie->setObjectName(QStringLiteral("batch_action"));
  connect(serie, &QAction::triggered, this, &Main_Fenster::onSerie);
  Rohdaten_Box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Rohdaten_Box, &QWidget::customContextMenuRequested, this, [this, serie](QPoint p) {
    std::unique_ptr<QMenu> menue(Rohdaten_Box->createStandardContextMenu());
    menue->setObjectName(QStringLiteral("editor_menu"));
    menue->addSeparator();
    menue->addAction(serie);
    menue->exec(Rohdaten_Box->viewport()->mapToGlobal(p));
  });
  connect(Rohdaten_Box, &QPlainTextEdit::textChanged, this, [this] {
    daten_geaendert_ = true;
    editor_changed();
  });
  // A file dropped on the editor opens as Open opens it.
  Rohdaten_Box->setAcceptDrops(true);
  Rohdaten_Box->viewport()->installEventFilter(this);
  Rohdaten_Box->installEventFilter(this);

  hex_grid = new HexGridView(this);
  hex_grid->setGeometry(kEditor);
  hex_grid->hide();
  hex_grid->on_typed([this](uint32_t a) { grid_typed(a); });
  hex_grid->on_message(
      [this](const QString& text) { Meldung(text, QMessageBox::Ok, QMessageBox::Ok); });
  grid_button->setCheckable(true);
  grid_button->setGeometry(grid_button_place(kEditor));

  // The bar first, so the caption lies in front of it; the caption has no background of its
  // own, so the bar shows through behind its text.
  Shape_Fortschritt = new Rechteck(this);
  Shape_Fortschritt->setObjectName(QStringLiteral("Shape_Fortschritt"));
  Shape_Fortschritt->setGeometry(kFortschritt);
  Shape_Fortschritt->set_colour(Qt::red, Qt::red);
  Shape_Fortschritt->hide();
  Label_Fortschritt = new QLabel(qs(meldung::kZugriff), this);
  Label_Fortschritt->setObjectName(QStringLiteral("Label_Fortschritt"));
  Label_Fortschritt->setGeometry(kFortschritt);
  Label_Fortschritt->setAlignment(Qt::AlignCenter);
  Label_Fortschritt->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label_Fortschritt->setAttribute(Qt::WA_TranslucentBackground);
  Label_Fortschritt->setAutoFillBackground(false);
  Label_Fortschritt->hide();

  status_label = new QLabel(this);
  status_label->setObjectName(QStringLiteral("status_label"));
  status_label->setGeometry(kStatus);
  status_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status_label->setTextFormat(Qt::PlainText);
  status_label->setWordWrap(true);
  // A framed label sets its text in from the frame on the sides it is aligned to; at the top that
  // would take the room of the second line, so the lines are centred in the height instead.
  status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString Main_Fenster::Statuszeile(bool mit_zeit) const {
  QString zeile = QString::fromStdString(modul_.IC_Typ) + QLatin1Char(' ') + qs(meldung::kAn) +
                  QLatin1Char(' ') +
                  QString::fromStdString(brenner_kurzname(brenner_, modul_.Port_Adresse));
  if (!letztes_ergebnis_.isEmpty()) {
    zeile += QStringLiteral(" – ") + letztes_ergebnis_;
    if (mit_zeit) zeile += QStringLiteral(" (") + ergebnis_zeit_ + QLatin1Char(')');
    if (!ergebnis_warnung_.isEmpty()) zeile += QStringLiteral(" – ") + ergebnis_warnung_;
  }
  return zeile;
}

void Main_Fenster::bring_to_front() {
  if (isMinimized()) showNormal();
  raise();
  // The desktop may still only mark the window as wanting attention (Wayland and most X11
  // window managers refuse focus to a process the user did not click).
  activateWindow();
}

void Main_Fenster::show_status() {
  const QString zeile = Statuszeile();
  status_label->setToolTip(zeile);
  // The line wraps onto the label's second line; where even that is too short the time goes
  // first, then the type and the Brenner in front of the outcome, and only then does the end
  // give way to "…" (the whole line is the tooltip). The label itself says whether a text fits:
  // it knows how far it sets the text in from its frame.
  QLabel& l = *status_label;
  auto passt = [&l](const QString& text) {
    l.setText(text);
    return l.heightForWidth(l.width()) <= l.height();
  };
  if (passt(zeile)) return;
  const QString ohne_zeit = Statuszeile(false);
  if (passt(ohne_zeit)) return;
  const QString ergebnis = ohne_zeit.mid(ohne_zeit.indexOf(QStringLiteral(" – ")) + 3);
  if (!letztes_ergebnis_.isEmpty() && passt(ergebnis)) return;
  const QString rest = letztes_ergebnis_.isEmpty() ? ohne_zeit : ergebnis;
  const QFontMetrics m = l.fontMetrics();
  const int zeilen = std::max(1, l.contentsRect().height() / m.lineSpacing());
  // Wrapping breaks at words, so lines hold less than their width: a character less at a time
  // until the wrapped text fits.
  for (int breite = l.contentsRect().width() * zeilen; breite > 0; breite -= m.averageCharWidth())
    if (passt(m.elidedText(rest, Qt::ElideRight, breite))) return;
}

void Main_Fenster::remember_outcome(const QString& ergebnis) {
  // "… stimmen überein (02:26)": a sentence's full stop does not stand before the time.
  letztes_ergebnis_ = ergebnis.endsWith(QLatin1Char('.')) ? ergebnis.chopped(1) : ergebnis;
  ergebnis_zeit_ = QTime::currentTime().toString(QStringLiteral("HH:mm"));
  ergebnis_warnung_ = quelltext_warnung_;
  show_status();
}

QRect Main_Fenster::bar_frame() const {
  return kFortschritt.adjusted(0, height() - px(kHoehe), width() - px(kStartBreite),
                               height() - px(kHoehe));
}

void Main_Fenster::show_caption(const QString& text) {
  Label_Fortschritt->setText(text);
  fit_caption();
  Label_Fortschritt->show();
}

// The caption keeps the bar's box while its text fits there. A longer one (the first difference
// of a verify, an error of the source text, what an opened image fills) takes one line as wide as
// the window allows, or else more lines in a box that covers the status line below, as wide as the
// editor where that holds them: nothing of it is cut off. The status line keeps the outcome once
// the caption is gone.
void Main_Fenster::fit_caption() {
  QLabel& l = *Label_Fortschritt;
  const QRect rahmen = bar_frame();
  l.setWordWrap(false);
  const int eine_zeile = l.sizeHint().width();
  const int platz = std::max(rahmen.width(), width() - 2 * rahmen.left());
  QRect r = rahmen;
  if (eine_zeile > platz) {
    l.setWordWrap(true);
    const int unten = status_label->geometry().bottom();
    if (rahmen.top() + l.heightForWidth(rahmen.width()) - 1 > unten) r.setWidth(platz);
    r.setBottom(std::max(unten, r.top() + l.heightForWidth(r.width()) - 1));
    // Upwards over the editor only in a window too low for the lines below it.
    if (r.bottom() >= height()) r.moveBottom(height() - 1);
  } else if (eine_zeile > rahmen.width()) {
    r.setWidth(eine_zeile);
  }
  l.setGeometry(r);
  // Beyond its box the caption hides what lies under it; in the box it stays transparent, so the
  // bar shows through behind the text.
  const bool groesser = r != rahmen;
  l.setAttribute(Qt::WA_TranslucentBackground, !groesser);
  l.setAttribute(Qt::WA_NoSystemBackground, !groesser);
  l.setAutoFillBackground(groesser);
  if (groesser) l.raise();
}

void Main_Fenster::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int mehr_breite = width() - px(kStartBreite);
  const int mehr_hoehe = height() - px(kHoehe);
  Rohdaten_Box->setGeometry(kEditor.adjusted(0, 0, mehr_breite, mehr_hoehe));
  hex_grid->setGeometry(Rohdaten_Box->geometry());
  grid_button->setGeometry(grid_button_place(Rohdaten_Box->geometry()));
  const QRect balken = bar_frame();
  fit_caption();
  // The bar's width is the command's progress; it keeps it and follows the label's place.
  Shape_Fortschritt->move(balken.topLeft());
  status_label->setGeometry(kStatus.adjusted(0, mehr_hoehe, mehr_breite, mehr_hoehe));
  show_status();
}

void Main_Fenster::Laden() {
  daten_geaendert_ = false;

  const bool gelesen = Einstellungen_Laden(modul_, umgebung_.programm_verzeichnis);
  // The size of the last run, never below the start size.
  if (modul_.window_width && modul_.window_height) {
    // A hand-edited file may name any number; no screen is larger than this.
    auto pixel = [](float einheiten) { return px(std::min(einheiten, 1.0e6f)); };
    resize(std::max(minimumWidth(), pixel(*modul_.window_width)),
           std::max(minimumHeight(), pixel(*modul_.window_height)));
  }
  if (modul_.window_top || modul_.window_left) {
    QPoint ort = pos();
    if (modul_.window_left) ort.setX(px(*modul_.window_left));
    if (modul_.window_top) ort.setY(px(*modul_.window_top));
    if (ganz_sichtbar(QRect(ort, frameGeometry().size()))) {
      move(ort);
      platziert_ = ort;
    } else if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
      // Off every screen (a monitor unplugged since, a hand-edited file): where the user sees
      // it, and saved from there at the end.
      QRect mitte(QPoint(), frameGeometry().size());
      mitte.moveCenter(schirm->availableGeometry().center());
      move(mitte.topLeft());
    }
  }
  // A first start (no Brenner line) takes the adapter that is there: a CH341A, else an I²C bus
  // that is not the PC's own, else the parallel port. With none the options say so before a Read
  // can fail. A Brenner line ZUB does not know is the parallel port, and is written back so.
  if (!modul_.Brenner && !umgebung_.port_vorgabe) {
    modul_.Brenner = first_present_programmer(umgebung_.zugang);
    kein_brenner_ = !modul_.Brenner;
  }
  modul_.Brenner = brenner_text(brenner_port(modul_.Brenner));

  // zub --port P uses P for this run; ZUB.ini keeps its own Brenner.
  brenner_ = umgebung_.port_vorgabe ? umgebung_.port_vorgabe : brenner_port(modul_.Brenner);
  open_programmer();  // at the start the caller reports a port it could not open
  show_status();
  if (!gelesen || kein_brenner_) show_options();
}

std::optional<OpenError> Main_Fenster::open_programmer() {
  Opened opened = umgebung_.programmer_opener ? umgebung_.programmer_opener(brenner_, modul_)
                                              : Opened(OpenError{});
  hardware_ = std::move(opened.programmer);
  std::optional<OpenError> fehler;
  if (!hardware_) fehler = std::move(opened.error);
  // Without an adapter of its own the window works on a port where nothing answers.
  if (!hardware_) hardware_ = Programmer::silent(modul_, clock_);
  // Put back at exit, or when another Brenner takes over.
  if (ParallelPortExtras* p = hardware_->parallel_port()) p->remember_port_bytes();
  return fehler;
}

void Main_Fenster::change_programmer(const std::optional<PortSpec>& port) {
  if (befehl_laeuft_) {
    brenner_wartet_ = port;
    return;
  }
  brenner_wartet_.reset();
  // The old adapter lets go first: its lock, its USB interface, the parallel port's two bytes.
  if (ParallelPortExtras* p = hardware_->parallel_port()) p->restore_port_bytes();
  hardware_.reset();
  brenner_ = port;
  kein_brenner_ = false;
  // The last outcome spoke of the adapter before.
  letztes_ergebnis_.clear();
  std::string grund;
  // Probed at once, so the user learns now, not at the next Read, that it is missing.
  if (const std::optional<OpenError> fehler = open_programmer())
    grund = fehler->reason;
  else if (const OperationResult probe = probe_programmer(*hardware_); !probe.ok())
    grund = beschreibung(probe);
  show_status();
  if (!grund.empty()) {
    fehleranzeige_->set_reason(grund);
    fehleranzeige_->show_adapter_error();
  }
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
  // Abbrechen in the question, or a Save that did not happen, keeps the window open.
  if (daten_geaendert_ && !ask_unsaved()) {
    event->ignore();
    return;
  }
  beendet_ = true;
  // The start bytes go to the port the settings name now, as they always did.
  hardware_->take_settings(modul_);
  if (ParallelPortExtras* p = hardware_->parallel_port()) p->restore_port_bytes();
  write_settings();
  std::error_code egal;
  std::filesystem::remove(umgebung_.programm_verzeichnis / kLeseDatei, egal);
  std::filesystem::remove(umgebung_.programm_verzeichnis / kBrennDatei, egal);
  // The other windows go with the program, without their own close handlers: an address typed
  // into the options and not yet taken stays untaken.
  delete option_fenster_.data();
  delete info_fenster_.data();
  delete instruction_set_.data();
  delete backup_window_.data();
  fehleranzeige_->schliessen();
  event->accept();
}

void Main_Fenster::remember_position() {
  // The size the user gave the window (a maximised one's size before it was maximised), in the
  // unit of the position lines.
  const bool voll = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
  const QSize groesse = voll ? normalGeometry().size() : size();
  if (groesse.isValid() && !groesse.isEmpty()) {
    modul_.window_width = static_cast<float>(groesse.width() * kEinheitenProPixel);
    modul_.window_height = static_cast<float>(groesse.height() * kEinheitenProPixel);
  }
  // A maximised window's corner is the screen's, not a place the user chose: the settings keep
  // the place they had.
  if (voll) return;
  const QPoint ort = frameGeometry().topLeft();
  // Unmoved since the settings file placed it: keep the file's values as they were, which
  // need not be whole pixels.
  if (platziert_ && *platziert_ == ort) return;
  modul_.window_left = static_cast<float>(ort.x() * kEinheitenProPixel);
  modul_.window_top = static_cast<float>(ort.y() * kEinheitenProPixel);
}

void Main_Fenster::write_settings() {
  remember_position();
  if (!Einstellungen_Speichern(modul_, umgebung_.programm_verzeichnis))
    Meldung(qs(meldung::kEinstellungenNichtGeschrieben), QMessageBox::Ok, QMessageBox::Ok);
}

int Main_Fenster::Meldung(const QString& text, int knoepfe, int standard) {
  // A box with Ja and Nein is a question that must be answered (or, where it has Abbrechen,
  // put aside); one with OK is only read.
  const bool frage = (knoepfe & QMessageBox::Yes) && (knoepfe & QMessageBox::No);
  std::unique_ptr<QMessageBox> feld =
      frage ? std::make_unique<question_box>(QMessageBox::NoIcon, qs(meldung::kTitel), text,
                                             QMessageBox::StandardButtons(knoepfe), this)
            : std::make_unique<QMessageBox>(QMessageBox::NoIcon, qs(meldung::kTitel), text,
                                            QMessageBox::StandardButtons(knoepfe), this);
  QMessageBox& box = *feld;
  box.setObjectName(QStringLiteral("Meldung"));
  box.setDefaultButton(QMessageBox::StandardButton(standard));
  // The buttons speak the program's language whether or not Qt's own translations are installed.
  if (QAbstractButton* ja = box.button(QMessageBox::Yes)) ja->setText(qs(zub::tr("&Ja")));
  if (QAbstractButton* nein = box.button(QMessageBox::No)) nein->setText(qs(zub::tr("&Nein")));
  if (QAbstractButton* abbrechen = box.button(QMessageBox::Cancel))
    abbrechen->setText(qs(zub::tr("Abbrechen")));
  return box.exec();
}

bool Main_Fenster::ask_unsaved() {
  if (!daten_geaendert_) return true;
  const QString text =
      qs(meldung::kNichtGespeichert) + QLatin1Char('\n') + qs(meldung::kJetztSpeichern);
  switch (
      Meldung(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
      // An empty editor has nothing to lose: Save says so, and what was to follow goes on.
      return save_editor() || Rohdaten_Box->document()->isEmpty();
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

QFileDialog& Main_Fenster::file_dialog() {
  if (!CommonDialog) {
    CommonDialog = new QFileDialog(this);
    CommonDialog->setObjectName(QStringLiteral("CommonDialog"));
    CommonDialog->setOption(QFileDialog::DontUseNativeDialog);
    CommonDialog->setModal(true);
  }
  return *CommonDialog;
}

std::string Main_Fenster::editor_bytes() const {
  return text_for_file(editor_text(*Rohdaten_Box));
}

void Main_Fenster::load_editor(const std::string& bytes) {
  Rohdaten_Box->setPlainText(text_from_file(bytes));
}

// The dialogs start where the user last chose a file, the home directory the first time; never
// in the program's own directory, which holds ZUB.ini and the scratch files.
QString Main_Fenster::dialog_dir() const {
  return letztes_verzeichnis_.isEmpty() ? QDir::homePath() : letztes_verzeichnis_;
}

bool Main_Fenster::eventFilter(QObject* objekt, QEvent* e) {
  if (objekt == Rohdaten_Box || objekt == Rohdaten_Box->viewport()) {
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
      auto* d = static_cast<QDropEvent*>(e);
      // One local file; text dragged within the editor is the editor's own business.
      const QList<QUrl> urls = d->mimeData()->urls();
      if (urls.size() == 1 && urls.front().isLocalFile()) {
        d->acceptProposedAction();
        return true;
      }
    } else if (e->type() == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(e);
      const QList<QUrl> urls = d->mimeData()->urls();
      if (urls.size() == 1 && urls.front().isLocalFile()) {
        d->acceptProposedAction();
        drop_file(urls.front().toLocalFile());
        return true;
      }
    }
  }
  return QWidget::eventFilter(objekt, e);
}

void Main_Fenster::drop_file(const QString& datei) {
  // As Open: the question about unsaved text first, then the same checks. Not while a command
  // runs (Open is off then too).
  if (befehl_laeuft_ || !ask_unsaved()) return;
  letztes_verzeichnis_ = QFileInfo(datei).absolutePath();
  letzter_dateiname_ = QFileInfo(datei).fileName();
  load_file(datei);
}

void Main_Fenster::onOeffnen() {
  if (!ask_unsaved()) return;
  QFileDialog& d = file_dialog();
  d.setWindowTitle(qs(meldung::kTitelOeffnen));
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  d.setNameFilters(qt_filter_list(meldung::kFilterOeffnen));
  d.setDirectory(dialog_dir());
  d.selectFile(letzter_dateiname_);
  // A cancelled dialog does nothing.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  const QString datei = d.selectedFiles().constFirst();
  letzter_dateiname_ = QFileInfo(datei).fileName();
  letztes_verzeichnis_ = QFileInfo(datei).absolutePath();
  load_file(datei);
}

void Main_Fenster::load_file(const QString& datei) {
  std::string bytes, grund;
  if (!datei_lesen(datei.toStdString(), bytes, &grund)) {
    Meldung(qs(meldung::kDateiNichtGelesen) + QLatin1Char('\n') + QString::fromStdString(grund),
            QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  const std::optional<std::string_view> art = image_kind(detect_file_kind(bytes));
  const QString name = QFileInfo(datei).fileName();
  if (!art) {
    load_editor(bytes);
    daten_geaendert_ = false;
    // A caption about the image opened before would now speak of another text.
    if (Label_Fortschritt->text() == datei_beschriftung_) Label_Fortschritt->hide();
    remember_outcome(qs(meldung::kGeoeffnet) + name + QStringLiteral(", ") +
                     content_summary(*Rohdaten_Box->document(), bytes));
    return;
  }
  // The image of another tool opens as the listing Read would give of a chip holding it.
  const AbbildErgebnis e = read_image(bytes, modul_.IC_Typ);
  if (e.fehler) {
    Meldung(QString::fromStdString(Fehlertext(*e.fehler)), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  load_editor(write_listing(e.abbild.daten, modul_.IC_Typ, modul_.Datenformat));
  daten_geaendert_ = false;
  remember_outcome(qs(meldung::kGeoeffnet) + name + QStringLiteral(", ") +
                   content_summary(*Rohdaten_Box->document(), bytes));
  datei_beschriftung_ =
      qs(*art) +
      qs(zub::tr(": %1 von %2 ")).arg(e.abbild.belegte_bytes()).arg(e.abbild.daten.size()) +
      qs(meldung::kAdressenGefuellt);
  show_caption(datei_beschriftung_);
}

void Main_Fenster::onSpeichern() {
  save_editor();
}

bool Main_Fenster::save_editor() {
  if (Rohdaten_Box->document()->isEmpty()) {
    Meldung(qs(meldung::kKeineDatenSpeichern), QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  QFileDialog& d = file_dialog();
  d.setWindowTitle(qs(meldung::kTitelSpeichern));
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  d.setOption(QFileDialog::DontConfirmOverwrite, false);
  // The filters follow the notation chosen for Read, not the text in the editor, with the
  // images after them; another value leaves the list of the dialog's last use.
  const std::string& f = modul_.Datenformat;
  QStringList filter;
  if (f == "Hex") filter = qt_filter_list(meldung::kFilterHex);
  if (f == "Dez") filter = qt_filter_list(meldung::kFilterDez);
  if (f == "Bin") filter = qt_filter_list(meldung::kFilterBin);
  if (f == "ASCII") filter = qt_filter_list(meldung::kFilterAscii);
  if (!filter.isEmpty()) {
    for (const ImageEntry& e : kImageEntries)
      filter << qt_filter_list(e.filter);
    d.setNameFilters(filter);
  }
  // A name without an extension gets ".txt" under a listing's entry, the entry's first extension
  // under an image's, and then the question when that file exists: the entry chosen sets the
  // extension at once, before the dialog asks.
  const auto endung_fuer = [&d](const QString& eintrag) {
    const ImageEntry* e = image_entry(eintrag);
    d.setDefaultSuffix(e ? first_extension(*e) : listing_extension());
  };
  endung_fuer(d.selectedNameFilter());
  const QMetaObject::Connection endung = connect(&d, &QFileDialog::filterSelected, &d, endung_fuer);
  d.setDirectory(dialog_dir());
  d.selectFile(QString());
  const bool gewaehlt = d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty();
  disconnect(endung);
  // The name as the dialog completed it, before its extension goes back to the listings'.
  const QString datei = gewaehlt ? d.selectedFiles().constFirst() : QString();
  const ImageEntry* abbild = image_entry(d.selectedNameFilter());
  d.setDefaultSuffix(listing_extension());
  if (!gewaehlt) return false;
  letzter_dateiname_ = QFileInfo(datei).fileName();
  letztes_verzeichnis_ = QFileInfo(datei).absolutePath();
  // An image holds the bytes Burn would write; a text with an error writes nothing.
  std::optional<std::string> bild;
  if (abbild) {
    bild = image_of_text(abbild->format);
    if (!bild) return false;
  }
  std::string grund;
  const std::string bytes = bild ? *bild : editor_bytes();
  if (!datei_atomar_schreiben(datei.toStdString(), bytes, &grund)) {
    Meldung(qs(meldung::kDateiNichtGeschrieben) + QLatin1Char('\n') + QString::fromStdString(grund),
            QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  daten_geaendert_ = false;
  remember_outcome(
      qs(meldung::kGespeichert) + letzter_dateiname_ + QStringLiteral(", ") +
      (bild ? size_and_crc(bytes) : content_summary(*Rohdaten_Box->document(), bytes)));
  return true;
}

void Main_Fenster::onOptionen() {
  show_options();
}

void Main_Fenster::show_options() {
  if (!offen(option_fenster_)) {
    Option_Fenster::ProgrammerChoice wahl;
    // Read afresh at each opening: an adapter plugged in meanwhile is there.
    wahl.liste = brenner_auflisten(umgebung_.zugang);
    wahl.aktiv = brenner_;
    wahl.wechseln = [this](const std::optional<PortSpec>& port) { change_programmer(port); };
    wahl.antwortet = [this] { return befehl_laeuft_ || probe_programmer(*hardware_).ok(); };
    wahl.nichts_gefunden = kein_brenner_;
    wahl.erkennen = [this] { Erkennen(); };
    // The type chosen there shows when the options close; a Brenner at once.
    option_fenster_ = new Option_Fenster(
        modul_,
        [this] {
          write_settings();
          if (!befehl_laeuft_) hardware_->take_settings(modul_);
          show_status();
        },
        umgebung_.piepen, std::move(wahl), this);
  }
  option_fenster_->show();
  option_fenster_->raise();
  option_fenster_->activateWindow();
}

std::vector<std::filesystem::path> Bildverzeichnisse(const std::filesystem::path& exe_dir) {
  // Installed under any prefix, the picture sits at the same place relative to the program;
  // in the build tree it lies beside it. The configured directory is the last resort.
  return {(exe_dir / ZUB_DATEN_RELATIV).lexically_normal(), exe_dir, ZUB_DATENVERZEICHNIS};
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

void Main_Fenster::onSerie() {
  if (!batch_window_) batch_window_ = new BatchWindow(*this);
  batch_window_->show();
  batch_window_->raise();
  batch_window_->activateWindow();
}

void Main_Fenster::onInfo() {
  if (!offen(info_fenster_)) {
    info_fenster_ = new Info_Fenster(this);
    info_fenster_->show_backups = [this] { show_backups(); };
  }
  info_fenster_->show();
  info_fenster_->raise();
  info_fenster_->activateWindow();
}

void Main_Fenster::show_backups() {
  if (!offen(backup_window_))
    backup_window_ = new BackupWindow(
        {[this](const Backup& b) { open_backup(b); }, [this](const Backup& b) { burn_backup(b); }},
        this);
  backup_window_->show();
  backup_window_->raise();
  backup_window_->activateWindow();
}

std::optional<std::vector<uint8_t>> Main_Fenster::backup_bytes(const Backup& b) {
  std::string fehler;
  std::optional<std::vector<uint8_t>> bytes = read_backup(b, fehler);
  if (!bytes)
    Meldung(qs(text::kSicherungBeschaedigt) + QLatin1Char('\n') + QString::fromStdString(fehler),
            QMessageBox::Ok, QMessageBox::Ok);
  return bytes;
}

void Main_Fenster::open_backup(const Backup& b) {
  // Open is off while a command runs; so is this.
  if (befehl_laeuft_ || !ask_unsaved()) return;
  const std::optional<std::vector<uint8_t>> bytes = backup_bytes(b);
  if (!bytes) return;
  // The listing of a 24C256 burns only as a 24C256: the window takes the type, as Erkennen does.
  if (Option_Fenster* o = option_fenster(); !o || !o->choose_type(b.ic_typ))
    modul_.IC_Typ = b.ic_typ;
  load_editor(write_listing(*bytes, b.ic_typ, modul_.Datenformat));
  daten_geaendert_ = false;
  if (Label_Fortschritt->text() == datei_beschriftung_) Label_Fortschritt->hide();
  const std::string_view roh(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  remember_outcome(qs(meldung::kGeoeffnet) + Pfad(b.datei.filename()) + QStringLiteral(", ") +
                   content_summary(*Rohdaten_Box->document(), roh));
}

namespace {

// The notation the editor's text names in its first line, as Read names it ("Hex", "Dez", "Bin",
// "ASCII"); nothing for a SELF text or a first line that names none.
std::optional<std::string> listing_format(const QPlainTextEdit& editor) {
  const std::string kopf = editor.document()->firstBlock().text().trimmed().toStdString();
  const std::optional<Notation> n = detect_notation(kopf);
  if (!n) return std::nullopt;
  switch (*n) {
    case Notation::Hex:
      return "Hex";
    case Notation::Dez:
      return "Dez";
    case Notation::Bin:
      return "Bin";
    case Notation::Ascii:
      return "ASCII";
    case Notation::Self:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool Main_Fenster::grid_shown() const {
  return !hex_grid->isHidden();
}

void Main_Fenster::onHexAnsicht() {
  if (befehl_laeuft_) {
    grid_button->setChecked(grid_shown());
    return;
  }
  if (grid_shown()) {
    show_editor_view();
    Rohdaten_Box->setFocus();
    return;
  }
  if (fill_grid(true)) hex_grid->table().setFocus();
}

bool Main_Fenster::fill_grid(bool marks_bleiben) {
  // The text is read as Burn reads it, with Burn's messages where it cannot be; those point into
  // the editor, so it is what the window shows meanwhile. The conversion's caption and the
  // warning for the status line belong to the commands and stay as they were.
  show_editor_view();
  const QString beschriftung = Label_Fortschritt->text();
  const bool beschriftet = !Label_Fortschritt->isHidden();
  const QString warnung = quelltext_warnung_;
  const ZUB_Modul plan = modul_;
  const std::optional<QuelltextErgebnis> quelle = convert_text(plan, meldung::kKeineDatenBrennen);
  quelltext_warnung_ = warnung;
  if (!quelle) return false;
  if (beschriftet)
    show_caption(beschriftung);
  else
    Label_Fortschritt->hide();
  grid_typ_ = plan.IC_Typ;
  grid_format_ = listing_format(*Rohdaten_Box).value_or(plan.Datenformat);
  const std::size_t n = chip_spec(plan).bytes();
  hex_grid->model().set_bytes(std::span<const uint8_t>(quelle->daten).first(n), marks_bleiben);
  Rohdaten_Box->hide();
  hex_grid->show();
  grid_button->setChecked(true);
  if (!hex_grid->table().currentIndex().isValid()) hex_grid->go_to(0);
  return true;
}

void Main_Fenster::show_editor_view() {
  hex_grid->hide();
  Rohdaten_Box->show();
  grid_button->setChecked(false);
}

void Main_Fenster::grid_typed(uint32_t address) {
  const std::vector<uint8_t>& bytes = hex_grid->model().bytes();
  raster_schreibt_ = true;
  if (!listing_ist_raster_) {
    // The first byte typed: the whole text as Read would write the grid's bytes.
    load_editor(write_listing(bytes, grid_typ_, grid_format_));
    listing_ist_raster_ = true;
  } else {
    // Then the line of that address alone.
    QTextCursor zeile(Rohdaten_Box->document()->findBlockByNumber(static_cast<int>(address) + 2));
    zeile.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    zeile.insertText(QString::fromStdString(
        cp1252::to_utf8(listing_line(address, bytes[address], grid_typ_, grid_format_))));
  }
  raster_schreibt_ = false;
}

void Main_Fenster::editor_changed() {
  if (raster_schreibt_) return;
  listing_ist_raster_ = false;
  // A listing loaded while the grid is shown (Read, Open, Erase) shows there at once.
  if (grid_shown()) fill_grid(true);
}

void Main_Fenster::select_listing_line(uint32_t address) {
  QTextDocument& text = *Rohdaten_Box->document();
  QTextBlock zeile;
  const std::optional<std::string> format = listing_format(*Rohdaten_Box);
  if (listing_ist_raster_ && grid_typ_ == modul_.IC_Typ) {
    zeile = text.findBlockByNumber(static_cast<int>(address) + 2);
  } else if (format) {
    // The line that starts with the address as Read writes it in this notation.
    const std::string muster = listing_line(address, 0, modul_.IC_Typ, *format);
    const QString adresse = QString::fromStdString(muster.substr(0, muster.find(':') + 1));
    for (QTextBlock b = text.firstBlock(); b.isValid(); b = b.next()) {
      if (b.text().trimmed().startsWith(adresse, Qt::CaseInsensitive)) {
        zeile = b;
        break;
      }
    }
  }
  if (!zeile.isValid()) return;
  QTextCursor markiert(zeile);
  markiert.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Rohdaten_Box->setTextCursor(markiert);
  Rohdaten_Box->centerCursor();
}

void Main_Fenster::activate_error() {
  Shape_Fortschritt->hide();
  if (!befehl_laeuft_) hardware_->take_settings(modul_);
  if (ParallelPortExtras* p = hardware_->parallel_port()) p->lines_at_rest();
  umgebung_.piepen();
}

}  // namespace zub::app

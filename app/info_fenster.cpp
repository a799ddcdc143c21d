// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/info_fenster.h"

#include <QBoxLayout>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "app/help_page.h"
#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "common/meldungen.h"
#include "operations/burn_plan.h"

namespace zub::app {

namespace {

// CustomizeWindowHint replaces the default decoration with the hints listed: a title, system menu
// and close button, no minimise or maximise. Both windows here use it.
constexpr Qt::WindowFlags kWerkzeugfenster = Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

// A word-wrapping label placed by rechteck from l, t, b, h. Alignment is top-left unless given.
QLabel* Beschriftung(QWidget* parent, const char* name, const QString& text, double l, double t,
                     double b, double h, Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignTop) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(rechteck(l, t, b, h));
  label->setAlignment(ausrichtung);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// WA_DeleteOnClose frees the window on each close, so a later open builds a new one. Clicks on any
// of the eight labels close it through eventFilter; clicks on bare window areas close it through
// mousePressEvent. The button is not filtered, so its own click still reaches it.
Info_Fenster::Info_Fenster(QWidget* parent) : QWidget(parent, kWerkzeugfenster) {
  setObjectName(QStringLiteral("Info_Fenster"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(text::kInfo));
  // Where the chip contents kept before every Burn are, for the user who wants one back.
  setToolTip(qs(meldung::kSicherungsverzeichnis) + QString::fromStdString(backups_dir().string()));
  setFixedSize(px(5625), px(1980));
  setFont(Fensterschrift());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(rechteck(120, 240, 480, 480));
  Image1->setPixmap(Bild("info.png"));

  const Qt::Alignment mitte = Qt::AlignHCenter | Qt::AlignTop;
  Label1 = Beschriftung(this, "Label1", qs(text::kInfoName), 720, 120, 2535, 855, Qt::AlignCenter);
  QFont fett = Label1->font();
  fett.setBold(true);
  fett.setPointSize(12);
  Label1->setFont(fett);
  QPalette rot = Label1->palette();
  rot.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(rot);
  Label2 = Beschriftung(this, "Label2", qs(text::kInfoGetestet), 3600, 360, 2055, 495, mitte);
  Label3 = Beschriftung(this, "Label3", qs(text::kInfoExel1), 3720, 960, 1800, 255);
  Label4 = Beschriftung(this, "Label4", qs(text::kInfoExel2), 3720, 1200, 1815, 255);
  Label8 = Beschriftung(this, "Label8", qs(text::kInfoXicor1), 3840, 1440, 1575, 255);
  Label7 = Beschriftung(this, "Label7", qs(text::kInfoXicor2), 3840, 1680, 1575, 255);
  Label9 = Beschriftung(this, "Label9", qs(text::kInfoVorhaben), 0, 1080, 3495, 855, mitte);

  // In the free corner above the list of tested types; the labels keep their places.
  backups_button = new QPushButton(qs(text::kSicherungenKnopf), this);
  backups_button->setObjectName(QStringLiteral("backups_button"));
  backups_button->setGeometry(rechteck(3720, 15, 1800, 330));
  // The button repeats the window's tooltip with the backup directory, since the labels cover most
  // of the window.
  backups_button->setToolTip(toolTip());
  connect(backups_button, &QPushButton::clicked, this, [this] {
    // Without a callback the button only closes the window.
    if (show_backups) show_backups();
    close();
  });

  for (QLabel* l : {Image1, Label1, Label2, Label3, Label4, Label7, Label8, Label9})
    l->installEventFilter(this);
  zentrieren(this);
}

// Any mouse press on a filtered label closes the window and is consumed. Every other event passes
// through.
bool Info_Fenster::eventFilter(QObject* objekt, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    close();
    return true;
  }
  return QWidget::eventFilter(objekt, event);
}

void Info_Fenster::mousePressEvent(QMouseEvent*) {
  close();
}

// A resizable window: find row on top, the browser below taking the growth. Incremental search
// runs on textEdited; Return and Shift+Return run find through eventFilter; Ctrl+F focuses the
// field. Laden runs last because it fills help_text and may show a modal box.
Instruction_Set::Instruction_Set(const QString& bildpfad, QWidget* parent)
    : QWidget(parent, kWerkzeugfenster) {
  setObjectName(QStringLiteral("Instruction_Set"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(text::kKurzbeschreibung));
  // The picture's old window size to start with; a page of text may be read larger.
  resize(px(11835), px(7815));
  setMinimumSize(px(6000), px(3000));
  setFont(Fensterschrift());
  QPalette grau = palette();
  grau.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(grau);
  setAutoFillBackground(true);

  auto* suchen = new QLabel(qs(text::kSuchen), this);
  find_field = new QLineEdit(this);
  find_field->setObjectName(QStringLiteral("find_field"));
  find_field->setClearButtonEnabled(true);
  suchen->setBuddy(find_field);
  find_status = new QLabel(this);
  find_status->setObjectName(QStringLiteral("find_status"));
  help_text = new QTextBrowser(this);
  help_text->setObjectName(QStringLiteral("help_text"));
  // Selected with the mouse or the keyboard, copied with Strg+C; the links jump within the page.
  help_text->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);

  auto* zeile = new QHBoxLayout;
  zeile->addWidget(suchen);
  zeile->addWidget(find_field, 1);
  zeile->addWidget(find_status, 1);
  auto* spalte = new QVBoxLayout(this);
  spalte->addLayout(zeile);
  spalte->addWidget(help_text, 1);

  // Typing searches from where the present find starts, so the selection grows with the word.
  connect(find_field, &QLineEdit::textEdited, this, [this] {
    QTextCursor ab = help_text->textCursor();
    // Collapsing the cursor to the selection's start lets the same place grow. With "re" selected
    // at 10, typing "g" searches "reg" from 10 and keeps that place if it matches, instead of
    // skipping past it.
    ab.setPosition(ab.selectionStart());
    find_from(ab, false);
  });
  find_field->installEventFilter(this);
  auto* strg_f = new QShortcut(QKeySequence::Find, this);
  connect(strg_f, &QShortcut::activated, this, [this] {
    find_field->setFocus(Qt::ShortcutFocusReason);
    find_field->selectAll();
  });

  zentrieren(this);
  Laden(bildpfad);
}

bool Instruction_Set::eventFilter(QObject* objekt, QEvent* event) {
  if (objekt == find_field && event->type() == QEvent::KeyPress) {
    const auto* taste = static_cast<QKeyEvent*>(event);
    // Both the main Return key and the keypad Enter count; consuming them keeps the line edit from
    // reacting as well.
    if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
      find(taste->modifiers() & Qt::ShiftModifier);
      return true;
    }
  }
  return QWidget::eventFilter(objekt, event);
}

bool Instruction_Set::find(bool rueckwaerts) {
  // The search starts at the present cursor, so a forward search continues after the current hit.
  return find_from(help_text->textCursor(), rueckwaerts);
}

// An empty field clears the status and moves nothing. The search runs from ab; on a miss it
// restarts from the start (or, backwards, the end). If both passes miss, the earlier cursor is
// restored and "not found" is shown. A later hit leaves the status empty again, since it is
// cleared at each call.
bool Instruction_Set::find_from(const QTextCursor& ab, bool rueckwaerts) {
  const QString gesucht = find_field->text();
  find_status->clear();
  if (gesucht.isEmpty()) return false;
  const QTextCursor vorher = help_text->textCursor();
  const QTextDocument::FindFlags richtung =
      rueckwaerts ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  help_text->setTextCursor(ab);
  if (help_text->find(gesucht, richtung)) return true;
  // Round from the other end of the page; where the text is nowhere, the selection stays.
  QTextCursor c(help_text->document());
  c.movePosition(rueckwaerts ? QTextCursor::End : QTextCursor::Start);
  help_text->setTextCursor(c);
  if (help_text->find(gesucht, richtung)) return true;
  help_text->setTextCursor(vorher);
  find_status->setText(qs(text::kNichtGefunden));
  return false;
}

void Instruction_Set::Laden(const QString& bildpfad) {
  QImage bild;
  // An empty path counts as not loaded without touching the disk.
  const bool geladen = !bildpfad.isEmpty() && bild.load(bildpfad);
  if (geladen)
    help_text->document()->addResource(QTextDocument::ImageResource, QUrl(picture_url(bildpfad)),
                                       bild);
  // An empty path tells help_page_html the picture is missing.
  help_text->setHtml(help_page_html(geladen ? bildpfad : QString()));
  if (!geladen) {
    // exec blocks until OK is pressed, before the constructor returns and the window is shown.
    QMessageBox box(QMessageBox::Warning, qs(meldung::kTitel), qs(meldung::kInstructionsFehlt),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("Meldung"));
    box.exec();
  }
}

}  // namespace zub::app

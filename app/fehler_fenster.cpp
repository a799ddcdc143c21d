// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fehler_fenster.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "common/meldungen.h"

namespace zub::app {

namespace {

// Bold 9.75-point face for the red first line; the sans-serif style hint lets a system without the
// named face fall back to another sans-serif font.
QFont Meldungsschrift() {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(9.75);
  f.setBold(true);
  return f;
}

// Each window's second text, where a reason goes, and its O.K., before a reason moves them.
const ErrorWindowBase::Layout kFehlerFenster{.text2 = rechteck(180, 720, 4335, 375),
                                             .reason = rechteck(180, 1140, 4335, 255),
                                             .ok = rechteck(1860, 1200, 975, 375),
                                             .size = QSize(px(4695), px(1695))};
// Unlike kFehlerFenster, the reason box and the O.K. share a top here, so any shown reason pushes
// the button down through the second term of mehr in show_reason.
const ErrorWindowBase::Layout kIcFehler{.text2 = rechteck(240, 600, 4215, 855),
                                        .reason = rechteck(240, 1320, 4215, 255),
                                        .ok = rechteck(1860, 1320, 975, 375),
                                        .size = QSize(px(4695), px(1830))};

// A 480 by 480 picture at height 120, its left edge in the same units as rechteck; each window
// places two of them, one near each side.
QLabel* Bildfeld(QWidget* parent, const char* name, const char* bild, double links) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(rechteck(links, 120, 480, 480));
  l->setPixmap(Bild(bild));
  return l;
}

}  // namespace

// Deleted on close, so the QPointers in Fehleranzeige become null after the user closes it.
// Subclasses must set layout_ and call lay_frame before show_reason, which reads both.
// reason_label stays hidden until show_reason gives it text.
ErrorWindowBase::ErrorWindowBase(QWidget* parent, std::function<void()> aktivieren)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), aktivieren_(std::move(aktivieren)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Fensterschrift());

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFont(Meldungsschrift());
  QPalette rot = Label1->palette();
  rot.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(rot);

  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);

  Command_OK = new QPushButton(qs(text::kOK), this);
  Command_OK->setObjectName(QStringLiteral("Command_OK"));
  connect(Command_OK, &QPushButton::clicked, this, &QWidget::close);

  reason_label = new QLabel(this);
  reason_label->setObjectName(QStringLiteral("reason_label"));
  reason_label->setAlignment(Qt::AlignCenter);
  reason_label->setWordWrap(true);
  reason_label->hide();
}

void ErrorWindowBase::show_reason(const std::string& grund) {
  // The second text in as many lines as it needs; what follows moves down by what it takes more.
  const QRect& text2 = layout_.text2;
  // Extra height the wrapped second text needs beyond its box, never negative: a box 375 high
  // whose text needs 500 gives 125.
  const int text2_mehr = std::max(0, Label2->heightForWidth(text2.width()) - text2.height());
  Label2->setGeometry(text2.adjusted(0, 0, 0, text2_mehr));
  int mehr = text2_mehr;
  if (grund.empty()) {
    reason_label->hide();
  } else {
    reason_label->setText(QString::fromStdString(grund));
    // Below the second text's last line, which stands centred in its box: never on it, in
    // whatever font.
    const QRect text2_box = Label2->geometry();
    // A centred label puts its text's bottom at top plus half of (box height plus text height).
    // For a box 500 high holding 400 of text, that is top + 450. min keeps the result inside the
    // box.
    const int text2_unten =
        text2_box.top() +
        (text2_box.height() + std::min(text2_box.height(), Label2->heightForWidth(text2.width()))) /
            2;
    QRect platz = layout_.reason.translated(0, text2_mehr);
    // The reason keeps its layout place unless that would put it less than 60 below the text's
    // last line.
    platz.moveTop(std::max(platz.top(), text2_unten + px(60)));
    const int hoehe = std::max(platz.height(), reason_label->heightForWidth(platz.width()));
    reason_label->setGeometry(platz.x(), platz.y(), platz.width(), hoehe);
    reason_label->show();
    // Growth is the larger of two amounts. One is the second text's growth plus the reason's
    // height and a gap. The other is how far the reason's bottom plus a gap reaches past the
    // O.K.'s top. The second amount matters when the reason box sits level with the button, as in
    // kIcFehler.
    mehr = std::max(mehr + hoehe + px(60), platz.y() + hoehe + px(60) - layout_.ok.y());
  }
  // Size and button are always derived from layout_, never from the current geometry. Repeated
  // calls therefore do not add up, and an empty reason returns the window to its base size plus
  // text2_mehr.
  setFixedSize(layout_.size + QSize(0, mehr));
  Command_OK->setGeometry(layout_.ok.translated(0, mehr));
  fit_frame();
  zentrieren(this);
}

// Creates the four frame lines once. Only the right line may take the text colour.
void ErrorWindowBase::lay_frame(bool rechts_standardfarbe) {
  // The window has no border of its own: four lines draw one, the lower and right ones
  // twice as thick, as a raised frame.
  const QColor rahmen = palette().color(QPalette::Shadow);
  const QColor rechts = rechts_standardfarbe ? palette().color(QPalette::WindowText) : rahmen;
  const char* namen[4] = {"Line1", "Line2", "Line3", "Line4"};
  for (int i = 0; i < 4; ++i) {
    Line[i] = new Linie(i == 3 ? rechts : rahmen, this);
    Line[i]->setObjectName(QLatin1String(namen[i]));
  }
  fit_frame();
}

void ErrorWindowBase::fit_frame() {
  const int b = width();
  const int h = height();
  // Left and top lines are one pixel wide, bottom and right two, placed along the current width
  // and height.
  const QRect lagen[4] = {QRect(0, 0, 1, h), QRect(0, 0, b, 1), QRect(0, h - 2, b, 2),
                          QRect(b - 2, 0, 2, h)};
  for (int i = 0; i < 4; ++i)
    Line[i]->setGeometry(lagen[i]);
}

// aktivieren_ runs only when the window becomes active again after losing activation. The first
// activation is left to show_adapter_error and show_chip_error, which call it themselves.
bool ErrorWindowBase::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) {
    war_inaktiv_ = true;
  } else if (e->type() == QEvent::WindowActivate && war_inaktiv_) {
    war_inaktiv_ = false;
    if (aktivieren_) aktivieren_();
  }
  return QWidget::event(e);
}

Fehler_Fenster::Fehler_Fenster(QWidget* parent, std::function<void()> aktivieren)
    : ErrorWindowBase(parent, std::move(aktivieren)) {
  setObjectName(QStringLiteral("Fehler_Fenster"));
  setWindowTitle(qs(text::kFehlerFenster));
  layout_ = kFehlerFenster;
  setFixedSize(layout_.size);
  Label1->setText(qs(meldung::kBrennerNichtGefunden));
  Label1->setGeometry(rechteck(787, 240, 3135, 375));
  Label2->setText(qs(meldung::kHardwarePruefen));
  Label2->setGeometry(layout_.text2);
  // Wider than its box in today's fonts: two lines rather than a cut-off word at each end.
  Label2->setWordWrap(true);
  Command_OK->setGeometry(layout_.ok);
  Image1 = Bildfeld(this, "Image1", "stop.png", 127);
  Image2 = Bildfeld(this, "Image2", "stop.png", 4087);
  lay_frame(true);
  zentrieren(this);
}

IC_Fehler::IC_Fehler(QWidget* parent, std::function<void()> aktivieren)
    : ErrorWindowBase(parent, std::move(aktivieren)) {
  setObjectName(QStringLiteral("IC_Fehler"));
  setWindowTitle(qs(text::kIcFehler));
  layout_ = kIcFehler;
  setFixedSize(layout_.size);
  Label1->setText(qs(meldung::kIcAntwortetNicht));
  Label1->setGeometry(rechteck(780, 240, 3135, 375));
  Label2->setText(qs(meldung::kIcFehlerText));
  Label2->setWordWrap(true);
  Label2->setGeometry(layout_.text2);
  Command_OK->setGeometry(layout_.ok);
  Image1[0] = Bildfeld(this, "Image1_0", "fehler.png", 120);
  Image1[1] = Bildfeld(this, "Image1_1", "fehler.png", 4080);
  lay_frame(false);
  zentrieren(this);
}

Fehleranzeige::~Fehleranzeige() {
  schliessen();
}

// While the adapter window is open, the reason updates it at once. Otherwise the reason is held
// until the next show_adapter_error, which uses it once and clears it.
void Fehleranzeige::set_reason(std::string grund) {
  if (adapter_error_visible()) {
    fehler_fenster_->show_reason(grund);
    return;
  }
  grund_ = std::move(grund);
}

void Fehleranzeige::show_adapter_error() {
  // An open window is reused rather than stacked. A closed one is null or hidden, so a new one is
  // made.
  if (!adapter_error_visible()) fehler_fenster_ = new Fehler_Fenster(hauptfenster_, aktivieren_);
  fehler_fenster_->show_reason(grund_);
  grund_.clear();
  fehler_fenster_->show();
  fehler_fenster_->raise();
  fehler_fenster_->activateWindow();
  if (aktivieren_) aktivieren_();
}

// A closed window is gone at once for the commands, even before Qt has deleted it.
bool Fehleranzeige::adapter_error_visible() const {
  return !fehler_fenster_.isNull() && !fehler_fenster_->isHidden();
}

// Unlike the adapter error, the reason comes with the call and nothing is kept for later.
void Fehleranzeige::show_chip_error(const std::string& grund) {
  if (!chip_error_visible()) ic_fehler_ = new IC_Fehler(hauptfenster_, aktivieren_);
  ic_fehler_->show_reason(grund);
  ic_fehler_->show();
  ic_fehler_->raise();
  ic_fehler_->activateWindow();
  if (aktivieren_) aktivieren_();
}

bool Fehleranzeige::chip_error_visible() const {
  return !ic_fehler_.isNull() && !ic_fehler_->isHidden();
}

// delete on a null pointer does nothing. An open window is destroyed at once instead of waiting
// for deleteLater.
void Fehleranzeige::schliessen() {
  delete fehler_fenster_.data();
  delete ic_fehler_.data();
}

}  // namespace zub::app

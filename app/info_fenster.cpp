// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/info_fenster.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>

#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "common/meldungen.h"
#include "operations/burn_plan.h"

namespace zub::app {

namespace {

constexpr Qt::WindowFlags kWerkzeugfenster = Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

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

  for (QLabel* l : {Image1, Label1, Label2, Label3, Label4, Label7, Label8, Label9})
    l->installEventFilter(this);
  zentrieren(this);
}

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

Instruction_Set::Instruction_Set(const QString& bildpfad, QWidget* parent)
    : QWidget(parent, kWerkzeugfenster) {
  setObjectName(QStringLiteral("Instruction_Set"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(text::kKurzbeschreibung));
  setFixedSize(px(11835), px(7815));
  setFont(Fensterschrift());
  QPalette grau = palette();
  grau.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(grau);
  setAutoFillBackground(true);

  Picture_Box = new QLabel(this);
  Picture_Box->setObjectName(QStringLiteral("Picture_Box"));
  Picture_Box->setGeometry(rechteck(0, 0, 11415, 16250));
  Picture_Box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette fenster = Picture_Box->palette();
  fenster.setColor(QPalette::Window, fenster.color(QPalette::Base));
  Picture_Box->setPalette(fenster);
  Picture_Box->setAutoFillBackground(true);

  // Qt counts a vertical bar from 0 at the top; the program counts from 8500 at the top down to
  // 0, so the program's value is 8500 minus Qt's.
  Scroll_Bar = new QScrollBar(Qt::Vertical, this);
  Scroll_Bar->setObjectName(QStringLiteral("Scroll_Bar"));
  Scroll_Bar->setGeometry(rechteck(11450, 0, 375, 7815));
  Scroll_Bar->setRange(0, kOben);
  Scroll_Bar->setSingleStep(100);
  Scroll_Bar->setPageStep(300);
  Scroll_Bar->setValue(0);
  // The picture moves when the value has changed: after a step, or when a dragged thumb is let
  // go, not while it is dragged.
  Scroll_Bar->setTracking(false);
  connect(Scroll_Bar, &QScrollBar::valueChanged, this, &Instruction_Set::Scroll_Bar_Change);

  zentrieren(this);
  Laden(bildpfad);
}

int Instruction_Set::Wert() const {
  return kOben - Scroll_Bar->value();
}

void Instruction_Set::Laden(const QString& bildpfad) {
  QPixmap bild;
  if (bildpfad.isEmpty() || !bild.load(bildpfad)) {
    Picture_Box->hide();
    Scroll_Bar->hide();
    QMessageBox box(QMessageBox::Warning, qs(meldung::kTitel), qs(meldung::kInstructionsFehlt),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("Meldung"));
    box.exec();
    return;
  }
  Picture_Box->setPixmap(bild);
}

void Instruction_Set::Scroll_Bar_Change() {
  Picture_Box->move(Picture_Box->x(), px(Wert() - kOben));
}

}  // namespace zub::app

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/option_fenster.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>

#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "chips/ic_typen.h"
#include "common/zahl_lesen.h"

namespace zub::app {

namespace {

// Option buttons are as high as a line of their caption; their width is the room up to the
// next control in the row.
constexpr double kKnopfHoehe = 255;

// The frame "IC Typ" grows by a row for the four larger types and a line for a type it does not
// know; the frames below it move down by as much, and the frame "Brenner" comes last.
constexpr double kMehrIcTyp = 240 + 300;
constexpr double kBrennerOben = 3240 + kMehrIcTyp + 735 + 105;
constexpr double kBrennerHoehe = 1695;
// Below it the row of "Schließen", right-aligned, with the note of a first start beside it.
constexpr double kKnopfzeileOben = kBrennerOben + kBrennerHoehe + 120;
constexpr double kKnopfzeileHoehe = 375;
constexpr double kHoehe = kKnopfzeileOben + kKnopfzeileHoehe + 120;
// The language choice in that row: caption, list and note, up to "Schließen" (at 5520).
constexpr double kSpracheLinks = 120, kSpracheBreite = 960;
constexpr double kSpracheListeLinks = kSpracheLinks + kSpracheBreite + 60,
                 kSpracheListeBreite = 1860;
constexpr double kSpracheHinweisLinks = kSpracheListeLinks + kSpracheListeBreite + 120;
constexpr double kSpracheHinweisBreite = 5520 - 120 - kSpracheHinweisLinks;

QGroupBox* Rahmen(QWidget* parent, const char* name, std::string_view titel, double l, double t,
                  double b, double h) {
  auto* f = new QGroupBox(qs(titel), parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(rechteck(l, t, b, h));
  return f;
}

QRadioButton* Knopf(QGroupBox* rahmen, const char* name, std::string_view titel, double l, double t,
                    double b) {
  auto* k = new QRadioButton(qs(titel), rahmen);
  k->setObjectName(QString::fromUtf8(name));
  k->setGeometry(rechteck(l, t, b, kKnopfHoehe));
  return k;
}

void Grau(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, Qt::gray);
  w->setPalette(p);
}

QFont Kastenschrift() {
  QFont f = Fensterschrift();
  f.setPointSize(12);
  f.setBold(true);
  return f;
}

}  // namespace

Option_Fenster::Option_Fenster(ZUB_Modul& modul, std::function<void()> speichern,
                               std::function<void()> piepen, ProgrammerChoice brenner,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      modul_(modul),
      speichern_(std::move(speichern)),
      piepen_(std::move(piepen)),
      brenner_(std::move(brenner)) {
  setObjectName(QStringLiteral("Option_Fenster"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(text::kOptionen));
  setFixedSize(px(6855), px(kHoehe));
  setFont(Fensterschrift());
  Aufbauen();
  Laden();
  zentrieren(this);
}

void Option_Fenster::Aufbauen() {
  Frame3 = Rahmen(this, "Frame3", text::kRahmenIcTyp, 120, 120, 6615, 1215 + kMehrIcTyp);
  // One button per row of the chip table: the described ones in their places, the larger types
  // in a row below and the third column filled in size order.
  struct TypKnopf {
    std::string_view typ;
    QRadioButton* Option_Fenster::*knopf;
    const char* name;
    std::string_view titel;
    double links, oben, breite;
  };
  const TypKnopf knoepfe[] = {
      {"24C01", &Option_Fenster::Option_24C01, "Option_24C01", text::k24C01, 240, 360, 1980},
      {"24C02", &Option_Fenster::Option_24C02, "Option_24C02", text::k24C02, 240, 600, 1980},
      {"24C04", &Option_Fenster::Option_24C04, "Option_24C04", text::k24C04, 240, 840, 1980},
      {"24C08", &Option_Fenster::Option_24C08, "Option_24C08", text::k24C08, 2280, 360, 2220},
      {"24C16", &Option_Fenster::Option_24C16, "Option_24C16", text::k24C16, 2280, 600, 2220},
      {"24C32", &Option_Fenster::Option_24C32, "Option_24C32", text::k24C32, 2280, 840, 2220},
      {"24C64", &Option_Fenster::Options_24C64, "Options_24C64", text::k24C64, 4560, 360, 1995},
      {"24C512", &Option_Fenster::Option_24C512, "Option_24C512", text::k24C512, 4560, 600, 1995},
      {"24C1024", &Option_Fenster::Option_24C1024, "Option_24C1024", text::k24C1024, 4560, 840,
       1995},
      {"24C128", &Option_Fenster::Option_24C128, "Option_24C128", text::k24C128, 240, 1080, 1980},
      {"24C256", &Option_Fenster::Option_24C256, "Option_24C256", text::k24C256, 2280, 1080, 2220},
      {"24M02", &Option_Fenster::Option_24M02, "Option_24M02", text::k24M02, 4560, 1080, 1995},
  };
  for (const TypKnopf& k : knoepfe) {
    QRadioButton* knopf = Knopf(Frame3, k.name, k.titel, k.links, k.oben, k.breite);
    this->*k.knopf = knopf;
    // Only a type of the chip table becomes a choice; the table test finds a row without one.
    if (const IcTyp* typ = ic_typ_suchen(k.typ)) typen_[std::string(typ->name)] = knopf;
  }
  unknown_type_label = new QLabel(Frame3);
  unknown_type_label->setObjectName(QStringLiteral("unknown_type_label"));
  unknown_type_label->setGeometry(rechteck(240, 1380, 4935, 255));
  QPalette rot = unknown_type_label->palette();
  rot.setColor(QPalette::WindowText, Qt::red);
  unknown_type_label->setPalette(rot);
  unknown_type_label->hide();
  detect_button = new QPushButton(qs(text::kErkennen), Frame3);
  detect_button->setObjectName(QStringLiteral("detect_button"));
  detect_button->setGeometry(rechteck(5280, 1320, 1215, 375));
  detect_button->setToolTip(qs(text::kTipErkennen));
  connect(detect_button, &QPushButton::clicked, this, [this] {
    if (brenner_.erkennen) brenner_.erkennen();
  });

  Frame2 = Rahmen(this, "Frame2", text::kRahmenDeviceCode, 120, 1440 + kMehrIcTyp, 4335, 1695);
  auto kasten = [this](QLabel* l, const char* name, const char* titel, double links) {
    l->setObjectName(QLatin1String(name));
    l->setText(QLatin1String(titel));
    l->setGeometry(rechteck(links, 360, 495, 375));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(Kastenschrift());
  };
  Label_DevCode7 = new ClickableLabel(Frame2);
  Label_DevCode6 = new ClickableLabel(Frame2);
  Label_DevCode5 = new ClickableLabel(Frame2);
  Label_DevCode4 = new ClickableLabel(Frame2);
  kasten(Label_DevCode7, "Label_DevCode7", "1", 240);
  kasten(Label_DevCode6, "Label_DevCode6", "0", 720);
  kasten(Label_DevCode5, "Label_DevCode5", "1", 1200);
  kasten(Label_DevCode4, "Label_DevCode4", "0", 1680);
  // The three block address bits and the read/write bit: fixed by the adapter and the bus code.
  const struct {
    int index;
    double links;
    const char* titel;
  } feste[] = {{5, 2160, "0"}, {6, 2640, "0"}, {7, 3120, "0"}, {4, 3600, "x"}};
  for (const auto& f : feste) {
    Label1[f.index] = new QLabel(Frame2);
    kasten(Label1[f.index], ("Label1_" + std::to_string(f.index)).c_str(), f.titel, f.links);
    Grau(Label1[f.index]);
  }
  Label4 = new QLabel(qs(text::kDatenblatt), Frame2);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(rechteck(240, 720, 1935, 735));
  Label4->setWordWrap(true);
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2 = new QLabel(qs(text::kAdressbits), Frame2);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(rechteck(2160, 720, 1455, 735));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Grau(Label2);
  Label3 = new QLabel(qs(text::kRW), Frame2);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(rechteck(3600, 720, 495, 735));
  Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Grau(Label3);
  // The bar over the W: the write bit is active low.
  Line1 = new Linie(Qt::gray, Frame2);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setGeometry(px(3830), px(930), px(4020 - 3830), 1);

  Frame1[0] = Rahmen(this, "Frame1_0", text::kRahmenPort, 4560, 1440 + kMehrIcTyp, 2175, 1695);
  Option_LPT1 = Knopf(Frame1[0], "Option_LPT1", text::kLPT1, 120, 600, 1995);
  Option_LPT2 = Knopf(Frame1[0], "Option_LPT2", text::kLPT2, 120, 960, 1995);
  Option_Andere = Knopf(Frame1[0], "Option_Andere", text::kAndere, 120, 1320, 1150);
  Text_Andere_Adresse = new QLineEdit(Frame1[0]);
  Text_Andere_Adresse->setObjectName(QStringLiteral("Text_Andere_Adresse"));
  Text_Andere_Adresse->setGeometry(rechteck(1320, 1320, 640, 285));
  Text_Andere_Adresse->setMaxLength(3);
  Text_Andere_Adresse->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette knopffarbe = Text_Andere_Adresse->palette();
  knopffarbe.setColor(QPalette::Base, knopffarbe.color(QPalette::Button));
  Text_Andere_Adresse->setPalette(knopffarbe);
  Text_Andere_Adresse->hide();

  Frame1[1] = Rahmen(this, "Frame1_1", text::kRahmenFormat, 120, 3240 + kMehrIcTyp, 6615, 735);
  Option_Dezimal = Knopf(Frame1[1], "Option_Dezimal", text::kDezimal, 120, 360, 1700);
  Option_Hexadezimal = Knopf(Frame1[1], "Option_Hexadezimal", text::kHexadezimal, 1920, 360, 1800);
  Option_Binär = Knopf(Frame1[1], "Option_Binär", text::kBinaer, 3840, 360, 1450);
  Option_ASCII = Knopf(Frame1[1], "Option_ASCII", text::kASCII, 5400, 360, 1100);

  build_programmer_list();

  close_button = new QPushButton(qs(text::kSchliessen), this);
  close_button->setObjectName(QStringLiteral("close_button"));
  close_button->setGeometry(rechteck(6735 - 1215, kKnopfzeileOben, 1215, kKnopfzeileHoehe));
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  no_programmer_label = new QLabel(qs(text::kKeinBrennerGefunden), this);
  no_programmer_label->setObjectName(QStringLiteral("no_programmer_label"));
  no_programmer_label->setGeometry(rechteck(120, kKnopfzeileOben - 60, 6735 - 1215 - 240, 495));
  no_programmer_label->setWordWrap(true);
  QPalette hinweis = no_programmer_label->palette();
  hinweis.setColor(QPalette::WindowText, Qt::red);
  no_programmer_label->setPalette(hinweis);
  build_language_choice();
  show_no_programmer_note(brenner_.nichts_gefunden);

  // Click handlers.
  for (const auto& [name, knopf] : typen_)
    on_selection(knopf, [this, typ = name] {
      modul_.IC_Typ = typ;
      unknown_type_label->hide();
    });
  auto format = [this](const char* f) { return [this, f] { modul_.Datenformat = f; }; };
  on_selection(Option_Dezimal, format("Dez"));
  on_selection(Option_Hexadezimal, format("Hex"));
  on_selection(Option_Binär, format("Bin"));
  on_selection(Option_ASCII, format("ASCII"));
  on_selection(Option_LPT1, [this] {
    Text_Andere_Adresse->hide();
    modul_.Port_Adresse = 888;
  });
  on_selection(Option_LPT2, [this] {
    Text_Andere_Adresse->hide();
    modul_.Port_Adresse = 632;
  });
  on_selection(Option_Andere, [this] { Text_Andere_Adresse->show(); });
  connect(Label_DevCode7, &ClickableLabel::geklickt, this,
          [this] { DevCode_Click(Label_DevCode7, modul_.Device_Code_Bit7); });
  connect(Label_DevCode6, &ClickableLabel::geklickt, this,
          [this] { DevCode_Click(Label_DevCode6, modul_.Device_Code_Bit6); });
  connect(Label_DevCode5, &ClickableLabel::geklickt, this,
          [this] { DevCode_Click(Label_DevCode5, modul_.Device_Code_Bit5); });
  connect(Label_DevCode4, &ClickableLabel::geklickt, this,
          [this] { DevCode_Click(Label_DevCode4, modul_.Device_Code_Bit4); });
  // textChanged comes only when the text really changes, from the user or from the program.
  connect(Text_Andere_Adresse, &QLineEdit::textChanged, this,
          &Option_Fenster::Text_Andere_Adresse_Change);
}

void Option_Fenster::build_programmer_list() {
  programmer_frame = Rahmen(this, "programmer_frame", text::kRahmenBrenner, 120, kBrennerOben, 6615,
                            kBrennerHoehe);
  programmer_list = new QListWidget(programmer_frame);
  programmer_list->setObjectName(QStringLiteral("programmer_list"));
  programmer_list->setGeometry(rechteck(120, 360, 6375, kBrennerHoehe - 480));
  programmer_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each entry carries its --port text; "Parallelport" none.
  auto eintrag = [this](const QString& text, const std::optional<std::string>& port) {
    auto* e = new QListWidgetItem(text, programmer_list);
    if (port) e->setData(Qt::UserRole, QString::fromStdString(*port));
    return e;
  };
  eintrag(qs(text::kParallelport), std::nullopt);
  // As "zub ports" shows them: the --port text, then what it is.
  bool aktiv_gefunden = !brenner_.aktiv;
  for (const AdapterEintrag& a : brenner_.liste) {
    QListWidgetItem* e = eintrag(
        QString::fromStdString(a.port + "  " + a.name + (a.grund.empty() ? "" : ": " + a.grund)),
        a.port);
    if (brenner_.aktiv && a.port == brenner_.aktiv->text) aktiv_gefunden = true;
    // Present, but not to be written through (a PC's own bus) or not usable as it is.
    if (!a.waehlbar) {
      e->setFlags(e->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
      e->setToolTip(QString::fromStdString(a.grund.empty() ? a.name : a.grund));
    }
  }
  // The adapter in use under another name than the list's (--port ch341a, a chip image), or the
  // one ZUB.ini names, unplugged since: shown, so the choice is seen, and called missing only
  // when it does not answer.
  if (!aktiv_gefunden) {
    const bool antwortet = brenner_.antwortet && brenner_.antwortet();
    eintrag(QString::fromStdString(brenner_.aktiv->text + "  ") +
                qs(antwortet ? text::kInGebrauch : text::kNichtVorhanden),
            brenner_.aktiv->text);
  }
  for (int i = 0; i < programmer_list->count(); ++i) {
    QListWidgetItem* e = programmer_list->item(i);
    const QVariant port = e->data(Qt::UserRole);
    const bool ist_aktiv =
        brenner_.aktiv ? port.isValid() && port.toString().toStdString() == brenner_.aktiv->text
                       : !port.isValid();
    if (ist_aktiv) programmer_list->setCurrentItem(e);
  }
  // The frame "Parallelport" counts only while the parallel port is the Brenner.
  Frame1[0]->setEnabled(!brenner_.aktiv);
  connect(programmer_list, &QListWidget::itemClicked, this, [this] { on_programmer_clicked(); });
}

void Option_Fenster::on_programmer_clicked() {
  const QListWidgetItem* e = programmer_list->currentItem();
  if (!e || !(e->flags() & Qt::ItemIsEnabled)) return;
  const QVariant port = e->data(Qt::UserRole);
  // The entry's --port text, taken as ZUB.ini's Brenner line takes it.
  const std::optional<PortSpec> gewaehlt =
      port.isValid() ? brenner_port(port.toString().toStdString()) : std::nullopt;
  modul_.Brenner = brenner_text(gewaehlt);
  Frame1[0]->setEnabled(!gewaehlt);
  show_no_programmer_note(false);
  if (gewaehlt == brenner_.aktiv) return;
  // Taken into use at once: the next Erkennen, Read or Burn goes to it, and the status line
  // names it.
  brenner_.aktiv = gewaehlt;
  if (brenner_.wechseln) brenner_.wechseln(gewaehlt);
}

void Option_Fenster::build_language_choice() {
  language_label = new QLabel(qs(text::kSprache) + QLatin1Char(':'), this);
  language_label->setObjectName(QStringLiteral("language_label"));
  language_label->setGeometry(
      rechteck(kSpracheLinks, kKnopfzeileOben, kSpracheBreite, kKnopfzeileHoehe));
  language_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  language_choice = new QComboBox(this);
  language_choice->setObjectName(QStringLiteral("language_choice"));
  language_choice->setGeometry(
      rechteck(kSpracheListeLinks, kKnopfzeileOben, kSpracheListeBreite, kKnopfzeileHoehe));
  // Each language by its own name; the entry's data is ZUB.ini's code, none for the system's.
  language_choice->addItem(qs(text::kDeutsch), qs(language_code(Language::German)));
  language_choice->addItem(qs(text::kEnglisch), qs(language_code(Language::English)));
  language_choice->addItem(qs(text::kSystemsprache), QString());
  language_choice->setToolTip(qs(text::kTipSprache));
  language_label->setBuddy(language_choice);
  language_label->setToolTip(qs(text::kTipSprache));
  language_note = new QLabel(qs(text::kAbNaechstemStart), this);
  language_note->setObjectName(QStringLiteral("language_note"));
  language_note->setGeometry(
      rechteck(kSpracheHinweisLinks, kKnopfzeileOben, kSpracheHinweisBreite, kKnopfzeileHoehe));
  language_note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  language_note->setToolTip(qs(text::kTipSprache));
  Grau(language_note);
  // Written to ZUB.ini with the other settings when the window closes; the texts change at the
  // next start, when nothing has been said yet in the old language.
  connect(language_choice, &QComboBox::activated, this, [this](int index) {
    modul_.language = language_named(language_choice->itemData(index).toString().toStdString());
  });
}

void Option_Fenster::show_no_programmer_note(bool zeigen) {
  no_programmer_label->setVisible(zeigen);
  for (QWidget* w : {static_cast<QWidget*>(language_label), static_cast<QWidget*>(language_choice),
                     static_cast<QWidget*>(language_note)})
    w->setVisible(!zeigen);
}

void Option_Fenster::on_selection(QRadioButton* knopf, std::function<void()> handler) {
  handler_[knopf] = handler;
  connect(knopf, &QRadioButton::toggled, this, [handler](bool an) {
    if (an) handler();
  });
}

void Option_Fenster::Auswaehlen(QRadioButton* knopf) {
  if (knopf->isChecked()) {
    // Already selected: Qt sends no toggled signal, but the click handler runs all the same.
    if (auto it = handler_.find(knopf); it != handler_.end()) it->second();
    return;
  }
  knopf->setChecked(true);
}

void Option_Fenster::Laden() {
  Auswaehlen(Option_Andere);
  Text_Andere_Adresse->show();
  // The first three characters of the address in decimal.
  Text_Andere_Adresse->setText(
      QString::fromStdString(std::to_string(modul_.Port_Adresse).substr(0, 3)));
  if (modul_.Port_Adresse == 888) {
    Auswaehlen(Option_LPT1);
    Text_Andere_Adresse->hide();
  }
  if (modul_.Port_Adresse == 632) {
    Auswaehlen(Option_LPT2);
    Text_Andere_Adresse->hide();
  }
  Label_DevCode7->setText(modul_.Device_Code_Bit7 == 0 ? "0" : "1");
  Label_DevCode6->setText(modul_.Device_Code_Bit6 == 0 ? "0" : "1");
  Label_DevCode5->setText(modul_.Device_Code_Bit5 == 0 ? "0" : "1");
  Label_DevCode4->setText(modul_.Device_Code_Bit4 == 0 ? "0" : "1");
  // Exact comparisons: a hand-written "24c16" selects no button, and the frame says so.
  if (!choose_type(modul_.IC_Typ)) {
    unknown_type_label->setText(qs(text::kTypUnbekannt) + QStringLiteral(" \"") +
                                QString::fromStdString(modul_.IC_Typ) + QStringLiteral("\""));
    unknown_type_label->show();
  }
  const std::map<std::string, QRadioButton*> formate = {{"Hex", Option_Hexadezimal},
                                                        {"Dez", Option_Dezimal},
                                                        {"Bin", Option_Binär},
                                                        {"ASCII", Option_ASCII}};
  if (auto it = formate.find(modul_.Datenformat); it != formate.end()) Auswaehlen(it->second);
  const QString sprache = modul_.language ? qs(language_code(*modul_.language)) : QString();
  language_choice->setCurrentIndex(language_choice->findData(sprache));
}

bool Option_Fenster::choose_type(const std::string& typ) {
  const auto it = typen_.find(typ);
  if (it == typen_.end()) return false;
  Auswaehlen(it->second);
  return true;
}

void Option_Fenster::DevCode_Click(ClickableLabel* box, uint8_t& bit) {
  if (box->text() == QLatin1String("1")) {
    box->setText(QStringLiteral("0"));
    bit = 0;
  } else {
    box->setText(QStringLiteral("1"));
    bit = 1;
  }
}

void Option_Fenster::Text_Andere_Adresse_Change() {
  // Each step reads the text the step before left; setting the text runs this handler again
  // (nested) whenever the text really changes.
  auto zahl = [this] { return Zahl_Lesen(Text_Andere_Adresse->text().toStdString()); };
  if (double n = zahl(); n < 1 || n > 999) Text_Andere_Adresse->setText(QString());
  if (zahl() == 888) {
    Text_Andere_Adresse->setText(QString());
    Auswaehlen(Option_LPT1);
    modul_.Port_Adresse = 888;
  }
  if (zahl() == 632) {
    Text_Andere_Adresse->setText(QString());
    Auswaehlen(Option_LPT2);
    modul_.Port_Adresse = 632;
  }
}

void Option_Fenster::closeEvent(QCloseEvent* event) {
  if (Option_Andere->isChecked()) {
    const double adresse = runden_gerade(Zahl_Lesen(Text_Andere_Adresse->text().toStdString()));
    if (adresse == 0) {
      // No base address: the window stays open until the user gives one or picks LPT1/LPT2.
      if (piepen_) piepen_();
      event->ignore();
      return;
    }
    modul_.Port_Adresse = static_cast<int32_t>(adresse);
  }
  if (speichern_) speichern_();
  event->accept();
}

}  // namespace zub::app

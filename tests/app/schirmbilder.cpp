// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one window of the program for a screenshot (not a test): schirmbilder DIR WINDOW, where
// WINDOW is main, optionen, info, hilfe,
// hilfe-unten, ohne-bild, nachfrage, fehler, fehler-grund, ic, fortschritt or pruef-fehler (a
// Verify of the editor's text against a blank simulated chip). Runs until it is
// killed; with a third argument FILE.png it saves the window's picture there and ends (no
// screen grabber needed: QT_QPA_PLATFORM=offscreen works).
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

#include <iostream>

#include "app/fehler_fenster.h"
#include "app/info_fenster.h"
#include "app/main_fenster.h"
#include "app/option_fenster.h"

// Stages one window of the main window for a picture: the main window gets argv[1] as its program
// directory and the build's picture directory, or argv[1] for ohne-bild, and for pruef-fehler a
// simulated port whose programmer shares the clock. After the editor is loaded, a 100 ms timer
// clicks the named button, raises an error display or half-fills the progress bar, once the
// windows exist. With a FILE argument, a 600 ms timer grabs the chosen window (default the main
// one), saves it and exits 0, or 1 if that window is null. The timers capture main's locals by
// reference, which live until exec returns.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: schirmbilder DIR "
                 "main|optionen|info|hilfe|hilfe-unten|ohne-bild|nachfrage|fehler|ic|fortschritt|"
                 "pruef-fehler\n";
    return 64;
  }
  QApplication app(argc, argv);
  zub::ZUB_Modul modul;
  zub::VirtualClock clock;
  zub::app::Main_Fenster::Umgebung u;
  u.programm_verzeichnis = argv[1];
  const std::string was = argv[2];
  u.bild_verzeichnisse = {was == "ohne-bild" ? std::string(argv[1]) : std::string(ZUB_BILDER)};
  if (was == "pruef-fehler") {
    u.port_vorgabe = zub::PortSpec::parse("sim");
    u.programmer_opener = [&](const std::optional<zub::PortSpec>& port, zub::ZUB_Modul& m) {
      return zub::Programmer::open(
          {.port = port, .modul = m, .clock = clock, .programm_dir = argv[1]});
    };
  }
  zub::app::Main_Fenster fenster(modul, clock, u);
  fenster.move(20, 20);
  fenster.show();
  fenster.load_editor(".Format=Hex\r\n\r\n0000:FF\r\n0001:3A\r\n0002:00\r\n");
  QTimer::singleShot(100, [&] {
    auto knopf = [&](const char* name) {
      return fenster.findChild<QWidget*>(QString::fromUtf8(name));
    };
    if (was == "optionen") QMetaObject::invokeMethod(knopf("Command_Optionen"), "click");
    if (was == "info") QMetaObject::invokeMethod(knopf("Command_Info"), "click");
    if (was == "hilfe" || was == "ohne-bild")
      QMetaObject::invokeMethod(knopf("Command_Hilfe"), "click");
    if (was == "hilfe-unten") {
      QMetaObject::invokeMethod(knopf("Command_Hilfe"), "click");
      QScrollBar* bar = fenster.instruction_set()->help_text->verticalScrollBar();
      bar->setValue(bar->maximum());
    }
    if (was == "nachfrage") {
      fenster.set_data_changed(true);
      QMetaObject::invokeMethod(knopf("Command_Öffnen"), "click");
    }
    if (was == "fehler") fenster.fehleranzeige().show_adapter_error();
    if (was == "fehler-grund") {
      fenster.fehleranzeige().set_reason("kein CH341A gefunden (USB-Kennung 1a86:5512)");
      fenster.fehleranzeige().show_adapter_error();
    }
    if (was == "ic")
      fenster.fehleranzeige().show_chip_error(
          "Adresse 0000h: keine Quittung auf die Geräteadresse");
    if (was == "pruef-fehler") QMetaObject::invokeMethod(knopf("verify_button"), "click");
    if (was == "fortschritt") {
      auto* label = knopf("Label_Fortschritt");
      auto* shape = knopf("Shape_Fortschritt");
      shape->resize(shape->width() / 2, shape->height());
      shape->show();
      label->show();
    }
  });
  if (argc > 3) {
    QTimer::singleShot(600, [&] {
      QWidget* w = &fenster;
      if (was == "optionen") w = fenster.option_fenster();
      if (was == "info") w = fenster.info_fenster();
      if (was.starts_with("hilfe") || was == "ohne-bild") w = fenster.instruction_set();
      if (was.starts_with("fehler")) w = fenster.fehleranzeige().fehler_fenster();
      if (was == "ic") w = fenster.fehleranzeige().ic_fehler();
      if (w) w->grab().save(QString::fromLocal8Bit(argv[3]));
      QApplication::exit(w ? 0 : 1);
    });
  }
  return QApplication::exec();
}

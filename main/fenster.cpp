// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/fenster.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/einzelinstanz.h"
#include "app/main_fenster.h"
#include "app/masse.h"
#include "cli/hilfe.h"
#include "common/clock.h"
#include "common/meldungen.h"
#include "common/message.h"
#include "drivers/programmer.h"

namespace zub::start {

namespace {

bool gesetzt(const char* name) {
  const char* wert = std::getenv(name);
  return wert != nullptr && *wert != '\0';
}

// Whether Qt finds a display: a platform that draws nowhere (offscreen, vnc, ...) always does;
// X11 and Wayland need their variable. Without one Qt aborts with its own message and a core.
bool anzeige_vorhanden() {
  const char* plattform = std::getenv("QT_QPA_PLATFORM");
  const std::string_view p = plattform ? plattform : "";
  if (p.starts_with("xcb")) return gesetzt("DISPLAY");
  if (p.starts_with("wayland")) return gesetzt("WAYLAND_DISPLAY");
  if (!p.empty()) return true;
  return gesetzt("DISPLAY") || gesetzt("WAYLAND_DISPLAY");
}

}  // namespace

int fenster(int argc, char** argv, const std::optional<zub::PortSpec>& port_spec,
            const std::filesystem::path& dir) {
  if (!anzeige_vorhanden()) {
    std::string befehle;
    for (const zub::cli::hilfe::BefehlText& b : zub::cli::hilfe::kBefehle) {
      if (b.name == "help") continue;
      if (!befehle.empty()) befehle += ", ";
      befehle += "zub " + std::string(b.name);
    }
    std::cerr << "zub: " << zub::meldung::kAnzeigeFehlt << '\n'
              << zub::meldung::kOhneAnzeige << ' ' << befehle << " (" << zub::tr("zub help BEFEHL")
              << ")\n";
    return 1;
  }
  // A second window of the program ends silently, before it touches a display, the settings
  // or the port; it only asks the running window to come to the front. The core application
  // object gives the socket its event dispatcher and loads no display plugin. A running window
  // that does not answer (one still starting, or one from before this) changes nothing.
  const auto sperre = zub::app::Einzelinstanz::sperren(dir);
  if (!sperre) {
    QCoreApplication kern(argc, argv);
    zub::app::Einzelinstanz::ask_running_to_raise(dir);
    return 0;
  }

  QApplication app(argc, argv);
  // Desktops find the entry zub.desktop, and with it the icon, by this name; the window's own
  // icon is the installed one, else the Burn picture it is drawn from.
  QGuiApplication::setDesktopFileName(QStringLiteral("zub"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("zub"), QIcon(QStringLiteral(":/zub/brennen.png"))));
  // QApplication has set the locale from the environment again; the texts keep their language,
  // and Qt's own dialogs and buttons speak it too (Qt's own texts are English).
  zub::use_language(zub::language_in_use(), locale_dirs());
  QTranslator qt_texte;
  if (zub::language_in_use() == zub::Language::German &&
      qt_texte.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qt_texte);

  zub::ZUB_Modul modul;
  zub::SteadyClock clock;
  std::optional<zub::OpenError> port_fehler;
  zub::app::Main_Fenster::Umgebung umgebung;
  umgebung.programm_verzeichnis = dir;
  umgebung.bild_verzeichnisse =
      zub::app::Bildverzeichnisse(QCoreApplication::applicationDirPath().toStdString());
  umgebung.port_vorgabe = port_spec;
  bool gestartet = false;
  umgebung.programmer_opener = [&](const std::optional<zub::PortSpec>& port, zub::ZUB_Modul& m) {
    zub::Opened opened =
        zub::Programmer::open({.port = port, .modul = m, .clock = clock, .programm_dir = dir});
    // What goes wrong at the start is reported below; later the window shows it itself.
    if (!gestartet && !opened.programmer) port_fehler = opened.error;
    gestartet = true;
    return opened;
  };
  zub::app::Main_Fenster hauptfenster(modul, clock, std::move(umgebung));
  // A wrong --port text is a mistake in the call; a Brenner line of ZUB.ini that no longer opens
  // is not: the window says why and works on.
  if (port_fehler && port_fehler->kind == zub::OpenError::Kind::Usage && port_spec)
    return aufruf_fehler(port_fehler->reason);
  hauptfenster.show();
  // From now on a later start brings this window forward; without the socket it just ends.
  sperre->listen_for_raise([&hauptfenster] { hauptfenster.bring_to_front(); });
  // A chip image that cannot be used is no mistake in the call: the window says so and works
  // on without an adapter.
  if (port_fehler)
    QMessageBox::warning(&hauptfenster, zub::app::qs(zub::meldung::kTitel),
                         QString::fromStdString(port_fehler->reason));
  return QApplication::exec();
}

}  // namespace zub::start

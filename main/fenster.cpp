// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/fenster.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "app/einzelinstanz.h"
#include "app/main_fenster.h"
#include "common/clock.h"
#include "operations/hardware.h"

namespace zub::start {

int fenster(int argc, char** argv, const std::optional<std::string>& port_spec,
            const std::filesystem::path& dir) {
  // A second window of the program ends silently, before it touches a display, the settings
  // or the port.
  const auto sperre = zub::app::Einzelinstanz::sperren(dir);
  if (!sperre) return 0;

  QApplication app(argc, argv);
  // Desktops find the entry zub.desktop, and with it the icon, by this name; the window's own
  // icon is the installed one, else the Burn picture it is drawn from.
  QGuiApplication::setDesktopFileName(QStringLiteral("zub"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("zub"), QIcon(QStringLiteral(":/zub/brennen.png"))));
  QTranslator qt_texte;
  if (qt_texte.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qt_texte);

  zub::ZUB_Modul modul;
  zub::SteadyClock clock;
  std::string port_fehler;
  zub::Hardware::Fehlerart port_art{};
  zub::app::Main_Fenster::Umgebung umgebung;
  umgebung.programm_verzeichnis = dir;
  umgebung.bild_verzeichnisse =
      zub::app::Bildverzeichnisse(QCoreApplication::applicationDirPath().toStdString());
  umgebung.hardware_oeffnen = [&](zub::ZUB_Modul& m, zub::ErrorWindows& fenster) {
    return zub::Hardware::oeffnen(port_spec, m, clock, dir, fenster, std::nullopt, port_fehler,
                                  port_art);
  };
  zub::app::Main_Fenster hauptfenster(modul, clock, std::move(umgebung));
  if (!port_fehler.empty() && port_art == zub::Hardware::Fehlerart::Aufruf)
    return aufruf_fehler(port_fehler);
  hauptfenster.show();
  // A chip image that cannot be used is no mistake in the call: the window says so and works
  // on without an adapter.
  if (!port_fehler.empty())
    QMessageBox::warning(&hauptfenster, QStringLiteral("ZUB"), QString::fromStdString(port_fehler));
  return QApplication::exec();
}

}  // namespace zub::start

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/einzelinstanz.h"
#include "app/main_fenster.h"
#include "cli/cli.h"
#include "cli/hilfe.h"
#include "common/clock.h"
#include "common/verzeichnis.h"
#include "operations/hardware.h"

namespace {

constexpr int kAufruffehler = 64;

// A standard channel the caller closed stays taken, read-only: no file the program opens lands
// on it by chance, and a listing written to a closed standard output fails as it should.
void Standardkanaele_Belegen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int neu = ::open("/dev/null", O_RDONLY);
    if (neu >= 0 && neu != fd) ::close(neu);  // fd was taken meanwhile: leave it
  }
}

int Aufruf_Fehler(const std::string& grund) {
  std::cerr << "zub: " << grund << '\n';
  zub::cli::hilfe::aufruf_schreiben(std::cerr);
  return kAufruffehler;
}

}  // namespace

int main(int argc, char** argv) {
  Standardkanaele_Belegen();
  // A file size limit ends a write with a reason (EFBIG) instead of ending the program with a
  // file cut short.
  std::signal(SIGXFSZ, SIG_IGN);
  // The subcommands come first: they never need a display and never open a window.
  const std::vector<std::string> args(argv, argv + argc);
  const std::filesystem::path dir = zub::programm_verzeichnis();
  zub::cli::Umgebung env{dir, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
  if (auto code = zub::cli::run(args, env)) return *code;

  std::optional<std::string> port_spec;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--port" && i + 1 < args.size()) {
      port_spec = args[++i];
    } else if (args[i].rfind("--port=", 0) == 0) {
      port_spec = args[i].substr(7);
    } else {
      return Aufruf_Fehler(zub::cli::hilfe::grund(zub::cli::hilfe::kUnbekannteOption, args[i]));
    }
  }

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
  zub::app::Main_Fenster fenster(modul, clock, std::move(umgebung));
  if (!port_fehler.empty() && port_art == zub::Hardware::Fehlerart::Aufruf)
    return Aufruf_Fehler(port_fehler);
  fenster.show();
  // A chip image that cannot be used is no mistake in the call: the window says so and works
  // on without an adapter.
  if (!port_fehler.empty())
    QMessageBox::warning(&fenster, QStringLiteral("ZUB"), QString::fromStdString(port_fehler));
  return QApplication::exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/hilfe.h"
#include "common/einstellungen.h"
#include "common/message.h"
#include "common/verzeichnis.h"
#include "main/fenster.h"

namespace {

constexpr int kAufruffehler = 64;

// A standard channel the caller closed stays taken, read-only: no file the program opens lands
// on it by chance, and a listing written to a closed standard output fails as it should.
void occupy_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int neu = ::open("/dev/null", O_RDONLY);
    if (neu >= 0 && neu != fd) ::close(neu);  // fd was taken meanwhile: leave it
  }
}

}  // namespace

std::vector<std::filesystem::path> zub::start::locale_dirs() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return zub::locale_dirs_for(ec ? std::filesystem::path(".") : exe.parent_path());
}

int zub::start::aufruf_fehler(const std::string& grund) {
  std::cerr << "zub: " << grund << '\n';
  zub::cli::hilfe::hinweis_schreiben(std::cerr, "");
  return kAufruffehler;
}

int main(int argc, char** argv) {
  occupy_standard_streams();
  // A file size limit ends a write with a reason (EFBIG) instead of ending the program with a
  // file cut short.
  std::signal(SIGXFSZ, SIG_IGN);
  // The subcommands come first: they never need a display and never open a window.
  const std::vector<std::string> args(argv, argv + argc);
  const std::filesystem::path dir = zub::programm_verzeichnis();
  // The language the options chose (ZUB.ini) before the system's, for the window and the
  // commands alike.
  zub::use_language(zub::settings_language(dir).value_or(zub::language_from_environment()),
                    zub::start::locale_dirs());
  zub::cli::Umgebung env{dir, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
  env.out_terminal = ::isatty(STDOUT_FILENO) == 1;
  if (auto code = zub::cli::run(args, env)) return *code;

  std::optional<std::string> port_text;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--port") {
      if (i + 1 >= args.size())
        return zub::start::aufruf_fehler(
            zub::cli::hilfe::grund(zub::cli::hilfe::kWertFehlt, args[i]));
      port_text = args[++i];
    } else if (args[i].rfind("--port=", 0) == 0) {
      port_text = args[i].substr(7);
    } else {
      return zub::start::aufruf_fehler(
          zub::cli::hilfe::grund(zub::cli::hilfe::kUnbekannteOption, args[i]));
    }
  }

  // Taken as the subcommands take --port.
  zub::cli::Optionen o;
  if (port_text) zub::cli::hilfe::setzen::port(o, *port_text);
  return zub::start::fenster(argc, argv, o.port, dir);
}

#include "common/verzeichnis.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace zub {

namespace fs = std::filesystem;

namespace {

// Why a file operation failed, in the program's language; the errno texts of the C library
// follow the locale and are English on most systems.
std::string grund(int fehlernummer) {
  switch (fehlernummer) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOENT:
      return "Verzeichnis nicht vorhanden";
    case ENOSPC:
      return "kein Platz auf dem Datenträger";
    case EDQUOT:
      return "Speicherkontingent erschöpft";
    case EROFS:
      return "Dateisystem nur lesbar";
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
      return "ein Verzeichnis dieses Namens ist im Weg";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Verzeichnis";
    case ENAMETOOLONG:
      return "Name zu lang";
    case EIO:
      return "Ein-/Ausgabefehler";
    default:
      return std::strerror(fehlernummer);
  }
}

bool melden(std::string* fehler, const fs::path& path, int fehlernummer) {
  if (fehler) *fehler = path.string() + ": " + grund(fehlernummer);
  return false;
}

// Writes everything, across short writes and interrupted calls.
bool alles_schreiben(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t rest = bytes.size();
  while (rest > 0) {
    const ssize_t n = ::write(fd, p, rest);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    rest -= static_cast<size_t>(n);
  }
  return true;
}

// A link is written through, so the link stays and its target gets the new bytes.
fs::path ziel_aufloesen(const fs::path& path) {
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path ziel = fs::weakly_canonical(path, ec);
    if (!ec) return ziel;
  }
  return path;
}

// Opens a new, unique temporary file beside the target. Mode 0666 lets the umask decide the
// permissions as for any new file.
int temp_oeffnen(const fs::path& ziel, fs::path& temp) {
  static std::atomic<unsigned> zaehler{0};
  const fs::path dir = ziel.has_parent_path() ? ziel.parent_path() : fs::path(".");
  for (int versuch = 0; versuch < 100; ++versuch) {
    temp = dir / ("." + ziel.filename().string() + "." + std::to_string(::getpid()) + "." +
                  std::to_string(zaehler++) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void verzeichnis_sichern(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is on disk too; a failure here loses nothing already written
  ::close(fd);
}

}  // namespace

fs::path programm_verzeichnis_waehlen(const fs::path& exe_dir, const char* xdg_data_home,
                                      const char* home) {
  if (!exe_dir.empty() && ::access(exe_dir.c_str(), W_OK) == 0) return exe_dir;
  fs::path basis;
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  if (xdg_data_home && *xdg_data_home && fs::path(xdg_data_home).is_absolute()) {
    basis = xdg_data_home;
  } else if (home && *home) {
    basis = fs::path(home) / ".local" / "share";
  } else {
    basis = fs::temp_directory_path();
  }
  const fs::path dir = basis / "zub";
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure shows later, when a file cannot be written
  return dir;
}

fs::path programm_verzeichnis() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path exe_dir = ec ? fs::path() : exe.parent_path();
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return programm_verzeichnis_waehlen(exe_dir, std::getenv("XDG_DATA_HOME"), home);
}

bool datei_atomar_schreiben(const fs::path& path, const std::string& bytes, std::string* fehler) {
  const fs::path ziel = ziel_aufloesen(path);
  fs::path temp;
  const int fd = temp_oeffnen(ziel, temp);
  if (fd < 0) return melden(fehler, ziel, errno);

  auto aufgeben = [&](int fehlernummer, bool offen) {
    if (offen) ::close(fd);
    ::unlink(temp.c_str());
    return melden(fehler, ziel, fehlernummer);
  };

  if (!alles_schreiben(fd, bytes)) return aufgeben(errno, true);
  // The replacement keeps the permissions of the file it replaces.
  struct stat alt {};
  if (::stat(ziel.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
    ::fchmod(fd, alt.st_mode & 07777);
  }
  // The bytes must be on disk before the name points at them, or a crash right after the
  // rename could leave an empty file in place of the old one.
  if (::fsync(fd) != 0) return aufgeben(errno, true);
  if (::close(fd) != 0) return aufgeben(errno, false);
  if (::rename(temp.c_str(), ziel.c_str()) != 0) return aufgeben(errno, false);
  verzeichnis_sichern(ziel.parent_path());
  return true;
}

bool datei_lesen(const fs::path& path, std::string& bytes) {
  return datei_lesen(path, bytes, std::numeric_limits<size_t>::max());
}

bool datei_lesen(const fs::path& path, std::string& bytes, size_t grenze, bool* zu_gross) {
  if (zu_gross) *zu_gross = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  auto zu_lang = [&] {
    ::close(fd);
    if (zu_gross) *zu_gross = true;
    return false;
  };
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > grenze) return zu_lang();
  std::string gelesen;
  if (S_ISREG(st.st_mode)) gelesen.reserve(static_cast<size_t>(st.st_size));
  char puffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, puffer, sizeof puffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > grenze - gelesen.size()) return zu_lang();
    gelesen.append(puffer, static_cast<size_t>(n));
  }
  ::close(fd);
  bytes = std::move(gelesen);
  return true;
}

}  // namespace zub

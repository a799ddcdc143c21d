// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/verzeichnis.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>

#include "common/message.h"

namespace zub {

namespace fs = std::filesystem;

namespace {

bool melden(std::string* fehler, const fs::path& path, int fehlernummer, Zugriff zugriff) {
  if (fehler) *fehler = path.string() + ": " + fehlergrund(fehlernummer, zugriff);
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

// The name a chain of symbolic links ends at, also when that name does not exist yet (a link
// to a new file creates the file, the link stays).
fs::path verweisen_folgen(fs::path path) {
  for (int tiefe = 0; tiefe < 40; ++tiefe) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) break;
    const fs::path ziel = fs::read_symlink(path, ec);
    if (ec) break;
    path = ziel.is_absolute() ? ziel : path.parent_path() / ziel;
  }
  return path;
}

// The temporary files of this program: ".zub-", six letters or digits and ".tmp", short enough
// for any name the directory can hold. While written, each one is locked (flock); one without a
// lock was left by a run that ended in the middle. The end ".tmp" and the owner tell them from
// a user's own files such as ".zub-config".
constexpr std::string_view kTempPraefix = ".zub-";
constexpr size_t kTempZeichen = 6;
constexpr std::string_view kTempEndung = ".tmp";

bool ist_tempname(std::string_view name) {
  if (name.size() != kTempPraefix.size() + kTempZeichen + kTempEndung.size() ||
      !name.starts_with(kTempPraefix) || !name.ends_with(kTempEndung))
    return false;
  for (char c : name.substr(kTempPraefix.size(), kTempZeichen))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

void reste_entfernen(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    if (!ist_tempname(e->d_name)) continue;
    const fs::path rest = dir / e->d_name;
    const int fd = ::open(rest.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat offen {
    }, benannt{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &offen) == 0 && S_ISREG(offen.st_mode) &&
        offen.st_uid == ::geteuid() && ::lstat(rest.c_str(), &benannt) == 0 &&
        benannt.st_ino == offen.st_ino && benannt.st_dev == offen.st_dev) {
      ::unlink(rest.c_str());
    }
    ::close(fd);
  }
  ::closedir(d);
}

// A new temporary file in dir, locked. Mode 0666 lets the umask decide the permissions as for
// any new file.
int temp_anlegen(const fs::path& dir, fs::path& temp) {
  static constexpr std::string_view kZeichen =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device zufall;
  std::uniform_int_distribution<size_t> wahl(0, kZeichen.size() - 1);
  for (int versuch = 0; versuch < 100; ++versuch) {
    std::string name(kTempPraefix);
    for (size_t i = 0; i < kTempZeichen; ++i)
      name.push_back(kZeichen[wahl(zufall)]);
    name += kTempEndung;
    temp = dir / name;
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Between creating and locking, another run may have taken it for a leftover and removed
    // it: then the name is no longer this file.
    struct stat offen {
    }, benannt{};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &offen) == 0 &&
        ::lstat(temp.c_str(), &benannt) == 0 && benannt.st_ino == offen.st_ino &&
        benannt.st_dev == offen.st_dev)
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// While a temporary file exists, the signals that end a program from outside first remove
// it, then end the program as they would have. A size limit (SIGXFSZ) lets the write fail
// with EFBIG, which is reported.
constexpr std::array<int, 3> kEndsignale{SIGINT, SIGTERM, SIGHUP};
char g_temp[PATH_MAX];
std::atomic<bool> g_temp_da{false};
std::array<struct sigaction, kEndsignale.size()> g_vorher{};

extern "C" void temp_entfernen_und_enden(int signal) {
  if (g_temp_da.load()) ::unlink(g_temp);
  for (size_t i = 0; i < kEndsignale.size(); ++i)
    if (kEndsignale[i] == signal) ::sigaction(signal, &g_vorher[i], nullptr);
  ::raise(signal);  // delivered with the old action once this handler returns
}

class TempGuard {
 public:
  TempGuard() : sperre_(mutex()) {
    struct sigaction neu {};
    neu.sa_handler = &temp_entfernen_und_enden;
    sigemptyset(&neu.sa_mask);
    for (size_t i = 0; i < kEndsignale.size(); ++i) {
      ::sigaction(kEndsignale[i], nullptr, &g_vorher[i]);
      // An ignored signal (nohup) stays ignored.
      gesetzt_[i] =
          g_vorher[i].sa_handler != SIG_IGN && ::sigaction(kEndsignale[i], &neu, nullptr) == 0;
    }
    struct sigaction ignorieren {};
    ignorieren.sa_handler = SIG_IGN;
    sigemptyset(&ignorieren.sa_mask);
    ::sigaction(SIGXFSZ, &ignorieren, &xfsz_vorher_);
  }
  void merken(const fs::path& temp) {
    const std::string& p = temp.native();
    if (p.size() >= sizeof g_temp) return;
    std::memcpy(g_temp, p.c_str(), p.size() + 1);
    g_temp_da = true;
  }
  ~TempGuard() {
    ::sigaction(SIGXFSZ, &xfsz_vorher_, nullptr);
    for (size_t i = 0; i < kEndsignale.size(); ++i)
      if (gesetzt_[i]) ::sigaction(kEndsignale[i], &g_vorher[i], nullptr);
    g_temp_da = false;
  }
  TempGuard(const TempGuard&) = delete;
  TempGuard& operator=(const TempGuard&) = delete;

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> sperre_;
  std::array<bool, kEndsignale.size()> gesetzt_{};
  struct sigaction xfsz_vorher_ {};
};

void verzeichnis_sichern(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is on disk too; a failure here loses nothing already written
  ::close(fd);
}

// A device, FIFO or terminal: the bytes go to it; replacing it would break the system or the
// reader at the other end.
// The descriptor a name of the program's own channels stands for (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), or -1.
int eigener_kanal(const fs::path& ziel) {
  const std::string p = ziel.string();
  if (p == "/dev/stdout") return 1;
  if (p == "/dev/stderr") return 2;
  for (std::string_view vor : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!p.starts_with(vor) || p.size() == vor.size()) continue;
    const std::string n = p.substr(vor.size());
    if (n.size() < 9 &&
        std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::stoi(n);
  }
  return -1;
}

bool direkt_schreiben(const fs::path& ziel, const std::string& bytes, std::string* fehler) {
  // A channel the caller closed holds a read-only placeholder: opening its name anew would
  // write into it as if all went well.
  if (const int kanal = eigener_kanal(ziel); kanal >= 0) {
    const int art = ::fcntl(kanal, F_GETFL);
    if (art < 0 || (art & O_ACCMODE) == O_RDONLY)
      return melden(fehler, ziel, EBADF, Zugriff::Schreiben);
  }
  const int fd = ::open(ziel.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return melden(fehler, ziel, errno, Zugriff::Schreiben);
  struct sigaction ignorieren {
  }, vorher{};
  ignorieren.sa_handler = SIG_IGN;
  sigemptyset(&ignorieren.sa_mask);
  ::sigaction(SIGXFSZ, &ignorieren, &vorher);
  const bool ok = alles_schreiben(fd, bytes);
  const int fehlernummer = errno;
  ::sigaction(SIGXFSZ, &vorher, nullptr);
  if (!ok) {
    ::close(fd);
    return melden(fehler, ziel, fehlernummer, Zugriff::Schreiben);
  }
  if (::close(fd) != 0) return melden(fehler, ziel, errno, Zugriff::Schreiben);
  return true;
}

bool ersetzen(const fs::path& ziel, const struct stat* alt, const std::string& bytes,
              std::string* fehler) {
  const fs::path dir = ziel.has_parent_path() ? ziel.parent_path() : fs::path(".");
  reste_entfernen(dir);
  TempGuard wache;
  fs::path temp;
  const int fd = temp_anlegen(dir, temp);
  if (fd < 0) return melden(fehler, ziel, errno, Zugriff::Schreiben);
  wache.merken(temp);

  auto aufgeben = [&](int fehlernummer, bool offen) {
    ::unlink(temp.c_str());
    if (offen) ::close(fd);
    return melden(fehler, ziel, fehlernummer, Zugriff::Schreiben);
  };

  if (!alles_schreiben(fd, bytes)) return aufgeben(errno, true);
  if (alt) {
    // The owner first: a change of owner clears the set-user-ID bits the mode then restores.
    // Only root may give a file away; anyone else keeps what they may.
    if (::fchown(fd, alt->st_uid, alt->st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), alt->st_gid) != 0) {
      // Not even the group: the file keeps the writer's, as a new file would.
    }
    ::fchmod(fd, alt->st_mode & 07777);
  }
  // The bytes must be on disk before the name points at them, or a crash right after the
  // rename could leave an empty file in place of the old one.
  if (::fsync(fd) != 0) return aufgeben(errno, true);
  if (::rename(temp.c_str(), ziel.c_str()) != 0) return aufgeben(errno, true);
  // The lock goes with the descriptor: closed only now, the temporary file never looks left
  // over while it still has its name.
  const bool geschlossen = ::close(fd) == 0;
  const int fehlernummer = errno;
  verzeichnis_sichern(dir);
  if (!geschlossen) return melden(fehler, ziel, fehlernummer, Zugriff::Schreiben);
  return true;
}

// Reads up to grenze + 1 bytes, so a caller sees whether there was more.
bool bis_lesen(const fs::path& path, size_t grenze, std::string& bytes, std::string* fehler) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return melden(fehler, path, errno, Zugriff::Lesen);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int fehlernummer = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return melden(fehler, path, fehlernummer, Zugriff::Lesen);
  }
  const size_t hoechstens = grenze + 1;
  std::string gelesen;
  if (S_ISREG(st.st_mode)) gelesen.reserve(std::min(static_cast<size_t>(st.st_size), hoechstens));
  char puffer[65536];
  while (gelesen.size() < hoechstens) {
    const ssize_t n = ::read(fd, puffer, std::min(sizeof puffer, hoechstens - gelesen.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int fehlernummer = errno;
      ::close(fd);
      return melden(fehler, path, fehlernummer, Zugriff::Lesen);
    }
    if (n == 0) break;
    gelesen.append(puffer, static_cast<size_t>(n));
  }
  ::close(fd);
  bytes = std::move(gelesen);
  return true;
}

}  // namespace

std::string fehlergrund(int fehlernummer, Zugriff zugriff) {
  switch (fehlernummer) {
    case EACCES:
    case EPERM:
      return std::string(tr("keine Berechtigung"));
    case ENOENT:
      return std::string(zugriff == Zugriff::Lesen ? tr("Datei nicht vorhanden")
                                                   : tr("Verzeichnis nicht vorhanden"));
    case ENOSPC:
      return std::string(tr("kein Platz auf dem Datenträger"));
    case EDQUOT:
      return std::string(tr("Speicherkontingent erschöpft"));
    case EFBIG:
      return std::string(tr("Grenze der Dateigröße erreicht"));
    case EROFS:
      return std::string(tr("Dateisystem nur lesbar"));
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
      return std::string(zugriff == Zugriff::Lesen
                             ? tr("ist ein Verzeichnis")
                             : tr("ein Verzeichnis dieses Namens ist im Weg"));
    case ENOTDIR:
      return std::string(tr("ein Teil des Pfades ist kein Verzeichnis"));
    case ENAMETOOLONG:
      return std::string(tr("Name zu lang"));
    case ELOOP:
      return std::string(tr("zu viele symbolische Verknüpfungen"));
    case EIO:
      return std::string(tr("Ein-/Ausgabefehler"));
    case EBADF:
      return std::string(tr("nicht geöffnet"));
    case EPIPE:
      return std::string(tr("Empfänger beendet"));
    case ENXIO:
    case ENODEV:
      return std::string(tr("Gerät nicht vorhanden"));
    case EBUSY:
    case ETXTBSY:
      return std::string(tr("Gerät oder Datei belegt"));
    case EMFILE:
    case ENFILE:
      return std::string(tr("zu viele offene Dateien"));
    case ENOMEM:
      return std::string(tr("kein Speicher frei"));
    case EAGAIN:
      return std::string(tr("vorübergehend nicht verfügbar"));
    // What drivers of devices answer (i2c-dev, ppdev, ioperm).
    case EOPNOTSUPP:
      return std::string(tr("nicht unterstützt"));
    case EINVAL:
      return std::string(tr("ungültige Anfrage"));
    case ENOTTY:
      return std::string(tr("Anfrage passt nicht zum Gerät"));
    case ETIMEDOUT:
      return std::string(tr("Zeitüberschreitung"));
    case EPROTO:
      return std::string(tr("Protokollfehler"));
    case EREMOTEIO:
      return std::string(tr("Fehler am entfernten Gerät"));
    case ESHUTDOWN:
      return std::string(tr("Gerät abgeschaltet"));
    default:
      // A rare case; the C library's text (English on most systems) still names the cause.
      return std::strerror(fehlernummer);
  }
}

bool system_verzeichnis(const fs::path& dir) {
  std::error_code ec;
  const fs::path echt = fs::weakly_canonical(dir, ec);
  const fs::path& p = ec ? dir : echt;
  for (const char* wurzel :
       {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt", "/etc", "/snap"}) {
    const std::string w = wurzel;
    const std::string t = p.string();
    if (t == w || t.starts_with(w + "/")) return true;
  }
  return false;
}

fs::path programm_verzeichnis_waehlen(const fs::path& exe_dir, const char* xdg_data_home,
                                      const char* home) {
  // An installed program (a package in /usr/bin, /opt) never writes beside itself, also not as
  // root, who may write there: nothing would remove those files with the package.
  if (!exe_dir.empty() && !system_verzeichnis(exe_dir) && ::access(exe_dir.c_str(), W_OK) == 0)
    return exe_dir;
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
  struct stat st {};
  // Through the links as open() goes (also /dev/stdout and /proc/self/fd/N).
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return melden(fehler, path, EISDIR, Zugriff::Schreiben);
    if (!S_ISREG(st.st_mode)) return direkt_schreiben(path, bytes, fehler);
    // A file its owner made read-only is not replaced behind the mode's back, as cp does not.
    if (::access(path.c_str(), W_OK) != 0)
      return melden(fehler, path, errno == EROFS ? EROFS : EACCES, Zugriff::Schreiben);
    return ersetzen(verweisen_folgen(path), &st, bytes, fehler);
  }
  // A loop of symbolic links has no target to write: replacing one of its links would be a
  // surprise.
  if (errno == ELOOP) return melden(fehler, path, ELOOP, Zugriff::Schreiben);
  return ersetzen(verweisen_folgen(path), nullptr, bytes, fehler);
}

bool datei_lesen(const fs::path& path, std::string& bytes, std::string* fehler, size_t grenze) {
  std::string gelesen;
  if (!bis_lesen(path, grenze, gelesen, fehler)) return false;
  if (gelesen.size() > grenze) {
    if (fehler) {
      *fehler = grenze == kTextGrenze
                    ? fill(tr("%s: größer als %s MiB, der Grenze für Texte"),
                           {path.string(), std::to_string(grenze >> 20)})
                    : fill(tr("%s: größer als %s Bytes"), {path.string(), std::to_string(grenze)});
    }
    return false;
  }
  bytes = std::move(gelesen);
  return true;
}

bool datei_anfang_lesen(const fs::path& path, size_t n, std::string& bytes, std::string* fehler) {
  std::string gelesen;
  if (!bis_lesen(path, n, gelesen, fehler)) return false;
  if (gelesen.size() > n) gelesen.resize(n);
  bytes = std::move(gelesen);
  return true;
}

bool dieselbe_datei(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  const bool a_da = ::stat(a.c_str(), &sa) == 0;
  const bool b_da = ::stat(b.c_str(), &sb) == 0;
  if (a_da && b_da) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (a_da != b_da) return false;
  std::error_code ea, eb;
  const fs::path na = fs::weakly_canonical(fs::absolute(verweisen_folgen(a)), ea);
  const fs::path nb = fs::weakly_canonical(fs::absolute(verweisen_folgen(b)), eb);
  return !ea && !eb && na == nb;
}

}  // namespace zub

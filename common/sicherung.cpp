// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sicherung.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "common/crc32.h"
#include "common/meldungen.h"
#include "common/message.h"
#include "common/verzeichnis.h"

namespace zub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEndung = ".bin";
constexpr std::string_view kPortEndung = ".port";

// Names are in UTC, with a "Z": a clock set back, or a change of time zone, cannot make a newer
// backup sort before an older one.
std::string zeit_text(std::time_t t) {
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char puffer[32];
  std::strftime(puffer, sizeof puffer, "%Y-%m-%dT%H-%M-%SZ", &utc);
  return puffer;
}

// The moment a name's time stands for: "2026-12-13T14-05-11Z" in UTC; the older names without
// the "Z" were written in local time and are taken in the time zone of now (in the hour the
// clocks go back, as the C library picks one of its two readings). nullopt for any other text.
std::optional<std::time_t> zeitpunkt(const std::string& zeit) {
  const bool utc = zeit.size() == 20 && zeit.back() == 'Z';
  if (zeit.size() != 19 && !utc) return std::nullopt;
  for (std::size_t i = 0; i < 19; ++i) {
    const char c = zeit[i];
    const bool trenner = i == 4 || i == 7 || i == 13 || i == 16;
    if (trenner ? c != '-' : i == 10 ? c != 'T' : (c < '0' || c > '9')) return std::nullopt;
  }
  const auto zahl = [&zeit](std::size_t pos, std::size_t n) {
    return std::atoi(zeit.substr(pos, n).c_str());
  };
  std::tm t{};
  t.tm_year = zahl(0, 4) - 1900;
  t.tm_mon = zahl(5, 2) - 1;
  t.tm_mday = zahl(8, 2);
  t.tm_hour = zahl(11, 2);
  t.tm_min = zahl(14, 2);
  t.tm_sec = zahl(17, 2);
  t.tm_isdst = -1;
  const std::time_t z = utc ? ::timegm(&t) : std::mktime(&t);
  if (z == static_cast<std::time_t>(-1)) return std::nullopt;
  return z;
}

// "2026-12-13T14-05-11Z_24C256_3fa9c1e2.bin" (or an older name without the "Z") taken apart;
// nullopt for any other name.
std::optional<Backup> aus_name(const fs::path& datei) {
  const std::string name = datei.filename().string();
  if (!name.ends_with(kEndung)) return std::nullopt;
  const std::string kern = name.substr(0, name.size() - kEndung.size());
  const std::size_t erstes = kern.find('_');
  const std::size_t letztes = kern.rfind('_');
  if ((erstes != 19 && erstes != 20) || letztes == erstes || kern.size() - letztes - 1 != 8)
    return std::nullopt;
  Backup b;
  b.datei = datei;
  b.zeit = kern.substr(0, erstes);
  const std::optional<std::time_t> z = zeitpunkt(b.zeit);
  if (!z) return std::nullopt;
  b.zeitpunkt = *z;
  b.ic_typ = kern.substr(erstes + 1, letztes - erstes - 1);
  const std::string crc = kern.substr(letztes + 1);
  if (crc.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  b.crc = static_cast<uint32_t>(std::strtoul(crc.c_str(), nullptr, 16));
  std::error_code ec;
  b.bytes = fs::file_size(datei, ec);
  if (ec) return std::nullopt;
  std::string port;
  fs::path port_datei = datei;
  port_datei += kPortEndung;
  if (datei_lesen(port_datei, port, nullptr, 4096)) {
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
      port.pop_back();
    b.port = port;
  }
  return b;
}

bool gleicher_inhalt(const fs::path& datei, const std::string& bytes) {
  std::string alt;
  return datei_lesen(datei, alt, nullptr, bytes.size() + 1) && alt == bytes;
}

}  // namespace

std::string crc_text(uint32_t crc) {
  char puffer[9];
  std::snprintf(puffer, sizeof puffer, "%08x", crc);
  return puffer;
}

BackupRow backup_row(const Backup& b) {
  return {b.zeit, b.ic_typ, std::to_string(b.bytes) + " " + meldung::kBytes.str(), crc_text(b.crc),
          b.port.empty() ? "-" : b.port};
}

std::string backup_line(const Backup& b) {
  const BackupRow r = backup_row(b);
  return r.zeit + "  " + r.ic_typ + "  " + r.groesse + "  " + r.crc + "  " + r.port;
}

fs::path zustand_verzeichnis(const char* xdg_state_home, const char* home) {
  // A relative XDG_STATE_HOME is invalid and ignored, as the XDG base directory rules say.
  if (xdg_state_home && *xdg_state_home == '/') return fs::path(xdg_state_home) / "zub";
  if (home && *home) return fs::path(home) / ".local" / "state" / "zub";
  return {};
}

fs::path zustand_verzeichnis() {
  return zustand_verzeichnis(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

BackupStore BackupStore::standard() {
  const fs::path zustand = zustand_verzeichnis();
  return BackupStore(zustand.empty() ? fs::path() : zustand / "backups");
}

std::optional<Backup> BackupStore::behalten(const std::string& bytes, const std::string& ic_typ,
                                            const std::string& port, std::time_t jetzt,
                                            std::string& fehler) {
  if (dir_.empty()) {
    fehler = tr("Sicherung: weder XDG_STATE_HOME noch HOME nennt ein Verzeichnis");
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_directory(dir_, ec)) {
    fs::create_directories(dir_, ec);
    if (ec) {
      fehler = dir_.string() + ": " + fehlergrund(ec.value(), Zugriff::Schreiben);
      return std::nullopt;
    }
    // A chip may hold codes and keys: its backups are the user's alone.
    ::chmod(dir_.c_str(), 0700);
  }
  const uint32_t crc = crc32(bytes);
  const fs::path datei =
      dir_ / (zeit_text(jetzt) + "_" + ic_typ + "_" + crc_text(crc) + std::string(kEndung));
  // The same content kept before: this name links to it, or, where the file system has no hard
  // links, the older backup is the one.
  std::optional<Backup> frueher;
  for (const Backup& b : liste())
    if (b.crc == crc && b.bytes == bytes.size() && gleicher_inhalt(b.datei, bytes)) {
      frueher = b;
      break;
    }
  if (frueher && frueher->datei != datei) {
    if (::link(frueher->datei.c_str(), datei.c_str()) != 0 && errno != EEXIST) return frueher;
  } else if (!frueher && !datei_atomar_schreiben(datei, bytes, &fehler)) {
    return std::nullopt;
  }
  if (!port.empty()) {
    fs::path port_datei = datei;
    port_datei += kPortEndung;
    // The port is a note beside the bytes: a backup whose note could not be written still is one.
    std::string egal;
    datei_atomar_schreiben(port_datei, port + "\n", &egal);
  }
  if (auto b = aus_name(datei)) return b;
  fehler = datei.string() + ": " + fehlergrund(EIO, Zugriff::Schreiben);
  return std::nullopt;
}

std::vector<Backup> BackupStore::liste() const {
  std::vector<Backup> alle;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), ende; !ec && it != ende; it.increment(ec))
    if (auto b = aus_name(it->path())) alle.push_back(std::move(*b));
  // Newest first by the moment, not by the name: an old local name and a UTC one compare.
  std::sort(alle.begin(), alle.end(), [](const Backup& a, const Backup& b) {
    if (a.zeitpunkt != b.zeitpunkt) return a.zeitpunkt > b.zeitpunkt;
    return a.datei.filename() > b.datei.filename();
  });
  return alle;
}

int BackupStore::ausduennen(std::size_t n, std::string& fehler) {
  const std::vector<Backup> alle = liste();
  int entfernt = 0;
  for (std::size_t i = n; i < alle.size(); ++i) {
    std::error_code ec;
    fs::remove(alle[i].datei, ec);
    if (ec) {
      fehler = alle[i].datei.string() + ": " + fehlergrund(ec.value(), Zugriff::Schreiben);
      return -1;
    }
    fs::path port_datei = alle[i].datei;
    port_datei += kPortEndung;
    fs::remove(port_datei, ec);
    ++entfernt;
  }
  return entfernt;
}

}  // namespace zub

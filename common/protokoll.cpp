// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/protokoll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/sicherung.h"
#include "common/verzeichnis.h"

namespace zub {

// Returns the text unchanged unless it holds a comma, quote, CR or LF; otherwise wraps it in
// quotes and doubles each quote, so a"b becomes "a""b".
std::string csv_feld(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string feld = "\"";
  for (const char c : text) {
    if (c == '"') feld += '"';
    feld += c;
  }
  return feld + '"';
}

std::string iso_zeit(std::time_t t) {
  std::tm lokal{};
  ::localtime_r(&t, &lokal);
  char puffer[40];
  std::strftime(puffer, sizeof puffer, "%Y-%m-%dT%H:%M:%S%z", &lokal);
  // ISO 8601's extended form takes the offset as +hh:mm.
  std::string text = puffer;
  // strftime's %z gives +0100; inserting before the last two characters makes +01:00.
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

std::string protokoll_kopf() {
  return "time,adapter,type,serial,crc32,pages,result,first_difference,seconds\r\n";
}

// Fields follow the header's order; an absent serial, CRC or first difference leaves its field
// empty.
std::string protokoll_zeile(const Protokollzeile& z) {
  char sekunden[32];
  std::snprintf(sekunden, sizeof sekunden, "%.2f", z.sekunden);
  // Stays empty without a first difference; %04X pads to four hex digits, so 31 gives 0x001F.
  char abweichung[16] = "";
  if (z.erste_abweichung)
    std::snprintf(abweichung, sizeof abweichung, "0x%04X", *z.erste_abweichung);
  std::string zeile = iso_zeit(z.zeit);
  for (const std::string& feld :
       {z.adapter, z.ic_typ, z.seriennummer ? std::to_string(*z.seriennummer) : std::string(),
        z.crc ? crc_text(*z.crc) : std::string(), std::to_string(z.seiten), z.ergebnis,
        std::string(abweichung), std::string(sekunden)})
    zeile += "," + csv_feld(feld);
  return zeile + "\r\n";
}

std::unique_ptr<Protokoll> Protokoll::oeffnen(const std::filesystem::path& datei,
                                              std::string& fehler) {
  const int fd = ::open(datei.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    fehler = datei.string() + ": " + fehlergrund(errno, Zugriff::Schreiben);
    return nullptr;
  }
  std::unique_ptr<Protokoll> p(new Protokoll(fd, datei));
  struct stat st {};
  // The header goes only into a regular file of size zero, so a pipe or device gets rows alone; if
  // writing it fails, p's destructor closes the descriptor.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
      !p->anhaengen(protokoll_kopf(), fehler))
    return nullptr;
  return p;
}

Protokoll::~Protokoll() {
  ::close(fd_);
}

bool Protokoll::anhaengen(const std::string& text, std::string& fehler) {
  // One write with O_APPEND: rows of two programs sharing a log never interleave.
  const ssize_t n = ::write(fd_, text.data(), text.size());
  // A short write is reported as ENOSPC, since errno is not set for it.
  int fehlernummer = n < 0 ? errno : static_cast<std::size_t>(n) != text.size() ? ENOSPC : 0;
  // EINVAL means the descriptor cannot be synced (a special file), which is not a failure of the
  // row.
  if (fehlernummer == 0 && ::fdatasync(fd_) != 0 && errno != EINVAL) fehlernummer = errno;
  if (fehlernummer == 0) return true;
  fehler = datei_.string() + ": " + fehlergrund(fehlernummer, Zugriff::Schreiben);
  return false;
}

bool Protokoll::schreiben(const Protokollzeile& z, std::string& fehler) {
  // The mutex orders rows from threads of this process.
  std::lock_guard<std::mutex> halten(mutex_);
  return anhaengen(protokoll_zeile(z), fehler);
}

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/parport/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/message.h"
#include "common/verzeichnis.h"

namespace zub {

namespace fs = std::filesystem;

namespace {

// Each PpdevSystem call maps straight onto open, ioctl or close. Failures come back as -errno,
// read right after the failing call.
class LinuxPpdev final : public PpdevSystem {
 public:
  int oeffnen(const fs::path& geraet) override {
    const int fd = ::open(geraet.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
  }
  int belegen(int fd) override {
    // PPCLAIM waits while another driver (lp during a print job) holds the port.
    for (;;) {
      // A signal interrupting the wait for the port retries the claim. Any other failure is
      // returned.
      if (::ioctl(fd, PPCLAIM) == 0) return 0;
      if (errno != EINTR) return -errno;
    }
  }
  // PPRELEASE's result is ignored; the destructor is its only caller.
  void freigeben(int fd) override { ::ioctl(fd, PPRELEASE); }
  void schliessen(int fd) override { ::close(fd); }
  int lesen(int fd, PortRegister r, uint8_t& wert) override {
    unsigned char v = 0;
    // Daten and Status have their own requests, and any other register (Steuer) reads the control
    // register.
    const unsigned long befehl = r == PortRegister::Daten    ? PPRDATA
                                 : r == PortRegister::Status ? PPRSTATUS
                                                             : PPRCONTROL;
    if (::ioctl(fd, befehl, &v) != 0) return -errno;
    wert = v;
    return 0;
  }
  int schreiben(int fd, PortRegister r, uint8_t wert) override {
    unsigned char v = wert;
    // Every register but Daten is written as the control register. This relies on
    // PpdevPort::schreiben never passing Status.
    if (::ioctl(fd, r == PortRegister::Daten ? PPWDATA : PPWCONTROL, &v) != 0) return -errno;
    return 0;
  }
};

// Takes the positive errno and picks a message by its cause: permission, missing device node, no
// port behind the node, or port busy.
std::string oeffnen_fehler(const fs::path& pfad, int fehlernummer) {
  switch (fehlernummer) {
    case EACCES:
    case EPERM:
      return fill(tr("keine Berechtigung für %s (Gruppe lp)"), {pfad.string()});
    case ENOENT:
      return fill(tr("%s fehlt (Modul ppdev nicht geladen?)"), {pfad.string()});
    case ENODEV:
    case ENXIO:
      return fill(tr("%s: kein Parallelport vorhanden"), {pfad.string()});
    case EBUSY:
      return fill(tr("%s ist belegt"), {pfad.string()});
    default:
      return fill(tr("%s kann nicht geöffnet werden: %s"),
                  {pfad.string(), fehlergrund(fehlernummer, Zugriff::Lesen)});
  }
}

std::string belegen_fehler(const fs::path& pfad, int fehlernummer) {
  // ENOTTY or EINVAL from PPCLAIM means the path opened but does not answer ppdev's requests.
  if (fehlernummer == ENOTTY || fehlernummer == EINVAL) {
    return fill(tr("%s ist kein Parallelport-Gerät"), {pfad.string()});
  }
  return fill(tr("%s kann nicht belegt werden: %s"),
              {pfad.string(), fehlergrund(fehlernummer, Zugriff::Lesen)});
}

// The first number of a base-addr file ("888\t1912\n": the base, then the ECP registers, which
// the program does not use).
bool basis_lesen(const fs::path& datei, int32_t& basis) {
  std::string text;
  if (!datei_lesen(datei, text)) return false;
  // Leading whitespace is skipped, and the first other character must be a digit.
  size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string::npos || text[i] < '0' || text[i] > '9') return false;
  int64_t wert = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    wert = wert * 10 + (text[i] - '0');
    // The check after each digit keeps the result within int32_t; a longer number makes the whole
    // file unreadable.
    if (wert > INT32_MAX) return false;
  }
  // The number must end at the end of the text or at whitespace. "888\t1912\n" gives 888, while
  // "888x" is rejected.
  if (i < text.size() && text.find_first_of(" \t\n", i) != i) return false;
  basis = static_cast<int32_t>(wert);
  return true;
}

}  // namespace

std::shared_ptr<PpdevSystem> linux_ppdev() {
  return std::make_shared<LinuxPpdev>();
}

// Leaves geraete_ empty and gesucht_ false, so bereit searches proc_dir_ at the first access, not
// at construction.
std::unique_ptr<PpdevPort> PpdevPort::automatisch(fs::path proc_dir, fs::path dev_dir,
                                                  std::shared_ptr<PpdevSystem> sys) {
  std::unique_ptr<PpdevPort> port(new PpdevPort(std::move(sys)));
  port->automatisch_ = true;
  port->proc_dir_ = std::move(proc_dir);
  port->dev_dir_ = std::move(dev_dir);
  return port;
}

// Sets gesucht_ so /proc is never read. The only entry uses the caller's basis, not the base
// address the kernel reports.
std::unique_ptr<PpdevPort> PpdevPort::geraet(fs::path geraet, int32_t basis,
                                             std::shared_ptr<PpdevSystem> sys) {
  std::unique_ptr<PpdevPort> port(new PpdevPort(std::move(sys)));
  port->gesucht_ = true;
  Geraet g;
  g.name = geraet.filename().string();
  g.pfad = std::move(geraet);
  g.basis = basis;
  port->geraete_.push_back(std::move(g));
  return port;
}

// Only devices that were opened and claimed have fd >= 0. They are released before their
// descriptor is closed.
PpdevPort::~PpdevPort() {
  for (auto& g : geraete_) {
    if (g.fd < 0) continue;
    sys_->freigeben(g.fd);
    sys_->schliessen(g.fd);
  }
}

bool parallelports_suchen(const fs::path& proc_dir, std::vector<Parallelport>& ports,
                          std::vector<std::string>& unlesbar) {
  std::error_code ec;
  fs::directory_iterator it(proc_dir, ec);
  // A proc_dir that cannot be opened gives false with both lists untouched. An error partway
  // through the listing still returns true with what was found.
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path datei = it->path() / "base-addr";
    std::error_code ec2;
    if (!fs::exists(datei, ec2)) continue;  // "default" holds the sharing settings, no port
    Parallelport p;
    p.name = it->path().filename().string();
    if (basis_lesen(datei, p.basis)) {
      ports.push_back(std::move(p));
    } else {
      unlesbar.push_back(p.name);
    }
  }
  // Ports are sorted by name as strings, so parport10 comes before parport2.
  std::sort(ports.begin(), ports.end(),
            [](const Parallelport& a, const Parallelport& b) { return a.name < b.name; });
  std::sort(unlesbar.begin(), unlesbar.end());
  return true;
}

void PpdevPort::geraete_suchen() {
  gesucht_ = true;
  std::vector<Parallelport> ports;
  std::vector<std::string> unlesbar;
  // The search runs at most once; after this failure geraete_ stays empty and every access reports
  // such_hinweis_ through bereit.
  if (!parallelports_suchen(proc_dir_, ports, unlesbar)) {
    such_hinweis_ = fill(tr("keine Parallelports: %s fehlt (Modul parport_pc nicht geladen?)"),
                         {proc_dir_.string()});
    return;
  }
  for (const Parallelport& p : ports) {
    Geraet g;
    g.name = p.name;
    g.pfad = dev_dir_ / g.name;
    g.basis = p.basis;
    geraete_.push_back(std::move(g));
  }
  for (const auto& name : unlesbar) {
    such_hinweis_ +=
        (such_hinweis_.empty() ? "" : ", ") + fill(tr("Basisadresse von %s unlesbar"), {name});
  }
}

PpdevPort::Geraet* PpdevPort::bereit(int32_t adresse, PortRegister& reg) {
  if (!gesucht_) geraete_suchen();
  Geraet* gefunden = nullptr;
  for (auto& g : geraete_) {
    // The difference is computed in int64_t so that it cannot overflow. With basis 888, 888 gives
    // Daten, 889 Status and 890 Steuer, and 891 matches nothing. The first matching device wins.
    const int64_t abstand = int64_t{adresse} - g.basis;
    if (abstand >= 0 && abstand <= 2) {
      gefunden = &g;
      reg = static_cast<PortRegister>(abstand);
      break;
    }
  }
  if (!gefunden) {
    // The probe and the error windows touch base + 0, 2 and 1 in turn: name the block by the
    // first register that found no port, so the hint shows the address of the options (888),
    // not that of the last access (890).
    if (fehl_basis_ >= 0 && adresse >= fehl_basis_ && adresse <= fehl_basis_ + 2) return nullptr;
    // After a miss at 888, the accesses at 890 and 889 fall inside 888 to 890. They return early
    // and keep the hint naming 888.
    fehl_basis_ = adresse;
    if (automatisch_) {
      std::string liste;
      for (const auto& g : geraete_) {
        liste +=
            (liste.empty() ? "" : ", ") + fill(tr("%s bei %s"), {g.name, std::to_string(g.basis)});
      }
      hinweis_ = fill(tr("kein Parallelport an Adresse %s"), {std::to_string(adresse)});
      if (!liste.empty()) hinweis_ += fill(tr(" (vorhanden: %s)"), {liste});
      if (!such_hinweis_.empty()) hinweis_ += "; " + such_hinweis_;
    } else {
      // Here geraete_ holds the one device given to geraet(), so the hint names its path and the
      // block of three registers it covers.
      const Geraet& g = geraete_.front();
      hinweis_ = fill(tr("Adresse %s gehört nicht zu %s (Register %s bis %s)"),
                      {std::to_string(adresse), g.pfad.string(), std::to_string(g.basis),
                       std::to_string(int64_t{g.basis} + 2)});
    }
    return nullptr;
  }
  // A hit resets the marker, so the next miss builds a fresh hint.
  fehl_basis_ = -1;
  Geraet& g = *gefunden;
  // Opening and claiming happen once per device. A failure is stored in fehler and fd stays -1, so
  // every later access to this device gives the same hint.
  if (!g.versucht) {
    g.versucht = true;
    const int fd = sys_->oeffnen(g.pfad);
    if (fd < 0) {
      g.fehler = oeffnen_fehler(g.pfad, -fd);
    } else if (const int r = sys_->belegen(fd); r != 0) {
      g.fehler = belegen_fehler(g.pfad, -r);
      // A failed claim closes the descriptor, so it is not kept open without the port.
      sys_->schliessen(fd);
    } else {
      g.fd = fd;
    }
  }
  if (g.fd < 0) {
    hinweis_ = g.fehler;
    return nullptr;
  }
  return &g;
}

uint8_t PpdevPort::lesen(int32_t adresse) {
  PortRegister reg{};
  Geraet* g = bereit(adresse, reg);
  if (!g) return kKeinPort;
  // Preset to kKeinPort, so a failed read returns the same value as an address with no port.
  uint8_t wert = kKeinPort;
  if (const int r = sys_->lesen(g->fd, reg, wert); r != 0) {
    hinweis_ = fill(tr("%s: Lesen fehlgeschlagen: %s"),
                    {g->pfad.string(), fehlergrund(-r, Zugriff::Lesen)});
    return kKeinPort;
  }
  // A successful read or write clears any earlier hint, so hinweis() describes only the latest
  // access.
  hinweis_.clear();
  return wert;
}

void PpdevPort::schreiben(int32_t adresse, uint8_t wert) {
  PortRegister reg{};
  Geraet* g = bereit(adresse, reg);
  if (!g) return;
  // The status register is input only: what the program writes there at exit goes nowhere on
  // the hardware either.
  if (reg == PortRegister::Status) return;
  if (const int r = sys_->schreiben(g->fd, reg, wert); r != 0) {
    hinweis_ = fill(tr("%s: Schreiben fehlgeschlagen: %s"),
                    {g->pfad.string(), fehlergrund(-r, Zugriff::Lesen)});
    return;
  }
  hinweis_.clear();
}

}  // namespace zub

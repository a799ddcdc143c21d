// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/io/direct_io_port.h"

#include <cerrno>
#include <cstring>

#include "common/message.h"
#include "common/verzeichnis.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Port instructions exist only where sys/io.h provides them, on x86 and x86-64 targets; elsewhere
// LinuxIo compiles to stubs that refuse every access.
#define ZUB_HAT_PORTBEFEHLE 1
#else
#define ZUB_HAT_PORTBEFEHLE 0
#endif

namespace zub {

namespace {

// ioperm reaches the addresses below this; above it only iopl opens the whole I/O space.
constexpr int32_t kIopermGrenze = 0x400;
// The top of the 16-bit I/O space; zugang_ holds one entry for each of the 0x10000 addresses 0 to
// this value.
constexpr int32_t kGroessteAdresse = 0xFFFF;

class LinuxIo final : public IoSystem {
 public:
#if ZUB_HAT_PORTBEFEHLE
  int ioperm(uint32_t from, uint32_t num) override {
    return ::ioperm(from, num, 1) == 0 ? 0 : -errno;
  }
  int iopl() override {
    return ::iopl(3) == 0 ? 0 : -errno;
  }
  uint8_t inb(uint16_t adresse) override {
    return ::inb(adresse);
  }
  // glibc's outb takes the value before the port, so the arguments are swapped relative to this
  // interface.
  void outb(uint16_t adresse, uint8_t wert) override {
    ::outb(wert, adresse);
  }
#else
  // Without port instructions every permission request fails with -ENOSYS, so erlaubt refuses each
  // address and gives the ENOSYS message.
  int ioperm(uint32_t, uint32_t) override {
    return -ENOSYS;
  }
  int iopl() override {
    return -ENOSYS;
  }
  uint8_t inb(uint16_t) override {
    return Port::kKeinPort;
  }
  void outb(uint16_t, uint8_t) override {}
#endif
};

// Takes the positive errno. EPERM and EACCES both mean a missing privilege, so they share one
// message.
std::string zugriff_fehler(int32_t adresse, int fehlernummer) {
  const std::string wo = std::to_string(adresse);
  switch (fehlernummer) {
    case EPERM:
    case EACCES:
      return fill(tr("keine Berechtigung für direkte Portzugriffe an Adresse %s (nur root oder "
                     "CAP_SYS_RAWIO)"),
                  {wo});
    case ENOSYS:
      return std::string(tr("direkte Portzugriffe gibt es auf diesem System nicht"));
    default:
      return fill(tr("direkte Portzugriffe an Adresse %s nicht möglich: %s"),
                  {wo, fehlergrund(fehlernummer, Zugriff::Lesen)});
  }
}

}  // namespace

std::shared_ptr<IoSystem> linux_io() {
  return std::make_shared<LinuxIo>();
}

DirectIoPort::DirectIoPort(std::shared_ptr<IoSystem> sys)
    : sys_(std::move(sys)), zugang_(kGroessteAdresse + 1, Zugang::Unbekannt) {}

bool DirectIoPort::erlaubt(int32_t adresse) {
  if (adresse > kGroessteAdresse) {
    hinweis_ =
        fill(tr("Adresse %s liegt außerhalb des E/A-Adressraums"), {std::to_string(adresse)});
    return false;
  }
  Zugang& z = zugang_[static_cast<size_t>(adresse)];
  // The kernel is asked only at an address's first use. Later calls reuse the stored answer, so a
  // refusal is not asked again at every access.
  if (z == Zugang::Unbekannt) {
    int r = 0;
    // For example, 888 (below 0x400) gets ioperm for that single address. 0xD000 needs iopl, which
    // is called once, and its answer then serves every address from 0x400 up.
    if (adresse < kIopermGrenze) {
      r = sys_->ioperm(static_cast<uint32_t>(adresse), 1);
    } else {
      if (!iopl_) iopl_ = sys_->iopl();
      r = *iopl_;
    }
    z = r == 0 ? Zugang::Ja : Zugang::Nein;
    // The message is kept per address, so each later access to a refused address repeats the same
    // hint.
    if (r != 0) fehler_[adresse] = zugriff_fehler(adresse, -r);
  }
  if (z == Zugang::Nein) {
    hinweis_ = fehler_[adresse];
    return false;
  }
  hinweis_.clear();
  return true;
}

uint8_t DirectIoPort::lesen(int32_t adresse) {
  if (!erlaubt(adresse)) return kKeinPort;
  return sys_->inb(static_cast<uint16_t>(adresse));
}

void DirectIoPort::schreiben(int32_t adresse, uint8_t wert) {
  if (erlaubt(adresse)) sys_->outb(static_cast<uint16_t>(adresse), wert);
}

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/i2c/i2c_dev_bus.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/message.h"
#include "common/verzeichnis.h"

namespace zub {

namespace fs = std::filesystem;

namespace {

class LinuxI2cDev final : public I2cDevSystem {
 public:
  int oeffnen(const fs::path& geraet) override {
    const int fd = ::open(geraet.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
  }
  void schliessen(int fd) override { ::close(fd); }
  int funktionen(int fd, unsigned long& bits) override {
    if (::ioctl(fd, I2C_FUNCS, &bits) != 0) return -errno;
    return 0;
  }
  int geraetenummer(const fs::path& geraet, dev_t& nummer) override {
    struct stat st {};
    if (::stat(geraet.c_str(), &st) != 0) return -errno;
    if (!S_ISCHR(st.st_mode)) return -ENODEV;
    nummer = st.st_rdev;
    return 0;
  }
  int uebertragen(int fd, std::span<i2c_msg> messages) override {
    i2c_rdwr_ioctl_data daten{messages.data(), static_cast<__u32>(messages.size())};
    for (;;) {
      if (::ioctl(fd, I2C_RDWR, &daten) >= 0) return 0;
      if (errno != EINTR) return -errno;
    }
  }
};

std::string oeffnen_fehler(const fs::path& pfad, int fehlernummer) {
  switch (fehlernummer) {
    case EACCES:
    case EPERM:
      return fill(tr("keine Berechtigung für %s (Gruppe i2c)"), {pfad.string()});
    case ENOENT:
      return fill(tr("%s fehlt (Adapter nicht angesteckt oder Modul i2c-dev nicht geladen?)"),
                  {pfad.string()});
    case ENODEV:
    case ENXIO:
      return fill(tr("%s: kein I²C-Bus vorhanden"), {pfad.string()});
    default:
      return fill(tr("%s kann nicht geöffnet werden: %s"),
                  {pfad.string(), fehlergrund(fehlernummer, Zugriff::Lesen)});
  }
}

}  // namespace

std::shared_ptr<I2cDevSystem> linux_i2c_dev() {
  return std::make_shared<LinuxI2cDev>();
}

std::string i2c_bus_von(I2cDevSystem& sys, const fs::path& geraet) {
  dev_t nummer = 0;
  if (sys.geraetenummer(geraet, nummer) != 0 || major(nummer) != kI2cMajor) return {};
  return "i2c-" + std::to_string(minor(nummer));
}

std::string i2c_adapter_name(const fs::path& sys_dir, std::string_view bus) {
  std::string name;
  if (!datei_lesen(sys_dir / bus / "name", name)) return {};
  while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
    name.pop_back();
  return name;
}

I2cGrenzen i2c_grenzen(std::string_view adapter_name) {
  // hid-cp2112 takes at most 61 bytes in one write message (word address included); its reads go
  // up to
  // 512 bytes.
  if (adapter_name.starts_with("CP2112")) return {61, 512};
  return {};
}

I2cDevBus::I2cDevBus(fs::path geraet, Clock& clock, std::shared_ptr<I2cDevSystem> sys,
                     fs::path sys_dir)
    : geraet_(std::move(geraet)),
      clock_(clock),
      sys_(std::move(sys)),
      sys_dir_(std::move(sys_dir)) {}

I2cDevBus::~I2cDevBus() {
  if (fd_ >= 0) sys_->schliessen(fd_);
}

bool I2cDevBus::set_speed(int khz, std::string& fehler) {
  fehler = fill(tr("--speed %s: den Takt von %s setzt der Kernel (Gerätebaum oder Parameter des "
                   "Adaptertreibers), nicht ZUB"),
                {std::to_string(khz), geraet_.string()});
  return false;
}

BusResult I2cDevBus::probe() {
  if (fd_ >= 0) return {};
  const int fd = sys_->oeffnen(geraet_);
  if (fd < 0) {
    if (fd == -EACCES || fd == -EPERM) return BusResult::no_access(oeffnen_fehler(geraet_, -fd));
    return BusResult::no_adapter(oeffnen_fehler(geraet_, -fd));
  }
  unsigned long bits = 0;
  if (const int r = sys_->funktionen(fd, bits); r != 0) {
    sys_->schliessen(fd);
    if (r == -ENOTTY || r == -EINVAL)
      return BusResult::no_adapter(fill(tr("%s ist kein I²C-Gerät"), {geraet_.string()}));
    return BusResult::no_adapter(fill(tr("%s: I2C_FUNCS fehlgeschlagen: %s"),
                                      {geraet_.string(), fehlergrund(-r, Zugriff::Lesen)}));
  }
  if ((bits & I2C_FUNC_I2C) == 0) {
    sys_->schliessen(fd);
    return BusResult::no_adapter(fill(
        tr("%s: der Adapter kann keine I²C-Transfers, nur SMBus-Befehle"), {geraet_.string()}));
  }
  // An adapter that offers the SMBus quick command sends a device address without data; others
  // refuse a message of no bytes.
  quick_ = (bits & I2C_FUNC_SMBUS_QUICK) != 0;
  // The adapter's name by the device itself; a file that tells none by its own name.
  std::string bus = i2c_bus_von(*sys_, geraet_);
  if (bus.empty()) bus = geraet_.filename().string();
  grenzen_ = grenzen_name_ = i2c_grenzen(i2c_adapter_name(sys_dir_, bus));
  fd_ = fd;
  return {};
}

std::optional<BusResult> I2cDevBus::kuerzen(std::span<const I2cMessage> messages,
                                            int fehlernummer) {
  // The longest message is the one the adapter's driver refused: from now on its direction takes
  // half of it, for as long as the bus is open.
  // Of two alike the later, the read after its word address.
  const I2cMessage* laengste = nullptr;
  for (const I2cMessage& m : messages)
    if (!laengste || m.data.size() >= laengste->data.size()) laengste = &m;
  if (!laengste || laengste->data.empty()) return std::nullopt;
  const std::size_t n = laengste->data.size();
  BusResult r;
  r.kind = BusResult::Kind::Failed;
  const std::string_view form =
      laengste->read
          ? (n == 1 ? tr("%s: der Adapter nimmt keine Lesenachricht von %s Byte an (%s)")
                    : tr("%s: der Adapter nimmt keine Lesenachricht von %s Bytes an (%s)"))
          : (n == 1 ? tr("%s: der Adapter nimmt keine Schreibnachricht von %s Byte an (%s)")
                    : tr("%s: der Adapter nimmt keine Schreibnachricht von %s Bytes an (%s)"));
  r.reason =
      fill(form, {geraet_.string(), std::to_string(n), fehlergrund(fehlernummer, Zugriff::Lesen)});
  if (n >= 2) {
    std::size_t& grenze = laengste->read ? grenzen_.read : grenzen_.write;
    grenze = std::min(grenze, n / 2);
    r.zu_lang = true;
  }
  return r;
}

namespace {

// A write and a read of the same device, to be joined by a repeated start.
bool schreiben_lesen(std::span<const I2cMessage> messages) {
  return messages.size() == 2 && !messages[0].read && messages[1].read &&
         messages[0].address == messages[1].address;
}

}  // namespace

int I2cDevBus::senden(std::span<const I2cMessage> messages) {
  std::vector<i2c_msg> msgs;
  msgs.reserve(messages.size());
  for (const I2cMessage& m : messages) {
    i2c_msg k{};
    k.addr = m.address;
    k.flags = m.read ? I2C_M_RD : 0;
    k.len = static_cast<__u16>(m.data.size());
    k.buf = m.data.data();
    msgs.push_back(k);
  }
  return sys_->uebertragen(fd_, msgs);
}

BusResult I2cDevBus::getrennt(std::span<const I2cMessage> messages) {
  if (const int r = senden(messages.first(1)); r != 0) return auswerten(messages.first(1), r);
  if (const int r = senden(messages.subspan(1)); r != 0) return auswerten(messages.subspan(1), r);
  return {};
}

BusResult I2cDevBus::transfer(std::span<const I2cMessage> messages) {
  if (fd_ < 0) {
    if (BusResult r = probe(); !r.ok()) return r;
  }
  if (getrennt_ && schreiben_lesen(messages)) return getrennt(messages);
  const int r = senden(messages);
  if (r == 0) return {};
  if ((r == -EOPNOTSUPP || r == -EINVAL) && schreiben_lesen(messages) &&
      messages[1].data.size() == 1) {
    // Refused down to a read of one byte: not the length, the repeated start. Read apart from
    // now on, at the read's length as before it was halved for this.
    BusResult apart = getrennt(messages);
    if (apart.ok()) {
      getrennt_ = true;
      grenzen_.read = grenzen_name_.read;
      notiz_ = fill(tr("%s: der Adapter nimmt kein Schreiben und Lesen in einem Zug an; die "
                       "Wortadresse geht allein voraus, das Lesen folgt getrennt"),
                    {geraet_.string()});
    }
    return apart;
  }
  return auswerten(messages, r);
}

BusResult I2cDevBus::auswerten(std::span<const I2cMessage> messages, int r) {
  if (r == -EOPNOTSUPP || r == -EINVAL) {
    if (std::optional<BusResult> zu_lang = kuerzen(messages, -r)) return *zu_lang;
  }
  if (r == -EOPNOTSUPP && quick_ && messages.size() == 1 && !messages[0].read &&
      messages[0].data.empty()) {
    // An adapter that claims the quick command and still refuses a message of no bytes (the
    // kernel's quirk I2C_AQ_NO_ZERO_LEN): the poll reads a byte from now on.
    quick_ = false;
    uint8_t byte = 0;
    const I2cMessage poll{messages[0].address, true, std::span<uint8_t>(&byte, 1)};
    return transfer(std::span<const I2cMessage>(&poll, 1));
  }
  BusResult fehler;
  switch (-r) {
    // The kernel's fault codes name ENXIO for an address nobody acknowledged; adapters also
    // answer EREMOTEIO, for the address and for data alike, without saying at which byte. A chip
    // in its write cycle is not told apart from one that refuses a byte; the acknowledge poll
    // needs no more. EIO and every other code is the adapter's own failure (a bus that hangs, a
    // USB bridge that went away): a chip that is there must not read as missing, nor the other
    // way round. Only the poll after a write waits such a code out (busy_while_polling).
    case ENXIO:
    case EREMOTEIO:
      fehler.kind = BusResult::Kind::NoAckDevice;
      break;
    default:
      fehler.kind = BusResult::Kind::Failed;
      fehler.reason = fill(tr("%s: Übertragung fehlgeschlagen: %s"),
                           {geraet_.string(), fehlergrund(-r, Zugriff::Lesen)});
      break;
  }
  return fehler;
}

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/ch341a_bus.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>

namespace zub {

namespace {

// The sub-commands of the stream as the header lists them; SET is combined with the clock bits
// from takt_bits and IN with a byte count.
constexpr uint8_t kStream = 0xAA;
constexpr uint8_t kSta = 0x74;
constexpr uint8_t kSto = 0x75;
constexpr uint8_t kOut = 0x80;
constexpr uint8_t kIn = 0xC0;
constexpr uint8_t kSet = 0x60;
constexpr uint8_t kEnd = 0x00;
constexpr uint8_t kNichtQuittiert = 0x80;  // bit of an OUT's status byte
// The largest n an IN 0xC0 | n command may carry.
constexpr std::size_t kInHoechstens = 31;
constexpr unsigned kUsbFrist = 1000;  // ms for one bulk transfer

// The real libusb behind UsbSystem: opened devices get small integer handles from naechster_,
// mapped to their libusb handles, and the destructor closes every handle still open; if
// libusb_init failed, every call returns that error.
class LinuxLibusb final : public UsbSystem {
 public:
  LinuxLibusb() { init_ = libusb_init(&ctx_); }
  ~LinuxLibusb() override {
    for (auto& [nummer, h] : handles_)
      libusb_close(h);
    // libusb_exit only follows a libusb_init that succeeded.
    if (init_ == 0) libusb_exit(ctx_);
  }
  int geraete(std::vector<UsbGeraet>& liste) override {
    if (init_ != 0) return init_;
    libusb_device** devs = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &devs);
    if (n < 0) return static_cast<int>(n);
    for (ssize_t i = 0; i < n; ++i) {
      libusb_device_descriptor d{};
      // A device whose descriptor cannot be read is left out of the list rather than failing the
      // whole scan.
      if (libusb_get_device_descriptor(devs[i], &d) != 0) continue;
      liste.push_back({libusb_get_bus_number(devs[i]), libusb_get_device_address(devs[i]),
                       d.idVendor, d.idProduct});
    }
    libusb_free_device_list(devs, 1);
    return 0;
  }
  int oeffnen(const UsbGeraet& g) override {
    if (init_ != 0) return init_;
    libusb_device** devs = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &devs);
    if (n < 0) return static_cast<int>(n);
    // Stays LIBUSB_ERROR_NO_DEVICE when no device on the list has the wanted bus and address.
    int ergebnis = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < n; ++i) {
      if (libusb_get_bus_number(devs[i]) != g.bus ||
          libusb_get_device_address(devs[i]) != g.adresse)
        continue;
      libusb_device_handle* h = nullptr;
      ergebnis = libusb_open(devs[i], &h);
      if (ergebnis == 0) {
        // libusb detaches a kernel driver when the interface is claimed and reattaches it when it
        // is released.
        libusb_set_auto_detach_kernel_driver(h, 1);
        // Handles count up from 0 and are not reused, so any handle is >= 0 and a caller tells it
        // apart from a negative libusb error.
        ergebnis = naechster_++;
        handles_[ergebnis] = h;
      }
      break;
    }
    libusb_free_device_list(devs, 1);
    return ergebnis;
  }
  void schliessen(int handle) override {
    if (auto it = handles_.find(handle); it != handles_.end()) {
      libusb_close(it->second);
      handles_.erase(it);
    }
  }
  int interface_belegen(int handle, int nummer) override {
    // handles_.at throws std::out_of_range for a handle that is not open.
    return libusb_claim_interface(handles_.at(handle), nummer);
  }
  void interface_freigeben(int handle, int nummer) override {
    libusb_release_interface(handles_.at(handle), nummer);
  }
  int bulk(int handle, uint8_t endpoint, std::span<uint8_t> daten) override {
    int bewegt = 0;
    const int r = libusb_bulk_transfer(handles_.at(handle), endpoint, daten.data(),
                                       static_cast<int>(daten.size()), &bewegt, kUsbFrist);
    // A timeout that still moved bytes counts as a short transfer: timeout with 5 bytes moved
    // gives 5; any other failure gives the negative error code.
    return r == 0 || (r == LIBUSB_ERROR_TIMEOUT && bewegt > 0) ? bewegt : r;
  }

 private:
  libusb_context* ctx_ = nullptr;
  int init_ = 0;
  std::map<int, libusb_device_handle*> handles_;
  int naechster_ = 0;
};

BusResult kein_adapter(std::string grund) {
  BusResult r;
  r.kind = BusResult::Kind::NoAdapter;
  r.reason = std::move(grund);
  return r;
}

std::string ch341a_an(const UsbGeraet& g) {
  return "der CH341A an USB " + usb_ort(g.bus, g.adresse);
}

std::string oeffnen_fehler(const UsbGeraet& g, int fehler) {
  switch (fehler) {
    case LIBUSB_ERROR_ACCESS:
      return "keine Berechtigung für den CH341A an USB " + usb_ort(g.bus, g.adresse) +
             " (udev-Regel 60-zub-ch341a.rules einrichten, siehe README)";
    case LIBUSB_ERROR_BUSY:
      return ch341a_an(g) + " ist von einem anderen Programm belegt";
    case LIBUSB_ERROR_NO_DEVICE:
      return ch341a_an(g) + " ist nicht mehr angesteckt";
    default:
      return ch341a_an(g) + " kann nicht geöffnet werden: " + libusb_strerror(fehler);
  }
}

// The whole text must be a number: "12x" and "" give nothing; "-3" parses, so callers check the
// range.
std::optional<int> zahl(std::string_view text) {
  int n = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (fehler != std::errc() || ende != text.data() + text.size() || text.empty()) return {};
  return n;
}

// The s of SET for a speed; 100 and any other value give 1, though ch341a_angabe_lesen only lets
// 20, 100, 400 and 750 through.
uint8_t takt_bits(int khz) {
  switch (khz) {
    case 20:
      return 0;
    case 400:
      return 2;
    case 750:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

std::shared_ptr<UsbSystem> linux_libusb() {
  return std::make_shared<LinuxLibusb>();
}

std::string usb_ort(int bus, int adresse) {
  char text[16];
  // Zero-padded to three digits: bus 1, address 5 gives "001-005".
  std::snprintf(text, sizeof text, "%03d-%03d", bus, adresse);
  return text;
}

bool ch341a_angabe_lesen(std::string_view rest, Ch341aAngabe& angabe, std::string& fehler) {
  // Reset first, so an empty rest leaves the defaults: no place, 100 kHz.
  angabe = {};
  if (rest.empty()) return true;
  const auto falsch = [&](std::string_view teil) {
    fehler =
        "--port ch341a: unbekannte Angabe \"" + std::string(teil) +
        "\" (möglich: ch341a, ch341a:BUS-GERÄT wie ch341a:001-005, ch341a:speed=20|100|400|750)";
    return false;
  };
  if (rest.front() != ':' && rest.front() != ',') return falsch(rest);
  rest.remove_prefix(1);
  while (!rest.empty()) {
    const std::size_t komma = rest.find(',');
    const std::string_view teil = rest.substr(0, komma);
    // Parts are split at commas; a later part of the same kind replaces an earlier one.
    // ":001-005,speed=400" gives place (1, 5) and 400 kHz.
    rest = komma == std::string_view::npos ? std::string_view() : rest.substr(komma + 1);
    if (teil.starts_with("speed=")) {
      const std::optional<int> khz = zahl(teil.substr(6));
      if (!khz || (*khz != 20 && *khz != 100 && *khz != 400 && *khz != 750)) return falsch(teil);
      angabe.khz = *khz;
      continue;
    }
    const std::size_t strich = teil.find('-');
    if (strich == std::string_view::npos) return falsch(teil);
    const std::optional<int> bus = zahl(teil.substr(0, strich));
    const std::optional<int> adresse = zahl(teil.substr(strich + 1));
    // Bus from 1 to 255, device address from 1 to 127.
    if (!bus || !adresse || *bus < 1 || *bus > 255 || *adresse < 1 || *adresse > 127)
      return falsch(teil);
    angabe.ort = std::make_pair(*bus, *adresse);
  }
  return true;
}

// The opened device with its claimed interface, given back on every path out.
class Ch341aBus::Sitzung {
 public:
  Sitzung(UsbSystem& usb, int handle) : usb_(usb), handle_(handle) {}
  // The interface is released only if belegen succeeded; the handle is closed in every case.
  ~Sitzung() {
    if (belegt_) usb_.interface_freigeben(handle_, 0);
    usb_.schliessen(handle_);
  }
  Sitzung(const Sitzung&) = delete;
  Sitzung& operator=(const Sitzung&) = delete;
  int belegen() {
    const int r = usb_.interface_belegen(handle_, 0);
    belegt_ = r == 0;
    return r;
  }
  int handle() const { return handle_; }

 private:
  UsbSystem& usb_;
  int handle_;
  bool belegt_ = false;
};

Ch341aBus::Ch341aBus(Ch341aAngabe angabe, Clock& clock, std::shared_ptr<UsbSystem> usb)
    : angabe_(angabe), clock_(clock), usb_(std::move(usb)) {}

Ch341aBus::~Ch341aBus() = default;

BusResult Ch341aBus::probe() {
  // An open session means the adapter is already found and clocked; probe does nothing more.
  if (sitzung_) return {};
  std::vector<UsbGeraet> liste;
  if (const int e = usb_->geraete(liste); e != 0)
    return kein_adapter(std::string("USB nicht verfügbar: ") + libusb_strerror(e));
  const UsbGeraet* gefunden = nullptr;
  const UsbGeraet* seriell = nullptr;
  // The first matching device in I2C mode wins; one in serial mode is remembered only to explain
  // why nothing was found.
  for (const UsbGeraet& g : liste) {
    if (angabe_.ort && std::make_pair(g.bus, g.adresse) != *angabe_.ort) continue;
    if (g.vendor != kWchVendor) continue;
    if (g.product == kCh341aI2c) {
      gefunden = &g;
      break;
    }
    if (g.product == kCh341aSeriell && !seriell) seriell = &g;
  }
  if (!gefunden) {
    if (seriell)
      return kein_adapter(ch341a_an(*seriell) +
                          " steht im seriellen Modus (UART, 1a86:5523): den Jumper auf "
                          "I2C/SPI setzen und neu anstecken");
    if (angabe_.ort)
      return kein_adapter("an USB " + usb_ort(angabe_.ort->first, angabe_.ort->second) +
                          " ist kein CH341A (1a86:5512)");
    return kein_adapter("kein CH341A gefunden (USB-Kennung 1a86:5512)");
  }
  // A negative value is a libusb error code, not a handle.
  const int handle = usb_->oeffnen(*gefunden);
  if (handle < 0) return kein_adapter(oeffnen_fehler(*gefunden, handle));
  auto sitzung = std::make_unique<Sitzung>(*usb_, handle);
  // On a failed claim the local sitzung goes out of scope and its destructor closes the handle.
  if (const int e = sitzung->belegen(); e != 0) return kein_adapter(oeffnen_fehler(*gefunden, e));
  // Stored only after the claim, so a non-null sitzung_ always means a claimed interface.
  sitzung_ = std::move(sitzung);
  // The first packet sets the clock: 400 kHz gives AA 62 00, which has no answer bytes.
  const std::array<uint8_t, 3> takt{kStream, static_cast<uint8_t>(kSet | takt_bits(angabe_.khz)),
                                    kEnd};
  BusResult r;
  // A failed clock packet drops the session and reports NoAdapter, keeping the reason senden
  // wrote.
  if (!senden(takt, {}, r)) {
    sitzung_.reset();
    r.kind = BusResult::Kind::NoAdapter;
    return r;
  }
  return {};
}

bool Ch341aBus::senden(std::span<const uint8_t> paket, std::span<uint8_t> antwort, BusResult& r) {
  const auto fehler = [&](int e) {
    r.kind = BusResult::Kind::Failed;
    r.reason = std::string("USB-Übertragung zum CH341A fehlgeschlagen: ") +
               (e < 0 ? libusb_strerror(e) : "zu wenige Bytes");
    // A device pulled out is looked for again at the next probe.
    if (e == LIBUSB_ERROR_NO_DEVICE) sitzung_.reset();
    return false;
  };
  // The packet is copied into a fixed buffer of kPaket bytes, so it must hold at most 32 bytes.
  std::array<uint8_t, kPaket> puffer{};
  std::copy(paket.begin(), paket.end(), puffer.begin());
  const int gesendet =
      usb_->bulk(sitzung_->handle(), kEndpointOut, std::span(puffer).first(paket.size()));
  // A short write becomes fehler(0), reported as too few bytes; a negative count passes its error
  // on.
  if (gesendet != static_cast<int>(paket.size())) return fehler(std::min(gesendet, 0));
  // The in endpoint is read until antwort is full, since one bulk read may return fewer bytes;
  // extra bytes are dropped, and an empty antwort reads nothing.
  for (std::size_t da = 0; da < antwort.size();) {
    const int n = usb_->bulk(sitzung_->handle(), kEndpointIn, puffer);
    if (n <= 0) return fehler(n);
    const std::size_t k = std::min(static_cast<std::size_t>(n), antwort.size() - da);
    std::copy_n(puffer.begin(), k, antwort.begin() + static_cast<std::ptrdiff_t>(da));
    da += k;
  }
  return true;
}

BusResult Ch341aBus::transfer(std::span<const I2cMessage> messages) {
  // The adapter is looked for on the first transfer, or again after it was pulled out.
  if (!sitzung_) {
    if (BusResult r = probe(); !r.ok()) return r;
  }
  // What each answer byte of the packet being built is: a status (message, byte index, -1 for
  // the device address) or a byte read.
  struct Antwort {
    int message = 0;
    int byte = 0;
    uint8_t* ziel = nullptr;
  };
  // erwartet runs parallel to the packet's answer bytes: entry i describes answer i.
  std::vector<uint8_t> paket{kStream};
  std::vector<Antwort> erwartet;
  BusResult r;
  // Ends the packet with END, sends it and sorts the answers: reads go to their target, and the
  // first status with bit 7 set gives NoAckDevice or NoAckData. The packet then starts over with
  // only the stream command, and the return value stops the building after a failure.
  const auto abschicken = [&] {
    paket.push_back(kEnd);
    std::array<uint8_t, kPaket> antwort{};
    const bool ok = senden(paket, std::span(antwort).first(erwartet.size()), r);
    for (std::size_t i = 0; ok && i < erwartet.size(); ++i) {
      const Antwort& a = erwartet[i];
      if (a.ziel) {
        *a.ziel = antwort[i];
      } else if ((antwort[i] & kNichtQuittiert) != 0) {
        r.kind = a.byte < 0 ? BusResult::Kind::NoAckDevice : BusResult::Kind::NoAckData;
        r.message = a.message;
        r.byte = std::max(a.byte, 0);
        break;
      }
    }
    paket.assign(1, kStream);
    erwartet.clear();
    return r.ok();
  };
  // Room in this packet for more commands and answers, else the packet goes first.
  const auto platz = [&](std::size_t bytes, std::size_t antworten) {
    // The +1 keeps room for END: with 30 bytes in the packet, an OUT (2 bytes) needs 33 > 32, so
    // the packet goes first and the OUT opens the next one.
    if (paket.size() + bytes + 1 <= kPaket && erwartet.size() + antworten <= kPaket) return true;
    return abschicken();
  };
  const auto aus = [&](uint8_t byte, int message, int index) {
    if (!platz(2, 1)) return false;
    paket.insert(paket.end(), {kOut, byte});
    erwartet.push_back({message, index, nullptr});
    return true;
  };
  const auto nachricht = [&](const I2cMessage& msg, int m) {
    if (!platz(1, 0)) return false;
    paket.push_back(kSta);
    // The device address goes out with the read bit: address 0x50, read, gives 0xA1; index -1
    // marks it as the device address.
    if (!aus(static_cast<uint8_t>((msg.address << 1) | (msg.read ? 1 : 0)), m, -1)) return false;
    const std::size_t n = msg.data.size();
    if (!msg.read) {
      for (std::size_t i = 0; i < n; ++i)
        if (!aus(msg.data[i], m, static_cast<int>(i))) return false;
      return true;
    }
    // platz(1, 1) leaves room for at least one answer, so k is at least 1. For n = 5: IN 0xC4
    // reads four acknowledged bytes, then a plain IN reads the last one without acknowledging it.
    for (std::size_t i = 0; i < n;) {
      if (!platz(1, 1)) return false;
      // Every byte but the last is acknowledged.
      const std::size_t k =
          n - i == 1 ? 1 : std::min({n - i - 1, kInHoechstens, kPaket - erwartet.size()});
      paket.push_back(n - i == 1 ? kIn : static_cast<uint8_t>(kIn | k));
      for (std::size_t j = 0; j < k; ++j)
        erwartet.push_back({m, 0, &msg.data[i + j]});
      i += k;
    }
    return true;
  };
  bool weiter = true;
  // Building stops at the first message that could not be sent or was not acknowledged.
  for (std::size_t m = 0; weiter && m < messages.size(); ++m)
    weiter = nachricht(messages[m], static_cast<int>(m));
  if (weiter) {
    // The stop needs room too; the last packet carries it, and abschicken's outcome is in r.
    weiter = platz(1, 0);
    if (weiter) {
      paket.push_back(kSto);
      abschicken();
      return r;
    }
  }
  // A byte not acknowledged, or an adapter that failed: the stop on its own.
  if (sitzung_) {
    const std::array<uint8_t, 3> stop{kStream, kSto, kEnd};
    BusResult egal;
    senden(stop, {}, egal);
  }
  return r;
}

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/ch341a/ch341a_bus.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "common/meldungen.h"
#include "common/message.h"

namespace zub {

namespace {

// libusb's text of an error, in the language of the program's other messages (libusb has German).
std::string usb_grund(int e) {
  libusb_setlocale(language_in_use() == Language::German ? "de" : "en");
  return libusb_strerror(e);
}

constexpr uint8_t kStream = 0xAA;
constexpr uint8_t kSta = 0x74;
constexpr uint8_t kSto = 0x75;
constexpr uint8_t kOut = 0x80;
constexpr uint8_t kIn = 0xC0;
constexpr uint8_t kSet = 0x60;
constexpr uint8_t kUs = 0x40;
constexpr uint8_t kMs = 0x50;
constexpr uint8_t kEnd = 0x00;
constexpr int kWarteHoechstens = 15;       // the longest US or MS
constexpr uint8_t kNichtQuittiert = 0x80;  // bit of an OUT's status byte
constexpr std::size_t kInHoechstens = 31;
constexpr unsigned kUsbFrist = 1000;  // ms for one bulk transfer

class LinuxLibusb final : public UsbSystem {
 public:
  LinuxLibusb() { init_ = libusb_init(&ctx_); }
  ~LinuxLibusb() override {
    for (auto& [nummer, l] : laufend_)
      abbrechen(nummer);
    while (!laufend_.empty())
      abwarten(laufend_.begin()->first);
    for (auto& [nummer, h] : handles_)
      libusb_close(h);
    if (init_ == 0) libusb_exit(ctx_);
  }
  int geraete(std::vector<UsbGeraet>& liste) override {
    if (init_ != 0) return init_;
    libusb_device** devs = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &devs);
    if (n < 0) return static_cast<int>(n);
    for (ssize_t i = 0; i < n; ++i) {
      libusb_device_descriptor d{};
      if (libusb_get_device_descriptor(devs[i], &d) != 0) continue;
      const int bus = libusb_get_bus_number(devs[i]);
      const int adresse = libusb_get_device_address(devs[i]);
      // The device node libusb opens; where it is missing, the open will tell.
      char knoten[32];
      std::snprintf(knoten, sizeof knoten, "/dev/bus/usb/%03d/%03d", bus, adresse);
      const bool zugriff =
          ::access(knoten, R_OK | W_OK) == 0 || (errno != EACCES && errno != EPERM);
      liste.push_back({bus, adresse, d.idVendor, d.idProduct, zugriff});
    }
    libusb_free_device_list(devs, 1);
    return 0;
  }
  int oeffnen(const UsbGeraet& g) override {
    if (init_ != 0) return init_;
    libusb_device** devs = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &devs);
    if (n < 0) return static_cast<int>(n);
    int ergebnis = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < n; ++i) {
      if (libusb_get_bus_number(devs[i]) != g.bus ||
          libusb_get_device_address(devs[i]) != g.adresse)
        continue;
      libusb_device_handle* h = nullptr;
      ergebnis = libusb_open(devs[i], &h);
      if (ergebnis == 0) {
        libusb_set_auto_detach_kernel_driver(h, 1);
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
    return libusb_claim_interface(handles_.at(handle), nummer);
  }
  void interface_freigeben(int handle, int nummer) override {
    libusb_release_interface(handles_.at(handle), nummer);
  }
  int abschicken(int handle, uint8_t endpoint, std::span<uint8_t> daten) override {
    auto l = std::make_unique<Laufend>();
    l->transfer = libusb_alloc_transfer(0);
    if (!l->transfer) return LIBUSB_ERROR_NO_MEM;
    libusb_fill_bulk_transfer(l->transfer, handles_.at(handle), endpoint, daten.data(),
                              static_cast<int>(daten.size()), &LinuxLibusb::beendet, l.get(),
                              kUsbFrist);
    if (const int r = libusb_submit_transfer(l->transfer); r != 0) {
      libusb_free_transfer(l->transfer);
      return r;
    }
    const int nummer = naechster_transfer_++;
    laufend_[nummer] = std::move(l);
    return nummer;
  }
  int abwarten(int nummer) override {
    const auto it = laufend_.find(nummer);
    if (it == laufend_.end()) return LIBUSB_ERROR_NOT_FOUND;
    Laufend& l = *it->second;
    while (!l.fertig) {
      const int r = libusb_handle_events_completed(ctx_, &l.fertig);
      // Events that cannot be handled: the transfer is cancelled, whose end still comes.
      if (r != 0 && r != LIBUSB_ERROR_INTERRUPTED) libusb_cancel_transfer(l.transfer);
    }
    const libusb_transfer& t = *l.transfer;
    int ergebnis = LIBUSB_ERROR_IO;
    switch (t.status) {
      case LIBUSB_TRANSFER_COMPLETED:
        ergebnis = t.actual_length;
        break;
      case LIBUSB_TRANSFER_TIMED_OUT:
        ergebnis = t.actual_length > 0 ? t.actual_length : LIBUSB_ERROR_TIMEOUT;
        break;
      case LIBUSB_TRANSFER_CANCELLED:
        ergebnis = LIBUSB_ERROR_INTERRUPTED;
        break;
      case LIBUSB_TRANSFER_NO_DEVICE:
        ergebnis = LIBUSB_ERROR_NO_DEVICE;
        break;
      case LIBUSB_TRANSFER_STALL:
        ergebnis = LIBUSB_ERROR_PIPE;
        break;
      case LIBUSB_TRANSFER_OVERFLOW:
        ergebnis = LIBUSB_ERROR_OVERFLOW;
        break;
      case LIBUSB_TRANSFER_ERROR:
        break;
    }
    libusb_free_transfer(l.transfer);
    laufend_.erase(it);
    return ergebnis;
  }
  void abbrechen(int nummer) override {
    if (const auto it = laufend_.find(nummer); it != laufend_.end() && !it->second->fertig)
      libusb_cancel_transfer(it->second->transfer);
  }

 private:
  struct Laufend {
    libusb_transfer* transfer = nullptr;
    int fertig = 0;
  };
  static void LIBUSB_CALL beendet(libusb_transfer* t) {
    static_cast<Laufend*>(t->user_data)->fertig = 1;
  }

  libusb_context* ctx_ = nullptr;
  int init_ = 0;
  std::map<int, libusb_device_handle*> handles_;
  int naechster_ = 0;
  std::map<int, std::unique_ptr<Laufend>> laufend_;
  int naechster_transfer_ = 0;
};

std::string oeffnen_fehler(const UsbGeraet& g, int fehler) {
  switch (fehler) {
    case LIBUSB_ERROR_ACCESS:
      // The package's udev rule gives the programmer to the user at the seat, when it is plugged
      // in: the likely causes are a login elsewhere and a programmer plugged in before the rule.
      return fill(tr("keine Berechtigung für den CH341A an USB %s. Die udev-Regel 60-zub.rules "
                     "gibt ihn dem Benutzer, der am Rechner selbst angemeldet ist (nicht über "
                     "ssh), sobald er angesteckt wird: seit der Installation einmal abziehen und "
                     "neu anstecken"),
                  {usb_ort(g.bus, g.adresse)});
    case LIBUSB_ERROR_BUSY:
      return fill(tr("der CH341A an USB %s ist von einem anderen Programm belegt"),
                  {usb_ort(g.bus, g.adresse)});
    case LIBUSB_ERROR_NO_DEVICE:
      return fill(tr("der CH341A an USB %s ist nicht mehr angesteckt"),
                  {usb_ort(g.bus, g.adresse)});
    default:
      return fill(tr("der CH341A an USB %s kann nicht geöffnet werden: %s"),
                  {usb_ort(g.bus, g.adresse), usb_grund(fehler)});
  }
}

uint8_t takt_bits(int khz) {
  const Ch341aClock* clock = ch341a_clock(khz);
  return clock ? clock->bits : ch341a_clock(kCh341aDefaultKhz)->bits;
}

}  // namespace

const Ch341aClock* ch341a_clock(int khz) {
  for (const Ch341aClock& c : kCh341aClocks)
    if (c.khz == khz) return &c;
  return nullptr;
}

std::string ch341a_clocks_text(std::string_view separator, std::string_view last_separator) {
  std::string text;
  for (std::size_t i = 0; i < kCh341aClocks.size(); ++i) {
    if (i > 0) text += i + 1 == kCh341aClocks.size() ? last_separator : separator;
    text += std::to_string(kCh341aClocks[i].khz);
  }
  return text;
}

std::string ch341a_oder() {
  return " " + meldung::kOder.str() + " ";
}

std::string usb_id_text(uint16_t vendor, uint16_t product) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendor, product);
  return text;
}

std::shared_ptr<UsbSystem> linux_libusb() {
  return std::make_shared<LinuxLibusb>();
}

std::string usb_ort(int bus, int adresse) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d-%03d", bus, adresse);
  return text;
}

// The opened device with its claimed interface, given back on every path out.
class Ch341aBus::OpenDevice {
 public:
  OpenDevice(UsbSystem& usb, int handle) : usb_(usb), handle_(handle) {}
  ~OpenDevice() {
    if (belegt_) usb_.interface_freigeben(handle_, 0);
    usb_.schliessen(handle_);
  }
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;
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

namespace {

// What an answer byte of a stream is: a byte read (its place), or the status of a byte out
// (message and byte index, -1 for the device address).
struct Antwort {
  int message = 0;
  int byte = 0;
  uint8_t* ziel = nullptr;
};

// The poll after a write, told apart from the messages of the write.
constexpr int kPollNachricht = -1;

// A command stream being built: 32-byte packets, each filled behind its END but the last, at
// most 32 answers to a packet.
class Strom {
 public:
  Strom() { neues_paket(); }

  void sta() { befehl({kSta}, 0); }
  void sto() { befehl({kSto}, 0); }
  void aus(uint8_t byte, int message, int index) {
    befehl({kOut, byte}, 1);
    antworten.push_back({message, index, nullptr});
  }
  // Bytes in, every one acknowledged but the last.
  void ein(std::span<uint8_t> ziel) {
    for (std::size_t i = 0; i < ziel.size();) {
      const std::size_t rest = ziel.size() - i;
      std::size_t k = 1;
      if (rest == 1) {
        befehl({kIn}, 1);
      } else {
        const std::size_t frei = kPaket - paket_antworten_;
        k = std::min({rest - 1, kInHoechstens, frei > 0 ? frei : kPaket});
        befehl({static_cast<uint8_t>(kIn | k)}, k);
      }
      for (std::size_t j = 0; j < k; ++j)
        antworten.push_back({0, 0, &ziel[i + j]});
      i += k;
    }
  }
  // The adapter waits by itself: whole milliseconds by MS, the rest by US.
  void warten(Clock::duration d) {
    using std::chrono::duration_cast;
    const auto ms = duration_cast<std::chrono::milliseconds>(d);
    const auto us = duration_cast<std::chrono::microseconds>(d - ms);
    for (auto n = ms.count(); n > 0; n -= kWarteHoechstens)
      befehl({static_cast<uint8_t>(kMs | std::min<long long>(n, kWarteHoechstens))}, 0);
    for (auto n = us.count(); n > 0; n -= kWarteHoechstens)
      befehl({static_cast<uint8_t>(kUs | std::min<long long>(n, kWarteHoechstens))}, 0);
  }
  void nachrichten(std::span<const I2cMessage> messages) {
    for (std::size_t m = 0; m < messages.size(); ++m) {
      const I2cMessage& msg = messages[m];
      const int nummer = static_cast<int>(m);
      sta();
      aus(static_cast<uint8_t>((msg.address << 1) | (msg.read ? 1 : 0)), nummer, -1);
      if (msg.read) {
        ein(msg.data);
      } else {
        for (std::size_t i = 0; i < msg.data.size(); ++i)
          aus(msg.data[i], nummer, static_cast<int>(i));
      }
    }
    sto();
  }
  // The device address alone: acknowledged once the chip's write cycle has ended.
  void poll(uint8_t address) {
    sta();
    aus(static_cast<uint8_t>(address << 1), kPollNachricht, -1);
    sto();
  }
  std::vector<uint8_t> fertig() {
    bytes_.push_back(kEnd);
    return std::move(bytes_);
  }

  std::vector<Antwort> antworten;

 private:
  void befehl(std::initializer_list<uint8_t> b, std::size_t neue_antworten) {
    if (bytes_.size() - anfang_ + b.size() + 1 > kPaket ||
        paket_antworten_ + neue_antworten > kPaket) {
      bytes_.push_back(kEnd);
      bytes_.resize(anfang_ + kPaket, 0);
      neues_paket();
    }
    bytes_.insert(bytes_.end(), b);
    paket_antworten_ += neue_antworten;
  }
  void neues_paket() {
    anfang_ = bytes_.size();
    bytes_.push_back(kStream);
    paket_antworten_ = 0;
  }

  static constexpr std::size_t kPaket = Ch341aBus::kPaket;
  std::vector<uint8_t> bytes_;
  std::size_t anfang_ = 0;
  std::size_t paket_antworten_ = 0;
};

// The first byte the chip did not acknowledge among the answers of these messages (the poll's
// own status aside); the bytes read go to their places.
BusResult auswerten(const std::vector<Antwort>& antworten, std::span<const uint8_t> ein) {
  BusResult r;
  for (std::size_t i = 0; i < antworten.size(); ++i) {
    const Antwort& a = antworten[i];
    if (a.ziel) {
      *a.ziel = ein[i];
    } else if (r.ok() && a.message != kPollNachricht && (ein[i] & kNichtQuittiert) != 0) {
      r.kind = a.byte < 0 ? BusResult::Kind::NoAckDevice : BusResult::Kind::NoAckData;
      r.message = a.message;
      r.byte = std::max(a.byte, 0);
    }
  }
  return r;
}

// Whether the poll of a stream was acknowledged.
bool poll_quittiert(const std::vector<Antwort>& antworten, std::span<const uint8_t> ein) {
  for (std::size_t i = 0; i < antworten.size(); ++i)
    if (antworten[i].message == kPollNachricht && !antworten[i].ziel)
      return (ein[i] & kNichtQuittiert) == 0;
  return false;
}

}  // namespace

// A stream out with the places of its answers, and the transfers carrying it.
struct Ch341aBus::Auftrag {
  explicit Auftrag(Strom&& s) : aus(s.fertig()), antworten(std::move(s.antworten)) {
    ein.resize(antworten.size());
  }
  std::vector<uint8_t> aus;
  std::vector<Antwort> antworten;
  std::vector<uint8_t> ein;
  int out = -1;
  int in = -1;
};

// A transaction queued ahead, with its own copy of the messages (the bytes to write, room for
// the bytes to read) for the stream to point into.
struct Ch341aBus::Voraus {
  explicit Voraus(std::span<const I2cMessage> next) {
    daten.reserve(next.size());
    for (const I2cMessage& m : next)
      daten.emplace_back(m.read ? std::vector<uint8_t>(m.data.size())
                                : std::vector<uint8_t>(m.data.begin(), m.data.end()));
    for (std::size_t i = 0; i < next.size(); ++i)
      messages.push_back({next[i].address, next[i].read, daten[i]});
    Strom s;
    s.nachrichten(messages);
    auftrag = std::make_unique<Auftrag>(std::move(s));
  }
  bool gleich(std::span<const I2cMessage> m) const {
    if (m.size() != messages.size()) return false;
    for (std::size_t i = 0; i < m.size(); ++i) {
      const I2cMessage& a = messages[i];
      if (a.address != m[i].address || a.read != m[i].read || a.data.size() != m[i].data.size())
        return false;
      if (!a.read && !std::equal(a.data.begin(), a.data.end(), m[i].data.begin())) return false;
    }
    return true;
  }
  std::vector<std::vector<uint8_t>> daten;
  std::vector<I2cMessage> messages;
  std::unique_ptr<Auftrag> auftrag;
};

Ch341aBus::Ch341aBus(Ch341aAngabe angabe, Clock& clock, std::shared_ptr<UsbSystem> usb)
    : angabe_(angabe), clock_(clock), usb_(std::move(usb)) {}

Ch341aBus::~Ch341aBus() {
  aufraeumen();
}

void Ch341aBus::aufraeumen() {
  for (const int t : unterwegs_)
    usb_->abbrechen(t);
  for (const int t : unterwegs_)
    usb_->abwarten(t);
  unterwegs_.clear();
}

BusResult Ch341aBus::probe() {
  if (device_) return {};
  std::vector<UsbGeraet> liste;
  if (const int e = usb_->geraete(liste); e != 0)
    return BusResult::no_adapter(fill(tr("USB nicht verfügbar: %s"), {usb_grund(e)}));
  const UsbGeraet* gefunden = nullptr;
  const UsbGeraet* seriell = nullptr;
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
      return BusResult::no_adapter(
          fill(tr("der CH341A an USB %s steht im seriellen Modus (UART, %s): den Jumper auf "
                  "I2C/SPI setzen und neu anstecken"),
               {usb_ort(seriell->bus, seriell->adresse), usb_id_text(kWchVendor, kCh341aSeriell)}));
    if (angabe_.ort)
      return BusResult::no_adapter(fill(
          tr("an USB %s ist kein CH341A (%s)"),
          {usb_ort(angabe_.ort->first, angabe_.ort->second), usb_id_text(kWchVendor, kCh341aI2c)}));
    return BusResult::no_adapter(
        fill(tr("kein CH341A gefunden (USB-Kennung %s)"), {usb_id_text(kWchVendor, kCh341aI2c)}));
  }
  // Found, but perhaps not the user's to open.
  const auto nicht_offen = [&](int e) {
    return e == LIBUSB_ERROR_ACCESS ? BusResult::no_access(oeffnen_fehler(*gefunden, e))
                                    : BusResult::no_adapter(oeffnen_fehler(*gefunden, e));
  };
  const int handle = usb_->oeffnen(*gefunden);
  if (handle < 0) return nicht_offen(handle);
  auto device = std::make_unique<OpenDevice>(*usb_, handle);
  if (const int e = device->belegen(); e != 0) return nicht_offen(e);
  device_ = std::move(device);
  BusResult r;
  if (!takt_setzen(r)) {
    r.kind = BusResult::Kind::NoAdapter;
    return r;
  }
  return {};
}

bool Ch341aBus::takt_setzen(BusResult& r) {
  std::vector<uint8_t> takt{kStream, static_cast<uint8_t>(kSet | takt_bits(angabe_.khz)), kEnd};
  const int out = usb_->abschicken(device_->handle(), kEndpointOut, takt);
  if (out < 0) return usb_fehler(out, r);
  unterwegs_.push_back(out);
  const int n = warten(out);
  return n == static_cast<int>(takt.size()) || usb_fehler(std::min(n, 0), r);
}

bool Ch341aBus::set_speed(int khz, std::string& fehler) {
  if (!ch341a_clock(khz)) {
    fehler = fill(tr("--speed %s: der CH341A taktet den I²C-Bus nur mit %s kHz"),
                  {std::to_string(khz), ch341a_clocks_text(", ", ch341a_oder())});
    return false;
  }
  angabe_.khz = khz;
  BusResult r;
  if (device_ && (!verwerfen(r) || !takt_setzen(r))) {
    fehler = r.reason;
    return false;
  }
  return true;
}

int Ch341aBus::warten(int transfer) {
  std::erase(unterwegs_, transfer);
  return usb_->abwarten(transfer);
}

bool Ch341aBus::usb_fehler(int e, BusResult& r) {
  r.kind = BusResult::Kind::Failed;
  r.reason = fill(tr("USB-Übertragung zum CH341A fehlgeschlagen: %s"),
                  {e < 0 ? usb_grund(e) : std::string(tr("zu wenige Bytes"))});
  // What is still queued is cancelled. The adapter's answers are out of step with the streams
  // now, so the device is given back and looked for again at the next probe (a device pulled out
  // as well).
  aufraeumen();
  voraus_.reset();
  device_.reset();
  return false;
}

bool Ch341aBus::verwerfen(BusResult& r) {
  if (!voraus_) return true;
  const std::unique_ptr<Voraus> v = std::move(voraus_);
  return abholen(*v->auftrag, r);
}

bool Ch341aBus::abschicken(Auftrag& a, BusResult& r) {
  a.out = usb_->abschicken(device_->handle(), kEndpointOut, a.aus);
  if (a.out < 0) return usb_fehler(a.out, r);
  unterwegs_.push_back(a.out);
  if (a.ein.empty()) return true;
  a.in = usb_->abschicken(device_->handle(), kEndpointIn, a.ein);
  if (a.in < 0) return usb_fehler(a.in, r);
  unterwegs_.push_back(a.in);
  return true;
}

bool Ch341aBus::abholen(Auftrag& a, BusResult& r) {
  const int gesendet = warten(a.out);
  if (gesendet != static_cast<int>(a.aus.size())) return usb_fehler(std::min(gesendet, 0), r);
  for (std::size_t da = 0; a.in >= 0;) {
    const int n = warten(a.in);
    a.in = -1;
    if (n <= 0) return usb_fehler(n, r);
    da += static_cast<std::size_t>(n);
    if (da >= a.ein.size()) break;
    // An adapter that sends its answers in pieces: the rest is asked for.
    a.in = usb_->abschicken(device_->handle(), kEndpointIn, std::span(a.ein).subspan(da));
    if (a.in < 0) return usb_fehler(a.in, r);
    unterwegs_.push_back(a.in);
  }
  return true;
}

BusResult Ch341aBus::transfer(std::span<const I2cMessage> messages) {
  return transfer_ahead(messages, {});
}

BusResult Ch341aBus::transfer_ahead(std::span<const I2cMessage> messages,
                                    std::span<const I2cMessage> ahead) {
  if (!device_) {
    if (BusResult r = probe(); !r.ok()) return r;
  }
  BusResult r;
  // The transaction asked for may be in flight already, queued by the call before.
  std::unique_ptr<Voraus> bestellt;
  if (voraus_ && voraus_->gleich(messages)) {
    bestellt = std::move(voraus_);
  } else if (!verwerfen(r)) {
    return r;
  }
  // A byte not acknowledged does not stop the adapter: the bytes after it go to a chip that no
  // longer listens, and the stop ends the transaction as usual.
  std::optional<Auftrag> eigen;
  if (!bestellt) {
    Strom s;
    s.nachrichten(messages);
    eigen.emplace(std::move(s));
    if (!abschicken(*eigen, r)) return r;
  }
  Auftrag& a = bestellt ? *bestellt->auftrag : *eigen;
  if (!ahead.empty()) {
    auto v = std::make_unique<Voraus>(ahead);
    if (!abschicken(*v->auftrag, r)) return r;
    voraus_ = std::move(v);
  }
  if (!abholen(a, r)) return r;
  r = auswerten(a.antworten, a.ein);
  if (bestellt)
    for (std::size_t i = 0; i < messages.size(); ++i)
      if (messages[i].read)
        std::copy(bestellt->daten[i].begin(), bestellt->daten[i].end(), messages[i].data.begin());
  return r;
}

BusResult Ch341aBus::write_and_poll(std::span<const I2cMessage> write, uint8_t address,
                                    const WritePoll& plan) {
  if (!device_) {
    if (BusResult r = probe(); !r.ok()) return r;
  }
  if (BusResult r; !verwerfen(r)) return r;
  Clock::duration ende = clock_.now() + plan.timeout;
  Strom s;
  if (!write.empty()) {
    s.nachrichten(write);
    s.warten(plan.cycle);
  }
  s.poll(address);
  bool zuletzt = write.empty() && plan.timeout <= Clock::duration::zero();
  for (bool erste = true;; erste = false) {
    Auftrag a(std::move(s));
    BusResult r;
    if (!ausfuehren(a, r)) return r;
    if (erste && !write.empty()) {
      if (r = auswerten(a.antworten, a.ein); !r.ok()) return r;
      // The timeout counts from the end of the write, which the adapter passed a cycle ago.
      ende = clock_.now() - plan.cycle + plan.timeout;
    }
    if (poll_quittiert(a.antworten, a.ein)) return {};
    if (zuletzt) {
      r.kind = BusResult::Kind::TimedOut;
      return r;
    }
    // The next poll after the spacing, in the adapter; one starts after the deadline at least
    // once.
    s = Strom();
    s.warten(plan.spacing);
    s.poll(address);
    zuletzt = clock_.now() + plan.spacing >= ende;
  }
}

}  // namespace zub

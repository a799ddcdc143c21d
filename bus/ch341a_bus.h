// SPDX-License-Identifier: GPL-3.0-or-later
// The bus over the CH341A USB programmer (USB ID 1a86:5512, the jumper on I2C/SPI), through
// libusb-1.0: no kernel driver, only access to the USB device (a udev rule gives it to the user
// at the desk).
//
// The CH341A moves I2C as a command stream on its bulk endpoints (out 0x02, in 0x82), in packets
// of at most 32 bytes. A packet begins with the stream command 0xAA and ends with END (0x00);
// between them the sub-commands run in order:
//   STA 0x74          a start (or a repeated start)
//   STO 0x75          a stop
//   OUT 0x80, byte    one byte out; the adapter answers with a status byte whose bit 7 is set
//                     when the byte was not acknowledged
//   IN  0xC0 | n      n bytes (1 to 31) in, each acknowledged; IN 0xC0 alone reads one byte
//                     and does not acknowledge it (the last of a read)
//   SET 0x60 | s      the clock: s = 0 20 kHz, 1 100 kHz, 2 400 kHz, 3 750 kHz
// The answers of a packet (status bytes and bytes read, in order) come back on the in endpoint,
// at most 32 of them. The bus state carries over from one packet to the next, so a transaction
// longer than a packet is cut into several; the stop goes in the last, or at once after a byte
// that was not acknowledged.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bus/bus.h"
#include "common/clock.h"

namespace zub {

inline constexpr uint16_t kWchVendor = 0x1a86;
inline constexpr uint16_t kCh341aI2c = 0x5512;      // I2C/SPI mode (the programmer)
inline constexpr uint16_t kCh341aSeriell = 0x5523;  // serial (UART) mode

struct UsbGeraet {
  int bus = 0;
  int adresse = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
};

// "001-005": bus and device number as lsusb shows them.
std::string usb_ort(int bus, int adresse);

// The libusb calls behind the bus. The program uses linux_libusb(); tests put a fake CH341A in
// its place, which answers from a simulated chip.
class UsbSystem {
 public:
  virtual ~UsbSystem() = default;
  // The devices on the USB: 0, or a libusb error code.
  virtual int geraete(std::vector<UsbGeraet>& liste) = 0;
  // A handle (>= 0), or a libusb error code.
  virtual int oeffnen(const UsbGeraet& geraet) = 0;
  virtual void schliessen(int handle) = 0;
  // 0, or a libusb error code.
  virtual int interface_belegen(int handle, int nummer) = 0;
  virtual void interface_freigeben(int handle, int nummer) = 0;
  // A bulk transfer: the bytes moved, or a libusb error code.
  virtual int bulk(int handle, uint8_t endpoint, std::span<uint8_t> daten) = 0;
};

std::shared_ptr<UsbSystem> linux_libusb();

// What follows "ch341a" in the --port text.
struct Ch341aAngabe {
  std::optional<std::pair<int, int>> ort;  // bus and device number
  int khz = 100;
};
// rest: "", ":BUS-ADDR", ":speed=KHZ" or ":BUS-ADDR,speed=KHZ" (BUS-ADDR as lsusb shows them,
// "001-005"). False with a German message.
bool ch341a_angabe_lesen(std::string_view rest, Ch341aAngabe& angabe, std::string& fehler);

class Ch341aBus final : public Bus {
 public:
  static constexpr uint8_t kEndpointOut = 0x02;
  static constexpr uint8_t kEndpointIn = 0x82;
  static constexpr std::size_t kPaket = 32;

  // The device is looked for, opened and claimed at the first probe, and given back at the end.
  Ch341aBus(Ch341aAngabe angabe, Clock& clock, std::shared_ptr<UsbSystem> usb = linux_libusb());
  ~Ch341aBus() override;
  Ch341aBus(const Ch341aBus&) = delete;
  Ch341aBus& operator=(const Ch341aBus&) = delete;

  BusResult probe() override;
  BusResult transfer(std::span<const I2cMessage> messages) override;
  Clock& clock() override { return clock_; }

 private:
  class Sitzung;
  // Sends a packet and takes its answers; false with the adapter's failure in r.
  bool senden(std::span<const uint8_t> paket, std::span<uint8_t> antwort, BusResult& r);

  Ch341aAngabe angabe_;
  Clock& clock_;
  std::shared_ptr<UsbSystem> usb_;
  std::unique_ptr<Sitzung> sitzung_;
};

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// The bus over the CH341A USB programmer (its USB IDs below, the jumper on I2C/SPI), through
// libusb-1.0: no kernel driver, only access to the USB device (a udev rule gives it to the user
// at the desk).
//
// The CH341A moves I2C as a command stream on its bulk endpoints (out 0x02, in 0x82). The device
// takes each 32-byte USB packet as a command packet of its own: it begins with the stream command
// 0xAA and ends with END (0x00), which ends the packet early (the rest of the 32 bytes is not
// looked at). Between them the sub-commands run in order:
//   STA 0x74          a start (or a repeated start)
//   STO 0x75          a stop
//   OUT 0x80, byte    one byte out; the adapter answers with a status byte whose bit 7 is set
//                     when the byte was not acknowledged
//   IN  0xC0 | n      n bytes (1 to 31) in, each acknowledged; IN 0xC0 alone reads one byte
//                     and does not acknowledge it (the last of a read)
//   SET 0x60 | s      the clock: s from kCh341aClocks below
//   US  0x40 | n      the adapter waits n microseconds (1 to 15)
//   MS  0x50 | n      the adapter waits n milliseconds (1 to 15)
// The answers (status bytes and bytes read, in order) come back on the in endpoint as one
// stream, at most 32 to a command packet. The bus state carries over from one packet to the
// next, so one bulk transfer out of several packets (each filled to 32 bytes behind its END)
// carries a whole transaction, and one bulk transfer in brings all its answers: a page write
// with the wait for its write cycle and the poll after it, or a 256-byte read.
//
// Each bulk transfer waits for the host's schedule, about a millisecond on a full-speed bus, so
// the transfer in is queued together with the transfer out (libusb's asynchronous transfers) and
// its wait overlaps the adapter's work on the bus.
#pragma once

#include <libusb.h>

#include <array>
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

// The CH341A's USB IDs and clocks, known here alone: the driver's option check, its help and the
// bus all read them.
inline constexpr uint16_t kWchVendor = 0x1a86;
inline constexpr uint16_t kCh341aI2c = 0x5512;      // I2C/SPI mode (the programmer)
inline constexpr uint16_t kCh341aSeriell = 0x5523;  // serial (UART) mode

// The clock of the two-wire bus and the bits of its SET command.
struct Ch341aClock {
  int khz;
  uint8_t bits;
};
inline constexpr std::array<Ch341aClock, 4> kCh341aClocks{{{20, 0}, {100, 1}, {400, 2}, {750, 3}}};
inline constexpr int kCh341aDefaultKhz = 100;

// The clock of khz; nullptr for one the CH341A has not.
const Ch341aClock* ch341a_clock(int khz);
// The clocks in kHz, joined: "20, 100, 400 oder 750" with the German "oder", or "20|100|400|750".
std::string ch341a_clocks_text(std::string_view separator, std::string_view last_separator);
// " oder " in the language in use: the last separator of a list of clocks the user reads.
std::string ch341a_oder();
// A USB ID as lsusb shows it: "1a86:5512".
std::string usb_id_text(uint16_t vendor, uint16_t product);

struct UsbGeraet {
  int bus = 0;
  int adresse = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
  bool zugriff = true;  // false: its device node is not the user's to open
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
  // Queues a bulk transfer (libusb_submit_transfer): its number (>= 0), or a libusb error code.
  // daten stays in use until the transfer has been waited for; transfers on an endpoint run in
  // the order they were queued.
  virtual int abschicken(int handle, uint8_t endpoint, std::span<uint8_t> daten) = 0;
  // Waits for a queued transfer to end: the bytes moved, or a libusb error code
  // (LIBUSB_ERROR_INTERRUPTED for one cancelled). Every queued transfer is waited for once.
  virtual int abwarten(int transfer) = 0;
  // Cancels a queued transfer that has not ended; it is still waited for.
  virtual void abbrechen(int transfer) = 0;
};

std::shared_ptr<UsbSystem> linux_libusb();

// Which CH341A, and how fast its clock runs (the --port text's part, ch341a_driver.cpp).
struct Ch341aAngabe {
  std::optional<std::pair<int, int>> ort;  // bus and device number
  int khz = kCh341aDefaultKhz;
};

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
  BusResult transfer_ahead(std::span<const I2cMessage> messages,
                           std::span<const I2cMessage> ahead) override;
  // The write, the adapter's own wait for the write cycle and the first poll in one stream; a
  // further poll, after the spacing, only while the chip is still busy.
  BusResult write_and_poll(std::span<const I2cMessage> write, uint8_t address,
                           const WritePoll& plan) override;
  // One of kCh341aClocks; an open adapter gets the new clock at once.
  bool set_speed(int khz, std::string& fehler) override;
  Clock& clock() override { return clock_; }

 private:
  class OpenDevice;
  struct Auftrag;
  struct Voraus;
  // Queues a stream out and its answers in; then waits for both. False with the adapter's
  // failure in r, everything queued cancelled and the device given back.
  bool abschicken(Auftrag& a, BusResult& r);
  bool abholen(Auftrag& a, BusResult& r);
  bool ausfuehren(Auftrag& a, BusResult& r) { return abschicken(a, r) && abholen(a, r); }
  bool takt_setzen(BusResult& r);
  int warten(int transfer);
  bool usb_fehler(int fehler, BusResult& r);
  void aufraeumen();
  // A transaction queued ahead that nobody asked for: its answers are waited for and dropped.
  bool verwerfen(BusResult& r);

  Ch341aAngabe angabe_;
  Clock& clock_;
  std::shared_ptr<UsbSystem> usb_;
  std::unique_ptr<OpenDevice> device_;
  std::vector<int> unterwegs_;  // transfers queued and not yet waited for
  std::unique_ptr<Voraus> voraus_;
};

}  // namespace zub

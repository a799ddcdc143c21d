// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter a window or a command works with, opened from the --port text: the bus of whole
// transactions and, on the parallel-port adapter, the bit-level programmer of the window's walk.
// The window sees only this class, never a port or a bus.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/error_windows.h"
#include "common/modul.h"

namespace zub {

class Bus;
class I2cDevSystem;
class Port;
class Programmer;
class UsbSystem;

// Where the adapters of the --port text are reached: the kernel and libusb, or fakes in tests.
struct Geraetezugang {
  std::shared_ptr<I2cDevSystem> i2c;   // nullptr: the kernel's i2c-dev
  std::shared_ptr<UsbSystem> usb;      // nullptr: libusb
  std::filesystem::path i2c_sys;       // empty: /sys/class/i2c-dev
  std::filesystem::path parport_proc;  // empty: /proc/sys/dev/parport
  // The clock the buses wait on; nullptr: the monotonic clock. Fakes of the kernel and of libusb
  // keep their own virtual time, and the waits between polls must pass on it.
  Clock* uhr = nullptr;
};

class Hardware {
 public:
  // Why opening failed: the --port text is wrong, a file (chip image, trace) cannot be used, or
  // another process holds the adapter or chip image.
  enum class Fehlerart { Aufruf, Datei, Belegt };

  // angabe as port_oeffnen takes it (ports/port_open.h), or "i2c:/dev/i2c-N" (the kernel's I2C
  // bus), "ch341a", "ch341a:BUS-ADDR", "ch341a:speed=KHZ" (the CH341A USB programmer); trace: a
  // VCD file for the bus traffic of the parallel port. The chip image of the simulation, a named
  // parallel port device and an I2C bus device are locked for as long as the hardware lives: one
  // user at a time. nullptr with a German message in fehler and its kind in art.
  static std::unique_ptr<Hardware> oeffnen(const std::optional<std::string>& angabe,
                                           ZUB_Modul& modul, Clock& clock,
                                           const std::filesystem::path& programm_dir,
                                           ErrorWindows& fenster,
                                           const std::optional<std::filesystem::path>& trace,
                                           std::string& fehler, Fehlerart& art,
                                           const Geraetezugang& zugang = {});
  // On a port that is open already (tests, the benchmark); backend: the port that knows why it
  // cannot be reached, when port is a layer over it.
  static std::unique_ptr<Hardware> auf_port(std::unique_ptr<Port> port, ZUB_Modul& modul,
                                            Clock& clock, ErrorWindows& fenster,
                                            Port* backend = nullptr);
  // An adapter that moves whole transactions only: no programmer, no port.
  static std::unique_ptr<Hardware> auf_bus(std::unique_ptr<Bus> bus);
  // A port where nothing answers: the probe fails.
  static std::unique_ptr<Hardware> stumm(ZUB_Modul& modul, Clock& clock, ErrorWindows& fenster);

  virtual ~Hardware() = default;
  virtual Bus& bus() = 0;
  // nullptr on adapters that move whole transactions only.
  virtual Programmer* programmer() = 0;
  // Why the adapter cannot be reached, empty while nothing went wrong.
  virtual std::string hinweis() const = 0;
  // What the error windows do when they become active: clock low, data line released.
  virtual void leitungen_in_ruhe() = 0;
  // The port's two bytes at start, written back at exit (the window).
  virtual void port_zustand_merken() = 0;
  virtual void port_zustand_zuruecksetzen() = 0;
  virtual Clock& clock() = 0;
  // The chip of type ic_typ in the socket of the simulated adapter: a smaller image grows to it
  // (SimulatedChip::wachsen). The German note says what happened, empty when nothing did and on
  // every real adapter, where the user puts the chip in.
  virtual std::string chip_waehlen(std::string_view ic_typ) = 0;
  // Ends the bus trace of the command, if there is one: the reason the trace file did not take
  // it whole (a full disk), empty when it did.
  virtual std::string spur_abschliessen() { return {}; }
};

}  // namespace zub

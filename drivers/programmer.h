// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter a window or a command works with, opened from the --port text through the adapter
// table (drivers/driver.h): a bus of whole transactions and, only where an adapter has
// them, its extras: the parallel port's lines and state with the window's byte walk, the
// simulated chip's controls. The window sees only this class, never a port or a bus.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/modul.h"
#include "drivers/port_spec.h"
#include "ports/parallel_port_state.h"
#include "sim/chip_controls.h"

namespace zub {

class Bus;
class I2cDevSystem;
class IoSystem;
class Port;
class PpdevSystem;
class ByteWalk;
class Sperre;
class UsbSystem;

// Where the adapters of the --port text are reached: the kernel and libusb, or fakes in tests.
struct DeviceAccess {
  std::shared_ptr<I2cDevSystem> i2c;   // nullptr: the kernel's i2c-dev
  std::shared_ptr<UsbSystem> usb;      // nullptr: libusb
  std::shared_ptr<PpdevSystem> ppdev;  // nullptr: the kernel's ppdev, for parport:/dev/parportN
  std::shared_ptr<IoSystem> io;        // nullptr: ioperm and the processor's in and out
  std::filesystem::path i2c_sys;       // empty: /sys/class/i2c-dev
  std::filesystem::path parport_proc;  // empty: /proc/sys/dev/parport
  std::filesystem::path proc_locks;    // empty: /proc/locks, where a lock's holder is named
  // The clock the buses wait on; nullptr: the monotonic clock. Fakes of the kernel and of libusb
  // keep their own virtual time, and the waits between polls must pass on it.
  Clock* uhr = nullptr;
};

// What only the adapter on the parallel port has: lines the program sets itself, the state of its
// registers, and the window's byte walk over them.
class ParallelPortExtras {
 public:
  virtual ~ParallelPortExtras() = default;
  virtual ByteWalk& walk() = 0;
  virtual ParallelPortState& state() = 0;
  // What the error windows do when they become active: clock low, data line released.
  virtual void lines_at_rest() = 0;
  // The port's two bytes at start, written back at exit (the window).
  virtual void remember_port_bytes() = 0;
  virtual void restore_port_bytes() = 0;
};

struct ProgrammerOptions;
class Programmer;

// Why opening failed, with the German reason: the --port text or --speed is wrong (Usage), a file
// (chip image, trace) cannot be used (File), or another process holds the adapter or chip image
// (Busy). The command line turns the kind into its exit code, the window into its box.
struct OpenError {
  enum class Kind { Usage, File, Busy };
  Kind kind = Kind::Usage;
  std::string reason;
};

// What opening gives: the programmer, or why there is none.
struct Opened {
  Opened(std::unique_ptr<Programmer> p = nullptr);  // NOLINT: a programmer is an open result
  Opened(OpenError e);                              // NOLINT: so is the reason why not
  Opened(Opened&&) noexcept;
  Opened& operator=(Opened&&) noexcept;
  ~Opened();
  std::unique_ptr<Programmer> programmer;
  OpenError error;  // where programmer is nullptr
};

class Programmer {
 public:
  // The adapter of o.port, found in the adapter table. The chip image of the simulation, a named
  // parallel port device and an I2C bus device are locked for as long as the programmer lives:
  // one user at a time.
  static Opened open(const ProgrammerOptions& o);
  // On a port that is open already (tests, the benchmark); backend: the port that knows why it
  // cannot be reached, when port is a layer over it.
  static std::unique_ptr<Programmer> on_port(std::unique_ptr<Port> port, const ZUB_Modul& modul,
                                             Clock& clock, Port* backend = nullptr);
  // An adapter that moves whole transactions only: no lines, no port.
  static std::unique_ptr<Programmer> on_bus(std::unique_ptr<Bus> bus);
  // A port where nothing answers: the probe fails.
  static std::unique_ptr<Programmer> silent(const ZUB_Modul& modul, Clock& clock);

  virtual ~Programmer();
  virtual Bus& bus() = 0;
  virtual Clock& clock() = 0;
  // Why the adapter cannot be reached, empty while nothing went wrong.
  virtual std::string hinweis() const { return {}; }
  // nullptr on every adapter but the parallel port's.
  virtual ParallelPortExtras* parallel_port() { return nullptr; }
  // The settings' port base and device code, for an adapter that runs its lines itself: taken
  // when it opens, and again where the settings change while it is open (the window's options).
  virtual void take_settings(const ZUB_Modul&) {}
  // nullptr on every adapter but the simulated one: a real chip has the size it has, and the
  // user puts it in.
  virtual SimulatedChipControls* simulation() { return nullptr; }
  // Ends the bus trace of the command, if there is one: the reason the trace file did not take
  // it whole (a full disk), empty when it did.
  virtual std::string spur_abschliessen() { return {}; }

  // The lock on the adapter's device or chip image, held as long as the hardware.
  void sperre_halten(std::unique_ptr<Sperre> sperre);

 private:
  std::unique_ptr<Sperre> sperre_;
};

// What Programmer::open needs besides the --port text.
struct ProgrammerOptions {
  std::optional<PortSpec> port;  // --port; nothing: the parallel port at Port_Adresse
  const ZUB_Modul& modul;
  Clock& clock;
  std::filesystem::path programm_dir = {};
  std::optional<std::filesystem::path> trace =
      {};  // a VCD file for the parallel port's bus traffic
  // The clock of the two-wire bus in kHz (--speed); nothing: the adapter's own or its --port
  // option's. An adapter that cannot run at it is refused (OpenError::Kind::Usage) before its port
  // or chip image is opened.
  std::optional<int> khz = {};
  DeviceAccess zugang = {};
};

}  // namespace zub

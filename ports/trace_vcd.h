// SPDX-License-Identifier: GPL-3.0-or-later
// A bus trace as a value change dump (VCD): a layer over any port backend that records every
// write of the clock and data registers and every read of the status register, with the time
// of the clock in use, and streams the changes to a file that GTKWave, PulseView or sigrok-cli
// open: $timescale 1 ns, the time of the monotonic clock, so every wait shows its true length;
// signals SCL and SDA_OUT (the register bits of kZubAdapter, 1 = high or released), SDA (the
// line's level) and STATUS7 ... STATUS0, the status byte at each reading as
// eight one-bit signals, since sigrok's VCD reader refuses vectors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "ports/parallel_port_state.h"
#include "ports/port.h"

namespace zub {

class TracingPort final : public Port {
 public:
  // The true level of the data line, where the backend knows it (the simulated adapter).
  using WireProbe = std::function<bool()>;

  // The registers follow the port state's Port_Adresse at every access; a status reading counts as
  // a high data line when its SDA bit is set, once the probe has seen that bit follow the line.
  // Without a wire probe the data line is concluded from the status readings and the programmer's
  // own writes.
  TracingPort(std::unique_ptr<Port> inner, std::unique_ptr<std::ostream> out, Clock& clock,
              const ParallelPortState& zustand, WireProbe wire = {});
  // Writes what is still held back and the closing timestamp.
  ~TracingPort() override;
  TracingPort(const TracingPort&) = delete;
  TracingPort& operator=(const TracingPort&) = delete;

  // False once a write to the trace file has failed (the bus goes on regardless).
  bool ok() const { return out_ && out_->good(); }
  // Writes what is still held back and the closing timestamp, and flushes the file: 0 when the
  // whole trace reached it, else the error number of the failure. The destructor does it when
  // nobody asked.
  int abschliessen();
  Port& inner() { return *inner_; }

 protected:
  uint8_t lesen(int32_t adresse) override;
  void schreiben(int32_t adresse, uint8_t wert) override;

 private:
  // The changes of one port access (or of a point in time), each signal optional.
  struct Gruppe {
    int64_t t = 0;  // nanoseconds since the trace began
    std::optional<bool> scl, sda_out, sda;
    std::optional<uint8_t> status;
  };

  int64_t jetzt();
  void ausgeben(
      const Gruppe& g);  // to the file, in order, each access at its own nanosecond at least
  void aufloesen(std::optional<bool> pegel);  // ends an open question about the data line
  void einreihen(Gruppe g);                   // held back while the data line is open

  std::unique_ptr<Port> inner_;
  std::unique_ptr<std::ostream> out_;
  Clock& clock_;
  const ParallelPortState& zustand_;
  WireProbe wire_;
  Clock::duration t0_;

  // The state as the programmer drives it.
  bool scl_ = true, sda_out_ = true, sda_ = true;
  bool scl_bekannt_ = false, sda_out_bekannt_ = false, sda_bekannt_ = false;

  // Values as written to the file (unset: still x).
  std::optional<bool> f_scl_, f_sda_out_, f_sda_;
  std::optional<uint8_t> f_status_;
  int64_t letzte_zeit_ = -1;
  std::string zeilen_;

  // Without a wire probe: after the programmer lets go of the data line, or the clock falls
  // with the line let go, the chip may drive it; the level is open until the next status
  // reading tells it. The accesses meanwhile are held back (a few at most), so the concluded
  // level is put where it can have changed, while the clock was low.
  bool offen_ = false;
  bool abgeschlossen_ = false;
  int fehlernummer_ = 0;  // of the first failed write
  std::vector<Gruppe> zurueck_;
};

// The --trace option of "zub read" and "zub burn": wraps the port so that its bus traffic goes
// to the VCD file vcd. On the simulated adapter SDA is the true wire. nullptr with a message in
// fehler when the file cannot be created; inner is then lost, so the caller stops.
std::unique_ptr<Port> mit_vcd_trace(std::unique_ptr<Port> inner, const std::filesystem::path& vcd,
                                    Clock& clock, const ParallelPortState& zustand,
                                    std::string& fehler);

}  // namespace zub

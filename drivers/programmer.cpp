// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/programmer.h"

#include <string_view>
#include <utility>

#include "bus/bitbang_bus.h"
#include "bus/byte_walk.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sperre.h"
#include "common/verzeichnis.h"
#include "drivers/driver.h"
#include "ports/trace_vcd.h"

namespace zub {

namespace {

// How long a command waits for another one to let go of the adapter or chip image.
constexpr std::chrono::milliseconds kBelegtWarten{2000};

class SilentPort final : public Port {
 protected:
  uint8_t lesen(int32_t) override { return kKeinPort; }
  void schreiben(int32_t, uint8_t) override {}
};

// The adapters on the parallel port's registers (ppdev, direct I/O, the simulated adapter): the
// window's walk and the transaction bus share the port and its state, with the settings' base
// address and device code taken in when it opens and whenever they change.
class PortProgrammer final : public Programmer, public ParallelPortExtras {
 public:
  // state: made before the port when a trace layer over it reads it.
  PortProgrammer(std::unique_ptr<Port> port, Port* backend, const ZUB_Modul& modul, Clock& clock,
                 std::unique_ptr<ParallelPortState> state = std::make_unique<ParallelPortState>())
      : port_(std::move(port)),
        backend_(backend ? *backend : *port_),
        clock_(clock),
        state_(std::move(state)),
        walk_(*state_, *port_, clock),
        bus_(*state_, *port_, clock, backend_) {
    state_->take_settings(modul);
  }

  Bus& bus() override { return bus_; }
  Clock& clock() override { return clock_; }
  std::string hinweis() const override { return backend_.hinweis(); }
  ParallelPortExtras* parallel_port() override { return this; }
  void take_settings(const ZUB_Modul& modul) override { state_->take_settings(modul); }
  SimulatedChipControls* simulation() override { return backend_.chip_controls(); }
  std::string spur_abschliessen() override {
    auto* spur = dynamic_cast<TracingPort*>(port_.get());
    const int fehlernummer = spur ? spur->abschliessen() : 0;
    return fehlernummer == 0 ? std::string() : fehlergrund(fehlernummer, Zugriff::Schreiben);
  }

  ByteWalk& walk() override { return walk_; }
  ParallelPortState& state() override { return *state_; }
  void lines_at_rest() override { walk_.put_lines_at_rest(); }
  void remember_port_bytes() override {
    // A base address below 3 never reaches the port (Port guards it).
    state_->Port_Daten_Start = port_->read_register(state_->Port_Adresse);
    state_->Port_Status_Start = port_->read_register(state_->Port_Adresse + 1);
  }
  void restore_port_bytes() override {
    port_->write_register(state_->Port_Adresse, state_->Port_Daten_Start);
    port_->write_register(state_->Port_Adresse + 1, state_->Port_Status_Start);
  }

 private:
  std::unique_ptr<Port> port_;
  Port& backend_;
  Clock& clock_;
  std::unique_ptr<ParallelPortState> state_;
  ByteWalk walk_;
  BitBangBus bus_;
};

// The adapters that move whole transactions themselves (a Linux I2C bus, the CH341A): the bus
// alone. Their lines are never the program's to set, and there is no port state to restore.
class BusProgrammer final : public Programmer {
 public:
  explicit BusProgrammer(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}
  Bus& bus() override { return *bus_; }
  Clock& clock() override { return bus_->clock(); }

 private:
  std::unique_ptr<Bus> bus_;
};

}  // namespace

Programmer::~Programmer() = default;

void Programmer::sperre_halten(std::unique_ptr<Sperre> sperre) {
  sperre_ = std::move(sperre);
}

std::unique_ptr<Programmer> Programmer::on_bus(std::unique_ptr<Bus> bus) {
  return std::make_unique<BusProgrammer>(std::move(bus));
}

std::unique_ptr<Programmer> Programmer::on_port(std::unique_ptr<Port> port, const ZUB_Modul& modul,
                                                Clock& clock, Port* backend) {
  return std::make_unique<PortProgrammer>(std::move(port), backend, modul, clock);
}

std::unique_ptr<Programmer> Programmer::silent(const ZUB_Modul& modul, Clock& clock) {
  return on_port(std::make_unique<SilentPort>(), modul, clock);
}

Opened::Opened(std::unique_ptr<Programmer> p) : programmer(std::move(p)) {}
Opened::Opened(OpenError e) : error(std::move(e)) {}
Opened::Opened(Opened&&) noexcept = default;
Opened& Opened::operator=(Opened&&) noexcept = default;
Opened::~Opened() = default;

Opened Programmer::open(const ProgrammerOptions& o) {
  using Kind = OpenError::Kind;
  std::string fehler;
  const auto fehlt = [&](Kind kind) { return Opened(OpenError{kind, fehler}); };
  const std::optional<PortSpec>& angabe = o.port;
  const Driver* zeile = nullptr;
  if (o.port) {
    zeile = find_driver(*angabe);
    if (!zeile) {
      fehler = unbekannte_angabe(o.port->text);
      return fehlt(Kind::Usage);
    }
  }
  // Locked before the chip image is read, so no half-burnt image is taken; a new image exists
  // only once the port is open.
  std::unique_ptr<Sperre> sperre;
  const std::optional<std::filesystem::path> sperrpfad =
      zeile && zeile->lock_path ? zeile->lock_path(*angabe, o.programm_dir) : std::nullopt;
  std::error_code ec;
  // A device the user may not open fails at the probe, with the adapter's own reason; one that
  // another process holds is busy, whether or not that process can be named.
  auto sperren = [&] {
    std::string grund;
    bool belegt = false;
    sperre = Sperre::nehmen(*sperrpfad, kBelegtWarten, grund, &belegt,
                            o.zugang.proc_locks.empty() ? std::filesystem::path(Sperre::kProcLocks)
                                                        : o.zugang.proc_locks);
    if (sperre || !belegt) return true;
    fehler = grund;
    return false;
  };
  const bool vorhanden = sperrpfad && std::filesystem::exists(*sperrpfad, ec);
  if (vorhanden && !sperren()) return fehlt(Kind::Busy);
  if (zeile && zeile->open_bus) {
    if (o.trace) {
      fehler = tr("--trace zeichnet nur den Parallelport und den simulierten Chip auf");
      return fehlt(Kind::Usage);
    }
    std::unique_ptr<Bus> bus = zeile->open_bus(*angabe, o.clock, o.zugang, fehler);
    if (!bus) return fehlt(Kind::Usage);
    // Before the probe: the adapter takes the clock as it opens.
    if (o.khz && !bus->set_speed(*o.khz, fehler)) return fehlt(Kind::Usage);
    auto hw = on_bus(std::move(bus));
    hw->sperre_halten(std::move(sperre));
    return Opened(std::move(hw));
  }
  // The adapters on the parallel port's lines clock the bus themselves, at one speed.
  if (o.khz && !BitBangBus::takt_pruefen(*o.khz, fehler)) return fehlt(Kind::Usage);
  PortFehler port_art = PortFehler::Angabe;
  std::unique_ptr<Port> port =
      port_oeffnen(o.port, o.modul, o.clock, o.programm_dir, fehler, &port_art, o.zugang);
  if (!port) return fehlt(port_art == PortFehler::Datei ? Kind::File : Kind::Usage);
  // A parallel port device that is not there fails at the probe, with its reason.
  if (sperrpfad && !vorhanden && std::filesystem::exists(*sperrpfad, ec) && !sperren())
    return fehlt(Kind::Busy);
  Port* backend = port.get();  // a trace layer keeps it alive below
  auto state = std::make_unique<ParallelPortState>();
  state->take_settings(o.modul);
  if (o.trace) {
    port = mit_vcd_trace(std::move(port), *o.trace, o.clock, *state, fehler);
    if (!port) return fehlt(Kind::File);
  }
  auto hw = std::make_unique<PortProgrammer>(std::move(port), backend, o.modul, o.clock,
                                             std::move(state));
  hw->sperre_halten(std::move(sperre));
  return Opened(std::move(hw));
}

}  // namespace zub

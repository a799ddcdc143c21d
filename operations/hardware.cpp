// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/hardware.h"

#include <string_view>
#include <utility>

#include "bus/bitbang_bus.h"
#include "bus/ch341a_bus.h"
#include "bus/i2c_dev_bus.h"
#include "bus/programmer.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sperre.h"
#include "common/verzeichnis.h"
#include "ports/port_open.h"
#include "ports/sim_adapter.h"
#include "ports/trace_vcd.h"

namespace zub {

namespace {

// How long a command waits for another one to let go of the adapter or chip image.
constexpr std::chrono::milliseconds kBelegtWarten{2000};

// The file or device that stands for the adapter of angabe, where it has one by name.
std::optional<std::filesystem::path> sperrdatei(const std::optional<std::string>& angabe,
                                                const std::filesystem::path& programm_dir) {
  if (auto abbild = sim_abbild(angabe, programm_dir)) return abbild;
  for (std::string_view geraet : {"parport:", "i2c:"})
    if (angabe && angabe->starts_with(geraet))
      return std::filesystem::path(angabe->substr(geraet.size()));
  return std::nullopt;
}

class Stiller_Port final : public Port {
 protected:
  uint8_t lesen(int32_t) override { return kKeinPort; }
  void schreiben(int32_t, uint8_t) override {}
};

// The parallel-port adapter: the window's programmer and the transaction bus share the port and
// the module's register addresses.
class PortHardware final : public Hardware {
 public:
  PortHardware(std::unique_ptr<Port> port, Port* backend, ZUB_Modul& modul, Clock& clock,
               ErrorWindows& fenster)
      : port_(std::move(port)),
        backend_(backend ? *backend : *port_),
        sim_(dynamic_cast<SimulatedAdapter*>(&backend_)),
        modul_(modul),
        clock_(clock),
        programmer_(modul, *port_, clock, fenster),
        bus_(modul, *port_, clock, backend_) {}

  Bus& bus() override { return bus_; }
  Programmer* programmer() override { return &programmer_; }
  std::string hinweis() const override { return backend_.hinweis(); }
  void leitungen_in_ruhe() override {
    port_->DlPortWritePortUchar(modul_.Daten_Port, 0);
    port_->DlPortWritePortUchar(modul_.Steuer_Port, 1);
  }
  void port_zustand_merken() override {
    // A base address below 3 never reaches the port (Port guards it).
    modul_.Port_Daten_Start = port_->DlPortReadPortUchar(modul_.Port_Adresse);
    modul_.Port_Status_Start = port_->DlPortReadPortUchar(modul_.Port_Adresse + 1);
  }
  void port_zustand_zuruecksetzen() override {
    port_->DlPortWritePortUchar(modul_.Port_Adresse, modul_.Port_Daten_Start);
    port_->DlPortWritePortUchar(modul_.Port_Adresse + 1, modul_.Port_Status_Start);
  }
  Clock& clock() override { return clock_; }
  std::string chip_waehlen(std::string_view ic_typ) override {
    const IcTyp* typ = ic_typ_suchen(ic_typ);
    if (!sim_ || !typ) return {};
    std::string fehler;
    if (!sim_->chip().wachsen(*typ, fehler)) return {};
    if (!fehler.empty()) return fehler;
    const std::filesystem::path& datei = sim_->chip().file();
    return (datei.empty() ? std::string() : datei.string() + ": ") +
           std::string(meldung::kAbbildVergroessert) + " " + std::string(typ->name) + " (" +
           std::to_string(typ->bytes) + " Byte)";
  }

  std::string spur_abschliessen() override {
    auto* spur = dynamic_cast<TracingPort*>(port_.get());
    const int fehlernummer = spur ? spur->abschliessen() : 0;
    return fehlernummer == 0 ? std::string() : fehlergrund(fehlernummer, Zugriff::Schreiben);
  }

  std::unique_ptr<Sperre> sperre;

 private:
  std::unique_ptr<Port> port_;
  Port& backend_;
  SimulatedAdapter* sim_;  // the backend, when it is the simulated adapter
  ZUB_Modul& modul_;
  Clock& clock_;
  Programmer programmer_;
  BitBangBus bus_;
};

// The adapters that move whole transactions themselves (a Linux I2C bus, the CH341A): the bus
// alone. Their lines are never the program's to set, and there is no port state to restore.
class BusHardware final : public Hardware {
 public:
  explicit BusHardware(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}
  Bus& bus() override { return *bus_; }
  Programmer* programmer() override { return nullptr; }
  std::string hinweis() const override { return {}; }
  void leitungen_in_ruhe() override {}
  void port_zustand_merken() override {}
  void port_zustand_zuruecksetzen() override {}
  Clock& clock() override { return bus_->clock(); }
  // A real chip has the size it has.
  std::string chip_waehlen(std::string_view) override { return {}; }

  std::unique_ptr<Sperre> sperre;

 private:
  std::unique_ptr<Bus> bus_;
};

constexpr std::string_view kI2c = "i2c:";
constexpr std::string_view kCh341a = "ch341a";

// The bus of an "i2c:" or "ch341a" text; nullptr without one, or with a message in fehler.
std::unique_ptr<Bus> bus_oeffnen(std::string_view angabe, Clock& clock, const Geraetezugang& zugang,
                                 std::string& fehler) {
  if (angabe.starts_with(kI2c)) {
    const std::string_view geraet = angabe.substr(kI2c.size());
    if (geraet.empty() || geraet.front() != '/') {
      fehler = "--port i2c: braucht den Pfad des Geräts, etwa i2c:/dev/i2c-1";
      return nullptr;
    }
    return std::make_unique<I2cDevBus>(
        std::filesystem::path(geraet), clock, zugang.i2c ? zugang.i2c : linux_i2c_dev(),
        zugang.i2c_sys.empty() ? std::filesystem::path(I2cDevBus::kSysVerzeichnis)
                               : zugang.i2c_sys);
  }
  Ch341aAngabe ch341a;
  if (!ch341a_angabe_lesen(angabe.substr(kCh341a.size()), ch341a, fehler)) return nullptr;
  return std::make_unique<Ch341aBus>(ch341a, clock, zugang.usb ? zugang.usb : linux_libusb());
}

}  // namespace

std::unique_ptr<Hardware> Hardware::auf_bus(std::unique_ptr<Bus> bus) {
  return std::make_unique<BusHardware>(std::move(bus));
}

std::unique_ptr<Hardware> Hardware::auf_port(std::unique_ptr<Port> port, ZUB_Modul& modul,
                                             Clock& clock, ErrorWindows& fenster, Port* backend) {
  return std::make_unique<PortHardware>(std::move(port), backend, modul, clock, fenster);
}

std::unique_ptr<Hardware> Hardware::stumm(ZUB_Modul& modul, Clock& clock, ErrorWindows& fenster) {
  return auf_port(std::make_unique<Stiller_Port>(), modul, clock, fenster);
}

std::unique_ptr<Hardware> Hardware::oeffnen(const std::optional<std::string>& angabe,
                                            ZUB_Modul& modul, Clock& clock,
                                            const std::filesystem::path& programm_dir,
                                            ErrorWindows& fenster,
                                            const std::optional<std::filesystem::path>& trace,
                                            std::string& fehler, Fehlerart& art,
                                            const Geraetezugang& zugang) {
  art = Fehlerart::Aufruf;
  // Locked before the chip image is read, so no half-burnt image is taken; a new image exists
  // only once the port is open.
  std::unique_ptr<Sperre> sperre;
  const std::optional<std::filesystem::path> sperrpfad = sperrdatei(angabe, programm_dir);
  std::error_code ec;
  // A device the user may not open fails at the probe, with the adapter's own reason.
  auto sperren = [&] {
    std::string grund;
    sperre = Sperre::nehmen(*sperrpfad, kBelegtWarten, grund);
    if (sperre || Sperre::halter(*sperrpfad) == 0) return true;
    fehler = grund;
    art = Fehlerart::Belegt;
    return false;
  };
  const bool vorhanden = sperrpfad && std::filesystem::exists(*sperrpfad, ec);
  if (vorhanden && !sperren()) return nullptr;
  if (angabe && (angabe->starts_with(kI2c) || angabe->starts_with(kCh341a))) {
    if (trace) {
      fehler = "--trace zeichnet nur den Parallelport und den simulierten Chip auf";
      return nullptr;
    }
    std::unique_ptr<Bus> bus = bus_oeffnen(*angabe, clock, zugang, fehler);
    if (!bus) return nullptr;
    auto hw = std::make_unique<BusHardware>(std::move(bus));
    hw->sperre = std::move(sperre);
    return hw;
  }
  PortFehler port_art = PortFehler::Angabe;
  std::unique_ptr<Port> port = port_oeffnen(angabe, modul, clock, programm_dir, fehler, &port_art);
  if (!port) {
    if (port_art == PortFehler::Datei) art = Fehlerart::Datei;
    return nullptr;
  }
  // A parallel port device that is not there fails at the probe, with its reason.
  if (sperrpfad && !vorhanden && std::filesystem::exists(*sperrpfad, ec) && !sperren())
    return nullptr;
  Port* backend = port.get();  // a trace layer keeps it alive below
  if (trace) {
    port = mit_vcd_trace(std::move(port), *trace, clock, modul, fehler);
    if (!port) {
      art = Fehlerart::Datei;
      return nullptr;
    }
  }
  auto hw = std::make_unique<PortHardware>(std::move(port), backend, modul, clock, fenster);
  hw->sperre = std::move(sperre);
  return hw;
}

}  // namespace zub

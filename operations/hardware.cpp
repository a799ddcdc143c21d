#include "operations/hardware.h"

#include <utility>

#include "bus/bitbang_bus.h"
#include "bus/programmer.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/sperre.h"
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
  constexpr std::string_view kParport = "parport:";
  if (angabe && angabe->starts_with(kParport))
    return std::filesystem::path(angabe->substr(kParport.size()));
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

}  // namespace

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
                                            std::string& fehler, Fehlerart& art) {
  art = Fehlerart::Aufruf;
  // Locked before the chip image is read, so no half-burnt image is taken; a new image exists
  // only once the port is open.
  std::unique_ptr<Sperre> sperre;
  const std::optional<std::filesystem::path> sperrpfad = sperrdatei(angabe, programm_dir);
  std::error_code ec;
  auto sperren = [&] {
    sperre = Sperre::nehmen(*sperrpfad, kBelegtWarten, fehler);
    if (!sperre) art = Fehlerart::Belegt;
    return sperre != nullptr;
  };
  const bool vorhanden = sperrpfad && std::filesystem::exists(*sperrpfad, ec);
  if (vorhanden && !sperren()) return nullptr;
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

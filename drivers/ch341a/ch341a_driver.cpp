// SPDX-License-Identifier: GPL-3.0-or-later
// The CH341A USB programmer through libusb: "ch341a", "ch341a:BUS-ADDR",
// "ch341a:speed=KHZ" or both, "ch341a:001-005,speed=400".
#include "drivers/ch341a/ch341a_driver.h"

#include <algorithm>
#include <array>

#include "common/ganzzahl.h"
#include "common/message.h"
#include "drivers/driver.h"

namespace zub {

namespace {

// The USB id and the clocks are kCh341aI2c's and kCh341aClocks' (a test holds them together):
// written out, the help line is one text of the catalogue.
const std::array<HilfeZeile, 1> kHilfe{{
    {"ch341a[:BUS-GERÄT][,speed=KHZ]",
     Message("Der USB-Programmer CH341A (1a86:5512); speed 20, 100, 400 oder 750 kHz")},
}};

std::string unbekannt(std::string_view teil) {
  return fill(tr("--port ch341a: unbekannte Angabe \"%s\" (möglich: ch341a, ch341a:BUS-GERÄT wie "
                 "ch341a:001-005, ch341a:speed=%s)"),
              {teil, ch341a_clocks_text("|", "|")});
}

std::string clocks_help() {
  return "CH341A " + ch341a_clocks_text(", ", ch341a_oder());
}

std::string short_name(const PortSpec& a, int32_t) {
  const std::string ziel = a.target ? std::filesystem::path(*a.target).filename().string() : "";
  return ziel.empty() ? "CH341A" : "CH341A " + ziel;
}

bool lesen(const PortSpec& a, Ch341aAngabe& angabe, std::string& fehler) {
  angabe = {};
  const auto falsch = [&](std::string_view teil) {
    fehler = unbekannt(teil);
    return false;
  };
  // The place on the USB and the speed, in any order; a comma at the end is no part.
  std::vector<std::string> teile;
  if (a.target) teile.push_back(*a.target);
  for (const PortOption& o : a.options)
    teile.push_back(o.text);
  if (!teile.empty() && teile.back().empty()) teile.pop_back();
  for (const std::string& teil : teile) {
    const std::string_view t = teil;
    if (t.starts_with("speed=")) {
      const std::optional<long> khz = ganzzahl_lesen(t.substr(6), 0, 1000);
      if (!khz || !ch341a_clock(static_cast<int>(*khz))) return falsch(t);
      angabe.khz = static_cast<int>(*khz);
      continue;
    }
    const std::size_t strich = t.find('-');
    if (strich == std::string_view::npos) return falsch(t);
    const std::optional<long> bus = ganzzahl_lesen(t.substr(0, strich), 1, 255);
    const std::optional<long> adresse = ganzzahl_lesen(t.substr(strich + 1), 1, 127);
    if (!bus || !adresse) return falsch(t);
    angabe.ort = std::make_pair(static_cast<int>(*bus), static_cast<int>(*adresse));
  }
  return true;
}

// The WCH devices on the USB: the programmer, and the same chip in serial mode, which cannot
// be chosen until its jumper is moved.
void auflisten(const DeviceAccess& zugang, std::vector<AdapterEintrag>& liste) {
  const std::shared_ptr<UsbSystem> usb = zugang.usb ? zugang.usb : linux_libusb();
  std::vector<UsbGeraet> geraete;
  if (usb->geraete(geraete) != 0) return;
  std::sort(geraete.begin(), geraete.end(), [](const UsbGeraet& a, const UsbGeraet& b) {
    return std::make_pair(a.bus, a.adresse) < std::make_pair(b.bus, b.adresse);
  });
  for (const UsbGeraet& g : geraete) {
    if (g.vendor != kWchVendor) continue;
    const std::string port = "ch341a:" + usb_ort(g.bus, g.adresse);
    if (g.product == kCh341aI2c)
      liste.push_back(
          {.port = port,
           .name = std::string(g.zugriff ? tr("CH341A USB-Programmer")
                                         : tr("CH341A USB-Programmer (kein Zugriff)"))});
    if (g.product == kCh341aSeriell)
      liste.push_back({.port = port,
                       .name = std::string(tr("CH341A im seriellen Modus")),
                       .waehlbar = false,
                       .grund = std::string(tr("den Jumper auf I2C/SPI setzen"))});
  }
}

std::unique_ptr<Bus> bus(const PortSpec& a, Clock& clock, const DeviceAccess& zugang,
                         std::string& fehler) {
  Ch341aAngabe angabe;
  if (!lesen(a, angabe, fehler)) return nullptr;
  return std::make_unique<Ch341aBus>(angabe, clock, zugang.usb ? zugang.usb : linux_libusb());
}

}  // namespace

bool ch341a_angabe_lesen(const PortSpec& a, Ch341aAngabe& angabe, std::string& fehler) {
  if (a.kind != "ch341a") {
    angabe = {};
    fehler = unbekannt(a.text);
    return false;
  }
  return lesen(a, angabe, fehler);
}

extern const Driver kCh341aDriver{
    .kind = "ch341a",
    .forms = "ch341a, ch341a:BUS-GERÄT, ch341a:speed=KHZ",
    .help = kHilfe,
    .clocks_help = clocks_help,
    .clocks = Driver::Clocks::Choice,
    .first_start_rank = 1,
    .list = auflisten,
    .short_name = short_name,
    .open_bus = bus,
};

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// zub ports: what --port can name on this machine, one line each: the text, then what it is.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "bus/ch341a_bus.h"
#include "bus/i2c_dev_bus.h"
#include "bus/pc_busse.h"
#include "cli/commands.h"
#include "operations/hardware.h"
#include "ports/ppdev_port.h"

namespace zub::cli {

namespace {

namespace fs = std::filesystem;

struct Zeile {
  std::string port;
  std::string text;
};

// The I2C buses of i2c_sys (i2c-N with its adapter's name), in the order of their numbers.
std::vector<Zeile> i2c_busse(const fs::path& i2c_sys) {
  std::vector<std::pair<long, Zeile>> busse;
  std::error_code ec;
  for (fs::directory_iterator it(i2c_sys, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("i2c-")) continue;
    const std::string nummer = name.substr(4);
    if (nummer.empty() ||
        !std::all_of(nummer.begin(), nummer.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string adapter = i2c_adapter_name(i2c_sys, name);
    std::string text = "I²C-Bus" + (adapter.empty() ? "" : ": " + adapter);
    // A bus of the PC itself is for reading: burn and erase refuse it without --force.
    if (const std::optional<std::string_view> traegt = pc_bus(adapter))
      text += " (Bus des PCs, trägt " + std::string(*traegt) + ": nur lesen)";
    busse.push_back({std::stol(nummer), {"i2c:/dev/" + name, text}});
  }
  std::sort(busse.begin(), busse.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Zeile> zeilen;
  for (auto& [nummer, zeile] : busse)
    zeilen.push_back(std::move(zeile));
  return zeilen;
}

}  // namespace

int ports_auf(const Umgebung& env, const Geraetezugang& zugang) {
  std::vector<Zeile> zeilen;
  std::vector<Parallelport> parallel;
  std::vector<std::string> unlesbar;
  parallelports_suchen(
      zugang.parport_proc.empty() ? fs::path(PpdevPort::kProcVerzeichnis) : zugang.parport_proc,
      parallel, unlesbar);
  for (const Parallelport& p : parallel)
    zeilen.push_back(
        {"parport:/dev/" + p.name, "Parallelport, Basisadresse " + std::to_string(p.basis)});
  for (Zeile& z :
       i2c_busse(zugang.i2c_sys.empty() ? fs::path(I2cDevBus::kSysVerzeichnis) : zugang.i2c_sys))
    zeilen.push_back(std::move(z));

  const std::shared_ptr<UsbSystem> usb = zugang.usb ? zugang.usb : linux_libusb();
  std::vector<UsbGeraet> geraete;
  if (usb->geraete(geraete) == 0) {
    std::sort(geraete.begin(), geraete.end(), [](const UsbGeraet& a, const UsbGeraet& b) {
      return std::make_pair(a.bus, a.adresse) < std::make_pair(b.bus, b.adresse);
    });
    for (const UsbGeraet& g : geraete) {
      if (g.vendor != kWchVendor) continue;
      const std::string port = "ch341a:" + usb_ort(g.bus, g.adresse);
      if (g.product == kCh341aI2c) zeilen.push_back({port, "CH341A USB-Programmer"});
      if (g.product == kCh341aSeriell)
        zeilen.push_back({port, "CH341A im seriellen Modus: den Jumper auf I2C/SPI setzen"});
    }
  }
  zeilen.push_back({"sim", "simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)"});

  std::size_t breite = 0;
  for (const Zeile& z : zeilen)
    breite = std::max(breite, z.port.size());
  for (const Zeile& z : zeilen)
    env.out << z.port << std::string(breite + 2 - z.port.size(), ' ') << z.text << '\n';
  return kOk;
}

int ports(const Optionen&, const Umgebung& env) {
  return ports_auf(env, env.zugang ? *env.zugang : Geraetezugang{});
}

}  // namespace zub::cli

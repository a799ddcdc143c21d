#include "operations/operations.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bus/chip_bus.h"
#include "bus/programmer.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "operations/hardware.h"

namespace zub {

namespace {

// The walk both commands make over the chip: block by block, offset by offset, with the check of
// IC_Fehler, the bar and the yield before each byte. A window left open from an earlier command
// stops the walk before its first byte.
template <typename ByteFn>
Ergebnis Chip_Durchlaufen(const ZUB_Modul& modul, ErrorWindows& fehler, OperationHost& host,
                          ByteFn&& byte) {
  const IcTyp& typ = ic_typ_plan(modul.IC_Typ);
  for (int k = 0; k < typ.blocks; ++k) {
    const BlockBits bits = block_bits(k);
    for (int i = 0; i < typ.block_bytes(); ++i) {
      if (fehler.ic_fehler_visible()) return Ergebnis::IcFehler;
      host.progress(fortschritt_breite(typ, k, i));
      if (!host.yield()) return Ergebnis::Abgebrochen;
      byte(k, i, bits);
    }
  }
  // The chip may have failed at its very last byte: there is no further check for the window,
  // as in the Read and Burn handlers. The caller asks ic_fehler_visible() itself.
  return Ergebnis::Fertig;
}

}  // namespace

Ergebnis Chip_Lesen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten) {
  daten.fill(0);
  programmer.Programmer_Pruefen();
  if (fehler.fehler_fenster_visible()) return Ergebnis::KeinProgrammer;
  host.begin();
  return Chip_Durchlaufen(modul, fehler, host, [&](int k, int i, BlockBits bits) {
    // The offset within the block goes out as the word address; the block bits select the block.
    daten[static_cast<size_t>(k * 256 + i)] = programmer.Byte_Lesen(i, bits.a10, bits.a9, bits.a8);
  });
}

Ergebnis Chip_Brennen(Programmer& programmer, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten) {
  programmer.Programmer_Pruefen();
  if (fehler.fehler_fenster_visible()) return Ergebnis::KeinProgrammer;
  host.begin();
  return Chip_Durchlaufen(modul, fehler, host, [&](int k, int i, BlockBits bits) {
    const int adresse = k * 256 + i;
    programmer.Byte_Schreiben(adresse, bits.a10, bits.a9, bits.a8,
                              daten[static_cast<size_t>(adresse)]);
  });
}

}  // namespace zub

namespace zub {

namespace {

double breite(std::size_t done, std::size_t total) {
  return total == 0 ? 4096.0 : 4096.0 * static_cast<double>(done) / static_cast<double>(total);
}

OperationResult bus_fehler(BusResult r, uint32_t address) {
  OperationResult o;
  o.bus = std::move(r);
  o.address = address;
  return o;
}

OperationResult gestoppt() {
  OperationResult o;
  o.stopped = true;
  return o;
}

// One write of a run within a page, then the wait for its write cycle.
BusResult write_waited(ChipBus& chip, std::span<const uint8_t> image, uint32_t address,
                       std::size_t n) {
  BusResult r = chip.write(address, image.subspan(address, n));
  if (!r.ok()) return r;
  return chip.wait_ready(address);
}

// The longest run from address that one write takes: to the page's end, to the image's end, and
// as many data bytes as the adapter takes in one message.
std::size_t run_at(ChipBus& chip, uint32_t address, std::size_t end, std::size_t unit) {
  const std::size_t limit =
      chip.bus().max_write() - static_cast<std::size_t>(chip.typ().word_bytes);
  return std::min({static_cast<std::size_t>(unit - address % unit), end - address, limit});
}

// Differences between image and what was read, each with its address.
void vergleichen(std::span<const uint8_t> image, std::span<const uint8_t> gelesen, uint32_t from,
                 std::vector<uint32_t>& diff) {
  for (std::size_t i = 0; i < gelesen.size(); ++i)
    if (gelesen[i] != image[from + i]) diff.push_back(from + static_cast<uint32_t>(i));
}

OperationResult mit_unterschieden(std::span<const uint8_t> image, const std::vector<uint32_t>& diff,
                                  const std::vector<uint8_t>& gelesen) {
  OperationResult o;
  o.differing = diff.size();
  if (!diff.empty()) {
    o.first = diff.front();
    o.expected = image[o.first];
    o.found = gelesen[o.first];
  }
  return o;
}

}  // namespace

OperationResult fast_read(ChipBus& chip, OperationHost& host, std::span<uint8_t> out) {
  constexpr std::size_t kBlock = 256;
  for (std::size_t done = 0; done < out.size();) {
    host.progress(breite(done, out.size()));
    if (!host.yield()) return gestoppt();
    const std::size_t n = std::min(kBlock - done % kBlock, out.size() - done);
    BusResult r = chip.read(static_cast<uint32_t>(done), out.subspan(done, n));
    // The next block's device address shows that the chip still answered through this one;
    // after the last block a poll does.
    if (r.ok() && done + n == out.size()) r = chip.present(static_cast<uint32_t>(done));
    if (!r.ok()) return bus_fehler(std::move(r), static_cast<uint32_t>(done));
    done += n;
  }
  host.progress(4096.0);
  return {};
}

OperationResult Chip_Pruefen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image) {
  // Right after a burn the chip may still be in its last write cycle. A chip that never answers
  // shows in the read that follows.
  chip.wait_ready(0);
  std::vector<uint8_t> gelesen(image.size());
  OperationResult o = fast_read(chip, host, gelesen);
  if (!o.bus.ok() || o.stopped) return o;
  std::vector<uint32_t> diff;
  vergleichen(image, gelesen, 0, diff);
  return mit_unterschieden(image, diff, gelesen);
}

OperationResult fast_burn(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                          bool verify) {
  const auto page = static_cast<std::size_t>(chip.page_size());
  for (uint32_t address = 0; address < image.size();) {
    host.progress(breite(address, image.size()));
    if (!host.yield()) return gestoppt();
    const std::size_t n = run_at(chip, address, image.size(), page);
    BusResult r = write_waited(chip, image, address, n);
    if (!r.ok()) return bus_fehler(std::move(r), address);
    address += static_cast<uint32_t>(n);
  }
  host.progress(4096.0);
  if (!verify) return {};

  std::vector<uint8_t> gelesen(image.size());
  OperationResult o = fast_read(chip, host, gelesen);
  if (!o.bus.ok() || o.stopped) return o;
  std::vector<uint32_t> diff;
  vergleichen(image, gelesen, 0, diff);

  // A chip with smaller pages than its row says rolls a page write over onto the start of its
  // own page: the differing pages go again in halves, down to single bytes.
  for (std::size_t unit = page / 2; !diff.empty() && unit >= 1; unit /= 2) {
    std::vector<uint32_t> units;
    for (uint32_t a : diff) {
      const auto u = static_cast<uint32_t>(a / unit * unit);
      if (units.empty() || units.back() != u) units.push_back(u);
    }
    diff.clear();
    for (uint32_t u : units) {
      if (!host.yield()) return gestoppt();
      const std::size_t end = std::min(image.size(), u + unit);
      for (uint32_t address = u; address < end;) {
        const std::size_t n = run_at(chip, address, end, unit);
        BusResult r = write_waited(chip, image, address, n);
        if (!r.ok()) return bus_fehler(std::move(r), address);
        address += static_cast<uint32_t>(n);
      }
      const std::span<uint8_t> zurueck(gelesen.data() + u, end - u);
      BusResult r = chip.read(u, zurueck);
      if (!r.ok()) return bus_fehler(std::move(r), u);
      vergleichen(image, zurueck, u, diff);
    }
    if (unit == 1) break;
  }
  return mit_unterschieden(image, diff, gelesen);
}

OperationResult Chip_Pruefen(Hardware& hardware, const ZUB_Modul& modul, OperationHost& host,
                             std::span<const uint8_t> image) {
  BusResult r = hardware.bus().probe();
  if (!r.ok()) return bus_fehler(std::move(r), 0);
  ChipBus chip(hardware.bus(), ic_typ_plan(modul.IC_Typ), modul.device_code());
  return Chip_Pruefen(chip, host, image);
}

std::string pruef_meldung(const OperationResult& r) {
  char text[160];
  std::snprintf(text, sizeof text, std::string(meldung::kPruefFehler).c_str(), r.first,
                static_cast<unsigned>(r.expected), static_cast<unsigned>(r.found), r.differing);
  return text;
}

namespace {

// The window's walk reaches the chips of one word address byte; a larger chip is read and
// burnt with whole transactions on every adapter (its byte walk would take minutes).
Programmer* walk_programmer(Hardware& hardware, const ZUB_Modul& modul) {
  return ic_typ_plan(modul.IC_Typ).word_bytes == 1 ? hardware.programmer() : nullptr;
}

}  // namespace

Ergebnis Chip_Lesen(Hardware& hardware, const ZUB_Modul& modul, ErrorWindows& fehler,
                    OperationHost& host, Lese_Daten& daten) {
  if (Programmer* p = walk_programmer(hardware, modul))
    return Chip_Lesen(*p, modul, fehler, host, daten);
  daten.fill(0);
  if (!hardware.bus().probe().ok()) {
    fehler.show_fehler_fenster();
    return Ergebnis::KeinProgrammer;
  }
  host.begin();
  const IcTyp& typ = ic_typ_plan(modul.IC_Typ);
  ChipBus chip(hardware.bus(), typ, modul.device_code());
  const OperationResult o =
      fast_read(chip, host, std::span<uint8_t>(daten.data(), static_cast<std::size_t>(typ.bytes)));
  if (o.stopped) return Ergebnis::Abgebrochen;
  if (!o.bus.ok()) {
    fehler.show_ic_fehler();
    return Ergebnis::IcFehler;
  }
  return Ergebnis::Fertig;
}

Ergebnis Chip_Brennen(Hardware& hardware, const ZUB_Modul& modul, ErrorWindows& fehler,
                      OperationHost& host, const Brenn_Daten& daten) {
  if (Programmer* p = walk_programmer(hardware, modul))
    return Chip_Brennen(*p, modul, fehler, host, daten);
  if (!hardware.bus().probe().ok()) {
    fehler.show_fehler_fenster();
    return Ergebnis::KeinProgrammer;
  }
  host.begin();
  const IcTyp& typ = ic_typ_plan(modul.IC_Typ);
  ChipBus chip(hardware.bus(), typ, modul.device_code());
  // The window verifies after the burn itself.
  const OperationResult o =
      fast_burn(chip, host,
                std::span<const uint8_t>(daten.data(), static_cast<std::size_t>(typ.bytes)), false);
  if (o.stopped) return Ergebnis::Abgebrochen;
  if (!o.bus.ok()) {
    fehler.show_ic_fehler();
    return Ergebnis::IcFehler;
  }
  return Ergebnis::Fertig;
}

}  // namespace zub

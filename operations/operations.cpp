// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/operations.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bus/byte_walk.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "drivers/programmer.h"
#include "operations/unterschiede.h"

namespace zub {

namespace {

OperationResult ergebnis(OperationResult::Kind kind, uint32_t address = 0) {
  OperationResult o;
  o.kind = kind;
  o.address = address;
  return o;
}

// The walk both commands make over the chip: block by block, offset by offset, with the bar and
// the yield before each byte. An IC_Fehler left open from an earlier command stops the walk before
// its first byte (the host's veto). The walk ends at a byte that fails, also at the very last
// byte, and the caller shows or says it.
template <typename ByteFn>
OperationResult walk_chip(const ChipSpec& chip, const ByteWalk& programmer, OperationHost& host,
                          ByteFn&& byte) {
  using Kind = OperationResult::Kind;
  const IcTyp& typ = chip.row();
  if (host.chip_error_open()) return ergebnis(Kind::NoAnswer);
  for (int k = 0; k < typ.blocks; ++k) {
    const BlockBits bits = block_bits(k);
    for (int i = 0; i < typ.block_bytes(); ++i) {
      host.progress(static_cast<std::size_t>(k * typ.block_bytes() + i),
                    static_cast<std::size_t>(typ.bytes));
      if (!host.yield()) return ergebnis(Kind::Stopped);
      byte(k, i, bits);
      if (programmer.failed()) return ergebnis(Kind::NoAnswer, static_cast<uint32_t>(k * 256 + i));
    }
  }
  return {};
}

// A byte of the walk that failed: what the chip did not acknowledge there, as the transactions
// name it.
OperationResult mit_grund(OperationResult o, const ByteWalk& programmer) {
  if (o.kind == OperationResult::Kind::NoAnswer &&
      programmer.letzter_fehler().kind != BusResult::Kind::Done)
    o.reason = beschreibung(programmer.letzter_fehler());
  return o;
}

}  // namespace

OperationResult read_chip(ByteWalk& programmer, const ChipSpec& chip, OperationHost& host,
                          Lese_Daten& daten) {
  daten.fill(0);
  if (!programmer.Programmer_Pruefen() || host.adapter_error_open())
    return ergebnis(OperationResult::Kind::NoAdapter);
  host.begin();
  return mit_grund(walk_chip(chip, programmer, host,
                             [&](int k, int i, BlockBits bits) {
                               // The offset within the block goes out as the word address;
                               // the block bits select the block.
                               daten[static_cast<size_t>(k * 256 + i)] =
                                   programmer.Byte_Lesen(i, bits.a10, bits.a9, bits.a8);
                             }),
                   programmer);
}

OperationResult burn_chip(ByteWalk& programmer, const ChipSpec& chip, OperationHost& host,
                          const Brenn_Daten& daten) {
  if (!programmer.Programmer_Pruefen() || host.adapter_error_open())
    return ergebnis(OperationResult::Kind::NoAdapter);
  host.begin();
  return mit_grund(walk_chip(chip, programmer, host,
                             [&](int k, int i, BlockBits bits) {
                               const int adresse = k * 256 + i;
                               programmer.Byte_Schreiben(adresse, bits.a10, bits.a9, bits.a8,
                                                         daten[static_cast<size_t>(adresse)]);
                             }),
                   programmer);
}

}  // namespace zub

namespace zub {

namespace {

OperationResult gestoppt() {
  OperationResult o;
  o.kind = OperationResult::Kind::Stopped;
  return o;
}

// One write of a run within a page, then the wait for its write cycle.
BusResult write_waited(ChipBus& chip, std::span<const uint8_t> image, uint32_t address,
                       std::size_t n) {
  return chip.write_waited(address, image.subspan(address, n));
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
  if (diff.empty()) return o;
  o.kind = OperationResult::Kind::Differs;
  o.differing = diff.size();
  o.differing_addresses = diff;
  o.address = diff.front();
  o.expected = image[o.address];
  o.found = gelesen[o.address];
  return o;
}

// Ranges as given, or the whole image for none.
template <class Fn>
OperationResult mit_bereichen(std::span<const uint8_t> image, std::span<const Bereich> bereiche,
                              Fn&& fn) {
  if (!bereiche.empty()) return fn(bereiche);
  const Bereich alles{0, static_cast<uint32_t>(image.size())};
  return fn(std::span<const Bereich>(&alles, 1));
}

}  // namespace

OperationResult bus_fehler(BusResult r, uint32_t address) {
  using Kind = OperationResult::Kind;
  OperationResult o;
  o.address = address;
  switch (r.kind) {
    case BusResult::Kind::Done:
      return {};
    case BusResult::Kind::NoAdapter:
      o.kind = Kind::NoAdapter;
      o.kein_zugriff = r.kein_zugriff;
      break;
    case BusResult::Kind::NoAckDevice:
      o.kind = Kind::NoAckDevice;
      break;
    case BusResult::Kind::NoAckWord:
      o.kind = Kind::NoAckWord;
      break;
    case BusResult::Kind::NoAckData:
      o.kind = Kind::NoAckData;
      o.byte = r.byte;
      break;
    case BusResult::Kind::TimedOut:
      o.kind = Kind::TimedOut;
      break;
    case BusResult::Kind::Failed:
      o.kind = Kind::AdapterFault;
      break;
  }
  o.reason = std::move(r.reason);
  return o;
}

namespace {

std::size_t bytes_in(std::span<const Bereich> bereiche) {
  std::size_t n = 0;
  for (const Bereich& b : bereiche)
    n += b.anzahl;
  return n;
}

// Writes [from, to) of image in runs that end where a unit (a page, or a part of one) ends, each
// waited out; failed_at tells where a failure happened.
BusResult write_span(ChipBus& chip, std::span<const uint8_t> image, uint32_t from, uint32_t to,
                     std::size_t unit, uint32_t& failed_at) {
  for (uint32_t address = from; address < to;) {
    const std::size_t n = run_at(chip, address, to, unit);
    BusResult r = write_waited(chip, image, address, n);
    if (!r.ok()) {
      failed_at = address;
      return r;
    }
    address += static_cast<uint32_t>(n);
  }
  return {};
}

// Sequential reads of the ranges into gelesen at their addresses, a transaction per 256-byte
// block, progress and a yield per block.
OperationResult bereiche_lesen(ChipBus& chip, OperationHost& host,
                               std::span<const Bereich> bereiche, std::span<uint8_t> gelesen) {
  constexpr uint32_t kBlock = 256;
  const std::size_t total = bytes_in(bereiche);
  std::size_t done = 0;
  for (const Bereich& b : bereiche) {
    for (uint32_t a = b.anfang; a < b.ende();) {
      host.progress(done, total);
      if (!host.yield()) return gestoppt();
      const uint32_t n = std::min(kBlock - a % kBlock, b.ende() - a);
      // The next block of the range, which the adapter may fetch while this one comes in.
      const uint32_t weiter = a + n;
      const uint32_t weiter_n = weiter < b.ende() ? std::min(kBlock, b.ende() - weiter) : 0;
      BusResult r = chip.read(a, gelesen.subspan(a, n), weiter, weiter_n);
      // The next block's device address shows that the chip still answered through this one;
      // after the last block a poll does.
      if (r.ok() && done + n == total) r = chip.present(a);
      if (!r.ok()) return bus_fehler(std::move(r), a);
      a += n;
      done += n;
    }
  }
  host.progress(total, total);
  return {};
}

// The ranges read into gelesen, and where they differ from image.
OperationResult lesen_und_vergleichen(ChipBus& chip, OperationHost& host,
                                      std::span<const uint8_t> image,
                                      std::span<const Bereich> bereiche,
                                      std::vector<uint8_t>& gelesen, std::vector<uint32_t>& diff) {
  OperationResult o = bereiche_lesen(chip, host, bereiche, gelesen);
  if (!o.ok()) return o;
  for (const Bereich& b : bereiche)
    vergleichen(image, std::span<const uint8_t>(gelesen).subspan(b.anfang, b.anzahl), b.anfang,
                diff);
  return o;
}

}  // namespace

OperationResult fast_read(ChipBus& chip, OperationHost& host, std::span<uint8_t> out) {
  const Bereich alles{0, static_cast<uint32_t>(out.size())};
  return bereiche_lesen(chip, host, {&alles, 1}, out);
}

namespace {

OperationResult pruefen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                        std::span<const Bereich> bereiche) {
  // Right after a burn the chip may still be in its last write cycle. A chip that never answers
  // shows in the read that follows.
  chip.wait_ready(0);
  std::vector<uint8_t> gelesen(image.size());
  std::vector<uint32_t> diff;
  OperationResult o = lesen_und_vergleichen(chip, host, image, bereiche, gelesen, diff);
  if (!o.ok()) return o;
  return mit_unterschieden(image, diff, gelesen);
}

// Writes the ranges bereiche of image, then with verify reads back the ranges geprueft (which
// hold them) and repairs what differs there, in halves of a page down to single bytes; nothing
// outside geprueft is written.
OperationResult brennen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                        std::span<const Bereich> bereiche, std::span<const Bereich> geprueft,
                        bool verify) {
  const auto page = static_cast<std::size_t>(chip.page_size());
  const std::size_t total = bytes_in(bereiche);
  std::size_t done = 0;
  uint32_t failed_at = 0;
  for (const Bereich& b : bereiche) {
    for (uint32_t address = b.anfang; address < b.ende();) {
      host.progress(done, total);
      if (!host.yield()) return gestoppt();
      const auto ende = static_cast<uint32_t>(address + run_at(chip, address, b.ende(), page));
      BusResult r = write_span(chip, image, address, ende, page, failed_at);
      if (!r.ok()) return bus_fehler(std::move(r), failed_at);
      done += ende - address;
      address = ende;
    }
  }
  host.progress(total, total);
  if (!verify) return {};

  host.stage(Stage::Verify);
  std::vector<uint8_t> gelesen(image.size());
  std::vector<uint32_t> diff;
  OperationResult o = lesen_und_vergleichen(chip, host, image, geprueft, gelesen, diff);
  if (!o.ok()) return o;
  const std::vector<uint32_t> zuerst = diff;
  const std::vector<uint8_t> zuerst_gelesen = diff.empty() ? std::vector<uint8_t>() : gelesen;

  // A chip with smaller pages than its row says rolls a page write over onto the start of its
  // own page: the differing pages go again in halves, down to single bytes, and nothing outside
  // the ranges checked is written.
  for (std::size_t unit = page / 2; !diff.empty() && unit >= 1; unit /= 2) {
    std::vector<uint32_t> units;
    for (uint32_t a : diff) {
      const auto u = static_cast<uint32_t>(a / unit * unit);
      if (units.empty() || units.back() != u) units.push_back(u);
    }
    diff.clear();
    for (uint32_t u : units) {
      if (!host.yield()) return gestoppt();
      const auto u_ende = static_cast<uint32_t>(u + unit);
      for (const Bereich& b : geprueft) {
        const uint32_t von = std::max(u, b.anfang);
        const uint32_t bis = std::min(u_ende, b.ende());
        if (von >= bis) continue;
        BusResult r = write_span(chip, image, von, bis, unit, failed_at);
        if (!r.ok()) return bus_fehler(std::move(r), failed_at);
        const std::span<uint8_t> zurueck(gelesen.data() + von, bis - von);
        r = chip.read(von, zurueck);
        if (!r.ok()) return bus_fehler(std::move(r), von);
        vergleichen(image, zurueck, von, diff);
      }
    }
    if (unit == 1) break;
  }
  o = mit_unterschieden(image, diff, gelesen);
  o.unveraendert = !diff.empty() && diff == zuerst && std::ranges::all_of(diff, [&](uint32_t a) {
    return gelesen[a] == zuerst_gelesen[a];
  });
  return o;
}

// The whole pages the ranges touch, within size: where a page write that rolls over can land.
std::vector<Bereich> ganze_seiten(std::span<const Bereich> bereiche, uint32_t page,
                                  std::size_t size) {
  std::vector<Bereich> seiten;
  for (const Bereich& b : bereiche) {
    if (b.anzahl == 0) continue;
    const uint32_t von = b.anfang / page * page;
    const auto bis =
        static_cast<uint32_t>(std::min<std::size_t>((b.ende() + page - 1) / page * page, size));
    if (!seiten.empty() && seiten.back().ende() >= von) {
      seiten.back().anzahl = std::max(seiten.back().ende(), bis) - seiten.back().anfang;
    } else {
      seiten.push_back({von, bis - von});
    }
  }
  return seiten;
}

// A burn of the ranges. A patch must leave every address it does not name as it was, also where
// a page write rolls over inside a chip's smaller page: with verify, the pages it touches are
// read first, the patch goes over that copy, and the whole pages are checked and repaired
// against it.
OperationResult brennen(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                        std::span<const Bereich> bereiche, bool verify) {
  const std::vector<Bereich> seiten =
      ganze_seiten(bereiche, static_cast<uint32_t>(chip.page_size()), image.size());
  if (!verify || std::ranges::equal(seiten, bereiche))
    return brennen(chip, host, image, bereiche, bereiche, verify);
  std::vector<uint8_t> soll(image.size());
  OperationResult o = bereiche_lesen(chip, host, seiten, soll);
  if (!o.ok()) return o;
  for (const Bereich& b : bereiche)
    std::copy_n(image.begin() + b.anfang, b.anzahl, soll.begin() + b.anfang);
  return brennen(chip, host, soll, bereiche, seiten, true);
}

}  // namespace

OperationResult verify_chip(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                            std::span<const Bereich> bereiche) {
  return mit_bereichen(image, bereiche,
                       [&](std::span<const Bereich> b) { return pruefen(chip, host, image, b); });
}

OperationResult fast_burn(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                          bool verify, std::span<const Bereich> bereiche) {
  return mit_bereichen(image, bereiche, [&](std::span<const Bereich> b) {
    return brennen(chip, host, image, b, verify);
  });
}

OperationResult burn_changes(ChipBus& chip, OperationHost& host, std::span<const uint8_t> alt,
                             std::span<const uint8_t> neu, bool verify, PageCount& pages) {
  const auto page = static_cast<std::size_t>(chip.page_size());
  const std::vector<Bereich> laeufe = geaenderte_laeufe(alt, neu, chip.page_size());
  pages.written = laeufe.size();
  pages.right = (neu.size() + page - 1) / page - laeufe.size();
  if (laeufe.empty()) {
    // The read just made is the check: the chip holds the image.
    host.progress(neu.size(), neu.size());
    return {};
  }
  // The whole chip is checked against neu, so a page write that rolled over shows and is
  // repaired, also outside the runs written.
  const std::vector<Bereich> alles = all_addresses(neu.size());
  return brennen(chip, host, neu, laeufe, alles, verify);
}

OperationResult probe_programmer(Programmer& hardware) {
  BusResult r = hardware.bus().probe();
  if (r.ok()) return {};
  OperationResult o = bus_fehler(std::move(r), 0);
  if (o.reason.empty()) o.reason = hardware.hinweis();
  return o;
}

std::string pruef_meldung(const OperationResult& r) {
  char text[160];
  const std::string_view form =
      r.differing == 1 ? meldung::kPruefFehlerEinByte : meldung::kPruefFehler;
  std::snprintf(text, sizeof text, std::string(form).c_str(), r.address,
                static_cast<unsigned>(r.expected), static_cast<unsigned>(r.found), r.differing);
  return text;
}

std::string beschreibung(const OperationResult& r) {
  using Kind = OperationResult::Kind;
  switch (r.kind) {
    case Kind::Done:
    case Kind::Stopped:
      return {};
    case Kind::NoAdapter:
      return r.reason.empty() ? std::string(meldung::kKeinAdapter) : r.reason;
    case Kind::NoAckDevice:
      return std::string(meldung::kKeineQuittungGeraet);
    case Kind::NoAckWord:
      return std::string(meldung::kKeineQuittungWort);
    case Kind::NoAckData:
      return std::string(meldung::kKeineQuittungDaten) + " " + std::to_string(r.byte);
    case Kind::TimedOut:
      return std::string(meldung::kSchreibzyklusEndetNicht);
    case Kind::NoAnswer:
      return std::string(meldung::kIcAntwortetNicht);
    case Kind::Differs:
      return pruef_meldung(r);
    case Kind::AdapterFault:
      return r.reason.empty() ? std::string(meldung::kAdapterFehler) : r.reason;
  }
  return {};
}

std::string chip_failure(const OperationResult& r) {
  const bool walk =
      r.kind == OperationResult::Kind::NoAnswer || r.kind == OperationResult::Kind::Stopped;
  const std::string grund = walk ? r.reason : beschreibung(r);
  if (grund.empty()) return {};
  char adresse[16];
  std::snprintf(adresse, sizeof adresse, "%04Xh", r.address);
  return meldung::kAdresse.str() + " " + adresse + ": " + grund;
}

namespace {

// The window's walk reaches the chips of one word address byte; a larger chip is read and
// burnt with whole transactions on every adapter (its byte walk would take minutes).
ByteWalk* byte_walk_of(Programmer& hardware, const ChipSpec& chip) {
  ParallelPortExtras* parallel = hardware.parallel_port();
  if (!parallel || chip.row().word_bytes != 1) return nullptr;
  return &parallel->walk();
}

// The window's command by whole transactions, on an adapter without the bit-level walk or for a
// larger chip.
template <class Op>
OperationResult ueber_bus(Programmer& hardware, const ChipSpec& target, OperationHost& host,
                          Op&& op) {
  BusResult probe = hardware.bus().probe();
  if (!probe.ok()) return bus_fehler(std::move(probe), 0);
  host.begin();
  ChipBus chip(hardware.bus(), target);
  return op(chip, target.bytes());
}

// The walk's probe knows no reason; the adapter may.
OperationResult mit_hinweis(OperationResult o, const Programmer& hardware) {
  if (o.kind == OperationResult::Kind::NoAdapter) o.reason = hardware.hinweis();
  return o;
}

}  // namespace

ChipSpec chip_spec(const ZUB_Modul& modul, uint8_t chip_select, int page_size) {
  return ChipSpec{.type = &ic_typ_plan(modul.IC_Typ),
                  .device_code = modul.device_code(),
                  .chip_select = chip_select,
                  .page_size = page_size};
}

bool walks_bytes(Programmer& hardware, const ChipSpec& chip) {
  return byte_walk_of(hardware, chip) != nullptr;
}

OperationResult read_chip(Programmer& hardware, const ChipSpec& chip, OperationHost& host,
                          Lese_Daten& daten) {
  if (ByteWalk* p = byte_walk_of(hardware, chip))
    return mit_hinweis(read_chip(*p, chip, host, daten), hardware);
  daten.fill(0);
  return ueber_bus(hardware, chip, host, [&](ChipBus& chip, std::size_t bytes) {
    return fast_read(chip, host, std::span<uint8_t>(daten.data(), bytes));
  });
}

}  // namespace zub

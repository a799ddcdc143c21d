// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/schreibtest.h"

#include <algorithm>
#include <array>

#include "bus/chip_bus.h"
#include "common/zahl_lesen.h"

namespace zub {

namespace {

constexpr auto kZyklusGrenze = std::chrono::milliseconds(25);

// The types of one width among the candidates, smallest first; all of that width where none is.
std::vector<const IcTyp*> der_breite(const Erkennung& e, int word_bytes) {
  std::vector<const IcTyp*> typen;
  for (const IcTyp* t : e.kandidaten)
    if (t->word_bytes == word_bytes) typen.push_back(t);
  if (typen.empty())
    for (const IcTyp& t : kIcTypen)
      if (t.word_bytes == word_bytes) typen.push_back(&t);
  return typen;
}

// Polls the device address until the chip answers after a write: the time from the stop to the
// first acknowledge. Each poll is one device address on the bus, so the time is exact to one
// poll's length.
BusResult zyklus_messen(ChipBus& chip, Clock& clock, double& ms) {
  const Clock::duration anfang = clock.now();
  for (;;) {
    BusResult r = chip.present(0);
    const Clock::duration jetzt = clock.now();
    if (r.ok()) {
      ms = std::chrono::duration<double, std::milli>(jetzt - anfang).count();
      return r;
    }
    if (r.kind != BusResult::Kind::NoAckDevice) return r;
    if (jetzt - anfang > kZyklusGrenze) {
      r.kind = BusResult::Kind::TimedOut;
      return r;
    }
  }
}

// One byte at address 0 through one address byte: [device, 0, wert]. A chip of two address
// bytes takes 0 and wert as its address and, with no data before the stop, writes nothing.
BusResult ein_adressbyte_schreiben(Bus& bus, uint8_t device, uint8_t wert) {
  std::array<uint8_t, 2> daten{0, wert};
  const std::array<I2cMessage, 1> msg{{{device, false, daten}}};
  return bus.transfer(msg);
}

// The page size whose roll-over explains what a write of test[0..L) at address 0 left: within a
// page of p bytes, the last p bytes written land on its start, and the cells from p on keep their
// old content.
int seite_deuten(std::span<const uint8_t> alt, std::span<const uint8_t> test,
                 std::span<const uint8_t> gelesen) {
  const std::size_t l = test.size();
  for (std::size_t p = l; p >= 1; p /= 2) {
    bool passt = true;
    for (std::size_t i = 0; i < l && passt; ++i)
      passt = gelesen[i] == (i < p ? test[l - p + i] : alt[i]);
    if (passt) return static_cast<int>(p);
  }
  return 0;
}

}  // namespace

Schreibtest schreibtest(
    Bus& bus, Clock& clock, const Erkennung& e, uint8_t device_code, uint8_t chip_select,
    const std::function<bool(std::span<const uint8_t>, const IcTyp&)>& sichern) {
  Schreibtest t;
  const auto basis = static_cast<uint8_t>((device_code & 0x0F) << 3);
  // A chip of unknown width reads as one value everywhere (else reading had told): its content
  // is kept as read through two address bytes, where a chip of one takes the second as data
  // that the repeated start drops, and reads from address 0 all the same.
  int breite = e.word_bytes;
  const std::vector<const IcTyp*> zwei = der_breite(e, 2);
  const bool zwei_moeglich =
      breite == 2 ||
      (breite == 0 && std::any_of(e.kandidaten.begin(), e.kandidaten.end(),
                                  [](const IcTyp* k) { return k->word_bytes == 2; }));
  const IcTyp& gross = zwei_moeglich ? *zwei.back() : *der_breite(e, 1).back();
  std::vector<uint8_t> alt(static_cast<std::size_t>(gross.bytes));
  {
    ChipBus chip(bus, gross, device_code, 0, chip_select);
    if (BusResult r = chip.read(0, alt); !r.ok()) return t.bus = r, t;
  }
  if (!sichern(alt, gross)) {
    t.abgebrochen = true;
    return t;
  }
  std::vector<std::string> schritte;

  if (breite == 0) {
    // One test byte through one address byte: only a chip of one address byte takes it.
    const uint8_t u = alt[0];
    const auto v = static_cast<uint8_t>(u ^ 0xA5);
    std::array<uint8_t, 1> zurueck{};
    if (BusResult r = ein_adressbyte_schreiben(bus, basis, v); !r.ok()) return t.bus = r, t;
    ChipBus klein(bus, *der_breite(e, 1).front(), device_code);
    if (BusResult r = klein.wait_ready(0); !r.ok()) return t.bus = r, t;
    if (BusResult r = random_read(bus, basis, 0, 1, zurueck); !r.ok()) return t.bus = r, t;
    if (zurueck[0] == v) {
      breite = 1;
      if (BusResult r = ein_adressbyte_schreiben(bus, basis, u); !r.ok()) return t.bus = r, t;
      if (BusResult r = klein.wait_ready(0); !r.ok()) return t.bus = r, t;
    } else {
      breite = 2;
    }
    schritte.push_back(std::string("Testbyte mit einem Adressbyte ") +
                       (breite == 1 ? "angenommen: ein Adressbyte" : "nicht angenommen"));
  }

  // The size: a new byte at address 0 appears again at the first candidate size that mirrors
  // it; a larger chip keeps there the old byte that made reading unsure.
  const std::vector<const IcTyp*> typen = der_breite(e, breite);
  const IcTyp& groesster = *typen.back();
  ChipBus gross_bus(bus, groesster, device_code, 0, chip_select);
  const uint8_t alt0 = alt[0];
  const auto v = static_cast<uint8_t>(alt0 ^ 0x5A);
  const std::array<uint8_t, 1> neu0{v};
  if (BusResult r = gross_bus.write_waited(0, neu0); !r.ok()) return t.bus = r, t;
  std::array<uint8_t, 1> b{};
  if (BusResult r = gross_bus.read(0, b); !r.ok()) return t.bus = r, t;
  if (b[0] != v) {
    t.schreibgeschuetzt = true;
    t.beleg =
        "Schreibtest: das Testbyte an Adresse 0000h ändert sich nicht → der Chip ist "
        "schreibgeschützt (WP-Anschluss an VCC?); der Typ bleibt offen";
    return t;
  }
  t.typ = &groesster;
  for (const IcTyp* k : typen) {
    if (k == &groesster) break;
    if (BusResult r = gross_bus.read(static_cast<uint32_t>(k->bytes), b); !r.ok())
      return t.bus = r, t;
    if (b[0] == v) {
      t.typ = k;
      break;
    }
  }
  const std::array<uint8_t, 1> alt0_span{alt0};
  if (BusResult r = gross_bus.write_waited(0, alt0_span); !r.ok()) return t.bus = r, t;
  if (typen.size() > 1)
    schritte.push_back(t.typ == &groesster
                           ? "Testbyte an 0000h erscheint nirgends wieder → " +
                                 std::to_string(static_cast<std::size_t>(groesster.bytes)) +
                                 " Bytes"
                           : "Testbyte an 0000h erscheint wieder ab " +
                                 std::to_string(static_cast<std::size_t>(t.typ->bytes)) + " Bytes");

  // The page size and the write cycle: twice the row's page written at once from address 0.
  const auto l = static_cast<std::size_t>(std::min({2 * t.typ->page_size, 256, t.typ->bytes}));
  std::vector<uint8_t> test(l);
  for (std::size_t i = 0; i < l; ++i) {
    // Every value once in 256 bytes: no roll-over can leave the same bytes as another.
    test[i] = static_cast<uint8_t>(i * 37 + 11);
    if (test[i] == alt[i]) test[i] ^= 0x80;
  }
  ChipBus lauf(bus, *t.typ, device_code, static_cast<int>(l), chip_select);
  if (BusResult r = lauf.write(0, test); !r.ok()) return t.bus = r, t;
  if (BusResult r = zyklus_messen(lauf, clock, t.write_cycle_ms); !r.ok()) return t.bus = r, t;
  std::vector<uint8_t> gelesen(l);
  if (BusResult r = lauf.read(0, gelesen); !r.ok()) return t.bus = r, t;
  t.page_size = seite_deuten(alt, test, gelesen);

  // Everything back, in pages the chip takes, and the whole chip read against what it held (a
  // chip of unknown width read as one value throughout).
  const std::size_t n = static_cast<std::size_t>(t.typ->bytes);
  if (alt.size() < n) alt.resize(n, alt[0]);
  const int seite = t.page_size > 0 ? std::min(t.page_size, t.typ->page_size) : 1;
  ChipBus zurueck(bus, *t.typ, device_code, seite, chip_select);
  for (std::size_t a = 0; a < l; a += static_cast<std::size_t>(seite)) {
    const std::span<const uint8_t> stueck(alt.data() + a, static_cast<std::size_t>(seite));
    if (BusResult r = zurueck.write_waited(static_cast<uint32_t>(a), stueck); !r.ok())
      return t.bus = r, t;
  }
  std::vector<uint8_t> ende(n);
  if (BusResult r = zurueck.read(0, ende); !r.ok()) return t.bus = r, t;
  for (std::size_t a = 0; a < n; ++a)
    if (ende[a] != alt[a]) t.nicht_zurueck.push_back(static_cast<uint32_t>(a));

  schritte.push_back(
      t.page_size > 0 ? "Seite " + std::to_string(static_cast<std::size_t>(t.page_size)) + " Bytes"
                      : "Seitengröße nicht zu erkennen");
  schritte.push_back("Schreibzyklus " + dezimal_komma(t.write_cycle_ms, 1) + " ms");
  t.beleg = "Schreibtest: ";
  for (std::size_t i = 0; i < schritte.size(); ++i)
    t.beleg += (i ? "; " : "") + schritte[i];
  t.beleg += " → " + std::string(t.typ->name) + ", sicher";
  return t;
}

}  // namespace zub

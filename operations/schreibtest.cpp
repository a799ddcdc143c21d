// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/schreibtest.h"

#include <algorithm>
#include <array>

#include "bus/chip_bus.h"
#include "common/message.h"
#include "common/zahl_lesen.h"
#include "operations/operations.h"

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
  // The content as the largest candidate of a width reads it, by the read a burn keeps as its
  // backup: a chip that stops answering on the way fails it instead of leaving bytes nobody
  // sent. Nothing is written before both widths that remain are read.
  auto einlesen = [&](int word_bytes, std::vector<uint8_t>& inhalt) -> const IcTyp* {
    const IcTyp& als = *der_breite(e, word_bytes).back();
    inhalt.assign(static_cast<std::size_t>(als.bytes), 0);
    ChipBus chip(bus, als, device_code, 0, chip_select);
    StillerHost still;
    t.lesen = fast_read(chip, still, inhalt);
    return t.lesen.ok() ? &als : nullptr;
  };
  int breite = e.word_bytes;
  // A chip whose width reading could not tell is read both ways: through the width it has it
  // reads as it is, through the other its address counter runs on by a byte or stays where it
  // was. Both are kept where they differ, as the write that tells the width is the first.
  std::vector<uint8_t> eins, zwei;
  const IcTyp* als_eins = nullptr;
  const IcTyp* als_zwei = nullptr;
  if (breite != 1 && !(als_zwei = einlesen(2, zwei))) return t;
  if (breite != 2 && !(als_eins = einlesen(1, eins))) return t;
  const bool beide_gleich = als_eins && als_zwei && eins.size() <= zwei.size() &&
                            std::equal(eins.begin(), eins.end(), zwei.begin());
  if ((als_zwei && !sichern(zwei, *als_zwei)) ||
      (als_eins && !beide_gleich && !sichern(eins, *als_eins))) {
    t.abgebrochen = true;
    return t;
  }
  std::vector<std::string> schritte;

  if (breite == 0) {
    // One test byte through one address byte: only a chip of one address byte takes it, and
    // only its address 0 changes, which the reading through one address byte holds.
    const uint8_t u = eins[0];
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
    schritte.emplace_back(breite == 1
                              ? tr("Testbyte mit einem Adressbyte angenommen: ein Adressbyte")
                              : tr("Testbyte mit einem Adressbyte nicht angenommen"));
  }
  // From here on the content is the reading of the width found, and its backup the one that
  // holds it.
  std::vector<uint8_t> alt = breite == 1 ? std::move(eins) : std::move(zwei);
  t.gesichert_als = breite == 1 && !beide_gleich ? als_eins : als_zwei ? als_zwei : als_eins;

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
        tr("Schreibtest: das Testbyte an Adresse 0000h ändert sich nicht → der Chip ist "
           "schreibgeschützt (WP-Anschluss an VCC?); der Typ bleibt offen");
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
                           ? fill(tr("Testbyte an 0000h erscheint nirgends wieder → %s Bytes"),
                                  {std::to_string(static_cast<std::size_t>(groesster.bytes))})
                           : fill(tr("Testbyte an 0000h erscheint wieder ab %s Bytes"),
                                  {std::to_string(static_cast<std::size_t>(t.typ->bytes))}));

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

  // What the test wrote back from the bytes read at those addresses, in pages the chip takes,
  // and the whole chip read against what it held.
  const std::size_t n = static_cast<std::size_t>(t.typ->bytes);
  const int seite = t.page_size > 0 ? std::min(t.page_size, t.typ->page_size) : 1;
  ChipBus zurueck(bus, *t.typ, device_code, seite, chip_select);
  for (std::size_t a = 0; a < l; a += static_cast<std::size_t>(seite)) {
    const std::span<const uint8_t> stueck(alt.data() + a, static_cast<std::size_t>(seite));
    if (BusResult r = zurueck.write_waited(static_cast<uint32_t>(a), stueck); !r.ok())
      return t.bus = r, t;
  }
  std::vector<uint8_t> ende(n);
  if (BusResult r = zurueck.read(0, ende); !r.ok()) return t.bus = r, t;
  // A chip that fell silent in the read left bytes of the bus's pull-up, which a blank chip
  // holds too: it answers its address after the read, or the read counts for nothing.
  if (BusResult r = zurueck.present(0); !r.ok()) return t.bus = r, t;
  for (std::size_t a = 0; a < n; ++a)
    if (ende[a] != alt[a]) t.nicht_zurueck.push_back(static_cast<uint32_t>(a));

  // Where no roll-over shows within the bytes written, the page is at least that long.
  t.seite_mindestens = t.page_size == static_cast<int>(l);
  const std::string seite_bytes = std::to_string(static_cast<std::size_t>(t.page_size));
  schritte.push_back(t.page_size <= 0     ? std::string(tr("Seitengröße nicht zu erkennen"))
                     : t.seite_mindestens ? fill(tr("Seite mindestens %s Bytes"), {seite_bytes})
                                          : fill(tr("Seite %s Bytes"), {seite_bytes}));
  schritte.push_back(fill(tr("Schreibzyklus %s ms"), {dezimal_komma(t.write_cycle_ms, 1)}));
  std::string liste;
  for (std::size_t i = 0; i < schritte.size(); ++i)
    liste += (i ? "; " : "") + schritte[i];
  t.beleg = fill(tr("Schreibtest: %s → %s, sicher"), {liste, t.typ->name});
  return t;
}

}  // namespace zub

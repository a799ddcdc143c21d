// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/erkennung.h"

#include "drivers/programmer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <utility>

#include "common/message.h"

namespace zub {

namespace {

constexpr std::size_t kProbe = 32;  // bytes of each comparison: chance equality is out of reach

std::string hex(uint8_t adresse) {
  char puffer[8];
  std::snprintf(puffer, sizeof puffer, "%02Xh", adresse);
  return puffer;
}

BusResult antwortet(Bus& bus, uint8_t adresse) {
  uint8_t byte = 0;
  const bool lesen = !bus.zero_length_writes();
  const std::array<I2cMessage, 1> poll{
      {{adresse, lesen, lesen ? std::span<uint8_t>(&byte, 1) : std::span<uint8_t>()}}};
  return bus.transfer(poll);
}

// The chip as a run of cells read through one kind of addressing: the address bits above the
// word address go into the device address, as the types of that width take them.
class Leser {
 public:
  Leser(Bus& bus, uint8_t device_code, uint8_t chip_select, const std::vector<uint8_t>& antworten)
      : bus_(bus),
        basis_(static_cast<uint8_t>((device_code & 0x0F) << 3)),
        chip_select_(chip_select & 7),
        antworten_(antworten) {}

  uint8_t device(int word_bytes, uint32_t adresse) const {
    const uint32_t hoch = (adresse >> (8 * word_bytes)) & 7;
    // The pins A2 A1 A0 are address bits on the types of two word-address bytes only.
    const uint32_t pins = word_bytes == 2 ? chip_select_ : 0;
    return static_cast<uint8_t>(basis_ | ((hoch | pins) & 7));
  }
  bool antwortet(int word_bytes, uint32_t adresse) const {
    return std::find(antworten_.begin(), antworten_.end(), device(word_bytes, adresse)) !=
           antworten_.end();
  }
  // kProbe bytes from adresse.
  BusResult lesen(int word_bytes, uint32_t adresse, std::vector<uint8_t>& out) {
    out.assign(kProbe, 0);
    return random_read(bus_, device(word_bytes, adresse), adresse, word_bytes, out);
  }

 private:
  Bus& bus_;
  uint8_t basis_;
  uint8_t chip_select_;
  const std::vector<uint8_t>& antworten_;
};

// Whether reading with word_bytes address bytes behaves as addressing does: the same address
// twice gives the same bytes, another address other bytes. Given the other width, a chip follows
// its address counter instead (see SimulatedChip), and the same address does not come back.
BusResult breite_passt(Leser& leser, int word_bytes, bool& passt) {
  std::vector<uint8_t> a, b, a2;
  for (auto [adresse, out] :
       {std::pair<uint32_t, std::vector<uint8_t>*>{0x00, &a}, {0x40, &b}, {0x00, &a2}}) {
    BusResult r = leser.lesen(word_bytes, adresse, *out);
    if (!r.ok()) return r;
  }
  passt = a == a2 && a != b;
  return {};
}

// Whether bytes read are a pattern rather than data: one value, a constant step from byte to
// byte (the address counted), or a short run of up to eight bytes over and over.
bool muster(const std::vector<uint8_t>& b) {
  bool schritt = true;
  for (std::size_t i = 2; i < b.size() && schritt; ++i)
    schritt = static_cast<uint8_t>(b[i] - b[i - 1]) == static_cast<uint8_t>(b[1] - b[0]);
  if (schritt) return true;
  for (std::size_t p = 1; p <= 8; ++p) {
    bool wiederholt = true;
    for (std::size_t i = p; i < b.size() && wiederholt; ++i)
      wiederholt = b[i] == b[i - p];
    if (wiederholt) return true;
  }
  return false;
}

struct Groesse {
  std::vector<const IcTyp*> kandidaten;
  std::string beleg;
};

// The size among the types of one width: the first candidate size at which the content appears
// again (a mirror) or the device address falls silent.
BusResult groesse_finden(Leser& leser, int word_bytes, Groesse& g) {
  std::vector<const IcTyp*> typen;
  for (const IcTyp& t : kIcTypen)
    if (t.word_bytes == word_bytes) typen.push_back(&t);
  std::vector<uint8_t> anfang, dort;
  if (BusResult r = leser.lesen(word_bytes, 0, anfang); !r.ok()) return r;
  // The types that remain when the content repeats at every size read: all whose addresses
  // answer, up to where they fall silent.
  auto alle_bis_zur_stille = [&](uint32_t ab) {
    for (const IcTyp* t : typen) {
      if (static_cast<uint32_t>(t->bytes) < ab) continue;
      g.kandidaten.push_back(t);
      if (!leser.antwortet(word_bytes, static_cast<uint32_t>(t->bytes))) break;
    }
  };
  for (std::size_t i = 0; i < typen.size(); ++i) {
    const IcTyp* t = typen[i];
    const auto groesse = static_cast<uint32_t>(t->bytes);
    if (i + 1 == typen.size()) {
      g.kandidaten = {t};
      g.beleg =
          fill(tr("Inhalt wiederholt sich nicht innerhalb %s Bytes"), {std::to_string(groesse)});
      return {};
    }
    if (!leser.antwortet(word_bytes, groesse)) {
      g.kandidaten = {t};
      g.beleg = fill(tr("ab %s Bytes antwortet keine Adresse"), {std::to_string(groesse)});
      return {};
    }
    if (BusResult r = leser.lesen(word_bytes, groesse, dort); !r.ok()) return r;
    if (dort != anfang) continue;
    // A mirror: the chip ends here, unless the content repeated already at half the distance,
    // which the previous size showed (or, for the smallest, one more read shows).
    bool haelfte_gleich = false;
    if (i == 0) {
      if (BusResult r = leser.lesen(word_bytes, groesse / 2, dort); !r.ok()) return r;
      haelfte_gleich = dort == anfang;
    }
    if (haelfte_gleich) {
      alle_bis_zur_stille(0);
      g.beleg = fill(tr("Inhalt wiederholt sich schon nach %s Bytes, die Größe ist so nicht zu "
                        "erkennen"),
                     {std::to_string(groesse / 2)});
      return {};
    }
    // A record kept twice repeats at its first bytes only: a mirror repeats the chip's last
    // bytes before the size as well, one size further on.
    std::vector<uint8_t> ende, ende_dort;
    const uint32_t zweites = groesse - static_cast<uint32_t>(kProbe);
    if (!leser.antwortet(word_bytes, groesse + zweites)) continue;
    if (BusResult r = leser.lesen(word_bytes, zweites, ende); !r.ok()) return r;
    if (BusResult r = leser.lesen(word_bytes, groesse + zweites, ende_dort); !r.ok()) return r;
    if (ende != ende_dort) continue;
    // Content written as a pattern (a fill, a checkerboard, a count of the address) repeats
    // wherever the pattern does, in a larger chip too: the addresses that answer beyond it leave
    // those types open.
    if (muster(anfang) && muster(ende)) {
      alle_bis_zur_stille(groesse);
      g.beleg = fill(tr("Inhalt wiederholt sich ab %s Bytes, doch als Muster, das auch so "
                        "gespeichert sein kann; die Größe ist so nicht zu erkennen"),
                     {std::to_string(groesse)});
      return {};
    }
    g.kandidaten = {t};
    g.beleg = fill(tr("Inhalt wiederholt sich ab %s Bytes"), {std::to_string(groesse)});
    return {};
  }
  return {};
}

std::string adressen_text(const std::vector<uint8_t>& a) {
  bool lueckenlos = a.size() > 2;
  for (std::size_t i = 1; i < a.size(); ++i)
    lueckenlos = lueckenlos && a[i] == a[i - 1] + 1;
  if (a.size() == 1) return fill(tr("Adresse %s antwortet"), {hex(a[0])});
  if (lueckenlos) return fill(tr("Adressen %s antworten"), {hex(a.front()) + "–" + hex(a.back())});
  std::string liste;
  for (std::size_t i = 0; i < a.size(); ++i)
    liste += (i ? ", " : "") + hex(a[i]);
  return fill(tr("Adressen %s antworten"), {liste});
}

}  // namespace

BusResult random_read(Bus& bus, uint8_t device, uint32_t word_address, int word_bytes,
                      std::span<uint8_t> out) {
  std::array<uint8_t, 2> wort{static_cast<uint8_t>(word_address >> 8),
                              static_cast<uint8_t>(word_address)};
  const std::span<uint8_t> wort_span =
      word_bytes == 2 ? std::span<uint8_t>(wort) : std::span<uint8_t>(wort).subspan(1);
  const std::array<I2cMessage, 2> msgs{{{device, false, wort_span}, {device, true, out}}};
  return bus.transfer(msgs);
}

std::vector<uint8_t> bus_abtasten(Bus& bus, uint8_t von, uint8_t bis, BusResult& fehler) {
  fehler = {};
  std::vector<uint8_t> antworten;
  for (unsigned a = von; a <= bis; ++a) {
    const BusResult r = antwortet(bus, static_cast<uint8_t>(a));
    if (r.ok()) {
      antworten.push_back(static_cast<uint8_t>(a));
    } else if (r.kind != BusResult::Kind::NoAckDevice) {
      fehler = r;
      break;
    }
  }
  return antworten;
}

std::vector<std::string> abtastung_deuten(const std::vector<uint8_t>& antworten) {
  std::vector<std::string> zeilen;
  const auto hat = [&](uint8_t a) {
    return std::find(antworten.begin(), antworten.end(), a) != antworten.end();
  };
  const auto eeproms = std::count_if(antworten.begin(), antworten.end(),
                                     [](uint8_t a) { return a >= 0x50 && a <= 0x57; });
  if (antworten.empty())
    zeilen.emplace_back(
        tr("Keine Adresse antwortet: kein Chip im Sockel, oder er ist nicht verbunden."));
  if (eeproms > 0) zeilen.emplace_back(tr("50h–57h: der Bereich der seriellen EEPROMs (24Cxx)."));
  if (eeproms == 8)
    zeilen.emplace_back(
        tr("Acht Antworten bei 50h–57h: ein 24C16, ein kleinerer Typ, dessen Adressstifte nicht "
           "zählen, oder acht kleine Chips; \"zub detect\" sagt, welcher."));
  else if (eeproms > 1)
    zeilen.emplace_back(
        tr("Mehrere Antworten bei 50h–57h: ein 24C04, 24C08, 24C1024 oder 24M02 "
           "(ein Adressbit im Geräteadressbyte) oder mehrere Chips."));
  if (hat(0x68))
    zeilen.emplace_back(
        hat(0x57) ? tr("68h neben 57h: ein Uhrenmodul (DS1307, DS3231) mit seinem EEPROM.")
                  : tr("68h: meist eine Echtzeituhr (DS1307, DS3231)."));
  return zeilen;
}

bool gleichfoermig(Bus& bus, uint8_t device_code) {
  std::vector<uint8_t> gelesen;
  const std::vector<uint8_t> basis{static_cast<uint8_t>((device_code & 0x0F) << 3)};
  Leser leser(bus, device_code, 0, basis);
  if (!leser.lesen(1, 0, gelesen).ok()) return false;
  return std::all_of(gelesen.begin(), gelesen.end(), [&](uint8_t b) { return b == gelesen[0]; });
}

std::string kandidaten_text(const std::vector<const IcTyp*>& kandidaten) {
  if (kandidaten.size() == 1) return fill(tr("%s, sicher"), {kandidaten[0]->name});
  std::string liste;
  for (std::size_t i = 0; i < kandidaten.size(); ++i)
    liste += (i ? ", " : "") + std::string(kandidaten[i]->name);
  return fill(tr("unsicher, es bleiben %s"), {liste});
}

Erkennung chip_erkennen(Bus& bus, uint8_t device_code, uint8_t chip_select) {
  Erkennung e;
  const auto basis = static_cast<uint8_t>((device_code & 0x0F) << 3);
  e.antworten = bus_abtasten(bus, basis, static_cast<uint8_t>(basis + 7), e.bus);
  if (!e.bus.ok()) return e;
  if (e.antworten.empty()) {
    e.bus.kind = BusResult::Kind::NoAckDevice;
    return e;
  }
  Leser leser(bus, device_code, chip_select, e.antworten);
  // One address byte first: a chip of two takes one and a repeated start as an incomplete
  // address and changes nothing, while a chip of one takes the second of two as a data byte (which
  // the repeated start drops). Where one byte behaves as addressing does, two cannot (the first of
  // them would be the whole address), so the chip is not asked with two.
  bool eins = false, zwei = false;
  if (BusResult r = breite_passt(leser, 1, eins); !r.ok()) return e.bus = r, e;
  if (!eins)
    if (BusResult r = breite_passt(leser, 2, zwei); !r.ok()) return e.bus = r, e;
  e.word_bytes = eins == zwei ? 0 : (eins ? 1 : 2);
  std::string breite(e.word_bytes == 1   ? tr("ein Adressbyte")
                     : e.word_bytes == 2 ? tr("zwei Adressbytes")
                                         : tr("Adressbreite nicht zu erkennen"));
  std::vector<std::string> groessen;
  for (int w : {1, 2}) {
    if (e.word_bytes != 0 && e.word_bytes != w) continue;
    Groesse g;
    if (BusResult r = groesse_finden(leser, w, g); !r.ok()) return e.bus = r, e;
    e.kandidaten.insert(e.kandidaten.end(), g.kandidaten.begin(), g.kandidaten.end());
    groessen.push_back(e.word_bytes != 0 ? g.beleg
                       : w == 1          ? fill(tr("mit einem Adressbyte %s"), {g.beleg})
                                         : fill(tr("mit zwei Adressbytes %s"), {g.beleg}));
  }
  std::sort(e.kandidaten.begin(), e.kandidaten.end(),
            [](const IcTyp* a, const IcTyp* b) { return a->bytes < b->bytes; });
  e.beleg = adressen_text(e.antworten) + "; " + breite;
  for (const std::string& g : groessen)
    e.beleg += "; " + g;
  e.beleg += " → " + kandidaten_text(e.kandidaten);
  return e;
}

Erkennung detect_chip(Programmer& hardware, const ChipSpec& chip) {
  BusResult probe = hardware.bus().probe();
  if (!probe.ok()) {
    if (probe.reason.empty()) probe.reason = hardware.hinweis();
    Erkennung e;
    e.bus = std::move(probe);
    return e;
  }
  return chip_erkennen(hardware.bus(), chip.device_code, chip.chip_select);
}

}  // namespace zub

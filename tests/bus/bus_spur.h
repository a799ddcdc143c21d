// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the simulated adapter's bus trace into transactions, so tests assert what the chip
// was told (device address, word address, data) rather than the raw events.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "drivers/sim/sim_adapter.h"

namespace zub {

// From one start (or repeated start) to the next start or stop.
struct Abschnitt {
  bool wiederholt = false;  // began with a repeated start
  std::vector<BusEvent> bytes;
  bool stop = false;  // ended by a stop
  Clock::duration stop_zeit{0};
};

inline std::vector<Abschnitt> abschnitte(const std::deque<BusEvent>& spur) {
  std::vector<Abschnitt> a;
  for (const BusEvent& e : spur) {
    switch (e.kind) {
      case BusEvent::Kind::Start:
      case BusEvent::Kind::RepeatedStart:
        a.push_back({e.kind == BusEvent::Kind::RepeatedStart, {}, false, {}});
        break;
      case BusEvent::Kind::Stop:
        if (!a.empty()) {
          a.back().stop = true;
          a.back().stop_zeit = e.at;
        }
        break;
      case BusEvent::Kind::ByteToChip:
      case BusEvent::Kind::ByteFromChip:
        if (!a.empty()) a.back().bytes.push_back(e);
        break;
      case BusEvent::Kind::Violation:
        break;
    }
  }
  return a;
}

inline std::vector<std::string> verstoesse(const std::deque<BusEvent>& spur) {
  std::vector<std::string> v;
  for (const BusEvent& e : spur)
    if (e.kind == BusEvent::Kind::Violation) v.push_back(e.what);
  return v;
}

// A byte write as the chip took it: device address (write), word address, data, then a stop.
struct Schreibvorgang {
  uint8_t geraet, wort, daten;
  Clock::duration geraet_zeit, stop_zeit;
  bool operator==(const Schreibvorgang& o) const {
    return geraet == o.geraet && wort == o.wort && daten == o.daten;
  }
};

// A random read: device address (write), word address, repeated start, device address (read),
// one byte out without the master's acknowledge, stop.
struct Lesevorgang {
  uint8_t geraet, wort, geraet_lesen, daten;
  bool operator==(const Lesevorgang&) const = default;
};

struct burn_trace {
  std::vector<Schreibvorgang> schreiben;
  int fehlversuche = 0;           // device addresses not acknowledged
  std::vector<std::string> rest;  // anything else, as compact text
};

inline std::string kompakt(const Abschnitt& a) {
  std::string s = a.wiederholt ? "Sr" : "S";
  for (const BusEvent& e : a.bytes)
    s += " " + kompakt(e);
  if (a.stop) s += " P";
  return s;
}

inline burn_trace burn_spur(const std::deque<BusEvent>& spur) {
  burn_trace b;
  for (const Abschnitt& a : abschnitte(spur)) {
    if (a.bytes.size() == 1 && !a.bytes[0].ack && !a.stop) {
      ++b.fehlversuche;
    } else if (a.bytes.size() == 3 && a.stop && a.bytes[0].ack && a.bytes[1].ack &&
               a.bytes[2].ack && a.bytes[2].kind == BusEvent::Kind::ByteToChip) {
      b.schreiben.push_back(
          {a.bytes[0].byte, a.bytes[1].byte, a.bytes[2].byte, a.bytes[0].at, a.stop_zeit});
    } else {
      b.rest.push_back(kompakt(a));
    }
  }
  return b;
}

struct read_trace {
  std::vector<Lesevorgang> lesen;
  std::vector<std::string> rest;
};

inline read_trace lese_spur(const std::deque<BusEvent>& spur) {
  read_trace l;
  const std::vector<Abschnitt> a = abschnitte(spur);
  for (size_t i = 0; i < a.size(); ++i) {
    const Abschnitt& x = a[i];
    if (i + 1 < a.size() && x.bytes.size() == 2 && !x.stop && x.bytes[0].ack && x.bytes[1].ack) {
      const Abschnitt& y = a[i + 1];
      if (y.wiederholt && y.stop && y.bytes.size() == 2 && y.bytes[0].ack &&
          y.bytes[1].kind == BusEvent::Kind::ByteFromChip && !y.bytes[1].ack) {
        l.lesen.push_back({x.bytes[0].byte, x.bytes[1].byte, y.bytes[0].byte, y.bytes[1].byte});
        ++i;
        continue;
      }
    }
    l.rest.push_back(kompakt(x));
  }
  return l;
}

}  // namespace zub

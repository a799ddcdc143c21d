// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader of the bus trace files: parses the VCD and decodes SCL and SDA the way a logic
// analyser does, one sample per timestamp, into the same compact events as the simulated
// adapter's monitor ("S A0+ 05+ 41+ P", "<41-" for a byte from the chip).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zub::test {

struct VcdEreignis {
  std::string text;  // compact form
  int64_t t;         // in the file's timescale (ns)
};

struct VcdDatei {
  std::string timescale;
  std::map<std::string, std::string> namen;  // name -> identifier
  std::map<std::string, int> breiten;        // name -> width
  // Per timestamp the values of the signals (by name) after it, for SCL/SDA/SDA_OUT/STATUS.
  struct Schritt {
    int64_t t;
    std::map<std::string, std::string> werte;  // only the signals changed at t
  };
  std::vector<Schritt> schritte;
  bool zeiten_steigen = true;
  std::string fehler;  // a line the reader did not understand
};

inline VcdDatei vcd_parsen(const std::string& text) {
  VcdDatei d;
  std::istringstream in(text);
  std::string zeile;
  std::map<std::string, std::string> id_name;
  bool kopf = true;
  std::optional<int64_t> zeit;
  while (std::getline(in, zeile)) {
    if (zeile.empty()) continue;
    if (kopf) {
      std::istringstream w(zeile);
      std::string a;
      w >> a;
      if (a == "$timescale") {
        std::string n, u;
        w >> n >> u;
        d.timescale = n + " " + u;
      } else if (a == "$var") {
        std::string typ, id, name;
        int breite = 0;
        w >> typ >> breite >> id >> name;
        id_name[id] = name;
        d.namen[name] = id;
        d.breiten[name] = breite;
      } else if (a == "$enddefinitions") {
        kopf = false;
      }
      continue;
    }
    if (zeile[0] == '#') {
      const int64_t t = std::stoll(zeile.substr(1));
      if (zeit && t <= *zeit) d.zeiten_steigen = false;
      zeit = t;
      d.schritte.push_back({t, {}});
      continue;
    }
    if (zeile[0] == '$') continue;  // $dumpvars, $end
    if (d.schritte.empty()) d.schritte.push_back({0, {}});
    std::string wert, id;
    if (zeile[0] == 'b') {
      const auto blank = zeile.find(' ');
      wert = zeile.substr(1, blank - 1);
      id = zeile.substr(blank + 1);
    } else {
      wert = zeile.substr(0, 1);
      id = zeile.substr(1);
    }
    if (!id_name.count(id)) {
      d.fehler = zeile;
      continue;
    }
    d.schritte.back().werte[id_name[id]] = wert;
  }
  return d;
}

// The two-wire decoding of SCL and SDA.
inline std::vector<VcdEreignis> vcd_dekodieren(const VcdDatei& d) {
  std::vector<VcdEreignis> ev;
  std::string scl = "x", sda = "x";
  bool transaktion = false, erstes = true, lesen = false;
  int bits = 0;
  unsigned byte = 0;
  auto hex = [](unsigned b) {
    const char* z = "0123456789ABCDEF";
    return std::string{z[(b >> 4) & 15], z[b & 15]};
  };
  for (const auto& s : d.schritte) {
    const std::string scl_neu = s.werte.count("SCL") ? s.werte.at("SCL") : scl;
    const std::string sda_neu = s.werte.count("SDA") ? s.werte.at("SDA") : sda;
    if (scl == "1" && scl_neu == "1" && sda != sda_neu && sda != "x") {
      if (sda_neu == "0") {
        ev.push_back({transaktion ? "Sr" : "S", s.t});
        transaktion = true;
      } else if (transaktion) {
        ev.push_back({"P", s.t});
        transaktion = false;
      }
      bits = 0;
      byte = 0;
      erstes = true;
      lesen = false;
    } else if (scl == "0" && scl_neu == "1" && transaktion) {
      const bool b = sda_neu == "1";
      if (++bits <= 8) {
        byte = (byte << 1) | (b ? 1 : 0);
      } else {
        const bool ack = !b;
        std::string text;
        if (erstes) {
          lesen = ack && (byte & 1);
          erstes = false;
          text = hex(byte);
        } else {
          text = (lesen ? "<" : "") + hex(byte);
        }
        ev.push_back({text + (ack ? "+" : "-"), s.t});
        bits = 0;
        byte = 0;
      }
    }
    scl = scl_neu;
    sda = sda_neu;
  }
  return ev;
}

// The status byte assembled from STATUS7 ... STATUS0 at each timestamp where a bit of it changed.
inline std::vector<std::string> status_werte(const VcdDatei& d) {
  std::string byte = "xxxxxxxx";
  std::vector<std::string> werte;
  for (const auto& s : d.schritte) {
    bool geaendert = false;
    for (int i = 0; i < 8; ++i) {
      const auto it = s.werte.find("STATUS" + std::to_string(i));
      if (it == s.werte.end()) continue;
      byte[7 - i] = it->second[0];
      geaendert = true;
    }
    if (geaendert) werte.push_back(byte);
  }
  return werte;
}

inline std::string kompakt(const std::vector<VcdEreignis>& ev) {
  std::string s;
  for (const auto& e : ev)
    s += (s.empty() ? "" : " ") + e.text;
  return s;
}

}  // namespace zub::test

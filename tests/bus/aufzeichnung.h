// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the bus layer: a port that records every register access and answers status
// reads from a script, a clock that records every wait, and error windows as two flags. All of
// them write into one log, so a test compares the bus traffic as one line of text:
// "D1" / "S0" a write of the clock / data line register, "R" a status read, "W5" a wait of 5 µs,
// "IC_Fehler" / "Fehler_Fenster" the error windows shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "bus/byte_walk.h"
#include "common/clock.h"
#include "common/modul.h"
#include "ports/port.h"

namespace zub {

struct Zugriff {
  bool schreiben;
  int32_t adresse;
  uint8_t wert;
  bool operator==(const Zugriff&) const = default;
};

struct Aufzeichnung {
  std::vector<std::string> ereignisse;
  std::vector<Zugriff> zugriffe;  // every access that reached the backend

  std::string text() const {
    std::string s;
    for (const std::string& e : ereignisse) {
      if (!s.empty()) s += ' ';
      s += e;
    }
    return s;
  }
  int anzahl(const std::string& e) const {
    int n = 0;
    for (const std::string& x : ereignisse)
      n += x == e;
    return n;
  }
  std::vector<int> wartezeiten() const {
    std::vector<int> w;
    for (const std::string& e : ereignisse)
      if (e[0] == 'W') w.push_back(std::stoi(e.substr(1)));
    return w;
  }
  void leeren() {
    ereignisse.clear();
    zugriffe.clear();
  }
};

// Status reads come from the script in order; once it is used up, every read gives `danach`.
class AufzeichnenderPort final : public Port {
 public:
  AufzeichnenderPort(Aufzeichnung& log, int32_t basis) : log_(log), basis_(basis) {}

  std::deque<uint8_t> status;
  uint8_t danach = 0;

 protected:
  uint8_t lesen(int32_t adresse) override {
    uint8_t v = danach;
    if (!status.empty()) {
      v = status.front();
      status.pop_front();
    }
    log_.zugriffe.push_back({false, adresse, v});
    log_.ereignisse.push_back(adresse == basis_ + 1 ? "R" : "R@" + std::to_string(adresse));
    return v;
  }
  void schreiben(int32_t adresse, uint8_t wert) override {
    log_.zugriffe.push_back({true, adresse, wert});
    std::string name = adresse == basis_       ? "D"
                       : adresse == basis_ + 2 ? "S"
                                               : "@" + std::to_string(adresse) + "=";
    log_.ereignisse.push_back(name + std::to_string(wert));
  }

 private:
  Aufzeichnung& log_;
  int32_t basis_;
};

// Jumps to each deadline and logs the length asked for.
class AufzeichnendeUhr final : public Clock {
 public:
  explicit AufzeichnendeUhr(Aufzeichnung& log) : log_(log) {}
  duration now() override { return t_; }
  void wait_until(duration deadline) override {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - t_).count();
    log_.ereignisse.push_back("W" + std::to_string(us));
    if (deadline > t_) t_ = deadline;
  }

 private:
  Aufzeichnung& log_;
  duration t_{0};
};

// The two error windows as flags. The walk reports a failure and the window shows it; in the
// tests FensterWalk and fenster_zeigen() raise the flag in its place, log it and, with ruhe, put
// the lines at rest as the windows' activation does. A window already up is not shown again.
struct FehlerFlags {
  explicit FehlerFlags(Aufzeichnung* log = nullptr) : log_(log) {}
  bool fehler_fenster = false;
  bool ic_fehler = false;
  bool ruhe = false;

  void zeigen(bool& fenster, const char* name, ByteWalk& walk) {
    if (fenster) return;
    fenster = true;
    if (log_) log_->ereignisse.push_back(name);
    if (ruhe) walk.put_lines_at_rest();
  }

 private:
  Aufzeichnung* log_;
};

// The walk as the tests drive it byte by byte, showing the flags where the walk fails.
class FensterWalk : public ByteWalk {
 public:
  FensterWalk(ParallelPortState& zustand, Port& port, Clock& clock, FehlerFlags& fehler)
      : ByteWalk(zustand, port, clock), fehler_(fehler) {}
  bool Programmer_Pruefen() {
    const bool da = ByteWalk::Programmer_Pruefen();
    if (!da) fehler_.zeigen(fehler_.fehler_fenster, "Fehler_Fenster", *this);
    return da;
  }
  void Byte_Schreiben(int32_t adresse, uint8_t a10, uint8_t a9, uint8_t a8, uint8_t wert) {
    ByteWalk::Byte_Schreiben(adresse, a10, a9, a8, wert);
    if (failed()) fehler_.zeigen(fehler_.ic_fehler, "IC_Fehler", *this);
  }
  uint8_t Byte_Lesen(int32_t adresse, uint8_t a10, uint8_t a9, uint8_t a8) {
    const uint8_t wert = ByteWalk::Byte_Lesen(adresse, a10, a9, a8);
    if (failed()) fehler_.zeigen(fehler_.ic_fehler, "IC_Fehler", *this);
    return wert;
  }

 private:
  FehlerFlags& fehler_;
};

// The primitives, which the transactions keep private.
struct ByteWalkAccess {
  static void Start_Bedingung(ByteWalk& p) { p.Start_Bedingung(); }
  static void Bit_Senden(ByteWalk& p, uint8_t b) { p.Bit_Senden(b); }
  static void Quittung_Freigeben(ByteWalk& p) { p.Quittung_Freigeben(); }
  static bool Quittung_Pruefen(ByteWalk& p) { return p.Quittung_Pruefen(); }
  static void Quittungstakt_Low(ByteWalk& p) { p.Quittungstakt_Low(); }
  static uint8_t Bit_Empfangen(ByteWalk& p) { return p.Bit_Empfangen(); }
  static void Ruhezustand(ByteWalk& p) { p.Ruhezustand(); }
};

}  // namespace zub

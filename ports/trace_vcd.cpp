// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/trace_vcd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "common/meldungen.h"
#include "ports/wiring.h"

namespace zub {

namespace {

// Identifiers of the signals in the file.
constexpr char kScl = '!';
constexpr char kSda = '"';
constexpr char kSdaOut = '#';
// The status byte as eight one-bit signals: sigrok's VCD reader takes no vectors.
constexpr char status_id(int bit) {
  return static_cast<char>('$' + bit);
}

// Beyond this many accesses with the data line open its level is assumed.
constexpr std::size_t kHoechstensZurueck = 64;

}  // namespace

TracingPort::TracingPort(std::unique_ptr<Port> inner, std::unique_ptr<std::ostream> out,
                         Clock& clock, const ParallelPortState& zustand, WireProbe wire)
    : inner_(std::move(inner)),
      out_(std::move(out)),
      clock_(clock),
      zustand_(zustand),
      wire_(std::move(wire)),
      t0_(clock.now()) {
  zurueck_.reserve(kHoechstensZurueck + 1);
  auto var = [&](char id, const char* name) {
    *out_ << "$var wire 1 " << id << ' ' << name << " $end\n";
  };
  *out_ << "$version ZUB bus trace $end\n"
           "$timescale 1 ns $end\n"
           "$scope module zub $end\n";
  var(kScl, "SCL");
  var(kSda, "SDA");
  var(kSdaOut, "SDA_OUT");
  const char* status_namen[8] = {"STATUS0", "STATUS1", "STATUS2", "STATUS3",
                                 "STATUS4", "STATUS5", "STATUS6", "STATUS7"};
  for (int i = 7; i >= 0; --i)
    var(status_id(i), status_namen[i]);
  *out_ << "$upscope $end\n"
           "$enddefinitions $end\n"
           "#0\n"
           "$dumpvars\n";
  for (char id : {kScl, kSda, kSdaOut})
    *out_ << 'x' << id << '\n';
  for (int i = 7; i >= 0; --i)
    *out_ << 'x' << status_id(i) << '\n';
  *out_ << "$end\n";
  letzte_zeit_ = 0;
}

TracingPort::~TracingPort() {
  abschliessen();
}

int TracingPort::abschliessen() {
  if (!abgeschlossen_) {
    abgeschlossen_ = true;
    if (offen_) aufloesen(std::nullopt);
    // The last state lasts until the trace ends.
    const int64_t ende = std::max(jetzt(), letzte_zeit_ + 1);
    *out_ << '#' << ende << '\n';
    errno = 0;
    out_->flush();
    if (!out_->good() && fehlernummer_ == 0) fehlernummer_ = errno != 0 ? errno : EIO;
  }
  return fehlernummer_;
}

int64_t TracingPort::jetzt() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(clock_.now() - t0_).count();
}

void TracingPort::ausgeben(const Gruppe& g) {
  std::string& zeilen = zeilen_;  // reused: no allocation per access
  zeilen.clear();
  auto bit = [&](const std::optional<bool>& neu, std::optional<bool>& datei, char id) {
    if (!neu || datei == neu) return;
    datei = neu;
    zeilen += *neu ? '1' : '0';
    zeilen += id;
    zeilen += '\n';
  };
  bit(g.scl, f_scl_, kScl);
  bit(g.sda_out, f_sda_out_, kSdaOut);
  bit(g.sda, f_sda_, kSda);
  if (g.status && f_status_ != g.status) {
    for (int i = 7; i >= 0; --i) {
      const bool neu = (*g.status >> i) & 1;
      if (f_status_ && ((*f_status_ >> i) & 1) == neu) continue;
      zeilen += neu ? '1' : '0';
      zeilen += status_id(i);
      zeilen += '\n';
    }
    f_status_ = g.status;
  }
  if (zeilen.empty()) return;
  // Two accesses may read the same clock value: each access that changes something gets a
  // nanosecond of its own at least, so the order of the edges survives in the file.
  const int64_t t = std::max(g.t, letzte_zeit_ + 1);
  letzte_zeit_ = t;
  *out_ << '#' << t << '\n' << zeilen;
  if (!out_->good() && fehlernummer_ == 0) fehlernummer_ = errno != 0 ? errno : EIO;
}

void TracingPort::einreihen(Gruppe g) {
  if (!offen_) {
    ausgeben(g);
    return;
  }
  zurueck_.push_back(std::move(g));
  if (zurueck_.size() > kHoechstensZurueck) aufloesen(std::nullopt);
}

void TracingPort::aufloesen(std::optional<bool> pegel) {
  // The level was open from the first held-back access on: it takes the reading's level there.
  // Without a reading the pull-up is assumed: the chip pulls the line only to acknowledge or
  // to send, and the programmer reads the line in both.
  const bool p = pegel.value_or(true);
  sda_ = p;
  sda_bekannt_ = true;
  if (!zurueck_.empty()) zurueck_.front().sda = p;
  offen_ = false;
  for (const Gruppe& g : zurueck_)
    ausgeben(g);
  zurueck_.clear();
}

uint8_t TracingPort::lesen(int32_t adresse) {
  const uint8_t wert = inner_->read_register(adresse);
  if (adresse != zustand_.Port_Adresse + kZubAdapter.sda_in.offset) return wert;
  Gruppe g;
  g.t = jetzt();
  g.status = wert;
  if (wire_) {
    g.sda = wire_();
    ausgeben(g);
    return wert;
  }
  // A reading tells the level only while the programmer lets the line go, and only after a
  // probe that found the line in the status byte.
  const uint8_t sda_bit = kZubAdapter.sda_in.mask;
  const bool aussagekraeftig =
      sda_out_bekannt_ && sda_out_ &&
      ((zustand_.SDA_Status_High ^ zustand_.SDA_Status_Low) & sda_bit) != 0;
  if (!aussagekraeftig) {
    einreihen(g);
    return wert;
  }
  const bool pegel = (wert & sda_bit) != 0;
  if (offen_) {
    aufloesen(pegel);
  } else if (!sda_bekannt_ || sda_ != pegel) {
    sda_ = pegel;
    sda_bekannt_ = true;
    g.sda = pegel;
  }
  ausgeben(g);
  return wert;
}

void TracingPort::schreiben(int32_t adresse, uint8_t wert) {
  inner_->write_register(adresse, wert);
  const bool daten = adresse == zustand_.Port_Adresse + kZubAdapter.scl.offset;
  const bool steuer = adresse == zustand_.Port_Adresse + kZubAdapter.sda_out.offset;
  if (!daten && !steuer) return;
  const bool bit = (wert & (daten ? kZubAdapter.scl.mask : kZubAdapter.sda_out.mask)) != 0;
  Gruppe g;
  g.t = jetzt();

  if (wire_) {
    if (daten) {
      scl_ = bit;
      g.scl = bit;
    } else {
      sda_out_ = bit;
      g.sda_out = bit;
    }
    g.sda = wire_();
    ausgeben(g);
    return;
  }

  if (daten) {
    const bool faellt = scl_bekannt_ && scl_ && !bit;
    scl_ = bit;
    scl_bekannt_ = true;
    g.scl = bit;
    if (faellt && sda_out_bekannt_ && sda_out_) {
      // With the clock low the chip may change the line it drives (acknowledge, data bit).
      if (offen_) aufloesen(std::nullopt);
      offen_ = true;
    }
    einreihen(std::move(g));
    return;
  }

  const bool war_los = sda_out_bekannt_ && sda_out_;
  sda_out_ = bit;
  sda_out_bekannt_ = true;
  g.sda_out = bit;
  if (!bit) {
    // The programmer pulls the line low: whatever was open is settled by assumption, and the
    // line is low from here.
    if (offen_) aufloesen(std::nullopt);
    sda_ = false;
    sda_bekannt_ = true;
    g.sda = false;
    ausgeben(g);
    return;
  }
  if (!war_los) {
    // Let go of: the pull-up raises the line unless the chip holds it, which a reading tells.
    if (offen_) aufloesen(std::nullopt);
    offen_ = true;
  }
  einreihen(std::move(g));
}

std::unique_ptr<Port> mit_vcd_trace(std::unique_ptr<Port> inner, const std::filesystem::path& vcd,
                                    Clock& clock, const ParallelPortState& zustand,
                                    std::string& fehler) {
  auto out = std::make_unique<std::ofstream>(vcd, std::ios::binary | std::ios::trunc);
  if (!*out) {
    fehler = vcd.string() + ": " + std::string(meldung::kSpurNichtSchreibbar);
    return nullptr;
  }
  TracingPort::WireProbe wire;
  if (inner->wire_sda()) wire = [port = inner.get()] { return port->wire_sda().value_or(true); };
  return std::make_unique<TracingPort>(std::move(inner), std::move(out), clock, zustand,
                                       std::move(wire));
}

}  // namespace zub

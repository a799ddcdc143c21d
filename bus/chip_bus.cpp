// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/chip_bus.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/meldungen.h"

namespace zub {

ChipBus::ChipBus(Bus& bus, const IcTyp& typ, uint8_t device_code, int page_size,
                 uint8_t chip_select)
    : bus_(bus),
      typ_(typ),
      device_code_(device_code),
      page_size_(page_size > 0 ? page_size : typ.page_size),
      chip_select_(chip_select) {}

uint32_t ChipBus::page_rest(uint32_t address) const {
  const auto page = static_cast<uint32_t>(page_size_);
  return page - address % page;
}

struct ChipBus::Schreiben {
  Schreiben(const ChipBus& c, uint32_t address, std::span<const uint8_t> data)
      : a(chip_adresse(c.typ_, c.device_code_, address, c.chip_select_)),
        buf(static_cast<std::size_t>(a.word_bytes) + data.size()),
        msg{{{static_cast<uint8_t>(a.device >> 1), false, buf}}} {
    std::copy_n(a.word.begin(), a.word_bytes, buf.begin());
    std::copy(data.begin(), data.end(), buf.begin() + a.word_bytes);
  }
  Schreiben(const Schreiben&) = delete;  // msg points into buf
  Schreiben& operator=(const Schreiben&) = delete;
  // A byte the chip refused counts among the word address or the data.
  BusResult zuordnen(BusResult r) const {
    if (r.kind == BusResult::Kind::NoAckData) {
      if (r.byte < a.word_bytes) {
        r.kind = BusResult::Kind::NoAckWord;
      } else {
        r.byte -= a.word_bytes;
      }
    }
    return r;
  }
  ChipAdresse a;
  std::vector<uint8_t> buf;
  std::array<I2cMessage, 1> msg;
};

BusResult ChipBus::write(uint32_t address, std::span<const uint8_t> data) {
  const Schreiben s(*this, address, data);
  return s.zuordnen(bus_.transfer(s.msg));
}

BusResult ChipBus::write_waited(uint32_t address, std::span<const uint8_t> data,
                                Clock::duration timeout) {
  const std::size_t word = static_cast<std::size_t>(typ_.word_bytes);
  for (;;) {
    // An adapter that turned out to take shorter messages: the run in pieces it takes, each
    // waited out; a single data byte is tried even where the limit learnt leaves none.
    const std::size_t passt = bus_.max_write() > word ? bus_.max_write() - word : 1;
    if (data.size() > passt) {
      for (std::size_t done = 0; done < data.size();) {
        const std::size_t rest = data.size() - done;
        const std::size_t n = std::min(bus_.max_write() > word ? bus_.max_write() - word : 1, rest);
        BusResult t =
            write_waited(address + static_cast<uint32_t>(done), data.subspan(done, n), timeout);
        if (t.kind == BusResult::Kind::NoAckData) t.byte += static_cast<int>(done);
        if (!t.ok()) return t;
        done += n;
      }
      return {};
    }
    const Schreiben s(*this, address, data);
    WritePoll plan;
    plan.timeout = timeout;
    BusResult r = s.zuordnen(bus_.write_and_poll(s.msg, s.msg[0].address, plan));
    // Refused for its length: the adapter's limit is lower now, so the run goes in pieces.
    if (!r.zu_lang || data.size() <= 1) return r;
  }
}

BusResult ChipBus::read(uint32_t address, std::span<uint8_t> out, uint32_t then_address,
                        std::size_t then_bytes) {
  const uint32_t block = 1u << (8 * typ_.word_bytes);
  // The transactions: where each begins and how many bytes it reads.
  std::vector<std::pair<uint32_t, std::size_t>> teile;
  const auto teilen = [&](uint32_t from, std::size_t bytes, bool alle) {
    for (std::size_t done = 0; done < bytes;) {
      const uint32_t at = from + static_cast<uint32_t>(done);
      const std::size_t n =
          std::min({bytes - done, static_cast<std::size_t>(block - at % block), bus_.max_read()});
      teile.emplace_back(at, n);
      if (!alle) return;
      done += n;
    }
  };
  const std::size_t grenze = bus_.max_read();
  teilen(address, out.size(), true);
  const std::size_t eigene = teile.size();
  teilen(then_address, then_bytes, false);
  std::vector<uint8_t> vorab;
  for (std::size_t k = 0; k < eigene; ++k) {
    const auto [at, n] = teile[k];
    const ChipAdresse a = chip_adresse(typ_, device_code_, at, chip_select_);
    std::array<uint8_t, 2> wort = a.word;
    const auto dev = static_cast<uint8_t>(a.device >> 1);
    const std::array<I2cMessage, 2> msgs{{
        {dev, false, std::span<uint8_t>(wort).first(static_cast<std::size_t>(a.word_bytes))},
        {dev, true, out.subspan(at - address, n)},
    }};
    std::array<I2cMessage, 2> weiter{};
    std::span<const I2cMessage> ahead;
    std::array<uint8_t, 2> weiter_wort{};
    if (k + 1 < teile.size()) {
      const auto [at2, n2] = teile[k + 1];
      const ChipAdresse b = chip_adresse(typ_, device_code_, at2, chip_select_);
      weiter_wort = b.word;
      vorab.resize(n2);
      const auto dev2 = static_cast<uint8_t>(b.device >> 1);
      weiter = {{{dev2, false,
                  std::span<uint8_t>(weiter_wort).first(static_cast<std::size_t>(b.word_bytes))},
                 {dev2, true, vorab}}};
      ahead = weiter;
    }
    BusResult r = bus_.transfer_ahead(msgs, ahead);
    if (r.kind == BusResult::Kind::NoAckData) r.kind = BusResult::Kind::NoAckWord;
    // An adapter that turned out to take shorter reads: the rest in reads it takes.
    if (r.zu_lang && bus_.max_read() > 0 && bus_.max_read() < n)
      return read(at, out.subspan(at - address), then_address, then_bytes);
    if (!r.ok()) return r;
    // An adapter that takes longer reads again (it found another way to read): the rest in the
    // reads it takes now.
    if (bus_.max_read() > grenze && k + 1 < eigene)
      return read(at + static_cast<uint32_t>(n), out.subspan(at + n - address), then_address,
                  then_bytes);
  }
  return {};
}

BusResult ChipBus::present(uint32_t address) {
  const ChipAdresse a = chip_adresse(typ_, device_code_, address, chip_select_);
  // A current-address read of one byte answers alike; the reads and writes that follow set
  // their address anyway.
  uint8_t byte = 0;
  const bool lesen = !bus_.zero_length_writes();
  const std::array<I2cMessage, 1> poll{
      {{static_cast<uint8_t>(a.device >> 1), lesen,
        lesen ? std::span<uint8_t>(&byte, 1) : std::span<uint8_t>()}}};
  return bus_.transfer(poll);
}

BusResult ChipBus::wait_ready(uint32_t address, Clock::duration timeout) {
  const ChipAdresse a = chip_adresse(typ_, device_code_, address, chip_select_);
  WritePoll plan;
  plan.timeout = timeout;
  return bus_.write_and_poll({}, static_cast<uint8_t>(a.device >> 1), plan);
}

std::string beschreibung(const BusResult& r) {
  switch (r.kind) {
    case BusResult::Kind::Done:
      return {};
    case BusResult::Kind::NoAdapter:
      return r.reason.empty() ? std::string(meldung::kKeinAdapter) : r.reason;
    case BusResult::Kind::NoAckDevice:
      return std::string(meldung::kKeineQuittungGeraet);
    case BusResult::Kind::NoAckWord:
      return std::string(meldung::kKeineQuittungWort);
    case BusResult::Kind::NoAckData:
      return std::string(meldung::kKeineQuittungDaten) + " " + std::to_string(r.byte);
    case BusResult::Kind::TimedOut:
      return std::string(meldung::kSchreibzyklusEndetNicht);
    case BusResult::Kind::Failed:
      return r.reason.empty() ? std::string(meldung::kAdapterFehler) : r.reason;
  }
  return {};
}

}  // namespace zub

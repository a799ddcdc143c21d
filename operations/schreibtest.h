// SPDX-License-Identifier: GPL-3.0-or-later
// What reading cannot tell, found by writing: the width of the word address and the size of a
// chip whose content reading cannot place (a blank one, a pattern), its page size and its write
// cycle. Every
// byte changed is put back and the chip read again; the caller keeps the content read before the
// first write (a backup), so a chip that does not end as it began can still be mended.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "operations/erkennung.h"
#include "operations/operations.h"

namespace zub {

struct Schreibtest {
  OperationResult lesen;           // not ok: the content could not be read whole; nothing written
  BusResult bus;                   // not ok: the chip or the adapter failed in the test
  bool abgebrochen = false;        // the caller could not keep the content: nothing written
  bool schreibgeschuetzt = false;  // the test byte did not change: WP pin at VCC
  const IcTyp* typ = nullptr;      // found; nullptr when write-protected or failed
  int page_size = 0;               // measured; 0 where the read-back fits no page size
  bool seite_mindestens = false;   // no roll-over within the bytes written: page_size or more
  double write_cycle_ms = 0;       // from the stop of a page write to the first acknowledge
  std::vector<uint32_t> nicht_zurueck;   // addresses that do not hold their old byte at the end
  const IcTyp* gesichert_als = nullptr;  // the backup that holds the content, by its type; nullptr
                                         // where the test ended before it found the width
  std::string beleg;                     // what the test did and found
};

// e: the read-only detection just made. sichern: gets the chip's content (read as the largest
// candidate) before the first write; false from it ends the test before anything is written.
// A chip whose width reading could not tell is read through both, and sichern gets both
// readings where they differ: gesichert_als then names the one of the width found.
Schreibtest schreibtest(Bus& bus, Clock& clock, const Erkennung& e, uint8_t device_code,
                        uint8_t chip_select,
                        const std::function<bool(std::span<const uint8_t>, const IcTyp&)>& sichern);

}  // namespace zub

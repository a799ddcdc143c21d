// SPDX-License-Identifier: GPL-3.0-or-later
// Read and Burn: the whole chip, byte by byte, with the checks of the two error windows before
// every byte, progress and a yield per byte reported to the caller (the window's walk); and the
// operations of whole transactions: fast read, fast burn with verify, verify, erase.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "chips/ic_typen.h"
#include "common/fixed_bytes.h"
#include "common/modul.h"
#include "source/abbild.h"
#include "source/quelltext.h"

namespace zub {

class ChipBus;
class Programmer;
class ByteWalk;

// The steps of a burn, erase or verify, in their order.
enum class Stage { Check, Backup, Write, Verify };

// What the window (or the command line) does around the bytes.
class OperationHost {
 public:
  virtual ~OperationHost() = default;
  // The probe found the adapter: the Read sets its caption and the green bar here.
  virtual void begin() {}
  // The next step of a burn begins: the caption and the colour of the bar change.
  virtual void stage(Stage) {}
  // The chip's content was kept at path before anything writes to it.
  virtual void backup_kept(const std::string& /*path*/) {}
  // How far the step has come before its next byte or block: done of total bytes (the window's
  // walk counts its bytes in walking order; done == total at the end of a step).
  virtual void progress(std::size_t done, std::size_t total) = 0;
  // Yield to the event loop once; false stops the command (the window is closing).
  virtual bool yield() = 0;
  // The window's veto on its byte walk: an error window left open from an earlier command stops
  // the walk, "Brenner nicht gefunden !" after the probe, "IC antwortet nicht !" before the
  // first byte. The command line has none.
  virtual bool adapter_error_open() const { return false; }
  virtual bool chip_error_open() const { return false; }
};

// A host without an event loop or a bar (the command line, the benchmark).
class StillerHost final : public OperationHost {
 public:
  void progress(std::size_t, std::size_t) override {}
  bool yield() override { return true; }
};

// What a device operation ended with: done, or the one thing that failed. The window and the
// command line each turn it into what they show in one place.
struct OperationResult {
  enum class Kind {
    Done,          // every byte read, written or compared
    NoAdapter,     // the probe found no adapter; reason says why where the adapter knows
    NoAckDevice,   // the device address was not acknowledged, at address
    NoAckWord,     // a word address byte of the transfer at address was not acknowledged
    NoAckData,     // data byte `byte` of the write at address was not acknowledged
    TimedOut,      // the write cycle at address did not end in time
    NoAnswer,      // the walk's byte at address failed ("IC antwortet nicht !")
    Differs,       // the chip does not hold the image: first difference at address, `differing`
    Stopped,       // the host asked to stop
    AdapterFault,  // the adapter failed; reason is the system's
  };
  Kind kind = Kind::Done;
  uint32_t address = 0;
  int byte = 0;
  std::string reason;
  // Differs: the byte expected and the byte found at address, and how many bytes differ.
  uint8_t expected = 0;
  uint8_t found = 0;
  std::size_t differing = 0;
  // Differs after a burn: writing the differing bytes again, down to single bytes, changed none
  // of them (a chip whose WP pin is high keeps what it holds).
  bool unveraendert = false;
  // NoAdapter: the adapter is there, but the user may not open it.
  bool kein_zugriff = false;
  // Differs: every differing address, in order (the window marks them).
  std::vector<uint32_t> differing_addresses;

  bool ok() const { return kind == Kind::Done; }
};

// What a failed transfer at address means for an operation (Done for a transfer that went well).
OperationResult bus_fehler(BusResult r, uint32_t address);

using Lese_Daten = FixedBytes<kMaxBytes + 1>;

// What a burn of the changes did: the pages written, and those the chip already held.
struct PageCount {
  std::size_t written = 0;
  std::size_t right = 0;
};

// The chip of the settings' type (an unknown name as a 24C01, as Read and Burn always took it)
// and device code, with the levels of A2 A1 A0 and a page smaller than its row's where the
// command line names them: looked up once at each edge.
ChipSpec chip_spec(const ZUB_Modul& modul, uint8_t chip_select = 0, int page_size = 0);

// Probe, then read every byte of chip into daten (zero-filled first); a byte the chip did not
// give stays 0, and the walk ends there with NoAnswer at its address.
OperationResult read_chip(ByteWalk& programmer, const ChipSpec& chip, OperationHost& host,
                          Lese_Daten& daten);

// Probe, then write every byte of chip from daten.
OperationResult burn_chip(ByteWalk& programmer, const ChipSpec& chip, OperationHost& host,
                          const Brenn_Daten& daten);

// Whether the programmer walks chip byte by byte (the types of one word address byte on an
// adapter with the byte walk) in the read below and in a burn that asks for the walk.
bool walks_bytes(Programmer& hardware, const ChipSpec& chip);

// The same on the window's programmer: the walk for the types of one word address byte where the
// adapter has the byte walk, else the fast read. Every failure is the caller's to show.
OperationResult read_chip(Programmer& hardware, const ChipSpec& chip, OperationHost& host,
                          Lese_Daten& daten);
// The message of a verify that found differences: the first differing address in hexadecimal,
// the byte expected and the byte found, and how many bytes differ.
std::string pruef_meldung(const OperationResult& r);
// The German text of a failure of the chip or the adapter (the address aside), for messages.
std::string beschreibung(const OperationResult& r);
// Where and why the chip failed, as both edges show it below "IC antwortet nicht !":
// "Adresse 0040h: keine Quittung auf die Geräteadresse"; empty where the walk knows no reason.
std::string chip_failure(const OperationResult& r);

// Sequential reads of the whole span from address 0, a transaction per 256-byte block, progress
// and a yield per block.
OperationResult fast_read(ChipBus& chip, OperationHost& host, std::span<uint8_t> out);
// Reads the chip back and compares it with image (from address 0): the ranges given, or, with
// none, the whole image.
OperationResult verify_chip(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                            std::span<const Bereich> bereiche = {});
// Page writes that never cross a page, each followed by acknowledge polling; with verify, the
// chip is read back, and the pages that differ are written again with half the page size, down to
// single bytes, and verified again: only what then still differs is reported. With ranges given
// (a patch), nothing outside them is written; with none, the whole image is.
OperationResult fast_burn(ChipBus& chip, OperationHost& host, std::span<const uint8_t> image,
                          bool verify = true, std::span<const Bereich> bereiche = {});
// Burns only what differs between alt (what the chip holds, just read) and neu, one run per
// differing page, never crossing a page (no write at all when nothing differs); with verify the
// runs written are read back as fast_burn does. The pages not written are not read again: the
// read that gave alt compared them a moment ago, so the verify reuses it.
OperationResult burn_changes(ChipBus& chip, OperationHost& host, std::span<const uint8_t> alt,
                             std::span<const uint8_t> neu, bool verify, PageCount& pages);

// Whether the adapter answers its probe: Done, or NoAdapter with the reason (the adapter's own
// where the probe gives none). Touches no chip.
OperationResult probe_programmer(Programmer& hardware);

}  // namespace zub

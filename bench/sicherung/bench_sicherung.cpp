// SPDX-License-Identifier: GPL-3.0-or-later
// A burn that first keeps the chip's content and then writes only the pages that differ, on a
// 24C512 on the simulated parallel-port adapter (standard-mode bit times, 5 ms write cycles), in
// the time of the bus: a virtual clock that each wait of the bus moves on, so the figures are
// those of the wire and do not depend on the machine's load. Against the plain operations
// measured in the same run:
//   - a second burn of the same image against one fast read;
//   - a burn that changes one byte against one read + one page write + one verify read;
//   - a full burn with its backup against the burn of every page with verify + one read.
// The backup goes to a directory of its own under /tmp, written as the command line writes it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/messen.h"
#include "bus/bitbang_bus.h"
#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/clock.h"
#include "common/sicherung.h"
#include "drivers/sim/sim_adapter.h"
#include "operations/operations.h"
#include "operations/unterschiede.h"
#include "source/abbild.h"

namespace {

using namespace zub;

double sekunden(Clock& uhr, Clock::duration t0) {
  return std::chrono::duration<double>(uhr.now() - t0).count();
}

struct Stand {
  Stand(const IcTyp& typ, std::vector<uint8_t> inhalt)
      : adapter(888, SimulatedChip(std::move(inhalt)), uhr, optionen()),
        bus(zustand, adapter, uhr, adapter),
        chip((bus.probe(), bus), typ, modul(typ).device_code()) {}
  static SimOptions optionen() {
    SimOptions o;
    o.trace_limit = 0;
    return o;
  }
  ZUB_Modul& modul(const IcTyp& typ) {
    modul_.IC_Typ = typ.name;
    return modul_;
  }
  VirtualClock uhr;
  ZUB_Modul modul_;
  ParallelPortState zustand;
  SimulatedAdapter adapter;
  BitBangBus bus;
  ChipBus chip;
  StillerHost host;
};

// The command line's burn: read, keep, write the changed pages, verify. Its wall time.
double datei_ms = 0;  // the longest time keeping a backup on disk took

double sichern_und_brennen(Stand& s, BackupStore& store, const std::vector<uint8_t>& bild,
                           PageCount& pages, bool& ok) {
  const Clock::duration t0 = s.uhr.now();
  std::vector<uint8_t> alt(bild.size());
  ok = fast_read(s.chip, s.host, alt).ok();
  std::string fehler;
  const auto echt = std::chrono::steady_clock::now();
  ok = ok && store.behalten(std::string(alt.begin(), alt.end()), "24C512", "sim",
                            std::time(nullptr), fehler);
  // Writing the file is the host's time, beside the bus's: shown, not added.
  datei_ms = std::max(
      datei_ms,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - echt).count());
  ok = ok && burn_changes(s.chip, s.host, alt, bild, true, pages).ok();
  const double t = sekunden(s.uhr, t0);
  ok = ok && s.adapter.chip().image() == bild;
  return t;
}

double lesen(Stand& s, std::size_t n) {
  std::vector<uint8_t> gelesen(n);
  s.chip.wait_ready(0);
  const Clock::duration t0 = s.uhr.now();
  fast_read(s.chip, s.host, gelesen);
  return sekunden(s.uhr, t0);
}

void zeigen(const char* name, double wand, double vergleich, double ziel, const char* wie) {
  std::printf("%-34s %7.3f s  against %7.3f s (%s)  ratio %.3f  goal <= %.2f  %s\n", name, wand,
              vergleich, wie, wand / vergleich, ziel, wand <= ziel * vergleich ? "met" : "NOT met");
}

}  // namespace

int main() {
  const IcTyp& typ = ic_typ_plan("24C512");
  const auto n = static_cast<std::size_t>(typ.bytes);
  const auto page = static_cast<std::size_t>(typ.page_size);
  const std::vector<uint8_t> bild = bench::muster(n);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zub-bench-sicherung-" + std::to_string(getpid()));
  BackupStore store(dir);
  bool ok = true, schritt = true;
  PageCount pages;

  // Today's burn of every page with verify, and a read, on a blank chip.
  Stand heute(typ, std::vector<uint8_t>(n, 0xFF));
  Clock::duration t0 = heute.uhr.now();
  ok = fast_burn(heute.chip, heute.host, bild, true).ok() && ok;
  const double voll_alt = sekunden(heute.uhr, t0);
  const double read = lesen(heute, n);
  // One page write alone, and the verify read after it.
  std::vector<uint8_t> eins = bild;
  eins[n / 2] ^= 0x5A;
  const std::vector<Bereich> seite{
      {static_cast<uint32_t>(n / 2 / page * page), static_cast<uint32_t>(page)}};
  t0 = heute.uhr.now();
  ok = fast_burn(heute.chip, heute.host, eins, false, seite).ok() && ok;
  heute.chip.wait_ready(0);
  const double seitenschreiben = sekunden(heute.uhr, t0);
  const double verify = lesen(heute, n);

  // The burn with backup of every page onto a blank chip, then the same image again, then one
  // changed byte.
  Stand neu(typ, std::vector<uint8_t>(n, 0xFF));
  const double voll = sichern_und_brennen(neu, store, bild, pages, schritt);
  ok = ok && schritt && pages.written == n / page;
  const double zweimal = sichern_und_brennen(neu, store, bild, pages, schritt);
  ok = ok && schritt && pages.written == 0;
  const double ein_byte = sichern_und_brennen(neu, store, eins, pages, schritt);
  ok = ok && schritt && pages.written == 1;
  std::filesystem::remove_all(dir);

  std::printf(
      "24C512 on the simulated adapter, time on the bus: read %.3f s, one page write %.4f s, "
      "burn of every page with verify %.3f s\n",
      read, seitenschreiben, voll_alt);
  std::printf(
      "The second burn's check is the read before it: with nothing written, the chip "
      "holds the image as read, and no verify read follows.\n");
  zeigen("second burn of the same image", zweimal, read, 1.1, "one read");
  zeigen("burn changing one byte", ein_byte, read + seitenschreiben + verify, 1.1,
         "read + page write + verify");
  zeigen("full burn with backup", voll, voll_alt + read, 1.15, "burn of every page + read");
  std::printf("keeping a 64 KiB backup on disk (host time, beside the bus time): at most %.1f ms\n",
              datei_ms);
  std::printf("%s\n", ok ? "every burn ended with the chip holding the image" : "WRONG");
  return ok ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_options.h"

#include <charconv>

namespace zub {

namespace {

// A whole decimal number from lo to hi, nothing else.
std::optional<long> zahl(std::string_view text, long lo, long hi) {
  long wert = 0;
  const auto [ende, ec] = std::from_chars(text.data(), text.data() + text.size(), wert);
  if (ec != std::errc() || ende != text.data() + text.size() || wert < lo || wert > hi)
    return std::nullopt;
  return wert;
}

}  // namespace

bool sim_optionen_lesen(std::string_view text, SimOptions& o, std::string& fehler) {
  for (bool weiter = true; weiter;) {
    const std::size_t komma = text.find(',');
    const std::string_view opt = text.substr(0, komma);
    weiter = komma != std::string_view::npos;
    if (weiter) text = text.substr(komma + 1);
    const std::size_t gleich = opt.find('=');
    const std::string_view name = opt.substr(0, gleich);
    const std::string_view wert =
        gleich == std::string_view::npos ? std::string_view{} : opt.substr(gleich + 1);
    const bool hat_wert = gleich != std::string_view::npos;
    if (!hat_wert && name == "wp") {
      o.write_protected = true;
    } else if (!hat_wert && name == "nochip") {
      o.chip_present = false;
    } else if (!hat_wert && name == "noadapter") {
      o.adapter_present = false;
    } else if (hat_wert && name == "page") {
      const auto n = zahl(wert, 1, 256);
      if (!n || (*n & (*n - 1)) != 0) {
        fehler = "sim: page= braucht eine Zweierpotenz von 1 bis 256, nicht \"" +
                 std::string(wert) + "\"";
        return false;
      }
      o.page_size = static_cast<int>(*n);
    } else if (hat_wert && name == "cs") {
      const auto n = zahl(wert, 0, 7);
      if (!n) {
        fehler = "sim: cs= braucht die Pegel von A2 A1 A0 als Zahl von 0 bis 7, nicht \"" +
                 std::string(wert) + "\"";
        return false;
      }
      o.chip_select = static_cast<uint8_t>(*n);
    } else if (hat_wert && name == "twr") {
      const auto n = zahl(wert, 0, 1000);
      if (!n) {
        fehler =
            "sim: twr= braucht Millisekunden von 0 bis 1000, nicht \"" + std::string(wert) + "\"";
        return false;
      }
      o.write_cycle = std::chrono::milliseconds(*n);
    } else if (hat_wert && name == "dead") {
      const auto n = zahl(wert, 0, 1L << 30);
      if (!n) {
        fehler = "sim: dead= braucht eine Anzahl Bytes, nicht \"" + std::string(wert) + "\"";
        return false;
      }
      o.dead_after_bytes = static_cast<int>(*n);
    } else {
      fehler = "sim: unbekannte Option \"" + std::string(opt) +
               "\" (möglich: wp, page=N, twr=MS, cs=N, nochip, noadapter, dead=N)";
      return false;
    }
  }
  return true;
}

}  // namespace zub

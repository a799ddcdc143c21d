// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/dateien.h"

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/hilfe.h"
#include "common/meldungen.h"
#include "common/verzeichnis.h"
#include "drivers/driver.h"

namespace zub::cli {

namespace {

int melden(const Optionen& o, const Umgebung& env, const std::string& text, int code) {
  env.err << "zub " << o.befehl << ": " << text << '\n';
  return code;
}

}  // namespace

// Reads the first positional file, whole or only its first anfang bytes when anfang is given; on
// failure the reader's reason goes to standard error under the command's name and false is
// returned.
bool eingabe_lesen(const Optionen& o, const Umgebung& env, std::string& bytes,
                   std::optional<std::size_t> anfang) {
  const std::string& datei = o.dateien.at(0);
  std::string grund;
  const bool ok = anfang ? datei_anfang_lesen(datei, *anfang, bytes, &grund)
                         : datei_lesen(datei, bytes, &grund);
  if (!ok) melden(o, env, grund, kQuelltextFehler);
  return ok;
}

// Returns kOk or kQuelltextFehler; -o naming a file other than "-" is written atomically, anything
// else goes to standard output.
int ausgeben(const Optionen& o, const Umgebung& env, const std::string& bytes) {
  std::string grund;
  // "-o -" is standard output, as other tools take it.
  if (o.output && *o.output != "-") {
    if (!datei_atomar_schreiben(*o.output, bytes, &grund))
      return melden(o, env, grund, kQuelltextFehler);
    return kOk;
  }
  // A full disk, a closed descriptor or a size limit shows only here: a listing cut short
  // must not end as done.
  errno = 0;
  env.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  env.out.flush();
  if (env.out) return kOk;
  // The stream's failure need not set errno; EIO then stands in so the message always carries a
  // reason.
  const int fehlernummer = errno ? errno : EIO;
  return melden(
      o, env,
      std::string(meldung::kAusgabeFehler) + ": " + fehlergrund(fehlernummer, Zugriff::Schreiben),
      kQuelltextFehler);
}

// Gathers every file the command writes or reads under the name the message uses for it; usage
// error on the first pair that is the same file, nothing otherwise.
std::optional<int> dieselbe_datei_pruefen(const Optionen& o, const Umgebung& env) {
  struct Datei {
    std::string rolle;  // as the message names it
    std::filesystem::path pfad;
    bool geschrieben;
  };
  std::vector<Datei> dateien;
  if (o.output && *o.output != "-") dateien.push_back({"-o " + *o.output, *o.output, true});
  if (o.trace) dateien.push_back({"--trace " + *o.trace, *o.trace, true});
  // Every adapter of a batch has its chip image.
  std::vector<std::optional<PortSpec>> ports(o.ports.begin(), o.ports.end());
  // Without any --port, o.port alone is checked, even when empty (the parallel port).
  if (ports.empty()) ports.push_back(o.port);
  for (const std::optional<PortSpec>& port : ports)
    if (const auto abbild = chip_abbild(port, env.programm_verzeichnis))
      dateien.push_back(
          {std::string(hilfe::kRolleAbbild) + " " + abbild->string(), *abbild, o.befehl == "burn"});
  for (const std::string& d : o.dateien)
    dateien.push_back({std::string(hilfe::kRolleQuelle) + " " + d, d, false});

  for (size_t i = 0; i < dateien.size(); ++i) {
    for (size_t j = i + 1; j < dateien.size(); ++j) {
      const Datei& a = dateien[i];
      const Datei& b = dateien[j];
      // Two files that are only read may be the same; a clash needs one written side.
      if ((a.geschrieben || b.geschrieben) && dieselbe_datei(a.pfad, b.pfad))
        return melden(o, env, hilfe::printf_text(hilfe::kDieselbeDateiSatz, a.rolle, b.rolle),
                      kUsage);
    }
  }
  return std::nullopt;
}

}  // namespace zub::cli

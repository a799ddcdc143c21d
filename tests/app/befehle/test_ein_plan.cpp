// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Burn and Erase and zub burn and erase run the same burn: on the same chip they
// leave the same bytes, keep the same backup, count the same pages and report the same
// difference.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/textdatei.h"
#include "cli/hardware.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "source/listing.h"
#include "tests/app/befehle/befehl_test.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

namespace fs = std::filesystem;

struct Fall {
  const char* name;
  const char* typ;
  bool loeschen;          // Erase instead of Burn
  bool schreibschutz;     // WP high: nothing is stored
  std::size_t geaendert;  // bytes changed by the burn, one in each of as many pages
};

// What a burn left, whichever edge ran it.
struct Ausgang {
  std::vector<uint8_t> chip;
  std::vector<std::string> sicherungen;  // the contents kept, oldest first
  std::string pruefung;                  // the message of a verify that found differences
  bool operator==(const Ausgang&) const = default;
};

class EinPlan : public Befehlstest, public ::testing::WithParamInterface<Fall> {
 protected:
  std::vector<std::string> Sicherungen() {
    std::vector<std::string> inhalte;
    for (const Backup& b : BackupStore(dir_ / "zustand" / "zub" / "backups").liste()) {
      std::string s;
      EXPECT_TRUE(datei_lesen(b.datei, s));
      inhalte.insert(inhalte.begin(), s);
    }
    fs::remove_all(dir_ / "zustand");
    return inhalte;
  }
};

TEST_P(EinPlan, TheWindowAndTheCommandLineLeaveTheSameChip) {
  const Fall& f = GetParam();
  const auto groesse = static_cast<std::size_t>(ic_typ_plan(f.typ).bytes);
  const std::vector<uint8_t> alt = zufall(groesse, 3);
  std::vector<uint8_t> neu = alt;
  for (std::size_t i = 0; i < f.geaendert; ++i)
    neu[i * groesse / f.geaendert] ^= 0x5A;
  SimOptions optionen;
  optionen.write_protected = f.schreibschutz;

  // The window: Burn of the listing in the editor, or Erase answered with Yes.
  Starten(alt, optionen, f.typ, "Hex");
  Ausgang fenster;
  if (f.loeschen) {
    Box ja;
    answer_box(ja, QMessageBox::Yes);
    Klicken("erase_button");
  } else {
    Text(app::text_from_file(write_listing(neu, f.typ, "Hex")));
    Klicken("Command_Brennen");
  }
  fenster.chip = Chip();
  fenster.sicherungen = Sicherungen();
  if (Label()->isVisible() && Label()->text().startsWith(QStringLiteral("Prüffehler")))
    fenster.pruefung = Label()->text().toStdString();
  const QString status = Kind<QLabel>("status_label")->toolTip();

  // The command line on the same chip, through the same bus.
  cli::Optionen o;
  o.befehl = f.loeschen ? "erase" : "burn";
  o.modul = modul_;
  o.modul.IC_Typ = f.typ;
  o.modul.Datenformat = "Hex";
  const fs::path datei = dir_ / "neu.txt";
  std::ofstream(datei, std::ios::binary) << write_listing(neu, f.typ, "Hex");
  o.dateien = {datei.string()};
  cli::Sitzung s(o.modul);
  auto adapter = std::make_unique<SimulatedAdapter>(o.modul.Port_Adresse, SimulatedChip(alt),
                                                    clock_, optionen);
  const SimulatedAdapter& sim = *adapter;
  s.auf_port(std::move(adapter), clock_);
  std::ostringstream out, err;
  const cli::Umgebung env{dir_, out, err};
  const int code = f.loeschen ? cli::erase_auf(o, env, s) : cli::burn_auf(o, env, s);
  Ausgang zeile;
  zeile.chip = sim.chip().image();
  zeile.sicherungen = Sicherungen();
  if (code == cli::kNichtGehalten) {
    const std::string text = err.str();
    const std::size_t an = text.find("Prüffehler");
    zeile.pruefung = text.substr(an, text.find('\n', an) - an);
  }

  EXPECT_EQ(fenster, zeile) << err.str();
  EXPECT_EQ(zeile.sicherungen, std::vector<std::string>{std::string(alt.begin(), alt.end())});
  if (f.schreibschutz) {
    EXPECT_EQ(code, cli::kNichtGehalten);
    EXPECT_EQ(zeile.chip, alt);
    EXPECT_FALSE(zeile.pruefung.empty());
    return;
  }
  EXPECT_EQ(code, cli::kOk) << err.str();
  EXPECT_EQ(zeile.chip, f.loeschen ? std::vector<uint8_t>(groesse, 0xFF) : neu);
  // The pages counted alike, in the status line and on standard error: every page of a chip
  // whose every page held other bytes.
  const std::size_t n = f.loeschen ? groesse / ic_typ_plan(f.typ).page_size : f.geaendert;
  const std::string seiten = std::to_string(n) + " Seiten geschrieben";
  EXPECT_TRUE(status.contains(QString::fromStdString(seiten))) << status.toStdString();
  EXPECT_NE(err.str().find("Seiten geschrieben: " + std::to_string(n) + ","), std::string::npos)
      << err.str();
}

const Fall kFaelle[] = {
    {"Burn24C256", "24C256", false, false, 3},
    {"Burn24C64WriteProtected", "24C64", false, true, 2},
    {"Erase24C02", "24C02", true, false, 0},
    {"Erase24C32", "24C32", true, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Faelle, EinPlan, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& i) { return i.param.name; });

}  // namespace
}  // namespace zub::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Read and Burn of the larger chips from the toolbar: whole transactions on the simulated chip,
// a random 24C512 image through the editor and back, and the simulated socket that takes the
// type chosen in the options.
#include <QRadioButton>
#include <QTest>

#include "app/option_fenster.h"
#include "app/textdatei.h"
#include "common/meldungen.h"
#include "common/sicherung.h"
#include "common/verzeichnis.h"
#include "source/listing.h"
#include "tests/app/befehle/befehl_test.h"

namespace zub::test {
namespace {

std::vector<uint8_t> Zufall(std::size_t n) {
  std::vector<uint8_t> v(n);
  unsigned x = 77;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

// A listing typed into the editor is burnt into a blank 24C512, read back into the editor, and
// the editor then holds the same listing.
TEST_F(Befehlstest, Grosser24C512DurchDenEditorUndZurueck) {
  const std::vector<uint8_t> bild = Zufall(65536);
  Starten(Abbild(65536, 0xFF), {}, "24C512", "Hex");
  const QString listing = app::text_from_file(write_listing(bild, "24C512", "Hex"));
  Text(listing);

  {
    Beobachter beobachter(Label(), Balken());
    Klicken("Command_Brennen");
    EXPECT_EQ(Chip(), bild);
    EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
    EXPECT_FALSE(Label()->isVisible()) << Label()->text().toStdString();
    // The window turns at least once per page of 128 bytes while the red bar grows.
    std::vector<int> breiten;
    for (const Momentaufnahme& b : beobachter.bilder)
      if (b.label == U(meldung::kSchreiben)) breiten.push_back(b.breite);
    EXPECT_GE(breiten.size(), 512u);
    EXPECT_TRUE(std::is_sorted(breiten.begin(), breiten.end()));
    EXPECT_EQ(breiten.back(), 273);
  }

  Text(QString());
  fenster_->set_data_changed(false);
  Klicken("Command_Lesen");
  EXPECT_EQ(Editor()->toPlainText(), listing);
  EXPECT_EQ(Editor()->document()->blockCount(), 65536 + 3);
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
  EXPECT_TRUE(pointer_normal());
  EXPECT_EQ(sim_->violation_count(), 0u);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

// A Burn of a 24C256 keeps what the chip held ("E²Prom sichern" over the bar) in the backups'
// directory before it writes.
TEST_F(Befehlstest, Burn24C256SichertUndSchreibtNurGeaenderteSeiten) {
  const std::vector<uint8_t> alt = Zufall(32768);
  std::vector<uint8_t> neu = alt;
  neu[70] ^= 0x01;
  neu[20000] ^= 0x80;
  neu[20001] ^= 0x80;
  Starten(alt, {}, "24C256", "Hex");
  Text(app::text_from_file(write_listing(neu, "24C256", "Hex")));
  Beobachter beobachter(Label(), Balken());
  Klicken("Command_Brennen");
  EXPECT_EQ(Chip(), neu);
  const auto sicherungen = BackupStore(dir_ / "zustand" / "zub" / "backups").liste();
  ASSERT_EQ(sicherungen.size(), 1u);
  std::string gesichert;
  ASSERT_TRUE(datei_lesen(sicherungen.front().datei, gesichert));
  EXPECT_EQ(gesichert, std::string(alt.begin(), alt.end()));
  EXPECT_EQ(sicherungen.front().ic_typ, "24C256");
  bool gesehen = false;
  for (const Momentaufnahme& b : beobachter.bilder)
    gesehen = gesehen || b.label == U(meldung::kSichern);
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
  EXPECT_FALSE(Label()->isVisible()) << Label()->text().toStdString();
}

// A larger chip that stops answering in the middle of a Read: IC_Fehler, the editor as it was.
TEST_F(Befehlstest, Grosser24C64VerstummtBeimLesen) {
  SimOptions tot;
  tot.dead_after_bytes = 1000;
  Starten(Abbild(8192, 0x11), tot, "24C64", "Hex");
  Text("alt");
  fenster_->set_data_changed(false);

  Klicken("Command_Lesen");

  EXPECT_TRUE(fenster_->fehleranzeige().chip_error_visible());
  EXPECT_FALSE(fenster_->fehleranzeige().adapter_error_visible());
  EXPECT_EQ(Editor()->toPlainText(), "alt");
  EXPECT_FALSE(Balken()->isVisible());
  EXPECT_FALSE(Vorhanden("ZUB.tmp"));
}

// A newcomer picks 24C512 in the options and presses Read on the program's own simulated chip
// (a blank 24C16 until then): a blank 64 KiB chip, no error.
TEST_F(Befehlstest, SimulierterChipNimmtDenGewaehltenTyp) {
  Einstellungen("24C16", "Dez");
  app::Main_Fenster::Umgebung u = Grundumgebung();
  u.programmer_opener = [this](const std::optional<PortSpec>&, ZUB_Modul& m) {
    Opened opened = Programmer::open(
        {.port = PortSpec::parse("sim"), .modul = m, .clock = clock_, .programm_dir = dir_});
    EXPECT_TRUE(opened.programmer) << opened.error.reason;
    return opened;
  };
  Zeigen(std::move(u));

  Klicken("Command_Optionen");
  app::Option_Fenster* o = fenster_->option_fenster();
  ASSERT_NE(o, nullptr);
  QTest::mouseClick(o->Option_24C512, Qt::LeftButton);
  ASSERT_TRUE(o->close());
  Klicken("Command_Lesen");

  const QStringList zeilen = Editor()->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(zeilen.size(), 65536 + 3);
  EXPECT_EQ(zeilen[2], "0000:255");
  EXPECT_EQ(zeilen[65537], "65535:255");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "ZUB-Chip.bin"), 65536u);
  EXPECT_EQ(unerwartet_, 0) << unerwartet_texte_.join(" | ").toStdString();
}

}  // namespace
}  // namespace zub::test

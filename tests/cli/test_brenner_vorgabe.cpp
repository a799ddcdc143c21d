// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on hardware without --port take the Brenner the window keeps in ZUB.ini, as if
// --port had named it; --port wins over it, a line naming the parallel port (or none, or one ZUB
// does not know) is the parallel port at the settings' address, and the commands without
// hardware never look at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/einstellungen.h"
#include "common/meldungen.h"
#include "source/listing.h"
#include "tests/drivers/adapter_commands.h"
#include "tests/support/dateien.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

namespace fs = std::filesystem;
using std::string;

class BrennerVorgabe : public AdapterKommandos {
 protected:
  BrennerVorgabe() {
    // The burns keep their backups in the test's directory, where zub backups finds them.
    ::setenv("XDG_STATE_HOME", (dir / "zustand").c_str(), 1);
    Chip(zufall(256, 7));
    // The fakes' buses: the PC's SMBus and a USB bridge of the user's.
    for (const auto& [bus, name] :
         std::vector<std::pair<string, string>>{{"i2c-0", "SMBus I801 adapter at efa0\n"},
                                                {"i2c-7", "CP2112 SMBus Bridge on hidraw0\n"}}) {
      fs::create_directories(dir / "sys" / bus);
      schreiben(dir / "sys" / bus / "name", name);
    }
  }
  ~BrennerVorgabe() override { ::unsetenv("XDG_STATE_HOME"); }

  // What the source burns: the byte it names, 0 elsewhere.
  static std::vector<uint8_t> gebrannt() {
    std::vector<uint8_t> v(256, 0x00);
    v[5] = 0x41;
    return v;
  }

  // ZUB.ini of a 24C02 in Hex at the port address given, with the Brenner line given (none:
  // nine lines, as a file from before the Brenner was kept).
  void Ini(std::optional<string> brenner, int32_t port_adresse = 888) {
    ZUB_Modul m;
    m.Port_Adresse = port_adresse;
    m.IC_Typ = "24C02";
    m.Datenformat = "Hex";
    m.Brenner = std::move(brenner);
    schreiben(dir / "ZUB.ini", settings_text(m));
  }

  string quelle() {
    const fs::path p = dir / "quelle.txt";
    schreiben(p, ".Format=Hex\r\n0005:41\r\n");
    return p.string();
  }

  const fs::path abbild = dir / "chip.bin";
};

// The simulated chip of the line, by either form the window keeps: its listing, read through the
// settings' type and notation.
TEST_F(BrennerVorgabe, ReadWithoutPortTakesTheBrennerLine) {
  for (const auto& [brenner, datei] : std::vector<std::pair<string, fs::path>>{
           {"sim", dir / "ZUB-Chip.bin"}, {"sim:" + abbild.string(), abbild}}) {
    SCOPED_TRACE(brenner);
    Ini(brenner);
    const std::vector<uint8_t> inhalt = muster(256);
    schreiben(datei, string(inhalt.begin(), inhalt.end()));
    EXPECT_EQ(zub({"read"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), write_listing(inhalt, "24C02", "Hex"));
  }
}

// An adapter of the line is opened through the fakes as --port would open it, for reading,
// burning and verifying; the backup of the burn names it.
TEST_F(BrennerVorgabe, TheLineNamesARealAdapter) {
  Ini("i2c:/dev/i2c-7");
  EXPECT_EQ(zub({"read"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(zufall(256, 7), "24C02", "Hex"));
  EXPECT_EQ(zub({"burn", quelle()}), 0) << err.str();
  EXPECT_EQ(chip->image(), gebrannt());
  EXPECT_EQ(zub({"verify", quelle()}), 0) << err.str();
  EXPECT_EQ(zub({"backups"}), 0) << err.str();
  EXPECT_NE(out.str().find("  i2c:/dev/i2c-7  "), string::npos) << out.str();
  EXPECT_FALSE(kernel->transfers.empty());
  EXPECT_TRUE(usb->log.empty());
}

// --port names the adapter whatever the line says.
TEST_F(BrennerVorgabe, PortGivenWinsOverTheLine) {
  const fs::path anderes = dir / "anderes.bin";
  const std::vector<uint8_t> inhalt = muster(256);
  schreiben(anderes, string(inhalt.begin(), inhalt.end()));
  Ini("sim:" + abbild.string());
  EXPECT_EQ(zub({"read", "--port", "sim:" + anderes.string()}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(inhalt, "24C02", "Hex"));
  EXPECT_FALSE(fs::exists(abbild));

  // A bus of the PC in the line is no matter when --port names another.
  Ini("i2c:/dev/i2c-0");
  EXPECT_EQ(zub({"burn", "--port", "i2c:/dev/i2c-7", quelle()}), 0) << err.str();
  EXPECT_EQ(chip->image(), gebrannt());
}

// A line naming a bus of the PC is refused by every command that writes, as --port naming it is,
// before anything reaches the bus; reading it stays allowed.
TEST_F(BrennerVorgabe, ABusOfThePcInTheLineIsRefusedAsPortIs) {
  Ini("i2c:/dev/i2c-0");
  const string grund =
      ": i2c:/dev/i2c-0 (SMBus I801 adapter at efa0) ist ein Bus des PCs selbst und trägt die "
      "SPD-EEPROMs der Speichermodule: Schreiben dort kann den PC unbrauchbar machen; nur mit "
      "--force !\n";
  for (const std::vector<string>& args :
       {std::vector<string>{"burn", quelle()}, std::vector<string>{"burn", "--batch", quelle()},
        std::vector<string>{"erase"}, std::vector<string>{"detect", "--write-test"}}) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    EXPECT_EQ(zub(args), 2);
    EXPECT_EQ(err.str(), "zub " + args[0] + grund);
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_EQ(chip->image(), zufall(256, 7));
  EXPECT_EQ(zub({"read"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(zufall(256, 7), "24C02", "Hex"));
}

// No line, the parallel port's, and one of a kind no adapter has: the parallel port at the
// settings' address (0 here, which no device has), never the simulated chip of the directory.
TEST_F(BrennerVorgabe, WithoutAnAdapterInTheLineTheParallelPort) {
  for (const std::optional<string>& brenner :
       std::vector<std::optional<string>>{std::nullopt, "parport", "usb:1-5"}) {
    SCOPED_TRACE(brenner.value_or("(keine)"));
    Ini(brenner, 0);
    EXPECT_EQ(zub({"read"}), 2);
    EXPECT_TRUE(err.str().starts_with(string(meldung::kBrennerNichtGefunden) + "\n")) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(dir / "ZUB-Chip.bin"));
    EXPECT_TRUE(kernel->log.empty());
    EXPECT_TRUE(usb->log.empty());
  }
}

// The chip image of the line is checked against the files of the command as that of --port is;
// convert and list, which reach no hardware, do not look at the line.
TEST_F(BrennerVorgabe, OnlyTheCommandsOnHardwareTakeTheLine) {
  Ini("sim:" + abbild.string());
  EXPECT_EQ(zub({"read", "-o", abbild.string()}), 64);
  EXPECT_EQ(err.str(), "zub read: -o " + abbild.string() + " " + string(meldung::kDieselbeDatei) +
                           " das Chip-Abbild " + abbild.string() + " !\n");

  EXPECT_EQ(zub({"convert", quelle(), "-o", abbild.string()}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  const std::vector<uint8_t> erwartet = gebrannt();
  EXPECT_EQ(lesen(abbild), string(erwartet.begin(), erwartet.end()));
  EXPECT_EQ(zub({"list", abbild.string(), "-o", abbild.string() + ".txt"}), 0) << err.str();
  EXPECT_EQ(lesen(abbild.string() + ".txt"), write_listing(erwartet, "24C02", "Hex"));
  EXPECT_EQ(lesen(abbild), string(erwartet.begin(), erwartet.end()));
}

}  // namespace
}  // namespace zub::test

// SPDX-License-Identifier: GPL-3.0-or-later
// zub burn, read and verify with --port i2c:/dev/i2c-N and --port ch341a against the fakes, for
// every chip type; the error cases as the command line reports them; zub ports.
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <sstream>
#include <tuple>

#include "cli/cli.h"
#include "common/meldungen.h"
#include "drivers/driver.h"
#include "drivers/programmer.h"
#include "source/listing.h"
#include "tests/drivers/adapter_commands.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using std::string;

using Befehle = AdapterKommandos;

class JedesAdapters : public Befehle, public ::testing::WithParamInterface<Adapter> {};

TEST_P(JedesAdapters, BurnReadAndVerifyEveryChipType) {
  const Adapter& a = GetParam();
  for (const IcTyp& typ : kIcTypen) {
    SCOPED_TRACE(string(typ.name));
    Chip(typ);
    // Content that does not repeat: the look at the chip before the second burn finds its type.
    const std::vector<uint8_t> bild = zufall(static_cast<std::size_t>(typ.bytes), 19);
    const string quelle = (dir / "quelle.txt").string();
    schreiben(quelle, write_listing(bild, typ.name, "Hex"));
    const string t(typ.name);

    // The blank chip is kept first; every page differs from the pattern.
    EXPECT_EQ(zub({"burn", "--port", a.port, "--type", t, quelle}), 0) << err.str();
    const std::size_t seiten = static_cast<std::size_t>(typ.bytes / typ.page_size);
    EXPECT_TRUE(err.str().starts_with(meldung::kSicherung)) << err.str();
    EXPECT_TRUE(err.str().ends_with("\nSeiten geschrieben: " + std::to_string(seiten) +
                                    ", schon richtig: 0.\n"))
        << err.str();
    EXPECT_EQ(chip->image(), bild);
    // Burnt again, the chip already holds it: the read is the check, nothing is written.
    EXPECT_EQ(zub({"burn", "--port", a.port, "--type", t, quelle}), 0) << err.str();
    EXPECT_TRUE(err.str().ends_with(string(meldung::kSchonGebrannt) + "\n")) << err.str();

    EXPECT_EQ(zub({"read", "--port", a.port, "--type", t, "--format", "Dez"}), 0) << err.str();
    EXPECT_EQ(out.str(), write_listing(bild, typ.name, "Dez"));

    EXPECT_EQ(zub({"verify", "--port", a.port, "--type", t, quelle}), 0) << err.str();

    // One byte the chip no longer holds.
    std::vector<uint8_t> anders = bild;
    anders.back() ^= 0x01;
    schreiben(quelle, write_listing(anders, typ.name, "Hex"));
    EXPECT_EQ(zub({"verify", "--port", a.port, "--type", t, quelle}), 3);
    EXPECT_NE(err.str().find("1 Byte weicht ab"), string::npos) << err.str();

    EXPECT_TRUE(chip->take_violations().empty());
    EXPECT_TRUE(usb->verstoesse.empty());
  }
}

// A chip that is not there: the adapter is, so this is the chip's error, not the adapter's.
TEST_P(JedesAdapters, NoChip) {
  SimOptions ohne;
  ohne.chip_present = false;
  Chip(kIcTypen[1], ohne);
  EXPECT_EQ(zub({"read", "--port", GetParam().port, "--type", "24C02"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(out.str(), "");
}

// An adapter that fails in a transfer says so, with the system's reason: the chip is not blamed.
TEST_F(Befehle, AnAdapterFaultIsNotAMissingChip) {
  Chip(kIcTypen[1]);
  kernel->transfer_fehler = EIO;
  EXPECT_EQ(zub({"read", "--port", kI2c.port, "--type", "24C02"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kAdapterMeldetFehler) +
                           "\nAdresse 0000h: /dev/i2c-1: Übertragung fehlgeschlagen: "
                           "Ein-/Ausgabefehler\n");
  EXPECT_EQ(out.str(), "");
}

TEST_P(JedesAdapters, TraceIsForTheParallelPortOnly) {
  Chip(kIcTypen[1]);
  EXPECT_EQ(zub({"read", "--port", GetParam().port, "--trace", (dir / "t.vcd").string()}), 64);
  EXPECT_EQ(err.str(),
            "zub read: --trace zeichnet nur den Parallelport und den simulierten Chip auf\n"
            "Hilfe: zub help read\n");
}

INSTANTIATE_TEST_SUITE_P(Adapter, JedesAdapters, ::testing::Values(kI2c, kCh341a),
                         [](const auto& info) { return string(info.param.name); });

// Adapters that cannot be reached: "Brenner nicht gefunden !", or "Kein Zugriff auf den Brenner !"
// for one that is there and not the user's to open, then the reason (with what gives the adapter
// to the user), exit 2; zub ports marks such a CH341A.
TEST_F(Befehle, AdapterNotFoundOrNotTheUsers) {
  struct Fall {
    const char* port;
    std::function<void(FakeI2cDev&, FakeCh341a&)> einrichten;
    std::string_view kopf;
    string grund;
  };
  const std::vector<Fall> faelle = {
      // The system's reasons in German too.
      {"i2c:/dev/i2c-1",
       [](FakeI2cDev& k, FakeCh341a&) { k.oeffnen_fehler["/dev/i2c-1"] = EISDIR; },
       meldung::kBrennerNichtGefunden,
       "/dev/i2c-1 kann nicht geöffnet werden: ist ein Verzeichnis"},
      {"i2c:/dev/i2c-1", [](FakeI2cDev& k, FakeCh341a&) { k.funcs = I2C_FUNC_SMBUS_EMUL; },
       meldung::kBrennerNichtGefunden,
       "/dev/i2c-1: der Adapter kann keine I²C-Transfers, nur SMBus-Befehle"},
      {"ch341a",
       [](FakeI2cDev&, FakeCh341a& u) {
         u.geraete_liste = {{1, 4, kWchVendor, kCh341aSeriell}};
       },
       meldung::kBrennerNichtGefunden,
       "der CH341A an USB 001-004 steht im seriellen Modus (UART, 1a86:5523): den Jumper auf "
       "I2C/SPI setzen und neu anstecken"},
      {"ch341a", [](FakeI2cDev&, FakeCh341a& u) { u.geraete_liste.clear(); },
       meldung::kBrennerNichtGefunden, "kein CH341A gefunden (USB-Kennung 1a86:5512)"},
      {"i2c:/dev/i2c-1",
       [](FakeI2cDev& k, FakeCh341a&) { k.oeffnen_fehler["/dev/i2c-1"] = EACCES; },
       meldung::kKeinZugriff, "keine Berechtigung für /dev/i2c-1 (Gruppe i2c)"},
      {"ch341a", [](FakeI2cDev&, FakeCh341a& u) { u.oeffnen_fehler = LIBUSB_ERROR_ACCESS; },
       meldung::kKeinZugriff,
       "keine Berechtigung für den CH341A an USB 001-005. Die udev-Regel 60-zub.rules gibt ihn "
       "dem Benutzer, der am Rechner selbst angemeldet ist (nicht über ssh), sobald er angesteckt "
       "wird: seit der Installation einmal abziehen und neu anstecken"},
  };
  for (const Fall& f : faelle) {
    Chip(kIcTypen[1]);
    f.einrichten(*kernel, *usb);
    EXPECT_EQ(zub({"read", "--port", f.port}), 2) << f.grund;
    EXPECT_EQ(err.str(), string(f.kopf) + "\n" + f.grund + "\n");
    EXPECT_EQ(out.str(), "");
  }

  usb->geraete_liste = {{1, 5, kWchVendor, kCh341aI2c, false}, {1, 6, kWchVendor, kCh341aI2c}};
  EXPECT_EQ(zub({"ports"}), 0);
  EXPECT_EQ(out.str(),
            "ch341a:001-005  CH341A USB-Programmer (kein Zugriff)\n"
            "ch341a:001-006  CH341A USB-Programmer\n"
            "sim             simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)\n");
}

TEST_F(Befehle, MalformedPortTexts) {
  Chip(kIcTypen[1]);
  EXPECT_EQ(zub({"read", "--port", "i2c:dev/i2c-1"}), 64);
  EXPECT_TRUE(err.str().starts_with(
      "zub read: --port i2c: braucht den Pfad des Geräts, etwa i2c:/dev/i2c-1\n"))
      << err.str();
  EXPECT_EQ(zub({"read", "--port", "ch341a:speed=1000"}), 64);
  EXPECT_TRUE(err.str().starts_with("zub read: --port ch341a: unbekannte Angabe \"speed=1000\""))
      << err.str();
}

TEST_F(Befehle, PortsListsWhatPortCanName) {
  Chip(kIcTypen[1]);
  std::filesystem::create_directories(dir / "proc" / "parport0");
  std::filesystem::create_directories(dir / "proc" / "default");
  schreiben(dir / "proc" / "parport0" / "base-addr", "888\t1912\n");
  for (const auto& [bus, name] :
       std::vector<std::pair<string, string>>{{"i2c-10", "CP2112 SMBus Bridge on hidraw0\n"},
                                              {"i2c-1", "bcm2835 (i2c@7e804000)\n"},
                                              {"i2c-2", ""}}) {
    std::filesystem::create_directories(dir / "sys" / bus);
    if (!name.empty()) schreiben(dir / "sys" / bus / "name", name);
  }
  usb->geraete_liste = {
      {3, 2, kWchVendor, kCh341aSeriell}, {1, 5, kWchVendor, kCh341aI2c}, {1, 1, 0x1d6b, 0x0002}};
  EXPECT_EQ(zub({"ports"}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(
      out.str(),
      "parport:/dev/parport0  Parallelport, Basisadresse 888\n"
      "i2c:/dev/i2c-1         I²C-Bus: bcm2835 (i2c@7e804000)\n"
      "i2c:/dev/i2c-2         I²C-Bus\n"
      "i2c:/dev/i2c-10        I²C-Bus: CP2112 SMBus Bridge on hidraw0\n"
      "ch341a:001-005         CH341A USB-Programmer\n"
      "ch341a:003-002         CH341A im seriellen Modus: den Jumper auf I2C/SPI setzen\n"
      "sim                    simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)\n");

  // Nothing but the simulated chip, and nothing is opened for a listing.
  std::filesystem::remove_all(dir / "proc");
  std::filesystem::remove_all(dir / "sys");
  usb->geraete_liste.clear();
  EXPECT_EQ(zub({"ports"}), 0);
  EXPECT_EQ(out.str(), "sim  simulierter Chip (Abbild ZUB-Chip.bin im Programmverzeichnis)\n");
  EXPECT_TRUE(usb->log.empty());
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_EQ(zub({"ports", "x"}), 64);
}

// The PC's own buses (the SMBus with the memory modules' SPD, the graphics card's buses with the
// monitors' EDID) are listed as such and read, but burn and erase refuse them without --force,
// before anything reaches the bus.
TEST_F(Befehle, BusesOfThePcAreNotForBurning) {
  Chip(kIcTypen[1]);
  for (const auto& [bus, name] :
       std::vector<std::pair<string, string>>{{"i2c-0", "SMBus I801 adapter at efa0\n"},
                                              {"i2c-3", "i915 gmbus dpb\n"},
                                              {"i2c-10", "CP2112 SMBus Bridge on hidraw0\n"}}) {
    std::filesystem::create_directories(dir / "sys" / bus);
    schreiben(dir / "sys" / bus / "name", name);
  }
  EXPECT_EQ(zub({"ports"}), 0);
  EXPECT_NE(out.str().find("i2c:/dev/i2c-0   I²C-Bus: SMBus I801 adapter at efa0 (Bus des "
                           "PCs, trägt die SPD-EEPROMs der Speichermodule: nur lesen)\n"),
            string::npos)
      << out.str();
  EXPECT_NE(out.str().find("i2c:/dev/i2c-3   I²C-Bus: i915 gmbus dpb (Bus des PCs, trägt "
                           "die EDID-EEPROMs der Monitore: nur lesen)\n"),
            string::npos)
      << out.str();
  EXPECT_NE(out.str().find("i2c:/dev/i2c-10  I²C-Bus: CP2112 SMBus Bridge on hidraw0\n"),
            string::npos)
      << out.str();

  const string quelle = (dir / "quelle.txt").string();
  schreiben(quelle, ".Format=Hex\r\n0000:00\r\n");
  for (const std::vector<string>& args :
       {std::vector<string>{"burn", "--port", "i2c:/dev/i2c-0", "--type", "24C02", quelle},
        std::vector<string>{"erase", "--port", "i2c:/dev/i2c-0", "--type", "24C02"}}) {
    EXPECT_EQ(zub(args), 2);
    EXPECT_EQ(err.str(), "zub " + args[0] +
                             ": i2c:/dev/i2c-0 (SMBus I801 adapter at efa0) ist ein Bus des PCs "
                             "selbst und trägt die SPD-EEPROMs der Speichermodule: Schreiben dort "
                             "kann den PC unbrauchbar machen; nur mit --force !\n");
  }
  EXPECT_EQ(zub({"erase", "--port", "i2c:/dev/i2c-3", "--type", "24C02"}), 2);
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(256, 0xFF));
  EXPECT_EQ(zub({"read", "--port", "i2c:/dev/i2c-0", "--type", "24C02"}), 0) << err.str();
  EXPECT_EQ(zub({"burn", "--force", "--port", "i2c:/dev/i2c-0", "--type", "24C02", quelle}), 0)
      << err.str();
  EXPECT_EQ(chip->image()[0], 0x00);
}

// Every bus of the PC's own is refused, by the names the kernel's graphics and SMBus drivers
// give their adapters and, for a name none of them gives, by the PCI device the adapter sits on (a
// display controller, class 03xxxx; an SMBus controller, 0c05xx). A USB bridge is the USB's.
TEST_F(Befehle, GraphicsCardBusesAndThePcsControllersAreRefused) {
  Chip(kIcTypen[1]);
  const string spd = "die SPD-EEPROMs der Speichermodule";
  const string edid = "die EDID-EEPROMs der Monitore";
  const string karte = "die EEPROMs der Grafikkarte";
  const string grafik = "die EEPROMs der Grafikkarte oder die EDID-EEPROMs der Monitore";
  struct Fall {
    string bus, name;
    string geraet;  // the sysfs directory of the PCI device above the adapter, or none
    string klasse;
    string traegt;  // empty: not the PC's
  };
  const std::vector<Fall> faelle = {
      {"i2c-1", "AMDGPU SMU 0", "", "", karte},
      {"i2c-2", "AMDGPU i2c hw bus 0x90", "", "", edid},
      {"i2c-3", "Radeon aux bus DP-1", "", "", edid},
      {"i2c-4", "nvkm-0000:01:00.0-bus-0005", "", "", edid},
      {"i2c-5", "AUX B/DDI B/PHY B", "", "", edid},
      {"i2c-6", "SMBus PIIX4 adapter port 0 at 0b00", "", "", spd},
      {"i2c-7", "dmdc", "pci0000:00/0000:00:03.1/0000:09:00.0", "0x030000", grafik},
      {"i2c-8", "Synopsys DesignWare I2C adapter", "pci0000:00/0000:00:1f.4", "0x0c0500", spd},
      {"i2c-9", "CP2112 SMBus Bridge on hidraw0", "pci0000:00/0000:00:14.0", "0x0c0330", ""},
      {"i2c-11", "i2c-tiny-usb at bus 001 device 004", "", "", ""},
  };
  for (const Fall& f : faelle) {
    std::filesystem::create_directories(dir / "sys" / f.bus);
    schreiben(dir / "sys" / f.bus / "name", f.name + "\n");
    if (f.geraet.empty()) continue;
    // The adapter's directory below its controller's, as /sys/devices holds them; a USB bridge
    // further down, below its USB device and interface.
    const std::filesystem::path pci = dir / "devices" / f.geraet;
    const std::filesystem::path adapter =
        (f.klasse == "0x0c0330" ? pci / "usb1" / "1-2" / "1-2:1.0" : pci) / f.bus;
    std::filesystem::create_directories(adapter);
    schreiben(pci / "class", f.klasse + "\n");
    schreiben(pci / "vendor", "0x8086\n");
    std::filesystem::create_directory_symlink(adapter, dir / "sys" / f.bus / "device");
  }
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const string port = "i2c:/dev/" + f.bus;
    const std::optional<PcBusTreffer> pc = pc_bus_von(PortSpec::parse(port), zugang);
    if (f.traegt.empty()) {
      EXPECT_FALSE(pc.has_value());
      continue;
    }
    ASSERT_TRUE(pc.has_value());
    EXPECT_EQ(pc->adapter, f.name);
    EXPECT_EQ(pc->traegt, f.traegt);
    EXPECT_EQ(zub({"erase", "--port", port, "--type", "24C02"}), 2);
    EXPECT_EQ(err.str(),
              "zub erase: " + port + " (" + f.name + ") ist ein Bus des PCs selbst und trägt " +
                  f.traegt +
                  ": Schreiben dort kann den PC unbrauchbar machen; nur mit --force !\n");
  }
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(256, 0xFF));

  EXPECT_EQ(zub({"ports"}), 0);
  EXPECT_NE(out.str().find("i2c:/dev/i2c-7   I²C-Bus: dmdc (Bus des PCs, trägt " + grafik +
                           ": nur lesen)\n"),
            string::npos)
      << out.str();
  EXPECT_NE(out.str().find("i2c:/dev/i2c-9   I²C-Bus: CP2112 SMBus Bridge on hidraw0\n"),
            string::npos)
      << out.str();
}

// The bus is told by the device, not by its path: udev's /dev/char/89:N and a link to the SMBus
// are the SMBus, and a device named i2c-0 that is another bus is that bus.
TEST_F(Befehle, ThePcsBusIsToldByTheDeviceNotItsName) {
  Chip(kIcTypen[1]);
  for (const auto& [bus, name] :
       std::vector<std::pair<string, string>>{{"i2c-0", "SMBus I801 adapter at efa0\n"},
                                              {"i2c-10", "CP2112 SMBus Bridge on hidraw0\n"}}) {
    std::filesystem::create_directories(dir / "sys" / bus);
    schreiben(dir / "sys" / bus / "name", name);
  }
  kernel->knoten["/dev/smbus"] = makedev(89, 0);
  kernel->knoten["/dev/bridge/i2c-0"] = makedev(89, 10);
  kernel->knoten["/dev/null/i2c-0"] = makedev(1, 3);
  const string quelle = (dir / "quelle.txt").string();
  schreiben(quelle, ".Format=Hex\r\n0000:00\r\n");
  for (const string port : {"i2c:/dev/char/89:0", "i2c:/dev/smbus"}) {
    EXPECT_EQ(zub({"burn", "--port", port, "--type", "24C02", quelle}), 2) << port;
    EXPECT_EQ(err.str(), "zub burn: " + port +
                             " (SMBus I801 adapter at efa0) ist ein Bus des PCs selbst und trägt "
                             "die SPD-EEPROMs der Speichermodule: Schreiben dort kann den PC "
                             "unbrauchbar machen; nur mit --force !\n");
  }
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(256, 0xFF));
  for (const string port : {"i2c:/dev/bridge/i2c-0", "i2c:/dev/null/i2c-0", "i2c:/tmp/i2c-0"})
    EXPECT_FALSE(pc_bus_von(PortSpec::parse(port), zugang).has_value()) << port;
  EXPECT_EQ(
      zub({"burn", "--no-backup", "--port", "i2c:/dev/bridge/i2c-0", "--type", "24C02", quelle}), 0)
      << err.str();
  EXPECT_EQ(chip->image()[0], 0x00);
}

// --speed: the CH341A takes its four clocks, set as it opens (and before a --port speed=); the
// parallel port's adapter runs at 100 kHz only and a Linux I2C bus at the kernel's. A clock an
// adapter cannot run at is a usage error that reaches no bus and creates no chip image.
TEST_F(Befehle, SpeedForEveryBus) {
  Chip(kIcTypen[1]);
  EXPECT_EQ(zub({"read", "--port", "ch341a", "--type", "24C02", "--speed", "400"}), 0) << err.str();
  ASSERT_FALSE(usb->pakete.empty());
  EXPECT_EQ(usb->pakete.front(), (std::vector<uint8_t>{0xAA, 0x62, 0x00}));
  EXPECT_EQ(usb->khz, 400);
  usb->pakete.clear();
  EXPECT_EQ(zub({"read", "--port", "ch341a:speed=20", "--type", "24C02", "--format", "Hex",
                 "--speed=750"}),
            0);
  EXPECT_EQ(usb->pakete.front(), (std::vector<uint8_t>{0xAA, 0x63, 0x00}));
  EXPECT_EQ(out.str(), write_listing(chip->image(), "24C02", "Hex"));

  const string abbild = (dir / "chip.bin").string();
  const std::vector<std::tuple<std::vector<string>, string>> faelle = {
      {{"read", "--port", "ch341a", "--speed", "1000"},
       "zub read: --speed 1000: der CH341A taktet den I²C-Bus nur mit 20, 100, 400 oder 750 kHz\n"
       "Hilfe: zub help read\n"},
      {{"erase", "--port", "i2c:/dev/i2c-1", "--speed", "100"},
       "zub erase: --speed 100: den Takt von /dev/i2c-1 setzt der Kernel (Gerätebaum oder "
       "Parameter des Adaptertreibers), nicht ZUB\nHilfe: zub help erase\n"},
      {{"scan", "--port", "sim:" + abbild, "--speed", "400"},
       "zub scan: --speed 400: der Parallelport-Adapter taktet den I²C-Bus nur mit 100 kHz "
       "(Standard-Mode)\nHilfe: zub help scan\n"},
      {{"detect", "--port", "parport:/dev/parport7", "--speed", "20"},
       "zub detect: --speed 20: der Parallelport-Adapter taktet den I²C-Bus nur mit 100 kHz "
       "(Standard-Mode)\nHilfe: zub help detect\n"},
  };
  for (const auto& [args, meldung] : faelle) {
    usb->log.clear();
    EXPECT_EQ(zub(args), 64) << meldung;
    EXPECT_EQ(err.str(), meldung);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(usb->log.empty());
  }
  EXPECT_TRUE(kernel->log.empty());
  EXPECT_FALSE(std::filesystem::exists(abbild));
  EXPECT_EQ(zub({"read", "--port", "sim:" + abbild, "--type", "24C02", "--format", "Hex", "--speed",
                 "100"}),
            0)
      << err.str();
  EXPECT_EQ(out.str(), write_listing(std::vector<uint8_t>(256, 0xFF), "24C02", "Hex"));
  for (const string wert : {"0", "x", "100k", "5001"}) {
    EXPECT_EQ(zub({"read", "--port", "ch341a", "--speed", wert}), 64);
    EXPECT_TRUE(err.str().starts_with(
        "zub read: --speed braucht den Takt in kHz, eine ganze Zahl von 1 bis 5000, nicht '" +
        wert + "'"))
        << err.str();
  }
}

// An adapter whose driver takes at most 61 bytes in a message, unknown by its name: the bus
// halves a refused message until it passes and keeps that length for the rest of the command,
// so a 24C512 is burnt and read whole, with one refusal per halving and no more.
TEST_F(Befehle, AdapterLimitsAreLearnt) {
  const IcTyp& typ = ic_typ_plan("24C512");
  const std::vector<uint8_t> bild = muster(static_cast<std::size_t>(typ.bytes));
  const string quelle = (dir / "quelle.bin").string();
  schreiben(quelle, string(bild.begin(), bild.end()));
  const auto zaehlen = [&](std::size_t& abgelehnt, std::size_t& seiten, std::size_t& lesen) {
    abgelehnt = seiten = lesen = 0;
    for (const std::vector<Msg>& t : kernel->transfers) {
      if (std::any_of(t.begin(), t.end(), [](const Msg& m) { return m.len > 61; }))
        ++abgelehnt;
      else if (t.size() == 1 && !(t[0].flags & I2C_M_RD) && t[0].len > 2)
        ++seiten;
      else if (t.size() == 2)
        ++lesen;
    }
  };
  for (const int antwort : {EOPNOTSUPP, EINVAL}) {
    SCOPED_TRACE(antwort);
    Chip(typ);
    kernel->grenze = 61;
    kernel->grenze_errno = antwort;
    EXPECT_EQ(zub({"burn", "--no-backup", "--port", kI2c.port, "--type", "24C512", quelle}), 0)
        << err.str();
    EXPECT_EQ(err.str(), "Seiten geschrieben: 512, schon richtig: 0.\n");
    EXPECT_EQ(chip->image(), bild);
    std::size_t abgelehnt = 0, seiten = 0, lesen = 0;
    zaehlen(abgelehnt, seiten, lesen);
    // The read of 256 bytes before the burn, 128 and 64; the page write of 130 bytes and its
    // half. The verify reads at the length learnt.
    EXPECT_EQ(abgelehnt, 3u + 2u);
    // The first page in runs of 63 bytes, each of 30, 30 and the rest; every other page in
    // runs of 30 data bytes, the word address before them.
    EXPECT_EQ(seiten, 6u + 511u * 5u);
    // The look at the chip before the burn (through one word address byte), the read of the
    // pages to leave those already right, then the verify.
    EXPECT_EQ(lesen, 1u + 2u * 65536u / 32u);

    kernel->transfers.clear();
    EXPECT_EQ(zub({"read", "--port", kI2c.port, "--type", "24C512", "--format", "Hex"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), write_listing(bild, "24C512", "Hex"));
    zaehlen(abgelehnt, seiten, lesen);
    EXPECT_EQ(abgelehnt, 3u);
    // As before a burn, the look at the chip that could contradict --type: one read through
    // one word address byte, then the detection's scan of 50h-57h and its nine reads (the
    // pattern repeats every 256 bytes, which leaves the type open).
    EXPECT_EQ(lesen, 1u + 9u + 65536u / 32u);
    // And the poll that tells a chip that answers from bytes of 0xFF.
    EXPECT_EQ(kernel->transfers.size(), 1u + 8u + 9u + 3u + 65536u / 32u + 1u);
    EXPECT_TRUE(chip->take_violations().empty());
  }
}

// A driver that takes no write and read joined by a repeated start: burn and verify read apart,
// and each command says so once.
TEST_F(Befehle, AnAdapterWithoutRepeatedStart) {
  const IcTyp& typ = *ic_typ_suchen("24C16");
  Chip(typ);
  kernel->kombiniert_errno = EOPNOTSUPP;
  const std::vector<uint8_t> bild = zufall(static_cast<std::size_t>(typ.bytes), 7);
  const string quelle = (dir / "quelle.bin").string();
  schreiben(quelle, string(bild.begin(), bild.end()));
  const string notiz =
      "/dev/i2c-1: der Adapter nimmt kein Schreiben und Lesen in einem Zug an; die Wortadresse "
      "geht allein voraus, das Lesen folgt getrennt\n";
  EXPECT_EQ(zub({"burn", "--no-backup", "--port", kI2c.port, "--type", "24C16", quelle}), 0)
      << err.str();
  EXPECT_EQ(err.str(), "Seiten geschrieben: 128, schon richtig: 0.\nzub burn: " + notiz);
  EXPECT_EQ(chip->image(), bild);
  EXPECT_EQ(zub({"verify", "--port", kI2c.port, "--type", "24C16", quelle}), 0) << err.str();
  EXPECT_EQ(err.str(), "zub verify: " + notiz);
  // No transfer of more than one message went through.
  for (const std::vector<Msg>& t : kernel->transfers) {
    if (t.size() > 1) {
      EXPECT_TRUE(t.back().daten.empty());
    }
  }
  EXPECT_TRUE(chip->take_violations().empty());
}

// A driver that takes not even a word address and one data byte: the burn ends at the first
// page with the adapter's limit named, after one refusal per halving.
TEST_F(Befehle, AnAdapterThatTakesNotOneByte) {
  Chip(kIcTypen[1]);
  kernel->grenze = 1;
  const string quelle = (dir / "quelle.txt").string();
  schreiben(quelle, ".Format=Hex\r\n0000:00\r\n");
  EXPECT_EQ(zub({"burn", "--no-backup", "--port", kI2c.port, "--type", "24C02", quelle}), 2);
  EXPECT_EQ(err.str(), string(meldung::kAdapterMeldetFehler) +
                           "\nAdresse 0000h: /dev/i2c-1: der Adapter nimmt keine Schreibnachricht "
                           "von 2 Bytes an (nicht unterstützt)\n");
  // 9 bytes (a page of 8 and its word address), 4 (half: 3 data bytes), 2 (one).
  std::vector<uint16_t> laengen;
  for (const std::vector<Msg>& t : kernel->transfers)
    if (t.size() == 1 && !(t[0].flags & I2C_M_RD) && t[0].len >= 2) laengen.push_back(t[0].len);
  EXPECT_EQ(laengen, (std::vector<uint16_t>{9, 4, 2}));
  EXPECT_EQ(chip->image(), std::vector<uint8_t>(256, 0xFF));
}

}  // namespace
}  // namespace zub::test

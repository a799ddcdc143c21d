// SPDX-License-Identifier: GPL-3.0-or-later
// The chips with two word address bytes on the simulated adapter and the virtual clock: how an
// address travels (device address with the block bits, two word address bytes), where the page
// writes break, the fast read and burn of every type, the window's operations choosing them, and
// the simulated socket taking the chosen type.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bus/chip_bus.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "drivers/programmer.h"
#include "drivers/sim/sim_adapter.h"
#include "operations/burn_plan.h"
#include "operations/operations.h"
#include "tests/bus/bus_spur.h"

namespace zub {
namespace {

using std::chrono::milliseconds;

std::vector<uint8_t> zufall(size_t n, unsigned saat) {
  std::vector<uint8_t> v(n);
  unsigned x = saat;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

// A chip of the given type in the simulated adapter, behind the hardware the window opens.
struct Sockel {
  Sockel(const std::string& typ, std::vector<uint8_t> bild, SimOptions opt = {}) {
    modul.IC_Typ = typ;
    auto adapter =
        std::make_unique<SimulatedAdapter>(888, SimulatedChip(std::move(bild)), uhr, opt);
    sim = adapter.get();
    hw = Programmer::on_port(std::move(adapter), modul, uhr);
  }
  explicit Sockel(const std::string& typ, SimOptions opt = {})
      : Sockel(typ, std::vector<uint8_t>(static_cast<size_t>(ic_typ_plan(typ).bytes), 0xFF), opt) {}

  ChipBus chip() { return ChipBus(hw->bus(), ic_typ_plan(modul.IC_Typ), modul.device_code()); }
  void probe() {
    ASSERT_TRUE(hw->bus().probe().ok());
    sim->clear_trace();
  }

  VirtualClock uhr{std::chrono::nanoseconds(200)};
  ZUB_Modul modul;
  SimulatedAdapter* sim = nullptr;
  std::unique_ptr<Programmer> hw;
  StillerHost host;
};

// The first, a middle and the last address of each type: the write and the random read of one
// byte as they go over the wire.
struct Adressfall {
  std::string typ;
  uint32_t adresse;
  std::string schreiben, lesen;
};

void PrintTo(const Adressfall& f, std::ostream* os) {
  *os << f.typ << " @" << std::hex << f.adresse;
}

class Adressen : public ::testing::TestWithParam<Adressfall> {};

TEST_P(Adressen, DeviceAndWordAddressBytes) {
  const Adressfall& f = GetParam();
  Sockel s(f.typ);
  s.probe();
  ChipBus chip = s.chip();
  const std::array<uint8_t, 1> wert{0x5A};
  ASSERT_TRUE(chip.write(f.adresse, wert).ok());
  EXPECT_EQ(kompakt(s.sim->trace()), f.schreiben);
  EXPECT_EQ(s.sim->chip().image()[f.adresse], 0x5A);
  s.uhr.advance(milliseconds(5));
  s.sim->clear_trace();
  std::array<uint8_t, 1> zurueck{};
  ASSERT_TRUE(chip.read(f.adresse, zurueck).ok());
  EXPECT_EQ(zurueck[0], 0x5A);
  EXPECT_EQ(kompakt(s.sim->trace()), f.lesen);
  EXPECT_EQ(s.sim->violation_count(), 0u);
}

Adressfall eins(std::string typ, uint32_t adresse, std::string dev, std::string wort) {
  // dev: the device address with the write bit, as two hex digits; wort: the word address bytes.
  const std::string dev_lesen =
      dev.substr(0, 1) + "0123456789ABCDEF"[std::stoi(dev, nullptr, 16) % 16 + 1];
  return {typ, adresse, "S " + dev + "+ " + wort + " 5A+ P",
          "S " + dev + "+ " + wort + " Sr " + dev_lesen + "+ <5A- P"};
}

INSTANTIATE_TEST_SUITE_P(
    JederTyp, Adressen,
    ::testing::Values(
        eins("24C01", 0x00, "A0", "00+"), eins("24C01", 0x41, "A0", "41+"),
        eins("24C01", 0x7F, "A0", "7F+"), eins("24C02", 0x00, "A0", "00+"),
        eins("24C02", 0x81, "A0", "81+"), eins("24C02", 0xFF, "A0", "FF+"),
        eins("24C04", 0x000, "A0", "00+"), eins("24C04", 0x123, "A2", "23+"),
        eins("24C04", 0x1FF, "A2", "FF+"), eins("24C08", 0x000, "A0", "00+"),
        eins("24C08", 0x234, "A4", "34+"), eins("24C08", 0x3FF, "A6", "FF+"),
        eins("24C16", 0x000, "A0", "00+"), eins("24C16", 0x456, "A8", "56+"),
        eins("24C16", 0x7FF, "AE", "FF+"), eins("24C32", 0x0000, "A0", "00+ 00+"),
        eins("24C32", 0x0812, "A0", "08+ 12+"), eins("24C32", 0x0FFF, "A0", "0F+ FF+"),
        eins("24C64", 0x0000, "A0", "00+ 00+"), eins("24C64", 0x1234, "A0", "12+ 34+"),
        eins("24C64", 0x1FFF, "A0", "1F+ FF+"), eins("24C128", 0x0000, "A0", "00+ 00+"),
        eins("24C128", 0x2345, "A0", "23+ 45+"), eins("24C128", 0x3FFF, "A0", "3F+ FF+"),
        eins("24C256", 0x0000, "A0", "00+ 00+"), eins("24C256", 0x4567, "A0", "45+ 67+"),
        eins("24C256", 0x7FFF, "A0", "7F+ FF+"), eins("24C512", 0x0000, "A0", "00+ 00+"),
        eins("24C512", 0x89AB, "A0", "89+ AB+"), eins("24C512", 0xFFFF, "A0", "FF+ FF+"),
        eins("24C1024", 0x00000, "A0", "00+ 00+"), eins("24C1024", 0x0FFFF, "A0", "FF+ FF+"),
        eins("24C1024", 0x1ABCD, "A2", "AB+ CD+"), eins("24C1024", 0x1FFFF, "A2", "FF+ FF+"),
        eins("24M02", 0x00000, "A0", "00+ 00+"), eins("24M02", 0x1BCDE, "A2", "BC+ DE+"),
        eins("24M02", 0x2BCDE, "A4", "BC+ DE+"), eins("24M02", 0x3FFFF, "A6", "FF+ FF+")));

// A board with several chips: the chip-select pins' levels go in the device address bits the
// address leaves free, and a chip answers only its own.
TEST(ChipSelect, TheDeviceAddressCarriesThePinLevels) {
  struct Fall {
    std::string typ;
    uint8_t pins;
    uint32_t adresse;
    std::string schreiben;
  };
  const Fall faelle[] = {
      {"24C32", 5, 0x0812, "S AA+ 08+ 12+ 5A+ P"},
      {"24C512", 7, 0x89AB, "S AE+ 89+ AB+ 5A+ P"},
      {"24C1024", 6, 0x1ABCD, "S AE+ AB+ CD+ 5A+ P"},  // A0's place holds address bit 16
      {"24C1024", 4, 0x0ABCD, "S A8+ AB+ CD+ 5A+ P"},
      {"24M02", 4, 0x2BCDE, "S AC+ BC+ DE+ 5A+ P"},  // A1 A0's places hold bits 17 and 16
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.typ + " " + std::to_string(f.pins));
    SimOptions opt;
    opt.chip_select = f.pins;
    Sockel s(f.typ, opt);
    s.probe();
    const std::array<uint8_t, 1> wert{0x5A};
    ChipBus andere(s.hw->bus(), ic_typ_plan(f.typ), s.modul.device_code(), 0, 0);
    EXPECT_EQ(andere.write(f.adresse, wert).kind, BusResult::Kind::NoAckDevice);
    s.sim->clear_trace();
    ChipBus chip(s.hw->bus(), ic_typ_plan(f.typ), s.modul.device_code(), 0, f.pins);
    ASSERT_TRUE(chip.write(f.adresse, wert).ok());
    EXPECT_EQ(kompakt(s.sim->trace()), f.schreiben);
    EXPECT_EQ(s.sim->chip().image()[f.adresse], 0x5A);
  }
}

// The types of two word address bytes with their page sizes.
struct Seitenfall {
  std::string typ;
  int seite;
};
void PrintTo(const Seitenfall& f, std::ostream* os) {
  *os << f.typ;
}
const Seitenfall kSeiten[] = {{"24C32", 32},   {"24C64", 32},    {"24C128", 64}, {"24C256", 64},
                              {"24C512", 128}, {"24C1024", 256}, {"24M02", 256}};

class Seiten : public ::testing::TestWithParam<Seitenfall> {};

// A burn writes whole pages, each at a page's start, and the rest of the image last.
TEST_P(Seiten, PageWritesBreakAtThePageBoundaries) {
  const auto [typ, seite] = GetParam();
  EXPECT_EQ(ic_typ_plan(typ).page_size, seite);
  Sockel s(typ);
  s.probe();
  ChipBus chip = s.chip();
  const size_t n = static_cast<size_t>(2 * seite + 5);
  const std::vector<uint8_t> bild = zufall(n, 3);
  ASSERT_TRUE(fast_burn(chip, s.host, bild, false).ok());
  std::vector<std::pair<int, size_t>> schreiben;  // word address, data bytes
  for (const Abschnitt& a : abschnitte(s.sim->trace()))
    if (a.bytes.size() > 3)
      schreiben.emplace_back(a.bytes[1].byte << 8 | a.bytes[2].byte, a.bytes.size() - 3);
  EXPECT_EQ(schreiben, (std::vector<std::pair<int, size_t>>{{0, static_cast<size_t>(seite)},
                                                            {seite, static_cast<size_t>(seite)},
                                                            {2 * seite, 5}}));
  EXPECT_TRUE(std::equal(bild.begin(), bild.end(), s.sim->chip().image().begin()));
  EXPECT_EQ(s.sim->violation_count(), 0u);
}

// A write beyond the page's end rolls over to the page's start, as the real chip does.
TEST_P(Seiten, TheChipRollsOverAtItsPageEnd) {
  const auto [typ, seite] = GetParam();
  Sockel s(typ);
  s.probe();
  ChipBus chip = s.chip();
  const auto start = static_cast<uint32_t>(3 * seite);
  const std::vector<uint8_t> lauf = zufall(static_cast<size_t>(seite + 1), 5);
  ASSERT_TRUE(chip.write(start, lauf).ok());
  const std::vector<uint8_t>& chipbild = s.sim->chip().image();
  EXPECT_EQ(chipbild[start], lauf.back());
  EXPECT_EQ(chipbild[start + static_cast<uint32_t>(seite) - 1],
            lauf[static_cast<size_t>(seite) - 1]);
  EXPECT_EQ(chipbild[start + static_cast<uint32_t>(seite)], 0xFF);
}

// Fast burn with verify, then a fast read: the chip holds the image and gives it back, also
// across the 64 KiB blocks of the 24C1024 and 24M02.
TEST_P(Seiten, BurnAndReadTheWholeChip) {
  const std::string typ = GetParam().typ;
  SimOptions opt;
  opt.trace_limit = 0;
  Sockel s(typ, opt);
  s.probe();
  ChipBus chip = s.chip();
  const std::vector<uint8_t> bild = zufall(static_cast<size_t>(ic_typ_plan(typ).bytes), 7);
  const OperationResult b = fast_burn(chip, s.host, bild);
  ASSERT_TRUE(b.ok()) << beschreibung(b) << " differing " << b.differing;
  EXPECT_EQ(s.sim->chip().image(), bild);
  s.uhr.advance(milliseconds(5));
  std::vector<uint8_t> gelesen(bild.size());
  ASSERT_TRUE(fast_read(chip, s.host, gelesen).ok());
  EXPECT_EQ(gelesen, bild);
  EXPECT_EQ(s.sim->violation_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(JederGrosseTyp, Seiten, ::testing::ValuesIn(kSeiten),
                         [](const ::testing::TestParamInfo<Seitenfall>& i) {
                           return "T" + i.param.typ;
                         });

class Host final : public OperationHost {
 public:
  void begin() override { begonnen = true; }
  // The share done, on the window's scale of 4096.
  void progress(std::size_t done, std::size_t total) override {
    breiten.push_back(4096.0 * static_cast<double>(done) / static_cast<double>(total));
  }
  bool yield() override {
    ++yields;
    return true;
  }
  bool begonnen = false;
  std::vector<double> breiten;
  int yields = 0;
};

// The window's Read and Burn of a 24C512: whole transactions although the adapter has the
// programmer of the byte walk; the bar grows with the bytes done, a yield at least per page.
TEST(FensterOperationen, The24C512IsReadAndBurntWithWholeTransactions) {
  Sockel s("24C512");
  ASSERT_NE(s.hw->parallel_port(), nullptr);
  const std::vector<uint8_t> bild = zufall(65536, 11);
  BurnPlan plan;
  plan.image = bild;
  plan.backup = false;
  plan.all_pages = true;
  plan.byte_walk = true;
  plan.verify = false;
  Host brennen;
  const BurnOutcome gebrannt = burn(*s.hw, chip_spec(s.modul), plan, brennen);
  ASSERT_TRUE(gebrannt.ok());
  EXPECT_FALSE(gebrannt.walked);
  EXPECT_TRUE(brennen.begonnen);
  EXPECT_EQ(s.sim->chip().image(), bild);
  EXPECT_GE(brennen.yields, 65536 / 128);
  EXPECT_EQ(brennen.breiten.front(), 0.0);
  EXPECT_EQ(brennen.breiten[1], 4096.0 * 128 / 65536);
  EXPECT_EQ(brennen.breiten.back(), 4096.0);
  EXPECT_EQ(s.sim->violation_count(), 0u);

  s.uhr.advance(milliseconds(5));
  s.sim->clear_trace();
  Host lesen;
  Lese_Daten gelesen;
  ASSERT_TRUE(read_chip(*s.hw, chip_spec(s.modul), lesen, gelesen).ok());
  EXPECT_TRUE(std::equal(bild.begin(), bild.end(), gelesen.begin()));
  EXPECT_GE(lesen.yields, 65536 / 256);
  EXPECT_EQ(lesen.breiten.back(), 4096.0);
  // The first transaction: the two word address bytes, then a sequential read.
  const std::vector<Abschnitt> a = abschnitte(s.sim->trace());
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(kompakt(a[0]), "S A0+ 00+ 00+");
  EXPECT_TRUE(a[1].wiederholt);
  EXPECT_EQ(a[1].bytes.size(), 257u);
}

// By whole transactions the result says where the chip stopped answering; the window shows
// IC_Fehler for it (app/).
TEST(FensterOperationen, AChipThatStopsAnsweringIsTold) {
  SimOptions opt;
  opt.dead_after_bytes = 1000;
  Sockel s("24C64", opt);
  Host host;
  Lese_Daten gelesen;
  const OperationResult r = read_chip(*s.hw, chip_spec(s.modul), host, gelesen);
  EXPECT_EQ(r.kind, OperationResult::Kind::NoAckDevice);
  EXPECT_EQ(r.address, 0x0400u);
}

// The simulated socket takes the chip the user chose: a smaller image grows with 0xFF and the
// note says so; a larger one is never cut.
class SimSockel : public ::testing::Test {
 protected:
  SimSockel() {
    dir_ = std::filesystem::temp_directory_path() /
           ("zub-sockel-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SimSockel() override { std::filesystem::remove_all(dir_); }
  std::vector<uint8_t> datei(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir_;
};

TEST_F(SimSockel, ASmallerImageGrowsToTheChosenType) {
  const auto bild = dir_ / "chip.bin";
  const std::vector<uint8_t> alt = zufall(2048, 13);
  std::ofstream(bild, std::ios::binary).write(reinterpret_cast<const char*>(alt.data()), 2048);
  ZUB_Modul modul;
  VirtualClock uhr;
  Opened opened = Programmer::open({.port = PortSpec::parse("sim:" + bild.string()),
                                    .modul = modul,
                                    .clock = uhr,
                                    .programm_dir = dir_});
  ASSERT_TRUE(opened.programmer) << opened.error.reason;
  const auto& hw = opened.programmer;
  ASSERT_NE(hw->simulation(), nullptr);
  EXPECT_EQ(
      hw->simulation()->choose_chip("24C512"),
      bild.string() + ": " + std::string(meldung::kAbbildVergroessert) + " 24C512 (65536 Byte)");
  std::vector<uint8_t> erwartet = alt;
  erwartet.resize(65536, 0xFF);
  EXPECT_EQ(datei(bild), erwartet);
  EXPECT_EQ(hw->simulation()->choose_chip("24C512"), "");
  EXPECT_EQ(hw->simulation()->choose_chip("24C16"), "");
  EXPECT_EQ(hw->simulation()->choose_chip("unbekannt"), "");
  EXPECT_EQ(datei(bild), erwartet);

  // The grown chip answers as a 24C512 and reads blank beyond the old image.
  modul.IC_Typ = "24C512";
  ASSERT_TRUE(hw->bus().probe().ok());
  ChipBus chip(hw->bus(), ic_typ_plan("24C512"), modul.device_code());
  std::array<uint8_t, 4> b{};
  ASSERT_TRUE(chip.read(2046, b).ok());
  EXPECT_EQ(b, (std::array<uint8_t, 4>{alt[2046], alt[2047], 0xFF, 0xFF}));
}

TEST_F(SimSockel, ImagesOfEveryTypeLoadAndLargerOnesAreRefused) {
  for (const IcTyp& t : kIcTypen) {
    const auto p = dir_ / std::string(t.name);
    std::ofstream(p, std::ios::binary) << std::string(static_cast<size_t>(t.bytes), 'x');
    std::string grund;
    const auto chip = SimulatedChip::laden(p, grund);
    ASSERT_TRUE(chip) << grund;
    EXPECT_EQ(chip->typ(), t.name);
    EXPECT_EQ(chip->page_size(), t.page_size);
  }
  const auto p = dir_ / "gross";
  std::ofstream(p, std::ios::binary) << std::string(262145, 'x');
  std::string grund;
  EXPECT_FALSE(SimulatedChip::laden(p, grund));
  EXPECT_EQ(grund, p.string() + ": " + std::string(meldung::kAbbildGroesse));
}

}  // namespace
}  // namespace zub

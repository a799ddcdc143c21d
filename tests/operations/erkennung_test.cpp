// SPDX-License-Identifier: GPL-3.0-or-later
// Which chip is in the socket, by reading alone: every type of the chip table with random
// content is found for sure and left as it was; blank and patterned chips leave their candidates,
// and a record kept twice is no mirror; the scan of the bus and what its answers mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "chips/ic_typen.h"
#include "operations/erkennung.h"
#include "operations/schreibtest.h"
#include "sim/simulated_chip.h"
#include "tests/support/modell_bus.h"
#include "tests/support/sprache.h"
#include "tests/support/zufall.h"

namespace zub {
namespace {

using test::zufall;

// Turns candidates into names, so a failed comparison prints readable strings instead of pointers.
std::vector<std::string> namen(const std::vector<const IcTyp*>& typen) {
  std::vector<std::string> n;
  for (const IcTyp* t : typen)
    n.emplace_back(t->name);
  return n;
}

class ErkennungTest : public ::testing::TestWithParam<IcTyp> {};

// Runs once for every row of kIcTypen with random content (seed 7). Detection must name exactly
// that type and its address width, leave every byte as it was, and leave no write cycle running,
// so it only reads.
TEST_P(ErkennungTest, RandomContentIsFoundForSureAndStaysAsItWas) {
  const IcTyp& typ = GetParam();
  const std::vector<uint8_t> inhalt = zufall(static_cast<std::size_t>(typ.bytes), 7);
  SimulatedChip chip(inhalt);
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  ASSERT_TRUE(e.bus.ok());
  EXPECT_TRUE(e.sicher()) << e.beleg;
  EXPECT_EQ(namen(e.kandidaten), std::vector<std::string>{std::string(typ.name)}) << e.beleg;
  EXPECT_EQ(e.word_bytes, typ.word_bytes);
  EXPECT_EQ(chip.image(), inhalt);
  EXPECT_FALSE(chip.busy(clock.now())) << "a write cycle ran";
}

// Each instance is named after its chip, so a failure names the type.
INSTANTIATE_TEST_SUITE_P(JederTyp, ErkennungTest, ::testing::ValuesIn(kIcTypen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Erkennung, EvidenceOfA24C16) {
  SimulatedChip chip(zufall(2048, 3));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  // A 24C16 answers at all of 50h–57h, takes one address byte, and its random content does not
  // repeat within its 2048 bytes, so it is certain.
  EXPECT_EQ(chip_erkennen(bus).beleg,
            "Adressen 50h–57h antworten; ein Adressbyte; Inhalt wiederholt sich nicht innerhalb "
            "2048 Bytes → 24C16, sicher");
}

TEST(Erkennung, EvidenceOfACounterfeit24C256ThatIsA24C64) {
  SimulatedChip chip(zufall(8192, 4));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  // A chip sold as a 24C256 that holds 8192 bytes: its content repeats from 8192 on, so detection
  // names the 24C64.
  EXPECT_EQ(chip_erkennen(bus).beleg,
            "Adresse 50h antwortet; zwei Adressbytes; Inhalt wiederholt sich ab 8192 Bytes → "
            "24C64, sicher");
}

// All 32768 bytes are FFh, so every read looks alike. Neither the width (word_bytes 0) nor the
// size can be told. Only 50h answers, so only types that need no address bit in the device address
// byte remain.
TEST(Erkennung, ABlankChipLeavesEveryTypeItsAddressesAllow) {
  SimulatedChip chip(std::vector<uint8_t>(32768, 0xFF));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  ASSERT_TRUE(e.bus.ok());
  EXPECT_FALSE(e.sicher());
  EXPECT_EQ(e.word_bytes, 0);
  EXPECT_EQ(namen(e.kandidaten), (std::vector<std::string>{"24C01", "24C02", "24C32", "24C64",
                                                           "24C128", "24C256", "24C512"}));
  EXPECT_EQ(e.beleg,
            "Adresse 50h antwortet; Adressbreite nicht zu erkennen; mit einem Adressbyte Inhalt "
            "wiederholt sich schon nach 64 Bytes, die Größe ist so nicht zu erkennen; mit zwei "
            "Adressbytes Inhalt wiederholt sich schon nach 2048 Bytes, die Größe ist so nicht zu "
            "erkennen → unsicher, es bleiben 24C01, 24C02, 24C32, 24C64, 24C128, 24C256, 24C512");
}

TEST(Erkennung, EvidenceInEnglish) {
  test::EnglishTexts en;
  SimulatedChip c16(zufall(2048, 3));
  VirtualClock clock;
  // The two chips share one virtual clock; each has its own bus.
  test::ModellBus bus16(c16, clock);
  EXPECT_EQ(chip_erkennen(bus16).beleg,
            "addresses 50h–57h answer; one address byte; content does not repeat within 2048 "
            "bytes → 24C16, certain");
  SimulatedChip leer(std::vector<uint8_t>(32768, 0xFF));
  test::ModellBus bus(leer, clock);
  EXPECT_EQ(chip_erkennen(bus).beleg,
            "address 50h answers; address width cannot be detected; with one address byte: "
            "content repeats after 64 bytes already, so the size cannot be detected; with two "
            "address bytes: content repeats after 2048 bytes already, so the size cannot be "
            "detected → uncertain, left are 24C01, 24C02, 24C32, 24C64, 24C128, 24C256, 24C512");
}

TEST(Schreibtest, EvidenceInEnglish) {
  test::EnglishTexts en;
  SimulatedChip chip(std::vector<uint8_t>(256, 0xFF));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  // A blank chip gives reading no evidence, so the write test writes a test byte. Its English
  // evidence names the width, the offset where the byte reappears, the page and the write cycle,
  // and ends certain.
  const Schreibtest t = schreibtest(bus, clock, e, 0x0A, 0,
                                    [](std::span<const uint8_t>, const IcTyp&) { return true; });
  EXPECT_EQ(t.beleg,
            "Write test: test byte with one address byte taken: one address byte; test byte at "
            "0000h appears again from 256 bytes on; page 8 bytes; write cycle 5.1 ms → 24C02, "
            "certain");
}

TEST(Erkennung, AnEightBytePatternOverTheWholeChipCannotBeSized) {
  std::vector<uint8_t> muster(8192);
  for (std::size_t i = 0; i < muster.size(); ++i)
    muster[i] = static_cast<uint8_t>(i % 8 * 17);
  SimulatedChip chip(muster);
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  EXPECT_FALSE(e.sicher()) << e.beleg;
  EXPECT_GT(e.kandidaten.size(), 1u);
}

// Content that repeats where a chip would mirror it: a record kept twice repeats at its first
// bytes only, and a pattern repeats in a larger chip as well, whose block addresses answer.
struct Wiederholung {
  const char* name;
  std::vector<uint8_t> inhalt;
  std::vector<std::string> kandidaten;
  // The tail the evidence must end with. The start depends on which addresses answer.
  std::string beleg_ende;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Wiederholung& w, std::ostream* os) {
  *os << w.name;
}

// Random content with its first 32 bytes copied to offset nach, which must leave 32 bytes before
// the end. With 256 and 80h, bytes 80h–9Fh equal 00h–1Fh, as a 128-byte mirror would show there,
// but the rest differs.
std::vector<uint8_t> mit_kopie(std::size_t bytes, uint32_t seed, std::size_t nach) {
  std::vector<uint8_t> b = zufall(bytes, seed);
  std::copy_n(b.begin(), 32, b.begin() + static_cast<std::ptrdiff_t>(nach));
  return b;
}

// Byte i holds the low 8 bits of i, so the content repeats every 256 bytes in any chip size.
std::vector<uint8_t> adresse_als_byte(std::size_t bytes) {
  std::vector<uint8_t> b(bytes);
  for (std::size_t i = 0; i < bytes; ++i)
    b[i] = static_cast<uint8_t>(i & 0xFF);
  return b;
}

class Wiederholungen : public ::testing::TestWithParam<Wiederholung> {};

// Each case must leave exactly the listed candidates, end its evidence as given and leave the chip
// unchanged.
TEST_P(Wiederholungen, AreNoMirrorForSure) {
  const Wiederholung& w = GetParam();
  SimulatedChip chip(w.inhalt);
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  ASSERT_TRUE(e.bus.ok());
  EXPECT_EQ(namen(e.kandidaten), w.kandidaten) << e.beleg;
  EXPECT_TRUE(e.beleg.ends_with(w.beleg_ende)) << e.beleg;
  EXPECT_EQ(chip.image(), w.inhalt);
}

INSTANTIATE_TEST_SUITE_P(
    Inhalte, Wiederholungen,
    ::testing::Values(
        Wiederholung{"Record_at_80h_of_a_24C02",
                     mit_kopie(256, 21, 0x80),
                     {"24C02"},
                     "; ein Adressbyte; Inhalt wiederholt sich ab 256 Bytes → 24C02, sicher"},
        Wiederholung{"Record_at_1000h_of_a_24C64",
                     mit_kopie(8192, 22, 0x1000),
                     {"24C64"},
                     "; zwei Adressbytes; Inhalt wiederholt sich ab 8192 Bytes → 24C64, sicher"},
        Wiederholung{"Address_as_byte_in_a_24C16",
                     adresse_als_byte(2048),
                     {"24C02", "24C04", "24C08", "24C16"},
                     "Adressen 50h–57h antworten; ein Adressbyte; Inhalt wiederholt sich ab 256 "
                     "Bytes, doch als Muster, das auch so gespeichert sein kann; die Größe ist so "
                     "nicht zu erkennen → unsicher, es bleiben 24C02, 24C04, 24C08, 24C16"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Erkennung, NoChipIsNoAcknowledgeAtTheDevice) {
  SimOptions ohne;
  ohne.chip_present = false;
  // With chip_present false, nothing acknowledges the device address, so detection fails there and
  // no address answers.
  SimulatedChip chip(std::vector<uint8_t>(256, 0), {}, ohne);
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  const Erkennung e = chip_erkennen(bus);
  EXPECT_EQ(e.bus.kind, BusResult::Kind::NoAckDevice);
  EXPECT_TRUE(e.antworten.empty());
}

TEST(Abtasten, ProbesWithTheDeviceAddressAloneAndNamesWhatAnswers) {
  SimulatedChip chip(zufall(32768, 5));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  BusResult fehler;
  EXPECT_EQ(bus_abtasten(bus, 0x08, 0x77, fehler), std::vector<uint8_t>{0x50});
  EXPECT_TRUE(fehler.ok());
  // 08h to 77h inclusive are 70h addresses, each probed once, so the history holds one entry per
  // probe.
  ASSERT_EQ(bus.verlauf.size(), 0x70u);
  EXPECT_EQ(bus.verlauf[0], "W -10");
  // The probe of 50h sends 50h shifted left, A0h, and only that address answers.
  EXPECT_EQ(bus.verlauf[0x50 - 0x08], "W A0");
  EXPECT_EQ(abtastung_deuten({0x50}),
            std::vector<std::string>{"50h–57h: der Bereich der seriellen EEPROMs (24Cxx)."});
  EXPECT_EQ(abtastung_deuten({0x57, 0x68})[1],
            "68h neben 57h: ein Uhrenmodul (DS1307, DS3231) mit seinem EEPROM.");
  EXPECT_EQ(abtastung_deuten({})[0],
            "Keine Adresse antwortet: kein Chip im Sockel, oder er ist nicht verbunden.");
}

TEST(Abtasten, AnAdapterThatReadsInsteadOfTheQuickCommandReadsOneByte) {
  SimulatedChip chip(zufall(256, 6));
  VirtualClock clock;
  test::ModellBus bus(chip, clock);
  // With quick_ false, the probe becomes a one-byte read at A1h (50h shifted left with the read
  // bit), the only entry in the history.
  bus.quick_ = false;
  BusResult fehler;
  EXPECT_EQ(bus_abtasten(bus, 0x50, 0x50, fehler), std::vector<uint8_t>{0x50});
  EXPECT_EQ(bus.verlauf, std::vector<std::string>{"R A1 1"});
}

}  // namespace
}  // namespace zub

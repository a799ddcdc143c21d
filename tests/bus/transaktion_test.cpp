// SPDX-License-Identifier: GPL-3.0-or-later
// The register sequences, waits and poll limits of the probe, the primitives and the two byte
// transactions, against a recording port whose status reads follow a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bus/aufzeichnung.h"

namespace zub {
namespace {

// Status bytes: the data line released, pulled low, and a reading equal to neither (another
// status input changed).
constexpr uint8_t H = 0xDF;
constexpr uint8_t L = 0x9F;
constexpr uint8_t kWeder = 0x5F;

// The primitives as they must appear on the bus.
const std::string kStart = "S1 D1 W5 S0 W5 D0 W5";
const std::string kFreigeben = "S1 D1";
const std::string kTaktLow = "S0 D1 W5 D0 S1 W5";
const std::string kEmpfangen = "D0 W5 D1 W5 R";
const std::string kRuhe = "D0 S1";
std::string bit(char b) {
  return std::string("S") + b + " D1 W5 D0 W5";
}

// Bit_Senden for each character of a string of '0' and '1', in order.
std::string bits(const std::string& folge) {
  std::string s;
  for (char b : folge)
    s += (s.empty() ? "" : " ") + bit(b);
  return s;
}

std::string folge(const std::vector<std::string>& teile) {
  std::string s;
  for (const std::string& t : teile)
    if (!t.empty()) s += (s.empty() ? "" : " ") + t;
  return s;
}

std::string wiederholt(const std::string& teil, int n) {
  std::vector<std::string> v(static_cast<size_t>(n), teil);
  return folge(v);
}

class BusTest : public ::testing::Test {
 protected:
  BusTest() {
    zustand.Port_Adresse = 888;
    zustand.Daten_Port = 888;
    zustand.Status_Port = 889;
    zustand.Steuer_Port = 890;
    zustand.SDA_Status_High = H;
    zustand.SDA_Status_Low = L;
    port.danach = H;  // a chip that does not answer
  }

  Aufzeichnung log;
  ZUB_Modul modul;
  ParallelPortState zustand;
  AufzeichnenderPort port{log, 888};
  AufzeichnendeUhr uhr{log};
  FehlerFlags fehler{&log};
  FensterWalk p{zustand, port, uhr, fehler};
};

// --- Primitives: one golden sequence each -------------------------------------------------

TEST_F(BusTest, StartBedingung) {
  ByteWalkAccess::Start_Bedingung(p);
  EXPECT_EQ(log.text(), "S1 D1 W5 S0 W5 D0 W5");
}

TEST_F(BusTest, BitSendenPutsTheBitOnTheDataLineThenPulsesTheClock) {
  ByteWalkAccess::Bit_Senden(p, 1);
  ByteWalkAccess::Bit_Senden(p, 0);
  EXPECT_EQ(log.text(), "S1 D1 W5 D0 W5 S0 D1 W5 D0 W5");
}

TEST_F(BusTest, QuittungFreigebenReleasesDataAndRaisesClock) {
  ByteWalkAccess::Quittung_Freigeben(p);
  EXPECT_EQ(log.text(), "S1 D1");
}

TEST_F(BusTest, QuittungstaktLowPullsTheLineItselfThenReleases) {
  ByteWalkAccess::Quittungstakt_Low(p);
  EXPECT_EQ(log.text(), "S0 D1 W5 D0 S1 W5");
}

TEST_F(BusTest, RuhezustandClockLowThenDataReleased) {
  ByteWalkAccess::Ruhezustand(p);
  EXPECT_EQ(log.text(), "D0 S1");
  log.leeren();
  p.put_lines_at_rest();
  EXPECT_EQ(log.text(), "D0 S1");
  EXPECT_EQ(log.zugriffe, (std::vector<Zugriff>{{true, 888, 0}, {true, 890, 1}}));
}

TEST_F(BusTest, QuittungPruefenIsOneReadComparedWithTheLowReading) {
  port.status = {L, H, kWeder};
  EXPECT_TRUE(ByteWalkAccess::Quittung_Pruefen(p));
  EXPECT_FALSE(ByteWalkAccess::Quittung_Pruefen(p));
  EXPECT_FALSE(ByteWalkAccess::Quittung_Pruefen(p));  // neither reading: no acknowledge
  EXPECT_EQ(log.text(), "R R R");
}

TEST_F(BusTest, BitEmpfangenIsOneOnlyForTheHighReading) {
  port.status = {H, L, kWeder};
  EXPECT_EQ(ByteWalkAccess::Bit_Empfangen(p), 1);
  EXPECT_EQ(ByteWalkAccess::Bit_Empfangen(p), 0);
  EXPECT_EQ(ByteWalkAccess::Bit_Empfangen(p), 0);  // neither reading: a 0 bit
  EXPECT_EQ(log.text(), wiederholt("D0 W5 D1 W5 R", 3));
}

TEST_F(BusTest, WarteMikrosekundenWaitsFromItsOwnReadingAndSumsTheNominalTime) {
  VirtualClock uhr_v;
  FensterWalk q{zustand, port, uhr_v, fehler};
  uhr_v.advance(std::chrono::microseconds(7));
  q.Warte_Mikrosekunden(500);
  EXPECT_EQ(uhr_v.now(), std::chrono::microseconds(507));
  q.Warte_Mikrosekunden(0);
  q.Warte_Mikrosekunden(3);
  EXPECT_EQ(uhr_v.now(), std::chrono::microseconds(510));
  EXPECT_EQ(q.nominal_wait(), std::chrono::microseconds(503));
}

// --- Probe ---------------------------------------------------------------------------------

TEST_F(BusTest, ProbeOrderAndReadings) {
  zustand.Port_Adresse = 888;
  port.status = {0x7F, 0x3F};
  p.Programmer_Pruefen();
  EXPECT_EQ(
      log.zugriffe,
      (std::vector<Zugriff>{
          {true, 888, 0}, {true, 890, 1}, {false, 889, 0x7F}, {true, 890, 0}, {false, 889, 0x3F}}));
  EXPECT_EQ(log.text(), "D0 S1 R S0 R");  // no wait between a write and the read after it
  EXPECT_EQ(zustand.SDA_Status_High, 0x7F);
  EXPECT_EQ(zustand.SDA_Status_Low, 0x3F);
  EXPECT_FALSE(fehler.fehler_fenster);
}

TEST_F(BusTest, ProbeReadingsDifferingInSeveralBitsFindTheAdapter) {
  port.status = {0x00, 0xFF};
  p.Programmer_Pruefen();
  EXPECT_FALSE(fehler.fehler_fenster);
}

TEST_F(BusTest, ProbeWithEqualReadingsShowsFehlerFensterAndKeepsThem) {
  port.status = {0xFF, 0xFF};
  p.Programmer_Pruefen();
  EXPECT_EQ(log.text(), "D0 S1 R S0 R Fehler_Fenster");
  EXPECT_EQ(zustand.SDA_Status_High, 0xFF);
  EXPECT_EQ(zustand.SDA_Status_Low, 0xFF);
}

TEST_F(BusTest, ProbeOnLpt2UsesItsThreeRegisters) {
  zustand.Port_Adresse = 632;
  port.status = {1, 2};
  p.Programmer_Pruefen();
  EXPECT_EQ(zustand.Daten_Port, 632);
  EXPECT_EQ(zustand.Status_Port, 633);
  EXPECT_EQ(zustand.Steuer_Port, 634);
  EXPECT_EQ(log.zugriffe,
            (std::vector<Zugriff>{
                {true, 632, 0}, {true, 634, 1}, {false, 633, 1}, {true, 634, 0}, {false, 633, 2}}));
}

// A base below 3 would reach the DMA controller (and with base 1 or 2 the control register would
// land on 3 or 4): nothing at all reaches the backend, and the probe fails.
TEST_F(BusTest, ProbeBelowAddressThreeNeverTouchesTheBackend) {
  for (int32_t basis : {0, 1, 2}) {
    log.leeren();
    fehler.fehler_fenster = false;
    zustand.Port_Adresse = basis;
    port.status = {0x7F, 0x3F};
    p.Programmer_Pruefen();
    EXPECT_TRUE(log.zugriffe.empty()) << basis;
    EXPECT_TRUE(fehler.fehler_fenster) << basis;
    p.put_lines_at_rest();  // what the error window does when it comes up
    EXPECT_TRUE(log.zugriffe.empty()) << basis;
  }
}

// --- Byte write ----------------------------------------------------------------------------

const std::string kSchreibStop = "D0 W5 S0 D1 W3 S1 W3 D0 S1 W500";

TEST_F(BusTest, ByteSchreibenReadyChip) {
  port.status = {L, L};
  p.Byte_Schreiben(0x5A, 0, 0, 0, 0xC3);
  EXPECT_EQ(log.text(),
            folge({"W500", kStart, bits("10100000"), kFreigeben, "R", "D0 W5", bits("01011010"),
                   kTaktLow, bits("11000011"), kFreigeben, "R", kSchreibStop}));
  const std::vector<int> w = log.wartezeiten();
  EXPECT_EQ(w.size(), 59u);
  EXPECT_EQ(w.front(), 500);
  EXPECT_EQ(w.back(), 500);
  EXPECT_EQ(log.anzahl("W500"), 2);
  EXPECT_FALSE(fehler.ic_fehler);
}

TEST_F(BusTest, ByteSchreibenSendsTheLowByteOfTheAddressAndTheBlockBits) {
  port.status = {L, L};
  p.Byte_Schreiben(300, 0, 0, 1, 0xFF);  // 300 AND 255 = 44
  EXPECT_EQ(log.text(),
            folge({"W500", kStart, bits("10100010"), kFreigeben, "R", "D0 W5", bits("00101100"),
                   kTaktLow, bits("11111111"), kFreigeben, "R", kSchreibStop}));
}

TEST_F(BusTest, ByteSchreibenUsesTheDeviceCodeOfTheModule) {
  zustand.Device_Code_Bit7 = 0;
  zustand.Device_Code_Bit6 = 1;
  zustand.Device_Code_Bit5 = 0;
  zustand.Device_Code_Bit4 = 1;
  port.status = {L, L};
  p.Byte_Schreiben(0, 1, 0, 1, 0);
  EXPECT_NE(log.text().find(folge({kStart, bits("01011010"), kFreigeben})), std::string::npos);
}

// A chip busy with its write cycle: each attempt polls 4 times, then starts over from the
// 500 µs wait and a fresh start condition, with the clock left high in between.
TEST_F(BusTest, ByteSchreibenRepeatsAttemptsWhileTheChipIsBusy) {
  const std::string versuch = folge({"W500", kStart, bits("10100000"), kFreigeben});
  const std::string fehlversuch = folge({versuch, "R W5 R W5 R W5 R W5"});
  for (int fehlversuche : {1, 5, 38}) {
    log.leeren();
    port.status.assign(static_cast<size_t>(4 * fehlversuche), H);
    port.status.push_back(L);
    port.status.push_back(L);
    p.Byte_Schreiben(0, 0, 0, 0, 0);
    EXPECT_EQ(log.text(),
              folge({wiederholt(fehlversuch, fehlversuche), versuch, "R", "D0 W5", bits("00000000"),
                     kTaktLow, bits("00000000"), kFreigeben, "R", kSchreibStop}))
        << fehlversuche;
    EXPECT_FALSE(fehler.ic_fehler);
  }
}

TEST_F(BusTest, ByteSchreibenGivesUpAfter39Attempts) {
  const std::string fehlversuch =
      folge({"W500", kStart, bits("10100000"), kFreigeben, "R W5 R W5 R W5 R W5"});
  p.Byte_Schreiben(0, 0, 0, 0, 0);
  EXPECT_EQ(log.text(), folge({wiederholt(fehlversuch, 39), "IC_Fehler"}));
  EXPECT_EQ(log.anzahl("R"), 156);
}

TEST_F(BusTest, ByteSchreibenCountsAReadingEqualToNeitherAsNoAcknowledge) {
  port.danach = kWeder;
  p.Byte_Schreiben(0, 0, 0, 0, 0);
  EXPECT_TRUE(fehler.ic_fehler);
  EXPECT_EQ(log.anzahl("R"), 156);
}

TEST_F(BusTest, ByteSchreibenDataByteNotAcknowledgedIn9PollsFailsWithoutStop) {
  port.status = {L};  // device address acknowledged, the data byte never
  p.Byte_Schreiben(7, 0, 0, 0, 0x81);
  EXPECT_EQ(log.text(),
            folge({"W500", kStart, bits("10100000"), kFreigeben, "R", "D0 W5", bits("00000111"),
                   kTaktLow, bits("10000001"), kFreigeben, wiederholt("R W5", 9), "IC_Fehler"}));
}

TEST_F(BusTest, ByteSchreibenDataByteAcknowledgedOnTheNinthPoll) {
  port.status = {L, H, H, H, H, H, H, H, H, L};
  p.Byte_Schreiben(7, 0, 0, 0, 0x81);
  EXPECT_FALSE(fehler.ic_fehler);
  EXPECT_EQ(log.text().substr(log.text().size() - kSchreibStop.size()), kSchreibStop);
  EXPECT_EQ(log.anzahl("R"), 10);
}

// --- Byte read -----------------------------------------------------------------------------

const std::string kNeunterTakt = "D0 W5 D1 W5 R";
const std::string kLeseStop = "D0 S0 D1 S1 W5 D0 S1 W10";

TEST_F(BusTest, ByteLesenReadyChip) {
  port.status = {L, L, H, L, H, L, L, H, H, L, H};  // 0xA6, then the ninth clock's reading
  EXPECT_EQ(p.Byte_Lesen(0x3C, 0, 0, 0), 0xA6);
  EXPECT_EQ(log.text(), folge({kStart, bits("10100000"), kFreigeben, "R", "D0 W5", bits("00111100"),
                               kTaktLow, kStart, bits("10100001"), kFreigeben, "R",
                               wiederholt(kEmpfangen, 8), kNeunterTakt, kLeseStop}));
  EXPECT_EQ(log.wartezeiten().size(), 77u);
  EXPECT_EQ(log.anzahl("W500"), 0);
  EXPECT_FALSE(fehler.ic_fehler);
}

TEST_F(BusTest, ByteLesenLastBlockLastOffset) {
  port.status = {L, L};
  p.Byte_Lesen(255, 1, 1, 1);
  EXPECT_EQ(log.text(), folge({kStart, bits("10101110"), kFreigeben, "R", "D0 W5", bits("11111111"),
                               kTaktLow, kStart, bits("10101111"), kFreigeben, "R",
                               wiederholt(kEmpfangen, 8), kNeunterTakt, kLeseStop}));
}

TEST_F(BusTest, ByteLesenBitValues) {
  struct Fall {
    std::vector<uint8_t> bits;  // the eight data readings and the ninth
    uint8_t wert;
  };
  const std::vector<Fall> faelle = {
      {{H, H, H, H, H, H, H, H, L}, 255},
      {{H, H, H, H, H, H, H, H, H}, 255},  // the ninth reading has no influence
      {{L, L, L, L, L, L, L, L, H}, 0},
      {{kWeder, H, kWeder, H, kWeder, H, kWeder, H, H}, 0x55},  // neither reading: a 0 bit
      {{L, L, L, L, L, L, L, H, L}, 1},
  };
  for (const Fall& f : faelle) {
    port.status = {L, L};
    port.status.insert(port.status.end(), f.bits.begin(), f.bits.end());
    EXPECT_EQ(p.Byte_Lesen(0, 0, 0, 0), f.wert);
  }
}

TEST_F(BusTest, ByteLesenNoChipPolls10TimesThenIcFehlerAndZero) {
  EXPECT_EQ(p.Byte_Lesen(0, 0, 0, 0), 0);
  EXPECT_EQ(log.text(),
            folge({kStart, bits("10100000"), kFreigeben, wiederholt("R W5", 10), "IC_Fehler"}));
}

// The ten polls are shared: a first acknowledge on poll k leaves 10 - k polls for the second
// wait; after an acknowledge on the 10th the second wait still ends, after one failed poll.
TEST_F(BusTest, ByteLesenSharesTenPollsBetweenBothWaits) {
  struct Fall {
    int erstes_ack;  // poll of the first wait that is acknowledged
    int zweite_polls;
  };
  for (Fall f : {Fall{1, 9}, Fall{4, 6}, Fall{9, 1}, Fall{10, 1}}) {
    log.leeren();
    fehler.ic_fehler = false;
    port.status.assign(static_cast<size_t>(f.erstes_ack - 1), H);
    port.status.push_back(L);
    EXPECT_EQ(p.Byte_Lesen(0, 0, 0, 0), 0);
    EXPECT_EQ(log.text(),
              folge({kStart, bits("10100000"), kFreigeben, wiederholt("R W5", f.erstes_ack - 1),
                     "R", "D0 W5", bits("00000000"), kTaktLow, kStart, bits("10100001"), kFreigeben,
                     wiederholt("R W5", f.zweite_polls), "IC_Fehler"}))
        << f.erstes_ack;
  }
}

TEST_F(BusTest, ByteLesenSecondAcknowledgeOnTheLastSharedPollReads) {
  port.status = {H, H, H, L, H, H, H, H, H, L};  // 4 + 6 polls
  port.danach = H;
  EXPECT_EQ(p.Byte_Lesen(0, 0, 0, 0), 255);
  EXPECT_FALSE(fehler.ic_fehler);
}

}  // namespace
}  // namespace zub

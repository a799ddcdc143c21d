// zub read and zub burn through the command line, on the simulated chip (real clock, so only the
// small chips), and with the simulator's knobs through the commands' core on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hardware.h"
#include "common/meldungen.h"
#include "ports/sim_adapter.h"
#include "source/listing.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using std::string;

std::vector<uint8_t> muster(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

std::string inhalt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> bytes(const fs::path& p) {
  const std::string s = inhalt(p);
  return {s.begin(), s.end()};
}

void schreiben(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}
void schreiben(const fs::path& p, const std::vector<uint8_t>& b) {
  schreiben(p, std::string(b.begin(), b.end()));
}

// ZUB.ini with the port address and the first device code bit given.
std::string zub_ini(int port, int bit7) {
  return "Port = " + std::to_string(port) + "\r\nDevice Code Bit7 = " + std::to_string(bit7) +
         "\r\nDevice Code Bit6 = 0\r\nDevice Code Bit5 = 1\r\nDevice Code Bit4 = 0\r\n"
         "IC Typ = 24C01\r\nWindow Top = 100\r\nWindow Left = 100\r\nDatenformat = Dez\r\n";
}

class Kommandozeile : public ::testing::Test {
 protected:
  Kommandozeile() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("zub-bus-cli-" + string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    chip = dir / "chip.bin";
  }
  ~Kommandozeile() override { fs::remove_all(dir); }

  int zub(std::vector<string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), "zub");
    cli::Umgebung env{dir, out, err};
    return cli::run(args, env).value_or(-1);
  }
  string sim() const { return "sim:" + chip.string(); }

  fs::path dir, chip;
  std::ostringstream out, err;
};

TEST_F(Kommandozeile, ReadPrintsTheListingOfTheChip) {
  schreiben(chip, muster(128));
  for (const char* format : {"Hex", "Dez", "Bin", "ASCII"}) {
    EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--format", format}), 0);
    EXPECT_EQ(out.str(), Listing_Schreiben(muster(128), "24C01", format)) << format;
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(bytes(chip), muster(128));
}

TEST_F(Kommandozeile, ReadWritesTheListingToAFile) {
  schreiben(chip, muster(128));
  const fs::path liste = dir / "liste.hex";
  schreiben(liste, string("alt"));
  EXPECT_EQ(
      zub({"read", "--port", sim(), "--type", "24C01", "--format", "Hex", "-o", liste.string()}),
      0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(inhalt(liste), Listing_Schreiben(muster(128), "24C01", "Hex"));
}

TEST_F(Kommandozeile, BurnWritesEveryByteOfTheChip) {
  schreiben(chip, std::vector<uint8_t>(128, 0xFF));
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n\r\n0005:41\r\n007F:FE\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
  std::vector<uint8_t> erwartet(128, 0);
  erwartet[5] = 0x41;
  erwartet[127] = 0xFE;
  EXPECT_EQ(bytes(chip), erwartet);
}

// A text that does not convert whole writes nothing, and the port is never opened: a missing
// chip image is not even created.
TEST_F(Kommandozeile, BurnWithASourceErrorTouchesNothing) {
  struct Fall {
    string text;
    string meldung;
  };
  const std::vector<Fall> faelle = {
      {"", string(meldung::kKeineDatenBrennen) + "\n"},
      {".Format=Hex\r\n\r\n0005:41\r\n0080:01\r\n",
       "Zeile 4: " + string(meldung::kAdresseFehlt) + "\n"},
      {"Hallo\r\n0005:41\r\n", "Zeile 1: " + string(meldung::kFormatFehlt) + "\n"},
  };
  const fs::path quelle = dir / "quelle.txt";
  for (const Fall& f : faelle) {
    schreiben(quelle, f.text);
    EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C01", quelle.string()}), 1);
    EXPECT_EQ(err.str(), f.meldung);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(chip));
  }
  EXPECT_EQ(zub({"burn", "--port", sim(), (dir / "fehlt.txt").string()}), 1);
  EXPECT_FALSE(fs::exists(chip));
}

// A base address of 0 in ZUB.ini reaches no backend, so the probe finds no adapter.
TEST_F(Kommandozeile, NoAdapterFound) {
  schreiben(dir / "ZUB.ini", zub_ini(0, 1));
  schreiben(chip, muster(128));
  EXPECT_EQ(zub({"read", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(out.str(), "");

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), quelle.string()}), 2);
  EXPECT_EQ(err.str(), string(meldung::kBrennerNichtGefunden) + "\n");
  EXPECT_EQ(bytes(chip), muster(128));
}

// A parallel port device that is not there: the message, then the backend's reason.
TEST_F(Kommandozeile, NoParallelPortDevice) {
  EXPECT_EQ(zub({"read", "--port", "parport:" + (dir / "parport9").string()}), 2);
  EXPECT_EQ(err.str().rfind(string(meldung::kBrennerNichtGefunden) + "\n", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
}

// A device code no chip answers to.
TEST_F(Kommandozeile, ChipDoesNotAnswer) {
  schreiben(dir / "ZUB.ini", zub_ini(888, 0));
  schreiben(chip, muster(128));
  const string keine_quittung = string(meldung::kIcAntwortetNicht) +
                                "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n";
  EXPECT_EQ(zub({"read", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), keine_quittung);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(zub({"read", "--byte-reads", "--port", sim()}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) + "\n");

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", sim(), quelle.string()}), 2);
  EXPECT_EQ(err.str(), keine_quittung);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(bytes(chip), muster(128));
}

// A chip image smaller than the type asked for grows with 0xFF, and the command says so; a
// larger one is never cut. Read, burn, verify and erase work on the two-byte-address types.
TEST_F(Kommandozeile, TheSimulatedChipGrowsToTheChosenType) {
  schreiben(chip, muster(2048));
  std::vector<uint8_t> gross = muster(2048);
  gross.resize(4096, 0xFF);
  const string notiz = "zub read: " + chip.string() + ": " + string(meldung::kAbbildVergroessert) +
                       " 24C32 (4096 Byte)\n";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C32", "--format", "Hex"}), 0);
  EXPECT_EQ(err.str(), notiz);
  EXPECT_EQ(out.str(), Listing_Schreiben(gross, "24C32", "Hex"));
  EXPECT_EQ(bytes(chip), gross);

  // Read as a 24C16, the 24C32 does not answer the device address of block 1 (its chip-select
  // pins are low), as a real one would not; its image stays whole.
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C16", "--format", "Hex"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0100h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(bytes(chip), gross);

  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n\r\n0000:41\r\n0FFF:FE\r\n0123:77\r\n"));
  std::vector<uint8_t> erwartet(4096, 0);
  erwartet[0] = 0x41;
  erwartet[0x123] = 0x77;
  erwartet[0xFFF] = 0xFE;
  EXPECT_EQ(zub({"burn", "--port", sim(), "--type", "24C32", quelle.string()}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(bytes(chip), erwartet);
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C32", quelle.string()}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(zub({"erase", "--port", sim(), "--type", "24C32"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(4096, 0xFF));
  EXPECT_EQ(zub({"verify", "--port", sim(), "--type", "24C32", quelle.string()}), 3);
}

// --chip-select reaches a chip whose A2 A1 A0 are not all low.
TEST_F(Kommandozeile, ChipSelect) {
  std::vector<uint8_t> bild = muster(4096);
  schreiben(chip, bild);
  const string anders = sim() + ",cs=3";
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32", "--chip-select", "3"}), 0);
  EXPECT_EQ(out.str(), Listing_Schreiben(bild, "24C32", "Dez"));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32"}), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(zub({"erase", "--port", anders, "--type", "24C32", "--chip-select=3"}), 0);
  EXPECT_EQ(bytes(chip), std::vector<uint8_t>(4096, 0xFF));
  EXPECT_EQ(zub({"read", "--port", anders, "--type", "24C32", "--chip-select", "8"}), 64);
  EXPECT_EQ(zub({"read", "--port", anders, "--chip-select", "3", "--byte-reads"}), 64);
}

TEST_F(Kommandozeile, MalformedPortIsAUsageError) {
  EXPECT_EQ(zub({"read", "--port", "lpt1"}), 64);
  EXPECT_EQ(err.str().rfind("zub read: ", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
  const fs::path quelle = dir / "quelle.hex";
  schreiben(quelle, string(".Format=Hex\r\n0000:00\r\n"));
  EXPECT_EQ(zub({"burn", "--port", "lpt1", quelle.string()}), 64);
}

TEST_F(Kommandozeile, TraceWritesAValueChangeDump) {
  schreiben(chip, muster(128));
  const fs::path vcd = dir / "bus.vcd";
  EXPECT_EQ(zub({"read", "--port", sim(), "--type", "24C01", "--trace", vcd.string()}), 0);
  EXPECT_EQ(out.str(), Listing_Schreiben(muster(128), "24C01", "Dez"));
  const string v = inhalt(vcd);
  EXPECT_NE(v.find("$enddefinitions"), string::npos);
  EXPECT_NE(v.find("SCL"), string::npos);
}

// The simulator's knobs, through the commands' core on the virtual clock.
struct Kern : ::testing::Test {
  Kern() {
    o.modul.IC_Typ = "24C01";
    o.modul.Datenformat = "Hex";
  }
  int read(SimOptions opt, const std::vector<uint8_t>& bild) {
    cli::Sitzung s(o.modul);
    s.auf_port(std::make_unique<SimulatedAdapter>(888, SimulatedChip(bild), uhr, opt), uhr);
    cli::Umgebung env{fs::temp_directory_path(), out, err};
    return cli::read_auf(o, env, s);
  }
  VirtualClock uhr{std::chrono::nanoseconds(200)};
  cli::Optionen o;
  std::ostringstream out, err;
};

// The chip failing at its very last byte leaves the walk complete with IC_Fehler shown: that is
// a failure, and no listing with a made-up 0 goes out.
// A sequential read cannot see a chip stop driving the line (the bytes read as 0xFF): the poll
// after the block does.
TEST_F(Kern, ReadFailingAtTheLastByteIsAFailure) {
  SimOptions opt;
  opt.dead_after_bytes = 127;
  for (bool byteweise : {false, true}) {
    o.byte_reads = byteweise;
    err.str("");
    EXPECT_EQ(read(opt, muster(128)), 2);
    EXPECT_EQ(
        err.str(),
        string(meldung::kIcAntwortetNicht) + "\n" +
            (byteweise ? "" : "Adresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n"));
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(Kern, ReadFailingHalfWay) {
  SimOptions opt;
  opt.dead_after_bytes = 50;
  EXPECT_EQ(read(opt, muster(128)), 2);
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungGeraet) + "\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(Kern, ReadOfAHealthyChip) {
  EXPECT_EQ(read({}, muster(128)), 0);
  EXPECT_EQ(out.str(), Listing_Schreiben(muster(128), "24C01", "Hex"));
}

TEST_F(Kern, BurnOntoAChipThatStopsAnswering) {
  const fs::path quelle =
      fs::temp_directory_path() / ("zub-bus-kern-" + std::to_string(::getpid()) + ".hex");
  schreiben(quelle, string(".Format=Hex\r\n0000:01\r\n0001:02\r\n0002:03\r\n"));
  o.dateien = {quelle.string()};
  SimOptions opt;
  opt.dead_after_bytes = 2;
  auto adapter = std::make_unique<SimulatedAdapter>(
      888, SimulatedChip(std::vector<uint8_t>(128, 0xFF)), uhr, opt);
  SimulatedAdapter& a = *adapter;
  cli::Sitzung s(o.modul);
  s.auf_port(std::move(adapter), uhr);
  cli::Umgebung env{fs::temp_directory_path(), out, err};
  EXPECT_EQ(cli::burn_auf(o, env, s), 2);
  fs::remove(quelle);
  // The page write of bytes 0 to 7: the chip takes two, then refuses the third.
  EXPECT_EQ(err.str(), string(meldung::kIcAntwortetNicht) +
                           "\nAdresse 0000h: " + string(meldung::kKeineQuittungDaten) + " 2\n");
  std::vector<uint8_t> erwartet(128, 0xFF);
  erwartet[0] = 1;
  erwartet[1] = 2;
  EXPECT_EQ(a.chip().image(), erwartet);
}

}  // namespace
}  // namespace zub

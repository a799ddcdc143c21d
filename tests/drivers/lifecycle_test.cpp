// SPDX-License-Identifier: GPL-3.0-or-later
// Every --port kind through the command line, over an adapter's whole life: opened, probed (zub
// detect), read, burnt, verified and read again, each command opening the adapter from the same
// --port text the user types and letting go of it at its end. One 24C02 with a known pattern
// sits behind every adapter: the simulation's image file, or the simulated adapter with its chip
// on the pins of the fake parallel port (ppdev and the processor's port instructions) whose chip
// the fakes of i2c-dev and the CH341A reach as well.
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/modul.h"
#include "common/sperre.h"
#include "drivers/programmer.h"
#include "drivers/sim/sim_adapter.h"
#include "sim/sim_options.h"
#include "source/listing.h"
#include "tests/drivers/ch341a/fake_ch341a.h"
#include "tests/drivers/i2c/fake_i2c_dev.h"
#include "tests/drivers/io/fake_io.h"
#include "tests/drivers/parport/fake_ppdev.h"
#include "tests/support/kommandozeile.h"
#include "tests/support/zufall.h"

namespace zub::test {
namespace {

using std::string;
using Lines = std::vector<string>;

// Where the settings put the parallel port, and the simulated adapter on its pins.
const int32_t kBasis = ZUB_Modul{}.Port_Adresse;

struct Row {
  const char* name;
  // The --port text as the user types it; DIR stands for the test's directory.
  const char* port;
  // The file that holds the chip's bytes, in DIR; nullptr: the chip on the fakes' adapter.
  const char* image;
  // The file a command locks while it holds the adapter, in DIR; nullptr: none.
  const char* lock;
  // What the row's fake logs of the k-th command (from 0) taking the adapter and giving it back.
  Lines (*session)(const string& dir, int k);
};
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

const Row kRows[] = {
    // The image locked per command; none of the fakes is touched.
    {"sim", "sim:DIR/chip.bin", "chip.bin", "chip.bin", [](const string&, int) { return Lines{}; }},
    // A device opened and claimed per command, then released and closed; each open a new fd.
    {"parport", "parport:DIR/parport0", nullptr, "parport0",
     [](const string& dir, int k) {
       const string fd = std::to_string(10 + k);
       return Lines{"open " + dir + "/parport0", "claim " + fd, "release " + fd, "close " + fd};
     }},
    // The permission for the port's three registers, asked once per command; the process keeps
    // it until it ends, so there is no handle to give back.
    {"io", "io", nullptr, nullptr,
     [](const string&, int) {
       const auto ioperm = [](int32_t a) { return "ioperm " + std::to_string(a) + " 1"; };
       return Lines{ioperm(kBasis), ioperm(kBasis + 2), ioperm(kBasis + 1)};
     }},
    // The bus device opened per command, its functions asked once, and closed.
    {"i2c", "i2c:DIR/i2c-1", nullptr, "i2c-1",
     [](const string& dir, int) {
       return Lines{"open " + dir + "/i2c-1", "funcs 3", "close 3"};
     }},
    // The interface claimed per command and given back before the device is closed.
    {"ch341a", "ch341a", nullptr, nullptr,
     [](const string&, int) {
       return Lines{"open 001-005", "claim 0", "release 0", "close 7"};
     }},
};

// The log lines of taking and giving back an adapter, as the fakes write them.
bool session_line(const string& line) {
  for (const char* word : {"open ", "claim ", "release ", "close ", "funcs ", "ioperm ", "iopl"})
    if (line.starts_with(word)) return true;
  return false;
}

SimOptions ohne_spur() {
  SimOptions o;
  o.trace_limit = 0;
  return o;
}

class AdapterLifecycle : public ZubLauf, public ::testing::WithParamInterface<Row> {
 protected:
  AdapterLifecycle() : adapter(kBasis, SimulatedChip(alt), clock, ohne_spur()) {
    ppdev->adapter = &adapter;
    ppdev->adapter_basis = kBasis;
    io->adapter = &adapter;
    kernel = std::make_shared<FakeI2cDev>(adapter.chip(), clock);
    usb = std::make_shared<FakeCh341a>(adapter.chip(), clock);
    kernel->knoten[(dir / "i2c-1").string()] = makedev(kI2cMajor, 1);
    zugang.i2c = kernel;
    zugang.usb = usb;
    zugang.ppdev = ppdev;
    zugang.io = io;
    zugang.i2c_sys = dir / "sys";
    zugang.parport_proc = dir / "proc";
    zugang.uhr = &clock;
    schreiben(dir / "chip.bin", string(alt.begin(), alt.end()));
    schreiben(dir / "parport0", "");
    schreiben(dir / "i2c-1", "");
  }

  string port() const {
    string text = GetParam().port;
    if (const auto pos = text.find("DIR"); pos != string::npos)
      text.replace(pos, 3, dir.path().string());
    return text;
  }
  std::vector<uint8_t> chip_bytes() const {
    if (!GetParam().image) return adapter.chip().image();
    const string bytes = lesen(dir / GetParam().image);
    return {bytes.begin(), bytes.end()};
  }
  Lines sessions() const {
    Lines lines;
    for (const Lines* log : {&ppdev->log, &io->log, &kernel->log, &usb->log})
      for (const string& line : *log)
        if (session_line(line)) lines.push_back(line);
    return lines;
  }

  const std::vector<uint8_t> alt = zufall(256, 7);
  const std::vector<uint8_t> neu = zufall(256, 8);
  VirtualClock clock;
  SimulatedAdapter adapter;
  std::shared_ptr<FakePpdev> ppdev = std::make_shared<FakePpdev>();
  std::shared_ptr<FakeIo> io = std::make_shared<FakeIo>();
  std::shared_ptr<FakeI2cDev> kernel;
  std::shared_ptr<FakeCh341a> usb;
  DeviceAccess zugang;
};

TEST_P(AdapterLifecycle, OpenProbeReadBurnVerifyClose) {
  const string p = port();
  const string quelle = (dir / "neu.txt").string();
  schreiben(quelle, write_listing(neu, "24C02", "Hex"));
  const auto zub = [&](std::vector<string> args) { return ZubLauf::zub(std::move(args), &zugang); };

  EXPECT_EQ(zub({"detect", "--port", p}), 0) << err.str();
  EXPECT_EQ(out.str(), "24C02\n");

  EXPECT_EQ(zub({"read", "--port", p, "--type", "24C02", "--format", "Hex"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(alt, "24C02", "Hex"));

  EXPECT_EQ(zub({"burn", "--port", p, "--type", "24C02", quelle}), 0) << err.str();
  EXPECT_TRUE(err.str().ends_with("\nSeiten geschrieben: 32, schon richtig: 0.\n")) << err.str();
  EXPECT_EQ(chip_bytes(), neu);

  EXPECT_EQ(zub({"verify", "--port", p, "--type", "24C02", quelle}), 0) << err.str();

  EXPECT_EQ(zub({"read", "--port", p, "--type", "24C02", "--format", "Hex"}), 0) << err.str();
  EXPECT_EQ(out.str(), write_listing(neu, "24C02", "Hex"));

  // Each of the five commands took the adapter and gave it back; its lock is free again.
  Lines erwartet;
  for (int k = 0; k < 5; ++k)
    for (string& line : GetParam().session(dir.path().string(), k))
      erwartet.push_back(std::move(line));
  EXPECT_EQ(sessions(), erwartet);
  if (GetParam().lock) {
    string grund;
    EXPECT_NE(Sperre::nehmen(dir / GetParam().lock, std::chrono::milliseconds(0), grund), nullptr)
        << grund;
  }
  EXPECT_TRUE(adapter.chip().take_violations().empty());
  EXPECT_TRUE(usb->verstoesse.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AdapterLifecycle, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return string(info.param.name); });

}  // namespace
}  // namespace zub::test

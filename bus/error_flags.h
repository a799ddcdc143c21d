// SPDX-License-Identifier: GPL-3.0-or-later
// The error windows' contract without windows, for the command line, the benchmark and tests:
// two flags that nothing clears within one run. With a programmer attached, showing either puts
// the lines at rest, as the windows' activation does.
#pragma once

#include "bus/programmer.h"
#include "common/error_windows.h"

namespace zub {

class ErrorFlags final : public ErrorWindows {
 public:
  void attach(Programmer* programmer) { programmer_ = programmer; }

  void show_fehler_fenster() override {
    fehler_fenster = true;
    in_ruhe();
  }
  bool fehler_fenster_visible() const override { return fehler_fenster; }
  void show_ic_fehler() override {
    ic_fehler = true;
    in_ruhe();
  }
  bool ic_fehler_visible() const override { return ic_fehler; }

  bool fehler_fenster = false;
  bool ic_fehler = false;

 private:
  void in_ruhe() {
    if (programmer_) programmer_->Leitungen_In_Ruhe();
  }
  Programmer* programmer_ = nullptr;
};

}  // namespace zub

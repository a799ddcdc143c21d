// SPDX-License-Identifier: GPL-3.0-or-later
// The error windows' contract without windows, for the command line, the benchmark and tests:
// two flags that nothing clears within one run. With the byte walk attached, showing either puts
// the lines at rest, as the windows' activation does.
#pragma once

#include "bus/byte_walk.h"
#include "common/error_windows.h"

namespace zub {

class ErrorFlags final : public ErrorWindows {
 public:
  void attach(ByteWalk* walk) { walk_ = walk; }

  void Fehler_Fenster_Zeigen() override {
    fehler_fenster = true;
    in_ruhe();
  }
  bool Fehler_Fenster_Sichtbar() const override { return fehler_fenster; }
  void IC_Fehler_Zeigen() override {
    ic_fehler = true;
    in_ruhe();
  }
  bool IC_Fehler_Sichtbar() const override { return ic_fehler; }

  bool fehler_fenster = false;
  bool ic_fehler = false;

 private:
  void in_ruhe() {
    if (walk_) walk_->Leitungen_In_Ruhe();
  }
  ByteWalk* walk_ = nullptr;
};

}  // namespace zub

// SPDX-License-Identifier: GPL-3.0-or-later
// The contract of the two error windows of the programmer. The window implements it with real
// modeless windows, the command line with two flags. Showing either window puts the bus lines at
// rest (clock low, data line released) as its activation does, and hides the progress bar.
#pragma once

namespace zub {

class ErrorWindows {
 public:
  virtual ~ErrorWindows() = default;
  virtual void Fehler_Fenster_Zeigen() = 0;  // "Brenner nicht gefunden !"
  virtual bool Fehler_Fenster_Sichtbar() const = 0;
  virtual void IC_Fehler_Zeigen() = 0;  // "IC antwortet nicht !"
  virtual bool IC_Fehler_Sichtbar() const = 0;
};

}  // namespace zub

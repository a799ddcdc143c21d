// SPDX-License-Identifier: GPL-3.0-or-later
// The contract of the two error windows of the programmer. The window implements it with real
// modeless windows, the command line with two flags. Showing either window puts the bus lines at
// rest (clock low, data line released) as its activation does, and hides the progress bar.
#pragma once

namespace zub {

class ErrorWindows {
 public:
  virtual ~ErrorWindows() = default;
  virtual void show_fehler_fenster() = 0;  // "Brenner nicht gefunden !"
  virtual bool fehler_fenster_visible() const = 0;
  virtual void show_ic_fehler() = 0;  // "IC antwortet nicht !"
  virtual bool ic_fehler_visible() const = 0;
};

}  // namespace zub

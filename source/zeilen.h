// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a file as the editor shows them: CR LF, a lone LF and a lone CR each end a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace zub {

// Hands out one line at a time without its line break.
class Zeilen {
 public:
  explicit Zeilen(std::string_view text) : text_(text) {}

  bool naechste(std::string_view& zeile) {
    if (pos_ >= text_.size()) return false;
    size_t ende = text_.find_first_of("\r\n", pos_);
    if (ende == std::string_view::npos) ende = text_.size();
    zeile = text_.substr(pos_, ende - pos_);
    pos_ = ende;
    zeilenende_ueberspringen();
    return true;
  }

  // The line just handed out goes on up to position pos of the text (a line break that is a
  // character of it); the next line starts after the line break at pos.
  void fortsetzen(size_t pos) {
    pos_ = pos;
    zeilenende_ueberspringen();
  }

 private:
  void zeilenende_ueberspringen() {
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace zub

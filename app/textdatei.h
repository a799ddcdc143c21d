// SPDX-License-Identifier: GPL-3.0-or-later
// The editor holds Unicode text with "\n" line ends; the program's files hold Windows-1252 with
// CR LF. The conversion happens here, at the editor's boundary, and nowhere else.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace zub::app {

// File bytes -> editor text: CR LF, a lone LF and a lone CR each end one line.
QString text_from_file(std::string_view bytes);

// Editor text -> file bytes: every line end becomes CR LF, every character its Windows-1252
// code ("?" for one the code page cannot hold).
std::string text_for_file(const QString& text);

// The editor's whole text with "\n" line ends, exactly as typed: unlike toPlainText() this
// keeps no-break spaces (0xA0 in the files), which an ASCII listing may hold.
QString editor_text(const QPlainTextEdit& editor);

}  // namespace zub::app

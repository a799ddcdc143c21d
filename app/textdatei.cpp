// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/textdatei.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "common/cp1252.h"

namespace zub::app {

// A CR swallows a following LF, so "a\r\nb\rc\nd" becomes "a\nb\nc\nd". Only after that are the
// bytes turned from Windows-1252 into UTF-8.
QString text_from_file(std::string_view bytes) {
  std::string zeilen;
  zeilen.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      zeilen.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      zeilen.push_back(bytes[i]);
    }
  }
  return QString::fromStdString(cp1252::to_utf8(zeilen));
}

std::string text_for_file(const QString& text) {
  std::string bytes = cp1252::from_utf8(text.toStdString());
  std::string mit_crlf;
  // One extra byte per eight is only a capacity guess for the added CRs; the string grows further
  // if more line ends need them.
  mit_crlf.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    if (c == '\n') mit_crlf.push_back('\r');
    mit_crlf.push_back(c);
  }
  return mit_crlf;
}

QString editor_text(const QPlainTextEdit& editor) {
  // toRawText() ends lines with U+2029 and may hold U+2028. Both become "\n", which
  // text_for_file() then writes as CR LF.
  QString text = editor.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace zub::app

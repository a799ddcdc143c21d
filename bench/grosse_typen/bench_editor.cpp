// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of a 24C512 (65538 lines) in the window's editor: loading it as Read does, and
// taking it out again as Burn does, each with the event loop's turn that paints it.
#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/textdatei.h"
#include "source/listing.h"
#include "source/quelltext.h"

namespace {

double ms_seit(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // As the main window sets up Rohdaten_Box.
  QPlainTextEdit editor;
  editor.resize(273, 193);
  QFont schrift(QStringLiteral("Courier New"));
  schrift.setStyleHint(QFont::TypeWriter);
  schrift.setFixedPitch(true);
  schrift.setPointSize(9);
  editor.setFont(schrift);
  editor.setLineWrapMode(QPlainTextEdit::NoWrap);
  editor.show();
  QApplication::processEvents();

  std::vector<uint8_t> bild(65536);
  unsigned x = 1;
  for (auto& b : bild) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
    // An ASCII listing cannot carry line breaks between its quotes.
    if (b == 10 || b == 13) ++b;
  }
  for (const char* format : {"Hex", "Dez", "Bin", "ASCII"}) {
    const std::string listing = zub::write_listing(bild, "24C512", format);
    auto t0 = std::chrono::steady_clock::now();
    const QString unicode = zub::app::text_from_file(listing);
    const double zeichen = ms_seit(t0);
    editor.setPlainText(unicode);
    QApplication::processEvents();
    const double laden = ms_seit(t0);
    t0 = std::chrono::steady_clock::now();
    const std::string text = zub::app::text_for_file(zub::app::editor_text(editor));
    const double holen = ms_seit(t0);
    t0 = std::chrono::steady_clock::now();
    const zub::QuelltextErgebnis q = zub::read_source(text, "24C512");
    const double wandeln = ms_seit(t0);
    const bool ok = !q.fehler && std::equal(bild.begin(), bild.end(), q.daten.begin());
    std::printf(
        "%-5s %d lines: load into the editor %6.1f ms (of which Windows-1252 to Unicode %5.1f ms), "
        "take out %6.1f ms, convert %6.1f ms  %s\n",
        format, editor.document()->blockCount(), laden, zeichen, holen, wandeln,
        ok ? "ok" : "WRONG");
  }
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_page.h"

#include <QUrl>

#include <string_view>
#include <vector>

#include "app/main_fenster.h"
#include "app/masse.h"
#include "app/texte.h"
#include "chips/ic_typen.h"
#include "common/meldungen.h"
#include "common/message.h"
#include "drivers/driver.h"
#include "operations/burn_plan.h"
#include "source/formate.h"
#include "source/quelltext.h"

namespace zub::app {

namespace {

// A text of the program's tables as HTML: "<", ">", "&" and quotes escaped.
QString h(std::string_view text) {
  // Text from the program's tables is escaped so it shows as written: a name such as "a<b" becomes
  // "a&lt;b" instead of opening a tag.
  return qs(text).toHtmlEscaped();
}
// The same for a text that is already a QString, as zitat passes after simplifying a caption.
QString h(const QString& text) {
  return text.toHtmlEscaped();
}

// A paragraph of the catalogue: its inline markup (<code>) is part of the translation.
QString t(std::string_view text) {
  // Unlike h, nothing is escaped here, so the catalogue's <code> tags stay markup; a table text
  // handed to t instead of h would have any "<" or "&" in it read as HTML.
  return qs(text);
}

// A caption of a window as the page quotes it: „IC Typ“ in German, “Chip type” in English.
// Captions padded with blanks for their column in the window ("LPT1            Dez.888") lose
// the padding.
QString zitat(std::string_view caption) {
  // simplified() trims the ends and folds each run of blanks into one, so "LPT1
  // Dez.888" is quoted as "LPT1 Dez.888"; the caption is escaped before it goes into %1, and the
  // quote marks themselves come from the translated pattern.
  return t(zub::tr("„%1“")).arg(h(qs(caption).simplified()));
}

// Escapes first, then wraps, so a notation header or a --port name keeps its literal characters
// inside the <code> element.
QString code(std::string_view text) {
  return QStringLiteral("<code>") + h(text) + QStringLiteral("</code>");
}

QString absatz(const QString& text) {
  return QStringLiteral("<p>") + text + QStringLiteral("</p>\n");
}

// The title goes in unescaped: callers pass HTML already, either a catalogue text through t or a
// literal.
QString unterueberschrift(const QString& titel) {
  return QStringLiteral("<h3>") + titel + QStringLiteral("</h3>\n");
}

// The sections of the page, in order: the anchor each heading sets, and the short name the
// list at the top of the page links it by.
struct Abschnitt {
  // Must equal the anchor the section's own function passes to ueberschrift; each entry here
  // matches one, else its link would lead nowhere.
  const char* anker;
  Message name;
};
// The order here is the order of the links at the top; help_page_html appends the sections in the
// same order, so the list reads like the page.
constexpr Abschnitt kAbschnitte[] = {
    {"quelltext", Message("Überschrift", "Quelltext")},
    {"typen", Message("Chiptypen")},
    {"adapter", Message("Adapter")},
    {"erkennen", text::kErkennen},
    {"sicherungen", Message("Sicherungen")},
    {"patch", Message("Patch")},
    {"tasten", Message("Tastenkürzel")},
};

// The empty <a name> before the title is what the "#anker" links of the list jump to; titel is
// inserted as HTML, anker as Latin-1.
QString ueberschrift(const char* anker, const QString& titel) {
  return QStringLiteral("<h2><a name=\"%1\"></a>%2</h2>\n").arg(QLatin1String(anker), titel);
}

// Each cell is placed as HTML without escaping, so callers escape with h or code first; kopf turns
// every cell into a header cell. An empty list gives the empty row "<tr></tr>".
QString zeile(const QStringList& zellen, bool kopf = false) {
  const QString muster = kopf ? QStringLiteral("<th>%1</th>") : QStringLiteral("<td>%1</td>");
  QString z = QStringLiteral("<tr>");
  for (const QString& zelle : zellen)
    z += muster.arg(zelle);
  return z + QStringLiteral("</tr>\n");
}

// Wraps the rows built by zeile; the border attributes draw the grid lines between the cells.
QString tabelle(const QString& zeilen) {
  return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n") + zeilen +
         QStringLiteral("</table>\n");
}

// What a SELF text looks like: it has no --format name of its own, since Read never writes one.
// Its "%" is a notation's prefix, not a printf place.
constexpr Message kSelfText = Message(
    // xgettext:no-c-format
    "Freie Form ohne Adressen: jeder Wert kommt an die aktuelle Adresse, die dann um eins "
    "weiterzählt. \"Text\" (jedes Zeichen ein Byte), $ hexadezimal, % dezimal, # binär; .ORG$, "
    ".ORG% und .ORG# setzen die Adresse neu.");
// Shown in a <pre> block after escaping, so its line breaks and quotes appear as typed.
constexpr Message kSelfBeispiel =
    Message(".Format=SELF\n; Kopfdaten\n\"Hallo\"\n$0D\n%10\n#101\n.ORG$10\n$FF");

// Builds the section in a fixed order: introduction, the table of notations, the SELF example, how
// Read writes listings, the formats of other tools, and how Save exports.
QString quelltext() {
  QString s = ueberschrift("quelltext", t(zub::tr("Der Quelltext: fünf Notationen")));
  s += absatz(t(zub::tr(
      "Der Text im Editor ist der Quelltext, den Brennen in den Chip schreibt. Seine erste "
      "Zeile wählt die Notation, in Groß- und Kleinschreibung gleich. Leere Zeilen und Zeilen, "
      "die mit einem Leerzeichen oder <code>;</code> beginnen, werden überlesen. Jede Adresse "
      "darf nur einmal vorkommen, nur über eine 0 darf eine spätere Zeile schreiben; Adressen, "
      "die der Text nicht nennt, werden mit 0 gebrannt. Beim ersten Fehler wird nichts "
      "gebrannt, und die Meldung nennt die Zeile.")));
  // The heading row, with kopf set so that its cells become <th>.
  QString zeilen = zeile(
      {t(zub::tr("Erste Zeile")), QStringLiteral("--format"), t(zub::tr("Schreibweise"))}, true);
  // One row per entry of kNotationen. A notation that format_help knows gets its --format name and
  // help text; one it does not know gets a dash and kSelfText, the case of SELF.
  for (const NotationHeader& n : kNotationen) {
    // The listing Read writes in this notation, by the name the settings and --format give it.
    const FormatHelp* f = format_help(n.name());
    zeilen += zeile(
        {code(n.header), f ? code(f->name) : QStringLiteral("–"), f ? h(f->text) : h(kSelfText)});
  }
  s += tabelle(zeilen);
  s += absatz(t(zub::tr("Ein Beispiel in SELF:"))) + QStringLiteral("<pre>") + h(kSelfBeispiel) +
       QStringLiteral("</pre>\n");
  // Five places: %1 is the options frame's caption, %2 to %5 are the four notation choices, each
  // passed through zitat.
  s += absatz(t(zub::tr("Lesen schreibt den Chip als Listing in die Notation, die die Optionen "
                        "unter %1 wählen (%2, %3, %4, %5). Ein solches Listing brennt zurück, "
                        "wie es ist."))
                  .arg(zitat(text::kRahmenFormat), zitat(text::kHexadezimal), zitat(text::kDezimal),
                       zitat(text::kBinaer), zitat(text::kASCII)));

  // The formats of other tools: those a listing is not written in.
  QString andere;
  // For each format, notation becomes true when some notation's name resolves through
  // format_suchen to this very entry (compared by address), so formats already in the table above
  // are not listed again; formats without help text are left out too.
  for (const Formatname& f : kFormate) {
    bool notation = false;
    for (const NotationHeader& n : kNotationen)
      notation = notation || format_suchen(n.name()) == &f;
    const FormatHelp* text = format_help(f.name);
    if (!notation && text)
      andere += QStringLiteral("<li>") + code(text->name) + QStringLiteral(": ") + h(text->text) +
                QStringLiteral("</li>\n");
  }
  // The list element is written even when andere is empty.
  s += absatz(t(zub::tr("Öffnen nimmt außer Texten auch Dateien anderer Werkzeuge und zeigt sie "
                        "als Listing in dieser Notation (Adressen, die die Datei nicht nennt, als "
                        "0):"))) +
       QStringLiteral("<ul>\n") + andere + QStringLiteral("</ul>\n");
  s +=
      absatz(t(zub::tr("Speichern schreibt außer dem Text auch die Bytes, die Brennen aus ihm "
                       "schreiben würde, als Datei für andere Werkzeuge: im Dialog unter "
                       "Speicherabbild, Intel-HEX oder S-Record, so wie <code>zub read</code> "
                       "mit <code>--format raw</code>, <code>ihex</code> oder <code>srec</code>. "
                       "Ein Name ohne Endung bekommt die erste Endung des Eintrags.")));
  return s;
}

// One table row per entry of kIcTypen: the name, the size in bytes, the page size, and word_bytes
// under the heading for address bytes.
QString chiptypen() {
  QString s = ueberschrift("typen", t(zub::tr("Chiptypen")));
  s += absatz(t(zub::tr("Der Typ des Chips im Sockel wird in den Optionen unter %1 gewählt; auf "
                        "der Befehlszeile nennt ihn <code>--type</code>."))
                  .arg(zitat(text::kRahmenIcTyp)));
  // The context given to tr_context keeps this column heading apart from other catalogue entries
  // with the same text "Bytes".
  QString zeilen = zeile({t(zub::tr("Typ")), t(zub::tr_context("Überschrift", "Bytes")),
                          t(zub::tr("Seite (Bytes)")), t(zub::tr("Adressbytes"))},
                         true);
  for (const IcTyp& typ : kIcTypen)
    zeilen += zeile({h(typ.name), QString::number(typ.bytes), QString::number(typ.page_size),
                     QString::number(typ.word_bytes)});
  return s + tabelle(zeilen);
}

// Only the parallel-port part depends on bildpfad; the CH341A, kernel-bus and simulated-chip parts
// are fixed paragraphs, and the --port part is built from the drivers' tables.
QString adapter(const QString& bildpfad) {
  QString s = ueberschrift("adapter", t(zub::tr("Adapter")));
  s += absatz(
      t(zub::tr("Den Adapter, über den der Chip erreicht wird, wählen die Optionen unter %1: %2 "
                "oder einen der Adapter, die gerade angeschlossen sind (die Liste wird bei jedem "
                "Öffnen der Optionen neu gelesen). Die Statuszeile unter dem Editor nennt Typ und "
                "Adapter."))
          .arg(zitat(text::kRahmenBrenner), zitat(text::kParallelport)));

  s += unterueberschrift(t(text::kParallelport));
  s += absatz(t(zub::tr("Der Adapter nach dem Schaltplan unten; die Portadresse wählen die "
                        "Optionen im Rahmen %1 (%2, %3 oder %4). Die Schaltung zeigt den "
                        "Anschluss des 24C01 bis 24C16."))
                  .arg(zitat(text::kRahmenPort), zitat(text::kLPT1), zitat(text::kLPT2),
                       zitat(text::kAndere)));
  // An empty path means the picture could not be loaded: a note in italics takes its place, so the
  // page still renders without a broken image.
  if (bildpfad.isEmpty())
    s += QStringLiteral("<p><i>") + h(meldung::kInstructionsFehlt) + QStringLiteral("</i></p>\n");
  else
    s += QStringLiteral("<p><img src=\"%1\" alt=\"Insructions.gif\"></p>\n")
             .arg(h(picture_url(bildpfad)));

  s += unterueberschrift(QStringLiteral("CH341A"));
  s += absatz(t(zub::tr(
      "Der USB-Adapter mit dem Baustein CH341A, im I²C-Betrieb. Er erscheint in der Liste der "
      "Optionen, sobald er eingesteckt ist; seinen Takt wählt auf der Befehlszeile "
      "<code>--speed</code>.")));
  s += unterueberschrift(t(zub::tr("I²C-Bus des Kernels")));
  s += absatz(t(zub::tr(
      "Ein I²C-Bus, den der Kernel als Gerätedatei <code>/dev/i2c-N</code> anbietet, etwa der "
      "eines Einplatinenrechners. Busse des PCs selbst (mit dem SPD der Speichermodule oder dem "
      "EDID der Bildschirme) zeigen die Optionen grau: Brennen und Löschen schreiben dort "
      "nichts.")));
  s += unterueberschrift(t(zub::tr("Simulierter Chip")));
  s += absatz(t(zub::tr(
      "Ein Adapter ohne Hardware: der Chip ist eine Datei mit seinen Bytes. Ein neuer "
      "simulierter Chip ist ein leerer 24C16 (jedes Byte FFh); der in den Optionen gewählte Typ "
      "bestimmt, wie viel davon Lesen und Brennen nutzen.")));

  s += unterueberschrift(t(zub::tr("Auf der Befehlszeile: --port")));
  s += absatz(t(zub::tr(
      "<code>zub --port PORT</code> öffnet das Fenster mit diesem Adapter (ohne ihn in ZUB.ini "
      "zu speichern); die Befehle von <code>zub</code> nehmen dieselben Angaben.")));
  // Rows from anschluss_hilfe: each name as code, each explanation escaped.
  QString zeilen;
  for (const AnschlussText& a : anschluss_hilfe())
    zeilen += zeile({code(a.name), h(a.text)});
  s += tabelle(zeilen);
  s += absatz(t(zub::tr("Optionen des simulierten Chips, durch Kommas angehängt:")));
  // zeilen is reused for both tables; clearing it here keeps the option table from repeating the
  // port rows.
  zeilen.clear();
  for (const AnschlussText& o : anschluss_optionen())
    zeilen += zeile({code(o.name), h(o.text)});
  s += tabelle(zeilen);
  // The text of speed_help is escaped and placed into %1 of the sentence.
  s += absatz(
      t(zub::tr("Takt des I²C-Busses in kHz (<code>--speed</code>): %1.")).arg(h(speed_help())));
  return s;
}

QString erkennen() {
  QString s = ueberschrift("erkennen", t(text::kErkennen));
  s += absatz(
      t(zub::tr(
            "%1 im Rahmen %2 der Optionen liest den Chip im gewählten Adapter und schreibt dabei "
            "kein Byte. Es liest mit einem und mit zwei Adressbytes und an den Größen der Typen: "
            "ein Chip wiederholt seinen Inhalt nach seiner Größe, oder die Adressen darüber "
            "schweigen. Ist der Typ sicher, wird er gewählt; sonst nennt ein Fenster die Typen, "
            "die bleiben, und der IC Typ bleibt, wie er war. Ein leerer Chip (jedes Byte gleich) "
            "wiederholt sich an jeder Größe und ist lesend nicht sicher zu erkennen. Auf der "
            "Befehlszeile tut dasselbe <code>zub detect</code>, vor einem Befehl <code>--type "
            "auto</code>."))
          .arg(zitat(text::kErkennen), zitat(text::kRahmenIcTyp)));
  return s;
}

QString sicherungen() {
  QString s = ueberschrift("sicherungen", t(zub::tr("Sicherungen")));
  s += absatz(
      t(zub::tr("Vor jedem Brennen und jedem Löschen liest das Fenster den ganzen Chip und "
                "behält seinen Inhalt als Rohdaten-Abbild (%1 über dem Balken); danach "
                "schreibt es nur die Seiten, die sich ändern (24C01 bis 24C16 am "
                "Parallelport: Byte für Byte, wie immer). So lässt sich ein falsch gebrannter "
                "Text zurückbrennen. Die Sicherungen liegen, benannt nach Zeit (UTC), Typ und "
                "Prüfsumme, im Verzeichnis"))
          .arg(zitat(meldung::kSichern)));
  // The directory is computed when the page is built, converted from the path's std::string
  // through fromStdString (read as UTF-8), and shown escaped as code.
  s += absatz(QStringLiteral("<code>") + h(QString::fromStdString(backups_dir().string())) +
              QStringLiteral("</code>"));
  s += absatz(t(zub::tr(
      "<code>zub backups</code> nennt sie, die neueste zuerst, <code>zub backups --prune "
      "N</code> behält nur die N neuesten. Eine Sicherung lässt sich öffnen und brennen wie "
      "jedes Abbild.")));
  return s;
}

QString patch() {
  QString s = ueberschrift("patch", t(zub::tr("Nur genannte Adressen brennen (Patch)")));
  s += absatz(t(zub::tr(
      "Brennen schreibt den ganzen Chip: Adressen, die der Text nicht nennt, werden 0. Das "
      "zweite Brennen, Strg+Umschalt+B oder im Kontextmenü des Knopfes Brennen, brennt dagegen "
      "nur die Adressen, die der Text nennt, und lässt die übrigen Bytes des Chips, wie sie "
      "sind; die Statuszeile sagt es. Auf der Befehlszeile tut dasselbe <code>zub burn --patch "
      "DATEI</code>; <code>zub verify --patch DATEI</code> vergleicht nur diese Adressen.")));
  return s;
}

QString tasten() {
  QString s = ueberschrift("tasten", t(zub::tr("Tastenkürzel")));
  QString zeilen;
  // The table takes its rows from Main_Fenster::shortcuts(), so it lists the same keys and texts
  // that list holds.
  for (const Main_Fenster::Shortcut& k : Main_Fenster::shortcuts())
    zeilen += zeile({h(k.keys), h(k.text)});
  s += tabelle(zeilen);
  s += absatz(
      t(zub::tr("In dieser Hilfe: Strg+F springt in das Suchfeld, Enter sucht die nächste Stelle, "
                "Umschalt+Enter die vorige; markierter Text wird mit Strg+C kopiert.")));
  return s;
}

}  // namespace

QString picture_url(const QString& path) {
  return QUrl::fromLocalFile(path).toString();
}

// Assembles the document: the title, the introduction, the row of links from kAbschnitte joined by
// " · ", then the seven sections in that same order, closed by </body></html>.
QString help_page_html(const QString& picture_path) {
  QString s =
      QStringLiteral("<html><body>\n<h1>%1</h1>\n").arg(t(zub::tr("ZUB – Kurzbeschreibung")));
  s += absatz(t(zub::tr(
      "ZUB liest, brennt, prüft und löscht serielle EEPROMs der 24er-Serie. Lesen holt den "
      "Inhalt des Chips als Listing in den Editor, Brennen schreibt den Quelltext im Editor in "
      "den Chip und liest ihn danach zurück, Prüfen vergleicht den Chip mit dem Text.")));
  QStringList verweise;
  // Each link points at "#" plus the anchor its section sets; the short name is translated through
  // t.
  for (const Abschnitt& a : kAbschnitte)
    verweise << QStringLiteral("<a href=\"#%1\">%2</a>").arg(QLatin1String(a.anker), t(a.name));
  s += absatz(verweise.join(QStringLiteral(" · ")));
  s += quelltext() + chiptypen() + adapter(picture_path) + erkennen() + sicherungen() + patch() +
       tasten();
  return s + QStringLiteral("</body></html>\n");
}

}  // namespace zub::app

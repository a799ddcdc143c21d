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
#include "drivers/driver.h"
#include "operations/burn_plan.h"
#include "source/formate.h"
#include "source/quelltext.h"

namespace zub::app {

namespace {

// A text of the program's tables as HTML: "<", ">", "&" and quotes escaped.
QString h(std::string_view text) {
  return qs(text).toHtmlEscaped();
}
QString h(const QString& text) {
  return text.toHtmlEscaped();
}

// A caption of a window as the page quotes it: „IC Typ“. Captions padded with blanks for their
// column in the window ("LPT1            Dez.888") lose the padding.
QString zitat(std::string_view caption) {
  return QStringLiteral("„") + h(qs(caption).simplified()) + QStringLiteral("“");
}

QString code(std::string_view text) {
  return QStringLiteral("<code>") + h(text) + QStringLiteral("</code>");
}

QString ueberschrift(const char* anker, const QString& titel) {
  return QStringLiteral("<h2><a name=\"") + QLatin1String(anker) + QStringLiteral("\"></a>") +
         titel + QStringLiteral("</h2>\n");
}

QString zeile(const QStringList& zellen, bool kopf = false) {
  const QString tag = kopf ? QStringLiteral("th") : QStringLiteral("td");
  QString z = QStringLiteral("<tr>");
  for (const QString& zelle : zellen)
    z += QLatin1Char('<') + tag + QLatin1Char('>') + zelle + QStringLiteral("</") + tag +
         QLatin1Char('>');
  return z + QStringLiteral("</tr>\n");
}

QString tabelle(const QString& zeilen) {
  return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n") + zeilen +
         QStringLiteral("</table>\n");
}

// What a SELF text looks like: it has no --format name of its own, since Read never writes one.
constexpr std::string_view kSelfText =
    "Freie Form ohne Adressen: jeder Wert kommt an die aktuelle Adresse, die dann um eins "
    "weiterzählt. \"Text\" (jedes Zeichen ein Byte), $ hexadezimal, % dezimal, # binär; .ORG$, "
    ".ORG% und .ORG# setzen die Adresse neu.";
constexpr std::string_view kSelfBeispiel =
    ".Format=SELF\n; Kopfdaten\n\"Hallo\"\n$0D\n%10\n#101\n.ORG$10\n$FF";

QString quelltext() {
  QString s = ueberschrift("quelltext", QStringLiteral("Der Quelltext: fünf Notationen"));
  s += QStringLiteral(
      "<p>Der Text im Editor ist der Quelltext, den Brennen in den Chip schreibt. Seine erste "
      "Zeile wählt die Notation, in Groß- und Kleinschreibung gleich. Leere Zeilen und Zeilen, "
      "die mit einem Leerzeichen oder <code>;</code> beginnen, werden überlesen. Jede Adresse "
      "darf nur einmal vorkommen, nur über eine 0 darf eine spätere Zeile schreiben; Adressen, "
      "die der Text nicht nennt, werden mit 0 gebrannt. Beim ersten Fehler wird nichts "
      "gebrannt, und die Meldung nennt die Zeile.</p>\n");
  QString zeilen = zeile(
      {QStringLiteral("Erste Zeile"), QStringLiteral("--format"), QStringLiteral("Schreibweise")},
      true);
  for (const NotationHeader& n : kNotationen) {
    // The listing Read writes in this notation, by the name the settings and --format give it.
    const FormatHelp* f = format_help(n.name());
    zeilen += zeile(
        {code(n.header), f ? code(f->name) : QStringLiteral("–"), h(f ? f->text : kSelfText)});
  }
  s += tabelle(zeilen);
  s += QStringLiteral("<p>Ein Beispiel in SELF:</p>\n<pre>") + h(kSelfBeispiel) +
       QStringLiteral("</pre>\n");
  s += QStringLiteral(
           "<p>Lesen schreibt den Chip als Listing in die Notation, die die Optionen "
           "unter ") +
       zitat(text::kRahmenFormat) + QStringLiteral(" wählen (") + zitat(text::kHexadezimal) +
       QStringLiteral(", ") + zitat(text::kDezimal) + QStringLiteral(", ") + zitat(text::kBinaer) +
       QStringLiteral(", ") + zitat(text::kASCII) +
       QStringLiteral("). Ein solches Listing brennt zurück, wie es ist.</p>\n");

  // The formats of other tools: those a listing is not written in.
  QString andere;
  for (const Formatname& f : kFormate) {
    bool notation = false;
    for (const NotationHeader& n : kNotationen)
      notation = notation || format_suchen(n.name()) == &f;
    const FormatHelp* text = format_help(f.name);
    if (!notation && text)
      andere += QStringLiteral("<li>") + code(text->name) + QStringLiteral(": ") + h(text->text) +
                QStringLiteral("</li>\n");
  }
  s += QStringLiteral(
           "<p>Öffnen nimmt außer Texten auch Dateien anderer Werkzeuge und zeigt sie als Listing "
           "in dieser Notation (Adressen, die die Datei nicht nennt, als 0):</p>\n<ul>\n") +
       andere + QStringLiteral("</ul>\n");
  return s;
}

QString chiptypen() {
  QString s = ueberschrift("typen", QStringLiteral("Chiptypen"));
  s += QStringLiteral("<p>Der Typ des Chips im Sockel wird in den Optionen unter ") +
       zitat(text::kRahmenIcTyp) +
       QStringLiteral(" gewählt; auf der Befehlszeile nennt ihn <code>--type</code>.</p>\n");
  QString zeilen = zeile({QStringLiteral("Typ"), QStringLiteral("Bytes"),
                          QStringLiteral("Seite (Bytes)"), QStringLiteral("Adressbytes")},
                         true);
  for (const IcTyp& t : kIcTypen)
    zeilen += zeile({h(t.name), QString::number(t.bytes), QString::number(t.page_size),
                     QString::number(t.word_bytes)});
  return s + tabelle(zeilen);
}

QString adapter(const QString& bildpfad) {
  QString s = ueberschrift("adapter", QStringLiteral("Adapter"));
  s += QStringLiteral(
           "<p>Den Adapter, über den der Chip erreicht wird, wählen die Optionen unter ") +
       zitat(text::kRahmenBrenner) + QStringLiteral(": ") + zitat(text::kParallelport) +
       QStringLiteral(
           " oder einen der Adapter, die gerade angeschlossen sind (die Liste wird bei jedem "
           "Öffnen der Optionen neu gelesen). Die Statuszeile unter dem Editor nennt Typ und "
           "Adapter.</p>\n");

  s += QStringLiteral(
           "<h3>Parallelport</h3>\n<p>Der Adapter nach dem Schaltplan unten; die "
           "Portadresse wählen die Optionen im Rahmen ") +
       zitat(text::kRahmenPort) + QStringLiteral(" (") + zitat(text::kLPT1) + QStringLiteral(", ") +
       zitat(text::kLPT2) + QStringLiteral(" oder ") + zitat(text::kAndere) +
       QStringLiteral("). Die Schaltung zeigt den Anschluss des 24C01 bis 24C16.</p>\n");
  if (bildpfad.isEmpty())
    s += QStringLiteral("<p><i>") + h(meldung::kInstructionsFehlt) + QStringLiteral("</i></p>\n");
  else
    s += QStringLiteral("<p><img src=\"") + h(picture_url(bildpfad)) +
         QStringLiteral("\" alt=\"Insructions.gif\"></p>\n");

  s += QStringLiteral(
      "<h3>CH341A</h3>\n<p>Der USB-Adapter mit dem Baustein CH341A, im I²C-Betrieb. Er erscheint "
      "in der Liste der Optionen, sobald er eingesteckt ist; seinen Takt wählt auf der "
      "Befehlszeile <code>--speed</code>.</p>\n");
  s += QStringLiteral(
      "<h3>I²C-Bus des Kernels</h3>\n<p>Ein I²C-Bus, den der Kernel als Gerätedatei "
      "<code>/dev/i2c-N</code> anbietet, etwa der eines Einplatinenrechners. Busse des PCs "
      "selbst (mit dem SPD der Speichermodule oder dem EDID der Bildschirme) zeigen die "
      "Optionen grau: Brennen und Löschen schreiben dort nichts.</p>\n");
  s += QStringLiteral(
      "<h3>Simulierter Chip</h3>\n<p>Ein Adapter ohne Hardware: der Chip ist eine Datei mit "
      "seinen Bytes. Ein neuer simulierter Chip ist ein leerer 24C16 (jedes Byte FFh); der in "
      "den Optionen gewählte Typ bestimmt, wie viel davon Lesen und Brennen nutzen.</p>\n");

  s += QStringLiteral(
      "<h3>Auf der Befehlszeile: --port</h3>\n<p><code>zub --port PORT</code> "
      "öffnet das Fenster mit diesem Adapter (ohne ihn in ZUB.ini zu "
      "speichern); die Befehle von <code>zub</code> nehmen dieselben "
      "Angaben.</p>\n");
  QString zeilen;
  for (const AnschlussText& a : anschluss_hilfe())
    zeilen += zeile({code(a.name), h(a.text)});
  s += tabelle(zeilen);
  s += QStringLiteral("<p>Optionen des simulierten Chips, durch Kommas angehängt:</p>\n");
  zeilen.clear();
  for (const AnschlussText& o : anschluss_optionen())
    zeilen += zeile({code(o.name), h(o.text)});
  s += tabelle(zeilen);
  s += QStringLiteral("<p>Takt des I²C-Busses in kHz (<code>--speed</code>): ") + h(speed_help()) +
       QStringLiteral(".</p>\n");
  return s;
}

QString erkennen() {
  QString s = ueberschrift("erkennen", QStringLiteral("Erkennen"));
  s += QStringLiteral("<p>") + zitat(text::kErkennen) + QStringLiteral(" im Rahmen ") +
       zitat(text::kRahmenIcTyp) +
       QStringLiteral(
           " der Optionen liest den Chip im gewählten Adapter und schreibt dabei kein Byte. Es "
           "liest mit einem und mit zwei Adressbytes und an den Größen der Typen: ein Chip "
           "wiederholt seinen Inhalt nach seiner Größe, oder die Adressen darüber schweigen. Ist "
           "der Typ sicher, wird er gewählt; sonst nennt ein Fenster die Typen, die bleiben, und "
           "der IC Typ bleibt, wie er war. Ein leerer Chip (jedes Byte gleich) wiederholt sich "
           "an jeder Größe und ist lesend nicht sicher zu erkennen. Auf der Befehlszeile tut "
           "dasselbe <code>zub detect</code>, vor einem Befehl <code>--type auto</code>.</p>\n");
  return s;
}

QString sicherungen() {
  QString s = ueberschrift("sicherungen", QStringLiteral("Sicherungen"));
  s += QStringLiteral(
           "<p>Vor jedem Brennen und jedem Löschen liest das Fenster den ganzen Chip und behält "
           "seinen Inhalt als Rohdaten-Abbild (") +
       zitat(meldung::kSichern) +
       QStringLiteral(
           " über dem Balken); danach schreibt es nur die Seiten, die sich ändern (24C01 bis "
           "24C16 am Parallelport: Byte für Byte, wie immer). So lässt sich ein falsch "
           "gebrannter Text zurückbrennen. Die Sicherungen liegen, benannt nach Zeit "
           "(UTC), Typ und Prüfsumme, im Verzeichnis</p>\n<p><code>") +
       h(QString::fromStdString(backups_dir().string())) +
       QStringLiteral(
           "</code></p>\n<p><code>zub backups</code> nennt sie, die neueste zuerst, "
           "<code>zub backups --prune N</code> behält nur die N neuesten. Eine Sicherung lässt "
           "sich öffnen und brennen wie jedes Abbild.</p>\n");
  return s;
}

QString patch() {
  QString s = ueberschrift("patch", QStringLiteral("Nur genannte Adressen brennen (Patch)"));
  s += QStringLiteral(
      "<p>Brennen schreibt den ganzen Chip: Adressen, die der Text nicht nennt, werden 0. "
      "Das zweite Brennen, Strg+Umschalt+B oder im Kontextmenü des Knopfes Brennen, brennt "
      "dagegen nur die Adressen, die der Text nennt, und lässt die übrigen Bytes des Chips, wie "
      "sie sind; die Statuszeile sagt es. Auf der Befehlszeile tut dasselbe "
      "<code>zub burn --patch DATEI</code>; <code>zub verify --patch DATEI</code> vergleicht nur "
      "diese Adressen.</p>\n");
  return s;
}

QString tasten() {
  QString s = ueberschrift("tasten", QStringLiteral("Tastenkürzel"));
  QString zeilen;
  for (const Main_Fenster::Shortcut& k : Main_Fenster::shortcuts())
    zeilen += zeile({h(k.keys), h(k.text)});
  s += tabelle(zeilen);
  s += QStringLiteral(
      "<p>In dieser Hilfe: Strg+F springt in das Suchfeld, Enter sucht die nächste Stelle, "
      "Umschalt+Enter die vorige; markierter Text wird mit Strg+C kopiert.</p>\n");
  return s;
}

}  // namespace

QString picture_url(const QString& path) {
  return QUrl::fromLocalFile(path).toString();
}

QString help_page_html(const QString& picture_path) {
  QString s = QStringLiteral("<html><body>\n<h1>ZUB – Kurzbeschreibung</h1>\n");
  s += QStringLiteral(
      "<p>ZUB liest, brennt, prüft und löscht serielle EEPROMs der 24er-Serie. Lesen holt den "
      "Inhalt des Chips als Listing in den Editor, Brennen schreibt den Quelltext im Editor in "
      "den Chip und liest ihn danach zurück, Prüfen vergleicht den Chip mit dem Text.</p>\n");
  s += QStringLiteral(
      "<p><a href=\"#quelltext\">Quelltext</a> · <a href=\"#typen\">Chiptypen</a> · "
      "<a href=\"#adapter\">Adapter</a> · <a href=\"#erkennen\">Erkennen</a> · "
      "<a href=\"#sicherungen\">Sicherungen</a> · <a href=\"#patch\">Patch</a> · "
      "<a href=\"#tasten\">Tastenkürzel</a></p>\n");
  s += quelltext() + chiptypen() + adapter(picture_path) + erkennen() + sicherungen() + patch() +
       tasten();
  return s + QStringLiteral("</body></html>\n");
}

}  // namespace zub::app

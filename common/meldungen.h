// SPDX-License-Identifier: GPL-3.0-or-later
// Every German text the program shows, in one place (UTF-8). The code and the tests use these
// constants, so a text changes in one spot only.
#pragma once

#include <string_view>

namespace zub::meldung {

// Source text: header and lines.
inline constexpr std::string_view kFormatFehlt = ".Format Kennzeichnung fehlt !";
inline constexpr std::string_view kFormatUnbekannt = ".Format Kennzeichner unbekannt !";
inline constexpr std::string_view kFehlerInZeile = "Fehler in Zeile";  // + " " + line number
inline constexpr std::string_view kAdresseFehlt = "Ihr EEProm besitzt diese Adresse nicht !";
inline constexpr std::string_view kAdresseVerwendet = "Adresse schon einmal verwendet !";
inline constexpr std::string_view kKeinHex = "Dies ist kein gültiger Hexadezimalwert !";
inline constexpr std::string_view kKeinHexOrigin = "Dies ist kein Hexadezimalwert !";
inline constexpr std::string_view kUngueltigerWert = "Ungültiger Wert !";
inline constexpr std::string_view kNegativerWert = "Negativer Wert !";
inline constexpr std::string_view kUngueltigeAdresse = "Ungültige Adresse !";
inline constexpr std::string_view kGroesserAlsByte = "Dieser Wert ist größer als ein Byte !";
inline constexpr std::string_view kKeinBinaer = "Dies ist kein Binärwert !";
inline constexpr std::string_view kWertGroesserAlsByte = "Wert größer als ein Byte !";
inline constexpr std::string_view kAdresseZuGross = "Adresse zu Groß !";
inline constexpr std::string_view kAnfuehrungFehlt = "\" fehlt !";
inline constexpr std::string_view kZuVieleZeichen = "Zu viele Zeichen !";
inline constexpr std::string_view kSyntaxError = "Syntax Error !";
inline constexpr std::string_view kAdressfehler = "Adressfehler !";
// What a DEZ or ASCII line passes over as Zahl_Lesen reads it: "„abc“ ist keine Zahl und gilt
// als 0", "„xyz“ nach der Zahl wird übergangen"; the command line writes "Warnung: Zeile 3: "
// in front, or with --strict "Fehler (--strict): Zeile 3: ".
inline constexpr std::string_view kAnfuehrungAuf = "„";
inline constexpr std::string_view kAnfuehrungZu = "“";
inline constexpr std::string_view kKeineZahlGiltAls0 = "ist keine Zahl und gilt als 0";
inline constexpr std::string_view kNachDerZahlUebergangen = "nach der Zahl wird übergangen";
inline constexpr std::string_view kWarnung = "Warnung:";
inline constexpr std::string_view kStrengFehler = "Fehler (--strict):";
// What editors and old DOS tools leave in a file, named so the user finds it.
inline constexpr std::string_view kBomAmAnfang =
    "Die Datei beginnt mit einer UTF-8-Markierung (BOM, Bytes EF BB BF): bitte ohne BOM "
    "speichern !";
inline constexpr std::string_view kLeerVorDoppelpunkt = "Leerzeichen vor dem Doppelpunkt !";
inline constexpr std::string_view kDosDateiende =
    "DOS-Dateiende-Zeichen ^Z (1Ah) nach den Daten: bitte entfernen !";

// Image files of other tools: Intel HEX, S-records, raw images. A record's error is reported
// with its line ("Zeile N: ..."); the parts in between are filled in where the error is found.
inline constexpr std::string_view kIntelHexOhneDoppelpunkt =
    "Ein Intel-HEX-Satz beginnt mit \":\" !";
inline constexpr std::string_view kSRecordOhneS = "Ein S-Record beginnt mit \"S\" !";
inline constexpr std::string_view kSpalte = "Spalte";  // + " N: " + the character + ...
inline constexpr std::string_view kKeineHexziffer = "ist keine Hexadezimalziffer !";
inline constexpr std::string_view kSatzZuKurz = "Datensatz zu kurz !";
inline constexpr std::string_view kSatzZuLang = "Datensatz zu lang !";
inline constexpr std::string_view kPruefsummeFalsch = "Prüfsumme falsch";  // + " (..., ...) !"
inline constexpr std::string_view kPruefsummeGelesen = "gelesen";
inline constexpr std::string_view kPruefsummeRichtig = "richtig";
inline constexpr std::string_view kSatztypUnbekannt = "Unbekannter Satztyp";        // + " 07 !"
inline constexpr std::string_view kSatzlaengeFalsch = "Falsche Länge für Satztyp";  // + " 04 !"
inline constexpr std::string_view kAdresse = "Adresse";  // + " 0800h: " + kAdresseFehlt
inline constexpr std::string_view kSatzanzahlFalsch = "Satzanzahl falsch";  // + " (..., ...) !"
inline constexpr std::string_view kSatzanzahlGezaehlt = "gezählt";
inline constexpr std::string_view kSatzanzahlAngegeben = "angegeben";
inline constexpr std::string_view kEndeFehlt = "Der Ende-Satz fehlt !";
inline constexpr std::string_view kNachDemEnde = "Daten nach dem Ende-Satz !";
// A raw image larger than the chip; the sizes go in between: "Die Rohdaten (4096 Bytes) sind
// größer als der 24C16 (2048 Bytes) !".
inline constexpr std::string_view kRohdatenZuGross = "sind größer als der";
inline constexpr std::string_view kDateiartUnbekannt =
    "Die Datei ist weder ein Quelltext (.FORMAT=), noch Intel-HEX oder S-Record, noch ein "
    "Abbild in der Größe eines Chips !";
// A file of a chip's size that reads both as a raw image and as a text: "Die Datei ist lesbar
// als Rohdaten (256 Bytes) oder als Quelltext: bitte --format raw oder --format text angeben !".
inline constexpr std::string_view kMehrdeutig = "Die Datei ist lesbar als";
inline constexpr std::string_view kMehrdeutigOder = "oder als";
inline constexpr std::string_view kOder = "oder";
inline constexpr std::string_view kMehrdeutigBitte = "bitte";
inline constexpr std::string_view kMehrdeutigAngeben = "angeben !";
inline constexpr std::string_view kQuelltext = "Quelltext";
// The kinds of image file, as the caption after Open and the dialog's filters name them.
inline constexpr std::string_view kIntelHex = "Intel-HEX";
inline constexpr std::string_view kSRecord = "S-Record";
inline constexpr std::string_view kRohdaten = "Rohdaten";
inline constexpr std::string_view kAdressenGefuellt = "Adressen gefüllt";  // "3 von 2048 ..."

// Message boxes (title "ZUB").
inline constexpr std::string_view kTitel = "ZUB";
inline constexpr std::string_view kKeineDatenBrennen = "Keine Daten zum brennen vorhanden !";
inline constexpr std::string_view kKeineDatenSpeichern = "Keine Daten zum speichern vorhanden !";
inline constexpr std::string_view kNichtGespeichert =
    "Die momentanen Daten wurden noch nicht gespeichert !";
inline constexpr std::string_view kJetztSpeichern = "Jetzt speichern ?";
inline constexpr std::string_view kInstructionsFehlt = "Insructions.gif fehlt im ZUB Verzeichniss";

// Progress caption.
inline constexpr std::string_view kZugriff = "E²Prom Zugriff";
inline constexpr std::string_view kQuellcodeWandeln = "Quellcode wird gewandelt";
inline constexpr std::string_view kLesen = "E²Prom lesen";
inline constexpr std::string_view kSchreiben = "E²Prom schreiben";
inline constexpr std::string_view kLoeschen = "E²Prom löschen";

// Verify and Erase in the window.
inline constexpr std::string_view kKeineDatenPruefen = "Keine Daten zum prüfen vorhanden !";
inline constexpr std::string_view kStimmtUeberein = "E²Prom und Text stimmen überein.";
inline constexpr std::string_view kLoeschenFrage = "Alle Bytes des E²Proms auf FFh setzen?";
// The window's status line: the last command's outcome (", 14:05" follows).
inline constexpr std::string_view kGelesen = " gelesen";  // after the type
inline constexpr std::string_view kGebrannt = "gebrannt und geprüft";
inline constexpr std::string_view kGeloescht = "gelöscht und geprüft";
// After kGebrannt or kGeloescht and ": ", the pages written (printf form), or for a chip that held
// the bytes already, the whole outcome.
inline constexpr std::string_view kSeitenFenster = "%zu Seiten geschrieben";
inline constexpr std::string_view kEineSeiteFenster = "1 Seite geschrieben";
inline constexpr std::string_view kHieltSchon =
    "geprüft, nichts geschrieben: der Chip hielt die Daten schon";
inline constexpr std::string_view kAn = "an";  // "24C256 an CH341A 3-7"
// Where the editor's content came from: "geöffnet: name.txt, 32.770 Zeilen, 180.234 Bytes,
// CRC-32 1A2B3C4D"; after a Read "24C256 gelesen: 32.768 Bytes, CRC-32 1A2B3C4D".
inline constexpr std::string_view kGeoeffnet = "geöffnet: ";
inline constexpr std::string_view kGespeichert = "gespeichert: ";
inline constexpr std::string_view kZeilen = "Zeilen";
inline constexpr std::string_view kBytes = "Bytes";
// A Burn of the addresses the text names only, the chip's other bytes left as they are: the
// second Burn entry, and what the status line adds to its outcome.
inline constexpr std::string_view kNurGenannteBrennen = "Nur genannte Adressen brennen";
inline constexpr std::string_view kNurGenannte = "nur genannte Adressen";
// The window's type guard: kTypWiderspricht + " 24C256, " + kGewaehltIst + " 24C02.", the
// evidence, then the question.
inline constexpr std::string_view kGewaehltIst = "gewählt ist";
inline constexpr std::string_view kTrotzdemBrennen = "Trotzdem brennen?";
inline constexpr std::string_view kTrotzdemLoeschen = "Trotzdem löschen?";
inline constexpr std::string_view kTypNichtsGeschrieben =
    "anderer Typ im Sockel: nichts geschrieben";
// The options' "Erkennen", above the evidence of the detection.
inline constexpr std::string_view kErkanntGewaehlt = "erkannt und gewählt.";  // after the type
inline constexpr std::string_view kNichtSicherErkannt =
    "Lesend nicht sicher zu erkennen; der IC Typ bleibt";  // + " 24C02."

// The two error windows of the programmer.
inline constexpr std::string_view kBrennerNichtGefunden = "Brenner nicht gefunden !";
// The command line's headline for an adapter that is there, and not the user's to open.
inline constexpr std::string_view kKeinZugriff = "Kein Zugriff auf den Brenner !";
inline constexpr std::string_view kHardwarePruefen =
    "Bitte überprüfen Sie die Hardware und die Porteistellungen !";
inline constexpr std::string_view kIcAntwortetNicht = "IC antwortet nicht !";
inline constexpr std::string_view kIcFehlerText =
    "Entweder ist das E²PROM defekt oder die Einstellungen für den Typ sind falsch oder aber Sie "
    "verwenden ein unbekanntes IC.";

// The chip's old content kept before a burn or an erase (+ the backup's path), and what a burn of
// the changes did.
inline constexpr std::string_view kSicherung = "Sicherung: ";
// detect --write-test: a chip that does not end as it began (+ the addresses), and where its
// old content is.
inline constexpr std::string_view kNichtZurueck =
    "Der Chip hält nach dem Schreibtest nicht mehr seinen alten Inhalt, an";
inline constexpr std::string_view kSicherungBleibt = "Sein alter Inhalt bleibt in der Sicherung: ";
inline constexpr std::string_view kKeineVollstaendigeSicherung =
    "Der Chip ließ sich nicht ganz lesen: keine vollständige Sicherung, nichts geschrieben.";
inline constexpr std::string_view kSichern = "E²Prom sichern";
// The window's box when the backup cannot be kept, below "PATH: reason".
inline constexpr std::string_view kOhneSicherungNichts =
    "Ohne Sicherung wurde nichts geschrieben. Im Sicherungsverzeichnis Platz und Schreibrecht "
    "schaffen, dann noch einmal.";
inline constexpr std::string_view kSchonGebrannt =
    "Chip hält die Daten bereits; nichts geschrieben.";
// printf form: pages written, pages the chip already held.
inline constexpr std::string_view kSeitenGeschrieben =
    "Seiten geschrieben: %zu, schon richtig: %zu.";
inline constexpr std::string_view kSicherungsverzeichnis = "Sicherungen vor jedem Brennen: ";
inline constexpr std::string_view kKeineSicherungen = "Keine Sicherungen in ";
// printf form: how many backups were removed.
inline constexpr std::string_view kSicherungenEntfernt = "%d Sicherungen entfernt.";

// The check after a burn: caption, and what a difference shows (printf form: first differing
// address, byte expected, byte found, how many differ).
inline constexpr std::string_view kPruefen = "E²Prom prüfen";
inline constexpr std::string_view kPruefFehler =
    "Prüffehler an Adresse %04Xh: %02Xh erwartet, %02Xh gelesen; %zu Bytes weichen ab !";
inline constexpr std::string_view kPruefFehlerEinByte =
    "Prüffehler an Adresse %04Xh: %02Xh erwartet, %02Xh gelesen; %zu Byte weicht ab !";
// After the check of a burn where writing each differing byte again changed none of them.
inline constexpr std::string_view kSchreibschutz =
    "Der Chip hat kein nachgebranntes Byte angenommen: ist er schreibgeschützt? Pin 7 (WP) muss "
    "an GND liegen.";

// What a bus transaction ended with (command line messages, the verify caption).
inline constexpr std::string_view kKeinAdapter = "kein Adapter";
inline constexpr std::string_view kKeineQuittungGeraet = "keine Quittung auf die Geräteadresse";
inline constexpr std::string_view kKeineQuittungWort = "keine Quittung auf die Wortadresse";
inline constexpr std::string_view kKeineQuittungDaten = "keine Quittung auf Datenbyte";  // + " k"
inline constexpr std::string_view kSchreibzyklusEndetNicht = "der Schreibzyklus endet nicht";
inline constexpr std::string_view kAdapterFehler = "Fehler des Adapters";
// burn, erase and read with a named type that the read-only detection contradicts:
// kTypWiderspricht + " 24C64, nicht 24C256 wie --type sagt; " + kNichtsGeschrieben.
inline constexpr std::string_view kTypWiderspricht = "Der Chip ist lesend sicher erkannt ein";
inline constexpr std::string_view kNichtsGeschrieben =
    "nichts wurde geschrieben (--force brennt trotzdem)";
// read, in its place: kTypWiderspricht + " 24C64, nicht 24C256 wie --type sagt; " + kNichtsGelesen.
inline constexpr std::string_view kNichtsGelesen = "nichts wurde gelesen (--force liest trotzdem)";
// The command line's first line for an adapter that failed in a transfer (not a missing chip).
inline constexpr std::string_view kAdapterMeldetFehler = "Der Adapter meldet einen Fehler !";

// The simulated chip's image file (backend "sim:IMAGE"); the file name goes in front.
inline constexpr std::string_view kAbbildNichtLesbar =
    "Das Chip-Abbild kann nicht gelesen werden !";
inline constexpr std::string_view kAbbildGroesse =
    "Das Chip-Abbild hat keine Größe eines Chips (128, 256, 512 ... 262144 Bytes) !";
// An image larger than the type the simulated chip is given (sim:IMAGE,type=T): + " " + type.
inline constexpr std::string_view kAbbildGroesserAlsTyp = "Das Chip-Abbild ist größer als ein";
// The simulated chip grown to the chosen type: + " " + type, e.g. "24C512".
inline constexpr std::string_view kAbbildVergroessert =
    "Simuliertes EEProm: Abbild mit FF aufgefüllt auf den Typ";
inline constexpr std::string_view kAbbildNichtSchreibbar =
    "Das Chip-Abbild kann nicht geschrieben werden !";
// A write refused on a bus of the PC itself: "i2c:/dev/i2c-0 (SMBus I801 adapter) ist ein Bus
// des PCs selbst und trägt die SPD-EEPROMs der Speichermodule: ...".
inline constexpr std::string_view kPcBus = "ist ein Bus des PCs selbst und trägt";
inline constexpr std::string_view kPcBusNurMitForce =
    "Schreiben dort kann den PC unbrauchbar machen; nur mit --force !";
// The same refused by the window's Burn and Erase, which have no --force.
inline constexpr std::string_view kPcBusFenster =
    "Schreiben dort kann den PC unbrauchbar machen; das Fenster brennt und löscht dort nicht !";
// The window started where no display is.
inline constexpr std::string_view kAnzeigeFehlt =
    "Das Fenster braucht eine grafische Anzeige, DISPLAY oder WAYLAND_DISPLAY ist nicht gesetzt.";
inline constexpr std::string_view kOhneAnzeige = "Ohne Anzeige arbeiten die Befehle";
// zub built without the window (ZUB_GUI=OFF), started without a subcommand.
inline constexpr std::string_view kOhneFensterGebaut =
    "dieses zub ist ohne Fenster gebaut; die Befehle nennt \"zub help\"";
// The bus trace file of --trace; the file name goes in front.
inline constexpr std::string_view kSpurNichtSchreibbar =
    "Die Busaufzeichnung kann nicht geschrieben werden !";

// A port or chip image that another command holds: "PATH ist belegt (Prozess PID) !".
inline constexpr std::string_view kBelegt = "ist belegt";
// An output of the command line that is one of its inputs: "-o FILE ist dieselbe Datei wie
// die Quelle FILE !" (or "das Chip-Abbild", "die Busaufzeichnung").
inline constexpr std::string_view kDieselbeDatei = "ist dieselbe Datei wie";
// Standard output that cannot take the listing; the reason follows.
inline constexpr std::string_view kAusgabeFehler = "Standardausgabe kann nicht geschrieben werden";

// The files of Open and Save, and the settings file (message boxes titled "ZUB").
inline constexpr std::string_view kDateiNichtGelesen = "Datei kann nicht gelesen werden !";
inline constexpr std::string_view kDateiNichtGeschrieben = "Datei kann nicht geschrieben werden !";
// A scratch file of Read or Burn (ZUB.tmp, zubf.tmp); its path follows on the next line.
inline constexpr std::string_view kZwischendateiNichtGeschrieben =
    "Die Zwischendatei kann nicht geschrieben werden !";
inline constexpr std::string_view kEinstellungenNichtGeschrieben =
    "Die Einstellungen (ZUB.ini) können nicht gespeichert werden !";
inline constexpr std::string_view kTitelOeffnen = "Datei öffnen";
inline constexpr std::string_view kTitelSpeichern = "EEProm Daten speichern unter";
// File dialog filters: pairs of a shown name and a pattern, divided by "|".
inline constexpr std::string_view kFilterOeffnen =
    "Alle Dateien für ZUB (*.txt *.hex *.ihx *.s19 *.s28 *.s37 *.srec *.mot *.bin)|"
    "*.txt *.hex *.ihx *.s19 *.s28 *.s37 *.srec *.mot *.bin|"
    "Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Hexadezimaldatei (*.hex)|*.hex|"
    "Dezimaldatei (*.dez)|*.dez|Binärdatei (*.bin)|*.bin|Alle Dateien (*.*)|*.*|"
    "Intel-HEX (*.hex *.ihx)|*.hex *.ihx|S-Record (*.s19 *.s28 *.s37 *.srec *.mot)|"
    "*.s19 *.s28 *.s37 *.srec *.mot|Rohdaten (*.bin *.rom *.eep)|*.bin *.rom *.eep";
inline constexpr std::string_view kFilterHex =
    "Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Hexadezimaldatei (*.hex)|*.hex";
inline constexpr std::string_view kFilterDez =
    "Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Dezimaldatei (*.dez)|*.dez";
inline constexpr std::string_view kFilterBin =
    "Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Binärdatei (*.bin)|*.bin";
inline constexpr std::string_view kFilterAscii = "Textdatei (*.txt)|*.txt";

// A batch (zub burn --batch): a line per chip, "Chip 3  ch341a:3-7  Nr. 1002  gut  0,84 s", and
// the counts at its end, "Serie beendet: 10 Chips, 9 gut, 1 fehlerhaft".
inline constexpr std::string_view kSerieChip = "Chip";
inline constexpr std::string_view kSerieNummer = "Nr.";
inline constexpr std::string_view kSerieGut = "gut";
inline constexpr std::string_view kSeriePruefFehler = "Prüffehler";
inline constexpr std::string_view kSerieKeinChip = "kein Chip";
inline constexpr std::string_view kSerieAdapter = "Adapterfehler";
inline constexpr std::string_view kSerieAbgebrochen = "abgebrochen";
inline constexpr std::string_view kSerieEnde = "Serie beendet:";
inline constexpr std::string_view kSerieChips = "Chips";
inline constexpr std::string_view kSerieFehlerhaft = "fehlerhaft";
// What a batch waits for, on a terminal, so waiting is told from hanging.
inline constexpr std::string_view kSerieWarteAufChip = "warte auf Chip …";
inline constexpr std::string_view kSerieHerausnehmen = "Chip herausnehmen";
// "Seriennummer 256 passt nicht mehr in das Feld von --serial: die Serie endet vor dem nächsten
// Chip"
inline constexpr std::string_view kSeriennummer = "Seriennummer";
inline constexpr std::string_view kSeriePasstNicht = "passt nicht mehr in das Feld von --serial";
inline constexpr std::string_view kSerieEndet = "die Serie endet vor dem nächsten Chip";
// After an adapter failure that adapter's loop ends; the others go on.
inline constexpr std::string_view kSerieAdapterEndet =
    "der Adapter fällt aus, an ihm endet die Serie";
// "--serial 0x100:4 liegt nicht im Chip (24C02, 256 Bytes)"
inline constexpr std::string_view kSerieAusserhalb = "liegt nicht im Chip";

}  // namespace zub::meldung

// SPDX-License-Identifier: GPL-3.0-or-later
// Every German text the program shows, in one place (UTF-8). The code and the tests use these
// constants, so a text changes in one spot only.
#pragma once

#include "common/message.h"

namespace zub::meldung {

// Source text: header and lines.
inline constexpr Message kFormatFehlt = Message(".Format Kennzeichnung fehlt !");
inline constexpr Message kFormatUnbekannt = Message(".Format Kennzeichner unbekannt !");
inline constexpr Message kFehlerInZeile = Message("Fehler in Zeile");  // + " " + line number
inline constexpr Message kAdresseFehlt = Message("Ihr EEProm besitzt diese Adresse nicht !");
inline constexpr Message kAdresseVerwendet = Message("Adresse schon einmal verwendet !");
inline constexpr Message kKeinHex = Message("Dies ist kein gültiger Hexadezimalwert !");
inline constexpr Message kKeinHexOrigin = Message("Dies ist kein Hexadezimalwert !");
inline constexpr Message kUngueltigerWert = Message("Ungültiger Wert !");
inline constexpr Message kNegativerWert = Message("Negativer Wert !");
inline constexpr Message kUngueltigeAdresse = Message("Ungültige Adresse !");
inline constexpr Message kGroesserAlsByte = Message("Dieser Wert ist größer als ein Byte !");
inline constexpr Message kKeinBinaer = Message("Dies ist kein Binärwert !");
inline constexpr Message kWertGroesserAlsByte = Message("Wert größer als ein Byte !");
inline constexpr Message kAdresseZuGross = Message("Adresse zu Groß !");
inline constexpr Message kAnfuehrungFehlt = Message("\" fehlt !");
inline constexpr Message kZuVieleZeichen = Message("Zu viele Zeichen !");
inline constexpr Message kSyntaxError = Message("Syntax Error !");
inline constexpr Message kAdressfehler = Message("Adressfehler !");
// What a DEZ or ASCII line passes over as Zahl_Lesen reads it: "„abc“ ist keine Zahl und gilt
// als 0", "„xyz“ nach der Zahl wird übergangen"; the command line writes "Warnung: Zeile 3: "
// in front, or with --strict "Fehler (--strict): Zeile 3: ".
inline constexpr Message kAnfuehrungAuf = Message("„");
inline constexpr Message kAnfuehrungZu = Message("“");
inline constexpr Message kKeineZahlGiltAls0 = Message("ist keine Zahl und gilt als 0");
inline constexpr Message kNachDerZahlUebergangen = Message("nach der Zahl wird übergangen");
inline constexpr Message kWarnung = Message("Warnung:");
inline constexpr Message kStrengFehler = Message("Fehler (--strict):");
// What editors and old DOS tools leave in a file, named so the user finds it.
inline constexpr Message kBomAmAnfang = Message(
    "Die Datei beginnt mit einer UTF-8-Markierung (BOM, Bytes EF BB BF): bitte ohne BOM "
    "speichern !");
inline constexpr Message kLeerVorDoppelpunkt = Message("Leerzeichen vor dem Doppelpunkt !");
inline constexpr Message kDosDateiende =
    Message("DOS-Dateiende-Zeichen ^Z (1Ah) nach den Daten: bitte entfernen !");

// Image files of other tools: Intel HEX, S-records, raw images. A record's error is reported
// with its line ("Zeile N: ..."); the parts in between are filled in where the error is found.
inline constexpr Message kIntelHexOhneDoppelpunkt =
    Message("Ein Intel-HEX-Satz beginnt mit \":\" !");
inline constexpr Message kSRecordOhneS = Message("Ein S-Record beginnt mit \"S\" !");
// Fill form: the column, the character as zeichen_text quotes it.
inline constexpr Message kKeineHexziffer = Message("Spalte %s: %s ist keine Hexadezimalziffer !");
inline constexpr Message kSatzZuKurz = Message("Datensatz zu kurz !");
inline constexpr Message kSatzZuLang = Message("Datensatz zu lang !");
// Fill forms: the checksum read and the right one; the record type; the records counted and
// the count the file gives.
inline constexpr Message kPruefsummeFalsch = Message("Prüfsumme falsch (gelesen %s, richtig %s) !");
inline constexpr Message kSatztypUnbekannt = Message("Unbekannter Satztyp %s !");
inline constexpr Message kSatzlaengeFalsch = Message("Falsche Länge für Satztyp %s !");
inline constexpr Message kAdresse = Message("Adresse");  // + " 0800h: " + kAdresseFehlt
inline constexpr Message kSatzanzahlFalsch =
    Message("Satzanzahl falsch (gezählt %s, angegeben %s) !");
inline constexpr Message kEndeFehlt = Message("Der Ende-Satz fehlt !");
inline constexpr Message kNachDemEnde = Message("Daten nach dem Ende-Satz !");
// A raw image larger than the chip (fill form: its size, the type, the type's size).
inline constexpr Message kRohdatenZuGross =
    Message("Die Rohdaten (%s Bytes) sind größer als der %s (%s Bytes) !");
inline constexpr Message kDateiartUnbekannt = Message(
    "Die Datei ist weder ein Quelltext (.FORMAT=), noch Intel-HEX oder S-Record, noch ein "
    "Abbild in der Größe eines Chips !");
// A file of a chip's size that reads both as a raw image and as a text (fill form: the two
// readings, then the --format name of the second): "Die Datei ist lesbar als Rohdaten (256 Bytes)
// oder als Quelltext: bitte --format raw oder --format text angeben !".
inline constexpr Message kMehrdeutig = Message(
    "Die Datei ist lesbar als %s oder als %s: bitte --format raw oder --format %s angeben !");
// The last joint of a list: "20, 100, 400 oder 750".
inline constexpr Message kOder = Message("oder");
inline constexpr Message kQuelltext = Message("Quelltext");
// The kinds of image file, as the caption after Open and the dialog's filters name them.
inline constexpr Message kIntelHex = Message("Intel-HEX");
inline constexpr Message kSRecord = Message("S-Record");
inline constexpr Message kRohdaten = Message("Rohdaten");
inline constexpr Message kAdressenGefuellt = Message("Adressen gefüllt");  // "3 von 2048 ..."

// Message boxes (title "ZUB").
inline constexpr Message kTitel = Message("ZUB");
inline constexpr Message kKeineDatenBrennen = Message("Keine Daten zum brennen vorhanden !");
inline constexpr Message kKeineDatenSpeichern = Message("Keine Daten zum speichern vorhanden !");
inline constexpr Message kNichtGespeichert =
    Message("Die momentanen Daten wurden noch nicht gespeichert !");
inline constexpr Message kJetztSpeichern = Message("Jetzt speichern ?");
inline constexpr Message kInstructionsFehlt = Message("Insructions.gif fehlt im ZUB Verzeichniss");

// Progress caption.
inline constexpr Message kZugriff = Message("E²Prom Zugriff");
inline constexpr Message kQuellcodeWandeln = Message("Quellcode wird gewandelt");
inline constexpr Message kLesen = Message("E²Prom lesen");
inline constexpr Message kSchreiben = Message("E²Prom schreiben");
inline constexpr Message kLoeschen = Message("E²Prom löschen");

// Verify and Erase in the window.
inline constexpr Message kKeineDatenPruefen = Message("Keine Daten zum prüfen vorhanden !");
inline constexpr Message kStimmtUeberein = Message("E²Prom und Text stimmen überein.");
inline constexpr Message kLoeschenFrage = Message("Alle Bytes des E²Proms auf FFh setzen?");
// The window's status line: the last command's outcome (", 14:05" follows).
inline constexpr Message kGelesen = Message(" gelesen");  // after the type
inline constexpr Message kGebrannt = Message("gebrannt und geprüft");
inline constexpr Message kGeloescht = Message("gelöscht und geprüft");
// After kGebrannt or kGeloescht and ": ", the pages written (printf form), or for a chip that held
// the bytes already, the whole outcome.
inline constexpr Message kSeitenFenster = Message("%zu Seiten geschrieben");
inline constexpr Message kEineSeiteFenster = Message("1 Seite geschrieben");
inline constexpr Message kHieltSchon =
    Message("geprüft, nichts geschrieben: der Chip hielt die Daten schon");
inline constexpr Message kAn = Message("an");  // "24C256 an CH341A 3-7"
// Where the editor's content came from: "geöffnet: name.txt, 32.770 Zeilen, 180.234 Bytes,
// CRC-32 1A2B3C4D"; after a Read "24C256 gelesen: 32.768 Bytes, CRC-32 1A2B3C4D".
inline constexpr Message kGeoeffnet = Message("geöffnet: ");
inline constexpr Message kGespeichert = Message("gespeichert: ");
inline constexpr Message kZeilen = Message("Zeilen");
inline constexpr Message kBytes = Message("Bytes");
// A Burn of the addresses the text names only, the chip's other bytes left as they are: the
// second Burn entry, and what the status line adds to its outcome.
inline constexpr Message kNurGenannteBrennen = Message("Nur genannte Adressen brennen");
inline constexpr Message kNurGenannte = Message("nur genannte Adressen");
// The window's type guard: kTypWiderspricht + " 24C256, " + kGewaehltIst + " 24C02.", the
// evidence, then the question.
inline constexpr Message kGewaehltIst = Message("gewählt ist");
inline constexpr Message kTrotzdemBrennen = Message("Trotzdem brennen?");
inline constexpr Message kTrotzdemLoeschen = Message("Trotzdem löschen?");
inline constexpr Message kTypNichtsGeschrieben =
    Message("anderer Typ im Sockel: nichts geschrieben");
// The options' "Erkennen", above the evidence of the detection.
inline constexpr Message kErkanntGewaehlt = Message("erkannt und gewählt.");  // after the type
inline constexpr Message kNichtSicherErkannt =
    Message("Lesend nicht sicher zu erkennen; der IC Typ bleibt");  // + " 24C02."

// The two error windows of the programmer.
inline constexpr Message kBrennerNichtGefunden = Message("Brenner nicht gefunden !");
// The command line's headline for an adapter that is there, and not the user's to open.
inline constexpr Message kKeinZugriff = Message("Kein Zugriff auf den Brenner !");
inline constexpr Message kHardwarePruefen =
    Message("Bitte überprüfen Sie die Hardware und die Porteistellungen !");
inline constexpr Message kIcAntwortetNicht = Message("IC antwortet nicht !");
inline constexpr Message kIcFehlerText = Message(
    "Entweder ist das E²PROM defekt oder die Einstellungen für den Typ sind falsch oder aber Sie "
    "verwenden ein unbekanntes IC.");

// The chip's old content kept before a burn or an erase (+ the backup's path), and what a burn of
// the changes did.
inline constexpr Message kSicherung = Message("Sicherung: ");
// detect --write-test: a chip that does not end as it began (+ the addresses), and where its
// old content is.
inline constexpr Message kNichtZurueck =
    Message("Der Chip hält nach dem Schreibtest nicht mehr seinen alten Inhalt, an");
inline constexpr Message kSicherungBleibt = Message("Sein alter Inhalt bleibt in der Sicherung: ");
inline constexpr Message kKeineVollstaendigeSicherung = Message(
    "Der Chip ließ sich nicht ganz lesen: keine vollständige Sicherung, nichts geschrieben.");
inline constexpr Message kSichern = Message("E²Prom sichern");
// The window's box when the backup cannot be kept, below "PATH: reason".
inline constexpr Message kOhneSicherungNichts = Message(
    "Ohne Sicherung wurde nichts geschrieben. Im Sicherungsverzeichnis Platz und Schreibrecht "
    "schaffen, dann noch einmal.");
inline constexpr Message kSchonGebrannt =
    Message("Chip hält die Daten bereits; nichts geschrieben.");
// printf form: pages written, pages the chip already held.
inline constexpr Message kSeitenGeschrieben =
    Message("Seiten geschrieben: %zu, schon richtig: %zu.");
inline constexpr Message kSicherungsverzeichnis = Message("Sicherungen vor jedem Brennen: ");
inline constexpr Message kKeineSicherungen = Message("Keine Sicherungen in ");
// printf form: how many backups were removed.
inline constexpr Message kSicherungenEntfernt = Message("%d Sicherungen entfernt.");
// A backup that cannot be burnt back as it is, after "PATH: " (fill forms: its size and type and
// the type's size; the checksum of its bytes and the one of its name; the type of its name).
inline constexpr Message kSicherungFalscheGroesse = Message("%s Bytes, ein %s hat %s Bytes");
inline constexpr Message kSicherungFalscheCrc =
    Message("die Bytes haben CRC-32 %s, der Name nennt %s");
inline constexpr Message kSicherungUnbekannterTyp = Message("unbekannter Typ %s");

// The check after a burn: caption, and what a difference shows (printf form: first differing
// address, byte expected, byte found, how many differ).
inline constexpr Message kPruefen = Message("E²Prom prüfen");
inline constexpr Message kPruefFehler =
    Message("Prüffehler an Adresse %04Xh: %02Xh erwartet, %02Xh gelesen; %zu Bytes weichen ab !");
inline constexpr Message kPruefFehlerEinByte =
    Message("Prüffehler an Adresse %04Xh: %02Xh erwartet, %02Xh gelesen; %zu Byte weicht ab !");
// After the check of a burn where writing each differing byte again changed none of them.
inline constexpr Message kSchreibschutz = Message(
    "Der Chip hat kein nachgebranntes Byte angenommen: ist er schreibgeschützt? Pin 7 (WP) muss "
    "an GND liegen.");

// What a bus transaction ended with (command line messages, the verify caption).
inline constexpr Message kKeinAdapter = Message("kein Adapter");
inline constexpr Message kKeineQuittungGeraet = Message("keine Quittung auf die Geräteadresse");
inline constexpr Message kKeineQuittungWort = Message("keine Quittung auf die Wortadresse");
inline constexpr Message kKeineQuittungDaten = Message("keine Quittung auf Datenbyte");  // + " k"
inline constexpr Message kSchreibzyklusEndetNicht = Message("der Schreibzyklus endet nicht");
inline constexpr Message kAdapterFehler = Message("Fehler des Adapters");
// burn, erase and read with a named type that the read-only detection contradicts:
// kTypWiderspricht + " 24C64, nicht 24C256 wie --type sagt; " + kNichtsGeschrieben.
inline constexpr Message kTypWiderspricht = Message("Der Chip ist lesend sicher erkannt ein");
inline constexpr Message kNichtsGeschrieben =
    Message("nichts wurde geschrieben (--force brennt trotzdem)");
// read, in its place: kTypWiderspricht + " 24C64, nicht 24C256 wie --type sagt; " + kNichtsGelesen.
inline constexpr Message kNichtsGelesen = Message("nichts wurde gelesen (--force liest trotzdem)");
// The command line's first line for an adapter that failed in a transfer (not a missing chip).
inline constexpr Message kAdapterMeldetFehler = Message("Der Adapter meldet einen Fehler !");

// The simulated chip's image file (backend "sim:IMAGE"); the file name goes in front.
inline constexpr Message kAbbildNichtLesbar =
    Message("Das Chip-Abbild kann nicht gelesen werden !");
inline constexpr Message kAbbildGroesse =
    Message("Das Chip-Abbild hat keine Größe eines Chips (128, 256, 512 ... 262144 Bytes) !");
// An image larger than the type the simulated chip is given (sim:IMAGE,type=T): + " " + type.
inline constexpr Message kAbbildGroesserAlsTyp = Message("Das Chip-Abbild ist größer als ein");
// The simulated chip grown to the chosen type: + " " + type, e.g. "24C512".
inline constexpr Message kAbbildVergroessert =
    Message("Simuliertes EEProm: Abbild mit FF aufgefüllt auf den Typ");
inline constexpr Message kAbbildNichtSchreibbar =
    Message("Das Chip-Abbild kann nicht geschrieben werden !");
// A write refused on a bus of the PC itself: "i2c:/dev/i2c-0 (SMBus I801 adapter) ist ein Bus
// des PCs selbst und trägt die SPD-EEPROMs der Speichermodule: ...".
inline constexpr Message kPcBus = Message("ist ein Bus des PCs selbst und trägt");
inline constexpr Message kPcBusNurMitForce =
    Message("Schreiben dort kann den PC unbrauchbar machen; nur mit --force !");
// The same refused by the window's Burn and Erase, which have no --force.
inline constexpr Message kPcBusFenster = Message(
    "Schreiben dort kann den PC unbrauchbar machen; das Fenster brennt und löscht dort nicht !");
// The window started where no display is.
inline constexpr Message kAnzeigeFehlt = Message(
    "Das Fenster braucht eine grafische Anzeige, DISPLAY oder WAYLAND_DISPLAY ist nicht gesetzt.");
inline constexpr Message kOhneAnzeige = Message("Ohne Anzeige arbeiten die Befehle");
// zub built without the window (ZUB_GUI=OFF), started without a subcommand.
inline constexpr Message kOhneFensterGebaut =
    Message("dieses zub ist ohne Fenster gebaut; die Befehle nennt \"zub help\"");
// The bus trace file of --trace; the file name goes in front.
inline constexpr Message kSpurNichtSchreibbar =
    Message("Die Busaufzeichnung kann nicht geschrieben werden !");

// A port or chip image that another command holds (fill form: the path): "PATH ist belegt
// (Prozess PID) !", or without a process to name "PATH ist belegt !".
inline constexpr Message kBelegt = Message("%s ist belegt !");
inline constexpr Message kBelegtVon = Message("%s ist belegt (Prozess %s) !");
// An output of the command line that is one of its inputs: "-o FILE ist dieselbe Datei wie
// die Quelle FILE !" (or "das Chip-Abbild", "die Busaufzeichnung").
inline constexpr Message kDieselbeDatei = Message("ist dieselbe Datei wie");
// Standard output that cannot take the listing; the reason follows.
inline constexpr Message kAusgabeFehler = Message("Standardausgabe kann nicht geschrieben werden");

// The files of Open and Save, and the settings file (message boxes titled "ZUB").
inline constexpr Message kDateiNichtGelesen = Message("Datei kann nicht gelesen werden !");
inline constexpr Message kDateiNichtGeschrieben = Message("Datei kann nicht geschrieben werden !");
// A scratch file of Read or Burn (ZUB.tmp, zubf.tmp); its path follows on the next line.
inline constexpr Message kZwischendateiNichtGeschrieben =
    Message("Die Zwischendatei kann nicht geschrieben werden !");
inline constexpr Message kEinstellungenNichtGeschrieben =
    Message("Die Einstellungen (ZUB.ini) können nicht gespeichert werden !");
inline constexpr Message kTitelOeffnen = Message("Datei öffnen");
inline constexpr Message kTitelSpeichern = Message("EEProm Daten speichern unter");
// File dialog filters: pairs of a shown name and a pattern, divided by "|".
inline constexpr Message kFilterOeffnen = Message(
    "Alle Dateien für ZUB (*.txt *.hex *.ihx *.ihex *.s19 *.s28 *.s37 *.srec *.mot *.bin *.img "
    "*.rom)|*.txt *.hex *.ihx *.ihex *.s19 *.s28 *.s37 *.srec *.mot *.bin *.img *.rom|"
    "Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Hexadezimaldatei (*.hex)|*.hex|"
    "Dezimaldatei (*.dez)|*.dez|Binärdatei (*.bin)|*.bin|Alle Dateien (*.*)|*.*|"
    "Intel-HEX (*.hex *.ihx *.ihex)|*.hex *.ihx *.ihex|S-Record (*.s19 *.s28 *.s37 *.srec *.mot)|"
    "*.s19 *.s28 *.s37 *.srec *.mot|Rohdaten (*.bin *.rom *.eep *.img)|*.bin *.rom *.eep *.img");
inline constexpr Message kFilterHex =
    Message("Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Hexadezimaldatei (*.hex)|*.hex");
inline constexpr Message kFilterDez =
    Message("Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Dezimaldatei (*.dez)|*.dez");
inline constexpr Message kFilterBin =
    Message("Textdatei (*.txt)|*.txt|EEPromdatei (*.eep)|*.eep|Binärdatei (*.bin)|*.bin");
inline constexpr Message kFilterAscii = Message("Textdatei (*.txt)|*.txt");

// A batch (zub burn --batch): a line per chip, "Chip 3  ch341a:3-7  Nr. 1002  gut  0,84 s", and
// the counts at its end, "Serie beendet: 10 Chips, 9 gut, 1 fehlerhaft".
inline constexpr Message kSerieChip = Message("Chip");
inline constexpr Message kSerieNummer = Message("Nr.");
inline constexpr Message kSerieGut = Message("gut");
inline constexpr Message kSeriePruefFehler = Message("Prüffehler");
inline constexpr Message kSerieKeinChip = Message("kein Chip");
inline constexpr Message kSerieAdapter = Message("Adapterfehler");
inline constexpr Message kSerieAbgebrochen = Message("abgebrochen");
inline constexpr Message kSerieEnde = Message("Serie beendet:");
inline constexpr Message kSerieChips = Message("Chips");
inline constexpr Message kSerieFehlerhaft = Message("fehlerhaft");
// What a batch waits for, on a terminal, so waiting is told from hanging.
inline constexpr Message kSerieWarteAufChip = Message("warte auf Chip …");
inline constexpr Message kSerieHerausnehmen = Message("Chip herausnehmen");
// "Seriennummer 256 passt nicht mehr in das Feld von --serial: die Serie endet vor dem nächsten
// Chip"
inline constexpr Message kSeriennummer = Message("Seriennummer");
inline constexpr Message kSeriePasstNicht = Message("passt nicht mehr in das Feld von --serial");
inline constexpr Message kSerieEndet = Message("die Serie endet vor dem nächsten Chip");
// After an adapter failure that adapter's loop ends; the others go on.
inline constexpr Message kSerieAdapterEndet =
    Message("der Adapter fällt aus, an ihm endet die Serie");
// "--serial 0x100:4 liegt nicht im Chip (24C02, 256 Bytes)"
inline constexpr Message kSerieAusserhalb = Message("liegt nicht im Chip");

}  // namespace zub::meldung

// SPDX-License-Identifier: GPL-3.0-or-later
// The captions and labels of the windows (UTF-8). Messages shown in boxes live in
// common/meldungen.h.
#pragma once

#include "common/message.h"

namespace zub::app::text {

// Main_Fenster
inline constexpr Message kHauptfenster = Message("ZUB");
inline constexpr Message kTipLesen = Message("E²Prom lesen");
inline constexpr Message kTipBrennen = Message("E²Prom brennen");
inline constexpr Message kTipOeffnen = Message("Datei Öffnen");
inline constexpr Message kTipSpeichern = Message("Datei Speichern");
inline constexpr Message kTipOptionen = Message("Optionen");
inline constexpr Message kTipHilfe = Message("Kurzbeschreibung");
inline constexpr Message kTipInfo = Message("Info");
inline constexpr Message kTipPruefen = Message("E²Prom prüfen");
inline constexpr Message kTipLoeschen = Message("E²Prom löschen");
// The entries of Save's file dialog after the listings: the editor's bytes as an image for
// another tool, in the form of `zub read --format raw`, `ihex` and `srec`. Each pattern's first
// extension is the one a name typed without one gets.
inline constexpr Message kFilterSpeicherabbild =
    Message("Speicherabbild (*.img *.rom)|*.img *.rom");
inline constexpr Message kFilterIntelHex = Message("Intel-HEX (*.ihx *.ihex)|*.ihx *.ihex");
inline constexpr Message kFilterSRecord =
    Message("S-Record (*.srec *.s19 *.s28 *.s37)|*.srec *.s19 *.s28 *.s37");
// The second view of the editor's content, a grid of bytes (app/hex_grid_view.h).
inline constexpr Message kTipHexAnsicht = Message("Hex-Ansicht");
inline constexpr Message kAdresseAnzeige = Message("Adresse %1");
inline constexpr Message kGeheZu = Message("Gehe zu Adresse:");
inline constexpr Message kBytesSuchen = Message("Suchen:");
inline constexpr Message kSucheHex = Message("Hex-Bytes");
inline constexpr Message kSucheText = Message("Text");
inline constexpr Message kKeineAdresse = Message("„%1“ ist keine hexadezimale Adresse.");
inline constexpr Message kAdresseJenseits =
    Message("Adresse %1h liegt jenseits des Chips (letzte Adresse %2h).");
inline constexpr Message kKeineHexBytes =
    Message("„%1“ sind keine hexadezimalen Bytes (etwa „41 42“ oder „4142“).");
inline constexpr Message kNichtsZuSuchen = Message("Nichts zu suchen.");
inline constexpr Message kSucheNichtGefunden = Message("„%1“ nicht gefunden.");

// Option_Fenster
inline constexpr Message kOptionen = Message("ZUB Optionen");
inline constexpr Message kRahmenIcTyp = Message("IC Typ");
inline constexpr Message k24C01 = Message("24C01       128 Byte");
inline constexpr Message k24C02 = Message("24C02       256 Byte");
inline constexpr Message k24C04 = Message("24C04       512 Byte");
inline constexpr Message k24C08 = Message("24C08       1024 Byte");
inline constexpr Message k24C16 = Message("24C16       2048 Byte");
inline constexpr Message k24C32 = Message("24C32       4096 Byte");
inline constexpr Message k24C64 = Message("24C64        8192 Byte");
inline constexpr Message k24C512 = Message("24C512    65536 Byte");
inline constexpr Message k24C128 = Message("24C128    16384 Byte");
inline constexpr Message k24C256 = Message("24C256    32768 Byte");
inline constexpr Message k24C1024 = Message("24C1024 131072 Byte");
inline constexpr Message k24M02 = Message("24M02     262144 Byte");
// Below the chip types: the type in ZUB.ini that no button stands for.
inline constexpr Message kTypUnbekannt = Message("ZUB.ini nennt einen unbekannten IC Typ:");
inline constexpr Message kErkennen = Message("Erkennen");
inline constexpr Message kTipErkennen =
    Message("Den IC im Brenner lesend erkennen (es wird nichts geschrieben)");
inline constexpr Message kRahmenDeviceCode = Message("IC Device Code");
inline constexpr Message kDatenblatt =
    Message("Device Code ggf. im Datenblatt des jeweiligen IC's nachlesen.");
inline constexpr Message kAdressbits = Message("Adressbits sind vom Programmer auf Low gelegt.");
inline constexpr Message kRW = Message("   R/W ");
inline constexpr Message kRahmenPort = Message("Parallelport");
inline constexpr Message kLPT1 = Message("LPT1            Dez.888");
inline constexpr Message kLPT2 = Message("LPT2            Dez.632");
inline constexpr Message kAndere = Message("Andere");
inline constexpr Message kRahmenFormat = Message("Formatierung beim E²Prom auslesen");
inline constexpr Message kDezimal = Message("Dezimal");
inline constexpr Message kHexadezimal = Message("Hexadezimal");
inline constexpr Message kBinaer = Message("Binär");
inline constexpr Message kASCII = Message("ASCII");
inline constexpr Message kRahmenBrenner = Message("Brenner");
inline constexpr Message kParallelport = Message("Parallelport");
// An adapter ZUB.ini or --port names that is not there now.
inline constexpr Message kNichtVorhanden = Message("nicht vorhanden");
// The Brenner in use where the list names it otherwise (--port ch341a, sim:chip.bin).
inline constexpr Message kInGebrauch = Message("in Gebrauch");
// A first start that found no adapter at all.
inline constexpr Message kKeinBrennerGefunden = Message(
    "Kein Brenner gefunden: CH341A anstecken, i2c-dev laden, oder den simulierten Chip wählen");
inline constexpr Message kSchliessen = Message("Schließen");
// The language of the program, beside "Schließen": the languages by their own names, and the
// system's (the locale's) when ZUB.ini names none. It takes effect at the next start.
inline constexpr Message kSprache = Message("Sprache");
inline constexpr Message kDeutsch = Message("Deutsch");
inline constexpr Message kEnglisch = Message("English");
inline constexpr Message kSystemsprache = Message("Systemsprache");
inline constexpr Message kAbNaechstemStart = Message("ab dem nächsten Start");
inline constexpr Message kTipSprache =
    Message("Die Sprache der Fenster und der Befehlszeile; sie gilt ab dem nächsten Start.");

// BatchWindow: a production batch on the Brenner, as zub burn --batch runs it.
inline constexpr Message kSerieMenue = Message("Serie …");
inline constexpr Message kSerieTitel = Message("ZUB Serie");
inline constexpr Message kSerieAdresse = Message("Adresse der Seriennummer:");
inline constexpr Message kSerieLaenge = Message("Länge in Bytes:");
inline constexpr Message kSerieForm = Message("Schreibweise:");
inline constexpr Message kSerieFormLe = Message("binär, niedrigstes Byte zuerst");
inline constexpr Message kSerieFormBe = Message("binär, höchstes Byte zuerst");
inline constexpr Message kSerieFormAscii = Message("Dezimalziffern");
inline constexpr Message kSerieFormHex = Message("Hexadezimalziffern");
inline constexpr Message kSerieStart = Message("Erste Nummer (leer: vom Zähler):");
inline constexpr Message kSerieSchritt = Message("Schrittweite:");
inline constexpr Message kSerieZaehler = Message("Name des Zählers:");
inline constexpr Message kSerieProtokoll = Message("Protokolldatei (leer: keines):");
inline constexpr Message kSerieAnzahl = Message("Anzahl Chips (leer: bis Stopp):");
inline constexpr Message kSerieStartKnopf = Message("Start");
inline constexpr Message kSerieStoppKnopf = Message("Stopp");
inline constexpr Message kSerieEinsetzen = Message("Nächsten Chip einsetzen");
inline constexpr Message kSerieBrennt = Message("Chip %1 wird gebrannt");
inline constexpr Message kSerieZaehlung = Message("gut: %1   fehlerhaft: %2");
inline constexpr Message kSerieLetzte = Message("Letzte Seriennummer: %1");
inline constexpr Message kSerieProtokollPfad = Message("Protokoll: %1");
inline constexpr Message kSerieFeldFalsch = Message(
    "Adresse und Länge der Seriennummer sind keine passenden ganzen Zahlen (binär 1 bis 8 "
    "Bytes, Ziffern 1 bis 64).");
inline constexpr Message kSerieFeldAusserhalb =
    Message("Das Feld der Seriennummer liegt nicht im Chip (%1, %2 Bytes).");
inline constexpr Message kSerieStartFalsch = Message("Die erste Nummer ist keine ganze Zahl.");
inline constexpr Message kSerieSchrittFalsch =
    Message("Die Schrittweite ist keine ganze Zahl ab 1.");
inline constexpr Message kSerieAnzahlFalsch = Message("Die Anzahl ist keine ganze Zahl ab 1.");
inline constexpr Message kSerieZaehlerFalsch =
    Message("Der Name des Zählers ist kein Dateiname (nicht leer, ohne /).");

// Info_Fenster
inline constexpr Message kInfo = Message("ZUB Info");
inline constexpr Message kInfoName = Message("ZUB\nfür die 24er Serie");
inline constexpr Message kInfoGetestet = Message("Erfolgreich getestet wurden folgende Typen:");
inline constexpr Message kInfoExel1 = Message("XL24C04P   von EXEL ®");
inline constexpr Message kInfoExel2 = Message("XLS24C04P von EXEL ®");
inline constexpr Message kInfoXicor1 = Message("24C02 von XICOR ®");
inline constexpr Message kInfoXicor2 = Message("24C04 von XICOR ®");
inline constexpr Message kInfoVorhaben = Message(
    "Alle Typen von 24C01 bis 24M02 sind in den Optionen wählbar, auch an I²C-Bus und CH341A.");

// Info_Fenster's way to the chip contents kept before every Burn and Erase.
inline constexpr Message kSicherungenKnopf = Message("Sicherungen…");

// BackupWindow: the backups as `zub backups` lists them, and what can be done with one.
inline constexpr Message kSicherungenTitel = Message("ZUB Sicherungen");
inline constexpr Message kSpalteZeit = Message("Zeit");
inline constexpr Message kSpalteTyp = Message("Typ");
inline constexpr Message kSpalteGroesse = Message("Größe");
inline constexpr Message kSpalteCrc = Message("CRC-32");
inline constexpr Message kSpalteBrenner = Message("Brenner");
inline constexpr Message kSicherungOeffnen = Message("Ö&ffnen");
inline constexpr Message kZurueckbrennen = Message("&Zurückbrennen");
inline constexpr Message kTipSicherungOeffnen =
    Message("Die Sicherung als Auflistung in den Editor laden, wie Lesen sie zeigen würde");
inline constexpr Message kTipZurueckbrennen =
    Message("Die Sicherung in den Chip brennen; sein Inhalt wird vorher selbst gesichert");
// fill form: the backup's type and time, the type it is burnt as, the Brenner.
inline constexpr Message kZurueckbrennenFrage =
    Message("Sicherung %s vom %s in den %s an %s brennen?");
// Above "PATH: reason".
inline constexpr Message kSicherungBeschaedigt =
    Message("Die Sicherung ist beschädigt; es wird nichts geöffnet und nichts gebrannt:");

// Instruction_Set (the page itself: app/help_page.cpp)
inline constexpr Message kKurzbeschreibung =
    Message("ZUB Kurzbeschreibung zur Dateneingabe und Hardware");
inline constexpr Message kSuchen = Message("&Suchen:");
inline constexpr Message kNichtGefunden = Message("nicht gefunden");

// The two error windows: their window texts, never visible (they have no title bar).
inline constexpr Message kFehlerFenster = Message("ZUB Error");
inline constexpr Message kIcFehler = Message("Form1");
inline constexpr Message kOK = Message("O.K.");

}  // namespace zub::app::text

// SPDX-License-Identifier: GPL-3.0-or-later
// The captions and labels of the windows (UTF-8). Messages shown in boxes live in
// common/meldungen.h.
#pragma once

#include <string_view>

namespace zub::app::text {

// Main_Fenster
inline constexpr std::string_view kHauptfenster = "ZUB";
inline constexpr std::string_view kTipLesen = "E²Prom lesen";
inline constexpr std::string_view kTipBrennen = "E²Prom brennen";
inline constexpr std::string_view kTipOeffnen = "Datei Öffnen";
inline constexpr std::string_view kTipSpeichern = "Datei Speichern";
inline constexpr std::string_view kTipOptionen = "Optionen";
inline constexpr std::string_view kTipHilfe = "Kurzbeschreibung";
inline constexpr std::string_view kTipInfo = "Info";
inline constexpr std::string_view kTipPruefen = "E²Prom prüfen";
inline constexpr std::string_view kTipLoeschen = "E²Prom löschen";

// Option_Fenster
inline constexpr std::string_view kOptionen = "ZUB Optionen";
inline constexpr std::string_view kRahmenIcTyp = "IC Typ";
inline constexpr std::string_view k24C01 = "24C01       128 Byte";
inline constexpr std::string_view k24C02 = "24C02       256 Byte";
inline constexpr std::string_view k24C04 = "24C04       512 Byte";
inline constexpr std::string_view k24C08 = "24C08       1024 Byte";
inline constexpr std::string_view k24C16 = "24C16       2048 Byte";
inline constexpr std::string_view k24C32 = "24C32       4096 Byte";
inline constexpr std::string_view k24C64 = "24C64        8192 Byte";
inline constexpr std::string_view k24C512 = "24C512    65536 Byte";
inline constexpr std::string_view k24C128 = "24C128    16384 Byte";
inline constexpr std::string_view k24C256 = "24C256    32768 Byte";
inline constexpr std::string_view k24C1024 = "24C1024 131072 Byte";
inline constexpr std::string_view k24M02 = "24M02     262144 Byte";
// Below the chip types: the type in ZUB.ini that no button stands for.
inline constexpr std::string_view kTypUnbekannt = "ZUB.ini nennt einen unbekannten IC Typ:";
inline constexpr std::string_view kErkennen = "Erkennen";
inline constexpr std::string_view kTipErkennen =
    "Den IC im Brenner lesend erkennen (es wird nichts geschrieben)";
inline constexpr std::string_view kRahmenDeviceCode = "IC Device Code";
inline constexpr std::string_view kDatenblatt =
    "Device Code ggf. im Datenblatt des jeweiligen IC's nachlesen.";
inline constexpr std::string_view kAdressbits = "Adressbits sind vom Programmer auf Low gelegt.";
inline constexpr std::string_view kRW = "   R/W ";
inline constexpr std::string_view kRahmenPort = "Parallelport";
inline constexpr std::string_view kLPT1 = "LPT1            Dez.888";
inline constexpr std::string_view kLPT2 = "LPT2            Dez.632";
inline constexpr std::string_view kAndere = "Andere";
inline constexpr std::string_view kRahmenFormat = "Formatierung beim E²Prom auslesen";
inline constexpr std::string_view kDezimal = "Dezimal";
inline constexpr std::string_view kHexadezimal = "Hexadezimal";
inline constexpr std::string_view kBinaer = "Binär";
inline constexpr std::string_view kASCII = "ASCII";
inline constexpr std::string_view kRahmenBrenner = "Brenner";
inline constexpr std::string_view kParallelport = "Parallelport";
// An adapter ZUB.ini or --port names that is not there now.
inline constexpr std::string_view kNichtVorhanden = "nicht vorhanden";
// The Brenner in use where the list names it otherwise (--port ch341a, sim:chip.bin).
inline constexpr std::string_view kInGebrauch = "in Gebrauch";
// A first start that found no adapter at all.
inline constexpr std::string_view kKeinBrennerGefunden =
    "Kein Brenner gefunden: CH341A anstecken, i2c-dev laden, oder den simulierten Chip wählen";
inline constexpr std::string_view kSchliessen = "Schließen";

// Info_Fenster
inline constexpr std::string_view kInfo = "ZUB Info";
inline constexpr std::string_view kInfoName = "ZUB\nfür die 24er Serie";
inline constexpr std::string_view kInfoGetestet = "Erfolgreich getestet wurden folgende Typen:";
inline constexpr std::string_view kInfoExel1 = "XL24C04P   von EXEL ®";
inline constexpr std::string_view kInfoExel2 = "XLS24C04P von EXEL ®";
inline constexpr std::string_view kInfoXicor1 = "24C02 von XICOR ®";
inline constexpr std::string_view kInfoXicor2 = "24C04 von XICOR ®";
inline constexpr std::string_view kInfoVorhaben =
    "Alle Typen von 24C01 bis 24M02 sind in den Optionen wählbar, auch an I²C-Bus und CH341A.";

// Instruction_Set
inline constexpr std::string_view kKurzbeschreibung =
    "ZUB Kurzbeschreibung zur Dateneingabe und Hardware";
inline constexpr std::string_view kSuchen = "&Suchen:";
inline constexpr std::string_view kNichtGefunden = "nicht gefunden";

// The two error windows: their window texts, never visible (they have no title bar).
inline constexpr std::string_view kFehlerFenster = "ZUB Error";
inline constexpr std::string_view kIcFehler = "Form1";
inline constexpr std::string_view kOK = "O.K.";

}  // namespace zub::app::text

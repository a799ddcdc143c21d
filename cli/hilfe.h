// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in one table, with its German texts: the commands and their options, what an
// option does with its value, the usage, each command's help, the version. The parser (cli.cpp)
// reads these rows, and the manual page and the bash completion are made from them
// (data/doku.cpp), so a new command, option or exit code is one row here; the kinds of --port and
// their options are the drivers' table's (drivers/driver.h), the values of --format the formats'
// (source/formate.h).
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace zub::cli::hilfe {

// What the parser does with an option: checks its value (empty for a switch) and stores it in
// the options; the reason of the usage error when the value is wrong.
using Setzen = std::optional<std::string> (*)(Optionen& o, const std::string& wert);

// One function per option, in cli.cpp.
namespace setzen {
std::optional<std::string> port(Optionen& o, const std::string& wert);
std::optional<std::string> type(Optionen& o, const std::string& wert);
std::optional<std::string> format(Optionen& o, const std::string& wert);
std::optional<std::string> output(Optionen& o, const std::string& wert);
std::optional<std::string> trace(Optionen& o, const std::string& wert);
std::optional<std::string> byte_reads(Optionen& o, const std::string& wert);
std::optional<std::string> byte_writes(Optionen& o, const std::string& wert);
std::optional<std::string> no_verify(Optionen& o, const std::string& wert);
std::optional<std::string> page_size(Optionen& o, const std::string& wert);
std::optional<std::string> fill(Optionen& o, const std::string& wert);
std::optional<std::string> patch(Optionen& o, const std::string& wert);
std::optional<std::string> strict(Optionen& o, const std::string& wert);
std::optional<std::string> chip_select(Optionen& o, const std::string& wert);
std::optional<std::string> force(Optionen& o, const std::string& wert);
std::optional<std::string> eeprom(Optionen& o, const std::string& wert);
std::optional<std::string> write_test(Optionen& o, const std::string& wert);
std::optional<std::string> no_backup(Optionen& o, const std::string& wert);
std::optional<std::string> all_pages(Optionen& o, const std::string& wert);
std::optional<std::string> prune(Optionen& o, const std::string& wert);
std::optional<std::string> speed(Optionen& o, const std::string& wert);
std::optional<std::string> batch(Optionen& o, const std::string& wert);
std::optional<std::string> count(Optionen& o, const std::string& wert);
std::optional<std::string> serial(Optionen& o, const std::string& wert);
std::optional<std::string> serial_start(Optionen& o, const std::string& wert);
std::optional<std::string> serial_step(Optionen& o, const std::string& wert);
std::optional<std::string> serial_name(Optionen& o, const std::string& wert);
std::optional<std::string> log(Optionen& o, const std::string& wert);
}  // namespace setzen

struct OptionText {
  std::string_view name;    // as typed; a second spelling after ", " ("-o, --output")
  std::string_view wert;    // the value's placeholder, empty for a switch
  std::string_view text;    // one line
  Setzen setzen = nullptr;  // nullptr: answered before the parser (--help)
  bool mehrfach = false;    // may be given more than once (--port of burn --batch)
};

inline constexpr std::array<OptionText, 28> kOptionen{{
    {"--port", "PORT",
     "Anschluss des Programmers; Vorgabe: Brenner aus ZUB.ini, sonst der Parallelport an der "
     "Adresse aus ZUB.ini",
     &setzen::port, true},
    {"--type", "TYP",
     "Chiptyp, oder auto: lesend erkennen und nur weiter, wenn sicher; Vorgabe: IC Typ aus ZUB.ini",
     &setzen::type},
    {"--format", "FORMAT",
     "Schreibweise des Listings (Vorgabe: ZUB.ini); bei burn, verify, convert: Art der Datei",
     &setzen::format},
    {"--strict", "",
     "Eine Zeile, die DEZ oder ASCII als 0 liest oder deren Rest nach der Zahl übergangen wird, "
     "ist ein Fehler statt einer Warnung: nichts wird gebrannt oder geschrieben",
     &setzen::strict},
    {"-o, --output", "DATEI", "Ausgabe in DATEI (Listing oder Abbild); ohne: Standardausgabe",
     &setzen::output},
    {"--trace", "DATEI", "Jeden Leitungszugriff als VCD-Busaufzeichnung in DATEI schreiben",
     &setzen::trace},
    {"--byte-reads", "", "Byte für Byte lesen wie das Fenster statt schnell am Stück",
     &setzen::byte_reads},
    {"--byte-writes", "", "Byte für Byte brennen wie das Fenster statt seitenweise",
     &setzen::byte_writes},
    {"--no-verify", "", "Nach dem Brennen nicht vergleichen", &setzen::no_verify},
    {"--page-size", "N", "Seitengröße N Bytes beim seitenweisen Brennen; Vorgabe: die des Chips",
     &setzen::page_size},
    {"--fill", "BYTE", "Mit BYTE statt 0xFF füllen: 0 bis 255, hexadezimal mit 0x", &setzen::fill},
    {"--patch", "", "Nur die Adressen brennen oder vergleichen, die die Datei nennt",
     &setzen::patch},
    {"--chip-select", "N", "Pegel von A2 A1 A0 eines 24C32 bis 24M02, 0 bis 7; Vorgabe: 0",
     &setzen::chip_select},
    {"--force", "",
     "Auch tun, was zub ablehnt: schreiben auf einem Bus des PCs selbst (SPD, EDID), schreiben "
     "oder lesen gegen den lesend erkannten Typ: Vorsicht !",
     &setzen::force},
    {"--eeprom", "", "Nur die Adressen der EEPROMs abtasten, 50h bis 57h", &setzen::eeprom},
    {"--write-test", "",
     "Was Lesen nicht entscheidet, durch Schreiben klären, mit Seitengröße und Schreibzyklus; "
     "der alte Inhalt wird vorher gesichert und danach zurückgeschrieben",
     &setzen::write_test},
    {"--no-backup", "", "Den alten Inhalt des Chips vorher nicht sichern", &setzen::no_backup},
    {"--all-pages", "", "Jede Seite schreiben, nicht nur die, die sich ändern", &setzen::all_pages},
    {"--prune", "N", "Nur die N neuesten Sicherungen behalten, die älteren löschen",
     &setzen::prune},
    {"--speed", "KHZ", "Takt des I²C-Busses in kHz: {TAKTE}", &setzen::speed},
    {"--batch", "",
     "Serie: nach jedem Chip warten, bis er herausgenommen und der nächste eingesetzt ist, und "
     "ihn brennen; bis --count oder Strg+C (beendet nach dem laufenden Chip); mit --port "
     "mehrmals brennt jeder Adapter seine eigenen Chips, alle zugleich",
     &setzen::batch},
    {"--count", "N", "Die Serie endet nach N Chips, an allen Adaptern zusammen", &setzen::count},
    {"--serial", "ADR:LEN[,ART]",
     "Jeder Chip bekommt eine Seriennummer an ADR, LEN Bytes; ART le (Vorgabe) oder be binär, "
     "ascii oder hex als Ziffern",
     &setzen::serial},
    {"--serial-start", "N",
     "Erste Seriennummer; ohne: die nächste unbenutzte aus dem Zähler (--serial-name)",
     &setzen::serial_start},
    {"--serial-step", "K", "Abstand zweier Seriennummern; Vorgabe: 1", &setzen::serial_step},
    {"--serial-name", "NAME",
     "Name des Zählers in $XDG_STATE_HOME/zub/seriennummern; Vorgabe: der Name der DATEI",
     &setzen::serial_name},
    {"--log", "DATEI",
     "Jeden Chip als Zeile an DATEI (CSV) anhängen: Zeit, Adapter, Typ, Seriennummer, CRC-32, "
     "Seiten, Ergebnis, erste Abweichung, Sekunden",
     &setzen::log},
    {"--help, -h", "", "Diese Hilfe zeigen"},
}};

struct BefehlText {
  std::string_view name;
  std::string_view zweck;      // one sentence, without its full stop
  std::string_view optionen;   // the optional options, by their first spelling, in this order
  std::string_view argumente;  // what follows them; an option named here is required, a word in
                               // capitals not after an option is a file
  std::string_view beispiel;   // one call
  int (*ausfuehren)(const Optionen&, const Umgebung&) = nullptr;  // nullptr: help
};

inline constexpr std::array<BefehlText, 11> kBefehle{{
    {"read", "Liest den Chip und gibt sein Listing aus",
     "--port --type --format -o --trace --byte-reads --chip-select --force --speed", "",
     "zub read --port sim --type 24C02 --format Hex -o chip.txt", &read},
    {"burn", "Brennt eine Datei in den Chip und vergleicht ihn danach",
     "--port --type --format --strict --trace --byte-writes --no-verify --page-size --patch "
     "--chip-select --force --no-backup --all-pages --speed --batch --count --serial "
     "--serial-start "
     "--serial-step --serial-name --log",
     "DATEI", "zub burn --port parport:/dev/parport0 --type 24C16 daten.txt", &burn},
    {"verify", "Vergleicht den Chip mit einer Datei",
     "--port --type --format --strict --trace --patch --chip-select --speed", "DATEI",
     "zub verify --type 24C02 daten.txt", &verify},
    {"erase", "Löscht den Chip: jedes Byte wird 0xFF (oder BYTE) und danach geprüft",
     "--port --type --trace --fill --chip-select --force --no-backup --all-pages --speed", "",
     "zub erase --port sim --type 24C04 --fill 0x00", &erase},
    {"convert", "Wandelt eine Datei ohne Hardware in ein Abbild der Chipbytes",
     "--type --format --strict", "DATEI -o ABBILD",
     "zub convert --type 24C02 daten.txt -o daten.bin", &convert},
    {"list", "Gibt eine Datei als Listing oder Abbild aus, ohne Hardware", "--type --format -o",
     "DATEI", "zub list --type 24C02 --format Hex daten.bin", &list},
    {"ports", "Nennt die Anschlüsse, die --port hier erreicht, mit einer Beschreibung", "", "",
     "zub ports", &ports},
    {"scan",
     "Tastet den Bus ab, ohne zu schreiben: eine Tabelle der antwortenden Adressen wie i2cdetect "
     "und was sie bedeuten",
     "--port --eeprom --speed", "", "zub scan --port i2c:/dev/i2c-1", &scan},
    {"detect",
     "Erkennt den Chiptyp, ohne zu schreiben (mit --write-test durch Schreiben, danach "
     "zurückgeschrieben): erste Zeile der Ausgabe der Typ allein, der Beleg auf der "
     "Standardfehlerausgabe; unsicher: die Typen, die bleiben, und Austrittscode 4",
     "--port --chip-select --write-test --force --speed", "", "zub detect --port ch341a", &detect},
    {"backups",
     "Nennt die Sicherungen, die burn und erase vor dem Schreiben anlegen, die neueste zuerst",
     "--prune", "", "zub backups --prune 20", &backups},
    {"help", "Zeigt die Hilfe zu einem Befehl", "", "[BEFEHL]", "zub help burn"},
}};

// The value of --type that names no type: what it does.
inline constexpr std::string_view kTypAuto = "auto";
inline constexpr std::string_view kTypAutoText =
    "Der Typ, den zub detect lesend sicher erkennt; sonst Austrittscode 4 mit den Typen, die "
    "bleiben (read, verify, burn, erase)";

struct CodeText {
  int code;
  std::string_view text;
};

inline constexpr std::array<CodeText, 6> kAustrittscodes{{
    {0, "Fertig"},
    {1,
     "Fehler im Quelltext (Zeile N: MELDUNG) oder eine Datei, die nicht gelesen oder "
     "geschrieben werden kann; nichts wurde gebrannt; bei burn --batch auch: die nächste "
     "Seriennummer passt nicht mehr in LEN, oder Zähler oder Protokoll sind nicht zu schreiben "
     "(die Serie endet vor dem nächsten Chip)"},
    {2,
     "Brenner nicht gefunden ! oder IC antwortet nicht ! (schon gebrannte Bytes bleiben), oder "
     "--type widerspricht dem lesend sicher erkannten Typ (burn, erase: nichts wurde geschrieben)"},
    {3,
     "Der Chip hält nicht, was gebrannt werden sollte (verify, burn); bei burn --batch: nicht "
     "jeder Chip der Serie gelang"},
    {4,
     "Der Typ des Chips ist lesend nicht sicher zu erkennen (detect, --type auto); die Typen, die "
     "bleiben, nennt die Standardfehlerausgabe"},
    {64, "Aufruffehler"},
}};

// The reasons of a usage error; the name or value in question follows in quotes.
inline constexpr std::string_view kUnbekannterBefehl = "unbekannter Befehl";
inline constexpr std::string_view kUnbekannteOption = "unbekannte Option";
inline constexpr std::string_view kOptionDoppelt = "Option doppelt angegeben:";
inline constexpr std::string_view kWertFehlt = "Wert fehlt für Option";
inline constexpr std::string_view kUnbekannterTyp = "unbekannter Chiptyp";
inline constexpr std::string_view kUnbekanntesFormat = "unbekanntes Format";
inline constexpr std::string_view kIcTypUnbekannt = "IC Typ in ZUB.ini unbekannt:";
inline constexpr std::string_view kIcTypMitType = "(--type TYP nennt den Chiptyp)";
inline constexpr std::string_view kLeereAusgabe = "leerer Name der Ausgabedatei";
inline constexpr std::string_view kKeineDatei = "erwartet keine Datei";
inline constexpr std::string_view kEineDatei = "erwartet genau eine Datei";
inline constexpr std::string_view kAusgabeFehlt = "braucht -o ABBILD";
inline constexpr std::string_view kEinBefehl = "erwartet höchstens einen Befehl";
inline constexpr std::string_view kOhneWert = "Option nimmt keinen Wert:";
inline constexpr std::string_view kSeitengroesseWert =
    "--page-size braucht eine Zweierpotenz von 1 bis 256, nicht";
inline constexpr std::string_view kFuellWert =
    "--fill braucht ein Byte (0 bis 255 oder 0x00 bis 0xFF), nicht";
inline constexpr std::string_view kChipSelectWert =
    "--chip-select braucht die Pegel von A2 A1 A0, 0 bis 7, nicht";
inline constexpr std::string_view kChipSelectKleinerTyp =
    "--chip-select gilt nur für 24C32 bis 24M02: A2 A1 A0 sind keine Adressbits am";
inline constexpr std::string_view kSpeedWert =
    "--speed braucht den Takt in kHz, eine ganze Zahl von 1 bis 5000, nicht";
inline constexpr std::string_view kAutoOhneChip =
    "--type auto braucht einen Chip: nur read, verify, burn und erase erkennen ihn";
inline constexpr std::string_view kPruneWert = "--prune braucht eine Anzahl ab 0, nicht";
inline constexpr std::string_view kChipSelectOhneWalk =
    "--chip-select geht nicht zusammen mit --byte-reads oder --byte-writes";
inline constexpr std::string_view kPortMehrfach =
    "--port mehrmals angegeben: mehrere Adapter zugleich brennt nur burn --batch";
inline constexpr std::string_view kNurMitBatch = "Option nur mit --batch:";
inline constexpr std::string_view kNurMitSerial = "Option nur mit --serial:";
inline constexpr std::string_view kBatchOhneAuto =
    "--batch braucht einen Chiptyp: jeder Chip der Serie ist vom selben, nicht --type auto";
inline constexpr std::string_view kAnzahlWert = "--count braucht eine Anzahl ab 1, nicht";
inline constexpr std::string_view kSerialWert =
    "--serial braucht ADR:LEN[,le|be|ascii|hex] (LEN 1 bis 8 Bytes binär, 1 bis 64 Ziffern), "
    "nicht";
inline constexpr std::string_view kSerialStartWert = "--serial-start braucht eine Zahl ab 0, nicht";
inline constexpr std::string_view kSerialStepWert = "--serial-step braucht eine Zahl ab 1, nicht";
inline constexpr std::string_view kSerialNameWert =
    "--serial-name braucht einen Dateinamen ohne /, nicht";
inline constexpr std::string_view kLeeresProtokoll = "leerer Name der Protokolldatei";

// "unbekannte Option '--x'".
std::string grund(std::string_view text, std::string_view was);

// The option's line of help, with the drivers' clocks where it names them ({TAKTE}).
std::string option_text(const OptionText& o);

const BefehlText* befehl_suchen(std::string_view name);

// The option by any of its spellings ("-o" or "--output").
const OptionText* option_suchen(std::string_view name);

// How many files a command takes: the words in capitals of its arguments that are no option's
// value.
std::size_t dateien_von(const BefehlText& b);
// The option its arguments require (convert's -o), nullptr for none.
const OptionText* pflicht_option(const BefehlText& b);

// The options a command takes: the optional ones, then those its arguments name.
std::vector<const OptionText*> optionen_von(const BefehlText& b);

// The first spelling of an option ("-o" of "-o, --output").
std::string_view erster_name(std::string_view name);

// "zub read [--port PORT] ... " as the usage lines show a command.
std::string aufruf_zeile(const BefehlText& b);

// The usage: every command's call, the values of TYP, FORMAT and PORT, and where more help is.
void aufruf_schreiben(std::ostream& out);

// After a usage error, one line instead of the usage: "Hilfe: zub help BEFEHL" for a command
// that has its help, else "Hilfe: zub --help".
void hinweis_schreiben(std::ostream& out, std::string_view befehl);

// One command's help: its call, what it does, its options, an example.
void befehl_schreiben(const BefehlText& b, std::ostream& out);

// "zub 1.0" and the libraries it was built with.
void version_schreiben(std::ostream& out);

}  // namespace zub::cli::hilfe

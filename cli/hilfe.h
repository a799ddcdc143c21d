// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in one table, with its texts (German, shown in the language in use): the
// commands and their options, what an option does with its value, the usage, each command's help,
// the version. The parser (cli.cpp) reads these rows, and the manual page and the bash completion
// are made from them (data/doku.cpp), so a new command, option or exit code is one row here; the
// kinds of --port and their options are the drivers' table's (drivers/driver.h), the values of
// --format the formats' (source/formate.h).
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "common/message.h"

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

// A text of the tables that may be missing (a switch has no value, most commands no arguments):
// a catalogue text, translated each time it is read, or nothing. It answers as the
// std::string_view of its text does where the tables are read.
class Text {
 public:
  constexpr Text() = default;
  constexpr Text(Message m) : id_(m.id().data()) {}  // NOLINT: a table's Message as it stands
  std::string_view text() const { return id_ ? tr(id_) : std::string_view(); }
  operator std::string_view() const { return text(); }  // NOLINT: read as the text it is
  // The German text, the same in every language: what the completion's table keys on.
  std::string_view id() const { return id_ ? std::string_view(id_) : std::string_view(); }
  bool empty() const { return id_ == nullptr || *id_ == '\0'; }
  bool starts_with(std::string_view s) const { return text().starts_with(s); }
  friend std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.text(); }

 private:
  const char* id_ = nullptr;
};

struct OptionText {
  std::string_view name;    // as typed; a second spelling after ", " ("-o, --output")
  Text wert;                // the value's placeholder, nothing for a switch
  Message text;             // one line
  Setzen setzen = nullptr;  // nullptr: answered before the parser (--help)
  bool mehrfach = false;    // may be given more than once (--port of burn --batch)
};

inline constexpr std::array<OptionText, 28> kOptionen{{
    {"--port", Message("PORT"),
     Message(
         "Anschluss des Programmers; Vorgabe: Brenner aus ZUB.ini, sonst der Parallelport an der "
         "Adresse aus ZUB.ini"),
     &setzen::port, true},
    {"--type", Message("TYP"),
     Message("Chiptyp, oder auto: lesend erkennen und nur weiter, wenn sicher; Vorgabe: IC Typ aus "
             "ZUB.ini"),
     &setzen::type},
    {"--format", Message("FORMAT"),
     Message(
         "Schreibweise des Listings (Vorgabe: ZUB.ini); bei burn, verify, convert: Art der Datei"),
     &setzen::format},
    {"--strict",
     {},
     Message("Eine Zeile, die DEZ oder ASCII als 0 liest oder deren Rest nach der Zahl übergangen "
             "wird, "
             "ist ein Fehler statt einer Warnung: nichts wird gebrannt oder geschrieben"),
     &setzen::strict},
    {"-o, --output", Message("DATEI"),
     Message("Ausgabe in DATEI (Listing oder Abbild); ohne: Standardausgabe"), &setzen::output},
    {"--trace", Message("DATEI"),
     Message("Jeden Leitungszugriff als VCD-Busaufzeichnung in DATEI schreiben"), &setzen::trace},
    {"--byte-reads",
     {},
     Message("Byte für Byte lesen wie das Fenster statt schnell am Stück"),
     &setzen::byte_reads},
    {"--byte-writes",
     {},
     Message("Byte für Byte brennen wie das Fenster statt seitenweise"),
     &setzen::byte_writes},
    {"--no-verify", {}, Message("Nach dem Brennen nicht vergleichen"), &setzen::no_verify},
    {"--page-size", Message("N"),
     Message("Seitengröße N Bytes beim seitenweisen Brennen; Vorgabe: die des Chips"),
     &setzen::page_size},
    {"--fill", Message("BYTE"),
     Message("Mit BYTE statt 0xFF füllen: 0 bis 255, hexadezimal mit 0x"), &setzen::fill},
    {"--patch",
     {},
     Message("Nur die Adressen brennen oder vergleichen, die die Datei nennt"),
     &setzen::patch},
    {"--chip-select", Message("N"),
     Message("Pegel von A2 A1 A0 eines 24C32 bis 24M02, 0 bis 7; Vorgabe: 0"),
     &setzen::chip_select},
    {"--force",
     {},
     Message(
         "Auch tun, was zub ablehnt: schreiben auf einem Bus des PCs selbst (SPD, EDID), schreiben "
         "oder lesen gegen den lesend erkannten Typ: Vorsicht !"),
     &setzen::force},
    {"--eeprom",
     {},
     Message("Nur die Adressen der EEPROMs abtasten, 50h bis 57h"),
     &setzen::eeprom},
    {"--write-test",
     {},
     Message(
         "Was Lesen nicht entscheidet, durch Schreiben klären, mit Seitengröße und Schreibzyklus; "
         "der alte Inhalt wird vorher gesichert und danach zurückgeschrieben"),
     &setzen::write_test},
    {"--no-backup",
     {},
     Message("Den alten Inhalt des Chips vorher nicht sichern"),
     &setzen::no_backup},
    {"--all-pages",
     {},
     Message("Jede Seite schreiben, nicht nur die, die sich ändern"),
     &setzen::all_pages},
    {"--prune", Message("N"),
     Message("Nur die N neuesten Sicherungen behalten, die älteren löschen"), &setzen::prune},
    {"--speed", Message("KHZ"), Message("Takt des I²C-Busses in kHz: {TAKTE}"), &setzen::speed},
    {"--batch",
     {},
     Message(
         "Serie: nach jedem Chip warten, bis er herausgenommen und der nächste eingesetzt ist, und "
         "ihn brennen; bis --count oder Strg+C (beendet nach dem laufenden Chip); mit --port "
         "mehrmals brennt jeder Adapter seine eigenen Chips, alle zugleich"),
     &setzen::batch},
    {"--count", Message("N"), Message("Die Serie endet nach N Chips, an allen Adaptern zusammen"),
     &setzen::count},
    {"--serial", Message("ADR:LEN[,ART]"),
     Message(
         "Jeder Chip bekommt eine Seriennummer an ADR, LEN Bytes; ART le (Vorgabe) oder be binär, "
         "ascii oder hex als Ziffern"),
     &setzen::serial},
    {"--serial-start", Message("N"),
     Message("Erste Seriennummer; ohne: die nächste unbenutzte aus dem Zähler (--serial-name)"),
     &setzen::serial_start},
    {"--serial-step", Message("K"), Message("Abstand zweier Seriennummern; Vorgabe: 1"),
     &setzen::serial_step},
    {"--serial-name", Message("NAME"),
     Message("Name des Zählers in $XDG_STATE_HOME/zub/seriennummern; Vorgabe: der Name der DATEI"),
     &setzen::serial_name},
    {"--log", Message("DATEI"),
     Message(
         "Jeden Chip als Zeile an DATEI (CSV) anhängen: Zeit, Adapter, Typ, Seriennummer, CRC-32, "
         "Seiten, Ergebnis, erste Abweichung, Sekunden"),
     &setzen::log},
    {"--help, -h", {}, Message("Diese Hilfe zeigen")},
}};

struct BefehlText {
  std::string_view name;
  Message zweck;              // one sentence, without its full stop
  std::string_view optionen;  // the optional options, by their first spelling, in this order
  Text argumente;             // what follows them; an option named here is required, a word in
                              // capitals not after an option is a file
  Text beispiel;              // one call
  int (*ausfuehren)(const Optionen&, const Umgebung&) = nullptr;  // nullptr: help
};

inline constexpr std::array<BefehlText, 11> kBefehle{{
    {"read",
     Message("Liest den Chip und gibt sein Listing aus"),
     "--port --type --format -o --trace --byte-reads --chip-select --force --speed",
     {},
     Message("zub read --port sim --type 24C02 --format Hex -o chip.txt"),
     &read},
    {"burn", Message("Brennt eine Datei in den Chip und vergleicht ihn danach"),
     "--port --type --format --strict --trace --byte-writes --no-verify --page-size --patch "
     "--chip-select --force --no-backup --all-pages --speed --batch --count --serial "
     "--serial-start "
     "--serial-step --serial-name --log",
     Message("DATEI"), Message("zub burn --port parport:/dev/parport0 --type 24C16 daten.txt"),
     &burn},
    {"verify", Message("Vergleicht den Chip mit einer Datei"),
     "--port --type --format --strict --trace --patch --chip-select --speed", Message("DATEI"),
     Message("zub verify --type 24C02 daten.txt"), &verify},
    {"erase",
     Message("Löscht den Chip: jedes Byte wird 0xFF (oder BYTE) und danach geprüft"),
     "--port --type --trace --fill --chip-select --force --no-backup --all-pages --speed",
     {},
     Message("zub erase --port sim --type 24C04 --fill 0x00"),
     &erase},
    {"convert", Message("Wandelt eine Datei ohne Hardware in ein Abbild der Chipbytes"),
     "--type --format --strict", Message("DATEI -o ABBILD"),
     Message("zub convert --type 24C02 daten.txt -o daten.bin"), &convert},
    {"list", Message("Gibt eine Datei als Listing oder Abbild aus, ohne Hardware"),
     "--type --format -o", Message("DATEI"),
     Message("zub list --type 24C02 --format Hex daten.bin"), &list},
    {"ports",
     Message("Nennt die Anschlüsse, die --port hier erreicht, mit einer Beschreibung"),
     "",
     {},
     Message("zub ports"),
     &ports},
    {"scan",
     Message("Tastet den Bus ab, ohne zu schreiben: eine Tabelle der antwortenden Adressen wie "
             "i2cdetect "
             "und was sie bedeuten"),
     "--port --eeprom --speed",
     {},
     Message("zub scan --port i2c:/dev/i2c-1"),
     &scan},
    {"detect",
     Message("Erkennt den Chiptyp, ohne zu schreiben (mit --write-test durch Schreiben, danach "
             "zurückgeschrieben): erste Zeile der Ausgabe der Typ allein, der Beleg auf der "
             "Standardfehlerausgabe; unsicher: die Typen, die bleiben, und Austrittscode 4"),
     "--port --chip-select --write-test --force --speed",
     {},
     Message("zub detect --port ch341a"),
     &detect},
    {"backups",
     Message(
         "Nennt die Sicherungen, die burn und erase vor dem Schreiben anlegen, die neueste zuerst"),
     "--prune",
     {},
     Message("zub backups --prune 20"),
     &backups},
    {"help", Message("Zeigt die Hilfe zu einem Befehl"), "", Message("[BEFEHL]"),
     Message("zub help burn")},
}};

// The value of --type that names no type: what it does.
inline constexpr std::string_view kTypAuto = "auto";
inline constexpr Message kTypAutoText = Message(
    "Der Typ, den zub detect lesend sicher erkennt; sonst Austrittscode 4 mit den Typen, die "
    "bleiben (read, verify, burn, erase)");

struct CodeText {
  int code;
  Message text;
};

inline constexpr std::array<CodeText, 6> kAustrittscodes{{
    {0, Message("Fertig")},
    {1,
     Message(
         "Fehler im Quelltext (Zeile N: MELDUNG) oder eine Datei, die nicht gelesen oder "
         "geschrieben werden kann; nichts wurde gebrannt; bei burn --batch auch: die nächste "
         "Seriennummer passt nicht mehr in LEN, oder Zähler oder Protokoll sind nicht zu schreiben "
         "(die Serie endet vor dem nächsten Chip)")},
    {2,
     Message(
         "Brenner nicht gefunden ! oder IC antwortet nicht ! (schon gebrannte Bytes bleiben), oder "
         "--type widerspricht dem lesend sicher erkannten Typ (burn, erase: nichts wurde "
         "geschrieben)")},
    {3,
     Message(
         "Der Chip hält nicht, was gebrannt werden sollte (verify, burn); bei burn --batch: nicht "
         "jeder Chip der Serie gelang")},
    {4, Message("Der Typ des Chips ist lesend nicht sicher zu erkennen (detect, --type auto); die "
                "Typen, die "
                "bleiben, nennt die Standardfehlerausgabe")},
    {64, Message("Aufruffehler")},
}};

// The reasons of a usage error; the name or value in question follows in quotes.
inline constexpr Message kUnbekannterBefehl = Message("unbekannter Befehl");
inline constexpr Message kUnbekannteOption = Message("unbekannte Option");
inline constexpr Message kOptionDoppelt = Message("Option doppelt angegeben:");
inline constexpr Message kWertFehlt = Message("Wert fehlt für Option");
inline constexpr Message kUnbekannterTyp = Message("unbekannter Chiptyp");
inline constexpr Message kUnbekanntesFormat = Message("unbekanntes Format");
inline constexpr Message kIcTypUnbekannt = Message("IC Typ in ZUB.ini unbekannt:");
inline constexpr Message kIcTypMitType = Message("(--type TYP nennt den Chiptyp)");
inline constexpr Message kLeereAusgabe = Message("leerer Name der Ausgabedatei");
inline constexpr Message kKeineDatei = Message("erwartet keine Datei");
inline constexpr Message kEineDatei = Message("erwartet genau eine Datei");
inline constexpr Message kAusgabeFehlt = Message("braucht -o ABBILD");
inline constexpr Message kEinBefehl = Message("erwartet höchstens einen Befehl");
inline constexpr Message kOhneWert = Message("Option nimmt keinen Wert:");
inline constexpr Message kSeitengroesseWert =
    Message("--page-size braucht eine Zweierpotenz von 1 bis 256, nicht");
inline constexpr Message kFuellWert =
    Message("--fill braucht ein Byte (0 bis 255 oder 0x00 bis 0xFF), nicht");
inline constexpr Message kChipSelectWert =
    Message("--chip-select braucht die Pegel von A2 A1 A0, 0 bis 7, nicht");
inline constexpr Message kChipSelectKleinerTyp =
    Message("--chip-select gilt nur für 24C32 bis 24M02: A2 A1 A0 sind keine Adressbits am");
inline constexpr Message kSpeedWert =
    Message("--speed braucht den Takt in kHz, eine ganze Zahl von 1 bis 5000, nicht");
inline constexpr Message kAutoOhneChip =
    Message("--type auto braucht einen Chip: nur read, verify, burn und erase erkennen ihn");
inline constexpr Message kPruneWert = Message("--prune braucht eine Anzahl ab 0, nicht");
inline constexpr Message kChipSelectOhneWalk =
    Message("--chip-select geht nicht zusammen mit --byte-reads oder --byte-writes");
inline constexpr Message kPortMehrfach =
    Message("--port mehrmals angegeben: mehrere Adapter zugleich brennt nur burn --batch");
inline constexpr Message kNurMitBatch = Message("Option nur mit --batch:");
inline constexpr Message kNurMitSerial = Message("Option nur mit --serial:");
inline constexpr Message kBatchOhneAuto = Message(
    "--batch braucht einen Chiptyp: jeder Chip der Serie ist vom selben, nicht --type auto");
inline constexpr Message kAnzahlWert = Message("--count braucht eine Anzahl ab 1, nicht");
inline constexpr Message kSerialWert = Message(
    "--serial braucht ADR:LEN[,le|be|ascii|hex] (LEN 1 bis 8 Bytes binär, 1 bis 64 Ziffern), "
    "nicht");
inline constexpr Message kSerialStartWert = Message("--serial-start braucht eine Zahl ab 0, nicht");
inline constexpr Message kSerialStepWert = Message("--serial-step braucht eine Zahl ab 1, nicht");
inline constexpr Message kSerialNameWert =
    Message("--serial-name braucht einen Dateinamen ohne /, nicht");
inline constexpr Message kLeeresProtokoll = Message("leerer Name der Protokolldatei");

// The help's own words.
inline constexpr Message kAufruf = Message("Aufruf:");
inline constexpr Message kDasFenster = Message("das Fenster");
inline constexpr Message kMehr = Message("Mehr: zub help BEFEHL, man zub");
inline constexpr Message kHilfe = Message("Hilfe:");
inline constexpr Message kOptionenTitel = Message("Optionen:");
inline constexpr Message kWerte = Message("Werte:");
inline constexpr Message kBeispiel = Message("Beispiel:");
inline constexpr Message kVorgabeIni = Message("(Vorgabe: ZUB.ini)");
// The line of the adapters' options among the values.
inline constexpr Message kOptionWort = Message("OPTION");
// A size: "256 Bytes".
inline constexpr Message kBytes = Message("Bytes");

// The messages of the commands that are the command line's own. printf forms: two files that
// are one ("-o x.bin", "die Quelle x.txt"); the type the detection is sure of and the one
// --type names.
inline constexpr Message kDieselbeDateiSatz = Message("%s ist dieselbe Datei wie %s !");
inline constexpr Message kRolleAbbild = Message("das Chip-Abbild");
inline constexpr Message kRolleQuelle = Message("die Quelle");
inline constexpr Message kNichtWieType = Message("%s, nicht %s wie --type sagt;");
inline constexpr Message kAdresse = Message("Adresse");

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

// A printf form filled in, of any length.
std::string printf_text(const Message& form, std::string_view a, std::string_view b);

// After a usage error, one line instead of the usage: "Hilfe: zub help BEFEHL" for a command
// that has its help, else "Hilfe: zub --help".
void hinweis_schreiben(std::ostream& out, std::string_view befehl);

// One command's help: its call, what it does, its options, an example.
void befehl_schreiben(const BefehlText& b, std::ostream& out);

// "zub 1.0" and the libraries it was built with.
void version_schreiben(std::ostream& out);

}  // namespace zub::cli::hilfe

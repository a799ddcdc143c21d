// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/message.h"

#include <libintl.h>
#include <locale.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zub {

namespace {

constexpr const char* kDomain = "zub";

std::atomic<Language> g_language{Language::German};

const char* umgebung(const char* name) {
  const char* wert = std::getenv(name);
  return wert != nullptr && *wert != '\0' ? wert : nullptr;
}

// "C", "POSIX" and "C.UTF-8" (and their codeset spellings) are the locale without a language.
bool c_locale(std::string_view name) {
  const std::string_view basis = name.substr(0, name.find('.'));
  return basis == "C" || basis == "POSIX";
}

std::optional<Language> language_of(std::string_view locale) {
  if (locale.starts_with("de")) return Language::German;
  if (locale.empty()) return std::nullopt;
  return Language::English;
}

// Whether the file at path is a catalogue gettext can read without leaving it: glibc trusts the
// tables of a .mo file it loads, so a damaged one (cut short, overwritten) would hand out text
// from beyond its end. The header, the two tables of strings, every string with its closing NUL,
// and the hash table's entries are checked against the file's size.
bool katalog_lesbar(const std::filesystem::path& path) {
  constexpr std::size_t kGroesste = 16u << 20;
  std::error_code ec;
  const std::uintmax_t groesse = std::filesystem::file_size(path, ec);
  if (ec || groesse < 28 || groesse > kGroesste) return false;
  std::ifstream datei(path, std::ios::binary);
  std::string b(static_cast<std::size_t>(groesse), '\0');
  if (!datei.read(b.data(), static_cast<std::streamsize>(b.size()))) return false;
  const auto wort = [&b](std::size_t at, bool tauschen) -> uint64_t {
    uint32_t w = 0;
    std::memcpy(&w, b.data() + at, 4);
    return tauschen ? __builtin_bswap32(w) : w;
  };
  bool tauschen = false;
  if (wort(0, false) == 0x950412deu)
    tauschen = false;
  else if (wort(0, true) == 0x950412deu)
    tauschen = true;
  else
    return false;
  // Revision 0.0 and 0.1 only: a later major revision has parts glibc reads differently.
  if (wort(4, tauschen) > 1) return false;
  const uint64_t n = wort(8, tauschen), orig = wort(12, tauschen), trans = wort(16, tauschen);
  const uint64_t hash_n = wort(20, tauschen), hash = wort(24, tauschen);
  const uint64_t ende = b.size();
  if (orig + 8 * n > ende || trans + 8 * n > ende) return false;
  for (const uint64_t tabelle : {orig, trans})
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t laenge = wort(tabelle + 8 * i, tauschen);
      const uint64_t ab = wort(tabelle + 8 * i + 4, tauschen);
      if (ab + laenge >= ende || b[ab + laenge] != '\0') return false;
    }
  if (hash_n > 2) {
    if (hash + 4 * hash_n > ende) return false;
    for (uint64_t i = 0; i < hash_n; ++i)
      if (wort(hash + 4 * i, tauschen) > n) return false;
  }
  return true;
}

}  // namespace

std::string_view tr(const char* id) {
  if (g_language.load(std::memory_order_relaxed) == Language::German) return id;
  return ::dgettext(kDomain, id);
}

std::string_view tr_context(const char* context, const char* id) {
  if (g_language.load(std::memory_order_relaxed) == Language::German) return id;
  // gettext's key of an entry with a context: context, EOT, id. Without a translation dgettext
  // gives the key back, which is no text to show.
  const std::string key = std::string(context) + '\004' + id;
  const char* text = ::dgettext(kDomain, key.c_str());
  return text == key.c_str() ? std::string_view(id) : std::string_view(text);
}

std::string fill(std::string_view form, std::initializer_list<std::string_view> parts) {
  std::string text;
  const std::string_view* part = parts.begin();
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size() && form[i + 1] == '%') {
      text += '%';
      ++i;
    } else if (form[i] == '%' && i + 1 < form.size() && form[i + 1] == 's' && part != parts.end()) {
      text += *part++;
      ++i;
    } else {
      text += form[i];
    }
  }
  return text;
}

Language language_from_environment() {
  const char* locale = umgebung("LC_ALL");
  if (locale == nullptr) locale = umgebung("LC_MESSAGES");
  if (locale == nullptr) locale = umgebung("LANG");
  const std::string_view gebietsschema = locale ? locale : "C";
  if (c_locale(gebietsschema)) return Language::German;
  // LANGUAGE names a list of languages; gettext takes the first that has a catalogue, and ZUB
  // has the German texts and the English catalogue.
  if (const char* liste = umgebung("LANGUAGE")) {
    std::string_view rest = liste;
    while (!rest.empty()) {
      const std::size_t ende = rest.find(':');
      const std::string_view eintrag = rest.substr(0, ende);
      if (eintrag.starts_with("de")) return Language::German;
      if (eintrag.starts_with("en")) return Language::English;
      rest = ende == std::string_view::npos ? std::string_view{} : rest.substr(ende + 1);
    }
  }
  return language_of(gebietsschema).value_or(Language::German);
}

std::optional<Language> language_named(std::string_view name) {
  if (name == "de") return Language::German;
  if (name == "en") return Language::English;
  return std::nullopt;
}

std::string_view language_code(Language language) {
  return language == Language::German ? "de" : "en";
}

void use_language(Language language, const std::vector<std::filesystem::path>& locale_dirs) {
  // The first directory with a catalogue that can be read safely. Without one the texts are the
  // ids: the German program, its messages from other libraries (libusb) German as well.
  const std::filesystem::path* katalog = nullptr;
  if (language == Language::English)
    for (const std::filesystem::path& dir : locale_dirs) {
      const std::filesystem::path mo = dir / "en" / "LC_MESSAGES" / "zub.mo";
      std::error_code ec;
      if (std::filesystem::is_regular_file(mo, ec) && katalog_lesbar(mo)) {
        katalog = &dir;
        break;
      }
    }
  if (!katalog) language = Language::German;
  g_language.store(language, std::memory_order_relaxed);
  if (language == Language::German) return;
  ::bindtextdomain(kDomain, katalog->c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  // gettext looks the catalogue up by LANGUAGE, and reads LANGUAGE only outside the C locale.
  // A system without an English locale installed still has C.UTF-8 (glibc 2.35 and later).
  ::setenv("LANGUAGE", "en", 1);
  const char* messages = ::setlocale(LC_MESSAGES, "");
  if (messages == nullptr || c_locale(messages)) ::setlocale(LC_MESSAGES, "C.UTF-8");
  // textdomain() invalidates the translations gettext has cached for an earlier language.
  ::textdomain(kDomain);
}

Language language_in_use() {
  return g_language.load(std::memory_order_relaxed);
}

std::vector<std::filesystem::path> locale_dirs_for(const std::filesystem::path& program_dir) {
  std::vector<std::filesystem::path> dirs{program_dir / "locale",
                                          program_dir.parent_path() / "share" / "locale"};
#ifdef ZUB_LOCALEDIR
  dirs.emplace_back(ZUB_LOCALEDIR);
#endif
  return dirs;
}

}  // namespace zub

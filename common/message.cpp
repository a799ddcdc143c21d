// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/message.h"

#include <libintl.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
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

}  // namespace

std::string_view tr(const char* id) {
  if (g_language.load(std::memory_order_relaxed) == Language::German) return id;
  return ::dgettext(kDomain, id);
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
  g_language.store(language, std::memory_order_relaxed);
  if (language == Language::German) return;
  for (const std::filesystem::path& dir : locale_dirs) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "en" / "LC_MESSAGES" / "zub.mo", ec)) {
      ::bindtextdomain(kDomain, dir.c_str());
      break;
    }
  }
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts and their translation. Every text the user reads is German in the source
// and serves as its own message id; an English catalogue (po/en.po, installed as
// LOCALEDIR/en/LC_MESSAGES/zub.mo) translates it through glibc's gettext. The German program
// never asks the catalogue: it shows the ids as they are.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class Language { German, English };

// The translation of a message id (a NUL-terminated German text) in the language in use.
std::string_view tr(const char* id);
// The same for a German text that needs another English form in another place (a heading, where
// a sentence has the word in lower case): the catalogue's entry carries `context` as msgctxt.
std::string_view tr_context(const char* context, const char* id);

// A text of a catalogue header: written Message("…") (or Message("context", "…")) so xgettext
// finds it, read wherever a std::string_view goes, and then translated.
class Message {
 public:
  explicit constexpr Message(const char* id) : id_(id) {}
  constexpr Message(const char* context, const char* id) : context_(context), id_(id) {}
  constexpr std::string_view id() const { return id_; }
  std::string_view text() const { return context_ ? tr_context(context_, id_) : tr(id_); }
  operator std::string_view() const { return text(); }  // NOLINT: read as the text it is
  // The translation, NUL-terminated: the form printf texts are given in.
  const char* data() const { return text().data(); }
  std::size_t size() const { return text().size(); }
  std::string str() const { return std::string(text()); }

  friend bool operator==(const Message& a, const Message& b) { return a.id() == b.id(); }
  friend bool operator==(const Message& a, std::string_view b) { return a.text() == b; }
  friend std::ostream& operator<<(std::ostream& out, const Message& m) { return out << m.text(); }

 private:
  const char* context_ = nullptr;
  const char* id_;
};

// A text of the catalogue with its "%s" filled in order by `parts` ("%%" stands for "%"): the
// form of a sentence whose words go round a name or a number in another order in English.
std::string fill(std::string_view form, std::initializer_list<std::string_view> parts);

// The language gettext would choose, by its order: LANGUAGE (a list, first known language wins;
// ignored under the C locale, as gettext ignores it), then LC_ALL, LC_MESSAGES, LANG. German
// for de*, and for the C and POSIX locales (the program's own texts); English for every other
// language, the ones without a catalogue included.
Language language_from_environment();
// ZUB.ini's and the options' names of a language: "de" and "en"; nothing for the system's.
std::optional<Language> language_named(std::string_view name);
std::string_view language_code(Language language);

// Switches the texts to `language`. English reads en/LC_MESSAGES/zub.mo from the first of
// `locale_dirs` whose catalogue is whole; without one the language stays German (the ids). Also to
// be called after QApplication is made: it resets the locale.
void use_language(Language language, const std::vector<std::filesystem::path>& locale_dirs);
Language language_in_use();

// Where the catalogues of a program in `program_dir` are: beside it (the build tree), in
// ../share/locale (an installation) and the configured install location.
std::vector<std::filesystem::path> locale_dirs_for(const std::filesystem::path& program_dir);

}  // namespace zub

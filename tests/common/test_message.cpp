// SPDX-License-Identifier: GPL-3.0-or-later
// The language the locale chooses, the catalogue that is missing or damaged, the filling of a
// text's placeholders, and the English of the messages common/ gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/meldungen.h"
#include "common/message.h"
#include "common/verzeichnis.h"
#include "common/zahl_lesen.h"
#include "tests/support/sprache.h"
#include "tests/support/temp_dir.h"

namespace zub {
namespace {

constexpr const char* kVariablen[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The four variables as the test found them, put back at its end.
class Umgebung {
 public:
  Umgebung() {
    for (const char* name : kVariablen) {
      const char* wert = std::getenv(name);
      alt_.push_back(wert ? std::optional<std::string>(wert) : std::nullopt);
    }
  }
  ~Umgebung() {
    for (std::size_t i = 0; i < alt_.size(); ++i)
      setzen(kVariablen[i], alt_[i] ? alt_[i]->c_str() : nullptr);
  }
  Umgebung(const Umgebung&) = delete;
  Umgebung& operator=(const Umgebung&) = delete;

  static void setzen(const char* name, const char* wert) {
    if (wert)
      ::setenv(name, wert, 1);
    else
      ::unsetenv(name);
  }

 private:
  std::vector<std::optional<std::string>> alt_;
};

TEST(Language, FollowsTheEnvironmentAsGettextDoes) {
  struct Fall {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language erwartet;
  };
  const Language de = Language::German, en = Language::English;
  const Fall faelle[] = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", de},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
      // A language without a catalogue reads the English one, not the German ids.
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", en},
      // The locale without a language: the program's own texts.
      {nullptr, nullptr, nullptr, "C", de},
      {nullptr, nullptr, nullptr, "POSIX", de},
      {nullptr, nullptr, nullptr, "C.UTF-8", de},
      {nullptr, nullptr, nullptr, nullptr, de},
      // LANGUAGE's first language that ZUB has wins over the locale...
      {"fr:de", nullptr, nullptr, "en_US.UTF-8", de},
      {"en", nullptr, nullptr, "de_DE.UTF-8", en},
      // ... except under the C locale, where gettext does not read it.
      {"en", nullptr, nullptr, "C", de},
      {"en", "C.UTF-8", nullptr, "en_US.UTF-8", de},
      // An empty LANGUAGE counts as none.
      {"", nullptr, nullptr, "en_US.UTF-8", en},
      // LC_ALL before LC_MESSAGES before LANG.
      {nullptr, "de_DE.UTF-8", nullptr, "en_US.UTF-8", de},
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", en},
      {nullptr, nullptr, "en_GB.UTF-8", "de_DE.UTF-8", en},
      {nullptr, nullptr, "de_AT.UTF-8", "en_US.UTF-8", de},
      {nullptr, "", "", "en_US.UTF-8", en},
  };
  Umgebung umgebung;
  for (const Fall& f : faelle) {
    Umgebung::setzen("LANGUAGE", f.language);
    Umgebung::setzen("LC_ALL", f.lc_all);
    Umgebung::setzen("LC_MESSAGES", f.lc_messages);
    Umgebung::setzen("LANG", f.lang);
    EXPECT_EQ(language_from_environment(), f.erwartet)
        << "LANGUAGE=" << (f.language ? f.language : "-")
        << " LC_ALL=" << (f.lc_all ? f.lc_all : "-")
        << " LC_MESSAGES=" << (f.lc_messages ? f.lc_messages : "-")
        << " LANG=" << (f.lang ? f.lang : "-");
  }
}

// English chosen with the catalogues in dirs (or none there): the language then in use and the
// texts as they read.
std::vector<std::string> texte_mit(const std::vector<std::filesystem::path>& dirs) {
  use_language(Language::English, dirs);
  std::vector<std::string> texte{language_in_use() == Language::German ? "de" : "en",
                                 meldung::kIcAntwortetNicht.str(), std::string(tr("Name zu lang")),
                                 fehlergrund(EACCES, Zugriff::Lesen)};
  use_language(Language::German, {});
  return texte;
}

const std::vector<std::string> kDeutsch{"de", "IC antwortet nicht !", "Name zu lang",
                                        "keine Berechtigung"};
const std::vector<std::string> kEnglisch{"en", "Chip does not answer!", "name too long",
                                         "permission denied"};

TEST(Catalogue, MissingGivesTheGermanIds) {
  test::TempDir leer;
  EXPECT_EQ(texte_mit({leer.path()}), kDeutsch);
  EXPECT_EQ(texte_mit({}), kDeutsch);
}

TEST(Catalogue, DamagedGivesTheGermanIds) {
  std::ifstream echt(std::filesystem::path(ZUB_TEST_LOCALEDIR) / "en/LC_MESSAGES/zub.mo",
                     std::ios::binary);
  const std::string mo((std::istreambuf_iterator<char>(echt)), std::istreambuf_iterator<char>());
  ASSERT_GT(mo.size(), 100u);
  // Bytes that are no catalogue; the catalogue cut in half, whose tables point past its end
  // (glibc would hand out what lies there); the header alone; nothing.
  const std::string faelle[] = {std::string(4096, '\xA5'), mo.substr(0, mo.size() / 2),
                                mo.substr(0, 28), ""};
  for (const std::string& inhalt : faelle) {
    // A directory of its own each: gettext keeps what it loaded from a directory.
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "en/LC_MESSAGES");
    std::ofstream(dir.path() / "en/LC_MESSAGES/zub.mo", std::ios::binary) << inhalt;
    EXPECT_EQ(texte_mit({dir.path()}), kDeutsch) << inhalt.size() << " bytes";
    // A whole catalogue further on is taken instead.
    EXPECT_EQ(texte_mit({dir.path(), ZUB_TEST_LOCALEDIR}), kEnglisch) << inhalt.size() << " bytes";
  }
}

TEST(Catalogue, TheBuildsCatalogueTranslates) {
  EXPECT_EQ(texte_mit({ZUB_TEST_LOCALEDIR}), kEnglisch);
}

TEST(Fill, PutsThePartsInOrder) {
  EXPECT_EQ(fill("%s ist belegt (Prozess %s) !", {"/dev/parport0", "42"}),
            "/dev/parport0 ist belegt (Prozess 42) !");
  // A part is taken as it is, a "%s" in it too; "%%" is a percent sign; a placeholder without a
  // part stays.
  EXPECT_EQ(fill("%s: 100%% von %s", {"%s", "x"}), "%s: 100% von x");
  EXPECT_EQ(fill("a %s b %s", {"1"}), "a 1 b %s");
  EXPECT_EQ(fill("ohne", {"x"}), "ohne");
}

TEST(EnglishTexts, CommonMessages) {
  EXPECT_EQ(dezimal_komma(0.842, 2), "0,84");
  test::EnglishTexts en;
  EXPECT_EQ(dezimal_komma(0.842, 2), "0.84");
  EXPECT_EQ(fehlergrund(ENOENT, Zugriff::Lesen), "no such file");
  EXPECT_EQ(fehlergrund(ENOENT, Zugriff::Schreiben), "no such directory");
  EXPECT_EQ(fehlergrund(EEXIST, Zugriff::Schreiben), "a directory of this name is in the way");
  EXPECT_EQ(fill(meldung::kBelegtVon, {"/dev/parport0", "42"}),
            "/dev/parport0 is in use (process 42)!");
  EXPECT_EQ(std::string(meldung::kSeitenGeschrieben), "Pages written: %zu, already right: %zu.");
  test::TempDir dir;
  std::ofstream(dir / "gross.txt") << std::string(100, 'x');
  std::string bytes, fehler;
  EXPECT_FALSE(datei_lesen(dir / "gross.txt", bytes, &fehler, 10));
  EXPECT_EQ(fehler, (dir / "gross.txt").string() + ": larger than 10 bytes");
}

}  // namespace
}  // namespace zub

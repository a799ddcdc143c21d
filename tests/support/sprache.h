// SPDX-License-Identifier: GPL-3.0-or-later
// The English texts for one test: the catalogue the build compiled (build/locale), German again
// at the end of the scope.
#pragma once

#include "common/message.h"

namespace zub::test {

class EnglishTexts {
 public:
  EnglishTexts() { use_language(Language::English, {ZUB_TEST_LOCALEDIR}); }
  ~EnglishTexts() { use_language(Language::German, {}); }
  EnglishTexts(const EnglishTexts&) = delete;
  EnglishTexts& operator=(const EnglishTexts&) = delete;
};

}  // namespace zub::test

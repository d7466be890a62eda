// CharacterBreaks: the one ICU iterator over user-perceived characters
// (extended grapheme clusters, root locale) that text counting shares.
// Creating an iterator loads ICU's break rules, so it is created once on
// first use and each caller rebinds it with setText(). Main thread only.
#pragma once

#include <unicode/brkiter.h>

namespace platform {

icu::BreakIterator& characterBreaks();

}  // namespace platform

#include "platform/CharacterBreaks.h"

#include <QtGlobal>

#include <unicode/locid.h>

#include <memory>

namespace platform {

icu::BreakIterator& characterBreaks() {
  static std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(),
                                                    status));
    Q_ASSERT(U_SUCCESS(status) && made);
    return made;
  }();
  return *it;
}

}  // namespace platform

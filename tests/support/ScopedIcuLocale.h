// ScopedIcuLocale: sets ICU's default locale (which decides digit grouping)
// for the life of the object.
#pragma once

#include <unicode/locid.h>

class ScopedIcuLocale {
 public:
  explicit ScopedIcuLocale(const char* name) : old_(icu::Locale::getDefault()) {
    set(icu::Locale(name));
  }
  ~ScopedIcuLocale() { set(old_); }

 private:
  static void set(const icu::Locale& l) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(l, status);
  }
  icu::Locale old_;
};

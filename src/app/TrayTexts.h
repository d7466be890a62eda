// TrayTexts: every text of the tray item — its label and the rows of its
// menu — as plain functions of the model's values, so they are tested
// without a display. Numbers follow `locale` (ICU; the process default is
// the user's locale from LANG/LC_*).
//
// Speeds are whole words per minute cut toward zero, in plain digits; word
// counts carry the locale's digit grouping, except the label's compact form.
#pragma once

#include <QString>

#include <unicode/locid.h>

#include <cstdint>

// The tray label: the live speed as "<n> wpm" when `showsWPM`, else
// `menuWords` in the locale's short compact notation ("1.2K" for 1234 in
// en_US).
QString trayLabel(bool showsWPM, double liveWPM, int64_t menuWords,
                  const icu::Locale& locale = icu::Locale::getDefault());

// Menu row 1: "<words> words today · <avg> wpm avg".
QString summaryRowText(int64_t menuWords, double averageWPM,
                       const icu::Locale& locale = icu::Locale::getDefault());
// Menu row 2: "Best test · <wpm> wpm".
QString bestTestRowText(double wpm);
// Menu row 6: "Mini Test", then three spaces and the shortcut when there is
// one (`shortcutDisplay` empty: none).
QString miniTestRowText(const QString& shortcutDisplay);

// TextRules: the Unicode rules that cut typed text into words. A "character"
// here is a user-perceived character (an extended grapheme cluster), so "é"
// typed as e + combining accent is one character, as is an emoji sequence.
//
//   lower-casing:   the full Unicode lower-case mapping, independent of the
//                   user's language (Turkish İ lower-cases the same everywhere)
//   word character: a cluster whose first scalar is Alphabetic or has a
//                   Numeric_Type (decimal, digit, numeric), or the apostrophe
//                   U+0027 alone; everything else ends a word
//   word identity:  canonical equivalence; a word is kept in its composed
//                   form (NFC), so "é" typed as one scalar or as e + accent
//                   counts as the same word
//
// Main thread only (one break iterator is reused across calls).
#pragma once

#include <QString>

#include <functional>

namespace textrules {

QString lower(const QString& text);

// Calls f(cluster) for each grapheme cluster of `text`, in order.
void forEachCluster(const QString& text,
                    const std::function<void(QStringView)>& f);

bool isWordCharacter(QStringView cluster);

// The composed (NFC) form of `text`.
QString canonical(QStringView text);

// `text` without its last grapheme cluster (empty text stays empty).
QString dropLastCluster(const QString& text);

}  // namespace textrules

#include "store/TextRules.h"

#include "platform/CharacterBreaks.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

namespace textrules {

namespace {

icu::UnicodeString toIcu(QStringView s) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()),
                            static_cast<int32_t>(s.size()));
}

// A single UTF-16 unit that is not a surrogate is always one whole cluster,
// which is what nearly every key-down types; skip the iterator for it.
bool isSingleUnit(QStringView s) {
  return s.size() == 1 && !s.front().isSurrogate();
}

}  // namespace

QString lower(const QString& text) {
  icu::UnicodeString u = toIcu(text);
  u.toLower(icu::Locale::getRoot());
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

void forEachCluster(const QString& text,
                    const std::function<void(QStringView)>& f) {
  if (text.isEmpty()) return;
  if (isSingleUnit(text)) {
    f(text);
    return;
  }
  // Boundaries first, then the calls: `f` may use the shared iterator too.
  icu::UnicodeString u = toIcu(text);
  icu::BreakIterator& it = platform::characterBreaks();
  it.setText(u);
  std::vector<int32_t> bounds;
  for (int32_t b = it.first(); b != icu::BreakIterator::DONE; b = it.next())
    bounds.push_back(b);
  for (size_t i = 1; i < bounds.size(); ++i)
    f(QStringView(text).mid(bounds[i - 1], bounds[i] - bounds[i - 1]));
}

bool isWordCharacter(QStringView cluster) {
  if (cluster.isEmpty()) return false;
  if (cluster == u"'") return true;
  UChar32 c = cluster[0].unicode();
  if (cluster.size() > 1 && cluster[0].isHighSurrogate() &&
      cluster[1].isLowSurrogate())
    c = static_cast<UChar32>(QChar::surrogateToUcs4(cluster[0], cluster[1]));
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

QString canonical(QStringView text) {
  // Below U+0300 every character is its own composed form and composes with
  // nothing: most words need no normalizer.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; }))
    return text.toString();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text.toString();
  const icu::UnicodeString composed = nfc->normalize(toIcu(text), status);
  if (U_FAILURE(status)) return text.toString();
  return QString(reinterpret_cast<const QChar*>(composed.getBuffer()), composed.length());
}

QString dropLastCluster(const QString& text) {
  if (text.isEmpty()) return text;
  icu::UnicodeString u = toIcu(text);
  icu::BreakIterator& it = platform::characterBreaks();
  it.setText(u);
  it.last();
  const int32_t start = it.previous();
  return text.left(start == icu::BreakIterator::DONE ? 0 : start);
}

}  // namespace textrules

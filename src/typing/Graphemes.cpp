#include "typing/Graphemes.h"

#include "platform/CharacterBreaks.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>


namespace {

icu::UnicodeString toIcu(const QString& s) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(s.constData()),
                            static_cast<int32_t>(s.size()));
}

// ASCII without CR splits into one character per code unit (CR LF is the only
// ASCII pair that forms one cluster) and is its own canonical form.
bool isPlainAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80 || c.unicode() == u'\r') return false;
  return true;
}

}  // namespace

std::vector<QString> graphemes(const QString& s) {
  std::vector<QString> out;
  if (isPlainAscii(s)) {
    out.reserve(s.size());
    for (QChar c : s) out.emplace_back(c);
    return out;
  }
  icu::BreakIterator& it = platform::characterBreaks();
  const icu::UnicodeString text = toIcu(s);
  it.setText(text);
  int32_t from = it.first();
  for (int32_t to = it.next(); to != icu::BreakIterator::DONE;
       from = to, to = it.next())
    out.push_back(s.mid(from, to - from));
  return out;
}

int64_t graphemeCount(const QString& s) {
  if (isPlainAscii(s)) return s.size();
  icu::BreakIterator& it = platform::characterBreaks();
  const icu::UnicodeString text = toIcu(s);
  it.setText(text);
  int64_t n = 0;
  it.first();
  while (it.next() != icu::BreakIterator::DONE) ++n;
  return n;
}

bool canonicallyEqual(const QString& a, const QString& b) {
  if (a == b) return true;
  if (isPlainAscii(a) && isPlainAscii(b)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return false;
  const icu::UnicodeString na = nfd->normalize(toIcu(a), status);
  const icu::UnicodeString nb = nfd->normalize(toIcu(b), status);
  return U_SUCCESS(status) && na == nb;
}

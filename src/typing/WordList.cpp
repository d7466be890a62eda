// The words of the typing test: 207 distinct common English words, lower-case
// letters a to z only.
#include "typing/TypingTest.h"

#include <QRegularExpression>

namespace {
// Words are separated by single spaces; wordList splits on any whitespace and drops empty parts.
const char kWords[] =
    "the be of and a to in he have it that for they with as not on she at by "
    "this we you do but from or which one would all will there say who make "
    "when can more if no man out other so what time up go about than into "
    "could state only new year some take come these know see use get like "
    "then first any work now may such give over think most even find day also "
    "after way many must look before great back through long where much "
    "should well people down own just because good each those feel seem how "
    "high too place little world very still nation hand old life tell write "
    "become here show house both between need mean call develop under last "
    "right move thing general school never same another begin while number "
    "part turn real leave might want point form off child few small since "
    "against ask late home interest large person end open public follow "
    "during present without again hold govern around possible head consider "
    "word program problem however lead system set order eye plan run keep "
    "face fact group play stand increase early course change help line light "
    "water night sound music power city story";
}  // namespace

// Built once on the first call and shared by every later one.
const QStringList& TypingTest::wordList() {
  static const QStringList list = QString::fromLatin1(kWords).split(
      QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return list;
}

// Returns n words drawn with replacement, and an n of zero or below gives an empty list.
QStringList TypingTest::randomWords(int n, std::mt19937_64& random) {
  QStringList batch;
  if (n <= 0) return batch;
  const QStringList& list = wordList();
  // uniform_int_distribution rejects out-of-range draws, so every index is
  // equally likely.
  std::uniform_int_distribution<qsizetype> pick(0, list.size() - 1);
  batch.reserve(n);
  while (batch.size() < n) {
    const QString& w = list[pick(random)];
    // A draw equal to the previous word is drawn again, so no word follows itself, though it may
    // come back later in the batch.
    if (!batch.isEmpty() && batch.last() == w) continue;
    batch.append(w);
  }
  return batch;
}

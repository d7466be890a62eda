/*
 * Drives TypingTest through EngineFixture's manual clock and seeded words, typing keys and calling
 * tick() by hand rather than letting the 50 ms timer run, so counts, samples and speeds can be
 * checked as exact numbers. Speeds are characters over five per minute. Samples fall on whole
 * seconds with ids from 1. Table-driven tests build a fresh TypingTest for each case, so no state
 * carries over. WordList and RandomWords check the static word supply without the fixture.
 */
#include "EngineFixture.h"

#include "typing/Graphemes.h"

#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>
#include <map>

namespace {

using Engine = EngineFixture;

TEST_F(Engine, StartsIdleWithFreshWordsAndTheDefaultLength) {
  auto t = makeTest("testDuration", 30);
  EXPECT_EQ(t->duration(), 30);
  EXPECT_EQ(t->words().size(), 120);
  EXPECT_EQ(t->typed(), QStringList{QString()});
  // No keys yet: start is unset, remaining equals the length, wpm is 0 and accuracy reads 100.
  EXPECT_FALSE(t->start());
  EXPECT_FALSE(t->running());
  EXPECT_EQ(t->remaining(), 30);
  EXPECT_EQ(t->wpm(), 0);
  EXPECT_EQ(t->liveAccuracy(), 100);
  EXPECT_FALSE(defaults_->contains(QStringLiteral("testDuration")))
      << "the first reading neither stores nor restarts";
}

// Only an int64 value is taken, even the largest one; a string, a double, a bool or an empty value
// all fall back to 15.
TEST_F(Engine, StoredLengthIsTakenOnlyWhenItIsAnInteger) {
  struct Case {
    platform::DefaultsValue stored;
    int64_t expected;
  } cases[] = {
      {int64_t{60}, 60},
      {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
      {QStringLiteral("60"), 15},
      {60.0, 15},
      {true, 15},
      {std::monostate{}, 15},
  };
  for (const Case& c : cases) {
    defaults_->setValue(QStringLiteral("miniDuration"), c.stored);
    auto t = makeTest("miniDuration", 15);
    EXPECT_EQ(t->duration(), c.expected) << "stored index " << c.stored.index();
    EXPECT_EQ(t->remaining(), c.expected) << "before the start it is the length";
  }
}

TEST_F(Engine, SettingTheLengthStoresItAndRestartsEvenWhenUnchanged) {
  auto t = makeTest();
  typeText(*t, QStringLiteral("ab"));
  ASSERT_TRUE(t->running());
  int published = 0;
  QObject::connect(t.get(), &TypingTest::durationChanged, [&] { ++published; });
  // Same value as before, yet it still publishes once, stores the value and throws away the typed
  // "ab".
  t->setDuration(30);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(defaults_->integer(QStringLiteral("testDuration")), 30);
  EXPECT_FALSE(t->start());
  EXPECT_EQ(t->typed(), QStringList{QString()});
  EXPECT_EQ(t->keystrokes(), 0);
  t->setDuration(60);
  EXPECT_EQ(makeTest()->duration(), 60) << "a new instance reads it back";
}

TEST(WordList, HoldsTheTwoHundredSevenDistinctLowerCaseWords) {
  const QStringList& list = TypingTest::wordList();
  ASSERT_EQ(list.size(), 207);
  EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), 207);
  EXPECT_EQ(list.first(), "the");
  EXPECT_EQ(list[100], "good");
  EXPECT_EQ(list.last(), "story");
  for (const QString& w : list)
    for (QChar c : w) EXPECT_TRUE(c >= 'a' && c <= 'z') << w.toStdString();
}

TEST(RandomWords, NoWordFollowsItselfAndEveryWordIsDrawnAlike) {
  std::mt19937_64 random(42);
  // Zero or negative counts give an empty list, not an error.
  EXPECT_TRUE(TypingTest::randomWords(0, random).isEmpty());
  EXPECT_TRUE(TypingTest::randomWords(-3, random).isEmpty());

  // 62,100 draws, 300 expected per word; with a standard deviation near 17, the 220..380 band is
  // about 4.6 deviations wide each way.
  const int n = 207 * 300;
  const QStringList batch = TypingTest::randomWords(n, random);
  ASSERT_EQ(batch.size(), n);
  std::map<QString, int> counts;
  for (qsizetype i = 0; i < batch.size(); ++i) {
    if (i > 0) {
      ASSERT_NE(batch[i], batch[i - 1]) << "at " << i;
    }
    ++counts[batch[i]];
  }
  // 300 expected per word; a biased or truncated draw (e.g. a modulo over a
  // small range, or a list cut short) leaves words far off or missing.
  ASSERT_EQ(counts.size(), 207u);
  for (const auto& [word, count] : counts) {
    EXPECT_GT(count, 220) << word.toStdString();
    EXPECT_LT(count, 380) << word.toStdString();
  }
}

TEST_F(Engine, BlankOnAnEmptyWordChangesNothing) {
  auto t = makeTest();
  t->type(QStringLiteral(" "));
  // A blank on an empty word neither starts the clock nor counts as a keystroke.
  EXPECT_FALSE(t->start());
  EXPECT_EQ(t->keystrokes(), 0);
  EXPECT_EQ(t->secErrors(), 0);
  EXPECT_EQ(t->typed().size(), 1);

  typeCorrect(*t, static_cast<int>(t->words()[0].size()) + 1);  // word + blank
  ASSERT_EQ(t->typed().size(), 2);
  const int64_t keys = t->keystrokes();
  // The current word is empty again after the word and its blank, so this blank is ignored the
  // same way.
  t->type(QStringLiteral(" "));
  EXPECT_EQ(t->keystrokes(), keys) << "a blank right after a blank";
  EXPECT_EQ(t->typed().size(), 2);
}

TEST_F(Engine, FirstCharacterStartsTheClockAndTheTimer) {
  auto t = makeTest();
  auto* timer = t->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  clock_.set(1'000'000.25);
  typeCorrect(*t, 1);
  EXPECT_EQ(t->start(), 1'000'000.25);
  EXPECT_TRUE(t->running());
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 50);
  EXPECT_EQ(t->elapsed(), 0);
  // One correct character of the word in progress over m = 1 second.
  EXPECT_DOUBLE_EQ(t->wpm(), 1 / 5.0 / (1 / 60.0));
  EXPECT_DOUBLE_EQ(t->raw(), 12.0);
}

TEST_F(Engine, ATargetWordTakesAtMostTenExtraCharacters) {
  auto t = makeTest();
  const auto length = t->words()[0].size();
  typeText(*t, QString(length + 10, QChar('x')));
  EXPECT_EQ(t->keystrokes(), length + 10);
  // The word already holds length + 10 characters, so further non-blank keys are dropped.
  t->type(QStringLiteral("x"));
  t->type(QStringLiteral("y"));
  EXPECT_EQ(t->keystrokes(), length + 10) << "uncounted beyond the cap";
  EXPECT_EQ(t->typed()[0].size(), length + 10) << "and not kept";
  t->type(QStringLiteral(" "));
  EXPECT_EQ(t->keystrokes(), length + 11) << "the blank still ends the word";
}

TEST_F(Engine, CountsRightAndWrongKeystrokesByPosition) {
  auto t = makeTest();
  const QString target = t->words()[0];
  // Right first letter, wrong second, then the blank on a wrong word.
  t->type(QString(target[0]));
  t->type(QStringLiteral("#"));
  // The blank ends a word that does not match its target, so it counts as an error too: 3 keys, 1
  // right, 2 wrong, and 1/3 = 33.3 shows as 33.
  t->type(QStringLiteral(" "));
  EXPECT_EQ(t->keystrokes(), 3);
  EXPECT_EQ(t->correctKeys(), 1);
  EXPECT_EQ(t->secErrors(), 2);
  EXPECT_EQ(t->liveAccuracy(), 33) << "truncated, not rounded";
  typeText(*t, t->words()[1] + " ");
  // A correct word and its blank each add to the right count.
  EXPECT_EQ(t->correctKeys(), 1 + t->words()[1].size() + 1);
}

// Character counts for the first word typed in several ways, with the first
// target of length L (every word of the list has at least one letter).
TEST_F(Engine, CharacterCountsFollowEveryWordTyped) {
  // Expected counts in order: correct, incorrect, extra, missed, the characters of words matching
  // their target so far (with the blank once finished), and all typed characters including blanks.
  // Missed letters appear only once a short word is finished. The capital case shows that
  // comparison is case-sensitive.
  struct Case {
    const char* name;
    QString (*typed)(const QString& target);
    bool finishWord;
    CharStats (*expected)(int64_t L);
  } cases[] = {
      {"whole word, finished",
       [](const QString& w) { return w; }, true,
       [](int64_t L) { return CharStats{L, 0, 0, 0, L + 1, L + 1}; }},
      {"whole word, in progress",
       [](const QString& w) { return w; }, false,
       [](int64_t L) { return CharStats{L, 0, 0, 0, L, L}; }},
      {"first letter, finished early",
       [](const QString& w) { return w.left(1); }, true,
       [](int64_t L) { return CharStats{1, 0, 0, L - 1, 0, 2}; }},
      {"first letter, in progress",
       [](const QString& w) { return w.left(1); }, false,
       [](int64_t) { return CharStats{1, 0, 0, 0, 1, 1}; }},
      {"two extra letters, finished",
       [](const QString& w) { return w + "zz"; }, true,
       [](int64_t L) { return CharStats{L, 0, 2, 0, 0, L + 3}; }},
      {"two extra letters, in progress",
       [](const QString& w) { return w + "zz"; }, false,
       [](int64_t L) { return CharStats{L, 0, 2, 0, 0, L + 2}; }},
      {"wrong letters all through, in progress",
       [](const QString& w) { return QString(w.size(), QChar('#')); }, false,
       [](int64_t L) { return CharStats{0, L, 0, 0, 0, L}; }},
      {"capital first letter, finished",
       [](const QString& w) { return w.left(1).toUpper() + w.mid(1); }, true,
       [](int64_t L) { return CharStats{L - 1, 1, 0, 0, 0, L + 1}; }},
  };
  // One fresh test per case, so only the first word is ever typed.
  for (const Case& c : cases) {
    auto t = makeTest();
    const QString target = t->words()[0];
    typeText(*t, c.typed(target));
    if (c.finishWord) t->type(QStringLiteral(" "));
    EXPECT_EQ(t->charStats(), c.expected(target.size())) << c.name;
  }
}

TEST_F(Engine, CharactersAreGraphemeClustersComparedCanonically) {
  // Counts are in grapheme clusters: e plus a combining accent is one character, and CR LF is one
  // character.
  EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301x")), 2);
  EXPECT_EQ(graphemes(QStringLiteral("a\r\nb")).size(), 3u);
  EXPECT_EQ(graphemeCount(QStringLiteral("\U0001F44D\U0001F3FD")), 1);
  EXPECT_TRUE(canonicallyEqual(QStringLiteral("\u00E9"), QStringLiteral("e\u0301")));
  EXPECT_FALSE(canonicallyEqual(QStringLiteral("e"), QStringLiteral("e\u0301")));

  auto t = makeTest();
  const QString target = t->words()[0];
  // A combining mark joins the letter before it: one character, two keys.
  t->type(QStringLiteral("q"));
  t->type(QStringLiteral("\u0301"));
  EXPECT_EQ(t->keystrokes(), 2);
  // If the target starts with q, the q key is right and only the mark makes it wrong; otherwise
  // both keys are errors.
  EXPECT_EQ(t->secErrors(), target[0] == 'q' ? 1 : 2);
  const CharStats s = t->charStats();
  EXPECT_EQ(s.totalTyped, 1);
  EXPECT_EQ(s.incorrect, 1);
  // Ten more characters still fit: the cap counts characters, not code units.
  typeText(*t, QString(target.size() + 9, QChar('z')));
  EXPECT_EQ(t->keystrokes(), 2 + target.size() + 9);
  t->type(QStringLiteral("z"));
  EXPECT_EQ(t->keystrokes(), 2 + target.size() + 9);
  // Deleting removes the whole character with its mark.
  t->backspace(false);
  t->backspace(false);
  // Each backspace removes one character: size + 10 becomes size + 8.
  EXPECT_EQ(graphemeCount(t->typed()[0]), target.size() + 8);
}

TEST_F(Engine, DeletingFollowsTheWordRules) {
  // Each case types a finished previous word, then some text into the current word, then deletes
  // once. The keystroke, correct and error counts must not change, because deleting never takes
  // back counted keys.
  struct Case {
    const char* name;
    bool previousRight;   // the finished word before was typed correctly
    QString inProgress;   // typed into the current word
    bool word;            // delete the whole word
    qsizetype typedCount; // afterwards
    QString (*current)(const QString& previousTyped);
  } cases[] = {
      {"one character", false, "ab", false, 2, [](const QString&) { return QString("a"); }},
      {"whole word", false, "ab", true, 2, [](const QString&) { return QString(); }},
      {"step back into a wrong word", false, "", false, 1,
       [](const QString& prev) { return prev; }},
      {"step back and empty it", false, "", true, 1,
       [](const QString&) { return QString(); }},
      {"a right word is locked", true, "", false, 2,
       [](const QString&) { return QString(); }},
      {"locked also for the whole word", true, "", true, 2,
       [](const QString&) { return QString(); }},
  };
  for (const Case& c : cases) {
    auto t = makeTest();
    // "zq" gives a wrong finished word to step back into; the right case uses the real target.
    const QString prev = c.previousRight ? t->words()[0] : QStringLiteral("zq");
    typeText(*t, prev + " " + c.inProgress);
    const int64_t keys = t->keystrokes(), right = t->correctKeys();
    const int64_t errors = t->secErrors();
    t->backspace(c.word);
    EXPECT_EQ(t->typed().size(), c.typedCount) << c.name;
    // Stepping back from an empty word reopens a wrong previous word with its text. A correctly
    // finished word stays locked, and the current word stays empty.
    EXPECT_EQ(t->typed().last(), c.current(prev)) << c.name;
    EXPECT_EQ(t->keystrokes(), keys) << c.name;
    EXPECT_EQ(t->correctKeys(), right) << c.name;
    EXPECT_EQ(t->secErrors(), errors) << c.name;
  }
}

TEST_F(Engine, DeletingBeforeTheStartOrAfterTheEndDoesNothing) {
  auto t = makeTest();
  // Before the first key there is nothing to delete, and deleting does not start the clock.
  t->backspace(true);
  EXPECT_EQ(t->typed(), QStringList{QString()});
  EXPECT_FALSE(t->start());

  t->setDuration(2);
  typeText(*t, QStringLiteral("zz zz"));
  run(*t, 2);
  ASSERT_TRUE(t->finished());
  const QStringList typed = t->typed();
  t->backspace(false);
  t->backspace(true);
  // Once finished, edits and keys are ignored, and a later tick adds no time and no samples.
  t->type(QStringLiteral("a"));
  EXPECT_EQ(t->typed(), typed);
  const double elapsed = t->elapsed();
  const auto samples = t->samples();
  clock_.advance(5);
  t->tick();
  EXPECT_EQ(t->elapsed(), elapsed);
  EXPECT_EQ(t->samples(), samples);
}

TEST_F(Engine, WordsAreRefilledWhenTheEightySecondWordBegins) {
  auto t = makeTest();
  const QStringList first = t->words();
  // With the 81st word in progress, 120 - 80 = 40 words remain from the current one, so no refill
  // yet.
  finishWordsUpTo(*t, 80);  // word 81 (index 80) in progress
  EXPECT_EQ(t->words().size(), 120);
  finishWordsUpTo(*t, 81);  // word 82 in progress: 120 - 82 + 1 = 39 left
  // At 39 remaining, 80 more words are appended after the existing ones. The loop from 121 also
  // checks the seam at 120, so no word repeats the one before it across the join.
  ASSERT_EQ(t->words().size(), 200);
  EXPECT_EQ(t->words().mid(0, 120), first);
  for (qsizetype i = 121; i < 200; ++i)
    EXPECT_NE(t->words()[i], t->words()[i - 1]);
  finishWordsUpTo(*t, 161);  // 200 - 162 + 1 = 39
  EXPECT_EQ(t->words().size(), 280);
  // The same rule holds at every later refill: at least 39 words stay ahead of the one being
  // typed.
  EXPECT_GT(t->words().size(), t->typed().size() + 38);
}

TEST_F(Engine, AThirtySecondTestTakesThirtySamplesThenFinishes) {
  auto t = makeTest();
  ASSERT_EQ(t->duration(), 30);
  typeCorrect(*t, 1);
  auto* timer = t->findChild<QTimer*>();
  int ticks = 0;
  const double start = *t->start();
  while (!t->finished() && ticks < 1000) {
    ++ticks;
    clock_.set(start + ticks * 0.05);
    t->tick();
    if (!t->finished()) typeCorrect(*t, 1);  // one key every 0.05 s
  }
  ASSERT_TRUE(t->finished());
  // 30 s at 0.05 s per tick is 600 ticks. The test finishes on the last tick and stops the timer.
  EXPECT_EQ(ticks, 600);
  EXPECT_FALSE(timer->isActive());
  ASSERT_EQ(t->samples().size(), 30u);
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(t->samples()[i].id, int64_t(i + 1));
  EXPECT_EQ(t->elapsed(), 30);
  EXPECT_EQ(t->remaining(), 0);
  // One key every tick: 20 a second, 240 raw words per minute each second.
  for (const TestSample& sample : t->samples())
    EXPECT_DOUBLE_EQ(sample.raw, 240) << sample.id;
  EXPECT_DOUBLE_EQ(t->consistency(), 100);
}

TEST_F(Engine, ALateTickAddsEveryMissingSecond) {
  auto t = makeTest();
  typeText(*t, QStringLiteral("zz zz"));  // 5 characters, 2 wrong words ...
  clock_.advance(3.5);
  t->tick();
  // A single tick 3.5 s late fills the three whole seconds it passed.
  ASSERT_EQ(t->samples().size(), 3u);
  const TestSample& first = t->samples()[0];
  EXPECT_EQ(first.id, 1);
  // All 5 keys fall in the first second: 5 / 5 * 60 = 60 raw. Its errors are every wrong key so
  // far, and the later seconds get zeros.
  EXPECT_DOUBLE_EQ(first.raw, 5 / 5.0 * 60);
  EXPECT_EQ(first.errors, t->keystrokes() - t->correctKeys());
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(t->samples()[i].id, int64_t(i + 1));
    EXPECT_EQ(t->samples()[i].raw, 0);
    EXPECT_EQ(t->samples()[i].errors, 0);
  }
  EXPECT_EQ(t->secErrors(), 0);
  EXPECT_EQ(t->lastRaw(), 5);
  EXPECT_DOUBLE_EQ(t->elapsed(), 3.5);
  // The per-second error count restarts at 0 after a sample; remaining is 30 - 3.5 = 26.5, counted
  // up to 27.
  EXPECT_EQ(t->remaining(), 27);

  clock_.advance(100);
  t->tick();
  // A tick far past the end adds only the missing seconds up to the length and caps elapsed at 30.
  EXPECT_EQ(t->samples().size(), 30u) << "never more than the duration";
  EXPECT_EQ(t->elapsed(), 30);
  EXPECT_TRUE(t->finished());
}

TEST_F(Engine, SampleSpeedIsNetOverTheTestSoFar) {
  auto t = makeTest();
  const QString w0 = t->words()[0];
  typeText(*t, w0 + " ");
  run(*t, 1);
  typeText(*t, QStringLiteral("zz "));
  run(*t, 1);
  ASSERT_EQ(t->samples().size(), 2u);
  const double right = w0.size() + 1;
  // wpm is cumulative: the same correct characters over 1 and then 2 minutes-of-seconds, so the
  // second sample halves.
  EXPECT_DOUBLE_EQ(t->samples()[0].wpm, right / 5 / (1 / 60.0));
  EXPECT_DOUBLE_EQ(t->samples()[1].wpm, right / 5 / (2 / 60.0));
  EXPECT_EQ(t->samples()[0].errors, 0);
  // "zz " is three wrong keys, the blank included, because the word is wrong.
  EXPECT_EQ(t->samples()[1].errors, 3);
  EXPECT_DOUBLE_EQ(t->wpm(), right / 5 / (2 / 60.0));
  // Raw counts the 3 wrong keys as well, over the same 2 seconds.
  EXPECT_DOUBLE_EQ(t->raw(), (right + 3) / 5 / (2 / 60.0));
}

TEST_F(Engine, DeletingMoreThanTypedInASecondGivesANegativeRawSample) {
  auto t = makeTest();
  typeText(*t, QStringLiteral("zzzzzz"));
  run(*t, 1);
  for (int i = 0; i < 4; ++i) t->backspace(false);
  run(*t, 1);
  ASSERT_EQ(t->samples().size(), 2u);
  EXPECT_DOUBLE_EQ(t->samples()[0].raw, 72);
  // Six keys give 6 / 5 * 60 = 72. The next second removes four characters and types none: -4 / 5
  // * 60 = -48.
  EXPECT_DOUBLE_EQ(t->samples()[1].raw, -4 / 5.0 * 60);
}

// Consistency over the raw samples made by typing k correct characters in
// each second (12 raw words per minute per character).
TEST_F(Engine, ConsistencyIsOneHundredLessTheVariationOfRawSpeed) {
  // Raw per second is 12·k, so {10, 5, 5} gives 120, 60, 60: a mean of 80, a population sd of
  // 28.28, and 100 - 35.36 = 64.64. {10, 0, 0, 0} has an sd of 52 over a mean of 30, which goes
  // below 0 and is cut to 0. With no samples, one sample or a mean of 0, the result is 0.
  struct Case {
    std::vector<int> perSecond;
    double expected;
  } cases[] = {
      {{}, 0},
      {{5}, 0},                  // a single sample
      {{0, 0, 0}, 0},            // all raw samples 0
      {{5, 5}, 100},
      {{5, 0}, 0},               // sd equals the mean
      {{10, 0, 0, 0}, 0},        // below 0 is cut to 0
      {{10, 5, 5}, 100 - std::sqrt(2.0 / 9) / (4.0 / 3) * 100},  // population sd
  };
  for (const Case& c : cases) {
    auto t = makeTest();
    typeCorrect(*t, 1);
    // The key starts the test and its deletion leaves no characters, so each second's raw comes
    // only from the k keys typed in it.
    t->backspace(false);  // started, nothing typed
    for (int k : c.perSecond) {
      typeCorrect(*t, k);
      run(*t, 1);
    }
    ASSERT_EQ(t->samples().size(), c.perSecond.size());
    EXPECT_NEAR(t->consistency(), c.expected, 1e-9) << c.perSecond.size();
  }
}

TEST_F(Engine, RestartAbandonsTheTestWithoutAResult) {
  auto t = makeTest();
  typeCorrect(*t, 8);
  run(*t, 2.5);
  const QStringList before = t->words();
  t->restart();
  EXPECT_FALSE(t->start());
  EXPECT_FALSE(t->findChild<QTimer*>()->isActive());
  EXPECT_EQ(t->elapsed(), 0);
  EXPECT_TRUE(t->samples().empty());
  // Every counter is back to zero, so the sum is 0 only if each one is.
  EXPECT_EQ(t->keystrokes() + t->correctKeys() + t->secErrors() + t->lastRaw(), 0);
  EXPECT_NE(t->words(), before);
  EXPECT_TRUE(t->results().empty());
  EXPECT_FALSE(defaults_->contains(QStringLiteral("testResults")));
  // Idle after a restart: ticks neither start the clock nor finish a test.
  run(*t, 40);
  EXPECT_FALSE(t->finished()) << "ticks while idle do nothing";
}

TEST_F(Engine, RemainingCountsWholeSecondsUp) {
  auto t = makeTest();
  typeCorrect(*t, 1);
  struct Case { double at; int64_t remaining; } cases[] = {
      {0, 30}, {0.05, 30}, {0.95, 30}, {1.0, 29}, {10.2, 20}, {29.95, 1}, {30, 0}};
  const double start = *t->start();
  for (const Case& c : cases) {
    clock_.set(start + c.at);
    t->tick();
    EXPECT_EQ(t->remaining(), c.remaining) << c.at;
  }
}

TEST_F(Engine, PublishedFieldsSignalTheirChanges) {
  auto t = makeTest();
  std::map<std::string, int> seen;
  auto count = [&](auto signal, const char* name) {
    QObject::connect(t.get(), signal, [&seen, name] { ++seen[name]; });
  };
  count(&TypingTest::typedChanged, "typed");
  count(&TypingTest::startChanged, "start");
  count(&TypingTest::elapsedChanged, "elapsed");
  count(&TypingTest::samplesChanged, "samples");
  count(&TypingTest::finishedChanged, "finished");
  count(&TypingTest::changed, "changed");
  // A 1 s test, then the counts are cleared so that the restart made by setDuration is not
  // counted.
  t->setDuration(1);
  seen.clear();
  typeCorrect(*t, 1);
  EXPECT_EQ(seen["start"], 1);
  EXPECT_EQ(seen["typed"], 1);
  run(*t, 1);
  EXPECT_EQ(seen["samples"], 1);
  EXPECT_EQ(seen["finished"], 1);
  // One second is 20 ticks of 0.05 s, each one publishing elapsed; the one sample and the finish
  // come once.
  EXPECT_EQ(seen["elapsed"], 20);
  EXPECT_GE(seen["changed"], 23);
}

}  // namespace

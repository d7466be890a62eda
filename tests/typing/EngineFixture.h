// A typing test on a temporary defaults file, a manual clock and a seeded
// word source, with helpers that type the target text or mistakes.
#pragma once

#include "platform/Defaults.h"
#include "support/ManualClock.h"
#include "typing/TypingTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() { defaults_ = makeDefaults(); }

  std::unique_ptr<platform::Defaults> makeDefaults() {
    return std::make_unique<platform::Defaults>(
        dir_.filePath(QStringLiteral("defaults.json")));
  }

  std::unique_ptr<TypingTest> makeTest(
      const char* key = "testDuration", int64_t fallback = 30,
      TypingTest* refresh = nullptr, uint64_t seed = 7) {
    return std::make_unique<TypingTest>(QString::fromLatin1(key), fallback,
                                        *defaults_, clock_,
                                        std::mt19937_64(seed), refresh);
  }

  // Types `text` one character (code unit) at a time.
  static void typeText(TypingTest& t, const QString& text) {
    for (QChar c : text) t.type(QString(c));
  }

  // The next `n` characters of the correct text: the rest of the word in
  // progress, a blank, the next word, ...
  static void typeCorrect(TypingTest& t, int n) {
    for (int i = 0; i < n; ++i) {
      const qsizetype cur = t.typed().size() - 1;
      const QString& target = t.words()[cur];
      const QString& done = t.typed()[cur];
      t.type(done.size() < target.size() ? QString(target[done.size()])
                                         : QStringLiteral(" "));
    }
  }

  // Types every word of the test correctly up to (not including) word `n`.
  static void finishWordsUpTo(TypingTest& t, qsizetype n) {
    while (t.typed().size() - 1 < n) {
      typeText(t, t.words()[t.typed().size() - 1]);
      t.type(QStringLiteral(" "));
    }
  }

  // Moves the clock on in 0.05 s steps, as the timer would, ticking after
  // each, for `seconds`.
  void run(TypingTest& t, double seconds) {
    const double from = clock_.now();
    const int steps = static_cast<int>(seconds / 0.05 + 0.5);
    for (int i = 1; i <= steps; ++i) {
      clock_.set(from + i * 0.05);
      t.tick();
    }
  }

  QTemporaryDir dir_;
  ManualClock clock_;
  std::unique_ptr<platform::Defaults> defaults_;
};

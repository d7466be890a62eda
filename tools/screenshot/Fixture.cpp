/*
 * Builds the fixture's data in a temporary directory and drives its engines. The constructor fills
 * the defaults file, saves fourteen days of statistics to stats.json and stores seven results
 * under testResults. It then builds the Store and two seeded TypingTest engines over these; the
 * mini engine also receives the main one. typeCorrect reads the current word and what has been
 * typed of it, run steps the fake clock in 50 ms ticks, and runWholeTest combines the two until
 * the engine reports finished.
 */
#include "Fixture.h"

#include "store/DayKey.h"
#include "store/StatsFile.h"
#include "typing/TestResult.h"

#include <QUuid>

#include <map>

Fixture::Fixture() {
  defaults_ = std::make_unique<platform::Defaults>(dir_.filePath("defaults.json"));

  // Fourteen days of typing, the busiest in the afternoon.
  std::map<QString, Day> days;
  for (int i = 0; i < 14; ++i) {
    Day d;
    // Over the first five days the scale runs 1, 3, 5, 2, 4, and the pattern repeats after that.
    const int64_t scale = 1 + (i * 7) % 5;
    d.chars = 4000 * scale;
    d.total = d.chars + 600 * scale;
    d.wordCount = d.chars / 5;
    d.sentences = d.wordCount / 12;
    d.active = 1200.0 * scale;
    d.peak = 60 + 3 * i;
    d.keys = {{0, 300 * scale}, {14, 420 * scale}, {49, 800 * scale}, {51, 90 * scale}};
    d.words.add("the", 40 * scale);
    d.words.add("and", 22 * scale);
    d.words.add("typing", 9 * scale);
    // Hours 9 to 17 each get a ninth of the total; any remainder is not assigned to an hour.
    for (int h = 9; h < 18; ++h) d.hours[h] = d.total / 9;
    days[daykey::at(clock_.now() - i * 86400.0)] = d;
  }
  const QString stats = dir_.filePath("stats.json");
  StatsFile(stats).save(days);

  // Results of both lengths, oldest first.
  std::vector<TestResult> results;
  const double speeds[] = {58, 61.5, 64, 59, 67.2, 63, 70.4};
  // Results are spaced an hour apart, from 7 h to 1 h before now. The entries at i = 2 and 5 are
  // 15 s tests, the rest 30 s.
  for (size_t i = 0; i < std::size(speeds); ++i)
    results.push_back({QUuid::createUuid(), clock_.now() - (7 - i) * 3600.0,
                       i % 3 == 2 ? 15 : 30, speeds[i], speeds[i] + 6, 96.5 + i * 0.3});
  defaults_->setData("testResults", *encodeResults(results));

  liveKeys_ = std::make_unique<LiveKeys>(clock_);
  store_ = std::make_unique<Store>(Store::Services{
      defaults_.get(), &login_, &tap_, liveKeys_.get(), &clock_, stats});
  test_ = std::make_unique<TypingTest>("testDuration", 30, *defaults_, clock_,
                                       std::mt19937_64(11));
  mini_ = std::make_unique<TypingTest>("miniDuration", 15, *defaults_, clock_,
                                       std::mt19937_64(12), test_.get());
}

Fixture::~Fixture() = default;

void Fixture::typeCorrect(TypingTest& t, int n) {
  for (int i = 0; i < n; ++i) {
    // The current word is the last entry of typed(). If it is shorter than its target, the next
    // target character is typed; otherwise a space is typed. For target "the": after "th" it types
    // "e", after "the" it types " ". So each of the `n` keys may be a space.
    const qsizetype cur = t.typed().size() - 1;
    const QString& target = t.words()[cur];
    const QString& done = t.typed()[cur];
    t.type(done.size() < target.size() ? QString(target[done.size()]) : QStringLiteral(" "));
  }
}

void Fixture::typeText(TypingTest& t, const QString& text) {
  for (QChar c : text) t.type(QString(c));
}

void Fixture::run(TypingTest& t, double seconds) {
  // Seconds are rounded to whole 50 ms ticks: 12.3 s gives 246 ticks.
  const int steps = static_cast<int>(seconds / 0.05 + 0.5);
  for (int i = 0; i < steps; ++i) {
    clock_.advance(0.05);
    t.tick();
  }
}

void Fixture::runWholeTest(TypingTest& t, int charsPerSecond, int errorEvery) {
  // The first key is typed before the loop, so the engine's clock is already running when time
  // starts to pass.
  typeCorrect(t, 1);
  for (int second = 1; !t.finished(); ++second) {
    // The per-second count cycles from cps − 1 through cps, cps + 1 and cps − 2. For 6, that is 5,
    // 6, 7, 4.
    typeCorrect(t, charsPerSecond + (second % 4) - 2);
    if (errorEvery > 0 && second % errorEvery == 0) {
      t.type("q");
      t.backspace(false);
    }
    run(t, 1.0);
  }
}

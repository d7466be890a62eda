// TypingTest: the model of one timed typing test. Holds the target words,
// what was typed for each, the clock, the per-second samples and the keystroke
// counters; derives speed, raw speed, accuracy and consistency; stores each
// finished test in the result list shared by every instance (TestResult.h).
// Knows nothing of windows: the key handler feeds it, views observe it.
// Main thread only.
//
// Two instances live in the process: `shared()` (length under "testDuration",
// default 30 s) for the test window, the Speed Test page and the menu, and the
// mini test's (length under "miniDuration", default 15 s), which is built with
// `refreshOnFinish` = &shared() so that its finished results reach the shared
// instance at once.
//
// Units: times and durations in seconds (wall-clock times since 1970-01-01
// UTC, from the injected Clock); speeds in words per minute, 5 characters per
// word; characters are grapheme clusters, compared by canonical equivalence.
//
// Invariants: `typed` is never empty; `words` is always longer than `typed`
// (at least 39 words lie ahead of the word in progress after each blank);
// 0 <= `elapsed` <= `duration`; `samples` holds at most `duration` entries with
// ids 1, 2, 3 ... without gaps.
//
// States: idle (no start) -> running (start set, 50 ms timer active) ->
// finished (`finished`, `last` set, timer stopped); restart() returns to idle
// from any state and leaves no result.
//
// Published fields: each has a getter and a change signal, emitted by every
// operation that assigns the field (restart() signals all of them, also when
// a value stays the same); `changed()` follows every one of those signals.
// While a change made inside an animation is being signalled, `animation()`
// names it, so that views can animate the transition it causes.
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "typing/TestKeys.h"
#include "typing/TestResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

class QTimer;

// One whole second of a running test; kept in memory only.
struct TestSample {
  int64_t id = 0;      // the second it closes, counted from 1
  double wpm = 0;      // net words per minute over the test up to that second
  double raw = 0;      // raw words per minute of that one second (may be < 0)
  int64_t errors = 0;  // wrong keystrokes in that second

  bool operator==(const TestSample&) const = default;
};

// Character counts over all words typed so far (see charStats()).
struct CharStats {
  int64_t correct = 0;           // typed characters equal to their target
  int64_t incorrect = 0;         // typed characters differing from their target
  int64_t extra = 0;             // typed beyond the target's length
  int64_t missed = 0;            // untyped characters of finished words
  int64_t correctWordChars = 0;  // characters (+ blank) of words typed right
  int64_t totalTyped = 0;        // every typed character, + 1 per finished word

  bool operator==(const CharStats&) const = default;
};

class TypingTest : public QObject {
  Q_OBJECT
 public:
  // The animation that wraps a published change (the views animate with it).
  enum class Animation {
    none,
    finishSpring,    // finish(): spring, response 0.45 s, damping 1
    restartEaseOut,  // restart by the key handler: ease-out, 0.2 s
  };

  // Reads the length under `durationKey` (integers only, else
  // `defaultDuration`, neither stored nor restarting), loads the stored
  // results and starts with fresh words. `random` draws the words.
  // `refreshOnFinish`: the instance whose `results` are reloaded after each
  // finish of this one (the shared instance, for the mini test's); null for
  // the shared instance itself.
  TypingTest(QString durationKey, int64_t defaultDuration,
             platform::Defaults& defaults, const platform::Clock& clock,
             std::mt19937_64 random, TypingTest* refreshOnFinish = nullptr,
             QObject* parent = nullptr);
  ~TypingTest() override;

  // The test window's instance on the real services, created on first use.
  static TypingTest& shared();
  // A word source seeded from the system's random device, for instances on
  // the real services.
  static std::mt19937_64 systemRandom();

  // The 207 distinct lower-case words the tests draw from.
  static const QStringList& wordList();
  // `n` words drawn uniformly from wordList(), never the same word twice in a
  // row within the batch; empty for n <= 0.
  static QStringList randomWords(int n, std::mt19937_64& random);
  // The stored list, oldest first; empty when absent, not data, or not
  // decodable.
  static std::vector<TestResult> loadResults(const platform::Defaults& defaults);

  // --- Published fields -----------------------------------------------------
  const QString& durationKey() const { return durationKey_; }
  // Length of a test in seconds.
  int64_t duration() const { return duration_; }
  // Every assignment (also of the same value) publishes, stores the integer
  // under durationKey() and restarts.
  void setDuration(int64_t seconds);
  // Target words; words()[i] is the target of typed()[i].
  const QStringList& words() const { return words_; }
  // What was typed per word; the last element is the word in progress.
  const QStringList& typed() const { return typed_; }
  // When the first accepted key arrived (seconds since 1970); none while idle.
  std::optional<double> start() const { return start_; }
  // Seconds since start(), capped at duration(); updated by tick().
  double elapsed() const { return elapsed_; }
  // The test is over and last() holds its result.
  bool finished() const { return finished_; }
  const std::vector<TestSample>& samples() const { return samples_; }
  // The stored results as this instance last read them, oldest first.
  const std::vector<TestResult>& results() const { return results_; }
  void setResults(std::vector<TestResult> results);
  // Replaces results() by loadResults() of this instance's defaults.
  void reloadResults();
  // The result of the test that just finished.
  const std::optional<TestResult>& last() const { return last_; }
  // Best speed for this length before last() was added; none when last() was
  // the first result of its length.
  std::optional<double> prevBest() const { return prevBest_; }

  // --- Plain counters (read after a published change) -------------------
  int64_t keystrokes() const { return keystrokes_; }    // counted keys
  int64_t correctKeys() const { return correctKeys_; }  // of them right
  int64_t secErrors() const { return secErrors_; }      // wrong since sample
  int64_t lastRaw() const { return lastRaw_; }  // totalTyped at last sample

  // --- Derived ----------------------------------------------------------
  CharStats charStats() const;
  // Net speed: 0 while idle, else correctWordChars / 5 per max(1, elapsed)
  // minutes.
  double wpm() const;
  // Raw speed: 0 while idle, else totalTyped / 5 per max(1, elapsed) minutes.
  double raw() const;
  // 100 - coefficient of variation (percent) of the samples' raw values, at
  // least 0; 0 with fewer than two samples or a mean <= 0.
  double consistency() const;
  // Started and not finished.
  bool running() const;
  // Whole seconds left, rounded up; duration() before the start, 0 at the end.
  int64_t remaining() const;
  // Live accuracy in whole percent (truncated), 100 before any keystroke.
  int64_t liveAccuracy() const;
  // Best result of length `seconds` (earliest among equal speeds), or none.
  std::optional<TestResult> best(int64_t seconds) const;
  // Best result of any length (earliest among equal speeds), or none.
  std::optional<TestResult> best() const;
  // r is a new personal best: speed above prevBest() (or none) and above 0.
  bool isNewBest(const TestResult& r) const;

  // The animation of the change being signalled right now.
  Animation animation() const { return animation_; }

  // --- Operations -------------------------------------------------------
  // Back to idle with 120 fresh words; results() and duration() stay.
  void restart();
  // One character (a grapheme cluster); " " finishes the word in progress.
  void type(const QString& ch);
  // Removes the last character, or the whole word with `word`; steps back
  // into a wrong previous word when the word in progress is empty.
  void backspace(bool word);
  // The 50 ms timer's action: advances elapsed, adds samples, finishes.
  // Public so that tests drive time with a manual clock.
  void tick();
  // Ends the test: stores the result, sets last(), prevBest(), finished().
  // Called by tick() when the time is up.
  void finish();
  // The key handler shared by the test window and the mini panel; `close`
  // closes the surface (Escape).
  KeyResult handle(const KeyPress& press, const std::function<void()>& close);

 signals:
  void durationChanged();
  void wordsChanged();
  void typedChanged();
  void startChanged();
  void elapsedChanged();
  void finishedChanged();
  void samplesChanged();
  void resultsChanged();
  void lastChanged();
  void prevBestChanged();
  // After every published change.
  void changed();
  // A stored result list that did not decode was kept under `key` in the
  // defaults before the new list replaced it.
  void resultsSetAside(const QString& key);

 private:
  void startClock();
  void publish(void (TypingTest::*signal)());
  void storeResults();

  const QString durationKey_;
  platform::Defaults& defaults_;
  const platform::Clock& clock_;
  std::mt19937_64 random_;
  TypingTest* const refreshOnFinish_;

  int64_t duration_ = 0;
  QStringList words_;
  QStringList typed_{QString()};
  std::optional<double> start_;
  double elapsed_ = 0;
  bool finished_ = false;
  std::vector<TestSample> samples_;
  std::vector<TestResult> results_;
  std::optional<TestResult> last_;
  std::optional<double> prevBest_;
  int64_t keystrokes_ = 0;
  int64_t correctKeys_ = 0;
  int64_t secErrors_ = 0;
  int64_t lastRaw_ = 0;
  QTimer* timer_ = nullptr;  // child; active only while a test runs
  Animation animation_ = Animation::none;
};

/*
 * Runs a timed typing test as a state machine driven by key presses and a 50 ms timer. handle()
 * classifies a press and calls type(), backspace() or restart(). The first accepted character
 * starts the clock. tick() turns elapsed time into per-second samples and calls finish() when time
 * is up. finish() re-reads the stored list before merging its result, so results added by another
 * instance are kept. Every field change goes through publish(), which emits the field's own signal
 * and then changed().
 */
#include "typing/TypingTest.h"

#include "typing/Graphemes.h"

#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The results key is shared by every instance; the unreadable key is the base for set-aside
// copies, suffixed .2, .3 and so on when already taken.
const QString kResultsKey = QStringLiteral("testResults");
const QString kUnreadableKey = QStringLiteral("testResults.unreadable");
constexpr int kBatch = 120;      // words of a fresh test
constexpr int kRefill = 80;      // words added when few remain
// Starting from 120 words, the refill fires at the blank that ends the 81st word, when 120 - 81 =
// 39 words remain, counting the one in progress.
constexpr int kMinAhead = 39;    // refill when this many or fewer remain
constexpr int kMaxExtra = 10;    // characters a word may run past its target
constexpr int kTickMs = 50;

}  // namespace

TypingTest::TypingTest(QString durationKey, int64_t defaultDuration,
                       platform::Defaults& defaults,
                       const platform::Clock& clock, std::mt19937_64 random,
                       TypingTest* refreshOnFinish, QObject* parent)
    : QObject(parent),
      durationKey_(std::move(durationKey)),
      defaults_(defaults),
      clock_(clock),
      random_(std::move(random)),
      refreshOnFinish_(refreshOnFinish),
      timer_(new QTimer(this)) {
  results_ = loadResults(defaults_);
  duration_ = defaults_.integer(durationKey_).value_or(defaultDuration);
  timer_->setInterval(kTickMs);
  // The timer is this object's child: it dies with the test, so its action
  // never reaches a test that no longer exists.
  connect(timer_, &QTimer::timeout, this, &TypingTest::tick);
  // restart() fills in the first words and leaves the test idle; the timer starts only with the
  // first accepted character.
  restart();
}

TypingTest::~TypingTest() = default;

TypingTest& TypingTest::shared() {
  // Never destroyed: it lives until the process ends.
  static TypingTest* test =
      new TypingTest(QStringLiteral("testDuration"), 30,
                     platform::Defaults::standard(), platform::Clock::system(),
                     systemRandom());
  return *test;
}

std::mt19937_64 TypingTest::systemRandom() {
  std::random_device device;
  // Four draws from the device go through seed_seq to seed the engine, rather than a single 32-bit
  // value.
  std::seed_seq seed{device(), device(), device(), device()};
  return std::mt19937_64(seed);
}

std::vector<TestResult> TypingTest::loadResults(
    const platform::Defaults& defaults) {
  const std::optional<QByteArray> bytes = defaults.data(kResultsKey);
  if (!bytes) return {};
  // An undecodable list reads as empty here; storeResults keeps those bytes under another key
  // before overwriting them.
  return decodeResults(*bytes).value_or(std::vector<TestResult>{});
}

void TypingTest::publish(void (TypingTest::*signal)()) {
  // Callers assign the field before calling publish, so both the field's signal and the following
  // changed() see the new value.
  emit(this->*signal)();
  emit changed();
}

void TypingTest::setDuration(int64_t seconds) {
  duration_ = seconds;
  publish(&TypingTest::durationChanged);
  // The length is stored as given, with no range check; restart() then discards any test in
  // progress.
  defaults_.setInteger(durationKey_, seconds);
  restart();
}

void TypingTest::setResults(std::vector<TestResult> results) {
  results_ = std::move(results);
  publish(&TypingTest::resultsChanged);
}

void TypingTest::reloadResults() { setResults(loadResults(defaults_)); }

void TypingTest::restart() {
  timer_->stop();
  words_ = randomWords(kBatch, random_);
  publish(&TypingTest::wordsChanged);
  // typed_ restarts as a single empty word in progress, keeping the never-empty rule that type()
  // and backspace() rely on when indexing.
  typed_ = QStringList{QString()};
  publish(&TypingTest::typedChanged);
  start_.reset();
  publish(&TypingTest::startChanged);
  elapsed_ = 0;
  publish(&TypingTest::elapsedChanged);
  finished_ = false;
  publish(&TypingTest::finishedChanged);
  samples_.clear();
  publish(&TypingTest::samplesChanged);
  keystrokes_ = correctKeys_ = secErrors_ = lastRaw_ = 0;
  last_.reset();
  publish(&TypingTest::lastChanged);
  prevBest_.reset();
  publish(&TypingTest::prevBestChanged);
}

void TypingTest::type(const QString& ch) {
  if (finished_) return;
  const bool blank = ch == QStringLiteral(" ");
  // A blank in an empty word is dropped before the clock starts, so leading or doubled blanks
  // neither start the test nor count as keystrokes.
  if (blank && typed_.last().isEmpty()) return;
  if (!start_) startClock();

  const qsizetype current = typed_.size() - 1;
  if (blank) {
    ++keystrokes_;
    // A blank is one keystroke, counted right only when the whole word matches its target; "teh "
    // for "the" adds an error for the blank on top of the per-letter counts.
    if (canonicallyEqual(typed_[current], words_[current]))
      ++correctKeys_;
    else
      ++secErrors_;
    typed_.append(QString());
    publish(&TypingTest::typedChanged);
    // Counting the new word in progress, at most kMinAhead words remain.
    if (words_.size() - typed_.size() + 1 <= kMinAhead) {
      words_ += randomWords(kRefill, random_);
      publish(&TypingTest::wordsChanged);
    }
    return;
  }

  const std::vector<QString> target = graphemes(words_[current]);
  const int64_t targetLength = static_cast<int64_t>(target.size());
  const int64_t k = graphemeCount(typed_[current]);
  // Once a word runs kMaxExtra clusters past its target (13 for a 3-letter word), further
  // characters are dropped without being counted.
  if (k >= targetLength + kMaxExtra) return;
  ++keystrokes_;
  // k is the position the new cluster should fill; anything typed past the target's end counts as
  // an error.
  if (k < targetLength && canonicallyEqual(target[k], ch))
    ++correctKeys_;
  else
    ++secErrors_;
  typed_[current].append(ch);
  publish(&TypingTest::typedChanged);
}

void TypingTest::startClock() {
  start_ = clock_.now();
  publish(&TypingTest::startChanged);
  timer_->start();
}

void TypingTest::backspace(bool word) {
  if (finished_ || !start_) return;
  QString& current = typed_.last();
  if (!current.isEmpty()) {
    if (word)
      current.clear();
    else
      current.chop(graphemes(current).back().size());
    publish(&TypingTest::typedChanged);
    return;
  }
  const qsizetype n = typed_.size();
  // With a single element there is no previous word to step back into.
  if (n < 2) return;
  // A word typed correctly is locked.
  if (canonicallyEqual(typed_[n - 2], words_[n - 2])) return;
  // Stepping back drops the empty word in progress and reopens the wrong previous word; with word
  // set, that word is cleared as well.
  typed_.removeLast();
  if (word) typed_.last().clear();
  publish(&TypingTest::typedChanged);
}

void TypingTest::tick() {
  if (!start_ || finished_) return;
  // A wall clock set back can put "now" before the start; elapsed stays >= 0.
  elapsed_ = std::clamp(clock_.now() - *start_, 0.0,
                        std::max(0.0, static_cast<double>(duration_)));
  publish(&TypingTest::elapsedChanged);

  // A late tick adds every missing second at once: the first carries all
  // characters and errors since the last sample, the others raw 0, no errors.
  const auto whole = static_cast<size_t>(elapsed_);
  if (samples_.size() < whole) {
    const CharStats s = charStats();
    while (samples_.size() < whole) {
      const auto n = static_cast<int64_t>(samples_.size()) + 1;
      TestSample sample;
      sample.id = n;
      // Net speed over the whole test so far: 50 correct-word characters at second 10 give 50 / 5
      // / (10 / 60) = 60 wpm.
      sample.wpm = s.correctWordChars / 5.0 / (n / 60.0);
      // Raw speed of one second: 6 new characters give 6 / 5 × 60 = 72; backspacing can shrink
      // totalTyped below lastRaw_.
      sample.raw = (s.totalTyped - lastRaw_) / 5.0 * 60.0;
      sample.errors = secErrors_;
      samples_.push_back(sample);
      // After the first sample of a late batch, lastRaw_ equals the total, so the following filler
      // samples get a raw speed of 0.
      lastRaw_ = s.totalTyped;
      secErrors_ = 0;
    }
    publish(&TypingTest::samplesChanged);
  }

  // elapsed_ is clamped to duration_, so this fires once time is up; a duration of 0 or below
  // finishes on the first tick after the start.
  if (elapsed_ >= static_cast<double>(duration_)) finish();
}

CharStats TypingTest::charStats() const {
  CharStats s;
  const qsizetype count = typed_.size();
  for (qsizetype i = 0; i < count; ++i) {
    // Every word except the last is completed; the last one is still in progress.
    const bool completed = i < count - 1;
    const std::vector<QString> t = graphemes(typed_[i]);
    const std::vector<QString> w = graphemes(words_[i]);
    const size_t longer = std::max(t.size(), w.size());
    for (size_t j = 0; j < longer; ++j) {
      if (j < t.size() && j < w.size()) {
        if (canonicallyEqual(t[j], w[j]))
          ++s.correct;
        else
          ++s.incorrect;
      } else if (j < t.size()) {
        ++s.extra;
      } else if (completed) {
        ++s.missed;
      }
    }
    // A finished word's ending blank counts as typed.
    const auto len = static_cast<int64_t>(t.size()) + (completed ? 1 : 0);
    s.totalTyped += len;
    bool right;
    if (completed) {
      right = canonicallyEqual(typed_[i], words_[i]);
    } else {
      // A word in progress counts as right while it is a prefix of its target under canonical
      // equivalence.
      right = t.size() <= w.size() &&
              std::equal(t.begin(), t.end(), w.begin(), canonicallyEqual);
    }
    if (right) s.correctWordChars += len;
  }
  return s;
}

double TypingTest::wpm() const {
  if (!start_) return 0;
  // At least one second, so early keys do not inflate the speed: 10 characters after 0.2 s read as
  // 120 wpm, not 600.
  const double minutes = std::max(1.0, elapsed_) / 60.0;
  return charStats().correctWordChars / 5.0 / minutes;
}

double TypingTest::raw() const {
  if (!start_) return 0;
  const double minutes = std::max(1.0, elapsed_) / 60.0;
  return charStats().totalTyped / 5.0 / minutes;
}

double TypingTest::consistency() const {
  const size_t n = samples_.size();
  if (n <= 1) return 0;
  double sum = 0;
  for (const TestSample& s : samples_) sum += s.raw;
  const double mean = sum / static_cast<double>(n);
  if (mean <= 0) return 0;
  double squares = 0;
  for (const TestSample& s : samples_) squares += (s.raw - mean) * (s.raw - mean);
  const double sd = std::sqrt(squares / static_cast<double>(n));
  // Raw speeds 60 and 80 give a mean of 70 and an sd of 10, so 100 - 14.3 = 85.7.
  return std::max(0.0, 100.0 - sd / mean * 100.0);
}

bool TypingTest::running() const { return start_.has_value() && !finished_; }

int64_t TypingTest::remaining() const {
  // The ceiling rounds up, so a 30 s test at elapsed 0.2 shows 30; the negated test also maps NaN
  // to 0.
  const double left = std::ceil(static_cast<double>(duration_) - elapsed_);
  if (!(left > 0)) return 0;
  // A stored length near the int64 limit rounds up to 2^63 as a double,
  // which does not convert back.
  if (left >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(left);
}

int64_t TypingTest::liveAccuracy() const {
  if (keystrokes_ <= 0) return 100;
  // Truncates: 47 right out of 50 gives 94.
  return static_cast<int64_t>(static_cast<double>(correctKeys_) /
                              static_cast<double>(keystrokes_) * 100.0);
}

std::optional<TestResult> TypingTest::best(int64_t seconds) const {
  std::optional<TestResult> kept;
  for (const TestResult& r : results_)
    if (r.duration == seconds && (!kept || r.wpm > kept->wpm)) kept = r;
  return kept;
}

std::optional<TestResult> TypingTest::best() const {
  std::optional<TestResult> kept;
  for (const TestResult& r : results_)
    if (!kept || r.wpm > kept->wpm) kept = r;
  return kept;
}

bool TypingTest::isNewBest(const TestResult& r) const {
  // A result of 0 wpm never counts as a best, not even as the first result.
  return (!prevBest_ || r.wpm > *prevBest_) && r.wpm > 0;
}

void TypingTest::finish() {
  timer_->stop();

  TestResult result;
  result.id = QUuid::createUuid();
  result.date = clock_.now();
  result.duration = duration_;
  result.wpm = wpm();
  result.raw = raw();
  result.acc = keystrokes_ > 0 ? static_cast<double>(correctKeys_) /
                                     static_cast<double>(keystrokes_) * 100.0
                               : 100.0;

  // Read the stored list again: the other instance may have added results.
  std::vector<TestResult> list = loadResults(defaults_);
  results_ = list;
  publish(&TypingTest::resultsChanged);
  // prevBest comes from the reloaded list before the new result is added, so the new result is
  // never compared with itself.
  const std::optional<TestResult> earlier = best(duration_);
  prevBest_ = earlier ? std::optional<double>(earlier->wpm) : std::nullopt;
  publish(&TypingTest::prevBestChanged);

  list.push_back(result);
  if (list.size() > kMaxStoredResults)
    list.erase(list.begin(), list.end() - kMaxStoredResults);
  results_ = std::move(list);
  publish(&TypingTest::resultsChanged);
  storeResults();

  // finishSpring is current only while lastChanged and finishedChanged are emitted; the earlier
  // value comes back afterwards.
  const Animation before = animation_;
  animation_ = Animation::finishSpring;
  last_ = result;
  publish(&TypingTest::lastChanged);
  finished_ = true;
  publish(&TypingTest::finishedChanged);
  animation_ = before;

  // Runs after this instance has stored its list, so the reload includes the new result.
  if (refreshOnFinish_) refreshOnFinish_->reloadResults();
}

void TypingTest::storeResults() {
  const std::optional<QByteArray> bytes = encodeResults(results_);
  if (!bytes) return;  // the result stays in memory only
  // A stored list that does not decode would be lost by the write below:
  // keep it under the first free key beside it.
  const platform::DefaultsValue old = defaults_.value(kResultsKey);
  const auto* oldBytes = std::get_if<QByteArray>(&old);
  // An absent key (monostate) is not set aside; a value of another type, or bytes that do not
  // decode, are.
  const bool unreadable = !std::holds_alternative<std::monostate>(old) &&
                          (!oldBytes || !decodeResults(*oldBytes));
  QString aside;
  if (unreadable) {
    aside = kUnreadableKey;
    // Probes testResults.unreadable, then .2, .3 and so on, until a key is free.
    for (int n = 2; defaults_.contains(aside); ++n)
      aside = kUnreadableKey + QLatin1Char('.') + QString::number(n);
    defaults_.setValue(aside, old);
  }
  defaults_.setData(kResultsKey, *bytes);
  // Emitted only after the new list is written.
  if (!aside.isEmpty()) emit resultsSetAside(aside);
}

KeyResult TypingTest::handle(const KeyPress& press,
                             const std::function<void()>& close) {
  const KeyAction action = classifyTestKey(press, finished_);
  switch (action.kind) {
    case KeyAction::Kind::close:
      close();
      return KeyResult::handled;
    case KeyAction::Kind::restart: {
      // A restart by key runs under restartEaseOut; a restart caused by setDuration keeps whatever
      // animation is current.
      const Animation before = animation_;
      animation_ = Animation::restartEaseOut;
      restart();
      animation_ = before;
      return KeyResult::handled;
    }
    case KeyAction::Kind::backspace:
      backspace(action.wholeWord);
      return KeyResult::handled;
    case KeyAction::Kind::type:
      type(action.character);
      return KeyResult::handled;
    case KeyAction::Kind::ignore:
      break;
  }
  return KeyResult::ignored;
}

#include "store/Store.h"

#include "store/DayKey.h"
#include "store/LiveKeys.h"
#include "store/ScopeCache.h"
#include "store/StatsStorage.h"
#include "store/TextRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// Counting constants. Gaps are in seconds, speeds in words per minute.
constexpr double kActiveGap = 2.0;      // below: active time; above: new window
constexpr size_t kWindow = 30;          // stamps kept
constexpr size_t kSpeedStamps = 10;     // stamps needed for a live speed
constexpr size_t kSampleStamps = 20;    // stamps needed to offer the speed
constexpr size_t kPeakStamps = 25;      // stamps needed to record the peak
constexpr double kCharsPerWord = 5.0;
constexpr double kIdleAfter = 2.5;      // live speed falls to 0 after this
constexpr uint64_t kTextSuppressingFlags =
    platform::kControlFlag | platform::kCommandFlag;
constexpr KeyCode kDeleteKey = 51;
constexpr KeyCode kReturnKey = 36;
constexpr KeyCode kEnterKey = 76;
constexpr int kTickMs = 5000;

void requireMainThread() {
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    std::abort();
}

// The day key and the hour 0-23 of a moment in the local time zone, from one
// reading of the C library's local time (as the day keys are made).
struct LocalMoment {
  QString key;
  int hour = 0;
};

LocalMoment localMoment(double epochSeconds) {
  const time_t t = static_cast<time_t>(std::floor(epochSeconds));
  struct tm local {};
  if (!localtime_r(&t, &local)) return {};
  return {daykey::fromDate(QDate(local.tm_year + 1900, local.tm_mon + 1,
                                 local.tm_mday)),
          local.tm_hour};
}

bool endsSentence(QStringView cluster) {
  return cluster == u"." || cluster == u"!" || cluster == u"?";
}

// The characters (grapheme clusters) of the word in `buffer`, without the
// apostrophes at either end.
std::vector<QStringView> trimmedWord(const QString& buffer) {
  std::vector<QStringView> chars;
  textrules::forEachCluster(buffer, [&](QStringView c) { chars.push_back(c); });
  auto first = chars.begin();
  auto last = chars.end();
  while (first != last && *first == u"'") ++first;
  while (last != first && *(last - 1) == u"'") --last;
  return {first, last};
}

// The user's words for why a save failed (its errno).
QString saveProblemText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral(
          "Velquist could not save your statistics: the disk is full. Counting goes on; they will be "
          "saved when there is room.");
    case EROFS:
    case EACCES:
    case EPERM:
      return QStringLiteral(
          "Velquist could not save your statistics: their folder is read-only or not yours to write. "
          "Counting goes on; they will be saved when it can be written again.");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral(
          "Velquist could not save your statistics: their folder was removed and could not be made "
          "again. Counting goes on; they will be saved when it can be made.");
    default:
      return QStringLiteral(
          "Velquist could not save your statistics: the disk reported an error. Counting goes on; they "
          "will be saved when the disk works again.");
  }
}

}  // namespace

Store::Store(Services services, QObject* parent)
    : QObject(parent),
      services_(services),
      storage_(std::make_unique<StatsStorage>(services.statsPath)),
      cache_(std::make_unique<ScopeCache>()),
      day_(*services.clock) {
  platform::Defaults& defaults = *services_.defaults;
  paused_ = defaults.boolValue("paused");
  refresh_ = defaults.integer("refresh").value_or(60);
  menuShowsWPM_ = defaults.boolValue("menuShowsWPM");
  login_ = services_.login->enabled();

  // Loading leaves the store clean: an unchanged store never rewrites the file.
  connect(storage_.get(), &StatsStorage::setAside, this, &Store::statsFileSetAside);
  connect(storage_.get(), &StatsStorage::leftInPlace, this, &Store::statsFileLeftInPlace);
  connect(storage_.get(), &StatsStorage::writtenAgain, this, &Store::statsFileWrittenAgain);
  days_ = storage_->load(services_.clock->now());

  services_.tap->setHandler([this](const platform::KeyEvent& e) {
    requireMainThread();
    dispatchKeyEvent(e);
  });
  services_.tap->setSecretHandler([this](bool secret) {
    requireMainThread();
    if (secret) forgetWord();
  });
  QMetaObject::invokeMethod(this, &Store::afterLaunch, Qt::QueuedConnection);

  connect(&day_, &DayChange::changed, this, &Store::dayChanged);
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    requireMainThread();
    tick();
  });
  timer_.start();
}

Store::~Store() = default;

// ---- settings

void Store::setPage(Page p) {
  page_ = p;
  emit pageChanged();
}

void Store::setPaused(bool on) {
  paused_ = on;
  emit pausedChanged();
  services_.defaults->setBool("paused", on);
}

void Store::setRefresh(int64_t seconds) {
  refresh_ = seconds;
  emit refreshChanged();
  services_.defaults->setInteger("refresh", seconds);
  QMetaObject::invokeMethod(this, &Store::updateMenu, Qt::QueuedConnection);
}

void Store::setMenuShowsWPM(bool on) {
  menuShowsWPM_ = on;
  emit menuShowsWPMChanged();
  services_.defaults->setBool("menuShowsWPM", on);
}

void Store::setLogin(bool on) {
  if (on)
    services_.login->enable();
  else
    services_.login->disable();
  // A registration still waiting for the user's approval shows as off.
  login_ = services_.login->enabled();
  emit loginChanged();
}

// ---- records

const Day* Store::record(const QString& key) const {
  auto it = days_.find(key);
  return it == days_.end() ? nullptr : &it->second;
}

Day Store::today() const {
  const Day* rec = record(daykey::at(services_.clock->now()));
  return rec ? *rec : Day();
}

void Store::updateToday(const Day& delta, const QString& key) {
  if (!todayItValid_ || todayIt_->first != key) {
    todayIt_ = days_.try_emplace(key).first;
    todayItValid_ = true;
  }
  todayIt_->second.add(delta);
  storage_->markChanged(key);
  cache_->recordChanged(key);
  dirty_ = true;
  emit daysChanged();
}

void Store::recordsReplaced() {
  todayItValid_ = false;
  cache_->invalidate();
}

// ---- event path

void Store::startTap() {
  if (tapStarted_) return;  // a started tap is kept for the whole process
  tapStarted_ = services_.tap->start();
  if (trusted_ != tapStarted_) {
    trusted_ = tapStarted_;
    emit trustedChanged();
  }
}

void Store::dispatchKeyEvent(const platform::KeyEvent& e) {
  // The pressed-keys view follows the keyboard before the statistics, and
  // also while counting is paused (the pause is checked by the counting).
  LiveKeys& live = *services_.liveKeys;
  switch (e.type) {
    case platform::kKeyDown:
      live.keyDown(e.code);
      if (e.autorepeat)
        keyRepeated(e.code, e.chars, e.flags, e.repeats, e.repeatsExact);
      else
        keyDown(e.code, e.chars, e.flags);
      break;
    case platform::kKeyUp:
      live.keyUp(e.code);
      break;
    case platform::kFlagsChanged:
      live.flagsChanged(e.code, e.flags);
      modifierChanged(e.code);
      break;
    default:
      break;
  }
}

void Store::forgetWord() {
  buffer_.clear();
  wordLost_ = false;
}

void Store::keyDown(KeyCode code, const QString& chars, uint64_t flags) {
  if (paused_) return;
  const double now = services_.clock->now();
  const LocalMoment moment = localMoment(now);

  Day d;
  d.keys[code] = 1;
  d.total = 1;
  d.hours[static_cast<size_t>(moment.hour)] = 1;

  // Active time and window. A clock set back (negative gap) counts like a
  // long pause: no active time, a fresh window.
  const double gap = now - lastStamp_;
  if (lastStamp_ > 0 && gap >= 0 && gap < kActiveGap) d.active = gap;
  if (gap > kActiveGap || gap < 0) stamps_.clear();
  lastStamp_ = now;
  if (stamps_.size() >= kWindow) stamps_.erase(stamps_.begin());
  stamps_.push_back(now);

  // Live speed: keystrokes after the oldest stamp, 5 per word, over the
  // window's span in minutes, smoothed.
  const size_t n = stamps_.size();
  if (n >= kSpeedStamps && stamps_.front() < now) {
    const double raw = ((static_cast<double>(n) - 1) / kCharsPerWord) /
                       ((now - stamps_.front()) / 60.0);
    liveWPM_ = liveWPM_ != 0 ? raw * 0.2 + liveWPM_ * 0.8 : raw;
    emit liveWPMChanged();
    if (n >= kPeakStamps) d.peak = liveWPM_;
    if (n >= kSampleStamps) emit speedSampled(liveWPM_);
  }

  bool typedText = false;
  if ((flags & kTextSuppressingFlags) != 0) {
    // Shortcuts type no text and leave a half-typed word alone.
  } else if (code == kDeleteKey) {
    if (!buffer_.isEmpty()) buffer_ = textrules::dropLastCluster(buffer_);
  } else {
    typedText = true;
    d.chars = 1;
    typeText(code, textrules::lower(chars), d);
  }

  updateToday(d, moment.key);

  if (typedText && refresh_ == 0) {
    const int64_t words = todayIt_->second.wordCount;
    if (menuWords_ != words) {
      menuWords_ = words;
      emit menuWordsChanged();
    }
    lastMenu_ = services_.clock->now();
  }
}

void Store::keyRepeated(KeyCode code, const QString& chars, uint64_t flags, int64_t count,
                        bool exact) {
  if (paused_ || (flags & kTextSuppressingFlags) != 0) return;
  Day d;
  bool typesLetters = false;
  if (code == kDeleteKey) {
    for (int64_t i = 0; i < count && !buffer_.isEmpty(); ++i)
      buffer_ = textrules::dropLastCluster(buffer_);
  } else {
    const QString text = textrules::lower(chars);
    textrules::forEachCluster(text, [&](QStringView c) {
      typesLetters = typesLetters || textrules::isWordCharacter(c);
    });
    // Without letters a repeat only ends the word, as the key-down did.
    for (int64_t i = 0; i < (typesLetters ? count : std::min<int64_t>(count, 1)); ++i)
      typeText(code, text, d);
  }
  // One more repeat would have changed the word: what the application shows
  // is not known.
  if (!exact && (typesLetters || !buffer_.isEmpty())) wordLost_ = true;
  if (d.wordCount > 0 || d.sentences > 0)
    updateToday(d, localMoment(services_.clock->now()).key);
}

void Store::typeText(KeyCode code, const QString& lowered, Day& d) {
  textrules::forEachCluster(lowered, [&](QStringView c) {
    if (textrules::isWordCharacter(c)) {
      buffer_ += c;
      return;
    }
    flushWord(d);
    if (endsSentence(c) && sentenceWords_ > 0) {
      d.sentences += 1;
      sentenceWords_ = 0;
    }
  });
  // Return and Enter end the word even when they type nothing.
  if (code == kReturnKey || code == kEnterKey) flushWord(d);
}

void Store::flushWord(Day& delta) {
  const QString buffer = std::move(buffer_);
  buffer_.clear();
  if (std::exchange(wordLost_, false)) return;  // a word the user may not have seen
  const std::vector<QStringView> w = trimmedWord(buffer);
  if (w.empty()) return;
  delta.wordCount += 1;
  sentenceWords_ += 1;
  if (w.size() > 1) {
    const QStringView word(w.front().data(),
                           w.back().data() + w.back().size() - w.front().data());
    delta.words.add(textrules::canonical(word).toUtf8().toStdString(), 1);
  }
}

void Store::modifierChanged(KeyCode code) {
  if (paused_) return;
  // Flags-changed events alternate press and release per key code; only the
  // press counts.
  if (modsDown_.erase(code) > 0) return;
  modsDown_.insert(code);
  const LocalMoment moment = localMoment(services_.clock->now());
  Day d;
  d.keys[code] = 1;
  d.total = 1;
  d.hours[static_cast<size_t>(moment.hour)] = 1;
  updateToday(d, moment.key);
}

// ---- housekeeping

void Store::afterLaunch() {
  startTap();
  updateMenu();
  prepareSums();
}

void Store::tick() {
  double now = services_.clock->now();
  if (storage_->unavailable()) {
    if (auto stored = storage_->retryRead(days_, now)) {
      // The history reads again: what was counted meanwhile is in it.
      days_ = std::move(*stored);
      recordsReplaced();
      emit daysChanged();
      dirty_ = true;
      updateMenu();
    }
  }
  if (dirty_) saveChanges();
  storage_->foldIfDue(days_, daykey::at(now), now);
  now = services_.clock->now();
  // A clock set back (now before the last refresh or key-down) counts as
  // time passed: neither the count nor the speed waits for it to catch up.
  const double sinceMenu = now - lastMenu_;
  if (refresh_ > 0 && (sinceMenu >= static_cast<double>(refresh_) || sinceMenu < 0))
    updateMenu();
  if (!tapStarted_) startTap();
  day_.check();  // a clock set, or a machine that slept, since the timer was aimed
  prepareSums();
  const double sinceKey = now - lastStamp_;
  if ((sinceKey > kIdleAfter || sinceKey < 0) && liveWPM_ != 0) {
    liveWPM_ = 0;
    emit liveWPMChanged();
  }
}

bool Store::dirty() const { return dirty_ || storage_->unfolded(); }

void Store::saveChanges() {
  const StatsStorage::Result r = storage_->saveChanges(days_);
  noteSave(r);
}

void Store::save() {
  const StatsStorage::Result r = storage_->saveWhole(days_);
  noteSave(r);
}

void Store::noteSave(const StatsStorage::Result& r) {
  // A document that cannot be encoded or a failed write leaves the store
  // dirty: the next tick (or quitting) tries again.
  QString problem = saveProblem_;
  switch (r.kind) {
    case StatsFile::Saved::written:
      dirty_ = false;
      problem.clear();
      break;
    case StatsFile::Saved::encodingFailed:
      break;
    case StatsFile::Saved::writeFailed:
      problem = saveProblemText(r.error);
      break;
  }
  if (problem != saveProblem_) {
    saveProblem_ = problem;
    emit saveProblemChanged();
  }
}

void Store::updateMenu() {
  const double now = services_.clock->now();
  const Day* rec = record(daykey::at(now));
  const int64_t words = rec ? rec->wordCount : 0;
  if (menuWords_ != words) {
    menuWords_ = words;
    emit menuWordsChanged();
  }
  lastMenu_ = now;
}

void Store::reset() {
  // The counting's private state and the live speed carry on: a word typed
  // half before the reset is completed and counted after it.
  days_.clear();
  recordsReplaced();
  emit daysChanged();
  dirty_ = true;
  const StatsStorage::Result r = storage_->saveEmpty();
  noteSave(r);
  updateMenu();
}

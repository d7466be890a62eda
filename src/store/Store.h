// Store: the single statistics object. Owns the per-day records, the live
// speed, the dashboard page, the permission state, the tray word count and
// the counting settings; counts every keyboard record into today's Day; saves
// the changes every 5 s when dirty (see StatsStorage: a small journal beside
// stats.json, folded into it on a worker). Main thread only.
//
// A failed save leaves the store dirty: every tick tries again, and so does
// save() on quit, SIGTERM or the session's end; nothing counted is dropped
// while the process lives.
//
// Each published field has a change signal. Fields touched on every key-down
// or tick (`trusted`, `menuWords`, `liveWPM` when set to 0) are assigned, and
// signalled, only when the value differs. dayChanged() says that the clock's
// local day changed (at midnight, or the clock was set): "today" and every
// period ending today moved on while the records stayed as they are.
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/Day.h"
#include "store/DayChange.h"
#include "store/Scope.h"
#include "store/StatsStorage.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class LiveKeys;
class ScopeCache;

class Store : public QObject {
  Q_OBJECT
 public:
  struct Services {
    platform::Defaults* defaults;
    platform::LoginItem* login;
    platform::EventTap* tap;
    LiveKeys* liveKeys;
    const platform::Clock* clock;
    QString statsPath;  // the statistics file; its folder is created
  };
  // Reads the settings and the statistics file, queues afterLaunch() and
  // starts the 5-second timer.
  explicit Store(Services services, QObject* parent = nullptr);
  ~Store() override;

  // The process's store on the real services, created on first use.
  static Store& shared();

  // Published state.
  const std::map<QString, Day>& days() const { return days_; }
  double liveWPM() const { return liveWPM_; }
  Page page() const { return page_; }
  bool trusted() const { return trusted_; }
  int64_t menuWords() const { return menuWords_; }
  bool paused() const { return paused_; }
  int64_t refresh() const { return refresh_; }
  bool menuShowsWPM() const { return menuShowsWPM_; }
  bool login() const { return login_; }
  // Changes not yet in stats.json itself (written to the journal, or not
  // written at all): save() on quit is due.
  bool dirty() const;
  // What the user must be told about the statistics file, in their words:
  // empty while saving works; set when a save fails and kept until one
  // succeeds (the app shows it as a notification once per episode and in the
  // tray tooltip while it lasts).
  const QString& saveProblem() const { return saveProblem_; }

  // Settings: each assignment writes the defaults (also when unchanged).
  void setPage(Page p);
  void setPaused(bool on);
  void setRefresh(int64_t seconds);  // then queues updateMenu()
  void setMenuShowsWPM(bool on);
  void setLogin(bool on);

  // Today's record (a copy; an empty Day when none is stored).
  Day today() const;

  // Event path. startTap() sets `trusted`; once a tap listens it is kept.
  // dispatchKeyEvent() feeds LiveKeys first, then the counting (also while
  // paused, when only LiveKeys changes). A held key counts as one press: its
  // repeats go to keyRepeated().
  void startTap();
  void dispatchKeyEvent(const platform::KeyEvent& e);
  // Counts one key-down into today's record: press, hour, active time (gaps
  // under 2 s; a clock set back counts like a longer pause), live speed and
  // peak, characters, words and sentences. Nothing while paused.
  void keyDown(KeyCode code, const QString& chars, uint64_t flags);
  // `count` repeats of a held key: no press, character, stamp or active time,
  // only their effect on the word being typed, as the application showed it
  // (Delete removes a character per repeat, a letter adds itself per repeat).
  // When more repeats may have come (`exact` false) and one would have
  // changed the word, the word is dropped uncounted when it ends. Nothing
  // while paused or with Control or Command held.
  void keyRepeated(KeyCode code, const QString& chars, uint64_t flags, int64_t count, bool exact);
  // Counts every second flags change of a key code (press, then release).
  void modifierChanged(KeyCode code);
  // Secret input began (the tap delivers none of it): the word being typed
  // is forgotten uncounted, so a secret never joins a word typed before or
  // after it; the next word starts afresh.
  void forgetWord();

  // Housekeeping.
  void afterLaunch();
  void tick();
  // Writes stats.json whole with every change (waiting for a fold under
  // way) and removes the journal: what quitting runs.
  void save();
  void updateMenu();
  void reset();

  // Queries over a period; results equal summing the stored records.
  std::vector<QString> lastDays(int n) const;
  std::vector<QString> keys(const Scope& s) const;
  Day total(const Scope& s) const;
  std::vector<Pt> series(const Scope& s) const;
  std::array<int64_t, 7> weekdays(const Scope& s) const;  // Monday first
  // Words whose first n in the count ranking (count descending, whatever
  // rule orders the ties) are the first n of total(s).words, with the same
  // counts; for a long period, costs a lookup per word typed today.
  WordCounts leadingWords(const Scope& s, size_t n) const;
  // Starts summing the year's and all time's other days off the main thread
  // (after load, midnight or a reset), so that the first query of those
  // periods does not merge the whole history while the user waits.
  void prepareSums() const;

 signals:
  void daysChanged();
  void dayChanged();
  void liveWPMChanged();
  void pageChanged();
  void trustedChanged();
  void menuWordsChanged();
  void pausedChanged();
  void refreshChanged();
  void menuShowsWPMChanged();
  void loginChanged();
  // Emitted on a key-down once 20 stamps are in the window, with the new live
  // speed; the mini test decides whether to open itself.
  void speedSampled(double wpm);
  void saveProblemChanged();
  // A statistics file that could not be decoded was renamed aside to `path`
  // (the user is told which file was kept).
  void statsFileSetAside(const QString& path);
  // A statistics file that exists but cannot be read right now (a disk
  // error) was left in place at `path`; counting goes on and its records are
  // merged in once it reads again. Emitted once per episode.
  void statsFileLeftInPlace(const QString& path);
  // The statistics file at `path` was removed while the app ran (with its
  // folder, perhaps) and has been written again with every record.
  void statsFileWrittenAgain(const QString& path);

 private:
  Services services_;
  std::map<QString, Day> days_;
  double liveWPM_ = 0;
  Page page_ = Page::overview;
  bool trusted_ = true;
  int64_t menuWords_ = 0;
  bool paused_ = false;
  int64_t refresh_ = 60;
  bool menuShowsWPM_ = false;
  bool login_ = false;
  double lastMenu_ = 0;
  bool dirty_ = false;
  QString saveProblem_;
  bool tapStarted_ = false;
  QString buffer_;  // the word being typed, lower-cased
  bool wordLost_ = false;  // the word being typed is not known: not counted
  int64_t sentenceWords_ = 0;
  std::vector<double> stamps_;  // recent key-down times, oldest first, <= 30
  double lastStamp_ = 0;
  std::set<KeyCode> modsDown_;
  std::unique_ptr<StatsStorage> storage_;
  // Sums of the long periods without today; see ScopeCache.
  mutable std::unique_ptr<ScopeCache> cache_;
  // Today's record once looked up, so a key-down does not search the history.
  std::map<QString, Day>::iterator todayIt_;
  bool todayItValid_ = false;
  QTimer timer_;
  DayChange day_;

  // The text of a key-down (lower-cased) into the word being typed; words it
  // ends go into `d`.
  void typeText(KeyCode code, const QString& lowered, Day& d);
  void flushWord(Day& delta);
  // Adds `delta` into the record under day key `key` (today's at the moment
  // of the change); marks the store dirty.
  void updateToday(const Day& delta, const QString& key);
  void recordsReplaced();
  // The 5-second save of the changes.
  void saveChanges();
  // Dirty and the save problem after a write.
  void noteSave(const StatsStorage::Result& r);
  const Day* record(const QString& key) const;
  std::function<std::vector<QString>(Scope::Kind)> periodKeys(QDate today) const;
};

// FailureNotices: what the user is told when Velquist cannot keep their data
// as it should, and when. Each notice goes to `tell` (a desktop
// notification) as one plain paragraph:
//
// - saving the statistics fails: the store's problem text, once per episode.
//   An episode lasts from the first failed save to the next successful one;
//   the retries in between (every tick) tell nothing new, even when the
//   reason changes. A failure after a successful save starts a new episode.
// - a statistics file, the settings file or a stored result list could not
//   be read and was kept aside: every time, naming where it was kept.
// - the statistics file could not be read for now and was left in place:
//   every time, naming it.
// - the statistics file was removed while Velquist ran (with its folder,
//   perhaps) and was written again whole: every time, naming it.
// - a stored mini test shortcut had no Ctrl, Alt or Super key and ⌃⌥T took
//   its place: once, at the launch that replaced (and so overwrote) it.
// - the mini test shortcut cannot be had (the desktop or another program
//   holds it): once per refused shortcut. Registering it again and being
//   refused again tells nothing new; a shortcut that works, or none, ends it.
//
// Widget-free; main thread only.
#pragma once

#include <QString>

#include <functional>

class FailureNotices {
 public:
  using Tell = std::function<void(const QString& text)>;

  explicit FailureNotices(Tell tell);

  // The store's save problem as it is now (empty: saves work).
  void saveProblemIs(const QString& problem);
  void statsFileSetAside(const QString& path);
  void statsFileLeftInPlace(const QString& path);
  void statsFileWrittenAgain(const QString& path);
  void settingsFileSetAside(const QString& path);
  // The list was kept under `key` in the settings file at `settingsPath`.
  void resultsSetAside(const QString& key, const QString& settingsPath);

  // Shortcuts as shown (Shortcut::display()).
  void hotKeyReplaced(const QString& stored, const QString& standard);
  // The shortcut that is refused now; empty while none is.
  void hotKeyRefusalIs(const QString& shortcut);

 private:
  Tell tell_;
  bool inEpisode_ = false;
  QString refusedHotKey_;
};

/*
 * Turns store and hot-key reports into single-paragraph notices handed to tell_, each filled with
 * the path, key or shortcut it names; only two fields keep state, so that save failures and
 * refused shortcuts are not told again and again.
 */
#include "app/FailureNotices.h"

FailureNotices::FailureNotices(Tell tell) : tell_(std::move(tell)) {}

void FailureNotices::saveProblemIs(const QString& problem) {
  // An empty problem means a save worked, which ends the episode so the next failure is told.
  if (problem.isEmpty()) {
    inEpisode_ = false;
    return;
  }
  // Example: problems A, B, then empty, then C tell A and C only; B falls inside A's episode.
  if (inEpisode_) return;
  inEpisode_ = true;
  tell_(problem);
}

void FailureNotices::statsFileSetAside(const QString& path) {
  tell_(QStringLiteral("Velquist could not read your statistics file and kept it aside as %1. "
                       "Counting goes on in a new file.")
            .arg(path));
}

void FailureNotices::statsFileLeftInPlace(const QString& path) {
  tell_(QStringLiteral("Velquist could not read your statistics file %1 just now and left it as it "
                       "is. Counting goes on; what you type is added to it once it can be read.")
            .arg(path));
}

void FailureNotices::statsFileWrittenAgain(const QString& path) {
  tell_(QStringLiteral("Your statistics file %1 was removed while Velquist was running. Velquist "
                       "wrote it again with all your statistics.")
            .arg(path));
}

void FailureNotices::settingsFileSetAside(const QString& path) {
  tell_(QStringLiteral("Velquist could not read its settings file and kept it aside as %1. "
                       "It goes on with the default settings.")
            .arg(path));
}

void FailureNotices::resultsSetAside(const QString& key, const QString& settingsPath) {
  // Both values are filled in one arg call, so a key that itself contains a percent-number
  // sequence is not expanded a second time.
  tell_(QStringLiteral("Velquist could not read your stored test results and kept them aside "
                       "under \u201C%1\u201D in %2. New results start a new list.")
            .arg(key, settingsPath));
}

void FailureNotices::hotKeyReplaced(const QString& stored, const QString& standard) {
  tell_(QStringLiteral("Your mini test shortcut \u201C%1\u201D has no Ctrl, Alt or Super key, so "
                       "it would take that key from every program. Velquist uses %2 instead; "
                       "you can record another in Settings.")
            .arg(stored, standard));
}

void FailureNotices::hotKeyRefusalIs(const QString& shortcut) {
  // The shortcut is remembered even when empty, so X, X tells once, while X, empty, X tells twice.
  if (shortcut == refusedHotKey_) return;
  refusedHotKey_ = shortcut;
  if (shortcut.isEmpty()) return;
  tell_(QStringLiteral("Velquist could not set up the mini test shortcut %1; most likely the "
                       "desktop or another program already uses it. You can record another in "
                       "Settings.")
            .arg(shortcut));
}

#include "app/FailureNotices.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kFull =
    "Velquist could not save your statistics: the disk is full. Counting goes on; they will be "
    "saved when there is room.";
const QString kReadOnly = "Velquist could not save your statistics: their folder is read-only.";

TEST(FailureNotices, ASaveProblemIsToldOncePerEpisode) {
  // The store's problem as each tick leaves it ("" = the save worked), and
  // what the user is told over the whole run.
  const struct {
    const char* name;
    QStringList ticks;
    QStringList told;
  } cases[] = {
      {"saves work", {"", "", ""}, {}},
      {"a failure retried every tick", {kFull, kFull, kFull, kFull}, {kFull}},
      {"the reason changes within one episode", {kFull, kReadOnly, kFull}, {kFull}},
      {"a success ends the episode", {kFull, kFull, "", kFull}, {kFull, kFull}},
      {"a new episode with another reason", {kFull, "", "", kReadOnly, kReadOnly}, {kFull, kReadOnly}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList told;
    FailureNotices notices([&](const QString& text) { told << text; });
    for (const QString& problem : c.ticks) notices.saveProblemIs(problem);
    EXPECT_EQ(told, c.told);
  }
}

TEST(FailureNotices, EveryFileSetAsideIsToldWithWhereItWasKept) {
  QStringList told;
  FailureNotices notices([&](const QString& text) { told << text; });
  notices.statsFileSetAside("/home/u/.local/share/Velquist/stats.json.unreadable-20260101-120000");
  notices.settingsFileSetAside("/home/u/.config/Velquist/defaults.json.unreadable-20260101-120000");
  notices.resultsSetAside("testResults.unreadable", "/home/u/.config/Velquist/defaults.json");
  notices.statsFileSetAside("/home/u/.local/share/Velquist/stats.json.unreadable-20260101-120000-2");
  EXPECT_EQ(told,
            QStringList({
                "Velquist could not read your statistics file and kept it aside as "
                "/home/u/.local/share/Velquist/stats.json.unreadable-20260101-120000. Counting goes "
                "on in a new file.",
                "Velquist could not read its settings file and kept it aside as "
                "/home/u/.config/Velquist/defaults.json.unreadable-20260101-120000. It goes on with "
                "the default settings.",
                "Velquist could not read your stored test results and kept them aside under "
                "\u201CtestResults.unreadable\u201D in /home/u/.config/Velquist/defaults.json. New "
                "results start a new list.",
                "Velquist could not read your statistics file and kept it aside as "
                "/home/u/.local/share/Velquist/stats.json.unreadable-20260101-120000-2. Counting goes "
                "on in a new file.",
            }));
}

TEST(FailureNotices, TheHotKeyIsToldOncePerRefusedShortcut) {
  const QString refusedT =
      "Velquist could not set up the mini test shortcut \u2303\u2325T; most likely the desktop or "
      "another program already uses it. You can record another in Settings.";
  const QString refusedK = QString(refusedT).replace("\u2325T", "\u2325K");
  // The refused shortcut after each registration ("" = none is refused).
  const struct {
    const char* name;
    QStringList refusals;
    QStringList told;
  } cases[] = {
      {"registered", {"", ""}, {}},
      {"refused at every registration", {"⌃⌥T", "⌃⌥T", "⌃⌥T"}, {refusedT}},
      {"another one refused", {"⌃⌥T", "⌃⌥K"}, {refusedT, refusedK}},
      {"refused again after working", {"⌃⌥T", "", "⌃⌥T"}, {refusedT, refusedT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList told;
    FailureNotices notices([&](const QString& text) { told << text; });
    for (const QString& r : c.refusals) notices.hotKeyRefusalIs(r);
    EXPECT_EQ(told, c.told);
  }

  QStringList told;
  FailureNotices notices([&](const QString& text) { told << text; });
  notices.hotKeyReplaced("A", "⌃⌥T");
  EXPECT_EQ(told, QStringList({"Your mini test shortcut \u201CA\u201D has no Ctrl, Alt or Super "
                               "key, so it would take that key from every program. Velquist uses "
                               "\u2303\u2325T instead; you can record another in Settings."}));
}

}  // namespace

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

}  // namespace

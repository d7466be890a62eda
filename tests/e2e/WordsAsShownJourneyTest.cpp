// Words as the other application shows them, on the real binary: keys held
// with the X server's auto-repeat on (repeats that raw input does not carry,
// yet the application gets) and layouts switched with setxkbmap right before
// typing. Each row is typed into the text-entry window, emptied between
// rows; after quitting, stats.json holds the words the window showed and no
// other. A row whose end depends on how long xdotool really held the key
// may have its word dropped, never stored otherwise than shown.
#include "JourneyFixture.h"

#include "platform/XdgLoginItem.h"

#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

using e2e::Journeys;
using e2e::readAll;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

class WordsAsShown : public Journeys {
 protected:
  void SetUp() override {
    for (const char* tool : {"setxkbmap", "xset"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is needed";
    Journeys::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Repeats after 300 ms, 30 a second.
    s_->run("xset", {"r", "on"});
    s_->run("xset", {"r", "rate", "300", "30"});
  }
};

TEST_F(WordsAsShown, HeldKeysAndLayoutSwitchesAreStoredAsTheApplicationShowsThem) {
  struct Row {
    const char* name;
    std::vector<QStringList> commands;  // program, then its arguments
    QString shown;  // what the window shows; for a timed row, how it ends
    bool timed = false;
  };
  auto type = [](const QString& text) { return QStringList{"xdotool", "type", text}; };
  auto hold = [](const QString& key, const QString& seconds) {
    return QStringList{"xdotool", "keydown", key, "sleep", seconds, "keyup", key};
  };
  const Row rows[] = {
      {"held Backspace deletes the word", {type("hello"), hold("BackSpace", "1"), type("world ")},
       "world "},
      {"layouts switched, typed at once",
       {{"setxkbmap", "ru"}, type("привет "), {"setxkbmap", "us"}, type("world ")},
       "привет world "},
      {"held Backspace part of the way", {type("hello"), hold("BackSpace", "0.335"), type("lp ")},
       "lp ", true},
      {"held letter", {type("so"), hold("o", "0.37"), type("n ")}, "n ", true},
  };

  noAutomaticMiniTest();
  launchWithTray({platform::kLoginMarker});
  const XWindow entry = openTextEntry();
  std::map<std::string, int> expected;
  QStringList dropped;
  std::vector<QString> timedWords;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s_->xdotool({"windowfocus", "--sync", QString::number(entry.id)});
    for (const QStringList& c : row.commands) s_->run(c.front(), c.mid(1));
    QString shown;
    ASSERT_TRUE(waitUntil(
        [&] {
          shown = QString::fromUtf8(readAll(entryFile()));
          return row.timed ? shown.endsWith(row.shown) : shown == row.shown;
        },
        5000))
        << "the window shows " << shown.toStdString();
    if (row.timed)
      timedWords.push_back(shown.trimmed());
    else
      for (const QString& w : shown.split(' ', Qt::SkipEmptyParts)) ++expected[w.toStdString()];
    s_->xdotool({"key", "ctrl+a", "BackSpace"});
    ASSERT_TRUE(waitUntil([&] { return readAll(entryFile()).isEmpty(); }, 5000));
  }
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));

  const QJsonObject day = s_->onlyDay();
  ASSERT_FALSE(day.isEmpty()) << readAll(s_->statsPath()).toStdString();
  const QJsonObject words = day["words"].toObject();
  for (const QString& w : timedWords) {
    if (words.contains(w))
      ++expected[w.toStdString()];
    else
      dropped << w;
  }
  std::map<std::string, int> stored;
  for (auto it = words.begin(); it != words.end(); ++it)
    stored[it.key().toStdString()] = it.value().toInt();
  EXPECT_EQ(stored, expected) << "dropped as not known: " << dropped.join(", ").toStdString();
  int count = 0;
  for (const auto& [w, n] : expected) count += n;
  EXPECT_EQ(day["wordCount"].toInt(), count);
}

}  // namespace

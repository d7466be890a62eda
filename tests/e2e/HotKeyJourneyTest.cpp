// The global hot key on the real binary, where it can go wrong outside the
// app: a stored shortcut without Ctrl, Alt or Super (hand-edited, or from
// another version) must not take its key from every application, and a
// combination the window manager already holds must not fail unseen. The
// user learns of either by one desktop notification on the session's own
// bus.
#include "JourneyFixture.h"

#include "platform/XdgLoginItem.h"
#include "typing/Shortcut.h"

#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using e2e::Journeys;
using e2e::readAll;
using e2e::waitUntil;
using e2e::XWindow;

namespace {

class HotKeyJourneys : public Journeys {
 protected:
  void SetUp() override {
    Journeys::SetUp();
    if (IsSkipped()) return;
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is needed";
    prepare();
  }

  // A new session in place of the one there was.
  void restart() {
    s_.reset();
    s_ = std::make_unique<e2e::Session>();
    ASSERT_TRUE(s_->ok()) << "Xvfb did not start";
    prepare();
  }

  void prepare() {
    ASSERT_TRUE(s_->startSessionBus()) << "the session bus or the notification service did not start";
    noAutomaticMiniTest();
  }

  std::optional<XWindow> panel() const { return s_->appWindow("Mini Test", QSize(400, 80)); }

  // Waits for the first notification, then a while for an unwanted second.
  QStringList toldBodies() {
    waitUntil([&] { return !s_->notifications().isEmpty(); }, 10000);
    QThread::msleep(1000);
    QStringList bodies;
    for (const QString& line : s_->notifications()) bodies << line.section('\t', 2);
    return bodies;
  }
};

TEST_F(HotKeyJourneys, AStoredShortcutWithoutCtrlAltOrSuperTakesNoKeyFromTheUser) {
  const struct {
    const char* name;
    Shortcut stored;
    const char* typed;      // xdotool's keys, typed into the other application
    const char* reached;    // what the application received
  } cases[] = {
      {"a plain letter", {0, 0, "A"}, "a", "a"},
      {"Space", {49, 0, "Space"}, "space", " "},
      {"Shift and a letter", {0, Shortcut::shift, "A"}, "shift+a", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) restart();
    defaults().setData("miniShortcut", c.stored.toJson());
    launchWithTray({platform::kLoginMarker});
    const XWindow entry = openTextEntry();
    s_->xdotool({"windowfocus", "--sync", QString::number(entry.id)});
    s_->xdotool({"key", "--delay", "150", c.typed, c.typed, c.typed});
    EXPECT_TRUE(waitUntil([&] { return readAll(entryFile()) == QByteArray(c.reached).repeated(3); }, 5000))
        << "the application got: " << readAll(entryFile()).toStdString();
    QThread::msleep(500);
    EXPECT_FALSE(panel()) << "the key opened the mini test";

    EXPECT_EQ(toldBodies(),
              QStringList("Your mini test shortcut \u201C" + c.stored.display() +
                          "\u201D has no Ctrl, Alt or Super key, so it would take that key from "
                          "every program. Velquist uses \u2303\u2325T instead; you can record "
                          "another in Settings."));
    EXPECT_EQ(Shortcut::fromJson(defaults().data("miniShortcut").value_or("")), Shortcut::standard())
        << "the next launch finds the default";
    s_->xdotool({"key", "ctrl+alt+t"});
    EXPECT_TRUE(waitUntil([&] { return panel().has_value(); }, 5000)) << "the default is in force";
    ASSERT_TRUE(s_->signalAndWait(SIGTERM));
  }
}

TEST_F(HotKeyJourneys, ACombinationTheWindowManagerHoldsIsToldOnce) {
  if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "openbox is needed";
  // Openbox owns Ctrl+Alt+T, as many desktops do for their terminal.
  const QString rc = s_->home() + "/openbox-rc.xml";
  e2e::writeFile(rc, R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="C-A-t"><action name="Execute"><command>true</command></action></keybind>
  </keyboard>
</openbox_config>
)");
  s_->spawn("openbox", {"--sm-disable", "--config-file", rc});
  ASSERT_TRUE(waitUntil([&] { return s_->run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
                        10000))
      << "openbox did not start";
  launchWithTray({platform::kLoginMarker});

  EXPECT_EQ(toldBodies(),
            QStringList("Velquist could not set up the mini test shortcut \u2303\u2325T; most "
                        "likely the desktop or another program already uses it. You can record "
                        "another in Settings."));
  s_->xdotool({"key", "ctrl+alt+t"});
  QThread::msleep(1000);
  EXPECT_FALSE(panel()) << "the window manager has the combination";
  // The shortcut stays stored and shown (the Settings page marks it as not
  // active); nothing more is told while it stays refused.
  EXPECT_EQ(Shortcut::fromJson(defaults().data("miniShortcut").value_or("")), Shortcut::standard());
  EXPECT_EQ(s_->notifications().size(), 1);
  ASSERT_TRUE(s_->signalAndWait(SIGTERM));
}

}  // namespace

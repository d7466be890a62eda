/*
 * Tests Scenes, a registry of named top-level windows, together with the Activation policy it
 * switches. Each scene is declared with a title, a minimum size and three flags, then opened by
 * id. The first open builds the window, fills it from the content factory set for that id or with
 * a title label, shows it, and moves the shared Activation from accessory to regular. Closing
 * releases the content but keeps the window. A command added to Scenes is attached to each window,
 * whether it was built before or after.
 */
#include "platform/Scenes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using platform::Activation;
using platform::Scenes;

class ScenesTest : public ::testing::Test {
 protected:
  // Scenes are declared before any test body runs, since open only knows declared ids. Declaring
  // main first fixes its place in windows().
  ScenesTest() {
    scenes.declare("main", {"Velquist", QSize(900, 640), false, false, false});
    scenes.declare("test", {"Speed Test", QSize(), true, true, true});
  }
  Activation activation;
  // Declared after activation, which it refers to, so the policy exists first and is destroyed
  // last.
  Scenes scenes{activation};
};

TEST_F(ScenesTest, OpenBuildsTheWindowOnceAndBringsTheSameOneBack) {
  int built = 0;
  scenes.setContent("main", [&] {
    ++built;
    return new QLabel("dashboard");
  });
  EXPECT_EQ(scenes.window("main"), nullptr);
  EXPECT_EQ(activation.policy(), Activation::Policy::accessory);

  QWidget* w = scenes.open("main");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(activation.policy(), Activation::Policy::regular);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->windowTitle(), "Velquist");
  // The declared size is a lower bound set as the window's minimum, hence EXPECT_GE rather than
  // equality.
  EXPECT_GE(w->minimumWidth(), 900);
  EXPECT_GE(w->minimumHeight(), 640);
  EXPECT_NE(w->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(w->findChild<QLabel*>()->text(), "dashboard");

  // A second open returns the same window without calling the factory again.
  EXPECT_EQ(scenes.open("main"), w);
  EXPECT_EQ(built, 1);
}

// A closed window keeps no content alive (nothing of it can work while the
// app sits in the tray); opening it again builds fresh content into the same
// window, which stays where the user moved and sized it.
TEST_F(ScenesTest, ClosingReleasesTheContentAndOpeningBuildsItAgainInTheSameWindow) {
  int built = 0;
  scenes.setContent("main", [&] {
    ++built;
    return new QLabel(QString("dashboard %1").arg(built));
  });
  QWidget* w = scenes.open("main");
  // The size is read back rather than assumed, since the platform may adjust it. Reopening must
  // keep whatever size it actually became.
  w->resize(1000, 700);
  const QSize size = w->size();
  QPointer<QLabel> first = w->findChild<QLabel*>();
  ASSERT_TRUE(first);

  w->close();
  EXPECT_FALSE(w->isVisible());
  // The content is released through a deferred delete, so the QPointer turns null only once
  // deferred deletes are run here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_EQ(w->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(built, 1);

  EXPECT_EQ(scenes.open("main"), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(built, 2);
  ASSERT_EQ(w->findChildren<QLabel*>().size(), 1);
  EXPECT_EQ(w->findChild<QLabel*>()->text(), "dashboard 2");
  EXPECT_EQ(w->size(), size);

  // A close and an open within one turn of the event loop: the old content
  // goes, the new one stays.
  w->close();
  EXPECT_EQ(scenes.open("main"), w);
  // The deferred delete queued by the close removes only the old content. One label remains, the
  // third one built.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(w->findChildren<QLabel*>().size(), 1);
  EXPECT_EQ(w->findChild<QLabel*>()->text(), "dashboard 3");
  EXPECT_TRUE(w->findChild<QLabel*>()->isVisible());
}

TEST_F(ScenesTest, WithoutContentTheWindowShowsItsTitle) {
  QWidget* w = scenes.open("test");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Speed Test");
  const auto* label = w->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Speed Test");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Opening one scene builds no other.
  EXPECT_FALSE(scenes.window("main"));
}

// An undeclared id returns nullptr and leaves the policy at accessory.
TEST_F(ScenesTest, UnknownIdOpensNothingAndKeepsThePresentation) {
  EXPECT_EQ(scenes.open("other"), nullptr);
  EXPECT_EQ(activation.policy(), Activation::Policy::accessory);
}

// Built windows are listed in declaration order, not opening order: test, opened first, still
// comes after main.
TEST_F(ScenesTest, WindowsAreListedInDeclarationOrder) {
  QWidget* test = scenes.open("test");
  EXPECT_EQ(scenes.windows(), std::vector<QWidget*>{test});
  QWidget* main = scenes.open("main");
  EXPECT_EQ(scenes.windows(), (std::vector<QWidget*>{main, test}));
  EXPECT_TRUE(scenes.isSceneWindow(main));
  QWidget other;
  EXPECT_FALSE(scenes.isSceneWindow(&other));
}

// The command is added between the two opens, so it must reach a window that already exists and
// one built later.
TEST_F(ScenesTest, CommandsReachWindowsBuiltBeforeAndAfter) {
  QWidget* main = scenes.open("main");
  QAction command("Speed Test…");
  scenes.addCommand(&command);
  QWidget* test = scenes.open("test");
  EXPECT_TRUE(main->actions().contains(&command));
  EXPECT_TRUE(test->actions().contains(&command));
}

// policyChanged fires only when the value actually changes. The policy starts at accessory, so
// setting accessory emits nothing, and the repeated regular is silent too.
TEST(Activation, SignalsOnlyRealChanges) {
  Activation a;
  int changes = 0;
  QObject::connect(&a, &Activation::policyChanged, [&] { ++changes; });
  a.setPolicy(Activation::Policy::accessory);
  EXPECT_EQ(changes, 0);
  a.setPolicy(Activation::Policy::regular);
  a.setPolicy(Activation::Policy::regular);
  EXPECT_EQ(changes, 1);
}

}  // namespace

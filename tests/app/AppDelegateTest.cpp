#include "app/AppDelegate.h"

#include "StoreFixture.h"

#include <QWidget>

namespace {

using Policy = platform::Activation::Policy;

class AppDelegateTest : public StoreFixture {
 protected:
  std::unique_ptr<AppDelegate> launch(bool atLogin = false) {
    auto d = std::make_unique<AppDelegate>(AppDelegate::Services{
        &defaults, [this]() -> Store& { return store(); }, &scenes, &activation,
        [this] { ++hotKeys; }});
    d->applicationDidFinishLaunching(atLogin);
    return d;
  }
  void nextTurn() { QCoreApplication::processEvents(); }

  int hotKeys = 0;
};

TEST_F(AppDelegateTest, FirstLaunchTurnsLaunchAtLoginOnOnce) {
  {
    auto d = launch();
    EXPECT_EQ(hotKeys, 1);
    EXPECT_TRUE(defaults.boolValue("didInit"));
    EXPECT_EQ(login.enables, 1);
    EXPECT_TRUE(store().login());
  }
  store().setLogin(false);  // the user turns it off on the Settings page
  auto again = launch();
  EXPECT_EQ(hotKeys, 2);
  EXPECT_EQ(login.enables, 1);
  EXPECT_FALSE(store().login());
}

TEST_F(AppDelegateTest, LaterLaunchDoesNotBuildTheStore) {
  defaults.setBool("didInit", true);
  auto d = launch();
  EXPECT_FALSE(storeBuilt());
  EXPECT_EQ(login.enables, 0);
}

TEST_F(AppDelegateTest, AFailedRegistrationIsNotRetried) {
  struct Refusing final : platform::LoginItem {
    void enable() override { ++attempts; }
    void disable() override {}
    bool enabled() const override { return false; }
    int attempts = 0;
  } refusing;
  Store refusingStore(Store::Services{&defaults, &refusing, &tap, &liveKeys, &clock, statsPath()});
  for (int i = 0; i < 2; ++i) {
    AppDelegate d({&defaults, [&]() -> Store& { return refusingStore; }, &scenes, &activation, {}});
    d.applicationDidFinishLaunching(false);
  }
  EXPECT_EQ(refusing.attempts, 1);
  EXPECT_TRUE(defaults.boolValue("didInit"));
  EXPECT_FALSE(refusingStore.login());
}

TEST_F(AppDelegateTest, PresentationTurnsAccessoryWhenTheLastVisibleSceneWindowCloses) {
  auto d = launch();
  QWidget* main = scenes.open("main");
  QWidget* test = scenes.open("test");
  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);  // like the mini panel
  panel.show();

  main->close();
  nextTurn();
  EXPECT_EQ(activation.policy(), Policy::regular);  // the test window is left
  test->close();
  EXPECT_EQ(activation.policy(), Policy::regular);  // decided on the next turn
  nextTurn();
  EXPECT_EQ(activation.policy(), Policy::accessory);  // the panel does not count
  EXPECT_TRUE(panel.isVisible());
}

TEST_F(AppDelegateTest, AHiddenSceneWindowDoesNotKeepTheRegularPresentation) {
  auto d = launch();
  QWidget* main = scenes.open("main");
  QWidget* test = scenes.open("test");
  test->hide();  // exists but is not shown
  main->close();
  nextTurn();
  EXPECT_EQ(activation.policy(), Policy::accessory);
}

TEST_F(AppDelegateTest, ClosingAnyWindowChecksButAVisibleSceneWindowKeepsThePolicy) {
  auto d = launch();
  scenes.open("main");
  QWidget other;
  other.show();
  other.close();
  nextTurn();
  EXPECT_EQ(activation.policy(), Policy::regular);
}

TEST_F(AppDelegateTest, LoginLaunchClosesEverySceneWindowShownOrNot) {
  QWidget* main = scenes.open("main");
  QWidget* test = scenes.open("test");
  test->hide();
  int closes = 0;
  struct CloseCounter : QObject {
    int* n;
    explicit CloseCounter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) ++*n;
      return false;
    }
  } counter(&closes);
  main->installEventFilter(&counter);
  test->installEventFilter(&counter);

  auto d = launch(/*atLogin=*/true);
  EXPECT_TRUE(main->isVisible());  // closed on the next turn
  nextTurn();
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(activation.policy(), Policy::accessory);
}

TEST_F(AppDelegateTest, ANormalLaunchLeavesWindowsAndPolicyAlone) {
  QWidget* main = scenes.open("main");
  auto d = launch(false);
  nextTurn();
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(activation.policy(), Policy::regular);
  EXPECT_FALSE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
}

}  // namespace

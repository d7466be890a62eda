#include "app/MyApp.h"

#include "app/FailureNotices.h"
#include "app/MenuView.h"
#include "app/Migration.h"
#include "app/TrayItem.h"
#include "dashboard/ContentView.h"
#include "dashboard/SettingsPage.h"
#include "dashboard/SpeedPage.h"
#include "platform/DesktopNotifier.h"
#include "platform/Scenes.h"
#include "store/LiveKeys.h"
#include "store/Store.h"
#include "typing/HotKey.h"
#include "typing/MiniTest.h"
#include "typing/TypingTest.h"
// TypingTestView.h holds QPointers to these two, so they come first.
#include "typing/TypingTestView.h"

#include <QAction>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

std::optional<double> bestTestWPM() {
  const std::optional<TestResult> best = TypingTest::shared().best();
  if (!best) return std::nullopt;
  return best->wpm;
}

}  // namespace

MyApp::MyApp() {
  watchFailures();
  platform::Scenes& scenes = platform::Scenes::shared();
  delegate_ = std::make_unique<AppDelegate>(AppDelegate::Services{
      &platform::Defaults::standard(),
      []() -> Store& { return Store::shared(); },
      &scenes,
      &platform::Activation::shared(),
      [this] { wireHotKey(); },
  });
  migrateDefaults(platform::Defaults::standard(), QLatin1String(appBundleIdentifier),
                  &platform::Defaults::readDomain);
  declareScenes();
  menu_ = std::make_unique<MenuView>(Store::shared(), scenes, &bestTestWPM);
  tray_ = std::make_unique<TrayItem>(Store::shared(), menu_->menu());
  // The keyboard is listened to before the icon shows, so a key typed once
  // the icon is there is counted; the store's own first start, queued when
  // it was made, then finds the tap running.
  Store::shared().startTap();
  tray_->icon().show();
  // Fast typing may open the mini test: the store offers its live speed once
  // its window holds 20 key-downs, and the mini test decides.
  connect(&Store::shared(), &Store::speedSampled, &MiniTest::shared(), &MiniTest::check);
  // The panel drops down under the tray icon; the menu's row opens it.
  MiniTest::shared().setStatusItem([this] { return tray_->icon().geometry(); });
  menu_->setMiniTestAction([] { MiniTest::shared().show(0.2); });
  watchModels();
}

// The settings file is first written by the migration below, which is when
// an unreadable one is set aside: the watch comes first.
void MyApp::watchFailures() {
  notifier_ = std::make_unique<platform::DesktopNotifier>(
      [this](const QString& summary, const QString& body) { tellInTray(summary, body); });
  notices_ = std::make_unique<FailureNotices>([this](const QString& text) { notifier_->notify(text); });
  platform::Defaults& settings = platform::Defaults::standard();
  connect(&settings, &platform::Defaults::fileSetAside, this,
          [this](const QString& path) { notices_->settingsFileSetAside(path); });
}

// The models read migrated settings: they are watched once they exist.
void MyApp::watchModels() {
  const QString settings = platform::Defaults::standard().filePath();
  for (TypingTest* test : {&TypingTest::shared(), &MiniTest::shared().test()}) {
    connect(test, &TypingTest::resultsSetAside, this, [this, settings](const QString& key) {
      notices_->resultsSetAside(key, settings);
    });
  }
  Store& store = Store::shared();
  auto problem = [this, &store] {
    notices_->saveProblemIs(store.saveProblem());
    tray_->setProblem(store.saveProblem());
  };
  connect(&store, &Store::saveProblemChanged, this, problem);
  connect(&store, &Store::statsFileSetAside, this,
          [this](const QString& path) { notices_->statsFileSetAside(path); });
  connect(&store, &Store::statsFileLeftInPlace, this,
          [this](const QString& path) { notices_->statsFileLeftInPlace(path); });
  connect(&store, &Store::statsFileWrittenAgain, this,
          [this](const QString& path) { notices_->statsFileWrittenAgain(path); });
  problem();
}

// Where no notification service answers: the tray icon's own message, or,
// without a tray, the error stream.
void MyApp::tellInTray(const QString& summary, const QString& body) {
  if (tray_ && QSystemTrayIcon::isSystemTrayAvailable() && tray_->icon().isVisible())
    tray_->icon().showMessage(summary, body, QSystemTrayIcon::Warning);
  else
    qWarning("%s", qUtf8Printable(body));
}

// At launch: the global hot key is registered, and the menu's "Mini Test"
// row shows its combination. The user learns of a stored shortcut that was
// replaced, and of one that the desktop would not give.
void MyApp::wireHotKey() {
  HotKey& hk = HotKey::shared();
  auto display = [this, &hk] {
    menu_->setMiniShortcutDisplay(hk.shortcut() ? hk.shortcut()->display() : QString());
  };
  connect(&hk, &HotKey::shortcutChanged, this, display);
  display();
  if (hk.replaced())
    notices_->hotKeyReplaced(hk.replaced()->display(), Shortcut::standard().display());
  auto refusal = [this, &hk] {
    notices_->hotKeyRefusalIs(hk.refused() ? hk.refused()->display() : QString());
  };
  connect(&hk, &HotKey::refusedChanged, this, refusal);
  refusal();
}

MyApp::~MyApp() = default;

void MyApp::declareScenes() {
  platform::Scenes& scenes = platform::Scenes::shared();
  scenes.declare(QStringLiteral("main"),
                 {QStringLiteral("Velquist"), QSize(900, 640), false, false, false});
  scenes.declare(QStringLiteral("test"),
                 {QStringLiteral("Speed Test"), QSize(), true, true, true});
  scenes.setContent(QStringLiteral("main"), [this] {
    auto* view =
        new ContentView(Store::shared(), platform::Defaults::standard(), LiveKeys::shared());
    view->setPageFactory(Page::speed, [this](ContentView&) -> QWidget* {
      return new SpeedPage(
          TypingTest::shared(), HotKey::shared(), platform::Clock::system(),
          {[this] { menu_->openTestWindow(); },
           [](double grace) { MiniTest::shared().show(grace); }});
    });
    view->setPageFactory(Page::settings, [](ContentView& shell) -> QWidget* {
      return new SettingsPage(shell.store(), MiniTest::shared(), TypingTest::shared(),
                              HotKey::shared(), shell.defaults());
    });
    return view;
  });
  scenes.setContent(QStringLiteral("test"),
                    [] { return new TypingTestView(TypingTest::shared(), Store::shared()); });

  // The "Test" command menu: Speed Test… from any of the app's windows.
  testCommand_ = std::make_unique<QAction>(QStringLiteral("Speed Test…"));
  testCommand_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(testCommand_.get(), &QAction::triggered, this,
          [] { platform::Scenes::shared().open(QStringLiteral("test")); });
  scenes.addCommand(testCommand_.get());
}

void MyApp::finishLaunching(bool launchedAtLogin) {
  delegate_->applicationDidFinishLaunching(launchedAtLogin);
  if (!launchedAtLogin) return showDashboard();
  // A login launch opens nothing while a tray shows the item. On a desktop
  // without a tray, or whose tray has not come up by then, the dashboard is
  // the user's only way in; a tray that comes later still gets the icon.
  QTimer::singleShot(kTrayWait, this, [this] {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) showDashboard();
  });
}

void MyApp::showDashboard() { platform::Scenes::shared().open(QStringLiteral("main")); }

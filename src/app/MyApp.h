// MyApp: the application object. Built once the QApplication exists, it
// installs the delegate, copies the earlier build's settings once (before
// the store exists, so the store reads the copied values), declares the
// two scenes — "main", the dashboard titled "Velquist" (at least 900 x 640),
// and "test", the floating, centred "Speed Test" window with its Ctrl+T
// command — and puts up the tray item with its menu. It tells the user of
// failures to keep their data (FailureNotices) by desktop notification, or
// by the tray icon's message where no notification service answers.
//
// `finishLaunching` completes the launch: the delegate's steps, then the
// dashboard at a normal launch (with or without a tray, so the app is always
// reachable). A launch by the login item opens nothing, unless no tray is
// there kTrayWait after it (a desktop without a tray, or one whose tray is
// late): then the dashboard opens, so the app is never unreachable.
#pragma once

#include "app/AppDelegate.h"

#include <QObject>

#include <chrono>

#include <memory>

class FailureNotices;
class MenuView;
class QAction;
class TrayItem;

namespace platform {
class DesktopNotifier;
}

class MyApp : public QObject {
  Q_OBJECT
 public:
  MyApp();
  ~MyApp() override;

  // How long a login launch waits for a tray before it opens the dashboard.
  static constexpr std::chrono::milliseconds kTrayWait{4000};

  void finishLaunching(bool launchedAtLogin);
  // Brings the dashboard forward (a second launch asked for it).
  void showDashboard();

  MenuView& menu() { return *menu_; }

 private:
  void declareScenes();
  void wireHotKey();
  void watchFailures();
  void watchModels();
  void tellInTray(const QString& summary, const QString& body);

  std::unique_ptr<platform::DesktopNotifier> notifier_;
  std::unique_ptr<FailureNotices> notices_;
  std::unique_ptr<AppDelegate> delegate_;
  std::unique_ptr<QAction> testCommand_;
  std::unique_ptr<MenuView> menu_;
  std::unique_ptr<TrayItem> tray_;
};

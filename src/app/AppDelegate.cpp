/*
 * Runs the launch steps the delegate's Services allow and, through an application-wide event
 * filter, turns every window close into a queued check that switches the presentation to accessory
 * once no scene window is visible.
 */
#include "app/AppDelegate.h"

#include "store/Store.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

void AppDelegate::applicationDidFinishLaunching(bool launchedAtLogin) {
  if (services_.createHotKey) services_.createHotKey();

  const QString didInit = QStringLiteral("didInit");
  if (!services_.defaults->boolValue(didInit)) {
    services_.defaults->setBool(didInit, true);
    services_.store().setLogin(true);
  }

  // watching_ keeps a repeated launch call from installing the filter twice, which would queue two
  // checks for each close.
  if (!watching_) {
    QCoreApplication::instance()->installEventFilter(this);
    watching_ = true;
  }

  if (launchedAtLogin)
    QMetaObject::invokeMethod(this, &AppDelegate::loginItemClose, Qt::QueuedConnection);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
  // When Close arrives the window has not hidden yet, so the check runs on a later turn, where
  // isVisible reflects the close.
  if (event->type() == QEvent::Close && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow())
    QMetaObject::invokeMethod(this, &AppDelegate::closeCheck, Qt::QueuedConnection);
  // Returning false lets every event, the Close included, go on to its target unchanged.
  return false;
}

void AppDelegate::closeCheck() {
  for (QWidget* w : services_.scenes->windows())
    if (w->isVisible()) return;
  services_.activation->setPolicy(platform::Activation::Policy::accessory);
}

void AppDelegate::loginItemClose() {
  for (QWidget* w : services_.scenes->windows()) w->close();
  services_.activation->setPolicy(platform::Activation::Policy::accessory);
}

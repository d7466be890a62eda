#include "typing/HotKey.h"

#include "typing/MiniTest.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

namespace {

const QString kKey = QStringLiteral("miniShortcut");

void requireMainThread() {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) std::abort();
}

}  // namespace

HotKey::HotKey(platform::Defaults& defaults, platform::GlobalHotKey& service, QObject* parent)
    : QObject(parent), defaults_(defaults), service_(service) {
  if (const std::optional<QByteArray> data = defaults_.data(kKey)) {
    std::optional<Shortcut> stored = Shortcut::fromJson(*data);
    if (stored && !stored->recordable()) {
      replaced_ = std::move(stored);
      stored = Shortcut::standard();
    }
    setShortcut(std::move(stored));
  } else if (!defaults_.contains(kKey)) {
    setShortcut(Shortcut::standard());
  }
  registerKey();
}

HotKey& HotKey::shared() {
  static HotKey* hotKey = [] {
    auto* h = new HotKey(platform::Defaults::standard(), platform::GlobalHotKey::system());
    connect(h, &HotKey::pressed, h, [] { MiniTest::shared().hotKeyPressed(); });
    return h;
  }();  // lives for the whole process
  return *hotKey;
}

void HotKey::setShortcut(std::optional<Shortcut> s) {
  shortcut_ = std::move(s);
  emit shortcutChanged();
  save();
}

void HotKey::save() {
  if (shortcut_) defaults_.setData(kKey, shortcut_->toJson());
  else defaults_.remove(kKey);
  registerKey();
}

void HotKey::registerKey() {
  unregisterKey();
  if (shortcut_) {
    if (!handlerInstalled_) {
      // The service may report from its own reading; the work runs on a
      // later turn of the main loop.
      service_.setHandler([this] {
        QMetaObject::invokeMethod(this, [this] {
          requireMainThread();
          emit pressed();
        }, Qt::QueuedConnection);
      });
      handlerInstalled_ = true;
    }
    registered_ = service_.registerKey(shortcut_->code, shortcut_->mods);
  }
  std::optional<Shortcut> refused = registered_ ? std::nullopt : shortcut_;
  if (refused == refused_) return;
  refused_ = std::move(refused);
  emit refusedChanged();
}

void HotKey::unregisterKey() {
  if (registered_) service_.unregisterKey();
  registered_ = false;
}

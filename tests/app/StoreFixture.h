// StoreFixture: a Store on a temporary folder with a manual clock, a login
// item that remembers its state and a tap that always starts, plus the
// scenes and presentation the tray operations act on.
#pragma once

#include "support/ManualClock.h"
#include "platform/Activation.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "platform/Scenes.h"
#include "store/LiveKeys.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FakeLoginItem final : public platform::LoginItem {
 public:
  void enable() override { ++enables, on = true; }
  void disable() override { ++disables, on = false; }
  bool enabled() const override { return on; }
  bool on = false;
  int enables = 0;
  int disables = 0;
};

class FakeTap final : public platform::EventTap {
 public:
  bool start() override { return true; }
  void setHandler(Handler) override {}
};

class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QDir().mkpath(tmp.path() + "/data");  // as platform::statsPath() does
    scenes.declare("main", {"Velquist", QSize(900, 640), false, false, false});
    scenes.declare("test", {"Speed Test", QSize(), true, true, true});
  }

  void TearDown() override { QCoreApplication::processEvents(); }

  Store& store() {
    if (!store_)
      store_ = std::make_unique<Store>(Store::Services{&defaults, &login, &tap, &liveKeys,
                                                       &clock, statsPath()});
    return *store_;
  }
  bool storeBuilt() const { return store_ != nullptr; }

  QString statsPath() const { return tmp.path() + "/data/stats.json"; }

  // Types `text` one character per key-down, 0.2 s apart (all active time).
  void type(const QString& text) {
    for (QChar c : text) {
      clock.advance(0.2);
      store().keyDown(c == u' ' ? 49 : 0, QString(c), 0);
    }
  }

  QTemporaryDir tmp;
  platform::Defaults defaults{tmp.path() + "/config/defaults.json"};
  ManualClock clock;
  FakeLoginItem login;
  FakeTap tap;
  LiveKeys liveKeys{clock};
  platform::Activation activation;
  platform::Scenes scenes{activation};

 private:
  std::unique_ptr<Store> store_;
};

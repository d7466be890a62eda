// DashboardFixture: a Store on temporary files with a given history, a manual
// clock at 2024-03-07 10:00 UTC, a fake tap and login item, and ICU's default
// locale set to en_US so grouped numbers read "1,234".
#pragma once

#include "support/ManualClock.h"
#include "support/ScopedIcuLocale.h"
#include "support/TempDir.h"
#include "platform/Defaults.h"
#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/StatsFile.h"
#include "store/Store.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

class FakeTap final : public platform::EventTap {
 public:
  bool start() override {
    ++starts;
    return grant;
  }
  void setHandler(Handler) override {}
  bool grant = true;
  int starts = 0;
};

class FakeLogin final : public platform::LoginItem {
 public:
  void enable() override {}
  void disable() override {}
  bool enabled() const override { return false; }
};

class DashboardFixture : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "2024-03-07";
  static constexpr const char* kYesterday = "2024-03-06";

  // A store whose statistics file holds `days`.
  Store& makeStore(const std::map<QString, Day>& days = {}) {
    QDir().mkpath(dir_.filePath("data"));
    const QString path = dir_.filePath("data/stats.json");
    if (!days.empty()) StatsFile(path).save(days);
    store_ = std::make_unique<Store>(
        Store::Services{&defaults_, &login_, &tap_, &live_, &clock_, path});
    return *store_;
  }

  static Day words(int64_t wordCount, int64_t total = 0) {
    Day d;
    d.wordCount = wordCount;
    d.total = total;
    d.hours[10] = total;
    return d;
  }

  ScopedTimeZone tz_{"UTC"};
  ScopedIcuLocale locale_{"en_US"};
  QTemporaryDir dir_;
  platform::Defaults defaults_{dir_.filePath("config/defaults.json")};
  FakeLogin login_;
  FakeTap tap_;
  ManualClock clock_{1709805600.0};  // 2024-03-07 10:00:00 UTC
  LiveKeys live_{clock_};
  std::unique_ptr<Store> store_;
};

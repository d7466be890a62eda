// An engine (EngineFixture) plus a statistics store on temporary files for
// the views of the test window: the store reads a statistics file written
// here, so the all-time everyday speed is what a test sets.
#pragma once

#include "EngineFixture.h"

#include "platform/EventTap.h"
#include "platform/LoginItem.h"
#include "store/LiveKeys.h"
#include "store/StatsFile.h"
#include "store/Store.h"
#include "typing/TestResult.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <memory>

class ViewFixture : public EngineFixture {
 protected:
  struct NoTap final : platform::EventTap {
    bool start() override { return false; }
    void setHandler(Handler) override {}
  };
  struct NoLogin final : platform::LoginItem {
    void enable() override {}
    void disable() override {}
    bool enabled() const override { return false; }
  };

  // A store whose all-time record holds `chars` typed in `active` seconds.
  Store& makeStore(int64_t chars = 0, double active = 0) {
    const QString path = dir_.filePath(QStringLiteral("stats.json"));
    Day d;
    d.chars = chars;
    d.active = active;
    d.total = chars;
    StatsFile(path).save({{QStringLiteral("2024-03-06"), d}});
    store_ = std::make_unique<Store>(Store::Services{
        defaults_.get(), &login_, &tap_, &liveKeys_, &clock_, path});
    return *store_;
  }

  // Stores `results` as the list that engines built afterwards load.
  void storeResults(const std::vector<TestResult>& results) {
    defaults_->setData(QStringLiteral("testResults"), *encodeResults(results));
  }

  static TestResult result(int64_t duration, double wpm, double acc = 100) {
    return {QUuid::createUuid(), 1709769600.0, duration, wpm, wpm + 5, acc};
  }

  // Runs a whole test of t's length: types correctly for each second in
  // `charsPerSecond` (cycled), the clock ticking, until it finishes.
  void runWholeTest(TypingTest& t, int charsPerSecond) {
    typeCorrect(t, 1);
    while (!t.finished()) {
      typeCorrect(t, charsPerSecond);
      run(t, 1.0);
    }
  }

  // A key pressed and let go: the views take a second press of a key with no
  // release between for an auto-repeat.
  static void press(QWidget* w, Qt::Key key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
  }

  NoTap tap_;
  NoLogin login_;
  LiveKeys liveKeys_{clock_};
  std::unique_ptr<Store> store_;
};

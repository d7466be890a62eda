// XvfbTest: the base of tests that drive a private Xvfb (`xvfb_`) with
// xdotool. SetUp skips the test when either program is missing and fails it
// when the server does not start; a subclass's SetUp calls it first and
// returns when the test is already skipped or failed.
#pragma once

#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
      GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_FALSE(xvfb_.display().isEmpty()) << "Xvfb did not start";
  }

  bool stopped() const { return IsSkipped() || HasFatalFailure(); }

  // Runs xdotool with `args`, runs the event loop until `arrived` holds (at
  // most `timeoutMs`), then 200 ms more so that extra events would show too.
  void send(const QStringList& args, const std::function<bool()>& arrived, int timeoutMs) {
    ASSERT_TRUE(xvfb_.run("xdotool", args));
    QElapsedTimer t;
    t.start();
    while (!arrived() && t.elapsed() < timeoutMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.restart();
    while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  XvfbServer xvfb_;
};

// The harness itself: looking at windows that come and go is no error, and
// what a test starts ends with the test, also when the test program ends
// without running a destructor (Xlib's default error handler calls exit()),
// so that nothing left behind holds ctest's output pipe.
#include "Session.h"

#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

using e2e::Session;
using e2e::waitUntil;

namespace {

// The process no longer runs (gone, or a zombie nobody has reaped yet).
bool ended(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// The first number in `text` after `label`.
qint64 numberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + label.size());
}

TEST(Harness, WindowsThatGoAwayDuringTheWalkAreNoError) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is needed";
  Session s;
  ASSERT_TRUE(s.ok()) << "Xvfb did not start";
  QProcess& churn = s.spawn(QCoreApplication::applicationDirPath() + "/velquist_windowchurn", {});
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const e2e::XWindow& w : s.windows())
          if (w.title == "churn") return true;
        return false;
      },
      5000))
      << "no window of the churn";
  // Each walk meets windows destroyed between its requests about them.
  for (int i = 0; i < 200; ++i) s.windows();
  EXPECT_EQ(churn.state(), QProcess::Running);
}

TEST(Harness, WhatATestStartedEndsWhenTheTestProgramExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qint64 child = 0;
  EXPECT_EXIT(
      {
        // The sleep holds no pipe of gtest's (which would keep the parent
        // reading until the sleep ends): only the tie can end it.
        for (int fd = 3; fd < 1024; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        TestProcess p;
        p.start("sleep", {"60"});
        p.waitForStarted(5000);
        std::fprintf(stderr, "child %lld\n", p.processId());
        std::exit(1);  // as Xlib's default error handler does: no destructor runs
      },
      testing::ExitedWithCode(1), testing::Truly([&](const std::string& err) {
        child = numberAfter(err, "child ");
        return child > 0;
      }));
  EXPECT_TRUE(waitUntil([&] { return ended(child); }, 5000)) << "the child outlived the test";
}

TEST(Harness, EndingAProcessEndsWhatItStarted) {
  qint64 grandchild = 0;
  {
    TestProcess p;
    p.start("sh", {"-c", "sleep 60 & echo $!; wait"});
    ASSERT_TRUE(p.waitForReadyRead(5000));
    grandchild = p.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
  }
  EXPECT_TRUE(waitUntil([&] { return ended(grandchild); }, 5000));
}

}  // namespace

#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A launch after `first` claimed the folder is turned away, and `first` is
// asked to come forward once.
void expectALaterLaunchRaises(SingleInstance& first, const QString& folder) {
  QSignalSpy raised(&first, &SingleInstance::activationRequested);
  SingleInstance second(folder);
  EXPECT_FALSE(second.claim());
  EXPECT_TRUE(raised.count() == 1 || raised.wait(2000));
  EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, ASecondClaimAsksTheFirstToComeForward) {
  QTemporaryDir tmp;
  SingleInstance first(tmp.path());
  ASSERT_TRUE(first.claim());
  expectALaterLaunchRaises(first, tmp.path());

  // The socket is the user's alone.
  const QFileInfo socket(tmp.path() + "/velquist.socket");
  ASSERT_TRUE(socket.exists());
  EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther),
            QFile::Permissions());
}

// At launch the lock is taken before the app exists, and the socket only
// listens once claim() runs: meanwhile no other instance gets the lock, and
// afterwards a later launch is told to come forward as usual.
TEST(SingleInstance, ALockTakenEarlyIsHeldAndClaimThenListens) {
  QTemporaryDir tmp;
  SingleInstance first(tmp.path());
  ASSERT_TRUE(first.lock());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/velquist.socket"));
  SingleInstance early(tmp.path());
  EXPECT_FALSE(early.lock());
  ASSERT_TRUE(first.claim());
  expectALaterLaunchRaises(first, tmp.path());
}

TEST(SingleInstance, TheLockIsFreeAgainWhenTheFirstIsGone) {
  QTemporaryDir tmp;
  {
    SingleInstance first(tmp.path());
    ASSERT_TRUE(first.claim());
  }
  SingleInstance next(tmp.path());
  EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, ALockLeftByADeadProcessIsTakenOver) {
  QTemporaryDir tmp;
  // A lock file naming a process that no longer exists, and its socket file.
  QFile lock(tmp.path() + "/velquist.lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write("999999\nvelquist\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  SingleInstance next(tmp.path());
  EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, ALockFreedWhileWaitingForTheFirstIsTaken) {
  // A running instance that is quitting: its lock is held by a live process
  // (this one) but it no longer listens, and it lets go a moment later.
  QTemporaryDir tmp;
  const QString lockPath = tmp.path() + "/velquist.lock";
  QFile lock(lockPath);
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
             QCoreApplication::applicationName().toUtf8() + "\n" +
             QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  std::thread quitting([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    QFile::remove(lockPath);
  });
  SingleInstance next(tmp.path());
  const bool claimed = next.claim();
  quitting.join();
  EXPECT_TRUE(claimed);  // not left with no instance at all
}

}  // namespace

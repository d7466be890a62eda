// One instance per user on the real binary, also where the user has no
// usable runtime folder: XDG_RUNTIME_DIR unset, and the folder Qt falls back
// to (runtime-<user> in the temporary folder) made open (0777) by another
// user beforehand, so that Qt refuses it. A second launch must still hand
// over to the first and exit.
#include "JourneyFixture.h"

#include "platform/XdgLoginItem.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using e2e::Journeys;
using e2e::waitUntil;

namespace {

constexpr unsigned kUser = 65534;   // "nobody", who runs the app
constexpr unsigned kOther = 1;      // "daemon", who made the runtime folder

TEST_F(Journeys, ASecondLaunchHandsOverWhenTheRuntimeFolderIsAnotherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "root is needed to stand in for two other users";
  const QString tmp = s_->home() + "/tmp";
  ASSERT_TRUE(QDir().mkpath(tmp));
  s_->runAppAs(kUser, kUser);
  const QByteArray runtime = QFile::encodeName(tmp + "/runtime-nobody");
  ASSERT_EQ(::mkdir(runtime.constData(), 0777), 0);
  ASSERT_EQ(::chmod(runtime.constData(), 0777), 0);
  ASSERT_EQ(::chown(runtime.constData(), kOther, kOther), 0);
  s_->setEnv("XDG_RUNTIME_DIR", "");
  s_->setEnv("TMPDIR", tmp);

  launchWithTray({platform::kLoginMarker});  // no window: the tray item only
  ASSERT_FALSE(s_->dashboard());

  QProcess second;
  second.setProcessEnvironment(s_->env());
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(126);
  });
  second.start(s_->app().program());
  ASSERT_TRUE(second.waitForStarted());
  const bool ended = second.waitForFinished(15000);
  if (!ended) {
    second.kill();
    second.waitForFinished();
  }
  EXPECT_TRUE(ended) << "a second instance runs";
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(s_->running()) << "the first one ended";
  EXPECT_TRUE(waitUntil([&] { return s_->dashboard().has_value(); }, 5000))
      << "the first one did not come forward";
  // The lock lives in Velquist's own folder, closed to others.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(s_->dataDir() + "/velquist.lock").constData(), &st), 0);
  EXPECT_EQ(st.st_uid, kUser);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(s_->signalAndWait(SIGTERM));
}

}  // namespace

#include "support/TestProcess.h"

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The group when the child has made it, else the child alone (it may not
// have reached setpgid yet).
void signalGroup(qint64 pid, int signal) {
  if (pid <= 0) return;
  if (::kill(-pid_t(pid), signal) != 0) ::kill(pid_t(pid), signal);
}

}  // namespace

TestProcess::TestProcess(int deathSignal) : deathSignal_(deathSignal) { tie(); }

TestProcess::~TestProcess() { end(); }

void TestProcess::setChildSetup(std::function<void()> setup) {
  setup_ = std::move(setup);
  tie();
}

void TestProcess::tie() {
  const pid_t test = ::getpid();
  setChildProcessModifier([test, signal = deathSignal_, setup = setup_] {
    ::setpgid(0, 0);
    if (setup) setup();
    ::prctl(PR_SET_PDEATHSIG, signal);
    // The test program may have ended between the fork and the line above.
    if (::getppid() != test) ::_exit(127);
  });
}

void TestProcess::end(int ms) {
  if (state() == QProcess::NotRunning) return;
  const qint64 pid = processId();
  signalGroup(pid, SIGTERM);
  if (!waitForFinished(ms)) {
    signalGroup(pid, SIGKILL);
    waitForFinished(ms);
  }
  // Whatever the child started and left behind.
  if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
}

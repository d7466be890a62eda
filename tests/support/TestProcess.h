// TestProcess: a QProcess for whatever a test starts (an X server, the app,
// a tray, a window manager, a bus, a client). The child runs in a process
// group of its own and is sent `deathSignal` when the test program ends,
// however it ends (a crash, an exit() from inside a library, ctest's kill at
// its time-out), so no child outlives its test and keeps ctest's output pipe
// open. The destructor ends the whole group, what the child started too.
//
// The tie is made in the child after fork: an earlier QProcess
// setChildProcessModifier() would be replaced, so extra set-up in the child
// goes through setChildSetup().
#pragma once

#include <QProcess>

#include <csignal>
#include <functional>

class TestProcess : public QProcess {
 public:
  // SIGKILL by default: a hung child ends too. An X server gets SIGTERM, so
  // that it removes its lock file and socket.
  explicit TestProcess(int deathSignal = SIGKILL);
  ~TestProcess() override;
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  // Runs `setup` in the child before the tie, as the last thing before
  // exec: a umask, a switch of user (which would clear the death signal
  // were it made before).
  void setChildSetup(std::function<void()> setup);

  // Sends SIGTERM to the group and waits up to `ms` for the child; then
  // SIGKILL to the group. The group's other members get the same signals.
  void end(int ms = 5000);

 private:
  void tie();

  int deathSignal_;
  std::function<void()> setup_;
};

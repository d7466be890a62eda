/*
 * Routes signals, the session's commit request and quit to one save callback; the file-scope pipe
 * links the signal handler to this object's notifier.
 */
#include "app/Shutdown.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};

void handleSignal(int) {
  // errno is restored for the interrupted code; a failed write is ignored, since a full
  // non-blocking pipe already holds a wake-up byte.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

Shutdown::Shutdown(std::function<void()> save, QObject* parent)
    : QObject(parent), save_(std::move(save)) {
  // If pipe2 fails no handler is installed and notifier_ stays null, which the destructor checks.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Shutdown::onSignal);
    struct sigaction sa = {};
    sa.sa_handler = handleSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
  }
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save_(); });
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { save_(); });
}

Shutdown::~Shutdown() {
  if (!notifier_) return;
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

void Shutdown::onSignal() {
  char buf[16];
  // The pipe is drained so several queued signals lead to one save and quit.
  while (read(pipeFds[0], buf, sizeof buf) > 0) {
  }
  save_();
  QCoreApplication::quit();
}

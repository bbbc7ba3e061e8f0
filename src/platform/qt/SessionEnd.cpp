#include "platform/qt/SessionEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/qt/Guard.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int gPipe[2] = {-1, -1};
struct sigaction gPrevious[std::size(kSignals)];
// Caught for the whole program: once its end has begun, a further signal must not
// kill it half-way, so nothing puts the old handlers back.
bool gForProgram = false;

void OnSignal(int signo) {
  const int saved = errno;
  const char byte = static_cast<char>(signo);
  // A full pipe already holds a pending end; losing this byte changes nothing.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

// Empties the pipe; true when a signal was waiting in it.
bool DrainPipe() {
  bool any = false;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(gPipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    any = any || n > 0;
  return any;
}

}  // namespace

void SessionEnd::CatchSignals() {
  InstallHandlers();
  gForProgram = true;
}

int SessionEnd::PendingFd() { return gPipe[0]; }

void SessionEnd::InstallHandlers() {
  if (gPipe[0] >= 0) return;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], nullptr, &gPrevious[i]);
    // A signal the parent chose to ignore (nohup, SIGINT in a background job) is not
    // meant for this program: it stays ignored.
    if (gPrevious[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

SessionEnd::SessionEnd(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  InstallHandlers();
  if (gPipe[0] >= 0) {
    // A signal already in the pipe makes it readable: the first turn of any event loop
    // (a start-up error box's included) delivers it.
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::PipeReadable);
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::CommitDataRequested,
            Qt::DirectConnection);
  }
}

SessionEnd::~SessionEnd() {
  delete notifier_;
  if (gPipe[0] < 0 || gForProgram) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

bool SessionEnd::Ended() {
  if (!ended_ && gPipe[0] >= 0 && DrainPipe()) End();
  return ended_;
}

void SessionEnd::PipeReadable() {
  DrainPipe();
  End();
}

void SessionEnd::CommitDataRequested(QSessionManager&) { End(); }

void SessionEnd::End() {
  if (ended_) return;
  ended_ = true;
  Guarded(onEnd_);
}

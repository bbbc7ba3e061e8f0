#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;
class QSessionManager;

// Turns the end of the session into one call on the user-interface thread: SIGTERM,
// SIGHUP and SIGINT (through a self-pipe; the signal handler only writes one byte)
// and the session manager's request to commit data before the session ends.
// A signal ignored when the process started (nohup, a background job's SIGINT) stays
// ignored. One instance at a time; unless the program catches the signals for its
// whole life (CatchSignals), the previous handlers come back when it goes.
class SessionEnd : public QObject {
  Q_OBJECT
 public:
  // Starts catching the signals into the pipe, so that one arriving before any
  // SessionEnd exists (in the program's first milliseconds) waits for it instead of
  // killing the process, and keeps catching them until the process ends.
  static void CatchSignals();
  // Readable while a signal waits to be taken, for start-up code that waits on
  // something else and must wake for it (and not read it); -1 while none are caught.
  static int PendingFd();

  explicit SessionEnd(std::function<void()> onEnd);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // Whether the end has come. A signal still waiting in the pipe is taken now, for
  // code that runs before the event loop does.
  bool Ended();

 private:
  void PipeReadable();
  void CommitDataRequested(QSessionManager& manager);
  void End();
  static void InstallHandlers();

  std::function<void()> onEnd_;
  QSocketNotifier* notifier_ = nullptr;
  bool ended_ = false;
};

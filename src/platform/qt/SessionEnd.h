#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;
class QSessionManager;

// Turns the end of the session into one call on the user-interface thread: SIGTERM,
// SIGHUP and SIGINT (through a self-pipe; the signal handler only writes one byte)
// and the session manager's request to commit data before the session ends.
// One instance at a time; the previous signal handlers come back when it goes.
class SessionEnd : public QObject {
  Q_OBJECT
 public:
  explicit SessionEnd(std::function<void()> onEnd);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void PipeReadable();
  void CommitDataRequested(QSessionManager& manager);

  std::function<void()> onEnd_;
  QSocketNotifier* notifier_ = nullptr;
  bool ended_ = false;
};

#pragma once
#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

// Keeps the interactive mode to one running instance per user over a local socket
// named after the main window class. A second start hands over to the first.
class SingleInstance {
 public:
  explicit SingleInstance(QString name = DefaultName());
  ~SingleInstance();

  // True when a running instance answered and took the request to come forward.
  bool HandOverToRunning();
  // Starts listening; call only after HandOverToRunning() found nobody. Removes a
  // stale socket left by a dead instance. Returns false when listening fails.
  bool Listen();
  // Runs on every valid request from a later start.
  std::function<void()> OnBringForward;

  static QString DefaultName();
  static constexpr const char* Request = "corvane:bring-forward\n";

 private:
  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

class QObject;
class QSocketNotifier;

// Keeps the interactive mode to one running instance per user over a local socket
// "TfrmMainCorvane-<uid>", named after the main window class, in a folder that only
// this user can change (SocketFolder.h). A second start hands over to the first.
// Either side trusts the other only when it runs as the same user. Whatever else is
// at the socket's path is left alone: the start says so on standard error and runs
// without single instance.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when a running instance of this user answered and took the request to come forward.
  bool HandOverToRunning();
  // Starts listening when nobody answers, after removing a socket of ours that a dead
  // instance left. False when a running instance answers or the socket can't be used.
  bool Listen();
  // Runs on every valid request from a later start of the same user.
  std::function<void()> OnBringForward;

  static constexpr const char* Request = "corvane:bring-forward\n";

 private:
  enum class Found { NotLooked, Nothing, Stale, Running, Unusable };
  Found Look();
  Found Refuse(const std::string& why);
  void AcceptAll();

  uid_t uid_;
  std::string path_;
  std::string problem_;
  Found found_ = Found::NotLooked;
  int running_ = -1;  // connection to the running instance that answered
  int listener_ = -1;
  // The socket file as bind() made it, so that only that one is removed at the end.
  struct stat bound_ {};
  std::unique_ptr<QSocketNotifier> listening_;
  std::unique_ptr<QObject> clients_;  // parent of the connections being served
};

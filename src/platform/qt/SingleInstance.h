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
// without single instance. From its look at the socket to the end of Listen(), a start
// holds a lock file beside the socket, so that two starts never both take a stale
// socket's place. A running instance serves a few later starts at a time, drops a
// connection that stays silent, and never takes the descriptors the rest of the
// program needs. It answers a request it took, so that a later start knows it worked.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  enum class HandOver {
    NoInstance,  // nobody of this user runs: go on and Listen()
    Taken,       // the running instance took the request to come forward
    NotTaken,    // one runs but did not answer the request in time; said on standard error
  };
  // Looks for a running instance of this user and asks it to come forward, waiting for
  // its answer a few seconds at most. When none runs, other starts wait (two seconds at
  // most) until Listen() or this object's end.
  HandOver HandOverToRunning();
  // Starts listening when nobody answers, after removing a socket of ours that a dead
  // instance left. False when a running instance answers or the socket can't be used.
  bool Listen();
  // Runs on every valid request from a later start of the same user.
  std::function<void()> OnBringForward;

  static constexpr const char* Request = "corvane:bring-forward\n";
  // What the running instance answers once it has taken the request.
  static constexpr const char* Answer = "corvane:coming-forward\n";

 private:
  enum class Found { NotLooked, Nothing, Stale, Running, Unusable };
  Found Look();
  Found Knock();
  Found Refuse(const std::string& why);
  bool SendRequest();
  bool AnswerArrives();
  std::string TakeLock();
  void ReleaseLock();
  bool BindAndListen();
  void AcceptAll();
  void PauseAccepting();
  void WatchListener();

  uid_t uid_;
  std::string path_;
  std::string problem_;
  Found found_ = Found::NotLooked;
  int running_ = -1;  // connection to the running instance that answered
  int lock_ = -1;     // the lock file, while held
  int listener_ = -1;
  int serving_ = 0;      // connections being served
  bool paused_ = false;  // accepting waits for descriptors
  // The socket file as bind() made it, so that only that one is removed at the end.
  struct stat bound_ {};
  std::unique_ptr<QSocketNotifier> listening_;
  std::unique_ptr<QObject> clients_;  // parent of the connections being served
};

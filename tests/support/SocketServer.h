#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/UnixSocketProbe.h"

// A local server on a thread of its own, standing in for a display server or a bus
// daemon: it takes every connection and then answers it with fixed bytes once the
// client has spoken, closes it at once, or holds it without a word (a stopped server).
class SocketServer {
 public:
  enum class Reply { Bytes, Close, Hold };
  SocketServer(const UnixAddress& address, Reply reply, std::string bytes = {});
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // What the latest client sent before it was answered.
  std::string Received() const;

 private:
  void Serve();
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  Reply reply_;
  std::string bytes_;
  mutable std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

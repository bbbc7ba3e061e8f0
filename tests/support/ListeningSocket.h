#pragma once
#include <string>

// A Unix stream socket listening at a path until it goes; nobody accepts, so a
// connect() is answered by the kernel's queue alone.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path);
  ~ListeningSocket();
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  // False when the path could not be bound or listened on.
  bool Listening() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

#pragma once
#include <string>
#include <string_view>

// A local server's socket: a path in the file system, or a name in Linux's abstract
// namespace.
struct UnixAddress {
  std::string name;
  bool abstract = false;
};

enum class SocketAnswer {
  Answered,  // the server sent the bytes asked for
  Closed,    // it accepted and then closed the connection, or reset it
  Silent,    // it did not answer in time, or does not accept connections at all
  NoServer,  // nothing listens there
  BadAddress,  // no socket can have this address
};

// A socket connected to the server without blocking (non-blocking, close-on-exec), or
// -1 with failure set to NoServer or BadAddress (and why), or to Silent when the
// server's queue of connections is full.
int ConnectUnixSocket(const UnixAddress& address, SocketAnswer& failure, std::string& why);

// Connects without ever blocking, sends request and waits at most timeoutMs for the
// first replyBytes bytes of the answer, which land in reply. A server that accepted
// and then stopped (a stopped daemon, a hung compositor) is Silent instead of holding
// the caller for good. For NoServer and BadAddress, why says what the system said.
SocketAnswer AskUnixSocket(const UnixAddress& address, std::string_view request,
                           std::size_t replyBytes, int timeoutMs, std::string& reply,
                           std::string& why);

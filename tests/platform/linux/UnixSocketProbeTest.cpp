/*
 * Asks servers on Unix sockets for a few bytes and checks the probe's verdict, the reply it hands
 * back and, where no server can answer, the reason it gives. One test drives servers that reply,
 * hang up or hold still, one tries addresses with nobody behind them, and one fills a listening
 * socket's queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/UnixSocketProbe.h"
#include "support/ListeningSocket.h"
#include "support/SocketServer.h"
#include "support/TempFiles.h"

namespace {

// Gives the answer as text so that a failed check prints a word. Callers turn one side into
// std::string, as two const char* would be compared by address.
const char* Name(SocketAnswer answer) {
  switch (answer) {
    case SocketAnswer::Answered: return "Answered";
    case SocketAnswer::Closed: return "Closed";
    case SocketAnswer::Silent: return "Silent";
    case SocketAnswer::NoServer: return "NoServer";
    case SocketAnswer::BadAddress: return "BadAddress";
  }
  return "?";
}

// Each kind of server at a path and in the abstract namespace: what the probe makes
// of it, and that the request reached the server whole.
TEST(AskUnixSocket, TellsAnsweringClosingAndSilentServersApart) {
  TempDir dir;
  const struct {
    const char* name;
    SocketServer::Reply reply;
    std::string bytes;
    // Bytes asked for: of "OK 1234\r\n" with 2 wanted only "OK" comes back, while "abc" with 8
    // wanted falls short and ends as Silent, its three bytes kept.
    std::size_t want;
    SocketAnswer answer;
    std::string reply_seen;
  } cases[] = {
      {"answers more than asked for", SocketServer::Reply::Bytes, "OK 1234\r\n", 2,
       SocketAnswer::Answered, "OK"},
      {"answers exactly", SocketServer::Reply::Bytes, "REJECTED\r\n", 10, SocketAnswer::Answered,
       "REJECTED\r\n"},
      {"answers too little, then waits", SocketServer::Reply::Bytes, "abc", 8,
       SocketAnswer::Silent, "abc"},
      {"accepts and closes", SocketServer::Reply::Close, "", 1, SocketAnswer::Closed, ""},
      {"accepts and never answers", SocketServer::Reply::Hold, "", 1, SocketAnswer::Silent, ""},
  };
  int serial = 0;
  for (const auto& c : cases) {
    for (const bool abstract : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (abstract ? " (abstract)" : " (path)"));
      // The counter gives each of the ten runs a name of its own, so none meets a socket left by
      // an earlier one.
      const UnixAddress address{abstract ? dir.Path() + "/abstract-" + std::to_string(++serial)
                                         : dir.File("socket-" + std::to_string(++serial)),
                                abstract};
      SocketServer server(address, c.reply, c.bytes);
      ASSERT_TRUE(server.Listening());
      std::string reply, why;
      // The length of 6 is needed: the request starts with a null byte, and without a length the
      // string would end there and be empty.
      EXPECT_EQ(Name(AskUnixSocket(address, std::string("\0ask\r\n", 6), c.want, 300, reply, why)),
                std::string(Name(c.answer)));
      EXPECT_EQ(reply, c.reply_seen);
      if (c.reply == SocketServer::Reply::Bytes) {
        EXPECT_EQ(server.Received(), std::string("\0ask\r\n", 6));
      }
    }
  }
}

TEST(AskUnixSocket, NobodyThereAndImpossibleAddresses) {
  TempDir dir;
  const struct {
    const char* name;
    UnixAddress address;
    SocketAnswer answer;
    std::string why;
  } cases[] = {
      {"no such socket", {dir.File("none"), false}, SocketAnswer::NoServer, "No such file or directory"},
      {"a plain file", {dir.File("file"), false}, SocketAnswer::NoServer, "Connection refused"},
      {"no abstract socket of that name", {dir.Path() + "/none", true}, SocketAnswer::NoServer,
       "Connection refused"},
      {"longer than a socket address holds", {"/" + std::string(200, 's'), false},
       SocketAnswer::BadAddress, "the socket path is too long"},
      {"no name", {"", false}, SocketAnswer::BadAddress, "no socket named"},
  };
  // Must exist before the loop: without it the plain file's row would report a missing file, not a
  // refused connection.
  WriteFileBytes(dir.File("file"), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reply, why;
    EXPECT_EQ(Name(AskUnixSocket(c.address, "x", 1, 300, reply, why)), std::string(Name(c.answer)));
    EXPECT_EQ(why, c.why);
  }
}

// A server that stopped accepting: once its queue is full a blocking connect would
// wait for good; the probe calls that silent at once.
TEST(AskUnixSocket, AFullQueueIsSilence) {
  TempDir dir;
  const std::string path = dir.File("full");
  ListeningSocket server(path);
  ASSERT_TRUE(server.Listening());
  std::string reply, why;
  SocketAnswer answer = SocketAnswer::Answered;
  // Starts from Answered so that the loop is entered, and stops at the first Silent. Should the
  // queue never fill, the limit of 64 ends the loop and the last check fails.
  for (int i = 0; i < 64 && answer != SocketAnswer::Silent; ++i) {
    answer = AskUnixSocket({path, false}, "", 0, 300, reply, why);
    EXPECT_NE(answer, SocketAnswer::NoServer) << why;
  }
  EXPECT_EQ(Name(answer), std::string("Silent"));
}

}  // namespace

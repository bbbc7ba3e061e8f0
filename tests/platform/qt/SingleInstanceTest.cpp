#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/SingleInstance.h"
#include "support/EventLoopWait.h"
#include "support/ListeningSocket.h"
#include "support/SocketServer.h"
#include "support/TempFiles.h"

// Names a hand-over's outcome in a failed check.
void PrintTo(SingleInstance::HandOver outcome, std::ostream* out) {
  constexpr const char* kNames[] = {"NoInstance", "Taken", "NotTaken"};
  *out << kNames[static_cast<int>(outcome)];
}

namespace {

constexpr uid_t kOtherUser = 65534;

using HandOver = SingleInstance::HandOver;

// Lets whatever is already queued be handled.
void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

int Bind(int fd, const std::string& path) {
  const sockaddr_un address = Address(path);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

int Connect(const std::string& path) {
  const int fd = NewSocket();
  const sockaddr_un address = Address(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True once the other end has closed the connection; a close that left our bytes
// unread shows as a reset.
bool ClosedByPeer(int fd) {
  char byte;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Everything the server wrote on a connection until it closed it, waiting as WaitUntil
// does; nothing when it is still open by then.
std::optional<std::string> ReplyUntilClosed(int fd) {
  std::string bytes;
  bool closed = false;
  WaitUntil([&] {
    char chunk[64];
    ssize_t n;
    while ((n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
      bytes.append(chunk, static_cast<std::size_t>(n));
    closed = n == 0 || errno == ECONNRESET;
    return closed;
  });
  if (!closed) return std::nullopt;
  return bytes;
}

bool SendAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Every byte sent to a listening socket that nobody serves, by any client so far.
std::string Received(int listener) {
  std::string bytes;
  ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
  for (int client; (client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
    char chunk[256];
    for (ssize_t n; (n = ::recv(client, chunk, sizeof chunk, 0)) > 0;) bytes.append(chunk, n);
    ::close(client);
  }
  return bytes;
}

bool IsRoot() { return ::geteuid() == 0; }

// A later start as its own process would make it: its wait for the running instance's
// answer blocks, so it runs on a thread while this one serves the event loop of the
// instances under test.
HandOver HandOverFromAnotherThread(SingleInstance& start) {
  std::atomic<bool> done = false;
  HandOver result = HandOver::NoInstance;
  std::thread thread([&] {
    result = start.HandOverToRunning();
    done = true;
  });
  WaitUntil([&] { return done.load(); });
  thread.join();
  return result;
}

// Serves one start on a listening socket the way a running instance does, without an
// event loop: takes its connection, reads its request and answers it. Returns the bytes
// it read.
std::string AnswerOneStart(int listener) {
  pollfd waiting{listener, POLLIN, 0};
  if (::poll(&waiting, 1, 10000) != 1) return "";
  const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return "";
  std::string bytes;
  pollfd spoken{client, POLLIN, 0};
  while (bytes.find('\n') == std::string::npos && ::poll(&spoken, 1, 10000) == 1) {
    char chunk[64];
    const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  SendAll(client, SingleInstance::Answer);
  ::close(client);
  return bytes;
}

// CPU time this process has used so far, all its threads together.
double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// This process's open descriptors, not counting the one that lists them.
int OpenDescriptors() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n - 1;
}

// How many of this process's descriptors are open on the file at path.
int DescriptorsOpenOn(const std::string& path) {
  int n = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    if (std::filesystem::read_symlink(entry.path(), error) == path) ++n;
  return n;
}

// Binds a socket at path and closes it, as an instance killed with SIGKILL leaves it.
void LeaveStaleSocket(const std::string& path) {
  const int dead = NewSocket();
  ASSERT_EQ(Bind(dead, path), 0);
  ::close(dead);
}

// What a start said on standard error: one line that names what it left alone.
void ExpectOneLineNaming(const std::string& said, const std::string& what) {
  EXPECT_NE(said.find(what), std::string::npos) << said;
  EXPECT_TRUE(!said.empty() && said.find('\n') == said.size() - 1) << "one line: " << said;
}

// A private runtime folder, and a cache folder of its own, so that a case that makes
// the folder of our own never makes it in the real home folder.
class SingleInstanceTest : public ::testing::Test {
 protected:
  std::string SocketPath() const {
    return runtime_.File("TfrmMainCorvane-" + std::to_string(::geteuid()));
  }
  // Beside the socket; it outlives every instance.
  std::string LockName() const {
    return "TfrmMainCorvane-" + std::to_string(::geteuid()) + ".lock";
  }
  const TempDir& Runtime() const { return runtime_; }
  const TempDir& Cache() const { return cache_; }

  // A SingleInstance listening here, counting the requests it takes.
  std::unique_ptr<SingleInstance> Listening() {
    auto instance = std::make_unique<SingleInstance>();
    instance->OnBringForward = [this] { ++requests; };
    EXPECT_TRUE(instance->Listen());
    return instance;
  }

  int requests = 0;

 private:
  TempDir runtime_, cache_;
  ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.Path()};
  ScopedEnv cacheHome_{"XDG_CACHE_HOME", cache_.Path()};
};

TEST_F(SingleInstanceTest, SecondStartHandsOverToTheFirstOverAUserOnlySocket) {
  {
    auto first = Listening();
    struct stat info {};
    ASSERT_EQ(::lstat(SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    SingleInstance second;
    EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
    EXPECT_FALSE(second.Listen());
    EXPECT_EQ(requests, 1);
  }
  EXPECT_EQ(ListFolder(Runtime().Path()), LockName());
}

TEST_F(SingleInstanceTest, StaleSocketOfOursIsReplaced) {
  LeaveStaleSocket(SocketPath());

  SingleInstance first;
  first.OnBringForward = [this] { ++requests; };
  EXPECT_EQ(first.HandOverToRunning(), HandOver::NoInstance);
  ASSERT_TRUE(first.Listen());
  SingleInstance second;
  EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
  EXPECT_EQ(requests, 1);
}

// What a non-socket at the socket's path is, and a check that it is still as it was.
struct NonSocketCase {
  const char* name;
  // Returns a descriptor to close once the case is over, or -1.
  std::function<int(const std::string& path, const TempDir& dir)> make;
  std::function<void(const std::string& path)> unchanged;
};

// A folder with a file in it, which must stay.
NonSocketCase AFolder() {
  return {"a folder",
          [](const std::string& path, const TempDir&) {
            EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
            WriteFileBytes(path + "/inside", "kept");
            return -1;
          },
          [](const std::string& path) { EXPECT_EQ(ReadFileBytes(path + "/inside"), "kept"); }};
}

TEST_F(SingleInstanceTest, NonSocketAtThePathIsLeftAloneAndReported) {
  const NonSocketCase cases[] = {
      AFolder(),
      {"a regular file",
       [](const std::string& path, const TempDir&) {
         WriteFileBytes(path, "kept");
         return -1;
       },
       [](const std::string& path) { EXPECT_EQ(ReadFileBytes(path), "kept"); }},
      {"a fifo",
       [](const std::string& path, const TempDir&) {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return -1;
       },
       [](const std::string& path) {
         struct stat info {};
         ASSERT_EQ(::lstat(path.c_str(), &info), 0);
         EXPECT_TRUE(S_ISFIFO(info.st_mode));
       }},
      {"a link to a live socket",
       [](const std::string& path, const TempDir& dir) {
         const int fd = NewSocket();
         EXPECT_EQ(Bind(fd, dir.File("elsewhere")), 0);
         EXPECT_EQ(::listen(fd, 4), 0);
         EXPECT_EQ(::symlink(dir.File("elsewhere").c_str(), path.c_str()), 0);
         return fd;
       },
       [](const std::string& path) {
         char target[512] = {};
         ASSERT_GT(::readlink(path.c_str(), target, sizeof target - 1), 0);
         struct stat info {};
         EXPECT_EQ(::stat(path.c_str(), &info), 0);
         EXPECT_TRUE(S_ISSOCK(info.st_mode));
       }},
  };
  for (const NonSocketCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir other;
    const int held = c.make(SocketPath(), other);
    testing::internal::CaptureStderr();
    {
      SingleInstance instance;
      instance.OnBringForward = [this] { ++requests; };
      EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
      EXPECT_FALSE(instance.Listen());
    }
    ExpectOneLineNaming(testing::internal::GetCapturedStderr(), SocketPath());
    c.unchanged(SocketPath());
    if (held >= 0) ::close(held);
    std::filesystem::remove_all(SocketPath());
  }
  EXPECT_EQ(requests, 0);
}

// Another start is between its look and its listen(): its socket is bound but does not
// answer yet, and it holds the lock beside it. A start meanwhile waits for it instead of
// taking that socket for a dead instance's, and then hands over to it.
TEST_F(SingleInstanceTest, StartWaitsForAnotherThatIsAboutToListen) {
  const std::string lockPath = Runtime().File(LockName());
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const int listener = NewSocket();
  ASSERT_EQ(Bind(listener, SocketPath()), 0);

  std::atomic<bool> done = false;
  HandOver handedOver = HandOver::NoInstance;
  std::thread later([&] {
    SingleInstance instance;
    handedOver = instance.HandOverToRunning();
    done = true;
  });
  // Until it has the lock file open too, or is done without it.
  const bool waited = WaitUntil([&] { return DescriptorsOpenOn(lockPath) == 2 || done; });
  EXPECT_EQ(::listen(listener, 4), 0);
  ::close(lock);
  EXPECT_EQ(AnswerOneStart(listener), SingleInstance::Request);
  later.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(handedOver, HandOver::Taken);
  ::close(listener);
}

// A start that stopped halfway holds the lock longer than anyone waits: the next start
// says so and runs alone, and the socket stays as it is.
TEST_F(SingleInstanceTest, LockHeldTooLongIsReportedAndTheSocketLeftAlone) {
  LeaveStaleSocket(SocketPath());
  struct stat before {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &before), 0);
  const std::string lockPath = Runtime().File(LockName());
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  testing::internal::CaptureStderr();
  {
    SingleInstance instance;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
    // It waits its two seconds and then no longer than a loaded machine adds: far less
    // than the twenty a wait ten times too long would cost every start.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_FALSE(instance.Listen());
  }
  ExpectOneLineNaming(testing::internal::GetCapturedStderr(), lockPath);
  struct stat after {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  ::close(lock);
}

// Only a plain file of ours is locked; whatever else has its name is left as it is.
TEST_F(SingleInstanceTest, LockPathThatIsNoPlainFileIsLeftAlone) {
  const NonSocketCase cases[] = {
      AFolder(),
      {"a link to a file elsewhere",
       [](const std::string& path, const TempDir& dir) {
         WriteFileBytes(dir.File("elsewhere"), "kept");
         EXPECT_EQ(::symlink(dir.File("elsewhere").c_str(), path.c_str()), 0);
         return -1;
       },
       [](const std::string& path) {
         struct stat info {};
         ASSERT_EQ(::lstat(path.c_str(), &info), 0);
         EXPECT_TRUE(S_ISLNK(info.st_mode));
         EXPECT_EQ(ReadFileBytes(path), "kept");
       }},
  };
  LeaveStaleSocket(SocketPath());
  const std::string lockPath = Runtime().File(LockName());
  for (const NonSocketCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir other;
    c.make(lockPath, other);
    testing::internal::CaptureStderr();
    {
      SingleInstance instance;
      EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
      EXPECT_FALSE(instance.Listen());
    }
    ExpectOneLineNaming(testing::internal::GetCapturedStderr(), lockPath);
    c.unchanged(lockPath);
    std::filesystem::remove_all(lockPath);
  }
}

// A runtime folder whose path leaves no room for the socket's name in a socket address.
TEST_F(SingleInstanceTest, RuntimeFolderTooLongForTheSocketGivesWayToTheOwnFolder) {
  const std::string runtime = Runtime().File(std::string(100, 'r'));
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
  auto first = Listening();
  SingleInstance second;
  EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
  EXPECT_EQ(requests, 1);
  const std::string uid = std::to_string(::geteuid());
  struct stat info {};
  ASSERT_EQ(::lstat(Cache().File("corvane/TfrmMainCorvane-" + uid).c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
}

TEST_F(SingleInstanceTest, WithoutAPrivateFolderItSaysSoAndRunsAlone) {
  TempDir shared;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0777), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv cacheHome("XDG_CACHE_HOME", shared.Path());
  testing::internal::CaptureStderr();
  SingleInstance instance;
  EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
  EXPECT_FALSE(instance.Listen());
  ExpectOneLineNaming(testing::internal::GetCapturedStderr(), shared.Path());
  EXPECT_EQ(ListFolder(shared.Path()), "");
}

// A client that connects and then sends nothing more than this is dropped.
class IdleClient : public SingleInstanceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IdleClient, IsDroppedAndTheInstanceStillServes) {
  auto first = Listening();
  const int idle = Connect(SocketPath());
  ASSERT_GE(idle, 0);
  const std::string sent = GetParam();
  ASSERT_EQ(::send(idle, sent.data(), sent.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(sent.size()));
  EXPECT_EQ(ReplyUntilClosed(idle), "");
  ::close(idle);

  SingleInstance second;
  EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
  EXPECT_EQ(requests, 1);
}

INSTANTIATE_TEST_SUITE_P(SentSoFar, IdleClient, ::testing::Values("", "corvane:bring"));

TEST_F(SingleInstanceTest, BytesOtherThanTheRequestAreIgnored) {
  const char* const payloads[] = {
      "",
      "hello\n",
      "CORVANE:BRING-FORWARD\n",
      "corvane:bring-forward",
      "corvane:bring-forwardX\n",
      " corvane:bring-forward\n",
      "corvane:bring-forward\r\n",
  };
  auto first = Listening();
  for (const char* payload : payloads) {
    SCOPED_TRACE(payload);
    const int client = Connect(SocketPath());
    ASSERT_GE(client, 0);
    ASSERT_EQ(::send(client, payload, std::strlen(payload), MSG_NOSIGNAL),
              static_cast<ssize_t>(std::strlen(payload)));
    ASSERT_EQ(::shutdown(client, SHUT_WR), 0);
    EXPECT_EQ(ReplyUntilClosed(client), "") << "only the request is answered";
    ::close(client);
    EXPECT_EQ(requests, 0);
  }
}

// How a client's bytes are cut into writes, each one handled before the next is sent.
struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;
  int pauseMs = 0;  // between pieces, beyond handling each
};

TEST_F(SingleInstanceTest, RequestInPiecesBringsItForward) {
  const std::string request = SingleInstance::Request;
  std::vector<std::string> bytes;
  for (char c : request) bytes.emplace_back(1, c);
  const PiecesCase cases[] = {
      {"byte by byte", bytes},
      {"two halves", {request.substr(0, 11), request.substr(11)}},
      {"the newline alone", {request.substr(0, request.size() - 1), "\n"}},
      // Only the first line counts; what follows it is never looked at.
      {"more after the line in the same write", {request + "and more\n"}},
      // Only a connection that has sent nothing at all is dropped soon.
      {"the rest after a pause longer than a silent connection is given",
       {request.substr(0, 1), request.substr(1)},
       500},
  };
  auto first = Listening();
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = requests;
    const int client = Connect(SocketPath());
    ASSERT_GE(client, 0);
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(SendAll(client, piece));
      Settle();
      RunEventsFor(c.pauseMs);
    }
    EXPECT_TRUE(WaitUntil([&] { return requests == before + 1; }));
    EXPECT_EQ(ReplyUntilClosed(client), SingleInstance::Answer);
    ::close(client);
  }
}

// A connection that does not send the request, held open (unless it closes at once)
// while a good request comes in.
struct BadClientCase {
  const char* name;
  std::string bytes;
  bool closesAtOnce;
};

TEST_F(SingleInstanceTest, BadConnectionsNeitherCountNorHoldUpTheNextRequest) {
  const std::string request = SingleInstance::Request;
  const BadClientCase cases[] = {
      {"a line of junk", "hello\n", false},
      {"a long line without end", std::string(4096, 'x'), false},
      {"the request without its newline, then the request",
       request.substr(0, request.size() - 1) + request, false},
      {"sends nothing", "", false},
      {"closes at once", "", true},
      {"sends the request's start and closes", request.substr(0, 10), true},
  };
  auto first = Listening();
  std::vector<int> open;
  for (const BadClientCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int client = Connect(SocketPath());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(SendAll(client, c.bytes));
    if (c.closesAtOnce)
      ::close(client);
    else
      open.push_back(client);
  }
  Settle();
  EXPECT_EQ(requests, 0);

  SingleInstance second;
  EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
  EXPECT_EQ(requests, 1);
  for (std::size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(ReplyUntilClosed(open[i]), "") << "client " << i;
    ::close(open[i]);
  }
  Settle();
  EXPECT_EQ(requests, 1);
}

// Out of descriptors, the server cannot take a connection; it stays queued and is
// served once a descriptor is free again.
TEST_F(SingleInstanceTest, ConnectionWaitingForADescriptorIsServedLater) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime checks an object's type by reading its memory through a pipe
  // of its own, which it cannot open while this test holds every descriptor; it would
  // report a fault that is not there. The plain build runs this test.
  GTEST_SKIP() << "needs descriptors the sanitizer runtime takes for itself";
#endif
  auto first = Listening();
  const int client = Connect(SocketPath());
  ASSERT_GE(client, 0);
  ASSERT_TRUE(SendAll(client, SingleInstance::Request));

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  std::vector<int> fillers;
  {
    // Every descriptor below the limit taken, so accept() has none left.
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(client) + 16;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int fd; (fd = ::dup(client)) >= 0;) fillers.push_back(fd);
    Settle();
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(ClosedByPeer(client));
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  for (int fd : fillers) ::close(fd);

  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  EXPECT_EQ(ReplyUntilClosed(client), SingleInstance::Answer);
  ::close(client);
}

// A flood of connections that send nothing is served a handful at a time; the rest wait
// in the kernel's queue. A start that comes meanwhile, behind the whole flood, is served
// and answered while the flood still holds its connections open: the silent ones are
// dropped soon enough for the start's wait.
TEST_F(SingleInstanceTest, FloodIsServedAFewAtATimeAndALaterStartBehindIt) {
  constexpr int kFlood = 40;
  auto first = Listening();
  Settle();
  const int before = OpenDescriptors();
  std::vector<int> flood;
  for (int i = 0; i < kFlood; ++i) {
    const int fd = Connect(SocketPath());
    ASSERT_GE(fd, 0);
    flood.push_back(fd);
  }
  Settle();
  const int taken = OpenDescriptors() - before - kFlood;
  EXPECT_GE(taken, 1) << "no connection of the flood was taken at all";
  EXPECT_LE(taken, 8) << "the server holds that many connections at once";

  SingleInstance second;
  EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
  EXPECT_EQ(requests, 1);
  for (int fd : flood) ::close(fd);
}

// Short of descriptors, the server takes none of the last few, which the rest of the
// program needs: connections wait in the queue until descriptors are free again. The
// reserve is 64 descriptors, or a quarter of the limit when that is less, so that a low
// limit (ulimit -n 64) still lets later starts in.
struct ReserveCase {
  const char* name;
  rlim_t limit;
  int left;  // descriptors left free below the limit
  int idle;  // silent connections queued behind the start
  bool served;
};

TEST_F(SingleInstanceTest, LeavesTheLastDescriptorsToTheRestOfTheProgram) {
  const ReserveCase cases[] = {
      {"limit 256, 16 left of a reserve of 64", 256, 16, 32, false},
      {"limit 64, 24 left of a reserve of 16", 64, 24, 4, true},
      {"limit 64, 12 left of a reserve of 16", 64, 12, 4, false},
  };
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  for (const ReserveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh instance: one that still held connections of the case before would free
    // their descriptors below the top ones meanwhile.
    requests = 0;
    auto first = Listening();
    const int asking = Connect(SocketPath());
    ASSERT_GE(asking, 0);
    ASSERT_TRUE(SendAll(asking, SingleInstance::Request));
    std::vector<int> idle;
    for (int i = 0; i < c.idle; ++i) {
      const int fd = Connect(SocketPath());
      ASSERT_GE(fd, 0);
      idle.push_back(fd);
    }
    ASSERT_LT(idle.back(), static_cast<int>(c.limit) - c.left)
        << "this process has too many descriptors open already";

    rlimit tight = old;
    tight.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Every descriptor taken but the top ones left.
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(asking)) >= 0;) fillers.push_back(fd);
    ASSERT_GT(fillers.size(), static_cast<std::size_t>(c.left));
    for (int i = 0; i < c.left; ++i) {
      ::close(fillers.back());
      fillers.pop_back();
    }
    if (c.served)
      EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
    else
      RunEventsFor(500);
    EXPECT_EQ(requests, c.served ? 1 : 0);
    std::vector<int> spare;
    for (int fd; (fd = ::dup(asking)) >= 0;) spare.push_back(fd);
    EXPECT_GE(spare.size(), std::min<std::size_t>(c.left, c.limit / 4))
        << "the server took descriptors from the reserve";
    for (int fd : spare) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    for (int fd : fillers) ::close(fd);

    EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
    EXPECT_EQ(ReplyUntilClosed(asking), SingleInstance::Answer);
    for (int fd : idle) ::close(fd);
    ::close(asking);
  }
}

// While it cannot take another connection, at its limit of connections served at once or
// short of descriptors, the server does not look at the waiting ones again and again: the
// process sleeps in its event loop. The loop here blocks as the program's own does, so
// that the CPU time counts only what the server does.
struct HeldBackCase {
  const char* name;
  bool shortOfDescriptors;  // else at its limit of connections
};

TEST_F(SingleInstanceTest, ServerThatCannotTakeMoreSleeps) {
  const HeldBackCase cases[] = {{"every place taken by a start that began its request", false},
                                {"short of descriptors", true}};
  auto first = Listening();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  for (const HeldBackCase& c : cases) {
    SCOPED_TRACE(c.name);
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer runtime needs descriptors of its own (see above).
    if (c.shortOfDescriptors) continue;
#endif
    // Each has sent the request's first byte, which buys it the longest wait for the rest:
    // more of them than are served at once, for longer than the measurement.
    std::vector<int> waiting;
    for (int i = 0; i < 40; ++i) {
      const int fd = Connect(SocketPath());
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(SendAll(fd, "c"));
      waiting.push_back(fd);
    }
    std::vector<int> fillers;
    if (c.shortOfDescriptors) {
      rlimit tight = old;
      tight.rlim_cur = static_cast<rlim_t>(waiting.back()) + 32;
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
      for (int fd; (fd = ::dup(waiting.back())) >= 0;) fillers.push_back(fd);
    }
    const double before = CpuSeconds();
    BlockOnEventsFor(1500);
    const double used = CpuSeconds() - before;
    // Asleep, the process uses next to nothing; spinning, it uses the whole 1.5 s.
    EXPECT_LT(used, 0.3) << "seconds of CPU time in 1.5 s";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    for (int fd : fillers) ::close(fd);
    for (int fd : waiting) ::close(fd);
    Settle();
  }
  EXPECT_EQ(requests, 0);
}

// The running instance does not answer: it is stopped, hangs, or takes the connection
// and closes it or says something else. The later start says so and stands down.
struct UnansweredCase {
  const char* name;
  SocketServer::Reply reply;
  std::string bytes;
};

TEST_F(SingleInstanceTest, StartWhoseRequestIsNotAnsweredSaysSo) {
  const std::string answer = SingleInstance::Answer;
  const UnansweredCase cases[] = {
      {"it takes the connection and says nothing", SocketServer::Reply::Hold, ""},
      {"it closes the connection", SocketServer::Reply::Close, ""},
      {"it answers something else", SocketServer::Reply::Bytes, std::string(answer.size(), 'x')},
      {"it answers half of the answer", SocketServer::Reply::Bytes, answer.substr(0, 10)},
  };
  for (const UnansweredCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SocketServer running({SocketPath()}, c.reply, c.bytes);
    ASSERT_TRUE(running.Listening());
    testing::internal::CaptureStderr();
    {
      SingleInstance later;
      EXPECT_EQ(later.HandOverToRunning(), HandOver::NotTaken);
      EXPECT_FALSE(later.Listen());
    }
    ExpectOneLineNaming(testing::internal::GetCapturedStderr(), SocketPath());
    ASSERT_EQ(::unlink(SocketPath().c_str()), 0);
  }
}

TEST_F(SingleInstanceTest, ConnectionsAndTheSocketFileEndWithTheInstance) {
  auto first = Listening();
  const int idle = Connect(SocketPath());
  ASSERT_GE(idle, 0);
  Settle();
  first.reset();
  EXPECT_TRUE(ClosedByPeer(idle));
  ::close(idle);
  EXPECT_EQ(ListFolder(Runtime().Path()), LockName());
}

TEST_F(SingleInstanceTest, SocketPutAtItsPathSinceIsNotRemoved) {
  auto first = Listening();
  ASSERT_EQ(::unlink(SocketPath().c_str()), 0);
  const ListeningSocket theirs(SocketPath());
  ASSERT_TRUE(theirs.Listening());
  struct stat before {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &before), 0);

  first.reset();
  struct stat after {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &after), 0) << "a socket not ours was removed";
  EXPECT_EQ(after.st_ino, before.st_ino);
  const int client = Connect(SocketPath());
  EXPECT_GE(client, 0);
  if (client >= 0) ::close(client);
}

TEST_F(SingleInstanceTest, SocketOfAnotherUserIsLeftAloneAndReported) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a socket of another user";
  const int dead = NewSocket();
  ASSERT_EQ(Bind(dead, SocketPath()), 0);
  ::close(dead);
  ASSERT_EQ(::lchown(SocketPath().c_str(), kOtherUser, kOtherUser), 0);

  testing::internal::CaptureStderr();
  SingleInstance instance;
  EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
  EXPECT_FALSE(instance.Listen());
  ExpectOneLineNaming(testing::internal::GetCapturedStderr(), SocketPath());
  struct stat info {};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_uid, kOtherUser);
}

// Our socket file, but the process that listens on it runs as another user: it took
// the descriptor over and called listen() itself.
TEST_F(SingleInstanceTest, DoesNotHandOverToAListenerOfAnotherUser) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to run a listener as another user";
  const int listener = NewSocket();
  ASSERT_EQ(Bind(listener, SocketPath()), 0);
  ASSERT_EQ(RunInChild([&] { return ::listen(listener, 4) == 0 ? 0 : 1; }, true), 0);

  testing::internal::CaptureStderr();
  {
    SingleInstance instance;
    EXPECT_EQ(instance.HandOverToRunning(), HandOver::NoInstance);
    EXPECT_FALSE(instance.Listen());
  }
  ExpectOneLineNaming(testing::internal::GetCapturedStderr(), "user 65534");
  EXPECT_EQ(Received(listener), "");
  struct stat info {};
  EXPECT_EQ(::lstat(SocketPath().c_str(), &info), 0) << "the live socket was removed";
  ::close(listener);
}

// Another user who listens first under our socket's name, in a folder everyone may
// write to, gets no request; this start listens in its own private folder instead.
struct SharedFolderCase {
  const char* name;
  bool runtimeShared;  // else TMPDIR is the shared folder and XDG_RUNTIME_DIR is unset
};

TEST_F(SingleInstanceTest, AnotherUserListeningFirstInASharedFolderGetsNothing) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to run a listener as another user";
  const SharedFolderCase cases[] = {{"XDG_RUNTIME_DIR shared", true},
                                     {"no runtime folder, shared TMPDIR", false}};
  // The other user must reach the folders made below.
  ASSERT_EQ(::chmod(Cache().Path().c_str(), 0755), 0);
  for (const SharedFolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir shared, privateTmp;
    ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtimeShared ? std::optional(shared.Path()) : std::nullopt);
    ScopedEnv tmpdir("TMPDIR", c.runtimeShared ? privateTmp.Path() : shared.Path());
    const std::string theirs = shared.File("TfrmMainCorvane-" + std::to_string(::geteuid()));
    const int listener = NewSocket();
    const auto listen = [&] {
      return Bind(listener, theirs) == 0 && ::listen(listener, 4) == 0 ? 0 : 1;
    };
    ASSERT_EQ(RunInChild(listen, true), 0);

    requests = 0;
    {
      SingleInstance first;
      first.OnBringForward = [this] { ++requests; };
      EXPECT_EQ(first.HandOverToRunning(), HandOver::NoInstance);
      ASSERT_TRUE(first.Listen());
      SingleInstance second;
      EXPECT_EQ(HandOverFromAnotherThread(second), HandOver::Taken);
      EXPECT_EQ(requests, 1);
    }
    EXPECT_EQ(Received(listener), "");
    struct stat info {};
    ASSERT_EQ(::lstat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherUser);
    ::close(listener);
  }
}

TEST_F(SingleInstanceTest, RequestFromAnotherUserIsIgnored) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to connect as another user";
  // Let the other user reach the socket at all, to see that the listener itself refuses.
  ASSERT_EQ(::chmod(Runtime().Path().c_str(), 0755), 0);
  auto first = Listening();
  ASSERT_EQ(::chmod(SocketPath().c_str(), 0666), 0);

  const std::string path = SocketPath();
  const int theirs = RunInChild(
      [&] {
        const int fd = Connect(path);
        if (fd < 0) return 1;
        const std::string request = SingleInstance::Request;
        return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size())
                   ? 0
                   : 2;
      },
      true);
  ASSERT_EQ(theirs, 0);
  Settle();
  EXPECT_EQ(requests, 0);

  SingleInstance ours;
  EXPECT_EQ(HandOverFromAnotherThread(ours), HandOver::Taken);
  EXPECT_EQ(requests, 1);
  Settle();
  EXPECT_EQ(requests, 1);
}

}  // namespace

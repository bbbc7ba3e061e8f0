#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/SingleInstance.h"
#include "support/EventLoopWait.h"
#include "support/ListeningSocket.h"
#include "support/TempFiles.h"

namespace {

constexpr uid_t kOtherUser = 65534;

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

// A private runtime folder, and a TMPDIR of its own, so that a case that makes the
// folder of our own never makes it in the real /tmp.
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
  const TempDir& Temp() const { return temp_; }

  // A SingleInstance listening here, counting the requests it takes.
  std::unique_ptr<SingleInstance> Listening() {
    auto instance = std::make_unique<SingleInstance>();
    instance->OnBringForward = [this] { ++requests; };
    EXPECT_TRUE(instance->Listen());
    return instance;
  }

  int requests = 0;

 private:
  TempDir runtime_, temp_;
  ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.Path()};
  ScopedEnv tmpdir_{"TMPDIR", temp_.Path()};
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
    EXPECT_TRUE(second.HandOverToRunning());
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  }
  EXPECT_EQ(ListFolder(Runtime().Path()), LockName());
}

TEST_F(SingleInstanceTest, StaleSocketOfOursIsReplaced) {
  LeaveStaleSocket(SocketPath());

  SingleInstance first;
  first.OnBringForward = [this] { ++requests; };
  EXPECT_FALSE(first.HandOverToRunning());
  ASSERT_TRUE(first.Listen());
  SingleInstance second;
  EXPECT_TRUE(second.HandOverToRunning());
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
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
      EXPECT_FALSE(instance.HandOverToRunning());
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

  std::atomic<int> handedOver = -1;
  std::thread later([&] {
    SingleInstance instance;
    handedOver = instance.HandOverToRunning() ? 1 : 0;
  });
  // Until it has the lock file open too, or is done without it.
  const bool waited =
      WaitUntil([&] { return DescriptorsOpenOn(lockPath) == 2 || handedOver >= 0; });
  EXPECT_EQ(::listen(listener, 4), 0);
  ::close(lock);
  later.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(handedOver, 1);
  EXPECT_EQ(Received(listener), SingleInstance::Request);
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
    EXPECT_FALSE(instance.HandOverToRunning());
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
      EXPECT_FALSE(instance.HandOverToRunning());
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
  EXPECT_TRUE(second.HandOverToRunning());
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  const std::string uid = std::to_string(::geteuid());
  struct stat info {};
  ASSERT_EQ(::lstat(Temp().File("corvane-" + uid + "/TfrmMainCorvane-" + uid).c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
}

TEST_F(SingleInstanceTest, WithoutAPrivateFolderItSaysSoAndRunsAlone) {
  TempDir shared;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0777), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", shared.Path());
  testing::internal::CaptureStderr();
  SingleInstance instance;
  EXPECT_FALSE(instance.HandOverToRunning());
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
  EXPECT_TRUE(WaitUntil([&] { return ClosedByPeer(idle); }));
  ::close(idle);

  SingleInstance second;
  EXPECT_TRUE(second.HandOverToRunning());
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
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
    EXPECT_TRUE(WaitUntil([&] { return ClosedByPeer(client); }));
    ::close(client);
    EXPECT_EQ(requests, 0);
  }
}

// How a client's bytes are cut into writes, each one handled before the next is sent.
struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;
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
    }
    EXPECT_TRUE(WaitUntil([&] { return requests == before + 1; }));
    EXPECT_TRUE(WaitUntil([&] { return ClosedByPeer(client); }));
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
  EXPECT_TRUE(second.HandOverToRunning());
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  for (std::size_t i = 0; i < open.size(); ++i) {
    EXPECT_TRUE(WaitUntil([&] { return ClosedByPeer(open[i]); })) << "client " << i;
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
  EXPECT_TRUE(WaitUntil([&] { return ClosedByPeer(client); }));
  ::close(client);
}

// A flood of connections that send nothing is served a handful at a time; the rest wait
// in the kernel's queue. A start that comes meanwhile is served once the flood is over.
TEST_F(SingleInstanceTest, FloodIsServedAFewAtATimeAndALaterStartAfterIt) {
  constexpr int kFlood = 24;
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
  EXPECT_TRUE(second.HandOverToRunning());
  for (int fd : flood) ::close(fd);
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
}

// Short of descriptors, the server takes none of the last few, which the rest of the
// program needs: connections wait in the queue until descriptors are free again.
TEST_F(SingleInstanceTest, LeavesTheLastDescriptorsToTheRestOfTheProgram) {
  constexpr int kLimit = 256;
  constexpr int kLeft = 16;
  auto first = Listening();
  const int asking = Connect(SocketPath());
  ASSERT_GE(asking, 0);
  ASSERT_TRUE(SendAll(asking, SingleInstance::Request));
  std::vector<int> idle;
  for (int i = 0; i < 2 * kLeft; ++i) {
    const int fd = Connect(SocketPath());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  ASSERT_LT(idle.back(), kLimit / 2) << "this process has too many descriptors open already";

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  tight.rlim_cur = kLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // Every descriptor taken but the top kLeft.
  std::vector<int> fillers;
  for (int fd; (fd = ::dup(asking)) >= 0;) fillers.push_back(fd);
  ASSERT_GT(fillers.size(), static_cast<std::size_t>(kLeft));
  for (int i = 0; i < kLeft; ++i) {
    ::close(fillers.back());
    fillers.pop_back();
  }
  Settle();
  EXPECT_EQ(requests, 0);
  std::vector<int> spare;
  for (int fd; (fd = ::dup(asking)) >= 0;) spare.push_back(fd);
  EXPECT_EQ(spare.size(), static_cast<std::size_t>(kLeft)) << "the server took descriptors";
  for (int fd : spare) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  for (int fd : fillers) ::close(fd);

  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  for (int fd : idle) ::close(fd);
  ::close(asking);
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
  EXPECT_FALSE(instance.HandOverToRunning());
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
    EXPECT_FALSE(instance.HandOverToRunning());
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
  ASSERT_EQ(::chmod(Temp().Path().c_str(), 0755), 0);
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
      EXPECT_FALSE(first.HandOverToRunning());
      ASSERT_TRUE(first.Listen());
      SingleInstance second;
      EXPECT_TRUE(second.HandOverToRunning());
      EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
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
  EXPECT_TRUE(ours.HandOverToRunning());
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
  Settle();
  EXPECT_EQ(requests, 1);
}

}  // namespace

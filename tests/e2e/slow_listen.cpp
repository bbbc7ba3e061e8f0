// Preloaded (LD_PRELOAD) into Corvane by the single-instance race test: listen() first
// waits CORVANE_LISTEN_DELAY_MS milliseconds, as a start on a loaded machine can stall
// between binding its socket and listening on it.
#include <dlfcn.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

extern "C" int listen(int fd, int backlog) {
  using Listen = int (*)(int, int);
  static const Listen real = reinterpret_cast<Listen>(::dlsym(RTLD_NEXT, "listen"));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  if (const char* delay = std::getenv("CORVANE_LISTEN_DELAY_MS")) {
    const long ms = std::strtol(delay, nullptr, 10);
    timespec left{ms / 1000, (ms % 1000) * 1000000};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  return real(fd, backlog);
}

// An idle program that holds private anonymous memory, for the whole-program test and
// the benchmark that watch the balloon push other programs' pages out to swap.
// Usage: corvane_anon_holder <MiB>
// Fills the memory, prints "checksum <hex>" and waits. SIGUSR1: reads every byte again
// (bringing back whatever was swapped out) and prints the checksum once more. SIGTERM
// or SIGINT: ends with 0.
//
// The memory is one private mapping: a shared one would be shmem, whose swapped pages do
// not show in the process's VmSwap. Each 4 KiB page is half pseudo-random bytes and half
// a repeat of its own number, so it compresses to about half, as ordinary program memory
// does in zram: pages of zeros or of one repeated word would cost zram nothing and show
// nothing, random pages would not compress at all. Every page differs from every other,
// so a page lost or read back from the wrong slot changes the checksum.
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kPage = 4096;

std::uint64_t Checksum(const std::uint64_t* words, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, a word at a time
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ words[i]) * 1099511628211ull;
  return hash;
}

void Fill(std::uint64_t* words, std::size_t count) {
  constexpr std::size_t kPerPage = kPage / sizeof(std::uint64_t);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t page = i / kPerPage;
    if (i % kPerPage < kPerPage / 2) {
      state ^= state << 13;  // xorshift64
      state ^= state >> 7;
      state ^= state << 17;
      words[i] = state;
    } else {
      words[i] = page;
    }
  }
}

void Report(const std::uint64_t* words, std::size_t count) {
  std::printf("checksum %016llx\n", static_cast<unsigned long long>(Checksum(words, count)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long mib = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
  if (mib == 0 || *end != '\0') {
    std::fprintf(stderr, "usage: %s <MiB>\n", argv[0]);
    return 2;
  }
  const std::size_t bytes = mib << 20;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  // Small pages: each is swapped on its own, as most of a desktop program's memory is.
  ::madvise(p, bytes, MADV_NOHUGEPAGE);
  auto* words = static_cast<std::uint64_t*>(p);
  const std::size_t count = bytes / sizeof(std::uint64_t);

  // The signals are taken one at a time by sigwait, never by a handler.
  sigset_t wanted;
  sigemptyset(&wanted);
  sigaddset(&wanted, SIGUSR1);
  sigaddset(&wanted, SIGTERM);
  sigaddset(&wanted, SIGINT);
  sigprocmask(SIG_BLOCK, &wanted, nullptr);

  Fill(words, count);
  Report(words, count);
  for (;;) {
    int signal = 0;
    if (sigwait(&wanted, &signal) != 0) return 1;
    if (signal != SIGUSR1) return 0;
    Report(words, count);
  }
}

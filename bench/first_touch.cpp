// The least a balloon of a given size costs: the fastest first write of that many fresh
// bytes, with transparent huge pages as the balloon asks for them. bench/zram_pass.sh
// runs it in the memory cgroup that it then fills, so the figure is what the same pass
// costs when nothing has to be pushed out.
// Usage: first_touch <MiB> [<rounds>]; prints the best time in seconds.
#include <cstdio>
#include <cstdlib>

#include "TouchFloor.h"

int main(int argc, char** argv) {
  const unsigned long mib = argc >= 2 ? std::strtoul(argv[1], nullptr, 10) : 0;
  const int rounds = argc >= 3 ? std::atoi(argv[2]) : 3;
  if (mib == 0 || rounds < 1) {
    std::fprintf(stderr, "usage: %s <MiB> [<rounds>]\n", argv[0]);
    return 2;
  }
  std::printf("%.6f\n", TouchFloor(static_cast<std::uint64_t>(mib) << 20, true, rounds));
  return 0;
}

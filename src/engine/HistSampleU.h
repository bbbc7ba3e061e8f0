#pragma once
#include <cstdint>

// One column of the history graph.
struct THistSample {
  std::int32_t FreePhysPct = 0;
  std::int32_t FreePagePct = 0;
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ProgramSizes.h"

// How a notice names programs and their sizes: "firefox 3.1 Gb, code 1.2 Gb, java 800 Mb".

// A size for such a text: from 1 GiB on in Gb with one decimal, from 1 MiB on in whole
// Mb, below in whole Kb (Gb, Mb and Kb being 2^30, 2^20 and 2^10 bytes); rounded to
// the nearest, a half to the even neighbour. A size that rounds up to the next unit
// is given in it ("1.0 Gb", not "1024 Mb").
std::string SizeText(std::uint64_t bytes);

// Each program's name and size, in the order given, separated by ", "; empty for none.
// Names come from other users' processes and are shown as ShownName makes them.
std::string ProgramSizesText(const std::vector<ProgramSize>& programs);

#pragma once
#include <cstdint>

// number * numerator / denominator with a 64-bit product, rounded to the nearest
// integer, halves away from zero. -1 when denominator is 0 or the result does not
// fit 32 bits, as the Windows operation answers.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

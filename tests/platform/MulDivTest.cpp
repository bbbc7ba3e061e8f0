/*
 * Pins down MulDiv's arithmetic: a 64-bit product, a quotient rounded to nearest with halves away
 * from zero (5 * 1 / -2 gives -3), and -1 when there is no 32-bit answer.
 */
#include "platform/MulDiv.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(MulDiv, RoundsHalvesAwayFromZeroInEverySign) {
  struct Case {
    std::int32_t number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {1, 1, 2, 1},      {-1, 1, 2, -1},   {1, -1, 2, -1},  {1, 1, -2, -1},   {-1, -1, 2, 1},
      {-1, 1, -2, 1},    {3, 1, 2, 2},     {-3, 1, 2, -2},  {5, 1, -2, -3},   {1, 1, 3, 0},
      {2, 1, 3, 1},      {-2, 1, 3, -1},   {7, 5, 5, 7},    {64, 255, 127, 129},
      {0, 100, 7, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, TakesTheProductIn64Bits) {
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
  // The product is 2^32, too wide for 32 bits, though the quotient 2^30 fits.
  EXPECT_EQ(MulDiv(65536, 65536, 4), 1073741824);
  EXPECT_EQ(MulDiv(INT32_MIN, 1, 1), INT32_MIN);
  EXPECT_EQ(MulDiv(INT32_MIN, INT32_MIN, INT32_MIN), INT32_MIN);
}

TEST(MulDiv, AnswersMinusOneForZeroDivisorOrOverflow) {
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
  // The quotient 2^31 is one past the largest int32. As -1 is also an ordinary result, it does not
  // prove failure.
  EXPECT_EQ(MulDiv(INT32_MIN, -1, 1), -1);
}

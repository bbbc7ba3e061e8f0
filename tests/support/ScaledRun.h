#pragma once
#include <string>

// Runs this test program again with the given gtest filter on a screen scaled by
// factor (QT_SCALE_FACTOR), and returns its exit code (-1 when it did not finish).
// The child finds the factor in CORVANE_EXPECTED_RATIO, so its tests can check they
// really ran at that device pixel ratio; output goes to output.
int RunThisProgramScaled(const std::string& filter, int factor, std::string& output);

// The device pixel ratio a test runs at: 1, or the factor of RunThisProgramScaled.
double ExpectedDevicePixelRatio();

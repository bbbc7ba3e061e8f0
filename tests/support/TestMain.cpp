#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Widget tests draw offscreen unless a display was chosen on purpose; test
// discovery runs this binary without the test environment, so it is set here.
int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

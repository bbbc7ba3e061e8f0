// A Position change of the gradient gauge (cache reused) against a full paint that
// rebuilds the gradient, same gauge, same run; prints both costs and their ratio.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BestTime.h"
#include "controls/ALProgressBar.h"

namespace {

constexpr int kRounds = 7;
constexpr int kPerRound = 2000;

// Fastest round, in microseconds per operation.
double MicrosPerOp(const std::function<void(int)>& op) {
  return BestTime(kRounds, [&] {
           for (int i = 0; i < kPerRound; ++i) op(i);
         }) * 1e6 / kPerRound;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  for (const QSize size : {QSize(200, 20), QSize(257, 13), QSize(600, 24)}) {
    TALProgressBar gauge;
    gauge.resize(size);
    gauge.show();
    QApplication::processEvents();

    const double position = MicrosPerOp([&](int i) { gauge.SetPosition(i % 2 ? 40 : 60); });
    const double rebuild = MicrosPerOp([&](int) { gauge.Paint(); });
    std::printf("gauge %dx%d, three colours: Position change %.2f us, full paint with gradient rebuilt %.2f us, "
                "rebuild / position = %.2fx\n",
                size.width(), size.height(), position, rebuild, rebuild / position);
  }
  return 0;
}

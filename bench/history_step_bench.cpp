// One history step of the main window's 250 x 70 graph (erase, shift, legends, draw)
// against clearing the same image once, measured in the same run.
#include <cstdio>
#include <memory>
#include <string>

#include "BestTime.h"
#include "engine/CorvaneU.h"
#include "platform/RasterCanvas.h"
#include "platform/linux/LinuxBalloonBuffer.h"
#include "platform/linux/WindowsDirectory.h"

namespace {

constexpr int kRounds = 5;
constexpr int kSteps = 20000;

// Percentages that wander up and down, so many column pairs are lines, not pixels.
class WanderingMemory : public IMemorySource {
 public:
  // Both factors are coprime to 101, so each figure visits every value from 0 to 100 MiB before it
  // repeats. With 37 the first reads give 37, 74 and 10 MiB of the 100.
  MemoryCounters Read() override {
    ++n_;
    const std::uint64_t mib = 1048576;
    return MemoryCounters{100 * mib, static_cast<std::uint64_t>((n_ * 37) % 101) * mib, 100 * mib,
                          static_cast<std::uint64_t>((n_ * 13) % 101) * mib};
  }

 private:
  unsigned n_ = 0;
};

// Never fires: main drives every step itself by calling ReadStatus, so nothing else runs inside
// the timed loops.
class IdleTimer : public TTimer {
 protected:
  void Start() override {}
  void Stop() override {}
};
class IdleTimers : public ITimerFactory {
 public:
  std::unique_ptr<TTimer> CreateTimer() override { return std::make_unique<IdleTimer>(); }
};
class NoPump : public IMessagePump {
 public:
  void ProcessMessages() override {}
};
// Keeps the last caption so that main can print it at the end as a sign that the legends were
// written.
class Label : public ILabel {
 public:
  void SetCaption(const std::string& caption) override { text = caption; }
  std::string text;
};

}  // namespace

int main() {
  WanderingMemory memory;
  IdleTimers timers;
  NoPump pump;
  // The buffer factory refers to memory, which is declared before the engine and so outlives it.
  TCorvane engine(EngineServices{memory, timers, pump,
                                 [&] { return std::make_unique<LinuxBalloonBuffer>(memory); },
                                 WindowsDirectory});
  TRasterCanvas image(250, 70, clBlack);
  Label phys, page;
  engine.SetUnits(true);
  engine.ReadStatus(false);
  engine.AttachHistory(image);
  engine.HistoryOn = true;
  engine.PhysLegend = &phys;
  engine.PageLegend = &page;
  for (int i = 0; i < 250; ++i) engine.ReadStatus(true);  // a full graph of real curves

  // A round is timed whole and divided by its steps, as one step is too short to time well alone:
  // a round of 0.1 s means 5 us per step.
  const double step = BestTime(kRounds, [&] {
                        for (int i = 0; i < kSteps; ++i) engine.ReadStatus(true);
                      }) / kSteps;
  // The colours alternate, also from one round to the next, so no fill repeats the colour of the
  // fill before it. This runs after the steps are timed because it wipes the graph.
  const double fill = BestTime(kRounds, [&] {
                        for (int i = 0; i < kSteps; ++i) image.Fill(i % 2 == 0 ? clBlack : clWhite);
                      }) / kSteps;
  std::printf("history step (snapshot from a fake, erase + shift + legends + draw, 250 x 70): "
              "%.2f us\nclearing the 250 x 70 image once (baseline): %.2f us\nratio %.2f  (%s %s)\n",
              step * 1e6, fill * 1e6, step / fill, phys.text.c_str(), page.text.c_str());
  return 0;
}

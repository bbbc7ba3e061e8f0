#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/BalloonU.h"
#include "engine/HistSampleU.h"
#include "platform/EngineServices.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ProgressBar.h"

// The memory engine: the latest memory snapshot in plain fields, the display unit,
// the history samples, the [vcache] values, and the one balloon.
class TCorvane {
 public:
  explicit TCorvane(const EngineServices& services);
  ~TCorvane();
  TCorvane(const TCorvane&) = delete;
  TCorvane& operator=(const TCorvane&) = delete;

  void ReadStatus(bool withHistorySample);
  void SetUnits(bool kilobytes);
  // Starts one balloon pass toward targetMb MiB; 0 asks for twice the physical memory.
  void StartPass(std::uint32_t targetMb);

  void AttachHistory(IImage& image);
  void DrawHistory(bool erase);

  // The engine's one balloon: each pass grows it and lets it go.
  TBalloon& Balloon() const { return *balloon_; }

  void ReadVCache();
  void WriteVCache(std::uint32_t minFileCache, std::uint32_t maxFileCache, std::uint32_t chunkSize);

  bool Kilobytes = false;
  std::int32_t HistoryLen = 0;
  IImage* HistoryImage = nullptr;
  bool HistoryAttached = false;
  std::uint32_t Divisor = 0;
  std::string UnitText;

  // Byte counts.
  std::uint64_t TotalPhys = 0;
  std::uint64_t AvailPhys = 0;
  std::uint64_t TotalPage = 0;
  std::uint64_t AvailPage = 0;
  std::uint64_t TotalAll = 0;
  std::uint64_t AvailAll = 0;
  std::uint64_t Cache = 0;
  // Whole MiB.
  std::uint32_t TotalPhysMb = 0;
  std::uint32_t AvailPhysMb = 0;
  // Display units (bytes / Divisor).
  std::uint64_t TotalPhysU = 0;
  std::uint64_t TotalPageU = 0;
  std::uint64_t TotalAllU = 0;
  std::uint64_t AvailPhysU = 0;
  std::uint64_t AvailPageU = 0;
  std::uint64_t AvailAllU = 0;
  // Free per cent, 0 to 100.
  std::uint8_t FreePhysPct = 0;
  std::uint8_t FreePagePct = 0;
  std::uint8_t FreeAllPct = 0;

  bool HistoryOn = false;
  // False while the graph is out of sight: nothing is drawn, a step only keeps the
  // samples, and whoever brings the graph back into view redraws it whole.
  bool HistoryInView = true;
  bool ShowPage = false;
  bool ShowPhys = false;

  std::uint32_t MaxCacheKb = 0;
  std::uint32_t MaxFileCache = 0;
  std::uint32_t MinFileCache = 0;
  std::uint16_t ChunkSize = 0;

  IProgressBar* ProgressBar = nullptr;
  ILabel* PhysLegend = nullptr;
  ILabel* PageLegend = nullptr;
  std::deque<THistSample> Samples;  // oldest first

 private:
  void HistoryStep();

  IMemorySource& memory_;
  std::function<std::string()> profileLockFolder_;
  std::function<std::string()> windowsFolder_;
  std::unique_ptr<TBalloon> balloon_;
};

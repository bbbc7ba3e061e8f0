#pragma once
#include <QProgressBar>
#include <algorithm>

#include "platform/ProgressBar.h"

// A QProgressBar seen through the balloon's progress-bar view.
class ProgressBarAdapter : public IProgressBar {
 public:
  explicit ProgressBarAdapter(QProgressBar& bar) : bar_(bar) {}
  int Min() const override { return bar_.minimum(); }
  int Max() const override { return bar_.maximum(); }
  int Position() const override { return bar_.value(); }
  // Min and Max move independently, as the balloon sets them one at a time.
  void SetMin(int v) override { bar_.setRange(v, std::max(v, bar_.maximum())); }
  void SetMax(int v) override { bar_.setRange(std::min(bar_.minimum(), v), v); }
  void SetPosition(int v) override { bar_.setValue(v); }
  void Invalidate() override { bar_.update(); }

 private:
  QProgressBar& bar_;
};

#pragma once

// What a balloon pass needs of the bar it moves. Values are whole MiB.
class IProgressBar {
 public:
  virtual ~IProgressBar() = default;
  virtual void SetMin(int value) = 0;
  virtual void SetMax(int value) = 0;
  virtual void SetPosition(int value) = 0;
  virtual void Invalidate() = 0;
};

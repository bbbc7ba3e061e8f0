#pragma once

// What a balloon pass needs of the bar it moves. Values are whole MiB.
class IProgressBar {
 public:
  virtual ~IProgressBar() = default;
  virtual int Min() const = 0;
  virtual int Max() const = 0;
  virtual int Position() const = 0;
  virtual void SetMin(int value) = 0;
  virtual void SetMax(int value) = 0;
  virtual void SetPosition(int value) = 0;
  virtual void Invalidate() = 0;
};

#pragma once
#include <functional>

class IModalRunner;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;
class TCorvane;

// The VCache tab's controls that its handlers work on; the form owns them.
struct VCacheControls {
  QLabel *lbMinCache, *lbMaxCache, *lbChunkSize;
  QSlider *tbMinCache, *tbMaxCache, *tbChunkSize;
  QLineEdit *edMinCache, *edMaxCache, *edChunkSize;
  QLabel *lbMinCacheKb, *lbMaxCacheKb, *lbChunkSizeB;
  QPushButton *btDefaults, *btApply;
};

// The VCache tab: sliders and edits kept in step, the minimum never above the
// maximum, Apply (asking whether to reboot) and Discard Changes. It lives while the
// engine does.
class TVCacheTab {
 public:
  enum Row { MinCache, MaxCache, ChunkSize };

  // dialogOwner: the window over which the save question stands. reboot: asks for
  // the restart that makes new values count.
  TVCacheTab(const VCacheControls& controls, TCorvane& engine, IModalRunner& modal,
             QWidget& dialogOwner, std::function<void()> reboot);

  // Sets the sliders from the values read at start; the edits and labels follow.
  void Start();
  void SliderChange(Row row);
  void EditChange(Row row);
  void Apply();
  void Defaults();

 private:
  VCacheControls c_;
  TCorvane& engine_;
  IModalRunner& modal_;
  QWidget& dialogOwner_;
  std::function<void()> reboot_;
};

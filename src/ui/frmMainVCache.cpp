// The VCache tab: sliders and edits kept in step, Apply and Discard Changes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "engine/CorvaneU.h"
#include "platform/WholeNumber.h"
#include "platform/qt/ModalRunner.h"
#include "ui/PowerCommand.h"
#include "ui/frmMainU.h"
#include "ui/frmSaveCacheU.h"

namespace {

// The largest chunk size the tab offers.
constexpr std::uint32_t kMaxChunkSize = 8192;

// One row of the tab. The rows differ only in their controls, the engine field
// that holds the value read at start, the largest value the row accepts, and which
// other slider must follow it; every handler works on a row.
struct CacheRow {
  QLabel* caption;
  QSlider* slider;
  QLineEdit* edit;
  QLabel* unit;
  std::uint32_t (*readAtStart)(const TCorvane& engine);
  std::uint32_t (*bound)(const TCorvane& engine);
  // The minimum never stands above the maximum: the minimum's row pushes the
  // maximum up with it, the maximum's row pulls the minimum down with it.
  QSlider* pushesUp;
  QSlider* pullsDown;
};

enum RowIndex { kMinRow, kMaxRow, kChunkRow };

std::array<CacheRow, 3> CacheRows(const Ui::TfrmMainCorvane& w) {
  const auto sizeBound = [](const TCorvane& e) { return e.MaxCacheKb; };
  return {{
      {w.lbMinCache, w.tbMinCache, w.edMinCache, w.lbMinCacheKb,
       [](const TCorvane& e) { return e.MinFileCache; }, sizeBound, w.tbMaxCache, nullptr},
      {w.lbMaxCache, w.tbMaxCache, w.edMaxCache, w.lbMaxCacheKb,
       [](const TCorvane& e) { return e.MaxFileCache; }, sizeBound, nullptr, w.tbMinCache},
      {w.lbChunkSize, w.tbChunkSize, w.edChunkSize, w.lbChunkSizeB,
       [](const TCorvane& e) { return std::uint32_t{e.ChunkSize}; },
       [](const TCorvane&) { return kMaxChunkSize; }, nullptr, nullptr},
  }};
}

// A slider position is signed: a value of the file is placed by its bit pattern, so
// a negative number in the file (read as a large one) stands at the bottom.
void PlaceSlider(QSlider& slider, std::uint32_t value) {
  slider.setValue(static_cast<std::int32_t>(value));
}

// The top of a slider's range; anything beyond the signed range stands at its top.
int SliderTop(std::uint32_t bound) {
  return static_cast<int>(std::min<std::uint32_t>(bound, INT_MAX));
}

QString Unsigned(std::uint32_t value) { return QString::number(value); }

void SliderChange(const CacheRow& row) {
  const int position = row.slider->value();
  row.edit->setText(QString::number(position));
  row.caption->setEnabled(position != 0);
  row.unit->setEnabled(position != 0);
  // The edit's handler may have moved the slider meanwhile.
  const int now = row.slider->value();
  if (row.pushesUp != nullptr && now > row.pushesUp->value()) row.pushesUp->setValue(now);
  if (row.pullsDown != nullptr && now < row.pullsDown->value()) row.pullsDown->setValue(now);
}

// Text that is no number, or one beyond the row's bound (a negative one counts as
// a large one), puts back the value read at start, not the slider's last position.
// Text taken as is stays as typed unless the slider moves and rewrites it.
void EditChange(const CacheRow& row, const TCorvane& engine) {
  const QString text = row.edit->text();
  if (text.isEmpty()) {
    row.slider->setValue(0);
    return;
  }
  std::uint32_t number = 0;
  bool accepted = false;
  try {
    number = static_cast<std::uint32_t>(StrToInt(text.toStdString()));
    accepted = number <= row.bound(engine);
  } catch (const EConvertError&) {
  }
  if (!accepted) {
    const std::uint32_t original = row.readAtStart(engine);
    row.edit->setText(Unsigned(original));
    PlaceSlider(*row.slider, original);
    return;
  }
  PlaceSlider(*row.slider, number);
}

}  // namespace

void TfrmMainCorvane::StartVCacheTab() {
  const TCorvane& engine = Eng();
  const auto rows = CacheRows(*this);
  for (const CacheRow& row : rows) {
    row.slider->setMaximum(SliderTop(row.bound(engine)));
    row.slider->setMinimum(0);
  }
  for (const CacheRow& row : rows) PlaceSlider(*row.slider, row.readAtStart(engine));
  // Edits and labels follow also where no position changed.
  for (const CacheRow& row : rows) SliderChange(row);
}

void TfrmMainCorvane::tbMinCacheChange(QObject*) { SliderChange(CacheRows(*this)[kMinRow]); }
void TfrmMainCorvane::tbMaxCacheChange(QObject*) { SliderChange(CacheRows(*this)[kMaxRow]); }
void TfrmMainCorvane::tbChunkSizeChange(QObject*) { SliderChange(CacheRows(*this)[kChunkRow]); }

void TfrmMainCorvane::edMinCacheChange(QObject*) { EditChange(CacheRows(*this)[kMinRow], Eng()); }
void TfrmMainCorvane::edMaxCacheChange(QObject*) { EditChange(CacheRows(*this)[kMaxRow], Eng()); }
void TfrmMainCorvane::edChunkSizeChange(QObject*) {
  EditChange(CacheRows(*this)[kChunkRow], Eng());
}

void TfrmMainCorvane::btApplyClick(QObject*) {
  // Only what the edits show is written; an edit that holds no number stops it all quietly.
  std::array<std::uint32_t, 3> values{};
  const auto rows = CacheRows(*this);
  try {
    for (std::size_t i = 0; i < rows.size(); ++i)
      values[i] = static_cast<std::uint32_t>(StrToInt(rows[i].edit->text().toStdString()));
  } catch (const EConvertError&) {
    return;
  }
  TfrmSaveCache dialog(this);
  const int answer = world_.Modal.Run(dialog);
  if (answer == TfrmSaveCache::mrYes) {
    Eng().WriteVCache(values[kMinRow], values[kMaxRow], values[kChunkRow]);
    Power().Request(PowerAction::Reboot);
  } else if (answer == TfrmSaveCache::mrNo) {
    Eng().WriteVCache(values[kMinRow], values[kMaxRow], values[kChunkRow]);
    btDefaults->setEnabled(false);
  }
}

void TfrmMainCorvane::btDefaultsClick(QObject*) {
  TCorvane& engine = Eng();
  const auto rows = CacheRows(*this);
  for (const CacheRow& row : rows) PlaceSlider(*row.slider, row.readAtStart(engine));
  for (const CacheRow& row : rows) row.edit->setText(Unsigned(row.readAtStart(engine)));
  engine.WriteVCache(engine.MinFileCache, engine.MaxFileCache, engine.ChunkSize);
}

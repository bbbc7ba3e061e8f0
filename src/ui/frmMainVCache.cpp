// The VCache tab's handlers: each hands its event to the tab.
#include <stdexcept>

#include "ui/PowerCommand.h"
#include "ui/VCacheTab.h"
#include "ui/frmMainU.h"

void TfrmMainCorvane::StartVCacheTab() {
  vcache_ = std::make_unique<TVCacheTab>(
      VCacheControls{lbMinCache, lbMaxCache, lbChunkSize, tbMinCache, tbMaxCache, tbChunkSize,
                     edMinCache, edMaxCache, edChunkSize, lbMinCacheKb, lbMaxCacheKb, lbChunkSizeB,
                     btDefaults, btApply},
      Eng(), world_.Modal, *this, [this] { Power().Request(PowerAction::Reboot); });
  vcache_->Start();
}

TVCacheTab& TfrmMainCorvane::VCache() const {
  if (!vcache_) throw std::logic_error("The memory engine is not running");
  return *vcache_;
}

void TfrmMainCorvane::tbMinCacheChange(QObject*) { VCache().SliderChange(TVCacheTab::MinCache); }
void TfrmMainCorvane::tbMaxCacheChange(QObject*) { VCache().SliderChange(TVCacheTab::MaxCache); }
void TfrmMainCorvane::tbChunkSizeChange(QObject*) { VCache().SliderChange(TVCacheTab::ChunkSize); }
void TfrmMainCorvane::edMinCacheChange(QObject*) { VCache().EditChange(TVCacheTab::MinCache); }
void TfrmMainCorvane::edMaxCacheChange(QObject*) { VCache().EditChange(TVCacheTab::MaxCache); }
void TfrmMainCorvane::edChunkSizeChange(QObject*) { VCache().EditChange(TVCacheTab::ChunkSize); }
void TfrmMainCorvane::btApplyClick(QObject*) { VCache().Apply(); }
void TfrmMainCorvane::btDefaultsClick(QObject*) { VCache().Defaults(); }

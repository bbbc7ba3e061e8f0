// The VCache tab: its sliders keep their edits and labels in step.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "ui/frmMainU.h"

void TfrmMainCorvane::tbMinCacheChange(QObject*) {
  const int position = tbMinCache->value();
  edMinCache->setText(QString::number(position));
  lbMinCache->setEnabled(position != 0);
  lbMinCacheKb->setEnabled(position != 0);
  if (position > tbMaxCache->value()) tbMaxCache->setValue(position);
}

void TfrmMainCorvane::tbMaxCacheChange(QObject*) {
  const int position = tbMaxCache->value();
  edMaxCache->setText(QString::number(position));
  lbMaxCache->setEnabled(position != 0);
  lbMaxCacheKb->setEnabled(position != 0);
  if (position < tbMinCache->value()) tbMinCache->setValue(position);
}

void TfrmMainCorvane::tbChunkSizeChange(QObject*) {
  const int position = tbChunkSize->value();
  edChunkSize->setText(QString::number(position));
  lbChunkSize->setEnabled(position != 0);
  lbChunkSizeB->setEnabled(position != 0);
}

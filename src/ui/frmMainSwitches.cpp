// The Free Up panel's interlock, the window switches and the VCache sliders: the
// state the settings file restores at start.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "platform/qt/CoolTrayIcon.h"
#include "ui/frmMainU.h"

// Keeps the Free Up options and the VCache sliders consistent with one another. The handlers run
// on Qt's change signals, so a setChecked or setValue made here runs the partner's handler before
// it returns, and the chain ends because Qt signals only real changes. Checking cbMaximum clears
// cbForce and the reverse, so both may be off but not both on.
void TfrmMainCorvane::cbMaximumClick(QObject*) {
  if (cbMaximum->isChecked()) {
    lbToFree->setEnabled(false);
    lbForce->setEnabled(false);
    cbForce->setChecked(false);
    lbMaximum->setEnabled(true);
  } else {
    lbToFree->setEnabled(true);
    lbForce->setEnabled(true);
    lbMaximum->setEnabled(false);
  }
}

void TfrmMainCorvane::cbForceClick(QObject*) {
  mniForce->setChecked(cbForce->isChecked());
  if (cbForce->isChecked()) cbMaximum->setChecked(false);
  lbMaximum->setEnabled(!cbForce->isChecked());
}

// WireEvents has already undone Qt's own inversion, so the mark is inverted just once. Setting the
// box then runs cbForceClick, which clears cbMaximum when the mark went on.
void TfrmMainCorvane::mniForceClick(QObject*) {
  mniForce->setChecked(!mniForce->isChecked());
  cbForce->setChecked(mniForce->isChecked());
}

void TfrmMainCorvane::tbToFreeChange(QObject*) {
  lbToFree->setText(QString::number(tbToFree->value()) + QLatin1Char('%'));
  // A slider at 25 shows 25% and stores 0.25.
  ToFreeFraction = tbToFree->value() / 100.0;
}

void TfrmMainCorvane::mniClearClipClick(QObject*) {
  mniClearClip->setChecked(!mniClearClip->isChecked());
  ClearClipFirst = mniClearClip->isChecked();
}

void TfrmMainCorvane::mniOnTopClick(QObject*) {
  mniOnTop->setChecked(!mniOnTop->isChecked());
  const bool onTop = mniOnTop->isChecked();
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  // Qt hides a window whose flags change; a shown window is shown again.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

void TfrmMainCorvane::mniMinTrayClick(QObject*) {
  mniMinTray->setChecked(!mniMinTray->isChecked());
  TrayIcon->SetMinimizeToTray(mniMinTray->isChecked());
}

void TfrmMainCorvane::tbMinCacheChange(QObject*) {
  const int position = tbMinCache->value();
  edMinCache->setText(QString::number(position));
  lbMinCache->setEnabled(position != 0);
  lbMinCacheKb->setEnabled(position != 0);
  // The minimum pushes the maximum up: at 40 against 30 the maximum moves to 40, and its own
  // handler stops there, as 40 is not below 40.
  if (position > tbMaxCache->value()) tbMaxCache->setValue(position);
}

void TfrmMainCorvane::tbMaxCacheChange(QObject*) {
  const int position = tbMaxCache->value();
  edMaxCache->setText(QString::number(position));
  lbMaxCache->setEnabled(position != 0);
  lbMaxCacheKb->setEnabled(position != 0);
  // The reverse push: a maximum lowered to 20 under a minimum of 40 takes the minimum down to 20.
  if (position < tbMinCache->value()) tbMinCache->setValue(position);
}

void TfrmMainCorvane::tbChunkSizeChange(QObject*) {
  const int position = tbChunkSize->value();
  edChunkSize->setText(QString::number(position));
  lbChunkSize->setEnabled(position != 0);
  lbChunkSizeB->setEnabled(position != 0);
}

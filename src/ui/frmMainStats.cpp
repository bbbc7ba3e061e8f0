// Live statistics: the refresh and the switches that shape the display.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "controls/ALProgressBar.h"
#include "engine/CorvaneU.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/CoolTrayIcon.h"
#include "ui/HistoryDescription.h"
#include "ui/HistoryImage.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/TabShown.h"
#include "ui/frmMainU.h"

namespace {

QString Num(std::uint64_t value) { return QString::number(value); }

// The two legend check boxes differ only in these.
struct LegendRow {
  QCheckBox* box;
  QLabel* label;
  const char* caption;  // the legend without its figure
  bool TCorvane::*shown;
};

// Switches one curve of the history graph on or off, redrawn at once (behind another
// tab the engine draws nothing, and the graph is drawn whole when its tab is chosen).
void ShowCurve(TCorvane& engine, THistoryImage& image, const LegendRow& row) {
  engine.DrawHistory(true);
  row.label->setText(QString::fromLatin1(row.caption));
  row.label->setEnabled(row.box->isChecked());
  engine.*row.shown = row.box->isChecked();
  engine.DrawHistory(false);
  image.ShowChanges();
}

}  // namespace

void TfrmMainCorvane::SetAppTitle(const QString& title) {
  Application().Title = title;
  // The nearest thing X has to the task bar text of the application.
  setWindowIconText(title);
}

void TfrmMainCorvane::tmrRefreshTimer(QObject*) {
  TCorvane& engine = Eng();
  if (engine.Balloon().Busy) {
    if (bitOptimize->isEnabled()) bitOptimize->setFocus();
    return;
  }
  pbOptimize->setValue(0);
  engine.ReadStatus(true);
  imgHistory->ShowChanges();
  ++historyReadings_;
  const QString history = HistoryDescription(engine.Samples, historyReadings_, engine.ShowPhys, engine.ShowPage);
  // Each new description is an event to a screen reader.
  if (imgHistory->accessibleDescription() != history) imgHistory->setAccessibleDescription(history);

  const QString unit = QString::fromStdString(engine.UnitText);
  SetAppTitle(Num(engine.AvailPhysU) + unit + QStringLiteral("Free (") + Num(engine.FreePhysPct) +
              QStringLiteral("%)"));

  apPhys->SetPosition(engine.FreePhysPct);
  apVirtual->SetPosition(engine.FreePagePct);
  apTotal->SetPosition(engine.FreeAllPct);

  const QString of = QStringLiteral("of ");
  lbPhys->setText(Num(engine.AvailPhysU) + unit + of + Num(engine.TotalPhysU) + unit);
  lbVirt->setText(Num(engine.AvailPageU) + unit + of + Num(engine.TotalPageU) + unit);
  lbTotl->setText(Num(engine.AvailAllU) + unit + of + Num(engine.TotalAllU) + unit);

  // The tray hint is always in whole MiB, whatever the display unit.
  const std::uint64_t toMb = 1048576 / engine.Divisor;
  engine.AvailPhysU /= toMb;
  engine.TotalPhysU /= toMb;
  engine.AvailPageU /= toMb;
  engine.TotalPageU /= toMb;

  QString pageLine;
  if (Win32Platform > 1)
    pageLine = QStringLiteral("\r\nPage: ") + Num(engine.AvailPageU) + QStringLiteral("Mb ") + of +
               Num(engine.TotalPageU) + QStringLiteral("Mb ");
  const QString figures = QStringLiteral("Phys: ") + Num(engine.AvailPhysU) + QStringLiteral("Mb ") + of +
                    Num(engine.TotalPhysU) + QStringLiteral("Mb ") + pageLine;
  const SwapInRam& swap = swapInRam_.Refresh(engine.TotalPage);
  ShowSwapInRam(swap);
  const int room = TCoolTrayIcon::MaxHintLength;
  Tray().TrayIcon().SetHint(outcomeHint_.Compose(WithLineIfRoom(figures, SwapInRamTrayLine(swap), room), room));
  warning_->Check(engine);
}

void TfrmMainCorvane::ShowSwapInRam(const SwapInRam& swap) {
  // The Pagefile figures' own hint, and after it what its swap costs in RAM; the status
  // bar has one line, which the short form fills.
  const QString hint = SwapInRamHint(swap);
  const QString text = hint.isEmpty() ? QStringLiteral("Page-file stats")
                                      : QStringLiteral("Page-file stats\n") + hint;
  const QString statusLine = hint.isEmpty() ? text : SwapInRamStatusLine(swap);
  // Unchanged at almost every refresh; each new tooltip is an event to every control.
  if (lbVirt->toolTip() == text && lbVirt->accessibleDescription() == hint) return;
  for (QWidget* control : {static_cast<QWidget*>(lbPageDesc), static_cast<QWidget*>(lbVirt),
                           static_cast<QWidget*>(apVirtual)}) {
    control->setToolTip(text);
    control->setStatusTip(statusLine);
    control->setAccessibleDescription(hint);
  }
}

void TfrmMainCorvane::FormShow(QObject*) { tmrRefreshTimer(this); }

void TfrmMainCorvane::SetRefreshClick(QAction* Sender) {
  Sender->setChecked(true);
  const QString caption = Sender->text();
  if (caption == QLatin1String("0.25 sec"))
    tmrRefresh->SetInterval(250);
  else if (caption == QLatin1String("0.50 sec"))
    tmrRefresh->SetInterval(500);
  else if (caption == QLatin1String("1.00 sec"))
    tmrRefresh->SetInterval(1000);
  else if (caption == QLatin1String("2.00 sec"))
    tmrRefresh->SetInterval(2000);
  else if (caption == QLatin1String("4.00 sec"))
    tmrRefresh->SetInterval(4000);
}

void TfrmMainCorvane::mniKbClick(QAction* Sender) {
  Sender->setChecked(true);
  Eng().SetUnits(Sender->text() == QLatin1String("&Kilobytes"));
}

void TfrmMainCorvane::mniGradientClick(QObject*) {
  mniGradient->setChecked(!mniGradient->isChecked());
  for (TALProgressBar* gauge : {apPhys, apVirtual, apTotal}) {
    if (mniGradient->isChecked()) {
      gauge->SetBarColorStyle(cs3Colors);
      gauge->SetBarColor1(clRed);
      gauge->SetBarColor2(clYellow);
      gauge->SetBarColor3(clGreen);
      gauge->SetFontColor(clBlack);
    } else {
      gauge->SetBarColorStyle(cs1Color);
      gauge->SetBarColor1(clNavy);
      gauge->SetFontColor(clWhite);
    }
  }
}

void TfrmMainCorvane::pcCorvaneChange(QObject*) {
  // Drawing a graph nobody sees is the largest part of a refresh.
  Eng().HistoryInView = pcCorvane->currentWidget() == tsHistory;
  if (!Eng().HistoryInView) return;
  // Clearing the whole image stands in for the flood fill from (2, 2).
  imgHistory->Picture.Fill(clBlack);
  Eng().DrawHistory(false);
  imgHistory->ShowChanges();
}

void TfrmMainCorvane::cbLegend1Click(QObject*) {
  ShowCurve(Eng(), *imgHistory, {cbLegend1, lbLegend1, "Free RAM", &TCorvane::ShowPhys});
}

void TfrmMainCorvane::cbLegend2Click(QObject*) {
  ShowCurve(Eng(), *imgHistory, {cbLegend2, lbLegend2, "Free Swap", &TCorvane::ShowPage});
}

void TfrmMainCorvane::mniShowHistoryClick(QObject*) {
  TCorvane& engine = Eng();
  engine.HistoryOn = !engine.HistoryOn;
  mniShowHistory->setChecked(engine.HistoryOn);
  SetTabShown(*pcCorvane, tsHistory, engine.HistoryOn);
}

#include "ui/frmMainU.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QShowEvent>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <utility>

#include "controls/ALProgressBar.h"
#include "controls/FileVersionU.h"
#include "engine/CorvaneU.h"
#include "engine/OptimizationRun.h"
#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/Guard.h"
#include "platform/qt/LabelAdapter.h"
#include "platform/qt/ProgressBarAdapter.h"
#include "ui/AboutText.h"
#include "ui/AppIcon.h"
#include "ui/FormFonts.h"
#include "ui/HelpMenuPicture.h"
#include "ui/Hints.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/MenuHelp.h"
#include "ui/TabBarAccessible.h"

TfrmMainCorvane* frmMainCorvane = nullptr;

namespace {

// Client area of the form, below the menu bar.
constexpr int kClientWidth = 282;
constexpr int kClientHeight = 240;

}  // namespace

TfrmMainCorvane::TfrmMainCorvane(const EngineServices& services, const WindowServices& world,
                                 int win32Platform, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      Win32Platform(win32Platform),
      services_(services),
      world_(world),
      warning_(std::make_unique<TLowMemoryWarningMonitor>(world.Notifier, world.MemoryMonitor,
                                                          services.Memory, world.Clock,
                                                          services.ProcessScanner)),
      swapInRam_(services.ReadSwapInRam) {
  BuildForm();
  WireEvents();
  Guarded([this] { FormCreate(this); });
}

TfrmMainCorvane::~TfrmMainCorvane() {
  // The world outlives the window: nothing may call back into it once it is gone.
  warning_->OnRaised = nullptr;
  warning_->OnOptimize = nullptr;
  warning_->OnNotShown = nullptr;
  if (!formDestroyed_) {
    formDestroyed_ = true;
    Guarded([this] { FormDestroy(this); });
  }
}

void TfrmMainCorvane::BringForward() {
  // Back from the taskbar or the tray as a restore brings it, then in front even when
  // it was shown all along.
  Tray().ApplicationRestore();
  raise();
  activateWindow();
}

void TfrmMainCorvane::BuildForm() {
  InstallTabBarAccessibility();
  // The form fonts are by pixel height, with a stand-in family behind each; a form
  // file names one family by point size. The window's own comes first, so that the
  // controls are built in it rather than measured once more in the desktop's.
  const QFont plain = ArialFont(11);
  setFont(plain);
  setupUi(this);

  const QFont row = MsSansSerifFont(11);
  const QFont title = ArialFont(27, true);
  QFont link = plain;
  link.setUnderline(true);
  const std::pair<QWidget*, const QFont&> fonts[] = {
      {lbPhysDesc, row},    {lbPhys, row},      {apPhys, row},           {lbPageDesc, row},
      {lbVirt, row},        {apVirtual, row},   {lbTotlDesc, row},       {lbTotl, row},
      {apTotal, row},       {bitOptimize, row}, {lbCorvaneShade, title}, {lbCorvane, title},
      {lbCopyright, plain}, {lbReport, link},   {lbEmail, link},         {lbURL, link},
  };
  for (const auto& [control, font] : fonts) control->setFont(font);

  // The About tab's texts come from the build settings; the title's letters stand
  // over their shade.
  lbCopyright->setText(QString::fromUtf8(CopyrightLine));
  lbAuthor->setText(QString::fromUtf8(AuthorName));
  lbEmail->setText(QString::fromUtf8(FeedbackAddress));
  lbURL->setText(QString::fromUtf8(WebPageAddress));
  lbCorvane->setAttribute(Qt::WA_TranslucentBackground);
  imgAboutIcon->setPixmap(CorvaneIcon().pixmap(32, 32));

  // The gauges' settings are not Qt properties.
  for (TALProgressBar* gauge : {apPhys, apVirtual, apTotal}) {
    gauge->SetMin(0);
    gauge->SetMax(100);
    gauge->SetBackgroundColor(clBtnFace);
    gauge->SetPosTextSuffix(QStringLiteral("%"));
  }

  // Labels marked AutoSize fit their captions, once fonts and texts are final; the
  // About tab's "Please send me a report if you find any bugs." runs on as one line.
  for (QLabel* label : findChildren<QLabel*>())
    if (label->property("AutoSize").toBool()) label->adjustSize();
  lbReport->move(lbPleaseSend->geometry().right() + 4, lbReport->y());
  lbIfYouFind->move(lbReport->geometry().right() + 4, lbIfYouFind->y());

  // A submenu's hint belongs to its item in the menu above, which a form file cannot reach.
  SetHint(*mniShowStatsIn->menuAction(), QStringLiteral("|Select unit of measure"));
  SetHint(*mniRefresh->menuAction(), QStringLiteral("|Select refresh rate"));
  const std::pair<QAction*, HelpPicture> pictures[] = {
      {mniContents, HelpPicture::Contents},         {mniAbout, HelpPicture::About},
      {mniOptimization, HelpPicture::Optimization}, {mniStatistics, HelpPicture::Statistics},
      {mniHistory, HelpPicture::History},           {mniVCache, HelpPicture::VCache},
      {mniCopyright, HelpPicture::Copyright},       {mniCommandLine, HelpPicture::CommandLine},
  };
  for (const auto& [item, picture] : pictures) item->setIcon(HelpMenuPicture(picture));

  sbAppHints->addWidget(sbAppHintsPanel0);

  // The Free Up slider stays out of the Tab order; Alt+U, as a mnemonic on "Free Up"
  // would, gives it the focus without changing the group's caption.
  auto* toFreeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
  connect(toFreeKey, &QShortcut::activated, tbToFree, [this] { tbToFree->setFocus(Qt::ShortcutFocusReason); });

  tmrRefresh = services_.Timers.CreateTimer();
  tmrRefresh->SetInterval(500);
  tmrHide = services_.Timers.CreateTimer();
  tmrHide->SetInterval(4000);

  setFixedSize(kClientWidth, kClientHeight + mnuMain->sizeHint().height());
}

void TfrmMainCorvane::WireEvents() {
  // A click on a switch runs its handler, which inverts the check mark itself; Qt
  // has already inverted it, so that is undone first.
  const auto toggle = [this](QAction* item, void (TfrmMainCorvane::*handler)(QObject*)) {
    connect(item, &QAction::triggered, this, [this, item, handler] {
      item->setChecked(!item->isChecked());
      Guarded([&] { (this->*handler)(item); });
    });
  };
  const auto click = [this](QAction* item, void (TfrmMainCorvane::*handler)(QAction*)) {
    connect(item, &QAction::triggered, this,
            [this, item, handler] { Guarded([&] { (this->*handler)(item); }); });
  };
  const auto changed = [this](auto* control, auto signal, void (TfrmMainCorvane::*handler)(QObject*)) {
    connect(control, signal, this,
            [this, control, handler] { Guarded([&] { (this->*handler)(control); }); });
  };

  const auto command = [this](QAction* item, void (TfrmMainCorvane::*handler)(QObject*)) {
    connect(item, &QAction::triggered, this,
            [this, item, handler] { Guarded([&] { (this->*handler)(item); }); });
  };
  const auto pressed = [this](QPushButton* button, void (TfrmMainCorvane::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
  };

  command(mniExit, &TfrmMainCorvane::mniExitClick);
  command(mniExitTray, &TfrmMainCorvane::mniExitClick);
  command(mniShutdown, &TfrmMainCorvane::mniShutdownClick);
  command(mniShutdownTray, &TfrmMainCorvane::mniShutdownClick);
  command(mniReboot, &TfrmMainCorvane::mniRebootClick);
  command(mniRebootTray, &TfrmMainCorvane::mniRebootClick);
  command(mniOptimize, &TfrmMainCorvane::mniOptimizeClick);
  command(mniOptimizeExit, &TfrmMainCorvane::mniOptimizeExitClick);
  command(mniOptimizeTray, &TfrmMainCorvane::mniOptimizeTrayClick);
  command(mniOptimizeExitTray, &TfrmMainCorvane::mniOptimizeExitTrayClick);
  command(mniCopy, &TfrmMainCorvane::mniCopyClick);
  command(mniClear, &TfrmMainCorvane::mniClearClick);
  command(ClearClipboard1, &TfrmMainCorvane::mniClearClick);
  command(mniMinimize, &TfrmMainCorvane::mniMinimizeClick);
  command(mniRestore, &TfrmMainCorvane::mniRestoreClick);
  pressed(bitOptimize, &TfrmMainCorvane::btOptimizeClick);
  pressed(btCancel, &TfrmMainCorvane::btCancelClick);

  toggle(mniGradient, &TfrmMainCorvane::mniGradientClick);
  toggle(mniShowHistory, &TfrmMainCorvane::mniShowHistoryClick);
  toggle(mniForce, &TfrmMainCorvane::mniForceClick);
  toggle(mniClearClip, &TfrmMainCorvane::mniClearClipClick);
  toggle(mniLowMemWarning, &TfrmMainCorvane::mniLowMemWarningClick);
  toggle(mniOnTop, &TfrmMainCorvane::mniOnTopClick);
  toggle(mniMinTray, &TfrmMainCorvane::mniMinTrayClick);
  click(mniKb, &TfrmMainCorvane::mniKbClick);
  click(mniMb, &TfrmMainCorvane::mniKbClick);
  for (QAction* item : {mniRef025, mniRef050, mniRef100, mniRef200, mniRef400})
    click(item, &TfrmMainCorvane::SetRefreshClick);

  command(mniContents, &TfrmMainCorvane::mniContentsClick);
  command(mniAbout, &TfrmMainCorvane::mniAboutClick);
  command(mniOptimization, &TfrmMainCorvane::mniOptimizationClick);
  command(mniStatistics, &TfrmMainCorvane::mniStatisticsClick);
  command(mniHistory, &TfrmMainCorvane::mniHistoryClick);
  command(mniVCache, &TfrmMainCorvane::mniVCacheClick);
  command(mniCopyright, &TfrmMainCorvane::mniCopyrightClick);
  command(mniCommandLine, &TfrmMainCorvane::mniCommandLineClick);
  for (QMenu* menu : findChildren<QMenu*>())
    OnMenuHelpKey(*menu, [this](QMenu& open) { Guarded([&] { MenuHelpKey(&open); }); });
  const auto link = [this](TLinkLabel* label, void (TfrmMainCorvane::*handler)(QObject*)) {
    connect(label, &TLinkLabel::Activated, this,
            [this, label, handler] { Guarded([&] { (this->*handler)(label); }); });
  };
  link(lbReport, &TfrmMainCorvane::lbReportClick);
  link(lbEmail, &TfrmMainCorvane::lbEmailClick);
  link(lbURL, &TfrmMainCorvane::lbURLClick);

  changed(pcCorvane, &QTabWidget::currentChanged, &TfrmMainCorvane::pcCorvaneChange);
  changed(cbLegend1, &QCheckBox::toggled, &TfrmMainCorvane::cbLegend1Click);
  changed(cbLegend2, &QCheckBox::toggled, &TfrmMainCorvane::cbLegend2Click);
  changed(cbMaximum, &QCheckBox::toggled, &TfrmMainCorvane::cbMaximumClick);
  changed(cbForce, &QCheckBox::toggled, &TfrmMainCorvane::cbForceClick);
  changed(tbToFree, &QSlider::valueChanged, &TfrmMainCorvane::tbToFreeChange);
  changed(tbMinCache, &QSlider::valueChanged, &TfrmMainCorvane::tbMinCacheChange);
  changed(tbMaxCache, &QSlider::valueChanged, &TfrmMainCorvane::tbMaxCacheChange);
  changed(tbChunkSize, &QSlider::valueChanged, &TfrmMainCorvane::tbChunkSizeChange);
  changed(edMinCache, &QLineEdit::textChanged, &TfrmMainCorvane::edMinCacheChange);
  changed(edMaxCache, &QLineEdit::textChanged, &TfrmMainCorvane::edMaxCacheChange);
  changed(edChunkSize, &QLineEdit::textChanged, &TfrmMainCorvane::edChunkSizeChange);
  pressed(btApply, &TfrmMainCorvane::btApplyClick);
  pressed(btDefaults, &TfrmMainCorvane::btDefaultsClick);

  tmrRefresh->OnTimer = [this] { Guarded([this] { tmrRefreshTimer(this); }); };
  tmrHide->OnTimer = [this] { Guarded([this] { tmrHideTimer(this); }); };
}

bool TfrmMainCorvane::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (const auto onHint = AppOnHint; onHint != nullptr)
      Guarded([this, onHint, &tip] { (this->*onHint)(tip); });
    return true;
  }
  // The window manager's frame becomes known when it has framed the shown window,
  // which moves the client area; only then does centring count the frame.
  if (event->type() == QEvent::Move && centrePending_ && isVisible() && frameGeometry() != geometry()) {
    centrePending_ = false;
    Centre();
  }
  return QMainWindow::event(event);
}

void TfrmMainCorvane::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (tray_) tray_->FollowWindowState();
  if (!event->spontaneous()) Guarded([this] { FormShow(this); });
}

void TfrmMainCorvane::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) Terminate();
}


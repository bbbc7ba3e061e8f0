#include "ui/frmMainU.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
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
#include "ui/FramedGroupBox.h"
#include "ui/HelpMenuPicture.h"
#include "ui/HistoryImage.h"
#include "ui/Hints.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/MenuHelp.h"
#include "ui/OnClick.h"

TfrmMainCorvane* frmMainCorvane = nullptr;

namespace {

// Client area of the form, below the menu bar.
constexpr int kClientWidth = 282;
constexpr int kClientHeight = 240;
constexpr int kHelpContextMain = 1;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y,
                  int width = -1, int height = -1) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  if (width < 0) {
    label->move(x, y);
    label->adjustSize();
  } else {
    label->setGeometry(x, y, width, height);
  }
  return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width, int height) {
  auto* box = new FramedGroupBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y, width, height);
  return box;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, int x, int y, int width, int height,
                        bool checked) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y, width, height);
  box->setChecked(checked);
  return box;
}

QSlider* MakeSlider(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QLatin1String(name));
  slider->setGeometry(x, y, width, height);
  slider->setTickPosition(QSlider::NoTicks);
  slider->setFocusPolicy(Qt::ClickFocus);
  return slider;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width, int height) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(x, y, width, height);
  button->setAutoDefault(false);
  return button;
}

TALProgressBar* MakeGauge(QWidget* parent, const char* name, int y) {
  auto* gauge = new TALProgressBar(parent);
  gauge->setObjectName(QLatin1String(name));
  gauge->setGeometry(8, y, 257, 13);
  gauge->SetMin(0);
  gauge->SetMax(100);
  gauge->SetBackgroundColor(clBtnFace);
  gauge->SetPosTextSuffix(QStringLiteral("%"));
  return gauge;
}

QFrame* MakeSquare(QWidget* parent, const char* name, int x, int y, const QColor& fill) {
  auto* square = new QFrame(parent);
  square->setObjectName(QLatin1String(name));
  square->setGeometry(x, y, 13, 13);
  square->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette palette = square->palette();
  palette.setColor(QPalette::Window, fill);
  palette.setColor(QPalette::WindowText, Qt::black);
  square->setPalette(palette);
  square->setAutoFillBackground(true);
  return square;
}

QLabel* MakeLink(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  QLabel* link = MakeLabel(parent, name, caption, x, y);
  QFont font = ArialFont(11);
  font.setUnderline(true);
  link->setFont(font);
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  link->setPalette(palette);
  link->setCursor(Qt::PointingHandCursor);
  link->adjustSize();
  return link;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut, const QString& hint, int helpContext) {
  auto* item = new QAction(caption, menu);
  item->setObjectName(QLatin1String(name));
  item->setShortcut(shortcut);
  if (!hint.isEmpty()) SetHint(*item, hint);
  if (helpContext != 0) item->setProperty("HelpContext", helpContext);
  menu->addAction(item);
  return item;
}

QAction* MakeCheckItem(QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut, const QString& hint, int helpContext,
                       bool checked) {
  QAction* item = MakeItem(menu, name, caption, shortcut, hint, helpContext);
  item->setCheckable(true);
  item->setChecked(checked);
  return item;
}

QMenu* MakeMenu(QWidget* parent, const char* name, const QString& caption) {
  auto* menu = new QMenu(caption, parent);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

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
                                                          services.Memory, world.Clock)) {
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
  // A refused settings write ends FormDestroy early; the engine still goes with the window.
  if (Engine == engine_.get()) Engine = nullptr;
}

void TfrmMainCorvane::BringForward() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void TfrmMainCorvane::BuildForm() {
  setObjectName(QStringLiteral("TfrmMainCorvane"));
  setWindowTitle(QStringLiteral("Corvane"));
  setFont(ArialFont(11));
  setProperty("HelpContext", kHelpContextMain);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  pcCorvane = new QTabWidget(client);
  pcCorvane->setObjectName(QStringLiteral("pcCorvane"));
  pcCorvane->setGeometry(0, 0, kClientWidth, 152);
  BuildStatsTab();
  BuildHistoryTab();
  BuildVCacheTab();
  BuildAboutTab();
  pcCorvane->setCurrentWidget(tsStats);

  pnlOptimize = new QWidget(client);
  pnlOptimize->setObjectName(QStringLiteral("pnlOptimize"));
  pnlOptimize->setGeometry(0, 152, kClientWidth, 61);
  BuildFreeUpPanel();

  pbOptimize = new QProgressBar(client);
  pbOptimize->setObjectName(QStringLiteral("pbOptimize"));
  pbOptimize->setGeometry(0, 213, kClientWidth, 8);
  pbOptimize->setRange(0, 100);
  pbOptimize->setValue(0);
  pbOptimize->setTextVisible(false);

  sbAppHints = new QStatusBar(client);
  sbAppHints->setObjectName(QStringLiteral("sbAppHints"));
  sbAppHints->setGeometry(0, 221, kClientWidth, 19);
  sbAppHints->setSizeGripEnabled(false);
  sbAppHintsPanel0 = new QLabel(sbAppHints);
  sbAppHintsPanel0->setObjectName(QStringLiteral("sbAppHintsPanel0"));
  sbAppHintsPanel0->setFixedWidth(197);
  sbAppHints->addWidget(sbAppHintsPanel0);

  tmrRefresh = services_.Timers.CreateTimer();
  tmrRefresh->SetInterval(500);
  tmrHide = services_.Timers.CreateTimer();
  tmrHide->SetInterval(4000);

  BuildMainMenu();
  BuildTrayMenu();

  setFixedSize(kClientWidth, kClientHeight + mnuMain->sizeHint().height());
}

void TfrmMainCorvane::BuildStatsTab() {
  tsStats = new QWidget;
  tsStats->setObjectName(QStringLiteral("tsStats"));
  pcCorvane->addTab(tsStats, QStringLiteral("Mem Stats"));

  gbMemStats = MakeGroupBox(tsStats, "gbMemStats", QStringLiteral("Memory Stats"), 1, 0, 272, 121);
  const QFont rowFont = MsSansSerifFont(11);
  const QString undefined = QStringLiteral("<undefined>");
  lbPhysDesc = MakeLabel(gbMemStats, "lbPhysDesc", QStringLiteral("Physical:"), 7, 16);
  lbPhys = MakeLabel(gbMemStats, "lbPhys", undefined, 60, 16, 205, 14);
  apPhys = MakeGauge(gbMemStats, "apPhys", 32);
  lbPageDesc = MakeLabel(gbMemStats, "lbPageDesc", QStringLiteral("Pagefile:"), 8, 48);
  lbVirt = MakeLabel(gbMemStats, "lbVirt", undefined, 60, 48, 205, 14);
  apVirtual = MakeGauge(gbMemStats, "apVirtual", 64);
  lbTotlDesc = MakeLabel(gbMemStats, "lbTotlDesc", QStringLiteral("Total:"), 22, 80);
  lbTotl = MakeLabel(gbMemStats, "lbTotl", undefined, 60, 80, 205, 14);
  apTotal = MakeGauge(gbMemStats, "apTotal", 96);

  const struct {
    QWidget* desc;
    QWidget* value;
    QWidget* gauge;
    const char* hint;
  } rows[] = {
      {lbPhysDesc, lbPhys, apPhys, "|Physical (RAM) memory stats"},
      {lbPageDesc, lbVirt, apVirtual, "Page-file stats"},
      {lbTotlDesc, lbTotl, apTotal, "|Total memory stats (Physical & Paged)"},
  };
  for (const auto& row : rows) {
    for (QWidget* control : {row.desc, row.value, row.gauge}) {
      control->setFont(rowFont);
      SetHint(*control, QString::fromLatin1(row.hint), true);
    }
    static_cast<QLabel*>(row.desc)->adjustSize();
  }
}

void TfrmMainCorvane::BuildHistoryTab() {
  tsHistory = new QWidget;
  tsHistory->setObjectName(QStringLiteral("tsHistory"));
  pcCorvane->addTab(tsHistory, QStringLiteral("Stat History"));

  imgHistory = new THistoryImage(250, 70, tsHistory);
  imgHistory->setObjectName(QStringLiteral("imgHistory"));
  imgHistory->setGeometry(3, 49, 250, 70);
  lbScale100 = MakeLabel(tsHistory, "lbScale100", QStringLiteral("100"), 256, 50);
  lbScale50 = MakeLabel(tsHistory, "lbScale50", QStringLiteral("50"), 256, 76);
  lbScale0 = MakeLabel(tsHistory, "lbScale0", QStringLiteral("0"), 256, 103);

  gbLegend = MakeGroupBox(tsHistory, "gbLegend", QStringLiteral("Legend:"), 2, 0, 270, 43);
  shLegend1 = MakeSquare(gbLegend, "shLegend1", 6, 19, Qt::yellow);
  lbLegend1 = MakeLabel(gbLegend, "lbLegend1", QStringLiteral("Free RAM (000%)"), 26, 19, 88, 14);
  cbLegend1 = MakeCheckBox(gbLegend, "cbLegend1", 115, 18, 16, 16, true);
  shLegend2 = MakeSquare(gbLegend, "shLegend2", 134, 19, Qt::blue);
  lbLegend2 =
      MakeLabel(gbLegend, "lbLegend2", QStringLiteral("Free Swap (000%)"), 154, 19, 95, 14);
  cbLegend2 = MakeCheckBox(gbLegend, "cbLegend2", 250, 18, 16, 16, true);
}

void TfrmMainCorvane::BuildVCacheTab() {
  tsVCache = new QWidget;
  tsVCache->setObjectName(QStringLiteral("tsVCache"));
  pcCorvane->addTab(tsVCache, QStringLiteral("VCache"));

  gbVCache = MakeGroupBox(tsVCache, "gbVCache", QStringLiteral("VCache Settings"), 4, 0, 266, 90);
  struct Row {
    QLabel*& caption;
    QSlider*& slider;
    QLineEdit*& edit;
    QLabel*& unit;
    const char* names[4];
    const char* text;
    const char* unitText;
    const char* hint;
  };
  Row rows[] = {
      {lbMinCache, tbMinCache, edMinCache, lbMinCacheKb,
       {"lbMinCache", "tbMinCache", "edMinCache", "lbMinCacheKb"}, "MinFileCache:", "Kb",
       "|Minimum amount of filecache memory"},
      {lbMaxCache, tbMaxCache, edMaxCache, lbMaxCacheKb,
       {"lbMaxCache", "tbMaxCache", "edMaxCache", "lbMaxCacheKb"}, "MaxFileCache:", "Kb",
       "|Maximum amount of filecache memory"},
      {lbChunkSize, tbChunkSize, edChunkSize, lbChunkSizeB,
       {"lbChunkSize", "tbChunkSize", "edChunkSize", "lbChunkSizeB"}, "ChunkSize:", "b",
       "Unit of storage for the file cache"},
  };
  int y = 18;
  for (Row& row : rows) {
    const QString hint = QString::fromLatin1(row.hint);
    row.caption = MakeLabel(gbVCache, row.names[0], QString::fromLatin1(row.text), 8, y + 3);
    row.slider = MakeSlider(gbVCache, row.names[1], 80, y, 112, 20);
    row.edit = new QLineEdit(gbVCache);
    row.edit->setObjectName(QLatin1String(row.names[2]));
    row.edit->setGeometry(196, y, 48, 20);
    row.unit = MakeLabel(gbVCache, row.names[3], QString::fromLatin1(row.unitText), 248, y + 3);
    SetHint(*row.caption, hint, true);
    SetHint(*row.slider, hint, true);
    SetHint(*row.edit, hint, true);
    SetHint(*row.unit, hint, false);
    y += 23;
  }
  setTabOrder(edMinCache, edMaxCache);
  setTabOrder(edMaxCache, edChunkSize);

  btDefaults = MakeButton(tsVCache, "btDefaults", QStringLiteral("Discard Changes"), 76, 94, 104, 22);
  btApply = MakeButton(tsVCache, "btApply", QStringLiteral("Apply"), 186, 94, 84, 22);
  SetHint(*btDefaults, QStringLiteral("|Discard changes to VCache settings"), true);
  SetHint(*btApply, QStringLiteral("|Apply changes to VCache settings"), true);
}

void TfrmMainCorvane::BuildAboutTab() {
  tsAbout = new QWidget;
  tsAbout->setObjectName(QStringLiteral("tsAbout"));
  pcCorvane->addTab(tsAbout, QStringLiteral("About"));

  const QFont title = ArialFont(27, true);
  lbCorvaneShade = MakeLabel(tsAbout, "lbCorvaneShade", QString(), 8, 2, 262, 32);
  lbCorvaneShade->setFont(title);
  QPalette shade = lbCorvaneShade->palette();
  shade.setColor(QPalette::WindowText, Qt::gray);
  lbCorvaneShade->setPalette(shade);
  lbCorvane = MakeLabel(tsAbout, "lbCorvane", QString(), 6, 0, 262, 32);
  lbCorvane->setFont(title);
  lbCorvane->setAttribute(Qt::WA_TranslucentBackground);
  QPalette black = lbCorvane->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  lbCorvane->setPalette(black);

  lbCopyright = MakeLabel(tsAbout, "lbCopyright", QString::fromUtf8(CopyrightLine), 8, 35);
  lbCopyright->setFont(ArialFont(11));
  lbCopyright->adjustSize();

  lbPleaseSend = MakeLabel(tsAbout, "lbPleaseSend", QStringLiteral("Please send me a"), 8, 50);
  lbReport = MakeLink(tsAbout, "lbReport", QStringLiteral("report"),
                      lbPleaseSend->geometry().right() + 4, 50);
  lbIfYouFind = MakeLabel(tsAbout, "lbIfYouFind", QStringLiteral("if you find any bugs."),
                          lbReport->geometry().right() + 4, 50);
  SetHint(*lbReport, QStringLiteral("|Send me a bug-report if you experience any problems"), false);

  gbAbout = MakeGroupBox(tsAbout, "gbAbout", QString(), 4, 66, 266, 56);
  lbAuthorDesc = MakeLabel(gbAbout, "lbAuthorDesc", QStringLiteral("Author:"), 8, 6);
  lbAuthor = MakeLabel(gbAbout, "lbAuthor", QString::fromUtf8(AuthorName), 52, 6);
  lbEmailDesc = MakeLabel(gbAbout, "lbEmailDesc", QStringLiteral("E-mail:"), 8, 21);
  lbEmail = MakeLink(gbAbout, "lbEmail", QString::fromUtf8(FeedbackAddress), 52, 21);
  lbURLDesc = MakeLabel(gbAbout, "lbURLDesc", QStringLiteral("URL:"), 8, 36);
  lbURL = MakeLink(gbAbout, "lbURL", QString::fromUtf8(WebPageAddress), 52, 36);
  SetHint(*lbEmail, QStringLiteral("E-mail me if you have any comments or suggestions"), false);
  SetHint(*lbURL, QStringLiteral("|Check my site for future updates"), false);
  imgAboutIcon = MakeLabel(gbAbout, "imgAboutIcon", QString(), 226, 12, 32, 32);
  imgAboutIcon->setPixmap(CorvaneIcon().pixmap(32, 32));
}

void TfrmMainCorvane::BuildFreeUpPanel() {
  gbFreeUp = MakeGroupBox(pnlOptimize, "gbFreeUp", QStringLiteral("Free Up"), 4, 1, 273, 56);
  tbToFree = MakeSlider(gbFreeUp, "tbToFree", 4, 17, 229, 16);
  tbToFree->setFocusPolicy(Qt::NoFocus);
  lbToFree = MakeLabel(gbFreeUp, "lbToFree", QStringLiteral("100%"), 237, 16, 32, 14);
  cbMaximum = MakeCheckBox(gbFreeUp, "cbMaximum", 8, 32, 13, 17, false);
  lbMaximum = MakeLabel(gbFreeUp, "lbMaximum", QStringLiteral("Maximum"), 24, 33);
  cbForce = MakeCheckBox(gbFreeUp, "cbForce", 76, 32, 13, 17, true);
  lbForce = MakeLabel(gbFreeUp, "lbForce", QStringLiteral("Force"), 92, 33);
  btCancel = MakeButton(gbFreeUp, "btCancel", QStringLiteral("Cancel"), 132, 32, 65, 19);
  btCancel->setEnabled(false);
  btCancel->setCursor(Qt::ArrowCursor);
  bitOptimize = MakeButton(gbFreeUp, "bitOptimize", QStringLiteral("Optimize"), 200, 32, 65, 19);
  bitOptimize->setFont(MsSansSerifFont(11));

  const QString toFreeHint = QStringLiteral("|Select the amount of memory you wish to try to free");
  SetHint(*tbToFree, toFreeHint, false);
  SetHint(*lbToFree, toFreeHint, false);
  SetHint(*cbMaximum, QStringLiteral("|Try to free as much RAM as possible"), false);
  SetHint(*lbMaximum, QStringLiteral("|Try to free as much RAM as possible"), false);
  SetHint(*cbForce, QStringLiteral("|Enable forced optimization"), false);
  SetHint(*lbForce, QStringLiteral("|Enable forced optimization"), false);
  SetHint(*bitOptimize, QStringLiteral("|Start optimization"), false);
}

void TfrmMainCorvane::BuildMainMenu() {
  mnuMain = new QMenuBar(this);
  mnuMain->setObjectName(QStringLiteral("mnuMain"));
  setMenuBar(mnuMain);

  mniFile = MakeMenu(this, "mniFile", QStringLiteral("&File"));
  mniShutdown = MakeItem(mniFile, "mniShutdown", QStringLiteral("System &Shutdown..."),
                         QKeySequence(QStringLiteral("Ctrl+Alt+S")),
                         QStringLiteral("|Shut system down (Power Off)"), 101);
  mniReboot = MakeItem(mniFile, "mniReboot", QStringLiteral("System &Reboot..."),
                       QKeySequence(QStringLiteral("Ctrl+Alt+R")),
                       QStringLiteral("|Reboot system (Restart)"), 102);
  mniFile->addSeparator();
  mniExit = MakeItem(mniFile, "mniExit", QStringLiteral("E&xit"),
                     QKeySequence(QStringLiteral("Ctrl+X")), QStringLiteral("|Exit Corvane"), 103);

  mniEdit = MakeMenu(this, "mniEdit", QStringLiteral("&Edit"));
  mniCopy = MakeItem(mniEdit, "mniCopy", QStringLiteral("&Copy Stats To Clipboard"),
                     QKeySequence(QStringLiteral("Ctrl+C")),
                     QStringLiteral("|Copy stats (textual) to Clipboard"), 104);
  mniClear = MakeItem(mniEdit, "mniClear", QStringLiteral("C&lear Clipboard"),
                      QKeySequence(QStringLiteral("Ctrl+Alt+C")), QStringLiteral("|Clear Clipboard"),
                      105);

  mniAction = MakeMenu(this, "mniAction", QStringLiteral("&Action"));
  mniOptimize = MakeItem(mniAction, "mniOptimize", QStringLiteral("&Optimize"),
                         QKeySequence(QStringLiteral("Ctrl+O")), QStringLiteral("|Start optimization"),
                         106);
  mniOptimizeExit = MakeItem(mniAction, "mniOptimizeExit", QStringLiteral("Optimize and &Exit"),
                             QKeySequence(QStringLiteral("Ctrl+Alt+O")),
                             QStringLiteral("|Optimize and exit Corvane"), 107);

  mniSettings = MakeMenu(this, "mniSettings", QStringLiteral("&Settings"));
  mniOnTop = MakeCheckItem(mniSettings, "mniOnTop", QStringLiteral("&Always on Top"),
                           QKeySequence(QStringLiteral("Ctrl+A")),
                           QStringLiteral("|Toggle main window always on top"), 108, true);
  mniGradient = MakeCheckItem(mniSettings, "mniGradient", QStringLiteral("Bar &Gradient"),
                              QKeySequence(QStringLiteral("Ctrl+G")),
                              QStringLiteral("|Toggle color gradients"), 112, true);
  mniShowHistory = MakeCheckItem(mniSettings, "mniShowHistory", QStringLiteral("Show &History"),
                                 QKeySequence(QStringLiteral("Ctrl+H")),
                                 QStringLiteral("|Toggle statistics history"), 113, true);
  mniMinTray = MakeCheckItem(mniSettings, "mniMinTray", QStringLiteral("Minimize to &Tray"),
                             QKeySequence(QStringLiteral("Ctrl+T")),
                             QStringLiteral("|Toggle minimize to tray"), 114, false);
  mniShowStatsIn = MakeMenu(this, "mniShowStatsIn", QStringLiteral("&Show Stats in "));
  SetHint(*mniShowStatsIn->menuAction(), QStringLiteral("|Select unit of measure"));
  mniSettings->addMenu(mniShowStatsIn);
  mniKb = MakeCheckItem(mniShowStatsIn, "mniKb", QStringLiteral("&Kilobytes"),
                        QKeySequence(QStringLiteral("Ctrl+K")),
                        QStringLiteral("|Kilobytes (2^10 bytes)"), 110, true);
  mniMb = MakeCheckItem(mniShowStatsIn, "mniMb", QStringLiteral("&Megabytes"),
                        QKeySequence(QStringLiteral("Ctrl+M")),
                        QStringLiteral("|Megabytes (2^20 bytes)"), 110, false);
  auto* units = new QActionGroup(mniShowStatsIn);
  units->addAction(mniKb);
  units->addAction(mniMb);
  mniSettings->addSeparator();
  mniClearClip = MakeCheckItem(mniSettings, "mniClearClip",
                               QStringLiteral("Clear Clip&board on Optimization"),
                               QKeySequence(QStringLiteral("Ctrl+B")),
                               QStringLiteral("|Clear Clipboard before an optimization or not"), 115,
                               false);
  mniForce = MakeCheckItem(mniSettings, "mniForce", QStringLiteral("&Forced Optimization"),
                           QKeySequence(QStringLiteral("Ctrl+F")),
                           QStringLiteral("|Toggle forced optimization"), 109, true);
  mniLowMemWarning = MakeCheckItem(mniSettings, "mniLowMemWarning",
                                   QStringLiteral("Low-Memory &Warning"),
                                   QKeySequence(QStringLiteral("Ctrl+W")),
                                   QStringLiteral("|Warn when memory runs low"), 116, true);
  mniRefresh = MakeMenu(this, "mniRefresh", QStringLiteral("&Refresh"));
  SetHint(*mniRefresh->menuAction(), QStringLiteral("|Select refresh rate"));
  mniSettings->addMenu(mniRefresh);
  mniRef025 = MakeCheckItem(mniRefresh, "mniRef025", QStringLiteral("0.25 sec"),
                            QKeySequence(Qt::Key_F1), QStringLiteral("|Refresh every 0.25 seconds"),
                            111, false);
  mniRef050 = MakeCheckItem(mniRefresh, "mniRef050", QStringLiteral("0.50 sec"),
                            QKeySequence(Qt::Key_F2), QStringLiteral("|Refresh every 0.50 seconds"),
                            111, true);
  mniRef100 = MakeCheckItem(mniRefresh, "mniRef100", QStringLiteral("1.00 sec"),
                            QKeySequence(Qt::Key_F3), QStringLiteral("|Refresh every 1 seconds"), 111,
                            false);
  mniRef200 = MakeCheckItem(mniRefresh, "mniRef200", QStringLiteral("2.00 sec"),
                            QKeySequence(Qt::Key_F4), QStringLiteral("|Refresh every 2 seconds"), 111,
                            false);
  mniRef400 = MakeCheckItem(mniRefresh, "mniRef400", QStringLiteral("4.00 sec"),
                            QKeySequence(Qt::Key_F5), QStringLiteral("|Refresh every 4 seconds"), 111,
                            false);
  auto* rates = new QActionGroup(mniRefresh);
  for (QAction* item : {mniRef025, mniRef050, mniRef100, mniRef200, mniRef400})
    rates->addAction(item);

  mniHelp = MakeMenu(this, "mniHelp", QStringLiteral("&Help"));
  mniContents = MakeItem(mniHelp, "mniContents", QStringLiteral("&Contents"), {},
                         QStringLiteral("|Help Contents"), 0);
  mniHelp->addSeparator();
  mniAbout = MakeItem(mniHelp, "mniAbout", QStringLiteral("&About"), {},
                      QStringLiteral("|About Corvane"), 1);
  mniOptimization = MakeItem(mniHelp, "mniOptimization", QStringLiteral("&Optimization"), {},
                             QStringLiteral("|Optimization information"), 3);
  mniStatistics = MakeItem(mniHelp, "mniStatistics", QStringLiteral("&Stats"), {},
                           QStringLiteral("About the Mem Stats tab"), 4);
  mniHistory = MakeItem(mniHelp, "mniHistory", QStringLiteral("&History"), {},
                        QStringLiteral("About the Stat History tab"), 5);
  mniVCache = MakeItem(mniHelp, "mniVCache", QStringLiteral("&VCache"), {},
                       QStringLiteral("About the VCache tab"), 6);
  mniCopyright = MakeItem(mniHelp, "mniCopyright", QStringLiteral("Copyright and Disclaimer"), {},
                          QStringLiteral("Copyright information & Disclaimer"), 302);
  mniHelp->addSeparator();
  mniCommandLine = MakeItem(mniHelp, "mniCommandLine", QStringLiteral("Command &Line Mode"), {},
                            QStringLiteral("Information on command line parameters"), 7);
  const std::pair<QAction*, HelpPicture> pictures[] = {
      {mniContents, HelpPicture::Contents},         {mniAbout, HelpPicture::About},
      {mniOptimization, HelpPicture::Optimization}, {mniStatistics, HelpPicture::Statistics},
      {mniHistory, HelpPicture::History},           {mniVCache, HelpPicture::VCache},
      {mniCopyright, HelpPicture::Copyright},       {mniCommandLine, HelpPicture::CommandLine},
  };
  for (const auto& [item, picture] : pictures) item->setIcon(HelpMenuPicture(picture));

  for (QMenu* menu : {mniFile, mniEdit, mniAction, mniSettings, mniHelp}) mnuMain->addMenu(menu);
}

void TfrmMainCorvane::BuildTrayMenu() {
  pmTrayIcon = MakeMenu(this, "pmTrayIcon", QString());
  mniShutdownTray = MakeItem(pmTrayIcon, "mniShutdownTray", QStringLiteral("System &Shutdown..."),
                             {}, QStringLiteral("|Shut system down (Power Off)"), 101);
  mniRebootTray = MakeItem(pmTrayIcon, "mniRebootTray", QStringLiteral("System &Reeboot..."), {},
                           QStringLiteral("|Reboot system (Restart)"), 102);
  pmTrayIcon->addSeparator();
  mniOptimizeTray = MakeItem(pmTrayIcon, "mniOptimizeTray", QStringLiteral("&Optimize"), {},
                             QStringLiteral("|Start optimization"), 0);
  mniOptimizeExitTray = MakeItem(pmTrayIcon, "mniOptimizeExitTray",
                                 QStringLiteral("Optimize and &Exit"), {},
                                 QStringLiteral("|Optimize and exit Corvane"), 0);
  ClearClipboard1 = MakeItem(pmTrayIcon, "ClearClipboard1", QStringLiteral("&Clear Clipboard"), {},
                             QStringLiteral("|Clear Clipboard"), 105);
  pmTrayIcon->addSeparator();
  mniRestore = MakeItem(pmTrayIcon, "mniRestore", QStringLiteral("R&estore"), {},
                        QStringLiteral("|Restore Corvane from a minimized state"), 0);
  mniRestore->setEnabled(false);
  mniMinimize = MakeItem(pmTrayIcon, "mniMinimize", QStringLiteral("M&inimize"), {},
                         QStringLiteral("|Minimize Corvane"), 0);
  pmTrayIcon->addSeparator();
  mniExitTray = MakeItem(pmTrayIcon, "mniExitTray", QStringLiteral("E&xit Corvane"), {},
                         QStringLiteral("|Exit Corvane"), 103);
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
  const auto link = [this](QLabel* label, void (TfrmMainCorvane::*handler)(QObject*)) {
    OnClick(*label, [this, label, handler] { Guarded([&] { (this->*handler)(label); }); });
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


#include "app/Entry.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QThreadPool>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/frmComOptU.h"
#include "controls/FileVersionU.h"
#include "engine/ShownName.h"
#include "platform/linux/BusProbe.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/FontConfigPreload.h"
#include "platform/linux/HelpFileLocation.h"
#include "platform/linux/OwnExecutable.h"
#include "platform/linux/PlatformPluginPreload.h"
#include "platform/linux/RuntimeFolder.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/LazyArrowStyle.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/SteadyClock.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/SocketFolder.h"
#include "platform/qt/UnattendedEnd.h"
#include "ui/AppIcon.h"
#include "ui/frmMainU.h"

ProgramMode SelectMode(const std::vector<std::string>& args) {
  if (args.empty()) return ProgramMode::Interactive;
  const std::string& first = args[0];
  if (first == "/O" || first == "/o") return ProgramMode::CommandLine;
  if (first == "--help" || first == "-h") return ProgramMode::Usage;
  if (first == "--version" || first == "-V") return ProgramMode::Version;
  return ProgramMode::Interactive;
}

std::string IgnoredArgumentsNotice(const std::vector<std::string>& args) {
  if (args.empty() || SelectMode(args) != ProgramMode::Interactive) return {};
  // The first argument may hold anything, terminal controls included.
  return "corvane: '" + ShownName(args[0], 40) +
         "' is not an option; the window opens. To free memory without it: corvane /O [percent] [/F] "
         "(see corvane --help)\n";
}

const char kUsageText[] =
    "Usage: corvane                    show free memory and swap in a window (one per user)\n"
    "       corvane /O [percent] [/F]  free memory without the window, then exit\n"
    "       corvane --help | -h        print this help\n"
    "       corvane --version | -V     print the version\n"
    "\n"
    "/O alone makes one maximal pass; with a percent (a whole number) the pass aims at\n"
    "that share of physical memory free; /F allows up to three passes toward it.\n"
    "/o and /f work alike. Esc in the progress window stops the pass.\n"
    "\n"
    "Files:\n"
    "  corvane.ini   the settings, in the folder current at start\n"
    "  system.ini    its [vcache] section, in $CORVANE_WINDIR or $XDG_CONFIG_HOME/corvane\n"
    "  CORVANE.HLP   the help, in the current folder or installed with Corvane\n"
    "\n"
    "Signals:\n"
    "  SIGTERM, SIGHUP, SIGINT  end the window in order (the settings are written)\n"
    "                           and stop a /O pass as Esc does; exit status 0\n"
    "\n"
    "Exit status: 0, or 1 when a start without /O finds no usable display or the\n"
    "running window does not answer it.\n";

namespace {

std::string Arg(const std::vector<std::string>& args, std::size_t i) {
  return i < args.size() ? args[i] : std::string();
}

// Compared by hand: a wildcard filter would start Qt's regular-expression engine and its
// compiler, half a megabyte of memory kept for the program's life, for this one look.
bool HasWaylandPlugin() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  const QStringList files = platforms.entryList(QDir::Files, QDir::Unsorted);
  return std::any_of(files.begin(), files.end(),
                     [](const QString& name) { return name.startsWith(QLatin1String("libqwayland")); });
}

// The version the About tab shows, from the program's own version block.
void PrintVersion() {
  TFileVersion version;
  version.FileName = OwnExecutablePath();
  version.ReadInfo();
  std::printf("corvane %s%s\n", version.FileVersionText.c_str(), version.IsPreRelease ? "b" : "");
}

// Qt looks for its runtime folder as it starts and, without XDG_RUNTIME_DIR, says so on
// standard error and makes one of its own in /tmp (headless runs: cron, su, ssh
// without a login session). The login's folder is the one meant; else the private
// folder Corvane keeps for its socket serves.
void SetRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value != nullptr && value[0] == '/') return;
  std::string folder = LoginRuntimeFolder(::getuid());
  if (folder.empty()) {
    folder = ChooseSocketFolder(::getuid()).path;
    if (!IsRuntimeFolder(folder, ::getuid())) return;
  }
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

int RunCommandLine(const std::vector<std::string>& args) {
  RealEngineServices services;
  const SteadyClock clock;
  TfrmComOpt form(services.Services(), clock, Arg(args, 1), Arg(args, 2));
  frmComOpt = &form;
  // A signal or the session's end stops the run as Esc does.
  SessionEnd sessionEnd([&form] { form.EndRun(); });
  if (!sessionEnd.Ended()) form.exec();
  frmComOpt = nullptr;
  return 0;
}

int RunInteractive(SingleInstance& instance) {
  instance.Listen();  // without it the window still runs; a later start opens its own

  RealEngineServices services;
  QtHelpViewer help;
  RealWindowServices world(help);
  QApplication::setWindowIcon(CorvaneIcon());
  QApplication::setStyle(new LazyArrowStyle(QStyleFactory::create(QApplication::style()->name())));
  // The end of the session, from the first moment on, leaves every event loop (and
  // answers a start-up error box); the window's destruction below then writes the
  // settings, as every other way of ending does.
  SessionEnd sessionEnd(BeginUnattendedEnd);
  {
    TfrmMainCorvane window(services.Services(), world.Services());
    frmMainCorvane = &window;
    help.SetOwner(&window);
    instance.OnBringForward = [&window] { window.BringForward(); };
    if (!sessionEnd.Ended()) {
      window.show();
      // A StatusNotifierItem host titles the tray icon with the application's name. Qt
      // takes the X window class from that name once, at the first window, and X keeps
      // the class "corvane" that the desktop entry's StartupWMClass names.
      QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
      QApplication::exec();
    }
    // Nobody answers a box once the loop is over.
    SendErrorBoxesToStandardError();
    instance.OnBringForward = nullptr;
  }
  frmMainCorvane = nullptr;
  return 0;
}

}  // namespace

int RunCorvane(int argc, char** argv) {
#ifdef __GLIBC__
  // Every thread that allocates would get a malloc arena of its own, kept for good:
  // Qt's X event thread, its bus thread and the painter's worker each hold one for a
  // few small blocks. Corvane's threads allocate little, and share the one.
  mallopt(M_ARENA_MAX, 1);
#endif
  SessionEnd::CatchSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ProgramMode mode = SelectMode(args);
  const std::string ignored = IgnoredArgumentsNotice(args);
  if (!ignored.empty()) std::fputs(ignored.c_str(), stderr);
  if (mode == ProgramMode::Usage || mode == ProgramMode::Version) {
    if (mode == ProgramMode::Usage)
      std::fputs(kUsageText, stdout);
    else
      PrintVersion();
    // A full disk or a closed pipe is a failure, as for every command that prints.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  SetRuntimeFolder();
  // Qt aborts on a display it cannot open, so the display is tried first. Fontconfig
  // reads its configuration meanwhile, which the window's first text would wait for,
  // and then Qt's plugins for that display are loaded while it still reads; nothing
  // changes the environment until all are done.
  DisplayCheck display;
  {
    const FontConfigPreload fonts;
    display = CheckDisplay(HasWaylandPlugin());
    PreloadPlatformPlugins(display.Platform);
  }
  if (display.Platform.empty()) {
    if (mode == ProgramMode::Interactive) {
      std::fprintf(stderr,
                   "corvane: no usable display (%s).\n"
                   "Start it inside a desktop session, or free memory without a window:\n"
                   "  corvane /O [percent] [/F]\n",
                   display.Problem.c_str());
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    setenv("QT_QPA_PLATFORM", display.Platform.c_str(), 1);
  }
  // A second start that only hands over to the running window needs no bus. A first
  // start holds the socket's lock from here to Listen(): other starts wait on it for
  // the probes below, two seconds at most.
  std::optional<SingleInstance> instance;
  if (mode == ProgramMode::Interactive) {
    if (const auto handOver = instance.emplace().HandOverToRunning();
        handOver != SingleInstance::HandOver::NoInstance)
      return handOver == SingleInstance::HandOver::Taken ? 0 : 1;
  }
  // The window uses both buses (the tray, logind, low-memory-monitor); the unattended
  // run only Qt's accessibility bridge on the session bus, which the offscreen platform
  // does without. A signal cuts the probes short.
  LeaveOutUnusableBuses(mode == ProgramMode::Interactive || !display.Platform.empty(),
                        mode == ProgramMode::Interactive, SessionEnd::PendingFd());

  // With shared memory, Qt's X backing store waits for the server's answer before it
  // repaints a region it has shown before: at every refresh the figures, a round trip on
  // the window's thread that also wakes both of Qt's threads twice. Plain image requests
  // need no answer, and the few small regions a refresh paints cost less that way.
  const bool userChose = std::getenv("QT_XCB_NO_MITSHM") != nullptr;
  if (!userChose) setenv("QT_XCB_NO_MITSHM", "1", 1);
  QApplication app(argc, argv);
  // Qt reads it as it connects; the programs started from here make their own choice.
  if (!userChose) unsetenv("QT_XCB_NO_MITSHM");
  // Qt's painter splits a fill of more than about a hundred rows (a tab page's frame
  // line) among the global pool's threads, one per core; each keeps its stack until it
  // has been idle for half a minute, and its own malloc arena for good. One worker
  // fills the same pixels; Corvane puts nothing else on the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  // The window's Wayland app id, which names its desktop entry; X keeps the window
  // class "corvane" that the entry's StartupWMClass names.
  QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
  // The current directory's help first, else the installed one beside the program.
  const std::string program = OwnExecutablePath();
  Application().HelpFile = QFile::decodeName(
      LocateHelpFile("CORVANE.HLP", program.substr(0, program.find_last_of('/'))).c_str());

  if (mode == ProgramMode::CommandLine) return RunCommandLine(args);
  return RunInteractive(*instance);
}

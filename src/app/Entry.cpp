#include "app/Entry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/frmComOptU.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/HelpFileLocation.h"
#include "platform/linux/OwnExecutable.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/UnattendedEnd.h"
#include "ui/AppIcon.h"
#include "ui/frmMainU.h"

ProgramMode SelectMode(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "/O" || args[0] == "/o")) return ProgramMode::CommandLine;
  return ProgramMode::Interactive;
}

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

int RunCommandLine(const std::vector<std::string>& args) {
  RealEngineServices services;
  TfrmComOpt form(services.Services(), Arg(args, 1), Arg(args, 2));
  frmComOpt = &form;
  // A signal or the session's end stops the run as Esc does.
  SessionEnd sessionEnd([&form] { form.EndRun(); });
  if (!sessionEnd.Ended()) form.exec();
  frmComOpt = nullptr;
  return 0;
}

int RunInteractive() {
  SingleInstance instance;
  if (instance.HandOverToRunning()) return 0;
  instance.Listen();  // without it the window still runs; a later start opens its own

  RealEngineServices services;
  QtHelpViewer help;
  RealWindowServices world(help);
  QApplication::setWindowIcon(CorvaneIcon());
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
  SessionEnd::CatchSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ProgramMode mode = SelectMode(args);

  // Qt aborts on a display it cannot open, so the display is tried first.
  const DisplayCheck display = CheckDisplay(HasWaylandPlugin());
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

  QApplication app(argc, argv);
  // The window's Wayland app id, which names its desktop entry; X keeps the window
  // class "corvane" that the entry's StartupWMClass names.
  QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
  // The current directory's help first, else the installed one beside the program.
  const std::string program = OwnExecutablePath();
  Application().HelpFile = QFile::decodeName(
      LocateHelpFile("CORVANE.HLP", program.substr(0, program.find_last_of('/'))).c_str());

  if (mode == ProgramMode::CommandLine) return RunCommandLine(args);
  return RunInteractive();
}

#include "app/Entry.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/frmComOptU.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/SingleInstance.h"
#include "ui/AppIcon.h"
#include "ui/frmMainU.h"

ProgramMode SelectMode(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "/O" || args[0] == "/o")) return ProgramMode::CommandLine;
  return ProgramMode::Interactive;
}

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string Arg(const std::vector<std::string>& args, std::size_t i) {
  return i < args.size() ? args[i] : std::string();
}

int RunCommandLine(const std::vector<std::string>& args) {
  RealEngineServices services;
  TfrmComOpt form(services.Services(), Arg(args, 1), Arg(args, 2));
  frmComOpt = &form;
  form.exec();
  frmComOpt = nullptr;
  return 0;
}

int RunInteractive() {
  SingleInstance instance;
  if (instance.HandOverToRunning()) return 0;
  instance.Listen();  // without it the window still runs; a later start opens its own

  RealEngineServices services;
  QApplication::setWindowIcon(CorvaneIcon());
  // The end of the session leaves the message loop; the window's destruction below
  // then writes the settings, as every other way of ending does.
  SessionEnd sessionEnd([] { QCoreApplication::quit(); });
  TfrmMainCorvane window(services.Services());
  frmMainCorvane = &window;
  instance.OnBringForward = [&window] { window.BringForward(); };
  window.show();
  QApplication::exec();
  frmMainCorvane = nullptr;
  return 0;
}

}  // namespace

bool HasDisplay() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

int RunCorvane(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ProgramMode mode = SelectMode(args);

  if (!HasDisplay()) {
    if (mode == ProgramMode::Interactive) {
      std::fprintf(stderr,
                   "corvane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it inside a desktop session, or free memory without a window:\n"
                   "  corvane /O [percent] [/F]\n");
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  QApplication app(argc, argv);
  Application().HelpFile = QStringLiteral("CORVANE.HLP");

  if (mode == ProgramMode::CommandLine) return RunCommandLine(args);
  return RunInteractive();
}

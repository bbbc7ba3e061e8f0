// Asks the system to shut down or restart as the main window does, through logind
// on the system bus, and prints "accepted" or the message the window would show.
// Usage: corvane_power_probe shutdown|reboot [win32platform]
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/LogindPower.h"
#include "ui/PowerCommand.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2 || (std::strcmp(argv[1], "shutdown") != 0 && std::strcmp(argv[1], "reboot") != 0)) {
    std::fputs("usage: corvane_power_probe shutdown|reboot [win32platform]\n", stderr);
    return 2;
  }
  const PowerAction action =
      std::strcmp(argv[1], "reboot") == 0 ? PowerAction::Reboot : PowerAction::Shutdown;
  const int win32Platform = argc > 2 ? std::atoi(argv[2]) : 2;
  LogindPower power;
  std::string shown = "accepted";
  RequestPowerAction(action, win32Platform, power, [&](const std::string& text) { shown = text; });
  std::printf("%s\n", shown.c_str());
  return 0;
}

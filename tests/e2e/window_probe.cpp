// The program's main window in its real world, as the program runs it, for
// whole-program tests that must see what the window keeps to itself. Prints a line
// "minimized <IsMinimized> minimize <M&inimize enabled> restore <R&estore enabled>
// shown <visible>" at start and whenever one of them changes.
// Usage: corvane_window_probe (in the folder that holds its corvane.ini)
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "ui/AppIcon.h"
#include "ui/frmMainU.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RealEngineServices services;
  QtHelpViewer help;
  RealWindowServices world(help);
  QApplication::setWindowIcon(CorvaneIcon());
  TfrmMainCorvane window(services.Services(), world.Services());
  frmMainCorvane = &window;
  help.SetOwner(&window);

  QByteArray last;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QByteArray now = QStringLiteral("minimized %1 minimize %2 restore %3 shown %4")
                               .arg(int(window.Tray().IsMinimized()))
                               .arg(int(window.Form().mniMinimize->isEnabled()))
                               .arg(int(window.Form().mniRestore->isEnabled()))
                               .arg(int(window.isVisible()))
                               .toLatin1();
    if (now == last) return;
    last = now;
    std::printf("%s\n", now.constData());
    std::fflush(stdout);
  });
  watch.start(5);
  window.show();
  const int code = QApplication::exec();
  frmMainCorvane = nullptr;
  return code;
}

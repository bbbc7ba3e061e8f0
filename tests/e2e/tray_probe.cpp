// A window with the program's tray icon, for whole-program tray tests.
// Prints "available 0|1" and "interval MS" (the double-click interval) at start,
// "activated REASON" for every activation the tray reports (QSystemTrayIcon's reason
// numbers) and "dblclick" at each double-click the icon's handler sees.
// Usage: corvane_tray_probe [minimize-to-tray]
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstring>

#include "platform/qt/CoolTrayIcon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Tray probe");
  window.resize(300, 200);
  QMenu menu(&window);
  menu.addAction("Restore");

  TCoolTrayIcon tray(&app);
  QPixmap pixmap(22, 22);
  pixmap.fill(Qt::darkGreen);
  tray.SetIcon(QIcon(pixmap));
  tray.SetPopupMenu(&menu);
  tray.SetShowHint(true);
  tray.SetIconVisible(true);
  // Connected after the icon's own handler: a reason prints once the handler has seen it.
  QObject::connect(&tray.Tray(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
    std::printf("activated %d\n", static_cast<int>(reason));
    std::fflush(stdout);
  });
  tray.OnDblClick = [] {
    std::puts("dblclick");
    std::fflush(stdout);
  };
  tray.SetHint("Phys: 34Mb of 127Mb ");
  tray.SetMinimizeToTray(argc > 1 && std::strcmp(argv[1], "minimize-to-tray") == 0);

  std::printf("available %d\ninterval %d\n", QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0,
              QApplication::doubleClickInterval());
  std::fflush(stdout);
  window.show();
  return app.exec();
}

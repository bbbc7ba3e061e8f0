// Puts the bytes of a file on the clipboard, or empties it, through the program's
// clipboard, prints "ready" (or the failure) and keeps running, as Corvane does.
// Usage: corvane_clipboard_probe set FILE | clear
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/qt/QtClipboard.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool set = argc == 3 && std::strcmp(argv[1], "set") == 0;
  if (!set && !(argc == 2 && std::strcmp(argv[1], "clear") == 0)) {
    std::fputs("usage: corvane_clipboard_probe set FILE | clear\n", stderr);
    return 2;
  }
  QtClipboard clipboard;
  try {
    if (set) {
      QFile file(QString::fromLocal8Bit(argv[2]));
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
      }
      clipboard.SetText(file.readAll().toStdString());
    } else {
      clipboard.Clear();
    }
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}

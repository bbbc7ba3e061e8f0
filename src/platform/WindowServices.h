#pragma once
#include <string>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/HelpViewer.h"
#include "platform/LowMemoryMonitor.h"
#include "platform/Notifier.h"
#include "platform/PowerControl.h"
#include "platform/UrlOpener.h"

// Runs the window's dialogs (platform/qt/ModalRunner.h: it takes a Qt dialog).
class IModalRunner;

// What the main window needs of the world beyond the engine. The application builds
// the real set; tests build one from fakes. Everything here outlives the window.
struct WindowServices {
  IClipboard& Clipboard;
  IUrlOpener& Urls;
  IHelpViewer& Help;
  IPowerControl& Power;
  IModalRunner& Modal;
  IClock& Clock;
  INotifier& Notifier;
  ILowMemoryMonitor& MemoryMonitor;
  // Whether the window system lets the program know and set where its window is
  // (native Wayland does not).
  bool PositionKnown = true;
  // The program's own file, which carries its version block.
  std::string ProgramFile;
  // Where the settings file lives: the folder the program was started in.
  std::string SettingsFolder;
};

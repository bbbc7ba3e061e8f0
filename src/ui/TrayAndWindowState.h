#pragma once
#include <functional>
#include <memory>

class QAction;
class QIcon;
class QMainWindow;
class QMenu;
class TCoolTrayIcon;

// The menu items whose state follows the window's; the form owns them.
struct TrayAndWindowControls {
  QAction *mniMinimize, *mniRestore, *mniOnTop, *mniMinTray;
};

// The tray icon and the window's state: minimized (to the tray when that is on) or
// not, the tray menu's Minimize and Restore, Always on Top and Minimize to Tray.
class TTrayAndWindowState {
 public:
  // Puts the icon in the tray with popup as its menu; a double click on it runs
  // onDoubleClick.
  TTrayAndWindowState(QMainWindow& window, const TrayAndWindowControls& controls, QMenu* popup,
                      std::function<void()> onDoubleClick);
  ~TTrayAndWindowState();
  TTrayAndWindowState(const TTrayAndWindowState&) = delete;
  TTrayAndWindowState& operator=(const TTrayAndWindowState&) = delete;

  TCoolTrayIcon& TrayIcon() const { return *trayIcon_; }
  // The application is minimized.
  bool IsMinimized() const { return isMinimized_; }

  // The application as a whole: minimized (to the tray when that is on), or back.
  // Each does nothing when the application is already in that state.
  void ApplicationMinimize();
  void ApplicationRestore();
  // IsMinimized and the tray's Minimize and Restore after a change of the window's state.
  void FollowWindowState();
  // The application was minimized, or restored.
  void Minimized();
  void Restored();
  // The tray menu's commands, which set their items also where nothing changed.
  void MinimizeCommand();
  void RestoreCommand();
  // The switches: each inverts its item's check mark and acts on the new state.
  void ToggleOnTop();
  void ToggleMinimizeToTray();
  void SetStaysOnTop(bool onTop);

 private:
  QMainWindow& window_;
  TrayAndWindowControls c_;
  std::unique_ptr<TCoolTrayIcon> trayIcon_;
  bool isMinimized_ = false;
};

#pragma once
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;
class QWindow;

// The program's icon in the notification area (StatusNotifierItem or XEmbed tray,
// whichever the desktop offers). Without any tray the program simply runs on.
class TCoolTrayIcon : public QObject {
  Q_OBJECT
 public:
  static constexpr int MaxHintLength = 63;

  explicit TCoolTrayIcon(QObject* owner = nullptr);
  ~TCoolTrayIcon() override;

  const QIcon& Icon() const { return FIcon; }
  void SetIcon(const QIcon& value);
  // Right button: brings the menu's window forward and opens the menu at the cursor.
  // A StatusNotifierItem host gets the same menu over D-Bus.
  void SetPopupMenu(QMenu* value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  // Holds at most MaxHintLength characters; a longer hint is cut.
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value);
  void SetIconVisible(bool value);
  // While on, a minimized application keeps only the tray icon.
  bool MinimizeToTray() const { return FMinimizeToTray; }
  void SetMinimizeToTray(bool value);

  // A double-click with the left button on an XEmbed tray; a StatusNotifierItem
  // host's activation (its click: such hosts have no double-click).
  std::function<void()> OnDblClick;

  QSystemTrayIcon& Tray() const { return *FTray; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateToolTip();
  void IconActivated(int reason);
  void HideMinimizedWindows();
  void WindowExposed(QWindow& window);

  QSystemTrayIcon* FTray;
  QIcon FIcon;
  QPointer<QMenu> FPopupMenu;
  bool FShowHint = false;
  QString FHint;
  bool FMinimizeToTray = false;
  // Windows hidden to the tray and not yet shown on the screen again.
  QList<QPointer<QWidget>> FHiddenWindows;
};

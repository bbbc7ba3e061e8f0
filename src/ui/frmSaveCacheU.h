#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// Asked before new VCache settings are written: they take effect only after a
// restart, which the user may have at once ("Reboot Now"), leave for later, or
// cancel. Cancel has the focus first, so Enter at once answers Cancel; the close
// box and Esc answer Cancel too.
class TfrmSaveCache : public QDialog {
  Q_OBJECT
 public:
  static constexpr int mrCancel = 2;
  static constexpr int mrYes = 6;
  static constexpr int mrNo = 7;

  // Shown centred over owner, the main window (over the screen without one).
  explicit TfrmSaveCache(QWidget* owner = nullptr);

  void btRebootClick(QObject* Sender);
  void btLaterClick(QObject* Sender);
  void btCancelClick(QObject* Sender);

  QLabel* Label1;
  QLabel* Label2;
  QPushButton* btReboot;
  QPushButton* btLater;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QWidget* owner_;
};

#pragma once
#include <QDialog>

class IModalRunner;
class QLabel;
class QPushButton;

// The small modal question before a shutdown or restart: a warning picture, the
// question, OK and Cancel. Cancel has the focus first, so Enter at once answers
// Cancel; Esc and the window manager's close answer Cancel too.
class TfrmConfirm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int mrOk = 1;
  static constexpr int mrCancel = 2;

  // Shown centred over owner, the main window (over the screen without one).
  explicit TfrmConfirm(QWidget* owner = nullptr);

  void SetCaption(const QString& text);
  void SetQuestion(const QString& text);
  void btOkClick(QObject* Sender);
  void Button2Click(QObject* Sender);

  QLabel* Image1;
  QLabel* lbQuestion;
  QPushButton* btOk;
  QPushButton* Button2;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QWidget* owner_;
};

// Asks caption and question in a TfrmConfirm over owner, run through modal; true
// when the user answered OK.
bool ConfirmWith(IModalRunner& modal, QWidget* owner, const QString& caption,
                 const QString& question);

/*
 * Builds the modal question that stands between Apply and the writing of new VCache settings, and
 * turns the user's choice into the dialog's result code. The constructor lays out two labels and
 * three buttons and ties each click, through Guarded, to a handler that ends the dialog with
 * done(). Esc and the close box come in through reject() and share Cancel's code.
 */
#include "ui/frmSaveCacheU.h"

#include <QLabel>
#include <QPushButton>

#include "platform/qt/Guard.h"
#include "ui/CentreOverOwner.h"
#include "ui/FormFonts.h"

TfrmSaveCache::TfrmSaveCache(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      Label1(new QLabel(
          QStringLiteral("You will have to reboot your system for the changes to take effect."),
          this)),
      Label2(new QLabel(QStringLiteral("Are you sure?"), this)),
      btReboot(new QPushButton(QStringLiteral("Reboot Now"), this)),
      btLater(new QPushButton(QStringLiteral("Later"), this)),
      btCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      owner_(owner) {
  setObjectName(QStringLiteral("frmSaveCache"));
  setWindowTitle(QStringLiteral("Apply VCache Settings"));
  setFixedSize(207, 95);
  setFont(MsSansSerifFont(11));

  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(9, 8, 189, 29);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(9, 44);
  Label2->adjustSize();

  const struct {
    QPushButton* button;
    const char* name;
    int x;
    void (TfrmSaveCache::*handler)(QObject*);
  } buttons[] = {
      {btReboot, "btReboot", 6, &TfrmSaveCache::btRebootClick},
      {btLater, "btLater", 72, &TfrmSaveCache::btLaterClick},
      {btCancel, "btCancel", 138, &TfrmSaveCache::btCancelClick},
  };
  // At 63 wide, the buttons at 6, 72 and 138 leave gaps of 3 and end at 201, 6 short of the
  // dialog's fixed width of 207.
  for (const auto& b : buttons) {
    b.button->setObjectName(QLatin1String(b.name));
    // Wide enough for "Reboot Now" inside the style's button frame.
    b.button->setGeometry(b.x, 64, 63, 23);
    // None is the form's default button; Enter presses the one with the focus.
    b.button->setDefault(false);
    // The button and handler are captured by value because the table and the loop variable are
    // gone once the constructor returns, before a click can come.
    connect(b.button, &QPushButton::clicked, this, [this, button = b.button, handler = b.handler] {
      Guarded([&] { (this->*handler)(button); });
    });
  }
  setTabOrder(btCancel, btReboot);
  setTabOrder(btReboot, btLater);
  btCancel->setFocus(Qt::OtherFocusReason);
}

void TfrmSaveCache::btRebootClick(QObject*) { done(mrYes); }

void TfrmSaveCache::btLaterClick(QObject*) { done(mrNo); }

void TfrmSaveCache::btCancelClick(QObject*) { done(mrCancel); }

// QDialog's own reject() would end with Rejected, 0, which is not mrCancel, 2.
void TfrmSaveCache::reject() { done(mrCancel); }

void TfrmSaveCache::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOverOwner(*this, owner_);
}

/*
 * Asks a question in a small fixed-size dialog and reduces the answer to a bool. ConfirmWith
 * builds the dialog on the stack, fills in caption and question and hands it to the modal runner;
 * both buttons and reject() end it through done() with mrOk or mrCancel, and the runner's result
 * is compared with mrOk. The controls are placed by hand, without a layout, so a changed text
 * moves or resizes nothing by itself.
 */
#include "ui/frmConfirmU.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>

#include "platform/qt/ModalRunner.h"
#include "platform/qt/Guard.h"
#include "ui/CentreOverOwner.h"
#include "ui/FormFonts.h"

namespace {

// A 16-colour warning icon: a yellow triangle with a black rim and exclamation
// mark over a grey drop shadow. Hard edges, as in a 16-colour picture.
QPixmap WarningPicture() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(128, 128, 128));
  // Painted first, so that the yellow triangle, the same shape 2 pixels further up and left,
  // covers all but a strip along the right and bottom.
  p.drawPolygon(QPolygon({QPoint(17, 3), QPoint(31, 30), QPoint(3, 30)}));
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(QColor(255, 255, 0));
  p.drawPolygon(QPolygon({QPoint(15, 1), QPoint(29, 28), QPoint(1, 28)}));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRect(14, 9, 4, 11);
  p.drawRect(14, 22, 4, 4);
  // The painter has to let go of the image before it is converted.
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace

TfrmConfirm::TfrmConfirm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      Image1(new QLabel(this)),
      lbQuestion(new QLabel(this)),
      btOk(new QPushButton(QStringLiteral("&OK"), this)),
      Button2(new QPushButton(QStringLiteral("&Cancel"), this)),
      owner_(owner) {
  setObjectName(QStringLiteral("frmConfirm"));
  setWindowTitle(QStringLiteral("Confirm"));
  setFixedSize(205, 94);
  setFont(MsSansSerifFont(11));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(WarningPicture());
  Image1->setGeometry(16, 16, 32, 32);

  lbQuestion->setObjectName(QStringLiteral("lbQuestion"));
  lbQuestion->move(64, 24);
  SetQuestion(QStringLiteral("lbQuestion"));

  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setGeometry(16, 64, 49, 21);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(76, 64, 49, 21);
  // Neither is the form's default button; Enter presses the one with the focus.
  btOk->setDefault(false);
  Button2->setDefault(false);
  setTabOrder(Button2, btOk);
  Button2->setFocus(Qt::OtherFocusReason);

  connect(btOk, &QPushButton::clicked, this, [this] { Guarded([this] { btOkClick(btOk); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { Guarded([this] { Button2Click(Button2); }); });
}

void TfrmConfirm::SetCaption(const QString& text) { setWindowTitle(text); }

void TfrmConfirm::SetQuestion(const QString& text) {
  lbQuestion->setText(text);
  // No layout sizes the label: without this a longer question would be cut at the width of the
  // text before it.
  lbQuestion->adjustSize();
}

void TfrmConfirm::btOkClick(QObject*) { done(mrOk); }

void TfrmConfirm::Button2Click(QObject*) { done(mrCancel); }

// QDialog's own reject() would end with 0, which is neither mrOk nor mrCancel.
void TfrmConfirm::reject() { done(mrCancel); }

void TfrmConfirm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOverOwner(*this, owner_);
}

bool ConfirmWith(IModalRunner& modal, QWidget* owner, const QString& caption,
                 const QString& question) {
  TfrmConfirm dialog(owner);
  dialog.SetCaption(caption);
  dialog.SetQuestion(question);
  // Whatever the runner returns other than mrOk counts as a refusal.
  return modal.Run(dialog) == TfrmConfirm::mrOk;
}

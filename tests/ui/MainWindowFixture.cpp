#include "MainWindowFixture.h"

#include <unistd.h>

#include <climits>

#include <QApplication>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "ui/AppIcon.h"

void MainWindowTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ASSERT_TRUE(winDir_.isValid());
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  oldDir_ = cwd;
  ASSERT_EQ(::chdir(dir_.path().toLocal8Bit().constData()), 0);
  world.windowsFolder = winDir_.path().toStdString();
  SetErrorBoxPresenter([this](const QString& caption, const QString& text) {
    boxes.emplace_back(caption, text);
  });
  QApplication::setWindowIcon(CorvaneIcon());
  // As the program's entry sets it when the current directory holds the help.
  Application().HelpFile = QStringLiteral("CORVANE.HLP");
  world.memory.readings.push_back({128 * MiB, 64 * MiB, 256 * MiB, 128 * MiB});
}

void MainWindowTest::TearDown() {
  window.reset();
  SetErrorBoxPresenter({});
  ASSERT_EQ(::chdir(oldDir_.c_str()), 0);
}

TfrmMainCorvane& MainWindowTest::Start(int win32Platform) {
  window = std::make_unique<TfrmMainCorvane>(world.Services(), outside.Services(), win32Platform);
  return *window;
}

void MainWindowTest::End() { window.reset(); }

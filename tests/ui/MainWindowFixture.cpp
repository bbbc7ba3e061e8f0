/*
 * Sets up the fakes, folders and error recorder that a main window runs on, then creates and
 * destroys that window.
 */
#include "MainWindowFixture.h"

#include <QApplication>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "ui/AppIcon.h"

void MainWindowTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ASSERT_TRUE(winDir_.isValid());
  world.windowsFolder = winDir_.path().toStdString();
  SetErrorBoxPresenter([this](const QString& caption, const QString& text) {
    boxes.emplace_back(caption, text);
  });
  QApplication::setWindowIcon(CorvaneIcon());
  // The help file as the program's entry names it, in the test's folder, where a test
  // may put one.
  Application().HelpFile = dir_.filePath(QStringLiteral("CORVANE.HLP"));
  world.memory.readings.push_back({128 * MiB, 64 * MiB, 256 * MiB, 128 * MiB});
}

void MainWindowTest::TearDown() {
  // The window goes first, so errors raised while it closes still land in boxes; the presenter
  // captures this fixture and must not outlive it.
  window.reset();
  SetErrorBoxPresenter({});
}

TfrmMainCorvane& MainWindowTest::Start(int win32Platform) {
  if (outside.settingsFolder.empty()) outside.settingsFolder = Dir();
  // The new window is built before an old one is destroyed, so call End between two starts.
  window = std::make_unique<TfrmMainCorvane>(world.Services(), outside.Services(), win32Platform);
  return *window;
}

void MainWindowTest::End() { window.reset(); }

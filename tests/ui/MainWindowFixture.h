#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/Fakes.h"
#include "support/TempFiles.h"
#include "engine/CorvaneU.h"
#include "support/WindowFakes.h"
#include "ui/frmMainU.h"

// One main window in a folder of its own: the settings file and system.ini live in
// temporary folders, memory comes from a script, error boxes are recorded.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the window (which reads the settings) with the Windows platform class; its
  // settings live in the test's folder unless the test named another.
  TfrmMainCorvane& Start(int win32Platform = TfrmMainCorvane::Win32PlatformNT);
  // Destroys the window, which writes the settings.
  void End();

  std::string Dir() const { return dir_.path().toStdString(); }
  std::string IniPath() const { return Dir() + "/corvane.ini"; }
  std::string SystemIniPath() const { return winDir_.path().toStdString() + "/system.ini"; }
  ManualTimer& RefreshTimer() { return dynamic_cast<ManualTimer&>(*window->tmrRefresh); }
  // The window's engine from start-up to the end; none outside that.
  TCorvane* Engine() const { return window ? window->Engine() : nullptr; }
  TBalloon& Balloon() const { return Engine()->Balloon(); }

  FakeEngineWorld world;
  FakeWindowWorld outside;
  std::unique_ptr<TfrmMainCorvane> window;
  std::vector<std::pair<QString, QString>> boxes;  // caption, text

 private:
  QTemporaryDir dir_;
  QTemporaryDir winDir_;
};

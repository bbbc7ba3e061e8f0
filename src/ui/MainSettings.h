#pragma once
#include <cstdint>
#include <string>

class TProfileFile;

// The [warning] section: the low-memory warning's switch and its thresholds in per
// cent (the window keeps each to 0..100, 0 leaving that signal out).
struct TWarningSettings {
  bool Enabled = true;
  std::int32_t FreeBelow = 5;
  std::int32_t PressureAbove = 10;

  bool operator==(const TWarningSettings&) const = default;
};

// The keys of corvane.ini as the main window reads and writes them.
struct TMainSettings {
  std::int32_t Top = -1;
  std::int32_t Left = -1;
  bool Kilobytes = true;
  bool OnTop = true;
  std::int32_t Refresh = 1000;
  bool Gradient = true;
  bool MinToTray = false;
  bool ClearClip = false;
  bool Maximum = false;
  std::int32_t ToFree = 90;
  bool Force = true;
  bool ShowPhysical = true;
  bool ShowVirtual = false;
  bool HistoryOn = true;
  TWarningSettings Warning;

  bool operator==(const TMainSettings&) const = default;
};

// The settings file in the folder dir, named by plain concatenation.
std::string MainSettingsFileName(const std::string& dir);

// Reads every key with its default, from one read of the file. Only the exact text "Yes" sets a flag. If any of
// Top, Left, Refresh and To_Free is not a whole number, all four take -1, -1, 250
// and 90; if Free_Below or Pressure_Above is not, both take 5 and 10. Range checks
// are the window's (they pick menu items and positions).
TMainSettings ReadMainSettings(const TProfileFile& ini);

// Writes the keys, in the window's exit order where they are new, as one replacement
// of the file; a refused write throws EProfileWriteError and writes none of them.
// Without positionKnown (the platform cannot tell where the window is) Top and Left
// already in the file stay as they are, and missing ones get settings.Top and .Left.
// The [warning] section is written where the file has it already or a value differs
// from its default: a file that never needed it keeps the bytes earlier versions wrote.
void WriteMainSettings(TProfileFile& ini, const TMainSettings& settings,
                       bool positionKnown = true);

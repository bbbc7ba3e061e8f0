/*
 * Turns the text of the settings file into a TMainSettings and back. Reading takes the text once,
 * looks up each key in it with a default that is itself text, and converts afterwards, so a
 * missing key and a stored one go through the same conversion. Writing first collects the entries,
 * then hands them over in a single WriteStrings call.
 */
#include "ui/MainSettings.h"

#include <utility>
#include <vector>

#include "platform/ProfileFile.h"
#include "platform/WholeNumber.h"

namespace {

const char* YesNo(bool flag) { return flag ? "Yes" : "No"; }

}  // namespace

std::string MainSettingsFileName(const std::string& dir) { return dir + "/corvane.ini"; }

TMainSettings ReadMainSettings(const TProfileFile& ini) {
  const std::string text = ini.ReadText();
  const auto read = [&](const char* section, const char* key, const char* defaultValue) {
    return profile::FindValue(text, section, key).value_or(defaultValue);
  };
  const std::string top = read("position", "Top", "-1");
  const std::string left = read("position", "Left", "-1");
  const std::string kilobytes = read("general", "Kilobytes", "Yes");
  const std::string onTop = read("general", "On_Top", "Yes");
  const std::string refresh = read("general", "Refresh", "1000");
  const std::string gradient = read("general", "Gradient", "Yes");
  const std::string minToTray = read("general", "MinToTray", "No");
  const std::string clearClip = read("general", "ClearClip", "No");
  const std::string maximum = read("optimization", "Maximum", "No");
  const std::string toFree = read("optimization", "To_Free", "90");
  const std::string force = read("optimization", "Force", "Yes");
  const std::string showPhysical = read("history", "Show_Physical", "Yes");
  const std::string showVirtual = read("history", "Show_Virtual", "No");
  const std::string historyOn = read("history", "History_On", "Yes");
  // These defaults have to match TWarningSettings: WriteMainSettings compares with it, and a file
  // without the section would otherwise read as changed and gain one.
  const std::string warningOn = read("warning", "Enabled", "Yes");
  const std::string freeBelow = read("warning", "Free_Below", "5");
  const std::string pressureAbove = read("warning", "Pressure_Above", "10");

  TMainSettings s;
  // Values go straight into s, so a failure can come after some are stored: with Top=40 and
  // Left=abc, Top is already 40 when the handler sets it back to -1.
  try {
    s.Top = StrToInt(top);
    s.Left = StrToInt(left);
    s.Refresh = StrToInt(refresh);
    s.ToFree = StrToInt(toFree);
  } catch (const EConvertError&) {
    s.Top = -1;
    s.Left = -1;
    s.Refresh = 250;
    s.ToFree = 90;
  }
  // A key that is present with other text, such as yes or 1, gives false even where its default is
  // Yes.
  s.Kilobytes = kilobytes == "Yes";
  s.OnTop = onTop == "Yes";
  s.Gradient = gradient == "Yes";
  s.MinToTray = minToTray == "Yes";
  s.ClearClip = clearClip == "Yes";
  s.Maximum = maximum == "Yes";
  s.Force = force == "Yes";
  s.ShowPhysical = showPhysical == "Yes";
  s.ShowVirtual = showVirtual == "Yes";
  s.HistoryOn = historyOn == "Yes";
  s.Warning.Enabled = warningOn == "Yes";
  // A handler of its own keeps a bad threshold from resetting the window's position, and a bad
  // position from resetting the thresholds.
  try {
    s.Warning.FreeBelow = StrToInt(freeBelow);
    s.Warning.PressureAbove = StrToInt(pressureAbove);
  } catch (const EConvertError&) {
    s.Warning.FreeBelow = TWarningSettings{}.FreeBelow;
    s.Warning.PressureAbove = TWarningSettings{}.PressureAbove;
  }
  return s;
}

void WriteMainSettings(TProfileFile& ini, const TMainSettings& s, bool positionKnown) {
  std::vector<profile::Entry> entries;
  // With the position known the text is not searched, so it is not read either. Without it, a file
  // holding Top but no Left gets an entry for Left alone.
  const std::string text = positionKnown ? std::string() : ini.ReadText();
  for (const auto& [key, value] : {std::pair{"Top", s.Top}, std::pair{"Left", s.Left}}) {
    if (positionKnown || !profile::FindValue(text, "position", key))
      entries.push_back({"position", key, std::to_string(value)});
  }
  entries.insert(entries.end(), {
      {"general", "Kilobytes", YesNo(s.Kilobytes)},
      {"general", "On_Top", YesNo(s.OnTop)},
      {"general", "Refresh", std::to_string(static_cast<std::uint32_t>(s.Refresh))},
      {"general", "Gradient", YesNo(s.Gradient)},
      {"general", "MinToTray", YesNo(s.MinToTray)},
      {"general", "ClearClip", YesNo(s.ClearClip)},
      {"optimization", "Maximum", YesNo(s.Maximum)},
      {"optimization", "Force", YesNo(s.Force)},
      {"optimization", "To_Free", std::to_string(s.ToFree)},
      {"history", "Show_Physical", YesNo(s.ShowPhysical)},
      {"history", "Show_Virtual", YesNo(s.ShowVirtual)},
      {"history", "History_On", YesNo(s.HistoryOn)},
  });
  const std::vector<profile::Entry> warning{
      {"warning", "Enabled", YesNo(s.Warning.Enabled)},
      {"warning", "Free_Below", std::to_string(s.Warning.FreeBelow)},
      {"warning", "Pressure_Above", std::to_string(s.Warning.PressureAbove)},
  };
  // The switch counts in this comparison too: Enabled off with 5 and 10 unchanged still adds the
  // section.
  if (s.Warning != TWarningSettings{}) {
    entries.insert(entries.end(), warning.begin(), warning.end());
    ini.WriteStrings(entries);
  } else {
    ini.WriteStrings(entries, warning);
  }
}

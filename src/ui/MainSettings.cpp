#include "ui/MainSettings.h"

#include "platform/ProfileFile.h"
#include "platform/WholeNumber.h"

namespace {

const char* YesNo(bool flag) { return flag ? "Yes" : "No"; }

}  // namespace

std::string MainSettingsFileName(const std::string& dir) { return dir + "/corvane.ini"; }

TMainSettings ReadMainSettings(const TProfileFile& ini) {
  const std::string top = ini.ReadString("position", "Top", "-1");
  const std::string left = ini.ReadString("position", "Left", "-1");
  const std::string kilobytes = ini.ReadString("general", "Kilobytes", "Yes");
  const std::string onTop = ini.ReadString("general", "On_Top", "Yes");
  const std::string refresh = ini.ReadString("general", "Refresh", "1000");
  const std::string gradient = ini.ReadString("general", "Gradient", "Yes");
  const std::string minToTray = ini.ReadString("general", "MinToTray", "No");
  const std::string clearClip = ini.ReadString("general", "ClearClip", "No");
  const std::string maximum = ini.ReadString("optimization", "Maximum", "No");
  const std::string toFree = ini.ReadString("optimization", "To_Free", "90");
  const std::string force = ini.ReadString("optimization", "Force", "Yes");
  const std::string showPhysical = ini.ReadString("history", "Show_Physical", "Yes");
  const std::string showVirtual = ini.ReadString("history", "Show_Virtual", "No");
  const std::string historyOn = ini.ReadString("history", "History_On", "Yes");

  TMainSettings s;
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
  return s;
}

void WriteMainSettings(TProfileFile& ini, const TMainSettings& s) {
  ini.WriteString("position", "Top", std::to_string(s.Top));
  ini.WriteString("position", "Left", std::to_string(s.Left));
  ini.WriteString("general", "Kilobytes", YesNo(s.Kilobytes));
  ini.WriteString("general", "On_Top", YesNo(s.OnTop));
  ini.WriteString("general", "Refresh", std::to_string(static_cast<std::uint32_t>(s.Refresh)));
  ini.WriteString("general", "Gradient", YesNo(s.Gradient));
  ini.WriteString("general", "MinToTray", YesNo(s.MinToTray));
  ini.WriteString("general", "ClearClip", YesNo(s.ClearClip));
  ini.WriteString("optimization", "Maximum", YesNo(s.Maximum));
  ini.WriteString("optimization", "Force", YesNo(s.Force));
  ini.WriteString("optimization", "To_Free", std::to_string(s.ToFree));
  ini.WriteString("history", "Show_Physical", YesNo(s.ShowPhysical));
  ini.WriteString("history", "Show_Virtual", YesNo(s.ShowVirtual));
  ini.WriteString("history", "History_On", YesNo(s.HistoryOn));
}

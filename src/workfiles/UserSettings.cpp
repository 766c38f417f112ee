#include "workfiles/UserSettings.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

namespace {

std::string ProgramFile(const char* name) { return Config.ProgramDir + name; }
std::string MachineFile(const char* extension) { return Machine.MachineFilePrefix + extension; }

// The range of the 16-bit flags and numbers of the settings files.
constexpr long long kFlagLow = -32768, kFlagHigh = 32767;

// Reads the first `count` integers of an integer-list file; false when the
// file cannot be read, holds fewer integers or one out of range.
bool ReadIntegers(const std::string& path, std::size_t count, std::vector<long>& values, long long low = kFlagLow,
                  long long high = kFlagHigh) {
  platform::TextReader reader;
  if (!reader.Open(path)) return false;
  values.clear();
  std::string item;
  while (values.size() < count && reader.ReadItem(item)) {
    item = core::Trim(item);
    if (item.empty() || !(std::isdigit(static_cast<unsigned char>(item[0])) || item[0] == '-' || item[0] == '+'))
      return false;
    long long value = 0;
    if (!CheckedWholeNumber(LeadingNumber(item), low, high, value)) return false;
    values.push_back(static_cast<long>(value));
  }
  return values.size() == count;
}

std::string IntegerList(const std::vector<std::int16_t>& flags) {
  std::string line;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (i > 0) line += ",";
    line += std::to_string(flags[i]);
  }
  return line;
}

std::int16_t Flag(long value) { return value != 0 ? -1 : 0; }

void WriteIntegerFile(const std::string& path, const std::vector<std::vector<std::int16_t>>& lists) {
  std::vector<std::string> lines;
  for (const auto& list : lists) lines.push_back(IntegerList(list));
  lines.push_back("******");
  platform::WriteLines(path, lines);
}

// A settings file of two flags: read into a and b when it exists (a file
// that cannot be read as two integers leaves the defaults in a and b), or
// written from those defaults when it is missing.
void ReadTwoFlags(const std::string& path, std::int16_t& a, std::int16_t& b) {
  if (platform::FileExists(path)) {
    std::vector<long> v;
    if (ReadIntegers(path, 2, v)) {
      a = Flag(v[0]);
      b = Flag(v[1]);
    }
  } else {
    WriteIntegerFile(path, {{a, b}});
  }
}

// The value of line n (from 1) of the drawing defaults, upper-cased; false
// when the file has no such line.
bool DefaultsValue(const std::vector<std::string>& lines, std::size_t n, std::string& value) {
  if (lines.size() < n) return false;
  value = UpperText(core::TextAfterColon(lines[n - 1]));
  return true;
}

void TickShowItems() {
  HostSetChecked("LimitsItem", View.ShowLimits != 0);
  for (int k = 1; k <= 6; ++k) HostSetChecked("ShowItem(" + std::to_string(k) + ")", View.ShowOptions[k] != 0);
}

}  // namespace

void ReadBitmapSettings() {
  View.BitmapOption1 = 0;
  View.BitmapPreviewOn = 0;
  ReadTwoFlags(ProgramFile("Drwbmp.cfg"), View.BitmapOption1, View.BitmapPreviewOn);
}

void ReadSnapSettings() {
  View.SnapOptions[1] = -1;
  View.SnapOptions[2] = 0;
  MainSession.SnapSwitch = -1;
  const std::string path = ProgramFile("Strovdrw.snp");
  if (platform::FileExists(path)) {
    platform::TextReader reader;
    if (reader.Open(path)) {
      std::string s1, s2, line;
      long long v1 = 0, v2 = 0, v0 = -1;
      if (reader.ReadItem(s1) && reader.ReadItem(s2) && CheckedWholeNumber(LeadingNumber(s1), kFlagLow, kFlagHigh, v1) &&
          CheckedWholeNumber(LeadingNumber(s2), kFlagLow, kFlagHigh, v2)) {
        reader.ReadLine(line);
        line = core::Trim(line);
        // A switch out of range leaves the file unreadable as a whole.
        const bool switchRead =
            line == "******" || line.empty() || CheckedWholeNumber(LeadingNumber(line), kFlagLow, kFlagHigh, v0);
        if (switchRead) {
          View.SnapOptions[1] = Flag(static_cast<long>(v1));
          View.SnapOptions[2] = Flag(static_cast<long>(v2));
          MainSession.SnapSwitch = Flag(static_cast<long>(v0));
        }
      }
    }
  } else {
    WriteIntegerFile(path, {{View.SnapOptions[1], View.SnapOptions[2]}, {MainSession.SnapSwitch}});
  }
  HostSetChecked("SnopItem(1)", View.SnapOptions[1] != 0);
  HostSetChecked("SnopItem(2)", View.SnapOptions[2] != 0);
  SetSnap(MainSession.SnapSwitch);
  ToolingSession.SnapSwitch = MainSession.SnapSwitch;
}

void ReadShowSettings() {
  View.ShowLimits = 0;
  View.ShowOptions[1] = View.ShowOptions[2] = -1;
  for (int k = 3; k <= 6; ++k) View.ShowOptions[k] = 0;
  const std::string path = MachineFile("shw");
  if (platform::FileExists(path)) {
    std::vector<long> v;
    if (ReadIntegers(path, 7, v)) {
      // Direction arrows and tooling are shown and the tool path hidden at
      // every start, whatever was saved.
      View.ShowLimits = Flag(v[0]);
      View.ShowOptions[3] = Flag(v[3]);
      View.ShowOptions[5] = Flag(v[5]);
      View.ShowOptions[6] = Flag(v[6]);
    }
  } else {
    WriteIntegerFile(path, {{View.ShowLimits, View.ShowOptions[1], View.ShowOptions[2], View.ShowOptions[3],
                             View.ShowOptions[4], View.ShowOptions[5], View.ShowOptions[6]}});
  }
  TickShowItems();
}

void ReadBendOptions() {
  View.BendOptions[1] = -1;
  View.BendOptions[2] = 0;
  ReadTwoFlags(MachineFile("bnd"), View.BendOptions[1], View.BendOptions[2]);
  HostSetChecked("BenshItem(1)", View.BendOptions[1] != 0);
}

void ReadToolingOptions() {
  View.UseAssociativeTooling = 0;
  View.ApplyLatestToolingAutomatically = 0;
  ReadTwoFlags(MachineFile("ast"), View.UseAssociativeTooling, View.ApplyLatestToolingAutomatically);
  HostSetChecked("IToolingItem(0)", View.UseAssociativeTooling != 0);
  HostSetChecked("IToolingItem(1)", View.ApplyLatestToolingAutomatically != 0);
}

void ReadTransferPaths() {
  struct PathFile {
    const char* Name;
    std::string* Target;
  };
  for (const PathFile& file : {PathFile{"Import.pth", &Drawing.ImportPath}, PathFile{"Export.pth", &Drawing.ExportPath}}) {
    file.Target->clear();
    const std::string path = ProgramFile(file.Name);
    if (platform::FileExists(path)) {
      const std::vector<std::string> lines = platform::ReadLines(path);
      const std::string line = lines.empty() ? std::string() : core::Trim(lines[0]);
      if (line != "******" && line.size() > 1 && (line.back() == '\\' || line.back() == '/') &&
          platform::FolderExists(line.substr(0, line.size() - 1)))
        *file.Target = line;
    } else {
      platform::WriteLines(path, {"******"});
    }
  }
}

void ReadDigitiserSetting() {
  const std::vector<std::string> lines = platform::ReadLines(MachineFile("dgt"));
  const std::string value = lines.empty() ? std::string() : UpperText(core::TextAfterColon(lines[0]));
  View.DigitiserAvailable = value == "NO" ? 0 : -1;
  HostSetEnabled("DigitiserItem", View.DigitiserAvailable != 0);
  View.DigitiserActive = 0;
}

void ReadDrawingTolerances() {
  Tolerances.ShapeTolerance = Tolerances.ChainTolerance = Tolerances.MatchTolerance = 0.1;
  Tolerances.AngleTolerance = 0.2;
  const std::vector<std::string> lines = platform::ReadLines(MachineFile("drp"));
  // A line the file does not have keeps its default.
  double* targets[] = {&Tolerances.ShapeTolerance, &Tolerances.ChainTolerance, &Tolerances.MatchTolerance};
  const bool inch = Machine.MachineImperial != 0;
  for (std::size_t k = 0; k < 3; ++k) {
    std::string value;
    if (!DefaultsValue(lines, 5 + k, value)) continue;
    double v = LeadingNumber(value);
    if (inch) v = RoundDecimalsHalfEven(v * 25.4, 3);
    *targets[k] = v;
  }
  Tolerances.AngleTolerance = 0.2;
}

void ReadRefreshInterval() {
  Drawing.RedrawRefreshInterval = 0;
  const std::vector<std::string> lines = platform::ReadLines(MachineFile("drp"));
  std::string value;
  if (!DefaultsValue(lines, 10, value)) return;
  const std::int32_t n = CutToInt32(LeadingNumber(value));
  Drawing.RedrawRefreshInterval = n < 0 ? 0 : n;
}

// The writers run at every change of a setting: without a program folder
// or machine (a test's bare session) there is no file to keep them in.
void WriteSnapSettings() {
  if (Config.ProgramDir.empty()) return;
  WriteIntegerFile(ProgramFile("Strovdrw.snp"), {{View.SnapOptions[1], View.SnapOptions[2]}, {MainSession.SnapSwitch}});
}

void WriteShowSettings() {
  if (Machine.MachineFilePrefix.empty()) return;
  WriteIntegerFile(MachineFile("shw"), {{View.ShowLimits, View.ShowOptions[1], View.ShowOptions[2], View.ShowOptions[3],
                                         View.ShowOptions[4], View.ShowOptions[5], View.ShowOptions[6]}});
}

void WriteToolingOptions() {
  if (Machine.MachineFilePrefix.empty()) return;
  WriteIntegerFile(MachineFile("ast"), {{View.UseAssociativeTooling, View.ApplyLatestToolingAutomatically}});
}

namespace {

std::string MainWindowPlaceFile() { return ProgramFile("Strovdrw.win"); }

// Screen places in twips: a few screens' widths either way.
constexpr long long kPlaceLimit = 1000000;

}  // namespace

MainWindowPlace ReadMainWindowPlace() {
  MainWindowPlace place;
  std::vector<long> v;
  if (Config.ProgramDir.empty() || !ReadIntegers(MainWindowPlaceFile(), 5, v, -kPlaceLimit, kPlaceLimit)) return place;
  if (v[2] <= 0 || v[3] <= 0) return place;
  place.Stored = true;
  place.Left = static_cast<int>(v[0]);
  place.Top = static_cast<int>(v[1]);
  place.Width = static_cast<int>(v[2]);
  place.Height = static_cast<int>(v[3]);
  place.Maximised = v[4] != 0;
  return place;
}

void WriteMainWindowPlace(const MainWindowPlace& place) {
  if (Config.ProgramDir.empty()) return;
  const std::string line = std::to_string(place.Left) + "," + std::to_string(place.Top) + "," +
                           std::to_string(place.Width) + "," + std::to_string(place.Height) + "," +
                           (place.Maximised ? "-1" : "0");
  platform::WriteLines(MainWindowPlaceFile(), {line, "******"});
}

void ConvertDrawingDefaults() {
  const std::string path = MachineFile("drp");
  const std::vector<std::string> lines = platform::ReadLines(path);
  // A file too short to read line 8 counts as the present layout.
  if (lines.size() < 8) return;
  if (UpperText(core::Trim(lines[7])).find("MATERIAL") != std::string::npos) return;
  // The older layout has 16 value lines; a shorter file is left as it is.
  if (lines.size() < 16) return;
  std::vector<std::string> converted;
  for (std::size_t i = 0; i < 7; ++i) converted.push_back(core::Trim(lines[i]));
  converted.push_back(core::Trim(lines[14]));
  converted.push_back("Standard Turret         : None");
  converted.push_back(core::Trim(lines[15]));
  converted.push_back("******");
  // A failed write never leaves a half-converted defaults file.
  platform::WriteLines(path, converted);
}

/*
 * Reads the machine's material files and makes one of them the current material in the global
 * Material object. Which line holds which value depends on the machine class, so the machine must
 * be loaded and classified first. Selecting a material stores its values, settles which tool
 * library goes with it and, on punch machines, creates library files that are absent. Other
 * functions read a single value without changing the selection, parse a tool line, or list the
 * materials for a choice.
 */
#include "core/MaterialSettings.h"

#include <vector>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolLibrary.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"

namespace {

// All items of one material file.
struct MaterialValues {
  std::int16_t Item1 = 0;
  double Thickness = 0, Item3 = 0, Item4 = 0;
  std::string Item5;
  std::string LibraryName;
  double MaxNibblePitch = 0, NibbleIncrement = 0;
  double LeadIn = 0, LeadOut = 0;
  std::int16_t CutDirection = 0;
  std::string PierceTool;
};

// Which item each line from 7 on holds, by machine class (0 = none).
struct LineLayout {
  int Items[7];  // lines 7 to 13
};

LineLayout LayoutForMachine() {
  if (Machine.DrillMachine) return {{11, 13, 23, 0, 0, 0, 0}};
  if (Machine.PunchMachine && Machine.ProfilerPresent) return {{11, 12, 13, 21, 22, 23, 31}};
  if (Machine.PunchMachine) return {{11, 12, 13, 0, 0, 0, 0}};
  if (Machine.ProfilerPresent) return {{21, 22, 23, 0, 0, 0, 0}};
  return {{0, 0, 0, 0, 0, 0, 0}};
}

std::string MaterialPath(const std::string& folder, const std::string& name) {
  return Config.DataDir + "Material\\" + folder + "\\" + name + ".mtl";
}

// Items 1 and 23 are rounded to 16-bit integers, item 5 is upper-cased, and the library and pierce
// tool texts keep their case. An unknown item number is ignored.
void SetItem(MaterialValues& v, int item, const std::string& value) {
  switch (item) {
    case 1: v.Item1 = RoundToInt16(LeadingNumber(value)); break;
    case 2: v.Thickness = LeadingNumber(value); break;
    case 3: v.Item3 = LeadingNumber(value); break;
    case 4: v.Item4 = LeadingNumber(value); break;
    case 5: v.Item5 = UpperText(value); break;
    case 11: v.LibraryName = value; break;
    case 12: v.MaxNibblePitch = LeadingNumber(value); break;
    case 13: v.NibbleIncrement = LeadingNumber(value); break;
    case 21: v.LeadIn = LeadingNumber(value); break;
    case 22: v.LeadOut = LeadingNumber(value); break;
    case 23: v.CutDirection = RoundToInt16(LeadingNumber(value)); break;
    case 31: v.PierceTool = value; break;
    default: break;
  }
}

// Reads a whole material file; false when it is missing or has fewer lines
// than the machine class needs.
bool ReadMaterialFile(const std::string& path, MaterialValues& values) {
  if (!platform::FileExists(path)) return false;
  const std::vector<std::string> lines = platform::ReadLines(path);
  const LineLayout layout = LayoutForMachine();
  // Six lines are needed in every class; the last used place in the layout raises this, to 9 for a
  // drill, punch or profiler alone and to 13 for a punch with profiler.
  std::size_t needed = 6;
  for (int k = 0; k < 7; ++k)
    if (layout.Items[k] != 0) needed = static_cast<std::size_t>(7 + k);
  if (lines.size() < needed) return false;
  MaterialValues v;
  for (int line = 2; line <= 6; ++line) SetItem(v, line - 1, core::TextAfterColon(lines[static_cast<std::size_t>(line - 1)]));
  for (int k = 0; k < 7; ++k)
    if (layout.Items[k] != 0) SetItem(v, layout.Items[k], core::TextAfterColon(lines[static_cast<std::size_t>(6 + k)]));
  values = v;
  return true;
}

void WriteIfMissing(const std::string& path, const std::vector<std::string>& lines) {
  if (!platform::FileExists(path)) platform::WriteLines(path, lines);
}

// Rows run from station 1 to the count in the machine file; with no stations only the closing line
// of asterisks remains.
std::vector<std::string> EmptyTurret() {
  std::vector<std::string> lines;
  for (int n = 1; n <= Machine.TurretStationCount; ++n) lines.push_back(DigitsOf(n) + ", , , 0, 0, 0, 0, , 0");
  lines.push_back("******");
  return lines;
}

// Needs the final ToolLibraryName, so it runs after the fallback to another library. When that
// name is Full Library, the library and full prefixes are the same.
void SetLibraryPrefixes() {
  const std::string t = Config.DataDir + "Tools\\" + Machine.MachineFolder;
  const std::string r = Config.DataDir + "Turrets\\" + Machine.MachineFolder;
  Material.ToolLibraryPrefix = t + "\\" + Material.ToolLibraryName + ".";
  Material.FullToolLibraryPrefix = t + "\\Full Library.";
  Material.TurretPrefix = r + "\\" + Material.ToolLibraryName + ".";
  Material.FullTurretPrefix = r + "\\Full Library.";
}

void CountTurrets() {
  Material.TurretLayoutCount = CountToolLibraryEntries(Material.TurretPrefix);
  Material.FullTurretLayoutCount = CountToolLibraryEntries(Material.FullTurretPrefix);
}

// Reads records 1 to 4 of the library defaults file, creating it empty when
// missing; an unreadable file is deleted and read again once, which gives
// four empty records.
void ReadLibraryDefaults() {
  const std::string path = Material.ToolLibraryPrefix + "dft";
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A file holding a record no defaults file can hold is damaged: it
    // counts as unreadable.
    platform::RecordFile file;
    bool ok = file.OpenOrCreate(path, kLibraryDefaultRecordBytes);
    std::vector<std::uint8_t> bytes;
    for (int n = 1; ok && n <= 4; ++n) {
      ok = file.Get(n, bytes);
      const LibraryDefaultRecord record = LibraryDefaultFromBytes(bytes);
      ok = ok && IsLibraryDefaultReadable(record);
      // Records are stored as they are read; after a damaged one the second attempt starts again
      // at record 1 and overwrites them.
      if (ok) Material.LibraryDefaults[n] = record;
    }
    // Closed before the delete below, since Windows may refuse to delete a file that is still
    // open.
    file.Close();
    if (ok) return;
    platform::DeleteFile(path);
  }
}

}  // namespace

std::int16_t MaterialFileExists(const std::string& name) {
  const std::string trimmed = core::Trim(name);
  if (!core::IsSinglePathComponent(trimmed)) return 0;
  return platform::FileExists(MaterialPath(Machine.MachineFolder, trimmed)) ? -1 : 0;
}

// A missing or unusable name falls back to Default, but a file that exists and cannot be read in
// full gives the empty result. Item 0 returns the name actually used without reading the file.
MaterialItem ReadMaterialItem(const std::string& name, int item) {
  MaterialItem result;
  std::string used = core::Trim(name);
  if (used.empty() || !MaterialFileExists(used)) used = "Default";
  if (item == 0) {
    result.Text = used;
    return result;
  }
  MaterialValues v;
  if (!ReadMaterialFile(MaterialPath(Machine.MachineFolder, used), v)) return result;
  switch (item) {
    case 1: result.Number = v.Item1; break;
    case 2: result.Number = v.Thickness; break;
    case 3: result.Number = v.Item3; break;
    case 4: result.Number = v.Item4; break;
    case 5: result.Text = v.Item5; break;
    case 11: result.Text = v.LibraryName; break;
    case 12: result.Number = v.MaxNibblePitch; break;
    case 13: result.Number = v.NibbleIncrement; break;
    case 21: result.Number = v.LeadIn; break;
    case 22: result.Number = v.LeadOut; break;
    case 23: result.Number = v.CutDirection; break;
    case 31: result.Text = v.PierceTool; break;
    default: break;
  }
  return result;
}

// Expects letter, description, four sizes, station number, station type, tool angle, index angle
// and settings number, parted by ten commas. The line A, Round, 10, 0, 0, 0, 5, 20, 0, 0, 1 gives
// Sizes[1] = 10, station 5, type 20 and settings number 1. A shorter line keeps the items read so
// far, and only a complete one reaches Tooled = -1.
void ParseToolLine(const std::string& text, core::ToolingBlock& block) {
  core::ClearToolingBlock(block);
  std::string rest = core::Trim(text);
  // The next item: the text before the next comma; false when no comma is
  // left.
  auto next = [&rest](std::string& item) {
    const auto comma = rest.find(',');
    if (comma == std::string::npos) return false;
    item = core::Trim(rest.substr(0, comma));
    rest = core::Trim(rest.substr(comma + 1));
    return true;
  };
  std::string item;
  if (!next(item)) return;
  static const std::string kLetters = "ABCDEFGHIJKLMSPU";
  if (item.size() != 1 || kLetters.find(item[0]) == std::string::npos) {
    core::ClearToolingBlock(block);
    return;
  }
  block.Letter = item;
  if (!next(item)) return;
  block.Description = item.substr(0, 64);
  for (int k = 1; k <= 4; ++k) {
    if (!next(item)) return;
    block.Sizes[k] = static_cast<float>(LeadingNumber(item));
  }
  if (!next(item)) return;
  block.StationNumber = CutToInt16(LeadingNumber(item));
  if (!next(item)) return;
  block.StationType = CutToInt16(LeadingNumber(item));
  if (!next(item)) return;
  block.ToolAngle = static_cast<float>(LeadingNumber(item));
  if (!next(item)) return;
  block.IndexAngle = static_cast<float>(LeadingNumber(item));
  // The last item has no comma after it, so it is what next has left in rest; 0 or less becomes 1.
  block.SettingsNumber = CutToInt32(LeadingNumber(rest));
  if (block.SettingsNumber <= 0) block.SettingsNumber = 1;
  block.Tooled = -1;
}

// A missing material is replaced by Default and still gives true. False means the file exists but
// cannot be read in full: a material already selected then stays unchanged, and with none selected
// the Default values are taken, or zeros if that fails too. Without the full system nothing
// happens.
bool SelectMaterial(const std::string& requested) {
  if (!Config.FullSystem) return true;
  Material.MaterialError.clear();
  std::string name = core::Trim(requested);
  // A name that is not a plain file name counts as a missing material.
  if (!core::IsSinglePathComponent(name) || !platform::FileExists(Machine.MaterialDir + name + ".mtl"))
    name = "Default";

  // Without even a "Default" file every material value is 0 or empty.
  MaterialValues v;
  bool read = true;
  const std::string path = Machine.MaterialDir + name + ".mtl";
  if (platform::FileExists(path) && !ReadMaterialFile(path, v)) {
    // A material that cannot be read in full is not selected: mixing its
    // name with another material's values would mislabel the drawing.
    read = false;
    Material.MaterialError = "Material \"" + name + "\" cannot be read";
    if (!Material.MaterialName.empty()) return false;
    name = "Default";
    const std::string fallback = Machine.MaterialDir + name + ".mtl";
    if (!platform::FileExists(fallback) || !ReadMaterialFile(fallback, v)) v = MaterialValues{};
  }
  Material.MaterialName = name;
  Material.MaterialThickness = static_cast<float>(v.Thickness);
  Material.MaterialLibraryName = v.LibraryName;
  Material.MaxNibblePitch = static_cast<float>(v.MaxNibblePitch);
  Material.MaterialNibbleIncrement = static_cast<float>(v.NibbleIncrement);
  Material.DefaultLeadIn = static_cast<float>(v.LeadIn);
  Material.DefaultLeadOut = static_cast<float>(v.LeadOut);
  Material.CutDirection = v.CutDirection;
  ParseToolLine(v.PierceTool, Material.MaterialPierceTool);

  // A pierce tool must be a punch in a punch station.
  const core::ToolingBlock& pierce = Material.MaterialPierceTool;
  // pierce refers to the same block that is cleared here. This has to come before the copy to
  // DefaultPierceTool, or a rejected tool would become the default.
  if (pierce.Letter == "P" || pierce.Letter == " " || pierce.Sizes[1] < 0.05f || core::SecondToolSize(pierce) < 0.05f ||
      pierce.StationType < 10)
    core::ClearToolingBlock(Material.MaterialPierceTool);

  Material.SheetThickness = Material.MaterialThickness;
  Material.DefaultNibbleIncrement = Material.MaterialNibbleIncrement;
  Material.MaterialTitle = core::Trim(Material.MaterialName);
  Material.ToolLibraryName = core::Trim(Material.MaterialLibraryName);
  // A library name that is not a plain file name counts as a missing library.
  const bool plainLibrary = core::IsSinglePathComponent(Material.ToolLibraryName);
  if (!plainLibrary && !Machine.PunchMachine) Material.ToolLibraryName = "Full Library";
  core::CopyToolingBlock(Material.MaterialPierceTool, Material.DefaultPierceTool);

  if (!Machine.PunchMachine) {
    SetLibraryPrefixes();
    CountTurrets();
    return read;
  }

  const std::string t = Config.DataDir + "Tools\\" + Machine.MachineFolder;
  // The choice goes from the material's library to Full Library, then to the first list found, and
  // last to Full Library by name, whose files are created below.
  if (!plainLibrary || !platform::FileExists(t + "\\" + Material.ToolLibraryName + ".lkp")) {
    if (platform::FileExists(t + "\\Full Library.lkp")) {
      Material.ToolLibraryName = "Full Library";
    } else {
      const std::vector<std::string> lists = platform::ListFiles(t, "*.lkp");
      Material.ToolLibraryName =
          lists.empty() ? std::string("Full Library") : lists.front().substr(0, lists.front().size() - 4);
    }
  }
  // The prefixes must come from the library just settled before the file names below are formed,
  // and the files are created before CountTurrets looks at them.
  SetLibraryPrefixes();
  WriteIfMissing(Material.FullToolLibraryPrefix + "lkp", {"******"});
  WriteIfMissing(Material.ToolLibraryPrefix + "lkp", {"******"});
  WriteIfMissing(Material.TurretPrefix + "lkp", {"******"});
  WriteIfMissing(Material.TurretPrefix + "0", EmptyTurret());
  WriteIfMissing(Material.FullTurretPrefix + "lkp", {"******"});
  WriteIfMissing(Material.FullTurretPrefix + "0", EmptyTurret());
  ReadLibraryDefaults();
  CountTurrets();
  return read;
}

// With Steel as current, withCurrent and withDefault set, and the files Alu, Default and Steel in
// that order, the list becomes Default, Alu, Steel. The machine folder is a parameter, so another
// machine's materials can be listed.
void FillMaterialList(NameList& list, const std::string& machineFolder, const std::string& current,
                      std::int16_t withCurrent, std::int16_t withDefault, std::int16_t select) {
  list.Clear();
  const std::vector<std::string> files =
      platform::ListFiles(Config.DataDir + "Material\\" + machineFolder + "\\", "*.mtl");
  if (files.empty()) return;
  int remembered = -1;
  if (withDefault) {
    // Default goes first, unless it is itself the current material and the current one is not
    // wanted. The loop below skips it, so without withDefault it is left out altogether.
    if (!SameName(current, "Default")) {
      list.Items.push_back("Default");
    } else if (withCurrent) {
      list.Items.push_back("Default");
      remembered = static_cast<int>(list.Items.size()) - 1;
    }
  }
  for (const std::string& file : files) {
    const std::string name = file.substr(0, file.size() - 4);
    if (SameName(name, "Default")) continue;
    bool listed = false;
    for (const std::string& item : list.Items) listed = listed || SameName(item, name);
    if (listed) continue;
    if (SameName(name, current)) {
      if (!withCurrent) continue;
      list.Items.push_back(name);
      remembered = static_cast<int>(list.Items.size()) - 1;
    } else {
      list.Items.push_back(name);
    }
  }
  // 0 selects nothing, 1 the first entry and 2 the current material, or -1 when that was not
  // listed; another value leaves Selected as it is after Clear.
  if (select == 0) list.Selected = -1;
  else if (select == 1) list.Selected = list.Items.empty() ? -1 : 0;
  else if (select == 2) list.Selected = remembered;
}

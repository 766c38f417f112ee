#include "workfiles/NewDrawing.h"

#include "workfiles/Undo.h"

#include <vector>

#include "core/Helpers.h"
#include "core/MaterialSettings.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

struct DrawingDefaults {
  std::string Material;
  std::string StandardTurret;
};

// Lines 1 to 4 and 8, 9 of the drawing defaults. A line the file does not
// have reads as 0 or an empty text.
DrawingDefaults ReadDrawingDefaults() {
  const std::vector<std::string> lines = platform::ReadLines(Machine.MachineFilePrefix + "drp");
  auto value = [&lines](std::size_t n) {
    return lines.size() >= n ? core::TextAfterColon(lines[n - 1]) : std::string();
  };
  const bool inch = Machine.MachineImperial != 0;
  Drawing.SheetX = MachineLength(LeadingNumber(value(1)), inch);
  Drawing.SheetY = MachineLength(LeadingNumber(value(2)), inch);
  MainSession.DatumOffsetX = MachineLength(LeadingNumber(value(3)), inch);
  MainSession.DatumOffsetY = MachineLength(LeadingNumber(value(4)), inch);
  return DrawingDefaults{value(8), value(9)};
}

}  // namespace

bool CheckDrawingDefaults() {
  const std::string path = Machine.MachineFilePrefix + "drp";
  if (!platform::FileExists(path)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(path);
    return false;
  }
  // Lines 1 to 9 are read by every new drawing; the sheet they give must be
  // a sheet.
  ReadDrawingDefaults();
  if (platform::ReadLines(path).size() < 9 || !(Drawing.SheetX > 0) || !(Drawing.SheetY > 0)) {
    Config.StartupError = "Drawing defaults file cannot be read (it needs nine lines and a sheet size): " +
                          platform::ResolvePath(path);
    return false;
  }
  return true;
}

namespace {

void ChooseActiveTurret(const std::string& standard) {
  if (Material.TurretLayoutCount <= 0) {
    HostSetChecked("TurretItem(1)", false);
    HostSetEnabled("TurretItem(1)", false);
    return;
  }
  // With saved layouts the item is offered again, after a library without
  // any had disabled it.
  HostSetEnabled("TurretItem(1)", true);
  if (standard == "NO" || standard == "OFF" || standard == "NONE") {
    HostSetChecked("TurretItem(1)", false);
    return;
  }
  const std::vector<std::string> lines = platform::ReadLines(Material.TurretPrefix + "lkp");
  // The last line of the file is never looked at: a list ends with its
  // terminator.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string line = core::Trim(lines[i]);
    if (line == "******" || line.empty()) break;
    const auto comma = line.find(',');
    if (comma == std::string::npos) break;
    const std::string description = core::Trim(line.substr(0, comma));
    if (SameName(description, standard)) {
      Drawing.ActiveTurret.Number = CutToInt16(LeadingNumber(core::Trim(line.substr(comma + 1))));
      Drawing.ActiveTurret.Description = description;
    }
  }
  if (Drawing.ActiveTurret.Number < 1) {
    HostSetChecked("TurretItem(1)", false);
    core::ClearTurretSelection(Drawing.ActiveTurret);
  } else {
    HostSetChecked("TurretItem(1)", true);
  }
}

void SetDefaultTools() {
  if (Machine.ProfilerPresent) {
    core::ToolingBlock& profile = Material.DefaultProfileTool;
    core::ClearToolingBlock(profile);
    profile.Tooled = -1;
    profile.Letter = "P";
    profile.Description = core::Trim(Stations.ProfilerStationName);
    const int station = Stations.ProfilerStation;
    if (station >= 0 && station <= 64) {
      profile.StationNumber = Stations.StationTable[station].StationNumber;
      profile.StationType = Stations.StationTable[station].StationType;
    }
    profile.SettingsNumber = 1;
    if (!Machine.PunchMachine) {
      core::CopyToolingBlock(profile, Material.DefaultPunchTool);
      core::ClearToolingBlock(Material.DefaultPierceTool);
    }
  } else {
    core::ClearToolingBlock(Material.DefaultProfileTool);
    core::ClearToolingBlock(Material.DefaultPierceTool);
  }
}

// Every turret station 1 to 60 has all its places free again.
void FreeAllStations() {
  for (int n = 1; n <= 60; ++n) Stations.StationTable[n].Free = Stations.StationTable[n].Capacity;
}

}  // namespace

core::EntityRecord NewHeaderRecord() {
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.Name = "Sheet";
  header.Text = Material.MaterialName;
  header.RecordCount = 1;
  header.StatusCode = 0;
  header.Params[1] = Drawing.SheetX;
  header.Params[2] = Drawing.SheetY;
  header.Params[3] = Material.SheetThickness;
  header.Params[4] = MainSession.DatumOffsetX;
  header.Params[5] = MainSession.DatumOffsetY;
  header.EndComp = Machine.Quadrant;
  return header;
}

core::EntityRecord NewDrawingState(const std::string& materialName) {
  const DrawingDefaults defaults = ReadDrawingDefaults();

  const std::string asked = core::Trim(materialName).empty() ? defaults.Material : materialName;
  std::string chosen = "Default";
  if (!core::Trim(asked).empty() && MaterialFileExists(asked)) chosen = core::Trim(asked);
  else if (!defaults.Material.empty() && MaterialFileExists(defaults.Material)) chosen = defaults.Material;
  if (!Config.FullSystem) Material.MaterialName = chosen;
  if (!SelectMaterial(chosen)) {
    // The material stays as it was (or "Default"); the user is told why the
    // one asked for was not taken.
    platform::Beep();
    platform::MsgBox("Material File Cannot Be Read !", platform::MsgWarning);
  }
  HostSetCaption(MainCaption());

  ChooseActiveTurret(defaults.StandardTurret);

  Drawing.JobName.clear();
  Drawing.SuggestedJobName.clear();
  Drawing.JobPath.clear();
  MainSession.MarkedCount = 0;
  MainSession.CommandCode = 0;
  MainSession.SavedCommandCode = 0;
  MainSession.Zoomed = 0;
  MainSession.LastCompensation = 0;
  Drawing.ClampsSet = 0;
  Drawing.MultiPartSheet = 0;
  MainSession.ZoomWindow = {};

  FreeAllStations();
  LinkClearToolsInUse();
  SetDefaultTools();

  MainSession.RecordCount = 1;
  MainSession.StoredRecordCount = 1;
  // The sheet scan of the drawing as it starts: its header alone.
  const core::EntityRecord header = NewHeaderRecord();
  ClearSheetTransform();
  ResetSheetScanFrom(
      [&header](std::int32_t n, core::EntityRecord& r) {
        if (n != 1) return false;
        r = header;
        return true;
      },
      1);
  MainSession.CurrentX = MainSession.CurrentY = 0;
  Drawing.DrawingSaved = -1;
  Drawing.BendAllowancesInForce = 0;
  return header;
}

bool NewDrawing(const std::string& materialName) {
  const core::EntityRecord header = NewDrawingState(materialName);
  // The old work file goes with every companion file (snap files, bend
  // association files, lists).
  WorkFiles.Main.Close();
  const std::string workFile = workfiles::MainWorkFilePath();
  platform::WriteLines(workFile, {});
  workfiles::DeleteFilesOfStem(Work.DrawMainStem);
  if (!workfiles::OpenMainWorkFile()) {
    Config.StartupError = "The work file cannot be created: " + platform::ResolvePath(workFile);
    return false;
  }
  if (!workfiles::WriteRecord(WorkFiles.Main, 1, header)) return false;
  WorkFiles.Main.Flush();
  // The session of the new drawing begins; one whose base cannot be written
  // ("Disk Error !" said) keeps no restore copy until the next one.
  workfiles::StartDrawingSession();
  return true;
}

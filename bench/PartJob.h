#pragma once
// A part job for the multi-part benchmarks: the program folder, the
// machine's jobs folder and multi-part settings, two slitting tools in the
// tool library with their defaults, and a part drawing JOBS\PART of punches
// spread over round tools.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDrawing.h"
#include "SlittingTools.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

namespace bench {

// A punch of the part with round tool k (of 1 + k / 4 millimetres).
inline core::EntityRecord ToolPunch(float x, float y, int k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = {x, y};
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.Description = "RD " + std::to_string(k + 1);
  r.Tool.Sizes[1] = 1.0f + 0.25f * static_cast<float>(k);
  r.Tool.StationNumber = static_cast<std::int16_t>(k + 1);
  r.Tool.StationType = 10;
  core::UpdateEntity(r);
  return r;
}

// The program folder, the machine's jobs folder and settings, and a part
// drawing JOBS\PART of `records` punches spread over `tools` tools.
inline std::string SetUpPartJob(const std::filesystem::path& dir, int records, int tools, float sizeX, float sizeY) {
  const std::string d = StartProgramFolder(dir);
  ResetProgramState();
  Config.InstallDir = Config.ProgramDir = Config.DataDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawPartStem = d + "DrawPart";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Config.JobsRoot = d + "Jobs\\";
  Config.JobSubDir = "JOBS";
  Machine.MachineFolder = "Demo";
  Machine.MachineFilePrefix = d + "Demo.";
  Material.ToolLibraryPrefix = d + "Tools.";
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  Machine.PunchMachine = -1;
  std::filesystem::create_directories(dir / "Jobs" / "Demo" / "JOBS");
  platform::WriteLines(d + "Demo.mlt", {"Sheet X : 2500", "Sheet Y : 1250", "Gap X : 5", "Gap Y : 5", "Margin X : 10",
                                        "Margin Y : 10", "Start Y : 20", "Notch : 2", "Clamps : no", "Reverse : no",
                                        "Explode : no"});
  // Two slitting tools in a station with room.
  testsupport::InstallSlittingTools(30, {10, 5}, {10, 5});
  platform::RecordFile part;
  part.OpenOrCreate((dir / "Jobs" / "Demo" / "JOBS" / "PART.drw").string(), core::kEntityRecordSize);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records + 1) * core::kEntityRecordSize);
  core::EntityRecord header = SheetHeader(sizeX, sizeY);
  header.RecordCount = records + 1;
  core::WriteEntity(header, bytes.data());
  for (int n = 0; n < records; ++n)
    core::WriteEntity(ToolPunch(5.0f + static_cast<float>(n % 90), 5.0f + static_cast<float>(n % 40), n % tools),
                      bytes.data() + static_cast<std::size_t>(n + 1) * core::kEntityRecordSize);
  part.PutRange(1, bytes);
  part.Close();
  workfiles::OpenMainWorkFile();
  return d;
}

}  // namespace bench

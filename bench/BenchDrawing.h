#pragma once
// The benchmarks' drawings in the main work file: a header of the sheet
// size followed by the entities a benchmark makes, written in one block.

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace bench {

// Starts a benchmark on an empty program folder `dir` (made anew, with its
// "Undo" folder): the session state and settings cleared, the program
// folder, the restore copy and the work and undo files placed in it.
// Returns the folder's path ending in "/".
inline std::string StartProgramFolder(const std::filesystem::path& dir) {
  const std::string d = dir.string() + "/";
  // The files a run before set aside for removal go first: they are
  // removed on a thread of their own, which would race the removal here.
  platform::WaitForReplacedFilesFreed();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Undo");
  ClearSessionState();
  ResetSettings();
  // The data folder is the program's own, as its start-up file names it:
  // left empty, the material and machine files would be looked for in the
  // folder the benchmark happens to be started from.
  Config.InstallDir = Config.ProgramDir = Config.DataDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  return d;
}

// A line profile from (x1, y1) to (x2, y2), its derived data made.
inline core::EntityRecord LineProfile(float x1, float y1, float x2, float y2) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  core::UpdateEntity(r);
  return r;
}

// The header of a drawing named "Sheet", of sheet `sheetX` x `sheetY`.
inline core::EntityRecord SheetHeader(float sheetX, float sheetY) {
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.Name = "Sheet";
  header.Params[1] = sheetX;
  header.Params[2] = sheetY;
  return header;
}

// Writes the header (sheet `sheetX` x `sheetY`) and `make(k)` for k from 0
// to entities - 1 as records 2 on, over the open main work file, and sets
// the session's record counts. Returns the number of records.
template <class Make>
std::int32_t WriteMainDrawing(std::int32_t entities, float sheetX, float sheetY, Make make) {
  const std::int32_t records = entities + 1;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * core::kEntityRecordSize);
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = records;
  header.Params[1] = sheetX;
  header.Params[2] = sheetY;
  core::WriteEntity(header, bytes.data());
  for (std::int32_t k = 0; k < entities; ++k)
    core::WriteEntity(make(k), bytes.data() + static_cast<std::size_t>(k + 1) * core::kEntityRecordSize);
  WorkFiles.Main.PutRange(1, bytes);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = MainSession.StoredRecordCount = records;
  return records;
}

// Entity i of the redraw benchmark's tooled drawing: a grid of small parts,
// `columns` a row, 24 x 6 mm each: nibbled line profiles (4 in 10), line
// patterns (3), arc patterns (2) and single punches (1), twelve hits each
// but the punches, with tools of four stations.
inline core::EntityRecord TooledEntity(int i, int columns) {
  const auto tool = [](const char* letter, float size1, float size2, std::int16_t station) {
    core::ToolingBlock t;
    core::ClearToolingBlock(t);
    t.Tooled = -1;
    t.Letter = letter;
    t.Sizes[1] = size1;
    t.Sizes[2] = size2;
    t.StationNumber = station;
    t.StationType = 10;
    return t;
  };
  const float x = static_cast<float>(20 + (i % columns) * 24);
  const float y = static_cast<float>(20 + (i / columns) * 6);
  core::EntityRecord r;
  core::ClearEntity(r);
  switch (i % 10) {
    case 0: case 1: case 2: case 3:
      r.Type = core::TypeLineProfile;
      r.Name = "Line Profile";
      r.Points[1] = {x, y};
      r.Points[3] = {x + 22, y};
      r.Params[1] = 22;
      r.Params[2] = 2;
      r.Tool = tool("A", 3, 0, 1);
      break;
    case 4: case 5: case 6:
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y + 3};
      r.Points[3] = r.Points[6] = {x + 22, y + 3};
      r.Tool = tool("B", 1.5f, 0, 2);
      break;
    case 7: case 8:
      r.Type = core::TypeArcPattern;
      r.Name = "Arc Pattern";
      r.Points[4] = {x + 10, y + 3};
      r.Params[1] = 2.5f;
      r.Params[11] = 330;
      r.Tool = tool("D", 1, 0.5f, 3);
      break;
    default:
      r.Type = core::TypePunch;
      r.Name = "Punch";
      r.Points[1] = r.Points[3] = r.Points[4] = {x + 5, y + 2};
      r.Tool = tool("F", 4, 2, 4);
      break;
  }
  core::UpdateEntity(r);
  if (r.Type == core::TypeLinePattern) {
    r.IntParams[1] = 12;
    r.Params[2] = 2;
    r.Params[10] = 0;
  } else if (r.Type == core::TypeArcPattern) {
    r.IntParams[1] = 12;
    r.Params[5] = 2.5f;
    r.Params[12] = 30;
    r.Params[13] = 0;
  }
  return r;
}

// The redraw benchmark's tooled drawing of `entities` entities over the
// open main work file: 100 columns on a 2500 x 1250 sheet at 20,000, the
// sheet's sides and the columns grown with the root of the count above.
inline std::int32_t WriteTooledDrawing(std::int32_t entities) {
  const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
  const int columns = static_cast<int>(std::lround(100 * scale));
  return WriteMainDrawing(entities, static_cast<float>(2500 * scale), static_cast<float>(1250 * scale),
                          [columns](std::int32_t k) { return TooledEntity(static_cast<int>(k), columns); });
}

}  // namespace bench

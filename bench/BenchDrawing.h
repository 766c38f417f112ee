#pragma once
// The benchmarks' drawings in the main work file: a header of the sheet
// size followed by the entities a benchmark makes, written in one block.

#include <cstddef>
#include <filesystem>
#include <string>
#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace bench {

// Starts a benchmark on an empty program folder `dir` (made anew, with its
// "Undo" folder): the session state and settings cleared, the program
// folder, the restore copy and the work and undo files placed in it.
// Returns the folder's path ending in "/".
inline std::string StartProgramFolder(const std::filesystem::path& dir) {
  const std::string d = dir.string() + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Undo");
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Work.RedrawPrefix = d + "Undo\\Redraw";
  return d;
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

}  // namespace bench

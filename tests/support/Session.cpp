/*
 * Fills the global session state by hand, so that a test can use the work files without going
 * through start-up or a command. UseProgramFolder comes first because it sets the names, then
 * StartMainWorkFile, and then the functions that append, read and overwrite records. The number of
 * records stands in RecordCount, StoredRecordCount and the header record, and AddMainRecord moves
 * all three together. The record builders only fill and return a value.
 */
#include "Session.h"

#include <filesystem>

#include "workfiles/CanvasRecords.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/WorkFiles.h"

namespace testsupport {

// Names are joined to dir as plain text, so without its final "/" a folder "/tmp/x" would give
// "/tmp/xDrawMain".
void UseProgramFolder(const std::string& dir) {
  Config.InstallDir = dir;
  Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.DrawPartStem = dir + "DrawPart";
  Work.DrawIToolStem = dir + "DrawITool";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  Work.UntoolPrefix = dir + "Undo\\Untool";
  std::filesystem::create_directories(std::filesystem::path(dir) / "Undo");
}

// Both counts start at 1 because the header itself counts as a record.
void StartMainWorkFile(const core::EntityRecord& header) {
  MainSession.RecordCount = 1;
  MainSession.StoredRecordCount = 1;
  workfiles::OpenMainWorkFile();
  workfiles::WriteRecord(WorkFiles.Main, 1, header);
  WorkFiles.Main.Flush();
}

// The first record added after StartMainWorkFile gets number 2, and the header, read back and
// rewritten, then also says 2.
std::int32_t AddMainRecord(const core::EntityRecord& record) {
  MainSession.RecordCount++;
  PutMainRecord(MainSession.RecordCount, record);
  MainSession.StoredRecordCount = MainSession.RecordCount;
  core::EntityRecord header = MainRecord(1);
  header.RecordCount = MainSession.RecordCount;
  PutMainRecord(1, header);
  return MainSession.RecordCount;
}

core::EntityRecord MainRecord(std::int32_t n) {
  core::EntityRecord r;
  // Cleared first, so a field the read does not fill has a defined value.
  core::ClearEntity(r);
  ReadMainRecord(n, r);
  return r;
}

void PutMainRecord(std::int32_t n, const core::EntityRecord& record) { WriteMainRecord(n, record); }

core::EntityRecord SheetHeader(float sheetX, float sheetY) {
  core::EntityRecord h;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.RecordCount = 1;
  h.Params[1] = sheetX;
  h.Params[2] = sheetY;
  return h;
}

core::EntityRecord LineRecord(float x1, float y1, float x2, float y2, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0.0, angle = 0.0;
  // The line from (0, 0) to (30, 40) gets length 50 in Params[1]; its direction goes to
  // Params[10].
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  r.CompSide = side;
  return r;
}

core::EntityRecord ArcRecord(float cx, float cy, float radius, float start, float sweep, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Name = "Arc Profile";
  // Only the centre is set as a point; the ends follow from radius, start and sweep and are not
  // filled in here.
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  r.CompSide = side;
  return r;
}

core::EntityRecord PunchRecord(float x, float y) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[1] = r.Points[3] = r.Points[4] = {x, y};
  return r;
}

core::ToolingBlock ToolBlock(const char* letter, float size1, float size2, std::int16_t stationType) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = std::string("Tool ") + letter;
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  t.StationNumber = 1;
  t.StationType = stationType;
  return t;
}

bool RecoverAsAfterAKill(std::vector<core::EntityRecord>& records) {
  // Emptied before anything can fail, so a false result never leaves the caller with old records.
  records.clear();
  // The restore state of the last change that ended is written within a
  // moment of its end, on a thread of its own; a kill now comes after it.
  workfiles::FinishRestoreState();
  // A session that did not end through Exit leaves its marker.
  workfiles::NoteLastSession();
  workfiles::NoteLastSession();
  if (!workfiles::RecoveryPending() || !workfiles::RecoverLastSession()) return false;
  // The count is read after the recovery, and record 1 is skipped as the header.
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) records.push_back(MainRecord(n));
  return true;
}

}  // namespace testsupport

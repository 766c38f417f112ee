/*
 * Gives each test a session of its own on global state: the constructor resets that state, points
 * it into the temporary folder and opens a main work file, and the destructor resets it again.
 * AppendChange then adds punches that Values reads back in order. Because the state is global, two
 * sessions must not be alive at once.
 */
#include "WorkSession.h"

#include "Session.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace worktest {

WorkSession::WorkSession() {
  ResetProgramState();
  // The hook holds this, so it must not be called once the session object is gone.
  UndoHooks.ShowWarning = [this](const std::string& text) { warnings.push_back(text); };
  const std::string dir = Dir();
  testsupport::UseProgramFolder(dir);
  Work.DrawShapeFile = dir + "DrawShape.drw";
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  Drawing.DrawingSaved = -1;

  core::EntityRecord header = testsupport::SheetHeader(2500, 1250);
  header.Text = "Steel";
  header.Params[3] = 1.5f;
  testsupport::StartMainWorkFile(header);
}

// The folder member is destroyed after this body, so the reset runs while the files still exist.
WorkSession::~WorkSession() { ResetProgramState(); }

std::string WorkSession::Dir() const { return folder.path().string() + "/"; }
std::string WorkSession::File(const std::string& name) const { return Dir() + name; }
std::string WorkSession::WorkPath() const { return File("DrawMain.drw"); }
std::string WorkSession::UndoFile(const std::string& name) const { return File("Undo/" + name); }

core::EntityRecord Punch(float value) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Params[1] = value;
  return r;
}

void WorkSession::AppendChange(float value) {
  // The checkpoint must come before the count and the file change, or it would hold the new punch
  // too.
  SaveUndoState(-1);
  MainSession.RecordCount += 1;
  workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, Punch(value));
  MainSession.StoredRecordCount = MainSession.RecordCount;
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
}

std::vector<float> WorkSession::Values() {
  // After AppendChange(5) and AppendChange(7) on a new session, records 2 and 3 give {5, 7}; with
  // the header alone the result is empty.
  std::vector<float> values;
  for (long n = 2; n <= MainSession.RecordCount; ++n)
    values.push_back(workfiles::ReadRecord(WorkFiles.Main, n).Params[1]);
  return values;
}

void WriteBendFile(const std::string& path, const std::vector<std::pair<int, int>>& entries) {
  std::vector<workfiles::BendLinkEntry> list;
  // Flags are narrowed to 16 bits, so only -32768 to 32767 come through unchanged.
  for (auto [n, f] : entries) list.push_back({n, static_cast<std::int16_t>(f)});
  workfiles::WriteBendLinks(path, list);
}

std::vector<std::pair<int, int>> ReadBendFile(const std::string& path) {
  std::vector<std::pair<int, int>> out;
  for (const auto& e : workfiles::ReadBendLinks(path)) out.push_back({e.RecordNumber, e.Flag});
  return out;
}

}  // namespace worktest

/*
 * Sets up the folders, global settings and hooks that the drawing-file tests run against, and
 * builds the records they save and compare. The constructor fills the shared globals before a test
 * body runs, and the path helpers then resolve against the same program folder. The restore
 * helpers work from the global work-file state instead of the fixture, so they can also stand for
 * a program start after a kill.
 */
#include "FilesFixture.h"

#include <filesystem>

#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/FileSearch.h"
#include "files/KeptDrawing.h"
#include "platform/Files.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace filestest {

FilesFixture::FilesFixture() {
  for (const char* sub : {"jobs/M1/Jobs1", "jobs/M1/Jobs2", "Tools"})
    std::filesystem::create_directories(std::filesystem::path(session.Dir()) / sub);
  // The folder is joined on without a separator, so session.Dir() has to end in one. JobDir
  // repeats the root, machine folder and job folder set around it, and a change to one of them
  // must be made in both places.
  Config.JobsRoot = session.Dir() + "jobs\\";
  Machine.MachineFolder = "M1";
  Config.JobSubDir = "Jobs1";
  Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
  Material.MaterialName = "Default";
  Material.MaterialTitle = "Default";
  Material.ToolLibraryPrefix = session.Dir() + "Tools\\Lib.";
  // The material of a loaded drawing is the one in use: nothing to read.
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};
  FileSearch.Reset();
}

FilesFixture::~FilesFixture() = default;

std::string FilesFixture::Jobs(const std::string& rest) const { return session.Dir() + "jobs/M1/" + rest; }
std::string FilesFixture::Prog(const std::string& rest) const { return session.Dir() + rest; }
std::string FilesFixture::Read(const std::string& path) const { return testsupport::ReadWholeFile(path); }
void FilesFixture::Write(const std::string& path, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testsupport::WriteTextFile(path, bytes);
}

std::string FilesFixture::WorkEntityBytes() const {
  std::string all = Read(Prog("DrawMain.drw"));
  // Record 1 is skipped and RecordCount includes it: with a RecordCount of 3, two records are
  // returned, starting one record size into the file.
  return all.substr(core::kEntityRecordSize,
                    static_cast<std::size_t>(MainSession.RecordCount - 1) * core::kEntityRecordSize);
}

std::string RestoreCopyStem() {
  // This comes before the index is read, since the base it names is only whole once pending
  // restore work is finished.
  workfiles::FinishRestoreState();
  workfiles::SessionIndex index;
  if (Work.UndrawPrefix.empty() || !workfiles::ReadSessionIndex(workfiles::SessionIndexPath(Work.UndrawPrefix), index))
    return "";
  return workfiles::BaseStem(Work.UndrawPrefix, index.Base);
}

bool RecoverAtTheNextStart() {
  WorkFiles.Main.Close();
  // Installing the links fills FinishTakeOverJournal. It is run once and then cleared, before the
  // last session is noted, so that recovery sees the files as the journal leaves them.
  InstallFileLinks();
  if (!SubsystemLinks.FinishTakeOverJournal) return false;
  SubsystemLinks.FinishTakeOverJournal();
  SubsystemLinks.FinishTakeOverJournal = nullptr;
  workfiles::NoteLastSession();
  return workfiles::RecoveryPending() && workfiles::RecoverLastSession();
}

std::string RestoreCopy() {
  const std::string stem = RestoreCopyStem();
  return stem.empty() ? std::string() : testsupport::ReadWholeFile(platform::ResolvePath(stem + ".drw"));
}

core::EntityRecord Shape(std::int16_t type, float cx, float cy, float s1, float s2, float s3, float angle,
                         std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = "Shape";
  r.Points[4] = {cx, cy};
  r.Params[1] = s1;
  r.Params[2] = s2;
  r.Params[3] = s3;
  r.Params[10] = angle;
  r.CompSide = side;
  // Runs last because it works from the type, points and parameters set above.
  core::UpdateEntity(r);
  return r;
}

std::vector<core::EntityRecord> EveryEntityType() {
  static const std::int16_t kTypes[] = {105, 110, 120, 130, 151, 152, 153, 154, 155, 156, 171, 175, 210,
                                        220, 225, 230, 311, 312, 321, 350, 355, 500, 510, 521, 522};
  std::vector<core::EntityRecord> records;
  for (std::int16_t type : kTypes) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = type;
    r.Name = "Type " + core::IntegerToText(type);
    r.Text = "Text of " + core::IntegerToText(type);
    r.TypeOption = static_cast<std::int16_t>(type == 105 ? 1 : 0);
    // Steps of an eighth are exact in a float, so values can be compared without tolerance: type
    // 105 with k = 3 gives 105.375.
    for (int k = 1; k <= 20; ++k) r.Params[k] = static_cast<float>(type) + k / 8.0f;
    for (int k = 1; k <= 8; ++k) r.IntParams[k] = static_cast<std::int16_t>(type + k);
    r.IntParams[2] = 0;  // no rectangle mirror state, no arc index option
    // Even the smallest, 105000, does not fit in 16 bits, so a field cut short would show.
    r.LongParams[1] = type * 1000;
    r.CompSide = 1;
    r.Tool.Tooled = -1;
    r.Tool.Letter = "B";
    r.Tool.Description = "Tool of " + core::IntegerToText(type);
    r.Tool.Sizes[1] = 10.5f;
    r.LeadIn = {1, 2.5f, 45.0f, 0};
    r.FunctionTime = 0.25f;
    for (int k = 1; k <= 6; ++k) r.Points[k] = {static_cast<float>(type + k), static_cast<float>(k)};
    if (type == core::TypeMove) {
      double x = 0, y = 0;
      // Reads the record before it, so a Move can't be the first type in the table.
      core::GetEntityEndPoint(records.back(), x, y, 3);
      r.Points[1] = {static_cast<float>(x), static_cast<float>(y)};
    }
    r.MarkFlag = -1;
    records.push_back(r);
  }
  return records;
}

}  // namespace filestest

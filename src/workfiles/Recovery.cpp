#include "workfiles/Recovery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/EntityRecord.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/Generations.h"
#include "workfiles/RestoreState.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace workfiles {

namespace {

bool recoveryPending = false;
// Changes of the last session that ended and cannot be offered back.
bool changesLost = false;

const StateRegistration kRecoveryPending("RecoveryPending", kStateLayerWorkFiles, [] {
  recoveryPending = false;
  changesLost = false;
});

// The entities the restore copy holds: its header's count, as far as the
// file holds records, less the header.
long RestoreCopyEntities() {
  const std::string path = RestoreStem() + ".drw";
  if (!platform::FileExists(path)) return 0;
  platform::RecordFile file;
  if (!file.OpenForReading(path, core::kEntityRecordSize)) return 0;
  const long held = file.Count();
  if (held < 2) return 0;
  const core::EntityRecord header = ReadRecord(file, 1);
  const long count = std::min<long>(header.RecordCount, held);
  return count >= 2 ? count - 1 : 0;
}

// "Unsaved-YYYYMMDD-HHMMSS" in the undo folder, with a number added while
// a drawing of that name is there already.
std::string DatedStem() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = Config.InstallDir + "Undo\\Unsaved-" + stamp;
  std::string stem = base;
  for (int n = 2; platform::FileExists(stem + ".drw"); ++n) stem = base + "-" + std::to_string(n);
  return stem;
}

}  // namespace

std::string SessionMarkerPath() { return Config.InstallDir + "Undo\\Session.run"; }

void NoteLastSession() {
  recoveryPending = false;
  changesLost = false;
  if (platform::FileExists(SessionMarkerPath()) && RestoreCopyEntities() > 0) {
    // Only what the restore state vouches for is offered (see
    // RestoreState.h). An undo generation found whole in place of a torn
    // copy takes the copy's name first: the start clears the undo set.
    const RecoverableDrawing found = FindRecoverableDrawing();
    changesLost = found.ChangesLost;
    const bool inPlace =
        !found.Stem.empty() && (found.Stem == RestoreStem() ||
                                ReplaceDrawing(found.Stem, RestoreStem(), /*bendFiles=*/true));
    recoveryPending = inPlace && RestoreCopyEntities() > 0;
  }
  platform::MakeFolder(Config.InstallDir + "Undo");
  platform::WriteLines(SessionMarkerPath(), {"Strovane session"});
}

bool RecoveryPending() { return recoveryPending; }

bool RecoveryChangesLost() { return changesLost; }

bool TakeChangesLostNotice() { return std::exchange(changesLost, false); }

bool RecoverLastSession() {
  if (!recoveryPending) return false;
  const std::string scratch = RecoveryScratchStem();
  DeleteFilesOfStem(scratch);
  // The copy is made beside the work file and renamed over it, so the work
  // file is whole at every moment and the restore copy stays as it was.
  if (!CopyDrawing(RestoreStem(), scratch, /*bendFiles=*/true, 0)) {
    DeleteFilesOfStem(scratch);
    return false;
  }
  WorkFiles.Main.Close();
  const bool moved = ReplaceDrawing(scratch, Work.DrawMainStem, /*bendFiles=*/true);
  platform::RecordFile& file = WorkFileOf(MainSession);  // opened again
  DeleteFilesOfStem(scratch);
  if (!moved) return false;
  recoveryPending = false;

  core::EntityRecord header = ReadRecord(file, 1);
  const long held = file.Count();
  if (header.RecordCount < 1 || header.RecordCount > held)
    header.RecordCount = static_cast<std::int32_t>(std::max(1L, held));
  TakeDrawingHeader(header);
  MainSession.RecordCount = header.RecordCount;
  MainSession.StoredRecordCount = header.RecordCount;
  MainSession.MarkedCount = 0;
  MainSession.Zoomed = 0;
  MainSession.ZoomWindow = {};
  MainSession.LastCompensation = 0;
  Drawing.JobName.clear();
  Drawing.JobPath.clear();
  Drawing.DrawingSaved = 0;
  if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
  std::int16_t refresh = -1;
  SessionUpdateMenus(MainSession, refresh);
  SessionRedraw(MainSession, -1);
  return true;
}

std::string SetAsideLastSession() {
  if (!recoveryPending) return "";
  const std::string stem = DatedStem();
  if (!RenameDrawing(RestoreStem(), stem, /*bendFiles=*/true)) return "";
  recoveryPending = false;
  return platform::ResolvePath(stem + ".drw");
}

void EndSessionCleanly() {
  recoveryPending = false;
  platform::DeleteFile(SessionMarkerPath());
}

}  // namespace workfiles

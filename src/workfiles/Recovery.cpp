#include "workfiles/Recovery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/EntityRecord.h"
#include "core/ProgramState.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace workfiles {

namespace {

bool recoveryPending = false;
// Changes of the last session that ended and cannot be offered back.
bool changesLost = false;
// The name the drawing offered had.
DrawingName pendingName;

// The marker's lines: the first alone while nothing waits for the user's
// choice; with the second (and the third when changes were lost) and the
// drawing's name, path and job folder while the restore copy a start found
// waits for it, so that a start after another kill offers that copy again
// instead of looking at the session's files, which by then are those of the
// start that was killed.
constexpr const char* kMarkerLine = "Strovane session";
constexpr const char* kOfferingLine = "offering the restore copy";
constexpr const char* kLostLine = "changes lost";
constexpr const char* kNameLead = "job ";
constexpr const char* kPathLead = "path ";
constexpr const char* kFolderLead = "folder ";

const StateRegistration kRecoveryPending("RecoveryPending", kStateLayerWorkFiles, [] {
  recoveryPending = false;
  changesLost = false;
  pendingName = {};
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

// The drawing of `stem` copied whole under `target` (its bend files too),
// what was there before gone.
bool CopyDrawingFiles(const std::string& stem, const std::string& target) {
  if (!DeleteDrawingFiles(target) || !platform::CopyFileTo(stem + ".drw", target + ".drw")) return false;
  for (const std::string& extension : BendExtensionsOfStem(stem))
    if (!platform::CopyFileTo(stem + "." + extension, target + "." + extension)) return false;
  return true;
}

// Moves the restore copy (its bend files first, its ".drw" file last) to
// `stem`, then syncs the folder. A move cut short puts back what it moved,
// so the copy stands whole under one of the two names; false then.
bool MoveCopyTo(const std::string& stem) {
  const std::string restore = RestoreStem();
  std::vector<std::string> moved;
  bool ok = true;
  for (const std::string& extension : BendExtensionsOfStem(restore)) {
    if (!platform::RenameFile(restore + "." + extension, stem + "." + extension)) {
      ok = false;
      break;
    }
    moved.push_back(extension);
  }
  ok = ok && platform::RenameFile(restore + ".drw", stem + ".drw");
  if (!ok) {
    for (const std::string& extension : moved) platform::RenameFile(stem + "." + extension, restore + "." + extension);
    return false;
  }
  platform::SyncFolderOf(stem + ".drw");
  return true;
}

// A restore copy holding a drawing that an earlier start offered and that
// still stands (a No that could not move it aside, a Yes that could not
// remove it) goes aside to a dated name before another drawing takes its
// name: no recovery writes over a drawing it offered.
bool MoveEarlierCopyAside() { return RestoreCopyEntities() == 0 || MoveCopyTo(DatedStem()); }

// Renames a drawing's files to a stem whose old files go: its bend files
// first and its ".drw" file last, then the folder synced, so the target's
// ".drw" file is there only with its bend files beside it.
bool PutDrawingInPlace(const std::string& stem, const std::string& target) {
  if (!DeleteDrawingFiles(target)) return false;
  for (const std::string& extension : BendExtensionsOfStem(stem))
    if (!platform::RenameFile(stem + "." + extension, target + "." + extension)) return false;
  return platform::RenameFile(stem + ".drw", target + ".drw") && platform::SyncFolderOf(target + ".drw");
}

// The marker of this session, noting whether the restore copy waits for the
// user's choice; false when it could not be written.
bool WriteMarker(bool offering, bool lost, const DrawingName& named = {}) {
  std::vector<std::string> lines = {kMarkerLine};
  if (offering) lines.push_back(kOfferingLine);
  if (offering && lost) lines.push_back(kLostLine);
  if (offering) {
    lines.push_back(kNameLead + EscapeLineText(named.Name));
    lines.push_back(kPathLead + EscapeLineText(named.Path));
    lines.push_back(kFolderLead + EscapeLineText(named.Folder));
  }
  return platform::WriteLines(SessionMarkerPath(), lines);
}

// The drawing's name the marker notes (empty where it notes none).
DrawingName NotedName(const std::vector<std::string>& marker) {
  DrawingName named;
  for (const std::string& line : marker)
    for (const auto& [lead, text] : {std::pair{kNameLead, &named.Name}, std::pair{kPathLead, &named.Path},
                                     std::pair{kFolderLead, &named.Folder}})
      if (line.rfind(lead, 0) == 0 && !UnescapeLineText(line.substr(std::string(lead).size()), *text)) text->clear();
  return named;
}

// Where the recovery starts: the base, the state it holds, whether a move
// into it was cut short, and whether the index's state is the aim.
struct Start {
  std::string Base;
  std::uint64_t At = 0;
  bool Moving = false;
  std::uint64_t MovingTo = 0;
  bool ToIndex = false;
};

// Takes the steps of a path into the drawing of `stem` from state `from`:
// all of them when every change on it can be read; else up to the newest
// state (the highest number: numbers only grow) it passes with whole
// changes. Gives the state reached; `whole` false when it is not the aim.
std::uint64_t TakePath(const std::string& stem, std::uint64_t from, std::vector<PathStep> path, bool& whole,
                       ChangeSource& changes, bool& failed) {
  std::size_t steps = path.size();
  if (!whole) {
    std::size_t readable = 0;
    while (readable < path.size() && changes.Find(path[readable].Number) != nullptr) ++readable;
    steps = 0;
    std::uint64_t newest = from;
    for (std::size_t i = 1; i <= readable; ++i) {
      const std::uint64_t state = StateAfterSteps(from, path, i, changes);
      if (state > newest) {
        newest = state;
        steps = i;
      }
    }
    path.resize(steps);
  }
  failed = WritePathToFile(stem, path, changes) != path.size();
  return StateAfterSteps(from, path, steps, changes);
}

// The drawing found under the restore copy's stem, with the name the index
// gives it.
RecoverableDrawing Found(const std::string& restore, bool lost, bool indexHolds, const SessionIndex& index) {
  return {restore, lost, indexHolds ? index.Named : DrawingName{}};
}

}  // namespace

RecoverableDrawing FindRecoverableDrawing() {
  const std::string restore = RestoreStem();
  if (NameOf(restore).empty()) return {};
  // The drawing is brought together under a scratch name and renamed to the
  // restore copy's only once it is whole on the disk: a kill or a power cut
  // meanwhile leaves no part of it under that name.
  const std::string target = restore + "New";
  const std::string prefix = UndoFolderPrefix("Undraw");
  BaseState state;
  const BaseStateRead stateRead = ReadBaseState(BaseStatePath(prefix), state);
  if (stateRead == BaseStateRead::Refused) return {"", true, {}};
  SessionIndex index;
  const std::string indexPath = SessionIndexPath(prefix);
  const bool indexHolds = ReadSessionIndex(indexPath, index);
  ChangeSource changes(prefix);
  const std::vector<std::uint64_t> lineage = indexHolds ? LineageOf(index) : std::vector<std::uint64_t>{};
  // A base the settler never wrote into holds the drawing as its session
  // began (the index's state "began"); in this run of the system (a kill)
  // it is whole, for the index is written only after it.
  const bool untouchedBaseWhole = indexHolds && index.Boot == CurrentBoot();
  Start start;
  if (stateRead == BaseStateRead::Read && indexHolds && state.Session == index.Session) {
    start = {state.Base, state.At, state.Moving, state.MovingTo, true};
    // A state of another run under the same session number leads nowhere
    // from the index: its base is as the session began.
    bool whole = false;
    const std::uint64_t from = state.Moving ? state.MovingTo : state.At;
    if (untouchedBaseWhole && from != index.Current &&
        PathBetween(from, index.Current, changes, whole, lineage).empty() && !whole)
      start = {index.Base, index.Began, false, 0, true};
  } else if (untouchedBaseWhole) {
    start = {index.Base, index.Began, false, 0, true};
  } else if (stateRead == BaseStateRead::Read) {
    // The index is not there whole, or names a session whose base never
    // reached the disk: the base as far as the settler brought it.
    start = {state.Base, state.At, state.Moving, state.MovingTo, false};
  } else {
    return {"", platform::FileExists(indexPath), {}};
  }
  const std::string base = BaseStem(prefix, start.Base);
  // A load's base is copied after it (BaseCopy.h): one a kill stopped
  // part-way is finished from the work file. One that cannot be (a load
  // killed before its session stood, whose work file went back to the
  // drawing before) leaves no change lost where none was made: the drawing
  // loaded is the user's saved drawing. Nothing is offered then.
  if (!platform::FileExists(base + ".drw") && untouchedBaseWhole && start.Base == index.Base &&
      !FinishStoppedBaseCopy(base, Work.DrawMainStem + ".drw") && index.Current == 0)
    return {};
  if (!platform::FileExists(base + ".drw")) return {"", true, {}};
  // What could not be written: the session's files hold the drawing still.
  const auto notNow = [&] {
    DeleteDrawingFiles(target);
    return RecoverableDrawing{"", false, {}, true};
  };
  if (!CopyDrawingFiles(base, target)) return notNow();
  bool lost = !start.ToIndex;
  std::uint64_t at = start.At;
  bool failed = false;
  if (start.Moving) {
    // Every change of the move was on the disk before it began: one that
    // is not leaves the base part-way, and nothing whole.
    bool whole = false;
    std::vector<PathStep> path = PathBetween(start.At, start.MovingTo, changes, whole);
    if (!whole) {
      DeleteDrawingFiles(target);
      return {"", true, {}};
    }
    if (WritePathToFile(target, path, changes) != path.size()) return notNow();
    at = start.MovingTo;
  }
  if (start.ToIndex && at != index.Current) {
    bool whole = false;
    std::vector<PathStep> path = PathBetween(at, index.Current, changes, whole, lineage);
    at = TakePath(target, at, std::move(path), whole, changes, failed);
    lost = lost || !whole;
  }
  if (failed || !SyncDrawingFiles(target) || !MoveEarlierCopyAside() || !PutDrawingInPlace(target, restore))
    return notNow();
  return Found(restore, lost, indexHolds, index);
}

std::string SessionMarkerPath() { return Config.InstallDir + "Undo\\Session.run"; }

bool NoteLastSession() {
  recoveryPending = false;
  changesLost = false;
  pendingName = {};
  bool found = false;  // a restore copy made now
  if (platform::FileExists(SessionMarkerPath())) {
    const std::vector<std::string> marker = platform::ReadLines(SessionMarkerPath());
    const auto noted = [&](const char* line) { return std::find(marker.begin(), marker.end(), line) != marker.end(); };
    if (noted(kOfferingLine) && RestoreCopyEntities() > 0) {
      // A start found this drawing and was killed before the user chose:
      // it is offered again as it was found.
      recoveryPending = true;
      changesLost = noted(kLostLine);
      pendingName = NotedName(marker);
    } else {
      // Only what the session's files give whole is offered.
      const RecoverableDrawing drawing = FindRecoverableDrawing();
      // Not written now: the last run's marker and files stay as they are,
      // and the next start looks at them again.
      if (drawing.NotWrittenNow) return false;
      changesLost = drawing.ChangesLost;
      recoveryPending = !drawing.Stem.empty() && RestoreCopyEntities() > 0;
      found = recoveryPending;
      if (recoveryPending) pendingName = drawing.Named;
    }
  }
  platform::MakeFolder(Config.InstallDir + "Undo");
  // Written durably, after the restore copy: the start removes the last
  // run's session files only once this stands. Where it cannot be written,
  // the copy made now goes again, the files stay, and the next start makes
  // it again from them.
  if (!WriteMarker(recoveryPending, changesLost, pendingName) && found) {
    DeleteDrawingFiles(RestoreStem());
    recoveryPending = changesLost = false;
    pendingName = {};
    return false;
  }
  return true;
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
  // The drawing's name and job folder as it was left, for its next save.
  if (!pendingName.Folder.empty() && !SameName(pendingName.Folder, Config.JobSubDir))
    SelectJobFolder(pendingName.Folder);
  Drawing.JobName = pendingName.Name;
  Drawing.JobPath = pendingName.Path;
  Drawing.DrawingSaved = 0;
  // The drawing took the work file's place whole, as a load's does: a new
  // session begins from it, its base written. Where that cannot be (a full
  // disk) "Disk Error !" is said; the drawing stays recovered, and the copy
  // waits still. Once the new session's files are on the disk they hold the
  // drawing: the marker no longer says that the copy waits, the copy goes,
  // and a later kill offers what the session's files give.
  if (SaveRestoreCopyKeepingOld()) {
    FinishRestoreState();
    WriteMarker(false, false);
    DeleteDrawingFiles(RestoreStem());
  }
  if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
  std::int16_t refresh = -1;
  SessionUpdateMenus(MainSession, refresh);
  SessionRedraw(MainSession, -1);
  return true;
}

std::string SetAsideLastSession() {
  if (!recoveryPending) return "";
  const std::string stem = DatedStem();
  // Chosen either way, and said in the marker once the copy stands whole
  // under one name: a copy that could not be moved aside stays as the
  // restore copy, which the next recovery moves aside before it writes
  // another drawing there.
  const bool moved = MoveCopyTo(stem);
  WriteMarker(false, false);
  if (!moved) return "";
  recoveryPending = false;
  return platform::ResolvePath(stem + ".drw");
}

void KeepDrawingNameForRecovery() { SessionFilesOf(MainSession).TellName(); }

void EndSessionCleanly() {
  recoveryPending = false;
  if (!platform::DeleteFile(SessionMarkerPath())) return;
  // No start offers this session again: nothing of it is made durable any
  // more, and a base still being copied is left unfinished for the next
  // start to remove with the session's other files.
  MainSessionSettler().LetGo();
  StopBaseCopy(SessionBaseStem());
}

}  // namespace workfiles

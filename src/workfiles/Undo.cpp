#include "workfiles/Undo.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/MaterialSettings.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Application.h"
#include "platform/DirectFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/WorkFiles.h"

UndoHookSet UndoHooks;

namespace workfiles {

namespace {

// The result of the last checkpoint, end of a change, undo or redo, and
// what a disk error says meanwhile: "Disk Error !", or for the length of a
// new drawing's session whose failure its command says in its own words,
// that message.
struct UndoOutcome {
  bool LastSaveSucceeded = true;
  const char* DiskErrorText = "Disk Error !";
  // A new session's base written beside the work file as the drawing was
  // (NotePreparedRestoreCopy): the file and the store's change count then.
  bool Prepared = false;
  platform::FileIdentity PreparedFile;
  unsigned long PreparedChanges = 0;
  // The main drawing's saved flag at the checkpoint of its open change: a
  // change taken back leaves the drawing as saved as it was.
  std::int16_t SavedAtCheckpoint = 0;
};
UndoOutcome outcome;

const StateRegistration kUndoOutcome("UndoOutcome", kStateLayerWorkFiles, [] { outcome = UndoOutcome{}; });

RecordStore& StoreOf(EditSession& s) {
  WorkFileOf(s);  // opened when it is not
  return &s == &ToolingSession ? WorkFiles.ITool : WorkFiles.Main;
}

// Whether the session keeps its changes (the main drawing's, or the
// tooling drawing's).
bool KeepsChanges(const EditSession& s) { return &s == &ToolingSession || (&s == &MainSession && s.CarriesDrawing); }

void ShowDiskError() {
  outcome.LastSaveSucceeded = false;
  ReportDiskError();
}

// The undo (1) or redo (2) group: the window's menu item and the buttons of
// the main window's three panels are enabled and disabled together.
void SetGroup(EditSession& s, int group, bool enabled) {
  (group == 1 ? s.UndoEnabled : s.RedoEnabled) = enabled ? -1 : 0;
  if (!s.Links.SetEnabled) return;
  s.Links.SetEnabled("RundoItem(" + std::to_string(group) + ")", enabled);
  if (!s.CarriesDrawing) return;
  for (int panel = 1; panel <= 3; ++panel)
    s.Links.SetEnabled("RundoButton(" + std::to_string(panel * 10 + group) + ")", enabled);
}

void SetUndo(EditSession& s, bool enabled) { SetGroup(s, 1, enabled); }
void SetRedo(EditSession& s, bool enabled) { SetGroup(s, 2, enabled); }

// The controls as the session's stacks stand.
void ShowStacks(EditSession& s) {
  const SessionFiles& files = SessionFilesOf(s);
  SetUndo(s, files.CanUndo() || files.ChangeOpen());
  SetRedo(s, files.CanRedo());
}

// Rewrites the header of a work file from the run-time state; every other
// header field is written back as read. False when it could not be written.
bool RefreshHeader(EditSession& s) {
  platform::RecordFile& file = WorkFileOf(s);
  const bool written = WriteRecord(file, 1, CheckpointHeader(s, ReadRecord(file, 1)));
  file.Flush();
  return written;
}

// Takes the session's state from the header of its work file as it stands.
void TakeWorkHeader(EditSession& s) {
  core::EntityRecord header = ReadRecord(WorkFileOf(s), 1);
  // The count of the header is taken only as far as the file holds
  // records: a damaged change never makes the drawing reach past its end.
  const long held = WorkFileOf(s).Count();
  if (header.RecordCount < 1 || header.RecordCount > held)
    header.RecordCount = static_cast<std::int32_t>(std::max(1L, held));
  if (s.CarriesDrawing) TakeDrawingHeader(header);
  s.RecordCount = header.RecordCount;
  // Records the file holds past the count are stepped back (Insert brings
  // them back): they stay stored.
  s.StoredRecordCount = static_cast<std::int32_t>(std::max<long>(header.RecordCount, held));
}

// The window once a side of its drawing was written back: the zoom let
// go, the stacks, menus (where `menus`) and drawing shown again, the snap
// set rebuilt.
void ShowWrittenBack(EditSession& s, bool menus = true) {
  s.Zoomed = 0;
  s.ZoomWindow = {};
  ShowStacks(s);
  std::int16_t refresh = -1;
  if (menus) SessionUpdateMenus(s, refresh);
  SessionRedrawChanges(s, -1);
  if (s.CarriesDrawing && UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
}

// The open change taken back to its checkpoint: the work file as it was,
// its state taken again, the window drawn.
bool DropOpenChange(EditSession& s) {
  SessionFiles& files = SessionFilesOf(s);
  if (!files.ChangeOpen()) return false;
  const bool dropped = files.Drop();
  TakeWorkHeader(s);
  // Not taken back, the drawing is the change's: it differs from its file.
  if (s.CarriesDrawing) Drawing.DrawingSaved = dropped ? outcome.SavedAtCheckpoint : std::int16_t{0};
  ShowWrittenBack(s);
  return dropped;
}

// The end of the open change of a session: it stands (its change file
// written), or it is taken back when one of its writes failed unsaid or
// its change file cannot be written ("Disk Error !" said).
void EndOpenChange(EditSession& s) {
  outcome.LastSaveSucceeded = true;
  SessionFiles& files = SessionFilesOf(s);
  if (!files.ChangeOpen()) {
    if (s.CarriesDrawing) {
      RefreshHeader(s);
      if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
    }
    return;
  }
  RecordStore& store = StoreOf(s);
  // The header takes the drawing's counts first: a change whose header
  // cannot be written is cut short like one whose records cannot.
  RefreshHeader(s);
  if (store.FailedWrites() != files.FailedWritesAtStart() || !files.End()) {
    ShowDiskError();
    DropOpenChange(s);
    outcome.LastSaveSucceeded = false;
    return;
  }
  ShowStacks(s);
  if (s.CarriesDrawing && UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
}

// Undo (true) or redo of a session's drawing: the side written back, the
// header state taken, the window drawn. A step that cannot be written
// says "Disk Error !" and changes nothing.
bool Restore(EditSession& s, bool undo) {
  outcome.LastSaveSucceeded = true;
  SessionFiles& files = SessionFilesOf(s);
  if (files.ChangeOpen()) {
    EndOpenChange(s);
    if (!outcome.LastSaveSucceeded) return false;
  }
  if (undo ? !files.CanUndo() : files.RedoStack().empty()) return false;
  // The snap files built aside for the drawing as it is would take the
  // processors the redraw works on: their build waits meanwhile.
  const bool snapBuildHeld = s.CarriesDrawing && UndoHooks.HoldSnapBuild && UndoHooks.HoldSnapBuild();
  const std::int16_t savedBefore = Drawing.DrawingSaved;
  const auto afterWrite = [&s] {
    TakeWorkHeader(s);
    return RefreshHeader(s);
  };
  const SessionFiles::Step step = undo ? files.Undo(afterWrite) : files.Redo(afterWrite);
  if (step != SessionFiles::Step::Done) {
    TakeWorkHeader(s);
    if (s.CarriesDrawing) Drawing.DrawingSaved = savedBefore;
    if (step == SessionFiles::Step::Failed) ShowDiskError();
    ShowStacks(s);
    if (snapBuildHeld && UndoHooks.RestartSnapBuild) UndoHooks.RestartSnapBuild();
    return false;
  }
  s.MarkedCount = 0;  // the changes hold no marks
  if (s.CarriesDrawing) {
    s.LastCompensation = 0;
    Drawing.DrawingSaved = 0;
  }
  // An undo or redo made while a command runs (Ctrl+U or Ctrl+R with its
  // dialog open, or the dialog's own Undo) leaves the menus disabled under
  // it: the command's end brings them back, and no second command starts
  // over its dialog meanwhile.
  ShowWrittenBack(s, /*menus=*/s.CommandCode == 0);
  return true;
}

// The new session's base: its stem in the Undo folder.
std::string NextBaseStem() {
  const SessionFiles& files = SessionFilesOf(MainSession);
  return BaseStem(Work.UndrawPrefix, BaseFileName(files.NextSession()));
}

// True when the base noted as written beside the work file holds what a
// copy of the work file would after its header: the work file has been
// written since only in its header, and has no marks and no bend files.
bool TakesPreparedBase(const std::string& base) {
  RecordStore& store = WorkFiles.Main;
  const std::string path = platform::ResolvePath(base + ".drw");
  if (!outcome.Prepared || !store.IsOpen() || store.Path() != platform::ResolvePath(Work.DrawMainStem + ".drw") ||
      store.HasMarks() || !(platform::IdentityOfPath(path) == outcome.PreparedFile) ||
      outcome.PreparedFile.Size != static_cast<long long>(store.RecordCount()) * core::kEntityRecordSize ||
      !BendExtensionsOfStem(Work.DrawMainStem).empty())
    return false;
  std::vector<std::pair<long, long>> writes;
  if (store.Changes() == outcome.PreparedChanges) return true;
  if (!store.WritesSince(outcome.PreparedChanges, writes)) return false;
  return std::all_of(writes.begin(), writes.end(), [](const auto& w) { return w.first >= 1 && w.second <= 2; });
}

// Writes the new session's base: the work file's header over the one
// prepared, or the work file copied (inside the system, no byte through the
// program); its bend files copied.
// False, nothing of the base left, when it cannot be written.
bool WriteBase(const std::string& base) {
  RecordStore& store = WorkFiles.Main;
  const bool prepared = TakesPreparedBase(base);
  outcome.Prepared = false;
  if (prepared) {
    std::vector<std::uint8_t> header;
    platform::DirectFile file;
    if (store.Get(1, header) && file.Open(platform::ResolvePath(base + ".drw")) &&
        file.WriteAt(0, header.data(), header.size()))
      return true;
  }
  DeleteDrawingFiles(base);
  if (!store.IsOpen() || !store.WriteCopy(base + ".drw") ||
      !WriteBendFiles(base, ReadBendFiles(Work.DrawMainStem))) {
    DeleteDrawingFiles(base);
    return false;
  }
  return true;
}

}  // namespace

void ReportDiskError() {
  // The command that says so takes its failed write in hand.
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    SessionFiles& files = SessionFilesOf(*s);
    if (files.ChangeOpen() && KeepsChanges(*s)) files.NoteFailedWritesSaid(StoreOf(*s).FailedWrites());
  }
  if (UndoHooks.ShowWarning) {
    UndoHooks.ShowWarning(outcome.DiskErrorText);
  } else {
    platform::Beep();
    platform::MsgBox(outcome.DiskErrorText, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  }
}

core::EntityRecord CheckpointHeader(const EditSession& s, core::EntityRecord header) {
  header.StatusCode = s.CarriesDrawing && Drawing.MultiPartSheet ? 500 : 0;
  header.Text = Material.MaterialName;
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  header.RecordCount = s.RecordCount;
  header.EndComp = Machine.Quadrant;
  return header;
}

void SetUndoControls(bool undo, bool redo) {
  SetUndo(MainSession, undo);
  SetRedo(MainSession, redo);
}

void TakeDrawingHeader(const core::EntityRecord& header) {
  Drawing.MultiPartSheet = header.StatusCode >= 500 && header.StatusCode <= 600 ? -1 : 0;
  const std::string material = header.Text.Trimmed();
  const bool otherMaterial = !SameName(material, Material.MaterialName);
  Material.MaterialName = material;
  if (otherMaterial) {
    // The drawing given back was made in another material: its settings
    // and tool library come with it, and the caption names it.
    if (UndoHooks.SelectMaterial)
      UndoHooks.SelectMaterial(material);
    else
      SelectMaterial(material);
    if (UndoHooks.SetMainCaption)
      UndoHooks.SetMainCaption();
    else
      HostSetCaption(MainCaption());
  }
  if (header.Params[16] > 0) Material.DefaultNibbleIncrement = header.Params[16];
  Drawing.SheetX = header.Params[1];
  Drawing.SheetY = header.Params[2];
  Material.SheetThickness = header.Params[3];  // the drawing's own, also after a material change
  Drawing.ClampsSet =
      header.Params[7] > 0 && header.Params[8] > 0 && header.Params[8] > header.Params[7] ? -1 : 0;
}

std::string PreparedRestoreCopyStem() {
  if (Work.UndrawPrefix.empty() || Work.DrawMainStem.empty()) return "";
  return NextBaseStem();
}

void NotePreparedRestoreCopy() {
  const std::string stem = PreparedRestoreCopyStem();
  if (stem.empty()) return;
  outcome.Prepared = true;
  outcome.PreparedFile = platform::IdentityOfPath(platform::ResolvePath(stem + ".drw"));
  outcome.PreparedChanges = WorkFiles.Main.Changes();
}

void DropPreparedRestoreCopy() {
  outcome.Prepared = false;
  const std::string stem = PreparedRestoreCopyStem();
  if (!stem.empty()) DeleteDrawingFiles(stem);
}

std::string RestoreStem() {
  std::string stem = Config.RestorePrefix;
  if (!stem.empty() && stem.back() == '.') stem.pop_back();
  return stem;
}

std::string SessionBaseStem() {
  const SessionFiles& files = SessionFilesOf(MainSession);
  if (files.Base().empty() || Work.UndrawPrefix.empty()) return "";
  return BaseStem(Work.UndrawPrefix, files.Base());
}

namespace {

// A new session begun on its base: written while `meanwhile` runs (on a
// thread of its own), or, `later`, begun as a copy made after `meanwhile`.
bool StartSessionOn(const std::string& wholeBeforeStem, const std::function<void()>& meanwhile, const char* failure,
                    bool later) {
  const char* said = std::exchange(outcome.DiskErrorText, failure);
  outcome.LastSaveSucceeded = true;
  SessionFiles& files = SessionFilesOf(MainSession);
  if (files.ChangeOpen()) files.Discard();
  bool written = true;
  const bool named = !Work.UndrawPrefix.empty() && !Work.DrawMainStem.empty();
  const std::string base = named ? NextBaseStem() : std::string();
  const std::string oldBase = SessionBaseStem();
  auto write = [&] { written = !named || WriteBase(base); };
  if (later) {
    // The canvas first, then the copy begun: the base holds the work file
    // as the load left it, whatever is written after.
    if (meanwhile) meanwhile();
    if (named && !TakesPreparedBase(base)) {
      outcome.Prepared = false;
      written = BeginBaseCopy(WorkFiles.Main, base, Work.DrawMainStem);
    } else {
      write();
    }
  } else if (meanwhile) {
    std::thread writer;
    try {
      writer = std::thread(write);
    } catch (const std::system_error&) {
      write();
    }
    meanwhile();
    if (writer.joinable()) writer.join();
  } else {
    write();
  }
  // Only once the new base stands does the old session go: a drawing that
  // cannot take the work file's place leaves the old session as it was.
  if (written) written = files.StartSession(files.NextSession(), named ? NameOf(base) + ".drw" : "", wholeBeforeStem);
  if (!written) {
    if (named) DropBaseCopy(base);
    if (named) DeleteDrawingFiles(base);
    ShowDiskError();
  } else {
    // The old session's base, if still being copied (a drawing that took
    // the work file's place closed it leaving the copy), is needed no more.
    if (oldBase != base) DropBaseCopy(oldBase);
    ShowStacks(MainSession);
    if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
  }
  outcome.DiskErrorText = said;
  return written;
}

}  // namespace

bool StartDrawingSession(const std::string& wholeBeforeStem, const std::function<void()>& meanwhile,
                         const char* failure) {
  return StartSessionOn(wholeBeforeStem, meanwhile, failure, false);
}

bool StartLoadedSession(const std::function<void()>& draw, const char* failure, const std::string& wholeBeforeStem) {
  return StartSessionOn(wholeBeforeStem, draw, failure, true);
}

bool LastSaveSucceeded() { return outcome.LastSaveSucceeded; }

bool ChangeOpen() { return ChangeOpen(MainSession); }

bool ChangeOpen(const EditSession& s) { return KeepsChanges(s) && SessionFilesOf(s).ChangeOpen(); }

}  // namespace workfiles

using namespace workfiles;

void SaveUndoState(EditSession& s, std::int16_t clearRedo) {
  outcome.LastSaveSucceeded = true;
  SessionFiles& files = SessionFilesOf(s);
  // A change still open (its end never asked for) stands as its own step,
  // as every checkpoint was one. When its step cannot be kept it is taken
  // back and said, as at its own end, and no new change begins on it.
  if (files.ChangeOpen()) {
    EndOpenChange(s);
    if (!outcome.LastSaveSucceeded) return;
  }
  // A checkpoint whose header missed the run-time state would give back an
  // older count: without the header nothing is begun.
  platform::RecordFile& file = WorkFileOf(s);
  std::vector<std::uint8_t> held;
  const bool kept = file.GetRange(1, 1, held);
  if (!RefreshHeader(s)) {
    if (kept && file.PutRange(1, held)) file.Flush();
    ShowDiskError();
    return;
  }
  files.Begin(clearRedo != 0);
  if (s.CarriesDrawing) outcome.SavedAtCheckpoint = Drawing.DrawingSaved;
  ShowStacks(s);
}

void SaveRestoreCopy() { EndOpenChange(MainSession); }

void EndChange(EditSession& s) {
  if (!KeepsChanges(s)) {
    outcome.LastSaveSucceeded = true;
    return;
  }
  EndOpenChange(s);
}

bool SaveRestoreCopyKeepingOld(const std::function<void()>& meanwhile, const char* failure) {
  return StartDrawingSession("", meanwhile, failure);
}

void UndoOrRedo(EditSession& s, std::int16_t which) {
  switch (which) {
    case 1: UndoChange(s); break;
    case 2: RedoChange(s); break;
    default: break;
  }
}

void UndoChange(EditSession& s) { Restore(s, /*undo=*/true); }
void RedoChange(EditSession& s) { Restore(s, /*undo=*/false); }

bool DropUndoState(EditSession& s) {
  outcome.LastSaveSucceeded = true;
  if (!KeepsChanges(s)) return false;
  const bool open = SessionFilesOf(s).ChangeOpen();
  const bool dropped = DropOpenChange(s);
  if (!dropped && open) ShowDiskError();
  return dropped;
}

bool DropUndoStateAfterSaidDiskError(EditSession& s) {
  outcome.LastSaveSucceeded = false;
  return KeepsChanges(s) && DropOpenChange(s);
}

void DiscardUndoState(EditSession& s) {
  SessionFilesOf(s).Discard();
  ShowStacks(s);
}

bool DropUndoStateAfterDiskError(EditSession& s) {
  // Only a disk error the drop says itself makes the result false.
  outcome.LastSaveSucceeded = true;
  const bool dropped = DropUndoState(s);
  if (outcome.LastSaveSucceeded) ReportDiskError();
  return dropped;
}

void ClearUndoSet(EditSession& s) {
  SessionFilesOf(s).Clear();
  ShowStacks(s);
}

void ClearRedoSet(EditSession& s) {
  SessionFilesOf(s).ClearRedo();
  ShowStacks(s);
}

void ClearRedoSetWhenChangeStands(EditSession& s) {
  SessionFiles& files = SessionFilesOf(s);
  if (!files.ChangeOpen()) {
    ClearRedoSet(s);
    return;
  }
  files.ClearRedoAtEnd();
  ShowStacks(s);
}

void SaveUndoState(std::int16_t clearRedo) { SaveUndoState(MainSession, clearRedo); }
void UndoOrRedo(std::int16_t which) { UndoOrRedo(MainSession, which); }
void UndoChange() { UndoChange(MainSession); }
void RedoChange() { RedoChange(MainSession); }
void ClearUndoSet() { ClearUndoSet(MainSession); }
void ClearRedoSet() { ClearRedoSet(MainSession); }

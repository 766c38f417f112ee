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
#include "platform/DirectFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/EditSession.h"
#include "workfiles/RestoreState.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/WorkFiles.h"

UndoHookSet UndoHooks;

namespace workfiles {

namespace {


bool lastSaveSucceeded = true;

// What a disk error says: "Disk Error !", or for the length of a restore
// copy whose failure its command says in its own words, that message.
const char* diskErrorText = "Disk Error !";

// The restore copy as it was last made: which file it is, how many changes
// the main work file's store had seen then and the record count, so that a
// checkpoint of an unchanged work file can take the copy under a second
// name instead of copying the file again.
struct RestoreCopyMade {
  bool Known = false;
  platform::FileIdentity File;
  unsigned long Changes = 0;
  std::int32_t RecordCount = 0;
};
RestoreCopyMade restoreCopyMade;

const StateRegistration kRestoreCopyMade("RestoreCopyMade", kStateLayerWorkFiles,
                                          [] { restoreCopyMade = RestoreCopyMade{}; });

// A restore copy written beside the work file from the same bytes (see
// NotePreparedRestoreCopy): the file it is and the work file's store's
// change count once both were written.
struct PreparedCopy {
  bool Noted = false;
  platform::FileIdentity File;
  unsigned long Changes = 0;
};
PreparedCopy preparedCopy;

const StateRegistration kPreparedCopy("PreparedRestoreCopy", kStateLayerWorkFiles,
                                      [] { preparedCopy = PreparedCopy{}; });

// Whether the restore copy of a drawing written whole can be a second name
// of the work file (a hard link); false once a link failed (a file system
// without them, a restore folder on another disk), such copies then being
// written beside the work file as it is written (PreparedRestoreCopyStem).
bool restoreCopyLinks = true;
// Set for the restore copy of a drawing written whole (a load, an import).
bool linkWholeCopy = false;
const StateRegistration kRestoreCopyLinks("RestoreCopyLinks", kStateLayerWorkFiles, [] {
  restoreCopyLinks = true;
  linkWholeCopy = false;
});

// The main drawing's redo set that a checkpoint made meaningless, its
// files not yet gone: they go once the change stands (its restore copy is
// made) or before anything else uses the set, and come back into use when
// the change is dropped (a change a full disk cut short leaves the redo
// set as it was). Redo is disabled meanwhile.
bool redoDropPending = false;

const StateRegistration kRedoDropPending("RedoDropPending", kStateLayerWorkFiles,
                                         [] { redoDropPending = false; });

// The same for the tooling drawing, whose changes EndChange ends.
bool toolingRedoDropPending = false;

const StateRegistration kToolingRedoDropPending("ToolingRedoDropPending", kStateLayerWorkFiles,
                                                [] { toolingRedoDropPending = false; });

// Whether a session's changes are followed to their end (a checkpoint
// drops its redo set only once the change stands, a change cut short is
// taken back): the main drawing's, ended by its restore copy, and the
// tooling drawing's, ended by EndChange.
bool ChangesFollowed(const EditSession& s) { return s.CarriesDrawing || &s == &ToolingSession; }

bool& RedoDropPendingOf(const EditSession& s) {
  return &s == &ToolingSession ? toolingRedoDropPending : redoDropPending;
}

// The change of the main drawing under way: its checkpoint is written and
// its restore copy not yet made. When one of the work file's writes failed
// meanwhile, or the restore copy cannot be made, the change is dropped
// (the drawing goes back to the checkpoint by renames) instead of standing
// half made or without its copy.
struct OpenChange {
  bool Open = false;
  unsigned long FailedWrites = 0;  // the work file's failed writes at the checkpoint, or when last said
};
OpenChange openChange;

const StateRegistration kOpenChange("OpenChange", kStateLayerWorkFiles, [] { openChange = OpenChange{}; });

// The change of the tooling drawing under way: its checkpoint written,
// EndChange not yet reached.
OpenChange toolingChange;

const StateRegistration kToolingChange("ToolingChange", kStateLayerWorkFiles, [] { toolingChange = OpenChange{}; });

OpenChange* OpenChangeSlotOf(const EditSession& s) {
  if (&s == &ToolingSession) return &toolingChange;
  if (&s == &MainSession && s.CarriesDrawing) return &openChange;
  return nullptr;
}

void CloseChangeOf(const EditSession& s) {
  if (OpenChange* change = OpenChangeSlotOf(s)) change->Open = false;
}

void OpenChangeOf(EditSession& s) {
  if (&s == &MainSession && s.CarriesDrawing) openChange = {true, WorkFiles.Main.FailedWrites()};
  if (&s == &ToolingSession) toolingChange = {true, WorkFiles.ITool.FailedWrites()};
}

std::string RestoreCopyPath() { return platform::ResolvePath(RestoreStem() + ".drw"); }

// The restore copy's stem when it holds exactly what a checkpoint of the
// session's work file would copy now; empty otherwise.
std::string SameAsWorkFile(EditSession& s) {
  if (&s != &MainSession || !restoreCopyMade.Known) return "";
  const RecordStore& store = WorkFiles.Main;
  if (!store.IsOpen() || store.Path() != platform::ResolvePath(WorkStemOf(s) + ".drw")) return "";
  if (store.Changes() != restoreCopyMade.Changes || s.RecordCount != restoreCopyMade.RecordCount) return "";
  if (!(platform::IdentityOfPath(RestoreCopyPath()) == restoreCopyMade.File)) return "";
  return RestoreStem();
}

void ShowDiskError() {
  lastSaveSucceeded = false;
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

// The extensions of a drawing's files that stand: "drw" and its bend
// association files.
std::vector<std::string> FilesOfDrawing(const std::string& stem) {
  std::vector<std::string> exts;
  if (platform::FileExists(stem + ".drw")) exts.push_back("drw");
  for (const auto& ext : BendExtensionsOfStem(stem)) exts.push_back(ext);
  return exts;
}

// The redo set a checkpoint made meaningless goes now.
void SettleRedoDrop(EditSession& s) {
  bool& pending = RedoDropPendingOf(s);
  if (!ChangesFollowed(s) || !pending) return;
  ClearGenerations(RedoSetOf(s));
  // Files that would not go are tried again the next time.
  pending = HasNewestGeneration(RedoSetOf(s));
  SetRedo(s, false);
}

// A new change makes the redo set meaningless once its checkpoint is
// written: on a drawing whose changes are followed its files go when the
// change stands.
void DropRedoSetForChange(EditSession& s) {
  if (!ChangesFollowed(s)) {
    ClearRedoSet(s);
    return;
  }
  RedoDropPendingOf(s) = HasNewestGeneration(RedoSetOf(s));
  SetRedo(s, false);
}

// Rewrites the header of a work file from the run-time state before it is
// copied; every other header field is written back as read. False when it
// could not be written.
bool RefreshHeader(EditSession& s) {
  platform::RecordFile& file = WorkFileOf(s);
  const bool written = WriteRecord(file, 1, CheckpointHeader(s, ReadRecord(file, 1)));
  file.Flush();
  return written;
}

// The restore copy's scratch stem, under which the new copy is written
// before it is renamed over the old one; empty when the restore prefix
// names no files.
std::string RestoreScratchStem() {
  const std::string restore = RestoreStem();
  return NameOf(restore).empty() ? "" : restore + "New";
}

bool Checkpoint(EditSession& s, const GenerationSet& set) {
  // The header as the file holds it, put back when no generation is made: a
  // checkpoint that cannot be written leaves the work file as it was (the
  // tooling drawing's header keeps the count of its last checkpoint while
  // the keys step the drawing back and forward).
  platform::RecordFile& file = WorkFileOf(s);
  std::vector<std::uint8_t> held;
  const bool kept = file.GetRange(1, 1, held);
  // A generation whose header missed the run-time state would give back
  // an older count: without the header nothing is made.
  if (!RefreshHeader(s)) {
    ShowDiskError();
    return false;
  }
  // A checkpoint of the main drawing is followed by a restore copy: the
  // generation it drops is kept as that copy's scratch file, to be written
  // over rather than deleted (freeing a whole drawing's blocks) and made anew.
  const std::string keepDroppedAs = &s == &MainSession && s.CarriesDrawing ? RestoreScratchStem() : "";
  if (!PushGeneration(set, WorkStemOf(s), s.RecordCount, SameAsWorkFile(s), keepDroppedAs)) {
    if (kept && file.PutRange(1, held)) file.Flush();
    ShowDiskError();
    return false;
  }
  return true;
}

}  // namespace

void ReportDiskError() {
  // The command that says so takes its failed write in hand.
  if (openChange.Open) openChange.FailedWrites = WorkFiles.Main.FailedWrites();
  if (toolingChange.Open) toolingChange.FailedWrites = WorkFiles.ITool.FailedWrites();
  if (UndoHooks.ShowWarning) {
    UndoHooks.ShowWarning(diskErrorText);
  } else {
    platform::Beep();
    platform::MsgBox(diskErrorText, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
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

bool TakeUndoGeneration(const std::string& stem) {
  if (!AdoptGeneration(UndoSetOf(MainSession), stem)) return false;
  SetUndo(MainSession, true);
  return true;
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
    // The restored drawing was made in another material: its settings and
    // tool library come with it, and the caption names it.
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

namespace {

// Undo (from the undo set, checkpointing onto the redo set) or redo (the
// other way round); without `keepPresent` the present state is dropped
// instead of kept on the other set. True when the generation was restored.
// Takes the session's state from the header of its work file as it stands.
void TakeWorkHeader(EditSession& s) {
  core::EntityRecord header = ReadRecord(WorkFileOf(s), 1);
  // The count of the restored header is taken only as far as the file holds
  // records: a damaged generation never makes the drawing reach past its end.
  const long held = WorkFileOf(s).Count();
  if (header.RecordCount < 1 || header.RecordCount > held)
    header.RecordCount = static_cast<std::int32_t>(std::max(1L, held));
  if (s.CarriesDrawing) TakeDrawingHeader(header);
  s.RecordCount = header.RecordCount;
  // Records the file holds past the count are stepped back (Insert brings
  // them back): they stay stored.
  s.StoredRecordCount = static_cast<std::int32_t>(std::max<long>(header.RecordCount, held));
}

// True when generation 01 of the set is the restore copy under a second
// name: the checkpoint was taken while the copy held the work file, and no
// copy has been made since.
bool RestoreCopyIsGeneration(const GenerationSet& set) {
  const platform::FileIdentity generation =
      platform::IdentityOfPath(platform::ResolvePath(GenerationStem(set.Prefix, 1) + ".drw"));
  return generation.Size >= 0 && generation == platform::IdentityOfPath(RestoreCopyPath());
}

// The restore copy, its files written on a thread of its own while
// `meanwhile` runs (see below).
void SaveRestoreCopyWhile(const std::function<void()>& meanwhile);

bool ReplaceRestoreCopy(const std::string& scratch, const std::string& restore);
// Whether the copy a restore copy replaces is kept as the next one's
// scratch file (see ReplaceRestoreCopy): for a load.
bool keepReplacedCopy = false;

// An undo or redo of the main drawing made in place: the work file takes
// from the generation only the records in which the two differ (as its
// store tells them: those written since the generation was copied from it,
// and those marked, whose marks the generation does not hold), and the
// generation, its header made the work file's, becomes the restore copy by
// a rename. The files come out as they would from the generation renamed
// over the work file and copied whole, and the store keeps every record it
// read that did not change.
struct InPlaceRestore {
  GenerationOrigin Origin;
  std::vector<std::pair<long, long>> Spans;  // the records taken, [first, end)
  long Held = 0;   // the work file's records
  long Taken = 0;  // the generation's
};

// True when the generation 01 of `from` can be put back in place.
bool CanRestoreInPlace(EditSession& s, const GenerationSet& from, InPlaceRestore& plan) {
  RecordStore& store = WorkFiles.Main;
  const std::string work = WorkStemOf(s);
  if (&s != &MainSession || !s.CarriesDrawing || !store.IsOpen() ||
      store.Path() != platform::ResolvePath(work + ".drw") || store.ReloadIfReplaced() || RestoreScratchStem().empty() ||
      !BendExtensionsOfStem(work).empty() || !BendExtensionsOfStem(RestoreStem()).empty())
    return false;
  if (!NewestGenerationOrigin(from, plan.Origin) || plan.Origin.Store != &store) return false;
  if (!store.SpansSinceCopy(plan.Origin.Changes, plan.Spans)) return false;
  const long long size = plan.Origin.File.Size;
  if (size < core::kEntityRecordSize || size % core::kEntityRecordSize != 0) return false;
  plan.Taken = static_cast<long>(size / core::kEntityRecordSize);
  plan.Held = store.RecordCount();
  // The records past the shorter of the two files were written (added or
  // cut off) since the copy: the spans must hold every one of them.
  long next = std::min(plan.Held, plan.Taken) + 1;
  const long end = std::max(plan.Held, plan.Taken) + 1;
  for (const auto& [first, last] : plan.Spans)
    if (first <= next && last > next) next = last;
  // The header is written on its own (see WriteImage).
  if (!plan.Spans.empty() && plan.Spans.front().first == 1 && plan.Spans.front().second > 2) {
    plan.Spans.front().first = 2;
    plan.Spans.insert(plan.Spans.begin(), {1, 2});
  }
  return next >= end;
}

// A piece of the work file put in place: the generation's bytes there, and
// the work file's, put back should the restore not be made.
struct TakenPiece {
  long First = 0;
  std::vector<std::uint8_t> Taken, Held;
};

// Reads the pieces of the plan; false (nothing written) when the
// generation cannot be read or holds a mark (its copy's marks are cleared,
// so the work file's must be too: the copy is then made whole).
bool ReadPieces(const InPlaceRestore& plan, const std::string& generation, std::vector<TakenPiece>& pieces) {
  RecordStore& store = WorkFiles.Main;
  platform::DirectFile file;
  if (!file.OpenForReading(generation) || !(file.Identity() == plan.Origin.File)) return false;
  constexpr std::size_t length = core::kEntityRecordSize;
  for (const auto& [first, end] : plan.Spans) {
    TakenPiece piece;
    piece.First = first;
    const long takenEnd = std::min(end, plan.Taken + 1), heldEnd = std::min(end, plan.Held + 1);
    if (takenEnd > first) {
      piece.Taken.resize(static_cast<std::size_t>(takenEnd - first) * length);
      if (file.ReadAt(static_cast<long long>(first - 1) * static_cast<long long>(length), piece.Taken.data(),
                      piece.Taken.size()) != static_cast<long long>(piece.Taken.size()))
        return false;
      for (long n = std::max(first, 2L); n < takenEnd; ++n)
        if (RecordStore::IsMarkedRecord(piece.Taken.data() + static_cast<std::size_t>(n - first) * length))
          return false;
    }
    if (heldEnd > first && !store.GetRange(first, heldEnd - first, piece.Held)) return false;
    pieces.push_back(std::move(piece));
  }
  return true;
}

// Writes the bytes of the pieces, the generation's (`taken`) or the work
// file's, into the work file, which goes from `from` to `to` records. A
// kill at any moment leaves its header counting no record past its end:
// the header is written first when the file is cut, and last when it
// grows.
bool WriteImage(const std::vector<TakenPiece>& pieces, bool taken, long from, long to) {
  RecordStore& store = WorkFiles.Main;
  const auto bytes = [taken](const TakenPiece& piece) -> const std::vector<std::uint8_t>& {
    return taken ? piece.Taken : piece.Held;
  };
  const TakenPiece* header = !pieces.empty() && pieces.front().First == 1 ? &pieces.front() : nullptr;
  const auto writeHeader = [&] { return header == nullptr || bytes(*header).empty() || store.PutRange(1, bytes(*header)); };
  const bool cut = to < from;
  if (cut && !writeHeader()) return false;
  for (const TakenPiece& piece : pieces)
    if (&piece != header && !bytes(piece).empty() && !store.PutRange(piece.First, bytes(piece))) return false;
  if (cut && !store.Truncate(to)) return false;
  return cut || writeHeader();
}

// Makes the restore of the plan: 1 done, 0 failed with a disk error said
// and the drawing, the sets and the restore copy as they were before the
// checkpoint of the present on `other`, -1 not tried (nothing written: it
// is made the usual way).
int RestoreInPlace(EditSession& s, bool undo, const GenerationSet& from, const GenerationSet& other,
                   const InPlaceRestore& plan) {
  RecordStore& store = WorkFiles.Main;
  const std::string generation = platform::ResolvePath(GenerationStem(from.Prefix, 1) + ".drw");
  std::vector<TakenPiece> pieces;
  if (!ReadPieces(plan, generation, pieces)) return -1;
  // The snap files built aside for the drawing as it is would be thrown
  // away once it changes.
  const bool snapBuildStopped = UndoHooks.StopSnapBuild && UndoHooks.StopSnapBuild();

  // The work file as it was, should a step below fail; the present kept on
  // the other set goes again.
  const auto putBack = [&] {
    WriteImage(pieces, /*taken=*/false, plan.Taken, plan.Held);
    TakeWorkHeader(s);
  };
  const auto fail = [&] {
    putBack();
    DiscardNewestGeneration(other);
    SetUndo(s, HasNewestGeneration(UndoSetOf(s)));
    SetRedo(s, HasNewestGeneration(RedoSetOf(s)));
    ShowDiskError();
    if (snapBuildStopped && UndoHooks.RestartSnapBuild) UndoHooks.RestartSnapBuild();
    return 0;
  };
  if (!WriteImage(pieces, /*taken=*/true, plan.Held, plan.Taken)) return fail();
  TakeWorkHeader(s);
  if (!RefreshHeader(s)) return fail();

  // The generation becomes the restore copy: out of its set under the
  // copy's scratch name, its header the work file's, renamed over the copy.
  // A copy written beside the work file (at the scratch name) serves none.
  preparedCopy = PreparedCopy{};
  const std::string scratch = RestoreScratchStem();
  const std::string scratchPath = platform::ResolvePath(scratch + ".drw");
  for (const auto& path : FilesOfStem(scratch))
    if (!SameName(NameOf(path), NameOf(scratch) + ".drw")) platform::DeleteFile(path);
  if (!TakeOutNewestGeneration(from, scratch)) return fail();
  std::vector<std::uint8_t> header, taken(core::kEntityRecordSize, 0);
  store.Get(1, header);
  platform::DirectFile copy;
  bool headerWritten = false;
  bool made = copy.Open(scratchPath) && copy.ReadAt(0, taken.data(), taken.size()) ==
                                            static_cast<long long>(taken.size());
  if (made && taken != header) {
    made = copy.WriteAt(0, header.data(), header.size());
    headerWritten = true;
  }
  copy.Close();
  if (!made || !ReplaceRestoreCopy(scratch, RestoreStem())) {
    if (headerWritten) {
      platform::DirectFile back;
      if (back.Open(scratchPath)) back.WriteAt(0, taken.data(), taken.size());
    }
    PutBackNewestGeneration(from, scratch, plan.Origin);
    return fail();
  }
  CloseNewestGap(from);
  if (undo)
    SetUndo(s, HasNewestGeneration(from));
  else
    SetRedo(s, HasNewestGeneration(from));
  s.MarkedCount = 0;  // the generations hold no marks
  s.Zoomed = 0;
  s.ZoomWindow = {};
  s.LastCompensation = 0;
  Drawing.DrawingSaved = 0;
  lastSaveSucceeded = true;
  SettleRedoDrop(s);
  restoreCopyMade = {true, platform::IdentityOfPath(RestoreCopyPath()), store.Changes(), s.RecordCount};
  NoteChangeEnded();
  SessionRedraw(s, -1);
  if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
  return 1;
}

bool Restore(EditSession& s, bool undo, bool keepPresent = true, bool copyHoldsIt = false) {
  CloseChangeOf(s);
  if (keepPresent) {
    SettleRedoDrop(s);
  } else if (ChangesFollowed(s) && RedoDropPendingOf(s)) {
    // The change dropped never stood: the redo set is what it was before.
    RedoDropPendingOf(s) = false;
    SetRedo(s, HasNewestGeneration(RedoSetOf(s)));
  }
  const GenerationSet from = undo ? UndoSetOf(s) : RedoSetOf(s);
  if (!HasNewestGeneration(from)) return false;
  const std::int16_t savedBefore = Drawing.DrawingSaved;
  // A drop of the change since a checkpoint that is the restore copy: once
  // the generation is the work file again, the copy holds it already, and
  // nothing needs to be written (a drop follows a change that a full disk
  // cut short).
  const bool copyHoldsGeneration =
      !keepPresent && s.CarriesDrawing && (copyHoldsIt || RestoreCopyIsGeneration(from));
  if (keepPresent) {
    // The present state is kept first; without that copy nothing changes.
    if (!Checkpoint(s, undo ? RedoSetOf(s) : UndoSetOf(s))) return false;
    if (undo)
      SetRedo(s, true);
    else
      SetUndo(s, true);
    InPlaceRestore plan;
    if (CanRestoreInPlace(s, from, plan)) {
      const int made = RestoreInPlace(s, undo, from, undo ? RedoSetOf(s) : UndoSetOf(s), plan);
      if (made >= 0) return made == 1;
    }
  }

  WorkFileOf(s).Close();
  const bool moved = PopGeneration(from, WorkStemOf(s)) != PopResult::NotMoved;
  WorkFileOf(s);  // opened again
  if (undo)
    SetUndo(s, HasNewestGeneration(from));
  else
    SetRedo(s, HasNewestGeneration(from));
  if (!moved) {
    // The present kept on the other set goes again: both sets stay as they
    // were.
    if (keepPresent) {
      const GenerationSet other = undo ? RedoSetOf(s) : UndoSetOf(s);
      DiscardNewestGeneration(other);
      SetUndo(s, HasNewestGeneration(UndoSetOf(s)));
      SetRedo(s, HasNewestGeneration(RedoSetOf(s)));
    }
    ShowDiskError();
    return false;
  }

  TakeWorkHeader(s);
  s.MarkedCount = 0;  // the generations hold no marks
  s.Zoomed = 0;
  s.ZoomWindow = {};
  bool restored = true;
  bool drawn = false;
  if (s.CarriesDrawing) {
    s.LastCompensation = 0;
    Drawing.DrawingSaved = 0;
    if (copyHoldsGeneration) {
      lastSaveSucceeded = true;
      // No copy follows: a dropped generation kept for one goes.
      if (!RestoreScratchStem().empty()) DeleteFilesOfStem(RestoreScratchStem());
      RefreshHeader(s);
      // A copy known to hold the generation stands for the work file; one
      // made at the end of the change before it may differ in what no
      // checkpoint keeps (marks, the header's view), so it stands for none.
      if (copyHoldsIt)
        restoreCopyMade.Known = false;
      else
        restoreCopyMade = {true, platform::IdentityOfPath(RestoreCopyPath()), WorkFiles.Main.Changes(), s.RecordCount};
      if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
    } else if (s.Links.RedrawOnlyReads && s.Links.RedrawOnlyReads(-1)) {
      // The canvas is drawn while the copy is written; drawn again should
      // the drawing go back below.
      SaveRestoreCopyWhile([&s] { SessionRedraw(s, -1); });
      drawn = true;
    } else {
      SaveRestoreCopy();
    }
    // Without `keepPresent` (a drop) nothing goes back when the restore
    // copy could not be made: the change dropped is one that must not
    // stand (cut short by a full disk, or taken back by a Cancel), and the
    // present it would go back to is not kept.
    if (keepPresent && !lastSaveSucceeded) {
      // The restore copy could not be made ("Disk Error !" said): it still
      // holds the drawing as it was, and so does the drawing again. By
      // renames, which need no room: the restored generation goes back to
      // its set and the present, kept on the other, back into the work file.
      const GenerationSet other = undo ? RedoSetOf(s) : UndoSetOf(s);
      WorkFileOf(s).Close();
      if (AdoptGeneration(from, WorkStemOf(s))) PopGeneration(other, WorkStemOf(s));
      WorkFileOf(s);  // opened again
      SetUndo(s, HasNewestGeneration(UndoSetOf(s)));
      SetRedo(s, HasNewestGeneration(RedoSetOf(s)));
      TakeWorkHeader(s);
      Drawing.DrawingSaved = savedBefore;
      restored = false;
      drawn = false;
    }
  }
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
  if (!drawn) SessionRedraw(s, -1);
  return restored;
}

// A change of the main drawing whose restore copy could not be made
// ("Disk Error !" said) goes back to its checkpoint, which the copy still
// holds: by renames, which need no room.
void DropChangeWithoutCopy() {
  Restore(MainSession, /*undo=*/true, /*keepPresent=*/false, /*copyHoldsIt=*/true);
  lastSaveSucceeded = false;
}

}  // namespace

GenerationSet MainUndoSet() { return UndoSetOf(MainSession); }
GenerationSet MainRedoSet() { return RedoSetOf(MainSession); }
GenerationSet ToolingUndoSet() { return UndoSetOf(ToolingSession); }
GenerationSet ToolingRedoSet() { return RedoSetOf(ToolingSession); }

std::string PreparedRestoreCopyStem() { return restoreCopyLinks ? std::string() : RestoreScratchStem(); }

void NotePreparedRestoreCopy() {
  const std::string stem = RestoreScratchStem();
  if (stem.empty()) return;
  preparedCopy = {true, platform::IdentityOfPath(platform::ResolvePath(stem + ".drw")), WorkFiles.Main.Changes()};
}

void DropPreparedRestoreCopy() {
  preparedCopy = PreparedCopy{};
  if (!RestoreScratchStem().empty()) DeleteFilesOfStem(RestoreScratchStem());
}

std::string RestoreStem() {
  std::string stem = Config.RestorePrefix;
  if (!stem.empty() && stem.back() == '.') stem.pop_back();
  return stem;
}

bool LastSaveSucceeded() { return lastSaveSucceeded; }

bool ChangeOpen() { return openChange.Open; }

bool ChangeOpen(const EditSession& s) {
  const OpenChange* change = OpenChangeSlotOf(s);
  return change != nullptr && change->Open;
}

}  // namespace workfiles

using namespace workfiles;

void SaveUndoState(EditSession& s, std::int16_t clearRedo) {
  lastSaveSucceeded = true;
  SettleRedoDrop(s);
  CloseChangeOf(s);
  if (!Checkpoint(s, UndoSetOf(s))) return;  // nothing changes: the redo set stays
  SetUndo(s, true);
  OpenChangeOf(s);
  if (clearRedo != 0) DropRedoSetForChange(s);
}

void SaveUndoStateOf(std::int16_t clearRedo, const std::uint8_t* entities, std::size_t size,
                     const std::function<void()>& meanwhile) {
  EditSession& s = MainSession;
  lastSaveSucceeded = true;
  openChange.Open = false;
  SettleRedoDrop(s);
  RefreshHeader(s);
  // The header's bytes as the work file holds them.
  std::uint8_t header[core::kEntityRecordSize] = {};
  const std::uint8_t* held = WorkFiles.Main.RawRecord(1);
  if (held != nullptr && WorkFiles.Main.Path() == platform::ResolvePath(WorkStemOf(s) + ".drw")) {
    std::copy(held, held + core::kEntityRecordSize, header);
  } else {
    core::WriteEntity(ReadRecord(WorkFileOf(s), 1), header);
  }
  // The generation is written on a thread of its own while the caller
  // goes on; it touches only the files of the undo set.
  const GenerationSet set = UndoSetOf(s);
  const std::string stem = WorkStemOf(s);
  bool pushed = false;
  auto push = [&] { pushed = PushGenerationOfBytes(set, stem, header, entities, size); };
  std::thread writer;
  try {
    writer = std::thread(push);
  } catch (const std::system_error&) {
    push();
  }
  if (meanwhile) meanwhile();
  if (writer.joinable()) writer.join();
  if (!pushed) {
    ShowDiskError();
    return;
  }
  SetUndo(s, true);
  OpenChangeOf(s);
  if (clearRedo != 0) DropRedoSetForChange(s);
}

void PushRedoState(EditSession& s) {
  lastSaveSucceeded = true;
  SettleRedoDrop(s);
  if (Checkpoint(s, RedoSetOf(s))) SetRedo(s, true);
}

namespace workfiles {
namespace {

// True when the restore copy noted as written beside the work file, at
// `scratch`, holds what a copy of the work file would after its header:
// the work file has been written since only in its header, and has no
// marks and no bend files to be cleared or copied.
bool TakesPreparedCopy(const PreparedCopy& noted, const std::string& scratch, const std::string& work) {
  RecordStore& store = WorkFiles.Main;
  const std::string path = platform::ResolvePath(scratch + ".drw");
  if (!noted.Noted || !store.IsOpen() || store.Path() != platform::ResolvePath(work + ".drw") || store.HasMarks() ||
      !(platform::IdentityOfPath(path) == noted.File) ||
      noted.File.Size != static_cast<long long>(store.RecordCount()) * core::kEntityRecordSize ||
      !BendExtensionsOfStem(work).empty())
    return false;
  std::vector<std::pair<long, long>> writes;
  if (store.Changes() == noted.Changes) return true;
  if (!store.WritesSince(noted.Changes, writes)) return false;
  return std::all_of(writes.begin(), writes.end(), [](const auto& w) { return w.first >= 1 && w.second <= 2; });
}

// Gives the work file the scratch drawing file as a second name, where the
// restore copy would be a copy of the whole of it (no marks to clear, no
// bend files, no records past the drawing's). False when the work file is
// not such or could not be linked (a copy is then made).
bool LinkRestoreCopy(const std::string& scratch, const std::string& work, std::int32_t count) {
  RecordStore& store = WorkFiles.Main;
  if (!restoreCopyLinks || !store.IsOpen() || store.Path() != platform::ResolvePath(work + ".drw") ||
      store.HasMarks() || store.RecordCount() != count ||
      platform::FileSize(work + ".drw") != static_cast<long long>(count) * core::kEntityRecordSize ||
      !BendExtensionsOfStem(work).empty() || !platform::DeleteFile(scratch + ".drw"))
    return false;
  if (!platform::LinkFile(work + ".drw", scratch + ".drw")) {
    restoreCopyLinks = false;
    return false;
  }
  return true;
}

// Writes `header` over the first record of the drawing file of `stem`.
bool WriteHeaderOver(const std::string& stem, const std::vector<std::uint8_t>& header) {
  platform::DirectFile file;
  return file.Open(platform::ResolvePath(stem + ".drw")) && file.WriteAt(0, header.data(), header.size());
}

// Puts the copy written under `scratch` in place of the restore copy of
// stem `restore`. False when it could not: the old copy then stands whole
// and the scratch files are left to the caller.
bool ReplaceRestoreCopy(const std::string& scratch, const std::string& restore) {
  // The new copy is renamed over the old one, so a whole copy exists at
  // every moment; what else the old copy held goes afterwards. The old
  // copy's files keep a second name (hard links) meanwhile, so that a
  // rename that fails puts the old copy back whole (renames again).
  // Without the second names (a file system that cannot link) the new
  // copy goes in as it is.
  const std::string aside = restore + "Old";
  DeleteFilesOfStem(aside);
  std::vector<std::string> held;  // the old copy's extensions with a second name
  bool linked = true;
  for (const std::string& ext : FilesOfDrawing(restore)) {
    if (!platform::LinkFile(restore + "." + ext, aside + "." + ext)) {
      linked = false;
      break;
    }
    held.push_back(ext);
  }
  if (!linked) {
    DeleteFilesOfStem(aside);
    held.clear();
  }
  const auto brought = BendExtensionsOfStem(scratch);
  const bool replaced = ReplaceDrawing(scratch, restore, /*bendFiles=*/true);
  if (!replaced && linked) {
    for (const std::string& ext : held) platform::RenameFile(aside + "." + ext, restore + "." + ext);
    // What the new copy brought that the old did not hold goes.
    for (const std::string& ext : brought) {
      bool old = false;
      for (const std::string& h : held) old = old || SameName(h, ext);
      if (!old) platform::DeleteFile(restore + "." + ext);
    }
  }
  // For a load, the old copy's drawing file, once replaced and with no
  // other name (no generation shares it), is kept as the next copy's
  // scratch file, to be written over rather than freed now (a whole
  // drawing's pages and blocks) and made anew then.
  if (replaced && linked && keepReplacedCopy &&
      platform::LinkCountOfPath(platform::ResolvePath(aside + ".drw")) == 1 && !platform::FileExists(scratch + ".drw"))
    platform::RenameFile(aside + ".drw", scratch + ".drw");
  DeleteFilesOfStem(aside);
  const auto bends = BendExtensionsOfStem(restore);
  for (const auto& path : FilesOfStem(restore)) {
    const std::string ext = core::FileExtension(path);
    bool keep = SameName(ext, "drw");
    for (const auto& b : bends) keep = keep || SameName(b, ext);
    if (!keep) platform::DeleteFile(path);
  }
  return replaced;
}

// The restore copy, its files written on a thread of its own while
// `meanwhile` runs on the calling thread (none: on this thread alone); what
// the writing found is told on this thread after both.
void SaveRestoreCopyWhile(const std::function<void()>& meanwhile) {
  lastSaveSucceeded = true;
  // A copy written beside the work file serves this copy or none.
  const PreparedCopy noted = std::exchange(preparedCopy, PreparedCopy{});
  const bool changeOpen = openChange.Open;
  openChange.Open = false;
  // The header takes the drawing's counts first: a change whose header
  // cannot be written is cut short like one whose records cannot.
  if (changeOpen) RefreshHeader(MainSession);
  if (changeOpen && WorkFiles.Main.FailedWrites() != openChange.FailedWrites) {
    // A write of the change failed: the change is taken back whole. The
    // restore copy holds the drawing of the checkpoint still.
    ShowDiskError();
    Restore(MainSession, /*undo=*/true, /*keepPresent=*/false, /*copyHoldsIt=*/true);
    lastSaveSucceeded = false;
    if (meanwhile) meanwhile();
    return;
  }
  if (!changeOpen) RefreshHeader(MainSession);
  const std::string restore = RestoreStem();
  // A restore prefix without a name names no files: no copy is made and
  // nothing is deleted (every file of the folder would be the copy's).
  if (NameOf(restore).empty()) {
    SettleRedoDrop(MainSession);
    if (meanwhile) meanwhile();
    if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
    return;
  }
  const std::string scratch = RestoreScratchStem();
  // A scratch drawing file there (the generation a checkpoint dropped, or
  // one a kill left) is written over; its other files go.
  for (const auto& path : FilesOfStem(scratch))
    if (!SameName(NameOf(path), NameOf(scratch) + ".drw")) platform::DeleteFile(path);
  restoreCopyMade.Known = false;
  const unsigned long changes = WorkFiles.Main.Changes();
  const std::string work = Work.DrawMainStem;
  const std::int32_t count = MainSession.RecordCount;
  // A copy written with the work file's records needs only its header.
  std::vector<std::uint8_t> header;
  const bool prepared = TakesPreparedCopy(noted, scratch, work) && WorkFiles.Main.Get(1, header);
  // A drawing written whole gets as its restore copy a second name of the
  // work file: no bytes are copied while the user waits (the store copies
  // the work file aside for its own next write). The copy so made is of
  // no use as the next copy's scratch file.
  const bool linked = !prepared && linkWholeCopy && LinkRestoreCopy(scratch, work, count);
  if (linked) keepReplacedCopy = false;
  // The files alone: the copy, and the old copy's other files gone.
  enum class Written { Copied, NotCopied, NotReplaced };
  Written written = Written::Copied;
  auto write = [&] {
    if (!linked && (prepared ? !WriteHeaderOver(scratch, header)
                             : !CopyDrawing(work, scratch, /*bendFiles=*/true, count, /*writeOver=*/true))) {
      DeleteFilesOfStem(scratch);
      written = Written::NotCopied;
      return;
    }
    if (!ReplaceRestoreCopy(scratch, restore)) {
      DeleteFilesOfStem(scratch);
      written = Written::NotReplaced;
    }
  };
  std::thread writer;
  if (meanwhile) {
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
  // The work file's store makes the work file its own before it next
  // writes, so that the restore copy keeps what it holds now; the copy for
  // it is made aside from here on, once the canvas is drawn.
  if (linked && written == Written::Copied) WorkFiles.Main.KeepSecondName();
  if (written != Written::Copied) {
    ShowDiskError();
    if (changeOpen) DropChangeWithoutCopy();
  } else {
    // The change stands.
    SettleRedoDrop(MainSession);
    if (WorkFiles.Main.IsOpen() && WorkFiles.Main.Path() == platform::ResolvePath(work + ".drw") &&
        WorkFiles.Main.Changes() == changes)
      restoreCopyMade = {true, platform::IdentityOfPath(RestoreCopyPath()), changes, count};
    NoteChangeEnded();
  }
  if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
}

}  // namespace
}  // namespace workfiles

void SaveRestoreCopy() { SaveRestoreCopyWhile({}); }

void EndChange(EditSession& s) {
  if (s.CarriesDrawing) {
    SaveRestoreCopy();
    return;
  }
  lastSaveSucceeded = true;
  if (&s != &ToolingSession || !toolingChange.Open) return;
  toolingChange.Open = false;
  if (WorkFiles.ITool.FailedWrites() != toolingChange.FailedWrites) {
    // A write of the change failed that no one said "Disk Error !" for: the
    // change is taken back whole, to its checkpoint.
    ShowDiskError();
    Restore(s, /*undo=*/true, /*keepPresent=*/false);
    lastSaveSucceeded = false;
    return;
  }
  SettleRedoDrop(s);
}

void SaveRestoreCopyOfNewDrawing(const std::function<void()>& meanwhile) {
  SaveRestoreCopyWhile(meanwhile);
  if (lastSaveSucceeded) return;
  restoreCopyMade.Known = false;
  DeleteFilesOfStem(RestoreStem());
}

bool SaveRestoreCopyKeepingOld(const std::function<void()>& meanwhile, const char* failure, bool keepReplaced) {
  const char* said = std::exchange(diskErrorText, failure);
  keepReplacedCopy = keepReplaced;
  linkWholeCopy = true;
  SaveRestoreCopyWhile(meanwhile);
  linkWholeCopy = false;
  keepReplacedCopy = false;
  diskErrorText = said;
  return lastSaveSucceeded;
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
bool DropUndoState(EditSession& s) { return Restore(s, /*undo=*/true, /*keepPresent=*/false); }
void DiscardUndoState(EditSession& s) {
  if (ChangesFollowed(s)) {
    CloseChangeOf(s);
    if (RedoDropPendingOf(s)) {
      RedoDropPendingOf(s) = false;
      SetRedo(s, HasNewestGeneration(RedoSetOf(s)));
    }
  }
  DiscardNewestGeneration(UndoSetOf(s));
  SetUndo(s, HasNewestGeneration(UndoSetOf(s)));
}

bool DropUndoStateAfterDiskError(EditSession& s) {
  // Only a disk error the drop says itself makes the result false.
  lastSaveSucceeded = true;
  const bool dropped = DropUndoState(s);
  if (lastSaveSucceeded) ReportDiskError();
  return dropped;
}

void ClearUndoSet(EditSession& s) {
  ClearGenerations(UndoSetOf(s));
  SetUndo(s, false);
}

void ClearRedoSet(EditSession& s) {
  if (ChangesFollowed(s)) RedoDropPendingOf(s) = false;
  ClearGenerations(RedoSetOf(s));
  SetRedo(s, false);
}

void SaveUndoState(std::int16_t clearRedo) { SaveUndoState(MainSession, clearRedo); }
void PushRedoState() { PushRedoState(MainSession); }
void UndoOrRedo(std::int16_t which) { UndoOrRedo(MainSession, which); }
void UndoChange() { UndoChange(MainSession); }
void RedoChange() { RedoChange(MainSession); }
void ClearUndoSet() { ClearUndoSet(MainSession); }
void ClearRedoSet() { ClearRedoSet(MainSession); }

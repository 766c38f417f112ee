#pragma once
// Undo, redo and the restore copy of the main drawing, and undo and redo of
// the associative tooling drawing.
//
// Every change of the main drawing runs: SaveUndoState(-1), the change to
// the work file (records written, RecordCount updated), SaveRestoreCopy().
// The associative tooling window calls SaveUndoState(ToolingSession, -1)
// before each of its changes and EndChange(ToolingSession) after; a command
// on either window's drawing ends its change with EndChange(s).
//
// What each change wrote is kept, not a copy of the drawing: the session's
// files (workfiles/SessionFiles.h) hold a change file a change that ended,
// and undo and redo write a change's records back through the work file's
// store. A checkpoint whose header (refreshed from the run-time state)
// cannot be written shows "Disk Error !" and begins nothing. A change
// during which a write of its work file failed that no one said "Disk
// Error !" for, or whose change file cannot be written, is taken back to
// its checkpoint from memory when it ends ("Disk Error !" said). An undo or
// redo that cannot be written whole is taken back: "Disk Error !", the
// drawing as it was. The redo stack a checkpoint makes meaningless goes
// when the change stands; a change taken back leaves it.
//
// The main drawing's restore copy is the base of its session
// (Undo\Restore-<session>.drw), which the settler (SessionSettler.h) brings
// to the last change that ended, off the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/EditSession.h"

// Replacements for what undo asks of other subsystems. An empty member
// takes the default: SelectMaterial of the material settings, the caption
// of MainCaption, a beep and a warning box; the snap files are not built
// until their subsystem fills the link. The window's undo and redo
// controls, menus and redraw go through its session's links.
struct UndoHookSet {
  // BuildSnapFiles of the main window with set 3.
  std::function<void()> BuildSnapFiles;
  // Holds the main window's build of its snap files aside, when one is
  // under way (true then): an undo or redo made in place changes the
  // drawing it reads, and the build would take the processors the redraw
  // works on. The change's BuildSnapFiles lets it go on, brought up to date
  // after; RestartSnapBuild lets it go on when the undo or redo is not made.
  std::function<bool()> HoldSnapBuild;
  std::function<void()> RestartSnapBuild;
  // Loads the settings of a material by name (SelectMaterial), and sets the
  // main window's caption from the material title.
  std::function<void(const std::string& materialName)> SelectMaterial;
  std::function<void()> SetMainCaption;
  // Shows a warning box (title "Strovane") with the text given.
  std::function<void(const std::string& text)> ShowWarning;
};

extern UndoHookSet UndoHooks;

// A window's drawing (its session's work file and change files). Undo and
// redo take the header state back (for the main drawing also its material,
// sheet and multi-part status), clear the marks and the zoom, and update
// the window's menus and canvas through its links.
void SaveUndoState(EditSession& s, std::int16_t clearRedo);
void UndoOrRedo(EditSession& s, std::int16_t which);  // 1 undo, 2 redo, else nothing
void UndoChange(EditSession& s);
void RedoChange(EditSession& s);
// Takes back the change made since the newest checkpoint as if it had never
// been made: the records it wrote over written back from memory, its bend
// files put back, and the redo stack left as it is (a dialog's Cancel of
// what its opening changed, a change a full disk cut short). No file is
// written or copied for it, so a drop needs no room on the disk. False when
// no change is open or it could not be written back ("Disk Error !" said).
bool DropUndoState(EditSession& s);
// A change that a full disk cut short, taken back with DropUndoState, with
// "Disk Error !" said once: by the drop when it could not be written back
// either, else here (ReportDiskError).
bool DropUndoStateAfterDiskError(EditSession& s);
// The same for a change whose failure its command has said already
// ("Disk Error !"): a drop that cannot be written back either says
// nothing more, so that the command says it once.
bool DropUndoStateAfterSaidDiskError(EditSession& s);
// Takes back the newest checkpoint of a change that wrote nothing (a full
// disk refused its records, "Disk Error !" said): the work file stays as it
// is, its marks too; no change is kept and the redo stack is as it was
// before the checkpoint.
void DiscardUndoState(EditSession& s);
void ClearUndoSet(EditSession& s);
void ClearRedoSet(EditSession& s);
// The redo steps go once the open change stands (at once without one): a
// change taken back, or dropped, leaves them as they were.
void ClearRedoSetWhenChangeStands(EditSession& s);

// The main drawing.
void SaveUndoState(std::int16_t clearRedo);
void SaveRestoreCopy();
// Ends the change of a window's drawing (the main drawing's is
// SaveRestoreCopy): the change stands, unless a write of its work file
// failed since its checkpoint that no one said "Disk Error !" for, or its
// change file cannot be written: then the change is taken back to its
// checkpoint and "Disk Error !" said (LastSaveSucceeded false).
void EndChange(EditSession& s);
// A drawing took the main work file's place whole (a load, an import): a
// new session begins from it (workfiles::StartDrawingSession). False, with
// `failure` said ("Disk Error !", or the message of a command that says its
// failures in its own words), when its base cannot be written: the old
// session then stays as it was, for the drawing that comes back.
bool SaveRestoreCopyKeepingOld(const std::function<void()>& meanwhile = {}, const char* failure = "Disk Error !");
void UndoOrRedo(std::int16_t which);
void UndoChange();
void RedoChange();
void ClearUndoSet();
void ClearRedoSet();


namespace workfiles {

// Takes the run-time state of the main drawing from the header of a work
// file it has just received (an undo or redo, a loaded drawing): the
// multi-part status, the material (made current when it is another one),
// its default nibble increment, the sheet size and thickness, the clamps.
void TakeDrawingHeader(const core::EntityRecord& header);

// Shows "Disk Error !" as a checkpoint that could not be written does (the
// warning hook, else a beep and a box titled "Strovane"): for a change of a
// drawing whose records could not be written.
void ReportDiskError();

// The header as a checkpoint of the session writes it: `header` with the
// run-time multi-part status, material, nibble increment, record count and
// quadrant.
core::EntityRecord CheckpointHeader(const EditSession& s, core::EntityRecord header);

// Enables or disables the main drawing's undo and redo controls (its sets
// given back as they were, after a drawing that could not take the work
// file's place).
void SetUndoControls(bool undo, bool redo);

// The restore copy's stem (Config.RestorePrefix without its final dot).
std::string RestoreStem();

// The base of the main drawing's next session, written beside the work
// file from the same bytes as a drawing is written whole into it
// (RecordStore::WriteRecords with a copy, a DrawingPieceWriter on this
// stem; empty when the work files are not named yet) and then noted by
// NotePreparedRestoreCopy. The next session takes that file as its base,
// with the work file's header written over its own, where the work file
// has changed since in nothing but its header and holds no marks and no
// bend files (else the work file is copied). Dropped, the note goes and so
// does the file.
std::string PreparedRestoreCopyStem();
void NotePreparedRestoreCopy();
void DropPreparedRestoreCopy();

// The stem of the main drawing's session base (its restore copy), empty
// before a session began.
std::string SessionBaseStem();

// A new session of the main drawing from the work file as it stands (a
// load, New, an import, the recovery): its base written (while `meanwhile`
// runs on the calling thread, which must leave the work file's records and
// the Undo folder alone), and only then the old session let go (its files
// removed by the settler) and the new one's index written. With
// `wholeBeforeStem`, that drawing (stem & ".drw", written aside: an import's
// unmirrored records) is the before side of the new session's first change,
// which undo gives back. False,
// with `failure` said and the old session as it was, when the base or that
// change cannot be written.
bool StartDrawingSession(const std::string& wholeBeforeStem = "", const std::function<void()>& meanwhile = {},
                         const char* failure = "Disk Error !");
// A load's or an import's new session: the same, but its base is copied
// from the work file after (BaseCopy.h), the canvas drawn by `draw` before
// on the calling thread; only the bend files are copied now. With
// `wholeBeforeStem` (a mirrored import's unmirrored records), the first
// change's after side is the base, named so once it is copied. False,
// with `failure` said and the old session as it was, when the copy cannot
// be begun or the session's first change or index cannot be written.
bool StartLoadedSession(const std::function<void()>& draw, const char* failure,
                        const std::string& wholeBeforeStem = "");

// The result of the last checkpoint or restore copy: false after a disk
// error.
bool LastSaveSucceeded();

// True between a checkpoint of the main drawing and the restore copy, undo,
// redo or drop that ends its change.
bool ChangeOpen();
// The same for a window's drawing (the main or the tooling drawing).
bool ChangeOpen(const EditSession& s);

}  // namespace workfiles

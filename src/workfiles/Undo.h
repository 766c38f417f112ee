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
// Generations: Work.UndrawPrefix / RedrawPrefix & NN & ".drw" with the bend
// association files (30 each), Work.UntoolPrefix / RetoolPrefix & NN & ".drw"
// (10 each); the restore copy Config.RestorePrefix & "drw". A checkpoint (the
// refresh of the work file's header from the run-time state included) or
// a restore copy that cannot be written shows "Disk Error !" and leaves the
// work file and the existing generations as they were. So does an undo or
// redo of the main drawing (a full disk): when the restore copy of the
// drawing it brought back cannot be made, the drawing goes back to the one
// the restore copy still holds, by renames alone. Where the work file's
// store knows which records the generation differs in (it was copied from
// the store, which has seen every write since), the undo or redo is made in
// place instead: those records are written into the work file and the
// generation, given the work file's header, is renamed over the restore
// copy, every file then as the whole exchange leaves it; should a step
// fail, the records written are put back and the generation goes back to
// its set, the marks of the work file kept. A change of the main
// drawing whose restore copy cannot be made, or during which a write of its
// work file failed that no one said "Disk Error !" for, is taken back to
// its checkpoint the same way when its restore copy is asked for (the
// generation back in place of the work file, the redo set as it was). The
// redo set a checkpoint makes meaningless goes when the change stands; a
// checkpoint that cannot be written leaves it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/EditSession.h"
#include "workfiles/Generations.h"

// Replacements for what undo asks of other subsystems. An empty member
// takes the default: SelectMaterial of the material settings, the caption
// of MainCaption, a beep and a warning box; the snap files are not built
// until their subsystem fills the link. The window's undo and redo
// controls, menus and redraw go through its session's links.
struct UndoHookSet {
  // BuildSnapFiles of the main window with set 3.
  std::function<void()> BuildSnapFiles;
  // Stops the main window's build of its snap files aside, when one was
  // started (true then): an undo or redo made in place changes the drawing
  // it reads, and the build would take the processors the redraw works on.
  // RestartSnapBuild starts it again when the undo or redo is not made.
  std::function<bool()> StopSnapBuild;
  std::function<void()> RestartSnapBuild;
  // Loads the settings of a material by name (SelectMaterial), and sets the
  // main window's caption from the material title.
  std::function<void(const std::string& materialName)> SelectMaterial;
  std::function<void()> SetMainCaption;
  // Shows a warning box (title "Strovane") with the text given.
  std::function<void(const std::string& text)> ShowWarning;
};

extern UndoHookSet UndoHooks;

// A window's drawing (its session's work file and generations). Undo and
// redo take the header state back (for the main drawing also its material,
// sheet and multi-part status), clear the marks and the zoom, and update
// the window's menus and canvas through its links.
void SaveUndoState(EditSession& s, std::int16_t clearRedo);
void PushRedoState(EditSession& s);
void UndoOrRedo(EditSession& s, std::int16_t which);  // 1 undo, 2 redo, else nothing
void UndoChange(EditSession& s);
void RedoChange(EditSession& s);
// Takes back the change made since the newest checkpoint as if it had never
// been made: generation 01 becomes the work file again and leaves the undo
// set, and the redo set is left as it is (a dialog's Cancel of what its
// opening changed, a change a full disk cut short). False when there is no
// generation or it could not be put back (the work file then stays as it
// is). The restore copy follows; when the checkpoint was the restore copy
// under a second name it holds the drawing already and nothing is written,
// so a drop needs no room on the disk. When a restore copy must be made and
// cannot be, "Disk Error !" is said and the drawing is not put back as an
// undo's is: the change dropped must not stand, and the present is not kept.
bool DropUndoState(EditSession& s);
// A change that a full disk cut short, taken back with DropUndoState, with
// "Disk Error !" said once: by the drop when its restore copy could not be
// made either, else here (ReportDiskError).
bool DropUndoStateAfterDiskError(EditSession& s);
// Takes back the newest checkpoint of a change that wrote nothing (a full
// disk refused its records, "Disk Error !" said): the work file stays as it
// is, its marks too; the generation leaves the undo set and the redo set is
// as it was before the checkpoint.
void DiscardUndoState(EditSession& s);
void ClearUndoSet(EditSession& s);
void ClearRedoSet(EditSession& s);

// The main drawing.
void SaveUndoState(std::int16_t clearRedo);
// The checkpoint of a change that replaces every record of the main
// drawing in one step: the generation is the work file's header, refreshed
// as every checkpoint refreshes it, followed by `size` bytes of `entities`,
// the records 2 onwards as they were before the change, encoded. Neither the
// work file nor anything else is read or copied for it. While the
// generation is written, on a thread of its own, `meanwhile` runs on the
// calling thread (it must leave the undo set's files and `entities` alone);
// a disk error is shown after both, as "Disk Error !" like every checkpoint.
void SaveUndoStateOf(std::int16_t clearRedo, const std::uint8_t* entities, std::size_t size,
                     const std::function<void()>& meanwhile = {});
void SaveRestoreCopy();
// Ends the change of a window's drawing: on the main drawing its restore
// copy (SaveRestoreCopy); on the tooling drawing the change stands (the
// redo set its checkpoint made meaningless goes), unless a write of its
// work file failed since its checkpoint that no one said "Disk Error !"
// for: then the change is taken back to its checkpoint and "Disk Error !"
// said (LastSaveSucceeded false).
void EndChange(EditSession& s);
// The restore copy after a drawing took the work file's place whole (a
// load, New, an import): a session killed afterwards offers back this
// drawing. When the copy cannot be made ("Disk Error !"), the old one goes:
// it holds the drawing that was left, and a recovery must never offer that.
// While the copy is written, on a thread of its own, `meanwhile` runs on the
// calling thread (it must leave the work file's records and the restore
// copy's files alone); a disk error is shown after both.
void SaveRestoreCopyOfNewDrawing(const std::function<void()>& meanwhile = {});
// As SaveRestoreCopyOfNewDrawing for a drawing that goes again when no copy
// of it can be made: the old copy then stays (it holds the drawing that
// comes back). False then, with `failure` said ("Disk Error !", or the
// message of a command that says its failures in its own words). With
// `keepReplaced` (a load, whose next load writes its copy in one go) the
// copy replaced is not freed but kept, when no other file shares it, as the
// next copy's scratch file, which that copy writes over.
bool SaveRestoreCopyKeepingOld(const std::function<void()>& meanwhile = {}, const char* failure = "Disk Error !",
                               bool keepReplaced = false);
void UndoOrRedo(std::int16_t which);
void UndoChange();
void RedoChange();
void PushRedoState();
void ClearUndoSet();
void ClearRedoSet();


namespace workfiles {

// The four generation sets as the prefixes of the run name them.
GenerationSet MainUndoSet();
GenerationSet MainRedoSet();
GenerationSet ToolingUndoSet();
GenerationSet ToolingRedoSet();

// Takes the run-time state of the main drawing from the header of a work
// file it has just received (a restored generation, a loaded drawing): the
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

// Takes a drawing written aside (stem & ".drw", no bend files) as the main
// drawing's newest undo generation, by renaming it, and enables undo. False
// when it could not be moved (the undo set and its controls stay as they
// were).
bool TakeUndoGeneration(const std::string& stem);

// Enables or disables the main drawing's undo and redo controls (its sets
// given back as they were, after a drawing that could not take the work
// file's place).
void SetUndoControls(bool undo, bool redo);

// The restore copy's stem (Config.RestorePrefix without its final dot).
std::string RestoreStem();

// The restore copy of a drawing written whole into the main work file,
// made of the same bytes as they are written (RecordStore::WriteRecords
// with a copy, a DrawingPieceWriter on this stem; empty when the restore
// prefix names no files) and then noted by NotePreparedRestoreCopy. The
// next restore copy takes that file, with the work file's header written
// over its own, in place of copying the work file, where the work file
// has changed since in nothing but its header and holds no marks and no
// bend files (else it copies the work file as always). Dropped, the note
// goes and so does the file. Where the restore copy of such a drawing is a
// second name of the work file (a hard link, SaveRestoreCopyKeepingOld),
// the stem is empty and no such copy is written; once a link has failed
// it is the scratch stem.
std::string PreparedRestoreCopyStem();
void NotePreparedRestoreCopy();
void DropPreparedRestoreCopy();

// The result of the last checkpoint or restore copy: false after a disk
// error.
bool LastSaveSucceeded();

// True between a checkpoint of the main drawing and the restore copy, undo,
// redo or drop that ends its change.
bool ChangeOpen();
// The same for a window's drawing (the main or the tooling drawing).
bool ChangeOpen(const EditSession& s);

}  // namespace workfiles

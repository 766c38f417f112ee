#pragma once
// Undo, redo and the restore copy of the main drawing, and undo and redo of
// the associative tooling drawing.
//
// Every change of the main drawing runs: SaveUndoState(-1), the change to
// the work file (records written, RecordCount updated), SaveRestoreCopy().
// The associative tooling window calls SaveToolingUndoState(-1) before each
// of its changes and nothing after.
//
// Generations: Work.UndrawPrefix / RedrawPrefix & NN & ".drw" with the bend
// association files (30 each), Work.UntoolPrefix / RetoolPrefix & NN & ".drw"
// (10 each); the restore copy Config.RestorePrefix & "drw". A checkpoint or
// a restore copy that cannot be written shows "Disk Error !" and leaves the
// work file and the existing generations as they were.

#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/Generations.h"

// Which undo and redo controls are enabled (flags).
struct UndoControlState {
  std::int16_t UndoEnabled = 0;         // RundoItem(1) and the three undo buttons of CAM
  std::int16_t RedoEnabled = 0;         // RundoItem(2) and the three redo buttons
  std::int16_t ToolingUndoEnabled = 0;  // RundoItem(1) of ITooling
  std::int16_t ToolingRedoEnabled = 0;  // RundoItem(2) of ITooling

  void Reset() { *this = UndoControlState{}; }
};

extern UndoControlState UndoControls;

// Replacements for what undo and redo ask of the windows and of other
// subsystems. An empty member takes the default: the undo and redo groups
// through the main window's host links ("RundoItem(1)", "RundoButton(11)"
// ...), SelectMaterial of the material settings and the caption of
// MainCaption, UpdateCommandMenus and RedrawDrawing of the canvas, a beep
// and a warning box; the tooling window's items and redraw and the snap
// files do nothing until their subsystems fill them.
struct UndoHookSet {
  // The main window's undo group (menu item and three buttons) and redo group.
  std::function<void(bool enabled)> SetUndoControls;
  std::function<void(bool enabled)> SetRedoControls;
  // RundoItem(1) and RundoItem(2) of the associative tooling window.
  std::function<void(bool enabled)> SetToolingUndoItem;
  std::function<void(bool enabled)> SetToolingRedoItem;
  // BuildSnapFiles of the main window with set 3.
  std::function<void()> BuildSnapFiles;
  // UpdateCommandMenus with its flag set, then RedrawDrawing with its flag set.
  std::function<void()> UpdateCommandMenus;
  std::function<void()> RedrawDrawing;
  // EnableToolingMenus with its flag set and RedrawToolingCanvas.
  std::function<void()> EnableToolingMenus;
  std::function<void()> RedrawToolingCanvas;
  // Loads the settings of a material by name (SelectMaterial), and sets the
  // main window's caption from the material title.
  std::function<void(const std::string& materialName)> SelectMaterial;
  std::function<void()> SetMainCaption;
  // Shows a warning box (title "Strovane") with the text given.
  std::function<void(const std::string& text)> ShowWarning;
};

extern UndoHookSet UndoHooks;

// Main drawing.
void SaveUndoState(std::int16_t clearRedo);
void SaveRestoreCopy();
void UndoOrRedo(std::int16_t which);  // 1 undo, 2 redo, else nothing
void UndoChange();
void RedoChange();
void PushRedoState();
void ClearUndoSet();
void ClearRedoSet();

// Associative tooling drawing.
void SaveToolingUndoState(std::int16_t clearRedo);
void PushToolingRedoState();
void ToolingUndoOrRedo(std::int16_t which);
void UndoToolingChange();
void RedoToolingChange();
void ClearToolingUndoSet();
void ClearToolingRedoSet();


namespace workfiles {

// The four generation sets as the prefixes of the run name them.
GenerationSet MainUndoSet();
GenerationSet MainRedoSet();
GenerationSet ToolingUndoSet();
GenerationSet ToolingRedoSet();

// The restore copy's stem (Config.RestorePrefix without its final dot).
std::string RestoreStem();

// The result of the last checkpoint or restore copy: false after a disk
// error.
bool LastSaveSucceeded();

}  // namespace workfiles

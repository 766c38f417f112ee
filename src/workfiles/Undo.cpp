#include "workfiles/Undo.h"

#include "canvas/CommandMenus.h"
#include "canvas/PendingSeams.h"
#include "core/EntityRecord.h"
#include "core/MaterialSettings.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionHost.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/WorkFiles.h"

UndoControlState UndoControls;
UndoHookSet UndoHooks;

namespace workfiles {

namespace {

constexpr int kMainGenerations = 30;
constexpr int kToolingGenerations = 10;

bool lastSaveSucceeded = true;

void ShowDiskError() {
  lastSaveSucceeded = false;
  if (UndoHooks.ShowWarning) {
    UndoHooks.ShowWarning("Disk Error !");
  } else {
    platform::Beep();
    platform::MsgBox("Disk Error !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  }
}

// The menu item and the buttons of the three panels of one group (1 undo,
// 2 redo) are enabled and disabled together.
void SetMainGroup(int group, bool enabled) {
  HostEnabled("RundoItem(" + std::to_string(group) + ")", enabled);
  for (int panel = 1; panel <= 3; ++panel)
    HostEnabled("RundoButton(" + std::to_string(panel * 10 + group) + ")", enabled);
}

void SetUndo(bool enabled) {
  UndoControls.UndoEnabled = enabled ? -1 : 0;
  if (UndoHooks.SetUndoControls)
    UndoHooks.SetUndoControls(enabled);
  else
    SetMainGroup(1, enabled);
}

void SetRedo(bool enabled) {
  UndoControls.RedoEnabled = enabled ? -1 : 0;
  if (UndoHooks.SetRedoControls)
    UndoHooks.SetRedoControls(enabled);
  else
    SetMainGroup(2, enabled);
}

void SetToolingUndo(bool enabled) {
  UndoControls.ToolingUndoEnabled = enabled ? -1 : 0;
  if (UndoHooks.SetToolingUndoItem) UndoHooks.SetToolingUndoItem(enabled);
}

void SetToolingRedo(bool enabled) {
  UndoControls.ToolingRedoEnabled = enabled ? -1 : 0;
  if (UndoHooks.SetToolingRedoItem) UndoHooks.SetToolingRedoItem(enabled);
}

platform::RecordFile& MainFile() {
  if (!WorkFiles.Main.IsOpen()) OpenMainWorkFile();
  return WorkFiles.Main;
}

platform::RecordFile& ToolingFile() {
  if (!WorkFiles.ITool.IsOpen()) OpenToolingWorkFile();
  return WorkFiles.ITool;
}

// Rewrites the header of a work file from the run-time state before it is
// copied; every other header field is written back as read.
void RefreshHeader(platform::RecordFile& file, std::int16_t statusCode, std::int32_t recordCount) {
  core::EntityRecord header = ReadRecord(file, 1);
  header.StatusCode = statusCode;
  header.Text = Material.MaterialName;
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  header.RecordCount = recordCount;
  header.EndComp = Machine.Quadrant;
  WriteRecord(file, 1, header);
  file.Flush();
}

void RefreshMainHeader() {
  RefreshHeader(MainFile(), Drawing.MultiPartSheet ? 500 : 0, Drawing.RecordCount);
}

bool CheckpointMain(const GenerationSet& set) {
  RefreshMainHeader();
  if (!PushGeneration(set, Work.DrawMainStem, Drawing.RecordCount)) {
    ShowDiskError();
    return false;
  }
  return true;
}

bool CheckpointTooling(const GenerationSet& set) {
  RefreshHeader(ToolingFile(), 0, ITool.ToolingRecordCount);
  if (!PushGeneration(set, Work.DrawIToolStem, ITool.ToolingRecordCount)) {
    ShowDiskError();
    return false;
  }
  return true;
}

// Takes the run-time state of the drawing from the header of the restored
// work file.
void TakeMainHeader() {
  const core::EntityRecord header = ReadRecord(MainFile(), 1);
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
      HostCaption(MainCaption());
  }
  if (header.Params[16] > 0) Material.DefaultNibbleIncrement = header.Params[16];
  Drawing.SheetX = header.Params[1];
  Drawing.SheetY = header.Params[2];
  Material.SheetThickness = header.Params[3];  // the drawing's own, also after a material change
  Drawing.ClampsSet =
      header.Params[7] > 0 && header.Params[8] > 0 && header.Params[8] > header.Params[7] ? -1 : 0;
  Drawing.RecordCount = header.RecordCount;
  Drawing.StoredRecordCount = header.RecordCount;
}

// Undo (from the undo set, checkpointing onto the redo set) or redo (the
// other way round).
void RestoreMain(bool undo) {
  const GenerationSet from = undo ? MainUndoSet() : MainRedoSet();
  if (!HasGeneration(from, 1)) return;
  // The present state is kept first; without that copy nothing changes.
  if (!CheckpointMain(undo ? MainRedoSet() : MainUndoSet())) return;
  if (undo)
    SetRedo(true);
  else
    SetUndo(true);

  WorkFiles.Main.Close();
  const bool moved = PopGeneration(from, Work.DrawMainStem);
  OpenMainWorkFile();
  if (undo)
    SetUndo(HasGeneration(from, 1));
  else
    SetRedo(HasGeneration(from, 1));
  if (!moved) {
    ShowDiskError();
    return;
  }

  TakeMainHeader();
  Command.MarkedCount = 0;  // the generations hold no marks
  View.Zoomed = 0;
  View.ZoomWindow = {};
  Command.LastCompensation = 0;
  Drawing.DrawingSaved = 0;

  SaveRestoreCopy();
  if (UndoHooks.UpdateCommandMenus) {
    UndoHooks.UpdateCommandMenus();
  } else {
    std::int16_t refresh = -1;
    UpdateCommandMenus(refresh);
  }
  if (UndoHooks.RedrawDrawing)
    UndoHooks.RedrawDrawing();
  else
    pending::RedrawDrawing(-1);
}

void RestoreTooling(bool undo) {
  const GenerationSet from = undo ? ToolingUndoSet() : ToolingRedoSet();
  if (!HasGeneration(from, 1)) return;
  if (!CheckpointTooling(undo ? ToolingRedoSet() : ToolingUndoSet())) return;
  if (undo)
    SetToolingRedo(true);
  else
    SetToolingUndo(true);

  WorkFiles.ITool.Close();
  const bool moved = PopGeneration(from, Work.DrawIToolStem);
  OpenToolingWorkFile();
  if (undo)
    SetToolingUndo(HasGeneration(from, 1));
  else
    SetToolingRedo(HasGeneration(from, 1));
  if (!moved) {
    ShowDiskError();
    return;
  }

  const core::EntityRecord header = ReadRecord(ToolingFile(), 1);
  ITool.ToolingRecordCount = header.RecordCount;
  ITool.ToolingStoredRecordCount = header.RecordCount;
  ITool.ToolingMarkedCount = 0;
  ITool.ToolingZoomed = 0;
  ITool.ToolingZoomWindow = {};
  if (UndoHooks.EnableToolingMenus) UndoHooks.EnableToolingMenus();
  if (UndoHooks.RedrawToolingCanvas) UndoHooks.RedrawToolingCanvas();
}

}  // namespace

GenerationSet MainUndoSet() { return {Work.UndrawPrefix, kMainGenerations, true}; }
GenerationSet MainRedoSet() { return {Work.RedrawPrefix, kMainGenerations, true}; }
GenerationSet ToolingUndoSet() { return {Work.UntoolPrefix, kToolingGenerations, false}; }
GenerationSet ToolingRedoSet() { return {Work.RetoolPrefix, kToolingGenerations, false}; }

std::string RestoreStem() {
  std::string stem = Config.RestorePrefix;
  if (!stem.empty() && stem.back() == '.') stem.pop_back();
  return stem;
}

bool LastSaveSucceeded() { return lastSaveSucceeded; }

}  // namespace workfiles

using namespace workfiles;

void SaveUndoState(std::int16_t clearRedo) {
  lastSaveSucceeded = true;
  if (CheckpointMain(MainUndoSet())) SetUndo(true);
  // A new change makes the redo set meaningless, also when its checkpoint
  // could not be written.
  if (clearRedo != 0) ClearRedoSet();
}

void PushRedoState() {
  lastSaveSucceeded = true;
  if (CheckpointMain(MainRedoSet())) SetRedo(true);
}

void SaveRestoreCopy() {
  lastSaveSucceeded = true;
  RefreshMainHeader();
  const std::string restore = RestoreStem();
  const std::string scratch = restore + "New";
  DeleteFilesOfStem(scratch);
  if (CopyDrawing(Work.DrawMainStem, scratch, /*bendFiles=*/true, Drawing.RecordCount)) {
    // The old copy goes only once the new one is whole.
    DeleteFilesOfStem(restore);
    if (!RenameDrawing(scratch, restore, /*bendFiles=*/true)) ShowDiskError();
  } else {
    DeleteFilesOfStem(scratch);
    ShowDiskError();
  }
  if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
}

void UndoOrRedo(std::int16_t which) {
  switch (which) {
    case 1: UndoChange(); break;
    case 2: RedoChange(); break;
    default: break;
  }
}

void UndoChange() { RestoreMain(/*undo=*/true); }
void RedoChange() { RestoreMain(/*undo=*/false); }

void ClearUndoSet() {
  ClearGenerations(MainUndoSet());
  SetUndo(false);
}

void ClearRedoSet() {
  ClearGenerations(MainRedoSet());
  SetRedo(false);
}

void SaveToolingUndoState(std::int16_t clearRedo) {
  lastSaveSucceeded = true;
  if (CheckpointTooling(ToolingUndoSet())) SetToolingUndo(true);
  if (clearRedo != 0) ClearToolingRedoSet();
}

void PushToolingRedoState() {
  lastSaveSucceeded = true;
  if (CheckpointTooling(ToolingRedoSet())) SetToolingRedo(true);
}

void ToolingUndoOrRedo(std::int16_t which) {
  switch (which) {
    case 1: UndoToolingChange(); break;
    case 2: RedoToolingChange(); break;
    default: break;
  }
}

void UndoToolingChange() { RestoreTooling(/*undo=*/true); }
void RedoToolingChange() { RestoreTooling(/*undo=*/false); }

void ClearToolingUndoSet() {
  ClearGenerations(ToolingUndoSet());
  SetToolingUndo(false);
}

void ClearToolingRedoSet() {
  ClearGenerations(ToolingRedoSet());
  SetToolingRedo(false);
}

// The File, Geometry, Machine, Modify, Info and turret menu items of the
// main window. Apart from New Drawing and the checks before a command, each
// opens a dialog or runs an operation of another part of the program.

#include "edit/EditState.h"
#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/ExternalPrograms.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Printer.h"
#include "ui/main/Cam.h"
#include "bends/BendCommands.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "files/DrawingFiles.h"
#include "files/DrawingLoad.h"
#include "files/DxfImport.h"
#include "input/InputForms.h"
#include "machine/MachineForms.h"
#include "multipart/MultiPartLayout.h"
#include "shapes/ShapeCommands.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/NewDrawing.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

// A modal dialog between the menus' disabling and enabling.
void Modal(void (*show)()) {
  // The function passed in must return only when its dialog has closed. One that returned at once
  // would get the menus enabled under an open dialog.
  DisableCommandMenus();
  show();
  EnableMenus();
}

// A modeless dialog: the menus stay disabled until it closes.
void Modeless(const char* form) {
  DisableCommandMenus();
  ShowInputForm(form);
}

// The question of a whole-drawing operation, with the menus disabled around
// it whatever the answer.
void AskAndRun(const char* question, void (*run)()) {
  DisableCommandMenus();
  if (AskYesNo(question)) {
    SetBusy(true);
    run();
    SetBusy(false);
  }
  EnableMenus();
}

// Returns true when the split has run and the caller may go on, false when the user cancels. On
// false the menus have not been touched. On true they are left disabled, so the caller must go on
// to a step that enables them or to a form that takes over. Cancel is the default button, so Enter
// alone does not split anything.
bool SplitAssociativeFirst(const char* question) {
  platform::Beep();
  const int answer = platform::MsgBox(std::string(question) + "\n\nSplit Associative Tooling & Continue ?",
                                      platform::MsgOkCancel | platform::MsgQuestion | platform::MsgDefaultButton2);
  if (answer != platform::AnswerOk) return false;
  DisableCommandMenus();
  SetBusy(true);
  SplitAllAssociativeTooling();
  SetBusy(false);
  return true;
}

}  // namespace

// File.
void ClearItemClick(int) {
  DisableCommandMenus();
  // A refusal here comes before anything of the drawing has changed, so enabling the menus is all
  // there is to undo.
  if (!ConfirmDrawingSaved()) {
    EnableMenus();
    return;
  }
  // Must come before the replacement, while SheetScan still holds the reposition offset of the
  // drawing being given up.
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  ReplaceWithNewDrawing("");
  // Built when a snap first needs them.
  MarkSnapFilesStale(1, 3);
  Redraw(-1);
  ShowCurrentStatus();
  EnableMenus();
}

void FileItemClick(int index) {
  DisableCommandMenus();
  if (index == 1)
    ShowLoadForm();
  else
    ShowSaveForm("Save Drawing");
  EnableMenus();
}

void DXFItemClick(int index) { Modal(index == 1 ? ShowImportForm : ShowExportForm); }

void SpecialToolItemClick(int index) {
  DisableCommandMenus();
  if (index == 1) ShowSaveForm("Save Tool");
  EnableMenus();
}

void PrintItemClick(int index) {
  switch (index) {
    case 1: PrintDrawing(); break;
    case 2: ShowPrintOptions(); break;
    case 3: platform::Printer::Instance().ShowSetup(); break;
    default: break;
  }
}

// Geometry.
void SheetItemClick(int index) {
  if (index == 1)
    Modal(ShowSheetForm);
  else {
    // Unlike the sheet form, the offset form is opened with the menus left disabled when this
    // handler returns.
    DisableCommandMenus();
    ShowOffsetForm();
  }
}
void BendItemClick(int) { Modeless("BendForm"); }
void MoveItemClick(int index) { Modeless(index == 1 ? "CMoveForm" : "PMoveForm"); }
void PunchItemClick(int index) { Modeless(index == 1 ? "CPunchForm" : "PPunchForm"); }
void LinePatternItemClick(int index) { Modeless(index == 1 ? "CLnPtnForm" : "PLnPtnForm"); }
void GridPatternItemClick(int) { Modeless("GridPtnForm"); }
void ArcPatternItemClick(int) { Modeless("PArcPtnForm"); }
void LineProfileItemClick(int index) { Modeless(index == 1 ? "CLineForm" : "PLineForm"); }
void ArcProfileItemClick(int index) {
  // The blank entry at 0 lets the menu index, which counts from 1, be used directly: index 2 opens
  // "EPArcForm". Any other index returns without disabling the menus, as Modeless is then not
  // reached.
  static const char* kForms[] = {"", "PArcForm", "EPArcForm", "TPArcForm"};
  if (index >= 1 && index <= 3) Modeless(kForms[index]);
}
void ShapeItemClick(int index) {
  static const char* kForms[] = {"",          "CircleForm",    "SingleDForm",  "DoubleDForm",
                                 "ObroundForm", "RadRectForm", "RectangleForm", "CustShpForm"};
  if (index >= 1 && index <= 7) Modeless(kForms[index]);
}

// Machine.
void ClampsItemClick(int) {
  DisableCommandMenus();
  ShowClampsForm();
}
void RepositionItemClick(int index) {
  DisableCommandMenus();
  if (index == 1)
    ShowRepositionForm();
  else
    ShowFlipForm();
}
void MachineItemClick(int index) {
  static const std::int16_t kCodes[] = {0, 321, 311, 312};
  if (index < 1 || index > 3) return;
  DisableCommandMenus();
  // Indexes 2 and 3 open the same form, so the code set beforehand, 311 or 312, is what tells the
  // two commands apart.
  MainSession.CommandCode = kCodes[index];
  ShowInputForm(index == 1 ? "StopForm" : "DwellForm");
}

// Modify.
void RundoItemClick(int index) { UndoOrRedo(static_cast<std::int16_t>(index)); }

void PathItemClick(int) {
  std::int32_t first = 0;
  // Record 1 is the header, so the search starts at 2. The variable first is also the found flag,
  // as 0 is no record number here. If record 3 is the first that fits, first becomes 3 and the
  // loop ends at its next test. A record that cannot be read is passed over.
  for (std::int32_t n = 2; n <= MainSession.RecordCount && first == 0; ++n) {
    core::EntityRecord r;
    if (ReadMainRecord(n, r) && r.Type <= core::TypeMultiPart) first = n;
  }
  // Nothing suitable was found. The menus are still enabled at this point, so the handler can
  // simply return.
  if (first == 0) {
    platform::Beep();
    return;
  }
  MainSession.PathEntity = first;
  DisableCommandMenus();
  ShowPathForm();
}

void TidyGeomItemClick(int) {
  DisableCommandMenus();
  const int answer = platform::MsgBox("Tidy Geometry ?", platform::MsgYesNo | platform::MsgQuestion | platform::MsgDefaultButton1);
  if (answer != platform::AnswerNo) {
    SetBusy(true);
    TidyGeometry();
    SetBusy(false);
  }
  EnableMenus();
}

void FindShapesItemClick(int) { Modal(ShowFindShapes); }

void AllPunchShapesItemClick(int) {
  DisableCommandMenus();
  if (AskYesNo("Convert All Punches to Shapes ?")) ConvertPunchesToShapes(/*markedOnly=*/false);
  EnableMenus();
}

void CreatePatternItemClick(int index) {
  if (index < 1 || index > 3) return;
  DisableCommandMenus();
  // Indexes 1 to 3 become the codes 65 to 67, so index 2 gives 66. The code is set before the form
  // opens.
  MainSession.CommandCode = static_cast<std::int16_t>(64 + index);
  ShowCreateCycleForm();
}

void TrimItemClick(int) {
  // With the header as record 1, fewer than two records means there is no entity to trim.
  if (MainSession.RecordCount < 2) {
    platform::Beep();
    return;
  }
  DisableCommandMenus();
  ShowTrimForm();
}

void CornerItemClick(int index) {
  // Three records, the header and two more, are the least that can hold two entities to make a
  // corner.
  if (MainSession.RecordCount < 3) {
    platform::Beep();
    return;
  }
  EditCommand.CornerOption = static_cast<std::int16_t>(index);
  DisableCommandMenus();
  ShowCornerForm();
}

void SplitShapesItemClick(int index) {
  switch (index) {
    case 1: AskAndRun("Split All Associative Tooling ?", SplitAllAssociativeTooling); break;
    case 2: AskAndRun("Split All Custom Shapes ?", SplitAllCustomShapes); break;
    case 3: AskAndRun("Split All Shapes ?", SplitAllShapes); break;
    default: break;
  }
}
void SplitMultItemClick(int) { AskAndRun("Split All Multi-Part Grids ?", SplitAllMultiPartGrids); }
void ExplodeItemClick(int) { AskAndRun("Explode All Parts / Multi-Parts ?", ExplodeAllMultiParts); }

void SortToolsItemClick(int) {
  if (MainSession.RecordCount < 2) {
    platform::Beep();
    return;
  }
  // The question is put only when there is associative tooling. After a split the menus are
  // already disabled; Modal disables them again and enables them once the sort form has closed.
  if (HasAssociativeTooling("") && !SplitAssociativeFirst("All Associative Tooling Must Be Split For Sorting !"))
    return;
  Modal(ShowSortForm);
}

void ReorderItemClick(int) {
  if (MainSession.RecordCount < 2) {
    platform::Beep();
    return;
  }
  // The split is demanded only when PunchMachine is set and ProfilerPresent is 0. Otherwise the
  // reorder form opens with the associative tooling left whole.
  if (Machine.PunchMachine != 0 && Machine.ProfilerPresent == 0 && HasAssociativeTooling("") &&
      !SplitAssociativeFirst("All Associative Tooling Must Be Split For Reordering !"))
    return;
  DisableCommandMenus();
  ShowReorderForm();
}

void MultipartItemClick(int) {
  if (Drawing.MultiPartSheet != 0) return;
  core::EntityRecord header;
  // The refusals below all come before the menus are disabled or any command state is changed, so
  // each can warn and return.
  ReadMainRecord(1, header);
  if (header.Params[7] > 0 || header.Params[8] > 0) {
    Warn("Part Must Be Without Clamps\nTo Be Multi-Parted !");
    return;
  }
  if (SheetScan.RepositionRangeIndex > 0) {
    Warn("Part Must Be Without Repositions\nTo Be Multi-Parted !");
    return;
  }
  // A part counts as saved when it has a job path and DrawingSaved is not 0. A drawing with the
  // header alone passes this test; if it has no job path either, the part form below asks for the
  // part.
  if (MainSession.RecordCount >= 2 && (Drawing.JobPath.empty() || Drawing.DrawingSaved == 0)) {
    Warn("Part Must be Saved !");
    return;
  }
  bool chosen = false;
  if (!Drawing.JobPath.empty()) {
    Drawing.PartName = Drawing.JobName;
    // With the sub-folder "A" and the job "B" this gives "A\B", the form in which the entity's
    // text keeps the part. The full stem puts the root and the machine folder in front; no
    // separator is added between those two, so the settings must supply it.
    Drawing.PartRelativePath = Config.JobSubDir + "\\" + Drawing.PartName;
    Drawing.PartPathStem = Config.JobsRoot + Machine.MachineFolder + "\\" + Drawing.PartRelativePath;
    // The drawing is the part: a cancel flag left set before the command
    // (an Escape on the canvas) does not end it.
    HelperFlags.CancelFlag = 0;
    chosen = true;
  } else {
    chosen = ShowPartForm();
  }
  MainSession.EditingExisting = 0;
  MainSession.PickedEntity = 0;
  MainSession.InputMode = 0;
  ClearSheetTransform();
  // Clearing comes first, since it would wipe the fields set below.
  core::ClearEntity(Command.CurrentEntity);
  Command.CurrentEntity.Type = core::TypeMultiPart;
  Command.CurrentEntity.Name = "Multi-Part";
  Command.CurrentEntity.Text = Drawing.PartRelativePath;
  Command.CurrentEntity.TypeOption = 1;
  DisableCommandMenus();
  // A cancelled part form ends the command only here, after the current entity has been reset.
  // Clearing the flag keeps the cancel from carrying over into a later command.
  if (!chosen) {
    HelperFlags.CancelFlag = 0;
    EnableMenus();
    return;
  }
  ShowMultiPart();
}

void AddPartItemClick(int) {
  DisableCommandMenus();
  if (!ShowPartForm()) {
    HelperFlags.CancelFlag = 0;
    EnableMenus();
    return;
  }
  DisableCommandMenus();
  MainSession.PickedEntity = 0;
  MainSession.InputMode = 0;
  // The multi-part command also clears the sheet transform and sets TypeOption to 1. Here the
  // transform is left alone and TypeOption stays as the clearing leaves it.
  core::ClearEntity(Command.CurrentEntity);
  Command.CurrentEntity.Type = core::TypeMultiPart;
  Command.CurrentEntity.Name = "Multi-Part";
  Command.CurrentEntity.Text = Drawing.PartRelativePath;
  ShowAddPart();
}

void ModBendItemClick(int index) {
  // Both items need at least one active bend. The warning comes before the menus are disabled.
  if (CountActiveBends("") <= 0) {
    Warn("There are No Active Bends in the Current Job !");
    return;
  }
  DisableCommandMenus();
  if (index == 1) {
    if (AskYesNo("Deactivate All Bends ?")) {
      SetBusy(true);
      DeactivateAllBends();
      SetBusy(false);
    }
  } else if (AskYesNo("Adjust for Bend Allowances ?")) {
    SetBusy(true);
    AdjustForBendAllowances(0);
    // Set only after the adjustment has run, so answering No leaves the flag as it was.
    Drawing.BendAllowancesInForce = -1;
    SetBusy(false);
  }
  EnableMenus();
}

// Info: the work drawing's companion files in the text editor.
void InfoItemClick(int index) {
  static const char* kExtensions[] = {"", ".inf", ".nrp", ".prt", ".rpt"};
  if (index < 1 || index > 4) return;
  // The stem carries no extension, so index 2 opens the work drawing's ".nrp" file. Through the
  // callback the main window can be hidden and shown again around the editor.
  OpenInEditor(Work.DrawMainStem + kExtensions[index], -1, -1, [](bool visible) {
    if (visible)
      Cam().Show();
    else
      Cam().Hide();
  });
}

// Options: the turret items.
void TurretItemClick(int index) {
  if (index == 2) {
    if (Machine.PunchMachine != 0 && Drawing.ActiveTurret.Number >= 0) ShowTurretView();
    return;
  }
  // Item 1 works as a switch. Unchecked, it opens the selection and gets its check mark only if a
  // turret number above 0 comes back. Already checked, or with nothing chosen, it falls through to
  // the reset below, which removes the mark and clears the number and description together.
  platform::Menu* item = CamMenu("TurretItem", 1);
  if (item && !item->Checked()) {
    Modal(ShowTurretSelect);
    if (Drawing.ActiveTurret.Number > 0) {
      item->SetChecked(true);
      return;
    }
  }
  if (item) item->SetChecked(false);
  Drawing.ActiveTurret.Number = 0;
  Drawing.ActiveTurret.Description.clear();
}

void ColourItemClick(int) {
  // The colour dialog is modal, so the menus stay disabled until it has closed and can be enabled
  // straight after the call.
  DisableCommandMenus();
  ShowColourSettings();
  EnableMenus();
}

// The Transform and Tooling menu commands on the marked entities. Most hand
// an item code to the editing commands; compensation, punches to shapes and
// the settings numbers are carried out here.

#include <cstdint>
#include <functional>

#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas_core/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "machine/MachineForms.h"
#include "multipart/MultiPartLayout.h"
#include "shapes/ShapeCommands.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/Undo.h"

namespace {

bool AnyMarked() {
  if (MainSession.MarkedCount > 0) return true;
  WarnNothingMarked();
  return false;
}

bool SheetRecord(const core::EntityRecord& r) {
  return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate;
}

bool ShapeType(std::int16_t type) { return type >= core::TypeCircle && type <= core::TypeRectangle; }

bool ConvertibleLetter(const core::EntityRecord& r) {
  const std::string letter = r.Tool.Letter.Str();
  return letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'H';
}

// Compensation of the marked profiles (shapes false) or shapes (true).
void SetMarkedCompensation(int index, bool shapes) {
  DisableCommandMenus();
  if (AskYesNo(shapes ? "Set Compensation For Marked Shapes ?" : "Set Compensation For Marked Profiles ?")) {
    const auto side = static_cast<std::int16_t>(index - 2);
    RewriteDrawing([&](std::int32_t n, core::EntityRecord& r) {
      const bool wanted = r.MarkFlag != 0 &&
                          (shapes ? ShapeType(r.Type)
                                  : r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile);
      if (!wanted) return false;
      DrawEntity(CanvasWindow::Main, n, r, 0);
      const bool changed = shapes ? SetShapeCompensation(r, side) : SetProfileCompensation(r, side);
      if (changed) {
        r.MarkFlag = 0;
        --MainSession.MarkedCount;
        WriteMainRecord(n, r);
      }
      DrawEntity(CanvasWindow::Main, n, r, 1);
      return changed;
    });
  }
  EnableMenus();
}

// Whether the conversion takes the punch: tooled, on a punch station, with
// a letter that becomes a shape (any letter while associative tooling is in
// use).
bool ConversionTakes(const core::EntityRecord& r) {
  return r.Type == core::TypePunch && r.Tool.Tooled != 0 && r.Tool.StationType > 9 &&
         (ConvertibleLetter(r) || View.UseAssociativeTooling != 0);
}

// The marked single punches, and those of them the conversion takes:
// patterns and shapes do not become shapes.
struct MarkedPunches {
  std::int32_t Punches = 0;
  std::int32_t Taken = 0;
};
MarkedPunches CountMarkedPunches() {
  MarkedPunches marked;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r) || r.MarkFlag == 0 || r.Type != core::TypePunch) continue;
    ++marked.Punches;
    if (ConversionTakes(r)) ++marked.Taken;
  }
  return marked;
}

}  // namespace

void RewriteDrawing(const std::function<bool(std::int32_t, core::EntityRecord&)>& visit) {
  SetBusy(true);
  SaveUndoState(-1);
  if (!workfiles::LastSaveSucceeded()) {
    // Not made without its undo step ("Disk Error !" said).
    SetBusy(false);
    return;
  }
  BuildSheetTransform();
  bool changed = false;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    if (visit(n, r)) changed = true;
    if (SheetRecord(r)) PopFlipRotate(n, r);
  }
  // A rewritten record makes the drawing differ from its saved file.
  if (changed) Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  SetBusy(false);
}

std::int32_t ConvertPunchesToShapes(bool markedOnly) {
  bool notWritable = false, ran = false;
  std::int32_t converted = 0;
  RewriteDrawing([markedOnly, &notWritable, &ran, &converted](std::int32_t n, core::EntityRecord& r) {
    ran = true;
    if (markedOnly && r.MarkFlag == 0) return false;
    if (!ConversionTakes(r)) return false;
    DrawEntity(CanvasWindow::Main, n, r, 0);
    // Only a punch that became a shape is rewritten; one the library could
    // not take stays as it was. A converted punch keeps its mark: the
    // marked shapes are the punches the command was given.
    const bool shape = PunchToShape(r, View.UseAssociativeTooling, &notWritable);
    if (shape) {
      WriteMainRecord(n, r);
      ++converted;
    }
    DrawEntity(CanvasWindow::Main, n, r, 1);
    return shape;
  });
  if (notWritable) Warn(kShapeLibraryNotWritable);
  return ran ? converted : -1;
}

void TransformItemClick(int index) { RunTransformCommand(static_cast<std::int16_t>(index)); }
void TReverseItemClick(int) { ReverseMarkedEntities(0); }
void TReverseXYItemClick(int index) { ReverseMarkedEntities(static_cast<std::int16_t>(index)); }
void TProfileCompItemClick(int index) {
  if (AnyMarked()) SetMarkedCompensation(index, false);
}
void TShapeCompItemClick(int index) {
  if (AnyMarked()) SetMarkedCompensation(index, true);
}
void TransInsertItemClick(int) { RunTransformCommand(11); }
// Segment (1) and split (2) of the marked entities go to the transform
// command; the multi-part items (3 split grids, 4 explode) are carried out
// here with the multi-part routines.
void TransSplitItemClick(int index) {
  if (index == 1 || index == 2) {
    RunTransformCommand(static_cast<std::int16_t>(12 + index));
    return;
  }
  if ((index != 3 && index != 4) || !AnyMarked()) return;
  // A No changes nothing: the drawing stays as saved as it was.
  if (!AskYesNo(index == 3 ? "Split Marked Multi-Part Grids ?" : "Explode Marked Parts / Multi-Parts ?")) return;
  DisableCommandMenus();
  SetBusy(true);
  const bool changed = index == 3 ? SplitMarkedMultiPartGrids() : ExplodeMarkedMultiParts();
  SetBusy(false);
  EnableMenus();
  ScanSheetTo(MainSession.RecordCount);
  BuildToolsInUse();
  CurrentPointToLastRecord();
  ShowCurrentStatus();
  // A command that changed nothing (its checkpoint or its drawing could not
  // be written, "Disk Error !" said) leaves the drawing saved.
  if (changed) Drawing.DrawingSaved = 0;
}
void TransDeleteItemClick(int) { RunTransformCommand(18); }
void ToolingItemClick(int index) { RunToolingCommand(static_cast<std::int16_t>(index)); }
void ConvBendItemClick(int index) { RunTransformCommand(static_cast<std::int16_t>(30 + index)); }
void AttachBendItemClick(int) { RunTransformCommand(33); }

void DefineShapeItemClick(int) {
  if (AnyMarked()) ShowShapeManualForm();
}

void MicroTagsItemClick(int) {
  if (!AnyMarked()) return;
  DisableCommandMenus();
  ShowMicroTagForm();
  EnableMenus();
}

void MachFunctionItemClick(int) {
  if (!AnyMarked()) return;
  DisableCommandMenus();
  ShowMachFuncForm();
  EnableMenus();
}

void DoubleHitsItemClick(int) {
  if (!AnyMarked()) return;
  DisableCommandMenus();
  RemoveDoubleHits();
  EnableMenus();
}

void TransPunchShapeItemClick(int) {
  if (!AnyMarked()) return;
  // Told before the question: a Yes would convert nothing.
  const MarkedPunches marked = CountMarkedPunches();
  if (marked.Punches == 0) {
    Warn("No Single Punches Are Marked !");
    return;
  }
  if (marked.Taken == 0) {
    Warn("No Marked Punch Can Become A Shape !");
    return;
  }
  DisableCommandMenus();
  if (AskYesNo("Convert Marked Punches to Shapes ?")) {
    // The marked punches that stayed punches (untooled, on a profile head,
    // of a letter that does not convert, or refused by the library) are
    // counted for the user.
    const std::int32_t converted = ConvertPunchesToShapes(/*markedOnly=*/true);
    const std::int32_t left = converted < 0 ? 0 : marked.Punches - converted;
    if (left == 1) Warn("1 Marked Punch Did Not Become A Shape !");
    if (left > 1) Warn(std::to_string(left) + " Marked Punches Did Not Become Shapes !");
  }
  EnableMenus();
}

void SettingsItemClick(int index) {
  if (!AnyMarked()) return;
  DisableCommandMenus();
  bool chosen = false;
  const std::int32_t number = RunToolSettings(index == 1 ? kPunchSettingsRequest : kProfileSettingsRequest, 1, -1,
                                              Cam().Find("Draw"), chosen);
  // Without an answer of the settings program (none, one that could not
  // start, or a request that could not be written, said) nobody chose a
  // number: nothing is written and no undo step is taken.
  if (!chosen) {
    EnableMenus();
    return;
  }
  SetBusy(true);
  SaveUndoState(-1);
  if (!workfiles::LastSaveSucceeded()) {
    // Not made without its undo step ("Disk Error !" said).
    SetBusy(false);
    EnableMenus();
    return;
  }
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    if (r.Tool.Letter == " " || r.Type >= core::TypeMultiPart || r.Tool.Tooled == 0 || r.MarkFlag == 0) continue;
    const bool u = r.Tool.Letter == "U";
    const bool p = r.Tool.Letter == "P";
    const bool change = u || (index == 2 ? p : !p);
    if (!change) continue;
    DrawEntity(CanvasWindow::Main, n, r, 0);
    r.MarkFlag = 0;
    --MainSession.MarkedCount;
    if (u) {
      SetLibraryToolingSettings(r, static_cast<std::int16_t>(index), number);
    } else {
      r.Tool.SettingsNumber = number;
      if (index == 1 && r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = number;
    }
    WriteMainRecord(n, r);
    DrawEntity(CanvasWindow::Main, n, r, 1);
  }
  SaveRestoreCopy();
  SetBusy(false);
  EnableMenus();
}

// The pop-up Tooling command on a picked entity: the tooling dialog of its
// type (or the associative tooling window) and the write-back of the
// result, with the pierce punch of a profile-cut entity made a Punch of its
// own just before it and the straight leads of a shape set to its angle.

#include <cmath>

#include "canvas/CommandKeys.h"
#include "canvas/RecordHelpers.h"
#include "canvas/RecordMoves.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "render/SheetFurniture.h"
#include "input/InputLinks.h"
#include "tooling/PopupTooling.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolingLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

namespace {

enum class DialogKind { None, Profile, Shape, Pattern, Associative };

struct PopupRow {
  std::int16_t Type;
  const char* Form;     // its tooling dialog
  const char* ModeTag;  // the associative tooling window's tag, "" for none
  DialogKind Kind;
};

constexpr PopupRow kPopupRows[] = {
    {core::TypeLineProfile, "LineTol", "", DialogKind::Profile},
    {core::TypeArcProfile, "ArcTol", "", DialogKind::Profile},
    {core::TypeCircle, "CircTol", "PUTool-Circle", DialogKind::Shape},
    {core::TypeSingleD, "SngldTol", "PUTool-SingleD", DialogKind::Shape},
    {core::TypeDoubleD, "DbldTol", "PUTool-DoubleD", DialogKind::Shape},
    {core::TypeObround, "ObrndTol", "PUTool-Obround", DialogKind::Shape},
    {core::TypeRadRect, "RdRctTol", "PUTool-RadRect", DialogKind::Shape},
    {core::TypeRectangle, "RectTol1", "PUTool-Rectangle", DialogKind::Shape},
    {core::TypeCustomShape, "", "PUTool-Custom", DialogKind::Associative},
    {core::TypePunch, "PtnTol", "", DialogKind::Pattern},
    {core::TypeLinePattern, "PtnTol", "", DialogKind::Pattern},
    {core::TypeGridPattern, "PtnTol", "", DialogKind::Pattern},
    {core::TypeArcPattern, "PtnTol", "", DialogKind::Pattern},
};

const PopupRow* RowOf(std::int16_t type) {
  for (const PopupRow& row : kPopupRows)
    if (row.Type == type) return &row;
  return nullptr;
}

// The picked record as read, kept while the command runs.
core::EntityRecord& PickedAsRead() {
  static core::EntityRecord record;
  return record;
}

void MakePiercePunch(core::EntityRecord& punch, const core::EntityRecord& e, double x, double y) {
  if (e.LeadIn.Flag == 0 || e.Pierce.Tooled == 0) return;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  punch.Name = "Punch";
  punch.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  core::CopyToolingBlock(e.Pierce, punch.Tool);
  core::UpdateEntity(punch);
}

}  // namespace

void SettleProfileLeads(core::EntityRecord& e, core::EntityRecord& punch) {
  double x = e.Points[1].X, y = e.Points[1].Y;
  const int kind = std::abs(e.LeadIn.Kind);
  double x2, y2, length, angle;
  if (kind == 1) {
    core::ProfileLeadLine(1, e, x, y, x2, y2, length, angle);
  } else if (kind == 2 || kind == 3) {
    double cx, cy, radius, start, sweep;
    core::LeadArcGeometry(View.DxfExportActive, 1, e, cx, cy, radius, start, sweep, x, y, x2, y2);
  }
  MakePiercePunch(punch, e, x, y);
  e.LeadIn.Flag = 0;
  core::ClearToolingBlock(e.Pierce);
}

void SettleShapeLeads(core::EntityRecord& e, core::EntityRecord& punch) {
  double offset = 0;
  switch (e.Type) {
    case core::TypeSingleD: offset = e.CompSide > 0 ? 45 : 225; break;
    case core::TypeDoubleD: offset = e.CompSide > 0 ? 315 : 135; break;
    default: offset = e.CompSide > 0 ? 0 : 180; break;
  }
  const bool fullSize = e.Type == core::TypeCircle || e.Type == core::TypeSingleD || e.Type == core::TypeDoubleD;
  const double limit = fullSize ? e.Params[1] : std::abs(e.Params[1]) / 2;
  auto settle = [&](core::LeadBlock& lead) {
    lead.Angle = static_cast<float>(core::NormaliseAngle(e.Params[10] + offset));
    // Outside the shape a lead has room; inside it may not pass the centre.
    if (e.CompSide <= 0 && lead.Length > limit) lead.Length = static_cast<float>(limit);
  };
  if (std::abs(e.LeadIn.Kind) == 1) {
    settle(e.LeadIn);
    double x, y, x2, y2, length, angle;
    core::ShapeLeadLine(1, e, x, y, x2, y2, length, angle);
    MakePiercePunch(punch, e, x, y);
  }
  e.LeadIn.Flag = 0;
  core::ClearToolingBlock(e.Pierce);
  if (std::abs(e.LeadOut.Kind) == 1) settle(e.LeadOut);
}

void EndPopupTooling() {
  MainSession.ApplyFlag = 0;
  MainSession.PickedEntity = 0;
  MainSession.EditingExisting = 0;
  MainSession.InputMode = 1;
  core::ClearEntity(MainSession.PickedCopy);
  core::ClearEntity(Command.CurrentEntity);
  ScanSheetTo(MainSession.RecordCount);
  DrawLimits(SheetScan.RepositionOffset, -1);
  DrawClamps(-999, SheetScan.RepositionOffset, -1);
  EndInput();
}

void WritePopupTooling(const core::EntityRecord& punch) {
  const std::int32_t picked = MainSession.PickedEntity;
  const core::EntityRecord& asRead = PickedAsRead();
  if (Command.CurrentEntity.Tool.Tooled == 0) {
    SessionDrawEntity(MainSession, picked, asRead, 1);
    return;
  }
  SessionDrawEntity(MainSession, picked, asRead, 0);
  core::EntityRecord rewritten;
  core::CopyEntity(Command.CurrentEntity, rewritten);
  core::UpdateEntity(rewritten);
  SaveUndoState(/*clearRedo=*/-1);
  WriteMainRecord(picked, rewritten);
  std::int32_t drawnAt = picked;
  if (punch.Type == core::TypePunch && punch.Tool.Tooled != 0) {
    core::CopyToolingBlock(punch.Tool, Material.DefaultPierceTool);
    AppendEntityRecord(punch);
    // The pierce hit comes just before the profile it pierces.
    MoveRecord(MainSession.RecordCount, picked);
    SessionDrawEntity(MainSession, picked, punch, 1);
    drawnAt = picked + 1;
  }
  SaveRestoreCopy();
  Drawing.DrawingSaved = 0;
  SessionDrawEntity(MainSession, drawnAt, rewritten, 1);
}

void PopupToolEntity() {
  const std::int32_t picked = MainSession.PickedEntity;
  if (picked < 2 || picked > MainSession.RecordCount) {
    EndPopupTooling();
    return;
  }
  core::EntityRecord punch;
  core::ClearEntity(punch);
  core::EntityRecord& asRead = PickedAsRead();
  ReadMainRecord(picked, asRead);
  core::CopyEntity(asRead, MainSession.PickedCopy);
  core::CopyEntity(asRead, Command.CurrentEntity);
  MainSession.EditingExisting = -1;
  if (asRead.Tool.Tooled != 0) {
    MainSession.InputMode = 4;
    MainSession.ApplyFlag = 0;
  } else {
    MainSession.InputMode = 3;
    MainSession.ApplyFlag = -1;
  }

  const PopupRow* row = RowOf(asRead.Type);
  if (row == nullptr) {
    EndPopupTooling();
    return;
  }
  const bool associative =
      row->Kind == DialogKind::Associative ||
      (row->Kind == DialogKind::Shape && View.UseAssociativeTooling != 0 &&
       (asRead.Tool.Tooled == 0 || asRead.Tool.Letter == "U"));
  if (associative) {
    if (ToolingLinks.ShowITooling && InputLinks.ToolInAssociativeWindow) {
      // The same wait as every opener's: the window's closing hands the
      // shape back in Command.CurrentEntity, and the command goes on here.
      InputLinks.ToolInAssociativeWindow(MainSession, row->ModeTag);
      ReturnPopupTooling();
      return;
    }
    ReachUnbuilt("ITooling");
    SessionDrawEntity(MainSession, picked, asRead, 1);
    EndPopupTooling();
    return;
  }

  const std::int16_t savedCode = MainSession.CommandCode;
  if (row->Kind == DialogKind::Pattern) MainSession.CommandCode = asRead.Type;
  const ToolingResult result = ShowToolingForm(row->Form);
  MainSession.CommandCode = savedCode;

  if (result == ToolingResult::Accepted) {
    core::EntityRecord& e = Command.CurrentEntity;
    if (e.Tool.Letter == "P") {
      if (row->Kind == DialogKind::Profile) SettleProfileLeads(e, punch);
      if (row->Kind == DialogKind::Shape) SettleShapeLeads(e, punch);
    }
    WritePopupTooling(punch);
  } else {
    SessionDrawEntity(MainSession, picked, asRead, 1);
  }
  EndPopupTooling();
}

void ReturnPopupTooling() {
  if (Command.CurrentEntity.Tool.Tooled != 0) {
    core::EntityRecord none;
    core::ClearEntity(none);
    WritePopupTooling(none);
  } else {
    SessionDrawEntity(MainSession, MainSession.PickedEntity, PickedAsRead(), 1);
  }
  EndPopupTooling();
  BuildToolsInUse();
}

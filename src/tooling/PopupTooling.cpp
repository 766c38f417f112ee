// The pop-up Tooling command on a picked entity: the tooling dialog of its
// type (or the associative tooling window) and the write-back of the
// result, with the pierce punch of a profile-cut entity made a Punch of its
// own just before it and the straight leads of a shape set to its angle.

#include <cmath>

#include "canvas/CommandKeys.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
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

namespace {

// The pierce punch written for the profile-cut record at n before: the
// Punch directly in front of it at the start of its old lead-in; 0 when
// there is none.
std::int32_t EarlierPiercePunch(EditSession& s, std::int32_t n, const core::EntityRecord& old) {
  if (n - 1 < 2 || !(old.Tool.Letter == "P")) return 0;
  double x = old.Points[1].X, y = old.Points[1].Y;
  const int kind = std::abs(old.LeadIn.Kind);
  double x2, y2, length, angle;
  if (old.Type == core::TypeLineProfile || old.Type == core::TypeArcProfile) {
    if (kind == 1) {
      core::ProfileLeadLine(1, old, x, y, x2, y2, length, angle);
    } else if (kind == 2 || kind == 3) {
      double cx, cy, radius, start, sweep;
      core::LeadArcGeometry(View.DxfExportActive, 1, old, cx, cy, radius, start, sweep, x, y, x2, y2);
    }
  } else if (old.Type >= core::TypeCircle && old.Type <= core::TypeRectangle) {
    if (kind != 1) return 0;
    core::ShapeLeadLine(1, old, x, y, x2, y2, length, angle);
  } else {
    return 0;
  }
  const core::EntityRecord* before = WindowRecordInPlace(s.Window, n - 1);
  if (before == nullptr || before->Type != core::TypePunch) return 0;
  return before->Points[4].X == static_cast<float>(x) && before->Points[4].Y == static_cast<float>(y) ? n - 1 : 0;
}

// Takes record n out of the window's drawing: it moves behind the last
// record (the bend links follow the records it passes) and the drawing ends
// before it; the header takes the new count.
void RemoveRecord(EditSession& s, std::int32_t n) {
  MoveRecord(s, n, s.RecordCount + 1);
  --s.RecordCount;
  s.StoredRecordCount = s.RecordCount;
  core::EntityRecord header;
  core::ClearEntity(header);
  if (ReadWindowRecord(s.Window, 1, header)) {
    header.RecordCount = s.RecordCount;
    WriteWindowRecord(s.Window, 1, header);
  }
}

}  // namespace

void WritePopupTooling(EditSession& s, const core::EntityRecord& asRead, const core::EntityRecord& punch) {
  const std::int32_t picked = s.PickedEntity;
  if (Command.CurrentEntity.Tool.Tooled == 0) {
    SessionDrawEntity(s, picked, asRead, 1);
    return;
  }
  SessionDrawEntity(s, picked, asRead, 0);
  core::EntityRecord rewritten;
  core::CopyEntity(Command.CurrentEntity, rewritten);
  core::UpdateEntity(rewritten);
  const std::int32_t earlier = EarlierPiercePunch(s, picked, asRead);
  SaveUndoState(s, /*clearRedo=*/-1);
  // Without its checkpoint ("Disk Error !" said) the tooling is not written,
  // as it could not be taken back: the entity is drawn again as it was.
  if (!workfiles::LastSaveSucceeded()) {
    SessionDrawEntity(s, picked, asRead, 1);
    return;
  }
  WriteWindowRecord(s.Window, picked, rewritten);
  std::int32_t drawnAt = picked;
  const bool pierced = punch.Type == core::TypePunch && punch.Tool.Tooled != 0;
  if (pierced) core::CopyToolingBlock(punch.Tool, Material.DefaultPierceTool);
  if (pierced && earlier != 0) {
    // The pierce punch of the old tooling takes the new one's place.
    const core::EntityRecord* old = WindowRecordInPlace(s.Window, earlier);
    if (old != nullptr) SessionDrawEntity(s, earlier, *old, 0);
    WriteWindowRecord(s.Window, earlier, punch);
    SessionDrawEntity(s, earlier, punch, 1);
  } else if (pierced) {
    AppendSessionRecord(s, punch);
    // The pierce hit comes just before the profile it pierces.
    MoveRecord(s, s.RecordCount, picked);
    SessionDrawEntity(s, picked, punch, 1);
    drawnAt = picked + 1;
  } else if (earlier != 0) {
    // The new tooling pierces no more: the old pierce punch goes.
    const core::EntityRecord* old = WindowRecordInPlace(s.Window, earlier);
    if (old != nullptr) SessionDrawEntity(s, earlier, *old, 0);
    RemoveRecord(s, earlier);
    drawnAt = picked - 1;
  }
  // The change ends on either window's drawing; one taken back at its end
  // ("Disk Error !" said, the window drawn again) leaves the old tooling.
  EndChange(s);
  if (!workfiles::LastSaveSucceeded()) return;
  if (s.CarriesDrawing) Drawing.DrawingSaved = 0;
  SessionDrawEntity(s, drawnAt, rewritten, 1);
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
    WritePopupTooling(MainSession, asRead, punch);
  } else {
    SessionDrawEntity(MainSession, picked, asRead, 1);
  }
  EndPopupTooling();
}

void ReturnPopupTooling() {
  if (Command.CurrentEntity.Tool.Tooled != 0) {
    core::EntityRecord none;
    core::ClearEntity(none);
    WritePopupTooling(MainSession, PickedAsRead(), none);
  } else {
    SessionDrawEntity(MainSession, MainSession.PickedEntity, PickedAsRead(), 1);
  }
  EndPopupTooling();
  BuildToolsInUse();
}

void EditToolingOfPickedEntity(EditSession& s) {
  core::EntityRecord punch;
  core::ClearEntity(punch);
  core::EntityRecord asRead;
  core::ClearEntity(asRead);
  const std::int32_t picked = s.PickedEntity;
  const PopupRow* row = nullptr;
  if (picked >= 2 && picked <= s.RecordCount && ReadWindowRecord(s.Window, picked, asRead)) row = RowOf(asRead.Type);
  // A type without a dialog of this window (a move, a machine function, a
  // custom shape) is left as it is and not drawn again.
  if (row != nullptr && row->Form[0] != '\0') {
    core::CopyEntity(asRead, s.PickedCopy);
    core::CopyEntity(asRead, Command.CurrentEntity);
    s.EditingExisting = -1;
    const bool tooled = asRead.Tool.Tooled != 0;
    s.InputMode = tooled ? 4 : 3;
    s.ApplyFlag = tooled ? 0 : -1;
    const std::int16_t savedCode = s.CommandCode;
    if (row->Kind == DialogKind::Pattern) s.CommandCode = asRead.Type;
    const ToolingResult result = ShowToolingForm(s, row->Form);
    s.CommandCode = savedCode;
    if (result == ToolingResult::Accepted) {
      core::EntityRecord& e = Command.CurrentEntity;
      if (e.Tool.Letter == "P") {
        if (row->Kind == DialogKind::Profile) SettleProfileLeads(e, punch);
        if (row->Kind == DialogKind::Shape) SettleShapeLeads(e, punch);
      }
      WritePopupTooling(s, asRead, punch);
    } else {
      SessionDrawEntity(s, picked, asRead, 1);
    }
  }
  s.ApplyFlag = 0;
  s.EditingExisting = 0;
  s.InputMode = 0;
  core::ClearEntity(s.PickedCopy);
  core::ClearEntity(Command.CurrentEntity);
}

// Delete, the bend line conversions and the reversal of the marked entities
// of the main drawing, and the ending the Transform menu's items share.
#include "edit/MarkedCommands.h"

#include <functional>
#include <string>
#include <vector>

#include "bends/BendCommands.h"
#include "canvas/CommandMenus.h"
#include "canvas_core/RecordMoves.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/Rounding.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/RecordRewrite.h"
#include "edit/Transform.h"
#include "bends/BendForms.h"
#include "platform/Dialogs.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kErase = 0;
constexpr std::int16_t kDraw = 1;

bool SheetRecord(const EntityRecord& r) { return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate; }

// The destructive questions: Yes and No, No the default.
bool Ask(const std::string& text) {
  return platform::MsgBox(text, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2,
                          "Strovane") == platform::AnswerYes;
}

void Busy(bool on) {
  HostSetPointers(CanvasWindow::Main, on ? Pointer::Hourglass : Pointer::Default,
                  on ? Pointer::Hourglass : Pointer::Crosshair);
}

void EnableMenus() {
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}

void Draw(std::int32_t n, const EntityRecord& r, std::int16_t mode) { DrawEntity(CanvasWindow::Main, n, r, mode); }

void Unmark(EntityRecord& r) {
  r.MarkFlag = 0;
  --MainSession.MarkedCount;
}

bool Checkpoint() {
  SaveUndoState(-1);
  return workfiles::LastSaveSucceeded();
}

// Every entity of the main drawing in order, each in the sheet frame of its
// place; `visit` returns true when it changed the record.
bool ForEachEntity(const std::function<bool(std::int32_t, EntityRecord&)>& visit) {
  BuildSheetTransform();
  bool changed = false;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    if (visit(n, r)) changed = true;
    if (SheetRecord(r)) PopFlipRotate(n, r);
  }
  return changed;
}

void CommonEnding() {
  ScanSheetTo(MainSession.RecordCount);
  BuildToolsInUse();
  EntityRecord last;
  ReadMainRecord(MainSession.RecordCount, last);
  double x = 0, y = 0;
  core::GetEntityEndPoint(last, x, y, 3);
  MainSession.CurrentX = static_cast<float>(x);
  MainSession.CurrentY = static_cast<float>(y);
  MainSession.LastPathX = MainSession.CurrentX;
  MainSession.LastPathY = MainSession.CurrentY;
  ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
}

// Delete: the marked records go, and with a marked multi-part the members
// of its group that follow it; the records after them close up.
void DeleteMarked() {
  if (!Ask("Delete Marked Entities ?")) return;
  Busy(true);
  if (!Checkpoint()) {
    Busy(false);
    return;
  }
  platform::RecordFile& file = WorkFileOf(MainSession);
  RecordRewrite rewrite(workfiles::ReadRecord(file, 1), static_cast<std::size_t>(MainSession.RecordCount));
  bool groupDeleted = false, inDeletedGroup = false;
  std::int16_t deletedGroup = 0;
  std::vector<std::int16_t> bends;  // the association files that go with the delete
  BuildSheetTransform();
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const EntityRecord r = workfiles::ReadRecord(file, n);
    if (r.MarkFlag != 0) {
      if (r.Type == core::TypeMultiPart) {
        deletedGroup = r.TypeOption;
        inDeletedGroup = groupDeleted = true;
      }
      if (r.Type == core::TypeBendLine) bends.push_back(r.TypeOption);
      rewrite.Drop(n);
      Draw(n, r, kErase);
    } else if (r.Type == core::TypeMultiPart) {
      inDeletedGroup = false;
      rewrite.Keep(n, r);
    } else if (inDeletedGroup && IsMultiPartMember(r, deletedGroup)) {
      rewrite.Drop(n);
    } else {
      rewrite.Keep(n, r);
    }
    if (SheetRecord(r)) PopFlipRotate(n, r);
  }
  const bool written = WriteRewrite(MainSession, rewrite);
  if (written) {
    for (const std::int16_t bend : bends) DeleteBendAssociationFile(bend);
    MainSession.MarkedCount = 0;
    SaveRestoreCopy();
  } else {
    DiscardUndoState(MainSession);
  }
  // A multi-part's members were not erased one by one; a delete that could
  // not be written (a full disk, said already) shows the drawing as it was.
  if (groupDeleted || !written)
    SessionRedraw(MainSession, -1);
  else
    DrawSheet(CanvasWindow::Main);
  Busy(false);
}

// Bend lines to line profiles: each marked bend line loses its bend, its
// adjust options and its association file; every marked record is unmarked.
// False when the association file could not be removed (a full disk).
bool BendLinesToProfiles(EntityRecord& r) {
  const bool removed = DeactivateBend(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.TypeOption = 0;
  r.Params[6] = 0;   // die radius
  r.Params[12] = 0;  // bend angle
  r.Params[14] = 0;  // adjust angle
  core::UpdateEntity(r);
  return removed;
}

// Line profiles to bend lines: untooled, under the next free bend number,
// bent 90 degrees, active, with the bend position adjusted, and a line lying
// along an axis adjusting the sheet size across it.
bool ProfileToBendLine(EntityRecord& r) {
  r.Params[3] = 0;
  r.Params[4] = 0;
  r.CompSide = 0;
  r.EndComp = 0;
  core::ClearToolingBlock(r.Tool);
  core::ClearToolingBlock(r.Pierce);
  core::ClearLeadBlock(r.LeadIn);
  core::ClearLeadBlock(r.LeadOut);
  core::ClearAttachedFunction(r);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = NextBendNumber();
  r.Params[6] = 0;
  r.Params[14] = 0;
  r.IntParams[1] = 0;
  r.IntParams[2] = 0;
  r.Params[12] = 90;
  r.IntParams[3] = -1;
  r.IntParams[5] = -1;
  if (r.Params[1] > 0) {
    // 359.6 degrees rounds to 360, which lies along the X axis as 0 does.
    const double a =
        core::RoundHalfEven(core::NormaliseAngle(core::RoundTo(static_cast<double>(r.Params[10]), 3)));
    if (a == 0 || a == 180 || a == 360) {
      r.IntParams[2] = -1;
      r.Params[14] = 270;
    } else if (a == 90 || a == 270) {
      r.IntParams[1] = -1;
      r.Params[14] = 180;
    }
  }
  core::UpdateEntity(r);
  return true;
}

// Items 31 and 32: every marked record is unmarked, those of the converted
// type changed; the bend lines then stand first.
void ConvertMarked(const char* question, std::int16_t from, bool (*convert)(EntityRecord&)) {
  if (!Ask(question)) return;
  DisableCommandMenus();
  Busy(true);
  if (Checkpoint()) {
    bool converted = true;  // false when a file of a conversion could not go (a full disk)
    ForEachEntity([from, convert, &converted](std::int32_t n, EntityRecord& r) {
      if (r.MarkFlag == 0) return false;
      if (r.Type == from) {
        Draw(n, r, kErase);
        converted = convert(r) && converted;
      }
      Unmark(r);
      WriteMainRecord(n, r);
      Draw(n, r, kDraw);
      return true;
    });
    if (converted) {
      MoveBendsFirst();
      SaveRestoreCopy();
    } else {
      // The records and their association files go back to the checkpoint.
      DropUndoStateAfterDiskError(MainSession);
    }
  }
  Busy(false);
  EnableMenus();
}

void Segment() {
  DisableCommandMenus();
  ShowSegmentForm("Segment Marked Profiles");
  if (EditCommand.SegmentCount > 1) {
    Busy(true);
    SegmentMarkedProfiles(MainSession, EditCommand.SegmentCount);
    Busy(false);
  }
  EnableMenus();
}

void Split() {
  if (!Ask("Split Marked Entities ?")) return;
  DisableCommandMenus();
  Busy(true);
  SplitMarkedEntities(MainSession);
  Busy(false);
  EnableMenus();
}

}  // namespace

bool AnyEntitiesMarked(const EditSession& s) {
  if (s.MarkedCount > 0) return true;
  platform::Beep();
  platform::MsgBox("No Entities Are Currently Marked\nFor Transformation !",
                   platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  return false;
}

void RunMarkedEntityCommand(std::int16_t item) {
  if (!AnyEntitiesMarked(MainSession)) return;
  switch (item) {
    case 11:
      MainSession.PickedEntity = -11;
      DisableCommandMenus();
      ShowInsertForm();
      Drawing.DrawingSaved = 0;
      return;
    case 13: Segment(); break;
    case 14: Split(); break;
    case 33:
      // Attach to Bend: the marked entities are the subject of the dialog.
      MainSession.PickedEntity = -30;
      DisableCommandMenus();
      ShowBendassForm();
      return;
    case 18: DeleteMarked(); break;
    case 31:
      ConvertMarked("Convert Marked Bend Lines to Line Profiles ?", core::TypeBendLine, BendLinesToProfiles);
      break;
    case 32:
      ConvertMarked("Convert Marked Line Profiles to Bend Lines ?", core::TypeLineProfile, ProfileToBendLine);
      break;
    default: break;
  }
  CommonEnding();
  Drawing.DrawingSaved = 0;
}

void ReverseMarkedEntities(std::int16_t item) {
  if (!AnyEntitiesMarked(MainSession)) return;
  static const char* kQuestions[] = {"Reverse Marked Lines & Arcs ?", "Reverse Marked Grids & Rectangles in X ?",
                                     "Reverse Marked Grids & Rectangles in Y ?"};
  if (item < 0 || item > 2) return;
  if (!Ask(kQuestions[item])) return;
  DisableCommandMenus();
  Busy(true);
  if (Checkpoint()) {
    const bool changed = ForEachEntity([item](std::int32_t n, EntityRecord& r) {
      if (r.MarkFlag == 0) return false;
      std::function<void(EntityRecord&)> reverse;
      if (item == 0 && (r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern))
        reverse = core::ReverseLineEntity;
      else if (item == 0 && (r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern))
        reverse = core::ReverseArcEntity;
      else if (item > 0 && r.Type == core::TypeRectangle)
        reverse = [item](EntityRecord& e) { core::ReverseRectangle(e, item); };
      else if (item > 0 && r.Type == core::TypeGridPattern)
        reverse = [item](EntityRecord& e) { core::ReverseGridPattern(e, item); };
      if (!reverse) return false;
      Draw(n, r, kErase);
      reverse(r);
      Unmark(r);
      WriteMainRecord(n, r);
      Draw(n, r, kDraw);
      return true;
    });
    // A reversed entity makes the drawing differ from its saved file, from
    // the menu as from the button.
    if (changed) Drawing.DrawingSaved = 0;
    SaveRestoreCopy();
  }
  Busy(false);
  EnableMenus();
}

bool DeleteOneEntity(EditSession& s, std::int32_t n) {
  if (n < 2 || n > s.RecordCount) return false;
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) return false;
  platform::RecordFile& file = WorkFileOf(s);
  const EntityRecord picked = workfiles::ReadRecord(file, n);
  const bool multi = picked.Type == core::TypeMultiPart;
  RecordRewrite rewrite(workfiles::ReadRecord(file, 1), static_cast<std::size_t>(s.RecordCount));
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    const EntityRecord r = workfiles::ReadRecord(file, i);
    const bool member = multi && r.TypeOption == picked.TypeOption &&
                        (r.Type == core::TypeMultiPartCopy || r.Type == core::TypeAutoCutLine1 ||
                         r.Type == core::TypeAutoCutLine2);
    if (i == n || member)
      rewrite.Drop(i);
    else
      rewrite.Keep(i, r);
  }
  if (!WriteRewrite(s, rewrite)) {
    // Not written (a full disk, said already): the drawing as it was.
    DiscardUndoState(s);
    SessionRedraw(s, -1);
    return false;
  }
  if (picked.MarkFlag != 0) --s.MarkedCount;
  if (s.CarriesDrawing && picked.Type == core::TypeBendLine) DeleteBendAssociationFile(picked.TypeOption);
  if (s.CarriesDrawing) Drawing.DrawingSaved = 0;
  return true;
}

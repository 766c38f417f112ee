// Refit, rotation and flip of the whole sheet with everything on it, record
// by record in the main work file, within one undo checkpoint.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "ui/main/Cam.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

// True when the job has clamp 1 or 2 set (the message is shown).
bool ClampsRefuse(const char* what) {
  core::EntityRecord header;
  ReadMainRecord(1, header);
  if (header.Params[7] > 0 || header.Params[8] > 0) {
    Warn(std::string("Job Must Be Without Clamps\n") + what);
    return true;
  }
  return false;
}

// The start of a sheet command: false, with nothing changed and the menus
// back, when its undo checkpoint could not be written ("Disk Error !" said):
// a change that could not be taken back is not made.
bool CommonStart() {
  DisableCommandMenus();
  SetBusy(true);
  SaveUndoState(-1);
  if (workfiles::LastSaveSucceeded()) return true;
  SetBusy(false);
  EnableMenus();
  return false;
}

void CommonEnd(bool rebuildTools) {
  if (rebuildTools) BuildToolsInUse();
  MainSession.Zoomed = 0;
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  SetBusy(false);
  Redraw(-1);
}

bool TurnsAngle(const core::EntityRecord& r) {
  switch (r.Type) {
    case core::TypeMove: case core::TypeLineProfile: case core::TypeArcProfile:
    case core::TypeCircle: case core::TypeSingleD: case core::TypeDoubleD: case core::TypeObround:
    case core::TypeRadRect: case core::TypeRectangle: case core::TypeCustomShape:
    case core::TypePunch: case core::TypeLinePattern: case core::TypeGridPattern: case core::TypeArcPattern:
      return true;
    case core::TypeMultiPart: case core::TypeMultiPartCopy:
      return r.IntParams[1] * r.IntParams[2] == 1;
    default: return false;
  }
}

}  // namespace

void RefitSheetItemClick(int) {
  if (ClampsRefuse("For The Sheet To Be Refitted !")) return;
  DisableCommandMenus();
  if (!AskYesNo("Refit Sheet ?")) {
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
  // The box of the drawing starts from the first record's own box, so that
  // entities that all lie beyond 99999 or below -9999 are still found.
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    if (n == 2) {
      minX = r.Extents[1].X;
      minY = r.Extents[1].Y;
      maxX = r.Extents[2].X;
      maxY = r.Extents[2].Y;
      continue;
    }
    minX = std::min<double>(minX, r.Extents[1].X);
    minY = std::min<double>(minY, r.Extents[1].Y);
    maxX = std::max<double>(maxX, r.Extents[2].X);
    maxY = std::max<double>(maxY, r.Extents[2].Y);
  }
  double width = maxX - minX, height = maxY - minY;
  if (width <= 0) width = 100;
  if (height <= 0) height = 100;
  bool limitedX = false, limitedY = false;
  if (width > Machine.MaxSheetX) {
    width = Machine.MaxSheetX;
    limitedX = true;
  }
  if (height > Machine.MaxSheetY) {
    height = Machine.MaxSheetY;
    limitedY = true;
  }
  core::EntityRecord header;
  ReadMainRecord(1, header);
  header.Params[1] = static_cast<float>(width);
  header.Params[2] = static_cast<float>(height);
  WriteMainRecord(1, header);
  Drawing.SheetX = header.Params[1];
  Drawing.SheetY = header.Params[2];
  const double dx = 0 - minX, dy = 0 - minY;
  if (dx != 0 || dy != 0) {
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      core::EntityRecord r;
      if (!ReadMainRecord(n, r)) continue;
      const auto shift = [&](core::PointXY& p) {
        p.X = static_cast<float>(p.X + dx);
        p.Y = static_cast<float>(p.Y + dy);
      };
      for (auto& p : r.Points) shift(p);
      for (auto& p : r.Extents) shift(p);
      for (auto& p : r.ToolExtents) shift(p);
      WriteMainRecord(n, r);
    }
  }
  CommonEnd(false);
  if (limitedX && limitedY)
    Warn("Entities Exceed Maximim Sheet Size In X & Y");
  else if (limitedX)
    Warn("Entities Exceed Maximim Sheet Size In X");
  else if (limitedY)
    Warn("Entities Exceed Maximim Sheet Size In Y");
  EnableMenus();
}

void RotateSheetItemClick(int index) {
  if (index < 1 || index > 3) return;
  if (ClampsRefuse("For The Sheet To Be Rotated !")) return;
  if (!CommonStart()) return;
  core::EntityRecord header;
  ReadMainRecord(1, header);
  const double x0 = header.Params[1], y0 = header.Params[2];
  const std::int16_t grain = header.IntParams[1];
  const double angle = 90.0 * index;
  double offsetX = 0, offsetY = 0;
  if (index == 2) {
    offsetX = x0;
    offsetY = y0;
    header.IntParams[1] = static_cast<std::int16_t>(grain == 1 || grain == 2 ? grain : 0);
  } else {
    header.Params[1] = static_cast<float>(y0);
    header.Params[2] = static_cast<float>(x0);
    header.IntParams[1] = static_cast<std::int16_t>(grain == 1 || grain == 2 ? 3 - grain : 0);
    if (index == 1)
      offsetX = y0;
    else
      offsetY = x0;
  }
  WriteMainRecord(1, header);
  Drawing.SheetX = header.Params[1];
  Drawing.SheetY = header.Params[2];
  RemovedTools removed;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    const core::EntityRecord before = r;
    for (auto& p : r.Points) {
      core::RotatePoint(0.0, 0.0, p.X, p.Y, angle);
      p.X = static_cast<float>(p.X + offsetX);
      p.Y = static_cast<float>(p.Y + offsetY);
    }
    if (TurnsAngle(r)) r.Params[10] = core::AddAngles(r.Params[10], angle);
    RotateEntityTooling(r, angle);
    removed.Count(before, r);
    core::UpdateEntity(r);
    WriteMainRecord(n, r);
  }
  CommonEnd(true);
  // A tool that no station holds at its turned angle would punch the
  // unturned shape: its entities are left untooled, and told.
  if (!removed.Empty()) Warn(removed.Message("These Tools Cannot Take The Turned Angle :"));
  EnableMenus();
}

void FlipSheetItemClick(int index) {
  if (index == 3) {
    RotateSheetItemClick(2);
    return;
  }
  if (index != 1 && index != 2) return;
  if (ClampsRefuse("For The Sheet To Be Flipped !")) return;
  core::EntityRecord header;
  ReadMainRecord(1, header);
  const double halfX = header.Params[1] / 2.0, halfY = header.Params[2] / 2.0;
  if (!CommonStart()) return;
  BuildSheetTransform();
  RemovedTools removed;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    const core::EntityRecord before = r;
    // The sheet's flip is every record's mirror about its middle.
    MirrorRecord(r, index == 1, halfX, index == 2, halfY);
    removed.Count(before, r);
    WriteMainRecord(n, r);
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) PopFlipRotate(n, r);
  }
  CommonEnd(true);
  // A tool that no station holds at its mirrored angle would punch the
  // unmirrored shape: its entities are left untooled, and told.
  if (!removed.Empty()) Warn(removed.Message("These Tools Cannot Take The Mirrored Angle :"));
  EnableMenus();
}

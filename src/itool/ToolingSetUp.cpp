// The set-up of the associative tooling window for one shape: its sizes in
// order, its description, its library folder with the untooled geometry
// and the list of stored toolings, and the work file filled with the
// tooling to edit.
#include <cmath>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

// Sizes are held in mm; an inch machine gets them divided by 25.4 and rounded to four decimals, so
// 12.7 mm becomes 0.5. The caller adds the unit sign.
std::string SizeText(double mm) {
  if (Machine.InchUnits != 0) return core::FormatValue(core::RoundTo(mm / 25.4, 4), -1);
  return core::FormatValue(mm, -1);
}

// The header record of a new 0.drw.
EntityRecord NewSheetRecord(const EntityRecord& ordered, const std::string& description) {
  EntityRecord h;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.Text = description;
  h.StatusCode = 1000;
  // Two records: this header and the single shape record that SetUpShapeTooling writes after it.
  h.RecordCount = 2;
  double s1 = 0, s2 = 0;
  const double p1 = std::fabs(ordered.Params[1]), p2 = std::fabs(ordered.Params[2]);
  switch (ordered.Type) {
    // For round shapes Params[1] is a radius, so it is doubled to a full width. A circle of radius
    // 10 gives 20 by 20 here, and a sheet of 30 by 30 below.
    case core::TypeCircle: s1 = s2 = 2 * p1; break;
    case core::TypeSingleD:
    case core::TypeDoubleD: s1 = 2 * p1; s2 = p2; break;
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypeCustomShape: s1 = p1; s2 = p2; break;
    // Other types keep both sizes at 0 and so get a sheet of 0 by 0.
    default: break;
  }
  h.Params[1] = static_cast<float>(1.5 * s1);
  h.Params[2] = static_cast<float>(1.5 * s2);
  h.Params[3] = 0;
  h.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  h.EndComp = Machine.Quadrant;
  return h;
}

}  // namespace

// Brings a rectangle to one form, longer side first, sizes positive and rounded to three decimals.
// The library path and the description are both made from the result, so this has to run before
// them. Other types pass through unchanged.
void OrderShapeSizes(EntityRecord& shape) {
  const auto r3 = [](float v) { return static_cast<float>(core::RoundTo(std::fabs(static_cast<double>(v)), 3)); };
  switch (shape.Type) {
    case core::TypeRadRect:
    case core::TypeRectangle: {
      float s1 = r3(shape.Params[1]), s2 = r3(shape.Params[2]);
      double a = shape.Params[10];
      if (s2 > s1) {
        std::swap(s1, s2);
        // Swapping the sides turns the outline by a quarter, and the angle takes that back: 20 by
        // 50 at 30 degrees becomes 50 by 20 at 30 - 90 = -60, then normalised.
        a = core::NormaliseAngle180(a - 90);
      } else if (s1 == s2) {
        // The exact comparison works because both sides were rounded first: 20.0001 and 20.0004
        // both count as 20. A square looks the same after each quarter turn, so its angle is
        // reduced to that range.
        a = core::NormaliseAngle90(a);
      }
      shape.Params[1] = s1;
      shape.Params[2] = s2;
      if (shape.Type == core::TypeRadRect) shape.Params[3] = r3(shape.Params[3]);
      shape.Params[10] = static_cast<float>(a);
      break;
    }
    default: break;
  }
}

// Builds the text from type, sizes, angle and cutting side, and returns an empty string for a type
// it does not know. It expects sizes already put in order, since it calls a shape square only when
// both are exactly equal.
std::string ShapeToolingDescription(const EntityRecord& shape) {
  const double p1 = std::fabs(shape.Params[1]), p2 = std::fabs(shape.Params[2]), p3 = std::fabs(shape.Params[3]);
  const std::string unit = Machine.InchUnits != 0 ? "\"" : "mm";
  std::string text;
  double angle = shape.Params[10];
  const bool square = p1 == p2;
  switch (shape.Type) {
    case core::TypeCircle: text = "Circle " + SizeText(core::RoundTo(2 * p1, 3)) + unit; break;
    case core::TypeSingleD:
    case core::TypeDoubleD:
      text = std::string(shape.Type == core::TypeSingleD ? "Single-D " : "Double-D ") +
             SizeText(core::RoundTo(2 * p1, 3)) + "x" + SizeText(core::RoundTo(p2, 3)) + unit;
      // A single-D matches itself only after a full turn, a double-D already after half a turn, so
      // the two angles are normalised over different ranges.
      angle = shape.Type == core::TypeSingleD ? core::NormaliseAngle(angle) : core::NormaliseAngle180(angle);
      break;
    case core::TypeObround:
      text = "Obround " + SizeText(core::RoundTo(p1, 3)) + "x" + SizeText(core::RoundTo(p2, 3)) + unit;
      angle = core::NormaliseAngle180(angle);
      break;
    case core::TypeRadRect:
      text = square ? "Rad-Square " + SizeText(core::RoundTo(p1, 3)) + "r" + SizeText(core::RoundTo(p3, 3)) + unit
                    : "Rad-Rect " + SizeText(core::RoundTo(p1, 3)) + "x" + SizeText(core::RoundTo(p2, 3)) + "r" +
                          SizeText(core::RoundTo(p3, 3)) + unit;
      angle = square ? core::NormaliseAngle90(angle) : core::NormaliseAngle180(angle);
      break;
    case core::TypeRectangle:
      text = square ? "Square " + SizeText(core::RoundTo(p1, 3)) + unit
                    : "Rectangle " + SizeText(core::RoundTo(p1, 3)) + "x" + SizeText(core::RoundTo(p2, 3)) + unit;
      angle = square ? core::NormaliseAngle90(angle) : core::NormaliseAngle180(angle);
      break;
    case core::TypeCustomShape:
      // A custom shape is described by its own text, without sizes or a cutting side.
      text = shape.Text.Trimmed();
      angle = core::NormaliseAngle(angle);
      break;
    default: return "";
  }
  if (Machine.PunchMachine != 0 && shape.Type != core::TypeCircle)
    text += " at " + core::FormatValue(core::RoundTo(angle, 3), -1) + "\u00B0";
  // Zero and negative sides both read as inside; only 1 and above read as outside.
  if (shape.Type != core::TypeCustomShape) text += shape.CompSide < 1 ? " - Inside" : " - Outside";
  return text;
}

// Returns true with the caption filled, or false with it empty. The caller's record is changed
// too: its mark, pierce and leads are cleared, and do not come back on failure.
bool SetUpShapeTooling(EntityRecord& entity, std::string& caption) {
  caption.clear();
  BuildToolsInUse();
  ITool.ComboChosen = 0;
  // Stays set while the list and the work file are being filled. Each later way out has to reset
  // it, so failures return through fail() or cannotWrite() and not by a bare return false.
  ITool.EventsSuppressed = -1;
  // The mark is remembered here because the next line clears it.
  ITool.ShapeMarked = entity.MarkFlag != 0 ? -1 : 0;
  entity.MarkFlag = 0;
  core::ClearToolingBlock(entity.Pierce);
  core::ClearLeadBlock(entity.LeadIn);
  core::ClearLeadBlock(entity.LeadOut);
  ITool.ShapeEntity = entity;
  ITool.ShapeAngle = entity.Params[10];
  ITool.ShapeCompensation = entity.CompSide;
  ClearToolingEntry(ITool.SelectedEntry);
  ITool.SelectedPath.clear();
  ToolingSession.RecordCount = 0;
  ToolingSession.StoredRecordCount = 0;
  // Undo and redo steps belong to the drawing edited before and would not fit the one loaded
  // below.
  ClearUndoSet(ToolingSession);
  ClearRedoSet(ToolingSession);
  ITool.ShapeIsCustom = entity.Type == core::TypeCustomShape ? -1 : 0;
  const core::PointXY centre = entity.Points[4];

  OrderShapeSizes(ITool.ShapeEntity);
  const auto fail = [] {
    ITool.EventsSuppressed = 0;
    return false;
  };
  // The window works on the shape's own folders of the library: where they
  // cannot be made or written (a library the user may only read), it says
  // so instead of closing with a beep alone.
  const auto cannotWrite = [&fail](const std::string& where) {
    platform::MsgBox("The shape library cannot be written: " + where, platform::MsgOkOnly | platform::MsgWarning,
                     "Strovane");
    return fail();
  };
  // This path may be empty, so each use below tests it first.
  const std::string legacy = ShapeLibraryPath(ITool.ShapeEntity, -2, Material.MaterialTitle, Material.ToolLibraryName);
  ITool.LibraryFolder = ShapeLibraryPath(ITool.ShapeEntity, 1, Material.MaterialTitle, Material.ToolLibraryName);
  if (ITool.LibraryFolder.empty()) {
    // A custom shape whose folder is missing or whose name leads out of the
    // library has no folder to make: that is no fault of the disk.
    if (ITool.ShapeIsCustom != 0 || Machine.ShapeLibraryRoot.empty()) return fail();
    return cannotWrite(Machine.ShapeLibraryRoot);
  }
  ITool.WorkShape = ITool.ShapeEntity;
  ITool.Description = ShapeToolingDescription(ITool.ShapeEntity);
  ITool.LkpPath = ITool.LibraryFolder + "Tooling.lkp";
  // The list has to be there before IToolFillCombo and the search by description read it.
  if (!EnsureToolingList(ITool.LkpPath)) return cannotWrite(ITool.LibraryFolder);
  ITool.UntooledPath = ITool.LibraryFolder + "0.drw";

  std::vector<EntityRecord> stored;
  if (ITool.ShapeIsCustom != 0) {
    // A custom shape cannot be rebuilt from its sizes, so without its stored geometry the set-up
    // ends here.
    if (!platform::FileExists(ITool.UntooledPath)) return fail();
    if (!ReadLibraryDrawing(ITool.UntooledPath, ITool.SheetRecord, stored)) return fail();
  } else {
    ITool.SheetRecord = NewSheetRecord(ITool.ShapeEntity, ITool.Description);
    // Moves the centre to the origin, because drawings are turned about the origin later and would
    // otherwise shift. With the centre at (100, 50), a point at (110, 50) becomes (10, 0).
    for (core::PointXY& p : ITool.WorkShape.Points) {
      p.X -= centre.X;
      p.Y -= centre.Y;
    }
    core::UpdateEntity(ITool.WorkShape);
    ITool.UntooledShape = ITool.WorkShape;
    // The untooled geometry is kept at angle 0 and without a tool, so one file serves the shape at
    // any angle; the turn is made on the work file.
    ITool.UntooledShape.Params[10] = 0;
    core::ClearToolingBlock(ITool.UntooledShape.Tool);
    core::UpdateEntity(ITool.UntooledShape);
    if (!legacy.empty() && !platform::FileExists(legacy) &&
        !WriteLibraryDrawing(legacy, ITool.SheetRecord, {ITool.UntooledShape}))
      return cannotWrite(legacy);
    if (platform::FileExists(ITool.UntooledPath)) {
      if (!ReadLibraryDrawing(ITool.UntooledPath, ITool.SheetRecord, stored)) return fail();
      // A stored drawing takes precedence over the geometry just built, but only its first record
      // is used. An empty one leaves the built geometry in place.
      if (!stored.empty()) ITool.UntooledShape = stored.front();
    } else if (!WriteLibraryDrawing(ITool.UntooledPath, ITool.SheetRecord, {ITool.UntooledShape})) {
      return cannotWrite(ITool.UntooledPath);
    }
  }
  const std::string pictures[2] = {legacy, ITool.UntooledPath};
  for (const std::string& drawing : pictures) {
    if (drawing.empty() || !platform::FileExists(drawing)) continue;
    const std::string picture = drawing.substr(0, drawing.size() - 4) + ".bmp";
    // Only missing pictures are made, and the result is not tested: a failed preview does not stop
    // the set-up.
    if (!platform::FileExists(picture)) MakeShapePreview(drawing);
  }

  // The level-free copy in the size folder and the library's copy fill
  // each other in, drawing and picture.
  if (!legacy.empty()) {
    const auto picture = [](const std::string& drawing) { return drawing.substr(0, drawing.size() - 4) + ".bmp"; };
    const bool legacyThere = platform::FileExists(legacy);
    const bool libraryThere = platform::FileExists(ITool.UntooledPath);
    std::string from, to;
    if (legacyThere && !libraryThere) {
      from = legacy;
      to = ITool.UntooledPath;
    } else if (libraryThere && !legacyThere) {
      from = ITool.UntooledPath;
      to = legacy;
    }
    if (!from.empty()) {
      if (!CopyLibraryFile(from, to)) return cannotWrite(to);
      // Unlike the drawing, a picture that cannot be copied is passed over.
      if (platform::FileExists(picture(from))) CopyLibraryFile(picture(from), picture(to));
    }
  }

  IToolSingleHit();

  const core::ToolingBlock& tool = ITool.ShapeEntity.Tool;
  // This is how IToolStoreOnOk marks a shape with a stored tooling. The station number is the
  // tooling's index in the list and also names its drawing: 3 leads to "3.drw".
  if (tool.Letter == "U" && tool.Tooled != 0) {
    ITool.SelectedEntry.Description = tool.Description.Trimmed();
    ITool.SelectedEntry.Index = tool.StationNumber;
    ITool.SelectedPath = ITool.LibraryFolder + std::to_string(tool.StationNumber) + ".drw";
  }
  // An empty path loads the untooled geometry, and IToolLoadDrawing then also clears the selected
  // entry and the shape's tool block. A stored tooling whose file has gone therefore opens as
  // untooled.
  if (!IToolLoadDrawing(ITool.SelectedPath.empty() || !platform::FileExists(ITool.SelectedPath)
                            ? std::string()
                            : ITool.SelectedPath))
    return fail();

  ITool.ComboChosen = IToolFillCombo() ? -1 : 0;
  // When the list made a choice, IToolChooseEntry has already written the drawing at the shape's
  // angle, and a second turn would spoil it. Otherwise the work file still stands at its stored
  // angle.
  if (ITool.ComboChosen == 0) {
    ITool.SelectedEntry = FindToolingEntryByDescription(ITool.LkpPath, IToolComboText());
    // The turn is the difference between the two angles: a shape at 90 with an entry stored at 30
    // is turned by 60. At 0 the file is left alone.
    const double d = core::NormaliseAngle(ITool.ShapeAngle - ITool.SelectedEntry.Angle);
    if (d != 0) IToolTurnWorkFile(d);
  }
  IToolRedraw();
  BuildToolsInUse();
  ITool.EventsSuppressed = 0;
  caption = std::string(kIToolCaption) + ITool.Description;
  return true;
}

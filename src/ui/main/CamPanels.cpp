// The three button panels of the main window ("General", "Transform",
// "Modify"): their frames and buttons as tables, built by one loop, and the
// common steps of a panel button.

#include <string>

#include "edit/EditState.h"
#include "workfiles/CommandCodes.h"
#include "canvas/CommandMenus.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "platform/CanvasDrawing.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

using Handler = void (*)(int index);

// What a button does besides storing its code.
enum class Kind {
  Menu,      // runs the menu item's handler with the item index
  // The handler must have finished its work when it returns, because the panels are updated
  // straight after it.
  Follow,    // the same, then the panels are brought up to date
  Settings,  // refused with nothing marked
  Transform, // refused with nothing marked; the refresh after the command
  View,      // redraw, zoom in, zoom out, measure
  Undo,      // undo (item 1) or redo (item 2)
  // The same kind serves marking and unmarking; the row's code tells them apart.
  Mark,      // marking: the code is stored by the command itself
  Corner,    // the corner command chosen last
};

// One frame on one panel. Left edge and width are the same for all frames and are set in
// BuildCamPanels, so a row gives only the vertical place, measured from the top of the panel.
struct FrameRow {
  int Panel;
  const char* Name;
  // ViewFrame and RundoFrame occur on all three panels, and there the index is the panel number,
  // which keeps name and index together unique.
  int Index;  // -1 plain
  const char* Caption;
  int Top;
  int Height;
};

// One button with its place, its look and what a click does. PanelButtonClick receives the whole
// row, so nothing about a button is kept elsewhere.
struct ButtonRow {
  int Panel;
  // Frame and FrameIndex together must match a row of kFrames. A button whose frame is not found
  // is left out without a message.
  const char* Frame;
  int FrameIndex;
  const char* Array;
  // View and undo buttons are numbered panel times 10 plus Item: ViewButton 23 is item 3 on panel
  // 2, and RundoButton 31 is item 1 on panel 3.
  int Index;  // -1 for a single button
  // 1 is the left column; any other value is placed in the right one.
  int Column;
  // Measured inside the frame. Buttons are 315 high, so rows at 200 and 525 leave a gap of 10.
  // Frames without a caption start at 60 instead of 200.
  int Top;
  const char* Picture;  // a file of icons/
  const char* Tip;
  // The value put in Command.QuickButtonCode. Codes start again on each panel: 1 is Load Drawing
  // on the first, Mark All on the second and Refit Sheet on the third, so a code below 100 means
  // something only together with its panel. The view and undo codes from 100 up are the same on
  // all panels.
  int Code;
  Kind Does;
  // Null in View and Undo rows, whose kinds are handled without calling it. A row of another kind
  // must have a handler, because PanelButtonClick calls it without a test.
  Handler Click;
  // This is not the button's own Index: Mark by Window is button 4 but hands over 5. Rows whose
  // menu item has no index of its own carry -1. In the Corner row the value is not used.
  int Item;  // the index handed to Click
};

// Panel is used directly as an array index when the frames are built, so it must be 1, 2 or 3. The
// lowest frame ends at 7290 + 435 = 7725, just inside the panel height of 7800.
constexpr FrameRow kFrames[] = {
    {1, "FileFrame", -1, "File", 240, 900},
    {1, "SheetFrame", -1, "Sheet", 1120, 900},
    {1, "EntityFrame", -1, "Entities", 2040, 2850},
    {1, "ViewFrame", 1, "View", 6300, 900},
    {1, "RundoFrame", 1, "", 7290, 435},
    {2, "MarkFrame", -1, "Mark", 240, 900},
    {2, "UnmarkFrame", -1, "Unmark", 1120, 900},
    {2, "TransformFrame", -1, "", 2100, 2085},
    {2, "ToolingFrame", -1, "Tooling", 4200, 900},
    {2, "SettingsFrame", -1, "Settings", 5100, 570},
    {2, "TBendFrame", -1, "Bends", 5670, 570},
    {2, "ViewFrame", 2, "View", 6300, 900},
    {2, "RundoFrame", 2, "", 7290, 435},
    {3, "MSheetFrame", -1, "Sheet", 240, 1225},
    {3, "MShapeFrame", -1, "Shapes", 1470, 900},
    {3, "MPunchFrame", -1, "Punches", 2395, 900},
    {3, "MNodeFrame", -1, "Nodes", 3325, 570},
    {3, "MSortFrame", -1, "Reorder", 3925, 570},
    {3, "MPartFrame", -1, "Parts", 4525, 900},
    {3, "MBendFrame", -1, "Bends", 5460, 570},
    {3, "ViewFrame", 3, "View", 6300, 900},
    {3, "RundoFrame", 3, "", 7290, 435},
};

// A new row is enough to get a working button, with two things to watch: TransformButtonClick
// picks out some commands by Index, and the Mark kind divides marking from unmarking by Code.
// Renumbering those rows means changing these tests as well. The table must also keep its static
// lifetime, because the click handlers hold pointers into it.
constexpr ButtonRow kButtons[] = {
    // General.
    {1, "FileFrame", -1, "FileButton", 1, 1, 200, "load-drawing.svg", "Load Drawing", 1, Kind::Menu, FileItemClick, 1},
    {1, "FileFrame", -1, "FileButton", 2, 2, 200, "save-drawing.svg", "Save Drawing", 2, Kind::Menu, FileItemClick, 2},
    {1, "FileFrame", -1, "FileButton", 3, 1, 525, "import-dxf.svg", "Import DXF", 3, Kind::Menu, DXFItemClick, 1},
    {1, "FileFrame", -1, "FileButton", 4, 2, 525, "new-drawing.svg", "New Drawing", 4, Kind::Menu, ClearItemClick, -1},
    {1, "SheetFrame", -1, "SheetButton", 0, 1, 200, "sheet-part-size.svg", "Sheet / Part Size", 5, Kind::Menu, SheetItemClick, 1},
    {1, "SheetFrame", -1, "SheetButton", 1, 2, 200, "bend-line.svg", "Bend Line", 6, Kind::Menu, BendItemClick, -1},
    {1, "SheetFrame", -1, "SheetButton", 3, 1, 525, "clamp-positions.svg", "Clamp Positions", 8, Kind::Menu, ClampsItemClick, -1},
    {1, "SheetFrame", -1, "SheetButton", 4, 2, 525, "clamp-reposition.svg", "Clamp Reposition", 9, Kind::Menu, RepositionItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 1, 1, 200, "single-punch-cartesian.svg", "Single Punch - Cartesian (XY)", 11, Kind::Menu, PunchItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 2, 2, 200, "single-punch-polar.svg", "Single Punch - Polar", 12, Kind::Menu, PunchItemClick, 2},
    {1, "EntityFrame", -1, "EntityButton", 3, 1, 525, "line-punch-pattern-cartesian.svg", "Line Punch Pattern - Cartesian (XY)", 13, Kind::Menu, LinePatternItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 4, 2, 525, "line-punch-pattern-polar.svg", "Line Punch Pattern - Polar", 14, Kind::Menu, LinePatternItemClick, 2},
    {1, "EntityFrame", -1, "EntityButton", 5, 1, 850, "grid-punch-pattern.svg", "Grid Punch Pattern", 15, Kind::Menu, GridPatternItemClick, -1},
    {1, "EntityFrame", -1, "EntityButton", 6, 2, 850, "arc-punch-pattern.svg", "Arc Punch Pattern", 16, Kind::Menu, ArcPatternItemClick, -1},
    {1, "EntityFrame", -1, "EntityButton", 7, 1, 1175, "line-profile-cartesian.svg", "Line Profile - Cartesian (XY)", 17, Kind::Menu, LineProfileItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 8, 2, 1175, "line-profile-polar.svg", "Line Profile - Polar", 18, Kind::Menu, LineProfileItemClick, 2},
    {1, "EntityFrame", -1, "EntityButton", 9, 1, 1500, "arc-profile-polar.svg", "Arc Profile - Polar", 19, Kind::Menu, ArcProfileItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 10, 2, 1500, "arc-profile-end-points-radius.svg", "Arc Profile - End Points & Radius", 20, Kind::Menu, ArcProfileItemClick, 2},
    {1, "EntityFrame", -1, "EntityButton", 11, 1, 1825, "arc-profile-3-points.svg", "Arc Profile - 3 Points", 21, Kind::Menu, ArcProfileItemClick, 3},
    {1, "EntityFrame", -1, "EntityButton", 12, 2, 1825, "circle-cutout.svg", "Circle Cutout", 22, Kind::Menu, ShapeItemClick, 1},
    {1, "EntityFrame", -1, "EntityButton", 13, 1, 2150, "custom-shape-cutout.svg", "Custom Shape Cutout", 23, Kind::Menu, ShapeItemClick, 7},
    {1, "EntityFrame", -1, "EntityButton", 14, 2, 2150, "obround-cutout.svg", "Obround Cutout", 24, Kind::Menu, ShapeItemClick, 4},
    {1, "EntityFrame", -1, "EntityButton", 15, 1, 2475, "radiused-rectangle-cutout.svg", "Radiused Rectangle Cutout", 25, Kind::Menu, ShapeItemClick, 5},
    {1, "EntityFrame", -1, "EntityButton", 16, 2, 2475, "rectangle-cutout.svg", "Rectangle Cutout", 26, Kind::Menu, ShapeItemClick, 6},
    {1, "ViewFrame", 1, "ViewButton", 10, 1, 200, "redraw-full-sheet.svg", "Redraw Full Sheet", 100, Kind::View, nullptr, 0},
    {1, "ViewFrame", 1, "ViewButton", 13, 2, 200, "measure.svg", "Measure", 103, Kind::View, nullptr, 3},
    {1, "ViewFrame", 1, "ViewButton", 11, 1, 525, "zoom-in.svg", "Zoom In", 101, Kind::View, nullptr, 1},
    {1, "ViewFrame", 1, "ViewButton", 12, 2, 525, "zoom-out.svg", "Zoom Out", 102, Kind::View, nullptr, 2},
    {1, "RundoFrame", 1, "RundoButton", 11, 1, 60, "undo.svg", "Undo", 105, Kind::Undo, nullptr, 1},
    {1, "RundoFrame", 1, "RundoButton", 12, 2, 60, "redo.svg", "Redo", 106, Kind::Undo, nullptr, 2},
    // Transform.
    {2, "MarkFrame", -1, "MarkButton", 1, 1, 200, "mark-all.svg", "Mark All", 1, Kind::Mark, MarkItemClick, 1},
    {2, "MarkFrame", -1, "MarkButton", 2, 2, 200, "mark-by-entity.svg", "Mark by Entity", 2, Kind::Mark, MarkItemClick, 2},
    {2, "MarkFrame", -1, "MarkButton", 3, 1, 525, "mark-by-tooling.svg", "Mark by Tooling", 3, Kind::Mark, MarkItemClick, 3},
    {2, "MarkFrame", -1, "MarkButton", 4, 2, 525, "mark-by-window.svg", "Mark by Window", 4, Kind::Mark, MarkItemClick, 5},
    {2, "UnmarkFrame", -1, "UnmarkButton", 1, 1, 200, "unmark-all.svg", "Unmark All", 5, Kind::Mark, UnmarkItemClick, 1},
    {2, "UnmarkFrame", -1, "UnmarkButton", 2, 2, 200, "unmark-by-entity.svg", "Unmark by Entity", 6, Kind::Mark, UnmarkItemClick, 2},
    {2, "UnmarkFrame", -1, "UnmarkButton", 3, 1, 525, "unmark-by-tooling.svg", "Unmark by Tooling", 7, Kind::Mark, UnmarkItemClick, 3},
    {2, "UnmarkFrame", -1, "UnmarkButton", 4, 2, 525, "unmark-by-window.svg", "Unmark by Window", 8, Kind::Mark, UnmarkItemClick, 5},
    {2, "TransformFrame", -1, "TransButton", 1, 1, 60, "move.svg", "Move", 9, Kind::Transform, TransformItemClick, 1},
    {2, "TransformFrame", -1, "TransButton", 2, 2, 60, "copy.svg", "Copy", 10, Kind::Transform, TransformItemClick, 2},
    {2, "TransformFrame", -1, "TransButton", 3, 1, 390, "grid.svg", "Grid", 11, Kind::Transform, TransformItemClick, 3},
    {2, "TransformFrame", -1, "TransButton", 4, 2, 390, "rotate.svg", "Rotate", 12, Kind::Transform, TransformItemClick, 5},
    {2, "TransformFrame", -1, "TransButton", 5, 1, 720, "mirror.svg", "Mirror", 13, Kind::Transform, TransformItemClick, 4},
    {2, "TransformFrame", -1, "TransButton", 6, 2, 720, "reverse.svg", "Reverse", 14, Kind::Transform, TReverseItemClick, -1},
    {2, "TransformFrame", -1, "TransButton", 7, 1, 1050, "reverse-in-x.svg", "Reverse in X", 15, Kind::Transform, TReverseXYItemClick, 1},
    {2, "TransformFrame", -1, "TransButton", 8, 2, 1050, "reverse-in-y.svg", "Reverse in Y", 16, Kind::Transform, TReverseXYItemClick, 2},
    {2, "TransformFrame", -1, "TransButton", 9, 1, 1380, "split.svg", "Split", 17, Kind::Transform, TransSplitItemClick, 2},
    {2, "TransformFrame", -1, "TransButton", 10, 2, 1380, "segment.svg", "Segment", 18, Kind::Transform, TransSplitItemClick, 1},
    {2, "TransformFrame", -1, "TransButton", 11, 1, 1710, "insert.svg", "Insert", 19, Kind::Transform, TransInsertItemClick, -1},
    {2, "TransformFrame", -1, "TransButton", 12, 2, 1710, "delete.svg", "Delete", 20, Kind::Transform, TransDeleteItemClick, -1},
    {2, "ToolingFrame", -1, "ToolButton", 0, 1, 200, "remove-tooling.svg", "Remove Tooling", 25, Kind::Follow, ToolingItemClick, 0},
    {2, "ToolingFrame", -1, "ToolButton", 1, 2, 200, "apply-tooling.svg", "Apply Tooling", 26, Kind::Follow, ToolingItemClick, 1},
    {2, "ToolingFrame", -1, "ToolButton", 2, 1, 525, "force-tooling.svg", "Force Tooling", 27, Kind::Follow, ToolingItemClick, 2},
    {2, "ToolingFrame", -1, "ToolButton", 3, 2, 525, "micro-tags.svg", "Micro-Tags", 28, Kind::Follow, ToolingItemClick, 3},
    {2, "SettingsFrame", -1, "SettingsButton", 1, 1, 200, "punch-settings.svg", "Punch Settings", 31, Kind::Settings, SettingsItemClick, 1},
    {2, "SettingsFrame", -1, "SettingsButton", 2, 2, 200, "profile-settings.svg", "Profile Settings", 32, Kind::Settings, SettingsItemClick, 2},
    {2, "TBendFrame", -1, "TBendButton", 2, 1, 200, "convert-lines-to-bends.svg", "Convert Lines to Bends", 42, Kind::Follow, ConvBendItemClick, 2},
    {2, "TBendFrame", -1, "TBendButton", 3, 2, 200, "attach-entities-to-bend.svg", "Attach Entities to Bend", 43, Kind::Follow, AttachBendItemClick, -1},
    {2, "ViewFrame", 2, "ViewButton", 20, 1, 200, "redraw-full-sheet.svg", "Redraw Full Sheet", 100, Kind::View, nullptr, 0},
    {2, "ViewFrame", 2, "ViewButton", 23, 2, 200, "measure.svg", "Measure", 103, Kind::View, nullptr, 3},
    {2, "ViewFrame", 2, "ViewButton", 21, 1, 525, "zoom-in.svg", "Zoom In", 101, Kind::View, nullptr, 1},
    {2, "ViewFrame", 2, "ViewButton", 22, 2, 525, "zoom-out.svg", "Zoom Out", 102, Kind::View, nullptr, 2},
    {2, "RundoFrame", 2, "RundoButton", 21, 1, 60, "undo.svg", "Undo", 105, Kind::Undo, nullptr, 1},
    {2, "RundoFrame", 2, "RundoButton", 22, 2, 60, "redo.svg", "Redo", 106, Kind::Undo, nullptr, 2},
    // Modify.
    {3, "MSheetFrame", -1, "MSheetButton", 0, 1, 200, "refit-sheet.svg", "Refit Sheet", 1, Kind::Menu, RefitSheetItemClick, -1},
    {3, "MSheetFrame", -1, "MSheetButton", 1, 2, 200, "rotate-sheet-by-90-degrees.svg", "Rotate Sheet by 90 degrees", 2, Kind::Menu, RotateSheetItemClick, 1},
    {3, "MSheetFrame", -1, "MSheetButton", 2, 1, 525, "rotate-sheet-by-180-degrees.svg", "Rotate Sheet by 180 degrees", 3, Kind::Menu, RotateSheetItemClick, 2},
    {3, "MSheetFrame", -1, "MSheetButton", 3, 2, 525, "rotate-sheet-by-270-degrees.svg", "Rotate Sheet by 270 degrees", 4, Kind::Menu, RotateSheetItemClick, 3},
    {3, "MSheetFrame", -1, "MSheetButton", 4, 1, 850, "flip-sheet-in-x.svg", "Flip Sheet in X", 5, Kind::Menu, FlipSheetItemClick, 1},
    {3, "MSheetFrame", -1, "MSheetButton", 5, 2, 850, "flip-sheet-in-y.svg", "Flip Sheet in Y", 6, Kind::Menu, FlipSheetItemClick, 2},
    {3, "MShapeFrame", -1, "MShapeButton", 0, 1, 200, "tidy-geometry.svg", "Tidy Geometry", 7, Kind::Menu, TidyGeomItemClick, -1},
    {3, "MShapeFrame", -1, "MShapeButton", 1, 2, 200, "find-shapes.svg", "Find Shapes", 8, Kind::Menu, FindShapesItemClick, -1},
    {3, "MShapeFrame", -1, "MShapeButton", 2, 1, 525, "split-all-associative-tooling.svg", "Split All Associative Tooling", 9, Kind::Menu, SplitShapesItemClick, 1},
    {3, "MShapeFrame", -1, "MShapeButton", 3, 2, 525, "split-all-shapes.svg", "Split All Shapes", 10, Kind::Menu, SplitShapesItemClick, 3},
    {3, "MPunchFrame", -1, "MPunchButton", 0, 1, 200, "convert-punches-to-shapes.svg", "Convert Punches to Shapes", 11, Kind::Menu, AllPunchShapesItemClick, -1},
    {3, "MPunchFrame", -1, "MPunchButton", 1, 2, 200, "create-line-pattern.svg", "Create Line Pattern", 12, Kind::Menu, CreatePatternItemClick, 1},
    {3, "MPunchFrame", -1, "MPunchButton", 2, 1, 525, "create-grid-pattern.svg", "Create Grid Pattern", 13, Kind::Menu, CreatePatternItemClick, 2},
    {3, "MPunchFrame", -1, "MPunchButton", 3, 2, 525, "create-arc-pattern.svg", "Create Arc Pattern", 14, Kind::Menu, CreatePatternItemClick, 3},
    {3, "MNodeFrame", -1, "MTrimButton", -1, 1, 200, "trim-extend.svg", "Trim / Extend", 15, Kind::Menu, TrimItemClick, -1},
    {3, "MNodeFrame", -1, "MCornerButton", 4, 2, 200, "corner-modifications.svg", "Corner Modifications", 19, Kind::Corner, CornerItemClick, 0},
    {3, "MSortFrame", -1, "MSortButton", 1, 1, 200, "sort-tools.svg", "Sort Tools", 21, Kind::Menu, SortToolsItemClick, -1},
    {3, "MSortFrame", -1, "MSortButton", 2, 2, 200, "reorder-entities.svg", "Reorder Entities", 22, Kind::Menu, ReorderItemClick, -1},
    {3, "MPartFrame", -1, "MPartButton", 1, 1, 200, "add-part.svg", "Add Part", 26, Kind::Menu, AddPartItemClick, -1},
    {3, "MPartFrame", -1, "MPartButton", 2, 2, 200, "muti-part.svg", "Muti-Part", 27, Kind::Menu, MultipartItemClick, -1},
    {3, "MPartFrame", -1, "MPartButton", 3, 1, 525, "split-all-multi-parts.svg", "Split All Multi-Parts", 28, Kind::Menu, SplitMultItemClick, -1},
    {3, "MPartFrame", -1, "MPartButton", 4, 2, 525, "expolde-all-parts.svg", "Expolde All Parts", 29, Kind::Menu, ExplodeItemClick, -1},
    {3, "MBendFrame", -1, "MBendButton", 1, 1, 200, "deactivate-all-bends.svg", "Deactivate All Bends", 31, Kind::Menu, ModBendItemClick, 1},
    {3, "MBendFrame", -1, "MBendButton", 2, 2, 200, "adjust-for-bends.svg", "Adjust for Bends", 32, Kind::Menu, ModBendItemClick, 2},
    {3, "ViewFrame", 3, "ViewButton", 30, 1, 200, "redraw-full-sheet.svg", "Redraw Full Sheet", 100, Kind::View, nullptr, 0},
    {3, "ViewFrame", 3, "ViewButton", 33, 2, 200, "measure.svg", "Measure", 103, Kind::View, nullptr, 3},
    {3, "ViewFrame", 3, "ViewButton", 31, 1, 525, "zoom-in.svg", "Zoom In", 101, Kind::View, nullptr, 1},
    {3, "ViewFrame", 3, "ViewButton", 32, 2, 525, "zoom-out.svg", "Zoom Out", 102, Kind::View, nullptr, 2},
    {3, "RundoFrame", 3, "RundoButton", 31, 1, 60, "undo.svg", "Undo", 105, Kind::Undo, nullptr, 1},
    {3, "RundoFrame", 3, "RundoButton", 32, 2, 60, "redo.svg", "Redo", 106, Kind::Undo, nullptr, 2},
};

// The empty first entry lets the panel number serve as the index without subtracting 1.
constexpr const char* kPanelCaptions[] = {"", "General", "Transform", "Modify"};

// Must run before CommandCode is overwritten, or the view command would save itself in place of
// the command it interrupts. There is one saved pair, so a second call replaces the first.
void SaveViewCommand() {
  MainSession.SavedCommandStep = MainSession.CommandStep;
  MainSession.SavedCommandCode = MainSession.CommandCode;
}

// Items 0 and 2 are finished on return, with the menus enabled again. Items 1 and 3 only start a
// command that waits for the canvas, so they leave the menus disabled and show a prompt.
void ViewButtonClick(int item) {
  switch (item) {
    case 0:
      SaveViewCommand();
      // Both are cleared before the redraw so that it starts with no step mode and no zoom. Mode 0
      // also stops CamKeyPress from treating keys as steps.
      MainSession.StepRedrawMode = 0;
      MainSession.Zoomed = 0;
      DisableCommandMenus();
      Redraw(-1);
      EnableMenus();
      break;
    case 1:
      SaveViewCommand();
      MainSession.CommandCode = kCommandZoomWindow;
      DisableCommandMenus();
      ShowStatus("Zoom", MainSession.CurrentX, MainSession.CurrentY, -1);
      break;
    case 2:
      SaveViewCommand();
      // The view is changed first, since the redraw that follows has to use the new one.
      ZoomOutView();
      DisableCommandMenus();
      Redraw(-1);
      EnableMenus();
      break;
    case 3:
      // Saves the same pair as SaveViewCommand, but each value is saved just before its new one is
      // set. Swapping either pair of lines would save the measure command's own step or code.
      MainSession.SavedCommandStep = MainSession.CommandStep;
      MainSession.CommandStep = 5;
      MainSession.SavedCommandCode = MainSession.CommandCode;
      MainSession.CommandCode = kCommandMeasureFirst;
      DisableCommandMenus();
      ShowStatus("Measure", MainSession.CurrentX, MainSession.CurrentY, -1);
      break;
    default: break;
  }
}

// Runs a command on the marked entities and then brings the session up to date, except for the
// commands that end in their own dialogs. Those are recognised by button Index and not by Item:
// Rotate is button 4 with item 5, Mirror is button 5 with item 4, and Insert is button 11 with
// item -1.
void TransformButtonClick(const ButtonRow& row) {
  // The refusal comes before the code is stored, so QuickButtonCode keeps its former value, and
  // the panels are updated to show that no command began.
  if (MainSession.MarkedCount == 0) {
    WarnNothingMarked();
    UpdateQuickPanels();
    return;
  }
  Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
  row.Click(row.Item);
  // Cleared after every handler call, also for the commands that return just below, because the
  // handler gives back no result that could be tested.
  Drawing.DrawingSaved = 0;
  // Rotate, mirror and insert finish in their own dialogs.
  if (row.Index == 4 || row.Index == 5 || row.Index == 11) return;
  // The order matters. The current point is taken from the last record before the status is shown,
  // because ShowCurrentStatus prints CurrentX and CurrentY; the other way round it would show the
  // point from before the command.
  ScanSheetTo(MainSession.RecordCount);
  BuildToolsInUse();
  CurrentPointToLastRecord();
  ShowCurrentStatus();
  UpdateQuickPanels();
}

// Common entry for every panel button. Where a handler is called, the code is stored first, so the
// handler can already read it. The kinds differ in what they check beforehand and in whether the
// panels are updated afterwards.
void PanelButtonClick(const ButtonRow& row) {
  switch (row.Does) {
    case Kind::Menu:
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      row.Click(row.Item);
      break;
    case Kind::Follow:
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      row.Click(row.Item);
      UpdateQuickPanels();
      break;
    case Kind::Settings:
      // Tested before the menus are disabled, so a refusal leaves the menus and the stored code as
      // they were.
      if (MainSession.MarkedCount == 0) {
        WarnNothingMarked();
        return;
      }
      // Nothing here enables the menus again, so that is left to the settings command.
      DisableCommandMenus();
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      row.Click(row.Item);
      break;
    case Kind::Transform: TransformButtonClick(row); break;
    case Kind::View:
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      ViewButtonClick(row.Item);
      break;
    case Kind::Undo:
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      // Item is 1 or 2, the same values that Ctrl+U and Ctrl+R pass. The keys check the menu item
      // first, while the buttons depend on their own enabled state.
      UndoOrRedo(static_cast<std::int16_t>(row.Item));
      break;
    case Kind::Mark: {
      // The code is kept only when the command goes ahead; a refused or
      // silent end shows the panel again.
      const bool unmark = row.Code > 4;
      // Codes 1 to 4 mark and 5 to 8 unmark. With 10 records, marking is refused when 9 are
      // marked, because one record is never counted as markable, and unmarking is refused when
      // none are. CtrlKey and ShiftCtrlKey apply the same limits to the keys.
      const bool goesAhead = MainSession.RecordCount > 1 &&
                             (unmark ? MainSession.MarkedCount > 0 : MainSession.RecordCount != MainSession.MarkedCount + 1);
      if (goesAhead) Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      // Called even when the command will not go ahead, so the handler also has to cope with the
      // refused case.
      row.Click(row.Item);
      if (!goesAhead) UpdateQuickPanels();
      break;
    }
    case Kind::Corner:
      Command.QuickButtonCode = static_cast<std::int16_t>(row.Code);
      // 0 means that no corner command has been chosen yet. The first one is then taken and stays
      // chosen for later clicks. The option is handed over in place of the row's Item.
      if (EditCommand.CornerOption == 0) EditCommand.CornerOption = 1;
      row.Click(EditCommand.CornerOption);
      break;
  }
}

}  // namespace

// Turns a bare file name of the table into a resource path: "move.svg" becomes ":/icons/move.svg".
std::string ButtonPicture(const std::string& file) { return ":/icons/" + file; }

// Builds from the outside in: panels, then frames, then buttons. Each pass needs the one before,
// since frames are added to the stored panel pointers and buttons look up their frame on the form.
void BuildCamPanels(platform::Form& form) {
  // Slot 0 stays null so that panel numbers 1 to 3 can be used as they are.
  platform::Panel* panels[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int i = 1; i <= 3; ++i) {
    auto& p = form.Add<platform::Panel>("QuickPanel", i);
    // The panels are set side by side, 1000 apart: their left edges are 8100, 9100 and 10100. With
    // a width of 945 they leave a gap of 55 and do not overlap.
    p.Move(8100 + (i - 1) * 1000, 0, 945, 7800);
    p.SetBevel(1);
    p.SetAlignment(2);
    p.SetCaption(kPanelCaptions[i]);
    p.SetBackColor(platform::RgbColour(212, 208, 200));
    // Each panel starts both hidden and disabled, so both settings have to be turned on before its
    // buttons can be used.
    p.SetVisible(false);
    p.SetEnabled(false);
    panels[i] = &p;
  }
  for (const FrameRow& fr : kFrames) {
    auto& frame = panels[fr.Panel]->Add<platform::Frame>(fr.Name, fr.Index);
    // 60 + 825 = 885, which leaves the same margin of 60 on the right of the 945 wide panel.
    frame.Move(60, fr.Top, 825, fr.Height);
    frame.SetCaption(fr.Caption);
  }
  for (const ButtonRow& row : kButtons) {
    // The form is searched by name and index alone, without the panel number. This is why frames
    // that repeat on each panel need an index of their own.
    auto* frame = form.Get<platform::Frame>(row.Frame, row.FrameIndex);
    if (!frame) continue;
    auto& b = frame->Add<platform::CommandButton>(row.Array, row.Index);
    // The left button ends at 60 + 345 = 405, 15 short of the right one at 420. The right one ends
    // at 765, which leaves a margin of 60 in the 825 wide frame.
    b.Move(row.Column == 1 ? 60 : 420, row.Top, 345, 315);
    b.SetToolTip(row.Tip);
    b.SetPicture(ButtonPicture(row.Picture));
    // Undo and redo start disabled on all three panels, so other code has to enable them once
    // there is a step to take.
    if (row.Does == Kind::Undo) b.SetEnabled(false);
    // Points at the element of kButtons itself, because row is a reference. The table lasts as
    // long as the program, so the pointer stays valid after this loop; a pointer to a copy made in
    // the loop would not.
    const ButtonRow* r = &row;
    b.Click = [r] { PanelButtonClick(*r); };
  }
}

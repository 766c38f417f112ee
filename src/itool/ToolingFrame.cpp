// The frame of the associative tooling window: its menus and button frames
// as tables built by one loop each, the enabling of every command around a
// running one, the status line and the snap switch, and the links of
// ToolingSession to the window.

#include "itool/ToolingFrame.h"
#include "itool/IToolCommands.h"

#include "itool/ToolingPopup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "canvas/CanvasMouse.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "itool/WindowLinks.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/DrillCaptions.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

namespace {

using Handler = void (*)(int index);
using platform::MenuRow;
using enum MenuRow::StartState;

// Rows are added from top to bottom, and a parent is looked up by name among the items already
// added. So a menu's own row must stand above the rows of its items, and the order of rows under
// one parent is the order they are added in. Name and index together identify an item: kSwitched,
// SetOne and the Undo and Redo link address them as "RundoItem(1)", so a renamed or renumbered row
// must be changed there too.
constexpr MenuRow kMenus[] = {
    // Geometry.
    {"", "GeometryMenu", -1, "&Geometry", "", nullptr, Shown},
    {"GeometryMenu", "MoveMenu", -1, "&Move", "", nullptr, Shown},
    {"MoveMenu", "MoveItem", 1, "&Cartesian (XY)", "", IToolMoveItem, Shown},
    {"MoveMenu", "MoveItem", 2, "&Polar (Distance && Angle)", "", IToolMoveItem, Shown},
    {"GeometryMenu", "PatternMenu", -1, "&Punch Patterns", "", nullptr, Shown},
    {"PatternMenu", "PunchMenu", -1, "&Single Punch", "", nullptr, Shown},
    {"PunchMenu", "PunchItem", 1, "&Cartesian (XY)", "", IToolPunchItem, Shown},
    {"PunchMenu", "PunchItem", 2, "&Polar (Distance && Angle)", "", IToolPunchItem, Shown},
    {"PatternMenu", "LinePatternMenu", -1, "&Linear Pattern", "", nullptr, Shown},
    {"LinePatternMenu", "LinePatternItem", 1, "&Cartesian (XY)", "", IToolLinePatternItem, Shown},
    {"LinePatternMenu", "LinePatternItem", 2, "&Polar (Distance && Angle)", "", IToolLinePatternItem, Shown},
    {"PatternMenu", "GridPatternItem", -1, "&Grid Pattern", "", IToolGridPatternItem, Shown},
    {"PatternMenu", "ArcPatternItem", -1, "&Arc Pattern", "", IToolArcPatternItem, Shown},
    {"GeometryMenu", "ProfileMenu", -1, "P&rofiling", "", nullptr, Shown},
    {"ProfileMenu", "LineProfileMenu", -1, "&Line", "", nullptr, Shown},
    {"LineProfileMenu", "LineProfileItem", 1, "&Cartesian (XY)", "", IToolLineProfileItem, Shown},
    {"LineProfileMenu", "LineProfileItem", 2, "&Polar (Distance && Angle)", "", IToolLineProfileItem, Shown},
    {"ProfileMenu", "ArcProfileMenu", -1, "&Arc", "", nullptr, Shown},
    {"ArcProfileMenu", "ArcProfileItem", 1, "&Polar (Radius && Angles)", "", IToolArcProfileItem, Shown},
    {"ArcProfileMenu", "ArcProfileItem", 2, "&End Point Arc (End Points && Radius)", "", IToolArcProfileItem, Shown},
    {"ArcProfileMenu", "ArcProfileItem", 3, "&3 Point Arc", "", IToolArcProfileItem, Shown},
    {"GeometryMenu", "ShapeMenu", -1, "Shape &Cutouts", "", nullptr, Shown},
    {"ShapeMenu", "ShapeItem", 1, "&Circle", "", IToolShapeItem, Shown},
    {"ShapeMenu", "ShapeItem", 2, "&Single D", "", IToolShapeItem, Shown},
    {"ShapeMenu", "ShapeItem", 3, "&Double D", "", IToolShapeItem, Shown},
    {"ShapeMenu", "ShapeItem", 4, "&Obround", "", IToolShapeItem, Shown},
    {"ShapeMenu", "ShapeItem", 5, "R&ad Rect", "", IToolShapeItem, Shown},
    {"ShapeMenu", "ShapeItem", 6, "&Rectangle", "", IToolShapeItem, Shown},
    // Machine.
    {"", "MachineMenu", -1, "&Machine", "", nullptr, Shown},
    {"MachineMenu", "MachineItem", 1, "Program &Stop", "", IToolMachineItem, Shown},
    {"MachineMenu", "MachineItem", 2, "Program &Dwell", "", IToolMachineItem, Shown},
    {"MachineMenu", "MachineItem", 3, "&Part Chute", "", IToolMachineItem, Shown},
    // Transform.
    {"", "TransformMenu", -1, "&Transform", "", nullptr, Shown},
    {"TransformMenu", "MarkMenu", -1, "&Mark", "", nullptr, Shown},
    {"MarkMenu", "MarkItem", 1, "&All                Ctrl+A", "", IToolWindowCommand, Shown},
    {"MarkMenu", "MarkItem", 2, "by &Entity      Ctrl+E", "", IToolWindowCommand, Shown},
    {"MarkMenu", "MarkItem", 3, "by &Tooling    Ctrl+T", "", IToolWindowCommand, Shown},
    {"MarkMenu", "MarkItem", 4, "by &Settings   Ctrl+S", "", IToolWindowCommand, Shown},
    {"MarkMenu", "MarkItem", 5, "by &Window   Ctrl+W", "", IToolWindowCommand, Shown},
    {"TransformMenu", "UnmarkMenu", -1, "&Unmark", "", nullptr, Shown},
    {"UnmarkMenu", "UnmarkItem", 1, "&All                Shift+Ctrl+A", "", IToolWindowCommand, Shown},
    {"UnmarkMenu", "UnmarkItem", 2, "by &Entity      Shift+Ctrl+E", "", IToolWindowCommand, Shown},
    {"UnmarkMenu", "UnmarkItem", 3, "by &Tooling    Shift+Ctrl+T", "", IToolWindowCommand, Shown},
    {"UnmarkMenu", "UnmarkItem", 4, "by &Settings   Shift+Ctrl+S", "", IToolWindowCommand, Shown},
    {"UnmarkMenu", "UnmarkItem", 5, "by &Window   Shift+Ctrl+W", "", IToolWindowCommand, Shown},
    {"TransformMenu", "InvertMarkItem", -1, "&Invert Marking", "", IToolWindowCommand, Shown},
    {"TransformMenu", "sep401", -1, "-", "", nullptr, Shown},
    {"TransformMenu", "TransformItem", 1, "Mo&ve", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransformItem", 2, "&Copy", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransformItem", 3, "&Grid", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransformItem", 4, "Mirr&or", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransformItem", 5, "Rot&ate", "", IToolWindowCommand, Shown},
    {"TransformMenu", "sep402", -1, "-", "", nullptr, Shown},
    {"TransformMenu", "TReverseItem", -1, "Reverse &Lines && Arcs", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TReverseXYMenu", -1, "&Reverse Grids && Rectangles", "", nullptr, Shown},
    {"TReverseXYMenu", "TReverseXYItem", 1, "Reverse in &X", "", IToolWindowCommand, Shown},
    {"TReverseXYMenu", "TReverseXYItem", 2, "Reverse in &Y", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TProfileCompMenu", -1, "&Profile Compensation", "", nullptr, Shown},
    {"TProfileCompMenu", "TProfileCompItem", 1, "&Left", "", IToolWindowCommand, Shown},
    {"TProfileCompMenu", "TProfileCompItem", 2, "&None", "", IToolWindowCommand, Shown},
    {"TProfileCompMenu", "TProfileCompItem", 3, "&Right", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TShapeCompMenu", -1, "S&hape Compensation", "", nullptr, Shown},
    {"TShapeCompMenu", "TShapeCompItem", 1, "&Inside", "", IToolWindowCommand, Shown},
    {"TShapeCompMenu", "TShapeCompItem", 2, "&None", "", IToolWindowCommand, Shown},
    {"TShapeCompMenu", "TShapeCompItem", 3, "&Outside", "", IToolWindowCommand, Shown},
    {"TransformMenu", "sep403", -1, "-", "", nullptr, Shown},
    {"TransformMenu", "TransInsertItem", -1, "Ins&ert", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransSplitItem", 1, "&Segment", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransSplitItem", 2, "&Split", "", IToolWindowCommand, Shown},
    {"TransformMenu", "TransDeleteItem", -1, "&Delete", "", IToolWindowCommand, Shown},
    {"TransformMenu", "sep404", -1, "-", "", nullptr, Shown},
    {"TransformMenu", "ToolingMenu", -1, "&Tooling", "", nullptr, Shown},
    {"ToolingMenu", "ToolingItem", 0, "&Remove Tooling", "", IToolWindowCommand, Shown},
    {"ToolingMenu", "ToolingItem", 1, "&Apply Tooling", "", IToolWindowCommand, Shown},
    {"ToolingMenu", "ToolingItem", 2, "&Force Tooling", "", IToolWindowCommand, Shown},
    {"ToolingMenu", "MicroTagsItem", -1, "&Micro-Tags", "", IToolWindowCommand, Shown},
    {"ToolingMenu", "DoubleHitsItem", -1, "&Double Hits", "", IToolDoubleHitsItem, Shown},
    {"TransformMenu", "SettingsItem", 1, "Punch &Settings", "", IToolWindowCommand, Shown},
    {"TransformMenu", "SettingsItem", 2, "Pro&file Settings", "", IToolWindowCommand, Shown},
    {"TransformMenu", "MachFunctionItem", -1, "Machine Functio&n", "", IToolMachFunctionItem, Shown},
    // Modify.
    {"", "ModifyMenu", -1, "Mo&dify", "", nullptr, Shown},
    {"ModifyMenu", "RundoItem", 1, "&Undo", "Ctrl+U", IToolRundoItem, Disabled},
    {"ModifyMenu", "RundoItem", 2, "R&edo", "Ctrl+R", IToolRundoItem, Disabled},
    {"ModifyMenu", "sep501", -1, "-", "", nullptr, Shown},
    {"ModifyMenu", "PathItem", -1, "P&ath", "", IToolPathItem, Shown},
    {"ModifyMenu", "sepPattern", -1, "-", "", nullptr, Shown},
    {"ModifyMenu", "CreatePatternMenu", -1, "Create Punch &Pattern", "", nullptr, Shown},
    {"CreatePatternMenu", "CreatePatternItem", 1, "&Linear Pattern ", "", IToolCreatePatternItem, Shown},
    {"CreatePatternMenu", "CreatePatternItem", 2, "&Grid Pattern", "", IToolCreatePatternItem, Shown},
    {"CreatePatternMenu", "CreatePatternItem", 3, "&Arc Pattern", "", IToolCreatePatternItem, Shown},
    {"ModifyMenu", "sep503", -1, "-", "", nullptr, Shown},
    {"ModifyMenu", "LeadItem", -1, "&Lead In / Out", "", IToolWindowCommand, Shown},
    {"ModifyMenu", "CornerMenu", -1, "&Corner Modifications", "", nullptr, Shown},
    {"CornerMenu", "CornerItem", 1, "&Chamfer", "", IToolCornerItem, Shown},
    {"CornerMenu", "CornerItem", 2, "&Fillet", "", IToolCornerItem, Shown},
    {"CornerMenu", "CornerItem", 3, "&Loop", "", IToolCornerItem, Shown},
    {"ModifyMenu", "sep504", -1, "-", "", nullptr, Shown},
    {"ModifyMenu", "SplitShapesItem", -1, "&Split All Shapes", "", IToolWindowCommand, Shown},
    {"ModifyMenu", "sep505", -1, "-", "", nullptr, Shown},
    {"ModifyMenu", "SortToolsItem", -1, "Sort &Tools", "", IToolSortToolsItem, Shown},
    {"ModifyMenu", "ReorderItem", -1, "&Reorder", "", IToolReorderItem, Shown},
    // View.
    {"", "ViewMenu", -1, "&View", "", nullptr, Shown},
    {"ViewMenu", "RedrawItem", 1, "&Redraw", "F1", IToolRedrawItem, Shown},
    {"ViewMenu", "RedrawItem", 2, "Step-&draw by Entity", "F2", IToolRedrawItem, Shown},
    {"ViewMenu", "RedrawItem", 3, "&Step-draw by Punch", "F3", IToolRedrawItem, Shown},
    {"ViewMenu", "sep601", -1, "-", "", nullptr, Shown},
    {"ViewMenu", "ZoomItem", 1, "&Zoom In", "F5", IToolZoomItem, Shown},
    {"ViewMenu", "ZoomItem", 2, "Zoom &Out", "F6", IToolZoomItem, Shown},
    {"ViewMenu", "ZoomItem", 3, "&Pan", "F7", IToolZoomItem, Shown},
    {"ViewMenu", "sep602", -1, "-", "", nullptr, Shown},
    // The measure starts as the Measure button starts it.
    {"ViewMenu", "MeasureItem", -1, "&Measure", "F8", IToolMeasureItem, Shown},
    // Options.
    {"", "OptionMenu", -1, "&Options", "", nullptr, Shown},
    {"OptionMenu", "SnapItem", -1, "Mouse &Snap", "F4", IToolSnapItem, Shown},
};

// One frame of the button bar. LayoutITooling takes the height from Rows, which isn't derived from
// kButtons: EntityFrame has 8 rows for its 16 buttons, and a 17th would need 9.
struct FrameRow {
  const char* Name;
  int Index;  // -1 plain
  const char* Caption;
  int Column;  // 1 or 2; 0 across both, below them
  int Rows;    // rows of two buttons, of four across both columns
};

// Top to bottom in each of the two columns of the button bar, then across
// both: a frame whose caption is wider than a column ("Transformations")
// spans the bar, so that the whole caption shows.
constexpr FrameRow kFrames[] = {
    {"EntityFrame", -1, "Entities", 1, 8},   {"ViewFrame", -1, "View", 1, 2},
    {"RundoFrame", 3, "", 1, 1},             {"MarkFrame", -1, "Mark", 2, 2},
    {"UnmarkFrame", -1, "Unmark", 2, 2},     {"ModifyFrame", -1, "Modify", 2, 2},
    {"ToolingFrame", -1, "Tooling", 2, 3},   {"TransformFrame", -1, "Transformations", 0, 3},
};

// One button: the frame it stands in, its own array name and index, and what a click runs. Index
// names the button while Item goes to the command, and the two often differ: EntityButton 13
// passes 3 to IToolShapeItem. Item2 is read only when Click is IToolWindowCommandOf.
struct ButtonRow {
  const char* Frame;
  int FrameIndex;
  const char* Array;
  int Index;
  const char* Picture;  // a file of the program's button pictures, "" none
  const char* Tip;
  Handler Click;        // nullptr: no action
  int Item;             // the index handed to Click
  const char* Item2;    // the menu item it stands for (the window's command seam)
};

// The order of rows within a frame gives the place of each button there, not its index. Mind the
// pairs that don't run in step: TransButton 4 (Rotate) stands for TransformItem 5 and TransButton
// 5 (Mirror) for TransformItem 4, while MarkButton 4 stands for MarkItem 5, since marking by
// settings has no button.
constexpr ButtonRow kButtons[] = {
    {"EntityFrame", -1, "EntityButton", 1, "single-punch-cartesian.svg", "Single Punch - Cartesian (XY)", IToolPunchItem, 1, ""},
    {"EntityFrame", -1, "EntityButton", 2, "single-punch-polar.svg", "Single Punch - Polar", IToolPunchItem, 2, ""},
    {"EntityFrame", -1, "EntityButton", 3, "line-punch-pattern-cartesian.svg", "Line Punch Pattern - Cartesian (XY)", IToolLinePatternItem, 1, ""},
    {"EntityFrame", -1, "EntityButton", 4, "line-punch-pattern-polar.svg", "Line Punch Pattern - Polar", IToolLinePatternItem, 2, ""},
    {"EntityFrame", -1, "EntityButton", 5, "grid-punch-pattern.svg", "Grid Punch Pattern", IToolGridPatternItem, -1, ""},
    {"EntityFrame", -1, "EntityButton", 6, "arc-punch-pattern.svg", "Arc Punch Pattern", IToolArcPatternItem, -1, ""},
    {"EntityFrame", -1, "EntityButton", 7, "line-profile-cartesian.svg", "Line Profile - Cartesian (XY)", IToolLineProfileItem, 1, ""},
    {"EntityFrame", -1, "EntityButton", 8, "line-profile-polar.svg", "Line Profile - Polar", IToolLineProfileItem, 2, ""},
    {"EntityFrame", -1, "EntityButton", 9, "arc-profile-polar.svg", "Arc Profile - Polar", IToolArcProfileItem, 1, ""},
    {"EntityFrame", -1, "EntityButton", 10, "arc-profile-end-points-radius.svg", "Arc Profile - End Points & Radius", IToolArcProfileItem, 2, ""},
    {"EntityFrame", -1, "EntityButton", 11, "arc-profile-3-points.svg", "Arc Profile - 3 Points", IToolArcProfileItem, 3, ""},
    // There is no button for the single-D cut-out.
    {"EntityFrame", -1, "EntityButton", 12, "circle-cutout.svg", "Circle Cutout", IToolShapeItem, 1, ""},
    {"EntityFrame", -1, "EntityButton", 13, "double-d-cutout.svg", "Double-D Cutout", IToolShapeItem, 3, ""},
    {"EntityFrame", -1, "EntityButton", 14, "obround-cutout.svg", "Obround Cutout", IToolShapeItem, 4, ""},
    {"EntityFrame", -1, "EntityButton", 15, "radiused-rectangle-cutout.svg", "Radiused Rectangle Cutout", IToolShapeItem, 5, ""},
    {"EntityFrame", -1, "EntityButton", 16, "rectangle-cutout.svg", "Rectangle Cutout", IToolShapeItem, 6, ""},
    {"ViewFrame", -1, "ViewButton", 0, "redraw-full-sheet.svg", "Redraw", IToolViewButton, 0, ""},
    {"ViewFrame", -1, "ViewButton", 1, "zoom-in.svg", "Zoom In", IToolViewButton, 1, ""},
    {"ViewFrame", -1, "ViewButton", 2, "zoom-out.svg", "Zoom Out", IToolViewButton, 2, ""},
    {"ViewFrame", -1, "ViewButton", 3, "measure.svg", "Measure", IToolViewButton, 3, ""},
    {"ModifyFrame", -1, "ModifyButton", 0, "lead-in-out.svg", "Lead In/Out", IToolWindowCommandOf, 0, "LeadItem"},
    {"ModifyFrame", -1, "ModifyButton", 1, "corner-modifications.svg", "Chamfer", IToolCornerItem, 1, ""},
    {"ModifyFrame", -1, "ModifyButton", 2, "corner-modifications.svg", "Fillet", IToolCornerItem, 2, ""},
    {"ModifyFrame", -1, "ModifyButton", 3, "corner-modifications.svg", "Corner Loop", IToolCornerItem, 3, ""},
    {"RundoFrame", 3, "RundoButton", 31, "undo.svg", "Undo", IToolRundoItem, 1, ""},
    {"RundoFrame", 3, "RundoButton", 32, "redo.svg", "Redo", IToolRundoItem, 2, ""},
    {"MarkFrame", -1, "MarkButton", 1, "mark-all.svg", "Mark All", IToolWindowCommandOf, 1, "MarkItem"},
    {"MarkFrame", -1, "MarkButton", 2, "mark-by-entity.svg", "Mark by Entity", IToolWindowCommandOf, 2, "MarkItem"},
    {"MarkFrame", -1, "MarkButton", 3, "mark-by-tooling.svg", "Mark by Tooling", IToolWindowCommandOf, 3, "MarkItem"},
    {"MarkFrame", -1, "MarkButton", 4, "mark-by-window.svg", "Mark by Window", IToolWindowCommandOf, 5, "MarkItem"},
    {"UnmarkFrame", -1, "UnmarkButton", 1, "unmark-all.svg", "Unmark All", IToolWindowCommandOf, 1, "UnmarkItem"},
    {"UnmarkFrame", -1, "UnmarkButton", 2, "unmark-by-entity.svg", "Unmark by Entity", IToolWindowCommandOf, 2, "UnmarkItem"},
    {"UnmarkFrame", -1, "UnmarkButton", 3, "unmark-by-tooling.svg", "Unmark by Tooling", IToolWindowCommandOf, 3, "UnmarkItem"},
    {"UnmarkFrame", -1, "UnmarkButton", 4, "unmark-by-window.svg", "Unmark by Window", IToolWindowCommandOf, 5, "UnmarkItem"},
    {"TransformFrame", -1, "TransButton", 1, "move.svg", "Move", IToolWindowCommandOf, 1, "TransformItem"},
    {"TransformFrame", -1, "TransButton", 2, "copy.svg", "Copy", IToolWindowCommandOf, 2, "TransformItem"},
    {"TransformFrame", -1, "TransButton", 3, "grid.svg", "Grid", IToolWindowCommandOf, 3, "TransformItem"},
    {"TransformFrame", -1, "TransButton", 4, "rotate.svg", "Rotate", IToolWindowCommandOf, 5, "TransformItem"},
    {"TransformFrame", -1, "TransButton", 5, "mirror.svg", "Mirror", IToolWindowCommandOf, 4, "TransformItem"},
    {"TransformFrame", -1, "TransButton", 6, "reverse.svg", "Reverse", IToolWindowCommandOf, -1, "TReverseItem"},
    {"TransformFrame", -1, "TransButton", 7, "reverse-in-x.svg", "Reverse in X", IToolWindowCommandOf, 1, "TReverseXYItem"},
    {"TransformFrame", -1, "TransButton", 8, "reverse-in-y.svg", "Reverse in Y", IToolWindowCommandOf, 2, "TReverseXYItem"},
    {"TransformFrame", -1, "TransButton", 9, "split.svg", "Split", IToolWindowCommandOf, 2, "TransSplitItem"},
    {"TransformFrame", -1, "TransButton", 10, "segment.svg", "Segment", IToolWindowCommandOf, 1, "TransSplitItem"},
    {"TransformFrame", -1, "TransButton", 11, "insert.svg", "Insert", IToolWindowCommandOf, -1, "TransInsertItem"},
    {"TransformFrame", -1, "TransButton", 12, "delete.svg", "Delete", IToolWindowCommandOf, -1, "TransDeleteItem"},
    {"ToolingFrame", -1, "ToolButton", 0, "remove-tooling.svg", "Remove Tooling", IToolWindowCommandOf, 0, "ToolingItem"},
    {"ToolingFrame", -1, "ToolButton", 1, "apply-tooling.svg", "Apply Tooling", IToolWindowCommandOf, 1, "ToolingItem"},
    {"ToolingFrame", -1, "ToolButton", 2, "force-tooling.svg", "Force Tooling", IToolWindowCommandOf, 2, "ToolingItem"},
    {"ToolingFrame", -1, "ToolButton", 3, "micro-tags.svg", "Micro-Tags", IToolWindowCommandOf, -1, "MicroTagsItem"},
    // Without a picture or an action.
    {"ToolingFrame", -1, "ToolButton", 4, "", "", nullptr, 0, ""},
};

// What DisableToolingMenus disables and EnableToolingMenus enables again:
// the snap box, the canvas, the Tooling frame, the undo frame and the
// description box stay (a disabled box would lose its focus and the keys
// typed next).
constexpr const char* kSwitched[] = {
    "MoveMenu", "MoveItem(1)", "MoveItem(2)", "PatternMenu", "PunchMenu", "PunchItem(1)", "PunchItem(2)",
    "LinePatternMenu", "LinePatternItem(1)", "LinePatternItem(2)", "GridPatternItem", "ArcPatternItem",
    "ProfileMenu", "LineProfileMenu", "LineProfileItem(1)", "LineProfileItem(2)", "ArcProfileMenu",
    "ArcProfileItem(1)", "ArcProfileItem(2)", "ArcProfileItem(3)", "ShapeMenu", "ShapeItem(1)", "ShapeItem(2)",
    "ShapeItem(3)", "ShapeItem(4)", "ShapeItem(5)", "ShapeItem(6)", "MachineItem(1)", "MachineItem(2)",
    "MachineItem(3)", "MarkMenu", "MarkItem(1)", "MarkItem(2)", "MarkItem(3)", "MarkItem(4)", "MarkItem(5)",
    "UnmarkMenu", "UnmarkItem(1)", "UnmarkItem(2)", "UnmarkItem(3)", "UnmarkItem(4)", "UnmarkItem(5)",
    "TransformItem(1)", "TransformItem(2)", "TransformItem(3)", "TransformItem(4)", "TransformItem(5)",
    "TReverseItem", "TProfileCompMenu", "TShapeCompMenu", "TransInsertItem", "TransSplitItem(1)",
    "TransSplitItem(2)", "TransDeleteItem", "ToolingMenu", "ToolingItem(0)", "ToolingItem(1)", "ToolingItem(2)",
    "DoubleHitsItem", "MicroTagsItem", "SettingsItem(1)", "SettingsItem(2)", "CreatePatternMenu",
    "CreatePatternItem(1)", "CreatePatternItem(2)", "CreatePatternItem(3)", "SortToolsItem", "ReorderItem",
    "GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu", "ViewMenu", "OptionMenu",
    "EntityButton", "MarkButton", "UnmarkButton", "TransButton", "ToolButton", "ViewButton", "ModifyButton",
    "EntityFrame", "MarkFrame", "UnmarkFrame", "TransformFrame", "ViewFrame", "ModifyFrame", "OkButton",
    "CancelButton"};

// Arrays of buttons by name and their index range.
struct ButtonArray {
  // The bare array name, as it stands in kSwitched without an index.
  const char* Name;
  int First;
  // Inclusive, so {1, 16} covers sixteen buttons.
  int Last;
};
// The ranges repeat the indices of kButtons. A button added there beyond Last would keep its state
// while the rest of its array is switched. RundoButton is left out because those two buttons
// follow their menu items instead.
constexpr ButtonArray kArrays[] = {{"EntityButton", 1, 16}, {"MarkButton", 1, 4},  {"UnmarkButton", 1, 4},
                                   {"TransButton", 1, 12},  {"ToolButton", 0, 4},  {"ViewButton", 0, 3},
                                   {"ModifyButton", 0, 3}};

// Sizes in twips.
constexpr int kBarWidth = 1800;
// Two columns with a gap of 60 take 2 * 840 + 60 = 1740, which fits in the bar's 1800.
constexpr int kFrameWidth = 840;
// Distance from one button row to the next; buttons are 315 high, which leaves 10 between rows.
constexpr int kRowHeight = 325;
// Room above the first button row of a frame that has a caption; a frame without one takes 60.
constexpr int kFrameCaption = 220;
// Height kept below the canvas for the description box and the Ok and Cancel buttons.
constexpr int kBottomRow = 480;
// Height of the status line, which spans the window along its lower edge.
constexpr int kStatusHeight = 315;

// The form last given to BuildIToolFrame or AttachIToolLinks; not owned here.
platform::Form* frameForm = nullptr;

// The callbacks go through this when they run instead of holding a form of their own. Before a
// form has been set it falls back to IToolingForm().
platform::Form& F() { return frameForm != nullptr ? *frameForm : IToolingForm(); }

// Switches whatever the text names: a whole button array, a menu item or a control. A visible of
// -1 leaves the visibility as it is, 0 hides and 1 shows. A name that finds nothing is passed
// over, so the lists may be applied before every control exists.
void SetOne(const std::string& text, bool enabled, int visible = -1) {
  std::string name;
  int index = -1;
  SplitControlName(text, name, index);
  for (const ButtonArray& a : kArrays) {
    // Only a name without an index means the whole array. "ModifyButton" switches buttons 0 to 3,
    // while "ModifyButton(0)" has index 0, passes this test by and reaches that single button
    // below.
    if (name == a.Name && index < 0) {
      for (int i = a.First; i <= a.Last; ++i)
        if (platform::Control* c = F().Find(name, i)) c->SetEnabled(enabled);
      return;
    }
  }
  // Menu items come before controls, so a name borne by both would switch the item.
  if (platform::Menu* m = F().FindMenu(name, index)) {
    m->SetEnabled(enabled);
    if (visible >= 0) m->SetVisible(visible != 0);
  } else if (platform::Control* c = F().Find(name, index)) {
    c->SetEnabled(enabled);
    if (visible >= 0) c->SetVisible(visible != 0);
  }
}

// "undo.svg" becomes ":/icons/undo.svg"; an empty file name stays empty instead of naming the bare
// folder.
std::string PictureOf(const char* file) { return file[0] != '\0' ? std::string(":/icons/") + file : ""; }

// Brings everything that shows the snap state in line with the box: the session's switch, the
// check mark in the Options menu, the colour of the box, the markers on the canvas and the status
// line. It runs on a click and is called by SetToolingSnap, so further effects of the switch
// belong here.
void SnapCheckChanged() {
  platform::CheckBox* box = F().Get<platform::CheckBox>("SnapCheck");
  if (box == nullptr) return;
  // The switch is kept as -1 for on and 0 for off, so test it against 0 and not against 1.
  ToolingSession.SnapSwitch = static_cast<std::int16_t>(box->Value() != 0 ? -1 : 0);
  if (platform::Menu* item = F().FindMenu("SnapItem")) item->SetChecked(ToolingSession.SnapSwitch != 0);
  box->SetForeColor(ToolingSession.SnapSwitch != 0 ? platform::RgbColour(255, 0, 0) : platform::RgbColour(0, 0, 0));
  // Markers drawn while snapping was on would otherwise stay on the canvas after it is switched
  // off.
  if (ToolingSession.SnapSwitch == 0) HideSnapMarkers(CanvasWindow::Tooling);
  platform::Canvas* draw = F().Get<platform::Canvas>("Draw");
  // Hands the focus from the box to the canvas. The tests leave out a canvas that is disabled or
  // hidden and a window that isn't shown, as when the switch is set while the window is still
  // being prepared.
  if (draw != nullptr && draw->Enabled() && draw->Visible() && F().Visible()) draw->SetFocus();
  ShowToolingStatus("M", ToolingSession.CurrentX, ToolingSession.CurrentY);
}

}  // namespace

// Creates the menus and controls in the order in which they depend on one another, and ends with a
// first layout. It has no test for parts that already exist, so it is meant for a form that has
// none of them yet.
void BuildIToolFrame(platform::Form& f) {
  // Set first, because the handlers attached below find the form through F().
  frameForm = &f;
  for (const MenuRow& row : kMenus) {
    // An empty parent marks a menu of the menu bar. A misspelled parent would also arrive as null,
    // without a message.
    platform::Menu* parent = row.Parent[0] != '\0' ? f.FindMenu(row.Parent) : nullptr;
    platform::Menu& item = platform::AddMenuRow(f, parent, row);
    // The window's commands are told which item they run.
    if (row.Click == IToolWindowCommand) {
      // MarkItem and UnmarkItem share one handler and both have an item 1, so the index alone
      // can't tell them apart. The replacement handler keeps its own copy of the name along with
      // the index.
      const std::string name = row.Name;
      const int index = row.Index;
      item.Click = [name, index] { RunToolingWindowCommand(name, index); };
    }
  }

  // The pop-up menu of a pick, after the menu bar's menus.
  BuildToolingPopupMenu(f);

  // Holds the canvas, the frames and the other controls, so LayoutITooling can place them in the
  // panel's coordinates from 0, 0.
  auto& panel = f.Add<platform::Panel>("ToolingPanel");
  panel.SetCaption("");
  auto& draw = panel.Add<platform::Canvas>("Draw");
  draw.SetMousePointer(platform::PointerCross);
  AddCanvasOverlays(draw);
  // The frames must exist before the button loop, which looks up each button's frame by name and
  // index.
  for (const FrameRow& fr : kFrames) {
    auto& frame = panel.Add<platform::Frame>(fr.Name, fr.Index);
    frame.SetCaption(fr.Caption);
  }
  for (const ButtonRow& row : kButtons) {
    auto* frame = f.Get<platform::Frame>(row.Frame, row.FrameIndex);
    // A row whose frame name or index matches no frame yields no button, without a message.
    if (frame == nullptr) continue;
    auto& b = frame->Add<platform::CommandButton>(row.Array, row.Index);
    b.SetToolTip(row.Tip);
    if (row.Picture[0] != '\0') b.SetPicture(PictureOf(row.Picture));
    // A button without an action keeps its empty Click; ToolButton 4 is the one such row.
    if (row.Click == nullptr) continue;
    // The handlers keep a pointer to the table row. That stays valid after this function returns
    // because kButtons lives as long as the program.
    const ButtonRow* r = &row;
    // Comparing the function pointer picks the kind of call. TransButton 4 runs
    // RunToolingWindowCommand("TransformItem", 5), the same call its menu item makes, so menu and
    // button can't drift apart.
    if (r->Click == IToolWindowCommandOf) {
      b.Click = [r] { RunToolingWindowCommand(r->Item2, r->Item); };
    } else {
      // Here the row's own function is called with Item, so EntityButton 16 runs
      // IToolShapeItem(6).
      b.Click = [r] { r->Click(r->Item); };
    }
  }
  // Undo and Redo follow their menu items.
  for (int i : {31, 32})
    if (auto* b = f.Get<platform::CommandButton>("RundoButton", i)) b->SetEnabled(false);

  // Created without a handler run, so the menu's check mark and the session's switch are brought
  // in line by a later click or by SetToolingSnap.
  auto& snap = panel.Add<platform::CheckBox>("SnapCheck");
  snap.SetCaption("SNAP");
  snap.SetToolTip("Mouse Snap");
  snap.Click = SnapCheckChanged;
  auto& status = panel.Add<platform::Canvas>("StatusBar");
  // Keeps the Tab key from stopping at the status line, which is a canvas and takes no input.
  status.SetTabStop(false);
  auto& combo = panel.Add<platform::ComboBox>("ToolingCombo");
  combo.SetEditable(true);
  auto& ok = panel.Add<platform::CommandButton>("OkButton");
  ok.SetText("Ok");
  auto& cancel = panel.Add<platform::CommandButton>("CancelButton");
  cancel.SetText("Cancel");
  cancel.SetCancel(true);
  f.SetCancelButton(&cancel);
  // Later changes of size come through this handler, which asks F() for the form at that time.
  f.Resize = [] { LayoutITooling(F()); };
  // Gives the controls their first places without waiting for a resize.
  LayoutITooling(f);
}

// Places everything from the current size of the form and keeps no state between calls, so it may
// be called repeatedly. Every control is looked up and skipped when it isn't there.
void LayoutITooling(platform::Form& f) {
  // Below 9000 by 7200 the layout stops shrinking and runs past the window's edge instead, which
  // keeps the widths and heights worked out below from turning negative.
  const int width = std::max(f.ScaleWidth(), 9000);
  const int height = std::max(f.ScaleHeight(), 7200);
  // At the least width this is 9000 - 1800 - 60 = 7140, with the button bar starting at 7200.
  const int canvasWidth = width - kBarWidth - 60;
  // Top of the row under the canvas: at the least height 7200 - 315 - 480 - 60 = 6345, so the
  // canvas ends at 6285.
  const int bottom = height - kStatusHeight - kBottomRow - 60;
  if (auto* panel = f.Get<platform::Panel>("ToolingPanel")) panel->Move(0, 0, width, height);
  if (auto* draw = f.Get<platform::Canvas>("Draw")) draw->Move(0, 0, canvasWidth, bottom - 60);
  // The columns first, then the frames across both below the longer one.
  int tops[3] = {0, 0, 0};
  // Column 0 must come last, since it starts below the longer of the other two. With the present
  // table, column 1 ends at 2900 + 950 + 465 = 4315 and column 2 at 3 * 950 + 1275 = 4125, so the
  // Transformations frame starts at 4315.
  for (const int column : {1, 2, 0}) {
    if (column == 0) tops[0] = std::max(tops[1], tops[2]);
    for (const FrameRow& fr : kFrames) {
      auto* frame = f.Get<platform::Frame>(fr.Name, fr.Index);
      if (frame == nullptr || fr.Column != column) continue;
      const int caption = fr.Caption[0] != '\0' ? kFrameCaption : 60;
      // For the Mark frame 220 + 2 * 325 + 40 = 910; for the frame of Undo and Redo, which has no
      // caption, 60 + 325 + 40 = 425.
      const int h = caption + fr.Rows * kRowHeight + 40;
      // In a window 9000 wide, columns 1 and 0 start at 7200 and column 2 at 8100.
      const int left = width - kBarWidth + (column == 2 ? kFrameWidth + 60 : 0);
      frame->Move(left, tops[column], column == 0 ? 2 * kFrameWidth + 60 : kFrameWidth, h);
      // Keeps the next free top of the column, with a gap of 40. After the loop tops[0] lies below
      // the last frame, where the snap box goes.
      tops[column] += h + 40;
    }
  }
  // The buttons stand two in a row in a column, four across both, in their
  // order within their frame; across both they stand under the columns'.
  std::vector<std::pair<const char*, int>> seen;
  // Goes through the buttons in table order and counts them per frame; the count alone decides the
  // place.
  for (const ButtonRow& row : kButtons) {
    auto* b = f.Get<platform::CommandButton>(row.Array, row.Index);
    // A button that doesn't exist takes no place, because the count is raised only at the end of
    // the loop.
    if (b == nullptr) continue;
    // A reference to the count of this row's frame, started at 0 when the frame is first met. The
    // ++n below changes the stored count. The reference holds for the rest of the pass, as the
    // vector grows only here and growing it could move its elements.
    int& n = [&]() -> int& {
      for (auto& s : seen)
        if (std::string(s.first) == row.Frame) return s.second;
      seen.emplace_back(row.Frame, 0);
      return seen.back().second;
    }();
    // Matched by name alone, which is enough while no two rows of kFrames share a name. The row
    // supplies the caption height and the number of buttons per row.
    const FrameRow* fr = nullptr;
    for (const FrameRow& x : kFrames)
      if (std::string(x.Name) == row.Frame) fr = &x;
    // Must agree with the caption height used for the frame above, or the buttons would not fit
    // the frame's height.
    const int caption = fr != nullptr && fr->Caption[0] != '\0' ? kFrameCaption : 60;
    const int perRow = fr != nullptr && fr->Column == 0 ? 4 : 2;
    // Place within the row: 0 or 1 in a column, 0 to 3 in the frame across both.
    const int slot = n % perRow;
    // The four places lie at 60, 435, 960 and 1335; the last two are the first two moved by one
    // column, which lines them up with the buttons above. TransButton 7 is counted as 6, so it
    // gets slot 2 in row 1: 960 across and 220 + 325 = 545 down.
    b->Move((slot / 2) * (kFrameWidth + 60) + (slot % 2 == 0 ? 60 : 435), caption + (n / perRow) * kRowHeight,
            345, 315);
    ++n;
  }
  if (auto* snap = f.Get<platform::CheckBox>("SnapCheck")) snap->Move(width - kBarWidth + 60, tops[0] + 60, 1200, 315);
  // The row is measured back from the canvas's right edge. At a canvas width of 7140 the box runs
  // from 60 to 4140, Ok from 4200 to 5580 and Cancel from 5700 to 7080, so a wider window widens
  // the box alone.
  if (auto* combo = f.Get<platform::ComboBox>("ToolingCombo")) combo->Move(60, bottom, canvasWidth - 3060, 360);
  if (auto* ok = f.Get<platform::CommandButton>("OkButton")) ok->Move(canvasWidth - 2940, bottom - 30, 1380, kBottomRow - 60);
  if (auto* cancel = f.Get<platform::CommandButton>("CancelButton"))
    cancel->Move(canvasWidth - 1440, bottom - 30, 1380, kBottomRow - 60);
  if (auto* status = f.Get<platform::Canvas>("StatusBar")) {
    status->Move(0, height - kStatusHeight, width, kStatusHeight);
    platform::CanvasSurface& s = status->Surface();
    // Set after the move, from the new size, so that one drawing unit is one pixel. The lower
    // bound of 1 avoids an empty scale while the control has no size.
    s.SetScale(0, 0, std::max(1, status->PixelWidth()), std::max(1, status->PixelHeight()));
    // What was drawn for the old size is cleared before the line is shown again.
    s.Cls();
    // The cleared line shows the shape again while no command runs; a
    // command's prompt comes back with the next mouse move.
    if (ITool.SetUpDone != 0 && ToolingSession.CommandCode == 0)
      ShowToolingStatus("M", ToolingSession.CurrentX, ToolingSession.CurrentY);
  }
}

// Ties ToolingSession to the built form. It belongs after BuildIToolFrame, because it looks up the
// canvas once and keeps its surface.
void AttachIToolLinks(platform::Form& f) {
  frameForm = &f;
  // Runs before the assignments below, so that this window's own links have the last word over the
  // general ones.
  AttachWindowLinks(ToolingSession, f, "IT");
  WindowLinks& links = ToolingSession.Links;
  links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t mode) {
    DrawEntity(w, n, r, mode);
  };
  links.DrawEntityInView = RendererDrawInView{};
  // The argument is ignored; a redraw asked for through this link redraws the tooling drawing in
  // the same way whatever is passed.
  links.Redraw = [](std::int16_t) { RedrawToolingDrawing(); };
  // A pick on the idle canvas ends in the window's pop-up menu.
  links.OpenPopupMenu = [](const std::string&) { OpenToolingPopupMenu(); };
  links.DisableMenus = [] { DisableToolingMenus(); };
  // The argument is neither read nor changed, and EnableToolingMenus doesn't use the -1 either.
  links.UpdateMenus = [](std::int16_t&) { EnableToolingMenus(-1); };
  // Undo and Redo: the buttons follow the menu items.
  auto setEnabled = links.SetEnabled;
  // Wraps the link set so far. The old one is held as a copy, since calling links.SetEnabled from
  // in here would call this function again without end.
  links.SetEnabled = [setEnabled](const std::string& c, bool on) {
    if (setEnabled) setEnabled(c, on);
    // The text must match exactly. "RundoItem(1)" switches button 31 and "RundoItem(2)" button 32;
    // other names go to the wrapped link alone.
    if (c == "RundoItem(1)" || c == "RundoItem(2)") {
      if (auto* b = F().Get<platform::CommandButton>("RundoButton", c == "RundoItem(1)" ? 31 : 32)) b->SetEnabled(on);
    }
  };
  platform::Canvas* draw = f.Get<platform::Canvas>("Draw");
  // Points into the canvas and isn't owned, so it is valid only as long as the form's canvas is.
  // Null when the form has no canvas.
  DrawSurfaces.Tooling = draw != nullptr ? &draw->Surface() : nullptr;
  // The canvas and its markers in the program's colours.
  if (links.SetColour) {
    // Goes through the link by name; the test above keeps an empty link from being called.
    links.SetColour("Draw", Colours.BackgroundColour);
    links.SetColour("ElastiLine", Colours.ZoomMarkWindowColour);
    links.SetColour("WindowRect", Colours.ZoomMarkWindowColour);
    for (const char* marker : {"SnapLineA", "SnapLineB", "SnapShape"}) links.SetColour(marker, Colours.SnapMarkersColour);
  }
  // The callback receives names in the "Item(2)" form and splits them as SetOne does. Captions for
  // items this window doesn't have are passed over.
  SetDrillMenuCaptions([](const std::string& control, const std::string& caption) {
    std::string name;
    int index = -1;
    SplitControlName(control, name, index);
    if (platform::Menu* menu = F().FindMenu(name, index)) menu->SetCaption(caption);
  });
}

// Disables and leaves visibility alone, so items hidden for the present machine stay hidden.
// EnableToolingMenus is the counterpart.
void DisableToolingMenus() {
  for (const char* name : kSwitched) SetOne(name, false);
}

// Works in two passes: the whole list is enabled, then what the machine lacks is taken back. The
// order matters because DoubleHitsItem, for one, is in both lists and would end up enabled without
// a punch if the passes were swapped. The argument has no effect.
void EnableToolingMenus(std::int16_t) {
  const bool punch = Machine.PunchMachine != 0;
  const bool profiler = Machine.ProfilerPresent != 0;
  for (const char* name : kSwitched) SetOne(name, true);
  // Without a punch these are disabled and hidden as well; with one they are shown again.
  // RedrawItem(3) isn't in kSwitched, so its state is set here and not by DisableToolingMenus.
  for (const char* name : {"DoubleHitsItem", "MicroTagsItem", "SettingsItem(1)", "CreatePatternMenu", "SortToolsItem",
                           "RedrawItem(3)"})
    SetOne(name, punch, punch ? 1 : 0);
  // Hidden along with the pattern menu below it, or this separator and sep503 would stand next to
  // each other.
  if (platform::Menu* sep = F().FindMenu("sepPattern")) sep->SetVisible(punch);
  // The same for items that need a profiler. LeadItem and CornerItem(3) aren't in kSwitched; while
  // a command runs they are out of reach through the disabled ModifyMenu.
  for (const char* name : {"LeadItem", "CornerItem(3)", "SettingsItem(2)"}) SetOne(name, profiler, profiler ? 1 : 0);
  // The buttons for lead in and out and, next, for the corner loop match LeadItem and
  // CornerItem(3). The first pass enabled the whole ModifyButton array, so they are set singly
  // here. They stay visible and are only disabled, which keeps the frame's layout unchanged.
  SetOne("ModifyButton(0)", profiler);
  SetOne("ModifyButton(3)", profiler);
  F().SetKeyPreview(true);
  // Shown on any machine, since its items for removing, applying and forcing tooling don't depend
  // on the punch test.
  if (platform::Menu* tooling = F().FindMenu("ToolingMenu")) tooling->SetVisible(true);
}

// Copies the current description into the session first, because ShowStatus is handed the session
// and not ITool.
void ShowToolingStatus(const std::string& text, double x, double y) {
  ToolingSession.ShapeDescription = ITool.Description;
  ShowStatus(ToolingSession, text, x, y, 0);
}

// Sets the snap switch from code and brings the menu item and the box in line with it. Any value
// other than 0 means on.
void SetToolingSnap(std::int16_t on) {
  ToolingSession.SnapSwitch = on;
  if (platform::Menu* item = F().FindMenu("SnapItem")) item->SetChecked(on != 0);
  platform::CheckBox* box = F().Get<platform::CheckBox>("SnapCheck");
  // Without a box the switch and the menu's check mark are already set, and the remaining effects
  // are left out.
  if (box == nullptr) return;
  const int value = on != 0 ? 1 : 0;
  // The box's own handling runs also when its value does not change.
  if (box->Value() != value) {
    box->SetValue(value);
  } else {
    // With the box already at this value, its handling is called directly, so that the colour,
    // markers and status line are still refreshed. It also writes the switch anew: a 1 passed in
    // ends up as -1.
    SnapCheckChanged();
  }
}

// Runs an item as if it had been picked. False when there is no such item, otherwise whatever
// Choose reports.
bool RunToolingMenuItem(const std::string& name, int index) {
  platform::Menu* item = F().FindMenu(name, index);
  return item != nullptr && item->Choose();
}

// True means that the button was found enabled and was pressed, not that its command succeeded.
// The enabled test comes first, so a button switched off by DisableToolingMenus can't be pressed
// this way. Undo is ("RundoButton", 31).
bool PressToolingButton(const std::string& name, int index) {
  auto* b = F().Get<platform::CommandButton>(name, index);
  if (b == nullptr || !b->Enabled()) return false;
  b->Press();
  return true;
}

#pragma once
// The main window `CAM`: the start-up object of the program. It holds the
// canvas `Draw`, the status bar, the button bar with the three ribbon
// buttons and the snap box, the three button panels, the menus and the
// entity pop-up menu; its menus and panels are built from the tables of
// CamMenus.cpp and CamPanels.cpp.
//
//   if (!StartMainWindow(folder)) return 1;   // Load: the session starts
//   ShowMainWindow();                         // first layout and redraw
//   return platform::RunEventLoop();
//
// The program's `main` runs all of it, and its way out, as RunProgram.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Form;
class Canvas;
class Menu;
}  // namespace platform

namespace core {
struct EntityRecord;
}  // namespace core

// Builds `CAM` (once) and raises its Load: the session starts from
// "Strovane.cfg" in `folder` (the current folder when empty). False when
// the start-up failed (Config.StartupError says why).
bool StartMainWindow(const std::string& folder = "");
// Tells why the start-up failed (Config.StartupError): on the terminal and
// in a message box titled "Strovane".
void ReportStartupFailure();
// Shows the window; its first layout lays out the controls, builds the snap
// files and draws the drawing.
void ShowMainWindow();
// Unloads and destroys the window and clears every link to it (tests).
void DestroyMainWindow();
// The program from start-up to its end, the application object made: the
// window started from `folder` and its event loop run, or the start-up
// failure told; then the window destroyed and the application ended, on
// every way out. The exit code: the event loop's, 1 after a failed start-up.
int RunProgram(const std::string& folder = "");

// The window and its canvas; StartMainWindow must have run.
platform::Form& Cam();
platform::Canvas& CamCanvas();
// A menu item of the window by name and index (-1 plain); nullptr if none.
platform::Menu* CamMenu(const std::string& name, int index = -1);

// Closing of the window (the Unload event); `cancel` set refuses.
void CamUnload(int& cancel);
// How the program ends when the window has closed; the default quits the
// event loop. Tests replace it.
extern std::function<void()> EndProgram;

// Keys of the window (key preview).
void CamKeyDown(int& keyCode, int shift);
void CamKeyPress(int& keyAscii);

// The layout of the controls for the window's present size.
void LayoutCam();

// Builders used by StartMainWindow.
void BuildCamMenus(platform::Form& form);
void BuildCamPanels(platform::Form& form);
// The built-in picture of a button by its file name in icons/.
std::string ButtonPicture(const std::string& file);

// The refresh flag value of UpdateCommandMenus as a named call.
void EnableMenus();
// Hourglass on the window and the canvas, or the default pointer on the
// window and the crosshair on the canvas.
void SetBusy(bool busy);
// Shows "M" with the current point, relative to the datum.
void ShowCurrentStatus();
// The warning box that every command on the marked entities gives when
// nothing is marked (a beep first).
void WarnNothingMarked();
// A warning box titled "Strovane" with Ok and the exclamation icon, after a
// beep.
void Warn(const std::string& text);
// A Yes/No question with No as the default; true on Yes.
bool AskYesNo(const std::string& text);
// The full redraw of the canvas (with moves reconnected when set).
void Redraw(std::int16_t reconnectMoves = -1);
// The end of the last record becomes the current and the tool-path point.
void CurrentPointToLastRecord();
// One undoable pass over records 2 to RecordCount with the hourglass shown:
// each record is read in its own sheet frame and handed to `visit`, which
// erases, changes, writes and redraws it as it needs and returns true when it
// rewrote it. Any rewrite clears `DrawingSaved`; the restore copy is
// refreshed after the last record. Nothing is visited when the undo
// checkpoint could not be written ("Disk Error !" said).
void RewriteDrawing(const std::function<bool(std::int32_t, core::EntityRecord&)>& visit);
// Turns the tooled punches on punch stations whose tool letter is A to H
// (any tooled punch while associative tooling is in use) into shapes: the
// marked ones alone or all of them, leaving marks as they are. Gives how
// many became shapes, -1 when nothing was written (its checkpoint failed,
// "Disk Error !" said).
std::int32_t ConvertPunchesToShapes(bool markedOnly);

// Menu and panel handlers, by the item they serve (index as the item has it).
// View and Options menus.
void RedrawItemClick(int index);
void ZoomItemClick(int index);
void MeasureItemClick(int index);
void ZoomOutView();
void DigitiserItemClick(int index);
void SnapItemClick(int index);
void SnopItemClick(int index);
void CoordSysItemClick(int index);
void LimitsItemClick(int index);
void ShowItemClick(int index);
void BenshItemClick(int index);
void IToolingItemClick(int index);
void SnapCheckClick();
// Marking.
void MarkItemClick(int index);
void UnmarkItemClick(int index);
void InvertMarkItemClick(int index);
void MarkAll(bool byKey);
void UnmarkAll();
// Transform and Tooling.
void TransformItemClick(int index);
void TReverseItemClick(int index);
void TReverseXYItemClick(int index);
void TProfileCompItemClick(int index);
void TShapeCompItemClick(int index);
void TransInsertItemClick(int index);
void TransSplitItemClick(int index);
void TransDeleteItemClick(int index);
void DefineShapeItemClick(int index);
void TransPunchShapeItemClick(int index);
void ToolingItemClick(int index);
void MicroTagsItemClick(int index);
void DoubleHitsItemClick(int index);
void SettingsItemClick(int index);
void MachFunctionItemClick(int index);
void ConvBendItemClick(int index);
void AttachBendItemClick(int index);
// File, Geometry, Machine.
void ClearItemClick(int index);
void FileItemClick(int index);
void DXFItemClick(int index);
void SpecialToolItemClick(int index);
void ExitItemClick(int index);
void PrintItemClick(int index);
void GeometryItemClick(const char* form, bool modal);
void SheetItemClick(int index);
void BendItemClick(int index);
void MoveItemClick(int index);
void PunchItemClick(int index);
void LinePatternItemClick(int index);
void GridPatternItemClick(int index);
void ArcPatternItemClick(int index);
void LineProfileItemClick(int index);
void ArcProfileItemClick(int index);
void ShapeItemClick(int index);
void ClampsItemClick(int index);
void RepositionItemClick(int index);
void MachineItemClick(int index);
// Modify, Info, turret, colours.
void RundoItemClick(int index);
void PathItemClick(int index);
void RefitSheetItemClick(int index);
void RotateSheetItemClick(int index);
void FlipSheetItemClick(int index);
void TidyGeomItemClick(int index);
void FindShapesItemClick(int index);
void AllPunchShapesItemClick(int index);
void CreatePatternItemClick(int index);
void TrimItemClick(int index);
void CornerItemClick(int index);
void SplitShapesItemClick(int index);
void SplitMultItemClick(int index);
void ExplodeItemClick(int index);
void SortToolsItemClick(int index);
void ReorderItemClick(int index);
void AddPartItemClick(int index);
void MultipartItemClick(int index);
void ModBendItemClick(int index);
void InfoItemClick(int index);
void TurretItemClick(int index);
void ColourItemClick(int index);
// Entity pop-up menu.
void PUMarkClick(int index);
void PUEditItemClick(int index);
void PUEditCPItemClick(int index);
void PUToolItemClick(int index);
void PUSettingsItemClick(int index);
void PUReverseItemClick(int index);
void PUReverseXYItemClick(int index);
void PUCompItemClick(int index);
void PUShapeItemClick(int index);
void PUInsertItemClick(int index);
void PUChainItemClick(int index);
void PUSplitItemClick(int index);
void PUExplodeItemClick(int index);
void PUDeleteItemClick(int index);

// The colour settings dialog and the print options dialog (modal).
void ShowColourSettings();
void ShowPrintOptions();
// Print Drawing with the options of Print.opt.
void PrintDrawing();
// The three print options of Print.opt (drawing, program, report); all off
// when the file is missing or unreadable.
struct PrintFlags {
  bool Drawing = false;
  bool Program = false;
  bool Report = false;
};
bool ReadPrintOptions(PrintFlags& flags);
bool WritePrintOptions(const PrintFlags& flags);
// The page margin of a printed sheet (mm).
double PrintMargin(double sheetX, double sheetY);

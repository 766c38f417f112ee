// Custom shapes (the named outlines of the library's Custom folder) and the
// previews of library drawings: in a dialog's picture box, turned, and as a
// bitmap beside the drawing. Every preview draws a private scratch copy.

#include <algorithm>
#include <cctype>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/Preview.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The level folder's name of the machine's library level.
std::string CurrentLevel() {
  if (Machine.ProfilerPresent != 0) {
    const std::string m = core::Trim(Material.MaterialTitle);
    return m.empty() ? "Default" : m;
  }
  const std::string l = core::Trim(Material.ToolLibraryName);
  return l.empty() ? "Full Library" : l;
}

// The folder of a custom shape ending in "\", empty for a name that would
// not stay inside the Custom folder.
std::string ShapeFolder(const std::string& name) {
  const std::string n = core::Trim(name);
  if (Machine.CustomShapeDir.empty() || !core::IsSinglePathComponent(n)) return std::string();
  return Machine.CustomShapeDir + n + "\\";
}

// The picture of a saved shape preview: 5000 by 4000 twips.
constexpr int kShapePictureWidth = 400;
constexpr int kShapePictureHeight = 320;

bool Drawn(std::int16_t type) {
  switch (type) {
    case core::TypeLineProfile:
    case core::TypeArcProfile:
    case core::TypeCircle:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern: return true;
    default: return false;
  }
}

// The view that shows a sheet of W by H centred on the origin in a picture
// of the ratio, filling it along its limiting side, Y up when the quadrant
// code is 1.
PreviewWindow CentredView(core::PointXY sheet, double aspect) {
  double w = sheet.X, h = sheet.Y;
  if (w == 0 || h == 0) w = h = 200;
  PreviewWindow v = FitPreview(w, h, true, -w / 2, -h / 2, w / 2, h / 2, Machine.Quadrant, aspect);
  const double cx = (v.L + v.R) / 2, cy = (v.T + v.B) / 2;
  v.L -= cx, v.R -= cx, v.T -= cy, v.B -= cy;
  return v;
}

// Draws the drawing file (a private scratch copy) on the picture, fitted
// and centred; the sheet transform of the main drawing plays no part.
void DrawLibraryDrawing(platform::CanvasDrawing& picture, const std::string& copy, double aspect) {
  EntityRecord header;
  std::vector<EntityRecord> records;
  if (!ReadLibraryDrawing(copy, header, records)) return;
  const core::PointXY sheet = FitSheetToDrawing(copy, nullptr, 2);
  const SheetScanState scan = SheetScan;
  ClearSheetTransform();
  View.ShapePreviewCompensation = header.CompSide;
  View.DrawingShapeOutline = -1;
  DrawOnPicture(picture, CentredView(sheet, aspect), [&records] {
    std::int32_t n = 1;
    for (const EntityRecord& r : records) {
      ++n;
      if (!Drawn(r.Type)) continue;
      View.ShapePreviewRecordTooled = r.Tool.Tooled != 0 ? -1 : 0;
      DrawEntity(CanvasWindow::Main, n, r, kDrawNormal);
      View.ShapePreviewRecordTooled = 0;
    }
  });
  View.DrawingShapeOutline = 0;
  View.ShapePreviewCompensation = 0;
  View.ShapePreviewRecordTooled = 0;
  SheetScan = scan;
}

}  // namespace

bool ValidateCustomShapeFolder(const std::string& name, const std::string& level, bool repair) {
  const std::string folder = ShapeFolder(name);
  const std::string lvl = core::Trim(level);
  if (lvl.empty()) repair = false;
  if (folder.empty() || !platform::FolderExists(folder)) return false;
  // The shape's files as its last store left them: a store a kill cut short
  // once its journal stood is carried out first.
  FinishCustomShapeJournal(folder);
  if (repair && !core::IsSinglePathComponent(lvl)) return false;
  const std::string levelFolder = folder + lvl + "\\";
  if (platform::FileExists(folder + "0.drw")) {
    if (repair && platform::MakeFolder(levelFolder)) {
      if (!platform::FileExists(levelFolder + "0.drw")) CopyLibraryFile(folder + "0.drw", levelFolder + "0.drw");
      EnsureToolingList(levelFolder + "Tooling.lkp");
    }
    return true;
  }
  if (!repair || !platform::FileExists(levelFolder + "0.drw")) return false;
  return CopyLibraryFile(levelFolder + "0.drw", folder + "0.drw");
}

std::vector<std::string> ListCustomShapeFolders() {
  std::vector<std::string> names;
  if (Machine.CustomShapeDir.empty()) return names;
  names = platform::ListFolders(Machine.CustomShapeDir);
  for (const std::string& f : platform::ListFiles(Machine.CustomShapeDir, "*")) names.push_back(f);
  std::sort(names.begin(), names.end());
  return names;
}

void FillCustomShapeList(platform::ComboBox& list, const std::string& name) {
  list.Clear();
  const std::string wanted = Upper(core::Trim(name));
  int selected = -1;
  for (const std::string& shape : ListCustomShapeFolders()) {
    // A shape whose journal cannot be carried out is listed as it stands,
    // and the user told why once.
    const std::string folder = ShapeFolder(shape);
    if (!folder.empty() && platform::FolderExists(folder)) TellRefusedShapeJournal(folder);
    if (!ValidateCustomShapeFolder(shape, "", false)) continue;
    list.AddItem(shape);
    if (selected < 0 && Upper(shape) == wanted) selected = list.NewIndex();
  }
  if (selected >= 0)
    list.SetListIndex(selected);
  else if (list.Editable())
    list.SetText(core::Trim(name));
}

CustomShapeFile GetCustomShapeFile(const std::string& name, ToolingEntry& entry) {
  CustomShapeFile file;
  const std::string level = CurrentLevel();
  if (!ValidateCustomShapeFolder(name, level, true)) {
    ClearToolingEntry(entry);
    return file;
  }
  const std::string levelFolder = ShapeFolder(name) + level + "\\";
  std::string path = levelFolder + core::IntegerToText(std::max<std::int16_t>(entry.Index, 0)) + ".drw";
  if (!platform::FileExists(path)) {
    entry.Index = 0;
    path = levelFolder + "0.drw";
  }
  // The library drawing itself is given: whoever draws or turns it makes
  // a private copy first.
  EntityRecord header;
  std::vector<EntityRecord> records;
  if (ReadLibraryDrawing(path, header, records)) {
    file.Path = path;
    file.Width = header.Params[7];
    file.Height = header.Params[8];
    file.SheetX = header.Params[1];
    file.SheetY = header.Params[2];
    file.RecordCount = header.RecordCount;
    file.LineCount = header.IntParams[2];
    file.ArcCount = header.IntParams[3];
    file.Side = header.CompSide;
  } else {
    entry.Index = 0;
  }
  file.ToolingList = levelFolder + "Tooling.lkp";
  entry = FindToolingEntryByIndex(file.ToolingList, entry.Index);
  return file;
}

void DrawShapePreview(platform::Canvas& box, const std::string& path, double angle) {
  platform::CanvasSurface& draw = box.Surface();
  draw.Cls();
  if (core::Trim(path).empty() || !platform::FileExists(path)) return;
  const std::string copy = NewScratchDrawing("ShapePreview");
  if (!CopyLibraryFile(path, copy)) return;
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  const double turn = core::NormaliseAngle(angle);
  if (turn != 0) RotateToolingFile(copy, turn);
  const double aspect = static_cast<double>(std::max(draw.PixelWidth(), 1)) / std::max(draw.PixelHeight(), 1);
  DrawLibraryDrawing(draw, copy, aspect);
  box.Refresh();
  platform::DeleteFile(copy);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
}

bool MakeShapePreview(const std::string& path) { return MakeShapePreview(path, core::StripExtension(path) + ".bmp"); }

bool MakeShapePreview(const std::string& path, const std::string& bitmap) {
  if (core::Trim(path).empty() || !platform::FileExists(path)) return false;
  const std::string copy = NewScratchDrawing("ShapeBitmap");
  if (!CopyLibraryFile(path, copy)) return false;
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  View.BitmapRenderActive = -1;
  platform::CanvasSurface picture(kShapePictureWidth, kShapePictureHeight);
  picture.SetBackColor(Colours.BackgroundColour);
  DrawLibraryDrawing(picture, copy, static_cast<double>(kShapePictureWidth) / kShapePictureHeight);
  View.BitmapRenderActive = 0;
  platform::DeleteFile(copy);
  const bool saved = picture.KeepPicture(bitmap);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return saved;
}

void InstallShapeLibraryLinks() {
  SubsystemLinks.FillCustomShapeList = FillCustomShapeList;
  SubsystemLinks.GetCustomShapeFile = GetCustomShapeFile;
  SubsystemLinks.DrawShapePreview = DrawShapePreview;
  SubsystemLinks.ShapeLibraryPath = ShapeLibraryPath;
  SubsystemLinks.ShapeLibraryPathToRead = ShapeLibraryPathToRead;
  SubsystemLinks.GetToolingEntryField = GetToolingEntryField;
  SubsystemLinks.RotateToolingFile = RotateToolingFile;
  SubsystemLinks.RotateToolingRecords = RotateToolingRecords;
  // The symmetry of a stored tooling (tooling/ToolAngles.h), which the part
  // rotation step asks for an associative tooling.
  SubsystemLinks.EntityToolingSymmetry = EntityToolingSymmetry;
}

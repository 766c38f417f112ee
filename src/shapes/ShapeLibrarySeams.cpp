// Least behaviour of the shape library until it is built: there is no
// library yet, so its dialogs and conversions only beep.
#include "shapes/ShapeLibrary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/Unbuilt.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"
#include "shapes/ShapeCommands.h"
#include "workfiles/SubsystemLinks.h"

std::string ShapeLibraryPath(const core::EntityRecord&, std::int16_t, const std::string&, const std::string&) {
  return std::string();
}

// The values of a missing entry: index and angle 0, symmetry 0.5, the texts empty.
std::string GetToolingEntryField(const std::string&, std::int16_t, std::int16_t field) {
  switch (field) {
    case 2:
    case 3: return "0";
    case 4: return "0.5";
    default: return std::string();
  }
}

void RotateToolingFile(const std::string&, double) {}

void ShowShapeManualForm() { ReachUnbuilt("ShapeManualForm"); }
void ShowFindShapes() { ReachUnbuilt("FindShapes"); }
// Left unchanged: the punch stays a punch until the shape library converts it.
void PunchToShape(core::EntityRecord&, std::int16_t) { ReachUnbuilt("PunchToShape"); }
// No drawing is known to hold associative tooling until the shape library can tell.
bool HasAssociativeTooling(const std::string&) { return false; }
void SetLibraryToolingSettings(core::EntityRecord&, std::int16_t, std::int32_t) {
  ReachUnbuilt("SetLibraryToolingSettings");
}

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string UntooledDrawing(const std::string& name) { return Machine.CustomShapeDir + name + "\\0.drw"; }

}  // namespace

// The shapes that are there: every shape folder holding its untooled
// drawing.
void FillCustomShapeList(platform::ComboBox& list, const std::string& name) {
  list.Clear();
  if (Machine.CustomShapeDir.empty()) return;
  const std::string wanted = Lower(core::Trim(name));
  int selected = -1;
  for (const std::string& shape : platform::ListFolders(platform::ResolvePath(Machine.CustomShapeDir))) {
    if (!platform::FileExists(platform::ResolvePath(UntooledDrawing(shape)))) continue;
    list.AddItem(shape);
    if (!wanted.empty() && Lower(shape) == wanted) selected = list.NewIndex();
  }
  if (selected >= 0) list.SetListIndex(selected);
}

// Until the library keeps toolings per level, a shape is its untooled
// drawing: the entry is cleared and the header's values are returned.
CustomShapeFile GetCustomShapeFile(const std::string& name, ToolingEntry& entry) {
  entry = ToolingEntry{};
  CustomShapeFile file;
  if (Machine.CustomShapeDir.empty() || core::Trim(name).empty()) return file;
  const std::string source = platform::ResolvePath(UntooledDrawing(core::Trim(name)));
  if (!platform::FileExists(source)) return file;
  platform::RecordFile drawing;
  if (!drawing.Open(source, core::kEntityRecordSize)) return file;
  const core::EntityRecord header = workfiles::ReadRecord(drawing, 1);
  drawing.Close();
  if (!Work.DrawShapeFile.empty()) {
    const std::string scratch = platform::ResolvePath(Work.DrawShapeFile);
    if (platform::CopyFileTo(source, scratch)) file.Path = Work.DrawShapeFile;
  }
  if (file.Path.empty()) file.Path = source;
  file.Width = header.Params[7];
  file.Height = header.Params[8];
  file.SheetX = header.Params[1];
  file.SheetY = header.Params[2];
  file.RecordCount = header.RecordCount;
  file.LineCount = header.IntParams[2];
  file.ArcCount = header.IntParams[3];
  file.Side = header.CompSide;
  return file;
}

// The outline of the drawing's line and arc profiles and circles, turned
// and fitted into the box; other records are left out until the library
// draws its shapes in full.
void DrawShapePreview(platform::Canvas& box, const std::string& path, double angle) {
  platform::CanvasSurface& draw = box.Surface();
  draw.Cls();
  if (path.empty() || !platform::FileExists(platform::ResolvePath(path))) return;
  // A private copy: the drawing being shown may be the scratch drawing that
  // the next look-up rewrites.
  const std::string copy = platform::ResolvePath(Config.ProgramDir + "TempShape.drw");
  if (!platform::CopyFileTo(platform::ResolvePath(path), copy)) return;
  platform::RecordFile drawing;
  if (!drawing.Open(copy, core::kEntityRecordSize)) return;
  const long count = drawing.Count();
  struct Piece {
    int kind;  // 0 line, 1 arc
    double x1, y1, x2, y2, r, start, sweep;
  };
  std::vector<Piece> pieces;
  const double turn = core::NormaliseAngle(angle);
  auto turned = [turn](double x, double y, double& tx, double& ty) {
    const double a = turn * 3.14159265358979 / 180.0;
    tx = x * std::cos(a) - y * std::sin(a);
    ty = x * std::sin(a) + y * std::cos(a);
  };
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  auto extend = [&](double x, double y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (long n = 2; n <= count; ++n) {
    const core::EntityRecord r = workfiles::ReadRecord(drawing, n);
    Piece p{};
    if (r.Type == core::TypeLineProfile) {
      p.kind = 0;
      turned(r.Points[1].X, r.Points[1].Y, p.x1, p.y1);
      turned(r.Points[3].X, r.Points[3].Y, p.x2, p.y2);
      extend(p.x1, p.y1);
      extend(p.x2, p.y2);
    } else if (r.Type == core::TypeArcProfile || r.Type == core::TypeCircle) {
      p.kind = 1;
      turned(r.Points[4].X, r.Points[4].Y, p.x1, p.y1);
      p.r = std::fabs(r.Params[1]);
      p.start = r.Params[10] + turn;
      p.sweep = r.Type == core::TypeCircle ? 360.0 : r.Params[11];
      extend(p.x1 - p.r, p.y1 - p.r);
      extend(p.x1 + p.r, p.y1 + p.r);
    } else {
      continue;
    }
    pieces.push_back(p);
  }
  drawing.Close();
  platform::DeleteFile(copy);
  if (pieces.empty()) return;
  const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
  const double margin = 0.1 * std::max(w, h);
  draw.ScaleCorners(minX - margin, maxY + margin, maxX + margin, minY - margin);
  // Keep the shape's proportions in the box.
  const double boxRatio = std::fabs(draw.ToPixelX(maxX) - draw.ToPixelX(minX)) /
                          std::max(std::fabs(draw.ToPixelY(maxY) - draw.ToPixelY(minY)), 1e-6);
  if (boxRatio > w / h) {
    const double extra = (h * boxRatio - w) / 2;
    draw.ScaleCorners(minX - margin - extra, maxY + margin, maxX + margin + extra, minY - margin);
  } else {
    const double extra = (w / boxRatio - h) / 2;
    draw.ScaleCorners(minX - margin, maxY + margin + extra, maxX + margin, minY - margin - extra);
  }
  const long ink = 0x000000;
  for (const Piece& p : pieces) {
    if (p.kind == 0) {
      draw.Line(p.x1, p.y1, p.x2, p.y2, ink);
      continue;
    }
    // An arc in short chords, so that either sweep direction is drawn.
    const int steps = std::max(8, static_cast<int>(std::fabs(p.sweep) / 5));
    double px = 0, py = 0;
    for (int i = 0; i <= steps; ++i) {
      const double a = (p.start + p.sweep * i / steps) * 3.14159265358979 / 180.0;
      const double x = p.x1 + p.r * std::cos(a), y = p.y1 + p.r * std::sin(a);
      if (i > 0) draw.Line(px, py, x, y, ink);
      px = x, py = y;
    }
  }
}

void InstallShapeLibraryLinks() {
  SubsystemLinks.FillCustomShapeList = FillCustomShapeList;
  SubsystemLinks.GetCustomShapeFile = GetCustomShapeFile;
  SubsystemLinks.DrawShapePreview = DrawShapePreview;
  SubsystemLinks.ShapeLibraryPath = ShapeLibraryPath;
  SubsystemLinks.GetToolingEntryField = GetToolingEntryField;
  SubsystemLinks.RotateToolingFile = RotateToolingFile;
}

// A single punch of a standard-shaped tool (letters A to H) turned into the
// shape cut-out it punches, at its position, with the tool's sizes and
// angle and inside compensation. Without associative tooling the shape
// keeps the punch's tool; with it the shape library folder of the shape is
// given its untooled geometry 0.drw, the single-hit tooling 1.drw and its
// Tooling.lkp entry, and the shape is tooled by reference to index 1.

#include <cmath>
#include <string>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"

using core::EntityRecord;

namespace {

// One maker per tool letter: the shape made, the sizes that must be at
// least 0.05 mm, how the tool angle is folded and the shape word of the
// description.
enum class Fold { Fixed90, Quarter, Half, Whole };

struct Maker {
  char Letter;
  std::int16_t Type;
  const char* Name;
  bool NeedS2, NeedS4;
  Fold AngleFold;
  const char* Word;
  bool SheetFromS2;  // the library sheet's Y from s2, else from s1
};

constexpr Maker kMakers[] = {
    {'A', core::TypeCircle, "Circle", false, false, Fold::Fixed90, "Circle ", false},
    {'B', core::TypeRectangle, "Rectangle", false, false, Fold::Quarter, "Square ", false},
    {'C', core::TypeRadRect, "Rad-Rect", false, true, Fold::Quarter, "Rad-Square ", false},
    {'D', core::TypeRectangle, "Rectangle", true, false, Fold::Half, "Rectangle ", true},
    {'E', core::TypeRadRect, "Rad-Rect", true, true, Fold::Half, "Rad-Rect ", true},
    {'F', core::TypeObround, "Obround", true, false, Fold::Half, "Obround ", true},
    {'G', core::TypeSingleD, "Single-D", true, false, Fold::Whole, "Single-D ", false},
    {'H', core::TypeDoubleD, "Double-D", true, false, Fold::Half, "Double-D ", true},
};

const Maker* MakerOf(const core::ToolingBlock& tool) {
  const char letter = tool.Letter.chars[0];
  for (const Maker& m : kMakers)
    if (m.Letter == letter) return &m;
  return nullptr;
}

bool Qualifies(const EntityRecord& r) {
  return r.Type == core::TypePunch && r.Tool.Tooled != 0 && r.Tool.StationType >= 10;
}

constexpr float kLeastSize = 0.05f;

float Folded(const Maker& m, const core::ToolingBlock& tool) {
  float t = tool.ToolAngle;
  if (core::IsAutoIndexType(tool.StationType) != 0) t = t + tool.IndexAngle;
  switch (m.AngleFold) {
    case Fold::Fixed90: return 90.0f;
    case Fold::Quarter: return static_cast<float>(core::NormaliseAngle90(t));
    case Fold::Half: return static_cast<float>(core::NormaliseAngle180(t));
    case Fold::Whole: return static_cast<float>(core::NormaliseAngle(t));
  }
  return t;
}

float Round4(double v) { return static_cast<float>(core::RoundTo(v, 4)); }

// Writes the shape's own fields into the punch record (its tooling block
// stays the punch's) and recomputes it.
void MakeShape(EntityRecord& r, const Maker& m, float a) {
  const float s1 = r.Tool.Sizes[1], s2 = r.Tool.Sizes[2], s4 = r.Tool.Sizes[4];
  const float x = r.Points[4].X, y = r.Points[4].Y;
  r.Type = m.Type;
  r.Name = m.Name;
  r.CompSide = -1;
  r.IntParams[1] = 1;
  switch (m.Letter) {
    case 'A':
      r.Params[1] = s1 / 2;
      r.Params[3] = 0;
      r.Params[10] = 90;
      r.Params[11] = 360;
      r.IntParams[2] = 0;
      r.IntParams[3] = -1;  // "Punch to Scrap" on
      r.IntParams[6] = 1;
      break;
    case 'B':
    case 'D':
      r.Params[1] = s1;
      r.Params[2] = m.Letter == 'B' ? s1 : s2;
      r.Params[3] = r.Params[4] = r.Params[5] = 0;
      r.Params[10] = a;
      r.IntParams[2] = 0;
      break;
    case 'C':
    case 'E': {
      const double l = s1, w = m.Letter == 'C' ? s1 : s2, rad = s4;
      double x1 = x - l / 2 + rad, y1 = y - w / 2, x2 = x + l / 2 - rad, y2 = y + w / 2;
      core::RotatePoint(x, y, x1, y1, a);
      core::RotatePoint(x, y, x2, y2, a);
      r.Points[1] = r.Points[3] = {Round4(x1), Round4(y1)};
      r.Points[2] = {Round4(x2), Round4(y2)};
      r.Params[1] = static_cast<float>(l);
      r.Params[2] = static_cast<float>(w);
      r.Params[3] = s4;
      r.Params[4] = r.Params[5] = 0;
      r.Params[10] = a;
      r.IntParams[4] = 1;
      r.IntParams[6] = 0;
      break;
    }
    case 'F': {
      const double d = core::RoundTo(static_cast<double>(s1) - s2, 4);
      double rho = 0, phi = 0, dx = 0, dy = 0;
      core::XYToPolar(-d / 2, -static_cast<double>(s2) / 2, rho, phi);
      core::PolarToXY(rho, phi + a, dx, dy);
      r.Points[1] = r.Points[3] = {Round4(x + dx), Round4(y + dy)};
      r.Points[2] = {Round4(x - dx), Round4(y - dy)};
      r.Params[1] = s1;
      r.Params[2] = s2;
      r.Params[3] = 0;
      r.Params[5] = static_cast<float>(d);
      r.Params[10] = a;
      r.IntParams[6] = 0;
      break;
    }
    default:  // G and H
      r.Params[1] = s1 / 2;
      r.Params[2] = s2;
      r.Params[3] = 0;
      r.Params[5] = s1;
      r.Params[10] = a;
      r.IntParams[6] = 0;
      break;
  }
  r.Points[4] = {x, y};
  core::UpdateEntity(r);
}

// A size as the description writes it: millimetres, or inches to 4
// decimals.
std::string SizeText(float mm) {
  if (Machine.InchUnits != 0) return core::FormatValue(core::RoundTo(mm / 25.4, 4), -1);
  return core::FormatValue(mm, -1);
}

std::string BaseDescription(const Maker& m, const core::ToolingBlock& tool, float a) {
  const float s1 = tool.Sizes[1], s2 = tool.Sizes[2], s4 = tool.Sizes[4];
  std::string text = m.Word + SizeText(s1);
  if (m.NeedS2) text += "x" + SizeText(s2);
  if (m.NeedS4) text += "r" + SizeText(s4);
  text += Machine.InchUnits != 0 ? "\"" : "mm";
  if (m.Letter != 'A') text += " at " + core::FormatValue(a, -1) + "\u00B0";
  return text;
}

core::EntityRecord LibraryHeader(const std::string& base, float sheetX, float sheetY) {
  EntityRecord h;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.Text = base + " - Inside";
  h.RecordCount = 2;
  h.StatusCode = 1000;
  h.Params[1] = sheetX;
  h.Params[2] = sheetY;
  h.Params[3] = 0;
  h.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  h.IntParams[1] = 0;
  h.CompSide = -1;
  h.EndComp = Machine.Quadrant;
  return h;
}

// The stored single hit of 1.drw serves this punch: it stands at an angle
// that fits and it is the same tool (letter, sizes, station).
bool SingleHitServes(const std::string& drawing, const std::string& list, const EntityRecord& shape) {
  EntityRecord header;
  std::vector<EntityRecord> records;
  if (!ReadLibraryDrawing(drawing, header, records) || records.empty()) return false;
  const core::ToolingBlock& stored = records.front().Tool;
  const core::ToolingBlock& own = shape.Tool;
  if (stored.Tooled == 0 || !(stored.Letter == own.Letter) || !(stored.Sizes == own.Sizes) ||
      stored.StationNumber != own.StationNumber || stored.StationType != own.StationType)
    return false;
  const ToolingEntry entry = FindToolingEntryByIndex(list, 1);
  return AngleFits(shape.Params[10], entry.Angle, entry.Symmetry);
}

enum class LibraryStep { Tooled, OwnTool, NotWritable };

// The library files of the converted shape and, when the stored single hit
// serves it, its "U" block.
LibraryStep ToolFromLibrary(EntityRecord& r, const Maker& m, const core::ToolingBlock& punchTool, float a) {
  const float s1 = punchTool.Sizes[1], s2 = punchTool.Sizes[2];
  const float sheetX = static_cast<float>(1.5 * s1);
  const float sheetY = static_cast<float>(1.5 * (m.SheetFromS2 ? s2 : s1));

  EntityRecord shape = r;
  shape.MarkFlag = 0;
  const std::string legacy = ShapeLibraryPath(shape, -2, "", "");
  const std::string folder = ShapeLibraryPath(shape, 1, Material.MaterialTitle, Material.ToolLibraryName);
  if (legacy.empty() || folder.empty() || !platform::FolderExists(folder)) return LibraryStep::NotWritable;
  const std::string list = folder + "Tooling.lkp";
  if (!EnsureToolingList(list)) return LibraryStep::NotWritable;

  core::ClearToolingBlock(shape.Pierce);
  core::ClearLeadBlock(shape.LeadIn);
  core::ClearLeadBlock(shape.LeadOut);
  EntityRecord work = shape;
  const float x = r.Points[4].X, y = r.Points[4].Y;
  for (core::PointXY& p : work.Points) {
    p.X = p.X - x;
    p.Y = p.Y - y;
  }
  core::UpdateEntity(work);
  EntityRecord untooled = work;
  untooled.Params[10] = 0;
  core::ClearToolingBlock(untooled.Tool);
  core::UpdateEntity(untooled);

  const std::string base = BaseDescription(m, punchTool, a);
  const std::string singleHit = base + " - Single Hit";
  const EntityRecord header = LibraryHeader(base, sheetX, sheetY);

  for (const std::string& geometry : {legacy, folder + "0.drw"}) {
    if (!platform::FileExists(geometry) && !WriteLibraryDrawing(geometry, header, {untooled}))
      return LibraryStep::NotWritable;
  }
  const std::string drawing = folder + "1.drw";
  if (!platform::FileExists(drawing)) {
    // The list is read before anything of the tooling is written: one that
    // cannot be read is not rewritten (its toolings would be lost).
    std::vector<ToolingEntry> entries;
    if (!ReadToolingListInOrder(list, entries)) return LibraryStep::NotWritable;
    if (!WriteLibraryDrawing(drawing, header, {work})) return LibraryStep::NotWritable;
    bool hasSingleHit = false;
    for (const ToolingEntry& e : entries) hasSingleHit = hasSingleHit || e.Index == 1;
    if (!hasSingleHit) {
      ToolingEntry e;
      e.Description = singleHit;
      e.Index = 1;
      e.Angle = m.Letter == 'A' ? 90.0f : a;
      e.Symmetry = ToolingSymmetry(drawing);
      e.Date = "20000101.000000";
      entries.push_back(e);
    }
    if (!WriteToolingList(list, entries)) {
      platform::DeleteFile(drawing);
      return LibraryStep::NotWritable;
    }
  } else if (!SingleHitServes(drawing, list, r)) {
    // Another tool, or one that does not repeat at this angle, made the
    // stored single hit: the shape keeps its own tool.
    return LibraryStep::OwnTool;
  }

  core::ToolingBlock& u = r.Tool;
  core::ClearToolingBlock(u);
  u.Tooled = -1;
  u.Letter = "U";
  u.Description = singleHit;
  u.StationNumber = 1;
  u.StationType = 100;
  u.SettingsNumber = 0;
  return LibraryStep::Tooled;
}

}  // namespace

bool PunchToShape(EntityRecord& record, std::int16_t associative, bool* notWritable) {
  if (!Qualifies(record)) return false;
  const Maker* m = MakerOf(record.Tool);
  if (m == nullptr) return false;
  const core::ToolingBlock tool = record.Tool;
  if (tool.Sizes[1] < kLeastSize || (m->NeedS2 && tool.Sizes[2] < kLeastSize) ||
      (m->NeedS4 && tool.Sizes[4] < kLeastSize))
    return false;
  const EntityRecord before = record;
  const float a = Folded(*m, tool);
  MakeShape(record, *m, a);
  if (associative == 0) return true;
  if (ToolFromLibrary(record, *m, tool, a) == LibraryStep::NotWritable) {
    record = before;
    if (notWritable != nullptr) *notWritable = true;
    return false;
  }
  return true;
}

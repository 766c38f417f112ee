// The single-hit tooling of a shape cut-out: a tool of the machine's full
// library of the same form and size that makes the cut-out in one hit, and
// the set-up's use of it as the shape's library tooling number 1.

#include <cmath>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/LeadDefaults.h"

namespace {

using core::EntityRecord;

// A size as the search compares it: its absolute value to 6 decimals.
double Key(double value) { return core::RoundTo(std::fabs(value), 6); }

bool InRange(float size) { return size > 0.1f && size < 1000.0f; }
bool Near(double a, double b) { return std::fabs(a - b) < 0.01; }

void Take(EntityRecord& record, const ToolRecord& tool, const core::StationSlot& station, float toolAngle,
          float indexAngle) {
  core::ToolingBlock& t = record.Tool;
  t.Tooled = -1;
  t.Letter = tool.Letter.Trimmed();
  t.Description = tool.ToolName.Trimmed();
  for (int i = 1; i <= 4; ++i) t.Sizes[i] = tool.Sizes[i];
  t.StationNumber = station.StationNumber;
  t.StationType = station.StationType;
  t.ToolAngle = toolAngle;
  t.IndexAngle = indexAngle;
  t.SettingsNumber = 1;
}

std::vector<ToolRecord> Library(const char* letter) {
  const std::string path = Material.FullToolLibraryPrefix + letter;
  if (Material.FullToolLibraryPrefix.empty() || !platform::FileExists(path)) return {};
  return ReadToolLibraryFile(path);
}

// The searches with an angle: both sizes (and the corner radius) within
// 0.01, then a fixed angle within 0.01, else an auto-index station.
void SearchWithAngle(EntityRecord& record, const char* letter, double s1, double s2, double r, bool radius,
                     double a) {
  for (const ToolRecord& tool : Library(letter)) {
    if (!InRange(tool.Sizes[1]) || !InRange(tool.Sizes[2])) continue;
    if (!Near(tool.Sizes[1], s1) || !Near(tool.Sizes[2], s2)) continue;
    if (radius && !Near(tool.Sizes[4], r)) continue;
    for (int i = 1; i <= 6; ++i) {
      if (tool.Angles[i] >= 0 && Near(tool.Angles[i], a)) {
        Take(record, tool, tool.Slots[1], tool.Angles[i], 0);
        return;
      }
    }
    for (int i = 1; i <= 6; ++i) {
      if (tool.Slots[i].StationNumber > 0 && core::IsAutoIndexType(tool.Slots[i].StationType) != 0) {
        Take(record, tool, tool.Slots[i], 0, static_cast<float>(a));
        return;
      }
    }
  }
}

void SearchCircle(EntityRecord& record, double s1) {
  for (const ToolRecord& tool : Library("A")) {
    if (!InRange(tool.Sizes[1])) continue;
    if (Near(tool.Sizes[1], s1)) {
      Take(record, tool, tool.Slots[1], 0, 0);
      return;
    }
  }
}

}  // namespace

void FindSingleHitTool(EntityRecord& record) {
  core::ClearToolingBlock(record.Tool);
  core::ClearToolingBlock(record.Pierce);
  core::ClearLeadBlock(record.LeadIn);
  core::ClearLeadBlock(record.LeadOut);
  if (Machine.PunchMachine == 0 || record.CompSide > 0) return;
  const double p1 = Key(record.Params[1]), p2 = Key(record.Params[2]), p3 = Key(record.Params[3]);
  const double a = Key(record.Params[10]);
  switch (record.Type) {
    case core::TypeCircle: SearchCircle(record, 2 * p1); break;
    case core::TypeSingleD: SearchWithAngle(record, "G", 2 * p1, p2, 0, false, a); break;
    case core::TypeDoubleD: SearchWithAngle(record, "H", 2 * p1, p2, 0, false, a); break;
    case core::TypeObround: SearchWithAngle(record, "F", p1, p2, 0, false, a); break;
    case core::TypeRadRect: SearchWithAngle(record, std::fabs(p1 - p2) < 0.01 ? "C" : "E", p1, p2, p3, true, a); break;
    case core::TypeRectangle: SearchWithAngle(record, std::fabs(p1 - p2) < 0.01 ? "B" : "D", p1, p2, 0, false, a); break;
    default: break;
  }
}

void IToolSingleHit() {
  const std::string singleHit = ITool.LibraryFolder + "1.drw";
  bool listLine = false;
  std::string description;
  double symmetry = 1;
  if (Machine.PunchMachine != 0 && ITool.ShapeIsCustom == 0 && ITool.ShapeEntity.CompSide <= 0) {
    EntityRecord tooled = ITool.UntooledShape;
    FindSingleHitTool(tooled);
    if (tooled.Tool.Tooled != 0) {
      core::UpdateEntity(tooled);
      if (!platform::FileExists(singleHit) && !WriteLibraryDrawing(singleHit, ITool.SheetRecord, {tooled})) return;
      listLine = true;
      // The description without its side, as a single hit.
      description = ITool.Description;
      for (const char* side : {" - Inside", " - Outside"}) {
        const std::string suffix = side;
        if (description.size() >= suffix.size() &&
            description.compare(description.size() - suffix.size(), suffix.size(), suffix) == 0) {
          description.erase(description.size() - suffix.size());
          break;
        }
      }
      description += " - Single Hit";
      symmetry = ToolingSymmetry(singleHit);
    }
  }
  if (!listLine && Machine.ProfilerPresent != 0 && !platform::FileExists(singleHit) &&
      platform::FileExists(ITool.UntooledPath)) {
    CopyWithProfileTooling(ITool.UntooledPath, singleHit);
    if (platform::FileExists(singleHit)) {
      listLine = true;
      description = ITool.Description;
      symmetry = 1;
    }
  }
  if (listLine) {
    std::vector<ToolingEntry> entries;
    if (!ReadToolingListInOrder(ITool.LkpPath, entries)) return;
    bool hasOne = false;
    for (const ToolingEntry& e : entries) hasOne = hasOne || e.Index == 1;
    if (!hasOne) {
      ToolingEntry one;
      one.Description = description;
      one.Index = 1;
      one.Angle = 0;
      one.Symmetry = symmetry;
      one.Date = "20000101.000000";
      entries.push_back(one);
    }
    WriteToolingList(ITool.LkpPath, entries);
  }
  const std::string picture = ITool.LibraryFolder + "1.bmp";
  if (platform::FileExists(singleHit) && !platform::FileExists(picture)) MakeShapePreview(singleHit);
}

void ApplyShapeProfileTooling(EntityRecord& e) {
  if (!(Material.DefaultProfileTool.Letter == "P")) return;
  e.Tool = Material.DefaultProfileTool;
  core::ToolingBlock pierce;
  ApplyLeadDefaults(pierce, e.LeadIn, e.LeadOut, 2);
  double offset = 0;
  double limit = std::fabs(e.Params[1]) / 2;
  const bool inside = e.CompSide < 1;
  switch (e.Type) {
    case core::TypeCircle: offset = inside ? 180 : 0; limit = e.Params[1]; break;
    case core::TypeSingleD: offset = inside ? 225 : 45; limit = e.Params[1]; break;
    case core::TypeDoubleD: offset = inside ? 135 : 315; limit = e.Params[1]; break;
    default: offset = inside ? 180 : 0; break;
  }
  auto straight = [&](core::LeadBlock& lead) {
    if (std::abs(lead.Kind) != 1) return;
    lead.Angle = static_cast<float>(core::NormaliseAngle(e.Params[10] + offset));
    if (inside && lead.Length > limit) lead.Length = static_cast<float>(limit);
  };
  straight(e.LeadIn);
  e.LeadIn.Flag = 0;
  core::ClearToolingBlock(e.Pierce);
  straight(e.LeadOut);
  core::UpdateEntity(e);
}

bool CopyWithProfileTooling(const std::string& source, const std::string& target) {
  EntityRecord header;
  std::vector<EntityRecord> records;
  if (!ReadLibraryDrawing(source, header, records)) return false;
  for (EntityRecord& r : records) {
    if (r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile) {
      r.Tool = Material.DefaultProfileTool;
    } else if (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) {
      ApplyShapeProfileTooling(r);
    }
  }
  return WriteLibraryDrawing(target, header, records);
}

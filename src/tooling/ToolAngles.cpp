#include "tooling/ToolAngles.h"
#include "workfiles/PartRotation.h"

#include <algorithm>
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "core/ToolSizes.h"
#include "tooling/ToolingFiles.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

bool OneOf(const core::FixedText<1>& letter, const char* letters) {
  for (const char* c = letters; *c != '\0'; ++c)
    if (letter.chars[0] == *c) return true;
  return false;
}

bool OnAutoIndex(const core::ToolingBlock& b) { return b.Tooled != 0 && core::IsAutoIndexType(b.StationType) != 0; }

double ReduceBelow(double a, double period) {
  while (a >= period) a -= period;
  return a;
}

bool SameTool(const core::ToolingBlock& b, const core::ToolingBlock& g) {
  return b.Tooled != 0 && b.Letter == g.Letter && b.Description.Trimmed() == g.Description.Trimmed() &&
         core::SameToolSizes(b.Letter.Trimmed(), b.Sizes, g.Sizes) && b.StationNumber == g.StationNumber && b.StationType == g.StationType &&
         b.ToolAngle == g.ToolAngle;
}

void AddDistinct(std::vector<double>& angles, std::int16_t& n, double v) {
  for (int k = 1; k <= n; ++k)
    if (angles[static_cast<std::size_t>(k)] == v) return;
  ++n;
  angles.push_back(v);
}

// Turns a block's index angle, or its straight leads for the profile head.
enum class Verdict { Done, NewAngle };
Verdict JudgeBlock(core::EntityRecord& r, core::ToolingBlock& b, double turn, const char* keepLetters) {
  if (b.Letter == "P") {
    for (core::LeadBlock* lead : {&r.LeadIn, &r.LeadOut})
      if (std::abs(lead->Kind) == 1) lead->Angle = core::AddAngles(lead->Angle, turn);
    return Verdict::Done;
  }
  if (OneOf(b.Letter, keepLetters)) return Verdict::Done;
  if (core::IsAutoIndexType(b.StationType) != 0) {
    b.IndexAngle = core::AddAngles(b.IndexAngle, turn);
    return Verdict::Done;
  }
  return Verdict::NewAngle;
}

// The first allowed angle of a library record holding the block's tool (its
// first, second and fourth sizes, its station and its present angle) that
// is one of the candidates; false when no record offers one.
bool FindTurnedAngle(core::ToolingBlock& b, const std::vector<double>& candidates, double present) {
  const std::vector<ToolRecord> tools = ReadToolLibraryFile(Material.ToolLibraryPrefix + b.Letter.Str());
  const auto t = static_cast<float>(present);
  for (const ToolRecord& tool : tools) {
    if (tool.Sizes[1] != b.Sizes[1] || core::SecondToolSize(tool) != core::SecondToolSize(b) || tool.Sizes[4] != b.Sizes[4]) continue;
    bool slot = false, has = false;
    for (int k = 1; k <= 6; ++k) {
      if (tool.Slots[k].StationNumber == b.StationNumber) slot = true;
      if (tool.Angles[k] == t) has = true;
    }
    if (!slot || !has) continue;
    for (int k = 1; k <= 6; ++k)
      for (double c : candidates)
        if (tool.Angles[k] == static_cast<float>(c)) {
          b.ToolAngle = tool.Angles[k];
          return true;
        }
  }
  return false;
}

bool AssociativeToolingFollows(core::EntityRecord& r, double turn) {
  if (r.Tool.IndexAngle == 0) r.Tool.IndexAngle = 360;
  const bool half = turn == 180, quarter = turn == 90 || turn == 270;
  switch (r.Type) {
    case core::TypeCircle: return true;
    case core::TypeDoubleD:
    case core::TypeObround:
      if (half) return true;
      break;
    case core::TypeRadRect:
    case core::TypeRectangle:
      if (half) return true;
      if (quarter && std::abs(std::abs(r.Params[1]) - std::abs(r.Params[2])) < 0.05f) return true;
      break;
    default: break;
  }
  const double step = core::RoundHalfEven(r.Tool.IndexAngle);
  const double whole = core::RoundHalfEven(turn);
  // A step that rounds to no whole degree cannot divide a turn.
  return step != 0 && std::fmod(whole, step) == 0;
}

}  // namespace

float ReducedIndexAngle(const core::FixedText<1>& letter, double angle, IndexSymmetry table) {
  double a = core::NormaliseAngle(angle);
  if (table == IndexSymmetry::Stored) {
    if (letter == "A") a = 0;
    else if (OneOf(letter, "BCM")) a = ReduceBelow(a, 90);
    else if (OneOf(letter, "DEFHJ")) a = ReduceBelow(a, 180);
  } else {
    if (OneOf(letter, "BC")) a = ReduceBelow(a, 90);
    else if (OneOf(letter, "DEFH")) a = ReduceBelow(a, 180);
  }
  return static_cast<float>(core::RoundTo(a, 4));
}

void NormaliseIndexAngles(EditSession& s) {
  platform::RecordFile& file = WorkFileOf(s);
  std::vector<core::EntityRecord> records = ReadRecordRange(file, s.RecordCount);
  for (std::size_t k = 0; k < records.size(); ++k) {
    core::EntityRecord& r = records[k];
    if (r.Tool.Letter == "U" || (!OnAutoIndex(r.Tool) && !OnAutoIndex(r.Pierce))) continue;
    for (core::ToolingBlock* b : {&r.Tool, &r.Pierce})
      if (OnAutoIndex(*b)) b->IndexAngle = ReducedIndexAngle(b->Letter, b->IndexAngle, IndexSymmetry::Stored);
    workfiles::WriteRecord(file, static_cast<long>(k) + 2, r);
  }
  file.Flush();
}

void NormaliseIndexAngles() { NormaliseIndexAngles(MainSession); }

std::int16_t ListToolIndexAngles(EditSession& s, const core::ToolingBlock& tool, std::vector<double>& angles) {
  angles.assign(1, 0.0);
  std::int16_t n = 0;
  if (core::IsAutoIndexType(tool.StationType) == 0) return 0;
  for (const core::EntityRecord& r : ReadSessionRecords(s, s.RecordCount)) {
    switch (r.Type) {
      case core::TypeArcProfile:
      case core::TypeArcPattern:
        if (SameTool(r.Tool, tool)) AddDistinct(angles, n, r.IntParams[2] != 0 ? -999.0 : r.Tool.IndexAngle);
        break;
      case core::TypeRectangle:
        if (SameTool(r.Tool, tool)) {
          AddDistinct(angles, n, r.Tool.IndexAngle);
          if (r.IntParams[1] == 0 && r.Pierce.Tooled == 0)
            AddDistinct(angles, n, ReducedIndexAngle(r.Tool.Letter, r.Tool.IndexAngle + 90.0, IndexSymmetry::Listed));
        }
        if (SameTool(r.Pierce, tool)) AddDistinct(angles, n, r.Pierce.IndexAngle);
        break;
      default:
        if (SameTool(r.Tool, tool)) AddDistinct(angles, n, r.Tool.IndexAngle);
        break;
    }
  }
  core::SortVariants(angles, n);
  return n;
}

void NormaliseLineDirection(core::EntityRecord& record) {
  if (record.Type != core::TypeLineProfile) return;
  double a = core::NormaliseAngle(record.Params[10]);
  if (a >= 180) {
    a = core::NormaliseAngle(a - 180);
    std::swap(record.Points[1], record.Points[3]);
    record.CompSide = static_cast<std::int16_t>(-record.CompSide);
  }
  record.Params[10] = static_cast<float>(a);
  core::UpdateEntity(record);
}

void RotateEntityTooling(core::EntityRecord& record, double rotation) {
  const double r = core::NormaliseAngle(rotation);
  if (r == 0) return;
  if (record.Tool.Letter == "U" && record.Tool.Tooled != 0) {
    if (!AssociativeToolingFollows(record, r)) {
      core::ClearToolingBlock(record.Tool);
      core::ClearToolingBlock(record.Pierce);
    }
    return;
  }
  if (record.Tool.Tooled == 0) return;

  const bool secondTool = record.Type == core::TypeRectangle && record.Pierce.Tooled != 0;
  const Verdict first = JudgeBlock(record, record.Tool, r, secondTool ? "ABCMS" : "ABCM");
  Verdict verdict = first;
  if (secondTool) {
    core::ToolingBlock& p = record.Pierce;
    if (p.Letter == "P") {
    } else if (OneOf(p.Letter, "ABCMS")) {
      return;
    } else if (core::IsAutoIndexType(p.StationType) != 0) {
      p.IndexAngle = core::AddAngles(p.IndexAngle, r);
    } else {
      verdict = Verdict::NewAngle;
    }
  }
  if (verdict == Verdict::Done) return;

  // Only a first tool that needs a new angle looks for one: a round first
  // tool keeps its place when only the second tool turns.
  bool found = true;
  if (first == Verdict::NewAngle) {
    const double t = core::NormaliseAngle(record.Tool.ToolAngle);
    std::vector<double> candidates;
    if (r == 180)
      candidates = {t, core::NormaliseAngle(t + 180)};
    else
      candidates = {core::NormaliseAngle(t + r), core::NormaliseAngle(t - r)};
    found = FindTurnedAngle(record.Tool, candidates, t);
  }
  if (secondTool) {
    const double t2 = core::NormaliseAngle(record.Pierce.ToolAngle);
    found = found && FindTurnedAngle(record.Pierce, {core::NormaliseAngle(t2 + r), core::NormaliseAngle(t2 - r)}, t2);
  } else {
    core::ClearToolingBlock(record.Pierce);
  }
  if (!found) {
    core::ClearToolingBlock(record.Tool);
    core::ClearToolingBlock(record.Pierce);
  }
}

double MirrorToolAngle(double angle, std::int16_t axis) {
  double a = core::RoundTo(angle, 3);
  if (axis == 1)
    a = 360.0 - a;
  else if (axis == 2)
    a = 180.0 - a;
  return core::NormaliseAngle(core::RoundTo(a, 3));
}

bool MirrorFixedTool(core::ToolingBlock& tool, double mirrored) {
  int steps = 1;
  if (OneOf(tool.Letter, "BCM"))
    steps = 4;
  else if (OneOf(tool.Letter, "DEFH"))
    steps = 2;
  return TurnFixedTool(tool, mirrored, steps);
}

bool TurnFixedTool(core::ToolingBlock& tool, double angle, int repeats) {
  const int steps = std::max(repeats, 1);
  std::vector<double> candidates;
  for (int k = 0; k < steps; ++k) candidates.push_back(core::NormaliseAngle(angle + k * (360.0 / steps)));
  const auto present = static_cast<float>(core::NormaliseAngle(tool.ToolAngle));
  for (double c : candidates)
    if (static_cast<float>(c) == present) return true;
  return FindTurnedAngle(tool, candidates, present);
}

void RemovedTools::Count(const core::EntityRecord& before, const core::EntityRecord& after) {
  bool lost = false;
  const std::pair<const core::ToolingBlock*, const core::ToolingBlock*> blocks[] = {{&before.Tool, &after.Tool},
                                                                                  {&before.Pierce, &after.Pierce}};
  for (const auto& [was, now] : blocks) {
    if (was->Tooled == 0 || now->Tooled != 0) continue;
    lost = true;
    AddTool(core::Trim(was->Letter.Str() + " " + was->Description.Trimmed()));
  }
  if (lost) ++entities_;
}

void RemovedTools::CountOne(const std::string& name) {
  AddTool(name);
  ++entities_;
}

void RemovedTools::AddTool(const std::string& name) {
  auto known = std::find_if(tools_.begin(), tools_.end(), [&](const auto& t) { return t.first == name; });
  if (known != tools_.end())
    ++known->second;
  else
    tools_.emplace_back(name, 1);
}

std::string RemovedTools::Message(const std::string& why, const std::string& what) const {
  std::string names;
  for (const auto& [name, count] : tools_) names += "\n" + name + " (" + std::to_string(count) + ")";
  return what + " Removed From " + std::to_string(entities_) + (entities_ == 1 ? " Entity !" : " Entities !") +
         "\n\n" + why + names;
}

float ToolingSymmetry(const std::string& path) {
  if (core::Trim(path).empty() || !platform::FileExists(path)) return 0.0f;
  // One rule for every drawing, an associative tooling's own included: the
  // part rotation step's.
  return PartRotationStep(path);
}

float EntityToolingSymmetry(const core::EntityRecord& record) {
  // The step is only read: nothing is created in the library for it.
  return ToolingSymmetry(LinkLibraryDrawingToRead(record, Material.MaterialTitle, Material.ToolLibraryName));
}

/*
 * Works out how punch tools follow a change of angle, from one idea: a letter's hole repeats after
 * a fixed step and may mirror onto itself. SymmetryOfTool holds those steps, RepeatAngles and
 * MirroredToolAngle turn them into candidate angles, and TakeOneOf keeps the present tool angle or
 * has FindTurnedAngle look for another in the tool library. RotateEntityTooling runs this over a
 * record's two blocks and clears both when one fails. Separate passes over a session's records
 * reduce or list index angles, and RemovedTools gathers lost tools for one message. Candidates are
 * computed in double but matched exactly as float.
 */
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

// A letter of '\0' matches nothing, because the loop ends before the terminator is compared.
bool OneOf(const core::FixedText<1>& letter, const char* letters) {
  for (const char* c = letters; *c != '\0'; ++c)
    if (letter.chars[0] == *c) return true;
  return false;
}

bool OnAutoIndex(const core::ToolingBlock& b) { return b.Tooled != 0 && core::IsAutoIndexType(b.StationType) != 0; }

// The period must be positive or the loop does not end. A negative angle comes back unchanged, so
// callers normalise first; 270 with period 90 steps down to 0.
double ReduceBelow(double a, double period) {
  while (a >= period) a -= period;
  return a;
}

// The index angle is left out of the comparison on purpose of use: ListToolIndexAngles gathers the
// different index angles of one and the same tool.
bool SameTool(const core::ToolingBlock& b, const core::ToolingBlock& g) {
  return b.Tooled != 0 && b.Letter == g.Letter && b.Description.Trimmed() == g.Description.Trimmed() &&
         core::SameToolSizes(b.Letter.Trimmed(), b.Sizes, g.Sizes) && b.StationNumber == g.StationNumber && b.StationType == g.StationType &&
         b.ToolAngle == g.ToolAngle;
}

// Entries count from 1, so `angles` must hold n + 1 values on entry; only then does push_back land
// at the new n. Equality is exact, without a tolerance.
void AddDistinct(std::vector<double>& angles, std::int16_t& n, double v) {
  for (int k = 1; k <= n; ++k)
    if (angles[static_cast<std::size_t>(k)] == v) return;
  ++n;
  angles.push_back(v);
}

// The first allowed angle of a library record holding the block's tool (its
// first, second and fourth sizes, its station and its present angle) that
// is one of the candidates; false when no record offers one.
bool FindTurnedAngle(core::ToolingBlock& b, const std::vector<double>& candidates, double present) {
  const std::vector<ToolRecord> tools = ReadToolLibraryFile(Material.ToolLibraryPrefix + b.Letter.Str());
  const auto t = static_cast<float>(present);
  for (const ToolRecord& tool : tools) {
    if (tool.Sizes[1] != b.Sizes[1] || core::SecondToolSize(tool) != core::SecondToolSize(b) || tool.Sizes[4] != b.Sizes[4]) continue;
    // The two flags may be set by different slots: the record needs the station in one of its six
    // and the present angle in one of its six, not both together.
    bool slot = false, has = false;
    for (int k = 1; k <= 6; ++k) {
      if (tool.Slots[k].StationNumber == b.StationNumber) slot = true;
      if (tool.Angles[k] == t) has = true;
    }
    if (!slot || !has) continue;
    // The library's slot order decides, not the order of the candidates: with candidates 45 and
    // 225 and slots 0, 225, 45 the tool gets 225. A record without a match passes the search on to
    // the next one.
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
  // Zero stands for a tooling that repeats only after a full turn. The 360 is written into the
  // record and stays there when the tooling is kept.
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
      // A nearly square shape also follows a quarter turn: 50 by 50.04 passes, 50 by 50.1 does
      // not. Failing here is not final, since the break leads on to the index step test below,
      // where a step of 90 divides a turn of 270 but not one of 45.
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

// The table matters for A, J and M: J at 200 becomes 20 when Stored but stays 200 when Listed, and
// A at 37 becomes 0 or stays 37.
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
  // Record 1 is the header, so element k of the vector is record k + 2 of the file.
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
  // A fixed station returns before any record is read, leaving just the placeholder entry 0.
  if (core::IsAutoIndexType(tool.StationType) == 0) return 0;
  for (const core::EntityRecord& r : ReadSessionRecords(s, s.RecordCount)) {
    switch (r.Type) {
      case core::TypeArcProfile:
      case core::TypeArcPattern:
        // The -999 replaces the angle when the tooling turns along the arc; MatchesEntry in
        // ToolOrder.cpp tests for the same value.
        if (SameTool(r.Tool, tool)) AddDistinct(angles, n, r.IntParams[2] != 0 ? -999.0 : r.Tool.IndexAngle);
        break;
      case core::TypeRectangle:
        if (SameTool(r.Tool, tool)) {
          AddDistinct(angles, n, r.Tool.IndexAngle);
          // Such a rectangle is also punched a quarter turn on. A "D" at 120 adds 210 reduced to
          // 30, while a "B" at 0 adds 90 reduced to 0, which AddDistinct drops as a duplicate.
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
  // A line at 270 becomes 90 with its ends exchanged. Reversing the direction swaps left and
  // right, so the compensation side must change sign to stay on the same side of the material.
  if (a >= 180) {
    a = core::NormaliseAngle(a - 180);
    std::swap(record.Points[1], record.Points[3]);
    record.CompSide = static_cast<std::int16_t>(-record.CompSide);
  }
  record.Params[10] = static_cast<float>(a);
  core::UpdateEntity(record);
}

// `symmetry` is left untouched when the result is false, so callers must test the result before
// using it.
bool SymmetryOfTool(const core::FixedText<1>& letter, ToolSymmetry& symmetry) {
  struct Row {
    const char* Letters;
    ToolSymmetry Symmetry;
  };
  // The repeat step is 360 / Repeats: 90 for B, 180 for D, 60 for J. The periods in
  // ReducedIndexAngle are whole multiples of these steps, which is why reducing an index angle
  // does not change the hole; keep the two in agreement.
  static constexpr Row kRows[] = {
      {"BCM", {4, ToolMirror::OwnX}}, {"DEFH", {2, ToolMirror::OwnX}}, {"J", {6, ToolMirror::OwnX}},
      {"GIKL", {1, ToolMirror::OwnY}}, {"S", {1, ToolMirror::None}},
  };
  for (const Row& row : kRows)
    if (OneOf(letter, row.Letters)) {
      symmetry = row.Symmetry;
      return true;
    }
  return false;
}

namespace {

// The angle of the hole a block punches: its tool angle and its index angle.
double HoleAngle(const core::ToolingBlock& tool) {
  return core::NormaliseAngle(static_cast<double>(tool.ToolAngle) + static_cast<double>(tool.IndexAngle));
}

// The angles at which a tool of the symmetry punches the hole it punches at
// `angle`: the angle and its repeats.
std::vector<double> RepeatAngles(const ToolSymmetry& symmetry, double angle) {
  std::vector<double> angles;
  // Normalising wraps the sums: a "B" at 350 gives 350, 80, 170 and 260.
  for (int k = 0; k < symmetry.Repeats; ++k) angles.push_back(core::NormaliseAngle(angle + k * (360.0 / symmetry.Repeats)));
  return angles;
}

// The present angle of the tool is one of the candidates, or the first
// allowed angle of its library record that is one is taken.
bool TakeOneOf(core::ToolingBlock& tool, const std::vector<double>& candidates) {
  // The present angle is tried first, so a tool that already fits keeps it and the library file is
  // not read.
  const auto present = static_cast<float>(core::NormaliseAngle(tool.ToolAngle));
  for (double c : candidates)
    if (static_cast<float>(c) == present) return true;
  return FindTurnedAngle(tool, candidates, present);
}

// One block of a turned record; false when its tool cannot follow.
bool TurnBlock(core::EntityRecord& record, core::ToolingBlock& b, double turn) {
  if (b.Tooled == 0) return true;
  // The profile head must be handled before HoleRepeatsUnder, which answers true for a letter
  // without an entry and would leave the leads unturned.
  if (b.Letter == "P") {
    // The profile head's straight leads turn with a first tool's record.
    if (&b == &record.Tool)
      for (core::LeadBlock* lead : {&record.LeadIn, &record.LeadOut})
        if (std::abs(lead->Kind) == 1) lead->Angle = core::AddAngles(lead->Angle, turn);
    return true;
  }
  // When the hole repeats nothing is changed, not even an auto-index tool's index angle: a "B"
  // turned by 90 stays as it is.
  if (HoleRepeatsUnder(b.Letter, turn)) return true;
  if (core::IsAutoIndexType(b.StationType) != 0) {
    b.IndexAngle = core::AddAngles(b.IndexAngle, turn);
    return true;
  }
  return TurnFixedTool(b, turn);
}

}  // namespace

bool HoleRepeatsUnder(const core::FixedText<1>& letter, double turn) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(letter, symmetry)) return true;
  const double step = 360.0 / symmetry.Repeats;
  const double t = core::NormaliseAngle(turn);
  // Takes the nearest whole number of steps and checks that it gives the turn back. For a "D", 180
  // gives 1 step and matches, while 90 rounds to 1 step, or 180, and does not.
  const double k = std::round(t / step);
  return static_cast<float>(core::NormaliseAngle(k * step)) == static_cast<float>(t);
}

bool MirroredToolAngle(const core::FixedText<1>& letter, double angle, bool axisX, bool axisY, double& mirrored) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(letter, symmetry) || (!axisX && !axisY)) {
    mirrored = core::NormaliseAngle(angle);
    return true;
  }
  // Mirroring in both axes is a half turn, which "S" can follow too, so this must come before the
  // test for ToolMirror::None.
  if (axisX && axisY) {
    mirrored = core::NormaliseAngle(angle + 180.0);
    return true;
  }
  if (symmetry.Mirror == ToolMirror::None) return false;
  // The outline mirrored about the sheet's Y axis (x to -x) is the outline
  // at -a mirrored about its own Y axis, or at 180 - a mirrored about its
  // own X axis; in Y the other way round.
  const bool ownX = symmetry.Mirror == ToolMirror::OwnX;
  // A "D" at 30 mirrored in X goes to 150 and in Y to 330; a "G" at 30 goes to 330 in X and 150 in
  // Y.
  mirrored = core::NormaliseAngle((axisX == ownX ? 180.0 : 360.0) - angle);
  return true;
}

bool ToolPunchesAt(const core::ToolingBlock& tool, double wanted) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(tool.Letter, symmetry)) return true;
  const auto present = static_cast<float>(HoleAngle(tool));
  for (double c : RepeatAngles(symmetry, wanted))
    if (static_cast<float>(c) == present) return true;
  return false;
}

bool FixedToolSurvivesMirror(const core::ToolingBlock& tool, bool axisX, bool axisY, double entityBefore,
                             double entityAfter) {
  // A and P have no table entry either; without this line they would fall into the entity angle
  // test below. That test normalises only the angle after the mirror, so `entityBefore` must come
  // in normalised.
  if (tool.Tooled == 0 || tool.Letter == "A" || tool.Letter == "P") return true;
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(tool.Letter, symmetry))
    return static_cast<float>(entityBefore) == static_cast<float>(core::NormaliseAngle(entityAfter));
  double mirrored = 0;
  return MirroredToolAngle(tool.Letter, HoleAngle(tool), axisX, axisY, mirrored) && ToolPunchesAt(tool, mirrored);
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
  // Each block's tool follows on its own; both go when either cannot.
  const bool first = TurnBlock(record, record.Tool, r);
  // The second block is not tried once the first has failed. A first block already turned is
  // cleared as well, so no half-turned pair remains.
  if (!first || !TurnBlock(record, record.Pierce, r)) {
    core::ClearToolingBlock(record.Tool);
    core::ClearToolingBlock(record.Pierce);
  }
}

// Axis 1 takes 30 to 330, which flips y, and axis 2 takes it to 150, which flips x. This numbering
// is not that of axisX and axisY, where axisX flips x. Another axis value only rounds and
// normalises.
double MirrorToolAngle(double angle, std::int16_t axis) {
  double a = core::RoundTo(angle, 3);
  if (axis == 1)
    a = 360.0 - a;
  else if (axis == 2)
    a = 180.0 - a;
  return core::NormaliseAngle(core::RoundTo(a, 3));
}

bool MirrorFixedTool(core::ToolingBlock& tool, bool axisX, bool axisY) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(tool.Letter, symmetry)) return true;
  double mirrored = 0;
  if (!MirroredToolAngle(tool.Letter, tool.ToolAngle, axisX, axisY, mirrored)) return false;
  // An "L" at 90 mirrored in X needs 270 and has no other repeat, so the library must offer 270;
  // at 0 it needs 0 and is kept.
  return TakeOneOf(tool, RepeatAngles(symmetry, mirrored));
}

bool TurnFixedTool(core::ToolingBlock& tool, double turn) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(tool.Letter, symmetry)) return true;
  return TakeOneOf(tool, RepeatAngles(symmetry, tool.ToolAngle + turn));
}

bool MirrorIndexedTool(core::ToolingBlock& tool, bool axisX, bool axisY) {
  double index = tool.IndexAngle;
  if (!(tool.Letter == "A") && !(tool.Letter == "P")) {
    ToolSymmetry symmetry;
    if (SymmetryOfTool(tool.Letter, symmetry)) {
      // The hole is the tool's outline at its tool angle plus its index
      // angle: the index angle takes what the mirror adds.
      double mirrored = 0;
      if (!MirroredToolAngle(tool.Letter, tool.ToolAngle + index, axisX, axisY, mirrored)) return false;
      // A "D" with tool angle 90 and index 20 punches at 110; mirrored in X that is 70, so the
      // index becomes -20, stored as 340.
      index = mirrored - tool.ToolAngle;
    } else {
      // With both axes the two steps add up to a half turn: 30 becomes 150, then 210.
      if (axisX) index = 180.0 - index;
      if (axisY) index = 360.0 - index;
    }
  }
  tool.IndexAngle = static_cast<float>(core::NormaliseAngle(index));
  return true;
}

void RemovedTools::Count(const core::EntityRecord& before, const core::EntityRecord& after) {
  bool lost = false;
  const std::pair<const core::ToolingBlock*, const core::ToolingBlock*> blocks[] = {{&before.Tool, &after.Tool},
                                                                                  {&before.Pierce, &after.Pierce}};
  for (const auto& [was, now] : blocks) {
    // Only a block that went from tooled to untooled counts; one that took another angle is still
    // held.
    if (was->Tooled == 0 || now->Tooled != 0) continue;
    lost = true;
    AddTool(core::Trim(was->Letter.Str() + " " + was->Description.Trimmed()));
  }
  // An entity that lost both blocks counts once here, though both tools are listed.
  if (lost) ++entities_;
}

void RemovedTools::CountOne(const std::string& name) {
  AddTool(name);
  ++entities_;
}

// The linear search keeps the tools in the order met, which Message prints.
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
  // Zero tells a missing drawing apart from one that repeats only after 360.
  if (core::Trim(path).empty() || !platform::FileExists(path)) return 0.0f;
  // One rule for every drawing, an associative tooling's own included: the
  // part rotation step's.
  return PartRotationStep(path);
}

float EntityToolingSymmetry(const core::EntityRecord& record) {
  // The step is only read: nothing is created in the library for it.
  return ToolingSymmetry(LinkLibraryDrawingToRead(record, Material.MaterialTitle, Material.ToolLibraryName));
}

// The rectangle passes over a closed drawing file: rectangles brought into
// the form that tool sorting, reordering, multi-part layout and snapping
// read. Both keep the record order (four pieces stand where their rectangle
// stood), recompute the travel limits of the sheet records and renumber the
// bend associations of the drawing in the same step; the file is replaced
// as a whole, so it holds its old or its new records at every moment.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/RecordRewrite.h"
#include "edit/SplitPieces.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

bool IsPunchStation(const core::ToolingBlock& tool) { return tool.Tooled != 0 && tool.StationType >= 10; }

bool IsRound(const core::ToolingBlock& tool) { return tool.Letter == "A"; }

// The four sides of a rectangle with two punch tools.
SplitPlan TwoToolSides(const EntityRecord& r) {
  NibbledSides v;
  v.RoundedDirections = false;
  v.Reach = SideReach::EffectiveExact;
  v.TwoTools = true;
  if (r.CompSide > 0) {
    v.Outside = true;
    v.Increment = SideIncrement::RoundToolPitch;
    v.StartTag = v.EndTag = true;
    v.RoundEndsFree = true;
  } else if (!IsRound(r.Tool) && !IsRound(r.Pierce)) {
    v.Runs = SideRuns::Shortened;
    v.EndTag = true;
  } else {
    v.Increment = SideIncrement::RoundToolPitch;
  }
  return SplitNibbledSides(r, v);
}

// The four sides of a rectangle punched from an auto-index station.
SplitPlan AutoIndexSides(const EntityRecord& r) {
  NibbledSides v;
  v.RoundedDirections = false;
  v.Reach = SideReach::EffectiveExact;
  v.AutoIndex = true;
  if (r.CompSide > 0) {
    v.Outside = true;
    v.StartTag = v.EndTag = true;
  } else {
    v.Runs = SideRuns::Shortened;
    v.PierceReach = true;
    v.EndTag = true;
  }
  return SplitNibbledSides(r, v);
}

enum class Pass { Normalise, AutoIndex };

// The pieces of one record under the pass: the record itself, or the four
// sides of a rectangle that the pass converts.
std::vector<EntityRecord> PiecesOf(EntityRecord r, Pass pass) {
  if (r.Type != core::TypeRectangle) return {r};
  if (pass == Pass::Normalise) {
    ResolveMirrorState(r);
    if (!IsPunchStation(r.Tool) || !IsPunchStation(r.Pierce)) return {r};
    return TwoToolSides(r).Pieces;
  }
  const bool autoIndex = core::IsAutoIndexType(r.Tool.StationType) != 0 && r.Tool.Tooled != 0;
  if (!autoIndex || r.IntParams[1] != 0) return {r};
  ResolveMirrorState(r);
  return AutoIndexSides(r).Pieces;
}

std::string StemOf(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

void RunRectanglePass(const std::string& path, Pass pass) {
  if (!platform::FileExists(path)) return;
  std::vector<std::uint8_t> bytes;
  {
    platform::RecordFile file;
    if (!file.Open(path, core::kEntityRecordSize)) return;
    const EntityRecord header = [&file] {
      std::vector<std::uint8_t> b;
      file.Get(1, b);
      return core::EntityFromBytes(b);
    }();
    // A header that claims more records than the file holds reads only
    // those it holds.
    const long count = std::min<long>(std::max<std::int32_t>(header.RecordCount, 1), file.Count());
    file.GetRange(1, std::max(count, 1L), bytes);
    file.Close();
  }
  const long records = static_cast<long>(bytes.size() / core::kEntityRecordSize);
  const auto at = [&bytes](long n) {
    EntityRecord r;
    core::ReadEntity(bytes.data() + (n - 1) * core::kEntityRecordSize, r);
    return r;
  };

  std::vector<EntityRecord> result{at(1)};
  workfiles::RecordRenumbering renumbering;
  for (long n = 2; n <= records; ++n) {
    std::vector<EntityRecord> pieces = PiecesOf(at(n), pass);
    renumbering.Keep(n, static_cast<long>(result.size()) + 1);
    for (EntityRecord& piece : pieces) {
      if (pieces.size() > 1) core::UpdateEntity(piece);
      result.push_back(piece);
    }
  }

  // The travel limits behind each sheet record, counted from the last
  // flip or turn of the sheet.
  double offset = 0;
  for (std::size_t k = 1; k < result.size(); ++k) {
    EntityRecord& r = result[k];
    if (r.Type != core::TypeReposition && r.Type != core::TypeFlipRotate) continue;
    offset = r.Type == core::TypeReposition ? offset - r.Params[1] : 0;
    r.Params[3] = static_cast<float>(offset + Machine.LimitMinX);
    r.Params[4] = static_cast<float>(offset + Machine.LimitMaxX);
  }
  result.front().RecordCount = static_cast<std::int32_t>(result.size());

  std::string out(result.size() * core::kEntityRecordSize, '\0');
  for (std::size_t k = 0; k < result.size(); ++k)
    core::WriteEntity(result[k], reinterpret_cast<std::uint8_t*>(out.data()) + k * core::kEntityRecordSize);
  if (platform::ReplaceFile(path, out)) workfiles::RenumberBendLinks(StemOf(path), renumbering);
}

// The pieces of one record under a pass, a record replaced by several
// recomputed as the file passes do.
std::vector<EntityRecord> PassPieces(const EntityRecord& r, Pass pass) {
  std::vector<EntityRecord> pieces = PiecesOf(r, pass);
  if (pieces.size() > 1)
    for (EntityRecord& piece : pieces) core::UpdateEntity(piece);
  return pieces;
}

bool SameRecord(const EntityRecord& a, const EntityRecord& b) {
  std::vector<std::uint8_t> x(core::kEntityRecordSize), y(core::kEntityRecordSize);
  core::WriteEntity(a, x.data());
  core::WriteEntity(b, y.data());
  return x == y;
}

}  // namespace

bool RewriteRectanglesForOrder(EditSession& s, const std::function<bool()>& beforeChange) {
  platform::RecordFile& file = WorkFileOf(s);
  RecordRewrite rewrite(workfiles::ReadRecord(file, 1), static_cast<std::size_t>(s.RecordCount));
  bool changed = false;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    const EntityRecord r = workfiles::ReadRecord(file, n);
    std::vector<EntityRecord> pieces;
    for (const EntityRecord& p : PassPieces(r, Pass::Normalise))
      for (const EntityRecord& q : PassPieces(p, Pass::AutoIndex)) pieces.push_back(q);
    if (pieces.size() == 1) {
      changed = changed || !SameRecord(pieces.front(), r);
      rewrite.Keep(n, pieces.front());
      continue;
    }
    changed = true;
    const std::int32_t first = rewrite.NextNumber();
    for (const EntityRecord& piece : pieces) rewrite.Add(piece);
    rewrite.Replace(n, first);
  }
  if (!changed || (beforeChange && !beforeChange())) return false;
  return WriteRewrite(s, rewrite);
}

void NormaliseRectangles(const std::string& drawingPath) { RunRectanglePass(drawingPath, Pass::Normalise); }

void SplitAutoIndexRectangles(const std::string& drawingPath) { RunRectanglePass(drawingPath, Pass::AutoIndex); }

#include "machine/LeadChain.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/LeadGeometry.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

namespace {

// A record taken into the chain carries this on its status code while the
// chain is gathered.
constexpr std::int16_t kInChain = 1000;

bool IsProfile(const core::EntityRecord& r) {
  return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
}

// Two points are connected within the chain tolerance in X and in Y (a box,
// not a distance).
bool Connected(const core::PointXY& a, const core::PointXY& b) {
  const double t = Tolerances.ChainTolerance;
  return std::abs(a.X - b.X) <= t && std::abs(a.Y - b.Y) <= t;
}

workfiles::RecordStore& StoreOf(const EditSession& s) {
  return s.Window == CanvasWindow::Tooling ? WorkFiles.ITool : WorkFiles.Main;
}

// A member's own side from the chain's side S (seen as a line); a line
// loses its tags.
void TakeSide(core::EntityRecord& r, std::int16_t side) {
  if (r.Type == core::TypeLineProfile) {
    r.Params[3] = 0.0f;
    r.Params[4] = 0.0f;
    r.CompSide = side;
  } else {
    r.CompSide = core::ConvertArcSide(side, r.Params[11]);
  }
  core::UpdateEntity(r);
  r.StatusCode = static_cast<std::int16_t>(r.StatusCode + kInChain);
}

// The outer point of the first member's lead-in (its start without a lead).
core::PointXY LeadInStart(const core::EntityRecord& r) {
  double x1 = r.Points[1].X, y1 = r.Points[1].Y, x2 = 0, y2 = 0;
  const int kind = std::abs(r.LeadIn.Kind);
  if (kind == 1) {
    double length = 0, angle = 0;
    core::ProfileLeadLine(1, r, x1, y1, x2, y2, length, angle);
  } else if (kind == 2 || kind == 3) {
    double cx = 0, cy = 0, radius = 0, start = 0, sweep = 0;
    core::LeadArcGeometry(0, 1, r, cx, cy, radius, start, sweep, x1, y1, x2, y2);
  }
  return {static_cast<float>(x1), static_cast<float>(y1)};
}

}  // namespace

bool RebuildLeadChain(EditSession& s, std::int32_t start, const core::LeadBlock& leadIn,
                      const core::LeadBlock& leadOut, const core::ToolingBlock& pierce, bool pierceFlag) {
  workfiles::RecordStore& store = StoreOf(s);
  const core::EntityRecord& header = store.Record(1);
  const std::int32_t n = s.RecordCount > 0 ? s.RecordCount : header.RecordCount;
  if (start < 2 || start > n || !IsProfile(store.Record(start))) return false;

  // records[k] is record k; [0] unused.
  std::vector<core::EntityRecord> records;
  store.ReadRecords(1, n, records);
  records.insert(records.begin(), core::EntityRecord{});
  // Marks left by an earlier run come off first.
  for (std::int32_t k = 2; k <= n; ++k)
    if (records[k].StatusCode >= kInChain) records[k].StatusCode = static_cast<std::int16_t>(records[k].StatusCode - kInChain);

  core::EntityRecord& first = records[start];
  const std::int16_t side =
      first.Type == core::TypeLineProfile ? first.CompSide : core::ConvertArcSide(first.CompSide, first.Params[11]);
  std::vector<std::int32_t> chain{start};
  TakeSide(first, side);
  core::PointXY end = first.Points[3];
  std::int32_t current = start;
  while (true) {
    std::int32_t taken = 0;
    bool closed = false;
    // The search runs on from the record after the current member and
    // wraps round to record 2; the first connected profile decides.
    for (std::int32_t step = 1; step < n - 1 && taken == 0 && !closed; ++step) {
      std::int32_t k = current + step;
      if (k > n) k -= n - 1;
      core::EntityRecord& r = records[k];
      if (!IsProfile(r)) continue;
      const bool startJoins = Connected(r.Points[1], end);
      if (!startJoins && !Connected(r.Points[3], end)) continue;
      if (r.StatusCode >= kInChain) {
        closed = true;
        continue;
      }
      if (!startJoins) {
        if (r.Type == core::TypeLineProfile)
          core::ReverseLineEntity(r);
        else
          core::ReverseArcEntity(r);
      }
      taken = k;
    }
    if (taken == 0) break;
    TakeSide(records[taken], side);
    end = records[taken].Points[3];
    chain.push_back(taken);
    current = taken;
  }

  // The rewrite: the records before the picked one that are not in the
  // chain, the pierce punch, the chain in walking order, then the rest.
  std::vector<core::EntityRecord> out;
  out.reserve(static_cast<std::size_t>(n));
  workfiles::RecordRenumbering renumbering;
  const bool main = s.Window == CanvasWindow::Main;
  auto keep = [&](std::int32_t old, core::EntityRecord r) {
    const std::int32_t m = static_cast<std::int32_t>(out.size()) + 2;
    if (main && (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate)) StepSheetScan(m, r);
    renumbering.Keep(old, m);
    out.push_back(r);
  };
  for (std::int32_t o = 2; o < start; ++o)
    if (records[o].StatusCode < kInChain) keep(o, records[o]);
  for (std::size_t j = 0; j < chain.size(); ++j) {
    core::EntityRecord r = records[chain[j]];
    r.StatusCode = static_cast<std::int16_t>(r.StatusCode - kInChain);
    if (r.Tool.Tooled == 0) r.Tool = Material.DefaultProfileTool;
    core::ClearLeadBlock(r.LeadIn);
    core::ClearLeadBlock(r.LeadOut);
    if (j == 0) {
      r.LeadIn = leadIn;
      core::UpdateEntity(r);
      if (pierceFlag && pierce.Tooled != 0) {
        core::EntityRecord punch;
        core::ClearEntity(punch);
        punch.Type = core::TypePunch;
        punch.Name = "Punch";
        punch.Points[4] = LeadInStart(r);
        punch.Tool = pierce;
        core::UpdateEntity(punch);
        out.push_back(punch);
      }
    }
    if (j + 1 == chain.size()) r.LeadOut = leadOut;
    // Every member is recomputed, so that its derived data follow the
    // leads cleared and the tool given.
    core::UpdateEntity(r);
    renumbering.Keep(chain[j], static_cast<long>(out.size()) + 2);
    out.push_back(r);
  }
  for (std::int32_t o = start + 1; o <= n; ++o)
    if (records[o].StatusCode < kInChain) keep(o, records[o]);

  const std::int32_t count = static_cast<std::int32_t>(out.size()) + 1;
  core::EntityRecord newHeader = records[1];
  newHeader.RecordCount = count;
  out.insert(out.begin(), newHeader);
  // Counted only once written: on a full disk the file stays as it was.
  if (!workfiles::ReplaceRecords(store, 1, out, /*cut=*/false)) return false;
  if (main) workfiles::RenumberBendLinks(Work.DrawMainStem, renumbering);
  s.RecordCount = count;
  s.StoredRecordCount = count;
  return true;
}

/*
 * Decides which punches, stations and angles can work an arc, chooses a tool for it automatically,
 * and finds the tool it already has. ArcToolingOf reduces an entity record to the ArcTooling that
 * the other functions read. The size lists walk the library of one tool letter, filter its records
 * by availability and by the arc, and give every entry its library number, counted from 1. The
 * station and angle lists then work on one chosen record. A pick carries a position in its own
 * size list, which differs from the library number as soon as a record is filtered out.
 */
#include "tooling/ArcToolChoice.h"

#include <algorithm>
#include <cmath>

#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "tooling/ArcNibbling.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
// False for an empty or longer letter, so callers need no length test of their own.
bool Between(const std::string& l, char first, char last) {
  return l.size() == 1 && l[0] >= first && l[0] <= last;
}
bool InFirstSizeBounds(const ToolRecord& r) { return r.Sizes[1] > 0.1f && r.Sizes[1] < 1000.0f; }

// A round tool wider than an inside arc cannot cut it.
bool TooWide(const ToolRecord& r, const ArcTooling& arc) { return arc.Side < 0 && r.Sizes[1] / 2.0f > arc.Radius; }

// The slots from which a record is usable now: those with a free place, or
// those the active turret holds (slot order outer, turret order inner).
std::vector<core::StationSlot> CandidateSlots(const OfferContext& ctx, const ToolRecord& r) {
  std::vector<core::StationSlot> out;
  if (!ctx.TurretActive()) {
    for (const core::StationSlot& slot : r.Slots)
      if (StationHasFreePlace(slot.StationNumber)) out.push_back(slot);
    return out;
  }
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.Stations(r, stations, angles);
  // The record's slots drive the loop, so the result keeps their order and leaves out turret
  // stations the tool has no slot for.
  for (const core::StationSlot& slot : r.Slots)
    if (TurretHoldsStation(stations, k, slot.StationNumber)) out.push_back(slot);
  return out;
}

// The sizes that say a record is the arc's present tool.
bool SameTool(const std::string& l, const ToolRecord& r, const core::ToolingBlock& t) {
  // Exact float comparison: a size that differs only by rounding makes it another tool.
  auto eq = [&](int k) { return r.Sizes[k] == t.Sizes[k]; };
  // Reads the first character unchecked, so the letter must not be empty; FindCurrentArcTool turns
  // such letters away first.
  switch (l[0]) {
    case 'A':
    case 'B': return eq(1);
    case 'C': return eq(1) && eq(4);
    case 'E': return eq(1) && eq(2) && eq(4);
    case 'M': return eq(1) && eq(3) && eq(4);
    case 'S': return r.ToolName.Trimmed() == t.Description.Trimmed();
    default: return eq(1) && eq(2);
  }
}

std::string ArcSizeText(const std::string& letter, const ToolRecord& r) { return SizeText(letter, r, SizeStyle::Line); }

}  // namespace

bool ArcTooling::Quarter() const { return AlignedOutsideQuarter(Side, StartAngle, SweepAngle); }

bool ArcTooling::IsAligned(double angle) const {
  return std::any_of(std::begin(Aligned), std::end(Aligned), [angle](double a) { return SameAngle(a, angle); });
}

// The start angle and the three quarter turns from it in the direction of the sweep. A start of 30
// with a sweep of 90 gives 30, 120, 210 and 300; a negative sweep steps backwards, and a sweep of
// 0 counts as positive.
void AlignedAngles(double startAngle, double sweepAngle, double out[4]) {
  const double turn = sweepAngle < 0 ? -90.0 : 90.0;
  for (int k = 0; k < 4; ++k) out[k] = core::RoundTo(core::NormaliseAngle(startAngle + turn * k), 3);
}

ArcTooling ArcToolingOf(const core::EntityRecord& e, bool endComp) {
  ArcTooling arc;
  arc.Radius = e.Params[1];
  arc.StartAngle = e.Params[10];
  arc.SweepAngle = e.Params[11];
  arc.Side = e.CompSide;
  arc.EndComp = endComp;
  // Needs the start and sweep set above.
  AlignedAngles(arc.StartAngle, arc.SweepAngle, arc.Aligned);
  arc.Tool = e.Tool;
  return arc;
}

std::vector<ArcToolType> ArcToolTypes(std::int16_t side, double startAngle, double sweepAngle) {
  std::vector<ArcToolType> out = {{"A", "Diameter"},  {"B", "Square"},   {"C", "Rad-Square"},
                                  {"D", "Rectangle"}, {"E", "Rad-Rect"}, {"F", "Obround"}};
  if (side == 0) {
    out.insert(out.end(), {{"G", "Single-D"},
                           {"H", "Double-D"},
                           {"I", "Cannon-D"},
                           {"J", "Hexagon"},
                           {"K", "Keyway"},
                           {"L", "Louvre"},
                           {"M", "Cruciform"},
                           {"S", "Special"}});
  } else if (AlignedOutsideQuarter(side, startAngle, sweepAngle)) {
    out.push_back({"M", "Cruciform"});
  }
  return out;
}

// Whether a tool type may work the arc from a station of this type. A rectangle (D) on an inside
// arc passes only with an auto-index station, since it must turn to follow the arc, while a
// Single-D (G) passes on the line only.
bool ArcCondition(const std::string& l, const ArcTooling& arc, std::int16_t stationType) {
  if (l == "A") return true;
  if (Between(l, 'B', 'F')) return arc.OnTheLine() || Auto(stationType);
  if (l == "M") return arc.OnTheLine() || arc.Quarter();
  return arc.OnTheLine();
}

bool ArcOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& l,
                const ArcTooling& arc) {
  if (!Listable(l, r)) return false;
  if (l == "A") return PunchAvailable(ctx, r, n, l) && !TooWide(r, arc);
  core::ToolingBlock found;
  // A tool already in use is judged by the station it sits in, even if another of its slots would
  // suit the arc better.
  if (ctx.InUseTool(n, l, found)) return ArcCondition(l, arc, found.StationType);
  const std::vector<core::StationSlot> slots = CandidateSlots(ctx, r);
  // One suitable slot is enough; without candidate slots the tool is not offered.
  return std::any_of(slots.begin(), slots.end(),
                     [&](const core::StationSlot& s) { return ArcCondition(l, arc, s.StationType); });
}

std::vector<ListEntry> ArcSizeEntries(const OfferContext& ctx, const std::string& letter, const ArcTooling& arc) {
  std::vector<ListEntry> out;
  const ToolLibrary lib = ReadToolLibrary(letter);
  for (std::int32_t n = 1; n <= lib.Count(); ++n)
    if (ArcOffered(ctx, lib.At(n), n, letter, arc)) out.push_back({ArcSizeText(letter, lib.At(n)), n});
  return out;
}

std::vector<ListEntry> ArcDefaultSizeEntries(const OfferContext& ctx, const std::string& letter,
                                             const ArcTooling& arc) {
  std::vector<ListEntry> out;
  const ToolLibrary lib = ReadToolLibrary(letter);
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    // No station type is tested here, unlike in ArcSizeEntries.
    if (PunchAvailable(ctx, r, n, letter) && !TooWide(r, arc) && InFirstSizeBounds(r))
      out.push_back({SizeText(letter, r, SizeStyle::FirstPlain), n});
  }
  return out;
}

std::vector<core::StationSlot> ArcStationEntries(const OfferContext& ctx, const ToolRecord& r,
                                                 const std::string& l, const ArcTooling& arc, bool foundInUse,
                                                 const core::ToolingBlock& found) {
  // A tool in use stays where it is: its present station is the only choice, whatever the arc.
  if (foundInUse) return {{found.StationNumber, found.StationType}};
  std::vector<core::StationSlot> out;
  for (const core::StationSlot& slot : CandidateSlots(ctx, r))
    if (arc.OnTheLine() || l == "A" || l == "M" || Auto(slot.StationType)) out.push_back(slot);
  return out;
}

std::vector<float> ArcAngleEntries(const OfferContext& ctx, const ToolRecord& r, const std::string& l,
                                   const ArcTooling& arc, bool foundInUse, const core::ToolingBlock& found) {
  // Off the line the filter refuses every angle, except for a cruciform on an aligned outside
  // quarter. Negative angles are refused in either case.
  const bool fits = l == "M" ? arc.OnTheLine() || arc.Quarter() : arc.OnTheLine();
  return AngleChoices(ctx, r, foundInUse, found, [fits](float a) { return a >= 0 && fits; });
}

// ------------------------------------------------------ the automatic choice

ArcPick PickCruciform(const OfferContext& ctx, const ArcTooling& arc) {
  ArcPick pick;
  const ToolLibrary lib = ReadToolLibrary("M");
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (!PunchAvailable(ctx, r, n, "M") || !InFirstSizeBounds(r)) continue;
    pick.Sizes.push_back({ArcSizeText("M", r), n});
    // The corner radius is the size the list marks with "r".
    if (pick.Index < 0 && std::abs(r.Sizes[4] - arc.Radius) < 0.1f)
      pick.Index = static_cast<int>(pick.Sizes.size()) - 1;
  }
  return pick;
}

ArcPick PickRoundTool(const OfferContext& ctx, const ArcTooling& arc, int pass) {
  ArcPick pick;
  const std::int32_t preferred = Material.LibraryDefaults[4].ToolNumber;
  const float R = arc.Radius;
  int rank = 0;  // 1 a choice a later tool may replace, 2 final
  const ToolLibrary lib = ReadToolLibrary("A");
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (!PunchAvailable(ctx, r, n, "A") || TooWide(r, arc) || !InFirstSizeBounds(r)) continue;
    pick.Sizes.push_back({ArcSizeText("A", r), n});
    // A final choice ends the choosing, not the listing: the remaining tools still go into Sizes.
    if (rank >= 2) continue;
    const int here = static_cast<int>(pick.Sizes.size()) - 1;
    const float d = r.Sizes[1];
    const float half = d / 2.0f;
    auto take = [&](int to) {
      pick.Index = here;
      rank = to;
    };
    // The strict pass. An inside arc takes only a tool of exactly its diameter. Elsewhere the
    // preferred tool is final if its radius does not exceed the arc's; failing that, the last tool
    // with a diameter from 5 up to four times the arc radius stands. With radius 2 and tools 5, 6,
    // 8 and 10, the 8 is chosen, as 10 / 4 exceeds 2.
    if (pass == 1) {
      if (arc.Side < 0) {
        if (half == R) take(2);
      } else if (n == preferred) {
        if (half <= R) take(2);
      } else if (d >= 5.0f && d / 4.0f <= R) {
        take(1);
      }
    } else if (arc.Side < 0) {
      // The looser pass accepts a smaller tool inside, with a radius of at least 5 or a quarter of
      // the arc's, whichever is less. For radius 12 a diameter of 6 will do (3 >= 12 / 4), but 4
      // will not. The last such tool stands unless the preferred one turns up.
      if (n == preferred && half <= R) take(2);
      else if (n != preferred && half <= R && (half >= 5.0f || half >= R / 4.0f)) take(1);
    } else if (n == preferred) {
      // Outside or on the line only the preferred tool is taken, whatever its size; without it
      // nothing is chosen.
      take(2);
    }
  }
  return pick;
}

// --------------------------------------------------- the arc's present tool

ArcPick FindCurrentArcTool(const OfferContext& ctx, const ArcTooling& arc) {
  ArcPick pick;
  const core::ToolingBlock& t = arc.Tool;
  const std::string l = t.Letter.Str();
  if (!Between(l, 'A', 'M') && l != "S") return pick;
  const ToolLibrary lib = ReadToolLibrary(l);
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (!ArcOffered(ctx, r, n, l, arc)) continue;
    pick.Sizes.push_back({ArcSizeText(l, r), n});
    // Only the first record that matches in size, station and angle becomes the choice; a record
    // failing on station or angle leaves the search open for a later one of the same size.
    if (pick.Index >= 0 || !SameTool(l, r, t)) continue;
    for (const core::StationSlot& slot : r.Slots) {
      if (slot.StationNumber != t.StationNumber) continue;
      // A round tool or an auto-index station suits any angle. Otherwise the record must list the
      // arc's tool angle exactly.
      const bool angle = l == "A" || Auto(slot.StationType) ||
                         std::any_of(r.Angles.begin(), r.Angles.end(), [&](float a) { return a == t.ToolAngle; });
      if (!angle) continue;
      pick.Index = static_cast<int>(pick.Sizes.size()) - 1;
      break;
    }
  }
  return pick;
}

std::vector<core::StationSlot> CurrentArcStations(const OfferContext& ctx, const ToolRecord& r,
                                                  const ArcTooling& arc, bool foundInUse,
                                                  const core::ToolingBlock& found) {
  if (foundInUse) return {{found.StationNumber, found.StationType}};
  const std::string l = arc.Tool.Letter.Str();
  std::vector<core::StationSlot> out;
  // Only types B to F are tested against the arc here; other letters keep all their candidate
  // slots, even off the line.
  for (const core::StationSlot& slot : CandidateSlots(ctx, r))
    if (!Between(l, 'B', 'F') || ArcCondition(l, arc, slot.StationType)) out.push_back(slot);
  return out;
}

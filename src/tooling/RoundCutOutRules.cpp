/*
 * Works out which punches suit a circle or D-shape, at which stations, and with what nibble pitch
 * and angles. An entity is first turned into a RoundCutOut; the offer tests then filter the
 * library records, and ListAndMatch lists what passes and selects the first match. The automatic
 * choices run several such passes from strict to loose, while the preselections run one that looks
 * for the entity's own tool. Both look up whether the chosen tool is in use before Finish fills in
 * stations and sizes, because the station list depends on it. Machine, Material and Tolerances are
 * shared settings read throughout.
 */
#include "tooling/RoundCutOutRules.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }

// Compared with the record number in the library listing, not with a tool size.
std::int32_t DefaultRoundTool() { return Material.LibraryDefaults[4].ToolNumber; }

// A slot that the tool can be loaded at now: its station has a free place
// (no active turret), or the active turret holds the tool there.
bool SlotUsable(const core::StationSlot& slot, bool turret, const std::vector<core::StationSlot>& held,
                std::int16_t count) {
  if (!turret) return StationHasFreePlace(slot.StationNumber);
  return TurretHoldsStation(held, count, slot.StationNumber);
}

// A shaped (or square) tool that must turn with the shape: is one usable
// slot of an auto-index type, and is any slot usable at all.
struct SlotScan {
  bool Usable = false;
  bool AutoIndex = false;
};
// Also hands back what the turret holds: `held`, `heldAngles` and `count` are filled by
// ctx.Stations when a turret is active, otherwise `count` is 0. AutoIndex is set only for a usable
// slot, so it implies Usable.
SlotScan ScanSlots(const OfferContext& ctx, const ToolRecord& r, std::vector<core::StationSlot>& held,
                   std::vector<float>& heldAngles, std::int16_t& count) {
  SlotScan s;
  count = ctx.TurretActive() ? ctx.Stations(r, held, heldAngles) : 0;
  for (const core::StationSlot& slot : r.Slots) {
    if (!SlotUsable(slot, ctx.TurretActive(), held, count)) continue;
    s.Usable = true;
    if (Auto(slot.StationType)) s.AutoIndex = true;
  }
  return s;
}

// One listing pass of an automatic choice or a preselection: every offered
// record is listed; the first listed one that `match` takes is selected.
struct Listing {
  // Kept with the result so that the caller can still reach the chosen record through Lib.At after
  // the pass.
  ToolLibrary Lib;
  std::int32_t Chosen = 0;  // record number, 0 none
};
Listing ListAndMatch(const std::string& letter, ToolChoice& c,
                     const std::function<bool(const ToolRecord&, std::int32_t)>& offered,
                     const std::function<bool(const ToolRecord&, std::int32_t)>& match) {
  Listing l;
  l.Lib = ReadToolLibrary(letter);
  // Each pass starts from an empty list; without this a second pass would append the same sizes
  // again.
  c.Sizes.clear();
  c.SizeIndex = -1;
  for (std::int32_t n = 1; n <= l.Lib.Count(); ++n) {
    const ToolRecord& r = l.Lib.At(n);
    if (!offered(r, n) || !Listable(letter, r)) continue;
    c.Sizes.push_back({SizeText(letter, r, SizeStyle::Line), n});
    // Chosen is a record number counted from 1, SizeIndex a position in the shown list counted
    // from 0. If records 1, 3 and 4 are offered and 3 matches, Chosen is 3 and SizeIndex 1. Later
    // matches are still listed but do not move the selection.
    if (l.Chosen == 0 && match(r, n)) {
      l.Chosen = n;
      c.SizeIndex = static_cast<int>(c.Sizes.size()) - 1;
    }
  }
  c.SizesShown = true;
  return l;
}

// The end of a successful choice: the sizes and, selected, the first
// (automatic choice) or the entity's (preselection) station.
void Finish(const ToolRecord& r, std::vector<core::StationSlot> stations, std::int16_t entityStation, ToolChoice& c) {
  c.Stations = std::move(stations);
  c.StationIndex = -1;
  // A negative entityStation means an automatic choice. For a preselection the index stays -1 when
  // the entity's station is not among the choices, yet the tool itself still counts as chosen.
  if (entityStation < 0) {
    if (!c.Stations.empty()) c.StationIndex = 0;
  } else {
    for (std::size_t k = 0; k < c.Stations.size(); ++k)
      if (c.Stations[k].StationNumber == entityStation) c.StationIndex = static_cast<int>(k);
  }
  c.StationsShown = true;
  c.ToolSizes = r.Sizes;
  c.SizesKnown = true;
  c.Chosen = true;
}

// The order of the limits matters: the tool limit comes last and wins over the 0.1 minimum. A
// pitch of 7.5 for a 30 tool becomes 6; a pitch of 2 for a 0.12 tool ends at 0.08, so successive
// hits still overlap.
double Bounded(double pitch, double tool) {
  if (pitch < 0.1) pitch = 0.1;
  if (pitch > 6) pitch = 6;
  if (pitch > tool / 1.5) pitch = tool / 1.5;
  return pitch;
}

// An increment of 0 or less counts as not set, and a quarter of the tool is used: 2.5 for a 10
// tool.
double RoundToolPitch(double tool) {
  const double increment = Material.DefaultNibbleIncrement;
  return Bounded(increment > 0 ? increment : tool / 4, tool);
}

}  // namespace

RoundCutOut CircleCutOut(const core::EntityRecord& e) {
  RoundCutOut s;
  s.Diameter = 2.0 * static_cast<double>(e.Params[1]);
  s.Outside = e.CompSide > 0;
  return s;
}

// Angle and Opposite are both normalised, so 350 gives an opposite of 170, not 530. Opposite is
// filled for the single-D too, but Fits looks at it only when BothWays is set.
RoundCutOut DShapeCutOut(const core::EntityRecord& e, const std::string& punch) {
  RoundCutOut s;
  s.Radius = e.Params[1];
  s.Height = e.Params[2];
  s.Diameter = e.Params[5];
  s.Angle = core::NormaliseAngle(e.Params[10]);
  s.Opposite = core::NormaliseAngle(static_cast<double>(e.Params[10]) + 180.0);
  s.Punch = punch;
  s.BothWays = punch == "H";
  s.Outside = e.CompSide >= 1;
  return s;
}

// ------------------------------------------------------------------ circle

bool CircleToolOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter) {
  if (letter == "A") return PunchAvailable(ctx, r, n, letter);
  if (letter != "B" && letter != "C") return false;
  core::ToolingBlock found;
  // For a tool in use the station it sits at decides alone; the library slots are not scanned.
  if (ctx.InUseTool(n, letter, found)) return Auto(found.StationType);
  std::vector<core::StationSlot> held;
  std::vector<float> angles;
  std::int16_t count = 0;
  return ScanSlots(ctx, r, held, angles, count).AutoIndex;
}

// The match function refuses every record, so the pass serves purely to build the list and selects
// nothing.
std::vector<ListEntry> CircleSizeEntries(const OfferContext& ctx, const std::string& letter) {
  ToolChoice c;
  auto offered = [&](const ToolRecord& r, std::int32_t n) { return CircleToolOffered(ctx, r, n, letter); };
  ListAndMatch(letter, c, offered, [](const ToolRecord&, std::int32_t) { return false; });
  return c.Sizes;
}

// Returns with Chosen false and no letter when the machine cannot punch, or when an outside circle
// can be left to the profile head. Otherwise the passes run in order and the first that selects a
// record ends the search, so a looser rule never overrides a closer size.
ToolChoice ChooseCircleTool(const OfferContext& ctx, const RoundCutOut& shape) {
  ToolChoice c;
  if (Machine.PunchMachine == 0) return c;
  if (shape.Outside && Machine.ProfilerPresent != 0) return c;
  // One character assigned as a count and a char: GCC 12 warns falsely
  // (-Wrestrict) on the literal assignment once it is inlined here.
  c.Letter.assign(1, 'A');
  c.Types.push_back("A");
  auto offered = [&](const ToolRecord& r, std::int32_t n) { return CircleToolOffered(ctx, r, n, "A"); };
  const double d = shape.Diameter;
  using Test = std::function<bool(const ToolRecord&, std::int32_t)>;
  std::vector<Test> passes;
  if (shape.Outside) {
    passes.push_back([](const ToolRecord&, std::int32_t n) { return n == DefaultRoundTool(); });
  } else {
    // The size as the dialog shows lengths: 3 decimals of mm or 4 of inch.
    passes.push_back([d](const ToolRecord& r, std::int32_t) {
      // Rounding both sides lets tiny differences pass: a diameter of 12.7004 mm matches a 12.7
      // punch, as 12.7 in mm and as 0.5 in inch.
      if (Machine.InchUnits != 0)
        return core::RoundTo(static_cast<double>(r.Sizes[1]) / 25.4, 4) == core::RoundTo(d / 25.4, 4);
      return core::RoundTo(static_cast<double>(r.Sizes[1]), 3) == core::RoundTo(d, 3);
    });
    // A machine with a profile head cuts what has no punch of its size.
    if (Machine.ProfilerPresent == 0) {
      passes.push_back([d](const ToolRecord& r, std::int32_t) {
        return std::fabs(static_cast<double>(r.Sizes[1]) - d) <= Tolerances.MatchTolerance;
      });
      // An inside cut-out never gets a punch larger than itself.
      passes.push_back([d](const ToolRecord& r, std::int32_t) {
        // Takes the first such record in library order, not the largest. A 30 mm hole accepts 10.3
        // to 30 mm; below 0.45 mm the lower limit exceeds the diameter and nothing can match.
        return r.Sizes[1] >= d / 3.0 + 0.3 && !(r.Sizes[1] > d);
      });
    }
  }
  for (const Test& pass : passes) {
    const Listing l = ListAndMatch("A", c, offered, pass);
    if (l.Chosen == 0) continue;
    c.FoundInUse = ctx.InUseTool(l.Chosen, "A", c.Found);
    const ToolRecord& r = l.Lib.At(l.Chosen);
    Finish(r, StationChoices(ctx, r, c.FoundInUse, c.Found), -1, c);
    return c;
  }
  // No pass selected a record, so the sizes listed by the last one are dropped; Letter and Types
  // stay set.
  c.Sizes.clear();
  return c;
}

// The record must have the tool's exact first size and a slot at the tool's station. If none does,
// the offered sizes stay listed with none selected and Chosen stays false.
ToolChoice CircleToolOfEntity(const OfferContext& ctx, const core::ToolingBlock& tool) {
  ToolChoice c;
  const std::string letter = tool.Letter.Str();
  if (letter != "A" && letter != "B" && letter != "C") return c;
  c.Letter = letter;
  c.Types.push_back(letter);
  auto offered = [&](const ToolRecord& r, std::int32_t n) { return CircleToolOffered(ctx, r, n, letter); };
  // A rad-square matches by its side alone, whatever its corner radius.
  auto match = [&](const ToolRecord& r, std::int32_t) {
    if (r.Sizes[1] != tool.Sizes[1]) return false;
    return std::any_of(r.Slots.begin(), r.Slots.end(),
                       [&](const core::StationSlot& s) { return s.StationNumber == tool.StationNumber; });
  };
  const Listing l = ListAndMatch(letter, c, offered, match);
  if (l.Chosen == 0) return c;
  c.FoundInUse = ctx.InUseTool(l.Chosen, letter, c.Found);
  const ToolRecord& r = l.Lib.At(l.Chosen);
  Finish(r, StationChoices(ctx, r, c.FoundInUse, c.Found), tool.StationNumber, c);
  return c;
}

// A tool slightly smaller than the hole still counts as filling it: were the tolerance 0.05, a
// 19.96 punch would clear a 20 hole in one hit.
bool PunchesToScrap(const RoundCutOut& shape, double tool) {
  if (shape.Outside) return false;
  return std::fabs(tool - shape.Diameter) <= Tolerances.MatchTolerance || tool >= shape.Diameter;
}

double CircleNibblePitch(double pitch, const std::string& letter, double tool, const RoundCutOut& shape,
                         bool& scrap) {
  scrap = false;
  // Only a pitch of 0 is worked out, so `scrap` stays false for a pitch that was given. With no
  // increment set, a 10 mm round tool gives scrap and pitch 0 in a 10 mm hole, but 2.5 in a 40 mm
  // hole.
  if (pitch == 0) {
    if (letter == "A") {
      scrap = PunchesToScrap(shape, tool);
      if (!scrap) pitch = RoundToolPitch(tool);
    } else if (letter == "B" || letter == "C") {
      pitch = Bounded(tool / 4, tool);
    }
  }
  return core::RoundTo(pitch, 4);
}

// ---------------------------------------------------------------- D-shapes

bool AnyAngleFits(const ToolRecord& r, const RoundCutOut& shape) {
  return std::any_of(r.Angles.begin(), r.Angles.end(), [&](float a) { return shape.Fits(a); });
}

namespace {

// A shaped punch that is not in use: a usable auto-index slot, or a usable
// slot and a fitting angle; with `turretAngle` the active turret must hold
// it at that angle.
bool PunchUsable(const OfferContext& ctx, const ToolRecord& r, const RoundCutOut& shape, bool turretAngle,
                 bool& angleFits) {
  std::vector<core::StationSlot> held;
  std::vector<float> heldAngles;
  std::int16_t count = 0;
  // Must come before the angle test below, which reads the `heldAngles` and `count` filled here.
  const SlotScan s = ScanSlots(ctx, r, held, heldAngles, count);
  angleFits = AnyAngleFits(r, shape);
  if (ctx.TurretActive() && turretAngle) {
    // With an active turret a fitting angle in the library record is not enough; the turret must
    // hold the punch at that same angle. The held entries are read from index 1 to `count`, and
    // negative record angles are passed over.
    angleFits = false;
    for (float a : r.Angles)
      for (std::int16_t j = 1; j <= count && !angleFits; ++j)
        if (a >= 0 && a == heldAngles[static_cast<std::size_t>(j)] && shape.Fits(a)) angleFits = true;
  }
  // An auto-index slot needs no fitting angle because the station turns the punch; a fixed slot
  // needs one.
  return s.AutoIndex || (s.Usable && angleFits);
}

bool RoundToolFits(const ToolRecord& r, const RoundCutOut& shape) {
  if (shape.Outside) return true;
  const double size = r.Sizes[1];
  // Both limits apply, so the smaller governs: radius 20 and height 27 allow a round tool of up to
  // 18.
  return !(size > shape.Radius) && !(size > shape.Height / 1.5);
}

}  // namespace

bool DShapeToolOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter,
                       const RoundCutOut& shape, bool turretAngle) {
  if (letter == "A") return PunchAvailable(ctx, r, n, letter) && RoundToolFits(r, shape);
  // The empty letter is refused on its own, since it would equal the Punch of a shape that has
  // none.
  if (letter.empty() || letter != shape.Punch || shape.Outside) return false;
  core::ToolingBlock found;
  // A punch in use is judged by where it sits now: at an auto-index station, or at a tool angle
  // that already fits. The record's other angles do not count.
  if (ctx.InUseTool(n, letter, found)) return Auto(found.StationType) || shape.Fits(found.ToolAngle);
  bool angleFits = false;
  return PunchUsable(ctx, r, shape, turretAngle, angleFits);
}

// Leaves `turretAngle` at false, so this list can hold punches that the automatic choice passes
// over because the turret has them at another angle.
std::vector<ListEntry> DShapeSizeEntries(const OfferContext& ctx, const std::string& letter,
                                         const RoundCutOut& shape) {
  ToolChoice c;
  auto offered = [&](const ToolRecord& r, std::int32_t n) { return DShapeToolOffered(ctx, r, n, letter, shape); };
  ListAndMatch(letter, c, offered, [](const ToolRecord&, std::int32_t) { return false; });
  return c.Sizes;
}

std::vector<core::StationSlot> DShapeStations(const OfferContext& ctx, const ToolRecord& r, const std::string& letter,
                                              bool foundInUse, const core::ToolingBlock& found, bool angleReady) {
  std::vector<core::StationSlot> out = StationChoices(ctx, r, foundInUse, found);
  if (foundInUse || letter == "A" || angleReady) return out;
  // A shaped punch that is not in use and has no fitting angle can work only where the station
  // turns it, so fixed slots are removed.
  std::erase_if(out, [](const core::StationSlot& s) { return !Auto(s.StationType); });
  return out;
}

ToolChoice ChooseDShapeTool(const OfferContext& ctx, const RoundCutOut& shape) {
  ToolChoice c;
  if (Machine.PunchMachine == 0) return c;
  if (shape.Outside && Machine.ProfilerPresent != 0) return c;
  const std::string letter = shape.Outside ? "A" : shape.Punch;
  c.Letter = letter;
  c.Types.push_back(letter);
  auto offered = [&](const ToolRecord& r, std::int32_t n) {
    return DShapeToolOffered(ctx, r, n, letter, shape, /*turretAngle=*/true);
  };
  using Test = std::function<bool(const ToolRecord&, std::int32_t)>;
  std::vector<Test> passes;
  // Narrowed to float so that the exact comparison below is made in single precision; a value such
  // as 0.1 held as a double would not equal its float form.
  const float diameter = static_cast<float>(shape.Diameter), height = static_cast<float>(shape.Height);
  if (shape.Outside) {
    passes.push_back([](const ToolRecord&, std::int32_t n) { return n == DefaultRoundTool(); });
  } else {
    passes.push_back([=](const ToolRecord& r, std::int32_t) { return r.Sizes[1] == diameter && core::SecondToolSize(r) == height; });
    if (Machine.ProfilerPresent == 0)
      passes.push_back([=](const ToolRecord& r, std::int32_t) {
        const double tol = Tolerances.MatchTolerance;
        return std::fabs(static_cast<double>(diameter) - r.Sizes[1]) <= tol &&
               std::fabs(static_cast<double>(height) - core::SecondToolSize(r)) <= tol;
      });
  }
  for (const Test& pass : passes) {
    const Listing l = ListAndMatch(letter, c, offered, pass);
    // The next pass lists everything anew, so nothing from this one needs undoing.
    if (l.Chosen == 0) continue;
    c.FoundInUse = ctx.InUseTool(l.Chosen, letter, c.Found);
    const ToolRecord& r = l.Lib.At(l.Chosen);
    Finish(r, DShapeStations(ctx, r, letter, c.FoundInUse, c.Found, AnyAngleFits(r, shape)), -1, c);
    return c;
  }
  // Outside, the usable round tools stay listed with none chosen.
  if (!shape.Outside) c.Sizes.clear();
  return c;
}

// A letter that is neither "A" nor the shape's own punch returns an empty choice before the
// library is read. A shaped punch must match in both sizes, a round tool in the first alone.
ToolChoice DShapeToolOfEntity(const OfferContext& ctx, const RoundCutOut& shape, const core::ToolingBlock& tool) {
  ToolChoice c;
  const std::string letter = tool.Letter.Str();
  if (letter != "A" && (letter.empty() || letter != shape.Punch)) return c;
  c.Letter = letter;
  c.Types.push_back(letter);
  auto offered = [&](const ToolRecord& r, std::int32_t n) {
    return DShapeToolOffered(ctx, r, n, letter, shape, /*turretAngle=*/true);
  };
  auto match = [&](const ToolRecord& r, std::int32_t) {
    if (r.Sizes[1] != tool.Sizes[1] || (letter != "A" && core::SecondToolSize(r) != core::SecondToolSize(tool))) return false;
    return std::any_of(r.Slots.begin(), r.Slots.end(),
                       [&](const core::StationSlot& s) { return s.StationNumber == tool.StationNumber; });
  };
  const Listing l = ListAndMatch(letter, c, offered, match);
  if (l.Chosen == 0) return c;
  c.FoundInUse = ctx.InUseTool(l.Chosen, letter, c.Found);
  const ToolRecord& r = l.Lib.At(l.Chosen);
  bool angleFits = false;
  // Called for `angleFits` alone, which tells DShapeStations whether fixed slots may stay. The
  // result is ignored because the record has already passed the offer test. A tool in use skips
  // this, as its station list does not depend on the angle.
  if (letter != "A" && !c.FoundInUse) PunchUsable(ctx, r, shape, /*turretAngle=*/true, angleFits);
  Finish(r, DShapeStations(ctx, r, letter, c.FoundInUse, c.Found, angleFits), tool.StationNumber, c);
  return c;
}

// A shaped punch with pitch 0 keeps 0; a pitch that was given is merely rounded.
double DShapeNibblePitch(double pitch, const std::string& letter, double tool) {
  if (pitch == 0 && letter == "A") pitch = RoundToolPitch(tool);
  return core::RoundTo(pitch, 4);
}

// At most one of the two angles is set. For a double-D at 30 degrees, an auto-index slot gives
// index angle 30; a fixed slot with record angles 0 and 210 gives tool angle 210, half a turn
// away. Both stay 0 if no angle fits.
void ShapedPunchAngles(const ToolRecord& r, const core::StationSlot& slot, const RoundCutOut& shape, float& toolAngle,
                       float& indexAngle) {
  toolAngle = indexAngle = 0;
  if (Auto(slot.StationType)) {
    indexAngle = static_cast<float>(shape.Angle);
    return;
  }
  for (float a : r.Angles)
    if (shape.Fits(a)) {
      toolAngle = a;
      return;
    }
}

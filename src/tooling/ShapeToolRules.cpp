#include "tooling/ShapeToolRules.h"

#include <cmath>
#include <functional>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "tooling/ToolsInUse.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }

float Tolerance() { return static_cast<float>(Tolerances.MatchTolerance); }

bool TurretHolds(const std::vector<core::StationSlot>& stations, std::int16_t k, std::int16_t station) {
  return TurretHoldsStation(stations, k, station);
}

// The offered records of a library in file order, and their size entries.
using Offer = std::function<bool(std::int32_t, const ToolRecord&)>;
using Test = std::function<bool(std::int32_t, const ToolRecord&)>;
using OfferedList = LibraryCache::OfferedList;

OfferedList OfferedRecords(const ToolLibrary& lib, const Offer& offered) {
  OfferedList out;
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (offered(n, r) && Listable(lib.Letter, r)) out.Records.push_back(n);
  }
  return out;
}

const std::vector<ListEntry>& EntriesOf(OfferedList& list, const ToolLibrary& lib) {
  if (!list.Written) {
    list.Entries.reserve(list.Records.size());
    for (std::int32_t n : list.Records) list.Entries.push_back({SizeText(lib.Letter, lib.At(n), SizeStyle::Line), n});
    list.Written = true;
  }
  return list.Entries;
}

// One pass over the offered records: the first that passes the test is
// selected, and then every offered record is listed.
bool Pick(ShapeChoice& c, const OfferContext& ctx, const ToolLibrary& lib, OfferedList& list, const Test& test) {
  c.Letter = lib.Letter;
  c.Sizes.clear();
  c.SizeIndex = -1;
  c.SizesShown = true;
  for (std::size_t k = 0; k < list.Records.size(); ++k) {
    const std::int32_t n = list.Records[k];
    if (test(n, lib.At(n))) {
      c.SizeIndex = static_cast<int>(k);
      c.FoundInUse = ctx.InUseTool(n, lib.Letter, c.Found);
      break;
    }
  }
  c.Chosen = c.SizeIndex >= 0;
  if (c.Chosen) c.Sizes = EntriesOf(list, lib);
  return c.Chosen;
}

// A pass whose list stays shown when nothing is chosen.
bool Scan(ShapeChoice& c, const OfferContext& ctx, const ToolLibrary& lib, const Offer& offered, const Test& test) {
  OfferedList list = OfferedRecords(lib, offered);
  if (Pick(c, ctx, lib, list, test)) return true;
  c.Sizes = EntriesOf(list, lib);
  return false;
}

const ToolRecord& ChosenRecord(const ShapeChoice& c, const ToolLibrary& lib) {
  return lib.At(c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Data);
}

int LastIndexOf(const std::vector<core::StationSlot>& stations, std::int16_t station) {
  int at = -1;
  for (std::size_t k = 0; k < stations.size(); ++k)
    if (stations[k].StationNumber == station) at = static_cast<int>(k);
  return at;
}

bool HasSlotAt(const ToolRecord& r, std::int16_t station) {
  for (const core::StationSlot& slot : r.Slots)
    if (slot.StationNumber == station) return true;
  return false;
}

using AnglesOf = std::function<std::vector<float>(const ToolRecord&, const core::StationSlot&)>;

// The angle control of a shaped punch (`letter` not "A") on the selected
// station of a chosen record: the free angle on an auto-index station, on
// a fixed one its angles (by the shape's rule) with the first selected.
// True when the angles were listed.
bool ListStationAngles(ShapeChoice& c, const ToolRecord& r, const std::string& letter, const AnglesOf& angles) {
  if (letter == "A" || c.StationIndex < 0) return false;
  const core::StationSlot& station = c.Stations[static_cast<std::size_t>(c.StationIndex)];
  if (Auto(station.StationType)) {
    c.Angle = AngleShown::Combo;
    return false;
  }
  c.Angle = AngleShown::List;
  c.Angles = angles(r, station);
  c.AngleIndex = c.Angles.empty() ? -1 : 0;
  return true;
}

// The present tool's record found in `lib`, put into the lists: its
// stations (by the shape's rule) with the tool's own station selected and
// its sizes; for a shaped punch on an auto-index station the free angle,
// on a fixed one the angles of its station (or of its use, when in use)
// with the tool's own angle selected.
void RestoreShapedTool(ShapeChoice& c, const ToolLibrary& lib, const core::ToolingBlock& tool,
                       const std::function<std::vector<core::StationSlot>(const ToolRecord&)>& stations,
                       const AnglesOf& angles) {
  const ToolRecord& r = ChosenRecord(c, lib);
  c.Stations = stations(r);
  c.StationIndex = LastIndexOf(c.Stations, tool.StationNumber);
  c.ToolSizes = r.Sizes;
  if (tool.Letter == "A") return;
  if (Auto(tool.StationType)) {
    c.Angle = AngleShown::Combo;
    return;
  }
  c.Angle = AngleShown::List;
  if (c.StationIndex >= 0 || c.FoundInUse) {
    const core::StationSlot station =
        c.StationIndex >= 0 ? c.Stations[static_cast<std::size_t>(c.StationIndex)] : core::StationSlot{};
    c.Angles = angles(r, station);
  }
  for (std::size_t k = 0; k < c.Angles.size(); ++k)
    if (c.Angles[k] == tool.ToolAngle) c.AngleIndex = static_cast<int>(k);
}

// The caller's libraries, or ones read for this call alone.
struct Libraries {
  LibraryCache own;
  LibraryCache& use;
  explicit Libraries(LibraryCache* given) : use(given != nullptr ? *given : own) {}
  const ToolLibrary& operator()(const std::string& letter) { return use.Get(letter); }
  // The records offered of a letter, found once.
  OfferedList& Offered(const std::string& letter, const Offer& offered) {
    auto it = use.Offered.find(letter);
    if (it == use.Offered.end()) it = use.Offered.emplace(letter, OfferedRecords(use.Get(letter), offered)).first;
    return it->second;
  }
  const std::vector<ListEntry>& Entries(const std::string& letter, const Offer& offered) {
    return EntriesOf(Offered(letter, offered), use.Get(letter));
  }
};

}  // namespace

const ToolLibrary& LibraryCache::Get(const std::string& letter) {
  auto it = read_.find(letter);
  if (it == read_.end()) it = read_.emplace(letter, ReadToolLibrary(letter)).first;
  return it->second;
}

// ------------------------------------------------------------------ obround

ObroundCut ObroundCut::From(const core::EntityRecord& e) {
  ObroundCut c;
  c.Length = e.Params[1];
  c.Height = e.Params[2];
  c.CentreDistance = e.Params[5];
  c.Angle = e.Params[10];
  c.Along0 = static_cast<float>(core::NormaliseAngle(c.Angle));
  c.Along180 = static_cast<float>(core::NormaliseAngle(c.Angle + 180.0));
  c.Outside = e.CompSide >= 1;
  return c;
}

namespace {

// A round tool ("A") wherever the punch dialog offers it; a shaped tool in
// use at an auto-index station or a fitting angle, else through a slot of
// its own whose station takes it now (a free place, or held by the active
// turret at that slot's angle) on an auto-index station or at a fitting
// angle.
bool ShapedToolUsable(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter,
                      const std::function<bool(float)>& fits) {
  if (letter == "A") return PunchAvailable(ctx, r, n, letter);
  core::ToolingBlock found;
  if (ctx.InUseTool(n, letter, found)) return Auto(found.StationType) || fits(found.ToolAngle);
  if (ctx.TurretActive()) {
    std::vector<core::StationSlot> stations;
    std::vector<float> angles;
    const std::int16_t k = ctx.Stations(r, stations, angles);
    for (int j = 1; j <= 6; ++j) {
      const core::StationSlot& slot = r.Slots[j];
      if (slot.StationNumber <= 0 || !TurretHolds(stations, k, slot.StationNumber)) continue;
      if (Auto(slot.StationType)) return true;
      if (fits(r.Angles[j]) && ctx.HoldsAt(r, slot.StationNumber, r.Angles[j])) return true;
    }
    return false;
  }
  for (int j = 1; j <= 6; ++j)
    if (StationHasFreePlace(r.Slots[j].StationNumber) && (Auto(r.Slots[j].StationType) || fits(r.Angles[j])))
      return true;
  return false;
}

// The stations of a chosen record in slot order: its use's station, else
// each slot that takes the tool now by the rule above.
std::vector<core::StationSlot> ShapedStations(const OfferContext& ctx, const ToolRecord& r, const std::string& letter,
                                              const std::function<bool(float)>& fits, bool inUse,
                                              const core::ToolingBlock& found) {
  if (inUse) return {{found.StationNumber, found.StationType}};
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.TurretActive() ? ctx.Stations(r, stations, angles) : 0;
  std::vector<core::StationSlot> out;
  for (int j = 1; j <= 6; ++j) {
    const core::StationSlot& slot = r.Slots[j];
    bool takes = letter == "A" || Auto(slot.StationType) || fits(r.Angles[j]);
    if (ctx.TurretActive()) {
      if (letter != "A" && !Auto(slot.StationType)) takes = takes && ctx.HoldsAt(r, slot.StationNumber, r.Angles[j]);
      takes = takes && slot.StationNumber > 0 && TurretHolds(stations, k, slot.StationNumber);
    } else {
      takes = takes && StationHasFreePlace(slot.StationNumber);
    }
    if (takes) out.push_back(slot);
  }
  return out;
}

}  // namespace

bool ObroundToolOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter,
                        const ObroundCut& cut) {
  if (letter != "A" && letter != "F") return false;
  return ShapedToolUsable(ctx, r, n, letter, [&cut](float a) { return cut.Fits(a); });
}

std::vector<core::StationSlot> ObroundStations(const OfferContext& ctx, const ToolRecord& r, const std::string& letter,
                                               const ObroundCut& cut, bool inUse, const core::ToolingBlock& found) {
  return ShapedStations(ctx, r, letter, [&cut](float a) { return cut.Fits(a); }, inUse, found);
}

float ObroundToolAngle(const ToolRecord& r, const core::StationSlot& station, const ObroundCut& cut, bool inUse,
                       const core::ToolingBlock& found) {
  if (inUse) return found.ToolAngle;
  for (int j = 1; j <= 6; ++j)
    if (r.Slots[j].StationNumber == station.StationNumber && cut.Fits(r.Angles[j])) return r.Angles[j];
  return 0.0f;
}

std::vector<ListEntry> ObroundSizeEntries(const OfferContext& ctx, const std::string& letter, const ObroundCut& cut,
                                          LibraryCache* libraries) {
  Libraries libs(libraries);
  return libs.Entries(letter, [&](std::int32_t n, const ToolRecord& r) {
    return ObroundToolOffered(ctx, r, n, letter, cut);
  });
}

namespace {

void FinishObround(ShapeChoice& c, const OfferContext& ctx, const ToolLibrary& lib, const ObroundCut& cut) {
  const ToolRecord& r = ChosenRecord(c, lib);
  c.Stations = ObroundStations(ctx, r, lib.Letter, cut, c.FoundInUse, c.Found);
  c.StationIndex = c.Stations.empty() ? -1 : 0;
  c.ToolSizes = r.Sizes;
}

}  // namespace

ShapeChoice ChooseObroundTool(const OfferContext& ctx, const ObroundCut& cut, LibraryCache* libraries) {
  ShapeChoice c;
  if (Machine.PunchMachine == 0) return c;
  const bool profiler = Machine.ProfilerPresent != 0;
  if (cut.Outside && profiler) return c;
  Libraries libs(libraries);
  const ToolLibrary& round = libs("A");
  auto offered = [&](const std::string& letter) {
    return [&, letter](std::int32_t n, const ToolRecord& r) { return ObroundToolOffered(ctx, r, n, letter, cut); };
  };
  if (cut.Outside) {
    const std::int16_t wanted = Material.LibraryDefaults[4].ToolNumber;
    OfferedList& list = libs.Offered("A", offered("A"));
    if (Pick(c, ctx, round, list, [&](std::int32_t n, const ToolRecord&) { return n == wanted; }))
      FinishObround(c, ctx, round, cut);
    else
      c.Sizes = EntriesOf(list, round);
    return c;
  }
  const ToolLibrary& obround = libs("F");
  const float L = static_cast<float>(cut.Length);
  const float W = static_cast<float>(cut.Height);
  const float tol = Tolerance();
  struct Pass {
    const ToolLibrary* Lib;
    std::function<bool(float, float)> Test;  // size 1, size 2
  };
  const Pass passes[] = {
      {&obround, [&](float s1, float s2) { return s1 == L && s2 == W; }},
      {&obround, [&](float s1, float s2) { return std::fabs(L - s1) <= tol && std::fabs(W - s2) <= tol; }},
      {&obround, [&](float s1, float s2) { return s1 < L && s2 == W; }},
      {&round, [&](float s1, float) { return s1 == W; }},
      {&obround, [&](float s1, float s2) { return s1 < L && std::fabs(W - s2) <= tol; }},
      {&round, [&](float s1, float) { return std::fabs(W - s1) <= tol; }},
      {&round, [&](float s1, float) { return s1 >= W / 2.0f && s1 < W / 1.5f; }},
      {&round, [&](float s1, float) { return s1 > W / 3.0f && s1 < W / 2.0f; }},
  };
  bool first = true;
  for (const Pass& p : passes) {
    const auto test = [&p](std::int32_t, const ToolRecord& r) { return p.Test(r.Sizes[1], core::SecondToolSize(r)); };
    if (Pick(c, ctx, *p.Lib, libs.Offered(p.Lib->Letter, offered(p.Lib->Letter)), test)) {
      FinishObround(c, ctx, *p.Lib, cut);
      return c;
    }
    c.Sizes.clear();
    // A machine with a profile head takes only the exact obround punch.
    if (first && profiler) return c;
    first = false;
  }
  return c;
}

ShapeChoice RestoreObroundTool(const OfferContext& ctx, const ObroundCut& cut, const core::ToolingBlock& tool,
                               LibraryCache* libraries) {
  ShapeChoice c;
  const std::string letter = tool.Letter.Str();
  if (letter != "A" && letter != "F") return c;
  Libraries libs(libraries);
  const ToolLibrary& lib = libs(letter);
  const auto offered = [&](std::int32_t n, const ToolRecord& r) {
    return !(letter == "F" && cut.Outside) && ObroundToolOffered(ctx, r, n, letter, cut);
  };
  const auto match = [&](std::int32_t, const ToolRecord& r) {
    return r.Sizes[1] == tool.Sizes[1] && (letter == "A" || core::SecondToolSize(r) == core::SecondToolSize(tool)) &&
           HasSlotAt(r, tool.StationNumber);
  };
  if (!Scan(c, ctx, lib, offered, match)) return c;
  const ToolRecord& r = ChosenRecord(c, lib);
  c.Stations = ObroundStations(ctx, r, letter, cut, c.FoundInUse, c.Found);
  c.StationIndex = LastIndexOf(c.Stations, tool.StationNumber);
  c.ToolSizes = r.Sizes;
  return c;
}

// ----------------------------------------------------------------- rad-rect

RadRectCut RadRectCut::From(const core::EntityRecord& e) {
  RadRectCut c;
  c.X = e.Params[1];
  c.Y = e.Params[2];
  c.Radius = e.Params[3];
  c.Angle = e.Params[10];
  if (c.Y > c.X) {
    std::swap(c.X, c.Y);
    c.Angle = core::NormaliseAngle(c.Angle + 90.0);
    if (c.Angle <= 180.0) c.Angle -= 180.0;
  }
  for (int k = 0; k < 4; ++k) c.Allowed[k] = static_cast<float>(core::NormaliseAngle(c.Angle + 90.0 * k));
  c.Outside = e.CompSide >= 1;
  c.Square = c.X == c.Y;
  return c;
}

namespace {

// The slots of a record through which a rad-rect tool not in use is taken
// now: without an active turret a station with a free place; with one a
// station the turret holds the tool at, and a shaped tool on a fixed
// station only at an angle the turret holds it at, as the other shapes'
// tools are. The size list, the station and angle lists and the automatic
// choice all ask it.
class RadRectSlots {
 public:
  RadRectSlots(const OfferContext& ctx, const ToolRecord& r) : ctx_(ctx), r_(r) {
    if (ctx.TurretActive()) k_ = ctx.Stations(r, held_, heldAngles_);
  }
  // The slot's station takes the tool.
  bool Station(int j) const {
    if (!ctx_.TurretActive()) return StationHasFreePlace(r_.Slots[j].StationNumber);
    return TurretHolds(held_, k_, r_.Slots[j].StationNumber);
  }
  // The slot's station takes a shaped tool at the slot's angle.
  bool AtAngle(int j) const {
    return Station(j) && (!ctx_.TurretActive() || ctx_.HoldsAt(r_, r_.Slots[j].StationNumber, r_.Angles[j]));
  }

 private:
  const OfferContext& ctx_;
  const ToolRecord& r_;
  std::vector<core::StationSlot> held_;
  std::vector<float> heldAngles_;
  std::int16_t k_ = 0;
};

}  // namespace

bool RadRectToolOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter,
                        const RadRectCut& cut, bool restoring) {
  if (!Listable(letter, r)) return false;
  core::ToolingBlock found;
  const bool inUse = ctx.InUseTool(n, letter, found);
  if (letter == "A") {
    bool available = inUse;
    if (!available) {
      const RadRectSlots slots(ctx, r);
      for (int j = 1; j <= 6 && !available; ++j) available = slots.Station(j);
    }
    if (!available || cut.Outside) return available;
    const double d = r.Sizes[1];
    return restoring ? d < cut.X && d < cut.Y : d < cut.Y / 2.0;
  }
  if (letter != "C" && letter != "E") return false;
  if (restoring && cut.Outside) return false;
  if (inUse) return Auto(found.StationType) || cut.Matches(found.ToolAngle);
  const RadRectSlots slots(ctx, r);
  for (int j = 1; j <= 6; ++j) {
    if (!slots.Station(j)) continue;
    if (Auto(r.Slots[j].StationType)) return true;
    if (cut.Matches(r.Angles[j]) && slots.AtAngle(j)) return true;
  }
  return false;
}

std::vector<core::StationSlot> RadRectStations(const OfferContext& ctx, const ToolRecord& r, const std::string& letter,
                                               const RadRectCut& cut, bool inUse, const core::ToolingBlock& found) {
  if (inUse) return {{found.StationNumber, found.StationType}};
  const RadRectSlots slots(ctx, r);
  std::vector<core::StationSlot> out;
  for (int j = 1; j <= 6; ++j) {
    const core::StationSlot& slot = r.Slots[j];
    const bool takes = letter == "A" || Auto(slot.StationType) ? slots.Station(j)
                                                               : cut.Matches(r.Angles[j]) && slots.AtAngle(j);
    if (takes) out.push_back(slot);
  }
  return out;
}

std::vector<float> RadRectAngles(const OfferContext& ctx, const ToolRecord& r, const core::StationSlot& station,
                                 const RadRectCut& cut, bool inUse, const core::ToolingBlock& found) {
  if (inUse) return {found.ToolAngle};
  const RadRectSlots slots(ctx, r);
  std::vector<float> out;
  for (int j = 1; j <= 6; ++j)
    if (r.Slots[j].StationNumber == station.StationNumber && cut.Matches(r.Angles[j]) &&
        (!ctx.TurretActive() || slots.AtAngle(j)))
      out.push_back(r.Angles[j]);
  return out;
}

std::vector<ListEntry> RadRectSizeEntries(const OfferContext& ctx, const std::string& letter, const RadRectCut& cut,
                                          LibraryCache* libraries) {
  Libraries libs(libraries);
  return libs.Entries(letter, [&](std::int32_t n, const ToolRecord& r) {
    return RadRectToolOffered(ctx, r, n, letter, cut);
  });
}

namespace {

// The first slot through which a rad-rect punch lies along the cut-out:
// its use on a fixed station at an along angle, else the first slot that
// takes it now (a free place, or held by the active turret) and holds it
// along, before any auto-index slot that takes it. 0 when it does not lie
// along; -1 for its use.
int AlongSlot(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const RadRectCut& cut) {
  core::ToolingBlock found;
  if (ctx.InUseTool(n, "E", found)) return !Auto(found.StationType) && cut.Along(found.ToolAngle) ? -1 : 0;
  const RadRectSlots slots(ctx, r);
  for (int j = 1; j <= 6; ++j) {
    if (!slots.Station(j)) continue;
    if (Auto(r.Slots[j].StationType)) return 0;
    if (cut.Along(r.Angles[j]) && slots.AtAngle(j)) return j;
  }
  return 0;
}

void SelectLastAlong(ShapeChoice& c, const RadRectCut& cut) {
  for (std::size_t k = 0; k < c.Angles.size(); ++k)
    if (cut.Along(c.Angles[k])) c.AngleIndex = static_cast<int>(k);
}

// Stations of the chosen record with the first selected; a shaped tool
// also gets its angle control for that station.
void FinishRadRect(ShapeChoice& c, const OfferContext& ctx, const ToolLibrary& lib, const RadRectCut& cut) {
  const ToolRecord& r = ChosenRecord(c, lib);
  c.Stations = RadRectStations(ctx, r, lib.Letter, cut, c.FoundInUse, c.Found);
  c.StationIndex = c.Stations.empty() ? -1 : 0;
  c.ToolSizes = r.Sizes;
  ListStationAngles(c, r, lib.Letter, [&](const ToolRecord& record, const core::StationSlot& station) {
    return RadRectAngles(ctx, record, station, cut, c.FoundInUse, c.Found);
  });
}

ShapeChoice SquareCascade(const OfferContext& ctx, const RadRectCut& cut, Libraries& libs) {
  ShapeChoice c;
  const ToolLibrary& square = libs("C");
  const ToolLibrary& rect = libs("E");
  const ToolLibrary& round = libs("A");
  const float S = static_cast<float>(cut.X);
  const float R = static_cast<float>(cut.Radius);
  const float T = Tolerance();
  const float lower = (std::fabs(S) - R) / 2.0f;
  const float upper = (std::fabs(S) - R) / 1.5f;
  struct Pass {
    const ToolLibrary* Lib;
    std::function<bool(const ToolRecord&)> Test;
  };
  const Pass passes[] = {
      {&square, [&](const ToolRecord& r) { return r.Sizes[1] == S && r.Sizes[4] == R; }},
      {&square,
       [&](const ToolRecord& r) { return std::fabs(S - r.Sizes[1]) <= T && std::fabs(R - r.Sizes[4]) <= T; }},
      {&rect, [&](const ToolRecord& r) { return r.Sizes[1] == S && r.Sizes[4] == R; }},
      {&rect, [&](const ToolRecord& r) { return std::fabs(S - r.Sizes[1]) <= T && std::fabs(R - r.Sizes[4]) <= T; }},
      {&square,
       [&](const ToolRecord& r) {
         const float straight = r.Sizes[1] - r.Sizes[4];
         return r.Sizes[4] == R && lower < straight && straight < upper;
       }},
      {&round, [&](const ToolRecord& r) { return r.Sizes[1] == R; }},
  };
  bool first = true;
  for (const Pass& p : passes) {
    const auto offered = [&](std::int32_t n, const ToolRecord& r) {
      return RadRectToolOffered(ctx, r, n, p.Lib->Letter, cut);
    };
    if (Pick(c, ctx, *p.Lib, libs.Offered(p.Lib->Letter, offered), [&p](std::int32_t, const ToolRecord& r) { return p.Test(r); })) {
      FinishRadRect(c, ctx, *p.Lib, cut);
      return c;
    }
    c.Sizes.clear();
    if (first && Machine.ProfilerPresent != 0) return c;
    first = false;
  }
  return c;
}

ShapeChoice RectCascade(const OfferContext& ctx, const RadRectCut& cut, Libraries& libs) {
  ShapeChoice c;
  const ToolLibrary& rect = libs("E");
  const float X = static_cast<float>(cut.X);
  const float Y = static_cast<float>(cut.Y);
  const float R = static_cast<float>(cut.Radius);
  const float T = Tolerance();
  const auto offeredRect = [&](std::int32_t n, const ToolRecord& r) {
    return RadRectToolOffered(ctx, r, n, "E", cut);
  };
  const auto finishAlong = [&] {
    const ToolRecord& r = ChosenRecord(c, rect);
    FinishRadRect(c, ctx, rect, cut);
    // The station of the slot that holds the punch along, with its angles.
    const int j = AlongSlot(ctx, r, c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Data, cut);
    if (j > 0) {
      for (std::size_t k = 0; k < c.Stations.size(); ++k)
        if (c.Stations[k] == r.Slots[j]) {
          c.StationIndex = static_cast<int>(k);
          break;
        }
      c.Angles = RadRectAngles(ctx, r, r.Slots[j], cut, false, c.Found);
    }
    c.Angle = AngleShown::List;
    c.AngleIndex = -1;
    SelectLastAlong(c, cut);
  };
  const auto exact = [&](std::int32_t n, const ToolRecord& r) {
    return AlongSlot(ctx, r, n, cut) != 0 && r.Sizes[1] == X && core::SecondToolSize(r) == Y && r.Sizes[4] == R;
  };
  if (Pick(c, ctx, rect, libs.Offered("E", offeredRect), exact)) {
    finishAlong();
    return c;
  }
  c.Sizes.clear();
  if (Machine.ProfilerPresent != 0) return c;
  const auto near = [&](std::int32_t n, const ToolRecord& r) {
    return AlongSlot(ctx, r, n, cut) != 0 && std::fabs(X - r.Sizes[1]) <= T && std::fabs(Y - core::SecondToolSize(r)) <= T &&
           std::fabs(R - r.Sizes[4]) <= T;
  };
  if (Pick(c, ctx, rect, libs.Offered("E", offeredRect), near)) {
    finishAlong();
    return c;
  }
  c.Sizes.clear();
  const ToolLibrary& round = libs("A");
  const auto offeredRound = [&](std::int32_t n, const ToolRecord& r) {
    return RadRectToolOffered(ctx, r, n, "A", cut);
  };
  const auto radius = [&](std::int32_t, const ToolRecord& r) { return r.Sizes[1] == R; };
  if (Pick(c, ctx, round, libs.Offered("A", offeredRound), radius)) {
    FinishRadRect(c, ctx, round, cut);
    return c;
  }
  c.Sizes.clear();
  return c;
}

}  // namespace

ShapeChoice ChooseRadRectTool(const OfferContext& ctx, const RadRectCut& cut, LibraryCache* libraries) {
  if (Machine.PunchMachine == 0) return {};
  Libraries libs(libraries);
  if (!cut.Outside) return cut.Square ? SquareCascade(ctx, cut, libs) : RectCascade(ctx, cut, libs);
  ShapeChoice c;
  if (Machine.ProfilerPresent != 0) return c;
  const ToolLibrary& round = libs("A");
  const std::int16_t wanted = Material.LibraryDefaults[4].ToolNumber;
  const auto offered = [&](std::int32_t n, const ToolRecord& r) { return RadRectToolOffered(ctx, r, n, "A", cut); };
  OfferedList& list = libs.Offered("A", offered);
  if (Pick(c, ctx, round, list, [&](std::int32_t n, const ToolRecord&) { return n == wanted; }))
    FinishRadRect(c, ctx, round, cut);
  else
    c.Sizes = EntriesOf(list, round);
  return c;
}

ShapeChoice RestoreRadRectTool(const OfferContext& ctx, const RadRectCut& cut, const core::ToolingBlock& tool,
                               LibraryCache* libraries) {
  ShapeChoice c;
  const std::string letter = tool.Letter.Str();
  if (letter != "A" && letter != "C" && letter != "E") return c;
  Libraries libs(libraries);
  const ToolLibrary& lib = libs(letter);
  const auto offered = [&](std::int32_t n, const ToolRecord& r) {
    return RadRectToolOffered(ctx, r, n, letter, cut, /*restoring=*/true);
  };
  const auto match = [&](std::int32_t, const ToolRecord& r) {
    const bool sizes = r.Sizes[1] == tool.Sizes[1] && (letter == "A" || r.Sizes[4] == tool.Sizes[4]) &&
                       (letter != "E" || core::SecondToolSize(r) == core::SecondToolSize(tool));
    return sizes && HasSlotAt(r, tool.StationNumber);
  };
  if (!Scan(c, ctx, lib, offered, match)) return c;
  RestoreShapedTool(c, lib, tool,
                    [&](const ToolRecord& r) { return RadRectStations(ctx, r, letter, cut, c.FoundInUse, c.Found); },
                    [&](const ToolRecord& r, const core::StationSlot& station) {
                      return RadRectAngles(ctx, r, station, cut, c.FoundInUse, c.Found);
                    });
  return c;
}

// ---------------------------------------------------------------- rectangle

RectCut RectCut::From(const core::EntityRecord& e) {
  RectCut c;
  const float x = std::fabs(e.Params[1]);
  const float y = std::fabs(e.Params[2]);
  c.X = x;
  c.Y = y;
  c.Angle = e.Params[10];
  for (int k = 0; k < 4; ++k) c.At[k] = static_cast<float>(core::NormaliseAngle(c.Angle + 90.0 * k));
  c.Outside = e.CompSide >= 1;
  c.Case = x == y ? 0 : (y < x ? 1 : 2);
  return c;
}

bool RectToolOffered(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const std::string& letter,
                     const RectCut& cut) {
  if (letter != "A" && letter != "B" && letter != "D") return false;
  return ShapedToolUsable(ctx, r, n, letter, [&cut](float a) { return cut.Fits(a); });
}

std::vector<core::StationSlot> RectStations(const OfferContext& ctx, const ToolRecord& r, const std::string& letter,
                                            const RectCut& cut, bool inUse, const core::ToolingBlock& found) {
  return ShapedStations(ctx, r, letter, [&cut](float a) { return cut.Fits(a); }, inUse, found);
}

std::vector<float> RectAngles(const OfferContext& ctx, const ToolRecord& r, const core::StationSlot& station,
                              const RectCut& cut, bool inUse, const core::ToolingBlock& found) {
  if (inUse) return {found.ToolAngle};
  std::vector<float> out;
  for (int j = 1; j <= 6; ++j) {
    const float a = r.Angles[j];
    if (r.Slots[j].StationNumber != station.StationNumber || !cut.Fits(a)) continue;
    if (ctx.TurretActive() && !ctx.HoldsAt(r, station.StationNumber, a)) continue;
    out.push_back(a);
  }
  return out;
}

std::vector<ListEntry> RectSizeEntries(const OfferContext& ctx, const std::string& letter, const RectCut& cut,
                                       LibraryCache* libraries) {
  Libraries libs(libraries);
  return libs.Entries(letter, [&](std::int32_t n, const ToolRecord& r) { return RectToolOffered(ctx, r, n, letter, cut); });
}

void RectToolSpans(const std::string& letter, const core::OneBased<float, 4>& sizes, float angle, const RectCut& cut,
                   double& spanX, double& spanY) {
  spanX = spanY = 0;
  if (letter == "A" || (letter == "B" && cut.Fits(angle))) {
    spanX = spanY = sizes[1];
  } else if (letter == "D" && cut.AlongX(angle)) {
    spanX = sizes[1];
    spanY = sizes[2];
  } else if (letter == "D" && cut.AlongY(angle)) {
    spanX = sizes[2];
    spanY = sizes[1];
  }
}

double RectDefaultPitch(double toolSize) {
  double pitch = Material.DefaultNibbleIncrement > 0 ? Material.DefaultNibbleIncrement : toolSize / 4.0;
  if (pitch < 0.1) pitch = 0.1;
  if (pitch > 6) pitch = 6;
  if (pitch > toolSize / 1.5) pitch = toolSize / 1.5;
  return pitch;
}

namespace {

// The slot through which a rectangle punch lies the wanted way: -1 for its
// use on a fixed station at such an angle; with an active turret a fixed
// slot of the turret at such an angle; else the first slot with a free
// place that takes it, when that one holds it so (a slot on an auto-index
// station, or one across, settles it as not lying so). 0 when none.
int AlignedSlot(const OfferContext& ctx, const ToolRecord& r, std::int32_t n, const RectCut& cut,
                const std::function<bool(float)>& aligned) {
  core::ToolingBlock found;
  if (ctx.InUseTool(n, "D", found)) return !Auto(found.StationType) && aligned(found.ToolAngle) ? -1 : 0;
  if (ctx.TurretActive()) {
    std::vector<core::StationSlot> stations;
    std::vector<float> angles;
    const std::int16_t k = ctx.Stations(r, stations, angles);
    for (int j = 1; j <= 6; ++j) {
      const core::StationSlot& slot = r.Slots[j];
      if (slot.StationNumber > 0 && !Auto(slot.StationType) && aligned(r.Angles[j]) &&
          TurretHolds(stations, k, slot.StationNumber) && ctx.HoldsAt(r, slot.StationNumber, r.Angles[j]))
        return j;
    }
    return 0;
  }
  for (int j = 1; j <= 6; ++j) {
    if (!StationHasFreePlace(r.Slots[j].StationNumber)) continue;
    if (Auto(r.Slots[j].StationType)) return 0;
    if (aligned(r.Angles[j])) return j;
    if (cut.Fits(r.Angles[j])) return 0;
  }
  return 0;
}

// The stations of the chosen record with `preferred` (a slot number, 0 the
// first station) selected, and for a square or rectangle punch its angle
// control: on a fixed station the station's fitting angles with the last
// that `wanted` takes selected (the first when none does), on an
// auto-index station the free angle.
void FinishRect(ShapeChoice& c, const OfferContext& ctx, const ToolLibrary& lib, const RectCut& cut, int preferred,
                const std::function<bool(float)>& wanted) {
  const ToolRecord& r = ChosenRecord(c, lib);
  c.Stations = RectStations(ctx, r, lib.Letter, cut, c.FoundInUse, c.Found);
  c.StationIndex = c.Stations.empty() ? -1 : 0;
  if (preferred > 0)
    for (std::size_t k = 0; k < c.Stations.size(); ++k)
      if (c.Stations[k] == r.Slots[preferred]) {
        c.StationIndex = static_cast<int>(k);
        break;
      }
  c.ToolSizes = r.Sizes;
  const bool listed =
      ListStationAngles(c, r, lib.Letter, [&](const ToolRecord& record, const core::StationSlot& station) {
        return RectAngles(ctx, record, station, cut, c.FoundInUse, c.Found);
      });
  if (!listed) return;
  for (std::size_t k = 0; k < c.Angles.size(); ++k)
    if (wanted(c.Angles[k])) c.AngleIndex = static_cast<int>(k);
}

// How a pass writes its size texts: inches to `InchDecimals`, millimetres
// rounded to 3 decimals (`MmRounded`) or as held.
struct PassTexts {
  int InchDecimals = 0;
  bool MmRounded = false;
};

struct RectPass {
  const char* Letter;
  std::function<bool(std::int32_t, const ToolRecord&)> Test;
  PassTexts Texts{};
};

std::string PassSizeText(const std::string& letter, const ToolRecord& r, PassTexts t) {
  const auto size = [&](float v) {
    if (Machine.InchUnits != 0) return core::FormatValue(core::RoundTo(static_cast<double>(v) / 25.4, t.InchDecimals), -1);
    if (t.MmRounded) return core::FormatValue(core::RoundTo(static_cast<double>(v), 3), -1);
    return core::FormatValue(v, -1);
  };
  if (letter == "D") return size(r.Sizes[1]) + "x" + size(r.Sizes[2]);
  return size(r.Sizes[1]);
}

// Passes in order; the first that selects a tool ends the cascade. A
// machine with a profile head tries the first pass only.
ShapeChoice RunRectPasses(const OfferContext& ctx, const RectCut& cut, Libraries& libs,
                          const std::vector<RectPass>& passes, const std::function<bool(float)>& aligned) {
  ShapeChoice c;
  bool first = true;
  for (const RectPass& p : passes) {
    const std::string letter = p.Letter;
    const ToolLibrary& lib = libs(letter);
    const auto offered = [&](std::int32_t n, const ToolRecord& r) { return RectToolOffered(ctx, r, n, letter, cut); };
    if (Pick(c, ctx, lib, libs.Offered(letter, offered), p.Test)) {
      for (ListEntry& e : c.Sizes) e.Text = PassSizeText(letter, lib.At(e.Data), p.Texts);
      const std::int32_t n = c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Data;
      const int slot = letter == "D" ? AlignedSlot(ctx, lib.At(n), n, cut, aligned) : 0;
      FinishRect(c, ctx, lib, cut, slot, letter == "D" ? aligned : [](float) { return false; });
      return c;
    }
    c.Sizes.clear();
    if (first && Machine.ProfilerPresent != 0) return c;
    first = false;
  }
  return c;
}

}  // namespace

ShapeChoice ChooseRectTool(const OfferContext& ctx, const RectCut& cut, LibraryCache* libraries) {
  if (Machine.PunchMachine == 0) return {};
  Libraries libs(libraries);
  const float tol = Tolerance();
  const std::int16_t defaultSquare = Material.LibraryDefaults[3].ToolNumber;
  if (cut.Outside) {
    ShapeChoice c;
    if (Machine.ProfilerPresent != 0) return c;
    // The default round tool, offered as every round tool is: in use, else
    // at a slot station with room, or held by the active turret when one is
    // active (a tool the turret does not hold is never proposed).
    const ToolLibrary& round = libs("A");
    OfferedList list = OfferedRecords(round, [&](std::int32_t n, const ToolRecord& r) {
      return RectToolOffered(ctx, r, n, "A", cut);
    });
    const std::int16_t wanted = Material.LibraryDefaults[4].ToolNumber;
    if (Pick(c, ctx, round, list, [&](std::int32_t n, const ToolRecord&) { return n == wanted; }))
      FinishRect(c, ctx, round, cut, 0, [](float) { return false; });
    else
      c.Sizes = EntriesOf(list, round);
    // This list shows inches to 3 decimals, millimetres as held.
    for (ListEntry& e : c.Sizes) e.Text = PassSizeText("A", round.At(e.Data), PassTexts{3, false});
    return c;
  }
  const float X = static_cast<float>(cut.X);
  const float Y = static_cast<float>(cut.Y);
  const auto size1 = [](float want) {
    return [want](std::int32_t, const ToolRecord& r) { return r.Sizes[1] == want; };
  };
  const auto near1 = [tol](float want) {
    return [want, tol](std::int32_t, const ToolRecord& r) { return std::fabs(want - r.Sizes[1]) <= tol; };
  };
  const auto byDefault = [defaultSquare](float side) {
    return [defaultSquare, side](std::int32_t n, const ToolRecord& r) { return n == defaultSquare && r.Sizes[1] <= side; };
  };
  if (cut.Case == 0) {
    // The size texts differ by pass: the exact and the default square show
    // inches to 4 decimals and millimetres to 3, the others inches to 3 and
    // millimetres as held.
    const PassTexts fine{4, true}, coarse{3, false};
    const std::vector<RectPass> passes = {
        {"B", size1(X), fine},
        {"B", near1(X), coarse},
        {"D", size1(X), coarse},
        {"D", near1(X), coarse},
        {"B", byDefault(X), fine},
        {"B", [X](std::int32_t, const ToolRecord& r) { return r.Sizes[1] > X / 2.0f && r.Sizes[1] < X / 1.5f; },
         coarse},
    };
    return RunRectPasses(ctx, cut, libs, passes, [&cut](float a) { return cut.AlongX(a); });
  }
  // A wide rectangle takes a rectangle punch lying along it, a tall one a
  // punch turned by a quarter: the punch's first size along the long side.
  const bool wide = cut.Case == 1;
  const float longSide = wide ? X : Y;
  const float shortSide = wide ? Y : X;
  const auto aligned = [&cut, wide](float a) { return wide ? cut.AlongX(a) : cut.AlongY(a); };
  const auto lies = [&ctx, &cut, aligned](std::int32_t n, const ToolRecord& r) {
    return AlignedSlot(ctx, r, n, cut, aligned) != 0;
  };
  // Inches to 3 decimals for both sizes of a rectangle punch and the near
  // square, to 4 for the exact and the default square; millimetres as held.
  const PassTexts three{3, false}, four{4, false};
  const std::vector<RectPass> passes = {
      {"D", [=](std::int32_t n, const ToolRecord& r) {
         return r.Sizes[1] == longSide && core::SecondToolSize(r) == shortSide && lies(n, r);
       }, three},
      {"D", [=](std::int32_t n, const ToolRecord& r) {
         return std::fabs(longSide - r.Sizes[1]) <= tol && std::fabs(shortSide - core::SecondToolSize(r)) <= tol && lies(n, r);
       }, three},
      {"B", size1(shortSide), four},
      {"B", near1(shortSide), three},
      {"B", byDefault(shortSide), four},
  };
  return RunRectPasses(ctx, cut, libs, passes, aligned);
}

ShapeChoice RestoreRectTool(const OfferContext& ctx, const RectCut& cut, const core::ToolingBlock& tool,
                            LibraryCache* libraries) {
  ShapeChoice c;
  const std::string letter = tool.Letter.Str();
  if (letter != "A" && letter != "B" && letter != "D") return c;
  Libraries libs(libraries);
  const ToolLibrary& lib = libs(letter);
  const auto offered = [&](std::int32_t n, const ToolRecord& r) { return RectToolOffered(ctx, r, n, letter, cut); };
  const auto match = [&](std::int32_t, const ToolRecord& r) {
    return r.Sizes[1] == tool.Sizes[1] && (letter != "D" || core::SecondToolSize(r) == core::SecondToolSize(tool)) &&
           HasSlotAt(r, tool.StationNumber);
  };
  if (!Pick(c, ctx, lib, libs.Offered(letter, offered), match)) {
    c.Sizes = libs.Entries(letter, offered);
    return c;
  }
  RestoreShapedTool(c, lib, tool,
                    [&](const ToolRecord& r) { return RectStations(ctx, r, letter, cut, c.FoundInUse, c.Found); },
                    [&](const ToolRecord& r, const core::StationSlot& station) {
                      return RectAngles(ctx, r, station, cut, c.FoundInUse, c.Found);
                    });
  return c;
}

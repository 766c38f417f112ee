#pragma once
// What the arc tooling dialog decides without a window: the tool types an
// arc offers by its side, which library tools, stations and angles suit the
// arc, the automatic choice of a cruciform or a round tool for an untooled
// arc, and the arc's present tool among the offered ones.
//
//   ArcTooling arc = ArcToolingOf(Command.CurrentEntity, endCompTicked);
//   for (const ArcToolType& t : ArcToolTypes(arc)) ...      // the type list
//   std::vector<ListEntry> sizes = ArcSizeEntries(ctx, "D", arc);
//
// Sizes and angles of tools are compared as the single-precision values the
// records hold.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolingEngine.h"

// The arc as the tooling decides on it.
struct ArcTooling {
  float Radius = 0;  // as the record holds it
  double StartAngle = 0;
  double SweepAngle = 0;
  std::int16_t Side = 0;  // -1 inside, 0 on the line, 1 outside
  bool EndComp = false;   // End Compensation ticked
  // The four tool directions square to the arc at its start: the radial
  // direction, then 90, 180 and 270 degrees on in the sweep's sense, each
  // normalised and rounded to 3 decimals. [1] is the direction of travel.
  double Aligned[4] = {0, 0, 0, 0};
  core::ToolingBlock Tool;  // the tool it carries

  // Cut on its line without End Compensation.
  bool OnTheLine() const { return Side == 0 && !EndComp; }
  bool Quarter() const;
  bool IsAligned(double angle) const;
};
ArcTooling ArcToolingOf(const core::EntityRecord& arc, bool endComp);
void AlignedAngles(double startAngle, double sweepAngle, double out[4]);

// The types an arc offers beyond the profile head, in list order, before
// the test that their library holds usable tools: A to F always, then G to
// L, M and S on the line, M alone on an aligned outside quarter arc.
struct ArcToolType {
  const char* Letter;
  const char* Text;
};
std::vector<ArcToolType> ArcToolTypes(std::int16_t side, double startAngle, double sweepAngle);

// Whether a tool of a letter may cut the arc from a station of a type.
bool ArcCondition(const std::string& letter, const ArcTooling& arc, std::int16_t stationType);
// The record test of the arc's lists: usable now (in use, a free place, the
// active turret) from a station that the arc condition takes, a round tool
// no wider than an inside arc, and listable (sizes, or a special's name).
bool ArcOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter,
                const ArcTooling& arc);
// The size list of a type click.
std::vector<ListEntry> ArcSizeEntries(const OfferContext& ctx, const std::string& letter, const ArcTooling& arc);
// The size list of the first focus when nothing is chosen: the round-tool
// rules and the first size alone, whatever the letter.
std::vector<ListEntry> ArcDefaultSizeEntries(const OfferContext& ctx, const std::string& letter, const ArcTooling& arc);
// The stations of a size click: the in-use station alone, else the slots
// with a free place or held by the active turret whose station type the
// arc takes for the letter.
std::vector<core::StationSlot> ArcStationEntries(const OfferContext& ctx, const ToolRecord& record,
                                                 const std::string& letter, const ArcTooling& arc, bool foundInUse,
                                                 const core::ToolingBlock& found);
// The angles of a fixed-angle station.
std::vector<float> ArcAngleEntries(const OfferContext& ctx, const ToolRecord& record, const std::string& letter,
                                   const ArcTooling& arc, bool foundInUse, const core::ToolingBlock& found);

// A size list with the entry picked, -1 none.
struct ArcPick {
  std::vector<ListEntry> Sizes;
  int Index = -1;
  std::int32_t Record() const { return Index < 0 ? 0 : Sizes[static_cast<std::size_t>(Index)].Data; }
};
// The automatic choice: the first offered cruciform whose corner radius
// lies within 0.1 of the arc's; the round tool of the first or the second
// pass (pass 1 or 2).
ArcPick PickCruciform(const OfferContext& ctx, const ArcTooling& arc);
ArcPick PickRoundTool(const OfferContext& ctx, const ArcTooling& arc, int pass);
// The arc's present tool (arc.Tool, letters A to M and S) among the sizes
// offered for it: the first record of the same sizes (a special: the same
// trimmed name) with a slot on the tool's station that holds its angle.
ArcPick FindCurrentArcTool(const OfferContext& ctx, const ArcTooling& arc);
// The stations that show the present tool of a record.
std::vector<core::StationSlot> CurrentArcStations(const OfferContext& ctx, const ToolRecord& record,
                                                  const ArcTooling& arc, bool foundInUse,
                                                  const core::ToolingBlock& found);

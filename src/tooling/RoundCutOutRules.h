#pragma once
// What the circle, single-D and double-D tooling dialogs decide without a
// window: which library tools they offer for the shape, the stations a
// chosen tool can take, the automatic first choice for an untooled shape,
// the preselection of a tooled one's own tool, the default nibble pitch and
// the tool angle that Ok writes for a shaped punch.
//
//   RoundCutOut shape = CircleCutOut(Command.CurrentEntity);
//   ToolChoice c = ChooseCircleTool(ctx, shape);   // type, size, station
//
// A single-D punch ("G") fits the shape only at the shape's angle, a
// double-D punch ("H") also half a turn from it; on an auto-index station
// any angle fits. Sizes and angles are compared as the single-precision
// values the records hold.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolingEngine.h"

// A circle or D-shape as its tooling dialog sees it (mm and degrees).
struct RoundCutOut {
  double Diameter = 0;  // circle: twice its radius; D-shapes: Params(5)
  double Radius = 0;    // D-shapes: Params(1), half the diameter
  double Height = 0;    // D-shapes: Params(2), across the flat or flats
  double Angle = 0;     // Params(10) brought into 0 <= angle < 360
  double Opposite = 0;  // Params(10) + 180, brought into the same range
  bool BothWays = false;  // the double-D: the opposite angle fits too
  bool Outside = false;   // compensated outside (CompSide above 0)
  std::string Punch;      // the shaped punch's letter: "G", "H"; "" for a circle

  bool Fits(float a) const {
    return a == static_cast<float>(Angle) || (BothWays && a == static_cast<float>(Opposite));
  }
};
RoundCutOut CircleCutOut(const core::EntityRecord& e);
// `punch` "G" (single-D, the shape angle only) or "H" (double-D, both ways).
RoundCutOut DShapeCutOut(const core::EntityRecord& e, const std::string& punch);

// ---------------------------------------------------------------- circle

// A circle's size list offers A tools as any punch dialog does, and B and
// C tools (outside circles only) only where they can turn: in use at an
// auto-index station, or a usable slot of an auto-index type.
bool CircleToolOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter);
std::vector<ListEntry> CircleSizeEntries(const OfferContext& ctx, const std::string& letter);
// Apply mode: the default round tool outside, else the round tool of the
// circle's size as shown, then within MatchTolerance, then the first of at
// least a third of the diameter plus 0.3 mm.
ToolChoice ChooseCircleTool(const OfferContext& ctx, const RoundCutOut& shape);
// The entity's own A, B or C tool among those offered; Chosen false when
// it is not offered any more.
ToolChoice CircleToolOfEntity(const OfferContext& ctx, const core::ToolingBlock& tool);

// The circle's nibble pitch when it is worked out (pitch 0): a round tool
// that fills an inside hole punches it to scrap (pitch 0, `scrap` set);
// otherwise the material's increment (round tools only) or a quarter of the
// tool, bounded to 0.1 .. 6 and to the tool / 1.5. A pitch that is not 0 is
// kept; the result is rounded to 4 decimals.
bool PunchesToScrap(const RoundCutOut& shape, double toolSize1);
double CircleNibblePitch(double pitch, const std::string& letter, double toolSize1, const RoundCutOut& shape,
                         bool& scrap);

// ---------------------------------------------------------------- D-shapes

// The size list of a D-shape: round tools no wider than the radius nor
// than the height / 1.5 (any size outside), shaped punches usable at a
// fitting angle. `turretAngle` makes an active turret hold the punch at the
// fitting angle (the automatic choice and the preselection).
bool DShapeToolOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter,
                       const RoundCutOut& shape, bool turretAngle = false);
std::vector<ListEntry> DShapeSizeEntries(const OfferContext& ctx, const std::string& letter,
                                         const RoundCutOut& shape);
// The stations of a chosen tool: the in-use one alone, else the usable
// slots; a shaped punch's slot only when it is auto-index or `angleReady`.
std::vector<core::StationSlot> DShapeStations(const OfferContext& ctx, const ToolRecord& record,
                                              const std::string& letter, bool foundInUse,
                                              const core::ToolingBlock& found, bool angleReady);
// Whether one of the record's six angles fits the shape.
bool AnyAngleFits(const ToolRecord& record, const RoundCutOut& shape);
// Apply mode: inside, the shaped punch of the shape's sizes, then (no
// profile head) within MatchTolerance; outside (no profile head), the
// default round tool.
ToolChoice ChooseDShapeTool(const OfferContext& ctx, const RoundCutOut& shape);
// The entity's own A or shaped punch among those offered.
ToolChoice DShapeToolOfEntity(const OfferContext& ctx, const RoundCutOut& shape, const core::ToolingBlock& tool);

// The D-shapes' pitch when it is worked out: round tools as the circle's,
// shaped punches none.
double DShapeNibblePitch(double pitch, const std::string& letter, double toolSize1);
// Ok's angles of a shaped punch: on an auto-index station index angle =
// the shape angle; else the first of the record's angles that fits.
void ShapedPunchAngles(const ToolRecord& record, const core::StationSlot& slot, const RoundCutOut& shape,
                       float& toolAngle, float& indexAngle);

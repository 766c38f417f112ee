/*
 * Builds a separate entity record from one lead of a profile, taking the geometry from
 * ProfileLeadLine or LeadArcGeometry and the side, tool and attached function from the profile.
 * UpdateEntity runs last, once the other fields are set.
 */
#include "core/LeadEntity.h"

#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/LeadGeometry.h"

namespace core {

void BuildLeadEntity(std::int16_t which, const EntityRecord& profile, EntityRecord& lead) {
  // The profile's side of travel; an arc or circle holds it in its own terms.
  std::int16_t side = profile.CompSide;
  if (profile.Type == TypeArcProfile || profile.Type == TypeCircle)
    side = ConvertArcSide(profile.CompSide, profile.Params[11]);

  // The lead must not be the same record as the profile, whose lead block and tool are still read
  // below.
  ClearEntity(lead);
  const std::int16_t w = which == 1 ? 1 : 2;
  const LeadBlock& block = w == 1 ? profile.LeadIn : profile.LeadOut;
  const int kind = std::abs(block.Kind);
  if (kind == 1) {
    double x1, y1, x2, y2, length, angle;
    ProfileLeadLine(w, profile, x1, y1, x2, y2, length, angle);
    lead.Type = TypeLineProfile;
    lead.Name = "Line Profile";
    lead.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
    lead.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
    lead.Params[1] = static_cast<float>(length);
    lead.Params[10] = static_cast<float>(angle);
    lead.CompSide = side;
    lead.IntParams[8] = w;
  } else if (kind == 2 || kind == 3) {
    double cx, cy, radius, startAngle, sweep, x1, y1, x2, y2;
    LeadArcGeometry(/*mode=*/0, w, profile, cx, cy, radius, startAngle, sweep, x1, y1, x2, y2);
    lead.Type = TypeArcProfile;
    lead.Name = "Arc Profile";
    lead.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
    lead.Params[1] = static_cast<float>(radius);
    lead.Params[10] = static_cast<float>(startAngle);
    lead.Params[11] = static_cast<float>(sweep);
    // The side goes back into arc terms with the lead's own sweep, which may turn the other way
    // from the profile's.
    lead.CompSide = ConvertArcSide(side, sweep);
    lead.IntParams[8] = w;
  }
  // Only a lead-out that has geometry carries the attached function; a lead-in does not.
  if (w == 2 && (kind == 1 || kind == 2 || kind == 3)) CopyAttachedFunction(profile, lead);
  CopyToolingBlock(profile.Tool, lead.Tool);
  UpdateEntity(lead);
}

}  // namespace core

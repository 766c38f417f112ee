// The geometry of the lead-in and lead-out of a profile cut by the profile
// head: a straight lead, or a quarter or half circle tangent to the contour.
// One place for every user: the line and arc recomputations widen their boxes
// with it, and the renderer, dialogs, splitting, snapping, the lead preview
// and the profile export draw and write the same leads.
//
// In every result (x1, y1) is where the lead begins and (x2, y2) where it
// ends, in the direction of travel: a lead-in runs from its far end to the
// joint point on the profile, a lead-out from the joint point to its far end.
// which is 1 for the lead-in and any other value for the lead-out.
#pragma once

#include <cstdint>

#include "core/EntityRecord.h"

namespace core {

// The straight lead of a line profile or auto-cut line (120, 521, 522), an
// arc profile or a circle (130, 151). Points and length come back rounded to
// 4 decimals and the angle to 3; the profile export and the renderer rely on
// the 4-decimal length (a lead of 0.05 or less is not written). The lead-in's
// angle is its direction of travel (the stored angle + 180, normalised), the
// lead-out's angle is the stored one.
void ProfileLeadLine(std::int16_t which, const EntityRecord& profile, double& x1, double& y1,
                     double& x2, double& y2, double& length, double& angle);

// The straight lead of a shape cut-out (151 to 156), whose lead-in and
// lead-out both meet the outline at the shape's start point. Same rounding
// and angles as ProfileLeadLine: the lead-out angle is the stored angle as it
// is, which the shape drawers and the export use only through the end points.
void ShapeLeadLine(std::int16_t which, const EntityRecord& shape, double& x1, double& y1,
                   double& x2, double& y2, double& length, double& angle);

// The shape's start point, where its straight leads meet the outline
// (not rounded). Types other than 151 to 156 give the centre Points(4).
void ShapeStartPoint(const EntityRecord& shape, double& x, double& y);

// The arc lead of a line profile, auto-cut line, arc profile or circle. mode
// is the DXF export flag or 0: with mode 0 and a machine quadrant code of 0
// the side of the arc is mirrored. A straight lead or none gives an empty
// arc: centre and both ends at the joint point, radius, start and sweep 0.
// Centre, radius and end points are rounded to 4 decimals, angles to 3.
void LeadArcGeometry(std::int16_t mode, std::int16_t which, const EntityRecord& profile,
                     double& cx, double& cy, double& radius, double& startAngle,
                     double& sweep, double& x1, double& y1, double& x2, double& y2);

// Widens Extents and ToolExtents of a plain line profile, arc profile or
// circle by its leads, and moves Points(5) and Points(6) (which must hold the
// cut start and end) out to the lead-in's start and the lead-out's end. Its
// arc leads take the DXF export flag as their mode, so that while the export
// writes its entities the boxes follow the leads it writes.
void AddLeadsToExtents(EntityRecord& profile);

// The DXF export flag as the view state holds it. The flag lives in a higher
// layer, which fills this link when it is linked in; without it the flag
// reads as 0.
extern std::int16_t (*DxfExportFlagLink)();
std::int16_t DxfExportFlag();

}  // namespace core

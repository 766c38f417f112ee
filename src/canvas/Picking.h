#pragma once
// Entities taken by a click: the pick with no command running and its
// pop-up menu, the path window's current entity, the insert place and the
// bend line of an association. Each search walks the records with the
// sheet scan so that an entity is found where it is drawn.

#include <cstdint>
#include <functional>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// The pick with no command running: the left button picks and opens the
// entity's pop-up menu, the right releases a standing pick or toggles the
// quick buttons.
void PickEntity(EditSession& s, int button, double x, double y);
// Shows, hides and checks the pop-up items for the record; `window` is the
// form owning the menu ("CAM", "PathForm" or the tooling window's
// "ITPathForm", which has its own items).
void ConfigureEntityPopup(EditSession& s, const char* window, const core::EntityRecord& record);
// The entity under the canvas point among those the filter accepts: the one
// box holding it, or the nearest of the candidates' six points (an earlier
// record keeps an equal distance); 0 for none. The sheet scan is left as
// the search leaves it.
std::int32_t FindEntityAtPoint(EditSession& s, double x, double y,
                               const std::function<bool(const core::EntityRecord&)>& filter);
// The handle points of a type that count in a pick's distances, as bits
// (bit k - 1 for Points(k)): every point of a profile, shape, pattern or
// multi-part; the position alone of a punch (Points(1) and (4)), a machine
// function or a custom shape, whose other points hold copies or nothing.
unsigned PickHandlePoints(std::int16_t type);
// The bend line for an association (71); PickBendForAssociation.
void PickBendLine(EditSession& s, int button, double x, double y);
// The path window's pick (25) and the record it makes current. On the
// tooling session both address that window's own path window
// ("ITPathForm", ConfigureToolingPathPopup): no sheet scan, reposition
// marker, move reconnection, limits or clamps, and the status without the
// datum.
void PickPathEntity(EditSession& s, int button, double x, double y);
void SelectPathEntity(EditSession& s, std::int32_t n);
// The lead pick (85) of the tooling window's lead dialog: among the line
// and arc profiles whose box with tooling holds the point, the start
// (Points(1), end 1) or middle (Points(2), end 2) nearest to it, the first
// found winning a tie; false when the point is on no profile.
bool PickLeadEnd(EditSession& s, double x, double y, std::int32_t& record, std::int16_t& end);
// The insertion place of Insert (58).
void PickInsertPlace(EditSession& s, int button, double x, double y);

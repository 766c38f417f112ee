// Least behaviour of bend handling until it is built: no bend is active
// and the drawing is not adjusted.
#include "bends/BendCommands.h"

#include "canvas/Unbuilt.h"

std::int16_t CountActiveBends(const std::string&) { return 0; }
void DeactivateAllBends() { ReachUnbuilt("DeactivateAllBends"); }
void AdjustForBendAllowances(std::int16_t) { ReachUnbuilt("AdjustForBendAllowances"); }

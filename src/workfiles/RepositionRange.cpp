#include "workfiles/RepositionRange.h"

#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

RepositionCommandState RepositionCommand;
LeadPickState LeadPick;

namespace {

const StateRegistration kRepositionCommand("RepositionCommand", kStateLayerWorkFiles,
                                           [] { RepositionCommand.Reset(); });
const StateRegistration kLeadPick("LeadPick", kStateLayerWorkFiles, [] { LeadPick.Reset(); });

const RepositionRange& OpenRange() {
  return SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)];
}

}  // namespace

bool RepositionPositionInLimits(double x, double y) {
  const RepositionRange& open = OpenRange();
  return x >= open.LowerLimitX && x <= open.UpperLimitX && y >= Machine.LimitMinY && y <= Machine.LimitMaxY;
}

void RepositionRangeAt(double x, double y, const core::EntityRecord& header) {
  (void)y;
  const RepositionRange& open = OpenRange();
  const double lmin = open.LowerLimitX;
  const double lmax = open.UpperLimitX;
  // The machine's whole X travel: the upper limit of the first range, which
  // no reposition has shifted.
  const double travel = SheetScan.RepositionRanges[0].UpperLimitX;
  double to = lmax - x - travel;
  double from = travel - (x - lmin);
  const double offset = SheetScan.RepositionOffset;
  // After the reposition clamp 2 must stay half a margin inside the sheet
  // edge, and clamp 1 not below the least position of its travel.
  const double clamp2 = header.Params[8];
  const double edge = Drawing.SheetX - Machine.RepositionMargin / 2.0;
  if (clamp2 + offset - to > edge) to = clamp2 + offset - edge;
  const double clamp1 = header.Params[7];
  const double least = Machine.ClampRanges[1].Min;
  if (from > clamp1 + offset - least) from = clamp1 + offset - least;
  RepositionCommand.From = static_cast<float>(core::RoundTo(from, 2));
  RepositionCommand.To = static_cast<float>(core::RoundTo(to, 2));
}

bool RepositionDistanceAccepted(double distance) {
  return distance != 0.0 && distance >= RepositionCommand.To && distance <= RepositionCommand.From;
}

bool RepositionRangesFull() { return SheetScan.RepositionRangeIndex >= kRepositionRangeSlots - 1; }

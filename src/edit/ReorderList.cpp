/*
 * Keeps the record numbers picked during a re-order in one vector in memory, and formats the
 * position text the dialog shows. A start replaces the list with one number, an append adds to its
 * end, and a removal rebuilds it without the dropped number. Only the removal also updates the
 * counters in EditCommand; after a start or an append the caller sets them.
 */
#include "edit/ReorderList.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

namespace {

// The picking order of the running re-order, in memory: nothing of it is
// shared with another program or another run through a file.
std::vector<std::int32_t> Order;
const StateRegistration kReorderList("ReorderList", kStateLayerSubsystems, [] { Order.clear(); });

}  // namespace

std::string ReorderPositionText(const EditSession& s, double x, double y) {
  auto field = [](double v, double datum) -> std::string {
    // The exact value -9999.0 gives an empty text. It is tested before the datum is subtracted,
    // which would change it.
    if (v == -9999.0) return "";
    v -= datum;
    // With InchUnits set, 30 becomes 30 / 25.4, shown as 1.181; otherwise two places are kept.
    return core::FormatValue(Machine.InchUnits != 0 ? core::RoundTo(v / 25.4, 3) : core::RoundTo(v, 2), -1);
  };
  return core::Trim(field(x, s.DatumOffsetX) + " , " + field(y, s.DatumOffsetY));
}

std::string ReorderPositionText(double x, double y) { return ReorderPositionText(MainSession, x, y); }

void ShowReorderPosition(double x, double y) { HostSetText("ReorderForm", "Cycription(1)", ReorderPositionText(x, y)); }

void StartReorderList(std::int32_t recordNumber) {
  Order.clear();
  AppendToReorderList(recordNumber);
}

void AppendToReorderList(std::int32_t recordNumber) { Order.push_back(recordNumber); }

void CloseReorderList() {}

std::vector<std::int32_t> ReadReorderList() { return Order; }

void DeleteReorderList() { Order.clear(); }

void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last) {
  last = 0;
  EditCommand.ReorderedCount = 0;
  std::vector<std::int32_t> kept;
  for (std::int32_t n : Order) {
    if (n == recordNumber || n <= 0) continue;
    kept.push_back(n);
    EditCommand.ReorderedCount++;
    last = n;
  }
  Order = std::move(kept);
  if (EditCommand.ReorderedCount == 0) {
    // With ReorderFirst back at 0 the next pick counts as a first one and sets its group anew.
    EditCommand.ReorderFirst = EditCommand.ReorderGroupFirst = EditCommand.ReorderGroupLast = 0;
    EditCommand.ReorderGroupSize = EditCommand.ReorderedCount = EditCommand.ReorderRemaining = 0;
    DeleteReorderList();
  } else {
    // In a group of 10 with 4 picks, dropping one leaves 3 counted and 7 remaining.
    EditCommand.ReorderRemaining = EditCommand.ReorderGroupSize - EditCommand.ReorderedCount;
  }
}

/*
 * Collects the profiles that join end to end from a picked one, turns them to run in one direction
 * with one compensation side, and moves them together in the work file. Members are marked in
 * their StatusCode as they are found; the rewrite and the final clean-up recognise them by that
 * mark. An undo checkpoint must succeed before the first write, and the marks stay in the file
 * until ChainForm has been shown.
 */
#include "canvas/Chain.h"

#include <algorithm>
#include <cmath>

#include "workfiles/EditSession.h"
#include "canvas/ChainForm.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/StepBack.h"
#include "core/Settings.h"
#include "core/EntityRecord.h"
#include "core/Reverse.h"
#include "core/EntityUpdate.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using namespace core;

namespace {

// Added to the StatusCode of a member and subtracted at the end: 3 becomes 1003 and then 3 again.
// The test is "1000 or more", so ordinary status codes must stay below 1000.
constexpr std::int16_t kChainMark = 1000;

// Record numbers in chain order, the picked one first. They are the numbers from before the
// rewrite.
std::vector<std::int32_t> gLastChain;

bool IsProfile(std::int16_t type) { return type == TypeLineProfile || type == TypeArcProfile; }

// Compares X and Y separately, so the tolerance is a square around the point, with its edge
// included.
bool Connects(const PointXY& p, double x, double y) {
  return std::fabs(p.X - x) <= Tolerances.ChainTolerance && std::fabs(p.Y - y) <= Tolerances.ChainTolerance;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

// The records of the picked record's sheet frame: from the record after the
// nearest Flip / Rotate record before it to the record before the nearest
// one after it.
void FrameOf(CanvasWindow window, std::int32_t picked, std::int32_t count, std::int32_t& first, std::int32_t& last) {
  // With 10 records, Flip / Rotate at 4 and 8 and record 6 picked, the frame is 5 to 7. Without
  // such records it is everything after the header.
  first = 2;
  last = count;
  EntityRecord r;
  ClearEntity(r);
  for (std::int32_t i = 2; i <= count; ++i) {
    if (!ReadWindowRecord(window, i, r) || r.Type != TypeFlipRotate) continue;
    if (i < picked) first = i + 1;
    if (i > picked) {
      last = i - 1;
      break;
    }
  }
}

// An arc's side is converted with its Params[11] so that it can be compared with a line's;
// ChainEntities converts it back for each arc it adds.
std::int16_t ChainSideOf(const EntityRecord& e) {
  return e.Type == TypeArcProfile ? core::ConvertArcSide(e.CompSide, e.Params[11]) : e.CompSide;
}

// Rewrites the work file: header; the records before the picked one that
// are not members; the members in chain order; the records after it that
// are not members. Returns the picked entity's new number.
std::int32_t RewriteInChainOrder(CanvasWindow window, std::int32_t picked, std::int32_t count, bool pickedMarked,
                                 std::int32_t& markedCount) {
  const bool main = window == CanvasWindow::Main;
  // All records are read before the first write, because the new order overwrites places whose old
  // contents are still needed. Index 0 stays unused so that indexes equal record numbers.
  std::vector<EntityRecord> old(static_cast<std::size_t>(count) + 1);
  for (std::int32_t i = 1; i <= count; ++i) {
    ClearEntity(old[static_cast<std::size_t>(i)]);
    ReadWindowRecord(window, i, old[static_cast<std::size_t>(i)]);
  }
  workfiles::RecordRenumbering renumbering;
  if (main) ResetSheetScan();
  std::int32_t next = 2;
  auto copyOthers = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i <= to; ++i) {
      EntityRecord& r = old[static_cast<std::size_t>(i)];
      if (r.StatusCode >= kChainMark) continue;
      if (main && (r.Type == TypeReposition || r.Type == TypeFlipRotate)) StepSheetScan(next, r);
      WriteWindowRecord(window, next, r);
      renumbering.Keep(i, next);
      next++;
    }
  };
  // With 7 records, 4 picked and the chain 4, 2, 6, record 3 moves to 2, the members take 3, 4 and
  // 5, then 5 moves to 6 and 7 stays. The picked entity's new number is 3.
  copyOthers(2, picked - 1);
  std::int32_t newPicked = next;
  for (std::int32_t member : gLastChain) {
    EntityRecord& r = old[static_cast<std::size_t>(member)];
    // Members take over the picked entity's mark, and the count changes only where a flag really
    // flips.
    if (pickedMarked && r.MarkFlag == 0) {
      r.MarkFlag = -1;
      markedCount++;
    } else if (!pickedMarked && r.MarkFlag != 0) {
      r.MarkFlag = 0;
      markedCount--;
    }
    WriteWindowRecord(window, next, r);
    DrawWindowEntity(window, next, r, 2);
    renumbering.Keep(member, next);
    next++;
  }
  copyOthers(picked + 1, count);
  const std::string& stem = main ? Work.DrawMainStem : Work.DrawIToolStem;
  // Bend links refer to records by number, so they have to follow the renumbering.
  workfiles::RenumberBendLinks(stem, renumbering);
  if (main) ForgetSteppedBackRecords();
  return newPicked;
}

}  // namespace

const std::vector<std::int32_t>& LastChain() { return gLastChain; }

bool ChainEntities(CanvasWindow window, std::int32_t& record, const EntityRecord& entity) {
  const bool main = window == CanvasWindow::Main;
  HostSetPointers(window, Pointer::Hourglass, Pointer::Hourglass);
  std::int16_t clearRedo = -1;
  if (main) {
    SaveUndoState(clearRedo);
  } else {
    SaveUndoState(ToolingSession, clearRedo);
  }
  // Without its checkpoint ("Disk Error !" said) nothing is chained, as the
  // chain could not be taken back.
  if (!workfiles::LastSaveSucceeded()) {
    HostSetPointers(window, Pointer::Default, Pointer::Crosshair);
    return false;
  }
  const std::int32_t count = WindowRecordCount(window);
  std::int32_t markedCount = main ? MainSession.MarkedCount : ToolingSession.MarkedCount;

  EntityRecord picked = entity;
  const bool pickedMarked = picked.MarkFlag != 0;
  const std::int16_t chainSide = ChainSideOf(picked);
  double endX = picked.Points[3].X, endY = picked.Points[3].Y;
  picked.StatusCode = static_cast<std::int16_t>(picked.StatusCode + kChainMark);
  WriteWindowRecord(window, record, picked);
  gLastChain.assign(1, record);

  std::int32_t first = 2, last = count;
  FrameOf(window, record, count, first, last);

  EntityRecord r;
  ClearEntity(r);
  std::int32_t current = record;
  while (true) {
    std::int32_t found = 0;
    bool reverse = false;
    // The search starts after the current record, wraps from the frame's last record to its first
    // and stops on returning to the current one. The nearest match in that order is taken, and a
    // start point is tried before an end point.
    for (std::int32_t j = current + 1;; ++j) {
      if (j > last) j = first;
      if (j == current) break;
      if (!ReadWindowRecord(window, j, r) || !IsProfile(r.Type)) continue;
      if (Connects(r.Points[1], endX, endY)) {
        found = j;
      } else if (Connects(r.Points[3], endX, endY)) {
        found = j;
        reverse = true;
      }
      if (found != 0) break;
    }
    // Finding a member again ends the chain, as when a closed contour comes back to its start;
    // without this test the loop would never end.
    if (found == 0 || Contains(gLastChain, found)) break;
    DrawWindowEntity(window, found, r, 0);
    // Kept before the reversal, since a reversed entity's free end is the point where it used to
    // start.
    const PointXY formerStart = r.Points[1];
    if (reverse) {
      if (r.Type == TypeLineProfile) {
        core::ReverseLineEntity(r);
      } else {
        core::ReverseArcEntity(r);
      }
    }
    r.CompSide = r.Type == TypeLineProfile ? chainSide : core::ConvertArcSide(chainSide, r.Params[11]);
    if (r.Tool.Tooled != 0) core::UpdateEntity(r);
    r.StatusCode = static_cast<std::int16_t>(r.StatusCode + kChainMark);
    WriteWindowRecord(window, found, r);
    endX = reverse ? formerStart.X : r.Points[3].X;
    endY = reverse ? formerStart.Y : r.Points[3].Y;
    gLastChain.push_back(found);
    DrawWindowEntity(window, found, r, 2);
    HostRefreshCanvas(window);
    current = found;
  }

  // A chain of one leaves the record order and the marks as they are.
  if (gLastChain.size() > 1) record = RewriteInChainOrder(window, record, count, pickedMarked, markedCount);

  HostRefreshCanvas(window);
  HostSetPointers(window, Pointer::Crosshair, Pointer::Crosshair);
  ShowChainForm();
  HostSetPointers(window, Pointer::Hourglass, Pointer::Hourglass);

  if (main) BuildSheetTransform();
  // The whole file is searched for marks, because the numbers in gLastChain no longer fit after
  // the rewrite.
  for (std::int32_t i = 2; i <= count; ++i) {
    if (!ReadWindowRecord(window, i, r)) continue;
    if (r.StatusCode >= kChainMark) {
      r.StatusCode = static_cast<std::int16_t>(r.StatusCode - kChainMark);
      WriteWindowRecord(window, i, r);
      DrawWindowEntity(window, i, r, 1);
    }
    if (main && (r.Type == TypeReposition || r.Type == TypeFlipRotate)) PopFlipRotate(i, r);
  }

  EditSession& session = main ? MainSession : ToolingSession;
  session.MarkedCount = markedCount;
  // The change ends on either window's drawing: one taken back at its end
  // ("Disk Error !" said, the window drawn again) chained nothing.
  EndChange(session);
  HostSetPointers(window, Pointer::Default, Pointer::Crosshair);
  if (!workfiles::LastSaveSucceeded()) return false;
  Drawing.DrawingSaved = 0;
  return true;
}

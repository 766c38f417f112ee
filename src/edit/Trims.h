#pragma once
// The trim and extend commands of the main drawing, run from the modeless
// "Trim / Extend" dialog ("TrimForm"): the list chooses Trim to Sheet (90),
// Trim Individual (91, second click 911), Trim Double (92, then 921) or
// Trim Shortest Ends (93); the canvas hands each click to the PickTrim...
// handlers (edit/EditCommands.h), which find the profiles and the crossing
// and call the geometry below.
//
// The geometry works in the part coordinates of each record: a crossing
// found on the canvas is brought into the frame of each record it trims.
// Each trim that changes a record is one undo checkpoint of the main
// drawing, written in place, and one step of the dialog's Undo button.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// The sheet (0 to SheetX by 0 to SheetY on the canvas) in the part frame of
// record n: a record standing before a quarter turn of the sheet sees its
// sizes exchanged, one before a flip sees it where the flip puts it.
struct SheetInFrame {
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
  bool Holds(double x, double y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
};
SheetInFrame SheetInFrameOf(std::int32_t n);

// The line's ends that lie off the sheet moved onto the sheet edges it
// crosses, the sheet taken in the line's own frame.
void ApplyTrimToSheet(std::int32_t n, core::EntityRecord& line);
// The profile keeps the side it was clicked on (click) and is cut or
// extended to the crossing.
void ApplyTrimIndividual(std::int32_t n, core::EntityRecord& record, const core::PointXY& click,
                         const core::PointXY& crossing);
// Both profiles keep their clicked sides and meet at the crossing, given
// in each one's frame.
void ApplyTrimDouble(std::int32_t nA, core::EntityRecord& a, const core::PointXY& clickA, const core::PointXY& crossingA,
                     std::int32_t nB, core::EntityRecord& b, const core::PointXY& clickB,
                     const core::PointXY& crossingB);
// Each profile loses the end nearer the crossing.
void ApplyTrimShortestEnds(std::int32_t nA, core::EntityRecord& a, const core::PointXY& crossingA, std::int32_t nB,
                           core::EntityRecord& b, const core::PointXY& crossingB);

// A held first pick drawn normally again and forgotten, with the second.
void ReleaseTrimPicks(EditSession& s);
// The picks of the two-step commands: 0 none held, 1 the first is held.
std::int16_t TrimPicksHeld();
std::int32_t HeldTrimRecord();

// The trim settings file (machine-file prefix + "trm").
std::string TrimSettingsFile();
// After each trim: one more step for the dialog's Undo button.
void CountTrimMade();

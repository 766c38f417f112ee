#pragma once
// The sheet transform chain: the turns and flips of the sheet between a scan
// position in the record list and the end of the drawing, the reposition
// ranges of a forward scan, and the conversions of points and angles between
// the canvas (the frame of the sheet after the last Flip / Rotate record) and
// the part frame of the records at the scan position.
//
// Neither the datum nor the reposition offset enters the point conversion:
// canvas and part coordinates differ only by the turns and flips.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace core {
struct EntityRecord;
}

// One stretch of the record list between two Reposition or Flip / Rotate
// records, with the machine's X travel limits relative to the part there.
struct RepositionRange {
  std::int32_t FirstRecord = 0;
  std::int32_t LastRecord = 0;  // 30000 marks an open end
  float LowerLimitX = 0.0f;
  float UpperLimitX = 0.0f;
};

constexpr std::int32_t kOpenRangeEnd = 30000;
constexpr int kRepositionRangeSlots = 61;  // indices 0 to 60

// Scan state of the main work file (one instance).
struct SheetScanState {
  // Codes used from index 1 to SheetTransformCount; index 0 is never read.
  // 90, 180, 270 a turn; -1 flip X, -2 flip Y, -3 both. Index 1 belongs to
  // the last Flip / Rotate record of the drawing.
  std::vector<std::int16_t> SheetTransformChain = std::vector<std::int16_t>(1, 0);
  std::int16_t SheetTransformCount = 0;
  double RepositionOffset = 0.0;  // mm, X shift since the last Flip / Rotate
  std::array<RepositionRange, kRepositionRangeSlots> RepositionRanges{};
  std::int16_t RepositionRangeIndex = 0;  // the last, still open range

  void Reset() { *this = SheetScanState{}; }
};

extern SheetScanState SheetScan;

// Reads record n of a work file into the record; false when it cannot.
using RecordReader = std::function<bool(std::int32_t n, core::EntityRecord& record)>;

// True when (px, py) lies in the box of the two corners, bounds included;
// the corners may be given in any order.
bool PointInWindow(double x1, double y1, double x2, double y2, double px, double py);
// |a - b| <= tolerance.
bool NearlyEqual(double a, double b, double tolerance);

// Empties the chain (count 0).
void ClearSheetTransform();
// Rebuilds the chain from the main work file and sets Drawing.SheetX,
// Drawing.SheetY to the sheet size in the canvas frame.
void BuildSheetTransform();
// The same from any source of records: record 1 the header, `count` records.
void BuildSheetTransformFrom(const RecordReader& read, std::int32_t count);
// BuildSheetTransform, then offset 0 and one open range from record 2.
void ResetSheetScan();
void ResetSheetScanFrom(const RecordReader& read, std::int32_t count);
// Passes one Reposition or Flip / Rotate record of a forward scan; writes
// the travel limits after the record into its Params(3), Params(4).
void StepSheetScan(std::int32_t n, core::EntityRecord& record);
// Drops a Flip / Rotate record's own entries from the end of the chain.
void PopFlipRotate(std::int32_t n, const core::EntityRecord& record);

// The scan state after records 2..n of the main work file.
void ScanSheetTo(std::int32_t n);
void ScanSheetToFrom(const RecordReader& read, std::int32_t count, std::int32_t n);
// The chain after records 2..n (offset and ranges untouched).
void BuildSheetTransformAt(std::int32_t n);
void BuildSheetTransformAtFrom(const RecordReader& read, std::int32_t count, std::int32_t n);
// Number of Flip / Rotate records among records 2..RecordCount.
std::int16_t CountFlipRecords();

// Canvas point to the part frame at the scan position, and back.
void CanvasToPart(double x, double y, double& outX, double& outY);
// Through the chain when it has entries.
void PartToCanvasThroughChain(double x, double y, double& outX, double& outY);
// Without an entry the identity map, as its arithmetic gives it (1 x v + 0):
// worked out here, as every line drawn asks for it.
inline void PartToCanvas(double x, double y, double& outX, double& outY) {
  if (SheetScan.SheetTransformCount <= 0) {
    outX = x + 0.0;
    outY = y + 0.0;
    return;
  }
  PartToCanvasThroughChain(x, y, outX, outY);
}

// The part-to-canvas conversion of the scan position worked out once, for a
// drawer that converts many points: the same results as PartToCanvas
// without walking the chain for each point. Valid until the chain or the
// sheet size changes.
struct SheetMap {
  double OffX = 0.0, OffY = 0.0;
  double SignX = 1.0, SignY = 1.0;
  bool Exchange = false;

  void PartToCanvas(double x, double y, double& outX, double& outY) const {
    const double cx = SignX * x + OffX;
    const double cy = SignY * y + OffY;
    outX = Exchange ? cy : cx;
    outY = Exchange ? cx : cy;
  }
};
SheetMap CurrentSheetMap();
// The canvas angle of a part-frame direction at the scan position.
double TransformAngle(double angle);
// An arc's start and end angles on the canvas, exchanged when the chain
// mirrors the arc (exactly one axis flipped).
void TransformArcAngles(double start, double end, double& outStart, double& outEnd);
// The same, also telling whether each result is a 32-bit value: set on entry
// to the precision of the given angle, it follows the last entry applied (a
// turn gives a 32-bit sum, a mirror a 64-bit difference) and is exchanged
// with its angle.
void TransformArcAngles(double start, double end, double& outStart, double& outEnd, bool& startSingle,
                        bool& endSingle);

#include "workfiles/SheetTransform.h"

#include <cmath>
#include <utility>

#include "workfiles/CanvasRecords.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"

using namespace core;

SheetScanState SheetScan;

namespace {

constexpr std::int16_t kTypeHeader = 100;
constexpr std::int16_t kTypeReposition = 350;
constexpr std::int16_t kTypeFlipRotate = 355;

// The turn of a Flip / Rotate record: its angle rounded to whole degrees
// (a half to the even neighbour); 0 when it is not 90, 180 or 270.
int TurnOf(const EntityRecord& record) {
  const double r = std::nearbyint(static_cast<double>(record.Params[10]));
  if (r == 90.0 || r == 180.0 || r == 270.0) return static_cast<int>(r);
  return 0;
}

void AppendEntry(std::int16_t code) {
  SheetScan.SheetTransformChain.push_back(code);
  SheetScan.SheetTransformCount = static_cast<std::int16_t>(SheetScan.SheetTransformChain.size() - 1);
}

void DropLastEntry() {
  if (SheetScan.SheetTransformCount <= 0) return;
  SheetScan.SheetTransformCount--;
  SheetScan.SheetTransformChain.resize(static_cast<std::size_t>(SheetScan.SheetTransformCount) + 1);
}

// The map of the chain as a sign and an offset per axis and an exchange of
// the axes, walked from index 1 (the last record of the drawing) onward.
struct ChainMap {
  double offX = 0.0, offY = 0.0;
  double signX = 1.0, signY = 1.0;
  bool exchange = false;
};

ChainMap MapOfChain() {
  ChainMap m;
  // No entry: the identity (every line drawn asks for it).
  if (SheetScan.SheetTransformCount <= 0) return m;
  double w = Drawing.SheetX;
  double h = Drawing.SheetY;
  for (int i = 1; i <= SheetScan.SheetTransformCount; ++i) {
    switch (SheetScan.SheetTransformChain[static_cast<std::size_t>(i)]) {
      case -1: m.offX = w - m.offX; break;
      case -2: m.offY = h - m.offY; break;
      case -3:
        m.offX = w - m.offX;
        m.offY = h - m.offY;
        break;
      case 90:
        RotatePoint(0.0, 0.0, m.offX, m.offY, 270.0);
        m.offY += w;
        std::swap(w, h);
        m.exchange = !m.exchange;
        break;
      case 180:
        RotatePoint(0.0, 0.0, m.offX, m.offY, 180.0);
        m.offX += w;
        m.offY += h;
        break;
      case 270:
        RotatePoint(0.0, 0.0, m.offX, m.offY, 90.0);
        m.offX += h;
        std::swap(w, h);
        m.exchange = !m.exchange;
        break;
      default: break;
    }
  }
  // Each offset is either 0 or a sheet size: a mirrored axis is one whose
  // offset is not zero (sheet sizes are taken to be at least 0.5 mm).
  m.signX = std::fabs(m.offX) < 0.5 ? 1.0 : -1.0;
  m.signY = std::fabs(m.offY) < 0.5 ? 1.0 : -1.0;
  return m;
}

// Applies one chain entry to a direction, as PartToCanvas maps points.
double TurnDirection(double a, std::int16_t code) {
  switch (code) {
    case -1: return NormaliseAngle(180.0 - a);
    case -2: return NormaliseAngle(360.0 - a);
    case -3: return NormaliseAngle(360.0 - NormaliseAngle(180.0 - a));
    case 90:
    case 180:
    case 270: return AddAngles(a, code);
    default: return a;
  }
}

// The main work file as the scans here read it: they look only at the
// header and at the Reposition and Flip / Rotate records, so every other
// record is handed over by its type alone, taken from the types the store
// keeps: a scan neither copies nor decodes the drawing's other records.
RecordReader MainReader() {
  return [](std::int32_t n, EntityRecord& record) {
    const std::vector<RecordBox>* boxes = WindowRecordBoxes(CanvasWindow::Main);
    if (boxes == nullptr || n < 1) return false;
    // Past the end a record reads as the zero record, of type 0.
    const std::int16_t type = static_cast<std::size_t>(n) <= boxes->size() ? (*boxes)[static_cast<std::size_t>(n - 1)].Type : 0;
    if (type == kTypeHeader || type == kTypeFlipRotate || type == kTypeReposition) {
      const EntityRecord* held = MainRecordInPlace(n);
      if (held == nullptr) return false;
      record = *held;
    } else {
      record.Type = type;
    }
    return true;
  };
}

}  // namespace

bool PointInWindow(double x1, double y1, double x2, double y2, double px, double py) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

void ClearSheetTransform() {
  SheetScan.SheetTransformChain.assign(1, 0);
  SheetScan.SheetTransformCount = 0;
}

namespace {

// The type of record n as the store keeps it; past the end the zero
// record's.
std::int16_t TypeAt(const std::vector<RecordBox>& boxes, std::int32_t n) {
  return static_cast<std::size_t>(n) <= boxes.size() ? boxes[static_cast<std::size_t>(n - 1)].Type : 0;
}

// The scans read every record from the reader given, or with `boxes` (the
// main work file's kept types) only the records whose type they look at:
// none of the others changes what they find.
bool Skipped(const std::vector<RecordBox>* boxes, std::int32_t n, bool repositions) {
  if (boxes == nullptr) return false;
  const std::int16_t type = TypeAt(*boxes, n);
  return !(type == kTypeFlipRotate || (repositions && type == kTypeReposition));
}
// True when, with `boxes`, every record is Skipped: `kinds` (what the
// records after the header of those boxes are) holds no Flip / Rotate
// record, nor a Reposition where those count. A record past the boxes is
// of type 0.
bool AllSkipped(const std::vector<RecordBox>* boxes, const workfiles::RecordKinds* kinds, bool repositions) {
  return boxes != nullptr && kinds != nullptr && !kinds->Has(kTypeFlipRotate) &&
         !(repositions && kinds->Has(kTypeReposition));
}

void BuildChain(const RecordReader& read, std::int32_t count, const std::vector<RecordBox>* boxes,
                const workfiles::RecordKinds* kinds) {
  ClearSheetTransform();
  EntityRecord record;
  ClearEntity(record);
  if (!read(1, record) || record.Type != kTypeHeader) return;
  Drawing.SheetX = record.Params[1];
  Drawing.SheetY = record.Params[2];
  int turnSum = 0;
  for (std::int32_t n = AllSkipped(boxes, kinds, false) ? 1 : count; n >= 2; --n) {
    if (Skipped(boxes, n, false)) continue;
    if (!read(n, record) || record.Type != kTypeFlipRotate) continue;
    const int turn = TurnOf(record);
    if (turn != 0) {
      AppendEntry(static_cast<std::int16_t>(turn));
      turnSum += turn;
    }
    if (record.IntParams[1] != 0) {
      AppendEntry(record.IntParams[2] != 0 ? -3 : -1);
    } else if (record.IntParams[2] != 0) {
      AppendEntry(-2);
    }
  }
  turnSum %= 360;
  if (turnSum == 90 || turnSum == 270) std::swap(Drawing.SheetX, Drawing.SheetY);
}

void ResetScan(const RecordReader& read, std::int32_t count, const std::vector<RecordBox>* boxes,
               const workfiles::RecordKinds* kinds) {
  BuildChain(read, count, boxes, kinds);
  SheetScan.RepositionOffset = 0.0;
  SheetScan.RepositionRangeIndex = 0;
  SheetScan.RepositionRanges[0] = {2, kOpenRangeEnd, Machine.LimitMinX, Machine.LimitMaxX};
}

void ScanTo(const RecordReader& read, std::int32_t count, std::int32_t n, const std::vector<RecordBox>* boxes,
            const workfiles::RecordKinds* kinds) {
  ResetScan(read, count, boxes, kinds);
  EntityRecord record;
  ClearEntity(record);
  if (AllSkipped(boxes, kinds, true)) return;
  for (std::int32_t i = 2; i <= n && i <= count; ++i) {
    if (Skipped(boxes, i, true)) continue;
    if (!read(i, record)) continue;
    if (record.Type == kTypeReposition || record.Type == kTypeFlipRotate) StepSheetScan(i, record);
  }
}

void BuildChainAt(const RecordReader& read, std::int32_t count, std::int32_t n, const std::vector<RecordBox>* boxes,
                  const workfiles::RecordKinds* kinds) {
  BuildChain(read, count, boxes, kinds);
  EntityRecord record;
  ClearEntity(record);
  if (AllSkipped(boxes, kinds, false)) return;
  for (std::int32_t i = 2; i <= n && i <= count; ++i) {
    if (Skipped(boxes, i, false)) continue;
    if (!read(i, record)) continue;
    if (record.Type == kTypeFlipRotate) PopFlipRotate(i, record);
  }
}

// The main work file's kept types (null when it cannot be opened: every
// read of it then fails, as the scans expect).
const std::vector<RecordBox>* MainBoxes() { return WindowRecordBoxes(CanvasWindow::Main); }
// What the main work file's records after the header are, where its store
// knows it.
const workfiles::RecordKinds* MainKinds() { return WindowRecordKinds(CanvasWindow::Main); }

}  // namespace

void BuildSheetTransformFrom(const RecordReader& read, std::int32_t count) { BuildChain(read, count, nullptr, nullptr); }

void BuildSheetTransform() { BuildChain(MainReader(), MainRecordCount(), MainBoxes(), MainKinds()); }

void ResetSheetScanFrom(const RecordReader& read, std::int32_t count) { ResetScan(read, count, nullptr, nullptr); }

void ResetSheetScan() { ResetScan(MainReader(), MainRecordCount(), MainBoxes(), MainKinds()); }

void PopFlipRotate(std::int32_t /*n*/, const EntityRecord& record) {
  if (record.Type != kTypeFlipRotate) return;
  if (record.IntParams[1] != 0 || record.IntParams[2] != 0) DropLastEntry();
  if (TurnOf(record) != 0) DropLastEntry();
}

void StepSheetScan(std::int32_t n, EntityRecord& record) {
  if (record.Type == kTypeReposition) {
    SheetScan.RepositionOffset -= record.Params[1];
  } else if (record.Type == kTypeFlipRotate) {
    PopFlipRotate(n, record);
    SheetScan.RepositionOffset = 0.0;
  } else {
    return;
  }
  record.Params[3] = static_cast<float>(Machine.LimitMinX + SheetScan.RepositionOffset);
  record.Params[4] = static_cast<float>(Machine.LimitMaxX + SheetScan.RepositionOffset);
  // The range list is fixed at 61 entries; past it the last range stays open
  // and absorbs the rest of the drawing rather than writing past the list.
  RepositionRange& open = SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)];
  if (SheetScan.RepositionRangeIndex >= kRepositionRangeSlots - 1) return;
  open.LastRecord = n;
  SheetScan.RepositionRangeIndex++;
  SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)] = {
      n + 1, kOpenRangeEnd, record.Params[3], record.Params[4]};
}

void ScanSheetToFrom(const RecordReader& read, std::int32_t count, std::int32_t n) { ScanTo(read, count, n, nullptr, nullptr); }

void ScanSheetTo(std::int32_t n) { ScanTo(MainReader(), MainRecordCount(), n, MainBoxes(), MainKinds()); }

void BuildSheetTransformAtFrom(const RecordReader& read, std::int32_t count, std::int32_t n) {
  BuildChainAt(read, count, n, nullptr, nullptr);
}

void BuildSheetTransformAt(std::int32_t n) { BuildChainAt(MainReader(), MainRecordCount(), n, MainBoxes(), MainKinds()); }

std::int16_t CountFlipRecords() {
  const std::int32_t count = MainRecordCount();
  if (count < 2) return 0;
  const std::vector<RecordBox>* boxes = MainBoxes();
  if (boxes == nullptr) return 0;
  std::int16_t flips = 0;
  for (std::int32_t i = 2; i <= count; ++i)
    if (TypeAt(*boxes, i) == kTypeFlipRotate) flips++;
  return flips;
}

void CanvasToPart(double x, double y, double& outX, double& outY) {
  const ChainMap m = MapOfChain();
  double px = x, py = y;
  if (m.exchange) std::swap(px, py);
  outX = m.signX * px + m.offX;
  outY = m.signY * py + m.offY;
}

void PartToCanvasThroughChain(double x, double y, double& outX, double& outY) {
  CurrentSheetMap().PartToCanvas(x, y, outX, outY);
}

SheetMap CurrentSheetMap() {
  const ChainMap m = MapOfChain();
  return {m.offX, m.offY, m.signX, m.signY, m.exchange};
}

double TransformAngle(double angle) {
  double a = angle;
  for (int i = SheetScan.SheetTransformCount; i >= 1; --i) {
    a = TurnDirection(a, SheetScan.SheetTransformChain[static_cast<std::size_t>(i)]);
  }
  return a;
}

void TransformArcAngles(double start, double end, double& outStart, double& outEnd) {
  bool startSingle = false, endSingle = false;
  TransformArcAngles(start, end, outStart, outEnd, startSingle, endSingle);
}

void TransformArcAngles(double start, double end, double& outStart, double& outEnd, bool& startSingle,
                        bool& endSingle) {
  double s = start, e = end;
  int flipsX = 0, flipsY = 0;
  for (int i = SheetScan.SheetTransformCount; i >= 1; --i) {
    const std::int16_t code = SheetScan.SheetTransformChain[static_cast<std::size_t>(i)];
    s = TurnDirection(s, code);
    e = TurnDirection(e, code);
    if (code == 90 || code == 180 || code == 270) startSingle = endSingle = true;
    if (code == -1 || code == -2 || code == -3) startSingle = endSingle = false;
    if (code == -1 || code == -3) flipsX++;
    if (code == -2 || code == -3) flipsY++;
  }
  if ((flipsX % 2) != (flipsY % 2)) {
    std::swap(s, e);
    std::swap(startSingle, endSingle);
  }
  outStart = s;
  outEnd = e;
}

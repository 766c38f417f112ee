// The DXF entity writers.

#include "canvas/DxfWriter.h"

#include "workfiles/SheetTransform.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "core/ProgramState.h"

DxfExportState DxfExport;

namespace {

constexpr double kMillimetresPerInch = 25.4;

// A converted value keeps the precision of what it came from.
HeldReal Held(double value, bool single) {
  if (single) return HeldReal(static_cast<float>(value));
  return HeldReal(value);
}

// True when the chain exchanges the axes (an odd number of quarter turns).
bool ChainExchangesAxes() {
  bool exchange = false;
  const int count = static_cast<int>(SheetScan.SheetTransformChain.size()) - 1;
  for (int i = 1; i <= SheetScan.SheetTransformCount && i <= count; ++i) {
    const int code = SheetScan.SheetTransformChain[static_cast<std::size_t>(i)];
    if (code == 90 || code == 270) exchange = !exchange;
  }
  return exchange;
}

// Each canvas coordinate keeps the precision of the part coordinate it
// comes from.
void ToCanvas(HeldReal& x, HeldReal& y) {
  double cx = 0.0, cy = 0.0;
  PartToCanvas(x.Value, y.Value, cx, cy);
  const bool exchange = ChainExchangesAxes();
  const bool singleX = exchange ? y.Single : x.Single;
  const bool singleY = exchange ? x.Single : y.Single;
  x = Held(cx, singleX);
  y = Held(cy, singleY);
}

// Inch output divides every length by 25.4 in 64-bit reals.
void ToUnits(HeldReal& length) {
  if (Machine.InchUnits != 0) length = HeldReal(length.Value / kMillimetresPerInch);
}

void Put(const std::string& line) {
  if (DxfExport.File != nullptr) DxfExport.File->WriteLine(line);
}

void PutGroup(const char* code, const std::string& value) {
  Put(code);
  Put(value);
}

// "0" type, "8" layer, "6" line type and "62" colour open every entity.
void PutEntityStart(const char* type) {
  PutGroup("0", type);
  PutGroup("8", "A");
  PutGroup("6", "CONTINUOUS");
  PutGroup("62", "8");
}

}  // namespace

std::string DxfNumber(HeldReal value) {
  if (value.Single) return core::FormatValue(static_cast<float>(value.Value), -1);
  return core::FormatValue(value.Value, -1);
}

void WriteDxfLine(HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2) {
  ToCanvas(x1, y1);
  ToCanvas(x2, y2);
  ToUnits(x1);
  ToUnits(y1);
  ToUnits(x2);
  ToUnits(y2);
  PutEntityStart("LINE");
  PutGroup("10", DxfNumber(x1));
  PutGroup("20", DxfNumber(y1));
  PutGroup("30", "0.0");
  PutGroup("11", DxfNumber(x2));
  PutGroup("21", DxfNumber(y2));
  PutGroup("31", "0.0");
}

void WriteDxfArc(HeldReal cx, HeldReal cy, HeldReal radius, HeldReal start, HeldReal end) {
  const bool circle = end.Value >= 360.0 || end.Value <= -360.0;
  ToCanvas(cx, cy);
  ToUnits(cx);
  ToUnits(cy);
  ToUnits(radius);
  double s = 0.0, e = 0.0;
  // Each angle keeps its own precision, or takes that of its last turn.
  bool startSingle = start.Single, endSingle = end.Single;
  TransformArcAngles(start.Value, end.Value, s, e, startSingle, endSingle);
  PutEntityStart(circle ? "CIRCLE" : "ARC");
  PutGroup("10", DxfNumber(cx));
  PutGroup("20", DxfNumber(cy));
  PutGroup("30", "0.0");
  PutGroup("40", DxfNumber(radius));
  if (circle) return;
  PutGroup("50", DxfNumber(Held(s, startSingle)));
  PutGroup("51", DxfNumber(Held(e, endSingle)));
}

void WriteDxfPoint(HeldReal x, HeldReal y) {
  ToCanvas(x, y);
  ToUnits(x);
  ToUnits(y);
  PutEntityStart("POINT");
  PutGroup("10", DxfNumber(x));
  PutGroup("20", DxfNumber(y));
  PutGroup("30", "0.0");
}

namespace {
const StateRegistration kDxfExport("DxfExport", kStateLayerCanvas, [] { DxfExport.Reset(); });
}  // namespace

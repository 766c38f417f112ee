// The DXF entity writers.

#include "canvas/DxfWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "workfiles/SheetTransform.h"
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

// Numbers and group texts are plain ASCII: the whole-export text takes
// them as they are.
void Put(std::string_view line) {
  if (DxfExport.Text != nullptr) {
    DxfExport.Text->append(line);
    DxfExport.Text->append("\r\n", 2);
  } else if (DxfExport.File != nullptr) {
    DxfExport.File->WriteLine(line);
  }
}

void PutGroup(std::string_view code, std::string_view value) {
  Put(code);
  Put(value);
}

void PutGroup(std::string_view code, HeldReal value) {
  if (DxfExport.Text != nullptr) {
    Put(code);
    AppendDxfNumber(*DxfExport.Text, value);
    DxfExport.Text->append("\r\n", 2);
  } else if (DxfExport.File != nullptr) {
    PutGroup(code, DxfNumber(value));
  }
}

// "0" type, "8" layer, "6" line type and "62" colour open every entity.
void PutEntityStart(std::string_view type) {
  PutGroup("0", type);
  PutGroup("8", "A");
  PutGroup("6", "CONTINUOUS");
  PutGroup("62", "8");
}

}  // namespace

namespace {

constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

// Significant digits (no zeros at their end) of a value whose first digit
// stands for 10^exp, in printf's fixed form, which "%G" takes for
// -4 <= exp < its precision.
void AppendFixed(std::string& out, bool negative, const char* digits, int count, int exp) {
  if (negative) out += '-';
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out.append(digits, static_cast<std::size_t>(count));
    return;
  }
  const int whole = exp + 1;
  if (count <= whole) {
    out.append(digits, static_cast<std::size_t>(count));
    out.append(static_cast<std::size_t>(whole - count), '0');
    return;
  }
  out.append(digits, static_cast<std::size_t>(whole));
  out += '.';
  out.append(digits + whole, static_cast<std::size_t>(count - whole));
}

// A 32-bit value of 0.0001 up to below 10^7 to 7 significant digits: the
// value times a power of ten is one rounding away from the exact product,
// far less than the distance to a half that decides the last digit, unless
// it lies next to one (then false, and the general conversion decides).
bool AppendSevenDigits(std::string& out, double v) {
  const bool negative = v < 0;
  const double a = negative ? -v : v;
  if (!(a >= 1e-4 && a < 1e7)) return false;
  int exp = 6;
  while (exp > -4 && a < (exp >= 0 ? kTens[exp] : 1.0 / kTens[-exp])) --exp;
  double y = a * kTens[6 - exp];
  if (y < 1e6 && exp > -4) y = a * kTens[6 - --exp];
  if (y >= 1e7 || y < 1e6) return false;
  const double fraction = y - std::floor(y);
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  auto n = static_cast<std::uint64_t>(y + 0.5);
  if (n == 10000000) {
    n = 1000000;
    ++exp;
  }
  if (exp >= 7) return false;
  char digits[8];
  for (int i = 6; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  int count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  AppendFixed(out, negative, digits, count, exp);
  return true;
}

// A 64-bit value to 15 significant digits: when its shortest exact text has
// 15 digits or fewer, those are the digits (that text lies within half a
// unit of the last place of the value, closer than any other text of 15
// digits). Otherwise false.
bool AppendFifteenDigits(std::string& out, double v) {
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[24];
  int count = 0;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  if (p >= result.ptr || count > 15) return false;
  int exp = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, exp);
  if (exp < -4) {
    out += '0';  // "%G" writes a negative exponent, taken as zero
    return true;
  }
  if (exp >= 15) return false;
  AppendFixed(out, negative, digits, count, exp);
  return true;
}

}  // namespace

// The shortest text the value's precision holds, as printf's "%.7G" (a
// 32-bit value) or "%.15G" writes it: the general form of std::to_chars
// with a precision gives the same text, and the usual values take a
// quicker road to it. A negative exponent (a value too small to show) is
// written "0", as is zero of either sign.
void AppendDxfNumber(std::string& out, HeldReal value) {
  const double v = value.Single ? static_cast<double>(static_cast<float>(value.Value)) : value.Value;
  if (v == 0) {
    out += '0';
    return;
  }
  if (value.Single ? AppendSevenDigits(out, v) : AppendFifteenDigits(out, v)) return;
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, value.Single ? 7 : 15);
  const std::size_t size = static_cast<std::size_t>(result.ptr - buf);
  for (std::size_t i = 0; i < size; ++i) {
    if (buf[i] == 'e') {
      if (i + 1 < size && buf[i + 1] == '-') {
        out += '0';
        return;
      }
      buf[i] = 'E';
    } else if (buf[i] >= 'a' && buf[i] <= 'z') {
      buf[i] = static_cast<char>(buf[i] - 'a' + 'A');  // INF, NAN
    }
  }
  out.append(buf, size);
}

std::string DxfNumber(HeldReal value) {
  std::string text;
  AppendDxfNumber(text, value);
  return text;
}

void WriteDxfLine(HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2) {
  ToCanvas(x1, y1);
  ToCanvas(x2, y2);
  ToUnits(x1);
  ToUnits(y1);
  ToUnits(x2);
  ToUnits(y2);
  PutEntityStart("LINE");
  PutGroup("10", x1);
  PutGroup("20", y1);
  PutGroup("30", "0.0");
  PutGroup("11", x2);
  PutGroup("21", y2);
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
  PutGroup("10", cx);
  PutGroup("20", cy);
  PutGroup("30", "0.0");
  PutGroup("40", radius);
  if (circle) return;
  PutGroup("50", Held(s, startSingle));
  PutGroup("51", Held(e, endSingle));
}

void WriteDxfPoint(HeldReal x, HeldReal y) {
  ToCanvas(x, y);
  ToUnits(x);
  ToUnits(y);
  PutEntityStart("POINT");
  PutGroup("10", x);
  PutGroup("20", y);
  PutGroup("30", "0.0");
}

namespace {
const StateRegistration kDxfExport("DxfExport", kStateLayerCanvas, [] { DxfExport.Reset(); });
}  // namespace

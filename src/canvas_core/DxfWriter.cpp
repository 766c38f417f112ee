// The DXF entity writers.

#include "canvas_core/DxfWriter.h"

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

constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

char* Copy(char* out, const char* text, int count) {
  for (int i = 0; i < count; ++i) *out++ = text[i];
  return out;
}

// Significant digits (no zeros at their end) of a value whose first digit
// stands for 10^exp, in printf's fixed form, which "%G" takes for
// -4 <= exp < its precision.
char* PutFixed(char* out, bool negative, const char* digits, int count, int exp) {
  if (negative) *out++ = '-';
  if (exp < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = exp + 1; i < 0; ++i) *out++ = '0';
    return Copy(out, digits, count);
  }
  const int whole = exp + 1;
  if (count <= whole) {
    out = Copy(out, digits, count);
    for (int i = count; i < whole; ++i) *out++ = '0';
    return out;
  }
  out = Copy(out, digits, whole);
  *out++ = '.';
  return Copy(out, digits + whole, count - whole);
}

// A 32-bit value of 0.0001 up to below 10^7 to 7 significant digits: the
// value times a power of ten is one rounding away from the exact product,
// far less than the distance to a half that decides the last digit, unless
// it lies next to one (then null, and the general conversion decides).
char* PutSevenDigits(char* out, double v) {
  const bool negative = v < 0;
  const double a = negative ? -v : v;
  if (!(a >= 1e-4 && a < 1e7)) return nullptr;
  int exp = 6;
  while (exp > -4 && a < (exp >= 0 ? kTens[exp] : 1.0 / kTens[-exp])) --exp;
  double y = a * kTens[6 - exp];
  if (y < 1e6 && exp > -4) y = a * kTens[6 - --exp];
  if (y >= 1e7 || y < 1e6) return nullptr;
  const double fraction = y - std::floor(y);
  if (std::fabs(fraction - 0.5) < 1e-6) return nullptr;
  auto n = static_cast<std::uint64_t>(y + 0.5);
  if (n == 10000000) {
    n = 1000000;
    ++exp;
  }
  if (exp >= 7) return nullptr;
  char digits[8];
  for (int i = 6; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  int count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  return PutFixed(out, negative, digits, count, exp);
}

// A 64-bit value to 15 significant digits: when its shortest exact text has
// 15 digits or fewer, those are the digits (that text lies within half a
// unit of the last place of the value, closer than any other text of 15
// digits). Otherwise null.
char* PutFifteenDigits(char* out, double v) {
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[24];
  int count = 0;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p != '.' && count < 24) digits[count++] = *p;
  if (p >= result.ptr || count > 15) return nullptr;
  int exp = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, exp);
  if (exp < -4) {
    *out++ = '0';  // "%G" writes a negative exponent, taken as zero
    return out;
  }
  if (exp >= 15) return nullptr;
  return PutFixed(out, negative, digits, count, exp);
}

// The shortest text the value's precision holds, as printf's "%.7G" (a
// 32-bit value) or "%.15G" writes it: the general form of std::to_chars
// with a precision gives the same text, and the usual values take a
// quicker road to it. A negative exponent (a value too small to show) is
// written "0", as is zero of either sign. At most 32 characters.
char* PutNumber(char* out, HeldReal value) {
  const double v = value.Single ? static_cast<double>(static_cast<float>(value.Value)) : value.Value;
  if (v == 0) {
    *out++ = '0';
    return out;
  }
  if (char* end = value.Single ? PutSevenDigits(out, v) : PutFifteenDigits(out, v)) return end;
  char buf[48];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, value.Single ? 7 : 15);
  const int size = static_cast<int>(result.ptr - buf);
  for (int i = 0; i < size; ++i) {
    if (buf[i] == 'e') {
      if (i + 1 < size && buf[i + 1] == '-') {
        *out++ = '0';
        return out;
      }
      buf[i] = 'E';
    } else if (buf[i] >= 'a' && buf[i] <= 'z') {
      buf[i] = static_cast<char>(buf[i] - 'a' + 'A');  // INF, NAN
    }
  }
  return Copy(out, buf, size);
}

// The text of one entity, gathered and then handed over in one piece:
// appended to the export's text, or written to its file. Group texts and
// numbers are plain ASCII.
class EntityText {
 public:
  // "0" type, "8" layer, "6" line type and "62" colour open every entity.
  explicit EntityText(std::string_view type) {
    Group("0", type);
    Group("8", "A");
    Group("6", "CONTINUOUS");
    Group("62", "8");
  }
  void Group(std::string_view code, std::string_view value) {
    Line(code);
    Line(value);
  }
  void Group(std::string_view code, HeldReal value) {
    Line(code);
    end_ = PutNumber(end_, value);
    EndLine();
  }
  ~EntityText() {
    const std::string_view text(buf_, static_cast<std::size_t>(end_ - buf_));
    if (DxfExport.Text != nullptr)
      DxfExport.Text->append(text);
    else if (DxfExport.File != nullptr)
      DxfExport.File->Write(text);
  }

 private:
  void Line(std::string_view line) {
    end_ = Copy(end_, line.data(), static_cast<int>(line.size()));
    EndLine();
  }
  void EndLine() {
    *end_++ = '\r';
    *end_++ = '\n';
  }

  // An entity has at most 11 groups: the four of its start and seven
  // values, each number at most 32 characters.
  char buf_[512];
  char* end_ = buf_;
};

}  // namespace

std::string DxfNumber(HeldReal value) {
  char buf[48];
  return std::string(buf, static_cast<std::size_t>(PutNumber(buf, value) - buf));
}

void WriteDxfLine(HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2) {
  if (DxfExport.Text == nullptr && DxfExport.File == nullptr) return;
  ToCanvas(x1, y1);
  ToCanvas(x2, y2);
  ToUnits(x1);
  ToUnits(y1);
  ToUnits(x2);
  ToUnits(y2);
  EntityText out("LINE");
  out.Group("10", x1);
  out.Group("20", y1);
  out.Group("30", "0.0");
  out.Group("11", x2);
  out.Group("21", y2);
  out.Group("31", "0.0");
}

void WriteDxfArc(HeldReal cx, HeldReal cy, HeldReal radius, HeldReal start, HeldReal end) {
  if (DxfExport.Text == nullptr && DxfExport.File == nullptr) return;
  const bool circle = end.Value >= 360.0 || end.Value <= -360.0;
  ToCanvas(cx, cy);
  ToUnits(cx);
  ToUnits(cy);
  ToUnits(radius);
  double s = 0.0, e = 0.0;
  // Each angle keeps its own precision, or takes that of its last turn.
  bool startSingle = start.Single, endSingle = end.Single;
  TransformArcAngles(start.Value, end.Value, s, e, startSingle, endSingle);
  EntityText out(circle ? "CIRCLE" : "ARC");
  out.Group("10", cx);
  out.Group("20", cy);
  out.Group("30", "0.0");
  out.Group("40", radius);
  if (circle) return;
  out.Group("50", Held(s, startSingle));
  out.Group("51", Held(e, endSingle));
}

void WriteDxfPoint(HeldReal x, HeldReal y) {
  if (DxfExport.Text == nullptr && DxfExport.File == nullptr) return;
  ToCanvas(x, y);
  ToUnits(x);
  ToUnits(y);
  EntityText out("POINT");
  out.Group("10", x);
  out.Group("20", y);
  out.Group("30", "0.0");
}

namespace {
const StateRegistration kDxfExport("DxfExport", kStateLayerCanvas, [] { DxfExport.Reset(); });
}  // namespace

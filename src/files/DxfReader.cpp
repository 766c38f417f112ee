// The DXF reader: a cursor over text held in memory, the line-type and
// block passes, and the entity pass with its conversions.

#include "files/DxfReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/SettingsText.h"
#include "platform/Slices.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "workfiles/RecordRoom.h"

using core::EntityRecord;

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

// A trimmed name compared without regard to case with a name in capitals.
bool Same(std::string_view trimmed, std::string_view upper) {
  if (trimmed.size() != upper.size()) return false;
  for (std::size_t i = 0; i < trimmed.size(); ++i)
    if (Upper(trimmed[i]) != upper[i]) return false;
  return true;
}

// A name compared trimmed and without regard to case with a name in capitals.
bool Is(std::string_view name, std::string_view upper) {
  // Trimming only shortens: a shorter line never matches.
  if (name.size() < upper.size()) return false;
  return Same(TrimView(name), upper);
}

constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The usual DXF value, digits with or without a point and at most 2^53 as
// an integer of all its digits: that integer, exact in a double, divided
// by an exact power of ten is the correctly rounded value, the one the
// general conversion gives. False for any other text.
bool PlainDecimal(std::string_view s, double& value) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (end - p > 19) return false;  // then the digits cannot pass 64 bits
  auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  std::uint64_t digits = 0;
  // Two digits a step while two are there: half the chain of products.
  const auto run = [&digit, &p, end, &digits] {
    while (end - p >= 2 && digit(p[0]) && digit(p[1])) {
      digits = digits * 100 + static_cast<std::uint64_t>((p[0] - '0') * 10 + (p[1] - '0'));
      p += 2;
    }
    if (p < end && digit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  };
  const char* const first = p;
  run();
  const bool whole = p != first;
  long decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    run();
    decimals = p - fraction;
  }
  if (p != end || (!whole && decimals == 0) || digits > (std::uint64_t{1} << 53)) return false;
  const double v = static_cast<double>(digits) / kExactTens[decimals];
  value = negative ? -v : v;
  return true;
}

// A value as the cursor's items give it, without blanks at either end.
double Number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  if (PlainDecimal(s, v)) return v;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return kNotANumber;
  return v;
}

}  // namespace

double DxfValue(std::string_view text) { return Number(TrimView(text)); }

namespace {

// True when "LTYPE" stands in the text in any mix of capitals. The search
// goes by its rarest letter.
bool HoldsLineTypeName(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char y : {'Y', 'y'}) {
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, y, static_cast<std::size_t>(end - p))));
         ++p) {
      if (p - begin >= 2 && end - p >= 3 && Upper(p[-2]) == 'L' && Upper(p[-1]) == 'T' && Upper(p[1]) == 'P' &&
          Upper(p[2]) == 'E')
        return true;
    }
  }
  return false;
}

// A group code; -1 for an item that is no integer (the second half of a
// value that held a comma, say), which is then skipped like any group.
// The code of an item without blanks at either end.
int TrimmedCode(std::string_view s) {
  // Group codes are a few digits: taken directly, anything else through the
  // general conversion.
  if (!s.empty() && s.size() <= 6) {
    int v = 0;
    bool digits = true;
    for (const char c : s) {
      digits = digits && c >= '0' && c <= '9';
      v = v * 10 + (c - '0');
    }
    if (digits) return v;
  }
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return -1;
  return v;
}

int Code(std::string_view s) { return TrimmedCode(TrimView(s)); }

// Reading of text held in memory one line at a time: every group code and
// every value is one line, whatever it holds (a value with a comma or a
// quote is still one value). A line ends in LF, CR LF or CR. Every read
// that is not at the end moves on by at least one character, so every loop
// over reads ends.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : t_(text) {}
  bool Ended() const { return p_ >= t_.size(); }
  std::size_t Position() const { return p_; }
  void Rewind(std::size_t p) { p_ = p; }

  // The next line without its blanks at either end.
  std::string_view Item() {
    const char* const text = t_.data();
    std::size_t s = p_;
#if defined(__SSE2__)
    // Most lines end within the next 16 characters: their end and blanks
    // are found there at once, each as a bit of a mask.
    if (s + 16 <= t_.size()) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + s));
      const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
      const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is('\r'), is('\n'))));
      if (ends != 0) {
        const unsigned end = static_cast<unsigned>(std::countr_zero(ends));
        const unsigned filled = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is(' '), is('\t')))) &
                                ((1u << end) - 1u);
        p_ = s + end;
        SkipLineEnd();
        if (filled == 0) return std::string_view(text + s + end, 0);
        const unsigned from = static_cast<unsigned>(std::countr_zero(filled));
        const unsigned to = 32u - static_cast<unsigned>(std::countl_zero(filled));
        return std::string_view(text + s + from, to - from);
      }
    }
#endif
    while (s < t_.size() && IsBlank(text[s])) ++s;
    p_ = LineEnd(s);
    std::size_t e = p_;
    while (e > s && IsBlank(text[e - 1])) --e;
    SkipLineEnd();
    return std::string_view(text + s, e - s);
  }

  std::string_view Line() {
    const std::size_t s = p_;
    p_ = LineEnd(s);
    const std::string_view line(t_.data() + s, p_ - s);
    SkipLineEnd();
    return line;
  }

 private:
  // The place of the first CR or LF from `p` on, or the end of the text.
  // Eight characters are looked at together while eight are left (a line
  // mostly ends within them): a byte of the word that equals CR or LF
  // leaves a zero byte in the word xor'ed with it, whose lowest is found
  // exactly by the borrow of one taken from every byte.
  std::size_t LineEnd(std::size_t p) const {
    const char* const text = t_.data();
    const std::size_t n = t_.size();
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      for (; p + 8 <= n; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + p, 8);
        const std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
        const std::uint64_t ends = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
        if (ends != 0) return p + static_cast<std::size_t>(std::countr_zero(ends) / 8);
      }
    }
    while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
    return p;
  }

  // Past the LF, CR LF or CR at the cursor, if any.
  void SkipLineEnd() {
    const std::size_t n = t_.size();
    if (p_ < n && t_[p_] == '\r') {
      ++p_;
      if (p_ < n && t_[p_] == '\n') ++p_;
    } else if (p_ < n) {
      ++p_;
    }
  }

  std::string_view t_;
  std::size_t p_ = 0;
};

// A cursor with the group code read last.
struct GroupReader {
  Cursor cur;
  int code = 0;

  explicit GroupReader(std::string_view text) : cur(text) {}
  bool Ended() const { return cur.Ended(); }
  // The next group code, unless the text has ended.
  void NextCode() {
    if (!cur.Ended()) code = TrimmedCode(cur.Item());
  }
  // Skips groups (value and next code) until the code is `until`.
  void SkipUntil(int until) {
    while (!cur.Ended() && code != until) {
      cur.Item();
      NextCode();
    }
  }
  // Skips groups up to the next start of a section, the group 0 SECTION
  // followed by the group 2 of its name, then reads the name as a whole
  // line, trimmed, in capitals, and the next code. A group 2 anywhere else
  // (a layer named "Entities", say) starts nothing. Empty at the end of the
  // text.
  std::string NextSection() {
    while (!cur.Ended()) {
      SkipUntil(0);
      if (cur.Ended()) break;
      const bool section = Is(cur.Item(), "SECTION");
      NextCode();
      if (!section || code != 2 || cur.Ended()) continue;
      std::string name = Capitals(TrimView(cur.Line()));
      NextCode();
      return name;
    }
    return std::string();
  }
};

struct LineType {
  std::string Name;
  std::string Description;
};

// Block definitions of one read: each is the text of the DXF file from the
// group that follows the block's name up to its "ENDBLK" item.
struct BlockText {
  std::string_view Text;
  int FirstCode = 0;
  double BaseX = 0.0;  // the base point of its BLOCK header
  double BaseY = 0.0;
};

// How a block's own coordinates come into the drawing, in the order DXF
// gives: the block's base point taken away, the X and Y scales, the turn
// about the origin, the move to the insertion point. While the scales of
// every INSERT on the way have equal sizes (their signs may differ) the
// placement keeps its scales and its angle, and arcs stay arcs under it;
// unequal scales make it a general linear map, which turns a circle into
// an ellipse: arcs cannot follow it.
struct Placement {
  double BaseX = 0.0;
  double BaseY = 0.0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  double Angle = 0.0;  // degrees anticlockwise
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  bool Skewed = false;  // the linear part is `Matrix`, scales and angle unused
  double Matrix[4] = {1.0, 0.0, 0.0, 1.0};

  bool KeepsArcs() const { return !Skewed; }
  // True when the placement turns anticlockwise into clockwise.
  bool Mirrors() const {
    return Skewed ? Matrix[0] * Matrix[3] - Matrix[1] * Matrix[2] < 0.0 : (ScaleX < 0.0) != (ScaleY < 0.0);
  }
  // What a length becomes (while the placement keeps arcs).
  double Size() const { return std::fabs(ScaleX); }

  void Apply(double& x, double& y) const {
    x -= BaseX;
    y -= BaseY;
    if (Skewed) {
      const double px = x;
      x = Matrix[0] * px + Matrix[1] * y;
      y = Matrix[2] * px + Matrix[3] * y;
    } else {
      x *= ScaleX;
      y *= ScaleY;
      if (Angle != 0.0) core::RotatePoint(0.0, 0.0, x, y, Angle);
    }
    x += OffsetX;
    y += OffsetY;
  }

  // The angle at which a point of a circle at angle `a` about its centre
  // comes in (while the placement keeps arcs).
  double ArcAngle(double a) const {
    if (ScaleX < 0.0 && ScaleY < 0.0) {
      a = core::NormaliseAngle(a + 180.0);
    } else if (ScaleY < 0.0) {
      a = core::NormaliseAngle(-a);
    } else if (ScaleX < 0.0) {
      a = core::NormaliseAngle(180.0 - a);
    }
    if (Angle != 0.0) a = core::AddAngles(a, Angle);
    return a;
  }

  // The linear part as a matrix, row by row.
  void LinearPart(double m[4]) const {
    if (Skewed) {
      for (int k = 0; k < 4; ++k) m[k] = Matrix[k];
      return;
    }
    const double r = core::DegreesToRadians(Angle);
    const double c = Angle == 0.0 ? 1.0 : std::cos(r), s = Angle == 0.0 ? 0.0 : std::sin(r);
    m[0] = c * ScaleX;
    m[1] = -s * ScaleY;
    m[2] = s * ScaleX;
    m[3] = c * ScaleY;
  }

  // This placement followed by an outer one.
  Placement Within(const Placement& outer) const {
    Placement p;
    p.BaseX = BaseX;
    p.BaseY = BaseY;
    p.OffsetX = OffsetX;
    p.OffsetY = OffsetY;
    outer.Apply(p.OffsetX, p.OffsetY);
    if (!Skewed && !outer.Skewed) {
      // A mirror of the outer placement turns the inner angle the other way.
      const bool outerMirrors = (outer.ScaleX < 0.0) != (outer.ScaleY < 0.0);
      p.ScaleX = outer.ScaleX * ScaleX;
      p.ScaleY = outer.ScaleY * ScaleY;
      p.Angle = core::NormaliseAngle((outerMirrors ? -Angle : Angle) + outer.Angle);
      return p;
    }
    double a[4], b[4];
    outer.LinearPart(a);
    LinearPart(b);
    p.Skewed = true;
    p.Matrix[0] = a[0] * b[0] + a[1] * b[2];
    p.Matrix[1] = a[0] * b[1] + a[1] * b[3];
    p.Matrix[2] = a[2] * b[0] + a[3] * b[2];
    p.Matrix[3] = a[2] * b[1] + a[3] * b[3];
    return p;
  }
};

struct Level {
  GroupReader in;
  Placement place;
  std::string key;  // the block being read; empty in the DXF file itself
  // The block is part of a paper-space layout: its entities are left out.
  bool paper = false;
  // The placement kept where it stays for the rest of the read, once an
  // entity of the level is deferred: the deferred entities point at it.
  const Placement* kept = nullptr;
};

struct Vertex {
  double X = 0.0;
  double Y = 0.0;
  double Bulge = 0.0;
  int Flags = 0;
};

bool Finite(double v) { return std::isfinite(v); }

// Non-zero when one of the `n` floats at `v` is infinite or NaN: their
// exponent bits, all ones for those alone, are looked at together, with
// no branch for each.
inline std::uint32_t AnyNotFinite(const void* v, std::size_t n) {
  constexpr std::uint32_t kExponent = 0x7f800000u;
  std::uint32_t bits[20];
  std::memcpy(bits, v, n * sizeof(float));
  std::uint32_t any = 0;
  // Zero where the exponent is all ones; one less than a zero alone sets
  // the top bit.
  for (std::size_t k = 0; k < n; ++k) any |= (((bits[k] & kExponent) ^ kExponent) - 1u) >> 31;
  return any;
}

static_assert(sizeof(core::PointXY) == 2 * sizeof(float) && sizeof(EntityRecord::Points) == 12 * sizeof(float) &&
                  sizeof(EntityRecord::Params) == 20 * sizeof(float),
              "the points and numbers of a record are floats one after another");

// Every number of the record checked at once: a record is checked once or
// twice as it is converted.
bool AllFinite(const EntityRecord& record) {
  return (AnyNotFinite(&record.Points, 12) | AnyNotFinite(&record.Params, 20)) == 0;
}

// True when a number of the record came from a value that was no number.
bool HoldsNoNumber(const EntityRecord& record) {
  for (const auto& p : record.Points)
    if (std::isnan(p.X) || std::isnan(p.Y)) return true;
  for (float v : record.Params)
    if (std::isnan(v)) return true;
  return false;
}

// A record whose numbers are no longer all finite although each came from
// a number: a value lay beyond what a 32-bit number holds.
bool ValueBeyondRange(const EntityRecord& record) { return !AllFinite(record) && !HoldsNoNumber(record); }

// Entities counted by kind. A kind seen before is found among the few
// kept without a string being made for it; a name is kept to its first
// characters, and the kinds to a number no drawing reaches, past which
// the rest are counted together.
class KindTally {
 public:
  void Add(std::string_view name, std::uint64_t count = 1) {
    name = name.substr(0, kLongestName);
    for (DxfKindCount& k : kinds_) {
      if (Same(name, k.Kind)) {
        k.Count += count;
        return;
      }
    }
    if (kinds_.size() == kMostKinds) {
      other_ += count;
      return;
    }
    kinds_.push_back({Capitals(name), count});
  }
  void Add(const KindTally& other) {
    for (const DxfKindCount& k : other.kinds_) Add(k.Kind, k.Count);
    other_ += other.other_;
  }
  // The kinds, the most first (the names in order among equal counts),
  // and the rest last.
  std::vector<DxfKindCount> Sorted() const {
    std::vector<DxfKindCount> out = kinds_;
    std::sort(out.begin(), out.end(), [](const DxfKindCount& a, const DxfKindCount& b) {
      return a.Count != b.Count ? a.Count > b.Count : a.Kind < b.Kind;
    });
    if (other_ > 0) out.push_back({"OTHER", other_});
    return out;
  }

 private:
  static constexpr std::size_t kLongestName = 32;
  static constexpr std::size_t kMostKinds = 256;
  std::vector<DxfKindCount> kinds_;
  std::uint64_t other_ = 0;
};

// Entities the reader passes over that carry no outline of the part:
// texts, dimensions and other annotations, views, pictures and the
// groups that only end or belong to another entity. Every other kind the
// reader does not take is counted as left out.
bool CarriesNoOutline(std::string_view name) {
  static constexpr std::string_view kNoOutline[] = {
      // texts
      "TEXT", "RTEXT", "ARCALIGNEDTEXT", "ATTRIB", "ATTDEF", "SHAPE",
      // dimensions and other annotations
      "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "LEADER", "MLEADER", "MULTILEADER", "TOLERANCE",
      "ACAD_TABLE",
      // views, pictures and lights
      "VIEWPORT", "IMAGE", "OLEFRAME", "OLE2FRAME", "PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY", "LIGHT", "SUN",
      // groups that end or belong to another entity
      "SEQEND", "VERTEX", "BLOCK", "ENDBLK", "SECTION", "ENDSEC", "EOF"};
  if (name.empty()) return true;
  for (const std::string_view kind : kNoOutline)
    if (Same(name, kind)) return true;
  return false;
}

// Group 67 of an entity: 1 puts it in a paper-space layout (a sheet
// frame, a title block), 0 or none in the model, which is the part.
bool InPaperSpace(std::string_view value) { return DxfValue(value) == 1.0; }

// The blocks of the paper-space layouts ("*Paper_Space", "*Paper_Space0" ...).
bool IsPaperSpaceBlock(std::string_view key) {
  constexpr std::string_view kPaper = "PAPER_SPACE";
  if (key.substr(0, kPaper.size()) != kPaper) return false;
  for (const char c : key.substr(kPaper.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

// An extrusion along Z, up or down: the only ones whose entities lie in
// the plane of the part. Its X and Y parts may hold the rounding noise of
// a unit vector written out.
bool AlongZ(double x, double y, double z) {
  constexpr double kNoise = 1e-9;
  return z != 0.0 && std::fabs(x) <= kNoise * std::fabs(z) && std::fabs(y) <= kNoise * std::fabs(z);
}

// A cleared record of a type, as the conversions start from.
EntityRecord ClearedRecord(std::int16_t type, const char* name, std::int16_t side) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  r.CompSide = side;
  return r;
}

// The records the conversions make, cleared once: each record is a copy of
// one of them put straight into the list and filled there.
struct Prototypes {
  EntityRecord Punch = ClearedRecord(core::TypePunch, "Punch", 0);
  EntityRecord Line = ClearedRecord(core::TypeLineProfile, "Line Profile", 0);
  EntityRecord Bend = ClearedRecord(core::TypeBendLine, "Bend Line", 0);
  EntityRecord Arc = ClearedRecord(core::TypeArcProfile, "Arc Profile", 0);
  EntityRecord Circle = ClearedRecord(core::TypeCircle, "Circle", -1);
};

const Prototypes& Cleared() {
  static const Prototypes prototypes;
  return prototypes;
}

// How the conversion of one entity ended.
enum : std::uint8_t {
  kDropped = 0,
  kKept = 1,
  kCountsBend = 2,  // a bend line that takes the next bend number
  kBeyond = 4,      // dropped: a value lay beyond what the record holds
  kClosed = 8,      // an arc of more than 359 degrees, kept as a whole circle
};

// Completes a converted record (derived data), unless one of its numbers
// came from a value that was no number or lies beyond what the record's
// 32-bit numbers hold.
std::uint8_t Complete(EntityRecord& r) {
  if (!AllFinite(r)) return HoldsNoNumber(r) ? kDropped : kBeyond;
  core::UpdateEntity(r);
  return kKept;
}

// A point of the entity: mirrored when its extrusion points down, then
// placed, and rounded to 4 decimals.
void PlacePoint(const Placement& place, double& x, double& y, bool mirrored) {
  if (mirrored) x = -x;
  place.Apply(x, y);
  x = core::RoundTo(x, 4);
  y = core::RoundTo(y, 4);
}

// The Make* conversions fill a record that holds the prototype of its
// kind already (an arc's; a line's or a bend line's as the caller chose).

std::uint8_t MakePoint(EntityRecord& r, double x, double y, bool mirrored, const Placement& place) {
  PlacePoint(place, x, y, mirrored);
  r.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  return Complete(r);
}

// A line profile (or a bend line) from (x1, y1) to (x2, y2) when it is
// longer than 0.01. The bend number is the caller's.
std::uint8_t MakeLine(EntityRecord& r, double x1, double y1, double x2, double y2, bool bendLine) {
  double length = 0.0, angle = 0.0;
  core::XYToPolar(x2 - x1, y2 - y1, length, angle);
  length = core::RoundTo(length, 4);
  angle = core::RoundTo(angle, 3);
  if (!(length > 0.01)) return kDropped;
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  if (bendLine) {
    r.Params[6] = 0.0f;
    r.Params[12] = 90.0f;
    r.Params[14] = 0.0f;
    r.IntParams[3] = -1;
    r.IntParams[5] = -1;
    const double a = core::RoundHalfEven(core::NormaliseAngle(core::RoundTo(static_cast<double>(r.Params[10]), 3)));
    if (a == 0.0 || a == 180.0) {
      r.IntParams[2] = -1;  // the bend runs along X: the sheet size in Y changes
      r.Params[14] = 270.0f;
    } else if (a == 90.0 || a == 270.0) {
      r.IntParams[1] = -1;
      r.Params[14] = 180.0f;
    }
  }
  return static_cast<std::uint8_t>(Complete(r) | (bendLine ? kCountsBend : 0));
}

std::uint8_t MakeLineEntity(EntityRecord& r, double x1, double y1, double x2, double y2, bool mirrored,
                            const Placement& place, bool bendLine) {
  PlacePoint(place, x1, y1, mirrored);
  PlacePoint(place, x2, y2, mirrored);
  if (x1 == x2 && y1 == y2) return kDropped;
  return MakeLine(r, x1, y1, x2, y2, bendLine);
}

std::uint8_t MakeArc(EntityRecord& r, double cx, double cy, double radius, double start, double end, bool mirrored,
                     const Placement& place, bool circle) {
  PlacePoint(place, cx, cy, mirrored);
  radius = core::RoundTo(radius * place.Size(), 4);
  double sweep = 360.0;
  bool closed = false;
  if (!circle) {
    start = core::NormaliseAngle(start);
    end = core::NormaliseAngle(end);
    if (end <= start) end += 360.0;
    sweep = std::fabs(end - start);
    // Seen from below, the arc runs the other way round from the mirrored start.
    if (mirrored) {
      start = core::NormaliseAngle(180.0 - start);
      sweep = -sweep;
    }
    // A mirroring placement turns it back again.
    if (place.Mirrors()) sweep = -sweep;
    start = place.ArcAngle(start);
    if (std::fabs(sweep) > 359.0) {
      // Short of a whole turn, that is a change of what the file holds,
      // and it is told.
      if (std::fabs(sweep) < 360.0) closed = true;
      start = 0.0;
      sweep = 360.0;
    } else {
      // The ends where the file's angles put them: the sweep runs from the
      // start as the record holds it. A sweep of no thousandth of a degree
      // is none.
      double held = static_cast<float>(start);
      if (held >= 360.0) held = 0.0;
      sweep += start - held;
      start = held;
      if (core::RoundTo(sweep, 3) == 0.0) sweep = 0.0;
    }
  } else {
    start = 0.0;
  }
  if (!(radius > 0.01) || sweep == 0.0 || !Finite(start) || !Finite(sweep)) return kDropped;
  const bool full = sweep == 360.0;
  // The start, middle and end points come with the derived data, from
  // the centre, radius and angles as the record holds them.
  if (full && r.Type != core::TypeCircle) r = Cleared().Circle;
  r.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  r.Params[1] = static_cast<float>(radius);
  r.Params[10] = static_cast<float>(start);
  r.Params[11] = static_cast<float>(sweep);
  if (full) {
    // The cut of the circle: all round from its start, as the renderer
    // draws and exports it.
    r.Params[13] = static_cast<float>(start);
    r.Params[14] = 360.0f;
  }
  // A centre at the end of the float range can put a point past it.
  const std::uint8_t how = Complete(r);
  if (how != kKept) return how;
  if (!AllFinite(r)) return kBeyond;
  if (!closed) return kKept;
  return static_cast<std::uint8_t>(kKept | kClosed);
}

// A POINT, LINE, ARC or CIRCLE as read, converted later, each into the
// one record kept for it, on whichever thread.
struct Deferred {
  enum Kind : std::uint8_t { Point, Line, Arc, Circle };
  std::size_t Index = 0;  // of its record
  Kind What = Point;
  bool Mirrored = false;
  bool Bend = false;
  bool Paper = false;  // in a paper-space layout: left out
  double V[5] = {};  // the entity's numbers in the order Make* takes them
  const Placement* Place = nullptr;  // that of its level, kept by the read

  // How the conversion ended; one dropped for a value beyond the record's
  // numbers carries its kind in the upper bits.
  std::uint8_t Convert(EntityRecord& r) const {
    std::uint8_t how = kDropped;
    switch (What) {
      case Point: how = MakePoint(r, V[0], V[1], Mirrored, *Place); break;
      case Line: how = MakeLineEntity(r, V[0], V[1], V[2], V[3], Mirrored, *Place, Bend); break;
      case Arc: how = MakeArc(r, V[0], V[1], V[2], V[3], V[4], Mirrored, *Place, false); break;
      case Circle: how = MakeArc(r, V[0], V[1], V[2], 0.0, 0.0, Mirrored, *Place, true); break;
    }
    return (how & kBeyond) != 0 ? static_cast<std::uint8_t>(how | (What << 4)) : how;
  }
  // The record its conversion starts from, as Defer is given it.
  const EntityRecord& Prototype() const {
    switch (What) {
      case Point: return Cleared().Punch;
      case Line: return Bend ? Cleared().Bend : Cleared().Line;
      case Arc: return Cleared().Arc;
      case Circle: break;
    }
    return Cleared().Circle;
  }
  static constexpr const char* kNames[] = {"POINT", "LINE", "ARC", "CIRCLE"};
};

// Bend numbers are 16-bit: past the last one a line stays a profile.
constexpr int kLastBend = 32767;

// The records of a read from `from` on in a room of records (those before
// it are not the read's), taken as a list of records is taken.
class RoomTail {
 public:
  // `held`: the records the room held before, whose memory is there.
  RoomTail(workfiles::RecordRoom& room, std::size_t from, std::size_t held)
      : room_(room), from_(from), written_(held > from ? held - from : 0) {}
  // The records of the tail, from its start, in memory the room had
  // written before: its pages are there.
  std::size_t Written() const { return written_; }
  std::size_t size() const { return room_.size() - from_; }
  std::size_t capacity() const { return room_.capacity() - from_; }
  void reserve(std::size_t count) { room_.reserve(from_ + count); }
  void resize(std::size_t count) { room_.resize(from_ + count); }
  void clear() { room_.resize(from_); }
  void push_back(const EntityRecord& record) { room_.push_back(record); }
  // A record at the end that is written whole before it is read.
  void extend() { room_.extend(1); }
  void pop_back() { room_.pop_back(); }
  EntityRecord& back() { return room_.back(); }
  EntityRecord& operator[](std::size_t i) { return room_[from_ + i]; }
  EntityRecord* data() { return room_.data() + from_; }

 private:
  workfiles::RecordRoom& room_;
  std::size_t from_;
  std::size_t written_;
};

// The read into a list of records: a vector, or the tail of a room.
template <class RecordList>
class Reader {
 public:
  Reader(std::string_view text, double unitFactor, RecordList& records, unsigned threads)
      : text_(text), unit_(unitFactor), records_(records), threads_(threads) {}

  DxfReadResult Run() {
    ReadLineTypes();
    ReadBlocks();
    return ReadEntities();
  }

 private:
  // Line-type pass: the LTYPE entries of the first TABLES section (or of
  // whatever the search reaches before ENTITIES).
  void ReadLineTypes() {
    // Only a line that reads LTYPE starts an entry: without one anywhere
    // the table stays empty, and the pass (through the whole ENTITIES
    // section when the file has no TABLES) is not needed.
    if (!HoldsLineTypeName(text_)) return;
    GroupReader in(text_);
    in.NextCode();
    while (!in.Ended()) {
      const std::string name = in.NextSection();
      if (name == "TABLES" || name == "ENTITIES") break;
    }
    // Whether the line read last as a name follows a group code 0: only
    // then does "ENDSEC" or "SECTION" end the section, and not as the name
    // of a layer or a line type.
    bool afterCode = true;
    while (!in.Ended()) {
      in.SkipUntil(0);
      if (in.Ended()) break;
      const std::string_view name = TrimView(in.cur.Line());
      const bool named = afterCode;
      afterCode = Code(name) == 0;
      if (Same(name, "LTYPE")) {
        afterCode = true;  // the entry's groups end at a group code 0
        LineType entry;
        in.NextCode();
        while (!in.Ended() && in.code != 0) {
          const std::string_view value = in.cur.Item();
          if (in.code == 2) entry.Name = std::string(TrimView(value));
          if (in.code == 3) entry.Description = std::string(TrimView(value));
          in.NextCode();
        }
        if (!entry.Name.empty() && !entry.Description.empty()) lineTypes_.push_back(entry);
      } else if (named && (Same(name, "ENDSEC") || Same(name, "SECTION"))) {
        break;
      }
      // Any other line is taken as the next name while the code stays 0.
    }
  }

  // Block pass: each BLOCK of the BLOCKS section is remembered by its key.
  void ReadBlocks() {
    GroupReader in(text_);
    in.NextCode();
    bool found = false;
    while (!in.Ended() && !found) {
      const std::string name = in.NextSection();
      if (name == "ENTITIES") return;
      found = name == "BLOCKS";
    }
    while (!in.Ended()) {
      in.SkipUntil(0);
      if (in.Ended()) break;
      const std::string_view name = in.cur.Line();
      in.NextCode();
      if (Is(name, "BLOCK")) {
        in.SkipUntil(2);
        if (in.Ended()) break;
        const std::string key = DxfBlockKey(in.cur.Line());
        in.NextCode();
        BlockText block;
        block.FirstCode = in.code;
        const std::size_t start = in.cur.Position();
        while (!in.Ended()) {
          if (Is(in.cur.Item(), "ENDBLK")) break;
        }
        block.Text = text_.substr(start, in.cur.Position() - start);
        ReadBasePoint(block);
        blocks_[key] = block;
        in.NextCode();
      } else if (Is(name, "ENDSEC") || Is(name, "SECTION")) {
        break;
      }
    }
  }

  // The base point among the groups of a BLOCK header that follow its
  // name, up to its first entity; the reading of the block text itself
  // starts again from its beginning.
  void ReadBasePoint(BlockText& block) const {
    GroupReader in(block.Text);
    in.code = block.FirstCode;
    while (!in.Ended() && in.code != 0) {
      const std::string_view value = in.cur.Item();
      if (in.code == 10) block.BaseX = Number(value) * unit_;
      if (in.code == 20) block.BaseY = Number(value) * unit_;
      in.NextCode();
    }
  }

  // Entity pass over the ENTITIES section, going into blocks at INSERTs.
  DxfReadResult ReadEntities() {
    levels_.clear();
    levels_.push_back(Level{GroupReader(text_), Placement{}, std::string()});
    GroupReader& file = levels_.back().in;
    file.NextCode();
    while (!file.Ended()) {
      if (file.NextSection() == "ENTITIES") break;
    }
    if (!blocks_.empty() && !InsertsFit(file)) return DxfReadResult::TooLarge;
    if (!file.Ended() && file.code == 0) ReadAhead(file.cur.Position());
    while (!badValue_ && !tooLarge_) {
      // Records waiting for their conversion may still be dropped: the
      // bound counts them once converted.
      if (records_.size() > kDxfMaxRecords) ConvertDeferred();
      if (records_.size() > kDxfMaxRecords) return DxfReadResult::TooLarge;
      GroupReader& in = levels_.back().in;
      const bool inBlock = levels_.size() > 1;
      if (in.Ended()) {
        if (!inBlock) break;
        levels_.pop_back();
        continue;
      }
      in.SkipUntil(0);
      if (!inBlock && nextStretch_ < stretches_.size()) {
        TakeStretches(in);
        if (tooLarge_) break;
      }
      if (in.Ended()) {
        if (!inBlock) break;
        levels_.pop_back();
        continue;
      }
      const std::string_view name = in.cur.Item();
      if (Same(name, "INSERT")) {
        Insert();
      } else if (Same(name, "ENDBLK") && !inBlock) {
        // An ENDBLK with no block open ends nothing: it is passed over
        // like any entity the reader does not know.
        in.NextCode();
      } else if (Same(name, "ENDBLK") || Same(name, "ENDSEC")) {
        if (!inBlock) break;
        levels_.pop_back();
      } else if (Same(name, "POINT")) {
        PointEntity(in);
      } else if (Same(name, "LINE")) {
        LineEntity(in);
      } else if (Same(name, "ARC")) {
        ArcEntity(in, false);
      } else if (Same(name, "CIRCLE")) {
        ArcEntity(in, true);
      } else if (Same(name, "TRACE") || Same(name, "SOLID")) {
        SolidEntity(in, Same(name, "TRACE") ? "TRACE" : "SOLID");
      } else if (Same(name, "POLYLINE")) {
        PolylineEntity(in);
      } else if (Same(name, "LWPOLYLINE")) {
        LwPolylineEntity(in);
      } else {
        PassOver(in, name, leftOut_, paperSpace_, levels_.back().paper);
      }
    }
    if (badValue_) return DxfReadResult::BadNumber;
    if (tooLarge_) return DxfReadResult::TooLarge;
    ConvertDeferred();
    return records_.size() <= kDxfMaxRecords ? DxfReadResult::Complete : DxfReadResult::TooLarge;
  }

  const Placement& Place() const { return levels_.back().place; }

  bool IsOpen(const std::string& key) const {
    for (const Level& l : levels_)
      if (!l.key.empty() && l.key == key) return true;
    return false;
  }

  // An INSERT: its block's entities follow, placed by the block's base
  // point and the INSERT's scales, rotation and insertion point within the
  // placement of the block it stands in. A block that is being read already
  // (one that inserts itself, directly or through others) is not entered
  // again. An INSERT of the file itself is first counted out: when the
  // records it would give pass the bound, the read ends before any of them
  // is built.
  void Insert() {
    GroupReader& in = levels_.back().in;
    Placement own;
    std::string key;
    bool named = false;
    bool paper = levels_.back().paper;
    double normal[3] = {0.0, 0.0, 1.0};  // the extrusion, groups 210, 220, 230
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      switch (code) {
        case 2:
          key = DxfBlockKey(v);
          named = true;
          break;
        case 10: own.OffsetX = Number(v) * unit_; break;
        case 20: own.OffsetY = Number(v) * unit_; break;
        case 41: own.ScaleX = Number(v); break;
        case 42: own.ScaleY = Number(v); break;
        case 50: own.Angle = Number(v); break;
        case 67: paper = paper || InPaperSpace(v); break;
        case 210: normal[0] = Number(v); break;
        case 220: normal[1] = Number(v); break;
        case 230: normal[2] = Number(v); break;
        default: break;
      }
    });
    if (!named) return;
    const auto block = blocks_.find(key);
    if (block == blocks_.end() || IsOpen(key)) return;
    paper = paper || IsPaperSpaceBlock(key);
    own.BaseX = block->second.BaseX;
    own.BaseY = block->second.BaseY;
    for (const double v : {own.OffsetX, own.OffsetY, own.ScaleX, own.ScaleY, own.Angle, own.BaseX, own.BaseY,
                           normal[0], normal[1], normal[2]})
      if (!Finite(v)) return;
    // The INSERT's placement lies in its own coordinate system, as an
    // arc's does. With the extrusion pointing down that system is the
    // world's mirrored in X: the insertion point, the X scale and the turn
    // come in mirrored, and nested blocks compose their mirrors. A block
    // tilted out of the part's plane cannot be laid in it: it is left out
    // and counted. A paper-space block is counted as its entities are read.
    if (!paper) {
      if (!AlongZ(normal[0], normal[1], normal[2])) {
        ++tiltedInserts_;
        return;
      }
      if (normal[2] < 0.0) {
        own.OffsetX = -own.OffsetX;
        own.ScaleX = -own.ScaleX;
        own.Angle = core::NormaliseAngle(-own.Angle);
      }
    }
    if (std::fabs(own.ScaleX) != std::fabs(own.ScaleY)) {
      double m[4];
      own.LinearPart(m);
      own.Skewed = true;
      for (int k = 0; k < 4; ++k) own.Matrix[k] = m[k];
    }
    if (levels_.size() == 1 && !Admit(key)) return;
    const Placement place = own.Within(Place());
    Level inner{GroupReader(block->second.Text), place, key};
    inner.paper = paper;
    inner.in.code = block->second.FirstCode;
    levels_.push_back(std::move(inner));
  }

  // What one block gives at most: records (a SOLID four, a polyline one a
  // vertex and one more) and the blocks it inserts, in its order.
  struct BlockTally {
    bool Scanned = false;
    bool Resolved = false;
    std::uint64_t Records = 0;
    std::vector<std::string> Inserts;
    std::vector<BlockTally*> Children;  // the inserted blocks the file defines
    int OpenAt = -1;                    // its depth while it is being counted
    bool Known = false;                 // the whole holds wherever it is inserted from
    std::uint64_t WholeRecords = 0;
    std::uint64_t WholeEntries = 0;
  };

  // Blocks nested deeper than this are not counted, and the read is too
  // large: no drawing nests its blocks so deep.
  static constexpr int kDeepestBlock = 4096;

  BlockTally& Tally(const std::string& key) {
    BlockTally& t = tallies_[key];
    if (t.Scanned) return t;
    t.Scanned = true;
    const BlockText& block = blocks_.at(key);
    GroupReader in(block.Text);
    in.code = block.FirstCode;
    while (true) {
      in.SkipUntil(0);
      if (in.Ended()) break;
      const std::string_view name = in.cur.Item();
      if (Same(name, "ENDBLK") || Same(name, "ENDSEC")) break;
      if (Same(name, "POINT") || Same(name, "LINE") || Same(name, "ARC") || Same(name, "CIRCLE") ||
          Same(name, "VERTEX") || Same(name, "POLYLINE")) {
        ++t.Records;
      } else if (Same(name, "TRACE") || Same(name, "SOLID")) {
        t.Records += 4;
      } else if (Same(name, "LWPOLYLINE")) {
        ++t.Records;
        in.NextCode();
        ReadGroups(in, [&](int code, std::string_view) {
          if (code == 10) ++t.Records;
        });
        continue;
      } else if (Same(name, "INSERT")) {
        in.NextCode();
        ReadGroups(in, [&](int code, std::string_view v) {
          if (code == 2) t.Inserts.push_back(DxfBlockKey(v));
        });
        continue;
      }
      in.NextCode();
    }
    return t;
  }

  void Resolve(BlockTally& t) {
    if (t.Resolved) return;
    t.Resolved = true;
    for (const std::string& inner : t.Inserts)
      if (blocks_.find(inner) != blocks_.end()) t.Children.push_back(&Tally(inner));
  }

  static std::uint64_t Sum(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
  }

  static bool Beyond(std::uint64_t records, std::uint64_t entries) {
    return records > kDxfMaxRecords || entries > kDxfMaxRecords;
  }

  // The records and the block entries that reading block `t` gives at
  // most while the blocks counted on the way are open, as the reading
  // skips them. `reachedBack` receives the least depth of an open block
  // that an INSERT on the way named. A block that names none at or above
  // its own depth gives the same from wherever it is inserted, and is
  // counted once. Counting stops as soon as either number passes its bound.
  void Expand(BlockTally& t, int depth, std::uint64_t& records, std::uint64_t& entries, int& reachedBack) {
    reachedBack = std::numeric_limits<int>::max();
    if (t.Known) {
      records = t.WholeRecords;
      entries = t.WholeEntries;
      return;
    }
    records = t.Records;
    entries = 0;
    if (depth > kDeepestBlock) {
      records = std::numeric_limits<std::uint64_t>::max();
      return;
    }
    t.OpenAt = depth;
    bool complete = true;
    for (BlockTally* inner : t.Children) {
      if (inner->OpenAt >= 0) {
        reachedBack = std::min(reachedBack, inner->OpenAt);
        continue;
      }
      // Resolving adds tallies; those held stay where they are.
      Resolve(*inner);
      std::uint64_t innerRecords = 0, innerEntries = 0;
      int innerBack = 0;
      Expand(*inner, depth + 1, innerRecords, innerEntries, innerBack);
      reachedBack = std::min(reachedBack, innerBack);
      records = Sum(records, innerRecords);
      entries = Sum(entries, Sum(innerEntries, 1));
      if (Beyond(records, entries)) {
        complete = false;
        break;
      }
    }
    t.OpenAt = -1;
    if (complete && reachedBack > depth) {
      t.Known = true;
      t.WholeRecords = records;
      t.WholeEntries = entries;
    }
  }

  // What an INSERT of block `key` in the file itself gives at most, its own
  // entry included.
  void ExpansionOf(const std::string& key, std::uint64_t& records, std::uint64_t& entries) {
    int back = 0;
    BlockTally& t = Tally(key);
    Resolve(t);
    Expand(t, 0, records, entries, back);
    entries = Sum(entries, 1);
  }

  // Before any entity is converted: the INSERTs of the ENTITIES section
  // together, when some block is large enough for them to matter. True
  // when they stay within the bounds.
  bool InsertsFit(GroupReader in) {
    bool large = false;
    for (const auto& entry : blocks_) {
      std::uint64_t records = 0, entries = 0;
      ExpansionOf(entry.first, records, entries);
      large = large || records >= kLargeBlock || entries >= kLargeBlock;
    }
    if (!large) return true;
    std::uint64_t records = 0, entries = 0;
    while (true) {
      in.SkipUntil(0);
      if (in.Ended()) break;
      const std::string_view name = in.cur.Item();
      if (Same(name, "ENDSEC")) break;
      in.NextCode();
      if (!Same(name, "INSERT")) continue;
      ReadGroups(in, [&](int code, std::string_view v) {
        if (code != 2) return;
        const std::string key = DxfBlockKey(v);
        if (blocks_.find(key) == blocks_.end()) return;
        std::uint64_t r = 0, e = 0;
        ExpansionOf(key, r, e);
        records = Sum(records, r);
        entries = Sum(entries, e);
      });
      if (Beyond(records, entries)) return false;
    }
    return true;
  }

  // The expansion from which a block makes the count of the file's INSERTs
  // worth its pass over the ENTITIES section.
  static constexpr std::uint64_t kLargeBlock = 4096;

  // True when the block `key`, inserted from the file itself, stays within
  // the bounds together with what the read has given so far; otherwise
  // the read is marked as too large.
  bool Admit(const std::string& key) {
    std::uint64_t records = 0, entries = 0;
    ExpansionOf(key, records, entries);
    if (Beyond(Sum(records, records_.size()), Sum(entries, entries_))) {
      tooLarge_ = true;
      return false;
    }
    entries_ += entries;
    return true;
  }

  // Reads an entity's groups from the code read last until the code is 0.
  template <class Take>
  static void ReadGroups(GroupReader& in, Take take) {
    while (!in.Ended() && in.code != 0) {
      take(in.code, in.cur.Item());
      in.NextCode();
    }
  }

  // An entity of a kind the reader does not take, from its name on:
  // counted by kind, or as one of paper space, unless it carries no
  // outline; its groups are passed over.
  static void PassOver(GroupReader& in, std::string_view name, KindTally& tally, std::uint64_t& paper,
                       bool paperLevel) {
    in.NextCode();
    if (CarriesNoOutline(name)) return;
    bool own = false;
    ReadGroups(in, [&](int code, std::string_view v) {
      if (code == 67) own = InPaperSpace(v);
    });
    if (own || paperLevel)
      ++paper;
    else
      tally.Add(name);
  }

  // True, and counted, for an entity of paper space: its own group 67 says
  // so, or it stands in a block of a paper-space layout.
  bool LeftInPaperSpace(bool own) {
    if (!own && !levels_.back().paper) return false;
    ++paperSpace_;
    return true;
  }

  // A flags group: its value as a whole number of 16 bits. A value that is
  // no number or lies beyond them marks the read as failed.
  int Flags(std::string_view v) {
    long long value = 0;
    if (!CheckedWholeNumber(Number(v), -32768, 32767, value)) {
      badValue_ = true;
      return 0;
    }
    return static_cast<int>(value);
  }

  void PlacePoint(double& x, double& y, bool mirrored) const { ::PlacePoint(Place(), x, y, mirrored); }

  // A record made whole appended as AppendDxfRecord appends it.
  bool Append(EntityRecord& record) {
    if (!AllFinite(record)) return false;
    core::UpdateEntity(record);
    records_.push_back(record);
    return true;
  }

  // A new record at the end of the list, a copy of `prototype`.
  EntityRecord& Start(const EntityRecord& prototype) {
    records_.push_back(prototype);
    return records_.back();
  }
  // A list whose records can be added unwritten (a room's): a deferred
  // record is then written first by the thread that converts it, from its
  // prototype, in one pass over its memory; a vector's is a copy of it at
  // once.
  static constexpr bool kFilledOnConversion = requires(RecordList& list) { list.extend(); };

  // Keeps an entity for the conversion of the deferred records; its record
  // is held in its place among the others meanwhile.
  void Defer(const Deferred& d) {
    if (pending_.empty()) pending_.reserve(records_.capacity() - records_.size());
    if constexpr (kFilledOnConversion)
      records_.extend();
    else
      records_.push_back(d.Prototype());
    pending_.push_back(d);
    pending_.back().Index = records_.size() - 1;
    Level& level = levels_.back();
    if (level.kept == nullptr) {
      placements_.push_back(level.place);
      level.kept = &placements_.back();
    }
    pending_.back().Place = level.kept;
  }

  // Converts the deferred entities, spread over threads, each writing
  // only its own record; then, in file order, numbers the bend lines that
  // are kept and drops the records whose conversion dropped them.
  void ConvertDeferred() {
    if (pending_.empty()) return;
    const std::size_t first = pending_.front().Index;
    std::vector<std::uint8_t> result(records_.size() - first, kKept);
    const unsigned threads = platform::SliceThreadCount(pending_.size(), threads_);
    platform::ForEachSlice(pending_.size(), threads, [&](std::size_t b, std::size_t e) {
      for (std::size_t k = b; k < e; ++k) {
        const Deferred& d = pending_[k];
        if constexpr (kFilledOnConversion) records_[d.Index] = d.Prototype();
        result[d.Index - first] = d.Convert(records_[d.Index]);
      }
    });
    std::size_t kept = first;
    for (std::size_t i = first; i < records_.size(); ++i) {
      const std::uint8_t how = result[i - first];
      if ((how & kKept) == 0) {
        if ((how & kBeyond) != 0) beyond_.Add(Deferred::kNames[how >> 4]);
        continue;
      }
      if ((how & kCountsBend) != 0) records_[i].TypeOption = static_cast<std::int16_t>(++bendCount_);
      if ((how & kClosed) != 0) ++closedArcs_;
      if (kept != i) records_[kept] = records_[i];
      ++kept;
    }
    records_.resize(kept);
    pending_.clear();
    pendingBends_ = 0;
  }

  // A record converted at once, from the bend count as it stands. How
  // its conversion ended.
  std::uint8_t AppendLine(double x1, double y1, double x2, double y2, bool bend) {
    const bool bendLine = bend && bendCount_ < kLastBend;
    const std::uint8_t how = MakeLine(Start(bendLine ? Cleared().Bend : Cleared().Line), x1, y1, x2, y2, bendLine);
    if ((how & kKept) == 0) {
      records_.pop_back();
      return how;
    }
    if ((how & kCountsBend) != 0) records_.back().TypeOption = static_cast<std::int16_t>(++bendCount_);
    return how;
  }

  // The groups of a POINT, LINE, ARC or CIRCLE into `d`, from the code
  // after its name up to the code 0 that ends it. They touch nothing of the
  // read, so the read-ahead runs them on several threads at once.
  void ReadPointGroups(GroupReader& in, Deferred& d) const {
    d.What = Deferred::Point;
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      if (code == 10) d.V[0] = Number(v) * unit_;
      if (code == 20) d.V[1] = Number(v) * unit_;
      if (code == 67) d.Paper = InPaperSpace(v);
    });
  }

  void ReadLineGroups(GroupReader& in, Deferred& d) const {
    d.What = Deferred::Line;
    std::string_view lineType;
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      switch (code) {
        case 6: lineType = TrimView(v); break;
        case 10: d.V[0] = Number(v) * unit_; break;
        case 20: d.V[1] = Number(v) * unit_; break;
        case 11: d.V[2] = Number(v) * unit_; break;
        case 21: d.V[3] = Number(v) * unit_; break;
        case 67: d.Paper = InPaperSpace(v); break;
        default: break;
      }
    });
    d.Bend = false;
    if (!lineType.empty()) {
      for (const LineType& t : lineTypes_) {
        if (t.Name == lineType) {
          const std::string description = Capitals(t.Description);
          d.Bend = description.find("DASH") != std::string::npos || description.find("DOT") != std::string::npos;
          break;
        }
      }
    }
  }

  void ReadArcGroups(GroupReader& in, Deferred& d, bool circle) const {
    d.What = circle ? Deferred::Circle : Deferred::Arc;
    double z = 0.0;
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      switch (code) {
        case 10: d.V[0] = Number(v) * unit_; break;
        case 20: d.V[1] = Number(v) * unit_; break;
        case 40: d.V[2] = Number(v) * unit_; break;
        case 50: d.V[3] = Number(v); break;
        case 51: d.V[4] = Number(v); break;
        case 67: d.Paper = InPaperSpace(v); break;
        case 230: z = Number(v); break;
        default: break;
      }
    });
    d.Mirrored = z < 0.0;
  }

  // A POINT is given in world coordinates: its extrusion changes nothing.
  void PointEntity(GroupReader& in) {
    Deferred d;
    ReadPointGroups(in, d);
    if (LeftInPaperSpace(d.Paper)) return;
    Defer(d);
  }

  // A LINE is given in world coordinates: its extrusion changes nothing.
  void LineEntity(GroupReader& in) {
    Deferred d;
    ReadLineGroups(in, d);
    if (LeftInPaperSpace(d.Paper)) return;
    TakeLine(d);
  }

  // A LINE as read: deferred, or converted at once when whether it gets a
  // bend number depends on the lines before it.
  void TakeLine(Deferred& d) {
    const bool bend = d.Bend;
    if (bend && bendCount_ + pendingBends_ >= kLastBend) {
      // Whether this one still gets a bend number depends on the lines
      // before it: they are converted first and this one at once.
      ConvertDeferred();
      double x1 = d.V[0], y1 = d.V[1], x2 = d.V[2], y2 = d.V[3];
      PlacePoint(x1, y1, false);
      PlacePoint(x2, y2, false);
      if (x1 == x2 && y1 == y2) return;
      if ((AppendLine(x1, y1, x2, y2, true) & kBeyond) != 0) beyond_.Add("LINE");
      return;
    }
    d.Bend = bend;
    if (bend) ++pendingBends_;
    Defer(d);
  }

  // An ARC or CIRCLE, given in its own coordinate system: an extrusion
  // pointing down mirrors it in X. Under a placement that scales X and Y
  // unequally it would be an ellipse: it is left out, and the read says so.
  void ArcEntity(GroupReader& in, bool circle) {
    Deferred d;
    ReadArcGroups(in, d, circle);
    if (LeftInPaperSpace(d.Paper)) return;
    if (!Place().KeepsArcs()) {
      arcsLeftOut_ = true;
      return;
    }
    Defer(d);
  }

  // The read-ahead: the ENTITIES section cut into stretches, each read on
  // a thread of its own, from the first entity of the stretch as far as it
  // holds only POINT, LINE, ARC and CIRCLE entities and kinds that are
  // passed over. The reading of the file takes a stretch's entities when it
  // stands at the place where the stretch begins, and goes on where the
  // stretch stopped: the records are those of a reading in one go.
  struct Stretch {
    std::size_t Begin = 0;  // the name of its first entity
    std::size_t Limit = 0;  // where the next stretch begins, or the end of the text
    std::vector<Deferred> Entities;
    KindTally LeftOut;      // the entities it passed over that are left out
    std::uint64_t Paper = 0;  // the entities of paper space among them
    std::size_t Stop = 0;   // the name of the entity it stopped at, or the end of the text
  };

  // The place of the name of the first entity that begins at or after `from`:
  // a line "0" followed by a line that begins with a capital, which can
  // only be a value, so the "0" is a group code. The end of the text when
  // there is none.
  std::size_t NextEntityStart(std::size_t from) const {
    Cursor cur(text_);
    cur.Rewind(from);
    cur.Line();  // the rest of the line `from` falls in
    while (!cur.Ended()) {
      const std::string_view code = TrimView(cur.Line());
      const std::size_t name = cur.Position();
      if (code == "0" && name < text_.size() && text_[name] >= 'A' && text_[name] <= 'Z') return name;
    }
    return text_.size();
  }

  void ReadStretch(Stretch& s) const {
    // Room for an entity every 64 bytes, more than files hold, so that the
    // list never grows by copying into fresh memory.
    s.Entities.reserve((s.Limit - s.Begin) / 64 + 16);
    GroupReader in(text_);
    in.cur.Rewind(s.Begin);
    in.code = 0;
    while (true) {
      in.SkipUntil(0);
      const std::size_t at = in.cur.Position();
      if (in.Ended() || at >= s.Limit) {
        s.Stop = in.Ended() ? text_.size() : at;
        return;
      }
      Deferred d;
      const std::string_view name = in.cur.Item();
      if (Same(name, "POINT")) {
        ReadPointGroups(in, d);
      } else if (Same(name, "LINE")) {
        ReadLineGroups(in, d);
      } else if (Same(name, "ARC")) {
        ReadArcGroups(in, d, false);
      } else if (Same(name, "CIRCLE")) {
        ReadArcGroups(in, d, true);
      } else if (Same(name, "INSERT") || Same(name, "ENDBLK") || Same(name, "ENDSEC") || Same(name, "TRACE") ||
                 Same(name, "SOLID") || Same(name, "POLYLINE") || Same(name, "LWPOLYLINE")) {
        s.Stop = at;
        return;
      } else {
        PassOver(in, name, s.LeftOut, s.Paper, false);
        continue;
      }
      s.Entities.push_back(d);
    }
  }

  // Reads the stretches of the section from `begin`, the name of its first
  // entity, on the read's threads; nothing for a small section or one thread.
  void ReadAhead(std::size_t begin) {
    constexpr std::size_t kLeast = 1 << 16;  // bytes worth a stretch
    const std::size_t size = text_.size() - begin;
    const unsigned threads = platform::SliceThreadCount(size / kLeast, threads_, 2);
    if (threads < 2) return;
    std::vector<std::size_t> starts = {begin};
    for (unsigned k = 1; k < threads; ++k) {
      const std::size_t start = NextEntityStart(std::max(begin + size / threads * k, starts.back()));
      if (start >= text_.size()) break;
      if (start > starts.back()) starts.push_back(start);
    }
    stretches_.resize(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
      stretches_[k].Begin = starts[k];
      stretches_[k].Limit = k + 1 < starts.size() ? starts[k + 1] : text_.size();
    }
    platform::ForEachSlice(stretches_.size(), static_cast<unsigned>(stretches_.size()),
                           [this](std::size_t b, std::size_t e) {
                             for (std::size_t k = b; k < e; ++k) ReadStretch(stretches_[k]);
                           });
    std::size_t entities = 0;
    for (const Stretch& s : stretches_) entities += s.Entities.size();
    PopulateRoom(entities, threads);
  }

  // Gives the room of the next `count` records and deferred entities its
  // memory pages at once, spread over `threads` threads: the thread that
  // takes the stretches then fills pages that are there, where it would
  // otherwise wait for each new page in turn. The records of a room's
  // memory written before have their pages already.
  void PopulateRoom(std::size_t count, unsigned threads) {
    const std::size_t room = records_.capacity() - records_.size();
    count = std::min(count, room);
    if (count == 0) return;
    if (pending_.capacity() - pending_.size() < count) pending_.reserve(pending_.size() + room);
    std::size_t there = 0;
    if constexpr (requires(const RecordList& list) { list.Written(); })
      there = std::min(count, records_.Written() - std::min(records_.Written(), records_.size()));
    auto* const records = reinterpret_cast<unsigned char*>(records_.data() + records_.size() + there);
    auto* const pending = reinterpret_cast<unsigned char*>(pending_.data() + pending_.size());
    const std::size_t recordBytes = (count - there) * sizeof(EntityRecord), pendingBytes = count * sizeof(Deferred);
    platform::ForEachSlice(threads, threads, [&](std::size_t b, std::size_t e) {
      const auto part = [&](unsigned char* from, std::size_t bytes) {
        const std::size_t begin = bytes / threads * b, end = e == threads ? bytes : bytes / threads * e;
        platform::PopulatePages(from + begin, end - begin);
      };
      part(records, recordBytes);
      part(pending, pendingBytes);
    });
  }

  // At the name of an entity of the file itself: when a stretch begins
  // here, its entities are taken as the reading in one go takes them, and
  // the reading goes on where it stopped (again taking the next stretch
  // when that begins there). Stretches the reading has passed are dropped.
  void TakeStretches(GroupReader& in) {
    while (nextStretch_ < stretches_.size() && !tooLarge_) {
      Stretch& s = stretches_[nextStretch_];
      const std::size_t at = in.cur.Position();
      if (s.Begin > at) return;
      ++nextStretch_;
      if (s.Begin < at) continue;
      for (Deferred& d : s.Entities) {
        if (d.Paper) {
          ++paperSpace_;
          continue;
        }
        if (records_.size() > kDxfMaxRecords) ConvertDeferred();
        if (records_.size() > kDxfMaxRecords) {
          tooLarge_ = true;
          return;
        }
        switch (d.What) {
          case Deferred::Point: Defer(d); break;
          case Deferred::Line: TakeLine(d); break;
          case Deferred::Arc: Defer(d); break;
          case Deferred::Circle: Defer(d); break;
        }
      }
      std::vector<Deferred>().swap(s.Entities);
      leftOut_.Add(s.LeftOut);
      paperSpace_ += s.Paper;
      in.cur.Rewind(s.Stop);
      in.code = 0;
    }
  }

  // A TRACE or SOLID, given in its own coordinate system. Its outline runs
  // through the corners in the order 1, 2, 4, 3; with the third and fourth
  // corner in one place it is a triangle.
  void SolidEntity(GroupReader& in, std::string_view name) {
    double x[5] = {}, y[5] = {};
    double z = 0.0;
    bool paper = false;
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      if (code >= 10 && code <= 13) x[code - 9] = Number(v) * unit_;
      if (code >= 20 && code <= 23) y[code - 19] = Number(v) * unit_;
      if (code == 230) z = Number(v);
      if (code == 67) paper = InPaperSpace(v);
    });
    if (LeftInPaperSpace(paper)) return;
    for (int k = 1; k <= 4; ++k) PlacePoint(x[k], y[k], z < 0.0);
    auto differs = [&](int a, int b) { return x[a] != x[b] || y[a] != y[b]; };
    constexpr int kOutline[] = {1, 2, 4, 3, 1};
    bool beyond = false;
    for (int k = 0; k < 4; ++k) {
      const int a = kOutline[k], b = kOutline[k + 1];
      if (differs(a, b)) beyond = (AppendLine(x[a], y[a], x[b], y[b], false) & kBeyond) != 0 || beyond;
    }
    if (beyond) beyond_.Add(name);
  }

  // A vertex as read, placed: mirrored in X with its bulge when its
  // polyline lies in its own coordinate system seen from below, and its
  // bulge turned again when the placement mirrors.
  void PlaceVertex(Vertex& v, bool mirrored) const {
    if (mirrored) {
      v.X = -v.X;
      v.Bulge = -v.Bulge;
    }
    Place().Apply(v.X, v.Y);
    if (Place().Mirrors()) v.Bulge = -v.Bulge;
  }

  // A POLYLINE with its VERTEX entities up to SEQEND. A polyline that lacks
  // its SEQEND ends at the next entity, which is then read as usual. A 2D
  // polyline is given in its own coordinate system, a 3D polyline or a mesh
  // in world coordinates.
  void PolylineEntity(GroupReader& in) {
    int flags = 0;
    double z = 0.0;
    bool paper = false;
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      if (code == 70) flags = Flags(v);
      if (code == 230) z = Number(v);
      if (code == 67) paper = InPaperSpace(v);
    });
    constexpr int kWorldCoordinates = 8 | 16 | 64;  // 3D polyline, mesh, face set
    const bool mirrored = z < 0.0 && (flags & kWorldCoordinates) == 0;
    std::vector<Vertex>& vertices = vertices_;
    vertices.clear();
    while (!in.Ended()) {
      const bool entityStart = in.code == 0;
      const std::size_t before = in.cur.Position();
      const std::string_view name = in.cur.Item();
      if (Is(name, "VERTEX")) {
        Vertex v;
        in.NextCode();
        ReadGroups(in, [&](int code, std::string_view value) {
          switch (code) {
            case 10: v.X = Number(value) * unit_; break;
            case 20: v.Y = Number(value) * unit_; break;
            case 42: v.Bulge = Number(value); break;
            case 70: v.Flags = Flags(value); break;
            default: break;
          }
        });
        PlaceVertex(v, mirrored);
        vertices.push_back(v);
      } else if (Is(name, "SEQEND")) {
        in.NextCode();
        break;
      } else if (entityStart) {
        in.cur.Rewind(before);
        break;
      } else {
        in.NextCode();
      }
    }
    std::size_t kept = 0;
    for (const Vertex& v : vertices)
      if (v.Flags < 64 && v.Flags >= 0) vertices[kept++] = v;
    vertices.resize(kept);
    if (LeftInPaperSpace(paper)) return;
    if (Segments(vertices, flags % 2 != 0)) beyond_.Add("POLYLINE");
  }

  // A LWPOLYLINE: its vertices are its groups 10 and 20, each with the
  // bulge 42 that follows it; flag 1 closes it. Widths and elevation are
  // not kept. It lies in its own coordinate system.
  void LwPolylineEntity(GroupReader& in) {
    int flags = 0;
    double z = 0.0;
    bool paper = false;
    std::vector<Vertex>& vertices = vertices_;
    vertices.clear();
    in.NextCode();
    ReadGroups(in, [&](int code, std::string_view v) {
      switch (code) {
        case 10:
          vertices.emplace_back();
          vertices.back().X = Number(v) * unit_;
          break;
        case 20:
          if (!vertices.empty()) vertices.back().Y = Number(v) * unit_;
          break;
        case 42:
          if (!vertices.empty()) vertices.back().Bulge = Number(v);
          break;
        case 70: flags = Flags(v); break;
        case 67: paper = InPaperSpace(v); break;
        case 230: z = Number(v); break;
        default: break;
      }
    });
    if (LeftInPaperSpace(paper)) return;
    for (Vertex& v : vertices) PlaceVertex(v, z < 0.0);
    if (Segments(vertices, flags % 2 != 0)) beyond_.Add("LWPOLYLINE");
  }

  // The segments between neighbouring vertices, placed already; a closed
  // polyline's last runs from its last vertex back to the first with the
  // last vertex's bulge. A segment with a bulge is an arc, and is left out
  // under a placement that arcs cannot follow. True when a segment was
  // dropped for a value beyond what a record holds.
  bool Segments(std::vector<Vertex>& vertices, bool closed) {
    bool beyond = false;
    if (vertices.empty()) return beyond;
    if (closed) vertices.push_back(vertices.front());
    for (std::size_t k = 1; k < vertices.size(); ++k) {
      Vertex& a = vertices[k - 1];
      Vertex& b = vertices[k];
      if (!Finite(a.Bulge)) continue;
      if (a.Bulge == 0.0) {
        double length = 0.0, angle = 0.0;
        core::XYToPolar(b.X - a.X, b.Y - a.Y, length, angle);
        length = core::RoundTo(length, 4);
        if (!(length > 0.01)) continue;
        EntityRecord& r = Start(Cleared().Line);
        r.Points[1] = {static_cast<float>(core::RoundTo(a.X, 4)), static_cast<float>(core::RoundTo(a.Y, 4))};
        r.Points[3] = {static_cast<float>(core::RoundTo(b.X, 4)), static_cast<float>(core::RoundTo(b.Y, 4))};
        r.Params[1] = static_cast<float>(length);
        r.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
        const std::uint8_t how = Complete(r);
        if (how != kKept) records_.pop_back();
        beyond = beyond || (how & kBeyond) != 0;
      } else if (!Place().KeepsArcs()) {
        arcsLeftOut_ = true;
      } else {
        EntityRecord r;
        if (!(MakeBulgeSegment(r, a.X, a.Y, b.X, b.Y, a.Bulge) && Append(r)) && ValueBeyondRange(r)) beyond = true;
      }
    }
    return beyond;
  }

 public:
  // True when arcs were left out for a placement that scales X and Y
  // unequally.
  bool ArcsLeftOut() const { return arcsLeftOut_; }
  // The entities left out, by kind: those of kinds not taken, and those
  // whose values lie beyond what a record holds.
  std::vector<DxfKindCount> KindsLeftOut() const { return leftOut_.Sorted(); }
  std::vector<DxfKindCount> BeyondRange() const { return beyond_.Sorted(); }
  std::uint64_t PaperSpace() const { return paperSpace_; }
  std::uint64_t TiltedInserts() const { return tiltedInserts_; }
  std::uint64_t ClosedArcs() const { return closedArcs_; }

 private:
  std::string_view text_;
  double unit_ = 1.0;
  RecordList& records_;
  std::vector<LineType> lineTypes_;
  std::unordered_map<std::string, BlockText> blocks_;
  std::unordered_map<std::string, BlockTally> tallies_;
  std::vector<Level> levels_;
  std::deque<Placement> placements_;  // those of levels with deferred entities
  std::vector<Vertex> vertices_;
  unsigned threads_ = 0;
  std::vector<Deferred> pending_;
  std::vector<Stretch> stretches_;  // of the read-ahead
  std::size_t nextStretch_ = 0;
  int bendCount_ = 0;     // bend numbers given
  int pendingBends_ = 0;  // bend lines among the deferred entities
  std::uint64_t entries_ = 0;  // block entries admitted
  bool badValue_ = false;      // a flags group was no 16-bit number
  bool tooLarge_ = false;      // an INSERT would pass the bounds
  bool arcsLeftOut_ = false;
  std::uint64_t paperSpace_ = 0;     // entities of paper space left out
  std::uint64_t tiltedInserts_ = 0;  // INSERTs out of the part's plane left out
  std::uint64_t closedArcs_ = 0;     // arcs of more than 359 degrees kept as whole circles
  KindTally leftOut_;
  KindTally beyond_;
};

// The first and the last group of the file decide whether it is a whole
// DXF file: it opens with "0" / "SECTION" (after any 999 comments) and
// closes with "0" / "EOF".
DxfReadResult CheckFrame(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && (IsBlank(text[first]) || text[first] == '\r' || text[first] == '\n')) ++first;
  if (first == text.size()) return DxfReadResult::Empty;
  Cursor head(text);
  int code = Code(head.Line());
  std::string_view value = head.Line();
  while (code == 999 && !head.Ended()) {
    code = Code(head.Line());
    value = head.Line();
  }
  if (code != 0 || !Is(value, "SECTION")) return DxfReadResult::NotDxf;
  // The last two lines that are not empty.
  std::size_t end = text.size();
  std::string_view last[2];
  for (int k = 0; k < 2; ++k) {
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || IsBlank(text[end - 1]))) --end;
    std::size_t start = end;
    while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
    last[k] = text.substr(start, end - start);
    end = start;
  }
  if (!Is(last[0], "EOF") || Code(last[1]) != 0) return DxfReadResult::CutShort;
  return DxfReadResult::Complete;
}

}  // namespace

bool AppendDxfRecord(EntityRecord& record, std::vector<EntityRecord>& records) {
  if (!AllFinite(record)) return false;
  core::UpdateEntity(record);
  records.push_back(record);
  return true;
}

std::string DxfBlockKey(std::string_view name) {
  std::string_view key = TrimView(name);
  if (!key.empty() && key.front() == '*') key = TrimView(key.substr(1));
  return Capitals(key);
}

namespace {

template <class Records>
DxfReadResult ReadInto(std::string_view text, double unitFactor, Records& records, unsigned threads,
                       DxfReadNotes* notes) {
  records.clear();
  if (notes != nullptr) *notes = DxfReadNotes{};
  const DxfReadResult frame = CheckFrame(text);
  if (frame != DxfReadResult::Complete) return frame;
  // Room for an entity every 64 bytes, more than files hold: the pages of
  // room never filled are never touched, while a growth would copy every
  // record read so far.
  records.reserve(std::min<std::size_t>(text.size() / 64 + 16, kDxfMaxRecords + 1));
  // A room's block is left as it is: a hint for part of it would split its
  // mapping, which then could not grow in place.
  if constexpr (std::is_same_v<Records, std::vector<EntityRecord>>)
    platform::PreferLargePages(records.data() + records.size(),
                               (records.capacity() - records.size()) * sizeof(EntityRecord));
  Reader<Records> reader(text, unitFactor, records, threads);
  const DxfReadResult result = reader.Run();
  if (result != DxfReadResult::Complete) {
    records.clear();
    return result;
  }
  if (notes != nullptr) {
    notes->ArcsLeftOut = reader.ArcsLeftOut();
    notes->KindsLeftOut = reader.KindsLeftOut();
    notes->BeyondRange = reader.BeyondRange();
    notes->PaperSpace = reader.PaperSpace();
    notes->TiltedInserts = reader.TiltedInserts();
    notes->ClosedArcs = reader.ClosedArcs();
  }
  return DxfReadResult::Complete;
}

// The file at `path` read into memory in one go, then read as ReadInto.
template <class Records>
DxfReadResult ReadFileInto(const std::string& path, double unitFactor, Records& records, unsigned threads,
                           DxfReadNotes* notes) {
  records.clear();
  if (notes != nullptr) *notes = DxfReadNotes{};
  std::FILE* f = std::fopen(platform::ResolvePath(path).c_str(), "rb");
  if (f == nullptr) return DxfReadResult::Unreadable;
  // The buffer is read into as it comes from the allocator: no zeros are
  // written into it first.
  std::unique_ptr<char[]> text;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    const auto bytes = static_cast<std::size_t>(size);
    text.reset(new char[bytes + 1]);
    platform::PreferLargePages(text.get(), bytes);
    ok = std::fread(text.get(), 1, bytes, f) == bytes;
  }
  std::fclose(f);
  if (!ok) return DxfReadResult::Unreadable;
  return ReadInto(std::string_view(text.get(), static_cast<std::size_t>(size)), unitFactor, records, threads, notes);
}

// A read into `room` from index `from` on: the records it held past that
// go, and their memory, whose pages are there, is the read's first.
template <class Read>
DxfReadResult IntoRoom(workfiles::RecordRoom& room, std::size_t from, const Read& read) {
  const std::size_t held = room.size();
  if (room.size() != from) room.resize(from);
  RoomTail records(room, from, held);
  return read(records);
}

}  // namespace

DxfReadResult ReadDxfText(std::string_view text, double unitFactor, std::vector<EntityRecord>& records,
                          unsigned threads, DxfReadNotes* notes) {
  return ReadInto(text, unitFactor, records, threads, notes);
}

DxfReadResult ReadDxfText(std::string_view text, double unitFactor, workfiles::RecordRoom& room, std::size_t from,
                          unsigned threads, DxfReadNotes* notes) {
  return IntoRoom(room, from, [&](RoomTail& records) { return ReadInto(text, unitFactor, records, threads, notes); });
}

DxfReadResult ReadDxfFile(const std::string& path, double unitFactor, std::vector<EntityRecord>& records,
                          unsigned threads, DxfReadNotes* notes) {
  return ReadFileInto(path, unitFactor, records, threads, notes);
}

DxfReadResult ReadDxfFile(const std::string& path, double unitFactor, workfiles::RecordRoom& room, std::size_t from,
                          unsigned threads, DxfReadNotes* notes) {
  return IntoRoom(room, from,
                  [&](RoomTail& records) { return ReadFileInto(path, unitFactor, records, threads, notes); });
}

// Hits and punch patterns: a hit is the outline of its tool at the hit
// centre, or a small cross where no tooling is shown; line, grid and arc
// patterns draw one hit record after another. The tool-path rule shared
// with the profile drawers lives here too.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ProgramState.h"
#include "workfiles/CommandCodes.h"
#include "canvas_core/Outline.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "render/ShapeDrawers.h"
#include "canvas_core/Primitives.h"
#include "workfiles/EditSession.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "platform/CanvasDrawing.h"

using namespace core;

thread_local OutlineCacheState OutlineCache;

struct HitStampTable;

namespace {
// Counts the clearings of the program state: a thread's caches from an
// earlier count are cleared before they are used.
std::atomic<long> cacheGeneration{1};
thread_local ThreadPathPoint* threadPathPoint = nullptr;
}  // namespace

namespace {

constexpr float kNoToolingPath = -999.0f;
constexpr double kCrossHalf = 2.5;

bool ToolingShown() { return View.ShowOptions[2] != 0 || ToolingSession.WindowOpen != 0; }

// The canvas command state of the window the hit is drawn on.
struct WindowCommand {
  std::int16_t CanvasBusy;
  std::int16_t InputMode;
  std::int16_t CommandCode;
};

WindowCommand CommandOf(CanvasWindow window) {
  if (window == CanvasWindow::Tooling)
    return {ToolingSession.CanvasBusy, ToolingSession.InputMode, ToolingSession.CommandCode};
  return {MainSession.CanvasBusy, MainSession.InputMode, MainSession.CommandCode};
}

// Outlines kept at most; beyond that the cache starts again.
constexpr std::size_t kMaxCachedOutlines = 256;
// Pixels around a hit's box within which it may still colour a pixel.
constexpr double kHitMarginPixels = 4.0;

// Two descriptions of the same characters, compared eight at a time (every
// hit of a redraw compares its tool's with the cached one's).
bool SameDescription(const FixedText<64>& a, const FixedText<64>& b) {
#if defined(__SSE2__)
  // Sixteen at a time where the processor compares them so.
  const char* x = a.chars.data();
  const char* y = b.chars.data();
  __m128i same = _mm_set1_epi8(-1);
  for (int i = 0; i < 64; i += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
    same = _mm_and_si128(same, _mm_cmpeq_epi8(p, q));
  }
  return _mm_movemask_epi8(same) == 0xFFFF;
#else
  std::uint64_t diff = 0;
  for (std::size_t i = 0; i < 64; i += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.chars.data() + i, 8);
    std::memcpy(&y, b.chars.data() + i, 8);
    diff |= x ^ y;
  }
  return diff == 0;
#endif
}

// True when the cached outline is the one of this tool as the pass draws it.
bool OutlineMatches(const CachedOutline& c, const ToolingBlock& tool, bool dxf, bool mirrored) {
  const ToolingBlock& t = c.Tool;
  return t.Letter.chars[0] == tool.Letter.chars[0] && t.Sizes[1] == tool.Sizes[1] && t.Sizes[2] == tool.Sizes[2] &&
         t.Sizes[3] == tool.Sizes[3] && t.Sizes[4] == tool.Sizes[4] && t.StationNumber == tool.StationNumber &&
         t.StationType == tool.StationType && t.ToolAngle == tool.ToolAngle && t.IndexAngle == tool.IndexAngle &&
         SameDescription(t.Description, tool.Description) && c.MachineNumber == Config.MachineNumber &&
         c.ForDxf == dxf && c.Mirrored == mirrored;
}

// The box of an outline around the hit centre, the cross of a punch centre
// included.
void MeasureOutline(CachedOutline& c) {
  c.MinX = c.MinY = -kCrossHalf;
  c.MaxX = c.MaxY = kCrossHalf;
  auto take = [&c](double x, double y) {
    c.MinX = std::min(c.MinX, x);
    c.MaxX = std::max(c.MaxX, x);
    c.MinY = std::min(c.MinY, y);
    c.MaxY = std::max(c.MaxY, y);
  };
  for (int k = 1; k <= c.Count; ++k) {
    const OutlineSegment& s = c.Outline.Segments[static_cast<std::size_t>(k)];
    const auto& v = s.Values;
    if (s.Kind == 'L') {
      take(v[1], v[2]);
      take(v[3], v[4]);
    } else {
      const double r = std::fabs(static_cast<double>(v[3]));
      take(v[1] - r, v[2] - r);
      take(v[1] + r, v[2] + r);
    }
  }
}

// Lookups of an outline in the thread's cache (each may add to it and so
// move every outline it holds), and changes to the stamp tables of any
// outline (each may move the tables): a hit pass that keeps an outline and
// a table between hits takes them again only while neither has changed.
thread_local long outlineLookups = 0;
thread_local long stampTableChanges = 0;
// Outlines added to the thread's cache (each may move every outline it
// holds): a pattern's remembered outline stands while none was added.
thread_local long outlineAdds = 0;

// The outline of the record's tool from the cache, built when it is not
// there yet (with the tool turned by its tool and index angles).
CachedOutline& OutlineOf(const EntityRecord& record, bool dxf) {
  ++outlineLookups;
  auto& tools = OutlineCache.Tools;
  const bool mirrored = ArcsMirrored();
  const int last = OutlineCache.Last;
  if (last >= 0 && last < static_cast<int>(tools.size()) &&
      OutlineMatches(tools[static_cast<std::size_t>(last)], record.Tool, dxf, mirrored))
    return tools[static_cast<std::size_t>(last)];
  int found = -1;
  for (std::size_t i = 0; i < tools.size() && found < 0; ++i)
    if (OutlineMatches(tools[i], record.Tool, dxf, mirrored)) found = static_cast<int>(i);
  if (found < 0) {
    ++outlineAdds;
    if (tools.size() >= kMaxCachedOutlines) tools.clear();
    tools.emplace_back();
    CachedOutline& c = tools.back();
    CopyToolingBlock(record.Tool, c.Tool);
    c.MachineNumber = Config.MachineNumber;
    c.ForDxf = dxf;
    c.Mirrored = mirrored;
    OutlineCache.Builds++;
    // A letter without a builder, or sizes it cannot draw, leave the plus
    // sign rather than the outline of another tool.
    const double angle = NormaliseAngle(static_cast<double>(record.Tool.ToolAngle) + record.Tool.IndexAngle);
    BuildToolOutline(record, angle, c.Outline);
    c.Count = OutlineSegmentCount(c.Outline);
    MeasureOutline(c);
    found = static_cast<int>(tools.size()) - 1;
  }
  OutlineCache.Last = found;
  OutlineCache.Tool = record.Tool;  // every field, as CopyToolingBlock copies them
  return tools[static_cast<std::size_t>(found)];
}

// The view the arcs of cached outlines are prepared for: the scale width of
// the picture, the quadrant code and the sheet transform chain (the arcs
// follow from these alone, so the pictures of one scale a redraw draws its
// stretches of records into share them). A new view gets a new stamp.
struct PreparedView {
  double ScaleWidth = 0;
  std::int16_t Quadrant = 0;
  std::vector<std::int16_t> Chain;
  long Stamp = 0;
};
thread_local PreparedView preparedView;

// True when the first `used` entries of the chain are `kept`.
bool SameChain(const std::vector<std::int16_t>& kept, std::size_t used) {
  const auto& chain = SheetScan.SheetTransformChain;
  if (kept.size() != used || chain.size() < used) return false;
  for (std::size_t i = 0; i < used; ++i)
    if (kept[i] != chain[i]) return false;
  return true;
}

long ViewStampOf(const platform::CanvasDrawing& surface) {
  const std::size_t used = static_cast<std::size_t>(std::max<std::int16_t>(SheetScan.SheetTransformCount, 0)) + 1;
  const auto& chain = SheetScan.SheetTransformChain;
  const bool sameChain = SameChain(preparedView.Chain, used);
  if (preparedView.ScaleWidth != surface.ScaleWidth() || preparedView.Quadrant != Machine.Quadrant || !sameChain) {
    preparedView.ScaleWidth = surface.ScaleWidth();
    preparedView.Quadrant = Machine.Quadrant;
    preparedView.Chain.assign(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(std::min(used, chain.size())));
    preparedView.Stamp++;
  }
  return preparedView.Stamp;
}

// Works out the arcs of an outline for the view: their canvas angles and,
// for those drawn as chords, the chord corners around the centre.
void PrepareArcs(CachedOutline& c, const platform::CanvasDrawing& surface, long stamp) {
  if (c.ViewStamp == stamp) return;
  c.Arcs.assign(static_cast<std::size_t>(c.Count) + 1, CachedOutline::Arc{});
  for (int k = 1; k <= c.Count; ++k) {
    const OutlineSegment& s = c.Outline.Segments[static_cast<std::size_t>(k)];
    if (s.Kind != 'A') continue;
    CachedOutline::Arc& a = c.Arcs[static_cast<std::size_t>(k)];
    const double radius = s.Values[3];
    a.Resolved = ResolveCanvasArc(radius, s.Values[4], s.Values[5], surface.ScaleWidth());
    if (!a.Resolved.AsCircle) MakeArcChords(radius, a.Resolved.Start, a.Resolved.Sweep, surface.ScaleWidth(), a.Chords);
  }
  c.ViewStamp = stamp;
}

// What stays the same for every hit of one record: where the pass draws
// and, on the canvas, the picture, the sheet transform and the view stamp.
struct HitPass {
  CanvasWindow Window = CanvasWindow::Main;
  RenderTarget Target;
  platform::CanvasDrawing* Surface = nullptr;  // set when the pass draws on the canvas
  SheetMap Map;
  long Stamp = 0;
  // The hit record's tool as last tidied and its outline, while the hits of
  // one pattern keep the same tool: both are the same for every such hit.
  bool ToolTidied = false;
  CachedOutline* Outline = nullptr;
  // The picture's scale and size, as its pixel conversions use them.
  double Left = 0, Top = 0, ScaleWidth = 1, ScaleHeight = 1;
  int Width = 1, Height = 1;
  double PixelsPerX = 1, PixelsPerY = 1;  // Width / ScaleWidth, Height / ScaleHeight
  double Margin = 0;  // pixels around a hit's box it may still colour
  // The stamps of the outline for the hits of this pass, when it has some.
  const CachedOutline* StampsOf = nullptr;
  ::HitStampTable* Stamps = nullptr;
  // The pass draws the saved preview picture (see PreviewHits).
  bool Preview = false;
  // Set by DrawHitIn when it drew the hit as a stamp of `Stamps`.
  bool HitStamped = false;
  // The run of a pattern's hits drawn as stamps of one table (see
  // DrawPatternHit): armed after a hit of the pattern was stamped, with its
  // colour, while nothing else is drawn between its hits. What each of its
  // hits would leave but its pixels (the current point, the tool-path
  // point) is left once, for the last of them, before anything else is
  // drawn and at the end of the pattern.
  struct StampRun {
    const ::HitStampTable* Table = nullptr;  // null: not armed
    long Colour = 0;
    bool Pending = false;  // a hit of the run left its state to be set
    float X = 0, Y = 0;    // that hit's centre
    long Stamped = 0;      // hits of the run stamped, not yet counted
    // The cell and pixel of the stamp the run placed last in copy mode,
    // nothing drawn since: a hit of the run that falls in that cell and
    // pixel is the same stamp on the same pixels again, which changes none
    // of them.
    bool Repeats = false;
    std::size_t LastCell = 0;
    int LastX = 0, LastY = 0;
  } Run;
};

void FreshCaches();

// The pass of the open KeptHitPass of this thread, if any: made at its
// first hit, for its window.
struct KeptHits {
  int Depth = 0;  // scopes open
  CanvasWindow Window = CanvasWindow::Main;
  bool Made = false;
  long Generation = 0;
  HitPass Pass;  // as made, without an outline or stamps
  // The tool of the hit drawn last from the pass, with its outline and its
  // stamp table: the next hit of the same tool (every byte alike) takes
  // them again while the caches hold them where they were.
  bool Remembered = false;
  ToolingBlock Tool;
  bool Dxf = false, Mirrored = false;
  std::int16_t MachineNumber = 0;
  long Lookups = 0, TableChanges = 0;
  long Adds = 0;  // outlines added to the cache when the outline was found
  CachedOutline* Outline = nullptr;
  int OutlineIndex = -1;  // its place in the cache
  const CachedOutline* StampsOf = nullptr;
  ::HitStampTable* Stamps = nullptr;
  // The tools of the last patterns drawn from the pass whose first hit
  // armed a stamp run, each with the colour of that hit, the tool as
  // tidied, its outline and its stamp table: the first hit of a pattern of
  // the same tool (every byte alike) in that colour starts the pattern's
  // run, without the tool tidied and its outline and table looked up again,
  // while no outline was added to the cache and no table changed since.
  struct PatternTool {
    ToolingBlock Raw, Tidied;
    long Colour = 0;
    bool Dxf = false, Mirrored = false;
    std::int16_t MachineNumber = 0;
    CachedOutline* Outline = nullptr;
    ::HitStampTable* Stamps = nullptr;
  };
  static constexpr int kPatternTools = 4;
  PatternTool Patterns[kPatternTools];
  int PatternCount = 0, NextPattern = 0, LastPattern = 0;
  long PatternAdds = 0, PatternTableChanges = 0;
};

// The bits of a float.
std::uint32_t BitsOf(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The tool copied whole, every field as CopyToolingBlock copies it, with
// wide moves in place: the block's plain assignment becomes a string move,
// slow to start for its hundred bytes, and the first hit of every pattern
// copies one.
void CopyToolWide(const ToolingBlock& from, ToolingBlock& to) {
  static_assert(std::is_trivially_copyable_v<ToolingBlock>);
#if defined(__SSE2__)
  static_assert(sizeof(ToolingBlock) == 100);
  const char* s = reinterpret_cast<const char*>(&from);
  char* d = reinterpret_cast<char*>(&to);
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
  const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
  const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 64));
  const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 80));
  std::uint32_t tail = 0;
  std::memcpy(&tail, s + 96, sizeof tail);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), b);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), c);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48), e);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 64), f);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 80), g);
  std::memcpy(d + 96, &tail, sizeof tail);
#else
  to = from;
#endif
}

// True when the two tools hold the same bytes, field by field.
bool SameToolBits(const ToolingBlock& a, const ToolingBlock& b) {
#if defined(__SSE2__)
  // Every field's bytes at once: the block is its fields side by side, but
  // for one byte of padding after the description, which is left out.
  static_assert(sizeof(ToolingBlock) == 100);
  static_assert(offsetof(ToolingBlock, Description) == 3 && offsetof(ToolingBlock, Sizes) == 68 &&
                offsetof(ToolingBlock, SettingsNumber) == 96);
  constexpr int kPadding = 67;
  const char* x = reinterpret_cast<const char*>(&a);
  const char* y = reinterpret_cast<const char*>(&b);
  const auto same = [x, y](int at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + at)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + at)));
  };
  // The padding byte counts as alike.
  const __m128i padding = _mm_setr_epi8(0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  static_assert(kPadding == 64 + 3);
  const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(same(0), same(16)), _mm_and_si128(same(32), same(48))),
                                    _mm_and_si128(_mm_or_si128(same(64), padding), same(80)));
  std::uint32_t tailA = 0, tailB = 0;
  std::memcpy(&tailA, x + 96, sizeof tailA);
  std::memcpy(&tailB, y + 96, sizeof tailB);
  return _mm_movemask_epi8(all) == 0xFFFF && tailA == tailB;
#else
  const std::uint32_t numbers = (BitsOf(a.Sizes[1]) ^ BitsOf(b.Sizes[1])) | (BitsOf(a.Sizes[2]) ^ BitsOf(b.Sizes[2])) |
                                (BitsOf(a.Sizes[3]) ^ BitsOf(b.Sizes[3])) | (BitsOf(a.Sizes[4]) ^ BitsOf(b.Sizes[4])) |
                                (BitsOf(a.ToolAngle) ^ BitsOf(b.ToolAngle)) |
                                (BitsOf(a.IndexAngle) ^ BitsOf(b.IndexAngle));
  return numbers == 0 && a.Tooled == b.Tooled && a.Letter == b.Letter && a.StationNumber == b.StationNumber &&
         a.StationType == b.StationType && a.SettingsNumber == b.SettingsNumber &&
         SameDescription(a.Description, b.Description);
#endif
}
thread_local KeptHits keptHits;

HitPass MakeHitPass(CanvasWindow window);

// The pass of the open KeptHitPass for the window, as made (the caches
// fresh); null when there is none or a step redraw runs.
const HitPass* KeptPassFor(CanvasWindow window) {
  FreshCaches();
  KeptHits& k = keptHits;
  if (k.Depth == 0 || k.Window != window || MainSession.StepRedrawMode != 0) return nullptr;
  if (!k.Made || k.Generation != OutlineCache.Generation) {
    k.Pass = MakeHitPass(window);
    k.Made = true;
    k.Generation = OutlineCache.Generation;
    k.Remembered = false;
    k.PatternCount = 0;
  }
  return &k.Pass;
}

HitPass StartHits(CanvasWindow window) {
  if (const HitPass* kept = KeptPassFor(window)) return *kept;
  return MakeHitPass(window);
}

HitPass MakeHitPass(CanvasWindow window) {
  HitPass pass;
  pass.Window = window;
  pass.Target = PassTarget(window);
  if (pass.Target.Device == RenderDevice::Canvas && pass.Target.Window != nullptr) {
    pass.Surface = pass.Target.Window;
    pass.Map = CurrentSheetMap();
    pass.Stamp = ViewStampOf(*pass.Surface);
    const platform::CanvasDrawing& surface = *pass.Surface;
    pass.Left = surface.ScaleLeft();
    pass.Top = surface.ScaleTop();
    pass.ScaleWidth = surface.ScaleWidth();
    pass.ScaleHeight = surface.ScaleHeight();
    pass.Width = surface.PixelWidth();
    pass.Height = surface.PixelHeight();
    pass.PixelsPerX = pass.Width / pass.ScaleWidth;
    pass.PixelsPerY = pass.Height / pass.ScaleHeight;
    pass.Margin = kHitMarginPixels + surface.DrawWidth();
    pass.Preview = PreviewLeavesOutHits && View.BitmapRenderActive != 0 && !surface.Recording() &&
                   surface.DrawMode() == platform::kDrawCopy && MainSession.StepRedrawMode != 3;
  }
  return pass;
}

// A line in part coordinates on the pass's picture, as DrawLine draws it.
void PassLine(const HitPass& pass, double x1, double y1, double x2, double y2, int style, long colour) {
  platform::CanvasDrawing& surface = *pass.Surface;
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  pass.Map.PartToCanvas(x1, y1, cx1, cy1);
  pass.Map.PartToCanvas(x2, y2, cx2, cy2);
  surface.SetDrawStyle(style);
  surface.Line(cx1, cy1, cx2, cy2, colour);
  surface.SetDrawStyle(kLineSolid);
}

// The cross of a hit: two lines of half-length 2.5 through its centre.
void DrawCross(CanvasWindow window, float hx, float hy, long colour) {
  DrawLine(window, hx - kCrossHalf, hy, hx + kCrossHalf, hy, kLineSolid, colour);
  DrawLine(window, hx, hy - kCrossHalf, hx, hy + kCrossHalf, kLineSolid, colour);
}

void DrawCross(const HitPass& pass, float hx, float hy, long colour) {
  if (pass.Surface == nullptr) {
    DrawCross(pass.Window, hx, hy, colour);
    return;
  }
  // Both lines in one call, as PassLine draws each.
  double xy[8];
  pass.Map.PartToCanvas(hx - kCrossHalf, hy, xy[0], xy[1]);
  pass.Map.PartToCanvas(hx + kCrossHalf, hy, xy[2], xy[3]);
  pass.Map.PartToCanvas(hx, hy - kCrossHalf, xy[4], xy[5]);
  pass.Map.PartToCanvas(hx, hy + kCrossHalf, xy[6], xy[7]);
  platform::CanvasDrawing& surface = *pass.Surface;
  surface.SetDrawStyle(kLineSolid);
  surface.Lines(xy, 2, colour);
}

void PassToolPathLine(const HitPass& pass, double x, double y, long colour) {
  if (pass.Surface == nullptr) {
    DrawToolPathLine(pass.Window, x, y, colour);
    return;
  }
  if (!ToolPathLineShown(pass.Window, colour)) return;
  float px = 0, py = 0;
  if (!ToolPathPoint(pass.Window, px, py)) return;
  PassLine(pass, px, py, x, y, kLineDotted, Colours.ToolPathColour);
}

// True when nothing of a hit's outline can reach the pass's picture.
bool HitOffPicture(const HitPass& pass, const CachedOutline& c, float hx, float hy) {
  // A little more than the box, for the rounding of the hit position.
  const double slack = 1e-4 * (1.0 + std::fabs(static_cast<double>(hx)) + std::fabs(static_cast<double>(hy)));
  double ax = 0, ay = 0, bx = 0, by = 0;
  pass.Map.PartToCanvas(hx + c.MinX - slack, hy + c.MinY - slack, ax, ay);
  pass.Map.PartToCanvas(hx + c.MaxX + slack, hy + c.MaxY + slack, bx, by);
  // Pixels per unit multiplied, not divided: the test allows a margin of
  // whole pixels, far more than the rounding that changes.
  const double px1 = (ax - pass.Left) * pass.PixelsPerX;
  const double px2 = (bx - pass.Left) * pass.PixelsPerX;
  const double py1 = (ay - pass.Top) * pass.PixelsPerY;
  const double py2 = (by - pass.Top) * pass.PixelsPerY;
  if (!std::isfinite(px1 + px2 + py1 + py2)) return false;
  const double m = pass.Margin;
  return std::max(px1, px2) < -m || std::min(px1, px2) > pass.Width + m || std::max(py1, py2) < -m ||
         std::min(py1, py2) > pass.Height + m;
}

// The outline at the hit centre on the pass's picture: each line and arc as
// RenderLine and RenderArc draw them, the arcs from their prepared form.
// All of it is one colour, so the order of its pieces changes no pixel (a
// copy leaves the colour, an exclusive-or is the same in any order): the
// arcs go first and the lines and chords together after them (a picture
// that logs its primitives is given them in order).
void DrawOutlineOnPicture(const HitPass& pass, CachedOutline& c, float hx, float hy, long colour) {
  platform::CanvasDrawing& surface = *pass.Surface;
  PrepareArcs(c, surface, pass.Stamp);
  thread_local std::vector<double> lines;
  lines.clear();
  auto add = [](double x1, double y1, double x2, double y2) {
    lines.push_back(x1);
    lines.push_back(y1);
    lines.push_back(x2);
    lines.push_back(y2);
  };
  double endX = 0, endY = 0;
  bool haveEnd = false;
  surface.SetDrawStyle(kLineSolid);
  for (int k = 1; k <= c.Count; ++k) {
    const OutlineSegment& s = c.Outline.Segments[static_cast<std::size_t>(k)];
    const auto& v = s.Values;
    if (s.Kind == 'L') {
      double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
      pass.Map.PartToCanvas(v[1] + hx, v[2] + hy, cx1, cy1);
      pass.Map.PartToCanvas(v[3] + hx, v[4] + hy, cx2, cy2);
      add(cx1, cy1, cx2, cy2);
      endX = cx2, endY = cy2, haveEnd = true;
      continue;
    }
    double x = 0, y = 0;
    const float cx = v[1] + hx, cy = v[2] + hy;
    pass.Map.PartToCanvas(cx, cy, x, y);
    surface.SetFillColor(surface.BackColor());
    surface.SetFillStyle(platform::kFillTransparent);
    const CachedOutline::Arc& a = c.Arcs[static_cast<std::size_t>(k)];
    if (surface.Recording()) {
      // A picture that logs its primitives logs them in order.
      surface.Lines(lines.data(), lines.size() / 4, colour);
      lines.clear();
    }
    if (a.Resolved.MarkCentre) {
      surface.PSet(x, y, colour);
      endX = x, endY = y, haveEnd = true;
    }
    if (a.Resolved.AsCircle) {
      surface.Circle(x, y, v[3], colour);
      endX = x, endY = y, haveEnd = true;
    } else {
      const ArcChords& ch = a.Chords;
      for (int i = 1; i < ch.Count; ++i) {
        add(ch.X[i - 1] + x, ch.Y[i - 1] + y, ch.X[i] + x, ch.Y[i] + y);
        endX = ch.X[i] + x, endY = ch.Y[i] + y, haveEnd = true;
      }
    }
  }
  surface.Lines(lines.data(), lines.size() / 4, colour);
  // The current point ends where the last piece drawn in order ends.
  if (haveEnd) {
    surface.SetCurrentX(endX);
    surface.SetCurrentY(endY);
  }
}

}  // namespace

// The outline of a tool drawn whole where a hit falls well inside the
// picture: one stamp of its pixels instead of its pieces. The ends of the
// pieces (and the centres of its circles and marks) fall on the pixels of
// the hit's own position on the picture plus their offsets from it; which
// pixel an end falls on changes only where the hit's place within its
// pixel crosses a breakpoint, so every hit between the same breakpoints
// (each way) paints the same pixels around its own pixel. A hit within the
// rounding of the ends' positions (float hit coordinates) of a breakpoint,
// a hit near the picture's edge and a picture that logs its primitives are
// drawn piece by piece: the pixels come out the same either way.
struct HitStampTable {
  // What the stamps were made for.
  long View = -1;
  double ScaleHeight = 0;
  int Width = 0, Height = 0;
  double SignX = 0, SignY = 0;
  bool Exchange = false;
  long Colour = -1;
  int DrawMode = -1, DrawWidth = -1;

  bool Usable = false;
  bool HasArcs = false;
  // The ends: their offsets in pixels from the hit's position.
  std::vector<double> EndX, EndY;
  // The pieces drawn, on the ends (B unused for circles and marks).
  struct Piece {
    platform::PixelStampPiece::Kind Kind;
    int A, B;
    double Radius;
  };
  std::vector<Piece> Pieces;
  // Breakpoints within a pixel, ascending, each way.
  std::vector<double> BreakX, BreakY;
  // The cell of each of kStampBuckets equal stretches of a pixel that no
  // breakpoint falls in, -1 where one does, each way.
  std::vector<std::int16_t> BucketX, BucketY;
  // The edges of the cells within a pixel, each way: 0, the breakpoints,
  // 1 (cell c lies between edges c and c + 1).
  std::vector<double> EdgesX, EdgesY;
  std::vector<platform::PixelStampPtr> Cells;  // (BreakX + 1) x (BreakY + 1)
  std::vector<std::uint8_t> Tried;             // a cell's stamp was asked for
  std::size_t Made = 0;                        // cells with a stamp
  double ReachX = 0, ReachY = 0;  // pixels from the hit its ends may lie
  double MaxOffset = 0;           // the largest outline coordinate (mm)
  int EndSegment = 0;             // the last segment whose pieces end somewhere, 0 none
  double PixelsPerUnit = 0;       // the largest, either way
  // Worked out once for every hit: the picture's size as the tests of a
  // hit's place take it, and PixelsPerUnit / 2^22 (the same products
  // either way, a power of two being taken out exactly).
  double Right = 0, Bottom = 0;
  double EpsPerUnit = 0;
  std::size_t Rows = 1;  // cells a column: BreakY + 1
};

struct HitStamps {
  std::vector<HitStampTable> Tables;  // one a colour and setting drawn with
};

namespace {

// Outlines with more cells than this (many ends off whole pixels) are drawn
// piece by piece: the stamps a thread keeps stay a few megabytes.
constexpr std::size_t kMaxStampCells = 2048;
constexpr int kStampBuckets = 256;

// The table's pieces around a hit placed at (fx, fy) on the picture, on
// the pixels their ends fall on, added to `pieces`.
void AddPiecesAround(const HitStampTable& t, double fx, double fy, std::vector<platform::PixelStampPiece>& pieces) {
  const auto end = [&](int e, int& x, int& y) {
    x = static_cast<int>(std::floor(fx + t.EndX[static_cast<std::size_t>(e)]));
    y = static_cast<int>(std::floor(fy + t.EndY[static_cast<std::size_t>(e)]));
  };
  for (const HitStampTable::Piece& q : t.Pieces) {
    platform::PixelStampPiece piece;
    piece.kind = q.Kind;
    end(q.A, piece.X0, piece.Y0);
    end(q.B, piece.X1, piece.Y1);
    piece.Radius = q.Radius;
    pieces.push_back(piece);
  }
}

void MakeStampTable(HitStampTable& t, const HitPass& pass, const CachedOutline& c) {
  const SheetMap& map = pass.Map;
  const double kx = pass.Width / pass.ScaleWidth, ky = pass.Height / pass.ScaleHeight;
  // A part-frame offset on the picture, in pixels (the map only turns,
  // flips and moves).
  auto offset = [&](double vx, double vy, double& px, double& py) {
    const double cx = map.SignX * vx, cy = map.SignY * vy;
    px = (map.Exchange ? cy : cx) * kx;
    py = (map.Exchange ? cx : cy) * ky;
  };
  auto addEnd = [&t](double px, double py) {
    t.EndX.push_back(px);
    t.EndY.push_back(py);
    return static_cast<int>(t.EndX.size()) - 1;
  };
  std::vector<HitStampTable::Piece> lines;
  for (int k = 1; k <= c.Count; ++k) {
    const OutlineSegment& sg = c.Outline.Segments[static_cast<std::size_t>(k)];
    const auto& v = sg.Values;
    if (sg.Kind == 'L') {
      t.EndSegment = k;
      double ax = 0, ay = 0, bx = 0, by = 0;
      offset(v[1], v[2], ax, ay);
      offset(v[3], v[4], bx, by);
      lines.push_back({platform::PixelStampPiece::Line, addEnd(ax, ay), addEnd(bx, by), 0});
      t.MaxOffset = std::max({t.MaxOffset, std::fabs(static_cast<double>(v[1])), std::fabs(static_cast<double>(v[2])),
                              std::fabs(static_cast<double>(v[3])), std::fabs(static_cast<double>(v[4]))});
      continue;
    }
    t.HasArcs = true;
    double cx = 0, cy = 0;
    offset(v[1], v[2], cx, cy);
    t.MaxOffset = std::max({t.MaxOffset, std::fabs(static_cast<double>(v[1])), std::fabs(static_cast<double>(v[2]))});
    const int centre = addEnd(cx, cy);
    const CachedOutline::Arc& a = c.Arcs[static_cast<std::size_t>(k)];
    if (a.Resolved.MarkCentre || a.Resolved.AsCircle || a.Chords.Count >= 2) t.EndSegment = k;
    if (a.Resolved.MarkCentre) t.Pieces.push_back({platform::PixelStampPiece::Point, centre, centre, 0});
    if (a.Resolved.AsCircle) {
      t.Pieces.push_back({platform::PixelStampPiece::Circle, centre, centre, v[3]});
    } else {
      const ArcChords& ch = a.Chords;
      int before = -1;
      for (int i = 0; i < ch.Count; ++i) {
        const int end = addEnd(cx + ch.X[i] * kx, cy + ch.Y[i] * ky);
        if (i > 0) lines.push_back({platform::PixelStampPiece::Line, before, end, 0});
        before = end;
      }
    }
  }
  // The arcs' marks and circles go first, the lines and chords after them,
  // as the outline is drawn piece by piece.
  t.Pieces.insert(t.Pieces.end(), lines.begin(), lines.end());
  double far = 0;
  for (std::size_t i = 0; i < t.EndX.size(); ++i) far = std::max({far, std::fabs(t.EndX[i]), std::fabs(t.EndY[i])});
  // With every end on the picture no piece is cut at its edge but pixel
  // by pixel, as a stamp is.
  t.ReachX = t.ReachY = far + 2;
  t.PixelsPerUnit = std::max(std::fabs(kx), std::fabs(ky)) * std::max(std::fabs(map.SignX), std::fabs(map.SignY));
  t.Right = static_cast<double>(pass.Width);
  t.Bottom = static_cast<double>(pass.Height);
  t.EpsPerUnit = t.PixelsPerUnit * (1.0 / 4194304.0);
  auto breaks = [](const std::vector<double>& ends, std::vector<double>& out) {
    for (const double e : ends) {
      const double f = e - std::floor(e);
      if (f > 0 && f < 1) out.push_back(1 - f);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  };
  breaks(t.EndX, t.BreakX);
  breaks(t.EndY, t.BreakY);
  auto buckets = [](const std::vector<double>& br, std::vector<std::int16_t>& out) {
    out.assign(kStampBuckets, -1);
    for (int b = 0; b < kStampBuckets; ++b) {
      const double lo = static_cast<double>(b) / kStampBuckets, hi = static_cast<double>(b + 1) / kStampBuckets;
      std::size_t below = 0;
      bool inside = false;
      for (const double x : br) {
        if (x < lo) ++below;
        if (x >= lo && x <= hi) inside = true;
      }
      if (!inside) out[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(below);
    }
  };
  buckets(t.BreakX, t.BucketX);
  buckets(t.BreakY, t.BucketY);
  auto edges = [](const std::vector<double>& br, std::vector<double>& out) {
    out.assign(1, 0.0);
    out.insert(out.end(), br.begin(), br.end());
    out.push_back(1.0);
  };
  edges(t.BreakX, t.EdgesX);
  edges(t.BreakY, t.EdgesY);
  t.Rows = t.BreakY.size() + 1;
  const std::size_t cells = (t.BreakX.size() + 1) * (t.BreakY.size() + 1);
  t.Usable = !t.Pieces.empty() && cells <= kMaxStampCells && std::isfinite(far + t.PixelsPerUnit);
  if (t.Usable) {
    t.Cells.assign(cells, nullptr);
    t.Tried.assign(cells, 0);
  }
}

// The table of the outline for the pass's view and settings, made when
// missing.
HitStampTable* StampTableOf(HitPass& pass, CachedOutline& c, long colour) {
  const platform::CanvasDrawing& surface = *pass.Surface;
  HitStampTable* t = pass.StampsOf == &c ? pass.Stamps : nullptr;
  auto matches = [&](const HitStampTable& x) {
    return x.View == pass.Stamp && x.Colour == colour && x.DrawMode == surface.DrawMode() &&
           x.DrawWidth == surface.DrawWidth() && x.ScaleHeight == pass.ScaleHeight && x.Width == pass.Width &&
           x.Height == pass.Height && x.SignX == pass.Map.SignX && x.SignY == pass.Map.SignY &&
           x.Exchange == pass.Map.Exchange;
  };
  // The pass keeps its view and picture: of the table it found last only
  // the settings that may change between hits are compared.
  if (t != nullptr && t->Colour == colour && t->DrawMode == surface.DrawMode() && t->DrawWidth == surface.DrawWidth())
    return t;
  if (!c.Stamps) {
    c.Stamps = std::make_shared<HitStamps>();
    ++stampTableChanges;
  }
  std::vector<HitStampTable>& tables = c.Stamps->Tables;
  t = nullptr;
  for (HitStampTable& x : tables)
    if (matches(x)) t = &x;
  if (t == nullptr) {
    ++stampTableChanges;
    // Tables of another view are of no more use; a few colours are kept.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const HitStampTable& x) { return x.View != pass.Stamp; }),
                 tables.end());
    if (tables.size() >= 4) tables.clear();
    tables.emplace_back();
    t = &tables.back();
    t->View = pass.Stamp;
    t->ScaleHeight = pass.ScaleHeight;
    t->Width = pass.Width;
    t->Height = pass.Height;
    t->SignX = pass.Map.SignX;
    t->SignY = pass.Map.SignY;
    t->Exchange = pass.Map.Exchange;
    t->Colour = colour;
    t->DrawMode = surface.DrawMode();
    t->DrawWidth = surface.DrawWidth();
    MakeStampTable(*t, pass, c);
  }
  pass.StampsOf = &c;
  pass.Stamps = t;
  return t;
}

// The cell of `f` (a place within a pixel) among the breakpoints, its
// buckets given by their first; false when it lies within `eps` of one of
// them or of the pixel's edges. `below` is 1 - eps and `bucketEps` eps x
// kStampBuckets, worked out once for both ways.
[[gnu::always_inline]] inline bool CellOf(const std::vector<double>& breaks, const std::int16_t* buckets, double f,
                                          double eps, double below, double bucketEps, std::size_t& cell) {
  if (!(f > eps && f < below)) return false;
  // Most places lie in a stretch of the pixel no breakpoint falls in, away
  // from its ends. The place is scaled by kStampBuckets, a power of two:
  // the scaled place, its bucket and its place within the bucket (r) are
  // exact, and r > eps x kStampBuckets and 1 - r > eps x kStampBuckets
  // are the place's distances from the bucket's ends exceeding eps.
  const double g = f * kStampBuckets;
  const int b = static_cast<int>(g);
  if (b >= 0 && b < kStampBuckets) {
    const std::int16_t c = buckets[b];
    const double r = g - static_cast<double>(b);
    if (c >= 0 && r > bucketEps && 1.0 - r > bucketEps) {
      cell = static_cast<std::size_t>(c);
      return true;
    }
  }
  std::size_t i = 0;
  while (i < breaks.size() && breaks[i] <= f) ++i;
  if (i > 0 && f - breaks[i - 1] <= eps) return false;
  if (i < breaks.size() && breaks[i] - f <= eps) return false;
  cell = i;
  return true;
}

// The pixel of place `p` along an axis and its cell, as CellOf finds
// them, without a branch: false unless `p` lies `reach` or more within the
// picture's `size` and its place within its pixel lies in a bucket no
// breakpoint falls in, more than `eps` from the edges of its cell
// (`edges`: see HitStampTable::EdgesX).
[[gnu::always_inline]] inline bool FastAxis(double p, double reach, double size, const std::int16_t* buckets,
                                            const double* edges, double eps, int& pixel, std::size_t& cell) {
  const bool inside = (p - reach >= 0) & (p + reach < size);
  // Off the picture (or not a number) a place within it is worked on
  // instead, its result left out.
  const double q = inside ? p : 0.0;
  pixel = static_cast<int>(q);
  const double f = q - static_cast<double>(pixel);
  // f lies in [0, 1): its bucket is one of them.
  const int c = buckets[static_cast<int>(f * kStampBuckets)];
  const int at = c < 0 ? 0 : c;
  cell = static_cast<std::size_t>(at);
  return inside & (c >= 0) & (f - edges[at] > eps) & (edges[at + 1] - f > eps);
}

// Where a hit at (hx, hy) falls for the table: the pixel of its origin on
// the picture, its place within that pixel and its cell; false when it is
// drawn piece by piece (too near the picture's edge or a breakpoint).
struct StampPlace {
  int X = 0, Y = 0;
  double Fx = 0, Fy = 0;
  std::size_t Cell = 0;
};
[[gnu::always_inline]] inline bool PlaceOfHit(const HitPass& pass, const HitStampTable& t, float hx, float hy,
                                              StampPlace& at) {
  double ccx = 0, ccy = 0;
  pass.Map.PartToCanvas(hx, hy, ccx, ccy);
  // Within the rounding the margins below allow of the picture's own
  // conversion.
  const double px = (ccx - pass.Left) * pass.PixelsPerX;
  const double py = (ccy - pass.Top) * pass.PixelsPerY;
  if (!(px - t.ReachX >= 0 && px + t.ReachX < t.Right && py - t.ReachY >= 0 && py + t.ReachY < t.Bottom))
    return false;
  // Both lie within the picture here (at least ReachX, ReachY from its
  // edges), so their whole part is their floor.
  at.X = static_cast<int>(px);
  at.Y = static_cast<int>(py);
  const double ox = static_cast<double>(at.X), oy = static_cast<double>(at.Y);
  at.Fx = px - ox;
  at.Fy = py - oy;
  // How far an end may lie from where the offsets put it: the rounding of
  // its part coordinates to float, then of the doubles after.
  const double eps =
      (std::max(std::fabs(static_cast<double>(hx)), std::fabs(static_cast<double>(hy))) + t.MaxOffset) * t.EpsPerUnit +
      1e-7;
  const double below = 1 - eps, bucketEps = eps * kStampBuckets;
  std::size_t cx = 0, cy = 0;
  if (!CellOf(t.BreakX, t.BucketX.data(), at.Fx, eps, below, bucketEps, cx) ||
      !CellOf(t.BreakY, t.BucketY.data(), at.Fy, eps, below, bucketEps, cy))
    return false;
  at.Cell = cx * t.Rows + cy;
  return true;
}

// Leaves the picture's current point where the last piece of the outline
// at (hx, hy) drawn in order ends, as drawing its pieces does.
void StampEnd(const HitPass& pass, const CachedOutline& c, const HitStampTable& t, float hx, float hy) {
  if (t.EndSegment < 1) return;
  const OutlineSegment& last = c.Outline.Segments[static_cast<std::size_t>(t.EndSegment)];
  const auto& v = last.Values;
  double endX = 0, endY = 0;
  if (last.Kind == 'L') {
    pass.Map.PartToCanvas(v[3] + hx, v[4] + hy, endX, endY);
  } else {
    const float acx = v[1] + hx, acy = v[2] + hy;
    pass.Map.PartToCanvas(acx, acy, endX, endY);
    const CachedOutline::Arc& a = c.Arcs[static_cast<std::size_t>(t.EndSegment)];
    if (!a.Resolved.AsCircle && a.Chords.Count >= 2) {
      endX = a.Chords.X[a.Chords.Count - 1] + endX;
      endY = a.Chords.Y[a.Chords.Count - 1] + endY;
    }
  }
  pass.Surface->SetCurrentX(endX);
  pass.Surface->SetCurrentY(endY);
}

// Draws the hit's outline as one stamp; false when it is to be drawn piece
// by piece (see HitStampTable). The picture's settings and its current
// point are left as drawing the pieces leaves them.
bool StampHit(HitPass& pass, CachedOutline& c, float hx, float hy, long colour) {
  platform::CanvasDrawing& surface = *pass.Surface;
  if (c.Count < 1) return false;
  PrepareArcs(c, surface, pass.Stamp);
  HitStampTable& t = *StampTableOf(pass, c, colour);
  if (!t.Usable) return false;
  StampPlace at;
  if (!PlaceOfHit(pass, t, hx, hy, at)) return false;
  const std::size_t cell = at.Cell;
  if (!t.Tried[cell]) {
    t.Tried[cell] = 1;
    // The pieces here, on the pixels their ends fall on around the hit's.
    std::vector<platform::PixelStampPiece> pieces;
    pieces.reserve(t.Pieces.size());
    AddPiecesAround(t, at.Fx, at.Fy, pieces);
    surface.SetDrawStyle(kLineSolid);
    if (t.HasArcs) {
      surface.SetFillColor(surface.BackColor());
      surface.SetFillStyle(platform::kFillTransparent);
    }
    t.Cells[cell] = surface.MakePixelStamp(pieces, colour);
    if (!t.Cells[cell]) t.Usable = false;  // these settings are drawn piece by piece
    else ++t.Made;
  }
  const platform::PixelStampPtr& stamp = t.Cells[cell];
  if (!stamp) return false;
  surface.SetDrawStyle(kLineSolid);
  if (t.HasArcs) {
    surface.SetFillColor(surface.BackColor());
    surface.SetFillStyle(platform::kFillTransparent);
  }
  surface.PlacePixelStamp(stamp, at.X, at.Y);
  OutlineCache.Stamped++;
  StampEnd(pass, c, t, hx, hy);
  return true;
}

// First and last hits stand out only in the normal tooling colour of a
// pattern drawn as its own type.
bool HighlightEnds(bool ownType, long colour) {
  return ownType && View.ShowOptions[5] != 0 && colour == Colours.PunchToolingColour;
}

void DrawHitIn(HitPass& pass, const EntityRecord& record, long colour);

// Leaves what the hits of the pass's stamp run drawn since it was last
// finished would each have left but their pixels: the picture's current
// point and the tool-path point where its last hit leaves them.
void FinishRun(HitPass& pass) {
  HitPass::StampRun& run = pass.Run;
  if (!run.Pending) return;
  run.Pending = false;
  OutlineCache.Stamped += run.Stamped;
  run.Stamped = 0;
  StampEnd(pass, *pass.Outline, *run.Table, run.X, run.Y);
  if (MainSession.StepRedrawGo != 0) MainSession.StepRedrawGo = 0;
  MoveToolPathPoint(pass.Window, run.X, run.Y);
}

// Finishes the pass's stamp run when the pattern ends.
class RunFinisher {
 public:
  explicit RunFinisher(HitPass& pass) : pass_(pass) {}
  ~RunFinisher() { FinishRun(pass_); }
  RunFinisher(const RunFinisher&) = delete;
  RunFinisher& operator=(const RunFinisher&) = delete;

 private:
  HitPass& pass_;
};

// A hit of the pass's armed stamp run at (hx, hy), drawn as the stamp of
// its cell as StampHit draws it: the run's table stands and the picture's
// settings are those the hit before left. False when the hit is to be
// drawn as a hit on its own (its cell has no stamp yet or it is drawn
// piece by piece).
//
// A hit in the cell and pixel of the stamp the run placed last (in copy
// mode, nothing drawn since) would place that stamp there again, which
// changes no pixel: it is counted as stamped without being placed. On a
// drawing seen from afar most hits of a pattern fall so.
[[gnu::always_inline]] inline bool RunHit(HitPass& pass, float hx, float hy) {
  HitPass::StampRun& run = pass.Run;
  const HitStampTable& t = *run.Table;
  StampPlace at;
  if (!PlaceOfHit(pass, t, hx, hy, at)) return false;
  if (!(run.Repeats && at.Cell == run.LastCell && at.X == run.LastX && at.Y == run.LastY)) {
    const platform::PixelStampPtr& stamp = t.Cells[at.Cell];
    if (!stamp) return false;  // a cell not tried yet, or drawn piece by piece
    pass.Surface->PlacePixelStamp(stamp, at.X, at.Y);
    run.Repeats = t.DrawMode == platform::kDrawCopy;
    run.LastCell = at.Cell;
    run.LastX = at.X;
    run.LastY = at.Y;
  }
  run.Stamped++;
  run.Pending = true;
  run.X = hx;
  run.Y = hy;
  return true;
}

// True when a hit of the pattern drawn after one the pass stamped in
// `colour` draws nothing but its stamp: no tool-path line to it, no centre
// cross over it, no step redraw stop after it.
bool RunsOnStamps(const HitPass& pass, long colour) {
  return !ToolPathLineShown(pass.Window, colour) && !(View.ShowOptions[3] != 0 && View.BitmapRenderActive == 0) &&
         MainSession.StepRedrawMode != 3;
}

// A hit of a pattern: its tooling block tidied as the entity update tidies
// it (the hit's derived points are not drawn, so they are not worked out).
// With `sameTool` the hit's tool is the one of the hit before, already
// tidied (tidying twice changes nothing). Within a pattern nothing is drawn
// between its hits and nothing reads the current point or the tool-path
// point: after a hit of the pattern stamped in its colour, the next hits of
// that tool and colour that fall in cells with stamps are placed as stamps
// alone (see HitPass::StampRun).
//
// Set when a pattern's hit record had its tooling blocks tidied since the
// thread's kept hit record was last lent (see PatternHitRecord): its
// pierce block is given the blank's again.
thread_local bool patternHitTidied = false;

// The hit drawn on its own (DrawHitIn), the pass's stamp run finished
// first and armed again after it; kept out of line, as most hits of a
// pattern are placed by the run.
[[gnu::noinline]] void DrawPatternHitOnItsOwn(HitPass& pass, EntityRecord& hit, long colour, bool sameTool) {
  if (!sameTool || !pass.ToolTidied) {
    FinishRun(pass);
    pass.Run.Table = nullptr;
    UpdateToolingBlocks(hit);
    patternHitTidied = true;
    pass.ToolTidied = true;
    pass.Outline = nullptr;
  }
  FinishRun(pass);
  DrawHitIn(pass, hit, colour);
  pass.Run.Table = nullptr;
  pass.Run.Repeats = false;
  if (pass.HitStamped && RunsOnStamps(pass, colour)) {
    pass.Run.Table = pass.Stamps;
    pass.Run.Colour = colour;
  }
}

// The hit placed by the pass's armed stamp run, or drawn on its own.
[[gnu::always_inline]] inline void DrawPatternHit(HitPass& pass, EntityRecord& hit, long colour,
                                                  bool sameTool = true) {
  if (sameTool && pass.ToolTidied && pass.Run.Table != nullptr && colour == pass.Run.Colour &&
      RunHit(pass, hit.Points[4].X, hit.Points[4].Y))
    return;
  DrawPatternHitOnItsOwn(pass, hit, colour, sameTool);
}

// After the first hit of a pattern was offered to the stamp run armed for
// it from the remembered tools: `placed`, the picture's settings are left
// as its stamp leaves them (see StampHit); else the hit is drawn on its
// own, its tool tidied and its outline found.
void FirstHitsRun(HitPass& pass, EntityRecord& hit, long colour, bool placed) {
  if (placed) {
    platform::CanvasDrawing& surface = *pass.Surface;
    surface.SetDrawStyle(kLineSolid);
    if (pass.Run.Table->HasArcs) {
      surface.SetFillColor(surface.BackColor());
      surface.SetFillStyle(platform::kFillTransparent);
    }
    return;
  }
  pass.Run.Table = nullptr;
  DrawPatternHitOnItsOwn(pass, hit, colour, true);
}

// The pass is the kept pass of its window (see StartHits), as made.
bool IsKeptPass(const HitPass& pass) {
  const KeptHits& k = keptHits;
  return k.Depth > 0 && k.Made && k.Window == pass.Window && MainSession.StepRedrawMode == 0 &&
         k.Generation == OutlineCache.Generation && pass.Surface != nullptr && pass.Surface == k.Pass.Surface &&
         pass.Stamp == k.Pass.Stamp;
}

// The first hit of a pattern whose tool does not turn with its hits, in
// `colour`, its tool as the pattern gives it: placed by a stamp run armed
// from the kept pass's remembered tools (see KeptHits::PatternTool) when one
// fits, as drawing it on its own and arming the run after it leaves it;
// else drawn as DrawPatternHit draws it, and its tool remembered when the
// run was armed after it.
//
// With `runs`, a run armed so is handed back to the caller to place the hit
// and those after it (true), as the run after a hit drawn on its own would;
// it finishes with FirstHitsRun.
bool DrawFirstPatternHit(HitPass& pass, EntityRecord& hit, long colour, bool runs = false) {
  KeptHits& k = keptHits;
  const bool kept = !pass.Preview && IsKeptPass(pass);
  if (kept && k.PatternCount > 0 && (k.PatternAdds != outlineAdds || k.PatternTableChanges != stampTableChanges))
    k.PatternCount = 0;
  if (kept && k.PatternCount > 0 && !pass.Surface->Recording()) {
    const bool dxf = View.DxfExportActive != 0, mirrored = ArcsMirrored();
    platform::CanvasDrawing& surface = *pass.Surface;
    // The entry matched last first: patterns of one tool follow one another.
    for (int n = 0; n < k.PatternCount; ++n) {
      int e = k.LastPattern + n;  // modulo the count, without a division
      while (e >= k.PatternCount) e -= k.PatternCount;
      KeptHits::PatternTool& p = k.Patterns[e];
      if (p.Colour != colour || p.Dxf != dxf || p.Mirrored != mirrored || p.MachineNumber != Config.MachineNumber ||
          !SameToolBits(p.Raw, hit.Tool))
        continue;
      const HitStampTable& t = *p.Stamps;
      if (!t.Usable || t.Colour != colour || t.DrawMode != surface.DrawMode() || t.DrawWidth != surface.DrawWidth() ||
          p.Outline->ViewStamp != pass.Stamp || !ToolingShown() || !RunsOnStamps(pass, colour))
        break;
      k.LastPattern = e;
      // The tool tidied and its outline looked up, as the hit drawn on its
      // own would leave them.
      CopyToolWide(p.Tidied, hit.Tool);
      ++outlineLookups;
      OutlineCache.Last = static_cast<int>(p.Outline - OutlineCache.Tools.data());
      CopyToolWide(p.Tidied, OutlineCache.Tool);
      pass.ToolTidied = true;
      pass.Outline = p.Outline;
      pass.StampsOf = p.Outline;
      pass.Stamps = p.Stamps;
      pass.Run.Table = p.Stamps;
      pass.Run.Colour = colour;
      pass.Run.Repeats = false;
      if (runs) return true;
      FirstHitsRun(pass, hit, colour, RunHit(pass, hit.Points[4].X, hit.Points[4].Y));
      return false;
    }
  }
  ToolingBlock raw;
  if (kept) CopyToolingBlock(hit.Tool, raw);
  DrawPatternHit(pass, hit, colour);
  if (!kept || pass.Run.Table == nullptr || pass.Run.Colour != colour || pass.Outline == nullptr ||
      pass.Stamps != pass.Run.Table || pass.StampsOf != pass.Outline)
    return false;
  if (k.PatternCount > 0 && (k.PatternAdds != outlineAdds || k.PatternTableChanges != stampTableChanges))
    k.PatternCount = 0;
  KeptHits::PatternTool* slot = nullptr;
  for (int e = 0; e < k.PatternCount && slot == nullptr; ++e)
    if (k.Patterns[e].Colour == colour && SameToolBits(k.Patterns[e].Raw, raw)) slot = &k.Patterns[e];
  if (slot == nullptr) {
    if (k.PatternCount < KeptHits::kPatternTools) {
      slot = &k.Patterns[k.PatternCount++];
    } else {
      slot = &k.Patterns[k.NextPattern];
      k.NextPattern = (k.NextPattern + 1) % KeptHits::kPatternTools;
    }
  }
  CopyToolingBlock(raw, slot->Raw);
  CopyToolingBlock(hit.Tool, slot->Tidied);
  slot->Colour = colour;
  slot->Dxf = View.DxfExportActive != 0;
  slot->Mirrored = ArcsMirrored();
  slot->MachineNumber = Config.MachineNumber;
  slot->Outline = pass.Outline;
  slot->Stamps = pass.Stamps;
  k.PatternAdds = outlineAdds;
  k.PatternTableChanges = stampTableChanges;
  return false;
}

// Hits i to last of a pattern (each of the colour of the pass's armed
// stamp run), hit j at the place `next(j, hx, hy)` gives, placed by the run
// as RunHit places them, with what RunHit reads of the pass and its table
// held here for the whole stretch. Returns the number of the first hit the
// run does not place, left at hit.Points[4] to be drawn on its own, or
// last + 1 with hit.Points[4] at hit last.
//
// The hits are taken a stretch at a time: their places first, then for
// each its pixel and cell, the stamps to place (those that are not the
// stamp placed just before on the same pixels) gathered without a branch
// on whether they repeat, then placed together. `fixedX` (`fixedY`): the
// part coordinate the picture's x (y) follows is the same for every hit
// (a line along the other axis), so its pixel and cell are worked out
// once a stretch, against the largest of the stretch's margins of
// rounding: a place that passes the test of the largest passes each hit's.
template <class Next>
//
// `monotone`: each coordinate of the hits only grows or only shrinks from
// one hit to the next (a line), so that the largest of them is that of the
// stretch's first or last hit.
[[gnu::always_inline]] inline int PlaceRunOfHits(HitPass& pass, EntityRecord& hit, int i, int last, Next next,
                                                 bool fixedX = false, bool fixedY = false, bool monotone = false) {
  HitPass::StampRun& run = pass.Run;
  const HitStampTable& t = *run.Table;
  const SheetMap map = pass.Map;
  const double left = pass.Left, top = pass.Top, perX = pass.PixelsPerX, perY = pass.PixelsPerY;
  const double reachX = t.ReachX, reachY = t.ReachY, right = t.Right, bottom = t.Bottom;
  const double maxOffset = t.MaxOffset, epsPerUnit = t.EpsPerUnit;
  const std::int16_t* bucketX = t.BucketX.data();
  const std::int16_t* bucketY = t.BucketY.data();
  const double* edgesX = t.EdgesX.data();
  const double* edgesY = t.EdgesY.data();
  // An axis without breakpoints has one cell: a place away from the
  // pixel's edges is in it.
  const bool oneX = t.BreakX.empty(), oneY = t.BreakY.empty();
  const std::size_t rows = t.Rows;
  const platform::PixelStampPtr* cells = t.Cells.data();
  const bool copy = t.DrawMode == platform::kDrawCopy;
  platform::CanvasDrawing& surface = *pass.Surface;
  bool repeats = run.Repeats;
  std::size_t lastCell = run.LastCell;
  int lastX = run.LastX, lastY = run.LastY;
  float hx = hit.Points[4].X, hy = hit.Points[4].Y;
  float placedX = run.X, placedY = run.Y;
  long stamped = 0;
  // The pixel of an axis and its cell, or false (see PlaceOfHit).
  const auto axis = [](double p, double reach, double size, const std::vector<double>& breaks,
                       const std::int16_t* buckets, bool one, double eps, int& pixel, std::size_t& cell) {
    if (!(p - reach >= 0 && p + reach < size)) return false;
    pixel = static_cast<int>(p);
    const double f = p - static_cast<double>(pixel);
    const double below = 1 - eps;
    if (one) {
      cell = 0;
      return f > eps && f < below;
    }
    return CellOf(breaks, buckets, f, eps, below, eps * kStampBuckets, cell);
  };
  constexpr int kStretch = 32;
  float placesX[kStretch], placesY[kStretch];
  platform::CanvasDrawing::PixelStampPlacing placings[kStretch];
  int j = i;
  bool stopped = false;
  while (j <= last && !stopped) {
    const int count = std::min(kStretch, last - j + 1);
    const auto largest = [&](int q) {
      return std::max(std::fabs(static_cast<double>(placesX[q])), std::fabs(static_cast<double>(placesY[q])));
    };
    double far = 0;
    if (monotone) {
      for (int k = 0; k < count; ++k) {
        next(j + k, hx, hy);
        placesX[k] = hx;
        placesY[k] = hy;
      }
      far = std::max(largest(0), largest(count - 1));
    } else {
      for (int k = 0; k < count; ++k) {
        next(j + k, hx, hy);
        placesX[k] = hx;
        placesY[k] = hy;
        far = std::max(far, largest(k));
      }
    }
    // The axes that stay, worked out for the stretch's first hit.
    bool stayX = false, stayY = false;
    int fixedPixelX = 0, fixedPixelY = 0;
    std::size_t fixedCellX = 0, fixedCellY = 0;
    const double epsFar = (far + maxOffset) * epsPerUnit + 1e-7;
    if (fixedX || fixedY) {
      double ccx = 0, ccy = 0;
      map.PartToCanvas(placesX[0], placesY[0], ccx, ccy);
      if (fixedX)
        stayX = axis((ccx - left) * perX, reachX, right, t.BreakX, bucketX, oneX, epsFar, fixedPixelX, fixedCellX);
      if (fixedY)
        stayY = axis((ccy - top) * perY, reachY, bottom, t.BreakY, bucketY, oneY, epsFar, fixedPixelY, fixedCellY);
    }
    int placing = 0, k = 0;
    // Each hit's pixel and cell, each way that does not stay: first against
    // the stretch's largest margin of rounding through the buckets, with no
    // branch but on a hit that fails it (near a breakpoint, a bucket's
    // breakpoint or the picture's edge), which is worked out again against
    // its own margin as PlaceOfHit works it out, and ends the run where that
    // fails too. A stamp is placed where the pixel or cell is not that of
    // the hit before (in copy drawing: the same stamp on the same pixels
    // again changes none of them), gathered without a branch on whether it
    // is; a cell not tried yet, or drawn piece by piece, ends the run.
    const auto walk = [&](auto doX, auto doY) {
      for (; k < count; ++k) {
        const float x0 = placesX[k], y0 = placesY[k];
        double ccx = 0, ccy = 0;
        map.PartToCanvas(x0, y0, ccx, ccy);
        int x = fixedPixelX, y = fixedPixelY;
        std::size_t cx = fixedCellX, cy = fixedCellY;
        bool clear = true;
        if constexpr (decltype(doX)::value) clear &= FastAxis((ccx - left) * perX, reachX, right, bucketX, edgesX, epsFar, x, cx);
        if constexpr (decltype(doY)::value) clear &= FastAxis((ccy - top) * perY, reachY, bottom, bucketY, edgesY, epsFar, y, cy);
        if (!clear) [[unlikely]] {
          const double eps =
              (std::max(std::fabs(static_cast<double>(x0)), std::fabs(static_cast<double>(y0))) + maxOffset) *
                  epsPerUnit +
              1e-7;
          if (decltype(doX)::value && !axis((ccx - left) * perX, reachX, right, t.BreakX, bucketX, oneX, eps, x, cx)) break;
          if (decltype(doY)::value && !axis((ccy - top) * perY, reachY, bottom, t.BreakY, bucketY, oneY, eps, y, cy)) break;
        }
        const std::size_t cell = cx * rows + cy;
        const bool places = !repeats | (cell != lastCell) | (x != lastX) | (y != lastY);
        if (places & (cells[cell] == nullptr)) [[unlikely]] break;
        placings[placing] = {&cells[cell], x, y};
        placing += places ? 1 : 0;
        repeats = copy;
        lastCell = cell;
        lastX = x;
        lastY = y;
      }
    };
    if (stayX && stayY) {
      walk(std::false_type{}, std::false_type{});
    } else if (stayX) {
      walk(std::false_type{}, std::true_type{});
    } else if (stayY) {
      walk(std::true_type{}, std::false_type{});
    } else {
      walk(std::true_type{}, std::true_type{});
    }
    surface.PlacePixelStamps(placings, static_cast<std::size_t>(placing));
    if (k > 0) {
      stamped += k;
      placedX = placesX[k - 1];
      placedY = placesY[k - 1];
    }
    j += k;
    if (k < count) {
      stopped = true;
      hx = placesX[k];
      hy = placesY[k];
    }
  }
  hit.Points[4].X = hx;
  hit.Points[4].Y = hy;
  run.Repeats = repeats;
  run.LastCell = lastCell;
  run.LastX = lastX;
  run.LastY = lastY;
  if (stamped > 0) {
    run.Stamped += stamped;
    run.Pending = true;
    run.X = placedX;
    run.Y = placedY;
  }
  return j;
}

// A stretch of a pattern's hits in copy drawing, all of them placed as one
// stamp: the stamps of its hits, each in the cell its place falls in,
// gathered into one. The hits lie at fixed offsets from a base place (the
// pattern's first hit of the stretch, or its centre), so that which pixel
// and cell each of them falls in, relative to the base's pixel, changes
// only where the base's place within its pixel crosses a breakpoint of
// some hit: the breakpoints of each hit (its pixel's edges and its cell
// edges) moved back by its offset. Between two such breakpoints each way
// (by a margin for the rounding of every hit's place and of the float
// positions the pattern adds up) every hit is the stamp of its cell on the
// pixels of the base's plus its own offset, so the pattern leaves the
// pixels of the stamp of every hit in turn: in copy drawing the pixels the
// pieces of all of them, drawn in turn, leave. A stretch whose base falls
// too near a breakpoint or the picture's edge has its hits placed one by
// one.
struct PatternStamps {
  // What it was made for: the hits' table as it stood, the kind of
  // pattern and its hits' offsets from the base, in part units.
  const HitStampTable* Table = nullptr;
  long TableChanges = -1;
  int Kind = 0;  // 1 a line, 2 an arc
  int Count = 0;
  double StepX = 0, StepY = 0;         // a line's step
  std::vector<double> PartX, PartY;    // an arc's offsets
  // The thread's arc offsets they were taken from (see ArcHitOffsets), 0
  // none, and the first of them.
  long OffsetsMade = 0;
  int OffsetsFrom = 0;
  // Each hit's offset from the base, in pixels, and the largest of a hit
  // in part units.
  std::vector<double> DX, DY;
  double Extent = 0;
  double ReachX = 0, ReachY = 0;  // pixels from the base the stamps may reach
  // The edges of the cells of the base's place within its pixel, each way:
  // 0, the breakpoints, 1.
  std::vector<double> EdgesX, EdgesY;
  // For each of kStampBuckets equal stretches of a pixel, the first edge
  // above its start, each way.
  std::vector<std::uint16_t> FirstX, FirstY;
  std::size_t Rows = 1;  // cells a column
  struct Cell {
    bool Tried = false;
    platform::PixelStampPtr Stamp;  // null: the hits are placed one by one
    // The last hit's pixel from the base's and its cell.
    int LastX = 0, LastY = 0;
    std::size_t LastCell = 0;
  };
  std::vector<Cell> Cells;
  bool Usable = false;
};

// Patterns with more cells than this are placed hit by hit.
constexpr std::size_t kMaxPatternCells = 4096;
// Patterns whose hits lie further apart than this (pixels), or whose
// tool's outline reaches further than half of it, are placed hit by hit.
constexpr double kPatternMostPixels = 16;
constexpr int kKeptPatternStamps = 16;
thread_local std::vector<PatternStamps> patternStamps;
thread_local int nextPatternStamps = 0;
thread_local std::size_t lastPatternStamps = 0;
thread_local PatternStamps patternCandidate;  // the pattern last asked for and not found

// The place of `v` within its whole unit, in [0, 1).
double FractionOf(double v) { return v - std::floor(v); }

// Works out the offsets, edges and cells of a pattern's stamps for the
// table's hits at part offsets (ox[j], oy[j]) from the base.
void MakePatternStamps(PatternStamps& p, const HitPass& pass, const HitStampTable& t, const double* ox,
                       const double* oy) {
  const SheetMap& map = pass.Map;
  const int n = p.Count;
  p.Usable = false;
  p.Cells.clear();
  // Each hit brings a pixel's edge and its breakpoints each way.
  const std::size_t most = std::max(t.BreakX.size(), t.BreakY.size()) + 1;
  if (n < 1 || static_cast<std::size_t>(n) * most > kMaxPatternCells) return;
  p.DX.assign(static_cast<std::size_t>(n), 0.0);
  p.DY.assign(static_cast<std::size_t>(n), 0.0);
  p.Extent = 0;
  double farX = 0, farY = 0;
  for (int j = 0; j < n; ++j) {
    const double cx = map.SignX * ox[j], cy = map.SignY * oy[j];
    p.DX[static_cast<std::size_t>(j)] = (map.Exchange ? cy : cx) * pass.PixelsPerX;
    p.DY[static_cast<std::size_t>(j)] = (map.Exchange ? cx : cy) * pass.PixelsPerY;
    p.Extent = std::max({p.Extent, std::fabs(ox[j]), std::fabs(oy[j])});
    farX = std::max(farX, std::fabs(p.DX[static_cast<std::size_t>(j)]));
    farY = std::max(farY, std::fabs(p.DY[static_cast<std::size_t>(j)]));
  }
  p.ReachX = t.ReachX + farX + 1;
  p.ReachY = t.ReachY + farY + 1;
  auto edges = [n](const std::vector<double>& breaks, const std::vector<double>& d, std::vector<double>& out) {
    out.clear();
    for (int j = 0; j < n; ++j) {
      const double off = d[static_cast<std::size_t>(j)];
      out.push_back(FractionOf(-off));
      for (const double b : breaks) out.push_back(FractionOf(b - off));
    }
    out.push_back(0.0);
    out.push_back(1.0);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  };
  edges(t.BreakX, p.DX, p.EdgesX);
  edges(t.BreakY, p.DY, p.EdgesY);
  auto firsts = [](const std::vector<double>& e, std::vector<std::uint16_t>& out) {
    out.resize(kStampBuckets);
    for (int b = 0; b < kStampBuckets; ++b)
      out[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(
          std::upper_bound(e.begin(), e.end(), static_cast<double>(b) / kStampBuckets) - e.begin());
  };
  firsts(p.EdgesX, p.FirstX);
  firsts(p.EdgesY, p.FirstY);
  p.Rows = p.EdgesY.size() - 1;
  const std::size_t cells = (p.EdgesX.size() - 1) * p.Rows;
  bool finite = std::isfinite(p.ReachX + p.ReachY);
  for (int j = 0; j < n; ++j)
    finite = finite && std::isfinite(p.DX[static_cast<std::size_t>(j)] + p.DY[static_cast<std::size_t>(j)]);
  // Hits of a pattern far apart on the picture (a zoomed view) are each
  // the stamp of a cell of their own: placed hit by hit, as quickly, without
  // the pattern's stamps made for every place it falls (by every drawing
  // thread).
  const bool near = farX <= kPatternMostPixels && farY <= kPatternMostPixels && t.ReachX <= kPatternMostPixels / 2 &&
                    t.ReachY <= kPatternMostPixels / 2;
  p.Usable = finite && near && cells <= kMaxPatternCells;
  p.Cells.clear();
  if (p.Usable) p.Cells.resize(cells);
}

// The cell of `f` (a place within a pixel) among the edges, false when it
// lies within `margin` of one of them.
// `first`: see PatternStamps::FirstX.
// `bucket`: f's, the whole part of f x kStampBuckets.
[[gnu::always_inline]] inline bool PatternCellOf(const std::vector<double>& edges,
                                                 const std::vector<std::uint16_t>& first, double f,
                                                 std::size_t bucket, double margin, std::size_t& cell) {
  // The first edge above f: from the first above f's bucket's start (at
  // least the second edge: the first, 0, lies at or below every start),
  // most often that one or the next (the last edge, 1, lies above every f).
  const double* e = edges.data();
  std::size_t i = first[bucket];
  i += e[i] <= f ? 1 : 0;
  while (e[i] <= f) ++i;
  if (!(f - e[i - 1] > margin && e[i] - f > margin)) return false;
  cell = i - 1;
  return true;
}

// The stamp of every hit of the pattern with its base in cell (cx, cy),
// and where its last hit falls.
void MakePatternCell(HitPass& pass, const PatternStamps& p, const HitStampTable& t, std::size_t cx, std::size_t cy,
                     long colour, PatternStamps::Cell& cell) {
  cell.Tried = true;
  // Every place within the cell gives the same pixels: its middle.
  const double fx = (p.EdgesX[cx] + p.EdgesX[cx + 1]) / 2, fy = (p.EdgesY[cy] + p.EdgesY[cy + 1]) / 2;
  std::vector<platform::PixelStampPiece> pieces;
  pieces.reserve(t.Pieces.size() * static_cast<std::size_t>(p.Count));
  for (int j = 0; j < p.Count; ++j) {
    const double hx = fx + p.DX[static_cast<std::size_t>(j)], hy = fy + p.DY[static_cast<std::size_t>(j)];
    AddPiecesAround(t, hx, hy, pieces);
    if (j == p.Count - 1) {
      const double px = std::floor(hx), py = std::floor(hy);
      cell.LastX = static_cast<int>(px);
      cell.LastY = static_cast<int>(py);
      const auto below = [](const std::vector<double>& breaks, double f) {
        return static_cast<std::size_t>(std::upper_bound(breaks.begin(), breaks.end(), f) - breaks.begin());
      };
      cell.LastCell = below(t.BreakX, hx - px) * t.Rows + below(t.BreakY, hy - py);
    }
  }
  // In the settings the hits' stamps are made in (see StampHit), those of
  // the picture kept.
  platform::CanvasDrawing& surface = *pass.Surface;
  const int style = surface.DrawStyle(), fillStyle = surface.FillStyle();
  const long fillColour = surface.FillColor();
  surface.SetDrawStyle(kLineSolid);
  if (t.HasArcs) {
    surface.SetFillColor(surface.BackColor());
    surface.SetFillStyle(platform::kFillTransparent);
  }
  cell.Stamp = surface.MakePixelStamp(pieces, colour);
  surface.SetDrawStyle(style);
  surface.SetFillColor(fillColour);
  surface.SetFillStyle(fillStyle);
}

// The pattern stamps kept for the run's table and a pattern of `count`
// hits that `same` tells (`note` gives an entry what `same` compares), made
// by `make` when missing; null when there are none to use.
template <class Same, class Note, class Make>
PatternStamps* PatternStampsOf(const HitStampTable& t, int kind, int count, Same same, Note note, Make make) {
  std::vector<PatternStamps>& kept = patternStamps;
  const auto matches = [&](const PatternStamps& p) {
    return p.Table == &t && p.TableChanges == stampTableChanges && p.Kind == kind && p.Count == count && same(p);
  };
  // The entry made the one `matches` finds.
  const auto mark = [&](PatternStamps& p) {
    p.Table = &t;
    p.TableChanges = stampTableChanges;
    p.Kind = kind;
    p.Count = count;
    note(p);
  };
  // The one found last first: patterns of one kind follow one another.
  if (lastPatternStamps < kept.size() && matches(kept[lastPatternStamps]))
    return kept[lastPatternStamps].Usable ? &kept[lastPatternStamps] : nullptr;
  for (std::size_t k = 0; k < kept.size(); ++k)
    if (matches(kept[k])) {
      lastPatternStamps = k;
      return kept[k].Usable ? &kept[k] : nullptr;
    }
  // A pattern is made the second time running it is asked for and not
  // found: patterns met once among many others (the pieces of shapes) are
  // placed hit by hit, without their stamps made for nothing.
  PatternStamps& candidate = patternCandidate;
  if (!matches(candidate)) {
    mark(candidate);
    return nullptr;
  }
  candidate.Table = nullptr;
  PatternStamps* slot = nullptr;
  if (kept.size() < static_cast<std::size_t>(kKeptPatternStamps)) {
    slot = &kept.emplace_back();
  } else {
    slot = &kept[static_cast<std::size_t>(nextPatternStamps)];
    nextPatternStamps = (nextPatternStamps + 1) % kKeptPatternStamps;
  }
  PatternStamps& p = *slot;
  lastPatternStamps = static_cast<std::size_t>(slot - kept.data());
  mark(p);
  make(p);
  return p.Usable ? &p : nullptr;
}

// Places the `count` hits of the run whose base lies at part place
// (baseX, baseY) as the pattern's one stamp, as PlaceRunOfHits would
// place each (the last at (lastX, lastY)); false, placing nothing, when
// they are to be placed one by one.
bool PlacePatternRun(HitPass& pass, PatternStamps& p, double baseX, double baseY, float lastX, float lastY) {
  HitPass::StampRun& run = pass.Run;
  const HitStampTable& t = *run.Table;
  double ccx = 0, ccy = 0;
  pass.Map.PartToCanvas(baseX, baseY, ccx, ccy);
  const double bx = (ccx - pass.Left) * pass.PixelsPerX, by = (ccy - pass.Top) * pass.PixelsPerY;
  if (!(bx - p.ReachX >= 0 && bx + p.ReachX < t.Right && by - p.ReachY >= 0 && by + p.ReachY < t.Bottom))
    return false;
  // Both lie within the picture here, at or above 0: scaled by
  // kStampBuckets (a power of two, exactly), their whole parts are the
  // pixels and the buckets of the places within them at once, without
  // waiting for the places.
  const std::uint64_t gx = static_cast<std::uint64_t>(bx * kStampBuckets);
  const std::uint64_t gy = static_cast<std::uint64_t>(by * kStampBuckets);
  const int ix = static_cast<int>(gx / kStampBuckets), iy = static_cast<int>(gy / kStampBuckets);
  const double fx = bx - ix, fy = by - iy;
  // Each hit's own margin (see PlaceOfHit) for coordinates no larger than
  // `far`, and the rounding of its float position from the base's place
  // plus its offset: half a unit in the last place (at most far x 2^-24)
  // for each rounding to float between them. A line's hit j is the base
  // stepped j times, each step rounded; an arc's hit is its centre plus its
  // offset, rounded once.
  const double far = std::max(std::fabs(baseX), std::fabs(baseY)) + p.Extent + 1;
  const double roundings = p.Kind == 2 ? 1.0 : static_cast<double>(std::max(p.Count - 1, 1));
  const double margin = (far + t.MaxOffset) * t.EpsPerUnit + 1e-7 +
                        roundings * far * t.PixelsPerUnit * (1.0 / 16777216.0) + 1e-9;
  std::size_t cx = 0, cy = 0;
  if (!PatternCellOf(p.EdgesX, p.FirstX, fx, gx % kStampBuckets, margin, cx) ||
      !PatternCellOf(p.EdgesY, p.FirstY, fy, gy % kStampBuckets, margin, cy))
    return false;
  PatternStamps::Cell& cell = p.Cells[cx * p.Rows + cy];
  if (!cell.Tried) MakePatternCell(pass, p, t, cx, cy, t.Colour, cell);
  if (!cell.Stamp) return false;
  pass.Surface->PlacePixelStamp(cell.Stamp, ix, iy);
  run.Repeats = true;
  run.LastCell = cell.LastCell;
  run.LastX = ix + cell.LastX;
  run.LastY = iy + cell.LastY;
  run.Stamped += p.Count;
  OutlineCache.PatternStamped += p.Count;
  run.Pending = true;
  run.X = lastX;
  run.Y = lastY;
  return true;
}

// Patterns of fewer hits, or of more, are placed hit by hit: a pattern of
// many hits has too many cells to find its own again often.
constexpr int kPatternStampHits = 3, kPatternStampMostHits = 16;

// The float `v` after `steps` steps of v = float(v + step), as a line
// pattern adds up its hits' positions. Where v and the value the steps
// reach lie well within one binade of floats (one exponent, one sign), and
// the first two steps add the same amount, every step adds that amount: the
// double sum v + step rounds the same for every v on the float grid there,
// and its rounding to float is the same for every v of the same parity on
// that grid (a tie goes to the even one), which the two steps cover both
// of. The value is then v plus that amount times the steps, exactly; else
// the steps are taken one by one.
float FloatAfterSteps(float v, double step, int steps) {
  const auto walk = [step](float h, int k) {
    for (; k > 0; --k) h = static_cast<float>(h + step);
    return h;
  };
  if (steps < 3 || v == 0 || !std::isfinite(v) || !std::isfinite(step)) return walk(v, steps);
  if (step == 0) return v;  // a float of its own plus nothing (a line along the other axis)
  const float a = static_cast<float>(v + step), b = static_cast<float>(a + step);
  const double d = static_cast<double>(a) - static_cast<double>(v);
  if (static_cast<double>(b) - static_cast<double>(a) != d) return walk(v, steps);
  const double last = static_cast<double>(v) + steps * d;
  // The binade [lo, 2 lo) of v, from its exponent's bits (none for a
  // value below the normal ones), kept clear of its ends by far more than
  // a step rounds by, so that no sum v + step leaves it.
  const std::uint32_t exponentBits = BitsOf(v) & 0x7F800000u;
  if (exponentBits == 0) return walk(v, steps);
  float binade = 0;
  std::memcpy(&binade, &exponentBits, sizeof binade);
  const double lo = binade, clear = lo * (1.0 / 1048576.0);
  const double from = std::fabs(static_cast<double>(v)), to = std::fabs(last);
  if (!(std::signbit(static_cast<double>(v)) == std::signbit(last) && std::min(from, to) >= lo + clear &&
        std::max(from, to) <= 2 * lo - clear))
    return walk(v, steps);
  return static_cast<float>(last);
}

// Hits i to last of a line pattern, each a step (sx, sy) from the one
// before as the pattern adds up its float positions, hit i - 1 at
// hit.Points[4] (without `stepFirst`, hit i). A step of nothing along a part axis keeps that coordinate
// of every hit.
[[gnu::noinline]] int PlaceRunOfLineHits(HitPass& pass, EntityRecord& hit, double sx, double sy, int i, int last,
                                         bool whole, bool stepFirst = true) {
  const int count = last - i + 1;
  if (whole && count >= kPatternStampHits && count <= kPatternStampMostHits &&
      pass.Run.Table->DrawMode == platform::kDrawCopy) {
    // Hit i is the base; the hits after it lie j steps from it.
    float bx = hit.Points[4].X, by = hit.Points[4].Y;
    if (stepFirst) {
      bx = static_cast<float>(bx + sx);
      by = static_cast<float>(by + sy);
    }
    PatternStamps* p = PatternStampsOf(
        *pass.Run.Table, 1, count,
        [&](const PatternStamps& q) {
          return std::memcmp(&q.StepX, &sx, sizeof sx) == 0 && std::memcmp(&q.StepY, &sy, sizeof sy) == 0;
        },
        [&](PatternStamps& q) {
          q.StepX = sx;
          q.StepY = sy;
        },
        [&](PatternStamps& q) {
          std::vector<double> ox(static_cast<std::size_t>(count)), oy(static_cast<std::size_t>(count));
          for (int j = 0; j < count; ++j) ox[static_cast<std::size_t>(j)] = j * sx, oy[static_cast<std::size_t>(j)] = j * sy;
          MakePatternStamps(q, pass, *pass.Run.Table, ox.data(), oy.data());
        });
    if (p != nullptr) {
      const float lx = FloatAfterSteps(bx, sx, count - 1), ly = FloatAfterSteps(by, sy, count - 1);
      if (PlacePatternRun(pass, *p, bx, by, lx, ly)) {
        hit.Points[4].X = lx;
        hit.Points[4].Y = ly;
        return last + 1;
      }
    }
  }
  const bool exchange = pass.Map.Exchange;
  const bool fixedX = exchange ? sy == 0 : sx == 0, fixedY = exchange ? sx == 0 : sy == 0;
  return PlaceRunOfHits(
      pass, hit, i, last,
      [sx, sy, i, stepFirst](int j, float& hx, float& hy) {
        if (j == i && !stepFirst) return;  // hit i at hit.Points[4]
        hx = static_cast<float>(hx + sx);
        hy = static_cast<float>(hy + sy);
      },
      fixedX, fixedY, /*monotone=*/true);
}

// Hits i to last (from 0) of an arc pattern around (x, y), at the
// offsets given: the thread's arc offsets numbered `made` (see
// ArcHitOffsets) unless that is 0.
[[gnu::noinline]] int PlaceRunOfArcHits(HitPass& pass, EntityRecord& hit, float x, float y, const double* offsetX,
                                        const double* offsetY, int i, int last, bool whole, long made = 0) {
  const int count = last - i + 1;
  if (whole && count >= kPatternStampHits && count <= kPatternStampMostHits &&
      pass.Run.Table->DrawMode == platform::kDrawCopy) {
    // The centre is the base.
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(double);
    PatternStamps* p = PatternStampsOf(
        *pass.Run.Table, 2, count,
        [&](const PatternStamps& q) {
          // The same offsets of the thread's, unchanged since, are the same
          // values.
          if (made != 0 && q.OffsetsMade == made && q.OffsetsFrom == i) return true;
          return std::memcmp(q.PartX.data(), offsetX + i, bytes) == 0 &&
                 std::memcmp(q.PartY.data(), offsetY + i, bytes) == 0;
        },
        [&](PatternStamps& q) {
          q.PartX.assign(offsetX + i, offsetX + last + 1);
          q.PartY.assign(offsetY + i, offsetY + last + 1);
          q.OffsetsMade = made;
          q.OffsetsFrom = i;
        },
        [&](PatternStamps& q) {
          MakePatternStamps(q, pass, *pass.Run.Table, q.PartX.data(), q.PartY.data());
        });
    if (p != nullptr) {
      const float lx = static_cast<float>(x + offsetX[last]), ly = static_cast<float>(y + offsetY[last]);
      if (PlacePatternRun(pass, *p, x, y, lx, ly)) {
        hit.Points[4].X = lx;
        hit.Points[4].Y = ly;
        return last + 1;
      }
    }
  }
  return PlaceRunOfHits(pass, hit, i, last, [=](int j, float& hx, float& hy) {
    hx = static_cast<float>(x + offsetX[j]);
    hy = static_cast<float>(y + offsetY[j]);
  });
}

// The hits of a pattern the saved preview picture (drawn in copy mode)
// leaves out. A hit is left out when the pixels its tool's outline can
// reach are those the hit drawn before it could reach, with its centre in
// the same pixel, and it is of that hit's colour; a hit of a tool whose
// outline lies within half a pixel of its centre (it falls within about one
// pixel) is left out when its centre is in the pixel of the hit drawn
// before, in that hit's colour. The first and last hits are always drawn. At the preview's scale many hits of a pattern share a
// pixel, and a tool smaller than a pixel colours the pixels its outline
// passes through: the hit drawn there colours nearly every pixel the
// others would. The pattern keeps its ends and their colours, and the
// tool-path point and the picture's current point are left where its last
// hit leaves them. Every hit is drawn on another picture.
class PreviewHits {
 public:
  // After the pattern's first hit, at (hx, hy) in `colour`, was drawn.
  PreviewHits(const HitPass& pass, float hx, float hy, long colour) : pass_(pass), colour_(colour) {
    Start(hx, hy, colour);
  }
  // Before the pattern's first hit is drawn: it leaves nothing out until
  // it is started.
  explicit PreviewHits(const HitPass& pass) : pass_(pass), colour_(0) {}
  // After the pattern's first hit, at (hx, hy) in `colour`, was drawn (see
  // the constructor).
  void Start(float hx, float hy, long colour) {
    colour_ = colour;
    if (pass_.Preview && pass_.Outline != nullptr) StartOnPreview(hx, hy, colour);
  }
  // True when the hit at (hx, hy) in `colour`, the pattern's last or not,
  // is left out; a hit drawn is noted.
  bool LeavesOut(float hx, float hy, long colour, bool last) { return active_ && LeavesOutActive(hx, hy, colour, last); }

 private:
  // Start where the pass draws the preview, kept out of the patterns'
  // drawers: every other picture leaves no hit out.
  [[gnu::noinline]] void StartOnPreview(float hx, float hy, long colour) {
    const HitPass& pass = pass_;
    // Far enough for the outline turned any way, and half the pen's width.
    const CachedOutline& c = *pass.Outline;
    const double fx = std::max({-c.MinX, c.MaxX, 0.0}), fy = std::max({-c.MinY, c.MaxY, 0.0});
    const double far = std::sqrt(fx * fx + fy * fy);
    const double outline = far * std::max(std::fabs(pass.PixelsPerX), std::fabs(pass.PixelsPerY));
    reach_ = outline + std::max(pass.Surface->DrawWidth(), 1) / 2.0;
    // An outline within half a pixel of its centre whichever way it turns
    // falls within about one pixel: a hit centred in the pixel of the one
    // drawn before is left out.
    small_ = outline < 0.5 && pass.Surface->DrawWidth() <= 1;
    active_ = reach_ < 1e6;
    double px = 0, py = 0;
    PixelOf(hx, hy, px, py);
    NoteAt(px, py, colour);
  }

 public:
  // How many of the next hits in `colour`, each a step (sx, sy) from the
  // one before as a pattern's float positions add it up from the hit at
  // (hx, hy), LeavesOut would leave out one after another, at most `most`;
  // they are counted as left out. A run of them is stepped over without
  // working out each hit's pixel: only those it can prove lie in the
  // stretch of the hit drawn last are counted, the rest are asked for one
  // by one.
  int LeftOutAhead(float hx, float hy, double sx, double sy, long colour, int most) {
    if (!active_ || !PreviewSkipsRunsOfHits || most < 1 || colour != colour_) return 0;
    const int k = ProvedWithin(hx, hy, sx, sy, most);
    OutlineCache.LeftOut += k;
    OutlineCache.SteppedOver += k;
    return k;
  }

 private:
  // LeavesOut where the pass draws the preview, kept out of the patterns'
  // loops: every other picture is given every hit.
  [[gnu::noinline]] bool LeavesOutActive(float hx, float hy, long colour, bool last) {
    double px = 0, py = 0;
    PixelOf(hx, hy, px, py);
    const bool within = small_ ? px >= at_[0] && px < at_[0] + 1 && py >= at_[1] && py < at_[1] + 1
                               : px >= low_[0] && px < high_[0] && py >= low_[1] && py < high_[1];
    if (!last && colour == colour_ && within) {
      OutlineCache.LeftOut++;
      return true;
    }
    NoteAt(px, py, colour);
    return false;
  }

  // The number of the next hits, at most `most`, that lie in the stretch
  // of the hit drawn last however their float positions are rounded.
  [[gnu::noinline]] int ProvedWithin(float hx, float hy, double sx, double sy, int most) const {
    double p[2] = {0, 0};
    PixelOf(hx, hy, p[0], p[1]);
    // The step on the picture: the sheet map turns and mirrors by whole
    // quarter turns, so a part step is a picture step.
    const SheetMap& m = pass_.Map;
    const double cx = m.SignX * sx, cy = m.SignY * sy;
    const double d[2] = {(m.Exchange ? cy : cx) * pass_.PixelsPerX, (m.Exchange ? cx : cy) * pass_.PixelsPerY};
    // Each float position the pattern adds up is rounded by at most one
    // unit in its last place: for positions no larger than `reach` that is
    // reach x 2^-23, on the picture e per step whichever way.
    const double reach = std::max(std::fabs(static_cast<double>(hx)), std::fabs(static_cast<double>(hy))) +
                         most * std::max(std::fabs(sx), std::fabs(sy)) + 1.0;
    const double e =
        reach * std::ldexp(1.0, -23) * std::max(std::fabs(pass_.PixelsPerX), std::fabs(pass_.PixelsPerY)) + 1e-12;
    double k = most;
    for (int a = 0; a < 2; ++a) {
      const double lo = small_ ? at_[a] : low_[a], hi = small_ ? at_[a] + 1 : high_[a];
      const double slack = 1e-9 * (1.0 + std::fabs(p[a]));
      const double up = hi - slack - p[a], down = p[a] - lo - slack;
      if (!(up > 0 && down >= 0 && std::isfinite(d[a]))) return 0;
      k = std::min({k, up / (std::max(d[a], 0.0) + e), down / (std::max(-d[a], 0.0) + e)});
    }
    return k >= 1 ? static_cast<int>(k) : 0;
  }

  void PixelOf(float hx, float hy, double& px, double& py) const {
    double cx = 0, cy = 0;
    pass_.Map.PartToCanvas(hx, hy, cx, cy);
    px = (cx - pass_.Left) * pass_.PixelsPerX;
    py = (cy - pass_.Top) * pass_.PixelsPerY;
  }
  // The whole number at or below `x`, for |x| under 2^52.
  static double Floor(double x) {
    const double t = static_cast<double>(static_cast<long long>(x));
    return t > x ? t - 1 : t;
  }
  // The hit drawn at pixel place (px, py): along each axis, the stretch of
  // places whose pixel and whose first and last pixels within reach are
  // those of this hit's (none for a place too far off the picture to be
  // worked out so).
  void NoteAt(double px, double py, long colour) {
    const double p[2] = {px, py};
    for (int k = 0; k < 2; ++k) {
      if (!(std::fabs(p[k]) < 1e12)) {
        low_[k] = high_[k] = 0;
        at_[k] = std::numeric_limits<double>::quiet_NaN();  // no place is within
        continue;
      }
      const double at = Floor(p[k]), below = Floor(p[k] - reach_) + reach_, above = Floor(p[k] + reach_) - reach_;
      at_[k] = at;
      low_[k] = std::max(at, std::max(below, above));
      high_[k] = std::min(at, std::min(below, above)) + 1;
    }
    colour_ = colour;
  }
  const HitPass& pass_;
  long colour_;
  bool active_ = false, small_ = false;
  double reach_ = 0;
  double low_[2] = {}, high_[2] = {}, at_[2] = {};
};

}  // namespace

bool PreviewLeavesOutHits = true;
bool PreviewSkipsRunsOfHits = true;

void SetThreadPathPoint(ThreadPathPoint* point) { threadPathPoint = point; }

bool ToolPathPoint(CanvasWindow window, float& x, float& y) {
  switch (window) {
    case CanvasWindow::Main:
      if (threadPathPoint != nullptr && threadPathPoint->Moved) {
        x = threadPathPoint->X;
        y = threadPathPoint->Y;
        return true;
      }
      x = MainSession.LastPathX;
      y = MainSession.LastPathY;
      return true;
    case CanvasWindow::Tooling:
      x = ToolingSession.LastPathX;
      y = ToolingSession.LastPathY;
      return true;
    case CanvasWindow::PreviewBuffer:
      return false;
  }
  return false;
}

void MoveToolPathPoint(CanvasWindow window, float x, float y) {
  switch (window) {
    case CanvasWindow::Main:
      if (threadPathPoint != nullptr) {
        *threadPathPoint = {true, x, y};
        return;
      }
      MainSession.LastPathX = x;
      MainSession.LastPathY = y;
      return;
    case CanvasWindow::Tooling:
      ToolingSession.LastPathX = x;
      ToolingSession.LastPathY = y;
      return;
    case CanvasWindow::PreviewBuffer:
      return;
  }
}

bool ToolPathLineShown(CanvasWindow window, long colour) {
  if (View.ShowOptions[4] == 0) return false;
  if (View.BitmapRenderActive != 0 || View.BufferRenderActive != 0 || View.DxfExportActive != 0) return false;
  const WindowCommand c = CommandOf(window);
  if (c.CanvasBusy != 0) return false;
  if (c.InputMode == 2 || c.InputMode == 4) return false;
  if (HidesToolPath(c.CommandCode)) return false;
  if (colour == Colours.BackgroundColour || colour == Colours.EntityFocusColour) return false;
  switch (window) {
    case CanvasWindow::Main:
      return true;
    case CanvasWindow::Tooling:
      return !(ToolingSession.LastPathX == kNoToolingPath && ToolingSession.LastPathY == kNoToolingPath);
    case CanvasWindow::PreviewBuffer:
      return false;
  }
  return false;
}

void DrawToolPathLine(CanvasWindow window, double x, double y, long colour) {
  if (!ToolPathLineShown(window, colour)) return;
  float px = 0, py = 0;
  if (!ToolPathPoint(window, px, py)) return;
  DrawLine(window, px, py, x, y, kLineDotted, Colours.ToolPathColour);
}

void DrawTrueArc(CanvasWindow window, double cx, double cy, double radius, double start, double end,
                 long colour) {
  if (View.DxfExportActive != 0) {
    WriteDxfArc(cx, cy, radius, start, end);
    return;
  }
  if (ArcsMirrored()) {
    const double s = start;
    start = NormaliseAngle(360.0 - end);
    end = NormaliseAngle(360.0 - s);
  }
  DrawCircleArc(window, cx, cy, radius, start, end, colour, kNoFill);
}

namespace {
// A cleared record set up as a hit, made once: a pattern's hit record is a
// copy of it with the pattern's tool.
const EntityRecord& BlankHit() {
  static const EntityRecord blank = [] {
    EntityRecord r;
    ClearEntity(r);
    r.Type = TypePunch;
    r.Name = "Punch";
    return r;
  }();
  return blank;
}

EntityRecord HitRecordOf(const EntityRecord& pattern) {
  EntityRecord hit(BlankHit());
  hit.Tool = pattern.Tool;  // every field, as CopyToolingBlock copies them
  return hit;
}

// The hit record a pattern's hits are drawn from: the blank hit with the
// pattern's tool (HitRecordOf), without copying a whole record for each
// pattern. A record kept by the thread is lent to one pattern at a time;
// the hits set only its tool and its point, and tidying its tool
// (UpdateToolingBlocks) leaves its pierce block the blank's, so with these
// three given again it is the blank hit with the pattern's tool; the
// pierce block is given again only after a tidying (patternHitTidied),
// the one change to it. A pattern drawn while the kept record is lent has
// a copy of its own.
class PatternHitRecord {
 public:
  explicit PatternHitRecord(const EntityRecord& pattern) {
    Kept& k = kept;
    if (k.Lent) {
      own_.emplace(HitRecordOf(pattern));
      hit_ = &*own_;
      return;
    }
    k.Lent = true;
    hit_ = &k.Hit;
    const EntityRecord& blank = BlankHit();
    hit_->Tool = pattern.Tool;
    if (patternHitTidied) {
      hit_->Pierce = blank.Pierce;
      patternHitTidied = false;
    }
    hit_->Points[4] = blank.Points[4];
  }
  ~PatternHitRecord() {
    if (!own_) kept.Lent = false;
  }
  PatternHitRecord(const PatternHitRecord&) = delete;
  PatternHitRecord& operator=(const PatternHitRecord&) = delete;
  EntityRecord& operator*() const { return *hit_; }

 private:
  struct Kept {
    EntityRecord Hit = BlankHit();
    bool Lent = false;
  };
  static thread_local Kept kept;
  EntityRecord* hit_ = nullptr;
  std::optional<EntityRecord> own_;
};
thread_local PatternHitRecord::Kept PatternHitRecord::kept;

// The step between the hits of a line pattern, kept for the pitch and
// angle it was worked out for (the same bits): the patterns of a drawing
// share a few.
struct LineStep {
  float Pitch = 0, Angle = 0;
  double X = 0, Y = 0;
  bool Made = false;
};
thread_local LineStep lineStep;

void LineStepOf(float pitch, float angle, double& x, double& y) {
  LineStep& s = lineStep;
  if (!s.Made || BitsOf(s.Pitch) != BitsOf(pitch) || BitsOf(s.Angle) != BitsOf(angle)) {
    PolarToXY(pitch, angle, s.X, s.Y);
    s.Pitch = pitch;
    s.Angle = angle;
    s.Made = true;
  }
  x = s.X;
  y = s.Y;
}
}  // namespace

void DrawHit(CanvasWindow window, const EntityRecord& record, long colour) {
  // A hit of its own leaves the kept pass as it was made, without an
  // outline or stamps of its own: it is drawn from the pass in place.
  if (KeptPassFor(window) != nullptr) {
    KeptHits& k = keptHits;
    HitPass& pass = k.Pass;
    const bool dxf = View.DxfExportActive != 0, mirrored = ArcsMirrored();
    // The outline and table of the hit before, when no outline was added
    // to the cache and no table changed since and the tool is the same:
    // the lookup would find them again, the one outline in the cache for
    // the tool. Where others were looked up since (the patterns' hits
    // between single punches), the lookup is left as it would leave it.
    const int at = k.OutlineIndex;
    const bool again = k.Remembered && k.Adds == outlineAdds && k.TableChanges == stampTableChanges && at >= 0 &&
                       at < static_cast<int>(OutlineCache.Tools.size()) &&
                       &OutlineCache.Tools[static_cast<std::size_t>(at)] == k.Outline && k.Dxf == dxf &&
                       k.Mirrored == mirrored && k.MachineNumber == Config.MachineNumber &&
                       SameToolBits(k.Tool, record.Tool);
    if (again) {
      if (k.Lookups != outlineLookups) {
        ++outlineLookups;
        OutlineCache.Last = at;
        CopyToolWide(record.Tool, OutlineCache.Tool);
      }
      pass.ToolTidied = true;  // the outline found stands
      pass.Outline = k.Outline;
      pass.StampsOf = k.StampsOf;
      pass.Stamps = k.Stamps;
    }
    DrawHitIn(pass, record, colour);
    // Remembered when the hit looked its outline up: the cache's last
    // outline is the one found.
    if (!again) {
      const int found = OutlineCache.Last;
      k.Remembered = pass.Outline != nullptr && found >= 0 && found < static_cast<int>(OutlineCache.Tools.size()) &&
                     &OutlineCache.Tools[static_cast<std::size_t>(found)] == pass.Outline &&
                     OutlineMatches(*pass.Outline, record.Tool, dxf, mirrored);
      if (k.Remembered) {
        CopyToolingBlock(record.Tool, k.Tool);
        k.Dxf = dxf;
        k.Mirrored = mirrored;
        k.MachineNumber = Config.MachineNumber;
        k.Outline = pass.Outline;
        k.OutlineIndex = found;
        k.Adds = outlineAdds;
      }
    }
    if (k.Remembered) {
      k.StampsOf = pass.StampsOf;
      k.Stamps = pass.Stamps;
      k.Lookups = outlineLookups;
      k.TableChanges = stampTableChanges;
    }
    pass.ToolTidied = false;
    pass.Outline = nullptr;
    pass.StampsOf = nullptr;
    pass.Stamps = nullptr;
    return;
  }
  HitPass pass = MakeHitPass(window);
  DrawHitIn(pass, record, colour);
}

namespace {

void DrawHitIn(HitPass& pass, const EntityRecord& record, long colour) {
  const CanvasWindow window = pass.Window;
  const float hx = record.Points[4].X;
  const float hy = record.Points[4].Y;
  const bool dxf = View.DxfExportActive != 0;
  pass.HitStamped = false;

  PassToolPathLine(pass, hx, hy, colour);

  if (ToolingShown() && record.Tool.Tooled != 0 && record.Tool.StationType >= 10) {
    if (pass.Outline == nullptr || !pass.ToolTidied) pass.Outline = &OutlineOf(record, dxf);
    CachedOutline& outline = *pass.Outline;
    const bool centre = View.ShowOptions[3] != 0;
    if (pass.Surface != nullptr) {
      // On the picture a hit that cannot reach it is passed over whole;
      // a picture that logs its primitives is given every one.
      if (!pass.Surface->Recording() && StampHit(pass, outline, hx, hy, colour)) {
        pass.HitStamped = true;
        if (centre && View.BitmapRenderActive == 0)
          DrawCross(pass, hx, hy,
                    colour == Colours.BackgroundColour ? Colours.BackgroundColour : Colours.PunchCentersColour);
      } else if (pass.Surface->Recording() || !HitOffPicture(pass, outline, hx, hy)) {
        DrawOutlineOnPicture(pass, outline, hx, hy, colour);
        if (centre && View.BitmapRenderActive == 0)
          DrawCross(pass, hx, hy,
                    colour == Colours.BackgroundColour ? Colours.BackgroundColour : Colours.PunchCentersColour);
      }
    } else {
      for (int k = 1; k <= outline.Count; ++k) {
        const OutlineSegment& s = outline.Outline.Segments[static_cast<std::size_t>(k)];
        const auto& v = s.Values;
        if (s.Kind == 'L') {
          RenderLine(pass.Target, v[1] + hx, v[2] + hy, v[3] + hx, v[4] + hy, kLineSolid, colour);
        } else {
          RenderArc(pass.Target, v[1] + hx, v[2] + hy, v[3], v[4], v[5], colour, kNoFill);
        }
      }
      if (centre) {
        if (dxf) {
          WriteDxfPoint(hx, hy);
        } else if (View.BitmapRenderActive == 0) {
          DrawCross(window, hx, hy,
                    colour == Colours.BackgroundColour ? Colours.BackgroundColour : Colours.PunchCentersColour);
        }
      }
    }
  } else if (dxf) {
    WriteDxfPoint(hx, hy);
  } else {
    DrawCross(pass, hx, hy, colour);
  }

  if (MainSession.StepRedrawMode == 3) {
    if (ToolingSession.WindowOpen != 0) {
      ShowStatus(ToolingSession, "Step Redraw - Punch ", hx, hy, 0);
    } else {
      ShowStatus("Step Redraw - Punch ", hx, hy, -1);
    }
    MainSession.StepRedrawGo = 0;
    WaitForStepGo();
    const bool tidied = pass.ToolTidied;
    pass = StartHits(window);  // whatever the wait let happen, the next hit sees it
    pass.ToolTidied = tidied;
  }
  // Written only when it changes: a redraw on several threads reads it.
  if (MainSession.StepRedrawGo != 0) MainSession.StepRedrawGo = 0;
  MoveToolPathPoint(window, hx, hy);
}

}  // namespace

namespace {

// The hits of a line pattern, or of a tooled line profile drawn as one
// (`ownType` for either: its first and last hits may stand out).
void DrawLineHits(CanvasWindow window, const EntityRecord& record, bool ownType, long colour) {
  HitPass pass = StartHits(window);
  const RunFinisher finish(pass);
  const bool ends = HighlightEnds(ownType, colour);
  double sx = 0, sy = 0;
  LineStepOf(record.Params[2], record.Params[10], sx, sy);
  const PatternHitRecord held(record);
  EntityRecord& hit = *held;
  hit.Points[4] = record.Points[5];
  const long first = ends ? Colours.FirstPunchColour : colour;
  const int n = record.IntParams[1];
  // The hits of the pattern's colour (all but a last one of its own) that
  // its armed stamp run places, where the preview leaves none out.
  const int lastOfColour = ends ? n - 1 : n;
  int from = 2;
  // A run armed for the first hit places it and those after it.
  if (DrawFirstPatternHit(pass, hit, first, first == colour && lastOfColour >= 1)) {
    const int stopped = PlaceRunOfLineHits(pass, hit, sx, sy, 1, lastOfColour, /*whole=*/true, /*stepFirst=*/false);
    FirstHitsRun(pass, hit, first, stopped > 1);
    // The hit where the run stopped is drawn on its own; after them all the
    // next hit is a last one of its own colour.
    const bool stoppedShort = stopped > 1 && stopped <= lastOfColour;
    if (stoppedShort) DrawPatternHitOnItsOwn(pass, hit, colour, true);
    from = stopped <= lastOfColour ? stopped + 1 : stopped;
  }
  PreviewHits preview(pass, hit.Points[4].X, hit.Points[4].Y, first);
  for (int i = from; i <= n; ++i) {
    if (i <= lastOfColour && !pass.Preview && pass.ToolTidied && pass.Run.Table != nullptr &&
        pass.Run.Colour == colour) {
      // From the pattern's second or third hit (after a first hit of its
      // own colour) to its last of the pattern's colour: the rest whole.
      i = PlaceRunOfLineHits(pass, hit, sx, sy, i, lastOfColour, /*whole=*/i <= 3);
      // Hit i, where the run stopped, is drawn on its own, as DrawPatternHit
      // draws a hit the run cannot place.
      if (i <= lastOfColour) {
        DrawPatternHitOnItsOwn(pass, hit, colour, true);
        continue;
      }
      if (i > n) break;
    }
    hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
    hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
    const long shown = ends && i == n ? Colours.LastPunchColour : colour;
    if (!preview.LeavesOut(hit.Points[4].X, hit.Points[4].Y, shown, i == n)) DrawPatternHit(pass, hit, shown);
    // The inner hits after it that the preview leaves out.
    for (int k = preview.LeftOutAhead(hit.Points[4].X, hit.Points[4].Y, sx, sy, colour, n - 1 - i); k > 0; --k, ++i) {
      hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
      hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
    }
  }
}

}  // namespace

void DrawLinePattern(CanvasWindow window, const EntityRecord& record, long colour) {
  DrawLineHits(window, record, record.Type == TypeLinePattern, colour);
}

void DrawLineProfileHits(CanvasWindow window, const EntityRecord& profile, long colour) {
  DrawLineHits(window, profile, true, colour);
}

namespace {

// A grid with more hits than this is drawn on the picture from the hits'
// own positions, only those that can reach the picture and no two within
// one pixel of each other: a stored grid of 32,767 x 32,767 hits would
// otherwise hold every redraw for minutes. Smaller grids are walked hit by
// hit as before. A printer or an export is given every hit.
constexpr double kDenseGridHits = 1.0e5;

// The first and last of the columns from `first` to `last` (inclusive) on
// the picture, for a row whose hit c lies at pixel `x0 + c * dx`; false
// when none can reach [lo, hi].
bool ColumnsWithin(double x0, double dx, double lo, double hi, double& first, double& last) {
  if (std::fabs(dx) < 1e-12) return x0 >= lo && x0 <= hi;
  double a = (lo - x0) / dx, b = (hi - x0) / dx;
  if (a > b) std::swap(a, b);
  first = std::max(first, a);
  last = std::min(last, b);
  return first <= last;
}

// The grid's hits as they reach the picture: hit c of row i (both from 0)
// lies at origin + i x row step + c x column step, the rows walked back and
// forth as the pattern punches them. Within a row every k-th column is
// drawn when k columns fall within one pixel, and likewise the rows; the
// ends of each row's visible stretch and the grid's first and last hits are
// always drawn.
void DrawDenseGrid(HitPass& pass, EntityRecord& hit, int n, int m, double p, double a, double q, double u, bool ends,
                   long colour) {
  const double ox = hit.Points[4].X, oy = hit.Points[4].Y;
  double px = 0, py = 0, qx = 0, qy = 0;
  PolarToXY(p, a, px, py);
  PolarToXY(q, u, qx, qy);
  // The sheet map is affine: the picture positions follow the same rule.
  auto pixel = [&pass](double x, double y, double& sx, double& sy) {
    double cx = 0, cy = 0;
    pass.Map.PartToCanvas(x, y, cx, cy);
    sx = (cx - pass.Left) * pass.PixelsPerX;
    sy = (cy - pass.Top) * pass.PixelsPerY;
  };
  double bx = 0, by = 0, cx = 0, cy = 0, rx = 0, ry = 0;
  pixel(ox, oy, bx, by);
  pixel(ox + px, oy + py, cx, cy);
  pixel(ox + qx, oy + qy, rx, ry);
  cx -= bx, cy -= by, rx -= bx, ry -= by;
  if (!std::isfinite(bx + by + cx + cy + rx + ry)) return;
  // How far a hit's drawing reaches from its centre, in pixels: its tool,
  // or the cross of a hit without one.
  const double unit = std::max(std::fabs(pass.PixelsPerX), std::fabs(pass.PixelsPerY));
  const double reach = (std::fabs(static_cast<double>(hit.Tool.Sizes[1])) +
                        std::fabs(static_cast<double>(hit.Tool.Sizes[2])) + kCrossHalf) * unit +
                       pass.Margin + 1;
  const double column = std::hypot(cx, cy), row = std::hypot(rx, ry);
  const int columnStep = column >= 1 ? 1 : column <= 0 ? std::max(n - 1, 1) : static_cast<int>(1 / column);
  const int rowStep = row >= 1 ? 1 : row <= 0 ? std::max(m - 1, 1) : static_cast<int>(1 / row);
  const int lastColumnOfGrid = (m - 1) % 2 == 0 ? n - 1 : 0;
  auto draw = [&](int i, int c) {
    hit.Points[4].X = static_cast<float>(ox + i * qx + c * px);
    hit.Points[4].Y = static_cast<float>(oy + i * qy + c * py);
    long shown = colour;
    if (ends && i == 0 && c == 0) shown = Colours.FirstPunchColour;
    if (ends && n >= 2 && i == m - 1 && c == lastColumnOfGrid) shown = Colours.LastPunchColour;
    DrawPatternHit(pass, hit, shown);
  };
  for (int i = 0;; i = std::min(i + rowStep, m - 1)) {
    double first = 0, last = n - 1;
    const bool within = ColumnsWithin(bx + i * rx, cx, -reach, pass.Width + reach, first, last) &&
                        ColumnsWithin(by + i * ry, cy, -reach, pass.Height + reach, first, last);
    const int c0 = static_cast<int>(std::ceil(first)), c1 = static_cast<int>(std::floor(last));
    if (within && c0 <= c1) {
      // The columns drawn: multiples of the step, so that rows line up,
      // and the stretch's two ends.
      std::vector<int> columns{c0};
      for (int c = (c0 / columnStep + 1) * columnStep; c < c1; c += columnStep) columns.push_back(c);
      if (c1 != c0) columns.push_back(c1);
      if (i % 2 == 1) std::reverse(columns.begin(), columns.end());
      for (int c : columns) draw(i, c);
    }
    if (i == m - 1) break;
  }
}

}  // namespace

void DrawGridPattern(CanvasWindow window, const EntityRecord& record, long colour) {
  HitPass pass = StartHits(window);
  const RunFinisher finish(pass);
  const bool ends = HighlightEnds(record.Type == TypeGridPattern, colour);
  int n = record.IntParams[1];
  int m = record.IntParams[2];
  double p = record.Params[2];
  double q = record.Params[4];
  double a = record.Params[10];
  if (record.IntParams[3] != 0) {
    std::swap(n, m);
    std::swap(p, q);
    a = NormaliseAngle(a - 90.0);
    p = -p;
  }
  double d = a;
  const double u = NormaliseAngle(a + 90.0);
  const PatternHitRecord held(record);
  EntityRecord& hit = *held;
  hit.Points[4] = record.Points[5];
  if (pass.Surface != nullptr && n > 0 && m > 0 && static_cast<double>(n) * m > kDenseGridHits) {
    DrawDenseGrid(pass, hit, n, m, p, d, q, u, ends, colour);
    return;
  }
  for (int i = 1; i <= m; ++i) {
    const long first = ends && i == 1 ? Colours.FirstPunchColour : colour;
    DrawPatternHit(pass, hit, first);
    PreviewHits preview(pass, hit.Points[4].X, hit.Points[4].Y, first);
    double sx = 0, sy = 0;
    PolarToXY(p, d, sx, sy);
    for (int j = 2; j <= n; ++j) {
      hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
      hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
      const long shown = ends && i == m && j == n ? Colours.LastPunchColour : colour;
      if (!preview.LeavesOut(hit.Points[4].X, hit.Points[4].Y, shown, j == n)) DrawPatternHit(pass, hit, shown);
      for (int k = preview.LeftOutAhead(hit.Points[4].X, hit.Points[4].Y, sx, sy, colour, n - 1 - j); k > 0;
           --k, ++j) {
        hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
        hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
      }
    }
    if (i < m) {
      double rx = 0, ry = 0;
      PolarToXY(q, u, rx, ry);
      hit.Points[4].X = static_cast<float>(hit.Points[4].X + rx);
      hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + ry);
    }
    d = NormaliseAngle(d + 180.0);
  }
}

namespace {

// The offsets of the hits of an arc pattern from its centre, kept for the
// radius, start and step they were worked out for: patterns of the same
// circle of holes, one after another, need them once.
struct ArcHitOffsets {
  float Radius = 0, Start = 0, Step = 0;
  std::vector<double> X, Y;
  // Numbers the offsets as worked out (0: none yet), each time anew: the
  // same number is the same values.
  long Made = 0;
};
thread_local ArcHitOffsets arcHitOffsets;
thread_local long arcHitOffsetsMade = 0;

const ArcHitOffsets& OffsetsOf(const EntityRecord& record, int n) {
  ArcHitOffsets& o = arcHitOffsets;
  if (o.Radius == record.Params[5] && o.Start == record.Params[13] && o.Step == record.Params[12] &&
      static_cast<int>(o.X.size()) >= n)
    return o;
  o.Radius = record.Params[5];
  o.Start = record.Params[13];
  o.Step = record.Params[12];
  o.Made = ++arcHitOffsetsMade;
  o.X.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
  o.Y.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
  for (int i = 0; i < n; ++i) {
    const double angle = static_cast<double>(record.Params[13]) + i * static_cast<double>(record.Params[12]);
    PolarToXY(record.Params[5], angle, o.X[static_cast<std::size_t>(i)], o.Y[static_cast<std::size_t>(i)]);
  }
  return o;
}

const StateRegistration kArcHitOffsets("ArcHitOffsets", kStateLayerRender, [] {
  arcHitOffsets = ArcHitOffsets{};
  cacheGeneration++;
});

// The thread's outline cache, prepared view and arc offsets, cleared when
// the program state was cleared since they were filled.
void FreshCaches() {
  const long generation = cacheGeneration.load(std::memory_order_relaxed);
  if (OutlineCache.Generation == generation) return;
  OutlineCache.Reset();
  OutlineCache.Generation = generation;
  preparedView = PreparedView{};
  arcHitOffsets = ArcHitOffsets{};
}

}  // namespace

void DrawArcPattern(CanvasWindow window, const EntityRecord& record, long colour) {
  HitPass pass = StartHits(window);
  const RunFinisher finish(pass);
  const bool ends = HighlightEnds(record.Type == TypeArcPattern, colour);
  const double base = record.EndComp != 0 ? record.Params[15] : record.Tool.IndexAngle;
  const int n = record.IntParams[1];
  // Tools that turn with the hits are tidied and found for each hit, others
  // once for the pattern.
  const bool turning = record.IntParams[2] != 0;
  const ArcHitOffsets& offsets = OffsetsOf(record, n);
  const PatternHitRecord held(record);
  EntityRecord& hit = *held;
  PreviewHits preview(pass);  // started after the first hit, where the tool does not turn
  // The hits of the pattern's colour after the first (all but a last one
  // of its own) that its armed stamp run places, where the tool does not
  // turn and the preview leaves none out.
  const int lastOfColour = ends ? n - 2 : n - 1;
  for (int i = 0; i < n; ++i) {
    if (!turning && i >= 1 && i <= lastOfColour && !pass.Preview && pass.ToolTidied && pass.Run.Table != nullptr &&
        pass.Run.Colour == colour) {
      i = PlaceRunOfArcHits(pass, hit, record.Points[4].X, record.Points[4].Y, offsets.X.data(), offsets.Y.data(), i,
                            lastOfColour, /*whole=*/i <= 2, offsets.Made);
      // Hit i, where the run stopped, is drawn on its own, as DrawPatternHit
      // draws a hit the run cannot place.
      if (i <= lastOfColour) {
        DrawPatternHitOnItsOwn(pass, hit, colour, true);
        continue;
      }
      if (i >= n) break;
    }
    const double dx = offsets.X[static_cast<std::size_t>(i)], dy = offsets.Y[static_cast<std::size_t>(i)];
    hit.Points[4].X = static_cast<float>(record.Points[4].X + dx);
    hit.Points[4].Y = static_cast<float>(record.Points[4].Y + dy);
    long c = colour;
    if (ends && i == 0) {
      c = Colours.FirstPunchColour;
    } else if (ends && i == n - 1) {
      c = Colours.LastPunchColour;
    }
    // A tool turning with the hits is drawn at every hit.
    if (preview.LeavesOut(hit.Points[4].X, hit.Points[4].Y, c, i == n - 1)) continue;
    if (turning || i == 0) {
      hit.Tool.ToolAngle = record.Tool.ToolAngle;
      hit.Tool.IndexAngle = static_cast<float>(turning ? base + i * static_cast<double>(record.Params[12]) : base);
    }
    if (i == 0 && !turning) {
      // A run armed for the first hit places it and those after it.
      if (DrawFirstPatternHit(pass, hit, c, c == colour && lastOfColour >= 0)) {
        const int stopped = PlaceRunOfArcHits(pass, hit, record.Points[4].X, record.Points[4].Y, offsets.X.data(),
                                              offsets.Y.data(), 0, lastOfColour, /*whole=*/true, offsets.Made);
        FirstHitsRun(pass, hit, c, stopped > 0);
        // The hit where the run stopped is drawn on its own; after them all
        // the next hit is a last one of its own colour.
        if (stopped > 0 && stopped <= lastOfColour) DrawPatternHitOnItsOwn(pass, hit, colour, true);
        i = stopped <= lastOfColour ? stopped : stopped - 1;
      }
      preview.Start(hit.Points[4].X, hit.Points[4].Y, c);
    } else {
      DrawPatternHit(pass, hit, c, /*sameTool=*/!turning);
    }
  }
}

namespace {
const StateRegistration kOutlineCache("OutlineCache", kStateLayerRender, [] {
  OutlineCache.Reset();
  PreviewLeavesOutHits = true;
  PreviewSkipsRunsOfHits = true;
  cacheGeneration++;
});
}  // namespace

namespace {
// The picture whose rows a hit scope keeps: the one the window's lines are
// drawn on, unless a step redraw runs or the output is not the canvas.
platform::CanvasDrawing* RowsKeptFor(CanvasWindow window) {
  if (MainSession.StepRedrawMode != 0 || View.PrintRenderActive != 0 || View.DxfExportActive != 0) return nullptr;
  return DrawSurfaceOf(window);
}
}  // namespace

KeptHitPass::KeptHitPass(CanvasWindow window) : outerWindow_(keptHits.Window), outerDepth_(keptHits.Depth) {
  keptHits.Depth++;
  keptHits.Window = window;
  keptHits.Made = false;
  keptHits.Remembered = false;
  if (platform::CanvasDrawing* surface = RowsKeptFor(window)) rows_.emplace(surface);
}

KeptHitPass::~KeptHitPass() {
  // The outer scope sets its pass up again.
  keptHits.Depth = outerDepth_;
  keptHits.Window = outerWindow_;
  keptHits.Made = false;
  keptHits.Remembered = false;
}

void KeptHitPass::Renew() {
  keptHits.Made = false;
  if (!rows_) return;
  rows_->Renew();
  // A step redraw started meanwhile: its waits let the picture be shown.
  if (MainSession.StepRedrawMode != 0) rows_.reset();
}

namespace {
std::atomic<long> hitsPlacedInRuns{0};
}  // namespace

// The run's own hit pass, a copy of the kept pass with the stamp run of the
// hit drawn last armed on it, and the kind of that record.
struct InViewRun::Held {
  CanvasWindow Window = CanvasWindow::Main;
  std::int16_t DrawMode = kDrawNormal;
  HitPass Pass;
  bool Armed = false;
  int Kind = -1;

  // After `record`, of a kind, was drawn by DrawEntityInView: the run is
  // armed when the record was a hit drawn in the kept pass as a stamp, and
  // the next hit of its tool would be drawn from the same outline and table
  // (DrawHit takes them again: nothing has looked up an outline or changed a
  // table since) as that stamp alone (RunsOnStamps).
  void Arm(const EntityRecord& record) {
    Armed = false;
    if (record.Type != TypePunch || IsLibraryDrawn(record)) return;
    KeptHits& k = keptHits;
    if (k.Depth == 0 || k.Window != Window || !k.Made || MainSession.StepRedrawMode != 0) return;
    if (k.Generation != OutlineCache.Generation ||
        OutlineCache.Generation != cacheGeneration.load(std::memory_order_relaxed))
      return;
    const HitPass& kept = k.Pass;
    if (!kept.HitStamped || kept.Preview || kept.Surface == nullptr) return;
    const int last = OutlineCache.Last;
    const bool remembered = k.Remembered && k.Lookups == outlineLookups && k.TableChanges == stampTableChanges &&
                            last >= 0 && last < static_cast<int>(OutlineCache.Tools.size()) &&
                            &OutlineCache.Tools[static_cast<std::size_t>(last)] == k.Outline &&
                            k.Dxf == (View.DxfExportActive != 0) && k.Mirrored == ArcsMirrored() &&
                            k.MachineNumber == Config.MachineNumber && k.Stamps != nullptr && k.StampsOf == k.Outline;
    if (!remembered) return;
    const long colour = ChooseEntityColours(record, DrawMode).Main;
    if (!RunsOnStamps(kept, colour)) return;
    const HitStampTable& t = *k.Stamps;
    if (!t.Usable || t.Colour != colour || t.DrawMode != kept.Surface->DrawMode() ||
        t.DrawWidth != kept.Surface->DrawWidth())
      return;
    Pass = kept;
    Pass.ToolTidied = true;
    Pass.Outline = k.Outline;
    Pass.StampsOf = k.StampsOf;
    Pass.Stamps = k.Stamps;
    Pass.Run = HitPass::StampRun{};
    Pass.Run.Table = k.Stamps;
    Pass.Run.Colour = colour;
    Armed = true;
  }
};

InViewRun::InViewRun(CanvasWindow window, std::int16_t drawMode) : held_(std::make_unique<Held>()) {
  held_->Window = window;
  held_->DrawMode = drawMode;
}

InViewRun::~InViewRun() { Finish(); }

void InViewRun::Draw(std::int32_t recordNumber, const EntityRecord& record, int kind) {
  Held& h = *held_;
  // A hit of the kind of the hit that armed the run, drawn right after it
  // or after others the run placed: DrawEntityInView would draw it with
  // the same colour, outline and table, as the run places it.
  if (h.Armed && kind >= 0 && kind == h.Kind &&
      OutlineCache.Generation == cacheGeneration.load(std::memory_order_relaxed) &&
      RunHit(h.Pass, record.Points[4].X, record.Points[4].Y))
    return;
  Finish();
  h.Kind = kind;
  // Whether this record is stamped is read from the kept pass after it.
  if (kind >= 0 && keptHits.Depth > 0) keptHits.Pass.HitStamped = false;
  DrawEntityInView(h.Window, recordNumber, record, h.DrawMode);
  if (kind >= 0) h.Arm(record);
}

void InViewRun::Finish() {
  Held& h = *held_;
  if (!h.Armed) return;
  h.Armed = false;
  hitsPlacedInRuns.fetch_add(h.Pass.Run.Stamped, std::memory_order_relaxed);
  FinishRun(h.Pass);
}

long HitsPlacedInRuns() { return hitsPlacedInRuns.load(std::memory_order_relaxed); }

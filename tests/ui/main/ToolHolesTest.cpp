// Fixed-station tools judged by the hole they punch: for every tool letter,
// every transform of the drawing and several tool angles, the tool's
// outline after the transform (the program's own outline builder) is the
// outline before it transformed, point for point; else the tool is gone
// and the command said so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "CanvasSession.h"
#include "canvas_core/Outline.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "edit/Transform.h"
#include "multipart/MultiPartJob.h"
#include "platform/Files.h"
#include "tooling/ToolAngles.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One tool of each letter, in sizes its outline builder takes.
struct LetterTool {
  const char* Letter;
  const char* Name;
  float Sizes[4];
};

const LetterTool kTools[] = {
    {"B", "SQ 10", {10, 0, 0, 0}},       {"C", "RSQ 10", {10, 10, 0, 2}},  {"D", "RECT 20X10", {20, 10, 0, 0}},
    {"E", "RREC 20X10", {20, 10, 0, 2}}, {"F", "OB 20X10", {20, 10, 0, 0}}, {"G", "SD 20X17", {20, 17, 0, 0}},
    {"H", "DD 20X14", {20, 14, 0, 0}},   {"I", "CD 20X12", {20, 12, 0, 0}}, {"J", "HEX 17", {17.32f, 20, 0, 0}},
    {"K", "KEY 20", {20, 24, 4, 0}},     {"L", "LOUV 30", {30, 5, 0, 0}},   {"M", "CROSS 20", {20, 20, 6, 1}},
    {"S", "ARROW", {10, 10, 0, 0}},
};

// The transforms of a drawing, each as a point of the hole's outline (taken
// about the hit) moves under it.
enum class How { FlipX, FlipY, FlipXY, MirrorX, MirrorY, MirrorXY, RotateSheet, Rotate, TurnedLayout };
struct Transform {
  const char* Name;
  How Kind;
  double Turn;  // degrees anticlockwise: the rotations
};

const Transform kTransforms[] = {
    {"Flip Sheet in X", How::FlipX, 0},          {"Flip Sheet in Y", How::FlipY, 0},
    {"Flip Sheet in X & Y", How::FlipXY, 0},     {"Transform > Mirror in X", How::MirrorX, 0},
    {"Transform > Mirror in Y", How::MirrorY, 0}, {"Transform > Mirror in X and Y", How::MirrorXY, 0},
    {"Rotate Sheet by 90", How::RotateSheet, 90}, {"Rotate Sheet by 180", How::RotateSheet, 180},
    {"Rotate Sheet by 270", How::RotateSheet, 270}, {"Transform > Rotate by 90", How::Rotate, 90},
    {"Transform > Rotate by 180", How::Rotate, 180}, {"Transform > Rotate by 270", How::Rotate, 270},
    {"Transform > Rotate by 37", How::Rotate, 37}, {"the \"Y  X\" layout", How::TurnedLayout, 90},
};

struct Point {
  double X, Y;
};

Point Moved(const Transform& t, Point p) {
  switch (t.Kind) {
    case How::FlipX: case How::MirrorX: return {-p.X, p.Y};
    case How::FlipY: case How::MirrorY: return {p.X, -p.Y};
    case How::FlipXY: case How::MirrorXY: return {-p.X, -p.Y};
    default: {
      const double a = t.Turn * kPi / 180.0;
      return {p.X * std::cos(a) - p.Y * std::sin(a), p.X * std::sin(a) + p.Y * std::cos(a)};
    }
  }
}

bool Mirrors(const Transform& t) {
  return t.Kind == How::FlipX || t.Kind == How::FlipY || t.Kind == How::MirrorX || t.Kind == How::MirrorY;
}

// The word of the command's message: the mirror commands say "Mirrored",
// the turns (Flip in X & Y is the half turn of the sheet) "Turned".
const char* Told(const Transform& t) { return Mirrors(t) || t.Kind == How::MirrorXY ? "Mirrored" : "Turned"; }

// The outline of a tool as its builder makes it, in true (unreflected)
// arc angles.
ToolOutline OutlineOf(const core::ToolingBlock& tool) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Tool = tool;
  const std::int16_t quadrant = Machine.Quadrant;
  Machine.Quadrant = 1;
  ToolOutline outline;
  const bool built = BuildToolOutline(r, OutlineAngle(tool), outline);
  Machine.Quadrant = quadrant;
  EXPECT_TRUE(built) << tool.Letter.Str() << " has no outline";
  return outline;
}

double ArcSweep(const OutlineSegment& s) {
  double sweep = s.Values[5] - s.Values[4];
  if (sweep <= 0) sweep += 360;
  return sweep;
}

// Points along the outline: each line's ends and middle, each arc every
// sixteenth of its sweep.
std::vector<Point> Samples(const ToolOutline& o) {
  std::vector<Point> points;
  for (int k = 1; k <= OutlineSegmentCount(o); ++k) {
    const OutlineSegment& s = o.Segments[k];
    if (s.Kind == 'L') {
      for (double f : {0.0, 0.5, 1.0})
        points.push_back({s.Values[1] + f * (s.Values[3] - s.Values[1]), s.Values[2] + f * (s.Values[4] - s.Values[2])});
    } else {
      for (int i = 0; i <= 16; ++i) {
        const double a = (s.Values[4] + ArcSweep(s) * i / 16.0) * kPi / 180.0;
        points.push_back({s.Values[1] + s.Values[3] * std::cos(a), s.Values[2] + s.Values[3] * std::sin(a)});
      }
    }
  }
  return points;
}

double DistanceTo(const OutlineSegment& s, Point p) {
  if (s.Kind == 'L') {
    const double dx = s.Values[3] - s.Values[1], dy = s.Values[4] - s.Values[2];
    const double length = dx * dx + dy * dy;
    double f = length == 0 ? 0 : ((p.X - s.Values[1]) * dx + (p.Y - s.Values[2]) * dy) / length;
    f = std::clamp(f, 0.0, 1.0);
    return std::hypot(p.X - (s.Values[1] + f * dx), p.Y - (s.Values[2] + f * dy));
  }
  const double cx = s.Values[1], cy = s.Values[2], r = s.Values[3];
  double a = std::atan2(p.Y - cy, p.X - cx) * 180.0 / kPi - s.Values[4];
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  if (a <= ArcSweep(s)) return std::abs(std::hypot(p.X - cx, p.Y - cy) - r);
  double best = 1e9;
  for (double e : {static_cast<double>(s.Values[4]), static_cast<double>(s.Values[5])}) {
    const double t = e * kPi / 180.0;
    best = std::min(best, std::hypot(p.X - (cx + r * std::cos(t)), p.Y - (cy + r * std::sin(t))));
  }
  return best;
}

bool OnOutline(const ToolOutline& o, Point p) {
  for (int k = 1; k <= OutlineSegmentCount(o); ++k)
    if (DistanceTo(o.Segments[k], p) < 2e-3) return true;
  return false;
}

// The two outlines are one: every point of each lies on the other.
bool SameHole(const std::vector<Point>& a, const ToolOutline& outlineA, const ToolOutline& b) {
  for (Point p : a)
    if (!OnOutline(b, p)) return false;
  for (Point p : Samples(b))
    if (!OnOutline(outlineA, p)) return false;
  return true;
}

// The outline before, transformed, as an outline of its own for the
// reverse check: its lines' ends and arcs moved.
ToolOutline MovedOutline(const Transform& t, const ToolOutline& o) {
  ToolOutline moved = o;
  for (int k = 1; k <= OutlineSegmentCount(o); ++k) {
    OutlineSegment& s = moved.Segments[k];
    if (s.Kind == 'L') {
      const Point a = Moved(t, {s.Values[1], s.Values[2]}), b = Moved(t, {s.Values[3], s.Values[4]});
      s.Values = {0, static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(b.X), static_cast<float>(b.Y), 0};
    } else {
      const Point c = Moved(t, {s.Values[1], s.Values[2]});
      const double sweep = ArcSweep(s);
      // The arc's start and end moved; a reflection runs it the other way.
      const Point u0 = Moved(t, {std::cos(s.Values[4] * kPi / 180.0), std::sin(s.Values[4] * kPi / 180.0)});
      const Point u0c = Moved(t, {0, 0});
      double start = std::atan2(u0.Y - u0c.Y, u0.X - u0c.X) * 180.0 / kPi;
      if (Mirrors(t)) start -= sweep;
      start = core::NormaliseAngle(start);
      s.Values = {0, static_cast<float>(c.X), static_cast<float>(c.Y), s.Values[3], static_cast<float>(start),
                  static_cast<float>(core::NormaliseAngle(start + (sweep >= 360 ? 0 : sweep)))};
      if (sweep >= 360) s.Values[5] = s.Values[4];
    }
  }
  return moved;
}

// The whole-degree angles at which the tool punches the hole it punched at
// its angle, transformed: what the outlines say, not what a table says.
std::vector<float> TrueAngles(core::ToolingBlock tool, const Transform& t) {
  const ToolOutline before = OutlineOf(tool);
  const ToolOutline moved = MovedOutline(t, before);
  std::vector<Point> points;
  for (Point p : Samples(before)) points.push_back(Moved(t, p));
  std::vector<float> angles;
  for (int a = 0; a < 360; ++a) {
    tool.ToolAngle = static_cast<float>(a);
    if (SameHole(points, moved, OutlineOf(tool))) angles.push_back(static_cast<float>(a));
  }
  return angles;
}

bool Holds(const std::vector<float>& angles, float a) {
  for (float b : angles)
    if (b == a) return true;
  return false;
}

// The entity kinds a fixed tool punches with its own angle.
enum class Kind { Punch, LinePattern, GridPattern, ArcPattern };
const Kind kKinds[] = {Kind::Punch, Kind::LinePattern, Kind::GridPattern, Kind::ArcPattern};
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Punch: return "punch";
    case Kind::LinePattern: return "line pattern";
    case Kind::GridPattern: return "grid pattern";
    case Kind::ArcPattern: return "arc pattern";
  }
  return "";
}

core::EntityRecord EntityOf(Kind k, const core::ToolingBlock& tool) {
  core::EntityRecord r;
  switch (k) {
    case Kind::Punch: r = camtest::Punch(400, 300); break;
    case Kind::LinePattern: r = canvastest::LinePattern(400, 300); break;
    case Kind::GridPattern:
      core::ClearEntity(r);
      r.Type = core::TypeGridPattern;
      r.Name = "Grid Pattern";
      r.Points[1] = {400, 300};
      r.Params[1] = r.Params[2] = 30;
      r.Params[10] = 20;
      r.IntParams[1] = 3;
      r.IntParams[2] = 2;
      break;
    case Kind::ArcPattern:
      core::ClearEntity(r);
      r.Type = core::TypeArcPattern;
      r.Name = "Arc Pattern";
      r.Points[4] = {400, 300};
      r.Params[1] = 80;
      r.Params[10] = 10;
      r.Params[11] = 120;
      r.Params[12] = 40;
      r.IntParams[1] = 4;
      r.IntParams[6] = 2;
      break;
  }
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

class ToolHoles : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    base = MainSession.RecordCount;
    // The special tool: an arrow no turn mirrors, its drawing in the
    // library's index.
    testsupport::WriteTextFile(platform::ResolvePath(Material.ToolLibraryPrefix + "lkp"), "ARROW,7\r\n******\r\n");
    platform::RecordFile drawing;
    ASSERT_TRUE(drawing.OpenOrCreate(platform::ResolvePath(Material.ToolLibraryPrefix + "7"), core::kEntityRecordSize));
    const float arrow[][4] = {{-5, -3, 6, -3}, {6, -3, 6, 4}, {6, 4, -5, -3}, {0, 2, -3, 5}};
    core::EntityRecord header;
    header.Type = core::TypeHeader;
    header.RecordCount = 1 + static_cast<std::int32_t>(std::size(arrow));
    ASSERT_TRUE(drawing.Put(1, core::EntityToBytes(header)));
    for (std::size_t i = 0; i < std::size(arrow); ++i) {
      core::EntityRecord line;
      line.Type = core::TypeLineProfile;
      line.Points[1] = {arrow[i][0], arrow[i][1]};
      line.Points[3] = {arrow[i][2], arrow[i][3]};
      ASSERT_TRUE(drawing.Put(static_cast<long>(i) + 2, core::EntityToBytes(line)));
    }
  }

  // The library of the letter holding its one tool at these angles of
  // station 1.
  static void WriteLibrary(const LetterTool& t, const std::vector<float>& angles) {
    ToolRecord record;
    record.Letter = t.Letter;
    record.ToolName = t.Name;
    for (int k = 1; k <= 4; ++k) record.Sizes[k] = t.Sizes[k - 1];
    for (int k = 1; k <= 6; ++k) record.Angles[k] = -1;
    for (std::size_t k = 0; k < angles.size() && k < 6; ++k) {
      record.Slots[static_cast<int>(k) + 1] = {1, 10};
      record.Angles[static_cast<int>(k) + 1] = angles[k];
    }
    platform::DeleteFile(Material.ToolLibraryPrefix + t.Letter);
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + t.Letter, kToolRecordBytes));
    ASSERT_TRUE(file.Put(1, ToolRecordToBytes(record)));
  }

  // The entity after the transform, and what the command said.
  core::EntityRecord Apply(const Transform& t, const core::EntityRecord& r, std::string& said) {
    dialogs.messages.clear();
    said.clear();
    core::EntityRecord after = r;
    RemovedTools removed;
    switch (t.Kind) {
      case How::FlipX: case How::FlipY: case How::FlipXY: case How::RotateSheet: {
        MainSession.RecordCount = base;
        const std::int32_t n = Add(r);
        const int item = t.Kind == How::FlipX ? 1 : t.Kind == How::FlipY ? 2 : t.Kind == How::FlipXY ? 3 : static_cast<int>(t.Turn / 90);
        EXPECT_TRUE(Choose(t.Kind == How::RotateSheet ? "RotateSheetItem" : "FlipSheetItem", item));
        after = Record(n);
        if (!dialogs.Texts().empty()) said = dialogs.Texts().front();
        return after;
      }
      case How::MirrorX: case How::MirrorY: case How::MirrorXY:
        MirrorRecord(after, t.Kind != How::MirrorY, 200, t.Kind != How::MirrorX, 100);
        break;
      case How::Rotate: RotateRecord(after, 200, 100, t.Turn); break;
      case How::TurnedLayout: {
        // The part's working copy, turned for "Y  X".
        Work.DrawPartStem = install.Root() + "DrawPart";
        platform::RecordFile part;
        EXPECT_TRUE(part.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
        core::EntityRecord header = canvastest::Header(1000, 800);
        header.RecordCount = 2;
        workfiles::WriteRecord(part, 1, header);
        workfiles::WriteRecord(part, 2, r);
        part.Close();
        std::string stuck;
        if (!TurnPartWorkingCopy(&stuck)) {
          said = stuck;
          core::ClearToolingBlock(after.Tool);
          return after;
        }
        EXPECT_TRUE(part.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
        after = workfiles::ReadRecord(part, 2);
        part.Close();
        return after;
      }
    }
    removed.Count(r, after);
    if (!removed.Empty()) said = removed.Message(std::string("These Tools Cannot Take The ") + Told(t) + " Angle :");
    return after;
  }

  std::int32_t base = 0;
};

}  // namespace

// Every letter, transform, tool angle and entity kind, the tool's fixed
// station holding one of its true angles after the transform (behind angles
// the old rules took) or holding none of them, or the tool on an auto-index
// station: a kept tool punches the hole before, transformed; a tool is
// taken off only when no angle its station holds punches that hole, and the
// command names it.
TEST_F(ToolHoles, EveryFixedToolPunchesItsHoleTransformedOrIsTakenOffAndTold) {
  for (const LetterTool& lt : kTools) {
    for (const Transform& t : kTransforms) {
      for (float angle : {0.0f, 30.0f, 90.0f, 270.0f}) {
        core::ToolingBlock tool = canvastest::FixedTool(lt.Letter, lt.Name, lt.Sizes[0], lt.Sizes[1], 1, angle);
        tool.Sizes[3] = lt.Sizes[2];
        tool.Sizes[4] = lt.Sizes[3];
        const std::vector<float> truth = TrueAngles(tool, t);
        // Angles the old rules gave, where they are not true.
        std::vector<float> wrong;
        for (double a : {360.0 - angle, 180.0 - angle, angle + 180.0, angle - t.Turn, static_cast<double>(angle)}) {
          const auto w = static_cast<float>(core::NormaliseAngle(a));
          if (!Holds(truth, w) && !Holds(wrong, w) && w != angle) wrong.push_back(w);
        }
        enum class Station { Holding, NotHolding, AutoIndex };
        for (Station station : {Station::Holding, Station::NotHolding, Station::AutoIndex}) {
          std::vector<float> held{angle};
          held.insert(held.end(), wrong.begin(), wrong.end());
          if (station == Station::Holding && !truth.empty() && !Holds(held, truth.front())) held.push_back(truth.front());
          WriteLibrary(lt, held);
          bool anyTrue = false;
          for (float h : held) anyTrue = anyTrue || Holds(truth, h);
          // An auto-index station turns the tool to any angle: it stays
          // wherever a true angle exists, its index angle taking it there.
          core::ToolingBlock placed = tool;
          if (station == Station::AutoIndex) {
            placed.StationType = 20;
            placed.ToolAngle = 0;
            placed.IndexAngle = angle;
            anyTrue = !truth.empty();
          }
          const char* stationName = station == Station::Holding      ? ", its station holding a true angle"
                                    : station == Station::NotHolding ? ", its station holding none"
                                                                     : ", on an auto-index station";
          for (Kind kind : kKinds) {
            SCOPED_TRACE(std::string(lt.Letter) + " at " + std::to_string(static_cast<int>(angle)) + ", " + t.Name +
                         ", " + KindName(kind) + stationName);
            const core::EntityRecord before = EntityOf(kind, placed);
            std::string said;
            const core::EntityRecord after = Apply(t, before, said);
            EXPECT_EQ(after.Tool.Tooled != 0, anyTrue);
            if ((after.Tool.Tooled != 0) != anyTrue) continue;
            if (after.Tool.Tooled != 0) {
              EXPECT_TRUE(Holds(truth, static_cast<float>(OutlineAngle(after.Tool)))) << "punches at " << OutlineAngle(after.Tool);
              EXPECT_TRUE(after.Tool.Letter == lt.Letter);
              EXPECT_EQ(after.Tool.StationNumber, 1);
              EXPECT_EQ(after.Tool.StationType, placed.StationType);
              EXPECT_EQ(said, "");
            } else {
              const std::string name = std::string(lt.Letter) + " " + lt.Name;
              if (t.Kind == How::TurnedLayout)
                EXPECT_EQ(said, name);
              else
                EXPECT_EQ(said, std::string("Tooling Removed From 1 Entity !\n\nThese Tools Cannot Take The ") +
                                    Told(t) + " Angle :\n" + name + " (1)");
            }
          }
        }
      }
    }
  }
}

// The judge itself: a single-D's flat lies on the +Y side at 0, so its
// mirror in Y stands at 180 and its mirror in X at 0; a hexagon repeats
// every 60 degrees; the special arrow is no turn of its mirror.
TEST_F(ToolHoles, TheOutlinesSayWhichAnglesPunchTheTransformedHole) {
  const core::ToolingBlock g = canvastest::FixedTool("G", "SD 20X17", 20, 17, 1, 0);
  EXPECT_EQ(TrueAngles(g, kTransforms[1]), std::vector<float>{180});
  EXPECT_EQ(TrueAngles(g, kTransforms[0]), std::vector<float>{0});
  core::ToolingBlock g30 = g;
  g30.ToolAngle = 30;
  EXPECT_EQ(TrueAngles(g30, kTransforms[0]), std::vector<float>{330});
  EXPECT_EQ(TrueAngles(canvastest::FixedTool("J", "HEX 17", 17.32f, 20, 1, 30), kTransforms[9]),
            (std::vector<float>{0, 60, 120, 180, 240, 300}));
  EXPECT_TRUE(TrueAngles(canvastest::FixedTool("S", "ARROW", 10, 10, 1, 0), kTransforms[0]).empty());
  EXPECT_EQ(TrueAngles(canvastest::FixedTool("S", "ARROW", 10, 10, 1, 30), kTransforms[12]), std::vector<float>{67});
}

#include "input/CannedCycles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "canvas/CommandKeys.h"
#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "canvas/StepBack.h"
#include "core/ArcThroughPoints.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/InputLinks.h"
#include "input/PatternRules.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr double kTolerance = 0.1;  // mm along, degrees across
constexpr std::int16_t kRelativeToDatum = -1;

// ------------------------------------------------------- the punch index

// A member of a pattern: its record number and position.
struct Member {
  std::int32_t Record = 0;
  double X = 0.0;
  double Y = 0.0;
};

// The punches that carry the picked tool, filed by where they stand, so
// that a search step looks only at the punches near the place it expects
// one. A step still takes the first suitable punch in record order: of the
// punches near the place it takes the lowest record number that passes the
// test, and no punch farther away can pass it.
class PunchIndex {
 public:
  PunchIndex(const std::vector<core::EntityRecord>& records, const core::ToolingBlock& tool, std::int16_t code)
      : records_(records) {
    for (std::size_t k = 0; k < records.size(); ++k) {
      const core::EntityRecord& r = records[k];
      if (r.Type != core::TypePunch || !SameTool(r.Tool, tool, code)) continue;
      cells_[Key(Cell(r.Points[4].X), Cell(r.Points[4].Y))].push_back(static_cast<std::int32_t>(k));
    }
  }

  // The first punch (index into the records) within `reach` of (x, y) that
  // passes `test`; -1 when none does.
  template <class Test>
  std::int32_t First(double x, double y, double reach, const Test& test) const {
    std::int32_t best = -1;
    const long long x0 = Cell(x - reach), x1 = Cell(x + reach);
    const long long y0 = Cell(y - reach), y1 = Cell(y + reach);
    for (long long cx = x0; cx <= x1; ++cx) {
      for (long long cy = y0; cy <= y1; ++cy) {
        const auto found = cells_.find(Key(cx, cy));
        if (found == cells_.end()) continue;
        for (const std::int32_t k : found->second) {
          if (best >= 0 && k >= best) break;  // filed in record order
          if (test(records_[static_cast<std::size_t>(k)], k)) best = k;
        }
      }
    }
    return best;
  }

 private:
  static constexpr double kCell = 2.0;  // mm
  static long long Cell(double v) { return static_cast<long long>(std::floor(v / kCell)); }
  static long long Key(long long cx, long long cy) { return cx * 73856093LL ^ cy * 19349663LL; }

  const std::vector<core::EntityRecord>& records_;
  std::unordered_map<long long, std::vector<std::int32_t>> cells_;
};

// How far from the expected place a punch may stand and still be within
// the tolerances: 0.1 mm along and 0.1 degree across at the distance.
double Reach(double distance) { return kTolerance + 0.001 + (std::fabs(distance) + kTolerance) * 0.0018; }

// Distance and direction from a point to a punch as the tests compare them.
void Polar(double fromX, double fromY, const core::EntityRecord& r, double& d, double& a) {
  core::XYToPolar(r.Points[4].X - fromX, r.Points[4].Y - fromY, d, a);
  d = core::RoundTo(d, 4);
  a = core::NormaliseAngle(core::RoundTo(a, 3));
}

Member Picked(const PatternPick& pick) { return {pick.RecordNumber, pick.X, pick.Y}; }

// Whether the picked last punch stands where the n-th hit falls, n - 1
// pitches from the first: a last pick between two hits would make a
// pattern whose hits miss the punches it replaces.
bool LastHitAtCount(const PatternPick& last, long long n, double pitch) {
  return std::fabs(static_cast<double>(last.Distance) - static_cast<double>(n - 1) * pitch) < kTolerance;
}

Member Found(const std::vector<core::EntityRecord>& records, std::int32_t k) {
  const core::EntityRecord& r = records[static_cast<std::size_t>(k)];
  return {k + 2, r.Points[4].X, r.Points[4].Y};
}

core::PointXY Rounded(double x, double y) {
  return {static_cast<float>(core::RoundTo(x, 4)), static_cast<float>(core::RoundTo(y, 4))};
}

// The chain search: members 1, 2 and n are set; members 3 to n - 1 are the
// unmarked punches one pitch apart in the direction, each found from the
// one before. False when the chain breaks.
bool Chain(const std::vector<core::EntityRecord>& records, const PunchIndex& index, std::vector<Member>& members,
           int n, double pitch, double direction) {
  int k = 2;
  for (;;) {
    const Member from = members[static_cast<std::size_t>(k)];
    double ex = 0.0, ey = 0.0;
    core::PolarToXY(pitch, direction, ex, ey);
    const std::int32_t hit =
        index.First(from.X + ex, from.Y + ey, Reach(pitch), [&](const core::EntityRecord& r, std::int32_t) {
          if (r.MarkFlag == -1) return false;
          double d = 0.0, a = 0.0;
          Polar(from.X, from.Y, r, d, a);
          return std::fabs(d - pitch) < kTolerance && std::fabs(a - direction) < kTolerance;
        });
    if (hit >= 0) members[static_cast<std::size_t>(++k)] = Found(records, hit);
    if (k == n - 1) k = n;
    if (k == n) return true;
    if (hit < 0) return false;
  }
}

std::vector<std::int32_t> Numbers(const std::vector<Member>& members, std::size_t from) {
  std::vector<std::int32_t> numbers;
  for (std::size_t k = from; k < members.size(); ++k) numbers.push_back(members[k].Record);
  return numbers;
}

const core::EntityRecord& RecordOf(const std::vector<core::EntityRecord>& records, std::int32_t n) {
  return records[static_cast<std::size_t>(n - 2)];
}

bool InRange(const std::vector<core::EntityRecord>& records, const PatternPick& pick) {
  return pick.RecordNumber >= 2 && static_cast<std::size_t>(pick.RecordNumber - 2) < records.size();
}

}  // namespace

// ------------------------------------------------------------ builders

bool BuildLinePattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                      std::int16_t commandCode, PatternFromPunches& out) {
  const PatternPick& first = picks.Picks[1];
  const PatternPick& second = picks.Picks[2];
  const PatternPick& last = picks.Picks[3];
  if (!InRange(records, first) || !InRange(records, second) || !InRange(records, last)) return false;
  std::vector<Member> members;
  if (last.RecordNumber == second.RecordNumber) {
    members = {Member{}, Picked(first), Picked(second)};
  } else {
    if (second.Distance == 0.0f) return false;
    const long long n = HitsRoundedHalfEven(static_cast<double>(last.Distance) / second.Distance);
    if (n < 3 || n > kMaxHits || !LastHitAtCount(last, n, second.Distance)) return false;
    members.assign(static_cast<std::size_t>(n) + 1, Member{});
    members[1] = Picked(first);
    members[2] = Picked(second);
    members[static_cast<std::size_t>(n)] = Picked(last);
    const PunchIndex index(records, picks.PatternPickTool, commandCode);
    if (!Chain(records, index, members, static_cast<int>(n), second.Distance, second.Angle)) return false;
  }
  const core::PointXY a = RecordOf(records, members[1].Record).Points[4];
  const core::PointXY b = RecordOf(records, members.back().Record).Points[4];
  core::EntityRecord& p = out.Pattern;
  core::ClearEntity(p);
  p.Type = core::TypeLinePattern;
  p.Name = "Line Pattern";
  p.Points[5] = Rounded(a.X, a.Y);
  p.Points[6] = Rounded(b.X, b.Y);
  double length = 0.0, angle = 0.0;
  core::XYToPolar(static_cast<double>(p.Points[6].X) - p.Points[5].X,
                  static_cast<double>(p.Points[6].Y) - p.Points[5].Y, length, angle);
  p.Params[1] = static_cast<float>(core::RoundTo(length, 4));
  p.Params[2] = static_cast<float>(std::fabs(core::RoundTo(static_cast<double>(second.Distance), 4)));
  p.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
  p.IntParams[1] = static_cast<std::int16_t>(members.size() - 1);
  out.Members = Numbers(members, 1);
  return true;
}

bool BuildGridPattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                      std::int16_t commandCode, PatternFromPunches& out) {
  const auto& s = picks.Picks;
  for (int k = 1; k <= 5; ++k)
    if (!InRange(records, s[static_cast<std::size_t>(k)])) return false;
  if (s[2].Distance == 0.0f || s[4].Distance == 0.0f) return false;
  // X: along the rows.
  const bool twoInX = s[3].RecordNumber == s[2].RecordNumber;
  const double pitchX = twoInX ? s[3].Distance : s[2].Distance;
  const long long countX = twoInX ? 2 : HitsRoundedHalfEven(static_cast<double>(s[3].Distance) / pitchX);
  const double directionX = s[2].Angle;
  // Y: the first column.
  const bool twoInY = s[5].RecordNumber == s[4].RecordNumber;
  double pitchY = twoInY ? s[5].Distance : s[4].Distance;
  const long long countY = twoInY ? 2 : HitsRoundedHalfEven(static_cast<double>(s[5].Distance) / pitchY);
  const double directionY = s[4].Angle;
  if ((countX < 3 && !twoInX) || (countY < 3 && !twoInY)) return false;
  if ((!twoInX && !LastHitAtCount(s[3], countX, pitchX)) || (!twoInY && !LastHitAtCount(s[5], countY, pitchY)))
    return false;
  // A grid of more hits than the drawing holds punches cannot be complete.
  if (countX > kMaxHits || countY > kMaxHits || countX * countY > static_cast<long long>(records.size())) return false;

  const PunchIndex index(records, picks.PatternPickTool, commandCode);
  std::vector<Member> column(static_cast<std::size_t>(countY) + 1);
  column[1] = Picked(s[1]);
  column[2] = Picked(s[4]);
  if (!twoInY) {
    column[static_cast<std::size_t>(countY)] = Picked(s[5]);
    if (!Chain(records, index, column, static_cast<int>(countY), pitchY, directionY)) return false;
  }
  // Square to the whole 90 degrees: a Y direction at 270 from X is a
  // negative Y pitch.
  const double turn = core::RoundTo(core::NormaliseAngle(directionY - directionX), 4);
  if (turn == 270.0)
    pitchY = -pitchY;
  else if (turn != 90.0)
    return false;

  // Row by row, each punch found from the one before; a punch taken by a
  // row is not taken again (the picks of the first row are found again).
  std::vector<std::uint8_t> taken(records.size(), 0);
  std::vector<Member> members;
  members.reserve(static_cast<std::size_t>(countX * countY));
  double ex = 0.0, ey = 0.0;
  core::PolarToXY(pitchX, directionX, ex, ey);
  for (long long row = 1; row <= countY; ++row) {
    Member at = column[static_cast<std::size_t>(row)];
    members.push_back(at);
    for (long long j = 1; j < countX; ++j) {
      const Member from = at;
      const std::int32_t hit =
          index.First(from.X + ex, from.Y + ey, Reach(pitchX), [&](const core::EntityRecord& r, std::int32_t k) {
            if (r.StatusCode >= 1000 || taken[static_cast<std::size_t>(k)] != 0) return false;
            double d = 0.0, a = 0.0;
            Polar(from.X, from.Y, r, d, a);
            return std::fabs(d - pitchX) < kTolerance && std::fabs(a - directionX) < kTolerance;
          });
      if (hit < 0) return false;
      taken[static_cast<std::size_t>(hit)] = 1;
      at = Found(records, hit);
      members.push_back(at);
    }
  }

  core::EntityRecord& p = out.Pattern;
  core::ClearEntity(p);
  p.Type = core::TypeGridPattern;
  p.Name = "Grid Pattern";
  p.Points[1] = Rounded(s[1].X, s[1].Y);
  const double px = core::RoundTo(pitchX, 4), py = core::RoundTo(pitchY, 4);
  p.Params[1] = static_cast<float>(core::RoundTo(static_cast<double>(countX - 1) * px, 4));
  p.Params[2] = static_cast<float>(px);
  p.Params[3] = static_cast<float>(core::RoundTo(static_cast<double>(countY - 1) * py, 4));
  p.Params[4] = static_cast<float>(py);
  p.Params[10] = static_cast<float>(core::RoundTo(directionX, 3));
  p.IntParams[1] = static_cast<std::int16_t>(countX);
  p.IntParams[2] = static_cast<std::int16_t>(countY);
  p.IntParams[3] = 0;
  out.Members.clear();
  for (const Member& m : members) out.Members.push_back(m.Record);
  return true;
}

bool BuildArcPattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                     std::int16_t commandCode, PatternFromPunches& out) {
  const PatternPick& p1 = picks.Picks[1];
  const PatternPick& p2 = picks.Picks[2];
  const PatternPick& p3 = picks.Picks[3];
  if (!InRange(records, p1) || !InRange(records, p2) || !InRange(records, p3)) return false;
  core::ThreePointArc circle;
  if (!core::ArcFromThreePoints(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, circle)) return false;
  double cx = circle.CentreX, cy = circle.CentreY;
  double r = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
  core::XYToPolar(p1.X - cx, p1.Y - cy, r, a1);
  core::XYToPolar(p2.X - cx, p2.Y - cy, r, a2);
  core::XYToPolar(p3.X - cx, p3.Y - cy, r, a3);
  if (a3 < a1) {
    a3 += 360.0;
    if (a2 < a1) a2 += 360.0;
  }
  const bool clockwise = a2 < a1 || a3 < a2;
  double pitch = std::fabs(a2 - a1);
  double sweep = std::fabs(a3 - a1);
  if (clockwise) {
    pitch = -std::fabs(360.0 - pitch);
    sweep = -std::fabs(360.0 - sweep);
  }
  a1 = core::NormaliseAngle(a1);
  sweep = std::fmax(-360.0, std::fmin(360.0, sweep));
  if (std::fabs(pitch) > std::fabs(sweep)) pitch = (sweep > 0.0 ? 1.0 : sweep < 0.0 ? -1.0 : 0.0) * (pitch + 360.0);
  if (r <= 0.0 || pitch == 0.0 || sweep == 0.0 || core::RoundTo(pitch, 2) == 0.0) return false;
  // The sweep may exceed a whole number of pitches by up to 2 degrees.
  const double s2 = core::RoundTo(sweep, 2), p2r = core::RoundTo(pitch, 2);
  const long long wholeS = std::llround(1000.0 * core::RoundTo(std::fabs(sweep), 3));
  const long long wholeP = std::llround(1000.0 * core::RoundTo(std::fabs(pitch), 3));
  if (std::fabs(s2 - p2r * std::floor(s2 / p2r)) > 2.0 && (wholeP == 0 || wholeS % wholeP > 2)) return false;
  cx = core::RoundTo(cx, 4);
  cy = core::RoundTo(cy, 4);
  r = core::RoundTo(r, 4);
  a1 = core::RoundTo(a1, 3);
  sweep = core::RoundTo(sweep, 3);
  pitch = core::RoundTo(pitch, 3);
  const long long n = HitsRoundedHalfEven(sweep / pitch);
  if (n < 3 || n > kMaxHits) return false;

  std::vector<Member> members(static_cast<std::size_t>(n) + 1);
  members[1] = Picked(p1);
  members[2] = Picked(p2);
  members[static_cast<std::size_t>(n)] = Picked(p3);
  const PunchIndex index(records, picks.PatternPickTool, commandCode);
  for (long long i = 2;;) {
    const double expected = core::NormaliseAngle(a1 + static_cast<double>(i) * pitch);
    double ex = 0.0, ey = 0.0;
    core::PolarToXY(r, expected, ex, ey);
    const std::int32_t hit =
        index.First(cx + ex, cy + ey, Reach(r), [&](const core::EntityRecord& rec, std::int32_t) {
          if (rec.MarkFlag == -1) return false;
          double d = 0.0, a = 0.0;
          Polar(cx, cy, rec, d, a);
          return std::fabs(d - r) < kTolerance && std::fabs(a - expected) < kTolerance;
        });
    if (hit >= 0) members[static_cast<std::size_t>(++i)] = Found(records, hit);
    if (i == n - 1) i = n;
    if (i == n) break;
    if (hit < 0) return false;
  }

  core::EntityRecord& p = out.Pattern;
  core::ClearEntity(p);
  p.Type = core::TypeArcPattern;
  p.Name = "Arc Pattern";
  p.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  p.Params[1] = static_cast<float>(r);
  p.Params[10] = static_cast<float>(a1);
  p.Params[11] = static_cast<float>(sweep);
  p.Params[12] = static_cast<float>(pitch);
  p.IntParams[1] = static_cast<std::int16_t>(n);
  p.IntParams[6] = 2;
  out.Members = Numbers(members, 1);
  return true;
}

// --------------------------------------------------------- write-back

namespace {

workfiles::RecordStore& StoreOf(EditSession& s) {
  WorkFileOf(s);  // opens it when needed
  return s.Window == CanvasWindow::Tooling ? WorkFiles.ITool : WorkFiles.Main;
}

const char* InvalidText(std::int16_t code) {
  switch (code) {
    case kCommandGridPatternFromPunches: return "Invalid Grid Pattern !";
    case kCommandArcPatternFromPunches: return "Invalid Arc Pattern !";
    default: return "Invalid Line Pattern !";
  }
}

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

}  // namespace

bool MakePatternFromPunches(EditSession& s) {
  const std::int16_t code = s.CommandCode;
  if (code < kCommandLinePatternFromPunches || code > kCommandArcPatternFromPunches) return false;
  workfiles::RecordStore& store = StoreOf(s);
  const std::int32_t count = s.RecordCount;
  std::vector<core::EntityRecord> records;
  if (count >= 2) store.ReadRecords(2, count - 1, records);
  PatternFromPunches made;
  bool ok = false;
  if (code == kCommandLinePatternFromPunches) ok = BuildLinePattern(records, PatternPicks, code, made);
  if (code == kCommandGridPatternFromPunches) ok = BuildGridPattern(records, PatternPicks, code, made);
  if (code == kCommandArcPatternFromPunches) ok = BuildArcPattern(records, PatternPicks, code, made);
  if (!ok || made.Members.empty()) {
    Warn(InvalidText(code));
    return false;
  }

  // The members are marked and erased, the pattern takes the first one's
  // place, marked.
  for (const std::int32_t m : made.Members) {
    core::EntityRecord& member = records[static_cast<std::size_t>(m - 2)];
    member.MarkFlag = -1;
    SessionDrawEntity(s, m, member, 0);
  }
  const std::int32_t first = made.Members.front();
  core::EntityRecord& pattern = made.Pattern;
  core::CopyToolingBlock(PatternPicks.PatternPickTool, pattern.Tool);
  pattern.MarkFlag = -1;
  core::UpdateEntity(pattern);
  records[static_cast<std::size_t>(first - 2)] = pattern;
  SessionDrawEntity(s, first, pattern, 1);

  // Compaction: every other member goes, the rest move up; a picked punch
  // that is no member (one that stood in a member's place) stays, unmarked.
  // The repositions and flips get the limits of their new place.
  std::vector<std::uint8_t> member(records.size(), 0);
  for (const std::int32_t m : made.Members) member[static_cast<std::size_t>(m - 2)] = 1;
  const bool main = s.Window == CanvasWindow::Main;
  if (main) ResetSheetScan();
  std::vector<core::EntityRecord> kept;
  kept.reserve(records.size());
  workfiles::RecordRenumbering renumbering;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto number = static_cast<std::int32_t>(k) + 2;
    core::EntityRecord& r = records[k];
    if (member[k] != 0 && number != first) {
      renumbering.Drop(number);
      continue;
    }
    if (r.MarkFlag == -1 && number != first) {
      r.MarkFlag = 0;
      SessionDrawEntity(s, number, r, 1);
    }
    const auto newNumber = static_cast<std::int32_t>(kept.size()) + 2;
    if (main && (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate)) StepSheetScan(newNumber, r);
    renumbering.Keep(number, newNumber);
    kept.push_back(r);
  }
  // The drawing shrinks in one write over its records, cut after them. When
  // that fails (a disk that gives no room even there) the file, the counts,
  // the marks and the bend links are as they were: "Disk Error !" is said
  // and the canvas shows the drawing again.
  if (!workfiles::ReplaceRecords(store, 2, kept, /*cut=*/true)) {
    if (main) ResetSheetScan();
    workfiles::ReportDiskError();
    SessionRedraw(s, -1);
    return false;
  }
  if (main) ForgetSteppedBackRecords();
  s.RecordCount = static_cast<std::int32_t>(kept.size()) + 1;
  s.StoredRecordCount = s.RecordCount;
  if (!main) {
    // The tooling drawing's header counts its records itself.
    core::EntityRecord header = workfiles::ReadRecord(store, 1);
    header.RecordCount = s.RecordCount;
    workfiles::WriteRecord(store, 1, header);
  }
  s.MarkedCount = 1;
  ClearPatternPicks();
  if (s.CarriesDrawing) workfiles::RenumberBendLinks(WorkStemOf(s), renumbering);
  if (main) Drawing.DrawingSaved = 0;
  return true;
}

// ---------------------------------------------------------- the dialog

namespace {

class CreateCycleDialog {
 public:
  CreateCycleDialog(EditSession& s, const std::string& name) : s_(s), form_(name) {
    form_.SetCaption("Create Canned Cycle");
    auto& prompt = form_.Add<platform::Label>("Prompt");
    prompt.Move(120, 120, 3360, 315);
    prompt.SetCaption("Select");
    auto& panel = form_.Add<platform::Panel>("ButtonPanel");
    panel.Move(120, 555, 3360, 495);
    panel.SetBevel(0);
    auto& ok = panel.Add<platform::CommandButton>("InptOk");
    ok.Move(240, 60, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
    cancel.Move(3360 - 240 - 1095, 60, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] { form_.Unload(); };
    for (platform::Control* button : {static_cast<platform::Control*>(&ok), static_cast<platform::Control*>(&cancel)}) {
      button->KeyDown = [this](int& key, int shift) {
        HandleStepSnapKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
        HandleViewKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
      };
    }
    form_.SetClientSize(3600, 1170);
    form_.LoadEvent = [this] { Load(); };
    form_.UnloadEvent = [this](int&) {
      if (!quiet_) Unload();
    };
  }

  void Open() {
    if (!form_.Loaded()) {
      // Every mark is cleared as the dialog opens: the picks are told by
      // theirs. One that cannot be (a full disk, said and counted) stops
      // the command before it opens.
      if (!UnmarkAll(s_.Window, -1)) {
        Refuse();
        return;
      }
      form_.Load();
    }
    form_.Show();
    form_.BringToFront();
  }
  void CloseQuietly() {
    if (!form_.Loaded()) return;
    quiet_ = true;
    form_.Unload();
    quiet_ = false;
  }
  platform::Form& Form() { return form_; }

 private:
  platform::Label& Prompt() { return *form_.Get<platform::Label>("Prompt"); }
  platform::CommandButton& OkButton() { return *form_.Get<platform::CommandButton>("InptOk"); }

  void Load() {
    s_.SavedCommandCode = 0;
    const char* caption = s_.CommandCode == kCommandLinePatternFromPunches   ? "Create Line Pattern"
                          : s_.CommandCode == kCommandGridPatternFromPunches ? "Create Grid Pattern"
                          : s_.CommandCode == kCommandArcPatternFromPunches  ? "Create Arc Pattern"
                                                                             : nullptr;
    if (caption != nullptr) {
      form_.SetCaption(caption);
      Prompt().SetCaption("Select First Punch");
    }
    ClearPatternPicks();
    core::ClearToolingBlock(PatternPicks.PatternPickTool);
    OkButton().SetEnabled(false);
    Command.CommandPrompt = "Create Punch Pattern";
    ShowStatus(s_, "Create Punch Pattern", s_.CurrentX, s_.CurrentY, kRelativeToDatum);
    TakeDialogPlace(form_);
  }

  void Ok() {
    const char* creating = s_.CommandCode == kCommandLinePatternFromPunches   ? "Creating Line Pattern"
                           : s_.CommandCode == kCommandGridPatternFromPunches ? "Creating Grid Pattern"
                           : s_.CommandCode == kCommandArcPatternFromPunches  ? "Creating Arc Pattern"
                                                                              : nullptr;
    HostSetPointers(s_.Window, Pointer::Hourglass, Pointer::Hourglass);
    SaveUndoState(s_, -1);
    // Without its checkpoint ("Disk Error !" said) no pattern is made, as it
    // could not be taken back; the unload gives the picks their marks back.
    if (!workfiles::LastSaveSucceeded()) {
      HostSetPointers(s_.Window, Pointer::Default, Pointer::Crosshair);
      diskErrorSaid_ = true;
      form_.Unload();
      return;
    }
    bool written = true;
    // The picks as they are before the pattern takes them: a pattern taken
    // back at its end gives them back marked as at its checkpoint, and they
    // then get back the marks they had, as after Cancel.
    const auto picks = PatternPicks.Picks;
    const workfiles::RecordStore& store = s_.Window == CanvasWindow::Tooling ? WorkFiles.ITool : WorkFiles.Main;
    const unsigned long failedBefore = store.FailedWrites();
    if (creating != nullptr) {
      Prompt().SetCaption(creating);
      // False also for an invalid pattern (said): no restore copy is made
      // of a drawing that did not change.
      written = MakePatternFromPunches(s_);
    }
    // No pattern made (not written, "Disk Error !" said; or, in the tooling
    // drawing, invalid too): its checkpoint goes again, as the change it
    // guards.
    if (!written && (s_.Window == CanvasWindow::Tooling || store.FailedWrites() != failedBefore))
      DiscardUndoState(s_);
    if (!written && store.FailedWrites() != failedBefore) diskErrorSaid_ = true;
    if (s_.Window == CanvasWindow::Main && written) {
      SaveRestoreCopy();
      if (!workfiles::LastSaveSucceeded()) {
        PatternPicks.Picks = picks;
        diskErrorSaid_ = true;
      }
    }
    HostSetPointers(s_.Window, Pointer::Default, Pointer::Crosshair);
    EditSession& s = s_;
    form_.Unload();
    // The tooling drawing's change ends after the unload's own writes (the
    // picks' marks): a write of it that failed unsaid takes it back whole.
    if (s.Window == CanvasWindow::Tooling) {
      EndChange(s);
      if (written && !workfiles::LastSaveSucceeded()) {
        PatternPicks.Picks = picks;
        GiveBackPickMarks();
        ClearPatternPicks();
      }
    }
  }

  // Each pick still marked gets back the mark it had before its pick. A
  // punch picked twice gets it from its first pick, which saw its own mark.
  // A mark that cannot be given back (a full disk) stays, drawn and counted
  // as a mark; the number of those is returned.
  std::int32_t GiveBackPickMarks() {
    std::int32_t kept = 0;
    const std::int32_t picks = std::min<std::int32_t>(PatternPicks.Count(), 5);
    for (std::int32_t k = 1; k <= picks; ++k) {
      const PatternPick& pick = PatternPicks.Picks[static_cast<std::size_t>(k)];
      const std::int32_t n = pick.RecordNumber;
      bool again = false;
      for (std::int32_t j = 1; j < k; ++j)
        if (PatternPicks.Picks[static_cast<std::size_t>(j)].RecordNumber == n) again = true;
      if (again) continue;
      core::EntityRecord r;
      core::ClearEntity(r);
      if (n < 2 || n > s_.RecordCount || !ReadWindowRecord(s_.Window, n, r)) continue;
      // A pick whose punch no longer stands at its number (a pattern that
      // could not be taken back took its place) has no mark to get back.
      double x = 0.0, y = 0.0;
      core::GetEntityEndPoint(r, x, y, 1);
      if (r.Type != core::TypePunch || static_cast<float>(core::RoundTo(x, 4)) != pick.X ||
          static_cast<float>(core::RoundTo(y, 4)) != pick.Y)
        continue;
      const std::int16_t flag = r.MarkFlag;
      r.MarkFlag = pick.OldMark;
      if (!WriteWindowRecord(s_.Window, n, r)) {
        r.MarkFlag = flag;
        ++kept;
        if (flag != 0 && pick.OldMark == 0) ++s_.MarkedCount;
      }
      SessionDrawEntity(s_, n, r, 1);
    }
    return kept;
  }

  // The command ends before its dialog opened: no command runs, and the
  // window gets its menus back.
  void Refuse() {
    s_.CommandCode = 0;
    s_.SavedCommandCode = 0;
    ShowStatus(s_, "M", s_.CurrentX, s_.CurrentY, kRelativeToDatum);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s_, refresh);
  }

  void Unload() {
    // After Cancel or an invalid pattern the picks are still marked. A mark
    // that stays is said, unless the failure of this Ok is said already.
    const bool said = std::exchange(diskErrorSaid_, false);
    if (GiveBackPickMarks() != 0 && !said) workfiles::ReportDiskError();
    ClearPatternPicks();
    core::ClearToolingBlock(PatternPicks.PatternPickTool);
    StoreDialogPlace(form_);
    s_.CommandCode = 0;
    s_.SavedCommandCode = 0;
    if (InputLinks.RebuildToolsInUse) InputLinks.RebuildToolsInUse();
    Prompt().SetCaption("Select");
    form_.SetCaption("Create Canned Cycle");
    // The command ends here, whatever the path window is doing.
    core::EntityRecord last;
    core::ClearEntity(last);
    double x = 0.0, y = 0.0;
    if (ReadWindowRecord(s_.Window, s_.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
    s_.CurrentX = s_.LastPathX = static_cast<float>(x);
    s_.CurrentY = s_.LastPathY = static_cast<float>(y);
    ShowStatus(s_, "M", s_.CurrentX, s_.CurrentY, kRelativeToDatum);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s_, refresh);
  }

  EditSession& s_;
  platform::Form form_;
  bool quiet_ = false;
  // The Ok that unloads the dialog has said "Disk Error !" (or its change's
  // end will).
  bool diskErrorSaid_ = false;
};

// The two dialogs, made when first opened.
CreateCycleDialog* cycleDialogs[2] = {nullptr, nullptr};

CreateCycleDialog& CycleDialog(EditSession& s) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  CreateCycleDialog*& dialog = cycleDialogs[tooling ? 1 : 0];
  if (dialog == nullptr)
    dialog = new CreateCycleDialog(tooling ? ToolingSession : MainSession,
                                   tooling ? "ITCreateCycleForm" : "CreateCycleForm");
  return *dialog;
}

const StateRegistration kCycleDialogs("canned cycle dialogs", kStateLayerSubsystems, [] {
  for (CreateCycleDialog* dialog : cycleDialogs)
    if (dialog != nullptr) dialog->CloseQuietly();
});

}  // namespace

void ShowCreateCycleForm(EditSession& s) { CycleDialog(s).Open(); }
platform::Form& CreateCycleForm(EditSession& s) { return CycleDialog(s).Form(); }
void ShowCreateCycleForm() { ShowCreateCycleForm(MainSession); }

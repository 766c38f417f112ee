// The corner picks and operations: the two line profiles meeting near a
// click, and the chamfer, fillet and loop made between them.
#include <algorithm>
#include <cmath>

#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "edit/CornerForm.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "platform/Dialogs.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

using core::EntityRecord;
using core::PointXY;

namespace {

constexpr double kFarAway = 99999.0;
constexpr double kPickBorder = 5.0;      // mm round a line's tooling box
constexpr double kCornerGap = 1.0;       // the second line's end within this of the first's
constexpr double kLeastAngle = 3.0;      // degrees off parallel, either way
constexpr double kMostAngle = 176.0;
constexpr double kLengthReserve = 0.25;  // mm a cut line keeps at least
constexpr double kLeastRounding = 1.25;  // a loop's corners are rounded from this extension on

// The reasons a corner pick gives when it makes nothing.
constexpr const char* kNotAtACorner = "click close to the corner where two lines meet";
constexpr const char* kPunchedLines = "only untooled or profiled lines take a corner";
constexpr const char* kNoSecondLine = "no second line ends at this corner";
constexpr const char* kTooShort = "the lines are too short for this value";
constexpr const char* kNoPath = "a loop needs one line ending and one starting at the corner";

double Distance(double x1, double y1, double x2, double y2) {
  double d = 0.0, angle = 0.0;
  core::XYToPolar(x2 - x1, y2 - y1, d, angle);
  return d;
}

PointXY& CornerPoint(EntityRecord& r, std::int16_t end) { return end == 1 ? r.Points[1] : r.Points[3]; }

// A line's length and angle taken anew from its ends.
void Remeasure(EntityRecord& r) {
  double length = 0.0, angle = 0.0;
  core::XYToPolar(static_cast<double>(r.Points[3].X) - r.Points[1].X,
                  static_cast<double>(r.Points[3].Y) - r.Points[1].Y, length, angle);
  r.Params[1] = static_cast<float>(core::RoundTo(length, 4));
  r.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
}

// Untooled or cut with the profile head.
bool CornerLine(const EntityRecord& r) {
  return r.Type == core::TypeLineProfile && (r.Tool.Tooled == 0 || r.Tool.Letter == "P");
}

void Draw(EditSession& s, std::int32_t n, const EntityRecord& r, std::int16_t mode) { SessionDrawEntity(s, n, r, mode); }

const EntityRecord* InPlace(EditSession& s, std::int32_t n) { return WindowRecordInPlace(s.Window, n); }

// Line A ends at the corner where one line ends and the other starts.
void OrderPicks(CornerPicks& p) {
  if (p.Ends[1] == 1 && p.Ends[2] == 3) {
    core::SwapEntities(p.Entities[1], p.Entities[2]);
    core::SwapLongs(p.Records[1], p.Records[2]);
    core::SwapIntegers(p.Ends[1], p.Ends[2]);
  }
}

struct CornerFrame {
  PointXY C;
  double dA = 0.0, dB = 0.0;  // directions away from the corner
  double raw = 0.0, half = 0.0;
};

double AwayFromCorner(const EntityRecord& r, std::int16_t end) {
  return end == 1 ? static_cast<double>(r.Params[10]) : core::NormaliseAngle(r.Params[10] + 180.0);
}

CornerFrame FrameOf(CornerPicks& p) {
  OrderPicks(p);
  CornerFrame f;
  f.C = CornerPoint(p.Entities[1], p.Ends[1]);
  f.dA = AwayFromCorner(p.Entities[1], p.Ends[1]);
  f.dB = AwayFromCorner(p.Entities[2], p.Ends[2]);
  f.raw = std::fabs(f.dA - f.dB);
  const double delta = f.raw <= 180.0 ? f.raw : 360.0 - f.raw;
  f.half = delta / 2.0;
  return f;
}

PointXY Along(const PointXY& from, double length, double angle) {
  double dx = 0.0, dy = 0.0;
  core::PolarToXY(length, angle, dx, dy);
  return {static_cast<float>(from.X + dx), static_cast<float>(from.Y + dy)};
}

// The side of the new record: A's, reversed when A starts at the corner.
std::int16_t NewSide(const CornerPicks& p) {
  const std::int16_t side = p.Entities[1].CompSide;
  return static_cast<std::int16_t>(p.Ends[1] == 1 ? -side : side);
}

void Erase(EditSession& s, const CornerPicks& p) {
  // The tooling drawing has no sheet that turns along its records.
  if (s.CarriesDrawing) BuildSheetTransformAt(p.Records[1] - 1);
  Draw(s, p.Records[1], p.Entities[1], 0);
  Draw(s, p.Records[2], p.Entities[2], 0);
}

// Both lines cut back to s from the corner; the ends PA and PB.
void CutBack(EditSession& w, CornerPicks& p, const CornerFrame& f, double s, PointXY& pa, PointXY& pb) {
  Erase(w, p);
  pa = Along(f.C, s, f.dA);
  CornerPoint(p.Entities[1], p.Ends[1]) = pa;
  Remeasure(p.Entities[1]);
  core::UpdateEntity(p.Entities[1]);
  pb = Along(f.C, s, f.dB);
  CornerPoint(p.Entities[2], p.Ends[2]) = pb;
  Remeasure(p.Entities[2]);
  core::UpdateEntity(p.Entities[2]);
}

EntityRecord NewRecord(const CornerPicks& p) {
  EntityRecord r;
  core::ClearEntity(r);
  core::CopyToolingBlock(p.Entities[1].Tool, r.Tool);
  return r;
}

EntityRecord JoiningLine(const CornerPicks& p, const PointXY& from, const PointXY& to) {
  EntityRecord r = NewRecord(p);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = from;
  r.Points[3] = to;
  Remeasure(r);
  r.CompSide = NewSide(p);
  core::UpdateEntity(r);
  return r;
}

// Writes both lines back and puts the new record directly after A; B's
// number follows when it stood after A.
void WriteCorner(EditSession& s, CornerPicks& p, const EntityRecord& added) {
  WriteWindowRecord(s.Window, p.Records[1], p.Entities[1]);
  WriteWindowRecord(s.Window, p.Records[2], p.Entities[2]);
  AppendSessionRecord(s, added);
  MoveRecord(s, s.RecordCount, p.Records[1] + 1);
}

void DrawCorner(EditSession& s, const CornerPicks& p, const EntityRecord& added) {
  Draw(s, p.Records[1], p.Entities[1], 1);
  Draw(s, p.Records[2], p.Entities[2], 1);
  Draw(s, p.Records[1] + 1, added, 1);
}

// The change ends (EndChange: the main drawing's restore copy, or the
// drawing taken back when a write failed unsaid or its step cannot be
// kept, "Disk Error !" said); a corner that stands is counted for the
// dialog's Undo and the main drawing counts as unsaved.
void Finish(EditSession& s) {
  EndChange(s);
  if (!workfiles::LastSaveSucceeded()) return;
  CountCornerMade(s);
  if (s.CarriesDrawing) Drawing.DrawingSaved = 0;
}

// The undo checkpoint of a corner, taken before anything is erased: false
// when it could not be written ("Disk Error !" said), and the corner is then
// not made, as it could not be taken back.
bool Checkpointed(EditSession& s) {
  SaveUndoState(s, -1);
  return workfiles::LastSaveSucceeded();
}

// Writes the corner (its checkpoint taken by the caller when `own`).
void Commit(EditSession& s, CornerPicks& p, const EntityRecord& added, bool own) {
  WriteCorner(s, p, added);
  if (p.Records[1] < p.Records[2]) ++p.Records[2];
  DrawCorner(s, p, added);
  if (own) Finish(s);
}

bool TooShort(const CornerPicks& p, double s) {
  return s > p.Entities[1].Params[1] - kLengthReserve || s > p.Entities[2].Params[1] - kLengthReserve;
}

const char* InvalidValueText(std::int16_t option) {
  switch (option) {
    case 1: return "Invalid Chamfer Length !";
    case 2: return "Invalid Fillet Radius !";
    default: return "Invalid Extension Length !";
  }
}

void ClickToPart(double x, double y, double& px, double& py) { CanvasToPart(x, y, px, py); }

}  // namespace

void ChamferCorner(CornerPicks& p, float length) { ChamferCorner(MainSession, p, length); }
bool FilletCorner(CornerPicks& p, float radius, std::int16_t nested) {
  return FilletCorner(MainSession, p, radius, nested);
}
void LoopCorner(CornerPicks& p, float extension) { LoopCorner(MainSession, p, extension); }

void ChamferCorner(EditSession& w, CornerPicks& p, float length) {
  if (length == 0.0f) return;
  const CornerFrame f = FrameOf(p);
  const double l2 = length / 2.0;
  const double h = core::RoundTo(l2 / std::tan(core::DegreesToRadians(f.half)), 4);
  const double s = std::sqrt(h * h + l2 * l2);
  if (TooShort(p, s) || !Checkpointed(w)) return;
  PointXY pa, pb;
  CutBack(w, p, f, s, pa, pb);
  Commit(w, p, JoiningLine(p, pa, pb), true);
}

bool FilletCorner(EditSession& w, CornerPicks& p, float radius, std::int16_t nested) {
  if (radius == 0.0f) return false;
  const CornerFrame f = FrameOf(p);
  const double s = core::RoundTo(radius / std::tan(core::DegreesToRadians(f.half)), 4);
  const double d = std::sqrt(s * s + static_cast<double>(radius) * radius);
  const double m = std::min(f.dA, f.dB);
  const double b = f.raw <= 180.0 ? core::NormaliseAngle(m + f.half) : core::NormaliseAngle(m - f.half);
  if (TooShort(p, s)) return false;
  if (nested == 0 && !Checkpointed(w)) return false;
  PointXY pa, pb;
  CutBack(w, p, f, s, pa, pb);

  EntityRecord arc = NewRecord(p);
  arc.Type = core::TypeArcProfile;
  arc.Name = "Arc Profile";
  arc.Params[1] = radius;
  arc.Points[1] = pa;
  arc.Points[3] = pb;
  arc.Points[4] = Along(f.C, d, b);
  double length = 0.0, start = 0.0, end = 0.0;
  core::XYToPolar(static_cast<double>(pa.X) - arc.Points[4].X, static_cast<double>(pa.Y) - arc.Points[4].Y, length,
                  start);
  core::XYToPolar(static_cast<double>(pb.X) - arc.Points[4].X, static_cast<double>(pb.Y) - arc.Points[4].Y, length,
                  end);
  double sweep = end - start;
  // The short way round.
  if (std::fabs(sweep) > 180.0) sweep = (sweep > 0 ? -1.0 : 1.0) * (360.0 - std::fabs(sweep));
  arc.Params[10] = static_cast<float>(start);
  arc.Params[11] = static_cast<float>(sweep);
  arc.CompSide = core::ConvertArcSide(NewSide(p), sweep);
  core::UpdateEntity(arc);
  Commit(w, p, arc, nested == 0);
  return true;
}

void LoopCorner(EditSession& w, CornerPicks& p, float e) {
  if (e == 0.0f) return;
  // Two lines that both start, or both end, at the corner make no path
  // through it: extending each and joining the first one's end to the
  // second one's start would cross the part, so nothing is made.
  if (p.Ends[1] == p.Ends[2]) {
    platform::Beep();
    return;
  }
  if (!Checkpointed(w)) return;
  OrderPicks(p);
  for (int k = 1; k <= 2; ++k) {
    EntityRecord& r = p.Entities[static_cast<std::size_t>(k)];
    r.Params[p.Ends[static_cast<std::size_t>(k)] == 1 ? 3 : 4] = 0.0f;
  }
  Erase(w, p);
  for (int k = 1; k <= 2; ++k) {
    EntityRecord& r = p.Entities[static_cast<std::size_t>(k)];
    const std::int16_t end = p.Ends[static_cast<std::size_t>(k)];
    PointXY& point = CornerPoint(r, end);
    point = Along(point, e, end == 1 ? r.Params[10] + 180.0 : static_cast<double>(r.Params[10]));
    // The stored length follows the extended ends, so a later corner's fit
    // test reads the line as it now is; its angle stays.
    const float angle = r.Params[10];
    Remeasure(r);
    r.Params[10] = angle;
    core::UpdateEntity(r);
  }
  EntityRecord line = JoiningLine(p, CornerPoint(p.Entities[1], p.Ends[1]), CornerPoint(p.Entities[2], p.Ends[2]));
  WriteCorner(w, p, line);
  if (p.Records[1] < p.Records[2]) ++p.Records[2];
  DrawCorner(w, p, line);

  if (e >= kLeastRounding) {
    const float r = e / 4.0f;
    CornerPicks first;
    first.Records = {0, p.Records[1], p.Records[1] + 1};
    first.Entities[1] = p.Entities[1];
    first.Entities[2] = line;
    first.Ends = {0, p.Ends[1], 1};
    // B moves down only when the first arc really went in before it.
    if (FilletCorner(w, first, r, -1) && p.Records[1] < p.Records[2]) ++p.Records[2];
    CornerPicks second;
    second.Records = {0, first.Records[2], p.Records[2]};
    second.Entities[1] = first.Entities[2];
    second.Entities[2] = p.Entities[2];
    second.Ends = {0, 3, p.Ends[2]};
    FilletCorner(w, second, r, -1);
  }
  Finish(w);
}

std::string CornerPrompt() {
  const int option = EditCommand.CornerOption;
  const std::string name =
      option >= 0 && option <= 3 ? EditCommand.CornerCommandNames[static_cast<std::size_t>(option)] : "";
  return EditCommand.CornerRefusal.empty() ? name : name + "  -  " + EditCommand.CornerRefusal;
}

void PickCornerEntities(EditSession& s, int button, double x, double y) {
  const std::int16_t option = EditCommand.CornerOption;
  // A pick that makes nothing says why in the prompt, and the dialog stays
  // for the next one.
  const auto refuse = [&](const char* why) {
    EditCommand.CornerRefusal = why;
    ShowStatus(s, CornerPrompt(), x, y, -1);
  };
  if (EditCommand.CornerValue == 0.0) {
    platform::Beep();
    platform::MsgBox(InvalidValueText(option), platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    if (s.Links.FocusControl) s.Links.FocusControl(CornerFormName(s), "CornerBox");
    return;
  }
  if (s.PickedEntity > 0) {
    EntityRecord picked;
    if (ReadWindowRecord(s.Window, s.PickedEntity, picked)) Draw(s, s.PickedEntity, picked, 1);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    if (s.CarriesDrawing) ClearSheetTransform();
  }
  // The tooling canvas works in the tooling drawing's millimetres, without
  // the main drawing's sheet turns.
  const bool sheet = s.CarriesDrawing;
  const bool flips = sheet && CountFlipRecords() > 0;
  if (button == 1) {
    // The lines whose widened tooling box holds the click in their own frame.
    std::vector<std::int32_t> candidates;
    std::vector<std::int32_t> flipRecords;
    bool punchedNear = false;
    if (sheet) BuildSheetTransform();
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      const EntityRecord* r = InPlace(s, n);
      if (r == nullptr) break;
      if (sheet && r->Type == core::TypeFlipRotate) {
        flipRecords.push_back(n);
        PopFlipRotate(n, *r);
        continue;
      }
      const bool line = CornerLine(*r);
      if (!line && r->Type != core::TypeLineProfile) continue;
      double px = x, py = y;
      if (flips) ClickToPart(x, y, px, py);
      if (PointInWindow(r->ToolExtents[1].X - kPickBorder, r->ToolExtents[1].Y - kPickBorder,
                        r->ToolExtents[2].X + kPickBorder, r->ToolExtents[2].Y + kPickBorder, px, py)) {
        if (line)
          candidates.push_back(n);
        else
          punchedNear = true;
      }
    }
    if (candidates.size() < 2)
      refuse(punchedNear ? kPunchedLines : kNotAtACorner);
    if (candidates.size() >= 2) {
      CornerPicks picks;
      std::size_t first = 0;
      double best = kFarAway;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::int32_t n = candidates[i];
        double px = x, py = y;
        if (flips) {
          BuildSheetTransformAt(n - 1);
          ClickToPart(x, y, px, py);
        }
        const EntityRecord& r = *InPlace(s, n);
        for (std::int16_t end : {std::int16_t{1}, std::int16_t{3}}) {
          const PointXY& e = end == 1 ? r.Points[1] : r.Points[3];
          const double d = Distance(px, py, e.X, e.Y);
          if (d < best) {
            best = d;
            first = i;
            picks.Records[1] = n;
            picks.Entities[1] = r;
            picks.Ends[1] = end;
          }
        }
      }
      const PointXY corner = CornerPoint(picks.Entities[1], picks.Ends[1]);
      const double angleA = core::NormaliseAngle180(picks.Entities[1].Params[10]);
      best = kCornerGap;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i == first) continue;
        const std::int32_t n = candidates[i];
        const std::int32_t lo = std::min(n, picks.Records[1]), hi = std::max(n, picks.Records[1]);
        if (std::any_of(flipRecords.begin(), flipRecords.end(), [&](std::int32_t f) { return f > lo && f < hi; }))
          continue;
        const EntityRecord& r = *InPlace(s, n);
        const double diff = std::fabs(angleA - core::NormaliseAngle180(r.Params[10]));
        if (diff < kLeastAngle || diff > kMostAngle) continue;
        for (std::int16_t end : {std::int16_t{1}, std::int16_t{3}}) {
          const PointXY& e = end == 1 ? r.Points[1] : r.Points[3];
          const double d = Distance(corner.X, corner.Y, e.X, e.Y);
          if (d < best) {
            best = d;
            picks.Records[2] = n;
            picks.Entities[2] = r;
            picks.Ends[2] = end;
          }
        }
      }
      if (picks.Records[2] != 0) {
        const float value = static_cast<float>(EditCommand.CornerValue);
        const std::int16_t made = EditCommand.CornerUndoCount;
        switch (option) {
          case 1: ChamferCorner(s, picks, value); break;
          case 2: FilletCorner(s, picks, value, 0); break;
          case 3: LoopCorner(s, picks, value); break;
          default: break;
        }
        if (EditCommand.CornerUndoCount != made) {
          EditCommand.CornerRefusal.clear();
          ShowStatus(s, CornerPrompt(), x, y, -1);
        } else {
          refuse(option == 3 && picks.Ends[1] == picks.Ends[2] ? kNoPath : kTooShort);
        }
      } else {
        refuse(kNoSecondLine);
      }
    }
  }
  // The sheet scan is the main drawing's, whichever window was clicked.
  ScanSheetTo(MainSession.RecordCount);
}

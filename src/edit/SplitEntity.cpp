// The split dispatcher and the conventions every split writes by: which
// routine a record goes to, how its pieces are numbered, written, drawn and
// counted as marked.
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/SplitPieces.h"

namespace {

// Turns one record into a plan of pieces and writes that plan out. SplitEntity has SplitPlanOf
// choose a routine by tooling and type, then hands the plan to WriteSplitPlan; SegmentProfile
// feeds the same writer. The writer numbers pieces through the caller's running counter and keeps
// the session's marked count in step. The remaining functions are the piece, sign and rounding
// helpers the split routines build on.
const char* PieceName(std::int16_t type) {
  switch (type) {
    case core::TypeLineProfile: return "Line Profile";
    case core::TypeArcProfile: return "Arc Profile";
    case core::TypePunch: return "Punch";
    case core::TypeLinePattern: return "Line Pattern";
    case core::TypeGridPattern: return "Grid Pattern";
    case core::TypeArcPattern: return "Arc Pattern";
    default: return "";
  }
}

// A punch-tooled line profile: one punch at its only hit, otherwise the
// line pattern of its hits. The punch keeps the line's mark, status and
// attached function, so nothing marked or stopped is lost.
SplitPlan SplitPunchedLine(const core::EntityRecord& source) {
  SplitPlan plan = Replacement();
  core::EntityRecord piece = source;
  if (source.IntParams[1] == 1) {
    // Clearing wipes the copied line, so whatever the punch must keep is put back from the source
    // below.
    core::ClearEntity(piece);
    piece.Type = core::TypePunch;
    piece.Name = PieceName(core::TypePunch);
    piece.StatusCode = source.StatusCode;
    piece.MarkFlag = source.MarkFlag;
    piece.Points[4] = source.Points[5];
    core::CopyToolingBlock(source.Tool, piece.Tool);
    core::CopyAttachedFunction(source, piece);
  } else {
    // Only type and name change; the hit data stays as copied from the line.
    piece.Type = core::TypeLinePattern;
    piece.Name = PieceName(core::TypeLinePattern);
  }
  plan.Pieces.push_back(piece);
  return plan;
}

// A punch-tooled arc: a cruciform tool on an outside quarter arc makes one
// hit, written as the punch that is already recomputed; any other arc is the
// row of its hits.
SplitPlan SplitPunchedArc(const core::EntityRecord& source) {
  // The comparison is exact: a sweep of 90 or -90 qualifies, 89.99 does not.
  if (std::fabs(static_cast<float>(source.Params[11])) == 90.0f && source.Tool.Letter == "M" &&
      source.CompSide == 1) {
    // Erase and Update stay off, so the writer neither recomputes this punch nor touches the
    // marked count.
    SplitPlan plan;
    core::EntityRecord punch = source;
    core::ArcToPunch(punch);
    plan.Pieces.push_back(punch);
    return plan;
  }
  return SplitArcPattern(source);
}

}  // namespace

// With both flags off the record is passed on unrecomputed, and its mark, already counted, is not
// counted again.
SplitPlan KeepWhole(const core::EntityRecord& record) {
  SplitPlan plan;
  plan.Pieces.push_back(record);
  return plan;
}

SplitPlan Replacement() {
  SplitPlan plan;
  plan.Erase = true;
  plan.Update = true;
  return plan;
}

// On entry the counter holds the number of the last record written. At 7, three pieces become 8, 9
// and 10, and the source is erased under 8.
void WriteSplitPlan(EditSession& s, std::int32_t& counter, const core::EntityRecord& source, SplitPlan& plan,
                    const std::function<void(const core::EntityRecord&)>& append) {
  if (plan.Erase) {
    SessionDrawEntity(s, counter + 1, source, 0);
    // The source's mark leaves the count before those of its pieces enter: a marked record split
    // into four marked pieces raises it by 3.
    if (source.MarkFlag != 0) --s.MarkedCount;
  }
  for (core::EntityRecord& piece : plan.Pieces) {
    // Recomputing must come before append and drawing, which both take the piece as it then
    // stands.
    if (plan.Update) core::UpdateEntity(piece);
    ++counter;
    append(piece);
    SessionDrawEntity(s, counter, piece, 1);
    if (plan.Erase && piece.MarkFlag != 0) ++s.MarkedCount;
  }
}

SplitPlan SplitPlanOf(EditSession& s, const core::EntityRecord& source) {
  // Tested ahead of the type switch, so a circle with such tooling goes to the library routine and
  // not to SplitCircle.
  if (source.Tool.Letter == "U" && source.Type < core::TypeMultiPart && source.Tool.Tooled != 0)
    return SplitLibraryShape(s, source);
  switch (source.Type) {
    case core::TypeLineProfile:
      return core::IsPunchedRecord(source) ? SplitPunchedLine(source) : KeepWhole(source);
    case core::TypeArcProfile:
      return core::IsPunchedRecord(source) ? SplitPunchedArc(source) : KeepWhole(source);
    case core::TypeCircle: return SplitCircle(source);
    case core::TypeSingleD: return SplitSingleD(source);
    case core::TypeDoubleD: return SplitDoubleD(source);
    case core::TypeObround: return SplitObround(source);
    case core::TypeRadRect: return SplitRadRect(source);
    case core::TypeRectangle: return SplitRectangle(source);
    case core::TypeUndefinedShape:
    case core::TypeCustomShape:
      return SplitLibraryShape(s, source);
    case core::TypeLinePattern: return SplitLinePattern(source);
    case core::TypeGridPattern: return SplitGridPattern(source);
    case core::TypeArcPattern: return SplitArcPattern(source);
    default:
      // Below 100 there is no entity: nothing is written.
      return source.Type < core::TypeHeader ? SplitPlan{} : KeepWhole(source);
  }
}

// The plan is written even when WriteFailed is set; the false result is what makes the caller drop
// the whole pass.
bool SplitEntity(EditSession& s, std::int32_t& counter, const core::EntityRecord& record,
                 const std::function<void(const core::EntityRecord&)>& append) {
  SplitPlan plan = SplitPlanOf(s, record);
  WriteSplitPlan(s, counter, record, plan, append);
  return !plan.WriteFailed;
}

void SegmentProfile(EditSession& s, std::int32_t& counter, const core::EntityRecord& record, std::int16_t pieces,
                    const std::function<void(const core::EntityRecord&)>& append) {
  SplitPlan plan = SegmentPlanOf(record, pieces);
  WriteSplitPlan(s, counter, record, plan, append);
}

// Geometry, compensation side, leads and attached function start out cleared; a caller that needs
// them must set them afterwards.
core::EntityRecord NewPiece(const core::EntityRecord& source, std::int16_t type) {
  core::EntityRecord piece;
  core::ClearEntity(piece);
  piece.Type = type;
  piece.Name = PieceName(type);
  piece.StatusCode = source.StatusCode;
  piece.MarkFlag = source.MarkFlag;
  core::CopyToolingBlock(source.Tool, piece.Tool);
  return piece;
}

void CarryLeadIn(const core::EntityRecord& source, core::EntityRecord& piece) {
  core::CopyLeadBlock(source.LeadIn, piece.LeadIn);
  // The pierce tooling goes along only with a lead-in that is switched on.
  if (source.LeadIn.Flag != 0) core::CopyToolingBlock(source.Pierce, piece.Pierce);
}

int QuadrantSign() { return MachineSettings().Quadrant == 1 ? 1 : -1; }

int CutDirectionSign() {
  const int d = MaterialSettings().CutDirection;
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Multiplies three signs: side 1, a positive cut direction and quadrant 2 give 1 * 1 * -1, so
// reversed. A zero cut direction, or a side other than 1 or -1, gives 0 and never reverses.
bool OutlineRunsReversed(std::int16_t compSide) {
  const int c = compSide == 1 || compSide == -1 ? compSide : 0;
  return c * CutDirectionSign() * QuadrantSign() == -1;
}

double Round4(double v) { return core::RoundTo(v, 4); }
double Round3(double v) { return core::RoundTo(v, 3); }

core::PointXY RoundedXY(double x, double y) {
  return {static_cast<float>(Round4(x)), static_cast<float>(Round4(y))};
}

// The result is rounded at each step, so a chain of steps continues from the coordinates actually
// stored.
core::PointXY StepRounded(const core::PointXY& p, double length, double angle) {
  double dx, dy;
  core::PolarToXY(length, angle, dx, dy);
  return RoundedXY(p.X + dx, p.Y + dy);
}

// Length and angle are derived from the given ends, so they agree with the stored points: (0,0) to
// (3,4) gives length 5.
void SetLineEnds(core::EntityRecord& piece, const core::PointXY& p, const core::PointXY& q) {
  piece.Points[1] = p;
  piece.Points[3] = q;
  double length, angle;
  core::XYToPolar(static_cast<double>(q.X) - p.X, static_cast<double>(q.Y) - p.Y, length, angle);
  piece.Params[1] = static_cast<float>(Round4(length));
  piece.Params[10] = static_cast<float>(Round3(angle));
}

// The ends are stored as passed, not recomputed, so neighbouring pieces share identical points.
// Only the middle point is derived: start 90 with sweep -180 puts it at angle 0.
core::EntityRecord ArcPiece(const core::EntityRecord& source, const core::PointXY& from, const core::PointXY& to,
                            const core::PointXY& c, double r, double start, double sweep) {
  core::EntityRecord arc = NewPiece(source, core::TypeArcProfile);
  arc.Points[1] = from;
  arc.Points[2] = PointAt(c, r, start + sweep / 2);
  arc.Points[3] = to;
  arc.Points[4] = c;
  arc.Params[1] = static_cast<float>(r);
  arc.Params[10] = static_cast<float>(start);
  arc.Params[11] = static_cast<float>(sweep);
  return arc;
}

double DirectionFrom(const core::PointXY& c, const core::PointXY& p) {
  double length, angle;
  core::XYToPolar(static_cast<double>(p.X) - c.X, static_cast<double>(p.Y) - c.Y, length, angle);
  return angle;
}

core::PointXY PointAt(const core::PointXY& c, double r, double angle) {
  return StepRounded(c, r, core::NormaliseAngle(angle));
}

// Hits are whole steps plus one: length 10 at pitch 3 gives 3 steps and 4 hits, and a caller
// dividing by hits - 1 gets pitch 3.33. Zero means no row is possible, including for a negative
// length; otherwise the result is at least 2, so that division is never by zero.
int NibbleHits(double length, double pitch) {
  // Written as a negation so that a NaN pitch is refused too.
  if (!(pitch > 0) || !std::isfinite(length)) return 0;
  const double q = length / pitch;
  // The upper bound keeps the result within 32767, the most a 16-bit hit count holds.
  if (!std::isfinite(q) || q < 1 || q >= 32767) return 0;
  return static_cast<int>(std::trunc(q)) + 1;
}

// The geometry of one record under a shift, a turn, a scaling and a
// reflection, and the numbers that copies of bend lines and multi-parts
// are given.

#include <cmath>
#include <initializer_list>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "tooling/ToolAngles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SubsystemLinks.h"

using core::EntityRecord;
using core::ToolingBlock;

namespace {

// |turn|, brought into 0 to below 360 first, is one of the listed turns: a
// copy turned by 450 degrees stands as one turned by 90.
bool TurnIn(double turn, std::initializer_list<double> turns) {
  const double a = std::fmod(std::fabs(turn), 360.0);
  for (double t : turns)
    if (a == t) return true;
  return false;
}

bool ProfileOrShape(std::int16_t type) {
  return type == core::TypeLineProfile || type == core::TypeArcProfile ||
         (type >= core::TypeCircle && type <= core::TypeRectangle);
}

// The rules of a turn for one block: an auto-index tool turns with the
// entity; a fixed one whose hole does not repeat under the turn takes the
// turned angle or a repeat of it where its station holds the tool so, as
// the sheet's Rotate turns it, and is cleared where none does, from a
// punch or a pattern as from a profile or a shape: its hits would punch
// the old angle in the turned entity.
void TurnBlock(ToolingBlock& block, double turn) {
  ToolSymmetry symmetry;
  if (!SymmetryOfTool(block.Letter, symmetry)) return;
  if (core::IsAutoIndexType(block.StationType) != 0) {
    block.IndexAngle = core::AddAngles(block.IndexAngle, turn);
  } else if (!TurnFixedTool(block, turn)) {
    core::ClearToolingBlock(block);
  }
}

// The turns under which an associative tooling of a shape stays without
// asking its library entry; false: the entry's fit decides.
bool ShapeTurnKeepsTooling(const EntityRecord& r, double turn) {
  switch (r.Type) {
    case core::TypeSingleD: return TurnIn(turn, {0, 360, 720});
    case core::TypeDoubleD:
    case core::TypeObround: return TurnIn(turn, {0, 180, 360, 540, 720});
    case core::TypeRadRect:
    case core::TypeRectangle:
      if (r.Params[1] == r.Params[2]) return TurnIn(turn, {0, 90, 180, 270, 360, 450, 540, 630, 720});
      return TurnIn(turn, {0, 180, 360, 540, 720});
    case core::TypeUndefinedShape:
    case core::TypeCustomShape: return false;
    default: return true;
  }
}

double FieldValue(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }

// The associative tooling of a turned entity: kept when the library's
// entry fits the new angle or the shape repeats under the turn; on a
// punching machine both tooling blocks are cleared otherwise.
void TurnAssociativeTooling(EntityRecord& r, double turn) {
  if (Machine.PunchMachine == 0 || ShapeTurnKeepsTooling(r, turn)) return;
  const std::string list = LinkShapeLibraryPathToRead(r, 3, Material.MaterialTitle, Material.ToolLibraryName);
  const double stored = FieldValue(LinkToolingEntryField(list, r.Tool.StationNumber, 3));
  const double step = FieldValue(LinkToolingEntryField(list, r.Tool.StationNumber, 4));
  if (AngleFits(r.Params[10], stored, step)) return;
  core::ClearToolingBlock(r.Tool);
  core::ClearToolingBlock(r.Pierce);
}

bool StraightLead(const core::LeadBlock& lead) { return std::abs(lead.Kind) == 1; }

double Mirrored(double a, bool axisX, bool axisY) {
  if (axisX) a = 180.0 - a;
  if (axisY) a = 360.0 - a;
  return core::NormaliseAngle(a);
}

// Which tooling rule a reflection applies, per entity type. Mirror: a
// punch's or a pattern's tool, whose angle is its own, takes its mirrored
// angle where a station holds it so (MirrorFixedTool).
enum class MirrorRule { Keep, Turn, Test, Mirror };

struct MirrorRow {
  std::int16_t Type;
  MirrorRule AutoIndex;  // a tool on an auto-index station
  MirrorRule Fixed;      // a tool on a fixed station
};

constexpr MirrorRow kMirrorRows[] = {
    {core::TypeBendLine, MirrorRule::Keep, MirrorRule::Keep},
    {core::TypeMove, MirrorRule::Keep, MirrorRule::Keep},
    {core::TypeLineProfile, MirrorRule::Turn, MirrorRule::Test},
    {core::TypeArcProfile, MirrorRule::Turn, MirrorRule::Keep},
    {core::TypeArcPattern, MirrorRule::Turn, MirrorRule::Mirror},
    {core::TypeCircle, MirrorRule::Turn, MirrorRule::Keep},
    {core::TypeLinePattern, MirrorRule::Turn, MirrorRule::Mirror},
    {core::TypeSingleD, MirrorRule::Turn, MirrorRule::Test},
    {core::TypeDoubleD, MirrorRule::Turn, MirrorRule::Test},
    {core::TypeObround, MirrorRule::Turn, MirrorRule::Test},
    {core::TypeRadRect, MirrorRule::Turn, MirrorRule::Test},
    {core::TypeRectangle, MirrorRule::Turn, MirrorRule::Test},
    {core::TypePunch, MirrorRule::Turn, MirrorRule::Mirror},
    {core::TypeGridPattern, MirrorRule::Turn, MirrorRule::Mirror},
};

const MirrorRow* FindMirrorRow(std::int16_t type) {
  for (const MirrorRow& row : kMirrorRows)
    if (row.Type == type) return &row;
  return nullptr;
}

// The index angle of a block reflected with its entity, so that it punches
// its hole mirrored; a tool that cannot (a special one) is cleared.
void MirrorTurn(ToolingBlock& block, bool axisX, bool axisY) {
  if (!MirrorIndexedTool(block, axisX, axisY)) core::ClearToolingBlock(block);
}

// A fixed tool of a profile or a shape stays at its angle through a
// reflection where it punches its hole mirrored there, and is cleared
// otherwise.
void MirrorTest(ToolingBlock& block, bool axisX, bool axisY, float before, double after) {
  if (!FixedToolSurvivesMirror(block, axisX, axisY, before, after)) core::ClearToolingBlock(block);
}

// A punch's or a pattern's tool on a fixed punch station, reflected: it
// takes its mirrored tool angle where its shape repeats there or a station
// holds it so, and is cleared where none does. A round tool, the profile
// head and a block on no punch station (an associative tooling) stay.
void MirrorPunchTool(ToolingBlock& block, bool axisX, bool axisY) {
  if (block.Tooled == 0 || block.StationType < 10 || block.StationType >= 100) return;
  if (!MirrorFixedTool(block, axisX, axisY)) core::ClearToolingBlock(block);
}

// The profile-head leads of a reflected entity.
void MirrorLeads(EntityRecord& r, bool axisX, bool axisY) {
  auto dShape = [&r](double inside, double outside) {
    const bool out = r.CompSide > 0;
    if (!out) {
      r.LeadIn.Length = std::min(r.LeadIn.Length, r.Params[1]);
      r.LeadOut.Length = std::min(r.LeadOut.Length, r.Params[1]);
    }
    const float a = static_cast<float>(core::NormaliseAngle(r.Params[10] + (out ? outside : inside)));
    r.LeadIn.Angle = a;
    r.LeadOut.Angle = a;
  };
  if (r.Type == core::TypeSingleD) {
    dShape(225, 45);
  } else if (r.Type == core::TypeDoubleD) {
    dShape(135, 315);
  } else {
    auto reflect = [](core::LeadBlock& lead, double base) {
      if (StraightLead(lead)) lead.Angle = static_cast<float>(base - lead.Angle);
      else if (std::abs(lead.Kind) >= 2) lead.Kind = static_cast<std::int16_t>(-lead.Kind);
    };
    if (axisX) {
      reflect(r.LeadIn, 180);
      reflect(r.LeadOut, 180);
    }
    if (axisY) {
      reflect(r.LeadIn, 360);
      reflect(r.LeadOut, 360);
    }
  }
  r.LeadIn.Angle = static_cast<float>(core::NormaliseAngle(r.LeadIn.Angle));
  r.LeadOut.Angle = static_cast<float>(core::NormaliseAngle(r.LeadOut.Angle));
}

double ScaledX(double x, double ox, double f) { return ox + f * (x - ox); }

}  // namespace

CopyNumbers::CopyNumbers() {
  EntityRecord r;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    if (!ReadMainRecord(n, r)) continue;
    if (r.Type == core::TypeBendLine) bends_.insert(r.TypeOption);
    if (r.Type == core::TypeMultiPart && r.TypeOption > 0) groups_.insert(r.TypeOption);
  }
}

std::int16_t CopyNumbers::Take(std::set<std::int16_t>& used) {
  std::int16_t k = 1;
  while (used.count(k) != 0 && k < 32767) ++k;
  used.insert(k);
  return k;
}

std::int16_t CopyNumbers::NextBend() { return Take(bends_); }
std::int16_t CopyNumbers::NextGroup() { return Take(groups_); }

void ShiftRecord(EntityRecord& r, double dx, double dy) {
  auto shift = [dx, dy](core::PointXY& p) {
    p.X = static_cast<float>(p.X + dx);
    p.Y = static_cast<float>(p.Y + dy);
  };
  for (core::PointXY& p : r.Points) shift(p);
  for (core::PointXY& p : r.Extents) shift(p);
  for (core::PointXY& p : r.ToolExtents) shift(p);
}

bool AngleFits(double angle, double storedAngle, double symmetryStep) {
  double step = std::fabs(symmetryStep);
  if (step == 0.0) step = 360.0;
  if (step < 0.1) step = 0.1;
  const double stored = core::NormaliseAngle(storedAngle);
  const double steps = std::round((angle - stored) / step);
  return static_cast<float>(stored + steps * step) == static_cast<float>(angle);
}

void RotateRecord(EntityRecord& r, double ox, double oy, double angle) {
  for (core::PointXY& p : r.Points) core::RotatePoint(ox, oy, p.X, p.Y, angle);
  r.Params[10] = core::AddAngles(r.Params[10], angle);
  if (r.Tool.Tooled != 0) {
    if (r.Tool.Letter == "U") {
      TurnAssociativeTooling(r, angle);
    } else if (r.Tool.Letter == "P") {
      if (StraightLead(r.LeadIn)) r.LeadIn.Angle = core::AddAngles(r.LeadIn.Angle, angle);
      if (StraightLead(r.LeadOut)) r.LeadOut.Angle = core::AddAngles(r.LeadOut.Angle, angle);
    } else {
      TurnBlock(r.Tool, angle);
    }
  }
  if (r.Pierce.Tooled != 0) TurnBlock(r.Pierce, angle);
  core::UpdateEntity(r);
}

bool ScaleTakesPart(const EntityRecord& r) {
  return r.Type < core::TypeMultiPart && r.MarkFlag != 0 && r.Tool.StationType < 10;
}

void ScaleRecord(EntityRecord& r, double ox, double oy, double f) {
  auto scale = [ox, oy, f](core::PointXY& p) {
    p.X = static_cast<float>(ScaledX(p.X, ox, f));
    p.Y = static_cast<float>(ScaledX(p.Y, oy, f));
  };
  for (core::PointXY& p : r.Points) scale(p);
  for (core::PointXY& p : r.Extents) scale(p);
  for (core::PointXY& p : r.ToolExtents) scale(p);
  int sizes = 0;
  switch (r.Type) {
    case core::TypeBendLine: case core::TypeMove: case core::TypeLineProfile: case core::TypeArcProfile:
    case core::TypeCircle:
      sizes = 1;
      break;
    case core::TypeSingleD: case core::TypeDoubleD: case core::TypeObround: case core::TypeRectangle:
    case core::TypeLinePattern:
      sizes = 2;
      break;
    case core::TypeRadRect: sizes = 3; break;
    case core::TypeGridPattern: sizes = 4; break;
    default: break;
  }
  for (int k = 1; k <= sizes; ++k) r.Params[k] = static_cast<float>(r.Params[k] * f);
  // Lead lengths and the micro-tags of profiles are lengths along the cut:
  // they grow and shrink with it. A line keeps its start and end tags in
  // Params(3) and Params(4), an arc in Params(8) and Params(9).
  r.LeadIn.Length = static_cast<float>(r.LeadIn.Length * f);
  r.LeadOut.Length = static_cast<float>(r.LeadOut.Length * f);
  const int tags = r.Type == core::TypeLineProfile ? 3 : r.Type == core::TypeArcProfile ? 8 : 0;
  if (tags != 0) {
    r.Params[tags] = static_cast<float>(r.Params[tags] * f);
    r.Params[tags + 1] = static_cast<float>(r.Params[tags + 1] * f);
  }
  if (ProfileOrShape(r.Type) && r.Pierce.Tooled != 0 && r.Pierce.StationType >= 10)
    core::ClearToolingBlock(r.Pierce);
  // The derived data (lengths, hit counts, the cut path behind the tags)
  // follow the new sizes.
  core::UpdateEntity(r);
}

void MirrorRecord(EntityRecord& r, bool axisX, double originX, bool axisY, double originY) {
  const float before = r.Params[10];
  for (core::PointXY& p : r.Points) {
    if (axisX) p.X = static_cast<float>(2.0 * originX - p.X);
  }
  for (core::PointXY& p : r.Points) {
    if (axisY) p.Y = static_cast<float>(2.0 * originY - p.Y);
  }
  const int flips = (axisX ? 1 : 0) + (axisY ? 1 : 0);
  const float sign = flips % 2 == 1 ? -1.0f : 1.0f;
  switch (r.Type) {
    case core::TypeBendLine: case core::TypeMove: case core::TypeCircle: case core::TypeLinePattern:
    case core::TypeDoubleD: case core::TypeObround:
      r.Params[10] = static_cast<float>(Mirrored(r.Params[10], axisX, axisY));
      break;
    case core::TypeLineProfile:
      r.Params[10] = static_cast<float>(Mirrored(r.Params[10], axisX, axisY));
      r.CompSide = static_cast<std::int16_t>(r.CompSide * static_cast<int>(sign));
      break;
    case core::TypeArcProfile:
    case core::TypeArcPattern:
      r.Params[10] = static_cast<float>(Mirrored(r.Params[10], axisX, axisY));
      r.Params[11] *= sign;
      r.Params[12] *= sign;
      r.Params[14] *= sign;
      break;
    case core::TypeSingleD: {
      double a = r.Params[10];
      if (axisX) a = MirrorToolAngle(a, 1);
      if (axisY) a = MirrorToolAngle(a, 2);
      r.Params[10] = static_cast<float>(core::NormaliseAngle(core::RoundTo(a, 3)));
      break;
    }
    case core::TypeRadRect:
    case core::TypeRectangle:
      r.Params[10] = static_cast<float>(Mirrored(r.Params[10], axisX, axisY));
      r.Params[2] *= sign;
      break;
    case core::TypeGridPattern:
      r.Params[10] = static_cast<float>(Mirrored(r.Params[10], axisX, axisY));
      r.Params[4] *= sign;
      break;
    default:
      break;
  }
  const double after = core::NormaliseAngle(r.Params[10]);
  if (const MirrorRow* row = FindMirrorRow(r.Type)) {
    const bool rectangle = r.Type == core::TypeRadRect || r.Type == core::TypeRectangle;
    const bool pierceFixed = rectangle && r.Pierce.Tooled != 0 && core::IsAutoIndexType(r.Pierce.StationType) == 0;
    const bool autoIndex = core::IsAutoIndexType(r.Tool.StationType) != 0;
    MirrorRule rule = autoIndex ? row->AutoIndex : row->Fixed;
    // A fixed second tool puts both tools of a rectangle to the test.
    if (pierceFixed) rule = MirrorRule::Test;
    const bool hadTool = r.Tool.Tooled != 0;
    if (hadTool) {
      if (rule == MirrorRule::Turn) MirrorTurn(r.Tool, axisX, axisY);
      if (rule == MirrorRule::Test) MirrorTest(r.Tool, axisX, axisY, before, after);
      if (rule == MirrorRule::Mirror) MirrorPunchTool(r.Tool, axisX, axisY);
    }
    if (rectangle && r.Pierce.Tooled != 0) {
      if (pierceFixed) MirrorTest(r.Pierce, axisX, axisY, before, after);
      else MirrorTurn(r.Pierce, axisX, axisY);
      // A rectangle punched by one of its two tools alone would be left
      // half cut: it keeps both or neither.
      if ((hadTool && r.Tool.Tooled == 0) || r.Pierce.Tooled == 0) {
        core::ClearToolingBlock(r.Tool);
        core::ClearToolingBlock(r.Pierce);
      }
    }
  }
  if (r.Tool.Letter == "P") MirrorLeads(r, axisX, axisY);
  if (r.Type == core::TypeCustomShape) {
    r.Params[10] = 0;
    r.Tool.ToolAngle = 0;
    r.Tool.IndexAngle = 0;
    r.Pierce.ToolAngle = 0;
    r.Pierce.IndexAngle = 0;
  }
  core::UpdateEntity(r);
}

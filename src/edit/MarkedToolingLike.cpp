// The tooling of like marked entities: when Apply Tooling has tooled one
// entity, every other marked untooled entity of the same kind, sizes and
// compensation at an angle the tool serves takes the same tooling without
// a dialog, its leads and index angles turned with it, a shape taking the
// tool's size as the first one did and profile-head tooling bringing its
// pierce punch.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/MarkedTooling.h"
#include "edit/MarkedToolingParts.h"
#include "tooling/PopupTooling.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

using core::EntityRecord;
using core::ToolingBlock;

bool Auto(const ToolingBlock& tool) { return core::IsAutoIndexType(tool.StationType) != 0; }

bool PunchOrPattern(std::int16_t type) {
  return type == core::TypePunch || type == core::TypeLinePattern || type == core::TypeGridPattern ||
         type == core::TypeArcPattern;
}

// Associative tooling matches only equal sizes.
float Tolerance(const EntityRecord& current) {
  return current.Tool.Letter == "U" ? 0.0001f : static_cast<float>(Tolerances.MatchTolerance);
}

bool Within(float a, float b, float tol) { return std::abs(a - b) <= tol; }

// The candidate's angle is the template's turned by one of the offsets.
bool TurnedBy(const EntityRecord& tmpl, const EntityRecord& candidate, std::initializer_list<int> offsets) {
  // The candidate's angle is compared exactly as stored, as a single and with no tolerance. From a
  // template at 45, the offsets 0 and 90 accept 45 and 135, while 45.1 fails.
  for (int offset : offsets)
    if (SameSingle(candidate.Params[10], core::NormaliseAngle(static_cast<double>(tmpl.Params[10]) + offset)))
      return true;
  return false;
}

std::string ShapeName(const EntityRecord& r) {
  std::string name = r.Text.Trimmed();
  // The unsigned char parameter keeps toupper defined for characters above 127. Names that differ
  // only in case or outer blanks compare equal.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

void CopyParams(const EntityRecord& from, EntityRecord& to, std::initializer_list<int> params,
                std::initializer_list<int> intParams) {
  for (int k : params) to.Params[k] = from.Params[k];
  for (int k : intParams) to.IntParams[k] = from.IntParams[k];
}

// A lead of an arc kind changes side when the candidate's compensation is
// the other one.
void FollowSide(core::LeadBlock& lead, const EntityRecord& candidate, const EntityRecord& current, float turn) {
  // Only a straight lead (kind 1) stores an angle that must follow the turn. For kinds 2 and 3 the
  // sign carries the side: tooled at CompSide 1 with Kind 2, a candidate at CompSide -1 gets Kind
  // -2. If either CompSide is 0 the sign stays.
  const int kind = std::abs(lead.Kind);
  if (kind == 1) lead.Angle = static_cast<float>(core::NormaliseAngle(static_cast<double>(turn) + lead.Angle));
  if ((kind == 2 || kind == 3) && candidate.CompSide != 0 && current.CompSide != 0 &&
      candidate.CompSide != current.CompSide)
    lead.Kind = static_cast<std::int16_t>(-lead.Kind);
}

void TakeProfileHeadLeads(EntityRecord& current, EntityRecord& c, EntityRecord& punch, float turn) {
  core::CopyLeadBlock(current.LeadIn, c.LeadIn);
  core::CopyLeadBlock(current.LeadOut, c.LeadOut);
  if (c.Type == core::TypeLineProfile || c.Type == core::TypeArcProfile) {
    FollowSide(c.LeadIn, c, current, turn);
    FollowSide(c.LeadOut, c, current, turn);
    // The pierce punch at the turned lead-in's start, with the pierce tool
    // of the entity tooled in the dialog.
    EntityRecord settled = c;
    // The pierce tool goes only into the scratch copy, which is dropped once the punch is built;
    // FinishTooled clears the candidate's own pierce block for letter P anyway.
    core::CopyToolingBlock(current.Pierce, settled.Pierce);
    SettleProfileLeads(settled, punch);
    return;
  }
  // This call can set Tooled to 0 in current.Pierce itself, not in a copy, and later candidates
  // then see it untooled. They take the same lead-in kind, so they would reach the same result.
  if (!SettleAppliedShapeLeads(c, current.Pierce, current.LeadIn.Flag, punch) &&
      (c.Type == core::TypeRadRect || c.Type == core::TypeRectangle))
    c.Pierce.Tooled = 0;
}

void TurnIndex(ToolingBlock& block, float turn) {
  // A station that does not auto-index keeps its index angle, which is why IsLikeEntity limits the
  // angles for such tools.
  if (Auto(block))
    block.IndexAngle = static_cast<float>(core::NormaliseAngle(static_cast<double>(turn) + block.IndexAngle));
}

}  // namespace

// Here t is the entity as read before the dialog and current is the same entity after it. Sizes
// are mostly compared with t because current may already have taken the tool's size: a circle of
// radius 0.49 punched by a 1.0 tool is 0.5 in current, yet its twins still hold 0.49.
bool IsLikeEntity(const EntityRecord& t, const EntityRecord& current, const EntityRecord& c) {
  if (PunchOrPattern(t.Type)) return PunchOrPattern(c.Type);
  if (c.Type != t.Type) return false;
  const ToolingBlock& tool = current.Tool;
  const bool head = tool.Letter == "P";
  const bool freeAngle = head || tool.Letter == "A" || Auto(tool);
  const float tol = Tolerance(current);
  const bool side = c.CompSide == t.CompSide;
  const bool sizes12 = Within(c.Params[1], t.Params[1], tol) && Within(c.Params[2], t.Params[2], tol);
  switch (t.Type) {
    case core::TypeLineProfile: {
      if (head) return true;
      // The length comes from current, and a candidate within about ten percent passes: 10 accepts
      // roughly 9 to 11.
      const float length = current.Params[1];
      if (!(static_cast<float>(0.9f * length) <= c.Params[1] && c.Params[1] <= static_cast<float>(1.1f * length)))
        return false;
      // Opposite sides count as alike, so 1 matches -1 but not 0.
      if (std::abs(c.CompSide) != std::abs(t.CompSide)) return false;
      if (freeAngle) return true;
      if (tool.Letter == "B" || tool.Letter == "C") return TurnedBy(t, c, {0, 90, 180, 270});
      return TurnedBy(t, c, {0, 180});
    }
    case core::TypeArcProfile:
      // The sweeps are compared with their signs: a clockwise arc is like
      // a clockwise one.
      return head || (Within(c.Params[1], t.Params[1], tol) && std::abs(c.Params[11] - t.Params[11]) <= 1.0f && side);
    // Params[1] is half the diameter, so half the tolerance on it allows the full tolerance on the
    // diameter.
    case core::TypeCircle: return Within(c.Params[1], t.Params[1], tol / 2) && side;
    // A half turn is not accepted here, unlike for the double D and the obround below.
    case core::TypeSingleD: return sizes12 && side && (freeAngle || TurnedBy(t, c, {0}));
    case core::TypeDoubleD:
    case core::TypeObround: return sizes12 && side && (freeAngle || TurnedBy(t, c, {0, 180}));
    case core::TypeRadRect:
      return sizes12 && Within(c.Params[3], t.Params[3], tol) && side && (freeAngle || TurnedBy(t, c, {0, 180}));
    case core::TypeRectangle: {
      if (!Within(std::abs(c.Params[1]), std::abs(t.Params[1]), tol) ||
          !Within(std::abs(c.Params[2]), std::abs(t.Params[2]), tol) || !side)
        return false;
      if (freeAngle) return true;
      // Equal sides within the tolerance let a quarter turn fit too; a 2 by 1 rectangle takes only
      // 0 and 180.
      const bool square = Within(std::abs(c.Params[1]), std::abs(c.Params[2]), tol);
      return square ? TurnedBy(t, c, {0, 90, 180, 270}) : TurnedBy(t, c, {0, 180});
    }
    // The name alone decides; sizes, side and angle are not looked at.
    case core::TypeCustomShape: return ShapeName(c) == ShapeName(t);
    // Types without a case pass here, but TransferLikeTooling returns false for them and nothing
    // is written.
    default: return true;
  }
}

bool TransferLikeTooling(const EntityRecord& t, EntityRecord& current, EntityRecord& c, EntityRecord& punch) {
  core::ClearEntity(punch);
  const ToolingBlock& tool = current.Tool;
  // The turn is measured from the template and may be negative; it is normalised where it is
  // added. A template at 30 and a candidate at 120 give 90.
  const float turn = c.Params[10] - t.Params[10];
  const float d = tool.Sizes[1];
  const bool inside = c.CompSide < 1;
  bool turnsIndex = true;
  switch (c.Type) {
    case core::TypeLineProfile:
      // Params[1] is left out, so the candidate keeps its own length, which may differ from the
      // tooled line's.
      CopyParams(current, c, {2, 5}, {1, 6});
      c.EndComp = current.EndComp;
      break;
    case core::TypeArcProfile:
      // These include the hit values that AcceptArc resets when one hit punches the whole inside,
      // so like arcs also become single hits.
      CopyParams(current, c, {3, 5, 12, 13, 14}, {1, 2, 6});
      c.EndComp = current.EndComp;
      break;
    case core::TypeCircle:
      // The circle only grows: with a 1.0 tool, radius 0.49 becomes 0.5, while 0.505 stays.
      if (inside && 2 * c.Params[1] < d && !(tool.Letter == "P") && !(tool.Letter == "U")) c.Params[1] = d / 2;
      CopyParams(current, c, {3, 5, 12, 13, 14}, {1, 2, 3, 6});
      turnsIndex = false;
      break;
    case core::TypeSingleD:
    case core::TypeDoubleD:
      if (inside && tool.Letter == (c.Type == core::TypeSingleD ? "G" : "H")) AdoptDShapeSize(c, tool);
      CopyParams(current, c, {3}, {1, 6});
      break;
    case core::TypeObround:
      if (inside) AdoptObroundSize(c, tool, Tolerance(current));
      CopyParams(current, c, {5, 3}, {1, 6});
      break;
    case core::TypeRadRect:
      if (inside && tool.Letter == "A" && d / 2 > c.Params[3]) c.Params[3] = d / 2;
      if (inside && (tool.Letter == "C" || tool.Letter == "E")) AdoptRadRectSize(c, tool);
      CopyParams(current, c, {5, 4}, {1, 2, 3, 4, 6});
      break;
    case core::TypeRectangle:
      CopyParams(current, c, {5, 3, 4}, {1, 6});
      // Its second tool.
      core::CopyToolingBlock(current.Pierce, c.Pierce);
      break;
    case core::TypeCustomShape:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern: turnsIndex = false; break;
    default: return false;
  }
  // The block is copied before any turning, so each candidate starts from current's index angle
  // and turns do not add up from one candidate to the next.
  core::CopyToolingBlock(tool, c.Tool);
  if (c.Tool.Letter == "P" && c.Type <= core::TypeRectangle) TakeProfileHeadLeads(current, c, punch, turn);
  if (turnsIndex) {
    TurnIndex(c.Tool, turn);
    if (c.Type == core::TypeArcProfile && Auto(c.Tool))
      c.Params[15] = static_cast<float>(core::NormaliseAngle(static_cast<double>(turn) + c.Params[15]));
    if (c.Type == core::TypeRadRect || c.Type == core::TypeRectangle) TurnIndex(c.Pierce, turn);
  }
  return true;
}

// The scan covers the whole drawing, not just the records after `end`: an earlier entity whose
// dialog gave no accepted tooling is still marked and can be tooled here. Pierce punches wait in
// the run, so record numbers hold still throughout.
void ToolLikeEntities(MarkedToolingRun& run, std::int32_t end) {
  EditSession& s = run.S;
  EntityRecord& current = Command.CurrentEntity;
  // The candidates are drawn in the sheet orientation of their place.
  if (run.Flips) BuildSheetTransform();
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    const EntityRecord* held = SessionRecord(s, i);
    if (held == nullptr) break;
    const std::int16_t type = held->Type;
    if (i != end && type < core::TypeMultiPart && held->MarkFlag != 0 && held->Tool.Tooled == 0 &&
        s.CancelRequested == 0 && IsLikeEntity(ToolingTemplate, current, *held)) {
      // The held pointer is valid only until the next write, and FinishTooled writes, so the
      // record is copied first. The untouched copy also serves to draw the entity as it was before
      // its new state is drawn.
      const EntityRecord asRead = *held;
      EntityRecord c = asRead;
      EntityRecord punch;
      if (TransferLikeTooling(ToolingTemplate, current, c, punch)) {
        DrawMarkedEntity(s, i, asRead, 0);
        FinishTooled(run, i, c, punch);
      }
    } else if (run.Flips && type == core::TypeFlipRotate) {
      // Taking each flip record as it is passed keeps the orientation right for the candidates
      // after it. The scan leaves the orientation changed, and ApplyMarkedTooling rebuilds it for
      // its own place afterwards.
      PopFlipRotate(i, *held);
    }
    // A cancel can arrive during this call, hence the check right after it; entities tooled so far
    // stay tooled.
    YieldOnce(s);
    if (s.CancelRequested != 0) break;
  }
}

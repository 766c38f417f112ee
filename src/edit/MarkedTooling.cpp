// The Tooling menu on the marked entities: the one entry point with its
// refusal of an empty marking and its menu lock, Remove Tooling, and Force
// Tooling with the fit rule of each type and tool letter.
#include "edit/MarkedTooling.h"

#include <cmath>
#include <initializer_list>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/MarkedCommands.h"
#include "edit/MarkedToolingParts.h"
#include "edit/Transform.h"
#include "platform/Dialogs.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

// Runs the tooling commands on one window's marked entities. RunToolingCommand locks the menus,
// hands the session to one command and flags the main drawing as changed only when that command
// reports a change. Forcing takes one tool and one pitch and tries them on each candidate:
// FitForcedTool picks the rule by entity type and alters a copy, which the loop then writes back
// or throws away. Removing and forcing both take an undo checkpoint before their first write, then
// rebuild the tools-in-use lists and close the change through ChangeStands, in that order.
MarkedToolingLinkSet MarkedToolingLinks;

namespace {

const StateRegistration kMarkedToolingLinks("MarkedToolingLinks", kStateLayerSubsystems,
                                            [] { MarkedToolingLinks.Reset(); });

using core::EntityRecord;
using core::ToolingBlock;

// RunToolingCommand checks the range against the first and last of these, so the values must stay
// contiguous.
constexpr std::int16_t kRemoveTooling = 0;
constexpr std::int16_t kApplyTooling = 1;
constexpr std::int16_t kForceTooling = 2;
constexpr std::int16_t kMicroTags = 3;

bool Auto(const ToolingBlock& tool) { return core::IsAutoIndexType(tool.StationType) != 0; }

// The tool stands at the entity's angle, or at that angle turned by one of
// the offsets.
bool AngleFits(const ToolingBlock& tool, float angle, std::initializer_list<int> offsets) {
  if (tool.ToolAngle == angle) return true;
  // Offset 0 is passed over because the unturned angle was compared above. With offset 180, an
  // entity at 30 accepts a tool at 210.
  for (int offset : offsets)
    if (offset != 0 && SameSingle(tool.ToolAngle, core::NormaliseAngle(static_cast<double>(angle) + offset)))
      return true;
  return false;
}

// The two fields are neighbours but sit at a different place in each type: lines pass 3, arcs pass
// 8.
void ClearProfileTags(EntityRecord& e, int first) {
  e.Params[first] = 0;
  e.Params[first + 1] = 0;
}

// The round tool on an arc: its hits along the tool centre's path.
bool FitRoundToolOnArc(EntityRecord& e, float diameter, float pitch) {
  // The path radius moves by half the tool to the compensated side: radius 10 with a tool of 4
  // gives 8 on side -1, 12 on side 1 and 10 on side 0.
  double r = e.Params[1];
  if (e.CompSide < 0) r -= diameter / 2.0;
  if (e.CompSide > 0) r += diameter / 2.0;
  if (e.CompSide < 0 && r < 0) return false;
  // The tool exactly fills the arc, so one hit at the centre does it. Returning here also keeps a
  // zero path length out of the hit calculation.
  if (e.CompSide < 0 && r == 0) {
    e.IntParams[1] = 1;
    e.Params[3] = 0;
    e.Params[12] = 0;
    return true;
  }
  // For radius 8, a sweep of 90 and pitch 3 the path is about 12.57 long, which rounds to 4 steps
  // and so 5 hits.
  const double length = r * 6.28318530717958 / 360.0 * std::abs(e.Params[11]);
  e.Params[3] = pitch;
  const double steps = core::RoundHalfEven(length / pitch);
  // The hit count is a 16-bit field: an arc that needs more hits than it
  // holds is not tooled (it stays marked) rather than stored wrapped.
  if (!(steps + 1 <= 32767)) return false;
  int hits = static_cast<int>(steps) + 1;
  // Two hits are the minimum, which also keeps the divisor below from being 0.
  if (hits < 2) hits = 2;
  e.IntParams[1] = static_cast<std::int16_t>(hits);
  // The sweep keeps its sign here, so the step follows the arc's direction: -90 over 5 hits gives
  // -22.5.
  e.Params[12] = static_cast<float>(core::RoundTo(e.Params[11] / (hits - 1), 3));
  return true;
}

bool FitLine(EntityRecord& e, const ToolingBlock& t, const std::string& letter, float pitch) {
  if (letter == "P" || letter == "A") {
    if (letter == "A") e.Params[2] = pitch;
    ClearProfileTags(e, 3);
    e.EndComp = 0;
    return true;
  }
  const bool square = letter == "B" || letter == "C" || letter == "D" || letter == "E";
  if (!square && letter != "F") return false;
  // Only a fixed station is tested for angle. The square letters may stand at any quarter turn, F
  // only at the line's angle or half a turn from it.
  if (!Auto(t) && !AngleFits(t, e.Params[10], square ? std::initializer_list<int>{0, 90, 180, 270}
                                                     : std::initializer_list<int>{0, 180}))
    return false;
  // The angle goes into the entity's own copy of the tool; `t` is shared by the whole run and must
  // stay as chosen.
  if (Auto(t)) e.Tool.IndexAngle = e.Params[10];
  ClearProfileTags(e, 3);
  e.EndComp = -1;
  return true;
}

bool FitArc(EntityRecord& e, const ToolingBlock& t, const std::string& letter, float pitch) {
  if (letter == "A" && !FitRoundToolOnArc(e, t.Sizes[1], pitch)) return false;
  if (letter == "M") {
    // Only the start angle is rounded: 89.7 counts as 90, while the sweep must be exactly 90
    // either way and the radius must equal the tool's size exactly.
    const double start = core::RoundHalfEven(e.Params[10]);
    if (e.CompSide != 1 || e.Params[1] != t.Sizes[4] || std::fmod(start, 90.0) != 0 ||
        std::abs(e.Params[11]) != 90.0f)
      return false;
    e.Params[3] = 0;
    e.Params[12] = 0;
    e.IntParams[1] = 1;
  } else if (letter != "P" && letter != "A") {
    return false;
  }
  ClearProfileTags(e, 8);
  e.EndComp = 0;
  return true;
}

// A turned tool on a shape: an auto-index station turns it to the shape,
// a fixed one must stand at one of the offsets.
bool FitTurned(EntityRecord& e, const ToolingBlock& t, std::initializer_list<int> offsets) {
  if (Auto(t)) {
    e.Tool.IndexAngle = e.Params[10];
    return true;
  }
  return AngleFits(t, e.Params[10], offsets);
}

bool FitShape(EntityRecord& e, const ToolingBlock& t, const std::string& letter, float pitch) {
  if (letter == "P") return true;
  const float d = t.Sizes[1];
  // Side 0 is treated like the inner side.
  const bool inside = e.CompSide <= 0;
  switch (e.Type) {
    case core::TypeCircle:
    case core::TypeObround:
      if (letter == "A") {
        e.Params[3] = pitch;
        return true;
      }
      // An obround also takes an F tool, but a circle takes no letter besides P and A.
      return e.Type == core::TypeObround && letter == "F" && inside && FitTurned(e, t, {0, 180});
    case core::TypeSingleD:
    case core::TypeDoubleD: {
      const bool single = e.Type == core::TypeSingleD;
      if (letter == "A") {
        // Unless the tool works outside, its diameter is limited by Params[2]: a value of 30
        // admits up to 15 in a single D and up to 20 in a double D.
        if (e.CompSide < 1 && e.Params[2] / (single ? 2.0 : 1.5) < d) return false;
        e.Params[3] = pitch;
        if (single && e.CompSide < 1) e.IntParams[3] = -1;
        return true;
      }
      if (letter != (single ? "G" : "H") || !inside) return false;
      // A fixed tool must stand at the single D's own angle; a double D also accepts half a turn.
      return single ? FitTurned(e, t, {0}) : FitTurned(e, t, {0, 180});
    }
    case core::TypeRadRect:
      if (letter != "A") return false;
      // Working inside, a round tool cannot leave a corner tighter than its own radius, so the
      // entity itself is altered: a tool of 10 raises a value of 3 to 5.
      if (d / 2 > e.Params[3] && inside) e.Params[3] = d / 2;
      e.Params[4] = pitch;
      return true;
    default:  // the rectangle
      if (letter == "A") {
        e.Params[4] = pitch;
        return true;
      }
      if (letter != "B" && letter != "D") return false;
      // This returns before IntParams[1] is set, so that flag is written only for a tool in a
      // fixed station.
      if (Auto(t)) {
        e.Tool.IndexAngle = e.Params[10];
        return true;
      }
      if (!AngleFits(t, e.Params[10], {0, 90, 180, 270})) return false;
      e.IntParams[1] = -1;
      return true;
  }
}

void RefreshCanvas(EditSession& s) { HostRefreshCanvas(s.Window); }

// Both type bounds are exclusive. After a cancel this is false for every remaining record, so the
// force loop tools nothing more yet still runs to its end and keeps the sheet frames in step.
bool Candidate(const EditSession& s, const EntityRecord& r) {
  return r.Type > core::TypeMove && r.Type < core::TypeMultiPart && r.MarkFlag != 0 && r.Tool.Tooled == 0 &&
         s.CancelRequested == 0;
}

}  // namespace

bool ChangeStands(EditSession& s, bool changed) {
  // The change is closed even when nothing was altered, and before the save result is read, so
  // that a failure while closing it counts.
  EndChange(s);
  return changed && workfiles::LastSaveSucceeded();
}

float ForcedPitch(const ToolingBlock& tool) {
  if (!(tool.Letter == "A")) return 0;
  const double d = tool.Sizes[1];
  double p = Material.DefaultNibbleIncrement > 0 ? Material.DefaultNibbleIncrement : d / 4;
  if (p < 0.1) p = 0.1;
  if (p > 4) p = 4;
  // Coming after the 0.1 floor, this cap wins over it: a diameter of 0.12 gives 0.03, then 0.1,
  // then 0.08.
  if (p > d / 1.5) p = d / 1.5;
  // A material without a maximum pitch sets no bound (a bound of 0 would
  // make every round tool's pitch 0).
  if (Material.MaxNibblePitch > 0 && p > Material.MaxNibblePitch) p = Material.MaxNibblePitch;
  // The thickness is applied last and overrides the caps above: a tool of 2 without a default
  // increment starts at 0.5, but a sheet of 1.5 makes it 1.5, more than two thirds of the
  // diameter.
  if (p < Material.SheetThickness) p = Material.SheetThickness;
  return static_cast<float>(p);
}

bool FitForcedTool(EntityRecord& e, const ToolingBlock& t, float pitch) {
  const std::string letter = t.Letter.Str();
  // A pitch of 0 would become a divisor in the arc's hit count.
  if (letter == "A" && !(pitch > 0)) return false;
  // The copy comes first because the fit rules write the index angle into e.Tool; copying
  // afterwards would overwrite it.
  core::CopyToolingBlock(t, e.Tool);
  switch (e.Type) {
    case core::TypeLineProfile: return FitLine(e, t, letter, pitch);
    case core::TypeArcProfile: return FitArc(e, t, letter, pitch);
    case core::TypeCircle:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle: return FitShape(e, t, letter, pitch);
    // These take any tool letter at any angle, with no field set beyond the tool itself.
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern: return true;
    case core::TypeArcPattern:
      if (Auto(t)) {
        e.IntParams[2] = -1;
        e.Tool.IndexAngle = e.Params[10];
      }
      return true;
    default: return false;
  }
}

bool RemoveMarkedTooling(EditSession& s) {
  HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(
      platform::MsgBox("Remove Tooling from Marked Entities ?",
                       platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2, "Strovane"));
  if (HelperFlags.MsgBoxAnswer != platform::AnswerYes) return false;
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) return false;
  bool changed = false;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    const EntityRecord* held = SessionRecord(s, n);
    if (held == nullptr || held->Type >= core::TypeMultiPart || held->MarkFlag == 0) continue;
    // The work is done on a copy so that the held record can still be compared with the result.
    EntityRecord r = *held;
    core::ClearToolingBlock(r.Tool);
    core::ClearToolingBlock(r.Pierce);
    core::ClearLeadBlock(r.LeadIn);
    core::ClearLeadBlock(r.LeadOut);
    // The tooling box and the hits go with the tooling.
    core::UpdateEntity(r);
    // The comparison stands before the write, while `held` still shows the old state. A marked
    // entity that comes out identical does not count as a change.
    changed = !(r == *held) || changed;
    WriteSessionRecord(s, n, r);
  }
  RebuildToolsInUse(s);
  const bool stands = ChangeStands(s, changed);
  SessionRedraw(s, 0);
  return stands;
}

bool ForceMarkedTooling(EditSession& s) {
  const ToolingBlock tool = Command.CurrentEntity.Tool;
  const float pitch = ForcedPitch(tool);
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) return false;
  bool changed = false;
  const bool sheet = s.CarriesDrawing;
  // Both fields are set back after the loop, so a return added inside it would leave the session
  // in apply mode.
  s.ApplyFlag = -1;
  s.CancelRequested = 0;
  if (sheet) BuildSheetTransform();
  const std::int32_t last = s.RecordCount;
  for (std::int32_t n = 2; n <= last; ++n) {
    EntityRecord r;
    ReadSessionRecord(s, n, r);
    if (Candidate(s, r)) {
      // The unaltered record serves twice: to erase the entity as it was drawn, and to restore it
      // when the tool does not fit.
      const EntityRecord asRead = r;
      if (FitForcedTool(r, tool, pitch) && s.CancelRequested == 0) {
        DrawMarkedEntity(s, n, asRead, 0);
        core::UpdateEntity(r);
        // The flag and the session's count must change together, since the count alone decides
        // whether a later command finds anything marked.
        r.MarkFlag = 0;
        --s.MarkedCount;
        WriteSessionRecord(s, n, r);
        changed = true;
        DrawMarkedEntity(s, n, r, 1);
        RefreshCanvas(s);
        CountToolInUse(r, r.Tool);
      } else {
        // The trial is dropped: the record stays marked and untooled.
        r = asRead;
        DrawMarkedEntity(s, n, r, 1);
        RefreshCanvas(s);
      }
    } else if (r.MarkFlag != 0) {
      // Reached by marked records that were never tried, such as those already tooled.
      UnmarkPassed(s, n, r);
    }
    // This must run for every flip or rotate record, marked or not, or the entities after it would
    // be drawn in the wrong frame.
    if (sheet && r.Type == core::TypeFlipRotate) PopFlipRotate(n, r);
    YieldOnce(s);
  }
  s.ApplyFlag = 0;
  s.CancelRequested = 0;
  RebuildToolsInUse(s);
  return ChangeStands(s, changed);
}

bool RemoveMarkedTooling() { return RemoveMarkedTooling(MainSession); }
bool ForceMarkedTooling() { return ForceMarkedTooling(MainSession); }
bool ApplyMarkedTooling() { return ApplyMarkedTooling(MainSession); }

void RunToolingCommand(EditSession& s, std::int16_t item) {
  if (item < kRemoveTooling || item > kMicroTags) return;
  if (!AnyEntitiesMarked(s)) return;
  SessionDisableMenus(s);
  bool changed = false;
  switch (item) {
    case kRemoveTooling: changed = RemoveMarkedTooling(s); break;
    case kApplyTooling: changed = ApplyMarkedTooling(s); break;
    case kForceTooling:
      // A cleared entity opens the punch tooling dialog as Force Tooling.
      core::ClearEntity(Command.CurrentEntity);
      ShowPtnTol(s);
      // Tooled was cleared before the dialog, so it is nonzero here only if a tool was chosen.
      if (Command.CurrentEntity.Tool.Tooled != 0) changed = ForceMarkedTooling(s);
      break;
    default:
      if (MarkedToolingLinks.ShowMicroTagForm) MarkedToolingLinks.ShowMicroTagForm();
      break;
  }
  // Every case has to reach this point, because the menus were locked above; a return from inside
  // the switch would leave them locked.
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
  if (s.CarriesDrawing && changed) Drawing.DrawingSaved = 0;
}

void RunToolingCommand(std::int16_t item) { RunToolingCommand(MainSession, item); }

const EntityRecord* SessionRecord(EditSession& s, std::int32_t n) { return WindowRecordInPlace(s.Window, n); }
bool ReadSessionRecord(EditSession& s, std::int32_t n, EntityRecord& r) { return ReadWindowRecord(s.Window, n, r); }
bool WriteSessionRecord(EditSession& s, std::int32_t n, const EntityRecord& r) {
  return WriteWindowRecord(s.Window, n, r);
}

void RebuildToolsInUse(EditSession& s) {
  // The main drawing's list is rebuilt even when the command ran in the tooling window, whose own
  // list is then rebuilt as well.
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  if (s.Window == CanvasWindow::Tooling)
    BuildToolsInUse(kToolingDrawing, s.RecordCount, ToolingToolsInUse, 0, false);
}

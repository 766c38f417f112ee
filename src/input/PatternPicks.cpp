/*
 * Turns left clicks on the canvas into the ordered punch picks of a line, grid or arc pattern. A
 * click finds a punch, measures it from the first pick, and is judged against the command and the
 * number of picks so far. An accepted punch is stored in the next slot, marked and redrawn, and
 * the dialog's prompt moves on. The shared PatternPicks state carries the sequence from click to
 * click, so the slots must be cleared before a new sequence starts.
 */
#include "input/PatternPicks.h"

#include <cmath>
#include <string>

#include "canvas/CanvasMouse.h"
#include "canvas_core/EntityText.h"
#include "canvas/Picking.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SheetTransform.h"

PatternPickState PatternPicks;

namespace {

const StateRegistration kPatternPicks("PatternPicks", kStateLayerSubsystems, [] { PatternPicks.Reset(); });

constexpr std::int16_t kRelative = -1;
// How far a later punch's direction may turn from the row's and still lie
// on it (degrees).
constexpr double kRowAngleTolerance = 0.1;

PatternPick& Slot(int n) { return PatternPicks.Picks[static_cast<std::size_t>(n)]; }
// Returns a reference into slot 0, so assigning to it changes the stored count.
std::int32_t& PickCount() { return Slot(0).RecordNumber; }

bool AmongSlots(std::int32_t p, int last) {
  for (int k = 1; k <= last; ++k)
    if (Slot(k).RecordNumber == p) return true;
  return false;
}

}  // namespace

bool PickOnRow(double a, double rowAngle) {
  return core::RoundTo(std::fabs(RowAngleTurn(a, rowAngle)), 3) <= kRowAngleTolerance;
}

// The Y row of a grid must be square to the X row within half a degree,
// either side of it.
bool PickSquareToRow(double a, double rowAngle) {
  // Half-even rounding takes both limits: 89.5 and 90.5 each round to 90. Directions either side
  // of 0 need the second step: 350 against 80 differs by 270, and 360 - 270 gives 90.
  const double turn = std::fabs(a - rowAngle);
  double g = core::RoundHalfEven(turn);
  if (g > 180.0) g = core::RoundHalfEven(360.0 - turn);
  return g == 90.0;
}

double RowAngleTurn(double a, double rowAngle) {
  // fmod keeps the sign of the difference, so the result can lie beyond half a turn either way and
  // needs both corrections below.
  double d = std::fmod(a - rowAngle, 360.0);
  if (d < -180.0) d += 360.0;
  if (d >= 180.0) d -= 360.0;
  return d;
}

namespace {

// Both angles are held to 3 decimals (the row's as a float), so their
// difference is compared as rounded to 3 decimals: 30.1 against 30 is 0.1.
// The difference is the turn between the two directions, so that a row
// along 0 degrees takes a punch at 359.95.
bool OnRow(double a, int slot) { return PickOnRow(a, Slot(slot).Angle); }

bool SquareToRow(double a) { return PickSquareToRow(a, Slot(2).Angle); }

struct Step {
  bool Accepted;
  const char* Prompt;
  bool Last;
};

// Whether the pick is taken at the pick count, and the prompt that follows.
Step Judge(std::int16_t code, std::int32_t count, std::int32_t p, double d, double a) {
  if (code == kCommandArcPatternFromPunches) {
    switch (count) {
      case 0: return {true, "Select Second Punch", false};
      case 1: return {!AmongSlots(p, 1), "Select Last Punch", false};
      case 2: return {!AmongSlots(p, 2), "Create Arc Pattern ?", true};
      default: return {false, "", false};
    }
  }
  const bool grid = code == kCommandGridPatternFromPunches;
  switch (count) {
    case 0: return {true, grid ? "Select Second Punch in X" : "Select Second Punch", false};
    case 1: return {d != 0.0 && !AmongSlots(p, 1), grid ? "Select Last Punch in X" : "Select Last Punch", false};
    case 2:
      // Only slot 1 is barred, so the second punch may be picked again as the last. A distance of
      // 0 is refused because a punch on the first one's position gives no direction.
      return {d != 0.0 && OnRow(a, 2) && !AmongSlots(p, 1), grid ? "Select Second Punch in Y" : "Create Line Pattern ?",
              !grid};
    case 3:
      if (!grid) return {false, "", false};
      return {d != 0.0 && SquareToRow(a) && !AmongSlots(p, 3), "Select Last Punch in Y", false};
    case 4:
      if (!grid) return {false, "", false};
      // Slot 4 holds the direction of the Y row, as slot 2 does for X. The search stops at slot 3
      // so that the second Y punch can also be the last.
      return {d != 0.0 && OnRow(a, 4) && !AmongSlots(p, 3), "Create Grid Pattern ?", true};
    default: return {false, "", false};
  }
}

std::int32_t LastCount(std::int16_t code) { return code == kCommandGridPatternFromPunches ? 5 : 3; }

void Pick(EditSession& s, double cx, double cy) {
  if (s.PickedEntity > 0) {
    core::EntityRecord picked;
    if (ReadWindowRecord(s.Window, s.PickedEntity, picked)) SessionDrawEntity(s, s.PickedEntity, picked, 1);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    ClearSheetTransform();
  }
  const std::int16_t code = s.CommandCode;
  // The first pick may be any punch; once one is held, punches with a different tool are passed
  // over.
  const std::int32_t p = FindEntityAtPoint(s, cx, cy, [code](const core::EntityRecord& r) {
    return r.Type == core::TypePunch && (PickCount() == 0 || SameTool(r.Tool, PatternPicks.PatternPickTool, code));
  });
  if (p == 0) return;
  core::EntityRecord r;
  ReadWindowRecord(s.Window, p, r);
  double x = 0.0, y = 0.0;
  core::GetEntityEndPoint(r, x, y, 1);
  ShowStatus(s, r.Name.Str(), x, y, kRelative);
  x = core::RoundTo(x, 4);
  y = core::RoundTo(y, 4);
  const std::int32_t count = PickCount();
  // Also keeps the slot index in range: a sixth grid pick would be written to slot 6, past the end
  // of the array.
  if (count >= LastCount(code)) return;  // every punch is picked: the status only
  double d = 0.0, a = 0.0;
  if (count > 0 && code != kCommandArcPatternFromPunches) {
    core::XYToPolar(x - Slot(1).X, y - Slot(1).Y, d, a);
    d = core::RoundTo(d, 4);
    // Rounding comes before normalising, so 359.9996 becomes 360 and then 0.
    a = core::NormaliseAngle(core::RoundTo(a, 3));
  }
  const Step step = Judge(code, count, p, d, a);
  if (!step.Accepted) {
    if (s.Links.Beep) s.Links.Beep();
    return;
  }
  if (count == 0) core::CopyToolingBlock(r.Tool, PatternPicks.PatternPickTool);
  PatternPick& slot = Slot(count + 1);
  // The mark flag has to be saved here, before it is overwritten with -1 below.
  slot = {p, static_cast<float>(x), static_cast<float>(y), static_cast<float>(d), static_cast<float>(a), r.MarkFlag};
  PickCount() = count + 1;
  r.MarkFlag = -1;
  WriteWindowRecord(s.Window, p, r);
  BuildSheetTransformAt(p - 1);
  SessionDrawEntity(s, p, r, 1);
  if (s.Links.SetText) s.Links.SetText("CreateCycleForm", "Prompt", step.Prompt);
  if (step.Last && s.Links.SetControlEnabled) s.Links.SetControlEnabled("CreateCycleForm", "InptOk", true);
}

}  // namespace

// The tool copy stays, but with a count of 0 it is not compared, and the next first pick replaces
// it.
void ClearPatternPicks() { PatternPicks.Picks.fill(PatternPick{}); }

// Slot 0 is allowed too, and copying over it replaces the pick count.
void CopyPatternPick(int source, int target) {
  if (source < 0 || source > 5 || target < 0 || target > 5) return;
  Slot(target) = Slot(source);
}

void PickPatternPunches(EditSession& s, int button, double x, double y) {
  if (button != 1) return;
  Pick(s, x, y);
  ScanSheetTo(s.RecordCount);
}

void InstallInputLinks() {
  SetCanvasHandlers(kCommandLinePatternFromPunches, kCommandArcPatternFromPunches,
                    {[](EditSession& s, const CanvasMouseEvent& e) { PickPatternPunches(s, e.Button, e.X, e.Y); },
                     nullptr, nullptr});
}

// Apply Tooling on the marked entities: each marked untooled entity in
// record order is highlighted and tooled through the tooling dialog of its
// type in Apply mode (or the associative tooling window), the tooling that
// comes back is checked, a shape takes the size of a tool that punches it
// whole, profile-head tooling brings its pierce punch, and the like
// entities take the same tooling without a dialog.
#include <algorithm>
#include <cmath>
#include <string>

#include "canvas_core/RecordHelpers.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "edit/MarkedTooling.h"
#include "edit/MarkedToolingParts.h"
#include "input/InputLinks.h"
#include "tooling/PopupTooling.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolingLinks.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

core::EntityRecord ToolingTemplate;

namespace {

const StateRegistration kToolingTemplate("ToolingTemplate", kStateLayerSubsystems,
                                         [] { core::ClearEntity(ToolingTemplate); });

using core::EntityRecord;
using core::ToolingBlock;

// The tooling dialog of each type, and the associative tooling window's
// tag for the shapes (a custom shape has only the window).
struct ApplyRow {
  std::int16_t Type;
  const char* Form;
  const char* ModeTag;
};
constexpr ApplyRow kApplyRows[] = {
    {core::TypeLineProfile, "LineTol", ""},
    {core::TypeArcProfile, "ArcTol", ""},
    {core::TypeCircle, "CircTol", "AutoTool-Circle"},
    {core::TypeSingleD, "SngldTol", "AutoTool-SingleD"},
    {core::TypeDoubleD, "DbldTol", "AutoTool-DoubleD"},
    {core::TypeObround, "ObrndTol", "AutoTool-Obround"},
    {core::TypeRadRect, "RdRctTol", "AutoTool-RadRect"},
    {core::TypeRectangle, "RectTol1", "AutoTool-Rectangle"},
    {core::TypeCustomShape, "", "AutoTool-Custom"},
    {core::TypePunch, "PtnTol", ""},
    {core::TypeLinePattern, "PtnTol", ""},
    {core::TypeGridPattern, "PtnTol", ""},
    {core::TypeArcPattern, "PtnTol", ""},
};

const ApplyRow* RowOf(std::int16_t type) {
  for (const ApplyRow& row : kApplyRows)
    if (row.Type == type) return &row;
  return nullptr;
}

bool IsShape(std::int16_t type) { return type >= core::TypeCircle && type <= core::TypeRectangle; }

bool PunchOrPattern(std::int16_t type) {
  return type == core::TypePunch || type == core::TypeLinePattern || type == core::TypeGridPattern ||
         type == core::TypeArcPattern;
}

bool SizesGiven(const ToolingBlock& t) { return t.Sizes[1] > 0 && core::SecondToolSize(t) > 0; }

// The associative tooling window for the entity in Command.CurrentEntity,
// or the newest fitting stored tooling when the option takes it at once.
// The main window's only: the tooling window never opens a second one.
void ToolInAssociativeWindow(const char* tag) {
  ToolingMode.ModeTag = tag;
  if (View.ApplyLatestToolingAutomatically != 0 && MarkedToolingLinks.ApplyLatestTooling &&
      MarkedToolingLinks.ApplyLatestTooling(Command.CurrentEntity)) {
    ToolingMode.ModeTag.clear();
    return;
  }
  if (InputLinks.ToolInAssociativeWindow) {
    InputLinks.ToolInAssociativeWindow(MainSession, tag);
    return;
  }
  ToolingMode.ModeTag.clear();
  ReachUnbuilt("ITooling");
}

// Gets the tooling of the entity in Command.CurrentEntity; false when its
// type has no dialog. In the tooling window every type with a dialog opens
// its IT twin and "Use Associative Tooling" does not apply; a custom shape
// has no dialog there.
bool GetTooling(EditSession& s, std::int16_t type) {
  const ApplyRow* row = RowOf(type);
  if (row == nullptr) return false;
  if (s.Window == CanvasWindow::Tooling) {
    if (row->Form[0] == '\0') return false;
    ShowToolingForm(s, row->Form);
    return true;
  }
  const bool window = row->Form[0] == '\0' || (row->ModeTag[0] != '\0' && View.UseAssociativeTooling != 0);
  if (window)
    ToolInAssociativeWindow(row->ModeTag);
  else
    ShowToolingForm(row->Form);
  return true;
}

bool AcceptArc(EntityRecord& e) {
  const ToolingBlock& t = e.Tool;
  if (!SizesGiven(t)) return false;
  const bool hitsGiven = e.Params[3] > 0 && e.Params[12] != 0 && e.IntParams[1] >= 2;
  if (e.CompSide < 0) {
    const double r = e.Params[1] - t.Sizes[1] / 2.0;
    if (r < 0) return false;
    if (r == 0) {
      // The tool punches the arc's whole inside with one hit.
      e.Params[3] = 0;
      e.IntParams[1] = 1;
      e.Params[12] = 0;
      return true;
    }
    return hitsGiven;
  }
  if (t.Letter == "M" && e.CompSide == 1 && std::abs(e.Params[11]) == 90.0f) return e.IntParams[1] >= 1;
  return hitsGiven;
}

void AdoptShapeSize(EntityRecord& e) {
  if (e.CompSide > 0) return;
  const ToolingBlock& t = e.Tool;
  const float d = t.Sizes[1];
  const std::string letter = t.Letter.Str();
  switch (e.Type) {
    case core::TypeCircle:
      if (letter == "A" && (std::abs(d - 2.0 * e.Params[1]) <= Tolerances.MatchTolerance || 2 * e.Params[1] < d))
        e.Params[1] = d / 2;
      break;
    case core::TypeSingleD:
    case core::TypeDoubleD:
      if (letter == (e.Type == core::TypeSingleD ? "G" : "H")) AdoptDShapeSize(e, t);
      break;
    case core::TypeObround: AdoptObroundSize(e, t, Tolerances.MatchTolerance); break;
    case core::TypeRadRect:
      if (letter == "A" && d / 2 > e.Params[3]) e.Params[3] = d / 2;
      if (letter == "C" || letter == "E") AdoptRadRectSize(e, t);
      break;
    default: break;
  }
}

// The pierce punches gathered in the run put directly before their
// profiles, in one rewrite of the work file; the bend associations follow
// the records. False when the records could not be written (a full disk):
// the file and the counts are then as they were.
bool PlacePiercePunches(MarkedToolingRun& run) {
  if (run.Punches.empty()) return true;
  EditSession& s = run.S;
  std::stable_sort(run.Punches.begin(), run.Punches.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (s.CarriesDrawing) ForgetSteppedBackRecords();
  platform::RecordFile& file = WorkFileOf(s);
  const std::int32_t count = s.RecordCount;
  const auto total = static_cast<std::int32_t>(count + run.Punches.size());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total - 1) * core::kEntityRecordSize);
  std::vector<std::uint8_t> old;
  file.GetRange(2, count - 1, old);
  workfiles::RecordRenumbering renumbering;
  std::size_t next = 0;
  std::int32_t placed = 1;
  auto put = [&](const std::uint8_t* record) {
    std::copy(record, record + core::kEntityRecordSize,
              bytes.begin() + static_cast<long>(placed - 1) * core::kEntityRecordSize);
    ++placed;
  };
  for (std::int32_t n = 2; n <= count; ++n) {
    for (; next < run.Punches.size() && run.Punches[next].first == n; ++next) {
      std::uint8_t punch[core::kEntityRecordSize];
      core::WriteEntity(run.Punches[next].second, punch);
      put(punch);
    }
    put(old.data() + static_cast<std::size_t>(n - 2) * core::kEntityRecordSize);
    renumbering.Keep(n, placed);
  }
  run.Punches.clear();
  if (!workfiles::ReplaceRecords(file, 2, bytes, /*cut=*/false)) return false;
  s.RecordCount = total;
  s.StoredRecordCount = total;
  EntityRecord header = workfiles::ReadRecord(file, 1);
  header.RecordCount = total;
  workfiles::WriteRecord(file, 1, header);
  file.Flush();
  if (s.CarriesDrawing) workfiles::RenumberBendLinks(WorkStemOf(s), renumbering);
  // The pierce punches stand in their places now: the window shows them
  // there.
  if (!s.CarriesDrawing) SessionRedraw(s, 0);
  return true;
}

// Writes the entity tooled and accepted in Command.CurrentEntity to record
// n, its pierce punch to go before it, and tools the like entities.
void WriteApplied(MarkedToolingRun& run, std::int32_t n, const EntityRecord& asRead, const EntityRecord& punch) {
  DrawMarkedEntity(run.S, n, asRead, 0);
  EntityRecord r;
  core::CopyEntity(Command.CurrentEntity, r);
  // The dialogs offer the pierce tool used last.
  if (r.Tool.Letter == "P" && punch.Type == core::TypePunch && punch.Tool.Tooled != 0)
    core::CopyToolingBlock(punch.Tool, Material.DefaultPierceTool);
  FinishTooled(run, n, r, punch);
  if (n < run.S.RecordCount) ToolLikeEntities(run, n);
}

}  // namespace

void FinishTooled(MarkedToolingRun& run, std::int32_t n, EntityRecord& r, const EntityRecord& punch) {
  const bool profileHead = r.Tool.Letter == "P";
  if (profileHead) {
    // The pierce punch becomes a record of its own.
    r.LeadIn.Flag = 0;
    core::ClearToolingBlock(r.Pierce);
  } else {
    core::ClearLeadBlock(r.LeadIn);
    core::ClearLeadBlock(r.LeadOut);
    // A rectangle's second block holds its second tool.
    if (r.Type != core::TypeRectangle) core::ClearToolingBlock(r.Pierce);
  }
  EditSession& s = run.S;
  r.MarkFlag = 0;
  --s.MarkedCount;
  core::UpdateEntity(r);
  WriteSessionRecord(s, n, r);
  if (profileHead && punch.Type == core::TypePunch && punch.Tool.Tooled != 0) {
    run.Punches.emplace_back(n, punch);
    DrawMarkedEntity(s, n, punch, 1);
    CountToolInUse(punch, punch.Tool);
  }
  DrawMarkedEntity(s, n, r, 1);
  HostRefreshCanvas(s.Window);
  CountToolInUse(r, r.Tool);
  if ((r.Type == core::TypeRadRect || r.Type == core::TypeRectangle) && !(r.Tool.Letter == "U") && !profileHead)
    CountToolInUse(r, r.Pierce);
}

void UnmarkPassed(EditSession& s, std::int32_t n, EntityRecord& r) {
  r.MarkFlag = 0;
  --s.MarkedCount;
  WriteSessionRecord(s, n, r);
  DrawMarkedEntity(s, n, r, 1);
  HostRefreshCanvas(s.Window);
}

bool SettleAppliedShapeLeads(EntityRecord& e, ToolingBlock& pierce, std::int16_t pierceFlag, EntityRecord& punch) {
  const double offset = ShapeLeadOffset(e.Type, e.CompSide);
  // Inside the shape a straight lead reaches no further than its first size.
  const float limit = std::abs(e.Params[1]);
  auto settle = [&](core::LeadBlock& lead) {
    if (e.CompSide <= 0 && lead.Length > limit) lead.Length = limit;
    lead.Angle = static_cast<float>(core::NormaliseAngle(e.Params[10] + offset));
  };
  double x = e.Points[1].X, y = e.Points[1].Y;
  const bool straight = std::abs(e.LeadIn.Kind) == 1;
  if (straight) {
    settle(e.LeadIn);
    double x2, y2, length, angle;
    core::ShapeLeadLine(1, e, x, y, x2, y2, length, angle);
  }
  const bool start = straight || e.Type == core::TypeCircle;
  if (start)
    BuildPiercePunch(punch, pierceFlag, pierce, x, y);
  else
    pierce.Tooled = 0;
  if (std::abs(e.LeadOut.Kind) == 1) settle(e.LeadOut);
  return start;
}

void DrawMarkedEntity(EditSession& s, std::int32_t n, const EntityRecord& record, std::int16_t mode) {
  SessionDrawEntity(s, n, record, mode);
}

void CountToolInUse(const EntityRecord& record, const ToolingBlock& block) {
  AddToolInUse(kMainDrawing, ToolsInUse, record, block);
}

void YieldOnce(EditSession& s) {
  if (s.Links.YieldToEvents) s.Links.YieldToEvents();
}

bool SameSingle(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

bool IsPunchLetter(const core::FixedText<1>& letter) {
  const char c = letter.chars[0];
  return (c >= 'A' && c <= 'M') || c == 'S';
}

double ShapeLeadOffset(std::int16_t type, std::int16_t compSide) {
  const bool outside = compSide > 0;
  switch (type) {
    case core::TypeSingleD: return outside ? 45 : 225;
    case core::TypeDoubleD: return outside ? 315 : 135;
    default: return outside ? 0 : 180;
  }
}

void BuildPiercePunch(EntityRecord& punch, std::int16_t pierceFlag, const ToolingBlock& pierce, double x,
                      double y) {
  if (pierceFlag == 0 || pierce.Tooled == 0) return;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  punch.Name = "Punch";
  punch.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  core::CopyToolingBlock(pierce, punch.Tool);
  core::UpdateEntity(punch);
}

void AdoptDShapeSize(EntityRecord& e, const ToolingBlock& t) {
  if (t.Sizes[1] == e.Params[5] && core::SecondToolSize(t) == e.Params[2]) return;
  e.Params[5] = t.Sizes[1];
  e.Params[1] = t.Sizes[1] / 2;
  e.Params[2] = core::SecondToolSize(t);
}

void AdoptObroundSize(EntityRecord& e, const ToolingBlock& t, double tol) {
  if (t.Letter == "A") {
    if (std::abs(e.Params[2] - t.Sizes[1]) < tol || t.Sizes[1] > e.Params[2]) e.Params[2] = core::SecondToolSize(t);
  } else if (t.Letter == "F") {
    if (std::abs(e.Params[1] - t.Sizes[1]) < tol || t.Sizes[1] > e.Params[1]) e.Params[1] = t.Sizes[1];
    if (std::abs(e.Params[2] - core::SecondToolSize(t)) < tol || core::SecondToolSize(t) > e.Params[2]) e.Params[2] = core::SecondToolSize(t);
  }
}

void AdoptRadRectSize(EntityRecord& e, const ToolingBlock& t) {
  const double a = e.Params[10];
  const float s1 = t.Sizes[1], s2 = core::SecondToolSize(t);
  if (t.ToolAngle == e.Params[10] || SameSingle(t.ToolAngle, core::NormaliseAngle(a + 180))) {
    if (s1 > e.Params[1]) e.Params[1] = s1;
    if (s2 > e.Params[2]) e.Params[2] = s2;
  } else if (SameSingle(t.ToolAngle, core::NormaliseAngle(a + 90)) ||
             SameSingle(t.ToolAngle, core::NormaliseAngle(a + 270))) {
    if (s2 > e.Params[1]) e.Params[1] = s2;
    if (s1 > e.Params[2]) e.Params[2] = s1;
  }
  if (e.Params[3] != t.Sizes[4]) e.Params[3] = t.Sizes[4];
}

bool AcceptAppliedTooling(EntityRecord& e, EntityRecord& punch, bool dialogShown) {
  core::ClearEntity(punch);
  if (!dialogShown) return true;
  if (e.Tool.Tooled == 0) return false;
  const bool tool = IsPunchLetter(e.Tool.Letter);
  const bool head = e.Tool.Letter == "P";
  if (e.Type == core::TypeLineProfile || e.Type == core::TypeArcProfile) {
    if (tool)
      return e.Type == core::TypeArcProfile ? AcceptArc(e) : SizesGiven(e.Tool) && e.Params[2] >= 0;
    if (!head) return false;
    // The lead-in's start and the pierce punch there; the entity keeps its
    // pierce tool for the like entities until it is written.
    EntityRecord settled = e;
    SettleProfileLeads(settled, punch);
    return true;
  }
  if (IsShape(e.Type)) {
    if (e.Tool.Letter == "U") return true;
    if (tool) {
      if (!SizesGiven(e.Tool)) return false;
      AdoptShapeSize(e);
      return true;
    }
    if (!head) return false;
    SettleAppliedShapeLeads(e, e.Pierce, e.LeadIn.Flag, punch);
    return true;
  }
  if (e.Type == core::TypeCustomShape) return e.Tool.Letter == "U";
  if (PunchOrPattern(e.Type)) return tool ? SizesGiven(e.Tool) : head;
  return true;
}

void ApplyMarkedTooling(EditSession& s) {
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) return;
  s.ApplyFlag = -1;
  s.CancelRequested = 0;
  const bool sheet = s.CarriesDrawing;
  if (sheet) BuildSheetTransform();
  MarkedToolingRun run(s);
  run.Flips = sheet && CountFlipRecords() > 0;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    ReadSessionRecord(s, n, r);
    const std::int16_t type = r.Type;
    if (type > core::TypeMove && type < core::TypeMultiPart && r.MarkFlag != 0 && r.Tool.Tooled == 0 &&
        s.CancelRequested == 0) {
      DrawMarkedEntity(s, n, r, 2);
      core::CopyEntity(r, Command.CurrentEntity);
      core::CopyEntity(r, ToolingTemplate);
      EntityRecord punch;
      const bool shown = GetTooling(s, type);
      if (AcceptAppliedTooling(Command.CurrentEntity, punch, shown) && s.CancelRequested == 0) {
        WriteApplied(run, n, r, punch);
        // The like entities' scan turned the sheet with it.
        if (run.Flips) BuildSheetTransformAt(n);
      } else {
        ReadSessionRecord(s, n, r);
        DrawMarkedEntity(s, n, r, 1);
        HostRefreshCanvas(s.Window);
      }
    } else if (r.MarkFlag != 0) {
      UnmarkPassed(s, n, r);
    }
    if (run.Flips && type == core::TypeFlipRotate) PopFlipRotate(n, r);
    YieldOnce(s);
    if (s.CancelRequested != 0) break;
  }
  if (!PlacePiercePunches(run)) {
    // The run's toolings without their pierce punches would be half a
    // change: the drawing goes back to what it was before the run.
    s.ApplyFlag = 0;
    s.CancelRequested = 0;
    DropUndoStateAfterDiskError(s);
    return;
  }
  s.ApplyFlag = 0;
  s.CancelRequested = 0;
  RebuildToolsInUse(s);
  EndChange(s);
}

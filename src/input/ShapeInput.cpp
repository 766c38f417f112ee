#include "input/ShapeInput.h"

#include <cmath>

#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "input/InputLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

// Two values compared as a record holds them.
bool Same(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

double Turned(double angle, double turn) { return core::NormaliseAngle(angle + turn); }

// The direction a tool lies in: its station angle and its index angle.
double Direction(const core::ToolingBlock& tool) {
  return core::NormaliseAngle(static_cast<double>(tool.ToolAngle) + tool.IndexAngle);
}

bool AutoIndex(const core::ToolingBlock& tool) { return core::IsAutoIndexType(tool.StationType) != 0; }

// A fixed-angle one-hit punch at the shape's angle or turned half round.
bool AtAngleOrOpposite(const core::ToolingBlock& tool, double angle) {
  return AutoIndex(tool) || Same(tool.ToolAngle, angle) || Same(tool.ToolAngle, Turned(angle, 180));
}

// Along (1) or across (2) the shape at the angle, 0 neither.
int Lie(double direction, double angle) {
  if (Same(direction, angle) || Same(direction, Turned(angle, 180))) return 1;
  if (Same(direction, Turned(angle, 90)) || Same(direction, Turned(angle, 270))) return 2;
  return 0;
}

bool Within(double a, double b) { return std::fabs(a - b) <= Tolerances.MatchTolerance; }

// A size fitted to a tool takes the tool's size and keeps its own sign: a
// negative length starts the shape from its other end.
float Signed(float size, float like) { return like < 0 ? -size : size; }

void ClearLeads(core::EntityRecord& e) {
  core::ClearLeadBlock(e.LeadIn);
  core::ClearLeadBlock(e.LeadOut);
}

// Grows a side shorter than the tool's span to it, keeping its sign.
bool Grow(float& side, float span) {
  if (!(std::fabs(side) < span)) return false;
  side = side < 0 ? -span : span;
  return true;
}

bool FitRectangleTool(core::EntityRecord& e, const core::ToolingBlock& tool) {
  if (!(tool.Letter == "B" || tool.Letter == "D")) return false;
  const int lie = Lie(Direction(tool), e.Params[10]);
  if (lie == 1) {
    const bool x = Grow(e.Params[1], tool.Sizes[1]);
    return Grow(e.Params[2], core::SecondToolSize(tool)) || x;
  }
  if (lie == 2) {
    const bool x = Grow(e.Params[1], core::SecondToolSize(tool));
    return Grow(e.Params[2], tool.Sizes[1]) || x;
  }
  return false;
}

}  // namespace

bool AngleChangeKeepsTool(const core::ToolingBlock& tool) {
  if (tool.Tooled == 0) return true;
  if (tool.Letter == "A" || tool.Letter == "P" || tool.Letter == "U") return true;
  return AutoIndex(tool);
}

bool AdoptShapeTool(core::EntityRecord& e) {
  const core::ToolingBlock& t = e.Tool;
  const bool inside = e.CompSide <= 0;
  const float s1 = t.Sizes[1], s2 = core::SecondToolSize(t);
  bool changed = false;
  auto set = [&changed](float& field, float value) {
    if (field != value) changed = true;
    field = value;
  };
  switch (e.Type) {
    case core::TypeCircle: {
      const double diameter = 2.0 * e.Params[1];
      if (t.Letter == "A" && inside && (Within(s1, diameter) || diameter < s1)) {
        // One hit of the round tool punches the hole.
        e.IntParams[3] = -1;
        set(e.Params[1], s1 / 2.0f);
        changed = true;
      }
      break;
    }
    case core::TypeSingleD:
    case core::TypeDoubleD:
      if (t.Letter == (e.Type == core::TypeSingleD ? "G" : "H") && (s1 != e.Params[5] || s2 != e.Params[2])) {
        set(e.Params[1], s1 / 2.0f);
        set(e.Params[2], s2);
        set(e.Params[5], s1);
      }
      break;
    case core::TypeObround: {
      if (!inside) break;
      const float length = std::fabs(e.Params[1]), height = std::fabs(e.Params[2]);
      if (t.Letter == "A" && (s1 > height || Within(s1, height))) set(e.Params[2], Signed(s1, e.Params[2]));
      if (t.Letter == "F") {
        if (s1 > length || Within(s1, length)) set(e.Params[1], Signed(s1, e.Params[1]));
        if (s2 != height) set(e.Params[2], Signed(s2, e.Params[2]));
      }
      break;
    }
    case core::TypeRadRect: {
      if (!inside) break;
      if (t.Letter == "A" && s1 / 2.0f > e.Params[3]) set(e.Params[3], s1 / 2.0f);
      if (t.Letter == "C" || t.Letter == "E") {
        const int lie = Lie(Direction(t), e.Params[10]);
        const float along = lie == 2 ? s2 : s1, across = lie == 2 ? s1 : s2;
        if (lie != 0) {
          e.IntParams[4] = static_cast<std::int16_t>(lie);
          if (along > std::fabs(e.Params[1])) set(e.Params[1], Signed(along, e.Params[1]));
          if (across > std::fabs(e.Params[2])) set(e.Params[2], Signed(across, e.Params[2]));
        }
        if (t.Sizes[4] != e.Params[3]) set(e.Params[3], t.Sizes[4]);
      }
      break;
    }
    default:
      break;
  }
  return changed;
}

bool ShapeToolFits(core::EntityRecord& record, core::EntityRecord& current) {
  const core::ToolingBlock& t = current.Tool;
  if (t.Letter == "U" || t.Letter == "P") return true;
  const bool outside = record.CompSide > 0;
  const double angle = record.Params[10];
  const float s1 = t.Sizes[1], s2 = core::SecondToolSize(t);
  switch (record.Type) {
    case core::TypeCircle:
      // A punched circle has no leads, whatever its tool.
      ClearLeads(current);
      if (t.Letter == "A") return outside || s1 <= 2.0 * record.Params[1];
      if (t.Letter == "B" || t.Letter == "C") return outside;
      return false;
    case core::TypeSingleD:
      if (t.Letter == "A") {
        ClearLeads(current);
        // The same bound as the tooling dialog's offer: a round tool it
        // lists (no wider than the radius or two thirds of the height) is
        // one Ok takes.
        return outside || (s1 <= record.Params[1] && s1 <= record.Params[2] / 1.5);
      }
      if (t.Letter == "G") {
        ClearLeads(current);
        return !outside && s1 == record.Params[5] && s2 == record.Params[2] &&
               (AutoIndex(t) || Same(t.ToolAngle, angle));
      }
      return false;
    case core::TypeDoubleD:
      if (t.Letter == "A") {
        ClearLeads(current);
        return outside || s1 <= record.Params[2] / 1.5;
      }
      if (t.Letter == "H") {
        ClearLeads(current);
        return !outside && s1 == record.Params[5] && s2 == record.Params[2] && AtAngleOrOpposite(t, angle);
      }
      return false;
    case core::TypeObround:
      if (t.Letter == "A") {
        ClearLeads(current);
        return outside || s1 <= std::fabs(record.Params[2]);
      }
      if (t.Letter == "F") {
        record.Params[2] = Signed(s2, record.Params[2]);
        ClearLeads(current);
        return s2 > 0.1f && s1 <= std::fabs(record.Params[1]) && !outside && AtAngleOrOpposite(t, angle);
      }
      return false;
    case core::TypeRadRect: {
      if (t.Letter == "A") {
        ClearLeads(current);
        return outside || s1 / 2.0 <= record.Params[3];
      }
      if (!(t.Letter == "C" || t.Letter == "E")) return false;
      ClearLeads(current);
      if (outside) return false;
      if (t.Sizes[4] != record.Params[3]) record.Params[3] = t.Sizes[4];
      const int lie = Lie(Direction(t), angle);
      if (lie == 0) return false;
      current.IntParams[4] = static_cast<std::int16_t>(lie);
      const float along = lie == 2 ? s2 : s1, across = lie == 2 ? s1 : s2;
      return along <= std::fabs(record.Params[1]) && across <= std::fabs(record.Params[2]);
    }
    default:
      return false;
  }
}

bool WidenRectangleToTools(core::EntityRecord& e) {
  bool grew = FitRectangleTool(e, e.Tool);
  if (!(e.Tool.Letter == "P") && !(e.Tool.Letter == "U") && e.Pierce.Tooled == -1)
    grew = FitRectangleTool(e, e.Pierce) || grew;
  return grew;
}

bool RectangleToolsFollow(const core::ToolingBlock& first, const core::ToolingBlock& second, double angle) {
  auto follows = [angle](const core::ToolingBlock& tool) { return Lie(Direction(tool), angle) != 0; };
  if (!(first.Letter == "A") && !follows(first)) return false;
  if (second.Tooled != 0 && !(second.Letter == "A") && !follows(second)) return false;
  return true;
}

// ---------------------------------------------------------------- dialogs

void ShapeInputForm::TakeProfileTool() {
  core::EntityRecord& e = Command.CurrentEntity;
  core::CopyToolingBlock(Material.DefaultProfileTool, e.Tool);
  ApplyLeadDefaults(e.Pierce, e.LeadIn, e.LeadOut, 2);
}

void ShapeInputForm::DefaultProfileTool() {
  if (Machine.ProfilerPresent == 0) return;
  const core::ToolingBlock& t = Command.CurrentEntity.Tool;
  const bool missing = t.Letter == " " || t.Tooled == 0;
  const bool punches = Machine.PunchMachine != 0;
  bool take = false;
  if (Editing()) take = !punches && missing;
  if (Entering()) take = (!punches && missing) || (t.Letter == "P" && t.Tooled != 0);
  if (take) TakeProfileTool();
}

void ShapeInputForm::ShowTool() {
  const core::ToolingBlock& t = Command.CurrentEntity.Tool;
  if (t.Tooled != 0 && (t.Letter == "U" || t.StationType > 0)) {
    SetToolingActive(true);
    SetToolLabel(ToolText(t));
  }
}

void ShapeInputForm::DropTool() {
  SetToolingActive(false);
  core::ClearToolingBlock(Command.CurrentEntity.Tool);
  SetToolLabel("");
}

void ShapeInputForm::ToolingAfterChange(bool angleOnly) {
  if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
  const core::ToolingBlock& t = Command.CurrentEntity.Tool;
  if (Machine.PunchMachine != 0) {
    if (!angleOnly || !AngleChangeKeepsTool(t)) DropTool();
  } else if (Machine.ProfilerPresent != 0 && s_.EditingExisting == 0 &&
             (t.Letter == " " || t.Letter == "P" || t.Tooled == 0)) {
    TakeProfileTool();
  }
  if (t.Letter == "U") DropTool();
  ShowTool();
}

bool ShapeInputForm::HasStationTool(const core::ToolingBlock& tool) {
  return !(tool.Letter == " ") && tool.Tooled == -1 && (tool.Letter == "U" || tool.StationType >= 1);
}

void ShapeInputForm::AssociativeTooling() {
  Form().Hide();
  if (InputLinks.ToolInAssociativeWindow) {
    InputLinks.ToolInAssociativeWindow(s_, Form().Name());
  } else {
    ReachUnbuilt("ITooling");
  }
  Form().Show();
}

void ShapeInputForm::OpenTooling(const std::string& toolingForm, bool pierceTooLarge) {
  core::EntityRecord& e = Command.CurrentEntity;
  s_.ApplyFlag = e.Tool.Tooled == 0 ? -1 : 0;
  // The tooling window's own dialogs open its tooling dialogs: it never
  // opens a second tooling window on itself.
  const bool associative =
      MainWindow() && View.UseAssociativeTooling != 0 && (e.Tool.Tooled == 0 || e.Tool.Letter == "U");
  if (associative) {
    AssociativeTooling();
  } else {
    // A pierce punch that does not fit into the cut-out is not offered.
    if (pierceTooLarge) e.LeadIn.Flag = 0;
    bool accepted = false;
    if (InputLinks.ShowShapeTooling) {
      accepted = InputLinks.ShowShapeTooling(s_, toolingForm);
    } else {
      ReachUnbuilt(toolingForm);
    }
    // The tooling dialog's Ok ticks its caller's "Active".
    if (accepted) SetToolingActive(true);
  }
  s_.ApplyFlag = 0;
}

void ShapeInputForm::ShowSize(int index, double mm) {
  const std::int16_t suppressed = HelperFlags.EventsSuppressed;
  HelperFlags.EventsSuppressed = -1;
  SetText(index, LengthText(mm));
  HelperFlags.EventsSuppressed = suppressed;
}

void ShapeInputForm::ShowCompensation(std::int16_t side) { SelectCompensation(side > 0 ? 1 : -1); }

bool ShapeInputForm::SettleShapeLeads(core::EntityRecord& r, double outward, double inward, double limit,
                                      bool pierceTooLarge, core::EntityRecord& punch) {
  core::EntityRecord& e = Command.CurrentEntity;
  auto settle = [&](core::LeadBlock& lead) {
    if (std::abs(lead.Kind) != 1) return false;
    if (r.CompSide > 0) {
      lead.Angle = static_cast<float>(Turned(r.Params[10], outward));
    } else {
      // Inside the cut-out a lead may not pass the centre.
      if (lead.Length > limit) lead.Length = static_cast<float>(limit);
      lead.Angle = static_cast<float>(Turned(r.Params[10], inward));
    }
    return true;
  };
  core::UpdateEntity(r);
  double px = 0, py = 0;
  if (settle(e.LeadIn)) {
    core::CopyLeadBlock(e.LeadIn, r.LeadIn);
    double x2, y2, length, angle;
    core::ShapeLeadLine(1, r, px, py, x2, y2, length, angle);
  } else {
    e.Pierce.Tooled = 0;
  }
  if (pierceTooLarge) e.LeadIn.Flag = 0;
  const bool pierced = e.LeadIn.Flag != 0 && e.Pierce.Tooled != 0;
  if (pierced) punch = PiercePunch(e.Pierce, px, py);
  // The pierce is a record of its own from here on.
  e.LeadIn.Flag = 0;
  settle(e.LeadOut);
  return pierced;
}

core::EntityRecord ShapeInputForm::PiercePunch(const core::ToolingBlock& tool, double x, double y) {
  core::EntityRecord punch;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  punch.Name = "Punch";
  punch.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  core::CopyToolingBlock(tool, punch.Tool);
  core::UpdateEntity(punch);
  return punch;
}

std::int32_t ShapeInputForm::EarlierPiercePunch() {
  const core::EntityRecord& old = s_.PickedCopy;
  const std::int32_t n = s_.PickedEntity - 1;
  // A stored cut-out keeps its lead-in but not the pierce flag (the pierce
  // is a record of its own), so the punch is known by its place.
  if (n < 2 || !(old.Tool.Letter == "P") || std::abs(old.LeadIn.Kind) != 1) return 0;
  core::EntityRecord before;
  core::ClearEntity(before);
  if (!ReadWindowRecord(s_.Window, n, before) || before.Type != core::TypePunch) return 0;
  double px = 0, py = 0, x2, y2, length, angle;
  core::ShapeLeadLine(1, old, px, py, x2, y2, length, angle);
  return before.Points[4].X == static_cast<float>(px) && before.Points[4].Y == static_cast<float>(py) ? n : 0;
}

void ShapeInputForm::StoreCutOut(core::EntityRecord& record, const core::EntityRecord* punch, int defaultsSlot) {
  const bool profileHead = ToolingActive() && record.Tool.Letter == "P";
  const bool pierced = profileHead && punch != nullptr && punch->Tool.Tooled != 0;
  if (OkFailed()) {
    // No undo checkpoint ("Disk Error !" said): the drawing stays as it was
    // and the dialog keeps what was typed.
    Finish();
    return;
  }
  if (Editing()) {
    record.MarkFlag = s_.PickedCopy.MarkFlag;
    std::int32_t at = s_.PickedEntity;
    // A new pierce punch takes the place of the one written for the cut-out
    // before, or stands in front of it when it had none; a pierce punch no
    // longer asked for leaves the drawing.
    const std::int32_t earlier = EarlierPiercePunch();
    if (!WriteWindowRecord(s_.Window, at, record)) {
      DiskErrorAt(at);
      Finish();
      return;
    }
    if (MainWindow()) Drawing.DrawingSaved = 0;
    if (pierced) {
      core::CopyToolingBlock(punch->Tool, Material.DefaultPierceTool);
      at = PlacePiercePunch(at, earlier, *punch);
    } else if (earlier != 0) {
      at = RemovePiercePunch(at, earlier);
    }
    if (OkFailed()) {
      // The cut-out was written but its pierce punch could not follow
      // ("Disk Error !" said): the drawing goes back to the checkpoint.
      DropUndoStateAfterSaidDiskError(s_);
      Finish();
      return;
    }
    SessionDrawEntity(s_, s_.PickedEntity, s_.PickedCopy, 0);
    SessionDrawEntity(s_, at, record, 1);
  } else {
    core::CopyEntity(record, s_.DialogDefaults[static_cast<std::size_t>(defaultsSlot)]);
    if (profileHead) {
      Material.DefaultProfileTool.SettingsNumber = record.Tool.SettingsNumber;
      if (pierced) {
        core::CopyToolingBlock(punch->Tool, Material.DefaultPierceTool);
        AppendAndDraw(*punch);
      }
    }
    AppendAndDraw(record);
    // A pierce punch added before a cut-out that could not be (a disk
    // error, said): the drawing goes back to the checkpoint.
    if (OkFailed() && pierced) DropUndoStateAfterSaidDiskError(s_);
  }
  Finish();
}

/*
 * Previews the leads and pierce punch for a picked point of a line or arc. Each call hands the old
 * preview records to the drawer with mode 0, clears them, rebuilds them from the dialog's values
 * and draws them with mode 1. The leads are built on a working copy of the profile: first as a
 * part starting at the picked point for the lead-in, then rearranged to end there for the
 * lead-out. The records and the last lead point stay in the shared Leads state between calls,
 * which is how a repeated pick is recognised. For other entity types the dialog is filled with
 * defaults instead.
 */
#include "canvas_core/LeadPreview.h"

#include <cstdlib>

#include "workfiles/CanvasRecords.h"
#include "canvas_core/EntityText.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Helpers.h"
#include "core/LeadEntity.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/LeadControls.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

using workfiles::LeadAngleText;
using workfiles::LeadLengthText;

bool IsLeadPreviewType(std::int16_t type) { return type == core::TypeLineProfile || type == core::TypeArcProfile; }

bool IsLineType(std::int16_t type) {
  return type == core::TypeLineProfile || type == core::TypeAutoCutLine1 || type == core::TypeAutoCutLine2;
}

// Checks each record's type first, so a slot that holds no punch, line or arc is skipped in both
// modes.
void DrawPreview(std::int16_t mode) {
  auto draw = [mode](const core::EntityRecord& r) {
    DrawWindowEntity(CanvasWindow::Tooling, ToolingSession.RecordCount, r, mode);
  };
  if (Leads.LeadPreviewPierce.Type == core::TypePunch) draw(Leads.LeadPreviewPierce);
  if (IsLeadPreviewType(Leads.LeadPreviewIn.Type)) draw(Leads.LeadPreviewIn);
  if (IsLeadPreviewType(Leads.LeadPreviewOut.Type)) draw(Leads.LeadPreviewOut);
}

void SetText(platform::Form& form, const char* name, int index, const std::string& text) {
  if (auto* c = form.Find(name, index)) c->SetText(text);
}

// A missing control reads as empty text, so callers need no null check of their own.
std::string TextOf(platform::Form& form, const char* name, int index) {
  auto* c = form.Find(name, index);
  return c ? c->Text() : std::string();
}

void SetShown(platform::Form& form, const char* name, bool shown) {
  if (auto* c = form.Find(name)) c->SetVisible(shown);
}

void Choose(platform::Form& form, const char* name, int index) {
  if (auto* option = dynamic_cast<platform::OptionButton*>(form.Find(name, index))) option->SetValue(true);
}

// Index 0 to 3 of the chosen option of an array; 0 when none is chosen.
int ChosenOption(platform::Form& form, const char* name) {
  for (int k = 0; k <= 3; ++k)
    if (auto* option = dynamic_cast<platform::OptionButton*>(form.Find(name, k)); option && option->Value())
      return k;
  return 0;
}

// Text that cannot be evaluated counts as 0. For a length or radius that means no lead, since
// SetLead rejects it; for an angle it is an ordinary 0 degrees.
double Value(platform::Form& form, const char* name, int index) {
  return core::EvaluateExpression(TextOf(form, name, index)).value_or(0.0);
}

// A length typed in the dialog, in mm.
double Length(platform::Form& form, const char* name, int index) {
  // In inch mode a typed 0.5 becomes 12.7 mm.
  const double v = Value(form, name, index);
  return Machine.InchUnits != 0 ? v * 25.4 : v;
}

// The box starts ticked only for a tooled round default punch, and only when the defaults have
// both a lead-in and the pierce flag.
bool PierceWanted(const LeadDefaults& d) {
  const core::ToolingBlock& tool = Material.DefaultPierceTool;
  return d.InKind != 0 && tool.Letter == "A" && d.PierceFlag != 0 && tool.Tooled != 0;
}

// The dialog's load: the lead editing defaults, no preview.
void FillFromDefaults(platform::Form& form) {
  LeadDefaults d;
  ReadLeadDefaults(d, kLeadFormLeads);
  SetText(form, "LineInBox", 1, LeadLengthText(d.InValues[1]));
  SetText(form, "LineInBox", 2, "0");
  SetShown(form, "LineInFrame", false);
  SetText(form, "ArcInBox", -1, LeadLengthText(d.InValues[2]));
  SetShown(form, "ArcInFrame", false);
  // The lead kind doubles as the option's index, so the order of the options in the form must
  // match the kinds SetLead expects.
  Choose(form, "LeadInOption", d.InKind);
  SetText(form, "LineOutBox", 1, LeadLengthText(d.OutValues[1]));
  SetText(form, "LineOutBox", 2, "0");
  SetShown(form, "LineOutFrame", false);
  SetText(form, "ArcOutBox", -1, LeadLengthText(d.OutValues[2]));
  SetShown(form, "ArcOutFrame", false);
  Choose(form, "LeadOutOption", d.OutKind);

  auto* check = dynamic_cast<platform::CheckBox*>(form.Find("PierceCheck"));
  if (Machine.PunchMachine != 0) {
    SetShown(form, "PierceFrame", true);
    // Reaches beyond the dialog: the default pierce tool also becomes that of the current
    // command's entity.
    core::CopyToolingBlock(Material.DefaultPierceTool, Command.CurrentEntity.Pierce);
    SetText(form, "PierceLabel", -1, ToolText(Material.DefaultPierceTool));
    if (check) check->SetValue(PierceWanted(d) ? 1 : 0);
  } else {
    SetShown(form, "PierceFrame", false);
    SetText(form, "PierceLabel", -1, "");
    if (check) check->SetValue(0);
  }
  if (auto* ok = form.Find("LeadOk")) ok->SetEnabled(false);
  // A marker for "no pick yet": the next picked point differs from it, so the computed angles
  // replace the zeros written above.
  Leads.LeadPreviewPoint = {-999.0f, -999.0f};
}

// A lead of the working copy from the dialog's kind and values; false when
// the value is too small to show.
bool SetLead(core::LeadBlock& lead, int kind, double length, double radius, double angle, std::int16_t side) {
  // Kind 1 is a straight lead with length and angle; 2 and 3 are arcs with a radius, whose sign
  // carries the side. Kind 2 becomes 2 for a positive side and -2 for a negative side or 0. On
  // false the lead block is left as it was, which here means cleared.
  if (kind == 1 && length > 0.01) {
    lead = {1, static_cast<float>(length), static_cast<float>(angle), 0};
    return true;
  }
  if ((kind == 2 || kind == 3) && radius > 0.01) {
    lead = {static_cast<std::int16_t>(side <= 0 ? -kind : kind), static_cast<float>(radius), 0.0f, 0};
    return true;
  }
  return false;
}

}  // namespace

void PreviewLeads(platform::Form& leadForm, const core::EntityRecord& profile, std::int16_t picked,
                  std::int16_t compensation) {
  // Must come before the clearing, because the drawer needs the old records to redraw them with
  // mode 0.
  DrawPreview(0);
  core::ClearEntity(Leads.LeadPreviewPierce);
  core::ClearEntity(Leads.LeadPreviewIn);
  core::ClearEntity(Leads.LeadPreviewOut);

  core::EntityRecord w;
  core::CopyEntity(profile, w);
  core::CopyToolingBlock(Material.DefaultProfileTool, w.Tool);
  core::CopyToolingBlock(Material.DefaultPierceTool, w.Pierce);
  // The profile's own leads are dropped from the copy, so the preview shows just what the dialog
  // gives.
  core::ClearLeadBlock(w.LeadIn);
  core::ClearLeadBlock(w.LeadOut);

  core::PointXY leadPoint;
  double angle = 0;
  std::int16_t side = 0;
  if (IsLineType(profile.Type)) {
    side = profile.CompSide;
    if (picked == 2) {
      leadPoint = profile.Points[2];
      w.Points[1] = profile.Points[2];
      w.Params[1] = profile.Params[1] / 2;  // the second half of the line
    } else {
      leadPoint = profile.Points[1];
    }
    const double a = profile.Params[10];
    // At the start of an outside shape the lead continues the line backwards: a line at 30 degrees
    // gives 210.
    if (picked == 1 && compensation > 0) {
      angle = core::NormaliseAngle(a + 180);
    } else {
      const double offset = picked == 2 ? 90 : 45;
      // The side and the machine's quadrant together decide the direction of the offset. With
      // Quadrant set and side 1, a line at 120 degrees gives 30 for a middle pick and 75 for a
      // start pick; with Quadrant 0 the offset is added instead.
      const bool minus = (Machine.Quadrant != 0 && profile.CompSide == 1) ||
                         (Machine.Quadrant == 0 && profile.CompSide != 1);
      angle = core::NormaliseAngle(minus ? a - offset : a + offset);
    }
  } else if (profile.Type == core::TypeArcProfile) {
    const double start = profile.Params[10], sweep = profile.Params[11];
    side = core::ConvertArcSide(profile.CompSide, sweep);
    double m;
    if (picked == 2) {
      leadPoint = profile.Points[2];
      // An arc from 0 with a sweep of 90 has its middle at 45, and the copy becomes the arc from
      // 45 with a sweep of 45.
      m = core::NormaliseAngle(sweep / 2 + start);
      w.Params[10] = static_cast<float>(m);
      w.Params[11] = static_cast<float>(sweep / 2);  // the second half of the arc
    } else {
      leadPoint = profile.Points[1];
      m = core::NormaliseAngle(start);
    }
    // Radially outward at the lead point for an outside profile.
    angle = profile.CompSide == 1 ? core::NormaliseAngle(m) : core::NormaliseAngle(m + 180);
  } else {
    FillFromDefaults(leadForm);
    return;
  }

  double inAngle = angle, outAngle = angle;
  // Compared exactly, which works because the stored point is a plain copy of the one used last
  // time.
  if (leadPoint.X != Leads.LeadPreviewPoint.X || leadPoint.Y != Leads.LeadPreviewPoint.Y) {
    SetText(leadForm, "LineInBox", 2, LeadAngleText(angle));
    SetText(leadForm, "LineOutBox", 2, LeadAngleText(angle));
  } else {
    // The same pick previewed again keeps the angles the user typed.
    inAngle = Value(leadForm, "LineInBox", 2);
    outAngle = Value(leadForm, "LineOutBox", 2);
  }
  if (auto* ok = leadForm.Find("LeadOk")) ok->SetEnabled(true);

  const int inKind = ChosenOption(leadForm, "LeadInOption");
  const int outKind = ChosenOption(leadForm, "LeadOutOption");
  const double inLength = Length(leadForm, "LineInBox", 1), inRadius = Length(leadForm, "ArcInBox", -1);
  const double outLength = Length(leadForm, "LineOutBox", 1), outRadius = Length(leadForm, "ArcOutBox", -1);

  bool recomputed = false;
  if (SetLead(w.LeadIn, inKind, inLength, inRadius, inAngle, side)) {
    core::UpdateEntity(w);
    recomputed = true;
  }
  if (SetLead(w.LeadOut, outKind, outLength, outRadius, outAngle, side)) {
    core::UpdateEntity(w);
    recomputed = true;
  }
  // Built while the copy still starts at the lead point; the rearranging below would put it at the
  // wrong end.
  core::BuildLeadEntity(1, w, Leads.LeadPreviewIn);

  auto* check = dynamic_cast<platform::CheckBox*>(leadForm.Find("PierceCheck"));
  if (check && check->Value() == 1 && Material.DefaultPierceTool.Tooled != 0) {
    core::EntityRecord& pierce = Leads.LeadPreviewPierce;
    pierce.Type = core::TypePunch;
    pierce.Name = "Punch";
    // The outer end of the lead-in; without any lead, the lead point itself.
    pierce.Points[4] = recomputed ? w.Points[5] : leadPoint;
    core::CopyToolingBlock(Material.DefaultPierceTool, pierce.Tool);
    core::UpdateEntity(pierce);
  }

  // The part of the profile that ends at the lead point, for the lead-out.
  if (IsLineType(profile.Type)) {
    // The lead point becomes the end and the start is set back by the length. For a middle pick on
    // a line from (0,0) to (100,0) the copy runs from (50,0), then after this from (0,0) to
    // (50,0).
    w.Points[3] = w.Points[1];
    double dx = 0, dy = 0;
    core::PolarToXY(w.Params[1], static_cast<double>(w.Params[10]) + 180, dx, dy);
    w.Points[1] = {static_cast<float>(w.Points[3].X + dx), static_cast<float>(w.Points[3].Y + dy)};
  } else {
    // The same step for an arc: start 45 and sweep 45 give start 0, so the arc now ends at 45, the
    // lead point.
    w.Params[10] = static_cast<float>(core::NormaliseAngle(static_cast<double>(w.Params[10]) - w.Params[11]));
  }
  core::UpdateEntity(w);
  core::BuildLeadEntity(2, w, Leads.LeadPreviewOut);

  DrawPreview(1);
  // Stored last, since the comparison above needs the point of the previous call.
  Leads.LeadPreviewPoint = leadPoint;
}

/*
 * Fills the lead-in and lead-out controls of a tooling dialog from an entity's lead blocks and the
 * remembered defaults. For line and arc profiles the default angles and side are worked out first,
 * then one shared routine runs twice, with the "In" and the "Out" control names. Shapes take a
 * shorter path with lengths and options only. Defaults are read afresh from their file on every
 * call, and the entity is only read.
 */
#include "workfiles/LeadControls.h"

#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/LeadDefaults.h"

namespace workfiles {

namespace {

// A control the dialog lacks is skipped, so dialogs with fewer controls can share this code.
void SetText(platform::Form& dialog, const char* name, int index, const std::string& text) {
  if (auto* c = dialog.Find(name, index)) c->SetText(text);
}

void SetShown(platform::Form& dialog, const char* name, bool shown) {
  if (auto* c = dialog.Find(name)) c->SetVisible(shown);
}

// The cast gives null both for a missing control and for one that is not an option button; either
// way nothing is chosen.
void Choose(platform::Form& dialog, const char* name, int index) {
  if (auto* option = dynamic_cast<platform::OptionButton*>(dialog.Find(name, index))) option->SetValue(true);
}

bool IsLineType(std::int16_t type) {
  return type == core::TypeLineProfile || type == core::TypeAutoCutLine1 || type == core::TypeAutoCutLine2;
}

// The controls of one lead (in or out) of a line or arc tooling dialog.
struct LeadControlNames {
  const char* option;
  const char* lineFrame;
  const char* lineBox;
  const char* arcFrame;
  const char* arcBox;
  const char* arcOption;
};

constexpr LeadControlNames kIn{"LeadInOption", "LineInFrame", "LineInBox", "ArcInFrame", "ArcInBox", "ArcInOption"};
constexpr LeadControlNames kOut{"LeadOutOption", "LineOutFrame", "LineOutBox", "ArcOutFrame", "ArcOutBox",
                                "ArcOutOption"};

// First the remembered defaults in every box, then the entity's own lead
// in the boxes of the kind it uses.
void ShowLead(platform::Form& dialog, const LeadControlNames& names, const core::LeadBlock& lead,
              float defaultLength, float defaultRadius, double defaultAngle, bool rightSide) {
  SetText(dialog, names.lineBox, 1, LeadLengthText(defaultLength));
  SetText(dialog, names.lineBox, 2, LeadAngleText(defaultAngle));
  SetShown(dialog, names.lineFrame, false);
  Choose(dialog, names.arcOption, rightSide ? 2 : 1);
  SetText(dialog, names.arcBox, -1, LeadLengthText(defaultRadius));
  SetShown(dialog, names.arcFrame, false);

  // The sign of the kind carries only the arc side, so the size alone selects the kind: -2 and 2
  // are both a quarter arc, on the left and on the right.
  const int k = std::abs(lead.Kind);
  if (k == 1) {
    SetText(dialog, names.lineBox, 1, LeadLengthText(lead.Length));
    SetText(dialog, names.lineBox, 2, LeadAngleText(lead.Angle));
    SetShown(dialog, names.lineFrame, true);
  } else if (k == 2 || k == 3) {
    // The entity's sign wins over the default side.
    Choose(dialog, names.arcOption, lead.Kind > 0 ? 2 : 1);
    // For an arc lead the block's Length holds the radius.
    SetText(dialog, names.arcBox, -1, LeadLengthText(lead.Length));
    SetShown(dialog, names.arcFrame, true);
  }
  Choose(dialog, names.option, k);
}

}  // namespace

std::string LeadLengthText(float millimetres) {
  // In inches, 10 mm is shown as 0.3937.
  if (Machine.InchUnits != 0)
    return core::FormatValue(static_cast<float>(core::RoundTo(millimetres / 25.4, 4)), -1);
  return core::FormatValue(millimetres, -1);
}

std::string LeadAngleText(double degrees) { return core::FormatValue(static_cast<float>(degrees), -1); }

// On false, `angles` is left as it was.
bool ProfileLeadAngles(const core::EntityRecord& entity, DefaultLeadAngles& angles) {
  if (IsLineType(entity.Type)) {
    // A line at 30 degrees gives 210 for the lead-in and 30 for the lead-out.
    const double a = entity.Params[10];
    angles.In = core::NormaliseAngle(a + 180);
    angles.Out = core::NormaliseAngle(a);
    angles.RightSide = entity.CompSide == 1;
    return true;
  }
  if (entity.Type == core::TypeArcProfile) {
    // Start angle and signed sweep. With s = 0 and w = 90 the turn is 90, so the lead-in angle is
    // 270 and the lead-out angle 180. A sweep of zero turns as a positive one.
    const float s = entity.Params[10], w = entity.Params[11];
    // Tangents at the start (backwards) and at the end (forwards); the sums
    // are taken as the record's floats.
    const float turn = w >= 0 ? 90.0f : -90.0f;
    const float in = s + turn + 180.0f;
    const float out = w + s + turn;
    angles.In = core::NormaliseAngle(core::RoundTo(in, 3));
    angles.Out = core::NormaliseAngle(core::RoundTo(out, 3));
    // An arc's side depends on its sweep direction too, so it is converted before the test that
    // lines make directly.
    angles.RightSide = core::ConvertArcSide(entity.CompSide, w) == 1;
    return true;
  }
  return false;
}

}  // namespace workfiles

using namespace workfiles;

void ShowProfileLeads(platform::Form& dialog, const core::EntityRecord& entity) {
  DefaultLeadAngles angles;
  // Leaves before the defaults are read or any control is touched.
  if (!ProfileLeadAngles(entity, angles)) return;
  LeadDefaults d;
  ReadLeadDefaults(d, kProfileLeads);
  ShowLead(dialog, kIn, entity.LeadIn, d.InValues[1], d.InValues[2], angles.In, angles.RightSide);
  ShowLead(dialog, kOut, entity.LeadOut, d.OutValues[1], d.OutValues[2], angles.Out, angles.RightSide);
}

void ShowShapeLeads(platform::Form& dialog, const core::EntityRecord& entity) {
  LeadDefaults d;
  ReadLeadDefaults(d, kShapeLeads);
  const int in = std::abs(entity.LeadIn.Kind), out = std::abs(entity.LeadOut.Kind);
  // The entity's length is shown only when its lead is a line; with no lead or an arc, the
  // remembered line length stands in the box, while the option still follows the entity's kind.
  SetText(dialog, "LineInBox", -1, LeadLengthText(in == 1 ? entity.LeadIn.Length : d.InValues[1]));
  Choose(dialog, "LeadInOption", in);
  SetText(dialog, "LineOutBox", -1, LeadLengthText(out == 1 ? entity.LeadOut.Length : d.OutValues[1]));
  Choose(dialog, "LeadOutOption", out);
}

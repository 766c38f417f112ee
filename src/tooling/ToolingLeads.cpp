// The profile-head parts that the line and arc tooling dialogs share: their
// numeric boxes, the lead frame with the pierce punch, and what an Ok of
// the profile head writes of them.

#include <algorithm>

#include "canvas_core/EntityText.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Keys.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Inch() { return Machine.InchUnits != 0; }
double Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }

// The result is dereferenced unchecked, so the control must already have been added. Index -1 is
// for controls added without an index, such as PierceCheck.
template <class T>
T& Control(platform::Form& form, const std::string& name, int index = -1) {
  return *form.Get<T>(name, index);
}

// The same focus and key handling as WireNumberBox without its sheet keys, usable from BuildLead,
// which has no ToolingFrame at hand.
void WireBox(platform::TextBox& box) {
  box.GotFocus = [&box] {
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  };
  box.KeyPress = [&box](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
    HelperFlags.KeyFilterMode = -6;
    key = core::FilterKey(static_cast<std::int16_t>(key), -6, core::Trim(box.Text()), box.SelLength());
  };
}

// Builds the controls of one side under names that ReadLead puts together again, so a name changed
// here must change there too. The Click handlers keep a reference to the form, which has to
// outlive them.
void BuildLead(platform::Frame& parent, platform::Form& form, const std::string& side) {
  auto& kinds = parent.Add<platform::Label>(side == "In" ? "LeadInKinds" : "LeadOutKinds");
  kinds.Move(240, 240, 3200, 285);
  // One label captions all four options, so its spacing has to match kLefts. Option indexes 0 to 3
  // follow this order, and ReadLead relies on it.
  kinds.SetCaption("None      Line      Arc 90    Arc 180");
  static const int kLefts[] = {360, 1155, 1965, 2760};
  for (int k = 0; k <= 3; ++k) {
    auto& option = parent.Add<platform::OptionButton>("Lead" + side + "Option", k);
    option.Move(kLefts[k], 510, 300, 285);
    option.Click = [&form, side, k] {
      // The line and arc frames lie on the same spot, so at most one may show. Both arc options
      // share one frame, and None hides both.
      form.Find("Line" + side + "Frame")->SetVisible(k == 1);
      form.Find("Arc" + side + "Frame")->SetVisible(k == 2 || k == 3);
    };
  }
  auto& line = parent.Add<platform::Frame>("Line" + side + "Frame");
  line.Move(120, 840, 3300, 900);
  line.SetVisible(false);
  for (int k = 1; k <= 2; ++k) {
    auto& label = line.Add<platform::Label>("Line" + side + "Label", k);
    label.Move(120, 120 + (k - 1) * 390, 1100, 285);
    label.SetCaption(k == 1 ? "Length :" : "Angle :");
    auto& box = line.Add<platform::TextBox>("Line" + side + "Box", k);
    box.Move(1300, 90 + (k - 1) * 390, 1500, 315);
    WireBox(box);
  }
  auto& arc = parent.Add<platform::Frame>("Arc" + side + "Frame");
  arc.Move(120, 840, 3300, 900);
  arc.SetVisible(false);
  for (int k = 1; k <= 2; ++k) {
    auto& option = arc.Add<platform::OptionButton>("Arc" + side + "Option", k);
    option.Move(300 + (k - 1) * 1400, 120, 1100, 285);
    option.SetCaption(k == 1 ? "Left" : " Right");
  }
  auto& label = arc.Add<platform::Label>("Arc" + side + "Label");
  label.Move(120, 510, 1100, 285);
  label.SetCaption("Radius :");
  auto& box = arc.Add<platform::TextBox>("Arc" + side + "Box");
  box.Move(1300, 480, 1500, 315);
  WireBox(box);
}

// A lead from its option, line boxes and arc side; the boxes' length and
// radius in mm are handed back for the lead defaults.
core::LeadBlock ReadLead(platform::Form& form, const std::string& side, double& length, double& radius) {
  // Lengths and radii are converted to mm; the angle is not a length and stays unscaled.
  const double scale = Inch() ? 25.4 : 1.0;
  length = core::RoundTo(Value(Control<platform::TextBox>(form, "Line" + side + "Box", 1).Text()) * scale, 4);
  const double angle = core::RoundTo(Value(Control<platform::TextBox>(form, "Line" + side + "Box", 2).Text()), 3);
  radius = core::RoundTo(Value(Control<platform::TextBox>(form, "Arc" + side + "Box").Text()) * scale, 4);
  // Stays at None when no option is set.
  int option = 0;
  for (int k = 0; k <= 3; ++k)
    if (Control<platform::OptionButton>(form, "Lead" + side + "Option", k).Value()) option = k;
  core::LeadBlock lead;
  core::ClearLeadBlock(lead);
  if (option == 1) {
    lead.Kind = 1;
    lead.Length = static_cast<float>(length);
    lead.Angle = static_cast<float>(angle);
  } else if (option >= 2) {
    const bool right = Control<platform::OptionButton>(form, "Arc" + side + "Option", 2).Value();
    // The sign carries the side: Arc 90 gives 2 for right and -2 for left, Arc 180 gives 3 and -3.
    // With neither side picked the lead counts as left.
    lead.Kind = static_cast<std::int16_t>(right ? option : -option);
    // For an arc, Length holds the radius.
    lead.Length = static_cast<float>(radius);
  }
  return lead;
}

}  // namespace

void ToolingFrame::AddLeadFrame(int left, int top) {
  auto& leads = form_.Add<platform::Frame>("LeadFrame");
  leads.Move(left, top, 3550, 4320);
  leads.SetVisible(false);
  auto& in = leads.Add<platform::Frame>("LeadInFrame");
  in.Move(0, 0, 3550, 2600);
  in.SetCaption("Lead In");
  BuildLead(in, form_, "In");
  auto& pierce = in.Add<platform::Frame>("PierceFrame");
  // The line and arc frames above end at 840 + 900 = 1740, so this frame clears them. It is not
  // hidden here; LoadProfileLeads decides by the machine.
  pierce.Move(60, 1800, 3430, 740);
  auto& check = pierce.Add<platform::CheckBox>("PierceCheck");
  check.Move(120, 210, 1800, 285);
  check.SetCaption("Punch Pierce");
  auto& button = pierce.Add<platform::CommandButton>("PierceBttn");
  button.Move(2200, 150, 1100, 375);
  button.SetCaption("Pierce Tool");
  button.Click = [this] { ChoosePierceTool(); };
  auto& label = pierce.Add<platform::Label>("PierceLabel");
  label.Move(120, 480, 3200, 240);
  auto& out = leads.Add<platform::Frame>("LeadOutFrame");
  out.Move(0, 2640, 3550, 1680);
  out.SetCaption("Lead Out");
  BuildLead(out, form_, "Out");
}

// Puts the lead controls in their starting state: both sides None and the pierce unticked. The
// entity's own leads are not read here.
void ToolingFrame::LoadProfileLeads(bool keepOwnPierce) {
  core::EntityRecord& e = Command.CurrentEntity;
  if (Machine.PunchMachine != 0) {
    form_.Find("PierceFrame")->SetVisible(true);
    // The entity's own pierce tool survives only if the caller asks for it and it is tooled with a
    // letter other than a blank; otherwise the default replaces it.
    if (!keepOwnPierce || e.Pierce.Tooled == 0 || e.Pierce.Letter == " ")
      core::CopyToolingBlock(Material.DefaultPierceTool, e.Pierce);
    Control<platform::Label>(form_, "PierceLabel").SetCaption(ToolText(e.Pierce));
  } else {
    form_.Find("PierceFrame")->SetVisible(false);
    Control<platform::Label>(form_, "PierceLabel").SetCaption("");
  }
  Control<platform::CheckBox>(form_, "PierceCheck").SetValue(0);
  Control<platform::OptionButton>(form_, "LeadInOption", 0).SetValue(true);
  Control<platform::OptionButton>(form_, "LeadOutOption", 0).SetValue(true);
}

// Runs the punch dialog on top of this one to pick the pierce tool, which ends up in the current
// entity's Pierce block. Both the line and arc lead frame and the shape lead frame use it, so each
// must have PierceCheck, PierceLabel and PierceBttn.
void ToolingFrame::ChoosePierceTool() {
  core::EntityRecord& e = Command.CurrentEntity;
  core::CopyToolingBlock(Material.DefaultPierceTool, e.Pierce);
  // Raised just for the length of the call, so that a later, ordinary punch dialog does not find
  // it set.
  ToolingDialogs.ChoosingPierceTool = -1;
  const ToolingResult result = ShowPtnTol(s_);
  ToolingDialogs.ChoosingPierceTool = 0;
  // The punch dialog's Ok ticks the box of the dialog that asked.
  if (result == ToolingResult::Accepted) Control<platform::CheckBox>(form_, "PierceCheck").SetValue(1);
  // Refreshed after a cancel too, because the copy of the default above has already replaced the
  // tool.
  Control<platform::Label>(form_, "PierceLabel").SetCaption(ToolText(e.Pierce));
  Control<platform::CommandButton>(form_, "PierceBttn").SetFocus();
}

// Reads both leads into the entity, settles the pierce, then saves the defaults. The order
// matters: ReadLead replaces the whole LeadIn block, so a flag set earlier would be lost.
void ToolingFrame::WriteProfileHeadLeads(core::EntityRecord& e) {
  double inLength = 0, inRadius = 0, outLength = 0, outRadius = 0;
  e.LeadIn = ReadLead(form_, "In", inLength, inRadius);
  e.LeadOut = ReadLead(form_, "Out", outLength, outRadius);
  // The pierce flag is carried by the lead-in alone.
  e.LeadOut.Flag = 0;
  // A profile cut is pierced by a tooled round punch only, in both windows.
  if (e.Pierce.Letter == "A" && Control<platform::CheckBox>(form_, "PierceCheck").Value() == 1 && e.Pierce.Tooled != 0) {
    e.LeadIn.Flag = -1;
    // The accepted tool becomes the default for the next dialog.
    core::CopyToolingBlock(e.Pierce, Material.DefaultPierceTool);
  } else {
    e.LeadIn.Flag = 0;
    core::ClearToolingBlock(e.Pierce);
  }
  LeadDefaults& d = Leads.ProfileLeadDefaults;
  // None does not overwrite the remembered kind: after a Line lead, an Ok with None leaves InKind
  // at 1. The pierce flag is likewise kept, and also while editing.
  if (e.LeadIn.Kind != 0) {
    d.InKind = e.LeadIn.Kind;
    if (s_.InputMode != 2 && s_.InputMode != 4) d.PierceFlag = e.LeadIn.Flag;
  }
  if (e.LeadOut.Kind != 0) d.OutKind = e.LeadOut.Kind;
  d.InValues[1] = static_cast<float>(inLength);
  // Entries 2 and 3 match the Arc 90 and Arc 180 options, which share one radius box. With length
  // 5 and radius 2 in mm, entries 1 to 3 become 5, 2, 2, whichever option is chosen.
  d.InValues[2] = d.InValues[3] = static_cast<float>(inRadius);
  d.OutValues[1] = static_cast<float>(outLength);
  d.OutValues[2] = d.OutValues[3] = static_cast<float>(outRadius);
  WriteLeadDefaults(d, kProfileLeads);
}

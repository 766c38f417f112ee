/*
 * Builds the controls that the tooling dialogs for shapes share and moves tool, lead and pierce
 * data between them and Command.CurrentEntity. Opening goes through OpenShape, which shows an
 * automatic choice, the tool already present, the profile head or the first listed type, using
 * rules passed in by the caller for whatever depends on the shape. ShowPunchLayout and
 * ShowProfileLayout then size the window for one of two arrangements. Picking a size runs
 * TakeSize, which leaves FoundInUse and FoundBlock set for the station rule. WriteProfileHead
 * carries the profile layout back to the entity and keeps its leads and pierce tool as the next
 * defaults.
 */
#include "tooling/ShapeTooling.h"

#include "canvas_core/EntityText.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "workfiles/LeadControls.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Inch() { return Machine.InchUnits != 0; }
const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
// Top of the lead frame. With its height of 3450 the frame ends at 4230, just above the buttons
// that ShowProfileLayout puts at 4320.
constexpr int kTypeRowBottom = 780;

}  // namespace

ShapeToolingFrame::ShapeToolingFrame(EditSession& s, const std::string& formName, const std::string& caption)
    : ToolingFrame(s, formName, caption) {}

void ShapeToolingFrame::Show(const char* name, bool on) { form_.Find(name)->SetVisible(on); }

// Text that does not evaluate counts as 0, so a caller cannot tell it from a typed 0.
double ShapeToolingFrame::Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
std::string ShapeToolingFrame::Plain(double v) { return core::FormatValue(v, -1); }

// ------------------------------------------------------------------ design

void ShapeToolingFrame::AddInfo() {
  auto& info = form_.Add<platform::Label>("ToolingInfo");
  info.Move(60, 30, 3480, 285);
  info.SetAlignment(2);
  info.SetForeColor(0x0000C0);
  info.SetCaption("Info");
  info.SetVisible(false);
}

void ShapeToolingFrame::AddNibbleFrame(int top) {
  auto& nibble = form_.Add<platform::Frame>("NibbleFrame");
  nibble.Move(390, top, 2835, 600);
  nibble.SetVisible(false);
  auto& label = nibble.Add<platform::Label>("NibbleLabel");
  label.Move(120, 240, 1200, 285);
  label.SetCaption("Nibble Pitch :");
  auto& box = nibble.Add<platform::TextBox>("NibbleBox");
  box.Move(1335, 195, 1335, 315);
  WireNumberBox(box, true);
}

void ShapeToolingFrame::AddLeadFrame() {
  auto& leads = form_.Add<platform::Frame>("LeadFrame");
  leads.Move(30, kTypeRowBottom, 3550, 3450);
  leads.SetVisible(false);
  // Both sides come from this one builder, and the control names are composed from "In" or "Out",
  // such as LeadInOption, LineInFrame and LineInBox. The handlers below, LoadLeadsAndPierce and
  // WriteProfileHead look the controls up by these literal names, so the pattern must change
  // together with them.
  auto side = [&](const std::string& s, int top, int height) -> platform::Frame& {
    auto& frame = leads.Add<platform::Frame>("Lead" + s + "Frame");
    frame.Move(0, top, 3550, height);
    frame.SetCaption(s == "In" ? "Lead In" : "Lead Out");
    for (int k = 0; k <= 1; ++k) {
      auto& option = frame.Add<platform::OptionButton>("Lead" + s + "Option", k);
      option.Move(360 + k * 1400, 270, 1100, 285);
      option.SetCaption(k == 0 ? "None" : "Line");
    }
    auto& line = frame.Add<platform::Frame>("Line" + s + "Frame");
    line.Move(120, 600, 3300, 500);
    line.SetVisible(false);
    auto& label = line.Add<platform::Label>("Line" + s + "Label");
    label.Move(60, 150, 1900, 285);
    label.SetCaption(s == "In" ? "Lead In Line Length :" : "Lead Out Line Length :");
    auto& box = line.Add<platform::TextBox>("Line" + s + "Box");
    box.Move(2000, 120, 1200, 315);
    WireNumberBox(box, false);
    return frame;
  };
  auto& in = side("In", 0, 1900);
  auto& pierce = in.Add<platform::Frame>("PierceFrame");
  pierce.Move(60, 1120, 3430, 740);
  auto& check = pierce.Add<platform::CheckBox>("PierceCheck");
  check.Move(120, 150, 1800, 285);
  check.SetCaption("Punch Pierce");
  auto& button = pierce.Add<platform::CommandButton>("PierceBttn");
  button.Move(2200, 100, 1100, 375);
  button.SetCaption("Pierce Tool");
  button.Click = [this] { ChoosePierceTool(); };
  auto& label = pierce.Add<platform::Label>("PierceLabel");
  label.Move(120, 480, 3200, 240);
  label.SetAlignment(2);
  label.SetForeColor(0x0000C0);
  label.SetCaption("Pierce Tool");
  side("Out", 1950, 1150);
  // These handlers are attached after both sides are built because they are found by name.
  // Choosing None also unticks the pierce, so WriteProfileHead then clears the pierce tool along
  // with the lead in.
  C<platform::OptionButton>("LeadInOption", 0).Click = [this] {
    Show("LineInFrame", false);
    Show("PierceFrame", false);
    C<platform::CheckBox>("PierceCheck").SetValue(0);
  };
  // Going back to Line shows the pierce frame again on a punch machine but does not restore a tick
  // that None removed.
  C<platform::OptionButton>("LeadInOption", 1).Click = [this] {
    Show("LineInFrame", true);
    if (Machine.PunchMachine != 0) Show("PierceFrame", true);
  };
  C<platform::OptionButton>("LeadOutOption", 0).Click = [this] { Show("LineOutFrame", false); };
  C<platform::OptionButton>("LeadOutOption", 1).Click = [this] { Show("LineOutFrame", true); };
}

// The height passed in counts 405 more than the client area. For the profile layout 5385 gives
// 4980, which leaves room for the button panel ending at 4320 + 635 = 4955.
void ShapeToolingFrame::SetHeights(int height, int buttonTop) {
  form_.SetClientSize(3615, height - 405);
  ButtonPanel().Move(60, buttonTop, 3500, 635);
}

// -------------------------------------------------------------------- load

void ShapeToolingFrame::HideControls() {
  for (int row = 1; row <= 4; ++row) ShowRow(row, false);
  AngleCombo().SetVisible(false);
  for (const char* name : {"ToolingInfo", "NibbleFrame", "LeadFrame"}) Show(name, false);
  ButtonPanel().SetVisible(false);
}

void ShapeToolingFrame::LoadLeadsAndPierce() {
  core::EntityRecord& e = Command.CurrentEntity;
  C<platform::OptionButton>("LeadInOption", 0).SetValue(true);
  C<platform::OptionButton>("LeadOutOption", 0).SetValue(true);
  Show("LineInFrame", false);
  Show("LineOutFrame", false);
  if (Machine.PunchMachine != 0) {
    Show("PierceFrame", true);
    // The source comes first: the entity's pierce block is overwritten with the material's
    // default, and the label is then written from the entity.
    core::CopyToolingBlock(Material.DefaultPierceTool, e.Pierce);
    C<platform::Label>("PierceLabel").SetCaption(ToolText(e.Pierce));
    // LeadIn.Flag is the mark WriteProfileHead sets for a pierced lead in. Even when it is set,
    // the box starts unticked in input modes 2 and 4 and on a machine that is not a combination.
    const bool ticked = Machine.CombinationMachine != 0 && s_.InputMode != 2 && s_.InputMode != 4 && e.LeadIn.Flag != 0;
    C<platform::CheckBox>("PierceCheck").SetValue(ticked ? 1 : 0);
  } else {
    Show("PierceFrame", false);
    C<platform::Label>("PierceLabel").SetCaption("");
    C<platform::CheckBox>("PierceCheck").SetValue(0);
  }
}

// Takes millimetres and gives the displayed unit: 10 mm reads 0.3937 on an inch machine, and
// 12.3456 mm reads 12.346 otherwise.
std::string ShapeToolingFrame::InfoLength(double mm) {
  return Plain(Inch() ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3));
}

// The unit mark is added once, after the whole of `sizes`, so the numbers in it must already be in
// the displayed unit, as InfoLength returns them.
std::string ShapeToolingFrame::InfoText(bool outside, const std::string& sizes, double angle) const {
  return std::string(outside ? "Outside " : "Inside ") + sizes + (Inch() ? "\" at " : "mm at ") +
         Plain(core::RoundTo(angle, 3)) + kDegreeSign;
}

// ----------------------------------------------------------------- layouts

void ShapeToolingFrame::ProposeProfileHead() {
  core::EntityRecord& e = Command.CurrentEntity;
  // Defaults go only to an entity without a tool, shown by a blank letter or Tooled at 0. One that
  // has a tool keeps its tool and leads, and just the layout changes. The entity must be filled
  // before ShowProfileLayout, which shows the leads from it.
  if (e.Tool.Letter == " " || e.Tool.Tooled == 0) {
    core::CopyToolingBlock(Material.DefaultProfileTool, e.Tool);
    ApplyLeadDefaults(e.Pierce, e.LeadIn, e.LeadOut, kShapeLeads);
    const bool ticked = e.LeadIn.Flag != 0 && Machine.PunchMachine != 0;
    C<platform::CheckBox>("PierceCheck").SetValue(ticked ? 1 : 0);
  }
  ShowProfileLayout();
}

void ShapeToolingFrame::ShowPunchLayout() {
  // The earlier suppression state is put back rather than simply switched off, so a caller that is
  // already suppressing events stays suppressed.
  const bool kept = Suppressed();
  Suppress(true);
  SetHeights(PunchHeight, PunchButtonTop);
  Show("LeadFrame", false);
  Suppress(kept);
}

void ShapeToolingFrame::ShowProfileLayout() {
  const bool kept = Suppressed();
  Suppress(true);
  ShowProfileHeadRows();
  SetHeights(5385, 4320);
  ShowShapeLeads(form_, Command.CurrentEntity);
  ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
  Show("LeadFrame", true);
  Suppress(kept);
}

// Returns true only for a complete choice. An incomplete one may still leave its type and sizes on
// show before false is returned, and OpenShape then falls back to the profile head or the first
// type.
bool ShapeToolingFrame::ShowShapeChoice(const ShapeChoice& c) {
  if (c.Letter.empty()) return false;
  ShowRow(1, true);
  ShapeList().SetListIndex(ShapeLetterIndex(c.Letter));
  if (c.SizesShown) {
    FillSizes(c.Sizes);
    SizeList().SetListIndex(c.SizeIndex);
    ShowRow(2, true);
  }
  if (!c.Chosen) return false;
  FoundInUse = c.FoundInUse;
  FoundBlock = c.Found;
  FillStations(c.Stations);
  StationList().SetListIndex(c.StationIndex);
  ShowRow(3, true);
  // With AngleShown::Untouched neither branch runs and the angle row stays as it was.
  if (c.Angle == AngleShown::List) {
    FillAngles(c.Angles);
    ToolingLabel(4).SetVisible(true);
    AngleList().SetVisible(true);
    SelectAngle(c.Angles, c.AngleIndex);
  } else if (c.Angle == AngleShown::Combo) {
    ToolingLabel(4).SetVisible(true);
    AngleList().SetVisible(false);
    ShowFreeAngle();
  }
  return true;
}

// Reacts to a new size selection; the same index again, no selection or a suppressed event does
// nothing. `cleared` lets the caller drop what belonged to the previous size before the lists are
// refilled.
void ShapeToolingFrame::TakeSize(const std::function<void()>& cleared, const StationRule& stations,
                                 core::OneBased<float, 4>& sizes) {
  const auto index = static_cast<std::int16_t>(SizeList().ListIndex());
  if (index == LastSizeIndex || Suppressed() || index < 0) return;
  cleared();
  Suppress(true);
  const std::string letter = SelectedLetter();
  ToolRecord record;
  const bool read = SelectedRecord(record);
  // This must come before the station rule runs: the rule receives only the record and letter, so
  // it has to take the in-use state from FoundInUse and FoundBlock. If the record could not be
  // read, the station list is left empty.
  FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), letter, FoundBlock);
  FillStations(read ? stations(record, letter) : std::vector<core::StationSlot>{});
  ShowRow(3, true);
  Suppress(false);
  sizes = record.Sizes;
  PunchSettingsNumber = DefaultSettingsNumber(record);
  LastSizeIndex = index;
  StationIndex = -1;
  // Suppression is already lifted and StationIndex reset, so selecting a sole station can be
  // handled like a pick by the user.
  if (StationList().ListCount() == 1) StationList().SetListIndex(0);
}

// Returns whether the caller should go on to add its own punch types. The order matters, since
// ShowFirstType selects the first entry.
bool ShapeToolingFrame::ListHeadAndRound() {
  Show("ToolingInfo", true);
  if (Machine.ProfilerPresent != 0) AddType(Stations.ProfilerStationName, "P");
  if (Machine.PunchMachine == 0) return false;
  AddType("Diameter", "A");
  return true;
}

// With the apply flag set, the automatic choice is made even for an entity that has a tool.
// Otherwise a present tool is restored, and an untooled entity goes straight to the fallback. The
// result tells the caller which layout is on show.
ShapeOpening ShapeToolingFrame::OpenShape(const ChoiceRule& choose, const ChoiceRule& restore,
                                          const std::function<void(const ShapeChoice&)>& taken,
                                          const SizeRule& sizes, const std::function<void()>& cleared) {
  const core::EntityRecord& e = Command.CurrentEntity;
  const bool apply = s_.ApplyFlag != 0;
  const bool tooled = e.Tool.Tooled != 0 && !(e.Tool.Letter == " ");
  bool found = false;
  if (apply) {
    const ShapeChoice c = choose();
    found = ShowShapeChoice(c);
    if (found) taken(c);
  } else if (tooled) {
    if (e.Tool.Letter == "P" && Machine.ProfilerPresent != 0) {
      found = true;
    } else {
      RefreshToolsInUse();
      const ShapeChoice c = restore();
      found = ShowShapeChoice(c);
      if (found) taken(c);
    }
  }
  if (found) {
    // The entity's letter decides only when not applying: while applying, the entity may still
    // hold an earlier "P" although the choice just shown is a punch.
    if (!apply && e.Tool.Letter == "P") {
      ShowProfileLayout();
      return ShapeOpening::Profile;
    }
    ShowPunchLayout();
    return ShapeOpening::Punch;
  }
  if (Machine.ProfilerPresent != 0) {
    ProposeProfileHead();
    return ShapeOpening::Profile;
  }
  ShowFirstType(sizes, cleared);
  return ShapeOpening::FirstType;
}

// Offers the sizes of the first type with none selected, leaving the choice to the user. An empty
// type list gives index -1.
void ShapeToolingFrame::ShowFirstType(const SizeRule& sizes, const std::function<void()>& cleared) {
  ShowPunchLayout();
  ShapeList().SetListIndex(ShapeList().ListCount() > 0 ? 0 : -1);
  FillSizes(sizes(SelectedLetter()));
  ShowRow(1, true);
  cleared();
  SizeList().SetListIndex(-1);
  ShowRow(2, true);
  StationList().SetListIndex(-1);
  ShowRow(3, true, false);
}

// ---------------------------------------------------------------------- Ok

void ShapeToolingFrame::WriteProfileHead() {
  core::EntityRecord& e = Command.CurrentEntity;
  e.IntParams[1] = e.IntParams[2] = e.IntParams[3] = e.IntParams[6] = 0;
  e.EndComp = 0;
  FillProfileHead(e.Tool);
  // Lengths are stored in millimetres, so 0.5 typed on an inch machine becomes 12.7. Both boxes
  // are read whichever option is chosen, because the lengths also go into the defaults below.
  const double scale = Inch() ? 25.4 : 1.0;
  const double in = core::RoundTo(Value(C<platform::TextBox>("LineInBox").Text()) * scale, 4);
  const double out = core::RoundTo(Value(C<platform::TextBox>("LineOutBox").Text()) * scale, 4);
  if (C<platform::OptionButton>("LeadInOption", 1).Value()) {
    e.LeadIn.Kind = 1;
    e.LeadIn.Length = static_cast<float>(in);
    e.LeadIn.Angle = 0;
  } else {
    core::ClearLeadBlock(e.LeadIn);
  }
  if (C<platform::OptionButton>("LeadOutOption", 1).Value()) {
    e.LeadOut.Kind = 1;
    e.LeadOut.Length = static_cast<float>(out);
    e.LeadOut.Angle = 0;
    e.LeadOut.Flag = 0;
  } else {
    core::ClearLeadBlock(e.LeadOut);
  }
  // A shape is pierced by a round punch only.
  if (C<platform::CheckBox>("PierceCheck").Value() != 0 && e.Pierce.Tooled != 0 && e.Pierce.Letter == "A") {
    // The flag is set after the lead in block has been written or cleared, as clearing it later
    // could lose the mark. The accepted tool also becomes the material's default, which
    // LoadLeadsAndPierce proposes at the next opening.
    e.LeadIn.Flag = -1;
    core::CopyToolingBlock(e.Pierce, Material.DefaultPierceTool);
  } else {
    e.LeadIn.Flag = 0;
    core::ClearToolingBlock(e.Pierce);
  }
  LeadDefaults& d = Leads.ShapeLeadDefaults;
  // Input modes 2 and 4, in which LoadLeadsAndPierce leaves the box unticked, do not overwrite the
  // remembered pierce setting.
  if (s_.InputMode != 2 && s_.InputMode != 4) d.PierceFlag = e.LeadIn.Flag;
  d.InKind = e.LeadIn.Kind;
  // The typed length is remembered even when None was chosen and the entity's own lead was
  // cleared.
  d.InValues[1] = static_cast<float>(in);
  d.OutKind = e.LeadOut.Kind;
  d.OutValues[1] = static_cast<float>(out);
  WriteLeadDefaults(d, kShapeLeads);
}

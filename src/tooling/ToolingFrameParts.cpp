// The parts of the tooling frame that several dialogs carry: an engine's
// choice shown in the lists, the numeric expression boxes, the micro-tag
// boxes of the arc and line dialogs, the "Pierce Tool" button and the line
// lead frame of the shape dialogs.

#include <algorithm>
#include <cstdlib>

#include "canvas_core/EntityText.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Keys.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/LeadControls.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"

namespace {

// The low byte is the red part, so 0x0000FF is red here, not blue.
constexpr long kRed = 0x0000FF;

bool Inch() { return Machine.InchUnits != 0; }

// A lead length box's value in mm, rounded to 4 decimals; 0 when it cannot
// be worked out.
double LeadLength(platform::TextBox& box) {
  const double v = core::EvaluateExpression(box.Text()).value_or(0.0);
  // The conversion comes before the rounding: 0.123 in becomes 3.1242 mm.
  return core::RoundTo(Inch() ? v * 25.4 : v, 4);
}

}  // namespace

// Fills type, size and station in that order and returns true only when the choice reaches a
// station. On false, row 3 and the station list are left as they were, but the found tool has
// already been taken over.
bool ToolingFrame::ShowChoiceLists(const ToolChoice& c) {
  // Each letter is selected in turn, so with several the list ends on the last one. With none, row
  // 1 is not touched.
  for (const std::string& letter : c.Types) {
    ShowRow(1, true);
    ShapeList().SetListIndex(ShapeLetterIndex(letter));
  }
  FoundInUse = c.FoundInUse;
  FoundBlock = c.Found;
  if (c.SizesShown) {
    // The list has to be filled first, because SizeIndex counts within the new entries.
    FillSizes(c.Sizes);
    SizeList().SetListIndex(c.SizeIndex);
    ShowRow(2, true);
  }
  if (!c.Chosen) return false;
  FillStations(c.Stations);
  StationList().SetListIndex(c.StationIndex);
  ShowRow(3, true);
  return true;
}

// The handlers hold the box by reference, so it must live as long as they can fire. The window and
// unit matter only with sheetKeys; without it they are ignored.
void ToolingFrame::WireNumberBox(platform::TextBox& box, bool sheetKeys, CanvasWindow window, BoxUnit unit) {
  // Selects the whole text on entry, so that typing replaces the old value.
  box.GotFocus = [&box] {
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  };
  box.KeyPress = [&box](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
    HelperFlags.KeyFilterMode = -6;
    // The filtered key is written back through the reference and replaces the one typed.
    key = core::FilterKey(static_cast<std::int16_t>(key), -6, core::Trim(box.Text()), box.SelLength());
  };
  if (!sheetKeys) return;
  box.KeyUp = [&box, window, unit](int& key, int shift) { InsertSheetValue(box, key, shift, window, unit); };
}

// ------------------------------------------------------------ type pick

void ToolingFrame::TakeType(const std::function<void()>& cleared, const SizeRule& sizes) {
  const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
  // Rebuilds only on a real change of type. While suppressed, nothing is rebuilt, yet the index is
  // still recorded at the end, so the same type does not count as a change later.
  if (p != LastShapeIndex && !Suppressed()) {
    SizeList().Clear();
    // The caller's own clearing runs after the sizes are emptied and before either layout is
    // shown.
    cleared();
    form_.Find("NibbleFrame")->SetVisible(false);
    const std::string letter = SelectedLetter();
    if (letter == "P") {
      ShowProfileLayout();
    } else {
      ShowPunchLayout();
      // Filling the list must not look like a pick by the user, so handlers that ask Suppressed()
      // stay quiet meanwhile.
      Suppress(true);
      FillSizes(sizes(letter));
      Suppress(false);
      ShowRow(2, true);
      ShowRow(3, true, false);
      HideOwnAngle();
      // The new type and the -1 marks are set before the selection below, so whatever that
      // selection triggers finds them in place. Even size index 0 then differs from the last one.
      LastShapeIndex = p;
      LastSizeIndex = StationIndex = -1;
      if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
    }
  }
  LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
}

// ------------------------------------------------------------- micro-tags

platform::Frame& ToolingFrame::AddTagFrame(int labelTop, int boxTop, std::function<void()> left) {
  auto& tags = form_.Add<platform::Frame>("TagFrame");
  tags.SetCaption("Micro Tags");
  tags.SetVisible(false);
  for (int k = 1; k <= 2; ++k) {
    // Labels take indexes 3 and 4, boxes 1 and 2; ShowTags and ReadTags address the boxes by 1 and
    // 2.
    auto& label = tags.Add<platform::Label>("MicroTagLabel", k + 2);
    label.Move(120 + (k - 1) * 1700, labelTop, 500, 285);
    label.SetCaption(k == 1 ? "Start" : "End");
    auto& box = tags.Add<platform::TextBox>("TagBox", k);
    box.Move(630 + (k - 1) * 1700, boxTop, 1000, 315);
    WireNumberBox(box, true);
    // Copied, not moved, because both boxes need the same callback.
    box.LostFocus = left;
  }
  return tags;
}

// Takes mm and shows the unit in use. The text and the exact mm value are both remembered, so that
// ReadTags can tell an untouched box from an edited one.
void ToolingFrame::ShowTags(double start, double end) {
  const double tags[] = {start, end};
  for (int k = 1; k <= 2; ++k) {
    const double mm = tags[k - 1];
    TagBox(k).SetText(core::FormatValue(Inch() ? core::RoundTo(mm / 25.4, 4) : mm, -1));
    // Read back from the box, so that the later comparison is with the text as the box returns it.
    shownTagTexts_[k - 1] = TagBox(k).Text();
    shownTags_[k - 1] = mm;
  }
}

void ToolingFrame::ReadTags(double& start, double& end) {
  double* tags[] = {&start, &end};
  for (int k = 1; k <= 2; ++k) {
    const std::string text = TagBox(k).Text();
    // An untouched box gives back its exact mm value. Without this, 1 mm shown as 0.0394 in would
    // come back as 1.001 mm just from opening and accepting the dialog.
    if (text == shownTagTexts_[k - 1]) {
      *tags[k - 1] = shownTags_[k - 1];
      continue;
    }
    // An edited box that is empty or cannot be worked out counts as 0.
    const double v = core::EvaluateExpression(text).value_or(0.0);
    *tags[k - 1] = Inch() ? core::RoundTo(v * 25.4, 3) : v;
  }
}

// ------------------------------------------------------------ shape leads

void ToolingFrame::AddShapeLeadFrame() {
  auto& leads = form_.Add<platform::Frame>("LeadFrame");
  leads.Move(90, 750, 3430, 3495);
  leads.SetVisible(false);
  // Builds one side. The control names are put together from the side, and the Click handler and
  // ShapeProfileOk look them up by the same names.
  auto lead = [&](const std::string& side, int top, int height, const char* caption, int labelLeft,
                  int labelWidth) -> platform::Frame& {
    auto& frame = leads.Add<platform::Frame>("Lead" + side + "Frame");
    frame.Move(0, top, 3430, height);
    frame.SetCaption(side == "In" ? "Lead In" : "Lead Out");
    for (int k = 0; k <= 1; ++k) {
      auto& option = frame.Add<platform::OptionButton>("Lead" + side + "Option", k);
      option.Move(k == 0 ? 450 : 2150, 270, k == 0 ? 780 : 700, 225);
      option.SetCaption(k == 0 ? "None" : "Line");
      // Side and k are captured by value, because the handler outlives this call.
      option.Click = [this, side, k] {
        int& shown = side == "In" ? leadInShown_ : leadOutShown_;
        // A repeated click on the shown option does nothing. LoadShapeLeads sets the mark to -1,
        // which matches neither option, so the next click on either takes effect.
        if (shown == k) return;
        shown = k;
        form_.Find(("Line" + side + "Frame").c_str())->SetVisible(k == 1);
        // The pierce controls belong to the lead-in alone. Going back to None there hides them and
        // unticks the punch pierce.
        if (side == "Out") return;
        form_.Find("PierceFrame")->SetVisible(k == 1 && Machine.PunchMachine != 0);
        if (k != 1) form_.Get<platform::CheckBox>("PierceCheck")->SetValue(0);
      };
    }
    auto& line = frame.Add<platform::Frame>("Line" + side + "Frame");
    line.Move(120, 510, 3200, 585);
    line.SetVisible(false);
    auto& label = line.Add<platform::Label>("Line" + side + "Label");
    label.Move(labelLeft, 240, labelWidth, 195);
    label.SetAlignment(1);
    label.SetCaption(caption);
    auto& box = line.Add<platform::TextBox>("Line" + side + "Box");
    box.Move(2350, 210, 675, 285);
    WireNumberBox(box, false);
    return frame;
  };
  // The labels end where they were designed to; they start further left
  // so that the whole caption shows.
  platform::Frame& in = lead("In", 0, 2145, "Lead In Line Length :", 60, 2160);
  auto& pierce = in.Add<platform::Frame>("PierceFrame");
  pierce.Move(120, 1110, 3200, 915);
  pierce.SetVisible(false);
  auto& check = pierce.Add<platform::CheckBox>("PierceCheck");
  check.Move(120, 240, 1515, 285);
  check.SetCaption("Punch Pierce");
  auto& button = pierce.Add<platform::CommandButton>("PierceBttn");
  button.Move(1920, 195, 1185, 375);
  button.SetCaption("Pierce Tool");
  button.Click = [this] { ChoosePierceTool(); };
  auto& label = pierce.Add<platform::Label>("PierceLabel");
  label.Move(60, 630, 3080, 240);
  label.SetAlignment(2);
  label.SetForeColor(kRed);
  lead("Out", 2190, 1215, "Lead Out Line Length :", 60, 2160);
}

void ToolingFrame::LoadShapeLeads() {
  core::EntityRecord& e = Command.CurrentEntity;
  leadInShown_ = leadOutShown_ = -1;
  form_.Get<platform::OptionButton>("LeadInOption", 0)->SetValue(true);
  form_.Get<platform::OptionButton>("LeadOutOption", 0)->SetValue(true);
  auto& check = *form_.Get<platform::CheckBox>("PierceCheck");
  auto& label = *form_.Get<platform::Label>("PierceLabel");
  if (Machine.PunchMachine != 0) {
    // Comes after the options are set to None, because the None handler of the lead-in hides this
    // frame.
    form_.Find("PierceFrame")->SetVisible(true);
    // The source comes first: the default pierce tool overwrites the entity's own.
    core::CopyToolingBlock(Material.DefaultPierceTool, e.Pierce);
    label.SetCaption(ToolText(e.Pierce));
    const bool editing = s_.InputMode == 2 || s_.InputMode == 4;
    // Starts ticked only on a combination machine, for an entity not being edited whose lead-in
    // flag is set.
    check.SetValue(Machine.CombinationMachine != 0 && !editing && e.LeadIn.Flag != 0 ? 1 : 0);
  } else {
    form_.Find("PierceFrame")->SetVisible(false);
    label.SetCaption("");
    check.SetValue(0);
  }
}

void ToolingFrame::ShowShapeLeadFrame() {
  ShowShapeLeads(form_, Command.CurrentEntity);
  ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
  form_.Find("LeadFrame")->SetVisible(true);
}

void ToolingFrame::ShapeProfileOk() {
  core::EntityRecord& e = Command.CurrentEntity;
  FillProfileHead(e.Tool);
  // Both lengths are read whichever option is chosen. With None the entity's lead stays cleared,
  // but the typed length still goes into the defaults below.
  const double in = LeadLength(*form_.Get<platform::TextBox>("LineInBox"));
  const double out = LeadLength(*form_.Get<platform::TextBox>("LineOutBox"));
  auto line = [](core::LeadBlock& lead, bool on, double length) {
    // Clearing first keeps values of an earlier lead from surviving in the block.
    core::ClearLeadBlock(lead);
    if (!on) return;
    lead.Kind = 1;
    lead.Length = static_cast<float>(length);
  };
  line(e.LeadIn, form_.Get<platform::OptionButton>("LeadInOption", 1)->Value(), in);
  line(e.LeadOut, form_.Get<platform::OptionButton>("LeadOutOption", 1)->Value(), out);
  // A profile cut is pierced by a round punch only; the flag stands also
  // without a lead-in.
  if (e.Pierce.Letter == "A" && form_.Get<platform::CheckBox>("PierceCheck")->Value() == 1 && e.Pierce.Tooled != 0) {
    e.LeadIn.Flag = -1;
    // The other way round from LoadShapeLeads: the accepted tool becomes the default that the next
    // load offers.
    core::CopyToolingBlock(e.Pierce, Material.DefaultPierceTool);
  } else {
    e.LeadIn.Flag = 0;
    core::ClearToolingBlock(e.Pierce);
  }
  LeadDefaults& d = Leads.ShapeLeadDefaults;
  // Editing an entity leaves the remembered pierce flag alone, though kinds and lengths are still
  // taken over. A kind of None is remembered too, unlike in WriteProfileHeadLeads.
  if (s_.InputMode != 2 && s_.InputMode != 4) d.PierceFlag = e.LeadIn.Flag;
  d.InKind = e.LeadIn.Kind;
  d.InValues[1] = static_cast<float>(in);
  d.OutKind = e.LeadOut.Kind;
  d.OutValues[1] = static_cast<float>(out);
  WriteLeadDefaults(d, kShapeLeads);
}

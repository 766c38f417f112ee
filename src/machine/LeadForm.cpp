// The lead-in and lead-out dialog of the associative tooling window
// (LeadForm, modeless): a profile of the tooling drawing picked at its start
// or its middle gets its leads and an optional pierce punch, with a preview
// on the tooling canvas; Ok gathers the lead chain from it (LeadChain.h) in
// one undo step of the tooling drawing.

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/CanvasMouse.h"
#include "canvas/CommandKeys.h"
#include "canvas/Picking.h"
#include "canvas_core/EntityText.h"
#include "canvas_core/LeadPreview.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "machine/LeadChain.h"
#include "machine/MachineForms.h"
#include "machine/NumericBox.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/RepositionRange.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr std::int16_t kFieldExpression = -6;
constexpr const char* kKinds = "None      Line      Arc 90    Arc 180";

EditSession& Tooling() { return ToolingSession; }

platform::Form& LeadFormOfPick();

// The release on the tooling canvas while the dialog waits for its profile
// (85): the picked start or middle gets the step marker and the preview;
// the focus goes to Ok when it can be pressed, else to Cancel.
void PickToolingLeadEnd(EditSession& s, const CanvasMouseEvent& e) {
  if (e.Button == 1) {
    std::int32_t record = 0;
    std::int16_t end = 0;
    if (PickLeadEnd(s, e.X, e.Y, record, end)) {
      const std::size_t step = static_cast<std::size_t>(std::clamp<int>(s.CommandStep, 1, 6));
      StepPoint& point = s.StepPoints[step];
      if (point.Set != 0) ShowSnapMarker(s.Window, static_cast<int>(step), point.X, point.Y, 0);
      core::EntityRecord r;
      core::ClearEntity(r);
      ReadWindowRecord(s.Window, record, r);
      point = {r.Points[end].X, r.Points[end].Y, -1};
      ShowSnapMarker(s.Window, static_cast<int>(step), point.X, point.Y, -1);
      s.StepPointsShown = -1;
      LeadPick.ToolingLeadRecord = record;
      LeadPick.ToolingLeadEnd = end;
      PreviewLeads(LeadFormOfPick(), r, end, LeadPick.ToolingShapeCompensation);
    }
  }
  ShowStatus(s, "Lead In/Out", e.X, e.Y, 0);
  platform::Form& form = LeadFormOfPick();
  auto* ok = form.Get<platform::CommandButton>("LeadOk");
  auto* cancel = form.Get<platform::CommandButton>("LeadCncl");
  if (ok != nullptr && ok->Visible() && ok->Enabled()) {
    ok->SetFocus();
  } else if (cancel != nullptr) {
    cancel->SetFocus();
  }
}

class LeadDialog {
 public:
  platform::Form form{"LeadForm"};

  LeadDialog() {
    form.SetCaption("Lead In / Out");
    auto& leads = form.Add<platform::Frame>("LeadFrame");
    leads.Move(120, 120, 3660, 3330);
    leads.SetVisible(false);
    AddLead(leads, "In", 0);
    AddLead(leads, "Out", 1665);
    auto& pierce = form.Add<platform::Frame>("PierceFrame");
    pierce.Move(120, 3525, 3660, 1005);
    auto& check = pierce.Add<platform::CheckBox>("PierceCheck");
    check.Move(120, 240, 1500, 255);
    check.SetCaption("Punch Pierce");
    auto& button = pierce.Add<platform::CommandButton>("PierceBttn");
    button.Move(1800, 180, 1560, 375);
    button.SetCaption("Pierce Tool");
    button.Click = [this] { ChoosePierceTool(); };
    auto& label = pierce.Add<platform::Label>("PierceLabel");
    label.Move(120, 630, 3420, 255);
    label.SetCaption("Pierce Tool");
    auto& panel = form.Add<platform::Panel>("ButtonPanel");
    panel.Move(120, 4600, 3660, 495);
    panel.SetBevel(0);
    panel.SetVisible(false);
    auto& ok = panel.Add<platform::CommandButton>("LeadOk");
    ok.Move(240, 60, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = panel.Add<platform::CommandButton>("LeadCncl");
    cancel.Move(3660 - 240 - 1095, 60, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] { Cancel(); };
    form.SetClientSize(3900, 5685 - 400);
    form.LoadEvent = [this] { Load(); };
    form.UnloadEvent = [this](int&) { Unload(); };
  }

  void Open() {
    if (form.Loaded()) {
      form.Show();
      form.BringToFront();
      return;
    }
    form.Load();
    form.Show();
    FirstFocus();
  }

 private:
  bool keptSnap_ = false;
  std::int16_t snap_ = 0;

  template <class T>
  T& Get(const std::string& name, int index = -1) {
    return *form.Get<T>(name, index);
  }

  // One lead's frame: its four kinds, the line frame (length, angle) and the
  // arc frame (radius). which is "In" or "Out".
  void AddLead(platform::Frame& parent, const std::string& which, int top) {
    auto& frame = parent.Add<platform::Frame>("Lead" + which + "Frame");
    frame.Move(60, top, 3540, 1605);
    frame.SetCaption(which == "In" ? "Lead In" : "Lead Out");
    auto& kinds = frame.Add<platform::Label>("Lead" + which + "Label");
    kinds.Move(120, 270, 3300, 255);
    kinds.SetCaption(kKinds);
    for (int i = 0; i <= 3; ++i) {
      auto& option = frame.Add<platform::OptionButton>("Lead" + which + "Option", i);
      option.Move(240 + i * 870, 540, 300, 255);
      option.Click = [this, which, i] { KindClicked(which, i); };
    }
    auto& line = frame.Add<platform::Frame>("Line" + which + "Frame");
    line.Move(120, 870, 3300, 690);
    line.SetVisible(false);
    for (int i = 1; i <= 2; ++i) {
      auto& label = line.Add<platform::Label>("Line" + which + "Label", i);
      label.Move(60, 30 + (i - 1) * 345, 1500, 255);
      label.SetCaption(i == 1 ? "Length :" : "Angle :");
      auto& box = line.Add<platform::TextBox>("Line" + which + "Box", i);
      box.Move(1620, (i - 1) * 345, 1215, 315);
      WireNumericBox(box, kFieldExpression);
    }
    auto& arc = frame.Add<platform::Frame>("Arc" + which + "Frame");
    arc.Move(120, 870, 3300, 690);
    arc.SetVisible(false);
    auto& label = arc.Add<platform::Label>("Arc" + which + "Label");
    label.Move(60, 30, 1500, 255);
    label.SetCaption(which == "In" ? "Arc In Radius :" : "Arc Out Radius :");
    auto& box = arc.Add<platform::TextBox>("Arc" + which + "Box");
    box.Move(1620, 0, 1215, 315);
    WireNumericBox(box, kFieldExpression);
  }

  void KindClicked(const std::string& which, int kind) {
    Get<platform::Frame>("Line" + which + "Frame").SetVisible(kind == 1);
    Get<platform::Frame>("Arc" + which + "Frame").SetVisible(kind == 2 || kind == 3);
  }

  int Kind(const std::string& which) {
    for (int i = 1; i <= 3; ++i)
      if (Get<platform::OptionButton>("Lead" + which + "Option", i).Value()) return i;
    return 0;
  }

  double BoxValue(const std::string& name, int index = -1) {
    return core::EvaluateExpression(Get<platform::TextBox>(name, index).Text()).value_or(0.0);
  }
  double Length(const std::string& name, int index = -1) {
    const double v = BoxValue(name, index);
    return core::RoundTo(Machine.InchUnits != 0 ? v * kMmPerInch : v, 4);
  }

  void ClearPreviews() {
    core::ClearEntity(Leads.LeadPreviewPierce);
    core::ClearEntity(Leads.LeadPreviewIn);
    core::ClearEntity(Leads.LeadPreviewOut);
  }

  void Load() {
    EditSession& s = Tooling();
    SetCanvasHandlers(kCommandLeadPick, kCommandLeadPick, {nullptr, nullptr, PickToolingLeadEnd});
    ReadLeadDefaults(Leads.LeadFormLeadDefaults, kLeadFormLeads);
    ClearPreviews();
    snap_ = s.SnapSwitch;
    keptSnap_ = true;
    s.CommandCode = kCommandLeadPick;
    s.SavedCommandCode = 0;
    SetSnap(s, -1);
    s.CommandStep = 1;
    LeadPick.ToolingLeadRecord = 0;
    LeadPick.ToolingLeadEnd = 0;
    const bool punching = Machine.PunchMachine != 0;
    Get<platform::Frame>("PierceFrame").SetVisible(punching);
    if (punching) {
      Command.CurrentEntity.Pierce = Material.DefaultPierceTool;
      Get<platform::Label>("PierceLabel").SetCaption(ToolText(Command.CurrentEntity.Pierce));
    } else {
      Get<platform::Label>("PierceLabel").SetCaption("");
    }
    Get<platform::CheckBox>("PierceCheck").SetValue(0);
    core::EntityRecord none;
    core::ClearEntity(none);
    PreviewLeads(form, none, 0, 0);
  }

  void FirstFocus() {
    Get<platform::Frame>("LeadFrame").SetVisible(true);
    Get<platform::Panel>("ButtonPanel").SetVisible(true);
    auto& ok = Get<platform::CommandButton>("LeadOk");
    auto& cancel = Get<platform::CommandButton>("LeadCncl");
    ok.SetDefault(true);
    cancel.SetCancel(true);
    ShowStatus(Tooling(), "Lead In/Out", Tooling().CurrentX, Tooling().CurrentY, 0);
    if (ok.Enabled())
      ok.SetFocus();
    else
      cancel.SetFocus();
  }

  void ChoosePierceTool() {
    Command.CurrentEntity.Pierce = Material.DefaultPierceTool;
    LeadPick.ChoosingPierceTool = -1;
    ShowPtnTol();
    LeadPick.ChoosingPierceTool = 0;
    Get<platform::Label>("PierceLabel").SetCaption(ToolText(Command.CurrentEntity.Pierce));
    Get<platform::CommandButton>("PierceBttn").SetFocus();
  }

  static std::int16_t Side(const core::EntityRecord& r) {
    return r.Type == core::TypeLineProfile ? r.CompSide : core::ConvertArcSide(r.CompSide, r.Params[11]);
  }

  core::LeadBlock Lead(const std::string& which, std::int16_t side, double length, double radius, double angle) {
    core::LeadBlock lead;
    const int kind = Kind(which);
    if (kind == 1) {
      lead.Kind = 1;
      lead.Length = static_cast<float>(length);
      lead.Angle = static_cast<float>(angle);
    } else if (kind == 2 || kind == 3) {
      lead.Kind = static_cast<std::int16_t>(side > 0 ? kind : -kind);
      lead.Length = static_cast<float>(radius);
    }
    return lead;
  }

  // The picked profile cut into its two halves in its place, so that its
  // middle becomes a start point.
  enum class Split { Halved, NoHalves, NotWritten };
  static Split SplitAtMiddle(EditSession& s, std::int32_t picked) {
    workfiles::RecordStore& store = WorkFiles.ITool;
    std::vector<core::EntityRecord> halves;
    std::int32_t counter = 0;
    SegmentProfile(s, counter, store.Record(picked), 2, [&](const core::EntityRecord& r) { halves.push_back(r); });
    if (halves.size() != 2) return Split::NoHalves;
    std::vector<core::EntityRecord> after;
    store.ReadRecords(picked + 1, s.RecordCount - picked, after);
    halves.insert(halves.end(), after.begin(), after.end());
    // Counted only once written: on a full disk the file stays as it was.
    if (!workfiles::ReplaceRecords(store, picked, halves, /*cut=*/false)) return Split::NotWritten;
    s.RecordCount += 1;
    s.StoredRecordCount = s.RecordCount;
    core::EntityRecord header = store.Record(1);
    header.RecordCount = s.RecordCount;
    store.WriteRecord(1, header);
    return Split::Halved;
  }

  void Ok() {
    EditSession& s = Tooling();
    std::int32_t picked = LeadPick.ToolingLeadRecord;
    if (picked < 2) {
      platform::Beep();
      return;
    }
    const core::EntityRecord profile = WorkFiles.ITool.Record(picked);
    if (profile.Type != core::TypeLineProfile && profile.Type != core::TypeArcProfile) {
      platform::Beep();
      return;
    }
    const std::int16_t side = Side(profile);
    const double inLength = Length("LineInBox", 1), inRadius = Length("ArcInBox");
    const double outLength = Length("LineOutBox", 1), outRadius = Length("ArcOutBox");
    const double inAngle = core::RoundTo(BoxValue("LineInBox", 2), 3);
    const double outAngle = core::RoundTo(BoxValue("LineOutBox", 2), 3);
    // A lead runs out from the profile: a negative length or radius has no
    // lead to give.
    if (inLength < 0.0 || inRadius < 0.0 || outLength < 0.0 || outRadius < 0.0) {
      platform::Beep();
      platform::MsgBox("Invalid Lead Length !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
      return;
    }
    const core::LeadBlock leadIn = Lead("In", side, inLength, inRadius, inAngle);
    const core::LeadBlock leadOut = Lead("Out", side, outLength, outRadius, outAngle);
    core::ToolingBlock& chosen = Command.CurrentEntity.Pierce;
    const bool pierceFlag = !(chosen.Letter == " ") && Get<platform::CheckBox>("PierceCheck").Value() != 0 &&
                            chosen.Tooled != 0;
    if (!pierceFlag) core::ClearToolingBlock(chosen);
    const core::ToolingBlock pierce = chosen;
    HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
    SaveUndoState(s, -1);
    if (!workfiles::LastSaveSucceeded()) {
      // Without its undo checkpoint the change is not made ("Disk Error !"
      // said); the dialog stays with what was typed.
      HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
      return;
    }
    bool written = true;
    if (LeadPick.ToolingLeadEnd == 2) {
      const Split split = SplitAtMiddle(s, picked);
      if (split == Split::NoHalves) {
        // Without its two halves the middle is no start: the picked
        // profile stays whole and the chain starts at its start.
        platform::Beep();
      } else if (split == Split::Halved) {
        ++picked;
      } else {
        written = false;
      }
    }
    // The picked record is a profile (checked above, and each half is one):
    // the chain fails only when it cannot be written.
    if (!written || !RebuildLeadChain(s, picked, leadIn, leadOut, pierce, pierceFlag)) {
      // A full disk: the drawing goes back to what it was before this Ok,
      // and the dialog stays with what was typed.
      DropUndoStateAfterDiskError(s);
      HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
      return;
    }
    // The change ends as one undo step; taken back when that step cannot be
    // kept ("Disk Error !" said), the dialog stays with what was typed.
    EndChange(s);
    if (!workfiles::LastSaveSucceeded()) {
      HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
      return;
    }
    if (pierce.Tooled != 0) Material.DefaultPierceTool = pierce;
    LeadDefaults& defaults = Leads.LeadFormLeadDefaults;
    defaults.PierceFlag = pierceFlag ? -1 : 0;
    defaults.InKind = leadIn.Kind;
    defaults.InValues = {0.0f, static_cast<float>(inLength), static_cast<float>(inRadius),
                         static_cast<float>(inRadius)};
    defaults.OutKind = leadOut.Kind;
    defaults.OutValues = {0.0f, static_cast<float>(outLength), static_cast<float>(outRadius),
                          static_cast<float>(outRadius)};
    WriteLeadDefaults(defaults, kLeadFormLeads);
    HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
    SessionRedraw(s, -1);
    form.Unload();
  }

  void Cancel() {
    EditSession& s = Tooling();
    if (Leads.LeadPreviewPierce.Type == core::TypePunch) SessionDrawEntity(s, 0, Leads.LeadPreviewPierce, 0);
    for (const core::EntityRecord* preview : {&Leads.LeadPreviewIn, &Leads.LeadPreviewOut})
      if (preview->Type == core::TypeLineProfile || preview->Type == core::TypeArcProfile)
        SessionDrawEntity(s, 0, *preview, 0);
    ClearPreviews();
    form.Unload();
  }

  void Unload() {
    EditSession& s = Tooling();
    ClearPreviews();
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
    BuildToolsInUse(kToolingDrawing, s.RecordCount, ToolingToolsInUse, 0, false);
    core::ClearEntity(Command.CurrentEntity);
    if (keptSnap_) SetSnap(s, snap_);
    keptSnap_ = false;
    s.CommandStep = 0;
    HideSnapMarkers(s.Window);
    s.CommandCode = 0;
    s.SavedCommandCode = 0;
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    EndInput(s);
  }
};

LeadDialog& Dialog() {
  // Made once for the run and never destroyed: its window must not outlive
  // the application object at exit.
  static LeadDialog* dialog = new LeadDialog();
  return *dialog;
}

}  // namespace

platform::Form& LeadDialogForm() { return Dialog().form; }

namespace {
platform::Form& LeadFormOfPick() { return LeadDialogForm(); }
}  // namespace

void ShowLeadForm() { Dialog().Open(); }

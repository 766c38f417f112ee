// The custom shape dialog CustShpForm: a named shape of the shape library
// placed by its centre and turned by an angle, with a preview, an optional
// associative tooling (always from the associative tooling window) and a
// machine function. Its side comes from the library: there is no
// compensation choice.

#include "canvas_core/EntityText.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/ShapeInput.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"

namespace {

// Index into the session's DialogDefaults. Loaded reads this slot back when InputMode is 1, and Ok
// hands the same slot to StoreCutOut, so both must use one number.
constexpr int kDefaultsSlot = 9;
constexpr int kAngleBox = 3;

// Three things are kept in step here: the chosen name and angle, the tooling entry, and file_, the
// library data looked up from name and tooling. A change to name_ or tooling_ needs LookUp before
// Preview or ShowSize, as both read file_. The tool block itself lives in Command.CurrentEntity,
// and Ok copies it from there into the new record.
class CustomShapeForm : public ShapeInputForm {
 public:
  explicit CustomShapeForm(EditSession& s) : ShapeInputForm(s, "CustShpForm", "Custom Shape") {
    commandCode_ = kCommandCustomShape;
    auto& list = Background().Add<platform::ComboBox>("ShapeList");
    list.SetEditable(false);
    list.Move(120, LayoutTop(), 3405, 315);
    list.Click = [this] { ShapeChosen(); };
    // Each Reserve takes the height of the control above it plus a gap: 315 + 90 here, then 2400 +
    // 60 for the preview and 255 + 90 for the size label.
    Reserve(405);
    auto& draw = Background().Add<platform::Canvas>("Draw");
    draw.Move(120, LayoutTop(), 3405, 2400);
    Reserve(2460);
    auto& size = Background().Add<platform::Label>("SizeLabel");
    size.Move(120, LayoutTop(), 3405, 255);
    size.SetAlignment(2);
    size.SetCaption("            ");
    Reserve(345);
    // The datum choice stays hidden: positions are centres.
    auto& datum = Background().Add<platform::Panel>("DatumBack");
    // Loaded fetches option 0 by name and sets it without a null check, so the buttons must exist
    // although they are never shown.
    datum.SetVisible(false);
    for (int option = 0; option <= 1; ++option) {
      auto& button = datum.Add<platform::OptionButton>("DatumOption", option);
      button.SetCaption(option == 0 ? "Centre" : "Corner");
    }
    AddCoordinate(1, "X Position :", Axis::X, 1);
    AddCoordinate(2, "Y Position :", Axis::Y, 1);
    auto& angle = AddAngleCombo(kAngleBox, "Angle :", 1);
    angle.Change = [this] { AngleTyped(); };
    angle.Click = [this] { AngleChosen(); };
    angle.LostFocus = [this] { AngleLeft(); };
    AddToolingPanel(ProfileKind::Shape);
    AddFunctionFrame(false);
    AddButtons();
  }

 protected:
  // Starts from a cleared record, which InputMode 1 fills from the stored defaults and editing
  // from the picked record. Editing is tested last, so the picked record wins if both apply.
  void Loaded() override {
    DeleteScratch();
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    SetModeCaption("Place Custom Shape", "Edit Custom Shape");
    if (s_.InputMode == 1) core::CopyEntity(s_.DialogDefaults[kDefaultsSlot], e);
    if (Editing()) core::CopyEntity(s_.PickedCopy, e);
    // Set after the copies, which would otherwise leave the type and name of the record copied
    // from.
    e.Type = core::TypeCustomShape;
    e.Name = "Custom Shape";
    Form().Get<platform::OptionButton>("DatumOption", 0)->SetValue(true);
    SetInc(1, Command.IncrementalDefault != 0);
    SetInc(2, Command.IncrementalDefault != 0);
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(a);
    SetToolLabel("");
    LinkFillCustomShapeList(List(), e.Text.Trimmed());
    tooling_ = ToolingEntry{};
    // The old angle and station count only if the list ended up with a selection. Without one, the
    // name is empty and the angle 0.
    if (List().ListIndex() >= 0) {
      name_ = core::Trim(List().Text());
      angle_ = e.Params[10];
      tooling_.Index = e.Tool.StationNumber;
    } else {
      name_.clear();
      angle_ = 0;
    }
    LookUp();
    ShowSize(false);
    Preview();
  }

  void Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    // The edited shape's centre becomes the current position, so the coordinate boxes below show
    // it through the same path as a new shape.
    if (Editing()) {
      s_.CurrentX = e.Points[4].X;
      s_.CurrentY = e.Points[4].Y;
    }
    if (s_.InputMode >= 0 && s_.InputMode <= 2) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      const bool fresh = s_.InputMode == 0;
      SetText(kAngleBox, fresh ? "0" : AngleText(e.Params[10]));
      SelectFunction(fresh ? 0 : e.MachFunction);
      SetFunctionTime(fresh ? Command.LastFunctionValue : e.FunctionTime);
    }
    ShowTool();
    List().SetFocus();
    ShowPrompt("Custom Shape");
  }

  void Unloading() override {
    core::ClearEntity(Command.CurrentEntity);
    Form().SetCaption("Custom Shape");
    DeleteScratch();
  }

  void ToolingButton() override {
    if (name_.empty()) {
      platform::Beep();
      return;
    }
    // The dialog's state goes into the shared record first, as that record is what the tooling
    // window's result is read back from.
    angle_ = TypedAngle();
    core::EntityRecord& e = Command.CurrentEntity;
    e.Text = name_;
    e.Params[10] = static_cast<float>(angle_);
    e.Tool.StationNumber = tooling_.Index;
    // A custom shape is tooled only in the associative tooling window.
    AssociativeTooling();
    // A changed station number means another tooling entry was taken, so the shape data and the
    // preview are fetched again. With the same number both still hold.
    if (e.Tool.StationNumber != tooling_.Index) {
      tooling_.Description = e.Tool.Description.Str();
      tooling_.Index = e.Tool.StationNumber;
      LookUp();
      Preview();
    }
    if (e.Tool.Letter == "U" && e.Tool.Tooled == -1) {
      SetToolingActive(true);
      SetToolLabel(ToolText(e.Tool));
    } else {
      SetToolingActive(false);
      SetToolLabel("");
    }
    if (auto* ok = Form().Get<platform::CommandButton>("InptOk")) ok->SetFocus();
  }

  void ToolingCheckReleased() override {
    angle_ = TypedAngle();
    core::EntityRecord& e = Command.CurrentEntity;
    // A ticked box with a blank tool letter has no tool behind it, so it is unticked and falls
    // through to the clearing below.
    if (ToolingActive() && e.Tool.Letter == " ") SetToolingActive(false);
    if (ToolingActive()) return;
    core::ClearToolingBlock(e.Tool);
    SetToolLabel("");
    e.Tool.StationNumber = 0;
    if (tooling_.Index != 0) {
      tooling_.Index = 0;
      LookUp();
      Preview();
    }
  }

  void Ok() override {
    // Takes over the angle box as if it had been left, so an angle still being typed reaches
    // angle_ and the preview.
    AngleLeft();
    if (List().ListIndex() < 0) {
      Warn("No Shape Selected !");
      List().SetFocus();
      return;
    }
    name_ = core::Trim(List().Text());
    LookUp();
    // The shape is listed but its drawing has gone: its sizes and counts
    // are unknown, so nothing is stored.
    if (file_.Path.empty()) {
      Warn("Shape Drawing Not Found !");
      List().SetFocus();
      return;
    }
    const double x = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double y = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeCustomShape;
    r.Name = "Custom Shape";
    r.Text = name_;
    r.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    r.Params[1] = static_cast<float>(file_.Width);
    r.Params[2] = static_cast<float>(file_.Height);
    r.Params[3] = static_cast<float>(file_.SheetX);
    r.Params[4] = static_cast<float>(file_.SheetY);
    // The angle as typed: a custom shape keeps 400 as 400.
    r.Params[10] = static_cast<float>(TypedAngle());
    r.RecordCount = file_.RecordCount;
    r.IntParams[2] = file_.LineCount;
    r.IntParams[3] = file_.ArcCount;
    r.CompSide = file_.Side;
    if (ToolingActive()) core::CopyToolingBlock(Command.CurrentEntity.Tool, r.Tool);
    FillFunction(r);
    // Runs once the geometry, tool and function are all filled in. The checkpoint follows the last
    // early return, so a refused Ok adds no undo step.
    core::UpdateEntity(r);
    Checkpoint();
    StoreCutOut(r, nullptr, kDefaultsSlot);
  }

 private:
  platform::ComboBox& List() { return *Form().Get<platform::ComboBox>("ShapeList"); }
  double TypedAngle() const { return core::RoundTo(Value(kAngleBox), 3); }

  void DeleteScratch() {
    if (!Work.DrawShapeFile.empty()) platform::DeleteFile(platform::ResolvePath(Work.DrawShapeFile));
  }

  void LookUp() { file_ = LinkGetCustomShapeFile(name_, tooling_); }

  // The tooling's own angle is taken off the shape's: 90 typed with a tooling angle of 30 is drawn
  // at 60.
  void Preview() {
    LinkDrawShapePreview(*Form().Get<platform::Canvas>("Draw"), file_.Path, angle_ - tooling_.Angle);
  }

  // The shape's size, or blanks when it has none; `padded` puts a blank on
  // either side.
  void ShowSize(bool padded) {
    auto* label = Form().Get<platform::Label>("SizeLabel");
    if (file_.Width > 0 && file_.Height > 0) {
      auto size = [this](double mm) {
        // Sizes are held in millimetres and converted only for display: 100 mm becomes 3.937 in
        // inch mode.
        return core::FormatValue(Inch() ? core::RoundTo(mm / 25.4, 3) : core::RoundTo(mm, 2), -1);
      };
      const std::string text = size(file_.Width) + " x " + size(file_.Height);
      label->SetCaption(padded ? " " + text + " " : text);
      // The padded form leaves visibility alone because ShapeChosen has already set it.
      if (!padded) label->SetVisible(true);
    } else {
      label->SetCaption("      ");
      if (!padded) label->SetVisible(false);
    }
  }

  // Clears the tick, the tool block and its label but not tooling_.Index. Callers zero that
  // themselves before LookUp.
  void DropTooling() {
    SetToolingActive(false);
    core::ClearToolingBlock(Command.CurrentEntity.Tool);
    SetToolLabel("");
  }

  void ShapeChosen() {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    const bool chosen = List().ListIndex() >= 0;
    name_ = chosen ? core::Trim(List().Text()) : std::string();
    Form().Get<platform::Label>("SizeLabel")->SetVisible(chosen);
    tooling_.Index = 0;
    angle_ = 0;
    // Setting the text can fire the box's Change event. The flag makes AngleTyped return at once,
    // so the reset is done once, below.
    HelperFlags.EventsSuppressed = -1;
    SetText(kAngleBox, "0");
    HelperFlags.EventsSuppressed = 0;
    DropTooling();
    LookUp();
    ShowSize(true);
    Preview();
  }

  // Typing an angle drops the tooling (it was made for the angle before);
  // the preview waits until the box is left.
  void AngleTyped() {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    DropTooling();
    tooling_.Index = 0;
    LookUp();
  }

  void AngleChosen() {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    // AngleTyped does not update angle_, so it is read here first. A pick from the list is final,
    // hence the immediate preview.
    angle_ = TypedAngle();
    AngleTyped();
    Preview();
  }

  void AngleLeft() {
    if (Closing()) return;
    angle_ = TypedAngle();
    tooling_.Index = 0;
    LookUp();
    Preview();
  }

  std::string name_;
  double angle_ = 0;
  ToolingEntry tooling_;
  // Result of the last LookUp. An empty Path means no drawing was found, and Ok then refuses to
  // store.
  CustomShapeFile file_;
};

}  // namespace

// The same form serves each opening, so its members carry over from the last use until Loaded
// resets them.
InputFrame& CustomShapeDialog() {
  // Made once for the run and never destroyed: its window must not outlive
  // the application object at exit.
  static InputFrame& d = *new CustomShapeForm(MainSession);
  return d;
}

void ShowCustShpForm() { CustomShapeDialog().Open(); }

// The dialogs that change every marked entity of a window at once:
// micro-tags on the marked profiles (MicroTagForm) and one attached machine
// function on the marked machinable entities (MachFuncForm). Both are
// modal and work on the associative tooling window's drawing while that
// window is open, otherwise on the main drawing; the choice is made when
// they load. Each changed entity is unmarked; the main drawing's change is
// one undo step, the tooling drawing's goes in without one.

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "machine/MachineForms.h"
#include "machine/NumericBox.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"
#include "workfiles/Undo.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr std::int16_t kFieldExpression = -6;
constexpr std::int16_t kFieldUnsigned = -4;

bool Inch() { return Machine.InchUnits != 0; }

// What both dialogs share: the window chosen at load with its own copy of
// the counts (written back at unload), the shared dialog place, the Ok and
// Cancel buttons, and the pass over the marked records.
class MarkedDialog {
 public:
  explicit MarkedDialog(const std::string& name) : form(name) {
    form.LoadEvent = [this] { CommonLoad(); };
    form.UnloadEvent = [this](int&) { CommonUnload(); };
  }
  virtual ~MarkedDialog() = default;

  platform::Form form;

 protected:
  EditSession* s_ = &MainSession;
  std::int32_t records_ = 0;
  std::int32_t stored_ = 0;
  std::int32_t marked_ = 0;

  virtual void Loaded() = 0;
  virtual void Ok() = 0;
  // The change a qualifying marked record takes; false passes it over
  // (it stays marked).
  virtual bool Change(core::EntityRecord& record) = 0;

  bool MainWindow() const { return s_->Window == CanvasWindow::Main; }

  void AddButtons(int top, int width) {
    auto& panel = form.Add<platform::Panel>("ButtonPanel");
    panel.Move(120, top, width, 495);
    panel.SetBevel(0);
    auto& ok = panel.Add<platform::CommandButton>("InptOk");
    ok.Move(120, 60, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
    cancel.Move(width - 120 - 1095, 60, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] { form.Unload(); };
    form.SetClientSize(width + 240, top + 495 + 120);
  }

  static void Warn(const std::string& text) {
    platform::Beep();
    platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  }

  // The pass: every marked record that Change takes is erased, unmarked,
  // changed, recomputed, written back and drawn again. It is one undo step
  // of the window it runs in; in the main window it also marks the drawing
  // changed when anything changed.
  // False when the pass changed nothing because a write failed ("Disk
  // Error !" said): the dialog then stays with what was typed.
  bool ApplyToMarked() {
    HostSetPointers(s_->Window, Pointer::Hourglass, Pointer::Hourglass);
    SaveUndoState(*s_, -1);
    // Without its checkpoint ("Disk Error !" said) the pass changes
    // nothing, as it could not be taken back.
    if (!workfiles::LastSaveSucceeded()) {
      HostSetPointers(s_->Window, Pointer::Default, Pointer::Crosshair);
      return false;
    }
    std::int32_t changed = 0;
    for (std::int32_t n = 2; n <= records_; ++n) {
      core::EntityRecord record;
      core::ClearEntity(record);
      if (!ReadWindowRecord(s_->Window, n, record) || record.MarkFlag == 0) continue;
      core::EntityRecord before = record;
      if (!Change(record)) continue;
      SessionDrawEntity(*s_, n, before, 0);
      record.MarkFlag = 0;
      --marked_;
      core::UpdateEntity(record);
      WriteWindowRecord(s_->Window, n, record);
      SessionDrawEntity(*s_, n, record, 1);
      ++changed;
    }
    if (MainWindow() && changed > 0) Drawing.DrawingSaved = 0;
    EndChange(*s_);
    // A pass taken back (one of its writes failed) left the window's
    // counts as its checkpoint holds them: the dialog's copies follow.
    const bool stands = workfiles::LastSaveSucceeded();
    if (!stands) {
      records_ = s_->RecordCount;
      stored_ = s_->StoredRecordCount;
      marked_ = s_->MarkedCount;
    }
    HostSetPointers(s_->Window, Pointer::Default, Pointer::Crosshair);
    return stands;
  }

 private:
  void CommonLoad() {
    s_ = ToolingSession.WindowOpen != 0 ? &ToolingSession : &MainSession;
    records_ = s_->RecordCount;
    stored_ = s_->StoredRecordCount;
    marked_ = s_->MarkedCount;
    Loaded();
    form.Get<platform::CommandButton>("InptOk")->SetDefault(true);
    form.Get<platform::CommandButton>("InptCncl")->SetCancel(true);
    TakeDialogPlace(form);
  }

  void CommonUnload() {
    s_->RecordCount = records_;
    s_->StoredRecordCount = stored_;
    s_->MarkedCount = marked_;
    StoreDialogPlace(form);
  }
};

bool TakesTags(std::int16_t type) {
  return type == core::TypeLineProfile || type == core::TypeArcProfile || type == core::TypeAutoCutLine1 ||
         type == core::TypeAutoCutLine2;
}

class MicroTagDialog : public MarkedDialog {
 public:
  MicroTagDialog() : MarkedDialog("MicroTagForm") {
    form.SetCaption("Micro-Tags");
    for (int i = 1; i <= 2; ++i) {
      auto& prompt = form.Add<platform::Label>("TPrompt", i);
      prompt.Move(120, 150 + (i - 1) * 405, 1335, 285);
      prompt.SetCaption(i == 1 ? "Start Tag :" : "End Tag :");
      auto& box = form.Add<platform::TextBox>("TagBox", i);
      box.Move(1500, 120 + (i - 1) * 405, 1215, 315);
      WireNumericBox(box, kFieldExpression);
      box.KeyUp = [this, &box](int& key, int shift) { InsertSheetValue(box, key, shift, s_->Window); };
    }
    AddButtons(960, 2595);
  }

 private:
  double start_ = 0.0, end_ = 0.0;

  platform::TextBox& Box(int i) { return *form.Get<platform::TextBox>("TagBox", i); }

  void Loaded() override {
    Box(1).SetText("0");
    Box(2).SetText("0");
  }

  double Tag(int i) {
    const double v = core::EvaluateExpression(Box(i).Text()).value_or(0.0);
    return Inch() ? core::RoundTo(v * kMmPerInch, 3) : v;
  }

  bool Change(core::EntityRecord& record) override {
    if (!TakesTags(record.Type)) return false;
    const int first = record.Type == core::TypeArcProfile ? 8 : 3;
    record.Params[first] = static_cast<float>(start_);
    record.Params[first + 1] = static_cast<float>(end_);
    return true;
  }

  void Ok() override {
    start_ = Tag(1);
    end_ = Tag(2);
    // A tag is material left uncut: a negative length is no tag.
    if (start_ < 0.0 || end_ < 0.0) {
      Warn("Invalid Micro-Tag !");
      Box(start_ < 0.0 ? 1 : 2).SetFocus();
      return;
    }
    platform::SetBusyCursor(form, true);
    const bool stands = ApplyToMarked();
    platform::SetBusyCursor(form, false);
    // A full disk leaves the dialog with what was typed.
    if (stands) form.Unload();
  }
};

bool TakesFunction(std::int16_t type) {
  switch (type) {
    case core::TypeMove: case core::TypeLineProfile: case core::TypeArcProfile: case core::TypeCircle:
    case core::TypeSingleD: case core::TypeDoubleD: case core::TypeObround: case core::TypeRadRect:
    case core::TypeRectangle: case core::TypeUndefinedShape: case core::TypeCustomShape: case core::TypePunch:
    case core::TypeLinePattern: case core::TypeGridPattern: case core::TypeArcPattern:
      return true;
    default:
      return false;
  }
}

class MachFuncDialog : public MarkedDialog {
 public:
  MachFuncDialog() : MarkedDialog("MachFuncForm") {
    form.SetCaption("Machine Function");
    auto& frame = form.Add<platform::Frame>("FunctionFrame");
    frame.Move(120, 120, 3405, 1365);
    auto& title = frame.Add<platform::Label>("FunctionLabel", 0);
    title.Move(90, 0, 2000, 255);
    title.SetCaption(" Machine Function ");
    auto& names = frame.Add<platform::Label>("FunctionLabel", 1);
    names.Move(240, 330, 3105, 255);
    names.SetCaption("None      Stop      Dwell      Chute");
    for (int option = 0; option <= 3; ++option) {
      auto& button = frame.Add<platform::OptionButton>("FuncOption", option);
      button.Move(330 + option * 765, 630, 300, 255);
      button.Click = [this, option] { OptionClicked(option); };
    }
    auto& prompt = frame.Add<platform::Label>("FunctionLabel", 2);
    prompt.Move(120, 990, 2100, 255);
    prompt.SetCaption("Dwell / Chute Time (s) :");
    auto& time = frame.Add<platform::TextBox>("FunctionBox");
    time.Move(2280, 960, 900, 315);
    WireNumericBox(time, kFieldUnsigned);
    AddButtons(1575, 3405);
  }

 private:
  std::int16_t code_ = 0;
  float time_ = 0.0f;

  platform::TextBox& Time() { return *form.Get<platform::TextBox>("FunctionBox"); }
  platform::OptionButton& Option(int i) { return *form.Get<platform::OptionButton>("FuncOption", i); }

  void OptionClicked(int option) {
    const bool timed = option == 2 || option == 3;
    Time().SetEnabled(timed);
    if (timed && Time().Visible() && form.Visible()) Time().SetFocus();
  }

  void Loaded() override {
    Option(0).SetValue(true);
    OptionClicked(0);
    Time().SetText(core::FormatValue(core::RoundTo(Command.LastFunctionValue, 2), -1));
  }

  bool Change(core::EntityRecord& record) override {
    if (!TakesFunction(record.Type)) return false;
    record.MachFunction = code_;
    record.FunctionTime = time_;
    return true;
  }

  void Ok() override {
    double t = std::abs(core::RoundTo(core::EvaluateExpression(Time().Text()).value_or(0.0), 3));
    code_ = 0;
    if (Option(1).Value()) {
      code_ = 1;
      t = 0.0;
    } else if (Option(2).Value()) {
      // A dwell of no time is no machine function.
      if (t > 0.0) code_ = 2; else t = 0.0;
    } else if (Option(3).Value()) {
      code_ = 3;
    } else {
      t = 0.0;
    }
    if (code_ == 2 || code_ == 3) Command.LastFunctionValue = t;
    time_ = static_cast<float>(t);
    platform::SetBusyCursor(form, true);
    const bool stands = ApplyToMarked();
    platform::SetBusyCursor(form, false);
    // A full disk leaves the dialog with what was typed.
    if (stands) form.Unload();
  }
};

MicroTagDialog& MicroTags() {
  // Made once for the run and never destroyed: their windows must not
  // outlive the application object at exit.
  static MicroTagDialog* dialog = new MicroTagDialog();
  return *dialog;
}

MachFuncDialog& MachFunc() {
  static MachFuncDialog* dialog = new MachFuncDialog();
  return *dialog;
}

}  // namespace

platform::Form& MicroTagDialogForm() { return MicroTags().form; }
platform::Form& MachFuncDialogForm() { return MachFunc().form; }

void ShowMicroTagForm() { MicroTags().form.ShowModal(); }
void ShowMachFuncForm() { MachFunc().form.ShowModal(); }

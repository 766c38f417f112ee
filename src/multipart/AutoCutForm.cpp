// The auto-cut dialog ("AutoCut", caption "Autocut", modal): the notch at
// each end of the X and Y slitting lines and their slitting tools, chosen
// in the line tooling dialog. A changed notch untools its line; Ok needs
// both tools and stores the notches in the multi-part record.

#include <cmath>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "tooling/ToolingForms.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"

namespace {

constexpr double kMmPerInch = 25.4;
// Filter mode of both notch boxes, handed to FilterKey and left in HelperFlags.KeyFilterMode by
// the same handler.
constexpr std::int16_t kExpression = -6;

bool Inch() { return Machine.InchUnits != 0; }

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// Both notch boxes and both tool buttons use index 1 for X and 2 for Y, the same index that picks
// the template in AutoCutLines. The handlers capture this object, so it must stay at one address
// for as long as the form can raise events; Dialog() sees to that.
class AutoCutDialog {
 public:
  platform::Form form{"AutoCut"};
  // Command.CurrentEntity as it stood when the form loaded. ChooseTool overwrites the current
  // entity with a slitting line, so Ok, Cancel and a close by the user go back to this copy.
  core::EntityRecord saved;

  AutoCutDialog() { Build(); }

  platform::TextBox& Box(int i) { return *form.Get<platform::TextBox>("InptBox", i); }

  void Build() {
    form.SetCaption("Autocut");
    auto& notches = form.Add<platform::Frame>("NotchFrame");
    notches.Move(120, 120, 3600, 1020);
    for (int i = 1; i <= 2; ++i) {
      auto& label = notches.Add<platform::Label>("InptLabel", i);
      label.Move(120, 270 + (i - 1) * 390, 1300, 255);
      label.SetCaption(i == 1 ? "X Notch : " : "Y Notch : ");
      auto& box = notches.Add<platform::TextBox>("InptBox", i);
      box.Move(1500, 240 + (i - 1) * 390, 1900, 315);
      box.GotFocus = [&box] {
        if (!box.Text().empty()) {
          box.SetSelStart(0);
          box.SetSelLength(static_cast<int>(box.Text().size()));
        }
      };
      box.KeyPress = [&box](int& key) {
        if (key == platform::KeyEscape || key == platform::KeyReturn) return;
        HelperFlags.KeyFilterMode = kExpression;
        key = core::FilterKey(static_cast<std::int16_t>(key), kExpression, core::Trim(box.Text()), box.SelLength());
      };
      box.KeyUp = [&box](int& key, int shift) { InsertSheetValue(box, key, shift, CanvasWindow::Main); };
      // A new notch changes the cut length, so the tool has to be chosen again. Load fills the
      // boxes with EventsSuppressed set; without that check, opening the dialog would untool both
      // lines.
      box.Change = [i] {
        if (HelperFlags.EventsSuppressed == 0) AutoCutLines[static_cast<std::size_t>(i)].Tool.Tooled = 0;
      };
    }
    auto& tools = form.Add<platform::Frame>("ToolFrame");
    tools.Move(120, 1200, 3600, 600);
    for (int i = 1; i <= 2; ++i) {
      auto& button = tools.Add<platform::CommandButton>("ToolBttn", i);
      button.Move(120 + (i - 1) * 1740, 150, 1620, 375);
      button.SetCaption(i == 1 ? "X Slitting" : "Y Slitting");
      button.Click = [this, i] { ChooseTool(i); };
    }
    auto& ok = form.Add<platform::CommandButton>("InptOk");
    ok.Move(240, 1920, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = form.Add<platform::CommandButton>("InptCncl");
    cancel.Move(2505, 1920, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] {
      Command.CurrentEntity = saved;
      form.Unload();
    };
    form.QueryUnload = [this](int&, int mode) {
      // Ok also ends in Unload, but not as a close by the user, so the notches it has just stored
      // are not overwritten here.
      if (mode == platform::UnloadByUser) Command.CurrentEntity = saved;
    };
    form.SetClientSize(3840, 2460);
    form.LoadEvent = [this] { Load(); };
  }

  // Values are held in millimetres: 2.54 mm shows as 0.1 on an inch machine.
  static std::string Shown(double mm) {
    return core::FormatValue(Inch() ? core::RoundTo(mm / kMmPerInch, 4) : core::RoundTo(mm, 3), -1);
  }

  void Load() {
    HelperFlags.EventsSuppressed = -1;
    Box(1).SetText(Shown(Command.CurrentEntity.Params[8]));
    Box(2).SetText(Shown(Command.CurrentEntity.Params[9]));
    HelperFlags.EventsSuppressed = 0;
    saved = Command.CurrentEntity;
    form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
    form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
  }

  // An expression that cannot be evaluated counts as 0 and a sign is dropped: -0.5 typed in inches
  // gives 12.7 mm. Rounding comes after the conversion, so the decimals are those of millimetres.
  double Notch(int i, int decimals) {
    const double v = core::EvaluateExpression(Box(i).Text()).value_or(0.0);
    return core::RoundTo(std::fabs(Inch() ? v * kMmPerInch : v), decimals);
  }

  void ChooseTool(int i) {
    const bool x = i == 1;
    const double notch = Notch(i, 3);
    // The part sizes come from saved because an earlier choice may have left a line in
    // Command.CurrentEntity. A 300 mm side with a 10 mm notch leaves 280 mm, the notch being taken
    // off both ends.
    const double length = (x ? saved.Params[11] : saved.Params[12]) - 2 * notch;
    // A notch of half the part's side or more leaves nothing to cut.
    if (length <= 0) {
      Warn(x ? "Invalid X Notch Size !" : "Invalid Y Notch Size !");
      return;
    }
    core::EntityRecord& line = AutoCutLines[static_cast<std::size_t>(i)];
    line.Type = x ? core::TypeAutoCutLine1 : core::TypeAutoCutLine2;
    line.Name = "Line Profile";
    line.Points[1] = {0, 0};
    line.Points[3] = x ? core::PointXY{static_cast<float>(length), 0} : core::PointXY{0, static_cast<float>(length)};
    line.Params[1] = static_cast<float>(length);
    line.Params[10] = x ? 0.0f : 90.0f;
    line.CompSide = 0;
    line.EndComp = -1;
    core::UpdateEntity(line);
    Command.CurrentEntity = line;
    MainSession.ApplyFlag = line.Tool.Tooled == 0 ? -1 : 0;
    ShowLineTol();
    const core::EntityRecord& chosen = Command.CurrentEntity;
    // The tooling dialog's answer is read from Command.CurrentEntity. It replaces the template
    // only with a tooled flag, a tool letter other than a blank, a positive first size and a
    // Params(2) not below 0; otherwise the template keeps the tool it had.
    if (chosen.Tool.Tooled != 0 && !(chosen.Tool.Letter == " ") && chosen.Tool.Sizes[1] > 0 && chosen.Params[2] >= 0)
      line = chosen;
    core::UpdateEntity(line);
    MainSession.ApplyFlag = 0;
  }

  void Ok() {
    if (!AutoCutLinesTooled()) {
      Warn("Invalid Tooling !");
      return;
    }
    const double x = Notch(1, 4), y = Notch(2, 4);
    // The copy goes back first: assigning it after the two notches would wipe them out, and
    // without it the record could still be the last slitting line.
    Command.CurrentEntity = saved;
    Command.CurrentEntity.Params[8] = static_cast<float>(x);
    Command.CurrentEntity.Params[9] = static_cast<float>(y);
    form.Unload();
  }
};

AutoCutDialog& Dialog() {
  static AutoCutDialog* dialog = new AutoCutDialog();
  return *dialog;
}

}  // namespace

platform::Form& AutoCutForm() { return Dialog().form; }

void ShowAutoCut() { Dialog().form.ShowModal(); }

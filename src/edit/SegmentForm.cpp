// The modal "Segment" dialog: the number of equal pieces a line or arc
// profile is cut into. It only collects the number; its callers cut.
#include <cmath>

#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"

namespace {

constexpr std::int16_t kFieldSignedWhole = -2;
// The largest value a 16-bit signed integer holds, which is what SegmentCount is stored as; the
// limit keeps the cast in Ok from overflowing.
constexpr long long kMostSegments = 32767;

platform::Form& Build();

// The first call runs Build. Build must not call back into this function while it runs, as the
// static is still being initialised then; its handlers reach the form only later.
platform::Form& SegmentForm() {
  // Made once for the run and never destroyed, like the other dialogs.
  static platform::Form& form = Build();
  return form;
}

platform::TextBox& Box() { return *SegmentForm().Get<platform::TextBox>("InptBox"); }

// The whole part of the box's value without its sign; 0 for an empty or
// faulty expression.
long long CountInBox() {
  // A value of -3.7 gives 3: the sign goes here, the fraction at the truncation below.
  const double v = std::fabs(core::EvaluateExpression(core::Trim(Box().Text())).value_or(0));
  // Converting a non-finite or too large double to an integer is undefined, so such a value
  // becomes 32768, one above the limit, which Ok refuses.
  if (!std::isfinite(v) || v >= 1e15) return kMostSegments + 1;
  return static_cast<long long>(std::trunc(v));
}

void ShowCount(long long n) {
  Box().SetText(std::to_string(n));
  Box().SetFocus();
}

// A refused count leaves the dialog open and SegmentCount at the 0 set on loading, so the user can
// correct the entry.
void Ok() {
  const long long n = CountInBox();
  if (n < 2 || n > kMostSegments) {
    platform::Beep();
    platform::MsgBox("Invalid No.Of Segments !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    return;
  }
  EditCommand.SegmentCount = static_cast<std::int16_t>(n);
  SegmentForm().Unload();
}

void Cancel() {
  EditCommand.SegmentCount = 0;
  SegmentForm().Unload();
}

platform::Form& Build() {
  // Allocated on the heap and never deleted, because the handlers below keep pointers and
  // references to the form and its box.
  auto* made = new platform::Form("SegmentForm");
  platform::Form& form = *made;
  form.SetCaption("Segment");
  form.SetClientSize(3600, 1890);

  auto& label = form.Add<platform::Label>("Label");
  label.Move(120, 120, 3360, 285);
  label.SetCaption("Segment");
  label.SetAlignment(2);
  auto& prompt = form.Add<platform::Label>("Prompt");
  prompt.Move(120, 600, 1800, 285);
  prompt.SetCaption("No.of Segments :");
  prompt.SetAlignment(1);
  auto& box = form.Add<platform::TextBox>("InptBox");
  box.Move(1980, 560, 1020, 315);
  auto& spin = form.Add<platform::SpinButton>("UpDown");
  spin.Move(3010, 560, 255, 315);

  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(0, 1110, 3600, 780);
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(480, 200, 1095, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(2025, 200, 1095, 375);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);

  box.GotFocus = [&box] {
    // Selects the whole text so that typing replaces it.
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  };
  box.KeyPress = [&box](int& key) {
    if (key == platform::KeyEscape || key == platform::KeyReturn) return;  // the buttons' keys
    HelperFlags.KeyFilterMode = kFieldSignedWhole;
    key = core::FilterKey(static_cast<std::int16_t>(key), kFieldSignedWhole, core::Trim(box.Text()),
                          box.SelLength());
  };
  // The box's text is replaced by the new number: a text worth 8 becomes 9, and an empty or faulty
  // one counts as 0 and becomes 1.
  spin.UpClick = [] { ShowCount(std::min(CountInBox() + 1, kMostSegments + 1)); };
  // Stops at 0, although Ok accepts nothing below 2.
  spin.DownClick = [] { ShowCount(std::max(CountInBox() - 1, 0LL)); };
  ok.Click = Ok;
  cancel.Click = Cancel;

  form.LoadEvent = [made, &box] {
    // Zeroed at each load, so closing by the close box leaves the same result as Cancel.
    EditCommand.SegmentCount = 0;
    box.SetText("2");
    TakeDialogPlace(*made);
  };
  form.UnloadEvent = [made](int&) {
    StoreDialogPlace(*made);
  };
  return form;
}

}  // namespace

// Returns once the dialog is closed. The caller reads the result from EditCommand.SegmentCount: 0
// when cancelled, otherwise 2 to 32767. An empty label leaves the caption as it stands.
void ShowSegmentForm(const std::string& label) {
  platform::Form& form = SegmentForm();
  form.Load();
  if (!label.empty()) form.Get<platform::Label>("Label")->SetCaption(label);
  form.ShowModal();
  // Closed by its close box: cancelled.
  if (form.Loaded()) form.Unload();
}

// TransMirrorForm: reflects the marked entities in X about the vertical
// line through an origin X, in Y about the horizontal line through an
// origin Y, or both; in place, or as marked copies that take the marks of
// their unmarked sources.

#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/TransformFrame.h"
#include "platform/Controls.h"
#include "tooling/ToolAngles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

bool Reflected(const core::EntityRecord& r) { return r.MarkFlag != 0 && r.Type < core::TypeMultiPart; }

class TransMirrorForm : public TransformFrame {
 public:
  TransMirrorForm(EditSession& s, const std::string& form)
      : TransformFrame(s, form, "Mirror", kCommandTransMirror, "Transform Mirror") {
    for (int axis = 1; axis <= 2; ++axis) {
      const int top = LayoutTop();
      auto& check = AddCheckBox("MirrorCheck", axis == 1 ? "Mirror in X :" : "Mirror in Y :", axis);
      check.Move(check.Left(), check.Top(), 1335, check.Height());
      Reserve(-(LayoutTop() - top));
      AddValueBox(axis, "", 5);
      // The check box is the row's prompt.
      Form().Get<platform::Label>("Prompt", axis)->SetVisible(false);
      check.Click = [this, axis] { AxisClicked(axis); };
    }
    AddCheckBox("CopyCheck", "Copy Entities :");
    AddButtons();
  }

 protected:
  void Prepare() override {
    for (int axis = 1; axis <= 2; ++axis) {
      Check(axis).SetValue(0);
      SetText(axis, "");
      Box(axis).SetEnabled(true);
    }
    Form().Get<platform::CheckBox>("CopyCheck")->SetValue(1);
  }

  void Activated() override {
    Check(1).SetFocus();
    ShowStatusText();
  }

  void Ok() override {
    const bool axisX = Check(1).Value() != 0, axisY = Check(2).Value() != 0;
    const double ox = axisX ? Origin(1) : -9999.0;
    const double oy = axisY ? Origin(2) : -9999.0;
    if (!axisX && !axisY) {
      Invalid();
      return;
    }
    if (!Begin()) return;
    removed_ = RemovedTools();
    const std::int32_t count = s_.RecordCount, marked = s_.MarkedCount;
    if (Form().Get<platform::CheckBox>("CopyCheck")->Value() != 0) {
      CopyPass(axisX, ox, axisY, oy);
    } else {
      InPlace(axisX, ox, axisY, oy);
    }
    End();
    if (CopiesFailed()) {
      // The copies that went in are taken out again; the dialog stays.
      Withdraw(count, marked);
      return;
    }
    const bool failed = OkFailed();
    Finish();
    // A tool that cannot stand at its mirrored angle would punch the
    // unmirrored shape: its entities are left untooled, and told (unless
    // the drawing went back to its checkpoint).
    if (!failed && !removed_.Empty()) Warn(removed_.Message("These Tools Cannot Take The Mirrored Angle :"));
  }

 private:
  RemovedTools removed_;  // the tools the pass took off

  platform::CheckBox& Check(int axis) { return *Form().Get<platform::CheckBox>("MirrorCheck", axis); }
  platform::TextBox& Box(int axis) { return *Form().Get<platform::TextBox>("InptBox", axis); }

  double Origin(int axis) const {
    const double datum = axis == 1 ? s_.DatumOffsetX : s_.DatumOffsetY;
    return core::RoundTo(Length(axis) + (MainWindow() ? datum : 0.0), 4);
  }

  // A set axis offers its origin box with "0"; a cleared one empties and
  // locks it.
  void AxisClicked(int axis) {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    if (Check(axis).Value() != 0) {
      SetText(axis, "0");
      Box(axis).SetEnabled(true);
      Box(axis).SetFocus();
    } else {
      SetText(axis, "");
      Box(axis).SetEnabled(false);
    }
  }

  void CopyPass(bool axisX, double ox, bool axisY, double oy) {
    CopyNumbers numbers;
    const std::int32_t last = s_.RecordCount;
    core::EntityRecord r;
    std::vector<std::int32_t> unmarked;
    for (std::int32_t n = 2; n <= last; ++n) {
      if (!ReadWindowRecord(s_.Window, n, r) || !Reflected(r)) continue;
      r.MarkFlag = 0;
      WriteWindowRecord(s_.Window, n, r);
      unmarked.push_back(n);
      if (MainWindow()) BuildSheetTransformAt(n);
      Draw(n, r, 1);
      if (r.Type == core::TypeBendLine) r.TypeOption = numbers.NextBend();
      const core::EntityRecord source = r;
      MirrorRecord(r, axisX, ox, axisY, oy);
      removed_.Count(source, r);
      r.MarkFlag = -1;
      const std::int32_t at = AppendCopy(r);
      if (at == 0) break;
      if (MainWindow()) BuildSheetTransformAt(at);
      Draw(at, r, 3);
    }
    if (CopiesFailed()) RemarkOriginals(unmarked);
  }

  void InPlace(bool axisX, double ox, bool axisY, double oy) {
    const std::int32_t last = s_.RecordCount;
    ForEachRecord(last, [&](std::int32_t n, core::EntityRecord& r) {
      if (Reflected(r)) Draw(n, r, 0);
    });
    DrawSheetOfWindow();
    ForEachRecord(last, [&](std::int32_t n, core::EntityRecord& r) {
      if (!Reflected(r)) return;
      const core::EntityRecord before = r;
      MirrorRecord(r, axisX, ox, axisY, oy);
      removed_.Count(before, r);
      WriteWindowRecord(s_.Window, n, r);
      Draw(n, r, 3);
    });
  }
};

}  // namespace

InputFrame& TransMirrorDialog(EditSession& s) { return DialogOfSession<TransMirrorForm>(s, "TransMirrorForm"); }

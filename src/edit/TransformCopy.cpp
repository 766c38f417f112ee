// TransCopyForm: shifts the marked entities by an increment (Move), or
// leaves them where they are, unmarked, and appends shifted marked copies
// (Copy). The increment is given as X and Y or as a distance and an angle,
// two views kept in step, or by dragging on the canvas; with "Show
// Transformation :" an image of the marked entities follows the drag,
// painted exclusive-or from the buffer filled when the dialog loads.

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/MovePreview.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/TransformFrame.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
constexpr double kMmPerInch = 25.4;
constexpr int kAngleBox = 4;

class TransCopyForm : public TransformFrame {
 public:
  TransCopyForm(EditSession& s, const std::string& form)
      : TransformFrame(s, form, "Move / Copy", kCommandTransMove, "Transform Move") {
    AddValueBox(1, "Inc. X Move :", 5);
    AddValueBox(2, "Inc. Y Move :", 5);
    AddValueBox(3, "Distance :", 5);
    auto& angle = AddAngleCombo(kAngleBox, "Angle :", 5);
    auto& check = AddCheckBox("BitmapCheck", "Show Transformation :");
    AddButtons();
    for (int k = 1; k <= 3; ++k) {
      auto* text = Form().Get<platform::TextBox>("InptBox", k);
      text->Change = [this, k] { Changed(k); };
      text->LostFocus = [this] { Typed(); };
    }
    angle.Change = [this] { Changed(kAngleBox); };
    angle.Click = [this] { Changed(kAngleBox); };
    angle.LostFocus = [this] { Typed(); };
    check.Click = [this] { Switched(); };
  }

  void SetMode(std::int16_t mode) { mode_ = mode; }

 protected:
  void Prepare() override {
    copy_ = mode_ == 2;
    commandCode_ = copy_ ? kCommandTransCopy : kCommandTransMove;
    s_.CommandCode = commandCode_;
    DrawMarkedToBuffer(s_.Window, s_.RecordCount);
    View.PreviewKind = mode_;
    View.PreviewOffsetX = View.PreviewOffsetY = 0.0f;
    View.PreviewLastOffsetX = View.PreviewLastOffsetY = 0.0f;
    View.DragX = View.DragY = 0.0f;
    changed_ = false;
    const std::string kind = copy_ ? "Copy" : "Move";
    Form().SetCaption("Transform " + kind);
    SetStatusText("Transform " + kind);
    Form().Get<platform::Label>("Prompt", 1)->SetCaption("Inc. X " + kind + " :");
    Form().Get<platform::Label>("Prompt", 2)->SetCaption("Inc. Y " + kind + " :");
    Form().Get<platform::Label>("Prompt", kAngleBox)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(a);
    for (int k = 1; k <= kAngleBox; ++k) SetText(k, "0");
    Form().Get<platform::CheckBox>("BitmapCheck")->SetValue(View.BitmapPreviewOn != 0 ? 1 : 0);
    View.PreviewIncrementX = View.PreviewIncrementY = 0.0f;
  }

  void Activated() override {
    FocusBox(1);
    ShowStatusText();
  }

  void Closed() override {
    TakeImageOff();
    View.PreviewKind = 0;
    mode_ = 0;
  }

  void Ok() override {
    const double unit = Inch() ? kMmPerInch : 1.0;
    const double dx = core::RoundTo(Value(1) * unit, 4), dy = core::RoundTo(Value(2) * unit, 4);
    if (dx == 0.0 && dy == 0.0) {
      Invalid();
      return;
    }
    TakeImageOff();
    if (!Begin()) return;
    const std::int32_t count = s_.RecordCount, marked = s_.MarkedCount;
    if (copy_) {
      CopyPass(dx, dy);
    } else {
      MovePass(dx, dy);
    }
    End();
    if (CopiesFailed()) {
      // The copies that went in are taken out again; the dialog stays.
      Withdraw(count, marked);
      return;
    }
    Finish();
  }

 private:
  bool Move() const { return !copy_; }
  bool Shown(float x, float y) const { return x != 0.0f || y != 0.0f || Move(); }
  double Round(double v) const { return core::RoundTo(v, Inch() ? 4 : 3); }

  // The buffer painted exclusive-or at an offset from the entities' place.
  void PaintAt(double offX, double offY) {
    const PreviewSurface& b = MainSession.Links.Preview;
    if (!b.PaintXor) return;
    const double w = b.ScaleWidth ? std::abs(b.ScaleWidth()) : 0.0;
    const double h = b.ScaleHeight ? std::abs(b.ScaleHeight()) : 0.0;
    b.PaintXor(s_.Window, View.BufferOriginX, View.BufferOriginY, w, h, View.BufferOriginX + offX,
               View.BufferOriginY + offY);
  }

  // Moves the image by a step: away at the last offset, shown at the new.
  void MoveImage(double stepX, double stepY) {
    if (View.BitmapPreviewOn != 0 && Shown(View.PreviewLastOffsetX, View.PreviewLastOffsetY))
      PaintAt(View.PreviewLastOffsetX, View.PreviewLastOffsetY);
    View.PreviewOffsetX = static_cast<float>(View.PreviewOffsetX + stepX);
    View.PreviewOffsetY = static_cast<float>(View.PreviewOffsetY + stepY);
    if (View.BitmapPreviewOn != 0 && Shown(View.PreviewOffsetX, View.PreviewOffsetY))
      PaintAt(View.PreviewOffsetX, View.PreviewOffsetY);
    View.PreviewLastOffsetX = View.PreviewOffsetX;
    View.PreviewLastOffsetY = View.PreviewOffsetY;
  }

  // The canvas as it was: the image away and, for Move, the entities back
  // in their place.
  void TakeImageOff() {
    if (View.BitmapPreviewOn == 0 || (View.PreviewLastOffsetX == 0.0f && View.PreviewLastOffsetY == 0.0f)) return;
    PaintAt(View.PreviewLastOffsetX, View.PreviewLastOffsetY);
    if (Move()) PaintAt(0, 0);
    View.PreviewLastOffsetX = View.PreviewLastOffsetY = 0.0f;
    View.PreviewOffsetX = View.PreviewOffsetY = 0.0f;
  }

  // The other view of the increment follows the one typed in.
  void Changed(int box) {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    HelperFlags.EventsSuppressed = -1;
    if (box <= 2) {
      double distance = 0.0, angle = 0.0;
      core::XYToPolar(Value(1), Value(2), distance, angle);
      SetText(3, core::FormatValue(Round(distance), -1));
      SetText(kAngleBox, core::FormatValue(core::RoundTo(angle, 3), -1));
    } else {
      double x = 0.0, y = 0.0;
      core::PolarToXY(Value(3), Value(kAngleBox), x, y);
      SetText(1, core::FormatValue(Round(x), -1));
      SetText(2, core::FormatValue(Round(y), -1));
    }
    HelperFlags.EventsSuppressed = 0;
    changed_ = true;
  }

  // A typed increment moves the image by what it adds to the last one.
  void Typed() {
    if (!changed_ || HelperFlags.EventsSuppressed != 0 || Closing()) {
      changed_ = false;
      return;
    }
    changed_ = false;
    const double unit = Inch() ? kMmPerInch : 1.0;
    const double x = Value(1) * unit, y = Value(2) * unit;
    const double stepX = core::RoundTo(x - View.PreviewIncrementX, 3);
    const double stepY = core::RoundTo(y - View.PreviewIncrementY, 3);
    if (stepX == 0.0 && stepY == 0.0) return;
    MoveImage(stepX, stepY);
    View.PreviewIncrementX = static_cast<float>(x);
    View.PreviewIncrementY = static_cast<float>(y);
  }

  // "Show Transformation :" switched: the image shown or taken away where
  // it stands, and the choice kept in Drwbmp.cfg.
  void Switched() {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    const bool on = Form().Get<platform::CheckBox>("BitmapCheck")->Value() != 0;
    View.BitmapPreviewOn = on ? -1 : 0;
    const double ox = View.PreviewOffsetX, oy = View.PreviewOffsetY;
    if (ox != 0.0 || oy != 0.0) {
      if (on) {
        if (Move()) PaintAt(0, 0);
        PaintAt(ox, oy);
      } else {
        PaintAt(ox, oy);
        if (Move()) PaintAt(0, 0);
      }
    }
    const std::vector<std::string> lines = {
        std::to_string(View.BitmapOption1) + "," + std::to_string(View.BitmapPreviewOn), "******"};
    platform::WriteLines(Config.ProgramDir + "Drwbmp.cfg", lines);
  }

  // Records and the members of a multi-part group that follow it, shifted
  // and written back; the record drawn marked.
  void MovePass(double dx, double dy) {
    ForEachRecord(s_.RecordCount, [&](std::int32_t n, core::EntityRecord& r) {
      if (r.MarkFlag == 0) return;
      Draw(n, r, 0);
      ShiftRecord(r, dx, dy);
      WriteWindowRecord(s_.Window, n, r);
      if (r.Type == core::TypeMultiPart) {
        for (auto& [m, member] : GroupMembers(n, r.TypeOption)) {
          ShiftRecord(member, dx, dy);
          WriteWindowRecord(s_.Window, m, member);
        }
      }
      Draw(n, r, 3);
    });
    DrawSheetOfWindow();
  }

  // Each source hands its mark to its copy.
  void CopyPass(double dx, double dy) {
    CopyNumbers numbers;
    const std::int32_t last = s_.RecordCount;
    core::EntityRecord r;
    std::vector<std::int32_t> unmarked;
    for (std::int32_t n = 2; n <= last && !CopiesFailed(); ++n) {
      if (!ReadWindowRecord(s_.Window, n, r) || r.MarkFlag == 0) continue;
      r.MarkFlag = 0;
      WriteWindowRecord(s_.Window, n, r);
      unmarked.push_back(n);
      if (MainWindow()) BuildSheetTransformAt(n);
      Draw(n, r, 1);
      const auto members = r.Type == core::TypeMultiPart ? GroupMembers(n, r.TypeOption)
                                                           : std::vector<std::pair<std::int32_t, core::EntityRecord>>{};
      core::EntityRecord copy = r;
      ShiftRecord(copy, dx, dy);
      copy.MarkFlag = -1;
      Renumber(copy, numbers);
      const std::int32_t at = AppendCopy(copy);
      if (at == 0) break;
      if (MainWindow()) BuildSheetTransformAt(at);
      for (auto [m, member] : members) {
        ShiftRecord(member, dx, dy);
        member.TypeOption = copy.TypeOption;
        AppendCopy(member);
      }
      Draw(at, copy, 3);
    }
    if (CopiesFailed()) RemarkOriginals(unmarked);
  }

  std::int16_t mode_ = 0;
  bool copy_ = false;
  bool changed_ = false;
};

TransCopyForm& CopyDialog(EditSession& s) { return DialogOfSession<TransCopyForm>(s, "TransCopyForm"); }

}  // namespace

InputFrame& TransCopyDialog(EditSession& s) { return CopyDialog(s); }

void OpenTransCopy(EditSession& s, std::int16_t mode) {
  TransCopyForm& dialog = CopyDialog(s);
  if (!dialog.Form().Loaded()) dialog.SetMode(mode);
  dialog.Open();
}

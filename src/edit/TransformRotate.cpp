// TransRotateForm: turns the marked entities about an origin, in place or
// into copies, copy k turned by k times the angle; and TransScaleForm of the
// main window, which scales them about an origin, each batch of copies
// scaled once more than the batch before.

#include <cmath>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/TransformFrame.h"
#include "platform/Controls.h"
#include "tooling/ToolAngles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
constexpr double kMmPerInch = 25.4;

bool Turned(const core::EntityRecord& r) { return r.MarkFlag != 0 && r.Type < core::TypeMultiPart; }

// The origin boxes, the value box and the copies box of both dialogs.
class OriginFrame : public TransformFrame {
 public:
  using TransformFrame::TransformFrame;

 protected:
  void Activated() override {
    FocusBox(1);
    ShowStatusText();
  }

  // The rows of both dialogs: the origin first, the copies with their
  // spin buttons last.
  void AddOriginBoxes() {
    AddValueBox(1, "X Origin :", 5);
    AddValueBox(2, "Y Origin :", 5);
  }
  void AddCopiesBox() {
    AddValueBox(4, "No.of Copies :", 5, false);
    IntegerKeys(4);
    AddCopySpin(4);
    AddButtons();
  }

  // The origin in mm in the drawing's frame: the main window's boxes are
  // relative to its datum.
  double Origin(int index) const {
    const double datum = index == 1 ? s_.DatumOffsetX : s_.DatumOffsetY;
    return core::RoundTo(Length(index) + (MainWindow() ? datum : 0.0), 4);
  }

  // In place: every record that takes part is erased in a first pass and
  // changed, written back and drawn marked in a second, each under the
  // sheet's flips and turns that apply to it.
  // True when a write of the Ok failed and the drawing went back.
  bool InPlace(const std::function<bool(const core::EntityRecord&)>& takes,
               const std::function<void(core::EntityRecord&)>& change) {
    ForEachRecord(s_.RecordCount, [&](std::int32_t n, core::EntityRecord& r) {
      if (takes(r)) Draw(n, r, 0);
    });
    DrawSheetOfWindow();
    ForEachRecord(s_.RecordCount, [&](std::int32_t n, core::EntityRecord& r) {
      if (!takes(r)) return;
      change(r);
      WriteWindowRecord(s_.Window, n, r);
      Draw(n, r, 3);
    });
    End();
    const bool failed = OkFailed();
    Finish();
    return failed;
  }

  // The copies are on the canvas: Yes keeps them and closes, No takes them
  // out again and leaves the dialog open. True when they were kept.
  bool Confirm(std::int32_t count, std::int32_t marked) {
    End();
    if (Accepted()) {
      const bool failed = OkFailed();
      Finish();
      return !failed;
    }
    Withdraw(count, marked);
    return false;
  }
};

class TransRotateForm : public OriginFrame {
 public:
  TransRotateForm(EditSession& s, const std::string& form)
      : OriginFrame(s, form, "Rotate", kCommandTransRotate, "Transform Rotate") {
    AddOriginBoxes();
    AddAngleCombo(3, "Angle :", 5);
    AddCopiesBox();
  }

 protected:
  void Prepare() override {
    Form().Get<platform::Label>("Prompt", 3)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* a : {"45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(a);
    for (int k : {1, 2, 4}) SetText(k, "0");
    SetText(3, "0");
  }

  void Ok() override {
    const double ox = Origin(1), oy = Origin(2);
    // The angle keeps its sign and is brought within one turn of it.
    double angle = core::RoundTo(Value(3), 3);
    angle = angle < 0 ? -core::NormaliseAngle(-angle) : core::NormaliseAngle(angle);
    const std::int32_t copies = Count(4);
    if (angle == 0.0 || std::fabs(angle) == 360.0) {
      Invalid();
      return;
    }
    if (!Begin()) return;
    RemovedTools removed;
    auto turn = [&](core::EntityRecord& r, double by) {
      const core::EntityRecord before = r;
      RotateRecord(r, ox, oy, by);
      removed.Count(before, r);
    };
    if (copies < 1) {
      const bool failed = InPlace(Turned, [&](core::EntityRecord& r) { turn(r, angle); });
      TellRemoved(removed, failed);
      return;
    }
    const std::int32_t count = s_.RecordCount, marked = s_.MarkedCount;
    std::vector<std::pair<std::int32_t, core::EntityRecord>> sources;
    ForEachRecord(count, [&](std::int32_t n, core::EntityRecord& r) {
      if (Turned(r)) sources.emplace_back(n, r);
    });
    CopyNumbers numbers;
    for (std::int32_t k = 1; k <= copies; ++k) {
      for (const auto& [n, source] : sources) {
        core::EntityRecord copy = source;
        turn(copy, k * angle);
        if (copy.Type == core::TypeBendLine) copy.TypeOption = numbers.NextBend();
        QueueCopy(copy);
        ++s_.MarkedCount;
      }
    }
    FlushCopies();
    // Copies taken out again after a No or a failed write keep no tools
    // to tell of.
    if (Confirm(count, marked)) TellRemoved(removed, false);
  }

 private:
  // A tool that no station holds at its turned angle would punch the
  // unturned shape: its entities are left untooled, and told once, unless
  // the drawing went back to its checkpoint.
  void TellRemoved(const RemovedTools& removed, bool failed) const {
    if (failed || (!s_.CarriesDrawing && !workfiles::LastSaveSucceeded())) return;
    if (!removed.Empty()) Warn(removed.Message("These Tools Cannot Take The Turned Angle :"));
  }
};

class TransScaleForm : public OriginFrame {
 public:
  TransScaleForm(EditSession& s, const std::string& form)
      : OriginFrame(s, form, "Scale", kCommandTransScale, "Transform Scale") {
    AddOriginBoxes();
    AddValueBox(3, "Scale % :", 5);
    AddCopiesBox();
  }

 protected:
  void Prepare() override {
    for (int k = 1; k <= 4; ++k) SetText(k, "0");
  }

  void Ok() override {
    const double ox = Origin(1), oy = Origin(2);
    const double factor = Value(3) / 100.0;
    const std::int32_t copies = Count(4);
    if (factor <= 0.0 || factor == 1.0) {
      Invalid();
      return;
    }
    if (!Begin()) return;
    if (copies < 1) {
      InPlace(ScaleTakesPart, [&](core::EntityRecord& r) { ScaleRecord(r, ox, oy, factor); });
      return;
    }
    const std::int32_t count = s_.RecordCount, marked = s_.MarkedCount;
    std::vector<core::EntityRecord> batch;
    ForEachRecord(count, [&](std::int32_t, core::EntityRecord& r) {
      if (ScaleTakesPart(r)) batch.push_back(r);
    });
    CopyNumbers numbers;
    for (std::int32_t k = 1; k <= copies; ++k) {
      // Each batch is the one before scaled once more.
      for (core::EntityRecord& r : batch) {
        ScaleRecord(r, ox, oy, factor);
        if (r.Type == core::TypeBendLine) r.TypeOption = numbers.NextBend();
        QueueCopy(r);
        ++s_.MarkedCount;
      }
    }
    FlushCopies();
    Confirm(count, marked);
  }
};

}  // namespace

InputFrame& TransRotateDialog(EditSession& s) { return DialogOfSession<TransRotateForm>(s, "TransRotateForm"); }

InputFrame& TransScaleDialog() {
  static InputFrame& main = *new TransScaleForm(MainSession, "TransScaleForm");
  return main;
}

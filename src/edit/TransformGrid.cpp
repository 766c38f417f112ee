// TransGridForm: copies the marked entities onto the points of a grid of
// columns along an angle and rows at right angles to it; the copies are
// appended cell by cell in serpentine order, row by row, or column by
// column with "Lead in Y :". For each axis the count, the pitch and the
// length are kept consistent as they are typed, the most recent of the
// user's edits deciding which of them is recomputed.

#include <cmath>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/TransformFrame.h"
#include "input/PatternRules.h"
#include "platform/Controls.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
constexpr double kMmPerInch = 25.4;
constexpr int kAngleBox = 7;
constexpr std::int32_t kMaxCount = 32767;

// One axis of the grid as the boxes hold it (display units).
struct Axis3 {
  std::int32_t Count = 1;
  double Pitch = 0.0, Length = 0.0;
  bool CountSet = false, PitchSet = false, LengthSet = false;

  void SetCount(double c) {
    Count = c > kMaxCount ? kMaxCount : static_cast<std::int32_t>(c);
    CountSet = true;
  }
  void SetPitch(double p) { Pitch = p; PitchSet = true; }
  void SetLength(double l) { Length = l; LengthSet = true; }
};

// The edit order of a window's dialog and its companions: the index of the
// box that last had the focus (7 the angle, 0 none) and whether a box's
// text changed since. Opening the dialog again keeps them.
struct GridEditState {
  EditOrderList Order;
  bool Changed = false;
  int Current = 0;
};
GridEditState GridEdits[2];

const StateRegistration kGridEditState("grid copy edit order", kStateLayerSubsystems, [] {
  for (GridEditState& e : GridEdits) e = GridEditState{};
});

// Fix(L / p) + 1, the count of a length at a pitch.
double CountOf(double length, double pitch) { return std::trunc(length / pitch) + 1.0; }

class TransGridForm : public TransformFrame {
 public:
  TransGridForm(EditSession& s, const std::string& form)
      : TransformFrame(s, form, "Transform Grid", kCommandTransGrid, "Transform Grid") {
    AddValueBox(1, "Columns in X :", 5);
    AddValueBox(2, "Rows in Y :", 5);
    AddValueBox(3, "Pitch in X :", 5);
    AddValueBox(4, "Pitch in Y :", 5);
    AddValueBox(5, "Length in X :", 5);
    AddValueBox(6, "Length in Y :", 5);
    AddAngleCombo(kAngleBox, "Angle :", 5);
    AddCheckBox("LeadinYCheck", "Lead in Y :");
    AddButtons();
    for (int k = 1; k <= 6; ++k) {
      auto* text = Form().Get<platform::TextBox>("InptBox", k);
      text->Change = [this, k] {
        if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
        PushEditOrder(order_, k);
        changed_ = true;
      };
      auto focus = text->GotFocus;
      text->GotFocus = [this, k, focus] {
        if (focus) focus();
        current_ = k;
        changed_ = false;
      };
      text->LostFocus = [this, k] { Pass(k); };
    }
    auto* angle = Form().Get<platform::ComboBox>("AngleCombo");
    auto focus = angle->GotFocus;
    angle->GotFocus = [this, focus] {
      if (focus) focus();
      current_ = kAngleBox;
      changed_ = false;
    };
    for (int k = 1; k <= 2; ++k) {
      IntegerKeys(k);
      auto* text = Form().Get<platform::TextBox>("InptBox", k);
      auto& spin = Background().Add<platform::SpinButton>("UpDown", k);
      spin.Move(text->Left() + text->Width() + 30, text->Top(), 255, text->Height());
      spin.UpClick = [this, k] { Spin(k, +1); };
      spin.DownClick = [this, k] { Spin(k, -1); };
    }
  }

 protected:
  void Prepare() override {
    for (int k = 1; k <= 2; ++k) SetText(k, "1");
    for (int k = 3; k <= 6; ++k) SetText(k, "0");
    Form().Get<platform::Label>("Prompt", kAngleBox)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(a);
    SetText(kAngleBox, "0");
    Form().Get<platform::CheckBox>("LeadinYCheck")->SetValue(0);
  }

  void Activated() override {
    FocusBox(1);
    ShowStatusText();
  }

  void Ok() override {
    Pass(current_);
    std::int32_t columns = Count(1), rows = Count(2);
    const double unit = Inch() ? kMmPerInch : 1.0;
    double px = Value(3) * unit, py = Value(4) * unit;
    double angle = Value(kAngleBox);
    if (Form().Get<platform::CheckBox>("LeadinYCheck")->Value() != 0) {
      // The same grid points visited with Y leading.
      std::swap(px, py);
      std::swap(columns, rows);
      angle -= 90.0;
      px = -px;
    }
    px = core::RoundTo(px, 4);
    py = core::RoundTo(py, 4);
    angle = core::NormaliseAngle(core::RoundTo(angle, 3));
    if ((columns < 2 && rows < 2) || (px == 0.0 && py == 0.0)) {
      Invalid();
      return;
    }
    if (!Begin()) return;
    const std::int32_t count = s_.RecordCount, marked = s_.MarkedCount;
    CopyGrid(columns, rows, px, py, angle);
    End();
    if (Accepted()) {
      Finish();
    } else {
      Withdraw(count, marked);
    }
  }

 private:
  // The copies of every marked record at every grid point but the first,
  // in serpentine order.
  void CopyGrid(std::int32_t columns, std::int32_t rows, double px, double py, double angle) {
    struct Source {
      core::EntityRecord Record;
      std::vector<core::EntityRecord> Members;  // a multi-part's group
    };
    std::vector<Source> sources;
    const std::int32_t last = s_.RecordCount;
    core::EntityRecord r;
    for (std::int32_t n = 2; n <= last; ++n) {
      if (!ReadWindowRecord(s_.Window, n, r) || r.MarkFlag == 0) continue;
      Source source{r, {}};
      if (r.Type == core::TypeMultiPart)
        for (auto& [m, member] : GroupMembers(n, r.TypeOption)) source.Members.push_back(member);
      sources.push_back(std::move(source));
    }
    CopyNumbers numbers;
    auto copyAt = [&](double ox, double oy) {
      for (const Source& source : sources) {
        core::EntityRecord copy = source.Record;
        ShiftRecord(copy, ox, oy);
        Renumber(copy, numbers);
        QueueCopy(copy);
        ++s_.MarkedCount;
        for (core::EntityRecord member : source.Members) {
          ShiftRecord(member, ox, oy);
          member.TypeOption = copy.TypeOption;
          QueueCopy(member, /*draw=*/false);
        }
      }
    };
    double ox = 0.0, oy = 0.0;
    double columnAngle = angle;
    const double rowAngle = core::NormaliseAngle(angle + 90.0);
    for (std::int32_t row = 1; row <= rows; ++row) {
      if (row > 1) copyAt(ox, oy);
      for (std::int32_t column = 2; column <= columns; ++column) {
        double dx = 0.0, dy = 0.0;
        core::PolarToXY(px, columnAngle, dx, dy);
        ox += dx;
        oy += dy;
        copyAt(ox, oy);
      }
      if (row < rows) {
        double dx = 0.0, dy = 0.0;
        core::PolarToXY(py, rowAngle, dx, dy);
        ox += dx;
        oy += dy;
      }
      columnAngle = core::NormaliseAngle(columnAngle + 180.0);
    }
    FlushCopies();
  }

  void Spin(int box, int delta) {
    std::int32_t n = Count(box) + delta;
    if (n < 1) n = 1;
    if (n > kMaxCount) n = kMaxCount;
    SetText(box, core::IntegerToText(n));
    Pass(box);
    FocusBox(box);
  }

  bool Newer(int a, int b) const { return FindEditOrder(order_, a) < FindEditOrder(order_, b); }

  // The consistency pass for box k when it is left after a change.
  void Pass(int k) {
    if (k < 1 || k > 6) {
      changed_ = false;
      return;
    }
    const int axis = (k - 1) % 2;  // 0 X, 1 Y
    const int countBox = 1 + axis, pitchBox = 3 + axis, lengthBox = 5 + axis;
    Axis3 v;
    v.Count = Count(countBox);
    v.Pitch = Value(pitchBox);
    v.Length = Value(lengthBox);
    if (!changed_ || HelperFlags.EventsSuppressed != 0) {
      changed_ = false;
      return;
    }
    const std::int32_t c = v.Count;
    const double p = v.Pitch, l = v.Length;
    if (k == countBox) {
      if (c == 0) v.SetCount(1);
      const std::int32_t n = v.Count;
      if (n >= 2) {
        if (p != 0.0 && l != 0.0) {
          if (Newer(lengthBox, pitchBox)) v.SetPitch(l / (n - 1));
          else v.SetLength(p * (n - 1));
        } else if (p != 0.0) {
          v.SetLength(p * (n - 1));
        } else if (l != 0.0) {
          v.SetPitch(l / (n - 1));
        }
      } else if (p != 0.0 && l != 0.0) {
        if (Newer(lengthBox, pitchBox)) v.SetPitch(l);
        else v.SetLength(p);
      }
    } else if (k == pitchBox) {
      if (p == 0.0) {
        if (c != 1) v.SetCount(1);
        if (l != 0.0) v.SetLength(0.0);
      } else if (c >= 2) {
        if (l == 0.0) v.SetLength(p * (c - 1));
        else if (Newer(lengthBox, countBox)) v.SetCount(CountOf(l, p));
        else v.SetLength(p * (c - 1));
      } else if (l != 0.0) {
        v.SetCount(CountOf(l, p));
      }
    } else {
      if (l == 0.0) {
        if (c != 1) v.SetCount(1);
        if (p != 0.0) v.SetPitch(0.0);
      } else if (c <= 1) {
        if (p != 0.0) v.SetCount(CountOf(l, p));
      } else if (p == 0.0) {
        v.SetPitch(l / (c - 1));
      } else if (Newer(pitchBox, countBox)) {
        v.SetCount(CountOf(l, p));
      } else {
        v.SetPitch(l / (c - 1));
      }
    }
    HelperFlags.EventsSuppressed = -1;
    auto text = [this](double value) { return core::FormatValue(core::RoundTo(value, Inch() ? 4 : 3), -1); };
    if (v.CountSet) SetText(countBox, core::IntegerToText(std::abs(v.Count)));
    if (v.PitchSet) SetText(pitchBox, text(v.Pitch));
    if (v.LengthSet) SetText(lengthBox, text(v.Length));
    HelperFlags.EventsSuppressed = 0;
    changed_ = false;
  }

  GridEditState& edit_ = GridEdits[s_.Window == CanvasWindow::Tooling ? 1 : 0];
  EditOrderList& order_ = edit_.Order;
  bool& changed_ = edit_.Changed;
  int& current_ = edit_.Current;
};

TransGridForm& MainGrid() {
  // Made once for the run and never destroyed: their windows must not
  // outlive the application object at exit.
  static TransGridForm& main = *new TransGridForm(MainSession, "TransGridForm");
  return main;
}

TransGridForm& ToolingGrid() {
  static TransGridForm& tooling = *new TransGridForm(ToolingSession, "ITTransGridForm");
  return tooling;
}

}  // namespace

InputFrame& TransGridDialog(EditSession& s) {
  return s.Window == CanvasWindow::Tooling ? static_cast<InputFrame&>(ToolingGrid()) : MainGrid();
}

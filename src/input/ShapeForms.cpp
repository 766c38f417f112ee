// The cut-out dialogs of the round and slotted shapes: CircleForm,
// SingleDForm, DoubleDForm, ObroundForm and RadRectForm. Each places a
// shape by its centre, sizes, angle and inside or outside compensation,
// hands it to its tooling dialog (or the associative tooling window) and
// stores it; one class serves all five, told apart by a row of the table.

#include <algorithm>
#include <cmath>

#include "canvas_core/EntityText.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/ShapeInput.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

struct CutOut {
  const char* Form;
  const char* Word;          // caption, status word, record name
  std::int16_t Type;
  std::int16_t Code;
  int DefaultsSlot;
  const char* ToolingForm;
  const char* Sizes[3];      // prompts of boxes 3 to 5 (nullptr: none)
  const char* AnglePrompt;
  const char* Invalid;       // Ok's message
  const char* NoGeometry;    // the Tooling button's message
};

constexpr CutOut kCircle{"CircleForm", "Circle", core::TypeCircle, kCommandCircle, 1, "CircTol",
                         {"Diameter :", nullptr, nullptr}, "Start Angle", "Invalid Circle !",
                         "Circle Geometry Must Be Specified Prior To Tooling !"};
constexpr CutOut kSingleD{"SingleDForm", "Single-D", core::TypeSingleD, kCommandSingleD, 2, "SngldTol",
                          {"Diameter :", "Height :", nullptr}, "Angle", "Invalid Single-D !", "Invalid Single-D !"};
constexpr CutOut kDoubleD{"DoubleDForm", "Double-D", core::TypeDoubleD, kCommandDoubleD, 3, "DbldTol",
                          {"Diameter :", "Height :", nullptr}, "Angle", "Invalid Double-D !", "Invalid Double-D !"};
constexpr CutOut kObround{"ObroundForm", "Obround", core::TypeObround, kCommandObround, 4, "ObrndTol",
                          {"Length :", "Height :", nullptr}, "Angle", "Invalid Obround !",
                          "Obround Geometry Must Be Specified Prior To Tooling !"};
constexpr CutOut kRadRect{"RadRectForm", "Rad-Rect", core::TypeRadRect, kCommandRadRect, 5, "RdRctTol",
                          {"Length :", "Height :", "Corner Radius :"}, "Angle", "Invalid Rad-Rect !",
                          "Rad-Rect Geometry Must Be Specified Prior To Tooling !"};

// The shape as read from the boxes, mm and degrees, rounded as stored:
// a the first size (circle radius, diameter, length), b the second (height),
// c the third (radius of a D or corner radius), s an obround's straight
// length.
struct Shape {
  double x = 0, y = 0;
  double a = 0, b = 0, c = 0, s = 0;
  double angle = 0;
  std::int16_t side = 0;
};

class CutOutForm : public ShapeInputForm {
 public:
  CutOutForm(EditSession& s, const std::string& form, const CutOut& kind)
      : ShapeInputForm(s, form, kind.Word), k_(kind) {
    commandCode_ = kind.Code;
    AddCoordinate(1, "X Centre :", Axis::X, 4);
    AddCoordinate(2, "Y Centre :", Axis::Y, 4);
    int index = 3;
    for (const char* prompt : kind.Sizes) {
      if (prompt == nullptr) break;
      platform::TextBox& box = AddValueBox(index, prompt, 4);
      box.Change = [this] { ToolingAfterChange(false); };
      ++index;
    }
    anglePrompt_ = index;
    platform::ComboBox& angle = AddAngleCombo(index, std::string(kind.AnglePrompt) + " :", 4);
    // A circle keeps its tooling when only its start angle changes.
    if (kind.Type != core::TypeCircle) {
      angle.Change = [this] { ToolingAfterChange(true); };
      angle.Click = [this] { ToolingAfterChange(true); };
    }
    AddCompFrame(true);
    for (int option = 0; option <= 2; ++option)
      Form().Get<platform::OptionButton>("CompOption", option)->Click = [this] { ToolingAfterChange(false); };
    // The D shapes and the obround stand their tool above the machine
    // function that follows the shape.
    const bool toolFirst =
        kind.Type == core::TypeSingleD || kind.Type == core::TypeDoubleD || kind.Type == core::TypeObround;
    if (toolFirst) AddToolingPanel(ProfileKind::Shape);
    AddFunctionFrame(false);
    if (!toolFirst) AddToolingPanel(ProfileKind::Shape);
    AddButtons();
  }

 protected:
  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    Form().SetCaption(k_.Word);
    SetModeCaption(std::string("Input ") + k_.Word, std::string("Edit ") + k_.Word);
    if (s_.InputMode == 1) core::CopyEntity(s_.DialogDefaults[static_cast<std::size_t>(k_.DefaultsSlot)], e);
    if (Editing()) core::CopyEntity(s_.PickedCopy, e);
    DefaultProfileTool();
    e.Type = k_.Type;
    e.Name = k_.Word;
    Form().Get<platform::Label>("Prompt", anglePrompt_)
        ->SetCaption(std::string(k_.AnglePrompt) + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* angle : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(angle);
    SetToolLabel("");
  }

  void Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    ShowTool();
    if (Editing()) {
      s_.CurrentX = e.Points[4].X;
      s_.CurrentY = e.Points[4].Y;
    }
    if (s_.InputMode == 0) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      for (int i = 3; i < anglePrompt_; ++i) SetText(i, "0");
      SetText(anglePrompt_, "0");
      ShowCompensation(-1);
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Entering() || Editing()) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      ShowSizes(e);
      SetText(anglePrompt_, AngleText(e.Params[10]));
      ShowCompensation(e.CompSide);
      // Nothing entered with the dialog yet: inside.
      if (!Editing() && core::RoundTo(e.Params[1], 3) == 0.0) ShowCompensation(-1);
      SelectFunction(e.MachFunction);
      SetFunctionTime(e.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt(k_.Word);
  }

  void Unloading() override {
    if (k_.Type == core::TypeCircle) core::ClearEntity(Command.CurrentEntity);
  }

  // The size boxes from a record's fields.
  void ShowSizes(const core::EntityRecord& e) {
    switch (k_.Type) {
      case core::TypeCircle: ShowSize(3, 2.0 * e.Params[1]); break;
      case core::TypeSingleD:
      case core::TypeDoubleD:
        ShowSize(3, 2.0 * e.Params[1]);
        ShowSize(4, e.Params[2]);
        break;
      default:
        for (int i = 3; i < anglePrompt_; ++i) ShowSize(i, e.Params[i - 2]);
        break;
    }
  }

  // Reads and checks the shape; for Ok (ok) with the centre and Ok's
  // message, else the Tooling button's.
  bool Read(bool ok, Shape& g, std::string& warning) const {
    g.x = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    g.y = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    g.angle = core::NormaliseAngle(core::RoundTo(Value(anglePrompt_), 3));
    g.side = CompensationSide();
    warning = ok ? k_.Invalid : k_.NoGeometry;
    switch (k_.Type) {
      case core::TypeCircle:
        g.a = core::RoundTo(Length(3) / 2.0, 4);
        return g.a > 0.0;
      case core::TypeSingleD:
      case core::TypeDoubleD:
        g.c = core::RoundTo(Length(3) / 2.0, 4);
        g.a = core::RoundTo(Length(3), 4);
        g.b = core::RoundTo(Length(4), 4);
        return g.b > 0.0 && g.a > g.b;
      case core::TypeObround: {
        g.a = core::RoundTo(Length(3), 4);
        g.b = core::RoundTo(Length(4), 4);
        if (ok) g.b = std::fabs(g.b);
        if (std::fabs(g.a) <= std::fabs(g.b)) {
          warning = k_.Invalid;
          return false;
        }
        // Between the centres of the end arcs, with the length's sign.
        g.s = core::RoundTo((g.a >= 0) == (g.b >= 0) ? g.a - g.b : g.a + g.b, 4);
        return g.b != 0.0 && g.s != 0.0;
      }
      case core::TypeRadRect:
        g.a = core::RoundTo(Length(3), 4);
        g.b = core::RoundTo(Length(4), 4);
        g.c = core::RoundTo(std::fabs(Length(5)), 4);
        if (!(g.a != 0.0 && g.b != 0.0 && g.c > 0.0)) return false;
        // Ok refuses corners that do not fit: two corner arcs must fit
        // along the shorter side.
        return !ok || g.c <= std::min(std::fabs(g.a), std::fabs(g.b)) / 2.0;
      default:
        return false;
    }
  }

  // The shape's own fields of a record.
  void Fill(core::EntityRecord& r, const Shape& g) const {
    r.Params[10] = static_cast<float>(g.angle);
    r.CompSide = g.side;
    switch (k_.Type) {
      case core::TypeCircle:
        r.Params[1] = static_cast<float>(g.a);
        r.Params[11] = 360.0f;
        break;
      case core::TypeSingleD:
      case core::TypeDoubleD:
        r.Params[1] = static_cast<float>(g.c);
        r.Params[2] = static_cast<float>(g.b);
        r.Params[5] = static_cast<float>(g.a);
        break;
      case core::TypeObround:
        r.Params[1] = static_cast<float>(g.a);
        r.Params[2] = static_cast<float>(g.b);
        r.Params[5] = static_cast<float>(g.s);
        break;
      default:
        r.Params[1] = static_cast<float>(g.a);
        r.Params[2] = static_cast<float>(g.b);
        r.Params[3] = static_cast<float>(g.c);
        break;
    }
  }

  // A rad-rect's start point, where its lower-left corner arc meets the
  // lower side (mirrored along the length when it is negative), the opposite
  // point on the upper side and the end point on the start point, turned
  // about the centre by the angle. The derived data builds the shape's box
  // from them.
  static void PlaceRadRectPoints(core::EntityRecord& r, const Shape& g) {
    const double d = g.a < 0 ? -g.c : g.c;
    double x1 = g.x - g.a / 2 + d, y1 = g.y - g.b / 2;
    double x2 = g.x + g.a / 2 - d, y2 = g.y + g.b / 2;
    core::RotatePoint(g.x, g.y, x1, y1, g.angle);
    core::RotatePoint(g.x, g.y, x2, y2, g.angle);
    r.Points[1] = {static_cast<float>(core::RoundTo(x1, 4)), static_cast<float>(core::RoundTo(y1, 4))};
    r.Points[2] = {static_cast<float>(core::RoundTo(x2, 4)), static_cast<float>(core::RoundTo(y2, 4))};
    r.Points[3] = r.Points[1];
  }

  // Whether the pierce punch is larger than the cut-out leaves room for.
  bool PierceTooLarge(const core::EntityRecord& r, float pierce) const {
    switch (k_.Type) {
      case core::TypeCircle: return 2.0 * r.Params[1] < pierce;
      case core::TypeRadRect: return std::fabs(r.Params[1]) < pierce || std::fabs(r.Params[2]) < pierce;
      default: return pierce > r.Params[2];
    }
  }

  void ToolingButton() override {
    Shape g;
    std::string warning;
    if (!Read(false, g, warning)) {
      Warn(warning);
      return;
    }
    core::EntityRecord& e = Command.CurrentEntity;
    // The tooling is chosen for the shape as typed, placed as Ok places it.
    e.Points[4] = {static_cast<float>(g.x), static_cast<float>(g.y)};
    if (k_.Type == core::TypeCircle) {
      double dx = 0, dy = 0;
      core::PolarToXY(g.a, g.angle, dx, dy);
      const core::PointXY start{static_cast<float>(core::RoundTo(g.x + dx, 4)),
                                static_cast<float>(core::RoundTo(g.y + dy, 4))};
      e.Points[1] = start;
      e.Points[3] = start;
    }
    Fill(e, g);
    if (k_.Type == core::TypeRadRect) PlaceRadRectPoints(e, g);
    if (k_.Type == core::TypeRadRect && std::abs(e.IntParams[1]) > 1) e.IntParams[1] = 0;
    core::UpdateEntity(e);
    // The pierce punch must fit into the cut-out: a rad-rect's sides as they
    // are typed, the others' height (a circle's diameter).
    const float pierce = e.Pierce.Sizes[1];
    const bool tooLarge = k_.Type == core::TypeRadRect
                              ? pierce > std::fabs(e.Params[1]) || pierce > std::fabs(e.Params[2])
                              : PierceTooLarge(e, pierce);
    OpenTooling(k_.ToolingForm, tooLarge);
    if (!HasStationTool(e.Tool)) {
      SetToolingActive(false);
      SetToolLabel("");
    } else {
      if (AdoptShapeTool(e)) ShowSizes(e);
      SetToolingActive(true);
      SetToolLabel(ToolText(e.Tool));
    }
    if (auto* ok = Form().Get<platform::CommandButton>("InptOk")) ok->SetFocus();
  }

  // The profile head's leads: each kind of shape starts at its own point
  // of the outline.
  bool SettleLeads(core::EntityRecord& r, core::EntityRecord& punch) {
    double outward = 0, inward = 180, limit = r.Params[1];
    if (k_.Type == core::TypeSingleD) outward = 45, inward = 225;
    if (k_.Type == core::TypeDoubleD) outward = 315, inward = 135;
    if (k_.Type == core::TypeObround || k_.Type == core::TypeRadRect) {
      limit = std::fabs(r.Params[1]) / 2.0;
      if (r.Params[1] < 0) outward = 180, inward = 0;
    }
    return SettleShapeLeads(r, outward, inward, limit, PierceTooLarge(r, Command.CurrentEntity.Pierce.Sizes[1]),
                            punch);
  }

  // The tooling values of the tooling dialog that the record keeps.
  void TakeToolingValues(core::EntityRecord& r) const {
    const core::EntityRecord& e = Command.CurrentEntity;
    switch (k_.Type) {
      case core::TypeCircle:
        r.Text = e.Text;
        r.Params[3] = e.Params[3];
        for (int k = 1; k <= 3; ++k) r.IntParams[k] = e.IntParams[k];
        r.IntParams[6] = 1;
        break;
      case core::TypeObround:
        r.Text = e.Text;
        [[fallthrough]];
      case core::TypeSingleD:
      case core::TypeDoubleD:
        r.Params[3] = e.Params[3];
        r.IntParams[1] = e.IntParams[1];
        break;
      default:
        r.Params[4] = e.Params[4];
        r.Params[5] = e.Params[5];
        r.IntParams[1] = e.IntParams[1];
        r.IntParams[4] = e.IntParams[4];
        break;
    }
    core::CopyLeadBlock(e.LeadIn, r.LeadIn);
    core::CopyLeadBlock(e.LeadOut, r.LeadOut);
    core::CopyToolingBlock(e.Tool, r.Tool);
  }

  void Ok() override {
    Shape g;
    std::string warning;
    if (!Read(true, g, warning)) {
      Warn(warning);
      return;
    }
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = k_.Type;
    r.Name = k_.Word;
    r.Points[4] = {static_cast<float>(g.x), static_cast<float>(g.y)};
    Fill(r, g);
    if (k_.Type == core::TypeRadRect) PlaceRadRectPoints(r, g);
    core::EntityRecord punch;
    core::ClearEntity(punch);
    bool pierced = false;
    if (ToolingActive()) {
      core::EntityRecord& e = Command.CurrentEntity;
      if (e.Tool.Letter == "P") {
        pierced = SettleLeads(r, punch);
      } else if (!ShapeToolFits(r, e)) {
        Warn("Invalid Tooling !");
        return;
      }
      TakeToolingValues(r);
    }
    FillFunction(r);
    core::UpdateEntity(r);
    Checkpoint();
    StoreCutOut(r, pierced ? &punch : nullptr, k_.DefaultsSlot);
  }

 private:
  const CutOut& k_;
  int anglePrompt_ = 0;
};

// The five dialogs, each one class built for a session and its form name
// (DialogOfSession: the tooling window's under "IT" and the name).
class CircleForm : public CutOutForm {
 public:
  CircleForm(EditSession& s, const std::string& form) : CutOutForm(s, form, kCircle) {}
};
class SingleDForm : public CutOutForm {
 public:
  SingleDForm(EditSession& s, const std::string& form) : CutOutForm(s, form, kSingleD) {}
};
class DoubleDForm : public CutOutForm {
 public:
  DoubleDForm(EditSession& s, const std::string& form) : CutOutForm(s, form, kDoubleD) {}
};
class ObroundForm : public CutOutForm {
 public:
  ObroundForm(EditSession& s, const std::string& form) : CutOutForm(s, form, kObround) {}
};
class RadRectForm : public CutOutForm {
 public:
  RadRectForm(EditSession& s, const std::string& form) : CutOutForm(s, form, kRadRect) {}
};

}  // namespace

InputFrame& CircleDialog(EditSession& s) { return DialogOfSession<CircleForm>(s, kCircle.Form); }
InputFrame& SingleDDialog(EditSession& s) { return DialogOfSession<SingleDForm>(s, kSingleD.Form); }
InputFrame& DoubleDDialog(EditSession& s) { return DialogOfSession<DoubleDForm>(s, kDoubleD.Form); }
InputFrame& ObroundDialog(EditSession& s) { return DialogOfSession<ObroundForm>(s, kObround.Form); }
InputFrame& RadRectDialog(EditSession& s) { return DialogOfSession<RadRectForm>(s, kRadRect.Form); }

void ShowCircleForm(EditSession& s) { CircleDialog(s).Open(); }
void ShowSingleDForm(EditSession& s) { SingleDDialog(s).Open(); }
void ShowDoubleDForm(EditSession& s) { DoubleDDialog(s).Open(); }
void ShowObroundForm(EditSession& s) { ObroundDialog(s).Open(); }
void ShowRadRectForm(EditSession& s) { RadRectDialog(s).Open(); }
void ShowCircleForm() { ShowCircleForm(MainSession); }
void ShowSingleDForm() { ShowSingleDForm(MainSession); }
void ShowDoubleDForm() { ShowDoubleDForm(MainSession); }
void ShowObroundForm() { ShowObroundForm(MainSession); }
void ShowRadRectForm() { ShowRadRectForm(MainSession); }

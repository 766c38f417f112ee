// The cut-out dialogs driven as a user would: typing, the tooling hand-over
// (the tooling dialogs stood in for), Ok and Cancel, checked on the work
// file's records.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FailKthWrite.h"
#include "InputFixture.h"
#include "Session.h"
#include "TestSupport.h"
#include "canvas_core/EntityText.h"
#include "canvas/Unbuilt.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "input/InputLinks.h"
#include "platform/Canvas.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using inputtest::InputTest;

namespace {

core::ToolingBlock Tool(const char* letter, float s1, float s2 = 0, float toolAngle = 0, std::int16_t station = 10) {
  core::ToolingBlock t = testsupport::ToolBlock(letter, s1, s2, station);
  t.ToolAngle = toolAngle;
  return t;
}

// A rad-square or rad-rect punch with its corner radius.
core::ToolingBlock Cornered(core::ToolingBlock t, float radius) {
  t.Sizes[4] = radius;
  return t;
}

core::EntityRecord Cut(std::int16_t type, const char* name) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

class ShapeFormsTest : public InputTest {
 protected:
  ShapeFormsTest() { Tolerances.MatchTolerance = 0.1; }

  // The tooling dialogs answer with the tool (and, for the profile head, a
  // straight lead-in of 30 mm pierced by a 5 mm round punch).
  void ToolingChooses(const core::ToolingBlock& tool, bool accept = true) {
    InputLinks.ShowShapeTooling = [this, tool, accept](EditSession& s, const std::string& form) {
      calls.push_back(form + " " + std::to_string(s.ApplyFlag));
      core::EntityRecord& e = Command.CurrentEntity;
      e.Tool = tool;
      if (tool.Letter == "P") {
        e.LeadIn = {1, 30.0f, 0.0f, -1};
        e.Pierce = Tool("A", 5);
      }
      return accept;
    };
  }
  // The Double-D dialog opened, 100, 100, 40 by 30 typed, and cut by the
  // profile head with its pierce punch through Tooling.
  platform::Form& ProfileCutDoubleD() {
    platform::Form& form = Open(DoubleDDialog());
    Type(form, 1, "100");
    Type(form, 2, "100");
    Type(form, 3, "40");
    Type(form, 4, "30");
    ToolingChooses(Tool("P", 0, 0, 0, 1));
    Tooling(form);
    return form;
  }
  static void Angle(platform::Form& form, const std::string& text) {
    form.Get<platform::ComboBox>("AngleCombo")->SetText(text);
  }
  static void Tooling(platform::Form& form) { form.Get<platform::CommandButton>("ToolingBttn")->Press(); }
  static bool Active(platform::Form& form) { return form.Get<platform::CheckBox>("ToolingCheck")->Value() != 0; }
  static std::string Label(platform::Form& form, int index = 0) {
    auto* label = index == 0 ? form.Get<platform::Label>("ToolingLabel") : form.Get<platform::Label>("ToolingLabel", index);
    return label->Caption();
  }
  void Edit(std::int32_t n) {
    MainSession.PickedEntity = n;
    MainSession.PickedCopy = MainRecord(n);
    MainSession.EditingExisting = -1;
    MainSession.InputMode = 2;
  }

  std::vector<std::string> calls;
};

}  // namespace

TEST_F(ShapeFormsTest, ACircleIsStoredFromExpressionsAndItsDefaultsOpenTheNextOne) {
  MainSession.DatumOffsetX = 10.0f;
  MainSession.CurrentX = 100.0f;
  MainSession.CurrentY = 50.0f;
  platform::Form& form = Open(CircleDialog());
  EXPECT_EQ(MainSession.CommandCode, kCommandCircle);
  EXPECT_EQ(form.Caption(), "Input Circle");
  EXPECT_EQ(Box(form, 1).Text(), "90");
  EXPECT_EQ(Box(form, 3).Text(), "0");
  EXPECT_EQ(form.Get<platform::Label>("Prompt", 4)->Caption(), "Start Angle\xC2\xB0 :");
  EXPECT_FALSE(form.Get<platform::OptionButton>("CompOption", 0)->Visible());
  EXPECT_TRUE(form.Get<platform::OptionButton>("CompOption", 1)->Value());
  Box(form, 2).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 4);
  Type(form, 1, "50+10");
  Type(form, 2, "20");
  Type(form, 3, "(2+3)*2");
  Angle(form, "405");
  Option(form, "CompOption", 2);
  PressOk(form);

  EXPECT_FALSE(form.Loaded());
  const core::EntityRecord c = MainRecord(2);
  EXPECT_EQ(c.Type, core::TypeCircle);
  EXPECT_EQ(c.Name, "Circle");
  EXPECT_EQ(c.Points[4], (core::PointXY{70.0f, 20.0f}));
  EXPECT_FLOAT_EQ(c.Params[1], 5.0f);
  EXPECT_FLOAT_EQ(c.Params[10], 45.0f);
  EXPECT_FLOAT_EQ(c.Params[11], 360.0f);
  EXPECT_EQ(c.CompSide, 1);
  EXPECT_EQ(c.Tool.Tooled, 0);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.CurrentX, 70.0f);

  // The next circle starts from this one at the current point.
  Open(CircleDialog());
  EXPECT_EQ(Box(form, 1).Text(), "60");
  EXPECT_EQ(Box(form, 3).Text(), "10");
  EXPECT_EQ(form.Get<platform::ComboBox>("AngleCombo")->Text(), "45");
  EXPECT_TRUE(form.Get<platform::OptionButton>("CompOption", 2)->Value());
  CircleDialog().PressCancel();
}

TEST_F(ShapeFormsTest, InchesAreTypedAndShownAndMillimetresStored) {
  Machine.InchUnits = -1;
  platform::Form& form = Open(CircleDialog());
  Type(form, 3, "1");
  PressOk(form);
  EXPECT_FLOAT_EQ(MainRecord(2).Params[1], 12.7f);
  Open(CircleDialog());
  EXPECT_EQ(Box(form, 3).Text(), "1");
  CircleDialog().PressCancel();
}

TEST_F(ShapeFormsTest, EachDialogRefusesAShapeWithoutGeometryBeforeToolingAndOk) {
  struct Case {
    InputFrame& Dialog;
    std::vector<std::string> Sizes;
    const char* Tooling;
    const char* Ok;
  };
  const Case cases[] = {
      {CircleDialog(), {"0"}, "Circle Geometry Must Be Specified Prior To Tooling !", "Invalid Circle !"},
      {SingleDDialog(), {"20", "20"}, "Invalid Single-D !", "Invalid Single-D !"},
      {DoubleDDialog(), {"20", ""}, "Invalid Double-D !", "Invalid Double-D !"},
      {ObroundDialog(), {"20", "0"}, "Obround Geometry Must Be Specified Prior To Tooling !", "Invalid Obround !"},
      {ObroundDialog(), {"8", "10"}, "Invalid Obround !", "Invalid Obround !"},
      {RadRectDialog(), {"40", "20", "0"}, "Rad-Rect Geometry Must Be Specified Prior To Tooling !",
       "Invalid Rad-Rect !"},
      {RectangleDialog(), {"40", "0"}, "Rectangle Geometry Must Be Specified Prior To Tooling !",
       "Invalid Rectangle !"},
  };
  ToolingChooses(Tool("A", 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ok);
    dialogs.messages.clear();
    platform::Form& form = Open(c.Dialog);
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    Tooling(form);
    PressOk(form);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{c.Tooling, c.Ok}));
    EXPECT_TRUE(form.Loaded());
    c.Dialog.PressCancel();
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(MainCheckpointTaken());
}

TEST_F(ShapeFormsTest, ARoundToolAsLargeAsTheHoleMakesTheCircleOneHit) {
  Machine.PunchMachine = -1;
  platform::Form& form = Open(CircleDialog());
  Type(form, 3, "9.95");
  ToolingChooses(Tool("A", 10));
  Tooling(form);
  EXPECT_EQ(calls, std::vector<std::string>{"CircTol -1"});
  EXPECT_EQ(MainSession.ApplyFlag, 0);
  EXPECT_EQ(Box(form, 3).Text(), "10");
  EXPECT_TRUE(Active(form));
  EXPECT_EQ(Label(form), ToolText(Tool("A", 10)));
  // Only the start angle changed: the tool stays.
  Angle(form, "90");
  EXPECT_TRUE(Active(form));
  PressOk(form);
  const core::EntityRecord c = MainRecord(2);
  EXPECT_FLOAT_EQ(c.Params[1], 5.0f);
  EXPECT_EQ(c.IntParams[3], -1);
  EXPECT_EQ(c.IntParams[6], 1);
  EXPECT_EQ(c.Tool.Letter, "A");

  // A new diameter drops the tool on a punching machine.
  Open(CircleDialog());
  EXPECT_TRUE(Active(form));
  Type(form, 3, "20");
  EXPECT_FALSE(Active(form));
  EXPECT_EQ(Label(form), "");
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  CircleDialog().PressCancel();
}

TEST_F(ShapeFormsTest, ASingleDTakesItsPunchsSizeAndLosesItWhenTurned) {
  Machine.PunchMachine = -1;
  platform::Form& form = Open(SingleDDialog());
  Type(form, 3, "21");
  Type(form, 4, "15");
  ToolingChooses(Tool("G", 20, 15));
  Tooling(form);
  EXPECT_EQ(Box(form, 3).Text(), "20");
  EXPECT_EQ(Box(form, 4).Text(), "15");
  EXPECT_TRUE(Active(form));
  PressOk(form);
  core::EntityRecord d = MainRecord(2);
  EXPECT_EQ(d.Type, core::TypeSingleD);
  EXPECT_FLOAT_EQ(d.Params[1], 10.0f);
  EXPECT_FLOAT_EQ(d.Params[2], 15.0f);
  EXPECT_FLOAT_EQ(d.Params[5], 20.0f);
  EXPECT_EQ(d.Tool.Letter, "G");

  // The defaults carry the punch; turning the shape drops it (fixed station).
  Open(SingleDDialog());
  EXPECT_TRUE(Active(form));
  Angle(form, "90");
  EXPECT_FALSE(Active(form));
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  SingleDDialog().PressCancel();
}

TEST_F(ShapeFormsTest, ARoundToolTheToolingDialogOffersIsTakenAndOneWiderIsRefused) {
  // Diameter 30, height 15: the tooling dialog lists round tools up to
  // 15 / 1.5 = 10, so Ok takes a 10 mm tool inside and refuses 10.5.
  platform::Form& form = Open(SingleDDialog());
  Type(form, 3, "30");
  Type(form, 4, "15");
  ToolingChooses(Tool("A", 10));
  Tooling(form);
  PressOk(form);
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainRecord(2).Tool.Letter, "A");
  EXPECT_FLOAT_EQ(MainRecord(2).Tool.Sizes[1], 10.0f);
}

TEST_F(ShapeFormsTest, AToolThatDoesNotFitIsRefusedAndNothingIsWritten) {
  platform::Form& form = Open(SingleDDialog());
  Type(form, 3, "30");
  Type(form, 4, "15");
  ToolingChooses(Tool("A", 10.5));
  Tooling(form);
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Tooling !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(MainCheckpointTaken());
  // "Active" ticked by hand without a tool unticks itself.
  SingleDDialog().PressCancel();
  Open(SingleDDialog());
  auto* active = form.Get<platform::CheckBox>("ToolingCheck");
  core::ClearToolingBlock(Command.CurrentEntity.Tool);
  active->SetValue(1);
  EXPECT_EQ(active->Value(), 0);
  SingleDDialog().PressCancel();
}

TEST_F(ShapeFormsTest, AnObroundKeepsItsLengthsSignAndStartsAtItsStraightSide) {
  MainSession.CurrentX = 100.0f;
  MainSession.CurrentY = 50.0f;
  platform::Form& form = Open(ObroundDialog());
  Type(form, 3, "-20");
  Type(form, 4, "8");
  PressOk(form);
  core::EntityRecord o = MainRecord(2);
  EXPECT_FLOAT_EQ(o.Params[1], -20.0f);
  EXPECT_FLOAT_EQ(o.Params[5], -12.0f);
  EXPECT_EQ(o.Points[1], (core::PointXY{106.0f, 46.0f}));
  Open(ObroundDialog());
  Type(form, 3, "20");
  Type(form, 4, "-8");
  PressOk(form);
  o = MainRecord(3);
  EXPECT_FLOAT_EQ(o.Params[2], 8.0f);
  EXPECT_FLOAT_EQ(o.Params[5], 12.0f);
  EXPECT_EQ(o.Points[1], (core::PointXY{94.0f, 46.0f}));
}

TEST_F(ShapeFormsTest, ARadRectTakesTheCornerOfARoundPunchInside) {
  platform::Form& form = Open(RadRectDialog());
  Type(form, 3, "40");
  Type(form, 4, "20");
  Type(form, 5, "-3");
  ToolingChooses(Tool("A", 10));
  Tooling(form);
  EXPECT_EQ(calls, std::vector<std::string>{"RdRctTol -1"});
  EXPECT_EQ(Box(form, 5).Text(), "5");
  EXPECT_TRUE(Active(form));
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_FLOAT_EQ(r.Params[3], 5.0f);
  EXPECT_EQ(r.Tool.Letter, "A");
  EXPECT_EQ(r.LeadIn.Kind, 0);
}

TEST_F(ShapeFormsTest, AProfileCutDoubleDIsStoredAfterItsPiercePunchNewOrEdited) {
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  platform::Form& form = ProfileCutDoubleD();
  EXPECT_TRUE(Active(form));
  PressOk(form);
  ASSERT_EQ(MainSession.RecordCount, 3);
  const core::EntityRecord punch = MainRecord(2);
  const core::EntityRecord d = MainRecord(3);
  EXPECT_EQ(punch.Type, core::TypePunch);
  EXPECT_EQ(punch.Tool.Letter, "A");
  EXPECT_EQ(d.Type, core::TypeDoubleD);
  // Inside: the lead-in is cut to the radius and turned by 135 degrees.
  EXPECT_FLOAT_EQ(d.LeadIn.Length, 20.0f);
  EXPECT_FLOAT_EQ(d.LeadIn.Angle, 135.0f);
  EXPECT_EQ(d.LeadIn.Flag, 0);
  EXPECT_EQ(d.Pierce.Tooled, 0);
  double x1, y1, x2, y2, length, angle;
  core::ShapeLeadLine(1, d, x1, y1, x2, y2, length, angle);
  EXPECT_EQ(punch.Points[4], (core::PointXY{static_cast<float>(x1), static_cast<float>(y1)}));
  EXPECT_EQ(Material.DefaultPierceTool.Letter, "A");

  // The edit of the double-D puts its new pierce punch in the place of the
  // one written before, directly in front of it.
  const std::int32_t other = session.Add(Cut(core::TypeCircle, "Circle"));
  Edit(3);
  Open(DoubleDDialog());
  EXPECT_EQ(form.Caption(), "Edit Double-D");
  EXPECT_EQ(Box(form, 1).Text(), "100");
  Type(form, 1, "120");
  ToolingChooses(Tool("P", 0, 0, 0, 1));
  Tooling(form);
  PressOk(form);
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(MainRecord(2).Type, core::TypePunch);
  EXPECT_EQ(MainRecord(3).Type, core::TypeDoubleD);
  EXPECT_EQ(MainRecord(other).Type, core::TypeCircle);
  core::ShapeLeadLine(1, MainRecord(3), x1, y1, x2, y2, length, angle);
  EXPECT_EQ(MainRecord(2).Points[4], (core::PointXY{static_cast<float>(x1), static_cast<float>(y1)}));
}

TEST_F(ShapeFormsTest, EachProfileCutShapeEditedTwiceKeepsOnePiercePunchBeforeIt) {
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  struct Case {
    InputFrame& Dialog;
    std::vector<std::string> Sizes;
  };
  const Case cases[] = {
      {CircleDialog(), {"40"}},           {SingleDDialog(), {"40", "30"}}, {DoubleDDialog(), {"40", "30"}},
      {ObroundDialog(), {"40", "20"}},    {RadRectDialog(), {"40", "20", "3"}},
      {RectangleDialog(), {"40", "20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sizes.size());
    const std::int32_t first = MainSession.RecordCount + 1;
    platform::Form& form = Open(c.Dialog);
    Type(form, 1, "50");
    Type(form, 2, "50");
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    ToolingChooses(Tool("P", 0, 0, 0, 1));
    Tooling(form);
    PressOk(form);
    ASSERT_EQ(MainSession.RecordCount, first + 1);
    for (const char* x : {"50", "100"}) {
      Edit(first + 1);
      Open(c.Dialog);
      Type(form, 1, x);
      ToolingChooses(Tool("P", 0, 0, 0, 1));
      Tooling(form);
      PressOk(form);
    }
    ASSERT_EQ(MainSession.RecordCount, first + 1);
    const core::EntityRecord punch = MainRecord(first);
    const core::EntityRecord shape = MainRecord(first + 1);
    EXPECT_EQ(punch.Type, core::TypePunch);
    EXPECT_FLOAT_EQ(shape.Points[4].X, 100.0f);
    double x1, y1, x2, y2, length, angle;
    core::ShapeLeadLine(1, shape, x1, y1, x2, y2, length, angle);
    EXPECT_EQ(punch.Points[4], (core::PointXY{static_cast<float>(x1), static_cast<float>(y1)}));
  }
}

TEST_F(ShapeFormsTest, CancelOfAnEditRedrawsThePickedShapeAndChangesNothing) {
  core::EntityRecord c = Cut(core::TypeCircle, "Circle");
  c.Points[4] = {30.0f, 40.0f};
  c.Params[1] = 6.0f;
  c.Params[11] = 360.0f;
  session.Add(c);
  const core::EntityRecord before = MainRecord(2);
  Edit(2);
  platform::Form& form = Open(CircleDialog());
  EXPECT_EQ(Box(form, 3).Text(), "12");
  Type(form, 3, "50");
  session.draws.clear();
  CircleDialog().PressCancel();
  EXPECT_EQ(MainRecord(2), before);
  EXPECT_FALSE(MainCheckpointTaken());
  ASSERT_EQ(session.draws.size(), 1u);
  EXPECT_EQ(session.draws[0].Record, 2);
  EXPECT_EQ(session.draws[0].Mode, 1);
}

TEST_F(ShapeFormsTest, UnbuiltToolingLeavesTheShapeUntooled) {
  std::vector<std::string> reached;
  PendingEntryObserver = [&reached](const std::string& name) { reached.push_back(name); };
  platform::Form& form = Open(ObroundDialog());
  Type(form, 3, "20");
  Type(form, 4, "10");
  Tooling(form);
  View.UseAssociativeTooling = -1;
  Tooling(form);
  EXPECT_EQ(reached, (std::vector<std::string>{"ObrndTol", "ITooling"}));
  EXPECT_FALSE(Active(form));
  EXPECT_TRUE(form.Visible());
  ObroundDialog().PressCancel();
  PendingEntryObserver = nullptr;
}

TEST_F(ShapeFormsTest, TheAssociativeToolingWindowToolsAShapeWhileItsDialogIsHidden) {
  View.UseAssociativeTooling = -1;
  platform::Form& form = Open(RadRectDialog());
  Type(form, 3, "40");
  Type(form, 4, "20");
  Type(form, 1, "100");
  Type(form, 2, "50");
  Type(form, 5, "3");
  bool hidden = false;
  core::EntityRecord handed;
  InputLinks.ToolInAssociativeWindow = [&](EditSession&, const std::string& tag) {
    calls.push_back(tag);
    hidden = !form.Visible();
    handed = Command.CurrentEntity;
    Command.CurrentEntity.Tool = Tool("U", 0, 0, 0, core::StationTypeAssociative);
  };
  Tooling(form);
  EXPECT_EQ(calls, std::vector<std::string>{"RadRectForm"});
  EXPECT_TRUE(hidden);
  // The window is handed the shape as typed: its centre, its start and
  // opposite points, and so its box.
  EXPECT_EQ(handed.Points[4], (core::PointXY{100.0f, 50.0f}));
  EXPECT_EQ(handed.Points[1], (core::PointXY{83.0f, 40.0f}));
  EXPECT_EQ(handed.Points[2], (core::PointXY{117.0f, 60.0f}));
  EXPECT_EQ(handed.Extents[1], (core::PointXY{80.0f, 40.0f}));
  EXPECT_EQ(handed.Extents[2], (core::PointXY{120.0f, 60.0f}));
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(Active(form));
  // Associative tooling fits one angle only.
  Angle(form, "10");
  EXPECT_FALSE(Active(form));
  RadRectDialog().PressCancel();
}

TEST_F(ShapeFormsTest, ARectangleByItsCornerStoresItsCentre) {
  struct Case {
    const char* Angle;
    core::PointXY Centre;
  };
  const Case cases[] = {{"0", {60.0f, 45.0f}}, {"90", {-15.0f, 70.0f}}};
  std::int32_t n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    platform::Form& form = Open(RectangleDialog());
    Option(form, "DatumOption", 1);
    EXPECT_EQ(form.Get<platform::Label>("Prompt", 1)->Caption(), "X Corner :");
    Box(form, 3).SetFocus();
    EXPECT_EQ(MainSession.CommandStep, 2);
    form.Get<platform::ComboBox>("AngleCombo")->SetFocus();
    EXPECT_EQ(MainSession.CommandStep, 4);
    Inc(form, 2).SetFocus();
    EXPECT_EQ(MainSession.CommandStep, 1);
    Type(form, 1, "10");
    Type(form, 2, "20");
    Type(form, 3, "100");
    Type(form, 4, "50");
    Angle(form, c.Angle);
    PressOk(form);
    const core::EntityRecord r = MainRecord(++n);
    EXPECT_EQ(r.Type, core::TypeRectangle);
    EXPECT_EQ(r.Points[4], c.Centre);
    EXPECT_EQ(r.IntParams[2], -1);
  }
  // The next rectangle opens by its corner, at the last one's corner.
  platform::Form& form = Open(RectangleDialog());
  EXPECT_TRUE(form.Get<platform::OptionButton>("DatumOption", 1)->Value());
  EXPECT_EQ(Box(form, 1).Text(), "10");
  EXPECT_EQ(Box(form, 2).Text(), "20");
  RectangleDialog().PressCancel();
}

TEST_F(ShapeFormsTest, ARectangleWidensToItsToolAndChecksTheToolsDirections) {
  platform::Form& form = Open(RectangleDialog());
  Type(form, 3, "10");
  Type(form, 4, "5");
  ToolingChooses(Tool("D", 12, 6));
  Tooling(form);
  EXPECT_EQ(calls, std::vector<std::string>{"RectTol1 -1"});
  EXPECT_EQ(Box(form, 3).Text(), "12");
  EXPECT_EQ(Box(form, 4).Text(), "6");
  EXPECT_TRUE(Active(form));
  EXPECT_EQ(Label(form, 1), ToolText(Tool("D", 12, 6)));
  // Turned, the tool no longer lies along the rectangle.
  Machine.PunchMachine = 0;
  Angle(form, "30");
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Tooling !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  Angle(form, "12.3");
  Command.CurrentEntity.Tool.ToolAngle = 12.3f;
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_FLOAT_EQ(r.Params[1], 12.0f);
  EXPECT_FLOAT_EQ(r.Params[2], 6.0f);
  EXPECT_EQ(r.Tool.Letter, "D");
  EXPECT_EQ(r.CompSide, -1);
}

TEST_F(ShapeFormsTest, ACustomShapeNeedsAShapeOfTheLibrary) {
  platform::Form& form = Open(CustomShapeDialog());
  EXPECT_EQ(form.Get<platform::ComboBox>("ShapeList")->ListCount(), 0);
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Shape Selected !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  CustomShapeDialog().PressCancel();

  SubsystemLinks.FillCustomShapeList = [](platform::ComboBox& list, const std::string&) {
    list.Clear();
    list.AddItem("Flange");
    list.AddItem("Star");
  };
  std::vector<double> previews;
  SubsystemLinks.DrawShapePreview = [&previews](platform::Canvas&, const std::string&, double angle) {
    previews.push_back(angle);
  };
  SubsystemLinks.GetCustomShapeFile = [](const std::string& name, ToolingEntry& entry) {
    entry = ToolingEntry{};
    CustomShapeFile file;
    if (name != "Star") return file;
    file.Path = "Star.drw";
    file.Width = 40;
    file.Height = 30;
    file.RecordCount = 12;
    file.LineCount = 10;
    file.Side = 1;
    return file;
  };
  MainSession.CurrentX = 5.0f;
  Open(CustomShapeDialog());
  auto* list = form.Get<platform::ComboBox>("ShapeList");
  list->SetListIndex(1);
  EXPECT_EQ(form.Get<platform::Label>("SizeLabel")->Caption(), " 40 x 30 ");
  form.Get<platform::ComboBox>("AngleCombo")->SetListIndex(2);  // 90, redrawn
  form.Get<platform::ComboBox>("AngleCombo")->SetFocus();
  Angle(form, "400");
  Box(form, 1).SetFocus();  // leaving the angle redraws at 400
  EXPECT_EQ(previews.back(), 400.0);
  EXPECT_NE(std::find(previews.begin(), previews.end(), 90.0), previews.end());
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.Type, core::TypeCustomShape);
  EXPECT_EQ(r.Text.Trimmed(), "Star");
  EXPECT_EQ(r.Points[4].X, 5.0f);
  EXPECT_FLOAT_EQ(r.Params[1], 40.0f);
  EXPECT_FLOAT_EQ(r.Params[10], 400.0f);
  EXPECT_EQ(r.RecordCount, 12);
  EXPECT_EQ(r.IntParams[2], 10);
  EXPECT_EQ(r.CompSide, 1);

  // "Flange" is listed, but its drawing has vanished: Ok is refused and the
  // dialog stays open.
  Open(CustomShapeDialog());
  list->SetListIndex(0);
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No Shape Selected !", "Shape Drawing Not Found !"}));
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(MainSession.RecordCount, 2);
  // Another shape whose drawing is there is taken.
  list->SetListIndex(1);
  PressOk(form);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_FALSE(form.Loaded());
}

TEST_F(ShapeFormsTest, EveryShapeDialogsOkGivesBoxesThatHoldTheOutlineNewOrEdited) {
  // Centre (300, 360); the boxes of the drawn outline at 0 and 90 degrees
  // (of the whole circle for a D-shape, which holds its outline).
  struct Case {
    InputFrame& Dialog;
    std::vector<std::string> Sizes;
    const char* Angle;
    float MinX, MinY, MaxX, MaxY;
  };
  const Case cases[] = {
      {CircleDialog(), {"40"}, "0", 280, 340, 320, 380},
      // A D-shape's box is its whole circle's.
      {SingleDDialog(), {"40", "30"}, "0", 280, 340, 320, 380},
      {SingleDDialog(), {"40", "30"}, "90", 280, 340, 320, 380},
      {DoubleDDialog(), {"40", "30"}, "0", 280, 340, 320, 380},
      {ObroundDialog(), {"40", "20"}, "0", 280, 350, 320, 370},
      {ObroundDialog(), {"40", "20"}, "90", 290, 340, 310, 380},
      {RadRectDialog(), {"40", "20", "3"}, "0", 280, 350, 320, 370},
      {RadRectDialog(), {"40", "20", "3"}, "90", 290, 340, 310, 380},
      {RadRectDialog(), {"-40", "20", "3"}, "0", 280, 350, 320, 370},
      {RectangleDialog(), {"40", "20"}, "0", 280, 350, 320, 370},
      {RectangleDialog(), {"40", "20"}, "90", 290, 340, 310, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sizes[0] + " at " + c.Angle);
    platform::Form& form = Open(c.Dialog);
    Type(form, 1, "300");
    Type(form, 2, "360");
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    Angle(form, c.Angle);
    PressOk(form);
    ASSERT_TRUE(dialogs.Texts().empty());
    const std::int32_t n = MainSession.RecordCount;
    for (int edit = 0; edit < 2; ++edit) {
      const core::EntityRecord r = MainRecord(n);
      EXPECT_NEAR(r.Extents[1].X, c.MinX, 1e-3);
      EXPECT_NEAR(r.Extents[1].Y, c.MinY, 1e-3);
      EXPECT_NEAR(r.Extents[2].X, c.MaxX, 1e-3);
      EXPECT_NEAR(r.Extents[2].Y, c.MaxY, 1e-3);
      // The pop-up Edit opens the same dialog on the picked record.
      Edit(n);
      Open(c.Dialog);
      PressOk(form);
    }
  }
}

TEST_F(ShapeFormsTest, ARadRectsOkPlacesItsStartAndOppositePoints) {
  struct Case {
    const char* Length;
    const char* Angle;
    core::PointXY First, Second;
  };
  const Case cases[] = {
      {"40", "0", {-17, -10}, {17, 10}},
      {"-40", "0", {17, -10}, {-17, 10}},  // mirrored along the length
      {"40", "90", {10, -17}, {-10, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Length) + " at " + c.Angle);
    platform::Form& form = Open(RadRectDialog());
    Type(form, 1, "0");
    Type(form, 2, "0");
    Type(form, 3, c.Length);
    Type(form, 4, "20");
    Type(form, 5, "3");
    Angle(form, c.Angle);
    PressOk(form);
    const core::EntityRecord r = MainRecord(MainSession.RecordCount);
    EXPECT_NEAR(r.Points[1].X, c.First.X, 1e-4);
    EXPECT_NEAR(r.Points[1].Y, c.First.Y, 1e-4);
    EXPECT_NEAR(r.Points[2].X, c.Second.X, 1e-4);
    EXPECT_NEAR(r.Points[2].Y, c.Second.Y, 1e-4);
    EXPECT_EQ(r.Points[3], r.Points[1]);
  }
}

TEST_F(ShapeFormsTest, AnAngleTypedIntoTheAngleBoxIsStoredAsTyped) {
  // Items of the angle list begin with what is typed: the angle stays as
  // typed once the focus leaves the box.
  struct Case {
    InputFrame& Dialog;
    std::vector<std::string> Sizes;
    const char* Typed;
    float Stored;
  };
  const Case cases[] = {
      {RadRectDialog(), {"40", "20", "3"}, "3", 3.0f},
      {RadRectDialog(), {"40", "20", "3"}, "4", 4.0f},
      {RadRectDialog(), {"40", "20", "3"}, "13", 13.0f},
      {ObroundDialog(), {"40", "20"}, "2", 2.0f},
      {RectangleDialog(), {"40", "20"}, "1", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Dialog.Form().Name()) + " " + c.Typed);
    platform::Form& form = Open(c.Dialog);
    Type(form, 1, "300");
    Type(form, 2, "360");
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    auto& angle = *form.Get<platform::ComboBox>("AngleCombo");
    angle.SetFocus();
    angle.SelectAllText();
    platform::TypeText(angle, c.Typed);
    Box(form, 1).SetFocus();
    EXPECT_FALSE(angle.HasFocus());
    EXPECT_EQ(angle.Text(), c.Typed);
    PressOk(form);
    ASSERT_TRUE(dialogs.Texts().empty());
    EXPECT_FLOAT_EQ(MainRecord(MainSession.RecordCount).Params[10], c.Stored);
  }
}

TEST_F(ShapeFormsTest, ARadRectsCornerRadiusMustFitItsShorterSide) {
  struct Case {
    const char* Length;
    const char* Height;
    const char* Radius;
    bool Stored;
  };
  const Case cases[] = {
      {"20", "10", "8", false}, {"20", "10", "5", true},  {"20", "10", "5.001", false},
      {"-20", "10", "5", true}, {"10", "-20", "6", false}, {"40", "20", "-3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Length) + " x " + c.Height + " r " + c.Radius);
    dialogs.messages.clear();
    const std::int32_t before = MainSession.RecordCount;
    platform::Form& form = Open(RadRectDialog());
    Type(form, 3, c.Length);
    Type(form, 4, c.Height);
    Type(form, 5, c.Radius);
    PressOk(form);
    EXPECT_EQ(MainSession.RecordCount, before + (c.Stored ? 1 : 0));
    if (c.Stored) {
      EXPECT_TRUE(dialogs.Texts().empty());
    } else {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Rad-Rect !"});
      EXPECT_TRUE(form.Loaded());
      RadRectDialog().PressCancel();
    }
  }
}

TEST_F(ShapeFormsTest, PunchesFitNegativeSizesByTheirMagnitudeAndTheSignStays) {
  Machine.PunchMachine = -1;
  struct Case {
    InputFrame& Dialog;
    std::vector<std::string> Sizes;
    core::ToolingBlock Tool;
    std::string LengthAfterTooling;
  };
  const Case cases[] = {
      // As long as the punch: the length takes the punch's and keeps its sign.
      {ObroundDialog(), {"-20", "8"}, Tool("F", 20, 8), "-20"},
      {ObroundDialog(), {"-19.95", "8"}, Tool("F", 20, 8), "-20"},
      // Longer than the punch: it stays and the punch nibbles it.
      {ObroundDialog(), {"-30", "8"}, Tool("F", 20, 8), "-30"},
      {RadRectDialog(), {"-40", "20", "2"}, Cornered(Tool("C", 20, 20), 2), "-40"},
      {RadRectDialog(), {"-10", "20", "2"}, Cornered(Tool("E", 20, 20), 2), "-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sizes[0]);
    dialogs.messages.clear();
    const std::int32_t before = MainSession.RecordCount;
    platform::Form& form = Open(c.Dialog);
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    ToolingChooses(c.Tool);
    Tooling(form);
    EXPECT_EQ(Box(form, 3).Text(), c.LengthAfterTooling);
    EXPECT_TRUE(Active(form));
    PressOk(form);
    EXPECT_TRUE(dialogs.Texts().empty());
    ASSERT_EQ(MainSession.RecordCount, before + 1);
    EXPECT_EQ(MainRecord(before + 1).Tool.Letter, c.Tool.Letter.Str());
  }
}

TEST_F(ShapeFormsTest, ARadRectOfNegativeLengthOffersItsPiercePunchByTheSizesMagnitude) {
  Machine.ProfilerPresent = -1;
  platform::Form& form = Open(RadRectDialog());
  Type(form, 3, "-40");
  Type(form, 4, "-20");
  Type(form, 5, "3");
  // Cut by the profile head already, with a pierced straight lead-in.
  Command.CurrentEntity.Tool = Tool("P", 0, 0, 0, 1);
  Command.CurrentEntity.Pierce = Tool("A", 5);
  Command.CurrentEntity.LeadIn = {1, 30.0f, 0.0f, -1};
  std::int16_t flagSeen = 0;
  InputLinks.ShowShapeTooling = [&flagSeen](EditSession&, const std::string&) {
    flagSeen = Command.CurrentEntity.LeadIn.Flag;
    return true;
  };
  Tooling(form);
  EXPECT_EQ(flagSeen, -1);
  PressOk(form);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainRecord(2).Type, core::TypePunch);
  EXPECT_EQ(MainRecord(3).Type, core::TypeRadRect);
}

// An edited profile-cut shape on a full disk: without room for its undo
// step, or without room for the pierce punch that must be added in front of
// the shape (the process's file-size limit), the drawing stays as it was,
// "Disk Error !" is said once, no undo step is left and the dialog stays
// open with what was typed. Ctrl+U afterwards therefore takes back the
// change before, not a half of this one.
struct CutOutOnAFullDisk {
  const char* Why;
  bool HadPiercePunch;  // the shape was stored with its pierce punch
  bool NoRoomForTheUndoStep;
  long long Slack;      // else: the limit less the work file's size
};

void PrintTo(const CutOutOnAFullDisk& c, std::ostream* os) { *os << c.Why; }

class EditedCutOutOnAFullDisk : public ShapeFormsTest, public ::testing::WithParamInterface<CutOutOnAFullDisk> {};

TEST_P(EditedCutOutOnAFullDisk, ChangesNothing) {
  const CutOutOnAFullDisk& c = GetParam();
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  for (int i = 0; i < 12; ++i) session.Add(Cut(core::TypeCircle, "Circle"));
  platform::Form& form = Open(CircleDialog());
  Type(form, 1, "50");
  Type(form, 2, "50");
  Type(form, 3, "40");
  ToolingChooses(c.HadPiercePunch ? Tool("P", 0, 0, 0, 1) : Tool("A", 40));
  Tooling(form);
  PressOk(form);
  ASSERT_FALSE(form.Loaded());
  const std::int32_t shape = MainSession.RecordCount;
  ClearUndoSet();  // no undo step before this Ok's
  const std::int32_t count = MainSession.RecordCount;
  const std::string records = MainRecordBytes();

  Edit(shape);
  Open(CircleDialog());
  Type(form, 1, "120");
  ToolingChooses(Tool("P", 0, 0, 0, 1));
  Tooling(form);
  if (c.NoRoomForTheUndoStep)
    PressOkWithNoRoomForTheUndoStep(form);
  else
    PressOkOnAFullDisk(form, c.Slack);
  EXPECT_TRUE(MainRecordBytes() == records) << "the records changed";
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(Box(form, 1).Text(), "120");
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, EditedCutOutOnAFullDisk,
    ::testing::Values(CutOutOnAFullDisk{"NoRoomForTheCheckpoint", true, true, 0},
                      CutOutOnAFullDisk{"NoRoomForANewPiercePunch", false, false, 0}),
    [](const ::testing::TestParamInfo<CutOutOnAFullDisk>& info) { return std::string(info.param.Why); });

// The edit of a cut-out with its pierce punch run with each of its writes
// failing in turn, on a disk where only that write fails and on one that
// stays full from it on (so that the drop of its checkpoint fails too):
// the edit stands, or "Disk Error !" is said once, no step of it is kept
// and the dialog stays with what was typed.
TEST_F(ShapeFormsTest, AnEditWithItsPiercePunchWhoseTakeBackFailsTooSaysDiskErrorOnce) {
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  for (const bool stays : {false, true}) {
    bool reachedEnd = false;
    for (long k = 1; k < 200 && !reachedEnd; ++k) {
      SCOPED_TRACE(std::string(stays ? "disk full from write " : "failing write ") + std::to_string(k));
      // The drawing of each run: a double-D cut by the profile head behind
      // its pierce punch, followed by another cut-out.
      WorkFiles.Main.Truncate(1);
      MainSession.RecordCount = MainSession.StoredRecordCount = 1;
      core::EntityRecord header = MainRecord(1);
      header.RecordCount = 1;
      workfiles::WriteRecord(WorkFiles.Main, 1, header);
      MainSession.EditingExisting = 0;
      MainSession.InputMode = 1;
      MainSession.PickedEntity = 0;
      platform::Form& form = ProfileCutDoubleD();
      PressOk(form);
      ASSERT_EQ(MainSession.RecordCount, 3);
      session.Add(Cut(core::TypeCircle, "Circle"));
      ClearUndoSet(MainSession);
      ClearRedoSet(MainSession);
      dialogs.messages.clear();

      Edit(3);
      Open(DoubleDDialog());
      Type(form, 1, "120");
      ToolingChooses(Tool("P", 0, 0, 0, 1));
      Tooling(form);
      const bool failed = testsupport::RunWithWriteFailing(k, stays, [&] { PressOk(form); });
      reachedEnd = !failed;
      const std::vector<std::string> said = dialogs.Texts();
      EXPECT_FALSE(workfiles::ChangeOpen(MainSession));
      if (said.empty()) {
        EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), 1u);
        EXPECT_FLOAT_EQ(MainRecord(3).Points[4].X, 120.0f);
      } else {
        EXPECT_TRUE(failed);
        EXPECT_EQ(said, std::vector<std::string>{"Disk Error !"});
        EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).UndoStack().empty());
        ASSERT_TRUE(form.Loaded());
        EXPECT_EQ(Box(form, 1).Text(), "120");
        if (!stays) EXPECT_FLOAT_EQ(MainRecord(3).Points[4].X, 100.0f);
      }
      if (form.Loaded()) form.Unload();
    }
    EXPECT_TRUE(reachedEnd);
  }
}

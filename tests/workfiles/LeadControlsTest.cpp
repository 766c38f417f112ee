/*
 * Checks how an entity's leads reach the controls of a tooling dialog. The fixture writes the
 * machine's default files first, since the Show routines take from them what the entity lacks;
 * each display test then builds a LeadFrame, passes its form and a record to ShowProfileLeads or
 * ShowShapeLeads, and reads the controls back as text, choice and visibility. The default arc
 * angles are checked directly, without a form.
 */
#include <gtest/gtest.h>

#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/LeadControls.h"

using testsupport::WriteTextFile;

namespace {

// A tooling dialog's lead frame with the controls the lead routines fill.
// Each option array lies in its own frame, so the arrays are exclusive
// only within themselves.
struct LeadFrame {
  // A shape form gets lead kinds 0 and 1 and a single length box without an index. A profile form
  // gets kinds 0 to 3, box 1 for the length and box 2 for the angle, and an arc frame with a
  // radius and two side options.
  explicit LeadFrame(bool shape) : form(shape ? "CircTol" : "LineTol") {
    for (const char* side : {"In", "Out"}) {
      const std::string s = side;
      auto& kinds = form.Add<platform::Frame>("Lead" + s + "Kinds");
      for (int k = 0; k <= (shape ? 1 : 3); ++k) kinds.Add<platform::OptionButton>("Lead" + s + "Option", k);
      auto& line = form.Add<platform::Frame>("Line" + s + "Frame");
      if (shape) {
        line.Add<platform::TextBox>("Line" + s + "Box");
        continue;
      }
      line.Add<platform::TextBox>("Line" + s + "Box", 1);
      line.Add<platform::TextBox>("Line" + s + "Box", 2);
      auto& arc = form.Add<platform::Frame>("Arc" + s + "Frame");
      arc.Add<platform::TextBox>("Arc" + s + "Box");
      arc.Add<platform::OptionButton>("Arc" + s + "Option", 1);
      arc.Add<platform::OptionButton>("Arc" + s + "Option", 2);
    }
  }
  std::string Text(const std::string& name, int index = -1) { return form.Find(name, index)->Text(); }
  bool Chosen(const std::string& name, int index) { return form.Get<platform::OptionButton>(name, index)->Value(); }
  bool Shown(const std::string& name) { return form.Find(name)->Visible(); }

  platform::Form form;
};

class LeadControls : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.MachineFilePrefix = s.Dir() + "Mach.";
    // Profile defaults: lead-in 5 long, radius 2; lead-out 3 long, radius 2.
    WriteTextFile(s.folder.path() / "Mach.pld", "5,2,1\r\n3,2,0\r\n******\r\n");
    // Shape defaults of 6 and 8 differ from the profile's 5 and 3, so a value taken from the wrong
    // file shows up in the tests.
    WriteTextFile(s.folder.path() / "Mach.sld", "6,1,1\r\n8,1,0\r\n******\r\n");
  }
  worktest::WorkSession s;
};

core::EntityRecord Line(float angle, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Params[10] = angle;
  r.CompSide = side;
  return r;
}

TEST_F(LeadControls, ALineWithoutLeadsShowsTheDefaults) {
  LeadFrame f(false);
  ShowProfileLeads(f.form, Line(30, 1));
  EXPECT_EQ(f.Text("LineInBox", 1), "5");
  // The lead-in angle is the line's direction turned round, 30 + 180 = 210; the lead-out keeps the
  // direction, 30.
  EXPECT_EQ(f.Text("LineInBox", 2), "210");
  EXPECT_EQ(f.Text("LineOutBox", 1), "3");
  EXPECT_EQ(f.Text("LineOutBox", 2), "30");
  EXPECT_EQ(f.Text("ArcInBox"), "2");
  EXPECT_TRUE(f.Chosen("ArcInOption", 2));
  EXPECT_TRUE(f.Chosen("ArcOutOption", 2));
  // The entity's own kind, 0 here, decides which option is chosen and which frame shows. The
  // file's lead-in kind of 1 does not count; the file only fills the boxes.
  EXPECT_FALSE(f.Shown("LineInFrame"));
  EXPECT_FALSE(f.Shown("ArcOutFrame"));
  EXPECT_TRUE(f.Chosen("LeadInOption", 0));
  EXPECT_TRUE(f.Chosen("LeadOutOption", 0));
}

TEST_F(LeadControls, TheEntitysOwnLeadsWinInTheBoxesOfTheirKind) {
  LeadFrame f(false);
  auto line = Line(0, 1);
  line.LeadIn = {-2, 4, 0, 0};  // arc to the left, radius 4
  line.LeadOut = {1, 7.5f, 45, 0};
  ShowProfileLeads(f.form, line);
  EXPECT_TRUE(f.Chosen("ArcInOption", 1));  // the sign beats the right-hand default
  EXPECT_EQ(f.Text("ArcInBox"), "4");
  EXPECT_TRUE(f.Shown("ArcInFrame"));
  // The kind is the number without its sign: -2 chooses option 2, and the minus only picks the
  // arc's side.
  EXPECT_TRUE(f.Chosen("LeadInOption", 2));
  EXPECT_EQ(f.Text("LineInBox", 1), "5");  // the line boxes keep the defaults
  EXPECT_EQ(f.Text("LineOutBox", 1), "7.5");
  EXPECT_EQ(f.Text("LineOutBox", 2), "45");
  EXPECT_TRUE(f.Shown("LineOutFrame"));
  EXPECT_TRUE(f.Chosen("LeadOutOption", 1));
}

TEST_F(LeadControls, InchDisplayConvertsLengthsButNotAngles) {
  Machine.InchUnits = -1;
  LeadFrame f(false);
  auto line = Line(0, 1);
  line.LeadOut = {1, 10, 45, 0};
  ShowProfileLeads(f.form, line);
  // 5 / 25.4 = 0.19685, shown to four decimals.
  EXPECT_EQ(f.Text("LineInBox", 1), "0.1969");
  EXPECT_EQ(f.Text("LineOutBox", 1), "0.3937");
  EXPECT_EQ(f.Text("LineOutBox", 2), "45");
}

TEST_F(LeadControls, OtherTypesLeaveTheControlsAlone) {
  LeadFrame f(false);
  f.form.Find("LineInBox", 1)->SetText("untouched");
  auto punch = Line(0, 1);
  punch.Type = core::TypePunch;
  ShowProfileLeads(f.form, punch);
  punch.Type = core::TypeCircle;
  ShowProfileLeads(f.form, punch);
  EXPECT_EQ(f.Text("LineInBox", 1), "untouched");
}

TEST_F(LeadControls, DefaultArcLeadAngles) {
  struct Case {
    float start, sweep;
    double in, out;
  } cases[] = {{0, 90, 270, 180}, {0, -90, 90, 180}, {30, 60, 300, 180}, {350, 20, 260, 100}};
  // The lead-in is square to the start angle, the lead-out to the end angle, on sides set by the
  // sweep's sign, and both are brought into one turn. For start 350 and sweep 20: in 350 - 90 =
  // 260, out 370 + 90 = 460, which is 100. A negative sweep swaps the signs: 0 and -90 give in 90
  // and out -180, which is 180.
  for (const auto& c : cases) {
    core::EntityRecord arc;
    core::ClearEntity(arc);
    arc.Type = core::TypeArcProfile;
    arc.Params[10] = c.start;
    arc.Params[11] = c.sweep;
    workfiles::DefaultLeadAngles a;
    ASSERT_TRUE(workfiles::ProfileLeadAngles(arc, a));
    EXPECT_DOUBLE_EQ(a.In, c.in) << c.start << " " << c.sweep;
    EXPECT_DOUBLE_EQ(a.Out, c.out) << c.start << " " << c.sweep;
  }
}

TEST_F(LeadControls, ShapeLeadsShowTheLineLengthOfTheEntityOrTheDefault) {
  LeadFrame f(true);
  core::EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  // The circle has its own lead-in only, so 3 replaces the default 6, while the lead-out box falls
  // back to 8 with kind 0 still chosen.
  circle.LeadIn = {1, 3, 0, 0};
  ShowShapeLeads(f.form, circle);
  EXPECT_EQ(f.Text("LineInBox"), "3");
  EXPECT_EQ(f.Text("LineOutBox"), "8");
  EXPECT_TRUE(f.Chosen("LeadInOption", 1));
  EXPECT_TRUE(f.Chosen("LeadOutOption", 0));
}

}  // namespace

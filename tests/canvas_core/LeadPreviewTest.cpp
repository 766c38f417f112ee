/*
 * Drives PreviewLeads with a form built in memory and a recorder in place of the canvas, so the
 * tests can compare the dialog's texts and the resulting draw calls. The fixture resets the lead
 * state, sets up a machine and its default tools, and writes the defaults file before a test runs.
 * The last pick and the last preview stay in the global Leads between calls. Several tests
 * therefore call PreviewLeads twice, and whether Leads.Reset comes in between decides what they
 * prove.
 */
#include <gtest/gtest.h>

#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/LeadDefaults.h"
#include "canvas_core/LeadPreview.h"
#include "workfiles/SessionState.h"

using testsupport::WriteTextFile;

namespace {

// The lead editing dialog's controls.
struct LeadDialog {
  LeadDialog() {
    // One pattern builds both halves: "In" yields LeadInKinds, LeadInOption 0 to 3, LineInFrame,
    // LineInBox 1 and 2, ArcInFrame and ArcInBox.
    for (const std::string s : {"In", "Out"}) {
      auto& kinds = form.Add<platform::Frame>("Lead" + s + "Kinds");
      for (int k = 0; k <= 3; ++k) kinds.Add<platform::OptionButton>("Lead" + s + "Option", k);
      auto& line = form.Add<platform::Frame>("Line" + s + "Frame");
      line.Add<platform::TextBox>("Line" + s + "Box", 1);
      line.Add<platform::TextBox>("Line" + s + "Box", 2);
      form.Add<platform::Frame>("Arc" + s + "Frame").Add<platform::TextBox>("Arc" + s + "Box");
    }
    auto& pierce = form.Add<platform::Frame>("PierceFrame");
    pierce.Add<platform::Label>("PierceLabel");
    pierce.Add<platform::CheckBox>("PierceCheck");
    form.Add<platform::CommandButton>("LeadOk");
  }
  void Set(const std::string& name, int index, const std::string& text) { form.Find(name, index)->SetText(text); }
  // An index of -1 addresses a control added without one, such as PierceLabel. The name has to be
  // among those the constructor adds, as the result of Find is dereferenced at once.
  std::string Text(const std::string& name, int index = -1) { return form.Find(name, index)->Text(); }
  void ChooseIn(int k) { form.Get<platform::OptionButton>("LeadInOption", k)->SetValue(true); }
  void ChooseOut(int k) { form.Get<platform::OptionButton>("LeadOutOption", k)->SetValue(true); }

  platform::Form form{"LeadForm"};
};

class LeadPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    Leads.Reset();
    // The prefix ends in a dot, so the suffix qld completes it to the name of the defaults file
    // written below.
    Machine.MachineFilePrefix = s.Dir() + "Mach.";
    Machine.Quadrant = 1;
    Machine.PunchMachine = -1;
    // A pierce is drawn only with a tooled default tool; one test sets this to 0 to have the
    // pierce left out.
    Material.DefaultPierceTool.Tooled = -1;
    Material.DefaultPierceTool.Letter = "A";
    Material.DefaultPierceTool.Sizes[1] = 5;
    Material.DefaultPierceTool.StationType = 10;
    Material.DefaultProfileTool.Tooled = -1;
    Material.DefaultProfileTool.Letter = "P";
    Material.DefaultProfileTool.StationType = 1;
    // Lead editing defaults: a 6 mm line lead-in, a 4 mm line lead-out, pierce.
    WriteTextFile(s.folder.path() / "Mach.qld", "6,2,1\r\n4,2,1\r\n-1\r\n******\r\n");
    // Records the calls in order instead of drawing, which lets a test compare what was drawn,
    // where and in which mode.
    ToolingSession.Links.DrawEntity = [this](CanvasWindow w, std::int32_t, const core::EntityRecord& r, std::int16_t mode) {
      draws.push_back({w, r.Type, mode});
    };
  }
  // The recorder holds a pointer to this fixture, while ToolingSession lives on after it, so the
  // link has to go before the fixture does.
  void TearDown() override { ToolingSession.Links = WindowLinks{}; }

  // A horizontal line from (0, 0) to (100, 0) with its middle in Points[2]. UpdateEntity comes
  // last because it works on the fields set before it.
  core::EntityRecord Line(std::int16_t side) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeLineProfile;
    r.Name = "Line Profile";
    r.Points[1] = {0, 0};
    r.Points[2] = {50, 0};
    r.Points[3] = {100, 0};
    r.Params[1] = 100;
    r.Params[10] = 0;
    r.CompSide = side;
    core::UpdateEntity(r);
    return r;
  }

  struct Draw {
    CanvasWindow window;
    std::int16_t type, mode;
    bool operator==(const Draw&) const = default;
  };
  worktest::WorkSession s;
  LeadDialog d;
  std::vector<Draw> draws;
};

// A cleared entity with pick 0 stands for the dialog's load. The leading 6 and 4 of the file's
// first two lines reach the first box of each side, while LeadOk stays disabled and X stays at
// -999, since no point has been picked.
TEST_F(LeadPreview, TheLoadFillsTheDialogFromTheDefaultsAndDrawsNothing) {
  core::EntityRecord none;
  core::ClearEntity(none);
  PreviewLeads(d.form, none, 0, 0);
  EXPECT_EQ(d.Text("LineInBox", 1), "6");
  EXPECT_EQ(d.Text("LineInBox", 2), "0");
  EXPECT_EQ(d.Text("LineOutBox", 1), "4");
  EXPECT_TRUE(d.form.Get<platform::OptionButton>("LeadInOption", 1)->Value());
  EXPECT_TRUE(d.form.Find("PierceFrame")->Visible());
  EXPECT_EQ(d.form.Get<platform::CheckBox>("PierceCheck")->Value(), 1);
  EXPECT_EQ(Command.CurrentEntity.Pierce, Material.DefaultPierceTool);
  EXPECT_FALSE(d.form.Find("LeadOk")->Enabled());
  EXPECT_FLOAT_EQ(Leads.LeadPreviewPoint.X, -999.0f);
  EXPECT_TRUE(draws.empty());
}

TEST_F(LeadPreview, TheLoadOnAMachineWithoutPunching) {
  // The defaults file still asks for a pierce, so the cleared check box must come from this
  // setting alone.
  Machine.PunchMachine = 0;
  core::EntityRecord none;
  core::ClearEntity(none);
  PreviewLeads(d.form, none, 0, 0);
  EXPECT_FALSE(d.form.Find("PierceFrame")->Visible());
  EXPECT_EQ(d.Text("PierceLabel"), "");
  EXPECT_EQ(d.form.Get<platform::CheckBox>("PierceCheck")->Value(), 0);
  EXPECT_FALSE(d.form.Find("LeadOk")->Enabled());
}

TEST_F(LeadPreview, DefaultAnglesOfALine) {
  struct Case {
    std::int16_t picked, compensation;
    // The line runs at 0 degrees. At its middle the lead stands square to it, at 270, with or
    // without compensation. At its start the lead slants at 315 without compensation and runs
    // straight back at 180 with it.
    const char* angle;
  } cases[] = {{1, 0, "315"}, {2, 0, "270"}, {1, 1, "180"}, {2, 1, "270"}};
  for (const auto& c : cases) {
    // Forgets the previous pick, so each case gets its default angle worked out anew.
    Leads.Reset();
    PreviewLeads(d.form, Line(1), c.picked, c.compensation);
    EXPECT_EQ(d.Text("LineInBox", 2), c.angle) << c.picked << "/" << c.compensation;
    EXPECT_EQ(d.Text("LineOutBox", 2), c.angle) << c.picked << "/" << c.compensation;
    EXPECT_TRUE(d.form.Find("LeadOk")->Enabled());
  }
}

TEST_F(LeadPreview, DefaultAnglesOfAnArcPointRadially) {
  core::EntityRecord arc;
  core::ClearEntity(arc);
  arc.Type = core::TypeArcProfile;
  arc.Points[1] = {10, 0};
  // Halfway along the quarter circle of radius 10: 10 * cos 45 = 7.0710678 for both coordinates.
  arc.Points[2] = {7.0710678f, 7.0710678f};
  arc.Points[4] = {0, 0};
  arc.Params[10] = 0;
  arc.Params[11] = 90;
  arc.CompSide = 1;
  PreviewLeads(d.form, arc, 1, 0);
  EXPECT_EQ(d.Text("LineInBox", 2), "0");
  arc.CompSide = -1;
  // The next call picks point 1 again. Without the reset it could count as the same pick and keep
  // the angle already in the box.
  Leads.Reset();
  PreviewLeads(d.form, arc, 1, 0);
  EXPECT_EQ(d.Text("LineInBox", 2), "180");
  Leads.Reset();
  PreviewLeads(d.form, arc, 2, 0);  // the middle, at 45 degrees
  // The middle lies at 45 degrees, and side -1 points to the centre: 45 + 180 = 225.
  EXPECT_EQ(d.Text("LineInBox", 2), "225");
}

TEST_F(LeadPreview, TheSamePickAgainKeepsTheTypedAngles) {
  d.ChooseIn(1);
  d.ChooseOut(1);
  d.Set("LineInBox", 1, "5");
  d.Set("LineOutBox", 1, "5");
  PreviewLeads(d.form, Line(1), 1, 0);
  EXPECT_EQ(d.Text("LineInBox", 2), "315");
  // Stands for the user's typing over the default 315. The repeated pick must leave 300 alone, and
  // only the move to point 2 brings back a default.
  d.Set("LineInBox", 2, "300");
  PreviewLeads(d.form, Line(1), 1, 0);
  EXPECT_EQ(d.Text("LineInBox", 2), "300");
  PreviewLeads(d.form, Line(1), 2, 0);  // another point: the default again
  EXPECT_EQ(d.Text("LineInBox", 2), "270");
}

TEST_F(LeadPreview, LeadsAndPierceAreDrawnOnTheToolingCanvasAndErasedNextTime) {
  d.ChooseIn(1);
  d.ChooseOut(1);
  d.Set("LineInBox", 1, "5");
  d.Set("LineOutBox", 1, "3");
  d.form.Get<platform::CheckBox>("PierceCheck")->SetValue(1);
  PreviewLeads(d.form, Line(1), 1, 0);
  // The pierce, type 210, comes before the two line leads, type 120. Mode 1 draws and mode 0
  // erases, as the second call below shows.
  const std::vector<Draw> first{{CanvasWindow::Tooling, 210, 1}, {CanvasWindow::Tooling, 120, 1},
                                {CanvasWindow::Tooling, 120, 1}};
  EXPECT_EQ(draws, first);
  EXPECT_EQ(Leads.LeadPreviewPierce.Type, 210);
  // The pierce stands at the outer end of the lead-in.
  EXPECT_NE(Leads.LeadPreviewPierce.Points[4], (core::PointXY{0, 0}));
  draws.clear();
  PreviewLeads(d.form, Line(1), 1, 0);
  // Erasing comes first and in the same order as the drawing. Just the first three calls are
  // compared, so whatever follows them is left open.
  EXPECT_EQ(std::vector<Draw>(draws.begin(), draws.begin() + 3),
            (std::vector<Draw>{{CanvasWindow::Tooling, 210, 0}, {CanvasWindow::Tooling, 120, 0},
                               {CanvasWindow::Tooling, 120, 0}}));
}

TEST_F(LeadPreview, TooSmallLeadsAndAnUntooledPierceAreLeftOut) {
  // Each part fails for its own reason: the arc lead-in is only 0.01 in size, the line lead-out
  // has length 0, and the pierce is ticked but its tool is not tooled.
  d.ChooseIn(2);
  d.Set("ArcInBox", -1, "0.01");
  d.ChooseOut(1);
  d.Set("LineOutBox", 1, "0");
  d.form.Get<platform::CheckBox>("PierceCheck")->SetValue(1);
  Material.DefaultPierceTool.Tooled = 0;
  PreviewLeads(d.form, Line(1), 1, 0);
  EXPECT_NE(Leads.LeadPreviewIn.Type, 130);
  EXPECT_NE(Leads.LeadPreviewOut.Type, 120);
  EXPECT_NE(Leads.LeadPreviewPierce.Type, 210);
  EXPECT_TRUE(draws.empty());
  // The picked point is recorded even when nothing is drawn; after a mere load X would be -999.
  EXPECT_FLOAT_EQ(Leads.LeadPreviewPoint.X, 0.0f);
}

}  // namespace

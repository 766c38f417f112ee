// The lead chain rebuild on the tooling drawing and the lead dialog that
// runs it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineFixture.h"
#include "NoRoomForTheChange.h"
#include "canvas/CanvasMouse.h"
#include "canvas_core/LeadPreview.h"
#include "core/LeadGeometry.h"
#include "machine/LeadChain.h"
#include "machine/MachineForms.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/RepositionRange.h"

using machinetest::MachineTest;

namespace {

core::LeadBlock LineLead(float length, float angle) {
  core::LeadBlock lead;
  lead.Kind = 1;
  lead.Length = length;
  lead.Angle = angle;
  return lead;
}

core::ToolingBlock PierceTool() {
  core::ToolingBlock tool;
  tool.Tooled = -1;
  tool.Letter = "A";
  tool.Sizes[1] = 5.0f;
  tool.StationNumber = 3;
  return tool;
}

class LeadChains : public MachineTest {
 protected:
  LeadChains() {
    Material.DefaultProfileTool.Tooled = -1;
    Material.DefaultProfileTool.Letter = "P";
  }
  static core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side = 0) {
    core::EntityRecord r = canvastest::Line(x1, y1, x2, y2, side);
    core::UpdateEntity(r);
    return r;
  }
  static std::vector<core::PointXY> Starts() {
    std::vector<core::PointXY> starts;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) starts.push_back(ToolingRecord(n).Points[1]);
    return starts;
  }
};

}  // namespace

TEST_F(LeadChains, AClosedSquarePickedAtItsThirdLine) {
  AddTooling(Line(0, 0, 100, 0, 1));
  AddTooling(Line(100, 0, 100, 100, -1));
  core::EntityRecord third = Line(100, 100, 0, 100, 1);
  third.Params[3] = 2.0f;  // a micro-tag the chain takes off
  third.LeadOut = LineLead(4, 0);
  AddTooling(third);
  AddTooling(Line(0, 100, 0, 0, 1));
  ASSERT_TRUE(RebuildLeadChain(ToolingSession, 4, LineLead(3, 45), core::LeadBlock{}, core::ToolingBlock{}, false));
  EXPECT_EQ(ToolingSession.RecordCount, 5);
  EXPECT_EQ(ToolingRecord(1).RecordCount, 5);
  EXPECT_EQ(Starts(), (std::vector<core::PointXY>{{100, 100}, {0, 100}, {0, 0}, {100, 0}}));
  for (std::int32_t n = 2; n <= 5; ++n) {
    const core::EntityRecord r = ToolingRecord(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(r.CompSide, 1);  // the picked line's side for all
    EXPECT_LT(r.StatusCode, 1000);
    EXPECT_FLOAT_EQ(r.Params[3], 0.0f);
    EXPECT_EQ(r.Tool.Letter.Str(), "P");
    EXPECT_EQ(r.LeadIn, n == 2 ? LineLead(3, 45) : core::LeadBlock{});
    EXPECT_EQ(r.LeadOut, core::LeadBlock{});
  }
}

TEST_F(LeadChains, AMemberRunningTheOtherWayIsTurnedRound) {
  AddTooling(Line(0, 0, 50, 0, -1));
  core::EntityRecord arc = testsupport::ArcRecord(50, 25, 25, 90, -180, 1);  // ends at the line's end
  core::UpdateEntity(arc);
  ASSERT_NEAR(arc.Points[3].X, 50.0, 1e-3);
  ASSERT_NEAR(arc.Points[3].Y, 0.0, 1e-3);
  arc.Params[8] = 1.5f;  // an arc keeps its tags
  AddTooling(arc);
  ASSERT_TRUE(RebuildLeadChain(ToolingSession, 2, core::LeadBlock{}, LineLead(2, 90), core::ToolingBlock{}, false));
  const core::EntityRecord turned = ToolingRecord(3);
  EXPECT_EQ(turned.Type, core::TypeArcProfile);
  EXPECT_FLOAT_EQ(turned.Params[11], 180.0f);
  EXPECT_NEAR(turned.Points[1].Y, 0.0, 1e-3);
  EXPECT_EQ(turned.CompSide, core::ConvertArcSide(-1, turned.Params[11]));
  EXPECT_FLOAT_EQ(turned.Params[9], 1.5f);  // swapped with the turn
  EXPECT_EQ(turned.LeadOut, LineLead(2, 90));
}

TEST_F(LeadChains, TheFirstConnectedProfileInSearchOrderIsTaken) {
  AddTooling(Line(50, 50, 60, 50));    // C: starts at P, before A in the file
  AddTooling(Line(0, 0, 50, 50));      // A: ends at P
  AddTooling(canvastest::Punch(5, 5));
  AddTooling(Line(50, 50, 50, 90));    // B: starts at P, first after A
  ASSERT_TRUE(RebuildLeadChain(ToolingSession, 3, core::LeadBlock{}, core::LeadBlock{}, core::ToolingBlock{}, false));
  // C stays in front (before A, not in the chain); A then B; the punch after.
  EXPECT_EQ(Starts(), (std::vector<core::PointXY>{{50, 50}, {0, 0}, {50, 50}, {5, 5}}));
  EXPECT_FLOAT_EQ(ToolingRecord(4).Points[3].Y, 90.0f);
}

TEST_F(LeadChains, APiercePunchStandsBeforeTheChainAtTheLeadInStart) {
  AddTooling(canvastest::Punch(1, 1));
  AddTooling(Line(10, 10, 60, 10, 1));
  ASSERT_TRUE(RebuildLeadChain(ToolingSession, 3, LineLead(5, 90), core::LeadBlock{}, PierceTool(), true));
  EXPECT_EQ(ToolingSession.RecordCount, 4);
  const core::EntityRecord punch = ToolingRecord(3);
  EXPECT_EQ(punch.Type, core::TypePunch);
  EXPECT_EQ(punch.Name.Trimmed(), "Punch");
  EXPECT_EQ(punch.Tool, PierceTool());
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, length = 0, angle = 0;
  core::ProfileLeadLine(1, ToolingRecord(4), x1, y1, x2, y2, length, angle);
  EXPECT_FLOAT_EQ(punch.Points[4].X, static_cast<float>(x1));
  EXPECT_FLOAT_EQ(punch.Points[4].Y, static_cast<float>(y1));
  // Not a profile: nothing is written.
  EXPECT_FALSE(RebuildLeadChain(ToolingSession, 2, LineLead(5, 90), core::LeadBlock{}, PierceTool(), true));
  EXPECT_EQ(ToolingSession.RecordCount, 4);
}

TEST_F(LeadChains, TheLeadDialogGathersThePickedProfileInOneUndoStep) {
  AddTooling(Line(0, 0, 100, 0, 1));
  AddTooling(Line(100, 0, 100, 100, 1));
  ToolingSession.WindowOpen = -1;
  ShowLeadForm();
  platform::Form& form = LeadDialogForm();
  ASSERT_TRUE(form.Loaded());
  EXPECT_EQ(ToolingSession.CommandCode, kCommandLeadPick);
  EXPECT_FALSE(Get<platform::CommandButton>(form, "LeadOk").Enabled());
  // Ok before a pick only beeps.
  Get<platform::CommandButton>(form, "LeadOk").SetEnabled(true);
  Press(form, "LeadOk");
  EXPECT_TRUE(form.Loaded());
  // What the tooling canvas's pick does: the second line at its start.
  LeadPick.ToolingLeadRecord = 3;
  LeadPick.ToolingLeadEnd = 1;
  PreviewLeads(form, ToolingRecord(3), 1, 0);
  Get<platform::OptionButton>(form, "LeadInOption", 1).SetValue(true);
  Type(Get<platform::TextBox>(form, "LineInBox", 1), "3");
  Type(Get<platform::TextBox>(form, "LineInBox", 2), "45");
  Get<platform::OptionButton>(form, "LeadOutOption", 2).SetValue(true);
  Type(Get<platform::TextBox>(form, "ArcOutBox"), "-1");
  Press(form, "LeadOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Lead Length !"});
  Type(Get<platform::TextBox>(form, "ArcOutBox"), "2");
  // With no room for the undo step the chain is taken back, "Disk Error !"
  // is said once and the dialog stays with what was typed.
  std::vector<core::EntityRecord> before;
  for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) before.push_back(ToolingRecord(n));
  {
    testsupport::NoRoomForTheChange full;
    Press(form, "LeadOk");
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Lead Length !", "Disk Error !"}));
  ASSERT_TRUE(form.Loaded());
  EXPECT_EQ(Get<platform::TextBox>(form, "ArcOutBox").Text(), "2");
  std::vector<core::EntityRecord> after;
  for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) after.push_back(ToolingRecord(n));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(ToolingCheckpointTaken());
  Press(form, "LeadOk");
  ASSERT_FALSE(form.Loaded());
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  EXPECT_TRUE(ToolingCheckpointTaken());
  // Nothing runs on from the picked line: it is a chain of its own, with
  // both leads, after the line before it.
  EXPECT_EQ(Starts(), (std::vector<core::PointXY>{{0, 0}, {100, 0}}));
  EXPECT_EQ(ToolingRecord(2).LeadIn, core::LeadBlock{});
  EXPECT_EQ(ToolingRecord(3).LeadIn, LineLead(3, 45));
  core::LeadBlock arcOut;
  arcOut.Kind = 2;  // right side: the positive kind
  arcOut.Length = 2.0f;
  EXPECT_EQ(ToolingRecord(3).LeadOut, arcOut);
  // The choice is remembered in the dialog's defaults file.
  LeadDefaults read;
  ReadLeadDefaults(read, kLeadFormLeads);
  EXPECT_EQ(read.InKind, 1);
  EXPECT_FLOAT_EQ(read.InValues[1], 3.0f);
  EXPECT_EQ(read.OutKind, 2);
  EXPECT_FLOAT_EQ(read.OutValues[2], 2.0f);
}

TEST_F(LeadChains, AClickOnTheToolingCanvasPicksTheNearerLeadEndOfAProfile) {
  AddTooling(Line(0, 0, 100, 0, 1));
  AddTooling(Line(100, 0, 100, 100, 1));
  ToolingSession.WindowOpen = -1;
  ShowLeadForm();
  platform::Form& form = LeadDialogForm();
  ASSERT_TRUE(form.Loaded());
  ASSERT_EQ(ToolingSession.CommandCode, kCommandLeadPick);
  // Near the second line's start.
  double x = 101, y = 2;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(LeadPick.ToolingLeadRecord, 3);
  EXPECT_EQ(LeadPick.ToolingLeadEnd, 1);
  EXPECT_EQ(ToolingSession.StepPoints[1].Set, -1);
  EXPECT_FLOAT_EQ(ToolingSession.StepPoints[1].X, 100.0f);
  EXPECT_FLOAT_EQ(ToolingSession.StepPoints[1].Y, 0.0f);
  // Nearer the first line's middle: the marker moves there.
  x = 48;
  y = 1;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(LeadPick.ToolingLeadRecord, 2);
  EXPECT_EQ(LeadPick.ToolingLeadEnd, 2);
  EXPECT_FLOAT_EQ(ToolingSession.StepPoints[1].X, 50.0f);
  // Far from every profile: the pick stays.
  x = 400;
  y = 250;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(LeadPick.ToolingLeadRecord, 2);
  // The main canvas's click does not pick on the tooling drawing.
  x = 101;
  y = 2;
  CanvasMouseUp(MainSession, 1, 0, x, y);
  EXPECT_EQ(LeadPick.ToolingLeadRecord, 2);
  Press(form, "LeadCncl");
  EXPECT_FALSE(form.Loaded());
}

// Leads built as entity records of their own.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/LeadEntity.h"

namespace derived_test {
namespace {

class LeadEntityTest : public DerivedDataTest {
 protected:
  // Runs UpdateEntity before returning, so BuildLeadEntity starts from a profile whose derived
  // fields are already filled. The line goes from (0, 0) to (100, 0), which puts the lead-in joint
  // at x = 0 and the lead-out joint at x = 100.
  static EntityRecord Profile() {
    EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
    SetTool(r.Tool, "P", 0, 0, 0, 0, /*stationType=*/1);
    r.CompSide = -1;
    core::UpdateEntity(r);
    return r;
  }
};

TEST_F(LeadEntityTest, StraightLeadInBecomesALineProfile) {
  EntityRecord profile = Profile();
  profile.LeadIn.Kind = 1;
  profile.LeadIn.Length = 5;
  profile.LeadIn.Angle = 270;
  EntityRecord lead;
  core::BuildLeadEntity(1, profile, lead);
  EXPECT_EQ(lead.Type, core::TypeLineProfile);
  EXPECT_TRUE(lead.Name == "Line Profile");
  // The angle points from the joint outwards, so 5 at 270 puts the far end at (0, -5). The lead is
  // travelled from there to the joint, which is why Params[10] is 90 and not 270.
  ExpectPoint(lead.Points[1], 0, -5, 0, "start");
  ExpectPoint(lead.Points[3], 0, 0, 0, "end");
  ExpectPoint(lead.Points[2], 0, -2.5, 0, "derived midpoint");
  EXPECT_EQ(lead.Params[1], 5.0f);
  EXPECT_EQ(lead.Params[10], 90.0f);
  EXPECT_EQ(lead.IntParams[8], 1);
  EXPECT_EQ(lead.CompSide, -1);
  EXPECT_TRUE(lead.Tool == profile.Tool);
}

TEST_F(LeadEntityTest, ArcLeadOutBecomesAnArcProfileWithTheMachineFunction) {
  EntityRecord profile = Profile();
  profile.LeadOut.Kind = 3;
  profile.LeadOut.Length = 5;
  profile.MachFunction = 1;  // program stop
  profile.FunctionTime = 2;
  EntityRecord lead;
  core::BuildLeadEntity(2, profile, lead);
  EXPECT_EQ(lead.Type, core::TypeArcProfile);
  EXPECT_TRUE(lead.Name == "Arc Profile");
  // Kind 3 is a half circle whose centre lies right of the +X travel, 5 below the joint (100, 0).
  // Starting at 90 degrees and sweeping -180, it ends at (100, -10).
  ExpectPoint(lead.Points[4], 100, -5, 0, "centre");
  EXPECT_EQ(lead.Params[1], 5.0f);
  EXPECT_EQ(lead.Params[10], 90.0f);
  EXPECT_EQ(lead.Params[11], -180.0f);
  ExpectPoint(lead.Points[1], 100, 0, 1e-6, "derived start");
  ExpectPoint(lead.Points[3], 100, -10, 1e-6, "derived end");
  EXPECT_EQ(lead.IntParams[8], 2);
  EXPECT_EQ(lead.MachFunction, 1);
  EXPECT_EQ(lead.FunctionTime, 2.0f);
  // Side of travel -1 turned into the arc's stored form for a clockwise arc.
  EXPECT_EQ(lead.CompSide, core::ConvertArcSide(-1, -180));
}

TEST_F(LeadEntityTest, LeadInDoesNotTakeTheMachineFunction) {
  EntityRecord profile = Profile();
  profile.LeadIn.Kind = 2;
  profile.LeadIn.Length = 5;
  profile.MachFunction = 1;
  EntityRecord lead;
  core::BuildLeadEntity(1, profile, lead);
  EXPECT_EQ(lead.Type, core::TypeArcProfile);
  // The profile carries function 1, yet the lead-in record must hold 0; in the case above the
  // lead-out took it over.
  EXPECT_EQ(lead.MachFunction, 0);
}

TEST_F(LeadEntityTest, NoLeadGivesAClearedRecordWithTheTool) {
  const EntityRecord profile = Profile();
  // Starts as a copy of the profile so that any field BuildLeadEntity failed to reset would show
  // up in the comparison with the cleared record.
  EntityRecord lead = profile;
  core::BuildLeadEntity(1, profile, lead);
  EntityRecord expected;
  core::ClearEntity(expected);
  core::CopyToolingBlock(profile.Tool, expected.Tool);
  core::UpdateEntity(expected);
  EXPECT_TRUE(lead == expected);
  EXPECT_EQ(lead.Type, 0);
  EXPECT_TRUE(lead.Tool.Letter == "P");
}

}  // namespace
}  // namespace derived_test

// The bend allowance tables and the lists of the bend line dialog.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "BendFixture.h"
#include "bends/BendTable.h"
#include "platform/Controls.h"
#include "platform/Form.h"

using bendtest::BendTest;

namespace {

// Half is 0 for the plain allowance and -1 for half of it plus the record's offset.
struct LookUpCase {
  const char* Why;
  const char* Material;
  float Die;
  float Angle;
  std::int16_t Half;
  float Expected;
};

}  // namespace

TEST_F(BendTest, LookUpBendAllowanceReadsTheFirstInUseRecordOfTheDieAtTheNearestStep) {
  const LookUpCase cases[] = {
      {"90 degrees is step 18", "Steel", 2.0f, 90.0f, 0, 3.2f},
      {"a negative angle looks up its absolute value", "Steel", 2.0f, -90.0f, 0, 3.2f},
      {"2.4 is step 0", "Steel", 2.0f, 2.4f, 0, 100.0f},
      {"2.5 is half a step: to the even step 0", "Steel", 2.0f, 2.5f, 0, 100.0f},
      {"2.6 is step 1", "Steel", 2.0f, 2.6f, 0, 101.0f},
      {"7.5 goes to the even step 2", "Steel", 2.0f, 7.5f, 0, 102.0f},
      {"92.5 goes to step 18", "Steel", 2.0f, 92.5f, 0, 3.2f},
      {"97.5 goes to step 20", "Steel", 2.0f, 97.5f, 0, 120.0f},
      {"180 is the last step", "Steel", 2.0f, 180.0f, 0, 136.0f},
      {"above 180 there is none", "Steel", 2.0f, 180.5f, 0, 0.0f},
      {"an angle of 0 has none", "Steel", 2.0f, 0.0f, 0, 0.0f},
      {"an angle that is not a number has none", "Steel", 2.0f, std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},
      {"nor has its half plus offset", "Steel", 2.0f, -std::numeric_limits<float>::quiet_NaN(), -1, 0.0f},
      {"an infinite angle has none", "Steel", 2.0f, std::numeric_limits<float>::infinity(), 0, 0.0f},
      {"nor a negative infinite one", "Steel", 2.0f, -std::numeric_limits<float>::infinity(), 0, 0.0f},
      {"half plus offset: 3.2 / 2 + 0.4", "Steel", 2.0f, 90.0f, -1, 2.0f},
      {"die 1.0: its own record", "Steel", 1.0f, 45.0f, 0, 2.0f},
      {"a die no record carries", "Steel", 3.0f, 90.0f, 0, 0.0f},
      {"a material without a table", "Brass", 2.0f, 90.0f, 0, 0.0f},
      {"a name that leaves the material folder", "../Steel", 2.0f, 90.0f, 0, 0.0f},
      {"an empty name", "", 2.0f, 90.0f, 0, 0.0f},
  };
  // A table of the same name one folder up is never read.
  WriteBendTable(session.Dir() + "Steel.bnd", bendtest::SteelTable());
  for (const LookUpCase& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_FLOAT_EQ(LookUpBendAllowance(c.Material, c.Die, c.Angle, c.Half), c.Expected);
  }
}

TEST_F(BendTest, TheTableIsReadAnewOnEveryLookUp) {
  EXPECT_FLOAT_EQ(LookUpBendAllowance("Steel", 1.0f, 90.0f, 0), 2.0f);
  // Overwrites the table between two look-ups; a copy kept from the first would still give 2.
  WriteBendTable(Machine.MaterialDir + "Steel.bnd", {bendtest::TableRecord(1.0f, 0.0f, 2.5f)});
  EXPECT_FLOAT_EQ(LookUpBendAllowance("Steel", 1.0f, 90.0f, 0), 2.5f);
}

// A description is padded with spaces to 48 characters, 7 + 41 here, and comes back padded.
// Allowances 36 is the last step, 180 / 5, and the look-up at 180 degrees reads that same entry.
TEST_F(BendTest, ATableRecordHasItsBytesWhereTheBendAllowanceProgramPutsThem) {
  BendTableRecord r = bendtest::TableRecord(1.25f, 0.5f, 0.0f);
  r.Allowances[36] = 7.0f;
  r.Description = "Vee die";
  const std::string path = Machine.MaterialDir + "Alu.bnd";
  ASSERT_TRUE(WriteBendTable(path, {r}));
  ASSERT_EQ(platform::FileSize(path), 210);
  const std::vector<BendTableRecord> back = ReadBendTable("Alu");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].InUse, 1);
  EXPECT_EQ(back[0].Description, "Vee die" + std::string(41, ' '));
  EXPECT_FLOAT_EQ(back[0].DieRadius, 1.25f);
  EXPECT_FLOAT_EQ(back[0].Offset, 0.5f);
  EXPECT_FLOAT_EQ(back[0].Allowances[36], 7.0f);
  EXPECT_FLOAT_EQ(LookUpBendAllowance("Alu", 1.25f, 180.0f, 0), 7.0f);
}

// The list follows the order of the file, not the size of the radius. Of the six records the
// unused one and the second in-use die 2.0 are left out, which leaves four.
TEST_F(BendTest, TheDieListShowsEachRadiusOnceAndKeepsItsValue) {
  platform::Form form("DieTest");
  auto& list = form.Add<platform::ComboBox>("BendList", 1);
  std::vector<BendTableRecord> table = bendtest::SteelTable();
  table.push_back(bendtest::TableRecord(0.127f, 0.0f, 1.1f));
  table.push_back(bendtest::TableRecord(1.5f, 0.0f, 1.2f));
  WriteBendTable(Machine.MaterialDir + "Steel.bnd", table);

  FillDieList(list, "Steel", 2.0f, -1, kSelectWanted);
  ASSERT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.List(0), "1.00");
  EXPECT_EQ(list.List(1), "2.00");  // the first in-use die 2.0 only
  EXPECT_EQ(list.List(2), "0.13");
  EXPECT_EQ(list.List(3), "1.50");
  EXPECT_EQ(list.ListIndex(), 1);
  // The die shown as 0.13 is still 0.127 and finds its record.
  EXPECT_EQ(DieRadiusOfItem(list, 2), 0.127f);
  // The look-up needs the radius behind the item: 0.13 as shown matches no record.
  EXPECT_FLOAT_EQ(LookUpBendAllowance("Steel", DieRadiusOfItem(list, 2), 90.0f, 0), 1.1f);

  // Each fill replaces the items of the one before. A wanted die that is not in the table selects
  // nothing, and a material without a table leaves the list empty.
  FillDieList(list, "Steel", 0.0f, -1, kSelectFirst);
  EXPECT_EQ(list.ListIndex(), 0);
  FillDieList(list, "Steel", 3.0f, -1, kSelectWanted);
  EXPECT_EQ(list.ListIndex(), -1);
  FillDieList(list, "Steel", 2.0f, 0, kSelectNone);  // the wanted die left out
  EXPECT_EQ(list.ListCount(), 3);
  FillDieList(list, "Brass", 0.0f, -1, kSelectFirst);
  EXPECT_EQ(list.ListCount(), 0);
}

// From -180 to 180 in steps of 5 there are 360 / 5 + 1 = 73 angles; with the flag at 0 there are
// 37. A wanted value that is no item, such as 7, selects nothing. The adjust directions are 45
// apart, so 270 is item 270 / 45 = 6 and the list ends at 315.
TEST_F(BendTest, TheAngleListsHoldTheMultiplesOfFiveAndTheEightAdjustDirections) {
  platform::Form form("AngleTest");
  auto& angles = form.Add<platform::ComboBox>("BendList", 2);
  FillBendAngleList(angles, -1, 90.0f, kSelectWanted);
  ASSERT_EQ(angles.ListCount(), 73);
  EXPECT_EQ(angles.List(0), "-180");
  EXPECT_EQ(angles.List(36), "0");
  EXPECT_EQ(angles.List(72), "180");
  EXPECT_EQ(angles.Text(), "90");
  FillBendAngleList(angles, 0, 7.0f, kSelectWanted);
  EXPECT_EQ(angles.ListCount(), 37);
  EXPECT_EQ(angles.ListIndex(), -1);

  auto& adjust = form.Add<platform::ComboBox>("BendCombo");
  FillAdjustAngleList(adjust, 270.0f, kSelectWanted);
  ASSERT_EQ(adjust.ListCount(), 8);
  EXPECT_EQ(adjust.List(7), "315");
  EXPECT_EQ(adjust.ListIndex(), 6);
  FillAdjustAngleList(adjust, 0.0f, kSelectNone);
  EXPECT_EQ(adjust.ListIndex(), -1);
}

/*
 * Checks the text of a position measured from the datum, and the picking order in memory as entity
 * numbers are appended and removed, with the EditCommand fields that follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "edit/EditState.h"
#include "edit/ReorderList.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

using canvastest::CanvasSession;

TEST(Reorder, PositionLineAndPickList) {
  CanvasSession s;
  // An X of -9999 leaves the part before the comma empty.
  EXPECT_EQ(ReorderPositionText(-9999, 12.5), ", 12.5");
  MainSession.DatumOffsetX = 10;
  MainSession.DatumOffsetY = 10;
  EXPECT_EQ(ReorderPositionText(15, 20), "5 , 10");
  ShowReorderPosition(15, 20);
  EXPECT_EQ(s.texts.back(), "ReorderForm.Cycription(1)=5 , 10");

  StartReorderList(5);
  // The 0 and the repeated 5 leave no entry: once 5 is removed, 8 and 9 remain, so 10 - 2 = 8 are
  // still to be ordered.
  for (std::int32_t n : {0, 8, 5, 9}) AppendToReorderList(n);
  EditCommand.ReorderGroupSize = 10;
  std::int32_t last = 0;
  RemoveFromReorderList(5, last);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(EditCommand.ReorderedCount, 2);
  EXPECT_EQ(EditCommand.ReorderRemaining, 8);
  EXPECT_EQ(ReadReorderList(), (std::vector<std::int32_t>{8, 9}));
  // Kept in memory: no list or scratch file in the program folder.
  EXPECT_FALSE(platform::FileExists(s.Dir() + "Reorder.lst"));
  EXPECT_FALSE(platform::FileExists(s.Dir() + "Reorder.tmp"));

  // Emptying the list also clears the first pick and the group size.
  EditCommand.ReorderFirst = 8;
  RemoveFromReorderList(8, last);
  RemoveFromReorderList(9, last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(EditCommand.ReorderFirst, 0);
  EXPECT_EQ(EditCommand.ReorderGroupSize, 0);
  EXPECT_TRUE(ReadReorderList().empty());
}

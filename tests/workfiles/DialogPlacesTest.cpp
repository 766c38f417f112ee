#include "workfiles/DialogPlaces.h"

#include <gtest/gtest.h>

#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

struct PlaceRow {
  const char* name;
  DialogPlace place;
  float* left;
  float* top;
};

const PlaceRow kPlaces[] = {
    {"input dialogs", DialogPlace::Input, &Command.InputFormLeft, &Command.InputFormTop},
    {"tooling dialogs", DialogPlace::Tooling, &Command.ToolingFormLeft, &Command.ToolingFormTop},
    {"turret view", DialogPlace::TurretView, &Command.TurretViewLeft, &Command.TurretViewTop},
};

// A dialog opens at its stored place; the first one, with none stored
// (-999 both), keeps where it stands and gives that place to the ones after
// it; its close stores where the user left it. Each place is its own.
TEST(DialogPlaces, TheFirstDialogGivesItsPlaceAndTheNextOnesTakeIt) {
  for (const PlaceRow& row : kPlaces) {
    SCOPED_TRACE(row.name);
    for (const PlaceRow& other : kPlaces) *other.left = *other.top = -999.0f;
    platform::Form form("PlaceForm");
    form.Move(1200, 900, 3000, 2000);
    EXPECT_FALSE(DialogPlaceStored(row.place));
    TakeDialogPlace(form, row.place);
    EXPECT_TRUE(DialogPlaceStored(row.place));
    EXPECT_EQ(*row.left, static_cast<float>(form.Left()));
    EXPECT_EQ(*row.top, static_cast<float>(form.Top()));
    for (const PlaceRow& other : kPlaces)
      if (other.place != row.place) EXPECT_FALSE(DialogPlaceStored(other.place)) << other.name;

    // Only one coordinate at -999 is a place too.
    *row.left = 2400.0f;
    *row.top = -999.0f;
    EXPECT_TRUE(DialogPlaceStored(row.place));
    *row.top = 1800.0f;
    platform::Form next("NextForm");
    next.Move(0, 0, 3000, 2000);
    TakeDialogPlace(next, row.place);
    platform::Form there("ThereForm");
    there.Move(2400, 1800, 3000, 2000);
    EXPECT_EQ(next.Left(), there.Left());
    EXPECT_EQ(next.Top(), there.Top());
    EXPECT_EQ(*row.left, 2400.0f);  // taking a stored place leaves it

    next.Move(3600, 2700);
    StoreDialogPlace(next, row.place);
    EXPECT_EQ(*row.left, static_cast<float>(next.Left()));
    EXPECT_EQ(*row.top, static_cast<float>(next.Top()));
    platform::Form third("ThirdForm");
    third.Move(0, 0, 3000, 2000);
    MoveToDialogPlace(third, row.place);
    EXPECT_EQ(third.Left(), next.Left());
    EXPECT_EQ(third.Top(), next.Top());
  }
}

}  // namespace

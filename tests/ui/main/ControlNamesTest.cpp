#include <gtest/gtest.h>

#include <string>

#include "CamFixture.h"
#include "ui/main/Cam.h"
#include "ui/main/HostAdapters.h"

using camtest::CamFixture;

namespace {

// The names the layers below the main window give its links, where a name
// is built or used on a path the other tests may not take (the undo and
// redo buttons of the three panels, the settings items, the colours of the
// overlays). The fixture checks every name any test reaches as well.
const char* const kNames[] = {
    "RundoItem(1)",   "RundoItem(2)",    "RundoButton(11)", "RundoButton(12)", "RundoButton(21)",
    "RundoButton(22)", "RundoButton(31)", "RundoButton(32)", "SnapItem",        "TurretItem(1)",
    "TurretItem(2)",  "sep707",          "CoordSysItem(1)", "CoordSysItem(2)", "BenshItem(1)",
    "IToolingItem(0)", "IToolingItem(1)", "LimitsItem",      "ShowItem(1)",     "ShowItem(2)",
    "ShowItem(3)",    "ShowItem(4)",     "ShowItem(5)",     "ShowItem(6)",     "SnopItem(1)",
    "SnopItem(2)",    "DigitiserItem",   "SnapCheck",       "StatusBar",       "Draw",
    "ElastiLine",     "WindowRect",      "MultRect",        "SheetLimitsRect", "SnapShape",
    "SnapLineA",      "SnapLineB",       "ClampZoneRectA(1)", "ClampZoneRectD(12)",
};

}  // namespace

TEST_F(CamFixture, EveryControlNameTheLowerLayersUseIsOnTheMainWindow) {
  for (const char* name : kNames) EXPECT_TRUE(MainWindowHas(Cam(), name)) << name;
  // A misspelt or out-of-range name is not found.
  for (const char* name : {"RundoButon(11)", "ShowItem(7)", "SnapLineC"})
    EXPECT_FALSE(MainWindowHas(Cam(), name)) << name;
}

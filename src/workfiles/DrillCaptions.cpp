#include "workfiles/DrillCaptions.h"

#include "core/Settings.h"

namespace {

struct MenuCaption {
  const char* Control;
  const char* Caption;
};

const MenuCaption kDrillCaptions[] = {
    {"PatternMenu", "Drill &Patterns"},
    {"PunchMenu", "&Single Drill"},
    {"PunchItem(1)", "&Cartesian Drill"},
    {"PunchItem(2)", "&Polar Drill"},
};

}  // namespace

void SetDrillMenuCaptions(const MenuCaptionSetter& setCaption) {
  if (!Machine.DrillMachine || !setCaption) return;
  for (const MenuCaption& item : kDrillCaptions) setCaption(item.Control, item.Caption);
}

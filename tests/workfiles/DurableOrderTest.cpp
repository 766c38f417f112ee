// The settings and options the work files' layer writes at once (the
// colours, the lead defaults, the main window's place) are on the disk
// before the command that writes them ends: each rename that puts one in
// place follows a sync of its bytes and is followed by a sync of its
// folder.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/Colours.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/UserSettings.h"

namespace {

TEST(DurableOrder, TheSettingsWrittenAtOnceAreOnTheDiskBeforeTheirCommandEnds) {
  worktest::WorkSession s;
  Machine.MachineFilePrefix = s.Dir() + "Press.";
  Machine.PunchMachine = -1;
  const struct Case {
    const char* name;
    std::function<bool()> command;
    const char* placed;
  } cases[] = {
      {"the colours", [] { return WriteColours(); }, "Strovane.col"},
      {"the profile lead defaults",
       [] {
         LeadDefaults d;
         d.InKind = 1;
         d.InValues = {0, 5, 2.5f, 2.5f};
         return WriteLeadDefaults(d, kProfileLeads);
       },
       "Press.pld"},
      {"the main window's place",
       [] {
         MainWindowPlace place;
         place.Stored = true;
         place.Width = 800;
         place.Height = 600;
         WriteMainWindowPlace(place);
         return true;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectDurableSteps(testsupport::StepsOf([&] { return c.command(); }), {c.placed});
  }
}

}  // namespace

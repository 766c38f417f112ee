// The part list and the layout file a multi-part layout writes are on the
// disk before the command that writes them ends: each rename that puts one
// in place follows a sync of its bytes and is followed by a sync of its
// folder.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPartJob.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

namespace {

TEST(DurableOrder, ThePartListAndTheLayoutFileAreOnTheDiskBeforeTheirCommandEnds) {
  testsupport::TempFolder folder;
  Config.ProgramDir = folder.path().string() + "/";
  Work.DrawMainStem = Config.ProgramDir + "DrawMain";
  const struct Case {
    const char* name;
    std::function<bool()> command;
    const char* placed;
  } cases[] = {
      {"the part list written", [] { return WritePartList("Bracket", 4); }, "DrawMain.prt"},
      {"a part added to the list", [] { return AppendPartList("Plate", 2); }, "DrawMain.prt"},
      {"the layout file", [] { return WriteLayoutFile({"first line", "second line"}); }, "Multi.seq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectDurableSteps(testsupport::StepsOf([&] { return c.command(); }), {c.placed});
  }
}

}  // namespace

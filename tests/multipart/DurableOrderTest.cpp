// The part list a multi-part layout writes, a companion of the work
// drawing, is on the disk before the command that writes it ends: the rename
// that puts it in place follows a sync of its bytes and is followed by a
// sync of its folder. The layout order, the Multi Part dialog's own file
// that its closing deletes, is put in place whole with no sync on the
// command's way.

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

TEST(DurableOrder, ThePartListIsOnTheDiskBeforeItsCommandEndsAndTheLayoutOrderIsPutInPlaceWithoutASync) {
  testsupport::TempFolder folder;
  Config.ProgramDir = folder.path().string() + "/";
  Work.DrawMainStem = Config.ProgramDir + "DrawMain";
  const struct Case {
    const char* name;
    std::function<bool()> command;
    const char* placed;
    bool durable;
  } cases[] = {
      {"the part list written", [] { return WritePartList("Bracket", 4); }, "DrawMain.prt", true},
      {"a part added to the list", [] { return AppendPartList("Plate", 2); }, "DrawMain.prt", true},
      {"the layout file", [] { return WriteLayoutFile({"first line", "second line"}); }, "Multi.seq", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> steps = testsupport::StepsOf([&] { return c.command(); });
    if (c.durable) {
      testsupport::ExpectDurableSteps(steps, {c.placed});
      continue;
    }
    EXPECT_TRUE(testsupport::PutInPlace(steps, c.placed));
    for (const std::string& step : steps) EXPECT_NE(step.rfind("sync", 0), 0u) << step;
    EXPECT_FALSE(testsupport::ReadWholeFile(folder.path() / c.placed).empty());
  }
}

}  // namespace

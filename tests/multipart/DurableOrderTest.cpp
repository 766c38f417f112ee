// The part list and the layout file a multi-part layout writes are work
// files of the program's own (the list a companion of the work drawing,
// which a save copies durably into the job; the layout order the dialog's,
// deleted at its closing): each is put in place whole by a rename, with no
// sync of its bytes or its folder on the command's way.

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

TEST(DurableOrder, ThePartListAndTheLayoutFileArePutInPlaceWholeWithoutWaitingForTheDisk) {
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
    const std::vector<std::string> steps = testsupport::StepsOf([&] { return c.command(); });
    EXPECT_TRUE(testsupport::PutInPlace(steps, c.placed));
    for (const std::string& step : steps) EXPECT_NE(step.rfind("sync", 0), 0u) << step;
    EXPECT_FALSE(testsupport::ReadWholeFile(folder.path() / c.placed).empty());
  }
}

}  // namespace

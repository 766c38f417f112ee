// An Ok on a full disk: the file-size limit of the process stands for the
// disk that fills, or no room for the change's undo step alone. The Ok
// leaves nothing it cannot also take back, counts no record its writes did
// not reach, says "Disk Error !" and keeps the dialog with what was typed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "InputFixture.h"
#include "input/PunchForms.h"
#include "workfiles/WorkFiles.h"

using inputtest::InputTest;

namespace {

using testsupport::FileSizeLimit;

TEST_F(InputTest, APunchOkOnAFullDiskLeavesTheDrawingAsItWas) {
  for (int i = 0; i < 8; ++i) session.Add(canvastest::Punch(10.0f * i, 5));
  const std::string work = WorkFiles.Main.Path();
  const long long size = platform::FileSize(work);
  struct Case {
    const char* Why;
    long long Limit;  // 0: no room for the undo step alone
  };
  const Case cases[] = {
      {"the undo step cannot be kept", 0},
      {"the record cannot be written", size + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    const std::int32_t count = MainSession.RecordCount;
    const std::string before = testsupport::ReadWholeFile(work);
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    dialogs.messages.clear();
    platform::Form& form = Open(CPunchDialog(MainSession));
    Type(form, 1, "300");
    Type(form, 2, "200");
    if (c.Limit == 0) {
      testsupport::NoRoomForTheChange full;
      PressOk(form);
      EXPECT_TRUE(full.Reached());
    } else {
      FileSizeLimit full(c.Limit);
      PressOk(form);
    }
    EXPECT_EQ(MainSession.RecordCount, count);
    // The records as they were (the checkpoint may refresh the header's
    // view fields in place).
    const std::string after = testsupport::ReadWholeFile(work);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize))
        << "the work file's records changed";
    EXPECT_EQ(MainRecord(1).RecordCount, count);
    // One "Disk Error !", from the undo step or from the record.
    std::vector<std::string> shown = warnings;
    for (const std::string& text : dialogs.Texts()) shown.push_back(text);
    EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
    // The dialog stays with the position typed; with room again its Ok goes in.
    ASSERT_TRUE(form.Loaded());
    EXPECT_EQ(Box(form, 1).Text(), "300");
    PressOk(form);
    EXPECT_EQ(MainSession.RecordCount, count + 1);
    EXPECT_EQ(MainRecord(count + 1).Points[4], (core::PointXY{300.0f, 200.0f}));
  }
}

}  // namespace

// A rewrite that replaces the work file, on a full disk: the drawing, its
// counts and the sheet scan stay those of the drawing as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "edit/RecordRewrite.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

struct ScanSeen {
  std::int16_t RangeIndex = 0;
  double Offset = 0.0;
  std::int16_t Turns = 0;
};

ScanSeen Seen() { return {SheetScan.RepositionRangeIndex, SheetScan.RepositionOffset, SheetScan.SheetTransformCount}; }

}  // namespace

// The replacement, larger than the work file, does not fit (the file-size
// limit a little past the work file's size): "Disk Error !" once, the file
// and the counts as they were, and the sheet scan that of the drawing's
// start, as a scan of the unchanged drawing gives it, not one that went over
// the rewrite's repositions. With room the rewrite goes in.
TEST(RecordRewrite, AReplacementThatCannotBeWrittenLeavesTheSheetScanOfTheDrawing) {
  canvastest::CanvasSession s;
  Machine.LimitMinX = 0.0f;
  Machine.LimitMaxX = 2500.0f;
  for (int i = 0; i < 10; ++i) s.Add(canvastest::Punch(10.0f + i, 50));
  ResetSheetScan();
  const ScanSeen fresh = Seen();
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  const auto rewrite = [&] {
    RecordRewrite w(s.Record(1));
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      w.Keep(n, s.Record(n));
      w.Add(canvastest::Reposition(100.0f));
    }
    return w;
  };
  RecordRewrite full = rewrite();
  {
    testsupport::FileSizeLimit limit(static_cast<long long>(before.size()) + 100);
    EXPECT_FALSE(ReplaceWithRewrite(MainSession, full));
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_TRUE(testsupport::ReadWholeFile(work) == before) << "the work file changed";
  EXPECT_EQ(MainSession.RecordCount, 11);
  EXPECT_EQ(MainSession.StoredRecordCount, 11);
  const ScanSeen after = Seen();
  EXPECT_EQ(after.RangeIndex, fresh.RangeIndex);
  EXPECT_DOUBLE_EQ(after.Offset, fresh.Offset);
  EXPECT_EQ(after.Turns, fresh.Turns);

  warnings.clear();
  RecordRewrite room = rewrite();
  EXPECT_TRUE(ReplaceWithRewrite(MainSession, room));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(MainSession.RecordCount, 21);
  EXPECT_EQ(s.Record(21).Type, core::TypeReposition);
  UndoHooks.ShowWarning = nullptr;
}

// A rewrite that replaces the work file: on a full disk the drawing, its
// counts and the sheet scan stay those of the drawing as it was; while a
// base is still being copied from the work file, that base is made first.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "Session.h"
#include "core/Settings.h"
#include "files/DxfImport.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "edit/RecordRewrite.h"
#include "workfiles/FileNames.h"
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

// Three lines, at Y 0, 10 and 20, in a DXF file of the session's folder
// "dxf/", ready to import; returns that folder.
std::string WriteThreeLines(const canvastest::CanvasSession& s) {
  Machine.MaxSheetX = 3000.0f;
  Machine.MaxSheetY = 1500.0f;
  Machine.Quadrant = 1;
  const std::string folder = s.Dir() + "dxf/";
  std::filesystem::create_directories(folder);
  std::string lines = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const char* y : {"0", "10", "20"})
    lines += std::string("  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n") + y + "\r\n 11\r\n40\r\n 21\r\n" + y + "\r\n";
  testsupport::WriteTextFile(folder + "lines.dxf", lines + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  Drawing.DrawingSaved = -1;  // nothing to ask about
  return folder;
}

// The drawing's records put in the reverse order by one change that
// replaces the work file.
bool RewriteReversed(canvastest::CanvasSession& s) {
  SaveUndoState(-1);
  RecordRewrite reversed(s.Record(1));
  for (std::int32_t n = MainSession.RecordCount; n >= 2; --n) reversed.Keep(n, s.Record(n));
  if (!ReplaceWithRewrite(MainSession, reversed)) return false;
  SaveRestoreCopy();
  return true;
}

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

// An import's base is copied after it, while the user goes on (held back
// here by a save being written). A rewrite that puts a new work file in
// place meanwhile has the base made whole first, from the file it copies,
// for after a kill the next start could not finish it from the new one;
// the start after a kill gives the drawing back as rewritten.
TEST(RecordRewrite, AReplacementWhileTheBaseIsBeingCopiedFinishesTheBaseFirst) {
  canvastest::CanvasSession s;
  platform::ScriptedDialogs dialogs;
  const std::string folder = WriteThreeLines(s);
  std::vector<float> rewritten;
  {
    const platform::KeptFilesWrite saving;
    ASSERT_TRUE(ImportDxfFile(folder, "lines.dxf", 1.0));
    ASSERT_EQ(MainSession.RecordCount, 4);
    const std::string imported = testsupport::ReadWholeFile(WorkFiles.Main.Path());
    const std::string base = platform::ResolvePath(workfiles::SessionBaseStem() + ".drw");
    ASSERT_FALSE(platform::FileExists(base));
    ASSERT_TRUE(RewriteReversed(s));
    EXPECT_TRUE(platform::FileExists(base));
    EXPECT_TRUE(testsupport::ReadWholeFile(base) == imported);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) rewritten.push_back(s.Record(n).Points[1].Y);
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  std::vector<core::EntityRecord> recovered;
  ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
  ASSERT_EQ(recovered.size(), rewritten.size());
  for (std::size_t k = 0; k < recovered.size(); ++k) EXPECT_FLOAT_EQ(recovered[k].Points[1].Y, rewritten[k]) << k;
  EXPECT_GT(rewritten.front(), rewritten.back()) << testing::PrintToString(rewritten);
}

// The main window's snap files are not built at start-up, at New Drawing
// or at Redraw: each marks them stale, and the set a snap then reads
// equals a build from nothing.

#include <gtest/gtest.h>

#include <vector>

#include "CamFixture.h"
#include "core/EntityRecord.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// Every file of the main set, as a snap reads it.
std::vector<std::vector<core::EntityRecord>> MainSet() {
  std::vector<std::vector<core::EntityRecord>> files;
  for (SnapFile f : {SnapFile::Copy, SnapFile::Outline, SnapFile::Crossings, SnapFile::PlainPoints, SnapFile::ToolPoints})
    files.push_back(SnapFiles(1).Records(f));
  return files;
}

// The set is stale, and once read it is the drawing's as it stands.
void ExpectStaleThenAsBuiltFromNothing() {
  EXPECT_TRUE(SnapFilesStale(1));
  const std::vector<std::vector<core::EntityRecord>> lazy = MainSet();
  EXPECT_FALSE(SnapFilesStale(1));
  EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
  ForgetSnapOutlines();
  BuildSnapFiles(1, 3);
  EXPECT_EQ(lazy, MainSet());
}

}  // namespace

TEST_F(CamFixture, StartNewDrawingAndRedrawLeaveTheSnapFilesToTheFirstSnap) {
  {
    SCOPED_TRACE("start-up");
    ExpectStaleThenAsBuiltFromNothing();
  }
  Add(camtest::Line(0, 0, 100, 0));
  Add(camtest::Punch(50, 50));
  Add(camtest::Arc(200, 100, 30, 0, 90));
  ASSERT_TRUE(Choose("RedrawItem", 1));
  {
    SCOPED_TRACE("redraw");
    ExpectStaleThenAsBuiltFromNothing();
    EXPECT_EQ(SnapFiles(1).SourceCount, 4);
  }
  Drawing.DrawingSaved = -1;
  ASSERT_TRUE(Choose("ClearItem"));
  {
    SCOPED_TRACE("new drawing");
    EXPECT_EQ(MainSession.RecordCount, 1);
    ExpectStaleThenAsBuiltFromNothing();
  }
}

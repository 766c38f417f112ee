// Ctrl+A, Mark All, Unmark All and Invert Marking of the main window over a
// drawing of more records than one run of mark flags: their flags are
// written on a thread of their own while the canvas is redrawn from the
// records held. Once the command returns, the file holds exactly the flags
// held and the canvas is the one a redraw makes; a write that fails
// anywhere among them leaves the flags, the marked count and the canvas as
// they were, and says "Disk Error !" once. A build of the snap set under
// way aside waits while the marking draws, and goes on after.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "FailKthWrite.h"
#include "MarkFlags.h"
#include "core/EntityRecord.h"
#include "edit/Snapping.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/EditSession.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

// More punches than a run of flags holds, the last run a short one.
constexpr std::int32_t kPunches = static_cast<std::int32_t>(MarkWrites::kRunRecords) + 1500;

struct MarkingRow {
  const char* why;
  std::function<void(CamFixture&)> run;
  std::int16_t (*flag)(std::int16_t had);  // the flag a punch holding `had` is left with
};

bool ChooseItem(const std::string& name, int index = -1) {
  platform::Menu* item = CamMenu(name, index);
  return item != nullptr && item->Choose();
}

const MarkingRow kRows[] = {
    // The key marks what is unmarked; Mark All marks every record with -1.
    {"Ctrl+A", [](CamFixture&) { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); },
     [](std::int16_t had) -> std::int16_t { return had == 0 ? -1 : had; }},
    {"Mark All", [](CamFixture&) { ASSERT_TRUE(ChooseItem("MarkItem", 1)); },
     [](std::int16_t) -> std::int16_t { return -1; }},
    {"Unmark All", [](CamFixture&) { ASSERT_TRUE(ChooseItem("UnmarkItem", 1)); },
     [](std::int16_t) -> std::int16_t { return 0; }},
    {"Invert Marking", [](CamFixture&) { ASSERT_TRUE(ChooseItem("InvertMarkItem")); },
     [](std::int16_t had) -> std::int16_t { return had != 0 ? 0 : -1; }},
};

class LargeMarking : public CamFixture {
 protected:
  // kPunches punches in rows over the sheet, every seventh marked and
  // every eleventh else holding another flag than -1 (marked too), written
  // in one block (held decoded from then on), and the canvas drawn. With
  // `loaded`, the file is then taken whole as a load takes it, so that the
  // store knows the kinds of its records (and the marking reads no type).
  void Drawing(bool loaded = false) {
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    std::vector<core::EntityRecord> records;
    std::int32_t marked = 0;
    for (std::int32_t k = 0; k < kPunches; ++k) {
      core::EntityRecord r = camtest::Punch(static_cast<float>(10 + 12 * (k % 200)), static_cast<float>(10 + 12 * (k / 200)));
      r.MarkFlag = static_cast<std::int16_t>(k % 7 == 0 ? -1 : k % 11 == 0 ? 1 : 0);
      marked += r.MarkFlag != 0;
      records.push_back(r);
    }
    ASSERT_TRUE(WorkFiles.Main.WriteRecords(2, records));
    MainSession.RecordCount = MainSession.StoredRecordCount = kPunches + 1;
    core::EntityRecord header = Record(1);
    header.RecordCount = MainSession.RecordCount;
    Put(1, header);
    MainSession.MarkedCount = marked;
    if (loaded) {
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(WorkFiles.Main.GetRange(1, MainSession.RecordCount, bytes));
      ASSERT_TRUE(WorkFiles.Main.ReplaceContent(bytes.data(), bytes.size()));
      WorkFiles.Main.DecodeAll();
      ASSERT_NE(WorkFiles.Main.KnownKinds(), nullptr);
    }
    SessionRedraw(MainSession, 0);
  }
  // The punches' flags as the file holds them, read by a store of its own.
  std::vector<std::int16_t> FileFlags() { return testsupport::FileMarkFlags(WorkFiles.Main.Path()); }
  // The punches' flags as the work file's store holds them.
  std::vector<std::int16_t> HeldFlags() { return testsupport::HeldMarkFlags(WorkFiles.Main); }
  static std::vector<std::uint32_t> Canvas() { return CamCanvas().Surface().Pixels(); }
};

// The drawing written in a block, and loaded, whose kinds the store knows.
const bool kLoaded[] = {false, true};

TEST_F(LargeMarking, TheFileHoldsTheFlagsHeldAndTheCanvasIsARedrawOfThem) {
  for (const bool loaded : kLoaded)
  for (const MarkingRow& row : kRows) {
    SCOPED_TRACE(std::string(row.why) + (loaded ? ", loaded" : ""));
    ASSERT_NO_FATAL_FAILURE(Drawing(loaded));
    const std::vector<std::uint32_t> before = Canvas();
    std::vector<std::int16_t> expected = FileFlags();
    for (std::int16_t& flag : expected) flag = row.flag(flag);
    const auto marked = static_cast<std::int32_t>(std::count_if(expected.begin(), expected.end(), [](std::int16_t f) { return f != 0; }));
    dialogs.messages.clear();
    ASSERT_NO_FATAL_FAILURE(row.run(*this));
    EXPECT_EQ(HeldFlags(), expected);
    EXPECT_EQ(FileFlags(), expected);
    EXPECT_EQ(MainSession.MarkedCount, marked);
    EXPECT_TRUE(dialogs.Texts().empty()) << dialogs.Texts().front();
    // The canvas shows the marking, as a redraw of the flags held draws it.
    const std::vector<std::uint32_t> after = Canvas();
    EXPECT_TRUE(after != before);
    SessionRedraw(MainSession, 0);
    EXPECT_TRUE(Canvas() == after);
  }
}

TEST_F(LargeMarking, AWriteThatFailsAnywhereLeavesTheFlagsTheCountAndTheCanvasAndSaysSoOnce) {
  for (const bool loaded : kLoaded)
  for (const MarkingRow& row : kRows) {
    SCOPED_TRACE(std::string(row.why) + (loaded ? ", loaded" : ""));
    for (long k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + " fails");
      ASSERT_NO_FATAL_FAILURE(Drawing(loaded));
      const std::vector<std::uint32_t> before = Canvas();
      const std::vector<std::int16_t> flags = FileFlags();
      const std::int32_t marked = MainSession.MarkedCount;
      dialogs.messages.clear();
      bool reached = false;
      {
        testsupport::FailKthWrite fail(k);
        ASSERT_NO_FATAL_FAILURE(row.run(*this));
        reached = fail.Reached();
      }
      if (!reached) {
        EXPECT_GT(k, 1);
        EXPECT_TRUE(dialogs.Texts().empty());
        break;
      }
      EXPECT_EQ(HeldFlags(), flags);
      EXPECT_EQ(FileFlags(), flags);
      EXPECT_EQ(MainSession.MarkedCount, marked);
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
      EXPECT_TRUE(Canvas() == before) << "the canvas is not drawn as it was";
      ASSERT_LE(k, kPunches / static_cast<long>(workfiles::RecordStore::kMarkFlagPieceRecords) + 4)
          << "the marking never stops writing";
    }
  }
}

// The snap set's build aside, under way when the marking comes (marked
// stale, started once the window's paints have run), is held while the
// marking draws its canvas, so that the marking has the processors, and
// goes on after it: the set it gives is the one a build from nothing gives.
TEST_F(LargeMarking, AMarkingHoldsTheSnapSetsBuildAsideWhileItDrawsAndLetsItGoOnAfter) {
  for (const MarkingRow& row : kRows) {
    SCOPED_TRACE(row.why);
    ASSERT_NO_FATAL_FAILURE(Drawing());
    MarkSnapFilesStale(1, 3);
    ASSERT_TRUE(SnapFilesBuildingAside(1));
    // Whether a build aside ran when the marking drew its canvas.
    std::vector<bool> asideWhileDrawn;
    struct PutBack {
      decltype(MainSession.Links.RedrawMarks) hook = MainSession.Links.RedrawMarks;
      ~PutBack() { MainSession.Links.RedrawMarks = hook; }
    } putBack;
    MainSession.Links.RedrawMarks = [&](std::int16_t reconnect) {
      asideWhileDrawn.push_back(SnapFilesBuildingAside(1));
      putBack.hook(reconnect);
    };
    ASSERT_NO_FATAL_FAILURE(row.run(*this));
    EXPECT_EQ(asideWhileDrawn, std::vector<bool>{false});
    EXPECT_TRUE(SnapFilesBuildingAside(1));
    // The set, read once the build is done, against a build from nothing.
    const SnapFileSet built = SnapFiles(1);
    EXPECT_FALSE(SnapFilesBuildingAside(1));
    EXPECT_GT(built.ToolPoints.size(), static_cast<std::size_t>(kPunches));
    MarkSnapFilesStale(1, 3);
    StopSnapFilesBuildAside();
    const SnapFileSet& fromNothing = SnapFiles(1);
    ASSERT_EQ(built.ToolPoints.size(), fromNothing.ToolPoints.size());
    const std::vector<SnapPiece> builtPieces = built.Pieces(built.ToolPoints);
    const std::vector<SnapPiece> fromNothingPieces = fromNothing.Pieces(fromNothing.ToolPoints);
    for (std::size_t k = 0; k < builtPieces.size(); ++k) ASSERT_TRUE(SamePiece(builtPieces[k], fromNothingPieces[k])) << k;
  }
}

}  // namespace

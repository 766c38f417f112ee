// Library shapes and associative tooling into the records of their library
// drawing, through a shape library stood in for by the test.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

EntityRecord Punch(float x, float y) {
  EntityRecord r = Blank(core::TypePunch, "Punch");
  r.Points[4] = {x, y};
  r.Tool = Tool("A", 5);
  core::UpdateEntity(r);
  return r;
}

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A shape library of one drawing whose tooling was stored at `StoredAngle`;
// the turn of a drawing file is recorded and done on its points.
class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing = session.Dir() + "7.drw";
    list = session.Dir() + "Tooling.lkp";
    // The split only reads the library, through the path to read.
    SubsystemLinks.ShapeLibraryPathToRead = [this](const EntityRecord&, std::int16_t mode, const std::string&,
                                                   const std::string&) { return mode == 4 ? drawing : list; };
    SubsystemLinks.GetToolingEntryField = [this](const std::string&, std::int16_t, std::int16_t field) {
      return field == 3 ? std::to_string(storedAngle) : std::string("0");
    };
    SubsystemLinks.RotateToolingFile = [this](const std::string& path, double angle) {
      turns.emplace_back(path, angle);
      platform::RecordFile f;
      f.OpenOrCreate(path, core::kEntityRecordSize);
      for (long n = 2; n <= f.Count(); ++n) {
        EntityRecord r = workfiles::ReadRecord(f, n);
        for (core::PointXY& p : r.Points) core::RotatePoint(0, 0, p.X, p.Y, angle);
        workfiles::WriteRecord(f, n, r);
      }
      f.Close();
      return true;
    };
  }

  void WriteDrawing(const std::vector<EntityRecord>& records) {
    platform::RecordFile f;
    f.OpenOrCreate(drawing, core::kEntityRecordSize);
    EntityRecord header = Blank(core::TypeHeader, "Header");
    header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
    workfiles::WriteRecord(f, 1, header);
    for (std::size_t i = 0; i < records.size(); ++i)
      workfiles::WriteRecord(f, static_cast<long>(i) + 2, records[i]);
    f.Close();
  }

  EntityRecord Associative(std::int16_t type, float angle) {
    EntityRecord r = Blank(type, "Shape");
    r.Points[4] = {100, 50};
    r.Params[1] = 10;
    r.Params[10] = angle;
    r.Tool = Tool("U", 0, 0, core::StationTypeAssociative);
    r.Tool.StationNumber = 7;
    return r;
  }

  CanvasSession session;
  platform::ScriptedDialogs dialogs;
  std::string drawing, list;
  double storedAngle = 0;
  std::vector<std::pair<std::string, double>> turns;
};

}  // namespace

TEST_F(LibraryFixture, AnAssociativeCircleIsReplacedByItsToolingTurnedAndMoved) {
  struct Row {
    double stored;
    std::vector<std::pair<double, double>> at;
  };
  const Row rows[] = {
      {0, {{101.830127, 56.830127}, {104.330127, 52.5}}},  // turned by 30, then moved
      {30, {{105, 55}, {105, 50}}},                        // stored at its own angle: only moved
  };
  WriteDrawing({Punch(5, 5), Punch(5, 0)});
  const std::string before = Bytes(drawing);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    storedAngle = row.stored;
    turns.clear();
    const SplitRun run = RunSplit(Associative(core::TypeCircle, 30));
    ASSERT_EQ(run.pieces.size(), row.at.size());
    for (std::size_t i = 0; i < row.at.size(); ++i) {
      EXPECT_EQ(run.pieces[i].Type, core::TypePunch);
      EXPECT_NEAR(run.pieces[i].Points[4].X, row.at[i].first, 1e-4);
      EXPECT_NEAR(run.pieces[i].Points[4].Y, row.at[i].second, 1e-4);
      EXPECT_EQ(run.pieces[i].Tool.Letter, "A");
    }
    if (row.stored == 0) {
      ASSERT_EQ(turns.size(), 1u);
      EXPECT_NEAR(turns[0].second, 30, 1e-9);
      // The turn works on a scratch copy of the routine's own.
      EXPECT_NE(turns[0].first, drawing);
      EXPECT_EQ(core::FileNameOfPath(turns[0].first).find("DrawITool"), std::string::npos);
      EXPECT_FALSE(platform::FileExists(turns[0].first));
    } else {
      EXPECT_TRUE(turns.empty());
    }
  }
  EXPECT_EQ(Bytes(drawing), before);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LibraryFixture, AnAssociativeLineIsMovedByItsCentreWithoutTurning) {
  WriteDrawing({Punch(5, 5)});
  const SplitRun run = RunSplit(Associative(core::TypeLineProfile, 45));
  EXPECT_TRUE(turns.empty());
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_EQ(run.pieces[0].Points[4], (core::PointXY{105, 55}));
}

// The attached stop goes onto the last record that can carry it (a tooled
// one, or a move), not onto untooled geometry after it; repositions and
// flip / rotate records are not copied.
TEST_F(LibraryFixture, TheFunctionGoesOntoTheLastToolingRecordAndMachineFunctionsStayBehind) {
  EntityRecord flip = Blank(core::TypeFlipRotate, "Flip / Rotate");
  EntityRecord reposition = Blank(core::TypeReposition, "Reposition");
  WriteDrawing({Punch(0, 0), Punch(5, 0), LineProfile(0, 5, 10, 5), reposition, flip});
  EntityRecord shape = Associative(core::TypeCustomShape, 0);
  shape.MachFunction = 1;
  shape.FunctionTime = 4;
  const SplitRun run = RunSplit(shape);
  ASSERT_EQ(run.pieces.size(), 3u);
  EXPECT_EQ(run.pieces[0].MachFunction, 0);
  EXPECT_EQ(run.pieces[1].MachFunction, 1);
  EXPECT_EQ(run.pieces[1].FunctionTime, 4.0f);
  EXPECT_EQ(run.pieces[2].Type, core::TypeLineProfile);
  EXPECT_EQ(run.pieces[2].MachFunction, 0);
  EXPECT_EQ(run.pieces[2].Points[1], (core::PointXY{100, 55}));
}

TEST_F(LibraryFixture, AMarkedCustomShapeOfFiveRecordsRaisesTheMarkedCountByFour) {
  WriteDrawing({Punch(0, 0), Punch(1, 0), Punch(2, 0), Punch(3, 0), Punch(4, 0)});
  MainSession.MarkedCount = 1;
  EntityRecord shape = Associative(core::TypeCustomShape, 0);
  shape.MarkFlag = -1;
  const SplitRun run = RunSplit(shape);
  EXPECT_EQ(run.pieces.size(), 5u);
  for (const EntityRecord& p : run.pieces) EXPECT_EQ(p.MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 5);
}

// A drawing that is missing, empty or holds nothing to copy leaves the
// entity as it was, tooling and all, and says so.
TEST_F(LibraryFixture, AnEntityWhoseDrawingCannotBeUsedStaysWithItsTooling) {
  struct Row {
    const char* what;
    std::vector<EntityRecord> records;
    bool write;
  };
  const Row rows[] = {
      {"missing", {}, false},
      {"header only", {}, true},
      {"only machine functions", {Blank(core::TypeReposition, "Reposition")}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    platform::DeleteFile(drawing);
    if (row.write) WriteDrawing(row.records);
    dialogs.messages.clear();
    MainSession.MarkedCount = 1;
    EntityRecord shape = Associative(core::TypeCircle, 0);
    shape.MarkFlag = -1;
    const SplitRun run = RunSplit(shape);
    ASSERT_EQ(run.pieces.size(), 1u);
    EXPECT_EQ(run.pieces[0], shape);
    EXPECT_EQ(MainSession.MarkedCount, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Shape Library Drawing Not Found !");
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  }
}

// The associative tooling window's open work drawing is never the scratch
// copy: splitting leaves it as it was.
TEST_F(LibraryFixture, TheToolingWindowsWorkDrawingIsNotTouched) {
  WriteDrawing({Punch(5, 5)});
  const std::string work = workfiles::ToolingWorkFilePath();
  {
    platform::RecordFile f;
    f.OpenOrCreate(work, core::kEntityRecordSize);
    workfiles::WriteRecord(f, 1, Blank(core::TypeHeader, "Tooling"));
    f.Close();
  }
  const std::string before = Bytes(work);
  RunSplit(Associative(core::TypeCircle, 30));
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_NE(platform::ResolvePath(turns[0].first), platform::ResolvePath(work));
  EXPECT_EQ(Bytes(work), before);
}

// What the full redraw must keep whichever way it draws the records: the
// tool-path lines and associative tooling leave the pixels of one thread,
// and the in-order pass tests each record against the view as the sheet
// stands at that record (after each Flip / Rotate and Reposition before it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderSession.h"
#include "ShapeTestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

// Punches and nibbled lines over the sheet, each starting away from where
// the record before it ended, so that every record has a tool-path line.
void AddTooledRecords(RenderSession& s) {
  int i = 0;
  for (float y = 20; y < 480; y += 37) {
    for (float x = 15; x < 980; x += 83, ++i) {
      if (i % 2 == 0) {
        EntityRecord p = Punch(x, y);
        p.Tool = RoundTool(5, 1);
        core::UpdateEntity(p);
        s.Add(p);
      } else {
        EntityRecord l = LineProfile(x, y + 9, x + 40, y + 20);
        l.Tool = RoundTool(3, 2);
        l.Params[2] = 4;
        core::UpdateEntity(l);
        s.Add(l);
      }
    }
  }
}

struct Picture {
  std::vector<std::uint32_t> pixels;
  float pathX = 0, pathY = 0;
};

Picture Redrawn(RenderSession& s, int threads) {
  RedrawThreads = threads;
  RedrawDrawing(0);
  RedrawThreads = 0;
  return {s.canvas.Pixels(), MainSession.LastPathX, MainSession.LastPathY};
}

std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
  return n;
}

std::size_t Count(const std::vector<std::uint32_t>& pixels, long colour) {
  std::size_t n = 0;
  for (std::uint32_t p : pixels) n += p == static_cast<std::uint32_t>(colour) << 16;
  return n;
}

EntityRecord FlipRecord(int flipX, int flipY, float turn) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeFlipRotate;
  r.Name = "Flip / Rotate";
  r.Params[10] = turn;
  r.IntParams[1] = static_cast<std::int16_t>(flipX);
  r.IntParams[2] = static_cast<std::int16_t>(flipY);
  core::UpdateEntity(r);
  return r;
}

}  // namespace

TEST(RedrawOrder, ToolPathLinesLeaveThePixelsOfOneThread) {
  for (const bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed ? "zoomed" : "full view");
    RenderSession s{1000, 500};
    s.canvas.Resize(640, 401);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;  // tooling
    View.ShowOptions[4] = -1;  // tool path
    Machine.StartPositionX = 500;
    Machine.StartPositionY = 600;
    AddTooledRecords(s);
    if (zoomed) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {200, 300, 600, 100};
    }
    const Picture one = Redrawn(s, 1);
    ASSERT_GT(Count(one.pixels, kToolPath), 200u);
    for (int threads : {2, 3, 8}) {
      s.canvas.Cls();
      const Picture many = Redrawn(s, threads);
      EXPECT_EQ(Differing(one.pixels, many.pixels), 0u) << threads << " threads";
      EXPECT_EQ(many.pathX, one.pathX);
      EXPECT_EQ(many.pathY, one.pathY);
    }
  }
}

namespace {

// Associative tooling drawn from a shape-library drawing of two hits.
class AssociativeRedraw : public ::testing::Test {
 protected:
  AssociativeRedraw() {
    {
      platform::RecordFile file;
      EXPECT_TRUE(file.OpenOrCreate(library, core::kEntityRecordSize));
      EntityRecord header = Header(100, 100);
      header.RecordCount = 3;
      workfiles::WriteRecord(file, 1, header);
      EntityRecord hit = Punch(0, 0);
      hit.Tool = RoundTool(4);
      core::UpdateEntity(hit);
      workfiles::WriteRecord(file, 2, hit);
      hit = Punch(6, 0);
      hit.Tool = RoundTool(4);
      core::UpdateEntity(hit);
      workfiles::WriteRecord(file, 3, hit);
    }
    SubsystemLinks.ShapeLibraryPath = [this](const EntityRecord&, std::int16_t mode, const std::string&,
                                              const std::string&) {
      return mode == 4 ? library : s.Dir() + "Tooling.lkp";
    };
    // The renderer reads the library through the path to read.
    SubsystemLinks.ShapeLibraryPathToRead = SubsystemLinks.ShapeLibraryPath;
    SubsystemLinks.GetToolingEntryField = [](const std::string&, std::int16_t, std::int16_t field) {
      return field == 3 ? std::string("0") : std::string();
    };
    SubsystemLinks.RotateToolingFile = [](const std::string&, double) { return true; };
  }
  ~AssociativeRedraw() override {
    SubsystemLinks.Reset();
  }

  RenderSession s{1000, 500};
  std::string library = s.Dir() + "0.drw";
};

}  // namespace

TEST_F(AssociativeRedraw, AssociativeToolingLeavesThePixelsOfOneThreadAndStaysOffTheThreads) {
  s.canvas.Resize(640, 401);
  s.canvas.SetRecording(false);
  View.ShowOptions[2] = -1;
  AddTooledRecords(s);
  // Circles tooled associatively among the other records, a few turned.
  for (int i = 0; i < 12; ++i) {
    EntityRecord c = Circle(60.0f + 75.0f * static_cast<float>(i), 250, 10, 0, -1, Tool("U", 0, 0, 100));
    c.Params[10] = static_cast<float>(15 * (i % 4));
    core::UpdateEntity(c);
    s.Add(c);
  }
  const Picture one = Redrawn(s, 1);
  for (int threads : {2, 3}) {
    s.canvas.Cls();
    const Picture many = Redrawn(s, threads);
    EXPECT_EQ(Differing(one.pixels, many.pixels), 0u) << threads << " threads";
    // A library shape reads another drawing: the records are drawn in order.
    EXPECT_EQ(RedrawThreadsUsed, 1) << threads << " threads";
  }
  // Without them the same drawing is drawn on the threads asked for.
  while (MainSession.RecordCount > 2 && s.Record(MainSession.RecordCount).Tool.Letter == "U") {
    --MainSession.RecordCount;
    EntityRecord header = s.Record(1);
    header.RecordCount = MainSession.RecordCount;
    s.Put(1, header);
  }
  Redrawn(s, 3);
  EXPECT_EQ(RedrawThreadsUsed, 3);
}

// The pass reads the shape library while it draws an associatively tooled
// record, and what that reading does to the store (here the record itself
// moved) must not reach the drawing under way: the record is drawn as the
// pass took it, from a copy, and as it now stands at the next redraw.
TEST_F(AssociativeRedraw, ARecordWithAssociativeToolingIsDrawnFromACopyTakenBeforeItsLibraryIsRead) {
  s.canvas.Resize(640, 401);
  s.canvas.SetRecording(false);
  View.ShowOptions[2] = -1;
  EntityRecord circle = Circle(300, 250, 10, 0, -1, Tool("U", 0, 0, 100));
  core::UpdateEntity(circle);
  const std::int32_t n = s.Add(circle);
  const EntityRecord moved = Circle(700, 250, 10, 0, -1, Tool("U", 0, 0, 100));

  const Picture before = Redrawn(s, 1);
  bool armed = true;
  const auto path = SubsystemLinks.ShapeLibraryPath;
  SubsystemLinks.ShapeLibraryPathToRead = [&](const EntityRecord& r, std::int16_t mode, const std::string& a,
                                              const std::string& b) {
    if (armed) {
      armed = false;
      // The record written and read back through the store, as the
      // drawing of a shape that reads the drawing's other records may.
      s.Put(n, moved);
      EXPECT_EQ(s.Record(n).Points[4].X, moved.Points[4].X);
    }
    return path(r, mode, a, b);
  };
  s.canvas.Cls();
  const Picture during = Redrawn(s, 1);
  ASSERT_FALSE(armed) << "the library was not read";
  EXPECT_EQ(RedrawThreadsUsed, 1);
  EXPECT_EQ(Differing(before.pixels, during.pixels), 0u);

  s.canvas.Cls();
  const Picture after = Redrawn(s, 1);
  EXPECT_GT(Differing(before.pixels, after.pixels), 0u) << "the moved record is drawn where it now stands";
}

namespace {

// The records `make` gives for places over the whole sheet (k counting
// them), in five groups with a flip, a turn or a reposition between them.
template <class Make>
void AddAroundSheetMoves(RenderSession& s, Make make) {
  const EntityRecord moves[] = {FlipRecord(-1, 0, 0), Reposition(300, 0, 250), FlipRecord(-1, -1, 0),
                                Reposition(600, 0, -120)};
  int k = 0;
  for (int group = 0; group < 5; ++group) {
    for (float y = 15 + 7.0f * static_cast<float>(group); y < 490; y += 61)
      for (float x = 10 + 13.0f * static_cast<float>(group); x < 990; x += 97, ++k) s.Add(make(k, x, y));
    if (group < 4) s.Add(moves[group]);
  }
}

// Untooled profiles over the whole sheet, with flips, turns and
// repositions between them: each record is seen where the sheet stands at
// it, so a view test made with the sheet as it stood at an earlier record
// passes over records that are in view.
void AddProfilesAroundSheetMoves(RenderSession& s) {
  AddAroundSheetMoves(s, [](int k, float x, float y) {
    return k % 3 == 0 ? ArcProfile(x + 10, y + 10, 9, static_cast<float>(k % 360), 200)
                      : LineProfile(x, y, x + 30, y + 14);
  });
}

}  // namespace

TEST(RedrawOrder, TheInOrderViewTestReadsTheSheetAfterEachFlipAndReposition) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
  } cases[] = {
      {"left", 0, 300, 250, 120},
      {"right", 700, 480, 990, 280},
      {"middle", 350, 350, 650, 150},
      {"bottom corner", 850, 120, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSession s{1000, 500};
    s.canvas.Resize(500, 300);
    s.canvas.SetRecording(false);
    AddProfilesAroundSheetMoves(s);
    MainSession.Zoomed = -1;
    MainSession.ViewExtents = {c.x1, c.y1, c.x2, c.y2};
    // The pass in order, passing over what the view cannot show ...
    RedrawThreads = 1;
    RedrawDrawing(0);
    const std::vector<std::uint32_t> culled = s.canvas.Pixels();
    // ... against the same pass drawing every record (a pass into a buffer
    // tests nothing against the view).
    View.BufferRenderActive = -1;
    RedrawDrawing(0);
    View.BufferRenderActive = 0;
    RedrawThreads = 0;
    const std::vector<std::uint32_t> whole = s.canvas.Pixels();
    ASSERT_GT(Count(whole, kGeometry), 300u);
    EXPECT_EQ(Differing(culled, whole), 0u);
  }
}

namespace {

// Patterns and punches of a few tools over the whole sheet, with flips,
// turns and repositions between them.
void AddTooledRecordsAroundSheetMoves(RenderSession& s) {
  AddAroundSheetMoves(s, [](int k, float x, float y) {
    EntityRecord r;
    if (k % 3 == 0) {
      r = Punch(x, y);
    } else {
      core::ClearEntity(r);
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y};
      r.Points[3] = {x + 40, y + 9};
    }
    r.Tool = RoundTool(k % 2 == 0 ? 4.0f : 7.0f, static_cast<std::int16_t>(1 + k % 2));
    core::UpdateEntity(r);
    if (r.Type == core::TypeLinePattern) {
      r.IntParams[1] = 8;
      r.Params[2] = 5.3f;
      r.Params[10] = 12;
    }
    return r;
  });
}

}  // namespace

// The hits of the pass in order share one hit pass between the sheet's
// moves: each hit must still be drawn where the sheet stands at its record,
// as the step redraw by entity (every hit setting up its own pass) draws it.
TEST(RedrawOrder, HitsAreDrawnWhereTheSheetStandsAfterEachFlipAndReposition) {
  struct Case {
    const char* name;
    bool zoomed;
  } cases[] = {{"full view", false}, {"zoomed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSession s{1000, 500};
    s.canvas.Resize(500, 300);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;  // tooling
    AddTooledRecordsAroundSheetMoves(s);
    if (c.zoomed) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {200, 400, 700, 100};
    }
    RedrawThreads = 1;
    RedrawDrawing(0);
    RedrawThreads = 0;
    const std::vector<std::uint32_t> shared = s.canvas.Pixels();
    MainSession.StepRedrawMode = 2;
    RedrawDrawing(0);
    MainSession.StepRedrawMode = 0;
    const std::vector<std::uint32_t> stepped = s.canvas.Pixels();
    ASSERT_GT(Count(stepped, kTooling), 500u);
    EXPECT_EQ(Differing(shared, stepped), 0u);
  }
}

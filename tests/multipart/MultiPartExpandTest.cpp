// A multi-part group expanded from its part drawing: the grid walk with
// reversed visits, the two filters and placement; drawing, exploding and
// splitting on the main drawing (records, undo, marks, bend files); and the
// multi-parts of the snap copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "TestSupport.h"
#include "Session.h"
#include "canvas_core/Primitives.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "files/DxfExport.h"
#include "multipart/GroupBuild.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartExpand.h"
#include "multipart/MultiPartLayout.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "render/LibraryOutlines.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

EntityRecord Tooled(EntityRecord r, const char* letter, float size) {
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.Description = std::string("RD ") + letter;
  r.Tool.Sizes[1] = size;
  r.Tool.StationNumber = 3;
  r.Tool.StationType = 10;
  return r;
}

EntityRecord Move(float x1, float y1, float x2, float y2) {
  EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  r.Type = core::TypeMove;
  r.Name = "Move";
  return r;
}

EntityRecord Member(const EntityRecord& grid, const EntityRecord& toolOf, std::int16_t corner,
                    std::int16_t columnsFirst) {
  ToolInUseEntry t;
  t.Letter = toolOf.Tool.Letter;
  t.Name = toolOf.Tool.Description.Trimmed();
  for (int k = 1; k <= 4; ++k) t.Sizes[k] = toolOf.Tool.Sizes[k];
  t.Station = toolOf.Tool.StationNumber;
  t.StationType = toolOf.Tool.StationType;
  t.ToolAngle = toolOf.Tool.ToolAngle;
  return MultiPartToolRecord(GridOfMultiPart(grid), t, corner, columnsFirst, grid.Text.Trimmed(), grid.TypeOption);
}

// The expansion as first written, part position by part position: every
// visit runs both filters over every part record. The expansion that
// chooses once per pass must hand over exactly these records.
bool IsMoveOrFunction(std::int16_t type) {
  return type == core::TypeMove || type == core::TypeDwell || type == core::TypePartChute ||
         type == core::TypeProgramStop;
}

std::vector<EntityRecord> WalkRecordByRecord(const multipart::PreparedPart& part, const EntityRecord& group,
                                             bool reverseSweep, const core::ToolingBlock* member,
                                             const std::function<bool(double, double)>& shown = {}) {
  std::vector<EntityRecord> out;
  const bool mismatch = part.QuadrantCode != Machine.Quadrant;
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  const std::vector<EntityRecord>& records = part.Records;
  const std::size_t n = records.size();
  double x = group.Points[1].X, y = group.Points[1].Y;
  double rowDirection = 0, columnDirection = core::NormaliseAngle(0 + 90.0);
  auto visit = [&](bool reversed) {
    if (shown && !shown(x, y)) return;
    bool taking = false;
    for (std::size_t k = 0; k < n; ++k) {
      const EntityRecord& source = records[reversed ? n - 1 - k : k];
      if (member == nullptr) {
        if (source.Tool.Tooled != 0 || IsMoveOrFunction(source.Type)) continue;
      } else {
        if (source.Tool.Tooled != 0)
          taking = multipart::MemberToolTakes(*member, source);
        else if (!IsMoveOrFunction(source.Type))
          taking = false;
        if (!taking) continue;
      }
      const std::int16_t type = source.Type;
      const bool line = type == core::TypeMove || type == core::TypeLineProfile || type == core::TypeLinePattern;
      const bool arc = type == core::TypeArcProfile || type == core::TypeArcPattern;
      const bool plain = (type >= core::TypeCircle && type <= core::TypeRectangle) ||
                         type == core::TypeUndefinedShape || type == core::TypeCustomShape ||
                         type == core::TypePunch || type == core::TypeGridPattern || type == core::TypeDwell ||
                         type == core::TypePartChute || type == core::TypeProgramStop;
      if (!line && !arc && !plain) continue;
      EntityRecord placed = source;
      auto move = [&](core::PointXY& p) {
        p.X = static_cast<float>(p.X + x);
        p.Y = static_cast<float>(p.Y + y);
      };
      for (int k2 = 1; k2 <= 6; ++k2) move(placed.Points[k2]);
      move(placed.Extents[1]);
      move(placed.Extents[2]);
      move(placed.ToolExtents[1]);
      move(placed.ToolExtents[2]);
      if (line) {
        if (mismatch) placed.CompSide = static_cast<std::int16_t>(-placed.CompSide);
        if (reversed && (placed.Tool.Tooled == 0 || placed.IntParams[1] > 1)) core::ReverseLineEntity(placed);
      } else if (arc && reversed) {
        core::ReverseArcEntity(placed);
      }
      out.push_back(placed);
    }
  };
  auto step = [&](double pitch, double direction) {
    double dx = 0, dy = 0;
    core::PolarToXY(pitch, direction, dx, dy);
    x += dx;
    y += dy;
  };
  auto round1 = [](double a) { return std::round(a * 10.0) / 10.0; };
  if (!columnsFirst) {
    const int rows = group.IntParams[2], columns = group.IntParams[1];
    for (int row = 1; row <= rows; ++row) {
      const bool reversed = reverseSweep && round1(rowDirection) != round1(0);
      visit(reversed);
      for (int column = 2; column <= columns; ++column) {
        step(group.Params[1], rowDirection);
        visit(reversed);
      }
      if (row < rows) step(group.Params[2], columnDirection);
      rowDirection = core::NormaliseAngle(rowDirection + 180);
    }
  } else {
    const int columns = group.IntParams[1], rows = group.IntParams[2];
    for (int column = 1; column <= columns; ++column) {
      const bool reversed = reverseSweep && round1(columnDirection) != round1(90);
      visit(reversed);
      for (int row = 2; row <= rows; ++row) {
        step(group.Params[2], columnDirection);
        visit(reversed);
      }
      if (column < columns) step(group.Params[1], rowDirection);
      columnDirection = core::NormaliseAngle(columnDirection + 180);
    }
  }
  return out;
}

// A grid drawn on a picture of kGridW x kGridH pixels, and the most part
// positions its drawing may take.
struct DenseGrid {
  const char* Why;
  int NX, NY;
  float PX, PY;
  float X1, Y1, X2, Y2;  // the view
  long MostPositions;    // part positions drawn at most, in both passes
};
constexpr int kGridW = 160, kGridH = 90;
// The picture with a margin of 20 pixels all round, in pixels.
constexpr long kGridArea = static_cast<long>(kGridW + 40) * (kGridH + 40);

class MultiPartExpandTest : public ::testing::Test {
 protected:
  MultiPartExpandTest() {
    Config.JobsRoot = session.Dir() + "Jobs\\";
    Machine.MachineFolder = "Demo";
    Machine.Quadrant = 0;
    platform::MakeFolder(session.Dir() + "Jobs/Demo/JOBS");
    multipart::ForgetPreparedParts();
    InstallMultiPartLinks();
    // The canvas shows the whole sheet.
    MainSession.ViewExtents = {-500, 1000, 1500, -500};
  }

  std::string PartFile(const std::string& name, const std::string& ext) const {
    return session.Dir() + "Jobs/Demo/JOBS/" + name + "." + ext;
  }

  // The part "P": the frame of lines of a 50 x 30 part, then `more`.
  void WriteFramePart(const std::vector<EntityRecord>& more) {
    std::vector<EntityRecord> records{canvastest::Line(0, 0, 50, 0), canvastest::Line(50, 0, 50, 30),
                                      canvastest::Line(50, 30, 0, 30), canvastest::Line(0, 30, 0, 0)};
    records.insert(records.end(), more.begin(), more.end());
    WritePart("P", records);
  }

  void WritePart(const std::string& name, const std::vector<EntityRecord>& records, std::int16_t quadrant = 0) {
    platform::DeleteFile(PartFile(name, "drw"));
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(PartFile(name, "drw"), core::kEntityRecordSize));
    EntityRecord header = canvastest::Header(100, 50);
    header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
    header.StatusCode = 1000;
    header.EndComp = quadrant;
    workfiles::WriteRecord(file, 1, header);
    for (std::size_t k = 0; k < records.size(); ++k) {
      EntityRecord r = records[k];
      core::UpdateEntity(r);
      workfiles::WriteRecord(file, static_cast<long>(k) + 2, r);
    }
    file.Close();
  }

  // A grid of parts 50 x 30 at pitches 60 and 40 (or px and py) from (x, y).
  static EntityRecord Grid(const std::string& part, std::int16_t group, int nx, int ny, float x = 0, float y = 0,
                           float px = 60, float py = 40) {
    EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeMultiPart;
    r.Name = "Multi-Part";
    r.Text = "JOBS\\" + part;
    r.TypeOption = group;
    PartGrid g;
    g.X0 = x;
    g.Y0 = y;
    g.SX = 50;
    g.SY = 30;
    g.GX = 10;
    g.GY = 10;
    g.PX = px;
    g.PY = py;
    g.NX = nx;
    g.NY = ny;
    SetMultiPartGeometry(r, g);
    SetPlainExtents(r);
    return r;
  }

  std::vector<EntityRecord> Expand(const std::string& part, const EntityRecord& group, bool reverse,
                                   const core::ToolingBlock* member,
                                   std::vector<core::ToolingBlock> tools = {}) {
    std::string relative, stem;
    EXPECT_TRUE(ResolvePartPath("JOBS\\" + part, relative, stem));
    auto prepared = multipart::PreparePart(stem, 0, tools, multipart::PartUse::Snap);
    std::vector<EntityRecord> out;
    if (!prepared) return out;
    multipart::ExpandPass(*prepared, group, reverse, member, [&](EntityRecord& r) { out.push_back(r); });
    return out;
  }

  std::vector<EntityRecord> Records() const {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(session.Record(n));
    return out;
  }

  // A drawing of one grid of nx x ny parts at a pitch of px x py, with the
  // member tooled as `member` walked column by column, in the view
  // (x1, y1)-(x2, y2) of a canvas cleared to the background: the grid's
  // record, its number in `n`.
  EntityRecord DenseGridInView(const EntityRecord& member, int nx, int ny, float px, float py, float x1, float y1,
                               float x2, float y2, platform::CanvasSurface& canvas, std::int32_t& n) {
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 1, 1, 0, 0, px, py);
    grid.IntParams[1] = static_cast<std::int16_t>(nx);
    grid.IntParams[2] = static_cast<std::int16_t>(ny);
    n = session.Add(grid);
    session.Add(Member(grid, member, 1, 1));
    MainSession.ViewExtents = {x1, y1, x2, y2};
    canvas.ScaleCorners(x1, y1, x2, y2);
    canvas.SetBackColor(Colours.BackgroundColour);
    canvas.Cls();
    return grid;
  }

  // The part "P" of the punch `a`, each grid of `cases` of it drawn in its
  // view: nothing is told, something shows, and the part records drawn stay
  // within the case's bound. With `fewerThanDense`, each grid is checked to
  // be one the snap copy expands.
  void ExpectGridsDrawnBounded(const EntityRecord& a, const std::vector<DenseGrid>& cases, bool fewerThanDense);

  canvastest::CanvasSession session;
};

TEST_F(MultiPartExpandTest, TheBasePassWalksTheGridAsASerpentine) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  const auto placed = Expand("P", Grid("P", 1, 3, 2), false, nullptr);
  const float starts[][2] = {{0, 0}, {60, 0}, {120, 0}, {120, 40}, {60, 40}, {0, 40}};
  ASSERT_EQ(placed.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(placed[k].Points[1].X, starts[k][0]) << k;
    EXPECT_FLOAT_EQ(placed[k].Points[1].Y, starts[k][1]) << k;
    EXPECT_FLOAT_EQ(placed[k].Points[3].X, starts[k][0] + 10) << k;
    EXPECT_FLOAT_EQ(placed[k].Extents[2].X, starts[k][0] + 10) << k;
  }
}

TEST_F(MultiPartExpandTest, ReverseSweepReversesEverySecondRowOnly) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Line(10, 0, 10, 5)});
  struct Case {
    int rows;
    std::vector<bool> reversedRows;
  };
  for (const Case& c : {Case{1, {false}}, Case{3, {false, true, false}}}) {
    const auto placed = Expand("P", Grid("P", 1, 1, c.rows), true, nullptr);
    ASSERT_EQ(placed.size(), 2u * c.rows);
    for (int row = 0; row < c.rows; ++row) {
      SCOPED_TRACE(row);
      const float y = 40.0f * row;
      const EntityRecord& first = placed[2 * row];
      if (c.reversedRows[row]) {
        // The records from the last to the first, each reversed.
        EXPECT_FLOAT_EQ(first.Points[1].X, 10);
        EXPECT_FLOAT_EQ(first.Points[1].Y, y + 5);
        EXPECT_FLOAT_EQ(placed[2 * row + 1].Points[1].X, 10);
        EXPECT_FLOAT_EQ(placed[2 * row + 1].Points[3].X, 0);
      } else {
        EXPECT_FLOAT_EQ(first.Points[1].X, 0);
        EXPECT_FLOAT_EQ(first.Points[1].Y, y);
        EXPECT_FLOAT_EQ(first.Points[3].X, 10);
      }
    }
  }
}

TEST_F(MultiPartExpandTest, TheToolFilterTakesMovesWithTheRecordReadBefore) {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  const EntityRecord b = Tooled(canvastest::Punch(20, 5), "B", 8);
  // move0 first in a normal visit, move1 after A, move2 after B.
  WritePart("P", {Move(0, 0, 1, 1), a, Move(5, 5, 20, 5), b, Move(20, 5, 0, 0), canvastest::Line(0, 0, 9, 0)});
  const EntityRecord grid = Grid("P", 1, 1, 1);
  auto types = [](const std::vector<EntityRecord>& rs) {
    std::vector<std::int16_t> t;
    for (const EntityRecord& r : rs) t.push_back(r.Type);
    return t;
  };
  const auto normal = Expand("P", grid, false, &a.Tool);
  EXPECT_EQ(types(normal), (std::vector<std::int16_t>{core::TypePunch, core::TypeMove}));
  EXPECT_FLOAT_EQ(normal[1].Points[3].X, 20);
  // A reversed visit (second row, reverse sweep): the move after A in the
  // file is read before A and not taken; the first move, read after A, is.
  const auto reversed = Expand("P", Grid("P", 1, 1, 2), true, &a.Tool);
  ASSERT_EQ(reversed.size(), 4u);
  EXPECT_EQ(reversed[2].Type, core::TypePunch);
  EXPECT_EQ(reversed[3].Type, core::TypeMove);
  EXPECT_FLOAT_EQ(reversed[3].Points[1].X, 1);  // move0 reversed
  // The letter "Z" takes every tooled record and the moves after them.
  core::ToolingBlock z;
  z.Letter = "Z";
  EXPECT_EQ(types(Expand("P", grid, false, &z)),
            (std::vector<std::int16_t>{core::TypePunch, core::TypeMove, core::TypePunch, core::TypeMove}));
  // The base pass: the untooled line only (moves never).
  EXPECT_EQ(types(Expand("P", grid, false, nullptr)), (std::vector<std::int16_t>{core::TypeLineProfile}));
}

TEST_F(MultiPartExpandTest, AToolDiffersBySizeAngleOrStationUnlessItIndexes) {
  const EntityRecord part = Tooled(canvastest::Punch(5, 5), "A", 5);
  core::ToolingBlock m = part.Tool;
  EXPECT_TRUE(multipart::MemberToolTakes(m, part));
  m.Description = "  RD A ";
  EXPECT_TRUE(multipart::MemberToolTakes(m, part));
  m = part.Tool;
  m.Sizes[1] = 5.0001f;
  EXPECT_FALSE(multipart::MemberToolTakes(m, part));
  m = part.Tool;
  m.StationNumber = 4;
  EXPECT_FALSE(multipart::MemberToolTakes(m, part));
  m = part.Tool;
  m.ToolAngle = 90;
  EXPECT_FALSE(multipart::MemberToolTakes(m, part));
  EntityRecord indexed = part;
  indexed.Tool.StationType = 20;
  EXPECT_TRUE(multipart::MemberToolTakes(m, indexed));
}

TEST_F(MultiPartExpandTest, AQuadrantMismatchChangesTheSideAndAReversalChangesItBack) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0, 1)}, 2);
  const auto placed = Expand("P", Grid("P", 1, 1, 2), true, nullptr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].CompSide, -1);
  EXPECT_EQ(placed[1].CompSide, 1);
}

TEST_F(MultiPartExpandTest, PartPathsThatLeadOutCountAsMissing) {
  std::string relative, stem;
  EXPECT_TRUE(ResolvePartPath("  JOBS\\P  ", relative, stem));
  EXPECT_EQ(relative, "JOBS\\P");
  EXPECT_EQ(stem, Config.JobsRoot + "Demo\\JOBS\\P");
  for (const char* bad : {"..\\..\\P", "JOBS\\..\\..\\P", "\\etc\\P", "/etc/P", "C:\\P", "JOBS/../../P", ""})
    EXPECT_FALSE(ResolvePartPath(bad, relative, stem)) << bad;
}

TEST_F(MultiPartExpandTest, DrawingDrawsTheBaseThenEachMemberAndTheSlittingLine) {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  WritePart("P", {canvastest::Line(0, 0, 10, 0), a});
  EntityRecord grid = Grid("P", 1, 2, 1);
  grid.MarkFlag = -1;
  const std::int32_t n = session.Add(grid);
  const std::int32_t m = session.Add(Member(grid, a, 1, 0));
  EntityRecord cut = canvastest::Line(0, -1, 50, -1);
  cut.Type = core::TypeAutoCutLine1;
  cut.Text = grid.Text;
  cut.TypeOption = 1;
  const std::int32_t c = session.Add(cut);
  std::vector<std::int16_t> flags;
  MainSession.Links.DrawEntity = [&](CanvasWindow, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    session.draws.push_back({CanvasWindow::Main, k, mode, r});
    flags.push_back(static_cast<std::int16_t>(View.PartDrawActive + View.PartDrawMarked));
  };
  platform::ScriptedDialogs script;
  EntityRecord copy = grid;
  DrawMultiPart(CanvasWindow::Main, n, copy, 1);
  EXPECT_TRUE(script.messages.empty());
  ASSERT_EQ(session.draws.size(), 5u);
  // Base pass: the line at both parts (record number 0); the member from
  // its start corner (largest X) back; the slitting line as a line profile.
  EXPECT_EQ(session.draws[0].Record, 0);
  EXPECT_FLOAT_EQ(session.draws[1].Entity.Points[1].X, 60);
  EXPECT_EQ(session.draws[2].Record, m);
  EXPECT_FLOAT_EQ(session.draws[2].Entity.Points[1].X, 65);
  EXPECT_FLOAT_EQ(session.draws[3].Entity.Points[1].X, 5);
  EXPECT_EQ(session.draws[4].Record, c);
  EXPECT_EQ(session.draws[4].Entity.Type, core::TypeLineProfile);
  for (std::int16_t f : flags) EXPECT_EQ(f, -2);  // drawn while active and marked
  EXPECT_EQ(View.PartDrawActive, 0);
  EXPECT_EQ(View.PartDrawMarked, 0);
  EXPECT_EQ(Drawing.PartPathStem, Config.JobsRoot + "Demo\\JOBS\\P");
  // The working copy is gone.
  EXPECT_FALSE(platform::FileExists(platform::ResolvePath(Work.DrawPartStem + ".drw")));
  // Focus mode draws a grid only while the Reorder dialog is open.
  session.draws.clear();
  DrawMultiPart(CanvasWindow::Main, n, copy, 2);
  EXPECT_TRUE(session.draws.empty());
}

TEST_F(MultiPartExpandTest, APartChangedOnDiskIsDrawnNewAtTheNextRedraw) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  EntityRecord grid = Grid("P", 1, 1, 1, 100, 100);
  const std::int32_t n = session.Add(grid);
  DrawMultiPart(CanvasWindow::Main, n, grid, 1);
  ASSERT_EQ(session.draws.size(), 1u);
  EXPECT_FLOAT_EQ(session.draws[0].Entity.Points[3].X, 110);
  WritePart("P", {canvastest::Line(0, 0, 25, 0), canvastest::Line(25, 0, 25, 5)});
  session.draws.clear();
  DrawMultiPart(CanvasWindow::Main, n, grid, 1);
  ASSERT_EQ(session.draws.size(), 2u);
  EXPECT_FLOAT_EQ(session.draws[0].Entity.Points[3].X, 125);
}

// A part that is there but whose working copy cannot be written (a full
// disk, at each of the copy's writes in turn) is drawn as nothing and said
// to be a disk error, never a part missing; with room it is drawn.
TEST_F(MultiPartExpandTest, APartWhoseWorkingCopyCannotBeWrittenIsADiskErrorNotAMissingPart) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Punch(5, 5)});
  EntityRecord grid = Grid("P", 1, 1, 1, 100, 100);
  const std::int32_t n = session.Add(grid);
  int failed = 0;
  for (long k = 1; k < 50; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    multipart::ForgetPreparedParts();
    platform::ScriptedDialogs script;
    session.draws.clear();
    EntityRecord copy = grid;
    bool reached = false;
    {
      testsupport::FailKthWrite fault(k);
      DrawMultiPart(CanvasWindow::Main, n, copy, 1);
      reached = fault.Reached();
    }
    if (!reached) {
      EXPECT_EQ(session.draws.size(), 2u);
      EXPECT_TRUE(script.messages.empty());
      break;
    }
    // A write the drawing can do without (a scratch file's removal) may
    // fail unsaid; one that stops the drawing says so.
    if (!session.draws.empty()) {
      EXPECT_TRUE(script.messages.empty());
      continue;
    }
    ++failed;
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Disk Error !"});
  }
  EXPECT_GT(failed, 0);
}

TEST_F(MultiPartExpandTest, PartPositionsOutsideTheViewAreNotVisited) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Line(0, 20, 10, 20)});
  EntityRecord grid = Grid("P", 1, 3, 1);
  const std::int32_t n = session.Add(grid);
  MainSession.Zoomed = -1;
  MainSession.ViewExtents = {50, 40, 80, -10};  // the second part only
  DrawMultiPart(CanvasWindow::Main, n, grid, 1);
  ASSERT_EQ(session.draws.size(), 2u);
  EXPECT_FLOAT_EQ(session.draws[0].Entity.Points[1].X, 60);
  EXPECT_FLOAT_EQ(session.draws[1].Entity.Points[1].X, 60);
  MainSession.Zoomed = 0;
}

// The main window drawn on `canvas` by the renderer itself, in the default
// colours with tooling shown.
void DrawWithTheRenderer(platform::CanvasSurface& canvas) {
  DrawSurfaces.Main = &canvas;
  std::int16_t scheme = 1;
  SetDefaultColours(scheme);
  View.ShowOptions[2] = -1;  // tooling shown
  MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    DrawEntity(w, k, r, mode);
  };
  MainSession.Links.DrawEntityInView = [](CanvasWindow w, std::int32_t k, const EntityRecord& r,
                                          std::int16_t mode) { DrawEntityInView(w, k, r, mode); };
}

// The pixels of group `n` drawn in the view x1, y1 to x2, y2 on a cleared
// `canvas` scaled to that view; `empty`, those of the cleared canvas.
std::vector<std::uint32_t> GroupPixels(platform::CanvasSurface& canvas, float x1, float y1, float x2, float y2,
                                       std::int32_t n, const EntityRecord& grid, std::vector<std::uint32_t>& empty) {
  MainSession.ViewExtents = {x1, y1, x2, y2};
  canvas.ScaleCorners(x1, y1, x2, y2);
  canvas.SetBackColor(Colours.BackgroundColour);
  canvas.Cls();
  empty = canvas.Pixels();
  EntityRecord copy = grid;
  DrawMultiPart(CanvasWindow::Main, n, copy, 1);
  return canvas.Pixels();
}

// The pixels, over what `canvas` holds, of every record of the
// record-by-record walk of `part` for the group `grid` and for its member
// `member` (record `m`), each drawn with the renderer's own view test, in
// the order and with the flags the group's drawing has.
std::vector<std::uint32_t> WalkedPixels(platform::CanvasSurface& canvas, const multipart::PreparedPart& part,
                                        const EntityRecord& grid, const EntityRecord& member, std::int32_t m) {
  View.PartDrawActive = -1;
  View.PartDrawMarked = 0;
  for (const EntityRecord& r : WalkRecordByRecord(part, grid, true, nullptr)) DrawEntity(CanvasWindow::Main, 0, r, 1);
  for (const EntityRecord& r : WalkRecordByRecord(part, member, true, &member.Tool))
    DrawEntity(CanvasWindow::Main, m, r, 1);
  View.PartDrawActive = 0;
  return canvas.Pixels();
}

// The views a drawn grid is compared in, as x1, y1, x2, y2 of the view.
struct CulledView {
  const char* Name;
  float X1, Y1, X2, Y2;
  bool Blank;  // nothing of the grid can be seen
};

TEST_F(MultiPartExpandTest, ACulledDrawingHasThePixelsOfEveryRecordDrawnWithItsOwnViewTest) {
  // A part much longer than high: a short line and a punch lie between the
  // samples the renderer's view test takes of the part's box.
  const EntityRecord a = Tooled(canvastest::Punch(107, 5), "A", 4);
  WritePart("P", {canvastest::Line(0, 0, 200, 0), canvastest::Line(106, 10, 108, 12), a,
                  testsupport::ArcRecord(30, 15, 6, 30, 120, -1), canvastest::Line(0, 30, 20, 30, 1)});
  EntityRecord grid = Grid("P", 1, 3, 2, 0, 0, 220, 40);
  grid.IntParams[5] = 1;  // reversed rows: their records reversed
  const std::int32_t n = session.Add(grid);
  const EntityRecord member = Member(grid, a, 1, 0);
  const std::int32_t m = session.Add(member);

  platform::CanvasSurface canvas(160, 90);
  DrawWithTheRenderer(canvas);
  MainSession.Zoomed = -1;
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
  const CulledView views[] = {
      {"the whole grid", -20, 120, 700, -40, false},
      {"a window cutting parts", 150, 50, 300, 10, false},
      {"a strip between the samples of the part's box", 105, 60, 110, -30, false},
      {"a window inside one part", 100, 14, 112, 2, false},
      {"beyond the grid", 800, 100, 900, 50, true},
  };
  for (const CulledView& v : views) {
    SCOPED_TRACE(v.Name);
    std::vector<std::uint32_t> empty;
    const std::vector<std::uint32_t> culled = GroupPixels(canvas, v.X1, v.Y1, v.X2, v.Y2, n, grid, empty);

    // Every record of the record-by-record walk, each drawn with the
    // renderer's own view test, in the same order and the same flags.
    canvas.Cls();
    const auto part = multipart::PreparePart(stem, grid.Params[10],
                                             multipart::MemberTools(multipart::GroupMembersOf(n, grid, relative)),
                                             multipart::PartUse::Draw);
    ASSERT_TRUE(part);
    const std::vector<std::uint32_t> walked = WalkedPixels(canvas, *part, grid, member, m);
    EXPECT_EQ(walked == empty, v.Blank);
    EXPECT_TRUE(culled == walked);
  }
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

TEST_F(MultiPartExpandTest, AHitAfterARefreshThatRescaledThePictureIsDrawnAtTheNewScale) {
  // Untooled punches (crosses) in the base pass, tooled ones (stamps) in
  // the member's pass; the picture's scale changes at every refresh.
  const EntityRecord a = Tooled(canvastest::Punch(30, 15), "A", 4);
  WritePart("P", {canvastest::Punch(5, 5), canvastest::Punch(20, 25), a, canvastest::Punch(45, 10),
                  Tooled(canvastest::Punch(10, 20), "A", 4)});
  const EntityRecord grid = Grid("P", 1, 3, 2);
  const std::int32_t n = session.Add(grid);
  const EntityRecord member = Member(grid, a, 1, 0);
  const std::int32_t m = session.Add(member);

  platform::CanvasSurface canvas(160, 90);
  DrawWithTheRenderer(canvas);
  MainSession.ViewExtents = {-20, 120, 700, -40};
  bool second = false;
  auto rescale = [&] {
    second = !second;
    if (second)
      canvas.ScaleCorners(-13.3f, 107.7f, 391.1f, -52.9f);
    else
      canvas.ScaleCorners(-20, 120, 700, -40);
  };
  // The picture keeps its pixel rows for the part's records (renewed at
  // each refresh), and no longer once it is drawn.
  std::vector<bool> keptAtRefresh;
  MainSession.Links.RefreshCanvas = [&](CanvasWindow) {
    keptAtRefresh.push_back(canvas.KeepsRows());
    rescale();
  };
  Drawing.RedrawRefreshInterval = 3;
  MainSession.Zoomed = -1;

  canvas.ScaleCorners(-20, 120, 700, -40);
  canvas.SetBackColor(Colours.BackgroundColour);
  canvas.Cls();
  const std::vector<std::uint32_t> empty = canvas.Pixels();
  EntityRecord copy = grid;
  DrawMultiPart(CanvasWindow::Main, n, copy, 1);
  const std::vector<std::uint32_t> drawn = canvas.Pixels();
  EXPECT_FALSE(canvas.KeepsRows());
  ASSERT_FALSE(keptAtRefresh.empty());
  for (const bool kept : keptAtRefresh) EXPECT_TRUE(kept);
  // A step redraw keeps none: its waits let the picture be shown.
  keptAtRefresh.clear();
  MainSession.StepRedrawMode = 1;
  {
    KeptHitPass stepping(CanvasWindow::Main);
    EXPECT_FALSE(canvas.KeepsRows());
  }
  MainSession.StepRedrawMode = 0;

  // The same records one by one, each with a hit pass of its own, the
  // scale changed after every third record of a pass.
  second = false;
  canvas.ScaleCorners(-20, 120, 700, -40);
  canvas.Cls();
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
  const auto part = multipart::PreparePart(stem, grid.Params[10],
                                           multipart::MemberTools(multipart::GroupMembersOf(n, grid, relative)),
                                           multipart::PartUse::Draw);
  ASSERT_TRUE(part);
  View.PartDrawActive = -1;
  View.PartDrawMarked = 0;
  int count = 0;
  for (const EntityRecord& r : WalkRecordByRecord(*part, grid, false, nullptr)) {
    DrawEntity(CanvasWindow::Main, 0, r, 1);
    if (++count % 3 == 0) rescale();
  }
  count = 0;
  for (const EntityRecord& r : WalkRecordByRecord(*part, member, false, &member.Tool)) {
    DrawEntity(CanvasWindow::Main, m, r, 1);
    if (++count % 3 == 0) rescale();
  }
  View.PartDrawActive = 0;
  const std::vector<std::uint32_t> walked = canvas.Pixels();
  EXPECT_FALSE(walked == empty);
  EXPECT_TRUE(drawn == walked);
  Drawing.RedrawRefreshInterval = 0;
  MainSession.Links.RefreshCanvas = nullptr;
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

void MultiPartExpandTest::ExpectGridsDrawnBounded(const EntityRecord& a, const std::vector<DenseGrid>& cases,
                                                  bool fewerThanDense) {
  WriteFramePart({a});
  platform::CanvasSurface canvas(kGridW, kGridH);
  DrawWithTheRenderer(canvas);
  // Counted on whichever drawing thread draws the record.
  std::atomic<long> drawn{0};
  MainSession.Links.DrawEntityInView = [&drawn](CanvasWindow w, std::int32_t k, const EntityRecord& r,
                                                std::int16_t mode) {
    drawn.fetch_add(1, std::memory_order_relaxed);
    DrawEntityInView(w, k, r, mode);
  };
  MainSession.Zoomed = -1;
  for (const DenseGrid& c : cases) {
    SCOPED_TRACE(c.Why);
    if (fewerThanDense) ASSERT_LT(static_cast<double>(c.NX) * c.NY, multipart::kDenseGridParts);
    std::int32_t n = 0;
    const EntityRecord grid = DenseGridInView(a, c.NX, c.NY, c.PX, c.PY, c.X1, c.Y1, c.X2, c.Y2, canvas, n);
    const std::vector<std::uint32_t> empty = canvas.Pixels();
    drawn = 0;
    platform::ScriptedDialogs script;
    EntityRecord copy = grid;
    DrawMultiPart(CanvasWindow::Main, n, copy, 1);
    EXPECT_TRUE(script.messages.empty());
    EXPECT_GT(drawn.load(), 0);
    EXPECT_LE(drawn.load(), 5 * c.MostPositions);
    EXPECT_FALSE(canvas.Pixels() == empty);
  }
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

// A grid too large to walk on the picture: whatever its size, its pitch and
// the view, it is drawn with about as many part drawings as the picture has
// pixels, no more, and something of it shows.
TEST_F(MultiPartExpandTest, ADenseGridIsDrawnWithABoundedNumberOfPartDrawings) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  // Part records drawn a position: 4 lines in the base pass, 1 punch in the member's.
  const long area = kGridArea;
  const std::vector<DenseGrid> cases = {
      {"a million parts, the whole grid", 1000, 1000, 60, 40, -100, 40100, 60100, -100, area},
      {"a million parts at one place", 1000, 1000, 0, 0, -100, 200, 300, -100, 8},
      {"a million parts, a few of them", 1000, 1000, 60, 40, 29990, 20300, 30500, 19990, 400},
      {"the largest grid, the whole grid", 32767, 32767, 60, 40, -100, 1310800, 1966100, -100, area},
      {"the largest grid at one place", 32767, 32767, 0, 0, -100, 200, 300, -100, 8},
      {"the largest grid, a strip across it", 32767, 32767, 60, 40, 1000, 1310800, 1010, -100, area},
  };
  ExpectGridsDrawnBounded(a, cases, false);
}

// A grid of fewer parts than the snap copy expands is culled by the view in
// the same way: drawn with about as many part drawings as the picture has
// pixels, whatever its pitch and the view.
TEST_F(MultiPartExpandTest, ASmallerGridIsDrawnWithABoundedNumberOfPartDrawingsToo) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  const long area = kGridArea;
  const std::vector<DenseGrid> cases = {
      {"forty thousand parts, the whole grid", 200, 200, 60, 40, -100, 8100, 12100, -100, area},
      {"ninety thousand parts at one place", 300, 300, 0, 0, -100, 200, 300, -100, 8},
      {"ninety thousand parts, a few of them", 300, 300, 60, 40, 5990, 4300, 6500, 3990, 400},
      {"ninety thousand parts, a strip across them", 300, 300, 60, 40, 1000, 12100, 1010, -100, area},
  };
  ExpectGridsDrawnBounded(a, cases, true);
}

// A step redraw of a grid too large to walk, by entity or by punch, draws
// about as many part records as the picture has pixels, as the full redraw
// does; a step by punch waits at each of its hits drawn.
TEST_F(MultiPartExpandTest, ADenseGridIsStepRedrawnWithABoundedNumberOfPartDrawings) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WriteFramePart({a});
  constexpr int kW = 160, kH = 90;
  platform::CanvasSurface canvas(kW, kH);
  DrawWithTheRenderer(canvas);
  // A drawing that goes on past its bound is stopped there: a walk of every
  // position of the largest grid would not end.
  struct PastTheBound {};
  long drawn = 0, waits = 0, most = 0;
  MainSession.Links.DrawEntity = [&](CanvasWindow w, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    if (++drawn > 5 * most) throw PastTheBound{};
    DrawEntity(w, k, r, mode);
  };
  // The user steps on at once.
  MainSession.Links.YieldToEvents = [&] {
    if (++waits > most) throw PastTheBound{};
    MainSession.StepRedrawGo = -1;
  };
  const long area = static_cast<long>(kW + 40) * (kH + 40);
  struct Case {
    const char* Why;
    std::int16_t Mode;
    int N;
    float PX, PY;
    float X1, Y1, X2, Y2;
    long MostPositions;
  } cases[] = {
      {"by entity, a million parts, a few of them", 2, 1000, 60, 40, 29990, 20300, 30500, 19990, 400},
      {"by entity, a million parts at one place", 2, 1000, 0, 0, -100, 200, 300, -100, 8},
      {"by entity, the largest grid, a few of them", 2, 32767, 60, 40, 29990, 20300, 30500, 19990, 400},
      {"by punch, a million parts, a few of them", 3, 1000, 60, 40, 29990, 20300, 30500, 19990, 400},
      {"by punch, the largest grid at one place", 3, 32767, 0, 0, -100, 200, 300, -100, 8},
      {"by entity, a million parts, the whole grid", 2, 1000, 60, 40, -100, 40100, 60100, -100, area},
      {"by punch, the largest grid, the whole grid", 3, 32767, 60, 40, -100, 1310800, 1966100, -100, area},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    std::int32_t n = 0;
    const EntityRecord grid = DenseGridInView(a, c.N, c.N, c.PX, c.PY, c.X1, c.Y1, c.X2, c.Y2, canvas, n);
    const std::vector<std::uint32_t> empty = canvas.Pixels();
    drawn = waits = 0;
    most = c.MostPositions;
    platform::ScriptedDialogs script;
    MainSession.StepRedrawMode = c.Mode;
    EntityRecord copy = grid;
    bool bounded = true;
    try {
      DrawMultiPart(CanvasWindow::Main, n, copy, 1);
    } catch (const PastTheBound&) {
      bounded = false;
    }
    MainSession.StepRedrawMode = 0;
    EXPECT_TRUE(bounded) << drawn << " part records drawn, " << waits << " waits";
    EXPECT_TRUE(script.messages.empty());
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, 5 * c.MostPositions);
    if (c.Mode == 3) {
      EXPECT_GT(waits, 0);
      EXPECT_LE(waits, c.MostPositions);
    }
    EXPECT_FALSE(canvas.Pixels() == empty);
  }
  MainSession.Links.YieldToEvents = nullptr;
  DrawSurfaces.Reset();
}

// A print of a grid too large to walk is made at the page's own scale, not
// the screen's: where its positions lie apart on paper, the print holds
// every line the walk of every position prints, in the same order, however
// close the positions lie on the screen.
TEST_F(MultiPartExpandTest, ADenseGridIsPrintedAsTheWalkAtThePagesOwnScale) {
  WriteFramePart({});
  EntityRecord grid = Grid("P", 1, 1, 1, 0, 0, 60, 40);
  grid.IntParams[1] = 400;
  grid.IntParams[2] = 300;
  grid.IntParams[5] = 1;  // reversed rows
  const std::int32_t n = session.Add(grid);
  // A screen of a few pixels, each of two positions or more.
  platform::CanvasSurface canvas(16, 9);
  DrawWithTheRenderer(canvas);
  const float x1 = 1000, y1 = 1900, x2 = 2920, y2 = 1000;
  MainSession.ViewExtents = {x1, y1, x2, y2};
  canvas.ScaleCorners(x1, y1, x2, y2);
  platform::Printer::SetPdfOutput(session.Dir() + "Print.pdf");
  platform::Printer& printer = platform::Printer::Instance();
  printer.ScaleCorners(x1, y1, x2, y2);
  PrintOutput.Printer = &printer;
  View.PrintRenderActive = -1;
  auto printed = [&printer](const std::function<void()>& print) {
    printer.ClearLog();
    printer.SetRecording(true);
    print();
    printer.SetRecording(false);
    std::vector<platform::PrimitiveRecord> log = printer.Log();
    printer.ClearLog();
    return log;
  };
  const std::vector<platform::PrimitiveRecord> dense = printed([&] {
    EntityRecord copy = grid;
    DrawMultiPart(CanvasWindow::Main, n, copy, 1);
  });
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
  const auto part = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Draw);
  ASSERT_TRUE(part);
  const std::vector<platform::PrimitiveRecord> walked = printed([&] {
    View.PartDrawActive = -1;
    View.PartDrawMarked = 0;
    for (const EntityRecord& r : WalkRecordByRecord(*part, grid, true, nullptr)) DrawEntity(CanvasWindow::Main, 0, r, 1);
    View.PartDrawActive = 0;
  });
  View.PrintRenderActive = 0;
  PrintOutput.Reset();
  printer.KillDoc();
  platform::Printer::SetPdfOutput("");
  // The view holds some 32 x 22 positions of four lines each.
  EXPECT_GT(walked.size(), 2000u);
  ASSERT_EQ(dense.size(), walked.size());
  for (std::size_t k = 0; k < walked.size(); ++k) {
    EXPECT_EQ(dense[k].kind, walked[k].kind) << k;
    EXPECT_DOUBLE_EQ(dense[k].x1, walked[k].x1) << k;
    EXPECT_DOUBLE_EQ(dense[k].y1, walked[k].y1) << k;
    EXPECT_DOUBLE_EQ(dense[k].x2, walked[k].x2) << k;
    EXPECT_DOUBLE_EQ(dense[k].y2, walked[k].y2) << k;
  }
  DrawSurfaces.Reset();
}

// A DXF export writes every part of every group: one whose parts would give
// more entities than an export takes is refused with its message and no
// file, and writes nothing on the way; what an export takes is written
// whole.
TEST_F(MultiPartExpandTest, ADxfExportOfMultiPartsTooLargeToWriteIsRefusedWithoutWritingThem) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WriteFramePart({a});
  platform::CanvasSurface canvas(160, 90);
  DrawWithTheRenderer(canvas);
  SubsystemLinks.DrawMultiPart = DrawMultiPart;
  // An export that goes on past what it may write is stopped there: the
  // largest grid written whole would not end.
  struct PastTheBound {};
  long drawn = 0;
  MainSession.Links.DrawEntity = [&drawn](CanvasWindow w, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    if (++drawn > multipart::kDenseGridParts * 20) throw PastTheBound{};
    DrawEntity(w, k, r, mode);
  };
  const std::string folder = session.Dir();
  struct Case {
    const char* Why;
    std::vector<std::pair<int, int>> Grids;  // columns x rows of each group
    bool Refused;
  } cases[] = {
      {"a grid of six parts", {{3, 2}}, false},
      {"the largest grid", {{32767, 32767}}, true},
      {"two grids each within the bound, too many together", {{400, 300}, {400, 300}}, true},
      {"a grid that gives as many as an export takes", {{1000, 200}}, false},
      {"and one part more", {{1000, 200}, {1, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    // Four lines and a punch a part.
    long long parts = 0;
    std::int16_t group = 1;
    for (const auto& [nx, ny] : c.Grids) {
      EntityRecord grid = Grid("P", group, 1, 1, 0, 0, 60, 40);
      grid.IntParams[1] = static_cast<std::int16_t>(nx);
      grid.IntParams[2] = static_cast<std::int16_t>(ny);
      session.Add(grid);
      session.Add(Member(grid, a, 0, 0));
      parts += static_cast<long long>(nx) * ny;
      ++group;
    }
    session.Add(canvastest::Line(-10, -10, -5, -5));
    const std::string path = folder + "Out.dxf";
    platform::DeleteFile(path);
    drawn = 0;
    bool tooLarge = false, ended = true, written = false;
    try {
      written = ExportDxfFile(path, false, &tooLarge);
    } catch (const PastTheBound&) {
      ended = false;
    }
    View.DxfExportActive = 0;
    DxfExport.Reset();
    EXPECT_TRUE(ended) << drawn << " records drawn";
    EXPECT_EQ(tooLarge, c.Refused);
    EXPECT_EQ(written, !c.Refused);
    EXPECT_EQ(platform::FileExists(path), !c.Refused);
    if (c.Refused) {
      // Nothing past the bound was drawn on the way.
      EXPECT_LE(drawn, multipart::kDenseGridParts * 10);
    } else {
      const std::string text = testsupport::ReadWholeFile(path);
      long long lines = 0;
      for (std::size_t at = text.find("\r\nLINE\r\n"); at != std::string::npos; at = text.find("\r\nLINE\r\n", at + 1))
        ++lines;
      EXPECT_EQ(lines, 4 * parts + 1) << "four lines a part and the line outside";
    }
  }
  // Through the dialog: its message, no file, and the dialog closes.
  platform::ScriptedDialogs script;
  platform::Form& form = ExportForm();
  form.Load();
  form.Get<platform::FolderList>("ExportDir")->SetPath(folder);
  form.Get<platform::TextBox>("ExportBox")->SetText("Big");
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(script.Texts(), std::vector<std::string>{kDxfPartsTooLarge});
  EXPECT_FALSE(platform::FileExists(folder + "Big.dxf"));
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(View.DxfExportActive, 0);
  DrawSurfaces.Reset();
}

// Where no two positions fall within one pixel, the dense grid's picture is
// that of every position walked and drawn with its own view test.
TEST_F(MultiPartExpandTest, ADenseGridWhosePartsLieAPixelApartHasThePixelsOfTheWalk) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WriteFramePart({a});
  EntityRecord grid = Grid("P", 1, 1, 1, 0, 0, 60, 40);
  grid.IntParams[1] = 400;
  grid.IntParams[2] = 300;
  grid.IntParams[5] = 1;  // reversed rows
  const std::int32_t n = session.Add(grid);
  const EntityRecord member = Member(grid, a, 1, 1);
  const std::int32_t m = session.Add(member);
  platform::CanvasSurface canvas(160, 90);
  DrawWithTheRenderer(canvas);
  MainSession.Zoomed = -1;
  std::vector<std::uint32_t> empty;
  const std::vector<std::uint32_t> dense = GroupPixels(canvas, 11000, 6000, 12600, 5100, n, grid, empty);
  canvas.Cls();
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
  const auto part = multipart::PreparePart(stem, 0, {a.Tool}, multipart::PartUse::Draw);
  ASSERT_TRUE(part);
  const std::vector<std::uint32_t> walked = WalkedPixels(canvas, *part, grid, member, m);
  EXPECT_FALSE(walked == empty);
  EXPECT_TRUE(dense == walked);
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

// A library drawing at `path`: the records after its header.
void WriteLibraryDrawing(const std::string& path, const std::vector<EntityRecord>& records) {
  platform::DeleteFile(path);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(path, core::kEntityRecordSize));
  EntityRecord header = canvastest::Header(20, 20);
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  workfiles::WriteRecord(file, 1, header);
  for (std::size_t k = 0; k < records.size(); ++k) {
    EntityRecord r = records[k];
    core::UpdateEntity(r);
    workfiles::WriteRecord(file, static_cast<long>(k) + 2, r);
  }
  file.Close();
}

EntityRecord CustomShape(const char* name, float x, float y, std::int16_t side) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCustomShape;
  r.Name = "Custom Shape";
  r.Text = name;
  r.Params[1] = r.Params[2] = 6;
  r.Points[4] = {x, y};
  r.CompSide = side;
  core::UpdateEntity(r);
  return r;
}

// A group of a part with library-drawn shapes (one of them holding another
// in its drawing) among lines and hits is drawn on several threads with the
// pixels it has drawn on one, at 20 x 20 and 100 x 100 parts, whole and in
// part.
TEST_F(MultiPartExpandTest, AGroupOfLibraryShapesDrawnOnThreadsHasThePixelsOfOneThread) {
  const std::string library = session.Dir() + "Library/";
  platform::MakeFolder(library);
  SubsystemLinks.ShapeLibraryPathToRead = [library](const EntityRecord& r, std::int16_t mode, const std::string&,
                                                     const std::string&) {
    return mode == 4 ? library + r.Text.Trimmed() + ".drw" : library + "Tooling.lkp";
  };
  const EntityRecord a = Tooled(canvastest::Punch(0, 0), "A", 2);
  WriteLibraryDrawing(library + "Bracket.drw",
                      {canvastest::Line(-3, -3, 3, -3), canvastest::Line(3, -3, 3, 3), canvastest::Line(3, 3, -3, 3),
                       canvastest::Line(-3, 3, -3, -3), a});
  WriteLibraryDrawing(library + "Nest.drw",
                      {canvastest::Line(-4, -4, 4, 4), canvastest::Line(-4, 4, 4, -4), CustomShape("Bracket", 0, 0, 1)});
  const EntityRecord b = Tooled(canvastest::Punch(25, 5), "A", 2);
  WriteFramePart({canvastest::Line(5, 25, 45, 25, 1), b, CustomShape("Bracket", 12, 12, -1),
                  CustomShape("Nest", 38, 12, 1), canvastest::Line(20, 5, 30, 20, -1)});

  platform::CanvasSurface canvas(400, 240);
  DrawWithTheRenderer(canvas);
  MainSession.Zoomed = -1;
  struct Case {
    const char* Name;
    int Side;
    float X1, Y1, X2, Y2;
  };
  const Case cases[] = {
      {"20 x 20, the whole grid", 20, -20, 820, 1220, -20},
      {"20 x 20, a window cutting parts", 20, 300, 500, 700, 230},
      {"100 x 100, the whole grid", 100, -20, 4020, 6020, -20},
      {"100 x 100, the middle", 100, 2250, 2200, 3750, 1700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 1, 1);
    grid.IntParams[1] = grid.IntParams[2] = static_cast<std::int16_t>(c.Side);
    grid.IntParams[5] = 1;  // reversed rows
    const std::int32_t n = session.Add(grid);
    const std::int32_t m = session.Add(Member(grid, b, 1, 1));
    ASSERT_GT(m, n);
    auto draw = [&](int drawingThreads) {
      RedrawThreads = drawingThreads;
      StretchThreadsUsed = 0;
      const LibraryOutlinePass pass;  // as the full redraw opens it
      std::vector<std::uint32_t> empty;
      std::vector<std::uint32_t> drawn = GroupPixels(canvas, c.X1, c.Y1, c.X2, c.Y2, n, grid, empty);
      EXPECT_FALSE(drawn == empty);
      return drawn;
    };
    const std::vector<std::uint32_t> inOrder = draw(1);
    EXPECT_EQ(StretchThreadsUsed, 0);  // drawn in order
    for (const int k : {2, 4}) {
      SCOPED_TRACE(k);
      EXPECT_TRUE(draw(k) == inOrder);
      EXPECT_EQ(StretchThreadsUsed, k);  // its part positions in stretches on k threads
    }
  }
  RedrawThreads = 0;
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

// Through the program's own link (one that draws with the renderer
// itself) the hits of a part alike but for their place are placed as
// stamps of the hit before them: the pixels must be those of the same
// group drawn through a link of its own, record by record, for punches of
// two tools in runs and alternating (a member that takes both), untooled
// ones, lines and a marked group, reversed rows, the whole grid and windows cutting parts, on one
// thread and on two. A link of its own is given every record.
TEST_F(MultiPartExpandTest, AGroupDrawnThroughTheProgramsOwnLinkHasThePixelsOfItsRecordsDrawnOneByOne) {
  const EntityRecord a = Tooled(canvastest::Punch(0, 0), "A", 2.5f);
  const EntityRecord b = Tooled(canvastest::Punch(0, 0), "A", 1.5f);
  std::vector<EntityRecord> more;
  for (int k = 0; k < 24; ++k) {
    EntityRecord r = k % 8 < 5 ? a : b;
    r.Points[4] = {3.1f + 1.73f * static_cast<float>(k), 4.3f + 0.91f * static_cast<float>(k % 5)};
    more.push_back(r);
  }
  more.push_back(canvastest::Punch(25.3f, 22.1f));
  more.push_back(canvastest::Line(5, 25, 45, 27, 1));
  for (int k = 0; k < 6; ++k) {
    EntityRecord r = b;
    r.Points[4] = {8.7f + 5.9f * static_cast<float>(k), 17.3f};
    more.push_back(r);
  }
  WriteFramePart(more);

  platform::CanvasSurface canvas(400, 240);
  DrawWithTheRenderer(canvas);
  const auto ownLink = MainSession.Links.DrawEntityInView;
  MainSession.Zoomed = -1;
  struct Case {
    const char* Name;
    int Side;
    float X1, Y1, X2, Y2;
    bool Marked;
  };
  const Case cases[] = {
      {"20 x 20, the whole grid", 20, -20, 820, 1220, -20, false},
      {"20 x 20, a window cutting parts", 20, 301, 503, 697, 231, false},
      {"20 x 20, the whole grid, marked", 20, -20, 820, 1220, -20, true},
      {"100 x 100, the whole grid", 100, -20, 4020, 6020, -20, false},
      {"100 x 100, the middle", 100, 2250, 2200, 3750, 1700, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 1, 1);
    grid.IntParams[1] = grid.IntParams[2] = static_cast<std::int16_t>(c.Side);
    grid.IntParams[5] = 1;  // reversed rows
    grid.MarkFlag = c.Marked ? -1 : 0;
    const std::int32_t n = session.Add(grid);
    session.Add(Member(grid, a, 1, 0));
    session.Add(Member(grid, b, 2, 1));
    // A member of the letter "Z" takes the hits of both tools.
    session.Add(Member(grid, Tooled(canvastest::Punch(0, 0), "Z", 2.5f), 1, 0));
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(threads);
      RedrawThreads = threads;
      std::vector<std::uint32_t> empty;
      MainSession.Links.DrawEntityInView = ownLink;
      long placed = HitsPlacedInRuns();
      const std::vector<std::uint32_t> alone = GroupPixels(canvas, c.X1, c.Y1, c.X2, c.Y2, n, grid, empty);
      EXPECT_EQ(HitsPlacedInRuns(), placed);
      EXPECT_FALSE(alone == empty);
      MainSession.Links.DrawEntityInView = RendererDrawInView{};
      placed = HitsPlacedInRuns();
      const std::vector<std::uint32_t> inRuns = GroupPixels(canvas, c.X1, c.Y1, c.X2, c.Y2, n, grid, empty);
      EXPECT_GT(HitsPlacedInRuns() - placed, 1000);
      EXPECT_TRUE(inRuns == alone);
    }
  }
  MainSession.Links.DrawEntityInView = ownLink;
  RedrawThreads = 0;
  MainSession.Zoomed = 0;
  DrawSurfaces.Reset();
}

// A group whose pitch is no number, or whose grid reaches past what a
// record's coordinates hold, is damaged: drawing, exploding and splitting
// it are refused with the missing part's message and it stays as it was.
TEST_F(MultiPartExpandTest, AGroupWhosePitchIsNoNumberOrBeyondAnyPlaceIsRefused) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WritePart("P", {canvastest::Line(0, 0, 50, 0), a});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Why;
    float PX, PY;
    bool Member;  // the member's pitch, not the group's
  } cases[] = {
      {"a pitch in X that is no number", nan, 40, false},
      {"a pitch in Y that is no number", 60, nan, false},
      {"a pitch in X past every place", 3.4e38f, 40, false},
      {"a pitch in Y past every place", 60, 3.4e38f, false},
      {"a member's pitch that is no number", nan, 40, true},
      {"a member's pitch past every place", 60, 3.4e38f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 3, 3);
    EntityRecord member = Member(grid, a, 0, 0);
    EntityRecord& damaged = c.Member ? member : grid;
    damaged.Params[1] = c.PX;
    damaged.Params[2] = c.PY;
    const std::int32_t n = session.Add(grid);
    session.Add(member);
    const auto before = Records();
    platform::ScriptedDialogs script;
    session.draws.clear();
    EntityRecord copy = grid;
    DrawMultiPart(CanvasWindow::Main, n, copy, 1);
    EXPECT_TRUE(session.draws.empty());
    ExplodeMultiPart(n, grid);
    // A split makes single parts at the group's own places only.
    if (!c.Member) SplitMultiPartGrid(n, grid);
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>(c.Member ? 2 : 3, "Single Part Missing or Moved!\n\nRedo Multi-Part"));
    const auto after = Records();
    EXPECT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k)
      EXPECT_EQ(core::EntityToBytes(after[k]), core::EntityToBytes(before[k])) << k;
  }
}

// A group whose part path leads nowhere, or whose part drawing is gone, is
// drawn as nothing; an explode or a split of it says the part is missing,
// once each, and leaves the group as it was.
TEST_F(MultiPartExpandTest, AMissingPartDrawsNothingAndItsExplodeAndSplitSaySoAndKeepTheGroup) {
  struct Case {
    const char* Why;
    const char* Part;
  } cases[] = {
      {"a part drawing that is not there", "GONE"},
      {"a part path that leads out of the jobs folder", "..\\OUT"},
      {"an absolute part path", "\\ROOT\\P"},
      {"a part path with a drive", "C:P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    platform::ScriptedDialogs script;
    EntityRecord grid = Grid("GONE", 1, 2, 2);
    grid.Text = std::string(c.Part);
    const std::int32_t n = session.Add(grid);
    session.Add(canvastest::Line(0, 0, 1, 1));
    session.draws.clear();
    DrawMultiPart(CanvasWindow::Main, n, grid, 1);
    EXPECT_TRUE(session.draws.empty());
    EXPECT_TRUE(script.messages.empty());
    const auto before = Records();
    ExplodeMultiPart(n, grid);
    SplitMultiPartGrid(n, grid);
    EXPECT_EQ(script.Texts(), std::vector<std::string>(2, "Single Part Missing or Moved!\n\nRedo Multi-Part"));
    EXPECT_EQ(script.beeps, 2);
    const auto after = Records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
      EXPECT_EQ(core::EntityToBytes(after[k]), core::EntityToBytes(before[k])) << k;
  }
}

// A part drawing that cannot be processed: the bytes of the part "P" of a
// line and a punch as a case leaves them.
struct UnprocessablePart {
  const char* Why;
  std::function<void(std::string& bytes)> Damage;
};

TEST_F(MultiPartExpandTest, APartThatIsAMultiPartSheetOrNoWholeDrawingIsRefusedAndTheGroupKept) {
  const std::size_t size = core::kEntityRecordSize;
  auto header = [size](std::string& bytes) {
    EntityRecord h;
    core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), h);
    return h;
  };
  auto putHeader = [size](std::string& bytes, const EntityRecord& h) {
    const std::vector<std::uint8_t> b = core::EntityToBytes(h);
    bytes.replace(0, size, reinterpret_cast<const char*>(b.data()), size);
  };
  const std::vector<UnprocessablePart> cases = {
      {"a multi-part sheet", [&](std::string& bytes) {
         EntityRecord h = header(bytes);
         h.StatusCode = 500;
         putHeader(bytes, h);
       }},
      {"the drawing's own group under a plain header", [&](std::string& bytes) {
         EntityRecord group = Grid("P", 1, 1, 1);
         const std::vector<std::uint8_t> b = core::EntityToBytes(group);
         bytes.replace(size, size, reinterpret_cast<const char*>(b.data()), size);
       }},
      {"cut short inside its last record", [&](std::string& bytes) { bytes.resize(bytes.size() - 100); }},
      {"a byte too many", [&](std::string& bytes) { bytes.push_back('\0'); }},
      {"shorter than a header", [&](std::string& bytes) { bytes.resize(size - 1); }},
      {"no header first", [&](std::string& bytes) {
         EntityRecord h = header(bytes);
         h.Type = core::TypeLineProfile;
         putHeader(bytes, h);
       }},
  };
  for (const UnprocessablePart& c : cases) {
    SCOPED_TRACE(c.Why);
    multipart::ForgetPreparedParts();
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Punch(5, 5)});
    std::string bytes = testsupport::ReadWholeFile(PartFile("P", "drw"));
    c.Damage(bytes);
    testsupport::WriteTextFile(PartFile("P", "drw"), bytes);
    EntityRecord grid = Grid("P", 1, 2, 2);
    const std::int32_t n = session.Add(grid);
    session.Add(canvastest::Line(-5, -5, -1, -1));
    const auto before = Records();
    platform::ScriptedDialogs script;
    // Drawn and drawn again: each draw is refused with the message, nothing drawn.
    session.draws.clear();
    DrawMultiPart(CanvasWindow::Main, n, grid, 1);
    DrawMultiPart(CanvasWindow::Main, n, grid, 1);
    EXPECT_TRUE(session.draws.empty());
    EXPECT_EQ(script.Texts(), std::vector<std::string>(2, "Single Part Missing or Moved!\n\nRedo Multi-Part"));
    script.messages.clear();
    ExplodeMultiPart(n, grid);
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Single Part Missing or Moved!\n\nRedo Multi-Part"});
    EXPECT_EQ(script.beeps, 3);
    const auto after = Records();
    EXPECT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k)
      EXPECT_EQ(core::EntityToBytes(after[k]), core::EntityToBytes(before[k])) << k;
    // The snap copy's expansion refuses it too, and silently.
    std::string relative, stem;
    ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
    EXPECT_FALSE(multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap));
    // The next case on a drawing of its own group alone.
    multipart::ForgetPreparedParts();
  }
}

// A header that claims more records than the part drawing holds reads the
// records it holds, as the load of a drawing does.
TEST_F(MultiPartExpandTest, APartWhoseHeaderCountsPastItsFileGivesTheRecordsItHolds) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Punch(5, 5)});
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(PartFile("P", "drw"), core::kEntityRecordSize));
    EntityRecord h = workfiles::ReadRecord(file, 1);
    h.RecordCount = 538976288;
    workfiles::WriteRecord(file, 1, h);
  }
  platform::ScriptedDialogs script;
  const std::int32_t n = session.Add(Grid("P", 1, 2, 1));
  ExplodeMultiPart(n, session.Record(n));
  EXPECT_TRUE(script.messages.empty());
  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].Type, core::TypeLineProfile);
  EXPECT_EQ(records[1].Type, core::TypePunch);
  EXPECT_FLOAT_EQ(records[3].Points[1].X, 65);
}

TEST_F(MultiPartExpandTest, ExplodingTwoByThreeGivesThirtyRecordsInTheGroupsPlace) {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  WriteFramePart({a});
  session.Add(canvastest::Line(-5, -5, -1, -1));
  const EntityRecord grid = Grid("P", 1, 2, 3);
  const std::int32_t n = session.Add(grid);
  session.Add(Member(grid, a, 0, 0));
  const std::int32_t after = session.Add(canvastest::Punch(500, 400));
  MainSession.Links.DrawEntity = [&](CanvasWindow w, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    session.draws.push_back({w, k, mode, r});
  };
  ExplodeMultiPart(n, session.Record(n));
  const auto records = Records();
  ASSERT_EQ(MainSession.RecordCount, after + 28);
  ASSERT_EQ(records.size(), 32u);
  EXPECT_EQ(records[0].Type, core::TypeLineProfile);
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(records[static_cast<std::size_t>(k)].Type, core::TypeLineProfile) << k;
  for (int k = 25; k <= 30; ++k) EXPECT_EQ(records[static_cast<std::size_t>(k)].Type, core::TypePunch) << k;
  EXPECT_FLOAT_EQ(records[31].Points[1].X, 500);
  EXPECT_EQ(MainSession.StoredRecordCount, MainSession.RecordCount);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  // Erased first, then each exploded record drawn at its number.
  ASSERT_FALSE(session.draws.empty());
  EXPECT_EQ(session.draws.front().Mode, 0);
  EXPECT_EQ(session.draws.back().Record, n + 29);
}

// The direction of a line record, in degrees from 0 to 360.
double Direction(const EntityRecord& r) {
  const double a = std::atan2(r.Points[3].Y - r.Points[1].Y, r.Points[3].X - r.Points[1].X) * 180 / M_PI;
  return std::fmod(std::round(a * 1000) / 1000 + 360, 360);
}

// The prepared part is kept by its angle too: two groups of one part at
// two angles in one session, and a group drawn again once its angle has
// changed (as Edit Multi-Part changes it), are each drawn and exploded at
// their own angle, whichever angle was prepared first.
TEST_F(MultiPartExpandTest, OnePartAtTwoAnglesIsDrawnAndExplodedAtEachAngle) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  struct Case {
    double First, Second;
  } cases[] = {{0, 90}, {90, 0}, {45, 180}, {270, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.First) + " then " + std::to_string(c.Second));
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    multipart::ForgetPreparedParts();
    EntityRecord first = Grid("P", 1, 1, 1);
    first.Params[10] = static_cast<float>(c.First);
    EntityRecord second = Grid("P", 2, 1, 1, 500, 0);
    second.Params[10] = static_cast<float>(c.Second);
    const std::int32_t nFirst = session.Add(first);
    const std::int32_t nSecond = session.Add(second);
    session.draws.clear();
    DrawMultiPart(CanvasWindow::Main, nFirst, first, 1);
    DrawMultiPart(CanvasWindow::Main, nSecond, second, 1);
    ASSERT_EQ(session.draws.size(), 2u);
    EXPECT_DOUBLE_EQ(Direction(session.draws[0].Entity), c.First);
    EXPECT_DOUBLE_EQ(Direction(session.draws[1].Entity), c.Second);
    // The first group turned to the second's angle, and back.
    for (const double angle : {c.Second, c.First}) {
      EntityRecord edited = session.Record(nFirst);
      edited.Params[10] = static_cast<float>(angle);
      WriteMainRecord(nFirst, edited);
      session.draws.clear();
      DrawMultiPart(CanvasWindow::Main, nFirst, edited, 1);
      ASSERT_EQ(session.draws.size(), 1u);
      EXPECT_DOUBLE_EQ(Direction(session.draws[0].Entity), angle);
    }
    // Exploded with what the drawing prepared still kept, the later group
    // first so that the earlier one keeps its number.
    ExplodeMultiPart(nSecond, session.Record(nSecond));
    ExplodeMultiPart(nFirst, session.Record(nFirst));
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(Direction(records[0]), c.First);
    EXPECT_DOUBLE_EQ(Direction(records[1]), c.Second);
  }
}

// A part whose fixed tools are rectangle ("D") punches, laid out turned:
// where the turn is one the tool repeats under (0, 180) every hit keeps
// its tool; at any other angle no hit is punched at the tool's old angle:
// the exploded punches and the parts drawn or snapped stand untooled.
TEST_F(MultiPartExpandTest, ATurnThePartsFixedToolsCannotFollowLeavesNoHitAtTheWrongAngle) {
  EntityRecord d = Tooled(canvastest::Punch(20, 10), "D", 20);
  d.Tool.Description = "RECT 20X10";
  d.Tool.Sizes[2] = 10;
  EntityRecord indexed = Tooled(canvastest::Punch(30, 15), "D", 8);
  indexed.Tool.Description = "RECT 8X4";
  indexed.Tool.Sizes[2] = 4;
  indexed.Tool.StationNumber = 5;
  indexed.Tool.StationType = 20;
  WritePart("P", {canvastest::Line(0, 0, 50, 0), d, indexed});
  struct Case {
    double Angle;
    bool Kept;  // the fixed "D" tool
  } cases[] = {{0, true}, {45, false}, {90, false}, {180, true}, {270, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    // Each angle on a drawing of its own group alone.
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 2, 1);
    grid.Params[10] = static_cast<float>(c.Angle);
    const std::int32_t n = session.Add(grid);
    session.Add(Member(grid, d, 0, 0));
    session.Add(Member(grid, indexed, 0, 0));
    std::string relative, stem;
    ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
    for (const multipart::PartUse use : {multipart::PartUse::Draw, multipart::PartUse::Snap}) {
      multipart::ForgetPreparedParts();
      const auto part = multipart::PreparePart(stem, c.Angle, {d.Tool, indexed.Tool}, use);
      ASSERT_TRUE(part);
      ASSERT_EQ(part->Records.size(), 3u);
      EXPECT_EQ(part->Records[1].Tool.Tooled != 0, c.Kept);
      // A tool on an auto-index station turns with the part.
      EXPECT_NE(part->Records[2].Tool.Tooled, 0);
    }
    multipart::ForgetPreparedParts();
    ExplodeMultiPart(n, session.Record(n));
    int fixed = 0, turned = 0, untooled = 0;
    for (const EntityRecord& r : Records()) {
      if (r.Type != core::TypePunch) continue;
      if (r.Tool.Tooled == 0) ++untooled;
      else if (r.Tool.StationType == 20) ++turned;
      else ++fixed;
    }
    EXPECT_EQ(fixed, c.Kept ? 2 : 0);
    EXPECT_EQ(untooled, c.Kept ? 0 : 2);
    EXPECT_EQ(turned, 2);
  }
}

// The exploded drawing is written once, in place of the work file: the file
// at the work file's path holds it, the sheet record's travel limits put in
// at its new place, and the writes after the explosion reach that file.
TEST_F(MultiPartExpandTest, TheExplodedDrawingIsTheFileAtTheWorkFilesPathAndLaterWritesReachIt) {
  Machine.LimitMinX = -10;
  Machine.LimitMaxX = 3000;
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Line(10, 0, 10, 5)});
  const std::int32_t n = session.Add(Grid("P", 1, 2, 2));
  EntityRecord reposition = canvastest::Reposition(100);
  reposition.Params[3] = reposition.Params[4] = 0;  // not yet worked out
  session.Add(reposition);
  session.Add(canvastest::Punch(500, 400));
  ExplodeAllMultiParts();
  ASSERT_EQ(MainSession.RecordCount, 1 + 8 + 2);
  const auto onDisk = [] {
    platform::RecordFile file;
    EXPECT_TRUE(file.OpenOrCreate(workfiles::MainWorkFilePath(), core::kEntityRecordSize));
    std::vector<EntityRecord> records;
    for (long k = 1; k <= file.Count(); ++k) records.push_back(workfiles::ReadRecord(file, k));
    return records;
  };
  std::vector<EntityRecord> file = onDisk();
  ASSERT_EQ(file.size(), static_cast<std::size_t>(MainSession.RecordCount));
  EXPECT_EQ(file[0].RecordCount, MainSession.RecordCount);
  for (std::int32_t k = 1; k <= MainSession.RecordCount; ++k)
    EXPECT_EQ(core::EntityToBytes(file[static_cast<std::size_t>(k - 1)]), core::EntityToBytes(session.Record(k))) << k;
  const EntityRecord& limits = file[9];
  ASSERT_EQ(limits.Type, core::TypeReposition);
  EXPECT_FLOAT_EQ(limits.Params[3], -10 - 100);
  EXPECT_FLOAT_EQ(limits.Params[4], 3000 - 100);
  session.Put(2, canvastest::Line(1, 2, 3, 4));
  file = onDisk();
  EXPECT_FLOAT_EQ(file[1].Points[1].X, 1);
  EXPECT_FLOAT_EQ(file[1].Points[3].Y, 4);
}

// An explosion that would give a drawing of more records than one can hold
// is refused with its message, at once, and the group stays as it was.
TEST_F(MultiPartExpandTest, AnExplosionTooLargeToHoldIsRefusedAndTheGroupKept) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WritePart("P", {canvastest::Line(0, 0, 50, 0), a});
  for (const int n : {32767, 1415}) {  // 2 x 1415 x 1415 records: just past the bound
    SCOPED_TRACE(n);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord grid = Grid("P", 1, 1, 1);
    grid.IntParams[1] = grid.IntParams[2] = static_cast<std::int16_t>(n);
    const std::int32_t at = session.Add(grid);
    session.Add(Member(grid, a, 0, 0));
    const auto before = Records();
    platform::ScriptedDialogs script;
    ExplodeMultiPart(at, grid);
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Multi-Part Too Large To Explode !\n\nIts Parts Would Give More Than 4000000 Entities."});
    const auto after = Records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
      EXPECT_EQ(core::EntityToBytes(after[k]), core::EntityToBytes(before[k])) << k;
  }
}

TEST_F(MultiPartExpandTest, ExplodeAllTakesOneUndoStepAndRetestsWhenNothingCameOut) {
  WritePart("EMPTY", {canvastest::Reposition(100)});
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  session.Add(Grid("EMPTY", 1, 1, 1));
  EntityRecord marked = Grid("P", 2, 2, 1, 300, 0);
  marked.MarkFlag = -1;
  session.Add(marked);
  MainSession.MarkedCount = 1;
  SaveRestoreCopy();
  const auto before = Records();
  ExplodeAllMultiParts();
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);  // the second group, right behind the first, exploded too
  EXPECT_EQ(records[0].Type, core::TypeLineProfile);
  EXPECT_FLOAT_EQ(records[1].Points[1].X, 360);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  UndoChange(MainSession);
  records = Records();
  ASSERT_EQ(records.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(records[k].TypeOption, before[k].TypeOption);
}

TEST_F(MultiPartExpandTest, ExplodeMarkedExplodesOnlyMarkedAndRecountsMarks) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  EntityRecord markedPart = canvastest::Line(0, 0, 10, 0);
  markedPart.MarkFlag = -1;
  WritePart("M", {markedPart});
  EntityRecord one = Grid("M", 1, 1, 1);
  one.MarkFlag = -1;
  session.Add(one);
  session.Add(Grid("P", 2, 1, 1));
  EntityRecord gone = Grid("GONE", 3, 1, 1);
  gone.MarkFlag = -1;
  session.Add(gone);
  MainSession.MarkedCount = 2;
  platform::ScriptedDialogs script;
  ExplodeMarkedMultiParts();
  // The missing part is told; its group stays.
  EXPECT_EQ(script.Texts(), std::vector<std::string>{"Single Part Missing or Moved!\n\nRedo Multi-Part"});
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Type, core::TypeLineProfile);
  EXPECT_EQ(records[1].Type, core::TypeMultiPart);
  EXPECT_EQ(records[2].Type, core::TypeMultiPart);
  // The part's own mark and the missing part's mark remain.
  EXPECT_EQ(MainSession.MarkedCount, 2);
}

TEST_F(MultiPartExpandTest, ExplodingRenumbersTheBendFiles) {
  WritePart("P", {canvastest::Line(0, 0, 10, 0), canvastest::Line(10, 0, 10, 5)});
  const std::int32_t n = session.Add(Grid("P", 1, 1, 1));
  EntityRecord bend = canvastest::Line(0, 200, 100, 200);
  bend.Type = core::TypeBendLine;
  bend.TypeOption = 1;  // the group's number as its bend number: it stays
  session.Add(bend);
  const std::int32_t punch = session.Add(canvastest::Punch(50, 210));
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  ASSERT_TRUE(workfiles::WriteBendLinks(bends, {{punch, 1}, {0, 0}}));
  ExplodeMultiPart(n, session.Record(n));
  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].Type, core::TypeBendLine);
  const auto links = workfiles::ReadBendLinks(bends);
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links[0].RecordNumber, punch + 1);
}

// An explosion that gives no records (a part of a reposition alone) takes
// the group's place away: the group's own bend attachment goes with it,
// the record that now stands at its number is not attached in its stead,
// and the attachments after it follow their records, whether the group had
// member records or not.
TEST_F(MultiPartExpandTest, AnExplosionThatGivesNoRecordsDropsTheGroupsBendAttachment) {
  WritePart("EMPTY", {canvastest::Reposition(100)});
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  for (const bool withMember : {false, true}) {
    SCOPED_TRACE(withMember ? "with a member record" : "alone");
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    const std::int32_t before = session.Add(canvastest::Punch(-50, -50));
    const EntityRecord grid = Grid("EMPTY", 1, 2, 1);
    const std::int32_t n = session.Add(grid);
    if (withMember) session.Add(Member(grid, a, 0, 0));
    EntityRecord bend = canvastest::Line(0, 200, 100, 200);
    bend.Type = core::TypeBendLine;
    bend.TypeOption = 1;
    const std::int32_t bendAt = session.Add(bend);
    const std::int32_t punch = session.Add(canvastest::Punch(50, 210));
    const std::string bends = WorkStemOf(MainSession) + ".b01";
    ASSERT_TRUE(workfiles::WriteBendLinks(bends, {{before, 1}, {n, 1}, {punch, 1}, {0, 0}}));
    ExplodeMultiPart(n, session.Record(n));
    const auto records = Records();
    // The punch before, the bend line and the punch after it.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Type, core::TypeBendLine);
    const std::int32_t gone = bendAt - n;  // the group and its member
    std::vector<std::int32_t> attached;
    for (const workfiles::BendLinkEntry& e : workfiles::ReadBendLinks(bends))
      if (e.RecordNumber != 0) attached.push_back(e.RecordNumber);
    EXPECT_EQ(attached, (std::vector<std::int32_t>{before, punch - gone}));
    platform::DeleteFile(bends);
  }
}

TEST_F(MultiPartExpandTest, SplittingThreeByTwoNumbersThePartsInWalkOrder) {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  WritePart("P", {canvastest::Line(0, 0, 10, 0), a});
  session.Add(Grid("Q", 5, 1, 1, 900, 0));
  EntityRecord grid = Grid("P", 4, 3, 2);
  grid.MarkFlag = -1;
  MainSession.MarkedCount = 1;
  const std::int32_t n = session.Add(grid);
  session.Add(Member(grid, a, 0, 0));
  EntityRecord cut = canvastest::Line(0, -1, 50, -1);
  cut.Type = core::TypeAutoCutLine1;
  cut.Text = grid.Text;
  cut.TypeOption = 4;
  session.Add(cut);
  session.Add(Grid("R", 8, 1, 1, 900, 300));
  SplitMultiPartGrid(n, session.Record(n));
  const auto records = Records();
  // Q, then 6 x (500 + 510), the former slitting line, R.
  ASSERT_EQ(records.size(), 15u);
  const std::int16_t numbers[] = {4, 6, 7, 9, 10, 11};
  const float at[][2] = {{0, 0}, {60, 0}, {120, 0}, {120, 40}, {60, 40}, {0, 40}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const EntityRecord& m = records[static_cast<std::size_t>(1 + 2 * k)];
    const EntityRecord& t = records[static_cast<std::size_t>(2 + 2 * k)];
    EXPECT_EQ(m.Type, core::TypeMultiPart);
    EXPECT_EQ(t.Type, core::TypeMultiPartCopy);
    EXPECT_EQ(m.TypeOption, numbers[k]);
    EXPECT_EQ(t.TypeOption, numbers[k]);
    EXPECT_FLOAT_EQ(m.Points[1].X, at[k][0]);
    EXPECT_FLOAT_EQ(m.Points[1].Y, at[k][1]);
    EXPECT_FLOAT_EQ(m.Points[3].X, at[k][0] + 50);
    EXPECT_FLOAT_EQ(m.Points[3].Y, at[k][1] + 30);
    EXPECT_EQ(m.IntParams[1], 1);
    EXPECT_EQ(m.IntParams[2], 1);
    EXPECT_FLOAT_EQ(m.Params[1], 0);
    EXPECT_FLOAT_EQ(m.Params[3], 0);
    EXPECT_EQ(m.MarkFlag, 0);
    EXPECT_FLOAT_EQ(t.Points[1].X, at[k][0]);
  }
  EXPECT_EQ(records[13].Type, core::TypeLineProfile);
  EXPECT_EQ(records[13].TypeOption, 0);
  EXPECT_EQ(records[13].Text.Trimmed(), "");
  EXPECT_EQ(records[14].TypeOption, 8);
  EXPECT_EQ(MainSession.MarkedCount, 0);
}

TEST_F(MultiPartExpandTest, SplitAllIsOneUndoStepAndAOnePartGridOnlyBeeps) {
  platform::ScriptedDialogs script;
  WritePart("P", {canvastest::Line(0, 0, 10, 0)});
  session.Add(Grid("P", 1, 2, 2));
  session.Add(Grid("P", 2, 1, 1, 500, 0));
  SaveRestoreCopy();
  SplitAllMultiPartGrids();
  ASSERT_EQ(Records().size(), 5u);
  const std::int32_t count = MainSession.RecordCount;
  SplitMultiPartGrid(count, session.Record(count));
  EXPECT_EQ(script.beeps, 1);
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, count);
  UndoChange(MainSession);
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(Records()[0].IntParams[1], 2);
}

// A group with more part positions than are placed whole (a million and
// more, or all at one place) stays whole in the snap set: a click finds the
// part's points at the part positions near it, from the grid's own steps,
// as it would among every part placed.
struct HeldSnap {
  const char* Why;
  int NX, NY;
  float PX, PY;
  bool Reverse;
  double X, Y;          // the click
  double WantX, WantY;  // the point snapped to
  bool Tooling;         // Show Tooling (the punch's centre is offered)
};

TEST_F(MultiPartExpandTest, ASnapOnAGroupTooLargeToPlaceWholeFindsThePartsPointsNearTheClick) {
  const EntityRecord a = Tooled(canvastest::Punch(25, 15), "A", 4);
  WriteFramePart({a});
  MainSession.SnapSwitch = -1;
  const HeldSnap cases[] = {
      {"400 x 300 parts, a corner", 400, 300, 60, 40, false, 123 * 60 + 50.6, 77 * 40 + 29.5, 123 * 60 + 50, 77 * 40 + 30,
       false},
      {"400 x 300 parts, rows walked back, a punch", 400, 300, 60, 40, true, 123 * 60 + 25.4, 78 * 40 + 14.8,
       123 * 60 + 25, 78 * 40 + 15, true},
      {"the largest grid, a corner far out", 32767, 32767, 60, 40, false, 30000 * 60 - 0.3, 20000 * 40 + 0.2,
       30000 * 60, 20000 * 40, false},
      {"the largest grid, the last part's corner", 32767, 32767, 60, 40, false, 32766 * 60 + 49.6,
       32766 * 40 + 29.8, 32766 * 60 + 50, 32766 * 40 + 30, false},
      {"3000 x 3000 parts at one place", 3000, 3000, 0, 0, false, 49.2, 29.1, 50, 30, false},
      {"3000 x 3000 parts at one place, the punch", 3000, 3000, 0, 0, true, 25.3, 14.6, 25, 15, true},
  };
  for (const HeldSnap& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord header = session.Record(1);
    header.StatusCode = 500;
    session.Put(1, header);
    EntityRecord grid = Grid("P", 1, 1, 1, 0, 0, c.PX, c.PY);
    grid.IntParams[1] = static_cast<std::int16_t>(c.NX);
    grid.IntParams[2] = static_cast<std::int16_t>(c.NY);
    grid.IntParams[5] = c.Reverse ? 1 : 0;
    session.Add(grid);
    session.Add(Member(grid, a, 0, 0));
    EntityRecord outside = canvastest::Line(-200, -200, -100, -200);
    core::UpdateEntity(outside);
    session.Add(outside);
    View.ShowOptions[2] = c.Tooling ? -1 : 0;
    View.SnapOptions[1] = -1;
    View.SnapOptions[2] = -1;
    BuildSnapFiles(1, 3);
    const SnapFileSet& set = SnapFiles(1);
    ASSERT_TRUE(set.Built);
    // The set holds the drawing's own pieces and the group, not its parts.
    EXPECT_LT(set.ToolPoints.size(), 100u);
    EXPECT_LT(set.Crossings.size(), 100u);
    double best = 1e9, x = 0, y = 0;
    SnapToSet(MainSession, set, c.X, c.Y, best, x, y);
    EXPECT_NEAR(x, c.WantX, 1e-3);
    EXPECT_NEAR(y, c.WantY, 1e-3);
    // Where every part can be walked, clicks about the one asked for snap
    // where the nearest point of every placed record whose box holds the
    // click lies.
    if (static_cast<long>(c.NX) * c.NY < 200000 && c.PX != 0) {
      std::string relative, stem;
      ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
      const auto part = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap);
      ASSERT_TRUE(part);
      std::vector<EntityRecord> walked = WalkRecordByRecord(*part, grid, c.Reverse, nullptr);
      const EntityRecord member = Member(grid, a, 0, 0);
      for (const EntityRecord& r : WalkRecordByRecord(*part, member, c.Reverse, &member.Tool)) walked.push_back(r);
      BuildSheetTransform();
      for (const double dx : {-31.0, -7.5, 0.0, 12.25, 33.0}) {
        for (const double dy : {-18.0, -0.5, 6.0, 21.0}) {
          SCOPED_TRACE(::testing::Message() << "click moved by " << dx << ", " << dy);
          double want = 1e9, wx = 0, wy = 0;
          for (const EntityRecord& r : walked) {
            const double lx = std::min(r.ToolExtents[1].X, r.ToolExtents[2].X);
            const double hx = std::max(r.ToolExtents[1].X, r.ToolExtents[2].X);
            const double ly = std::min(r.ToolExtents[1].Y, r.ToolExtents[2].Y);
            const double hy = std::max(r.ToolExtents[1].Y, r.ToolExtents[2].Y);
            if (c.X + dx < lx || c.X + dx > hx || c.Y + dy < ly || c.Y + dy > hy) continue;
            SnapToEntity(r, c.X + dx, c.Y + dy, want, wx, wy);
          }
          best = 1e9;
          SnapToSet(MainSession, set, c.X + dx, c.Y + dy, best, x, y);
          EXPECT_NEAR(best, want, 1e-6);
          if (want < 1e9) {
            EXPECT_NEAR(x, wx, 1e-3);
            EXPECT_NEAR(y, wy, 1e-3);
          }
        }
      }
    }
    // The line outside the group is found as before.
    best = 1e9;
    SnapToSet(MainSession, set, -100.6, -200, best, x, y);
    EXPECT_NEAR(x, -100, 1e-3);
    EXPECT_NEAR(y, -200, 1e-3);
  }
  View.ShowOptions[2] = View.SnapOptions[1] = View.SnapOptions[2] = 0;
}

TEST_F(MultiPartExpandTest, TheSnapCopyHoldsThePlacedPartsOnceExpanded) {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  WritePart("P", {canvastest::Line(0, 0, 10, 0), a});
  const std::string snap = session.Dir() + "Snap.snp";
  std::vector<EntityRecord> records;
  EntityRecord header = canvastest::Header(1000, 500);
  header.StatusCode = 500;
  const EntityRecord grid = Grid("P", 1, 2, 1);
  EntityRecord cut = canvastest::Line(0, -1, 50, -1);
  cut.Type = core::TypeAutoCutLine2;
  cut.Text = grid.Text;
  cut.TypeOption = 1;
  records = {header, canvastest::Line(0, 100, 10, 100), grid, Member(grid, a, 0, 0), cut,
             Grid("GONE", 2, 1, 1), Member(Grid("GONE", 2, 1, 1), a, 0, 0)};
  records[0].RecordCount = static_cast<std::int32_t>(records.size());
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
    for (std::size_t k = 0; k < records.size(); ++k) {
      if (k > 0) records[k].RecordCount = static_cast<std::int32_t>(k) + 1;
      workfiles::WriteRecord(file, static_cast<long>(k) + 1, records[k]);
    }
  }
  ExplodeMultiPartsForSnap(snap);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
  const EntityRecord h = workfiles::ReadRecord(file, 1);
  EXPECT_EQ(h.StatusCode, 0);
  ASSERT_EQ(h.RecordCount, 7);  // header, line, 2 lines, 2 punches, the cut
  const std::int16_t types[] = {core::TypeLineProfile, core::TypeLineProfile, core::TypeLineProfile,
                                core::TypePunch,       core::TypePunch,       core::TypeLineProfile};
  const std::int32_t stands[] = {2, 3, 3, 3, 3, 3};
  for (int k = 0; k < 6; ++k) {
    const EntityRecord r = workfiles::ReadRecord(file, k + 2);
    EXPECT_EQ(r.Type, types[k]) << k;
    EXPECT_EQ(r.RecordCount, stands[k]) << k;
  }
  EXPECT_FLOAT_EQ(workfiles::ReadRecord(file, 6).Points[1].X, 65);
  file.Close();
  // A second call finds status 0 and changes nothing.
  std::vector<std::uint8_t> first, second;
  platform::RecordFile again;
  ASSERT_TRUE(again.OpenOrCreate(snap, core::kEntityRecordSize));
  again.GetRange(1, 8, first);
  again.Close();
  ExplodeMultiPartsForSnap(snap);
  ASSERT_TRUE(again.OpenOrCreate(snap, core::kEntityRecordSize));
  again.GetRange(1, 8, second);
  EXPECT_EQ(first, second);
}

TEST_F(MultiPartExpandTest, ASnapCopyOfAnotherJobIsLeftAsItIs) {
  const std::string snap = session.Dir() + "Snap.snp";
  EntityRecord header = canvastest::Header(1000, 500);
  header.StatusCode = 499;
  header.RecordCount = 2;
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, Grid("P", 1, 1, 1));
  }
  ExplodeMultiPartsForSnap(snap);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
  EXPECT_EQ(workfiles::ReadRecord(file, 1).StatusCode, 499);
  EXPECT_EQ(workfiles::ReadRecord(file, 2).Type, core::TypeMultiPart);
  EXPECT_FALSE(platform::FileExists(session.Dir() + "Snaplode.tmp"));
}

// Every kind of part record the filters and placement treat apart: moves
// and functions first, between and last, tooled and untooled lines and
// arcs, a nibbled line, an indexed station, records never placed, sides
// for the quadrant rule.
std::vector<EntityRecord> MixedPart() {
  const EntityRecord a = Tooled(canvastest::Punch(5, 5), "A", 5);
  EntityRecord nibbled = Tooled(canvastest::Line(2, 2, 40, 2, 1), "B", 3);
  nibbled.IntParams[1] = 3;
  EntityRecord tooledLine = Tooled(canvastest::Line(2, 8, 40, 8), "B", 3);
  EntityRecord arc = testsupport::ArcRecord(25, 15, 6, 30, 120, -1);
  EntityRecord tooledArc = Tooled(testsupport::ArcRecord(10, 20, 4, 0, 90), "A", 5);
  EntityRecord indexed = Tooled(canvastest::Punch(30, 25), "A", 5);
  indexed.Tool.StationType = 20;
  indexed.Tool.ToolAngle = 45;
  EntityRecord dwell = Move(0, 0, 0, 0);
  dwell.Type = core::TypeDwell;
  EntityRecord stop = Move(0, 0, 0, 0);
  stop.Type = core::TypeProgramStop;
  EntityRecord bend = canvastest::Line(0, 12, 50, 12);
  bend.Type = core::TypeBendLine;
  return {Move(0, 0, 5, 5), a, Move(5, 5, 2, 2), nibbled, dwell, canvastest::Line(0, 0, 50, 0, 1), arc, tooledLine,
          bend, tooledArc, Move(10, 20, 30, 25), indexed, canvastest::Reposition(100), canvastest::Line(50, 0, 50, 30),
          stop};
}

TEST_F(MultiPartExpandTest, EachPassHandsOverTheRecordsOfTheRecordByRecordWalk) {
  const std::vector<EntityRecord> part = MixedPart();
  const EntityRecord a = part[1], b = part[3];
  core::ToolingBlock z;
  core::ClearToolingBlock(z);
  z.Letter = "Z";
  for (std::int16_t quadrant : {0, 2}) {
    WritePart("P", part, quadrant);
    multipart::ForgetPreparedParts();
    std::string relative, stem;
    ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
    const auto prepared = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap);
    ASSERT_TRUE(prepared);
    for (const auto& size : {std::pair{3, 2}, std::pair{2, 3}, std::pair{1, 1}, std::pair{4, 1}}) {
      const EntityRecord grid = Grid("P", 1, size.first, size.second, 7, 3);
      // The base pass, then members of both tools from every start corner,
      // rows or columns first.
      std::vector<std::string> names{"base"};
      std::vector<EntityRecord> groups{grid};
      for (std::int16_t corner = 0; corner < 4; ++corner) {
        for (std::int16_t columnsFirst = 0; columnsFirst < 2; ++columnsFirst) {
          const std::string how = " corner " + std::to_string(corner) + " columns first " + std::to_string(columnsFirst);
          names.push_back("A" + how);
          groups.push_back(Member(grid, a, corner, columnsFirst));
          names.push_back("B" + how);
          groups.push_back(Member(grid, b, corner, columnsFirst));
        }
      }
      for (std::size_t g = 0; g < groups.size(); ++g) {
        const EntityRecord& group = groups[g];
        for (bool reverse : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "quadrant " << quadrant << ", " << size.first << " x " << size.second
                                            << ", " << names[g] << ", reverse " << reverse);
          const bool base = g == 0;
          for (const core::ToolingBlock* member : base ? std::vector<const core::ToolingBlock*>{nullptr}
                                                       : std::vector<const core::ToolingBlock*>{&group.Tool, &z}) {
            const auto expected = WalkRecordByRecord(*prepared, group, reverse, member);
            std::vector<EntityRecord> got;
            multipart::ExpandPass(*prepared, group, reverse, member, [&](EntityRecord& r) { got.push_back(r); });
            EXPECT_EQ(multipart::ExpandPassCount(*prepared, group, reverse, member), expected.size());
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k] == expected[k]) << "record " << k;
            // Part positions left out by the view: the others as before.
            auto shown = [](double x, double y) { return (std::lround(x / 10) + std::lround(y / 10)) % 3 != 1; };
            const auto expectedShown = WalkRecordByRecord(*prepared, group, reverse, member, shown);
            got.clear();
            multipart::ExpandPass(*prepared, group, reverse, member, [&](EntityRecord& r) { got.push_back(r); },
                                  shown);
            ASSERT_EQ(got.size(), expectedShown.size());
            for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k] == expectedShown[k]) << "record " << k;
            // The pass for reading, which keeps its records between part
            // positions: the same records.
            for (const bool someShown : {false, true}) {
              const auto& want = someShown ? expectedShown : expected;
              got.clear();
              multipart::ExpandPassForReading(
                  *prepared, group, reverse, member, [&](const EntityRecord& r) { got.push_back(r); },
                  someShown ? std::function<bool(double, double)>(shown) : std::function<bool(double, double)>());
              ASSERT_EQ(got.size(), want.size()) << "shown " << someShown;
              for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_TRUE(got[k] == want[k]) << "record " << k << ", shown " << someShown;
            }
          }
        }
      }
    }
  }
}

// A pass that takes no record of the part (the group's own pass over a part
// whose records are all tooled; a member whose tool takes none) visits no
// part position, however many the grid holds at a pitch near zero; a pass
// that takes records visits each position once.
TEST_F(MultiPartExpandTest, APassThatTakesNoRecordVisitsNoPartPosition) {
  core::ToolingBlock z;
  core::ClearToolingBlock(z);
  z.Letter = "B";  // no record of the part is tooled with it
  const struct Case {
    const char* Why;
    std::vector<EntityRecord> Part;
    bool Member;  // the pass of the member tool B, else the group's own
    int Columns, Rows;
    std::size_t Visits;
  } cases[] = {
      {"every record tooled, the group's own pass",
       {Tooled(canvastest::Punch(10, 10), "A", 5), Tooled(canvastest::Punch(20, 10), "A", 5)}, false, 1000, 1000, 0},
      {"a member whose tool takes none",
       {Tooled(canvastest::Punch(10, 10), "A", 5), Tooled(canvastest::Punch(20, 10), "A", 5)}, true, 1000, 1000, 0},
      {"the group's own pass of untooled records", MixedPart(), false, 3, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    WritePart("P", c.Part);
    multipart::ForgetPreparedParts();
    std::string relative, stem;
    ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
    const auto prepared = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap);
    ASSERT_TRUE(prepared);
    const EntityRecord grid = Grid("P", 1, c.Columns, c.Rows, 7, 3, 0.001f, 0.001f);
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(reverse ? "reversed sweep" : "one way");
      const core::ToolingBlock* member = c.Member ? &z : nullptr;
      std::size_t visits = 0, records = 0;
      const auto shown = [&visits](double, double) {
        ++visits;
        return true;
      };
      multipart::ExpandPass(*prepared, grid, reverse, member, [&](EntityRecord&) { ++records; }, shown);
      EXPECT_EQ(visits, c.Visits);
      EXPECT_EQ(records, multipart::ExpandPassCount(*prepared, grid, reverse, member));
      visits = records = 0;
      multipart::ExpandPassForReading(*prepared, grid, reverse, member, [&](const EntityRecord&) { ++records; },
                                      shown);
      EXPECT_EQ(visits, c.Visits);
      EXPECT_EQ(records, multipart::ExpandPassCount(*prepared, grid, reverse, member));
    }
  }
}

// A picture's thinning hands over every record longer than a pixel in
// either direction, though it lies within one pixel the other way (lines
// side by side a hundredth of a millimetre apart, across and along the
// sheet, their tool boxes 10 wide); of the records that fall within one
// pixel each, on the same pixel, it hands over the last alone. The
// picture: 20 mm a pixel, however it maps the sheet.
TEST_F(MultiPartExpandTest, APicturesThinningKeepsEveryRecordLongerThanAPixelEitherWay) {
  std::vector<EntityRecord> part;
  for (int k = 0; k < 5; ++k) part.push_back(canvastest::Line(0, 0.01f * k, 50, 0.01f * k));
  for (int k = 0; k < 5; ++k) part.push_back(canvastest::Line(60 + 0.01f * k, 0, 60 + 0.01f * k, 50));
  for (int k = 0; k < 3; ++k) part.push_back(canvastest::Line(80.2f, 20.2f, 80.3f + 0.1f * k, 20.3f));
  for (EntityRecord& r : part) core::UpdateEntity(r);
  WritePart("P", part);
  multipart::ForgetPreparedParts();
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
  const auto prepared = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap);
  ASSERT_TRUE(prepared);
  const EntityRecord grid = Grid("P", 1, 1, 1, 100, 100);
  const struct Map {
    const char* Why;
    std::function<void(double, double, double&, double&)> ToPixel;
  } maps[] = {
      {"as drawn", [](double x, double y, double& px, double& py) { px = x / 20, py = 50 - y / 20; }},
      {"X and Y exchanged", [](double x, double y, double& px, double& py) { px = y / 20, py = x / 20; }},
  };
  for (const Map& m : maps) {
    SCOPED_TRACE(m.Why);
    multipart::GridPicture picture;
    picture.ToPixel = m.ToPixel;
    picture.Width = picture.Height = 50;
    std::vector<EntityRecord> got;
    multipart::ExpandPassOnPicture(*prepared, grid, false, nullptr, picture,
                                   [&](const EntityRecord& r) { got.push_back(r); });
    ASSERT_EQ(got.size(), 11u);
    for (std::size_t k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ(got[k].Points[1].X, part[k].Points[1].X + 100);
      EXPECT_FLOAT_EQ(got[k].Points[1].Y, part[k].Points[1].Y + 100);
      EXPECT_FLOAT_EQ(got[k].Points[3].X, part[k].Points[3].X + 100);
    }
    // The last of the three small ones, drawn last on their pixel.
    EXPECT_FLOAT_EQ(got[10].Points[3].X, part[12].Points[3].X + 100);
  }
}

TEST_F(MultiPartExpandTest, ExplodingPutsTheRecordsOfTheRecordByRecordWalkInTheGroupsPlaceAndOnDisk) {
  const std::vector<EntityRecord> part = MixedPart();
  WritePart("P", part);
  EntityRecord before = canvastest::Line(-50, -50, -10, -10);
  before.MarkFlag = -1;
  session.Add(before);
  EntityRecord grid = Grid("P", 1, 3, 2, 7, 3);
  grid.IntParams[5] = 1;  // reverse sweep
  const std::int32_t n = session.Add(grid);
  const EntityRecord memberA = Member(grid, part[1], 1, 0), memberB = Member(grid, part[3], 2, 1);
  session.Add(memberA);
  session.Add(memberB);
  EntityRecord cut = canvastest::Line(0, -1, 50, -1);
  cut.Type = core::TypeAutoCutLine2;
  cut.Text = grid.Text;
  cut.TypeOption = 1;
  session.Add(cut);
  const EntityRecord other = Grid("P", 2, 1, 1, 900, 0);
  session.Add(other);
  EntityRecord after = canvastest::Punch(950, 450);
  after.MarkFlag = -1;
  session.Add(after);
  MainSession.MarkedCount = 0;

  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
  const auto prepared =
      multipart::PreparePart(stem, 0, {memberA.Tool, memberB.Tool}, multipart::PartUse::Explode);
  ASSERT_TRUE(prepared);
  std::vector<EntityRecord> exploded = WalkRecordByRecord(*prepared, grid, true, nullptr);
  for (const EntityRecord* m : {&memberA, &memberB}) {
    const auto pass = WalkRecordByRecord(*prepared, *m, true, &m->Tool);
    exploded.insert(exploded.end(), pass.begin(), pass.end());
  }
  exploded.push_back(multipart::AutoCutAsLineProfile(cut));
  std::vector<EntityRecord> expected{session.Record(2)};
  expected.insert(expected.end(), exploded.begin(), exploded.end());
  expected.push_back(session.Record(MainSession.RecordCount - 1));
  expected.push_back(session.Record(MainSession.RecordCount));

  MainSession.Links.DrawEntity = [&](CanvasWindow w, std::int32_t k, const EntityRecord& r, std::int16_t mode) {
    session.draws.push_back({w, k, mode, r});
  };
  ExplodeMultiPart(n, session.Record(n));
  const auto records = Records();
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t k = 0; k < records.size(); ++k) EXPECT_TRUE(records[k] == expected[k]) << "record " << k + 2;
  // Each exploded record drawn at its number, after the group was erased.
  ASSERT_EQ(session.draws.size(), exploded.size() + 1);
  EXPECT_EQ(session.draws[0].Mode, 0);
  for (std::size_t k = 0; k < exploded.size(); ++k) {
    EXPECT_EQ(session.draws[k + 1].Record, n + static_cast<std::int32_t>(k));
    EXPECT_TRUE(session.draws[k + 1].Entity == exploded[k]) << "draw " << k;
  }
  // The file on disk holds what the store holds; the counts are those of a
  // recount.
  platform::RecordFile disk;
  ASSERT_TRUE(disk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
  ASSERT_EQ(disk.Count(), MainSession.RecordCount);
  EXPECT_EQ(workfiles::ReadRecord(disk, 1).RecordCount, MainSession.RecordCount);
  for (std::int32_t k = 2; k <= MainSession.RecordCount; ++k)
    EXPECT_TRUE(workfiles::ReadRecord(disk, k) == records[static_cast<std::size_t>(k - 2)]) << "record " << k;
  disk.Close();
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(Drawing.MultiPartSheet, -1);
  const std::int32_t last = MainSession.RecordCount - 1;
  ExplodeMultiPart(last, session.Record(last));
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  EXPECT_EQ(MainSession.MarkedCount, 2);
}

TEST_F(MultiPartExpandTest, TheSnapCopyHoldsTheRecordsOfTheRecordByRecordWalkBlockAfterBlock) {
  const std::vector<EntityRecord> part = MixedPart();
  WritePart("P", part);
  EntityRecord header = canvastest::Header(3000, 2000);
  header.StatusCode = 500;
  // Enough part positions for the copy to be written in several blocks.
  EntityRecord grid = Grid("P", 1, 40, 30, 7, 3);
  grid.IntParams[5] = 1;
  const EntityRecord memberA = Member(grid, part[1], 3, 0), memberB = Member(grid, part[3], 1, 1);
  EntityRecord cut = canvastest::Line(0, -1, 50, -1);
  cut.Type = core::TypeAutoCutLine1;
  cut.Text = grid.Text;
  cut.TypeOption = 1;
  const EntityRecord gone = Grid("GONE", 2, 2, 2, 2600, 0);
  std::vector<EntityRecord> records{header, canvastest::Line(0, 1500, 10, 1500), grid, memberA, memberB, cut,
                                    gone, Member(gone, part[1], 0, 0), canvastest::Punch(2900, 1900)};
  records[0].RecordCount = static_cast<std::int32_t>(records.size());
  for (std::size_t k = 1; k < records.size(); ++k) records[k].RecordCount = static_cast<std::int32_t>(k) + 1;

  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath("JOBS\\P", relative, stem));
  const auto prepared = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Snap);
  ASSERT_TRUE(prepared);
  std::vector<EntityRecord> expected{records[1]};
  using Pass = std::pair<const EntityRecord*, const core::ToolingBlock*>;
  for (const auto& [group, tool] : {Pass{&grid, nullptr}, Pass{&memberA, &memberA.Tool}, Pass{&memberB, &memberB.Tool}}) {
    for (EntityRecord r : WalkRecordByRecord(*prepared, *group, true, tool)) {
      r.RecordCount = 3;
      expected.push_back(r);
    }
  }
  EntityRecord line = multipart::AutoCutAsLineProfile(cut);
  line.RecordCount = 3;
  expected.push_back(line);
  expected.push_back(records[8]);
  ASSERT_GT(expected.size(), 3u * 4096u);

  const std::string snap = session.Dir() + "Snap.snp";
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
    for (std::size_t k = 0; k < records.size(); ++k) workfiles::WriteRecord(file, static_cast<long>(k) + 1, records[k]);
  }
  ExplodeMultiPartsForSnap(snap);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(snap, core::kEntityRecordSize));
  const EntityRecord h = workfiles::ReadRecord(file, 1);
  EXPECT_EQ(h.StatusCode, 0);
  ASSERT_EQ(h.RecordCount, static_cast<std::int32_t>(expected.size()) + 1);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(file.GetRange(2, h.RecordCount - 1, bytes));
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EntityRecord got;
    core::ReadEntity(bytes.data() + k * core::kEntityRecordSize, got);
    EXPECT_TRUE(got == expected[k]) << "record " << k + 2;
  }
}

}  // namespace

// The work copy of a part rewritten with the tooling no member works
// cleared is a scratch file of the program's own: it is put in place
// whole, with no wait for the disk (no sync of its bytes or its folder).
TEST_F(MultiPartExpandTest, APrunedWorkCopyIsWrittenWithoutWaitingForTheDisk) {
  WriteFramePart({Tooled(canvastest::Punch(25, 15), "A", 4)});
  EntityRecord grid = Grid("P", 1, 1, 1);
  std::string relative, stem;
  ASSERT_TRUE(ResolvePartPath(grid.Text.Str(), relative, stem));
  multipart::ForgetPreparedParts();
  std::shared_ptr<const multipart::PreparedPart> part;
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    part = multipart::PreparePart(stem, 0, {}, multipart::PartUse::Draw);
    steps = platform::WritesMade();
  }
  ASSERT_TRUE(part);
  ASSERT_EQ(part->Records.size(), 5u);
  EXPECT_EQ(part->Records[4].Tool.Tooled, 0);
  const std::string work = platform::ResolvePath(Work.DrawPartStem + ".drw");
  bool rewritten = false;
  for (const std::string& step : steps) {
    EXPECT_NE(step.rfind("sync", 0), 0u) << step;
    rewritten = rewritten || (step.rfind("rename ", 0) == 0 && step.size() > work.size() &&
                              step.compare(step.size() - work.size(), work.size(), work) == 0);
  }
  EXPECT_TRUE(rewritten);
}

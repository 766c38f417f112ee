/*
 * Turns punch records into shape records with PunchToShape and checks both the record and the
 * shape library on disk. With option 0 only the record changes and the shape keeps the punch's
 * tool. With option -1 the level folder also gets its drawings and a Tooling.lkp entry, and the
 * shape's tool becomes a "U" block that refers to that entry, unless the entry already there
 * belongs to another tool or angle. The level folder is worked out from the converted shape, so
 * Level is called after a conversion.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"

using namespace shapestest;
using core::EntityRecord;

namespace {

class PunchShapes : public LibraryFixture {
 protected:
  // The base set-up runs first, so the increment set after it is the one the tests see; it comes
  // back as Params[16] of a library drawing's header.
  void SetUp() override {
    LibraryFixture::SetUp();
    Material.DefaultNibbleIncrement = 2.5;
  }
  // The level folder of a converted shape.
  std::string Level(const EntityRecord& shape) { return ShapeLibraryPath(shape, 1, "", ""); }
};

// The default position lies off the origin and the record is marked, so that a library record,
// centred at (0, 0) and unmarked, can be told from the drawing's own record.
EntityRecord PunchWith(const core::ToolingBlock& tool, float x = 100, float y = 50) {
  EntityRecord r = Shape(core::TypePunch, 0);
  r.Name = "Punch";
  r.Points[4] = {x, y};
  r.Tool = tool;
  r.MarkFlag = -1;
  return r;
}

core::ToolingBlock Angled(core::ToolingBlock t, float toolAngle, float indexAngle = 0) {
  t.ToolAngle = toolAngle;
  t.IndexAngle = indexAngle;
  return t;
}

}  // namespace

TEST_F(PunchShapes, RecordsThatDoNotQualifyComeBackUnchanged) {
  core::ToolingBlock untooled = Tool("A", 10);
  untooled.Tooled = 0;
  EntityRecord notPunch = PunchWith(Tool("A", 10));
  notPunch.Type = core::TypeLinePattern;
  // Station types 1 and 9 do not qualify, while 10 does. The sizes 0.04, 0.049 and 0.01 fail in
  // the first, second and third place; the smallest size accepted in the next test is 0.05.
  std::vector<EntityRecord> records = {PunchWith(untooled), PunchWith(Tool("A", 1)), PunchWith(Tool("A", 9)), notPunch,
                                       PunchWith(Tool("B", 10, 0.04f)), PunchWith(Tool("D", 10, 10, 0.049f)),
                                       PunchWith(Tool("E", 10, 10, 5, 0.01f))};
  // The letters that convert are A to H; these and the blank must be refused even with a valid
  // station type.
  for (const char* letter : {"I", "J", "K", "L", "M", "S", "P", "U", " "}) records.push_back(PunchWith(Tool(letter, 10)));
  for (std::int16_t option : {0, -1}) {
    for (const EntityRecord& before : records) {
      EntityRecord r = before;
      bool notWritable = false;
      EXPECT_FALSE(PunchToShape(r, option, &notWritable)) << before.Tool.Letter.Str();
      EXPECT_EQ(r, before);
      EXPECT_FALSE(notWritable);
    }
  }
  // Checked after both options have run, so a refused record leaves no file even when associative
  // tooling is on.
  EXPECT_EQ(AllFiles(), std::vector<std::string>{});
}

TEST_F(PunchShapes, EachLetterMakesItsShapeAtTheFoldedToolAngle) {
  // The tool angle is folded by the symmetry of the shape: a square at 135 becomes 45, a rectangle
  // at 200 becomes 20, and a single-D keeps 200 because it repeats only after a full turn. An
  // auto-index station adds its index angle first, so 200 + 30 = 230 folds to 50. The circle gets
  // 90 whatever the tool angle. For the obround, p5 is length less width, 30 - 10 = 20; for both D
  // shapes p1 is half the diameter and p5 the whole.
  struct Case {
    const char* what;
    core::ToolingBlock tool;
    std::int16_t type;
    float p1, p2, p3, p5, angle;
  } cases[] = {
      {"round", Tool("A", 10, 10), core::TypeCircle, 5, 0, 0, 0, 90},
      {"square of 0.05", Tool("B", 10, 0.05f), core::TypeRectangle, 0.05f, 0.05f, 0, 0, 0},
      {"square at 135", Angled(Tool("B", 10, 20), 135), core::TypeRectangle, 20, 20, 0, 0, 45},
      {"rad-square", Angled(Tool("C", 10, 20, 0, 3), 100), core::TypeRadRect, 20, 20, 3, 0, 10},
      {"rectangle at 200, fixed", Angled(Tool("D", 10, 30, 10), 200), core::TypeRectangle, 30, 10, 0, 0, 20},
      {"rectangle at 200, auto-index 30", Angled(Tool("D", 20, 30, 10), 200, 30), core::TypeRectangle, 30, 10, 0, 0,
       50},
      {"fixed station ignores the index angle", Angled(Tool("D", 10, 30, 10), 200, 30), core::TypeRectangle, 30, 10, 0,
       0, 20},
      {"rad-rect", Angled(Tool("E", 10, 40, 20, 5), 30), core::TypeRadRect, 40, 20, 5, 0, 30},
      {"obround", Angled(Tool("F", 10, 30, 10), 190), core::TypeObround, 30, 10, 0, 20, 10},
      {"single-D at 200", Angled(Tool("G", 10, 20, 16), 200), core::TypeSingleD, 10, 16, 0, 20, 200},
      {"double-D at 200", Angled(Tool("H", 10, 20, 16), 200), core::TypeDoubleD, 10, 16, 0, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntityRecord r = PunchWith(c.tool);
    ASSERT_TRUE(PunchToShape(r, 0));
    EXPECT_EQ(r.Type, c.type);
    EXPECT_FLOAT_EQ(r.Params[1], c.p1);
    // The circle's Params[2] is not part of the expectation, so the 0 in its row says nothing.
    if (c.type != core::TypeCircle) EXPECT_FLOAT_EQ(r.Params[2], c.p2);
    EXPECT_FLOAT_EQ(r.Params[3], c.p3);
    if (c.type == core::TypeObround || c.type == core::TypeSingleD || c.type == core::TypeDoubleD)
      EXPECT_FLOAT_EQ(r.Params[5], c.p5);
    EXPECT_FLOAT_EQ(r.Params[10], c.angle);
    EXPECT_EQ(r.Points[4], (core::PointXY{100, 50}));
    EXPECT_EQ(r.CompSide, -1);
    EXPECT_EQ(r.IntParams[1], 1);
    EXPECT_EQ(r.MarkFlag, -1);  // the drawing's record keeps its mark
    // Without associative tooling the shape keeps the punch's tool.
    EXPECT_EQ(r.Tool.Letter, c.tool.Letter);
    EXPECT_EQ(r.Tool.Sizes, c.tool.Sizes);
    EXPECT_EQ(r.Tool.StationNumber, c.tool.StationNumber);
  }
  EXPECT_EQ(AllFiles(), std::vector<std::string>{});  // nothing written without the option
}

TEST_F(PunchShapes, TheCircleCarriesItsOwnSettings) {
  EntityRecord r = PunchWith(Tool("A", 10, 10));
  ASSERT_TRUE(PunchToShape(r, 0));
  EXPECT_EQ(r.Name, "Circle");
  EXPECT_FLOAT_EQ(r.Params[11], 360);
  EXPECT_EQ(r.IntParams[3], -1);  // punch to scrap
  EXPECT_EQ(r.IntParams[6], 1);
}

// The corner offset (-15, -10) turns by 90 degrees into (10, -15), which puts P1 at (110, 35);
// (15, 10) turns into (-10, 15) and puts P2 at (90, 65). The 15 is half the length less the corner
// radius, 20 - 5.
TEST_F(PunchShapes, RadRectAndObroundPointsLieOnTheOutline) {
  EntityRecord rad = PunchWith(Angled(Tool("E", 10, 40, 20, 5), 90));
  ASSERT_TRUE(PunchToShape(rad, 0));
  // Before the turn P1 = (x - 15, y - 10), P2 = (x + 15, y + 10); a quarter turn about (100, 50).
  EXPECT_NEAR(rad.Points[1].X, 110, 1e-4);
  EXPECT_NEAR(rad.Points[1].Y, 35, 1e-4);
  EXPECT_NEAR(rad.Points[2].X, 90, 1e-4);
  EXPECT_NEAR(rad.Points[2].Y, 65, 1e-4);
  EXPECT_EQ(rad.IntParams[4], 1);

  EntityRecord ob = PunchWith(Tool("F", 10, 30, 10));
  ASSERT_TRUE(PunchToShape(ob, 0));
  // Half the straight part, (30 - 10) / 2 = 10, and half the width, 5, give the offsets from (100,
  // 50).
  EXPECT_NEAR(ob.Points[1].X, 90, 1e-4);
  EXPECT_NEAR(ob.Points[1].Y, 45, 1e-4);
  EXPECT_NEAR(ob.Points[2].X, 110, 1e-4);
  EXPECT_NEAR(ob.Points[2].Y, 55, 1e-4);
}

TEST_F(PunchShapes, WithAssociativeToolingTheLibraryGetsTheSingleHit) {
  EntityRecord r = PunchWith(Tool("A", 10, 10));
  ASSERT_TRUE(PunchToShape(r, -1));
  EXPECT_EQ(r.Type, core::TypeCircle);
  EXPECT_EQ(r.Tool.Letter, "U");
  EXPECT_EQ(r.Tool.Tooled, -1);
  // The station number of a "U" block is the index of its list entry and the name of its drawing,
  // here 1 and 1.drw.
  EXPECT_EQ(r.Tool.StationNumber, 1);
  EXPECT_EQ(r.Tool.StationType, 100);
  EXPECT_EQ(r.Tool.Description.Trimmed(), "Circle 10mm - Single Hit");
  EXPECT_FLOAT_EQ(r.Tool.Sizes[1], 0);

  const std::string level = Level(r);
  // The folder is named by the diameter, 10, although the shape record holds the radius, 5.
  EXPECT_EQ(level, Root() + "Circle\\Inside\\10\\Full Library\\");
  // The fields are description, index, angle, symmetry and date. The angle is the circle's 90, and
  // the early fixed date lets an entry with a later date win a lookup.
  EXPECT_EQ(Read(level + "Tooling.lkp"), "Circle 10mm - Single Hit,1,90,1,20000101.000000\r\n******\r\n");
  const std::vector<EntityRecord> untooled = ReadDrawing(level + "0.drw");
  const std::vector<EntityRecord> single = ReadDrawing(level + "1.drw");
  ASSERT_EQ(untooled.size(), 1u);
  ASSERT_EQ(single.size(), 1u);
  // The untooled drawing is stored twice, in the level folder and in the folder above Full
  // Library, and the two must hold the same records.
  EXPECT_EQ(ReadDrawing(Root() + "Circle\\Inside\\10\\0.drw"), untooled);
  EXPECT_EQ(untooled[0].Tool.Tooled, 0);
  EXPECT_EQ(untooled[0].Points[4], (core::PointXY{0, 0}));
  EXPECT_EQ(untooled[0].MarkFlag, 0);  // library records are not marked
  EXPECT_EQ(single[0].Tool.Letter, "A");
  EXPECT_EQ(single[0].Points[4], (core::PointXY{0, 0}));
  EXPECT_FLOAT_EQ(single[0].Params[10], 90);
  const EntityRecord h = ReadHeader(level + "1.drw");
  EXPECT_EQ(h.Type, core::TypeHeader);
  EXPECT_EQ(h.Text.Trimmed(), "Circle 10mm - Inside");
  EXPECT_EQ(h.StatusCode, 1000);
  // The count includes the header itself: one header and one shape.
  EXPECT_EQ(h.RecordCount, 2);
  EXPECT_FLOAT_EQ(h.Params[1], 15);
  EXPECT_FLOAT_EQ(h.Params[2], 15);
  EXPECT_FLOAT_EQ(h.Params[16], 2.5f);
  EXPECT_EQ(h.CompSide, -1);
  EXPECT_EQ(h.EndComp, 1);
}

TEST_F(PunchShapes, TheDescriptionsOfTheLetters) {
  struct Case {
    core::ToolingBlock tool;
    const char* description;
    const char* symmetry;
  } cases[] = {
      {Angled(Tool("B", 10, 20), 45), "Square 20mm at 45\u00B0 - Single Hit", "90"},
      {Angled(Tool("C", 10, 20, 0, 3), 0), "Rad-Square 20r3mm at 0\u00B0 - Single Hit", "90"},
      {Angled(Tool("D", 10, 30, 10), 10), "Rectangle 30x10mm at 10\u00B0 - Single Hit", "180"},
      {Angled(Tool("E", 10, 40, 20, 5), 30), "Rad-Rect 40x20r5mm at 30\u00B0 - Single Hit", "180"},
      {Angled(Tool("F", 10, 30, 10), 0), "Obround 30x10mm at 0\u00B0 - Single Hit", "180"},
      {Angled(Tool("G", 10, 20, 16), 200), "Single-D 20x16mm at 200\u00B0 - Single Hit", "360"},
      {Angled(Tool("H", 20, 20, 16), 20), "Double-D 20x16mm at 20\u00B0 - Single Hit", "1"},
  };
  for (const Case& c : cases) {
    EntityRecord r = PunchWith(c.tool);
    ASSERT_TRUE(PunchToShape(r, -1));
    EXPECT_EQ(r.Tool.Description.Trimmed(), c.description);
    const std::vector<std::string> lines = platform::ReadLines(Level(r) + "Tooling.lkp");
    // One entry and the end line: no two cases share a level folder, so no entry of an earlier
    // case shows up here.
    ASSERT_EQ(lines.size(), 2u);
    // The listed angle is the folded one of the shape. The symmetry follows the tool: 90 for
    // squares, 180 for rectangles and obrounds, 360 for a single-D, and 1 for the double-D because
    // its station is auto-index.
    EXPECT_EQ(lines[0], std::string(c.description) + ",1," + core::FormatValue(r.Params[10], -1) + "," + c.symmetry +
                            ",20000101.000000");
  }
}

// The degree sign of the descriptions is byte 176 wherever they are
// stored: the shape's "U" block, the headers of the library drawings and
// Tooling.lkp hold the same bytes.
TEST_F(PunchShapes, TheDegreeSignIsStoredAsByte176) {
  EntityRecord r = PunchWith(Angled(Tool("D", 10, 30, 10), 45));
  ASSERT_TRUE(PunchToShape(r, -1));
  ASSERT_EQ(r.Tool.Letter, "U");
  // The literal ends right after the escape, since a hex escape would swallow any hex digits that
  // followed it.
  const std::string base = "Rectangle 30x10mm at 45\xB0";
  // Cuts a field out of the raw bytes and drops its trailing blanks. For a field of blanks
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  auto Bytes = [](const std::string& s, std::size_t from, std::size_t n) {
    const std::string t = s.substr(from, n);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  const std::vector<std::uint8_t> record = core::EntityToBytes(r);
  EXPECT_EQ(Bytes(std::string(record.begin(), record.end()), 293, 64), base + " - Single Hit");
  const std::string level = Level(r);
  for (const std::string& drawing : {level + "0.drw", level + "1.drw"}) {
    SCOPED_TRACE(drawing);
    const std::string bytes = Read(drawing);
    ASSERT_GE(bytes.size(), 518u);
    EXPECT_EQ(Bytes(bytes, 20, 72), base + " - Inside");  // the header's Text
    EXPECT_EQ(ReadHeader(drawing).Text.Trimmed(), "Rectangle 30x10mm at 45\u00B0 - Inside");
  }
  // The 13 is the length of " - Single Hit".
  EXPECT_EQ(Read(level + "Tooling.lkp").substr(0, base.size() + 13), base + " - Single Hit");
}

TEST_F(PunchShapes, InchDescriptionsUseTheInchMark) {
  // Only the text changes its unit: the tool sizes stay in millimetres, so 12.7 reads as 0.5 and
  // 50.8 by 6.35 as 2x0.25.
  Machine.InchUnits = -1;
  EntityRecord round = PunchWith(Tool("A", 10, 12.7f));
  ASSERT_TRUE(PunchToShape(round, -1));
  EXPECT_EQ(round.Tool.Description.Trimmed(), "Circle 0.5\" - Single Hit");
  EntityRecord rect = PunchWith(Angled(Tool("D", 10, 50.8f, 6.35f), 90));
  ASSERT_TRUE(PunchToShape(rect, -1));
  EXPECT_EQ(rect.Tool.Description.Trimmed(), "Rectangle 2x0.25\" at 90\u00B0 - Single Hit");
}

TEST_F(PunchShapes, ASecondPunchReusesTheSingleHitOnlyForTheSameToolAtAFittingAngle) {
  EntityRecord first = PunchWith(Angled(Tool("D", 10, 30, 10), 30));
  ASSERT_TRUE(PunchToShape(first, -1));
  const std::string level = Level(first);
  // Kept to prove that no later punch rewrites the list or the drawing, whether it reuses the
  // entry or not.
  const std::string list = Read(level + "Tooling.lkp");
  const std::string drawing = Read(level + "1.drw");

  // The entry stands at 30 with symmetry 180, so 210 fits, being one whole step away, and 60 does
  // not. A different station number makes it another tool even at the same angle. A punch that
  // does not fit still becomes a rectangle, but keeps its own "D" tool.
  struct Case {
    const char* what;
    core::ToolingBlock tool;
    bool associative;
    const char* description;
  } cases[] = {
      {"same tool, same angle", Angled(Tool("D", 10, 30, 10), 30), true, "Rectangle 30x10mm at 30\u00B0 - Single Hit"},
      {"same tool turned half a turn", Angled(Tool("D", 10, 30, 10), 210), true,
       "Rectangle 30x10mm at 30\u00B0 - Single Hit"},
      {"same tool at another angle", Angled(Tool("D", 10, 30, 10), 60), false, ""},
      {"another station", [] {
         core::ToolingBlock t = Angled(Tool("D", 10, 30, 10), 30);
         t.StationNumber = 12;
         return t;
       }(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntityRecord r = PunchWith(c.tool);
    ASSERT_TRUE(PunchToShape(r, -1));
    EXPECT_EQ(r.Type, core::TypeRectangle);
    if (c.associative) {
      EXPECT_EQ(r.Tool.Letter, "U");
      EXPECT_EQ(r.Tool.Description.Trimmed(), c.description);
    } else {
      EXPECT_EQ(r.Tool.Letter, "D");  // its own tooling
      EXPECT_EQ(r.Tool.StationNumber, c.tool.StationNumber);
    }
    EXPECT_EQ(Read(level + "Tooling.lkp"), list);
    EXPECT_EQ(Read(level + "1.drw"), drawing);
  }
}

TEST_F(PunchShapes, AnAutoIndexSingleHitServesEveryAngle) {
  EntityRecord first = PunchWith(Angled(Tool("D", 20, 30, 10), 30));
  ASSERT_TRUE(PunchToShape(first, -1));
  // The station can turn the tool from 30 to 65, so the stored hit is reused, and the description
  // carries the new angle instead of the stored one.
  EntityRecord second = PunchWith(Angled(Tool("D", 20, 30, 10), 65));
  ASSERT_TRUE(PunchToShape(second, -1));
  EXPECT_EQ(second.Tool.Letter, "U");
  EXPECT_EQ(second.Tool.Description.Trimmed(), "Rectangle 30x10mm at 65\u00B0 - Single Hit");
}

TEST_F(PunchShapes, AListWithAnIndexOneEntryGetsTheDrawingAndComesBackNormalised) {
  // Converted with option 0 just to learn the level folder, so nothing is written before the list
  // below is put there.
  const EntityRecord probe = [] {
    EntityRecord r = PunchWith(Tool("A", 10, 8));
    PunchToShape(r, 0);
    return r;
  }();
  const std::string level = Level(probe);
  // Index 1 is listed but has no drawing yet. Rewriting trims the blanks and folds the values: -90
  // becomes 270, 370 becomes 10, symmetry 0 becomes 360 and 0.05 becomes 0.1. Reading stops at the
  // empty description, so "Lost" is gone from the rewritten list.
  Write(level + "Tooling.lkp",
        " Mine , 1 , -90 , 0 , 20240101.000000 \r\nOther,2,370,0.05,20240102.000000\r\n,3,0,0,x\r\nLost,4,0,0,y\r\n");
  EntityRecord r = PunchWith(Tool("A", 10, 8));
  ASSERT_TRUE(PunchToShape(r, -1));
  EXPECT_TRUE(Exists(level + "1.drw"));
  EXPECT_EQ(Read(level + "Tooling.lkp"),
            "Mine,1,270,360,20240101.000000\r\nOther,2,10,0.1,20240102.000000\r\n******\r\n");
}

// Ours: a library that cannot be written leaves the record as it was and
// says so, where the library step would have gone on without its files.
TEST_F(PunchShapes, ALibraryThatCannotBeWrittenLeavesTheRecordUnchanged) {
  // A plain file where the level folder belongs: it cannot be made.
  Write(Root() + "Circle\\Inside\\10\\Full Library", "in the way");
  const EntityRecord before = PunchWith(Tool("A", 10, 10));
  EntityRecord r = before;
  bool notWritable = false;
  // A record that does not qualify also returns false; the flag is what tells a failed write from
  // that.
  EXPECT_FALSE(PunchToShape(r, -1, &notWritable));
  EXPECT_TRUE(notWritable);
  EXPECT_EQ(r, before);
  // Without the option nothing is written, so nothing can fail.
  notWritable = false;
  EXPECT_TRUE(PunchToShape(r, 0, &notWritable));
  EXPECT_FALSE(notWritable);
}

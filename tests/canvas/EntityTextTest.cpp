/*
 * Checks the one-line descriptions made for tools and entities, the name of the settings they
 * carry, and the comparison of two tools. The tests build records in memory, put a fake in place
 * of the source of settings names or of the library paths, and compare the exact text. Units,
 * quadrant, name source and links are shared by the whole program, so a test that changes one can
 * affect those after it. Tooling drawings and the fake settings program are real files in the
 * session's folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "CanvasSession.h"
#include "canvas_core/EntityText.h"
#include "workfiles/SubsystemLinks.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SettingsHandOver.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using core::ToolingBlock;

namespace {

// The degree sign in UTF-8, two bytes, added as a separate string because a hex escape would also
// swallow hex digits that follow it.
const std::string kDeg = "\xC2\xB0";

// The block is cleared first, so fields not given here hold their cleared values. The station
// number is fixed at 3 and the settings number is 1 unless given, which lets SameTool's test
// change one field at a time.
ToolingBlock Tool(const char* letter, float s1, float s2, float s3, float s4, float toolAngle,
                  std::int16_t stationType = 10, float indexAngle = 0, std::int32_t settings = 1) {
  ToolingBlock t;
  core::ClearToolingBlock(t);
  coretest::SetTool(t, letter, s1, s2, s3, s4, stationType, toolAngle, indexAngle);
  t.StationNumber = 3;
  t.SettingsNumber = settings;
  return t;
}

// One tool, the units to show it in and the exact text expected.
struct ToolRow {
  ToolingBlock Block;
  bool Inch;
  const char* Text;
};

TEST(ToolText, TableOfTools) {
  ToolingBlock special = Tool("S", 30, 0, 0, 0, 0);
  special.Description = "STAR 30";
  ToolingBlock profile = Tool("P", 0, 0, 0, 0, 0, 1);
  profile.Description = "  Plasma  ";
  // Inch sizes are divided by 25.4 and keep four decimals: 10 x 20 mm gives 0.3937x0.7874. Angles
  // keep three, so 33.3333 shows as 33.333 and 0.0004 as 0. The square at station type 20 shows
  // its index angle, while the round tool at type 25 shows neither angle. The keyway's -2 loses
  // its sign, descriptions are trimmed, and an unknown or blank letter gives an empty text.
  const ToolRow rows[] = {
      {Tool("D", 10, 20, 0, 0, 90), false, "Rectangle 10x20 ang 90"},
      {Tool("D", 10, 20, 0, 0, 90), true, "Rectangle 0.3937x0.7874 ang 90"},
      {Tool("B", 12.5f, 0, 0, 0, 0, 20, 33.3333f), false, "Square 12.5 idx 33.333"},
      {Tool("A", 10, 0, 0, 0, 45, 25, 12), false, "Diameter 10"},
      {Tool("C", 10, 0, 0, 2, 0), false, "Rad-Square 10r2 ang 0"},
      {Tool("E", 10, 20, 0, 2.5f, 0), false, "Rad-Rect 10x20r2.5 ang 0"},
      {Tool("F", 30, 10, 0, 0, 90), false, "Obround 30x10 ang 90"},
      {Tool("G", 20, 15, 0, 0, 0), false, "Single-D 20x15 ang 0"},
      {Tool("H", 20, 15, 0, 0, 0), false, "Double-D 20x15 ang 0"},
      {Tool("I", 20, 15, 0, 0, 0), false, "Cannon-D 20x15 ang 0"},
      {Tool("J", 12, 0, 0, 0, 30), false, "Hexagon 12 ang 30"},
      {Tool("K", 10, 5, -2, 0, 0), false, "Keyway 10x5w2 ang 0"},
      {Tool("L", 40, 8, 0, 0, 0), false, "Louvre 40x8 ang 0"},
      {Tool("M", 20, 0, 3, 1, 45), false, "Cruciform 20w3r1 ang 45"},
      {Tool("B", 10, 0, 0, 0, 0.0004f), false, "Square 10 ang 0"},
      // Millimetre sizes keep three decimals; an exact half goes to the even digit.
      {Tool("A", 10.125f, 0, 0, 0, 0), false, "Diameter 10.125"},
      {Tool("D", 10.125f, 20.0625f, 0, 0, 0), false, "Rectangle 10.125x20.062 ang 0"},
      {Tool("E", 10.125f, 20, 0, 2.125f, 0), false, "Rad-Rect 10.125x20r2.125 ang 0"},
      {Tool("A", 10.125f, 0, 0, 0, 0), true, "Diameter 0.3986"},
      {special, false, "Special STAR 30 ang 0"},
      {profile, false, "Plasma"},
      {Tool("X", 10, 0, 0, 0, 0), false, ""},
      {Tool(" ", 10, 0, 0, 0, 0), false, ""},
  };
  for (const ToolRow& r : rows) {
    // -1 is the value for on, and 0 for off.
    Machine.InchUnits = r.Inch ? -1 : 0;
    EXPECT_EQ(ToolText(r.Block), r.Text) << (r.Inch ? "inch" : "mm");
  }
  // Put back to millimetres, as Machine outlives this test.
  Machine.InchUnits = 0;
}

// The record is cleared first, so a test sets just the parameters its text depends on.
EntityRecord Entity(std::int16_t type, const char* name) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

TEST(EntityText, UntooledEntities) {
  CanvasSession s;
  EntityRecord line = Entity(core::TypeLineProfile, "Line Profile");
  line.Params[1] = 100;
  line.Params[10] = 30;
  line.CompSide = 1;
  EXPECT_EQ(EntityText(line), "Line Profile 100mm at 30" + kDeg + " - Right");

  // The length loses its sign, and 100.25 rounds to the even digit, 100.2. The angle is brought
  // into 0 to 360, so -90 becomes 270.
  line.Params[1] = -100.25f;
  line.Params[10] = -90;
  line.CompSide = -1;
  EXPECT_EQ(EntityText(line), "Line Profile 100.2mm at 270" + kDeg + " - Left");
  // Entity lengths in inches keep two decimals, fewer than tool sizes: 100.25 / 25.4 = 3.9469
  // gives 3.95.
  Machine.InchUnits = -1;
  EXPECT_EQ(EntityText(line), "Line Profile 3.95\" at 270" + kDeg + " - Left");

  EntityRecord circle = Entity(core::TypeCircle, "Circle");
  // Params[1] is the radius and the text shows the diameter: 5 gives 10mm, or 0.39 inch.
  circle.Params[1] = 5;
  circle.CompSide = -1;
  EXPECT_EQ(EntityText(circle), "Circle 0.39\" - Inside");
  Machine.InchUnits = 0;
  EXPECT_EQ(EntityText(circle), "Circle 10mm - Inside");

  EntityRecord arc = Entity(core::TypeArcProfile, "Arc Profile");
  // The arc's radius is shown as it is, not doubled, and 25.125 rounds to the even 25.12. Its
  // sweep of -90 shows as 90, unlike a line's direction.
  arc.Params[1] = 25.125f;
  arc.Params[11] = -90;
  arc.CompSide = 1;
  // The same CompSide reads Left in quadrant 1 and Right in quadrant 0, so the side depends on how
  // the sheet is viewed as well as on the record.
  Machine.Quadrant = 1;
  EXPECT_EQ(EntityText(arc), "Arc Profile 25.12mm by 90" + kDeg + " - Left");
  Machine.Quadrant = 0;
  EXPECT_EQ(EntityText(arc), "Arc Profile 25.12mm by 90" + kDeg + " - Right");

  EntityRecord dd = Entity(core::TypeDoubleD, "Double-D");
  // The first size is held as a half and doubled to 20; the second, 15.5, is shown as it stands.
  dd.Params[1] = 10;
  dd.Params[2] = 15.5f;
  dd.Params[10] = 45;
  dd.CompSide = 1;
  EXPECT_EQ(EntityText(dd), "Double-D 20x15.5mm at 45" + kDeg + " - Outside");

  EntityRecord rr = Entity(core::TypeRadRect, "Rad-Rect");
  rr.Params[1] = 100;
  rr.Params[2] = 50;
  rr.Params[3] = 5;
  EXPECT_EQ(EntityText(rr), "Rad-Rect 100x50r5mm at 0" + kDeg);

  EntityRecord custom = Entity(core::TypeCustomShape, "Custom Shape");
  // The shape's own text, trimmed, takes the place of the entity name. The angle 12.25 rounds to
  // the even digit, 12.2.
  custom.Text = " Bracket ";
  custom.Params[10] = 12.25f;
  EXPECT_EQ(EntityText(custom), "Bracket at 12.2" + kDeg);

  EXPECT_EQ(EntityText(Entity(core::TypeUndefinedShape, "Undefined")), "Undefined Custom Shape");
  EXPECT_EQ(EntityText(Entity(core::TypeDwell, "Dwell")), "Dwell");

  EntityRecord multi = Entity(core::TypeMultiPart, "Multi-Part");
  // Just the last part of the path is shown. The two counts are multiplied, 3 by 4 giving "x 12",
  // and a single copy shows no count.
  multi.Text = "Jobs\\Plates\\Part7.drw";
  multi.IntParams[1] = 1;
  multi.IntParams[2] = 1;
  EXPECT_EQ(EntityText(multi), "Part7.drw at 0" + kDeg);
  multi.IntParams[1] = 3;
  multi.IntParams[2] = 4;
  multi.Params[10] = 90;
  EXPECT_EQ(EntityText(multi), "Part7.drw at 90" + kDeg + " x 12");
}

TEST(EntityText, SettingsPartNamesTheSettingOnce) {
  CanvasSession s;
  int asked = 0;
  // Counts its calls, so the test can tell a remembered name from a new request. The spaces round
  // " Default " check that names are trimmed.
  SetSettingsNameSource([&](std::int16_t kind, std::int32_t number, const std::string&) {
    asked++;
    return kind == 11 && number == 1 ? std::string(" Default ") : std::string("Set ") + std::to_string(number);
  });
  EntityRecord punch = Entity(core::TypePunch, "Punch");
  punch.Tool = Tool("A", 10, 0, 0, 0, 0);
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10   (Default)");
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10   (Default)");
  EXPECT_EQ(asked, 1);
  // Without this the name would come from the cache again and the count would stay at 1.
  ClearToolNameCache();
  EntityText(punch);
  EXPECT_EQ(asked, 2);

  // A rectangle whose two tools use different settings.
  EntityRecord rect = Entity(core::TypeRectangle, "Rectangle");
  rect.Params[1] = 40;
  rect.Params[2] = 20;
  // Settings 2 and 3 differ, so no single name fits and the text says Multiple. With both at 0 it
  // says Default, not the "Set 0" this source would give for that number.
  rect.Tool = Tool("D", 10, 20, 0, 0, 0, 10, 0, 2);
  rect.Pierce = Tool("D", 10, 20, 0, 0, 0, 10, 0, 3);
  EXPECT_EQ(EntityText(rect), "Rectangle 40x20mm at 0" + kDeg + "   (Multiple)");
  rect.Tool.SettingsNumber = 0;
  rect.Pierce.SettingsNumber = 0;
  EXPECT_EQ(EntityText(rect), "Rectangle 40x20mm at 0" + kDeg + "   (Default)");

  // A profile-cut line asks for kind 1.
  EntityRecord line = Entity(core::TypeLineProfile, "Line Profile");
  line.Params[1] = 50;
  line.Tool = Tool("P", 0, 0, 0, 0, 0, 1, 0, 4);
  EXPECT_EQ(EntityText(line), "Line Profile 50mm at 0" + kDeg + "   (Set 4)");

  // Without the settings program there is no settings part.
  SetSettingsNameSource(nullptr);
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10");
}

// A tooling drawing of tooled punches with the given settings numbers.
void WriteToolingDrawing(const std::string& path, const std::vector<std::int32_t>& settings) {
  // ASSERT_TRUE returns from this function alone; the calling test goes on after a failure.
  platform::RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(path, core::kEntityRecordSize));
  // An existing file is emptied first, as a shorter drawing would otherwise leave old records
  // behind its end.
  f.Truncate(0);
  EntityRecord header = canvastest::Header(100, 100);
  // The count includes the header: two punches give 3, with the punches at records 2 and 3.
  header.RecordCount = static_cast<std::int32_t>(settings.size()) + 1;
  f.Put(1, core::EntityToBytes(header));
  for (std::size_t i = 0; i < settings.size(); ++i) {
    EntityRecord punch = Entity(core::TypePunch, "Punch");
    punch.Tool = Tool("A", 5, 0, 0, 0, 0, 10, 0, settings[i]);
    f.Put(static_cast<long>(i) + 2, core::EntityToBytes(punch));
  }
  f.Close();
}

TEST(EntityText, AssociativeToolingListsItsDrawingsSettings) {
  CanvasSession s;
  const std::string tooling = s.Dir() + "tooling.drw";
  // Answers mode 4 alone, so a request in another mode gets an empty path and finds no settings.
  SubsystemLinks.ShapeLibraryPathToRead = [&](const EntityRecord&, std::int16_t mode, const std::string&,
                                              const std::string&) { return mode == 4 ? tooling : std::string(); };
  SetSettingsNameSource([](std::int16_t kind, std::int32_t n, const std::string&) {
    return "Fine " + std::to_string(kind) + "/" + std::to_string(n);
  });
  EntityRecord circle = Entity(core::TypeCircle, "Circle");
  circle.Params[1] = 10;
  // Station type 100 makes this an associative tool, whose settings come from the punches in its
  // drawing and not from its own number, 1.
  circle.Tool = Tool("U", 0, 0, 0, 0, 0, 100);
  circle.Tool.Description = "Ring";
  WriteToolingDrawing(tooling, {7, 7});
  EXPECT_EQ(EntityText(circle), "Circle 20mm   (Fine 11/7)");
  // The same path now holds settings 7 and 8. The changed text shows that the drawing is read
  // again for each text.
  WriteToolingDrawing(tooling, {7, 8});
  EXPECT_EQ(EntityText(circle), "Circle 20mm   (Multiple)");
  platform::DeleteFile(tooling);  // a missing tooling drawing lists nothing
  EXPECT_EQ(EntityText(circle), "Circle 20mm");
}

// The text of an associative tooling asks for its drawing with the level
// names in the order the library takes them (the material title, then the
// tool library name), and only reads: the path that creates what is
// missing is never asked.
TEST(EntityText, AssociativeToolingReadsTheDrawingOfItsOwnLevel) {
  CanvasSession s;
  Material.MaterialTitle = "Steel 2mm";
  Material.ToolLibraryName = "Turret A";
  const std::string tooling = s.Dir() + "tooling.drw";
  WriteToolingDrawing(tooling, {4});
  std::vector<std::string> asked;
  SubsystemLinks.ShapeLibraryPathToRead = [&](const EntityRecord&, std::int16_t mode, const std::string& level1,
                                              const std::string& level2) {
    // Notes each request before answering, so that swapped level names or a second request would
    // show in the list.
    asked.push_back(std::to_string(mode) + " " + level1 + " / " + level2);
    return mode == 4 && level1 == "Steel 2mm" && level2 == "Turret A" ? tooling : std::string();
  };
  int created = 0;
  SubsystemLinks.ShapeLibraryPath = [&](const EntityRecord&, std::int16_t, const std::string&, const std::string&) {
    ++created;
    return std::string();
  };
  SetSettingsNameSource([](std::int16_t kind, std::int32_t n, const std::string&) {
    return "Fine " + std::to_string(kind) + "/" + std::to_string(n);
  });
  EntityRecord circle = Entity(core::TypeCircle, "Circle");
  circle.Params[1] = 10;
  circle.Tool = Tool("U", 0, 0, 0, 0, 0, 100);
  EXPECT_EQ(EntityText(circle), "Circle 20mm   (Fine 11/4)");
  EXPECT_EQ(asked, std::vector<std::string>{"4 Steel 2mm / Turret A"});
  EXPECT_EQ(created, 0);
  SetSettingsNameSource(nullptr);
}

// b starts from a copy of a each time, so each check differs in one field. Code 67 excuses the
// index angle but not the station number, and a size that differs by 0.001 already makes another
// tool.
TEST(SameTool, ComparesAllButTheStationTypeAndUnder67TheIndexAngle) {
  const ToolingBlock a = Tool("B", 10, 0, 0, 0, 0, 20, 15);
  ToolingBlock b = a;
  b.IndexAngle = 30;
  EXPECT_FALSE(SameTool(a, b, 0));
  EXPECT_TRUE(SameTool(a, b, 67));
  b = a;
  b.StationType = 25;
  EXPECT_TRUE(SameTool(a, b, 0));
  b = a;
  b.StationNumber = 4;
  EXPECT_FALSE(SameTool(a, b, 67));
  b = a;
  b.Sizes[4] = 0.001f;
  EXPECT_FALSE(SameTool(a, b, 0));
  b = a;
  b.Description = "other";
  EXPECT_FALSE(SameTool(a, b, 0));
}

}  // namespace

namespace {

// The settings program itself: a fake one in the program folder counts its
// runs and answers with "answer.txt".
TEST(EntityText, RunToolSettingsMakesTheTextsAskForTheNamesAgain) {
  // No name source is set here, so the names come from the program in Machine.SettingsProgram. The
  // script adds a line to runs.txt and copies the prepared answer to Settings.cfg, using paths
  // relative to the folder it runs in.
  CanvasSession s;
  namespace fs = std::filesystem;
  Machine.SettingsProgram = "ToolSet";
  Material.MaterialTitle = "Mild Steel";
  const fs::path program = s.folder.path() / "ToolSet";
  testsupport::WriteTextFile(program, "#!/bin/sh\necho run >> runs.txt\ncp answer.txt Settings.cfg\n");
  // A newly written text file has no execute permission, and the script could not be started
  // without it.
  fs::permissions(program, fs::perms::owner_all);
  auto answer = [&](const std::string& text) { testsupport::WriteTextFile(s.folder.path() / "answer.txt", text); };
  auto runs = [&] { return platform::ReadLines(s.Dir() + "runs.txt").size(); };

  EntityRecord punch = Entity(core::TypePunch, "Punch");
  punch.Tool = Tool("A", 10, 0, 0, 0, 0, 10, 0, 2);
  answer("25\r\nMild Steel\r\n 11 \r\n 2 \r\nFast\r\n******\r\n");
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10   (Fast)");
  // The new answer is ready but not asked for: the text still says Fast and the run count stays at
  // 1.
  answer("25\r\nMild Steel\r\n 11 \r\n 2 \r\nSlow\r\n******\r\n");
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10   (Fast)");
  EXPECT_EQ(runs(), 1u);

  answer("6\r\nMild Steel\r\n 2 \r\n******\r\n");
  // This run is the second and drops the remembered names. The next text therefore starts the
  // program a third time and finds Slow.
  RunToolSettings(kPunchSettingsRequest, 2, 0, nullptr);
  answer("25\r\nMild Steel\r\n 11 \r\n 2 \r\nSlow\r\n******\r\n");
  EXPECT_EQ(EntityText(punch), "Punch : Diameter 10   (Slow)");
  EXPECT_EQ(runs(), 3u);
}

}  // namespace

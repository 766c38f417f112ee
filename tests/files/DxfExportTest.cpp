// The Export as DXF dialog driven through its controls; every export is
// read back by ezdxf (Debian's python3-ezdxf under /usr/bin/python3),
// audited and compared with the drawing, and imported again.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "CanvasSession.h"
#include "TestSupport.h"
#include "Session.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "files/DxfExport.h"
#include "files/DxfReader.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;

namespace {

// Drops a trailing CR, so CRLF and LF text compare alike. A final line end adds no empty line:
// "0\r\nEOF\r\n" gives {"0", "EOF"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What ezdxf reads in the file: "VERSION ...", "AUDIT errors fixes", then
// one line an entity.
std::vector<std::string> ReadWithEzdxf(const std::string& path) {
  const std::string script = (testsupport::SourceDir() / "tests/files/DxfRead.py").string();
  const std::string out = path + ".ezdxf.txt";
  // Error output goes into the same file, so a Python traceback shows up in the failure message
  // below.
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::vector<std::string> lines = SplitLines(testsupport::ReadWholeFile(out));
  // EXPECT rather than ASSERT, since a fatal assertion can stand only in a function that returns
  // void. The caller still gets the lines and compares them.
  EXPECT_EQ(status, 0) << "ezdxf could not read the export (install python3-ezdxf):\n"
                       << testing::PrintToString(lines);
  return lines;
}

// Works on its own copy, so a record can be passed as a temporary and the caller's stays as it
// was.
EntityRecord Updated(EntityRecord r) {
  core::UpdateEntity(r);
  return r;
}

// Points[4] is the centre and Params[1] the radius. Params[11] holds the full sweep here, which
// the circles of the last test leave unset.
EntityRecord Circle(float cx, float cy, float radius) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCircle;
  r.Name = "Circle";
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[11] = 360.0f;
  r.Params[14] = 360.0f;  // cut all round, as the import makes circles
  r.CompSide = -1;
  return Updated(r);
}

// The type and option are changed on a finished line record, so it has to go through the update
// again as a bend line.
EntityRecord Bend(float x1, float y1, float x2, float y2) {
  EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = 1;
  return Updated(r);
}

EntityRecord Stop(float x, float y) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeProgramStop;
  r.Name = "Program Stop";
  r.Points[4] = {x, y};
  return Updated(r);
}

class DxfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder());
    // Drawing and View are globals that outlive a test. The folder set here is the one the dialog
    // opens in, and it has to exist by then.
    Drawing.ExportPath = Folder();
    View.BendOptions[1] = -1;  // "Show Bend Lines"
  }
  void TearDown() override {
    // Tests of refused names and of a failed export end with the dialog still open, and
    // ExportForm() hands the same form to the next test.
    ExportForm().Unload();
    View.BendOptions[1] = 0;
  }
  // Ends in "/", so a file name can be appended directly; Export.pth is expected to hold it in
  // this form too.
  std::string Folder() const { return session.Dir() + "out/"; }

  // Opens the dialog, types the name, ticks the outline and presses Ok.
  void Export(const std::string& name, bool outline) {
    // The form must be loaded before its controls are fetched. After a refused name it is still
    // loaded, and the next call simply goes through Load again.
    platform::Form& form = ExportForm();
    form.Load();
    form.Get<platform::TextBox>("ExportBox")->SetText(name);
    form.Get<platform::CheckBox>("SheetCheck")->SetValue(outline ? 1 : 0);
    form.Get<platform::CommandButton>("InptOk")->Press();
  }
  // Record 1 is the sheet header, so these six become records 2 to 7, in this order. The tests
  // rely on both the order and the numbers.
  void AddEveryKind() {
    session.Add(Updated(testsupport::LineRecord(10, 10, 110, 10)));
    session.Add(Updated(testsupport::ArcRecord(200, 100, 25, 30, 120)));
    session.Add(Circle(300, 200, 12.5f));
    session.Add(Updated(testsupport::PunchRecord(400, 50)));
    session.Add(Bend(0, 250, 1000, 250));
    session.Add(Stop(5, 5));  // machine functions are not exported
  }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(DxfExport, EzdxfReadsEveryEntityAsTheDrawingHoldsIt) {
  AddEveryKind();
  Export("every", true);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  const std::string path = Folder() + "every.dxf";
  ASSERT_TRUE(std::filesystem::exists(path));
  // The outline comes first, four lines round the 1000 x 500 sheet, then the entities in drawing
  // order. The arc starts at 30 and sweeps 120, so its end angle is 150. The punch becomes a POINT
  // at its centre, and the program stop has no line.
  const std::vector<std::string> expected = {
      "VERSION AC1009",
      "AUDIT 0 0",
      "LINE 0.0000 0.0000 0.0000 500.0000",
      "LINE 0.0000 500.0000 1000.0000 500.0000",
      "LINE 1000.0000 500.0000 1000.0000 0.0000",
      "LINE 1000.0000 0.0000 0.0000 0.0000",
      "LINE 10.0000 10.0000 110.0000 10.0000",
      "ARC 200.0000 100.0000 25.0000 30.000 150.000",
      "CIRCLE 300.0000 200.0000 12.5000",
      "POINT 400.0000 50.0000",
      "LINE 0.0000 250.0000 1000.0000 250.0000",
  };
  EXPECT_EQ(ReadWithEzdxf(path), expected);
  // No temporary file may stay beside the finished export.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(testsupport::ReadWholeFile(session.Dir() + "Export.pth"), Folder() + "\r\n******\r\n");
  EXPECT_FALSE(ExportForm().Loaded());
  // The export changes nothing of the drawing.
  EXPECT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(View.DxfExportActive, 0);
}

TEST_F(DxfExport, AnImportOfTheExportGivesTheSameGeometry) {
  AddEveryKind();
  Export("trip", false);
  std::vector<EntityRecord> back;
  ASSERT_EQ(ReadDxfFile(Folder() + "trip.dxf", 1.0, back), DxfReadResult::Complete);
  // Five of the six entities return, since the program stop is not in the file; the outline was
  // switched off and would have added four lines.
  ASSERT_EQ(back.size(), 5u);
  // Covers the line, arc, circle and punch, whose types survive the trip. Item i of the import
  // matches record i + 2, because the list starts at 0 and record 1 is the header. The bend line
  // changes its type and is checked apart.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const EntityRecord original = session.Record(i + 2);
    EXPECT_EQ(back[static_cast<std::size_t>(i)].Type, original.Type);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(back[static_cast<std::size_t>(i)].Points[k].X, original.Points[k].X, 1e-4);
      EXPECT_NEAR(back[static_cast<std::size_t>(i)].Points[k].Y, original.Points[k].Y, 1e-4);
    }
    EXPECT_NEAR(back[static_cast<std::size_t>(i)].Params[1], original.Params[1], 1e-4);
  }
  // The bend line comes back as a line on the same place.
  EXPECT_EQ(back[4].Points[1], session.Record(6).Points[1]);
  EXPECT_EQ(back[4].Points[3], session.Record(6).Points[3]);
}

TEST_F(DxfExport, AnEmptyDrawingGivesTheFrameAndTheOutline) {
  Export("empty", false);
  EXPECT_EQ(SplitLines(testsupport::ReadWholeFile(Folder() + "empty.dxf")),
            (std::vector<std::string>{"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"}));
  // The file has no header section, and ezdxf reports a file without a version as AC1009, which is
  // R12.
  EXPECT_EQ(ReadWithEzdxf(Folder() + "empty.dxf"), (std::vector<std::string>{"VERSION AC1009", "AUDIT 0 0"}));
  Machine.InchUnits = -1;
  Export("inch", true);
  // Put back before the assertions, because a failing ASSERT leaves the test at once and would
  // hand inch units to the tests after it.
  Machine.InchUnits = 0;
  const std::vector<std::string> lines = SplitLines(testsupport::ReadWholeFile(Folder() + "inch.dxf"));
  // 4 lines open the section, each of the four outline lines takes 20, and 4 lines close the file:
  // 4 + 4 x 20 + 4 = 88. The check also keeps the iterators below inside the list.
  ASSERT_EQ(lines.size(), 88u);
  // The second outline line, from (0, 500) to (1000, 500) mm, in inches.
  const std::vector<std::string> second(lines.begin() + 24, lines.begin() + 44);
  EXPECT_EQ(second, (std::vector<std::string>{"0", "LINE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "0", "20",
                                              "19.6850393700787", "30", "0.0", "11", "39.3700787401575", "21",
                                              "19.6850393700787", "31", "0.0"}));
  EXPECT_EQ(ReadWithEzdxf(Folder() + "inch.dxf")[1], "AUDIT 0 0");
}

TEST_F(DxfExport, NamesAreCheckedOnOk) {
  const std::vector<std::string> bad = {"", "   ", std::string(33, 'a'), "a/b", "..\\up", "x*y"};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    // Cleared for each name, so that the comparison sees the message of this attempt alone.
    dialogs.messages.clear();
    Export(name, false);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid dxf File Name !"});
    EXPECT_TRUE(ExportForm().Loaded());
  }
  // Has to come before the valid names below, which do write into this folder.
  EXPECT_TRUE(platform::ListFiles(Folder(), "*").empty());
  // Blanks around a name go; ".dxf" is always added.
  Export(" Bracket 1 ", false);
  Export("part.dxf", false);
  EXPECT_EQ(platform::ListFiles(Folder(), "*.dxf"), (std::vector<std::string>{"Bracket 1.dxf", "part.dxf.dxf"}));
}

TEST_F(DxfExport, TheNameBoxRefusesKeysTheFilterRefuses) {
  platform::Form& form = ExportForm();
  form.Load();
  auto& box = *form.Get<platform::TextBox>("ExportBox");
  box.SetText("");
  // Both the leading blank and the slash are refused, with a beep for each. SetText, as used by
  // Export, bypasses this key check, which is why Ok checks the name again.
  platform::TypeText(box, " a/b");
  EXPECT_EQ(box.Text(), "ab");
  EXPECT_EQ(dialogs.beeps, 2);
}

// Esc is the Cancel button's from every control, the name box too: the
// dialog closes without a beep and writes nothing.
TEST_F(DxfExport, EscCancelsFromEveryControl) {
  for (const char* name : {"ExportBox", "SheetCheck", "ExportDrive", "ExportDir", "InptOk"}) {
    SCOPED_TRACE(name);
    platform::Form& form = ExportForm();
    // Esc unloads the form, so it is loaded afresh for each control, and the control is looked up
    // only afterwards.
    form.Load();
    dialogs.beeps = 0;
    platform::Control* control = form.Find(name);
    ASSERT_NE(control, nullptr);
    platform::PressKey(*control, platform::KeyEscape);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(dialogs.beeps, 0);
  }
  EXPECT_TRUE(platform::ListFiles(Folder(), "*").empty());
}

TEST_F(DxfExport, AFailedExportLeavesNoFileAndComesBack) {
  AddEveryKind();
  const std::string gone = session.Dir() + "gone/";
  std::filesystem::create_directories(gone);
  platform::Form& form = ExportForm();
  form.Load();
  form.Get<platform::FolderList>("ExportDir")->SetPath(gone);
  // The folder disappears after it was chosen, so the name is valid and the failure comes from
  // writing the file. The export must not create the folder again.
  std::filesystem::remove_all(gone);
  form.Get<platform::TextBox>("ExportBox")->SetText("lost");
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Export Error !"});
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(View.DxfExportActive, 0);
  // The chosen folder is remembered although nothing was written to it.
  EXPECT_EQ(Drawing.ExportPath, gone);
}

TEST(DxfExportNames, TheFilterCharactersAreAllowed) {
  EXPECT_TRUE(IsValidDxfName("Part (2) & A+B-c_d.e"));
  // 32 characters is the longest name accepted; 33 is refused.
  EXPECT_TRUE(IsValidDxfName(std::string(32, 'z')));
  EXPECT_FALSE(IsValidDxfName(std::string(33, 'z')));
  EXPECT_FALSE(IsValidDxfName("a:b"));
}

TEST_F(DxfExport, EveryFullCircleIsWrittenAsACircle) {
  // As the circle dialog makes them (radius, centre and start angle, no cut
  // sweep), as a drawing saved so loads them, and as the import makes them.
  auto made = [](float cx, float cy, float radius, float start) {
    EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeCircle;
    r.Name = "Circle";
    r.Points[4] = {cx, cy};
    r.Params[1] = radius;
    r.Params[10] = start;
    r.CompSide = -1;
    return Updated(r);
  };
  session.Add(made(50, 50, 10, 0));
  session.Add(made(150, 50, 4, 30));
  EntityRecord outside = made(250, 50, 6, 90);
  outside.CompSide = 1;
  // The side changes after the record was finished, so it is updated once more. Neither the side
  // nor the start angle shows in the CIRCLE that is written.
  session.Add(Updated(outside));
  session.Add(Circle(350, 50, 7));
  Export("circles", false);
  EXPECT_EQ(ReadWithEzdxf(Folder() + "circles.dxf"),
            (std::vector<std::string>{"VERSION AC1009", "AUDIT 0 0", "CIRCLE 50.0000 50.0000 10.0000",
                                      "CIRCLE 150.0000 50.0000 4.0000", "CIRCLE 250.0000 50.0000 6.0000",
                                      "CIRCLE 350.0000 50.0000 7.0000"}));
}

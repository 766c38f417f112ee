/*
 * Runs the readers and writers of the settings files against a temporary installation and checks
 * the globals, window callbacks and file bytes they leave behind. A typical settings test builds a
 * SettingsFolder, writes an input file under it, calls a reader and then looks at Colours, View,
 * Drawing or Tolerances. Those globals outlive a test, so the fixture resets them before it points
 * the configuration at its own folders. The PartRotation tests need no settings: they use a bare
 * ProgramFolder and write binary part drawings for PartRotationStep to measure.
 */
#include <gtest/gtest.h>

#include <map>

#include "ProgramFolder.h"
#include "ReadOnlyFile.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/Colours.h"
#include "workfiles/PartRotation.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/UserSettings.h"

using testsupport::ProgramFolder;

namespace {

// Configuration and machine prefix pointing at a temporary installation.
struct SettingsFolder {
  // Declared before the maps and built before the constructor body runs, which takes the folder
  // paths from it.
  ProgramFolder f;
  std::map<std::string, bool> checked, enabled;
  std::map<std::string, long> colours;
  SettingsFolder() {
    // Both resets run before the paths and callbacks are set, so whatever they clear, the
    // assignments below stand.
    ResetSettings();
    ClearSessionState();
    Config.InstallDir = Config.ProgramDir = f.Prog();
    Config.DataDir = f.Data();
    // The prefix ends in a dot and the readers add the extension: with "shw" it names Data/M.shw,
    // the file the tests write as "data/Data/M.shw".
    Machine.MachineFilePrefix = f.Data() + "Data/M.";
    // The three callbacks record the last state sent to each named control. They hold `this`, so a
    // SettingsFolder must stay where it was built and not be copied.
    MainSession.Links.SetChecked = [this](const std::string& c, bool on) { checked[c] = on; };
    MainSession.Links.SetEnabled = [this](const std::string& c, bool on) { enabled[c] = on; };
    MainSession.Links.SetColour = [this](const std::string& c, long colour) { colours[c] = colour; };
  }
  // MainSession is global and outlives the fixture. Replacing its links drops the lambdas before
  // the maps they write to are destroyed.
  ~SettingsFolder() { MainSession.Links = WindowLinks{}; }
};

std::vector<std::string> ColourLines(std::size_t count, long first) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back("Any Label, " + std::to_string(i == 0 ? first : 100 + i) + " ");
  lines.push_back("******");
  return lines;
}

}  // namespace

TEST(Colours, AMissingFileIsWrittenFromTheDarkScheme) {
  SettingsFolder s;
  LoadColours();
  const std::string text = s.f.Read("prog/Strovane.col");
  // The first line takes 16 characters with its line end and the second 26, hence 42. The blank
  // before each line end is part of the format.
  EXPECT_EQ(text.substr(0, 42), "Background, 0 \r\nSheet Outline, 10461087 \r\n");
  EXPECT_NE(text.find("Bend Attachments, 255 \r\n******\r\n"), std::string::npos);
  EXPECT_EQ(Colours.GeometryColour, 4259584);
  // The contrast colour has no line of its own in the file: a background of 0 gives 16777215 here,
  // and the tests with a background of 16777215 expect 0.
  EXPECT_EQ(Colours.ContrastColour, 16777215);
  // Loading also sends the colours to the window's controls through SetColour, under names that
  // may carry an index.
  EXPECT_EQ(s.colours["Draw"], 0);
  EXPECT_EQ(s.colours["SnapShape(6)"], 16744703);
  EXPECT_EQ(s.colours["ClampZoneRectD(12)"], 8421631);
  EXPECT_EQ(s.colours["MultRect"], 12640511);
}

TEST(Colours, NumbersGoToTheItemsByPositionWhateverTheLabels) {
  SettingsFolder s;
  s.f.Write("prog/Strovane.col", ColourLines(24, 16777215));
  LoadColours();
  EXPECT_EQ(Colours.BackgroundColour, 16777215);
  EXPECT_EQ(Colours.SheetOutlineColour, 101);
  EXPECT_EQ(Colours.BendAttachmentsColour, 123);
  EXPECT_EQ(Colours.ContrastColour, 0);
}

TEST(Colours, AShortFileIsReplacedByTheDarkScheme) {
  SettingsFolder s;
  // Sixteen colours are too few. The background of 5 is not kept either: the whole scheme is
  // replaced and the file rewritten with 24 colours and its closing line.
  s.f.Write("prog/Strovane.col", ColourLines(16, 5));
  LoadColours();
  EXPECT_EQ(Colours.BackgroundColour, 0);
  EXPECT_EQ(Colours.ToolPathColour, 12566463);
  EXPECT_EQ(platform::ReadLines(s.f.Prog() + "Strovane.col").size(), 25u);
}

TEST(Colours, TheLightScheme) {
  SettingsFolder s;
  std::int16_t light = 2;
  SetDefaultColours(light);
  EXPECT_EQ(Colours.BackgroundColour, 16777215);
  EXPECT_EQ(Colours.InsertTargetColour, 32768);
  EXPECT_EQ(Colours.ContrastColour, 0);
}

TEST(UserSettings, OlderSnapFileWithoutItsSwitchLine) {
  SettingsFolder s;
  // The only line before the asterisks holds the two snap options. With no second line for the
  // switch, the switch counts as on (-1).
  s.f.Write("prog/Strovdrw.snp", {"0,-1", "******"});
  ReadSnapSettings();
  EXPECT_EQ(View.SnapOptions[1], 0);
  EXPECT_EQ(View.SnapOptions[2], -1);
  EXPECT_EQ(MainSession.SnapSwitch, -1);
  EXPECT_TRUE(s.checked["SnopItem(2)"]);
  // The second read turns every value round, so nothing left over from the first can pass. The 1
  // is stored as -1, the program's value for on.
  s.f.Write("prog/Strovdrw.snp", {"1,0", "0", "******"});
  ReadSnapSettings();
  EXPECT_EQ(View.SnapOptions[1], -1);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
  EXPECT_EQ(ToolingSession.SnapSwitch, 0);
}

TEST(UserSettings, ArrowsAndToolingShownAndToolPathHiddenAtEveryStart) {
  SettingsFolder s;
  // The items are ShowLimits and then ShowOptions 1 to 6. Options 1 and 2 are off and 4 is on in
  // the file, the opposite of what the reader must leave in View.
  s.f.Write("data/Data/M.shw", {"-1,0,0,-1,-1,-1,-1", "******"});
  ReadShowSettings();
  EXPECT_EQ(View.ShowLimits, -1);
  EXPECT_EQ(View.ShowOptions[1], -1);
  EXPECT_EQ(View.ShowOptions[2], -1);
  EXPECT_EQ(View.ShowOptions[3], -1);
  EXPECT_EQ(View.ShowOptions[4], 0);
  EXPECT_EQ(View.ShowOptions[5], -1);
  EXPECT_EQ(View.ShowOptions[6], -1);
  EXPECT_TRUE(s.checked["LimitsItem"]);
  EXPECT_FALSE(s.checked["ShowItem(4)"]);
  // Writing saves the state in View, so the forced values replace those of the file: items 2 and 3
  // become -1 and item 5 becomes 0.
  WriteShowSettings();
  EXPECT_EQ(s.f.Read("data/Data/M.shw"), "-1,-1,-1,-1,0,-1,-1\r\n******\r\n");
}

TEST(UserSettings, EachShowFlagIsReadFromItsOwnItem) {
  struct Case {
    const char* line;  // ShowLimits, ShowOptions (1) to (6)
    std::int16_t limits, centres, firstLast, firstProfile;  // ShowLimits, ShowOptions (3), (5), (6)
  };
  // One item set at a time, so that reading a neighbour shows.
  const Case cases[] = {
      {"-1,0,0,0,0,0,0", -1, 0, 0, 0},
      {"0,0,0,-1,0,0,0", 0, -1, 0, 0},
      {"0,0,0,0,-1,0,0", 0, 0, 0, 0},  // the tool path: read, never applied
      {"0,0,0,0,0,-1,0", 0, 0, -1, 0},
      {"0,0,0,0,0,0,-1", 0, 0, 0, -1},
      {"0,-1,-1,0,0,0,0", 0, 0, 0, 0},
      {"0,0,0,7,0,0,0", 0, -1, 0, 0},  // any non-zero number is on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Built inside the loop, so each case starts from reset settings, empty maps and a new folder.
    SettingsFolder s;
    s.f.Write("data/Data/M.shw", {c.line, "******"});
    ReadShowSettings();
    EXPECT_EQ(View.ShowLimits, c.limits);
    EXPECT_EQ(View.ShowOptions[1], -1);
    EXPECT_EQ(View.ShowOptions[2], -1);
    EXPECT_EQ(View.ShowOptions[3], c.centres);
    EXPECT_EQ(View.ShowOptions[4], 0);
    EXPECT_EQ(View.ShowOptions[5], c.firstLast);
    EXPECT_EQ(View.ShowOptions[6], c.firstProfile);
    // Looking up a control that was never set gives false, so the rows with a flag on are the ones
    // that prove the callback was made.
    EXPECT_EQ(s.checked["LimitsItem"], c.limits != 0);
    EXPECT_EQ(s.checked["ShowItem(3)"], c.centres != 0);
    EXPECT_EQ(s.checked["ShowItem(5)"], c.firstLast != 0);
    EXPECT_EQ(s.checked["ShowItem(6)"], c.firstProfile != 0);
  }
}

TEST(UserSettings, WritersPutEachFlagInItsOwnItem) {
  SettingsFolder s;
  View.ShowLimits = -1;
  // On and off alternate, so a writer that is one item out changes the text. Index 0 only fills
  // the place below the 1-based options.
  const std::int16_t show[] = {0, 0, -1, 0, -1, 0, -1};  // ShowOptions (1) to (6) from index 1
  for (int k = 1; k <= 6; ++k) View.ShowOptions[k] = show[k];
  View.SnapOptions[1] = 0;
  View.SnapOptions[2] = -1;
  MainSession.SnapSwitch = 0;
  View.UseAssociativeTooling = -1;
  View.ApplyLatestToolingAutomatically = 0;
  WriteSnapSettings();
  WriteShowSettings();
  WriteToolingOptions();
  EXPECT_EQ(s.f.Read("data/Data/M.shw"), "-1,0,-1,0,-1,0,-1\r\n******\r\n");
  EXPECT_EQ(s.f.Read("prog/Strovdrw.snp"), "0,-1\r\n0\r\n******\r\n");
  EXPECT_EQ(s.f.Read("data/Data/M.ast"), "-1,0\r\n******\r\n");
}

TEST(UserSettings, BrokenFilesKeepTheDefaults) {
  SettingsFolder s;
  // Two items where seven are expected: the leading 1 must not reach ShowLimits, as the line is
  // taken whole or not at all.
  s.f.Write("data/Data/M.shw", {"1,2", "******"});
  s.f.Write("data/Data/M.bnd", {"x,y"});
  s.f.Write("data/Data/M.ast", {""});
  s.f.Write("prog/Drwbmp.cfg", {"abc"});
  ReadShowSettings();
  ReadBendOptions();
  ReadToolingOptions();
  ReadBitmapSettings();
  EXPECT_EQ(View.ShowLimits, 0);
  EXPECT_EQ(View.BendOptions[1], -1);
  EXPECT_EQ(View.UseAssociativeTooling, 0);
  EXPECT_EQ(View.BitmapPreviewOn, 0);
  EXPECT_EQ(s.f.Read("data/Data/M.bnd"), "x,y\r\n");  // an existing file is not rewritten
  // A good file read after the bad one shows that the reader does apply values; the 5 becomes -1.
  s.f.Write("data/Data/M.ast", {"5,0", "******"});
  ReadToolingOptions();
  EXPECT_EQ(View.UseAssociativeTooling, -1);
  EXPECT_TRUE(s.checked["IToolingItem(0)"]);
}

TEST(UserSettings, TransferPathsNameExistingFolders) {
  SettingsFolder s;
  // Only this folder is created, so the path to "gone/" names nothing and the export path must
  // come back empty.
  std::filesystem::create_directories(s.f.temp.path() / "dxf");
  s.f.Write("prog/Import.pth", {s.f.Root() + "dxf/", "******"});
  s.f.Write("prog/Export.pth", {s.f.Root() + "gone/", "******"});
  ReadTransferPaths();
  EXPECT_EQ(Drawing.ImportPath, s.f.Root() + "dxf/");
  EXPECT_EQ(Drawing.ExportPath, "");
}

TEST(UserSettings, DigitiserValueIsComparedUpperCased) {
  SettingsFolder s;
  s.f.Write("data/Data/M.dgt", {"Digitiser Fitted : no"});
  // Switched on beforehand, to show that reading "no" also turns off a digitiser in use.
  View.DigitiserActive = -1;
  ReadDigitiserSetting();
  EXPECT_EQ(View.DigitiserAvailable, 0);
  EXPECT_FALSE(s.enabled["DigitiserItem"]);
  EXPECT_EQ(View.DigitiserActive, 0);
  // With no file at all the digitiser counts as available, unlike a file that says no.
  std::filesystem::remove(s.f.temp.path() / "data/Data/M.dgt");
  ReadDigitiserSetting();
  EXPECT_EQ(View.DigitiserAvailable, -1);
}

TEST(UserSettings, TolerancesAndRefreshFromTheDrawingDefaults) {
  SettingsFolder s;
  s.f.Write("data/Data/M.drp", {"1", "2", "3", "4", "Shape : 0.004", "Chain : 0.25", "Match : 0.5", "Material : M",
                                "Turret : None", "Refresh : 250", "******"});
  ReadDrawingTolerances();
  ReadRefreshInterval();
  EXPECT_DOUBLE_EQ(Tolerances.ShapeTolerance, 0.004);
  EXPECT_DOUBLE_EQ(Tolerances.ChainTolerance, 0.25);
  EXPECT_DOUBLE_EQ(Tolerances.MatchTolerance, 0.5);
  // None of the file's lines holds 0.2, so the angle tolerance comes from its default.
  EXPECT_DOUBLE_EQ(Tolerances.AngleTolerance, 0.2);
  EXPECT_EQ(Drawing.RedrawRefreshInterval, 250);
  // A short file keeps the defaults of the lines it does not have.
  s.f.Write("data/Data/M.drp", {"1", "2", "3", "4", "Shape : 0.3"});
  // The previous read left 0.5 and 250. Getting 0.1 and 0 now shows that each read starts from the
  // defaults and not from the values in force.
  ReadDrawingTolerances();
  ReadRefreshInterval();
  EXPECT_DOUBLE_EQ(Tolerances.ShapeTolerance, 0.3);
  EXPECT_DOUBLE_EQ(Tolerances.MatchTolerance, 0.1);
  EXPECT_EQ(Drawing.RedrawRefreshInterval, 0);
}

TEST(UserSettings, AnOlderDrawingDefaultsFileIsConvertedOnce) {
  SettingsFolder s;
  std::vector<std::string> old;
  // Blanks at both ends check the trimming, and the number in each line shows which ones survive.
  // Of the 16 old lines, 1 to 7 are kept, 8 to 14 dropped, and 15 and 16 stand around a new turret
  // line; the asterisks make it 11.
  for (int i = 1; i <= 14; ++i) old.push_back("  Line " + std::to_string(i) + " : " + std::to_string(i) + "  ");
  old.push_back(" Default Material : Steel ");
  old.push_back(" Refresh : 10 ");
  s.f.Write("data/Data/M.drp", old);
  ConvertDrawingDefaults();
  const std::vector<std::string> lines = platform::ReadLines(s.f.Data() + "Data/M.drp");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Line 1 : 1");
  EXPECT_EQ(lines[6], "Line 7 : 7");
  EXPECT_EQ(lines[7], "Default Material : Steel");
  EXPECT_EQ(lines[8], "Standard Turret         : None");
  EXPECT_EQ(lines[9], "Refresh : 10");
  EXPECT_EQ(lines[10], "******");
  EXPECT_FALSE(s.f.Exists("prog/DataCnv.tmp"));
  const std::string converted = s.f.Read("data/Data/M.drp");
  // The second run must recognise the new layout. Converting again would lose lines, so the bytes
  // are compared.
  ConvertDrawingDefaults();
  EXPECT_EQ(s.f.Read("data/Data/M.drp"), converted);
  // A short older file is left as it is rather than half converted.
  s.f.Write("data/Data/M.drp", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  ConvertDrawingDefaults();
  EXPECT_EQ(platform::ReadLines(s.f.Data() + "Data/M.drp").size(), 9u);
}

namespace {

// A punch entity with only the tool fields filled in that these tests vary; the rest keep their
// defaults.
core::EntityRecord ToolWith(const char* letter, std::int16_t stationType) {
  core::EntityRecord r;
  r.Type = core::TypePunch;
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.StationType = stationType;
  return r;
}

// Writes a part drawing in which record 1 is the header and the entities follow from record 2. The
// header's count includes itself: two entities give a RecordCount of 3. The path is the same on
// every call, so the old file is deleted first; otherwise records of a longer drawing would remain
// behind the new ones.
std::string PartFile(const ProgramFolder& f, const std::vector<core::EntityRecord>& entities) {
  const std::string path = f.Prog() + "DrawPart.drw";
  platform::DeleteFile(path);
  platform::RecordFile file;
  file.OpenOrCreate(path, core::kEntityRecordSize);
  core::EntityRecord header;
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(entities.size()) + 1;
  file.Put(1, core::EntityToBytes(header));
  for (std::size_t i = 0; i < entities.size(); ++i) file.Put(static_cast<long>(i + 2), core::EntityToBytes(entities[i]));
  return path;
}

}  // namespace

TEST(PartRotation, LargestConstraintOfTheFixedAngleTools) {
  ProgramFolder f;
  core::EntityRecord profile = ToolWith("P", 1);
  struct Case {
    std::vector<core::EntityRecord> entities;
    float step;
  } cases[] = {
      {{ToolWith("A", 10), profile}, 1},
      {{ToolWith("B", 10), ToolWith("F", 10)}, 180},
      {{ToolWith("G", 10), ToolWith("B", 10)}, 360},
      {{ToolWith("B", 10), ToolWith("G", 10), ToolWith("A", 10)}, 360},
      {{ToolWith("B", 20), ToolWith("G", 25)}, 1},  // auto-index stations
      {{ToolWith("M", 10)}, 90},
      {{ToolWith("U", 100)}, 1},  // no library drawing: symmetry 0
      {{ToolWith("X", 10)}, 360},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PartRotationStep(PartFile(f, c.entities)), c.step);
  // A drawing that is not there gives 0, which differs from the 1 of a drawing that may turn
  // freely.
  EXPECT_FLOAT_EQ(PartRotationStep(f.Prog() + "missing.drw"), 0.0f);
}

// Files the program only reads are read when this user may only read them
// (a part drawing, a bend file), and stay as they are.
TEST(PartRotation, ReadOnlyPartDrawingsAndBendFilesAreRead) {
  ProgramFolder f;
  const std::string part = PartFile(f, {ToolWith("B", 10), ToolWith("F", 10)});
  const std::string bends = f.Prog() + "DrawPart.b01";
  ASSERT_TRUE(workfiles::WriteBendLinks(bends, {{7, 2}, {0, 0}}));
  // The bytes are taken before the files become read-only and compared after the reads, so a
  // reader that writes anything back is noticed.
  const std::string partBytes = testsupport::ReadWholeFile(part), bendBytes = testsupport::ReadWholeFile(bends);
  testsupport::ReadOnlyFile readOnlyPart(part), readOnlyBends(bends);
  ASSERT_TRUE(readOnlyPart.Ok() && readOnlyBends.Ok());
  EXPECT_FLOAT_EQ(PartRotationStep(part), 180);
  const std::vector<workfiles::BendLinkEntry> links = workfiles::ReadBendLinks(bends);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].RecordNumber, 7);
  EXPECT_EQ(testsupport::ReadWholeFile(part), partBytes);
  EXPECT_EQ(testsupport::ReadWholeFile(bends), bendBytes);
}

// A number beyond what its setting can hold makes the file unreadable: the
// defaults stay, as for a file of words.
TEST(UserSettings, NumbersOutOfRangeAreUnreadable) {
  SettingsFolder s;
  // One bad number rejects its good neighbours too: the -1 here must not reach BitmapPreviewOn,
  // nor the snap file's good first line its options. The 9e18 would still fit a signed 64-bit
  // integer, so the check must be against the setting's own range.
  s.f.Write("prog/Drwbmp.cfg", {"1e19,-1", "******"});
  s.f.Write("data/Data/M.ast", {"-1,-1e300", "******"});
  s.f.Write("prog/Strovdrw.snp", {"0,0", "9e18", "******"});
  ReadBitmapSettings();
  ReadToolingOptions();
  ReadSnapSettings();
  EXPECT_EQ(View.BitmapOption1, 0);
  EXPECT_EQ(View.BitmapPreviewOn, 0);
  EXPECT_EQ(View.ApplyLatestToolingAutomatically, 0);
  EXPECT_EQ(View.UseAssociativeTooling, 0);
  EXPECT_EQ(View.SnapOptions[1], -1);
  EXPECT_EQ(MainSession.SnapSwitch, -1);
}

TEST(Colours, AColourOutOfRangeMakesTheFileUnreadable) {
  // Colours run from 0 to 16777215, so the last two values lie one step outside either end. The
  // first two are the lowest signed 64-bit number and one above the highest.
  for (const char* colour : {"-9223372036854775808", "1e19", "16777216", "-1"}) {
    SettingsFolder s;
    std::vector<std::string> lines = ColourLines(24, 5);
    // Only the fourth of 24 lines is bad, yet the background of 5 on the first line must give way
    // to the scheme's 0.
    lines[3] = std::string("Geometry, ") + colour;
    s.f.Write("prog/Strovane.col", lines);
    LoadColours();
    EXPECT_EQ(Colours.BackgroundColour, 0) << colour;  // the dark scheme
    EXPECT_EQ(Colours.GeometryColour, 4259584) << colour;
  }
}

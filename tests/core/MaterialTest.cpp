#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/MachineFiles.h"
#include "core/MaterialSettings.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"

using settingstest::MachineSetup;
using testsupport::ProgramFolder;

namespace {

// A material of a punching and profiling machine, thirteen lines.
std::vector<std::string> CombinationMaterial(const std::string& thickness, const std::string& library,
                                             const std::string& pierce) {
  return {"title",          "Code : 2.5",        "Thickness : " + thickness, "Item 3 : 3", "Item 4 : 4",
          "Finish : plain", "Library : " + library, "Pitch : 5",         "Increment : 0.5",
          "Lead In : 3",    "Lead Out : 1",      "Cut : -1",            "Pierce : " + pierce};
}

struct MaterialMachine {
  ProgramFolder f;
  explicit MaterialMachine(const std::string& type = "21") {
    MachineSetup setup;
    setup.Type = type;
    settingstest::WriteMachine(f, setup);
    settingstest::PointConfigAt(f);
    EXPECT_TRUE(LoadMachine(1, ""));
  }
  void WriteMaterial(const std::string& name, const std::vector<std::string>& lines) const {
    f.Write("data/Material/Test/" + name + ".mtl", lines);
  }
};

}  // namespace

TEST(Material, ACombinationMaterialSetsEveryValue) {
  MaterialMachine m;
  m.f.Write("data/Tools/Test/Steel Lib.lkp", {"******"});
  m.WriteMaterial("Steel", CombinationMaterial("1.5", "Steel Lib", "A, Round 5, 5, 5, 0, 0, 2, 10, 0, 0, 3"));
  ASSERT_TRUE(SelectMaterial(" Steel "));
  EXPECT_EQ(Material.MaterialName, "Steel");
  EXPECT_EQ(Material.MaterialTitle, "Steel");
  EXPECT_FLOAT_EQ(Material.MaterialThickness, 1.5f);
  EXPECT_FLOAT_EQ(Material.SheetThickness, 1.5f);
  EXPECT_FLOAT_EQ(Material.MaxNibblePitch, 5.0f);
  EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, 0.5);
  EXPECT_FLOAT_EQ(Material.DefaultLeadIn, 3.0f);
  EXPECT_FLOAT_EQ(Material.DefaultLeadOut, 1.0f);
  EXPECT_EQ(Material.CutDirection, -1);
  EXPECT_EQ(Material.ToolLibraryName, "Steel Lib");
  EXPECT_EQ(Material.DefaultPierceTool.Tooled, -1);
  EXPECT_TRUE(Material.DefaultPierceTool.Letter == "A");
  EXPECT_EQ(Material.DefaultPierceTool.SettingsNumber, 3);
  EXPECT_EQ(Material.ToolLibraryPrefix, m.f.Data() + "Tools\\Test\\Steel Lib.");
  EXPECT_EQ(Material.FullTurretPrefix, m.f.Data() + "Turrets\\Test\\Full Library.");
  EXPECT_EQ(ReadMaterialItem("Steel", 1).Number, 2);  // 2.5 to the even neighbour
  EXPECT_EQ(ReadMaterialItem("Steel", 5).Text, "PLAIN");
  EXPECT_EQ(ReadMaterialItem("Steel", 0).Text, "Steel");
  EXPECT_EQ(ReadMaterialItem("Nothing", 0).Text, "Default");
}

TEST(Material, AMissingMaterialSelectsDefaultAndWithoutDefaultEverythingIsZero) {
  MaterialMachine m;
  m.WriteMaterial("Default", CombinationMaterial("2", "Full Library", ""));
  SelectMaterial("");
  EXPECT_EQ(Material.MaterialName, "Default");
  EXPECT_FLOAT_EQ(Material.MaterialThickness, 2.0f);
  SelectMaterial("Unknown");
  EXPECT_EQ(Material.MaterialName, "Default");

  std::filesystem::remove(m.f.temp.path() / "data/Material/Test/Default.mtl");
  SelectMaterial("Unknown");
  EXPECT_EQ(Material.MaterialName, "Default");
  EXPECT_FLOAT_EQ(Material.MaterialThickness, 0.0f);
  EXPECT_EQ(Material.MaterialLibraryName, "");
  EXPECT_EQ(ReadMaterialItem("Unknown", 2).Number, 0);
}

TEST(Material, AShortMaterialFileKeepsThePreviousMaterial) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1.5", "Full Library", ""));
  std::vector<std::string> shortFile = CombinationMaterial("3", "Full Library", "");
  shortFile.resize(9);  // a punching and profiling material needs thirteen lines
  m.WriteMaterial("Brass", shortFile);
  ASSERT_TRUE(SelectMaterial("Steel"));
  EXPECT_FALSE(SelectMaterial("Brass"));
  EXPECT_EQ(Material.MaterialName, "Steel");
  EXPECT_FLOAT_EQ(Material.MaterialThickness, 1.5f);
  EXPECT_FALSE(Material.MaterialError.empty());
}

TEST(Material, LinesFollowTheMachineClass) {
  struct Case {
    const char* type;
    std::vector<std::string> lines;
    float pitch, increment, leadIn;
    int cut;
  } cases[] = {
      {"20", {"t", "1", "T : 1", "3", "4", "5", "L : Full Library", "P : 6", "I : 0.7"}, 6, 0.7f, 0, 0},
      {"5", {"t", "1", "T : 1", "3", "4", "5", "In : 2", "Out : 1", "Cut : 1"}, 0, 0, 2, 1},
      {"45", {"t", "1", "T : 1", "3", "4", "5", "L : Full Library", "I : 0.4", "Cut : -1"}, 0, 0.4f, 0, -1},
  };
  for (const Case& c : cases) {
    MaterialMachine m(c.type);
    m.WriteMaterial("Mat", c.lines);
    ASSERT_TRUE(SelectMaterial("Mat")) << c.type;
    EXPECT_FLOAT_EQ(Material.MaxNibblePitch, c.pitch) << c.type;
    EXPECT_FLOAT_EQ(Material.MaterialNibbleIncrement, c.increment) << c.type;
    EXPECT_FLOAT_EQ(Material.DefaultLeadIn, c.leadIn) << c.type;
    EXPECT_EQ(Material.CutDirection, c.cut) << c.type;
  }
}

TEST(Material, LibraryFallsBackToFullLibraryThenTheFirstList) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1", "Missing Lib", ""));
  m.f.Write("data/Tools/Test/Zeta.lkp", {"******"});
  m.f.Write("data/Tools/Test/Alpha.lkp", {"******"});
  SelectMaterial("Steel");
  EXPECT_EQ(Material.ToolLibraryName, "Alpha");
  m.f.Write("data/Tools/Test/Full Library.lkp", {"******"});
  SelectMaterial("Steel");
  EXPECT_EQ(Material.ToolLibraryName, "Full Library");
}

TEST(Material, FirstSelectionCreatesListsTurretsAndDefaults) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1", "Lib", ""));
  SelectMaterial("Steel");
  EXPECT_EQ(Material.ToolLibraryName, "Full Library");
  EXPECT_EQ(m.f.Read("data/Tools/Test/Full Library.lkp"), "******\r\n");
  EXPECT_EQ(m.f.Read("data/Turrets/Test/Full Library.lkp"), "******\r\n");
  EXPECT_EQ(m.f.Read("data/Turrets/Test/Full Library.0"),
            "1, , , 0, 0, 0, 0, , 0\r\n2, , , 0, 0, 0, 0, , 0\r\n******\r\n");
  EXPECT_TRUE(m.f.Exists("data/Tools/Test/Full Library.dft"));
  EXPECT_EQ(Material.LibraryDefaults[4].ToolNumber, 0);
  EXPECT_EQ(Material.TurretLayoutCount, 0);
}

TEST(Material, LibraryDefaultsAreReadFromTheirRecords) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1", "Full Library", ""));
  m.f.Write("data/Tools/Test/Full Library.lkp", {"******"});
  LibraryDefaultRecord def;
  def.ToolNumber = 4;
  def.Letter = "A";
  def.ToolName = "Round 10";
  def.Sizes[1] = 10;
  def.Station = core::StationSlot{3, 10};
  std::vector<std::uint8_t> bytes(3 * kLibraryDefaultRecordBytes, 0);
  const auto rec = LibraryDefaultToBytes(def);
  bytes.insert(bytes.end(), rec.begin(), rec.end());
  m.f.WriteRaw("data/Tools/Test/Full Library.dft", std::string(bytes.begin(), bytes.end()));
  SelectMaterial("Steel");
  EXPECT_EQ(Material.LibraryDefaults[4], def);
  EXPECT_EQ(Material.LibraryDefaults[1].ToolNumber, 0);
}

TEST(Material, PierceToolMustBeAPunchInAPunchStation) {
  struct Case {
    const char* text;
    bool kept;
  } cases[] = {{"A, Round 5, 5, 5, 0, 0, 2, 10, 0, 0, 1", true},
               // A round tool whose second size is 0 takes its first.
               {"A, Round 5, 5, 0, 0, 0, 2, 10, 0, 0, 1", true},
               {"D, Rect 5, 5, 0, 0, 0, 2, 10, 0, 0, 1", false},  // a rectangle's size 2 is 0
               {"a, Round 5, 5, 5, 0, 0, 2, 10, 0, 0, 1", false},  // lower-case letter
               {"P, Head, 5, 5, 0, 0, 1, 1, 0, 0, 1", false},
               {"A, Round 5, 5, 5, 0, 0, 2, 5, 0, 0, 1", false}};  // profile station type
  for (const Case& c : cases) {
    MaterialMachine m;
    m.WriteMaterial("Steel", CombinationMaterial("1", "Full Library", c.text));
    SelectMaterial("Steel");
    EXPECT_EQ(Material.DefaultPierceTool.Tooled != 0, c.kept) << c.text;
    if (!c.kept) EXPECT_TRUE(Material.DefaultPierceTool.Letter == " ") << c.text;
  }
}

TEST(ParseToolLine, ItemsFillTheBlockAndAShortTextIsNotTooled) {
  core::ToolingBlock block;
  ParseToolLine("  B, Square 10, 10, 0, 0, 0, 3, 10, 45, 0, 0 ", block);
  EXPECT_EQ(block.Tooled, -1);
  EXPECT_TRUE(block.Letter == "B");
  EXPECT_EQ(block.Description.Trimmed(), "Square 10");
  EXPECT_FLOAT_EQ(block.Sizes[1], 10.0f);
  EXPECT_EQ(block.StationNumber, 3);
  EXPECT_FLOAT_EQ(block.ToolAngle, 45.0f);
  EXPECT_EQ(block.SettingsNumber, 1);  // 0 or less becomes 1

  ParseToolLine("A, Round 5, 5, 5, 0", block);
  EXPECT_EQ(block.Tooled, 0);
  EXPECT_TRUE(block.Letter == "A");
  EXPECT_FLOAT_EQ(block.Sizes[2], 5.0f);

  ParseToolLine("X, Slit, 5, 50, 0, 0, 4, 10, 0, 0, 1", block);
  EXPECT_TRUE(block.Letter == " ");
  EXPECT_FLOAT_EQ(block.Sizes[1], 0.0f);
}

TEST(FillMaterialList, DefaultFirstAndTheCurrentMaterialByTheFlags) {
  MaterialMachine m;
  m.WriteMaterial("Default", {"t"});
  m.WriteMaterial("Steel", {"t"});
  NameList list;
  FillMaterialList(list, "Test", "Steel", -1, -1, 2);
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Default", "Steel"}));
  EXPECT_EQ(list.Selected, 1);
  FillMaterialList(list, "Test", "Steel", 0, -1, 2);
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Default"}));
  EXPECT_EQ(list.Selected, -1);

  NameList empty;
  FillMaterialList(empty, "Nothing", "Steel", -1, -1, 1);
  EXPECT_TRUE(empty.Items.empty());
}

TEST(Material, AShortDefaultsFileReadsItsMissingRecordsAsEmpty) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1", "Full Library", ""));
  m.f.Write("data/Tools/Test/Full Library.lkp", {"******"});
  LibraryDefaultRecord def;
  def.ToolNumber = 7;
  std::vector<std::uint8_t> bytes = LibraryDefaultToBytes(def);
  bytes.resize(47 + 10, 0);  // a record cut short reads as if padded with zeros
  m.f.WriteRaw("data/Tools/Test/Full Library.dft", std::string(bytes.begin(), bytes.end()));
  SelectMaterial("Steel");
  EXPECT_EQ(Material.LibraryDefaults[1].ToolNumber, 7);
  EXPECT_EQ(Material.LibraryDefaults[3].ToolNumber, 0);
  EXPECT_EQ(Material.LibraryDefaults[4].ToolNumber, 0);
}

// Names read from files stand for files of their own folder only: a name
// that leads elsewhere counts as a missing material or library.
TEST(Material, NamesLeadingOutOfTheirFolderCountAsMissing) {
  MaterialMachine m;
  m.WriteMaterial("Default", CombinationMaterial("2", "Full Library", ""));
  m.f.Write("data/Material/Other/Steel.mtl", CombinationMaterial("7", "Full Library", ""));
  SelectMaterial("../Other/Steel");
  EXPECT_EQ(Material.MaterialName, "Default");
  EXPECT_FLOAT_EQ(Material.MaterialThickness, 2.0f);
  EXPECT_EQ(MaterialFileExists("..\\Other\\Steel"), 0);

  m.f.Write("data/X.lkp", {"******"});  // what "../../X" reaches from the tool folder
  m.WriteMaterial("Steel", CombinationMaterial("1", "../../X", ""));
  SelectMaterial("Steel");
  EXPECT_EQ(Material.ToolLibraryName, "Full Library");
  EXPECT_FALSE(m.f.Exists("data/X.0"));
  EXPECT_FALSE(m.f.Exists("data/X.dft"));
}

// A defaults file of garbage is unreadable: it is made anew and its four
// defaults are empty, never a tool named by stray bytes.
TEST(Material, AGarbageLibraryDefaultsFileIsMadeAnew) {
  MaterialMachine m;
  m.WriteMaterial("Steel", CombinationMaterial("1", "Full Library", ""));
  m.f.Write("data/Tools/Test/Full Library.lkp", {"******"});
  std::string garbage;
  for (int i = 0; i < 4 * kLibraryDefaultRecordBytes; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  for (const std::string& content : {garbage, garbage.substr(0, 60)}) {
    m.f.WriteRaw("data/Tools/Test/Full Library.dft", content);
    SelectMaterial("Steel");
    const LibraryDefaultRecord empty = LibraryDefaultFromBytes({});
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Material.LibraryDefaults[n], empty) << n;
    EXPECT_EQ(std::filesystem::file_size(m.f.temp.path() / "data/Tools/Test/Full Library.dft"), 0u);
  }
}

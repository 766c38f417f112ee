/*
 * Checks the lead defaults kept in one small text file per kind of lead, named by the machine's
 * file prefix plus an extension. WriteLeadDefaults and ReadLeadDefaults are compared with exact
 * file contents, and ApplyLeadDefaults turns what was read into an entity's lead blocks and pierce
 * tool. When a file is missing or unreadable the material's leads take its place. The results hang
 * on the global Machine and Material, which the fixture fills before each test and some tests then
 * change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/LeadDefaults.h"

using testsupport::ReadWholeFile;
using testsupport::WriteTextFile;

namespace {

// Starts from a punching machine whose default pierce tool is tooled and has the letter A, the
// state in which a pierce is allowed. No defaults file exists until a test writes one.
class LeadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.MachineFilePrefix = s.Dir() + "Trumpf.";
    Machine.PunchMachine = -1;
    Material.DefaultLeadIn = 6;
    Material.DefaultLeadOut = 4;
    Material.DefaultPierceTool.Tooled = -1;
    Material.DefaultPierceTool.Letter = "A";
    Material.DefaultPierceTool.Sizes[1] = 3;
  }
  worktest::WorkSession s;
};

TEST_F(LeadFiles, WithoutAFileTheMaterialLeadsApply) {
  LeadDefaults d;
  ReadLeadDefaults(d, kShapeLeads);
  EXPECT_EQ(d.InKind, 1);
  // Entry 1 is the length and entries 2 and 3 both hold the radius, here 6 / 2 = 3.
  EXPECT_EQ(d.InValues, (std::array<float, 4>{0, 6, 3, 3}));
  EXPECT_EQ(d.OutKind, 0);
  EXPECT_EQ(d.OutValues, (std::array<float, 4>{0, 4, 3, 3}));  // radius: half the lead-in
  EXPECT_EQ(d.PierceFlag, -1);
  EXPECT_FALSE(platform::FileExists(s.File("Trumpf.sld")));  // reading writes nothing

  core::ToolingBlock pierce;
  // Filled with values no default gives, so an entry that ApplyLeadDefaults left alone would show.
  core::LeadBlock in{3, 9, 9, 9}, out{3, 9, 9, 9};
  ApplyLeadDefaults(pierce, in, out, kShapeLeads);
  EXPECT_EQ(in, (core::LeadBlock{1, 6, 0, -1}));
  // A lead of kind 0 comes out all zero, although its default length is 4.
  EXPECT_EQ(out, (core::LeadBlock{0, 0, 0, 0}));
  EXPECT_EQ(pierce, Material.DefaultPierceTool);
}

TEST_F(LeadFiles, AProfileFileOnAPunchingMachineRoundTrips) {
  LeadDefaults d;
  d.InKind = 1;
  d.InValues = {0, 5, 2.5f, 2.5f};
  d.OutKind = 0;
  d.OutValues = {0, 4, 2.5f, 2.5f};
  d.PierceFlag = -1;
  ASSERT_TRUE(WriteLeadDefaults(d, kProfileLeads));
  // A lead's line holds length, radius and kind, in that order; the pierce flag has its own line
  // before the closing asterisks. The lead-out keeps its 4 and 2.5 even with kind 0.
  EXPECT_EQ(ReadWholeFile(s.File("Trumpf.pld")), "5,2.5,1\r\n4,2.5,0\r\n-1\r\n******\r\n");
  LeadDefaults back;
  ReadLeadDefaults(back, kProfileLeads);
  EXPECT_EQ(back.InKind, 1);
  EXPECT_EQ(back.InValues, (std::array<float, 4>{0, 5, 2.5f, 2.5f}));
  EXPECT_EQ(back.OutKind, 0);
  EXPECT_EQ(back.OutValues, (std::array<float, 4>{0, 4, 2.5f, 2.5f}));
  EXPECT_EQ(back.PierceFlag, -1);
}

TEST_F(LeadFiles, KindsAreWrittenWithoutTheirSignAndSmallValuesWithALeadingZero) {
  LeadDefaults d;
  // Only the kind loses its sign, -2 becoming 2; a negative length such as -0.5 is written as it
  // is.
  d.InKind = -2;
  d.InValues = {0, 0.5f, 3, 3};
  d.OutKind = -3;
  d.OutValues = {0, -0.5f, 1.25f, 1.25f};
  WriteLeadDefaults(d, kLeadFormLeads);
  EXPECT_EQ(ReadWholeFile(s.File("Trumpf.qld")), "0.5,3,2\r\n-0.5,1.25,3\r\n0\r\n******\r\n");
}

TEST_F(LeadFiles, WithoutPunchingThePierceLineIsNeitherWrittenNorRead) {
  Machine.PunchMachine = 0;
  LeadDefaults d;
  d.InKind = 1;
  d.InValues = {0, 5, 2, 2};
  d.PierceFlag = -1;
  WriteLeadDefaults(d, kShapeLeads);
  EXPECT_EQ(ReadWholeFile(s.File("Trumpf.sld")), "5,2,1\r\n0,0,0\r\n******\r\n");
  // This file does have a pierce line, as a punching machine would write it; the flag must still
  // read as 0.
  WriteTextFile(s.folder.path() / "Trumpf.sld", "5,2,1\r\n0,0,0\r\n-1\r\n******\r\n");
  LeadDefaults back;
  ReadLeadDefaults(back, kShapeLeads);
  EXPECT_EQ(back.PierceFlag, 0);
}

TEST_F(LeadFiles, APierceToolOtherThanATooledCircleGivesNoPierce) {
  WriteTextFile(s.folder.path() / "Trumpf.sld", "5,2,1\r\n0,0,0\r\n-1\r\n******\r\n");
  LeadDefaults back;
  // Letter and Tooled are spoiled one at a time, so each alone is enough to drop the pierce that
  // the file asks for. The last read, with both restored, gives -1 again from the same file.
  Material.DefaultPierceTool.Letter = "B";
  ReadLeadDefaults(back, kShapeLeads);
  EXPECT_EQ(back.PierceFlag, 0);
  Material.DefaultPierceTool.Letter = "A";
  Material.DefaultPierceTool.Tooled = 0;
  ReadLeadDefaults(back, kShapeLeads);
  EXPECT_EQ(back.PierceFlag, 0);
  Material.DefaultPierceTool.Tooled = -1;
  ReadLeadDefaults(back, kShapeLeads);
  EXPECT_EQ(back.PierceFlag, -1);
}

TEST_F(LeadFiles, ApplyTakesTheValueOfTheStoredKind) {
  // The kind picks which number is used: lead-in kind 2 takes the second, 3 and not 7, and
  // lead-out kind 1 takes the first, 4 and not 1.5.
  WriteTextFile(s.folder.path() / "Trumpf.sld", "7,3,2\r\n4,1.5,1\r\n0\r\n******\r\n");
  core::ToolingBlock pierce;
  core::LeadBlock in, out;
  ApplyLeadDefaults(pierce, in, out, kShapeLeads);
  EXPECT_EQ(in, (core::LeadBlock{2, 3, 0, 0}));   // the radius entry; pierce not asked
  EXPECT_EQ(out, (core::LeadBlock{1, 4, 0, 0}));  // flag always 0
}

TEST_F(LeadFiles, AFileThatCannotBeReadCountsAsMissing) {
  // Numbers beyond what a record holds, and NaN, are refused as any other
  // unreadable item, never converted.
  for (const char* content : {"5,2\r\n", "5,x,1\r\n4,2,0\r\n******\r\n", "5,2,7\r\n4,2,0\r\n******\r\n", "",
                              "5,2,1e30\r\n4,2,0\r\n******\r\n", "5,2,nan\r\n4,2,0\r\n******\r\n",
                              "5,2,-1e300\r\n4,2,0\r\n******\r\n", "1e300,2,1\r\n4,2,0\r\n******\r\n",
                              "5,inf,1\r\n4,2,0\r\n******\r\n"}) {
    WriteTextFile(s.folder.path() / "Trumpf.pld", content);
    LeadDefaults d;
    ReadLeadDefaults(d, kProfileLeads);
    // One bad item rejects the whole file: in "5,x,1" the readable 5 is dropped too, and the
    // length is the material's 6.
    EXPECT_EQ(d.InValues, (std::array<float, 4>{0, 6, 3, 3})) << content;
    EXPECT_EQ(d.InKind, 1) << content;
  }
}

// Without a machine's file prefix no kind names a file: nothing named by
// its extension alone ("qld") is written into the folder the program runs
// in, and the material's leads apply.
TEST_F(LeadFiles, WithoutAMachineFilePrefixNoFileIsWrittenOrRead) {
  Machine.MachineFilePrefix.clear();
  testsupport::TempFolder here;
  const std::filesystem::path was = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes away.
  std::filesystem::current_path(here.path());
  LeadDefaults written;
  written.InKind = 2;
  written.InValues = {0, 9, 9, 9};
  bool anyWritten = false;
  for (std::int16_t kind : {kProfileLeads, kShapeLeads, kLeadFormLeads}) {
    EXPECT_EQ(LeadDefaultsPath(kind), "") << kind;
    // The call stands first in the condition, so a write that succeeded does not keep the later
    // kinds from being tried.
    anyWritten = WriteLeadDefaults(written, kind) || anyWritten;
  }
  LeadDefaults d;
  ReadLeadDefaults(d, kLeadFormLeads);
  std::filesystem::current_path(was);
  EXPECT_FALSE(anyWritten);
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
  EXPECT_EQ(d.InKind, 1);
  EXPECT_FLOAT_EQ(d.InValues[1], 6.0f);
}

TEST_F(LeadFiles, KindsOtherThanOneToThreeNameNoFile) {
  // 0 and 4 lie just outside the valid kinds 1 to 3; their path is empty, and writing kind 4
  // reports failure.
  EXPECT_EQ(LeadDefaultsPath(0), "");
  EXPECT_EQ(LeadDefaultsPath(4), "");
  EXPECT_FALSE(WriteLeadDefaults(LeadDefaults{}, 4));
  EXPECT_EQ(LeadDefaultsPath(kProfileLeads), s.Dir() + "Trumpf.pld");
}

}  // namespace

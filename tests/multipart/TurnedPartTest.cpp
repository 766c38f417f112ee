// The part turned for the Multi Part dialog's "Y  X" orientation: its
// fixed-station tools turn with it to the angle at which their station
// holds them turned, or the orientation is refused with the tool named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "Session.h"
#include "TestSupport.h"
#include "ToolLibraries.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "files/FileForms.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "multipart/PartWindow.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ToolAngles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"
#include "DemoMachine.h"
#include "ModalSteps.h"

namespace {

using testsupport::WhenShown;

// A single-D punch of a single-D tool "G SD 20" (20 x 15) on fixed station 1
// at tool angle 0.
core::EntityRecord SingleDPunch(float x, float y) {
  core::EntityRecord r = canvastest::Punch(x, y);
  r.Tool.Tooled = -1;
  r.Tool.Letter = "G";
  r.Tool.Description = "SD 20";
  r.Tool.Sizes[1] = 20;
  r.Tool.Sizes[2] = 15;
  r.Tool.StationNumber = 1;
  r.Tool.StationType = 10;
  r.Tool.ToolAngle = 0;
  core::UpdateEntity(r);
  return r;
}

// An untooled rectangle of 100 x 50 at 100,100, compensated on its inside.
core::EntityRecord Rectangle() {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRectangle;
  r.Name = "Rectangle";
  r.Points[4] = {100, 100};
  r.Params[1] = 100;
  r.Params[2] = 50;
  r.CompSide = -1;
  return r;
}

class TurnedPartTest : public ::testing::Test {
 protected:
  TurnedPartTest() {
    multiparttest::UseDemoMachine(session.Dir());
    Config.JobSubDir = "JOBS";
    Config.JobDir = Config.JobsRoot + "Demo\\JOBS\\";
    testsupport::WriteTextFile(session.Dir() + "Demo.mlt",
                               "Sheet X : 2500\nSheet Y : 1250\nGap X : 5\nGap Y : 5\nMargin X : 10\nMargin Y : "
                               "10\nStart Y : 20\nNotch : 2\nClamps : no\nReverse : no\nExplode : NO\n");
    Drawing.PartName = "BRACKET";
    Drawing.PartRelativePath = "JOBS\\BRACKET";
    Drawing.PartPathStem = Config.JobsRoot + "Demo\\JOBS\\BRACKET";
    platform::RecordFile file;
    EXPECT_TRUE(file.OpenOrCreate(PartPath("BRACKET"), core::kEntityRecordSize));
    core::EntityRecord header = canvastest::Header(400, 300);
    header.RecordCount = 3;
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, SingleDPunch(50, 50));
    workfiles::WriteRecord(file, 3, SingleDPunch(150, 50));
    file.Close();
    for (std::int32_t n = 2; n <= 3; ++n) session.Add(SingleDPunch(50.0f + 100.0f * static_cast<float>(n - 2), 50));
    Drawing.DrawingSaved = -1;
    multiparttest::StartMultiPartOfTheSavedDrawing();
  }
  ~TurnedPartTest() override {
    if (MultiPartForm().Loaded()) MultiPartForm().Unload();
  }

  std::string PartPath(const std::string& name) const { return session.Dir() + "Jobs/Demo/JOBS/" + name + ".drw"; }

  // The library of `letter` holding the one tool `name` (sizes a x b) at
  // `angles` of fixed station `station`, one slot an angle.
  static void WriteToolLibrary(const char* letter, const char* name, float a, float b, std::int16_t station,
                               const std::vector<float>& angles) {
    ToolRecord t;
    t.Letter = letter;
    t.ToolName = name;
    t.Sizes[1] = a;
    t.Sizes[2] = b;
    for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
    for (std::size_t k = 0; k < angles.size(); ++k) {
      t.Slots[static_cast<int>(k) + 1] = {station, 10};
      t.Angles[static_cast<int>(k) + 1] = angles[k];
    }
    testsupport::WriteToolLibrary(letter, {t});
  }
  // The library of "G" holding the single-D tool at these angles of station 1.
  static void WriteSingleDLibrary(const std::vector<float>& angles) { WriteToolLibrary("G", "SD 20", 20, 15, 1, angles); }
  // The library of "D" holding the rectangle tool "RECT 20X5" (20 x 5) at
  // 0 of station 2 only.
  static void WriteRectangleLibrary() { WriteToolLibrary("D", "RECT 20X5", 20, 5, 2, {0}); }

  platform::Form& Form() { return MultiPartForm(); }
  platform::OptionButton& Swap(int i) { return *Form().Get<platform::OptionButton>("SwapOption", i); }
  void Enter(const char* name, int i, const std::string& text) {
    platform::TextBox& box = *Form().Get<platform::TextBox>(name, i);
    box.GotFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
    box.LostFocus();
  }

  canvastest::CanvasSession session{3000, 1500};
  platform::ScriptedDialogs dialogs;
};

}  // namespace

// The station holds the single-D tool at 0 and at 90: the turned part's
// punches keep their tool, at 90, in the saved part and in the group.
TEST_F(TurnedPartTest, AFixedToolTurnsToTheAngleItsStationHoldsItAt) {
  WriteSingleDLibrary({0, 90});
  ShowMultiPart();
  ASSERT_TRUE(MultiPartDialogOpen());
  Swap(2).SetValue(true);
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_EQ(PartWindow.Orientation, 2);
  Enter("PartBox", 3, "2");
  Enter("PartBox", 4, "1");
  platform::Form& save = SaveForm();
  WhenShown(save, [&] {
    auto* name = save.Get<platform::ComboBox>("NameCombo");
    ASSERT_NE(name, nullptr);
    name->SetText("BRACKET90");
    save.Get<platform::CommandButton>("SaveOk")->Press();
  });
  Form().Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(dialogs.Texts().empty()) << dialogs.Texts().front();
  EXPECT_FALSE(MultiPartDialogOpen());
  platform::RecordFile turned;
  ASSERT_TRUE(turned.OpenOrCreate(PartPath("BRACKET90"), core::kEntityRecordSize));
  for (long n = 2; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const core::EntityRecord r = workfiles::ReadRecord(turned, n);
    EXPECT_NE(r.Tool.Tooled, 0) << "the punch lost its tool";
    EXPECT_TRUE(r.Tool.Letter == "G");
    EXPECT_EQ(r.Tool.ToolAngle, 90.0f);
    EXPECT_EQ(r.Tool.StationNumber, 1);
  }
  turned.Close();
  // The group's pass of the tool hits the turned punches at 90.
  int passes = 0;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const core::EntityRecord r = testsupport::MainRecord(n);
    if (r.Type != core::TypeMultiPartCopy || !(r.Tool.Letter == "G")) continue;
    ++passes;
    EXPECT_EQ(r.Tool.ToolAngle, 90.0f);
    EXPECT_EQ(r.Text, "JOBS\\BRACKET90");
  }
  EXPECT_EQ(passes, 1);
}

// The station holds the tool at 0 only: "Y  X" is refused with the tool
// named, the orientation stays "X  Y" and the working copy is not turned;
// Ok then lays the part out as drawn.
TEST_F(TurnedPartTest, ATurnNoStationHoldsTheToolAtIsRefusedWithTheToolNamed) {
  WriteSingleDLibrary({0});
  ShowMultiPart();
  ASSERT_TRUE(MultiPartDialogOpen());
  const std::string copy = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
  Swap(2).SetValue(true);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool G SD 20 Cannot Be Turned With The Part !"});
  EXPECT_EQ(PartWindow.Orientation, 1);
  EXPECT_TRUE(Swap(1).Value());
  EXPECT_FALSE(Swap(2).Value());
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), copy);
  dialogs.messages.clear();
  Enter("PartBox", 3, "2");
  Enter("PartBox", 4, "1");
  Form().Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(testsupport::MainRecord(2).Text, "JOBS\\BRACKET");
}

// A rectangle whose first tool, a single-D, its station holds turned and
// whose second tool, a rectangle tool, no station holds at 90: "Y  X" is
// refused naming the second tool, the orientation and the working copy
// stay as they were.
TEST_F(TurnedPartTest, ATurnTheRectanglesSecondToolCannotFollowIsRefusedNamingIt) {
  WriteSingleDLibrary({0, 90});
  ASSERT_NO_FATAL_FAILURE(WriteRectangleLibrary());
  ShowMultiPart();
  ASSERT_TRUE(MultiPartDialogOpen());
  core::EntityRecord rectangle = Rectangle();
  rectangle.Tool = SingleDPunch(0, 0).Tool;
  rectangle.Pierce = rectangle.Tool;
  rectangle.Pierce.Letter = "D";
  rectangle.Pierce.Description = "RECT 20X5";
  rectangle.Pierce.Sizes[2] = 5;
  rectangle.Pierce.StationNumber = 2;
  core::UpdateEntity(rectangle);
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
    core::EntityRecord header = workfiles::ReadRecord(file, 1);
    header.RecordCount = 2;
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, rectangle);
  }
  const std::string copy = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
  // The first tool alone follows the turn.
  core::EntityRecord firstAlone = rectangle;
  core::ClearToolingBlock(firstAlone.Pierce);
  RotateEntityTooling(firstAlone, 90);
  EXPECT_EQ(firstAlone.Tool.ToolAngle, 90.0f);
  Swap(2).SetValue(true);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool D RECT 20X5 Cannot Be Turned With The Part !"});
  EXPECT_EQ(PartWindow.Orientation, 1);
  EXPECT_TRUE(Swap(1).Value());
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), copy);
}

// The working copy turned record by record, or not at all: each row's
// record alone in a part of 400 x 300, its tool kept at the angle given, or
// the turn refused with the tool named and the copy as it was.
TEST_F(TurnedPartTest, TheWorkingCopyTurnsWithItsToolsOrNamesTheOneThatCannotFollow) {
  ASSERT_NO_FATAL_FAILURE(WriteRectangleLibrary());
  core::EntityRecord indexed = SingleDPunch(50, 50);
  indexed.Tool.Letter = "D";
  indexed.Tool.Description = "RECT 20X5";
  indexed.Tool.Sizes[2] = 5;
  indexed.Tool.StationNumber = 5;
  indexed.Tool.StationType = 20;
  indexed.Tool.IndexAngle = 350;
  core::EntityRecord rectangle = Rectangle();
  rectangle.Tool.Tooled = -1;
  rectangle.Tool.Letter = "A";
  rectangle.Tool.Description = "RD 5";
  rectangle.Tool.Sizes[1] = 5;
  rectangle.Tool.StationNumber = 1;
  rectangle.Tool.StationType = 10;
  rectangle.Pierce = indexed.Tool;
  rectangle.Pierce.StationNumber = 2;
  rectangle.Pierce.StationType = 10;
  rectangle.Pierce.IndexAngle = 0;
  struct Case {
    const char* Why;
    std::vector<float> SingleDAngles;
    core::EntityRecord Record;
    std::string Stuck;  // empty: turned
    float ToolAngle, IndexAngle;
  } cases[] = {
      {"a single-D tool its station holds at 90", {0, 90}, SingleDPunch(50, 50), "", 90, 0},
      {"a single-D tool held at 0 only", {0}, SingleDPunch(50, 50), "G SD 20", 0, 0},
      {"an auto-index tool turns its index angle", {0}, indexed, "", 0, 80},
      {"a rectangle's second tool held at 0 only", {0}, rectangle, "D RECT 20X5", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    WriteSingleDLibrary(c.SingleDAngles);
    {
      platform::RecordFile file;
      platform::DeleteFile(Work.DrawPartStem + ".drw");
      ASSERT_TRUE(file.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
      core::EntityRecord header = canvastest::Header(400, 300);
      header.RecordCount = 2;
      workfiles::WriteRecord(file, 1, header);
      workfiles::WriteRecord(file, 2, c.Record);
    }
    const std::string before = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
    EXPECT_EQ(PartToolNotTurning(), c.Stuck);
    std::string stuck;
    EXPECT_EQ(TurnPartWorkingCopy(&stuck), c.Stuck.empty());
    EXPECT_EQ(stuck, c.Stuck);
    if (!c.Stuck.empty()) {
      EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), before) << "the copy changed";
      continue;
    }
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
    EXPECT_FLOAT_EQ(workfiles::ReadRecord(file, 1).Params[1], 300);
    const core::EntityRecord r = workfiles::ReadRecord(file, 2);
    EXPECT_NE(r.Tool.Tooled, 0);
    EXPECT_EQ(r.Tool.ToolAngle, c.ToolAngle);
    EXPECT_EQ(r.Tool.IndexAngle, c.IndexAngle);
  }
}

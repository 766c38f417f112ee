#include "tooling/PopupTooling.h"

#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "ToolingFixture.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "platform/Application.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/EditSession.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace toolingtest {
namespace {

core::EntityRecord Shape(std::int16_t type, float size, float angle, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Points[4] = {50, 50};
  r.Params[1] = size;
  r.Params[2] = size;
  r.Params[10] = angle;
  r.CompSide = side;
  r.Tool = Tool("P", "Plasma", 2, 0, 40, 1);
  r.LeadIn = {1, 15, 0, -1};
  r.LeadOut = {1, 15, 0, 0};
  return r;
}

TEST(ShapeLeads, AngleAndLengthByTypeAndSide) {
  struct Row {
    std::int16_t type;
    float size, angle;
    std::int16_t side;
    float leadAngle, leadLength;
  } rows[] = {
      {core::TypeSingleD, 30, 30, 1, 75, 15},  {core::TypeSingleD, 30, 30, -1, 255, 15},
      {core::TypeDoubleD, 30, 30, 1, 345, 15}, {core::TypeDoubleD, 30, 30, -1, 165, 15},
      {core::TypeCircle, 30, 270, 1, 270, 15}, {core::TypeCircle, 8, 270, -1, 90, 8},
      {core::TypeObround, 20, 0, -1, 180, 10}, {core::TypeObround, 20, 0, 1, 0, 15},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + " side " + std::to_string(r.side));
    core::EntityRecord shape = Shape(r.type, r.size, r.angle, r.side);
    shape.Pierce = Tool("A", "Round 3", 3, 0, 2);
    core::EntityRecord punch;
    core::ClearEntity(punch);
    SettleShapeLeads(shape, punch);
    EXPECT_FLOAT_EQ(shape.LeadIn.Angle, r.leadAngle);
    EXPECT_FLOAT_EQ(shape.LeadIn.Length, r.leadLength);
    EXPECT_FLOAT_EQ(shape.LeadOut.Angle, r.leadAngle);
    EXPECT_EQ(shape.LeadIn.Flag, 0);
    EXPECT_EQ(shape.Pierce.Tooled, 0);
    EXPECT_EQ(punch.Type, core::TypePunch);
    EXPECT_TRUE(punch.Tool.Letter == "A");
  }
  // An arc lead makes no punch, but the pierce goes all the same.
  core::EntityRecord arcLead = Shape(core::TypeCircle, 20, 0, -1);
  arcLead.LeadIn.Kind = 2;
  arcLead.Pierce = Tool("A", "Round 3", 3, 0, 2);
  core::EntityRecord punch;
  core::ClearEntity(punch);
  SettleShapeLeads(arcLead, punch);
  EXPECT_EQ(punch.Type, 0);
  EXPECT_EQ(arcLead.Pierce.Tooled, 0);
}

TEST(ProfileLeads, PiercePunchAtTheProfileStartWithoutALead) {
  core::EntityRecord line = canvastest::Line(10, 20, 50, 20);
  line.Tool = Tool("P", "Plasma", 2, 0, 40, 1);
  line.Pierce = Tool("A", "Round 3", 3, 0, 2);
  line.LeadIn.Flag = -1;
  core::EntityRecord punch;
  core::ClearEntity(punch);
  SettleProfileLeads(line, punch);
  EXPECT_EQ(punch.Type, core::TypePunch);
  EXPECT_EQ(punch.Name.Trimmed(), "Punch");
  EXPECT_FLOAT_EQ(punch.Points[4].X, 10);
  EXPECT_FLOAT_EQ(punch.Points[4].Y, 20);
  EXPECT_EQ(line.LeadIn.Flag, 0);
  EXPECT_EQ(line.Pierce.Tooled, 0);
}

class PopupTooling : public ToolingFixture {
 protected:
  PopupTooling() {
    PendingEntryObserver = [this](const std::string& name) { reached.push_back(name); };
  }
  ~PopupTooling() override { PendingEntryObserver = nullptr; }
  std::vector<std::string> reached;
};

TEST_F(PopupTooling, OpensTheDialogOfTheTypeAndACancelledOneWritesNothing) {
  struct Row {
    core::EntityRecord record;
    std::int16_t useAssociative;
    const char* reached;
  } rows[] = {
      {Tooled(Shape(core::TypeCircle, 10, 0, 1), Tool("B", "Sq", 5, 0, 1)), -1, "CircTol"},
      {Shape(core::TypeRectangle, 10, 0, 1), 0, "RectTol1"},
      {Tooled(Shape(core::TypeCircle, 10, 0, 1), Tool("U", "Hits", 0, 0, 2, 100)), -1, "ITooling"},
      {Shape(core::TypeCustomShape, 10, 0, 1), 0, "ITooling"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reached);
    reached.clear();
    View.UseAssociativeTooling = r.useAssociative;
    const std::int32_t n = session.Add(r.record);
    const core::EntityRecord before = session.Record(n);
    MainSession.PickedEntity = n;
    MainSession.CommandCode = 7;
    // A built dialog tells that it opened and is cancelled.
    const std::string name = r.reached;
    ToolingFrame* dialog = name == "CircTol"    ? &CircTolDialog(MainSession)
                           : name == "RectTol1" ? &RectTol1Dialog(MainSession)
                                                : nullptr;
    if (dialog != nullptr)
      platform::CallLater(0, [this, dialog] {
        reached.push_back(dialog->Form().Name());
        dialog->PressCancel();
      });
    PopupToolEntity();
    EXPECT_EQ(reached, (std::vector<std::string>{r.reached}));
    EXPECT_EQ(session.Record(n), before);
    EXPECT_EQ(MainSession.PickedEntity, 0);
    EXPECT_EQ(MainSession.InputMode, 1);
    EXPECT_EQ(MainSession.CommandCode, 7);
  }
}

// The pop-up waits for the window as every opener does: it returns only
// once the window has closed, and then writes back what the window handed
// back.
TEST_F(PopupTooling, WaitsForTheAssociativeWindowThenWritesTheToolingBack) {
  InstallToolingLinks();
  View.UseAssociativeTooling = -1;
  core::EntityRecord untooled = Shape(core::TypeCircle, 10, 0, 1);
  core::ClearToolingBlock(untooled.Tool);
  const std::int32_t n = session.Add(untooled);
  int shown = 0;
  bool closed = false;
  std::string tagWhileOpen;
  std::int32_t pickedWhileOpen = 0;
  // The window: open while the pop-up waits, then closed with a "U" tooling.
  ToolingLinks.ShowITooling = [&] {
    shown++;
    ToolingSession.WindowOpen = -1;
    platform::CallLater(0, [&] {
      tagWhileOpen = ToolingMode.ModeTag;
      pickedWhileOpen = MainSession.PickedEntity;
      Command.CurrentEntity.Tool = Tool("U", "Four Hits", 0, 0, 4, 100);
      ToolingMode.ModeTag.clear();
      ToolingSession.WindowOpen = 0;
      closed = true;
      platform::WakeNestedLoops();
    });
  };
  MainSession.PickedEntity = n;
  Drawing.DrawingSaved = -1;
  PopupToolEntity();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(tagWhileOpen, "PUTool-Circle");
  EXPECT_EQ(pickedWhileOpen, n);
  EXPECT_TRUE(session.Record(n).Tool.Letter == "U");
  EXPECT_EQ(session.Record(n).Tool.StationNumber, 4);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.InputMode, 1);
}

TEST_F(PopupTooling, AnUntooledShapeBackFromTheWindowWritesNothing) {
  InstallToolingLinks();
  View.UseAssociativeTooling = -1;
  core::EntityRecord untooled = Shape(core::TypeCircle, 10, 0, 1);
  core::ClearToolingBlock(untooled.Tool);
  const std::int32_t n = session.Add(untooled);
  const core::EntityRecord before = session.Record(n);
  ToolingLinks.ShowITooling = [] {
    platform::CallLater(0, [] {
      ToolingMode.ModeTag.clear();
      platform::WakeNestedLoops();
    });
  };
  MainSession.PickedEntity = n;
  Drawing.DrawingSaved = -1;
  PopupToolEntity();
  EXPECT_EQ(session.Record(n), before);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(MainSession.PickedEntity, 0);
}

// Retooling on a disk with no room for its undo step (its change file):
// the entity and its pierce punch are written back as they were at the
// change's end, as the change could not be undone, no undo step is left
// and "Disk Error !" is said once. With room it goes in.
TEST_F(PopupTooling, RetoolingWhoseCheckpointCannotBeWrittenChangesNothing) {
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  ToolingSession.WindowOpen = -1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
  const auto record = [](std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); };
  const auto punchAt = [](float x, float y, const char* name) {
    core::EntityRecord p = canvastest::Punch(x, y);
    p.Tool = Tool("A", name, 3, 0, 2);
    core::UpdateEntity(p);
    return p;
  };
  core::EntityRecord line = canvastest::Line(0, 0, 50, 0);
  line.Tool = Tool("P", "Plasma", 2, 0, 40, 1);
  core::UpdateEntity(line);
  AppendToolingRecord(punchAt(0, 0, "Round 3"));
  AppendToolingRecord(line);
  const std::string work = workfiles::ToolingWorkFilePath();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  core::EntityRecord retooled = line;
  retooled.Tool.SettingsNumber = 7;
  const auto retool = [&] {
    ToolingSession.PickedEntity = 3;
    Command.CurrentEntity = retooled;
    WritePopupTooling(ToolingSession, line, punchAt(0, 0, "Round 5"));
  };
  const bool couldUndo = workfiles::SessionFilesOf(ToolingSession).CanUndo();
  {
    testsupport::NoRoomForTheChange full;
    retool();
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
              before.substr(core::kEntityRecordSize))
      << "the records changed";
  EXPECT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(workfiles::SessionFilesOf(ToolingSession).CanUndo(), couldUndo) << "an undo step was left";
  warnings.clear();
  retool();
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(record(2).Tool.Description.Trimmed(), "Round 5");
  EXPECT_EQ(record(3).Tool.SettingsNumber, 7);
  UndoHooks.ShowWarning = nullptr;
}

// Retooling a profile-cut line in the tooling window: the pierce punch
// written for its old tooling (the Punch just before it at its start) is
// rewritten with the new one or, when the new tooling pierces no more,
// taken out; only an entity without one gets a new punch in front. Each is
// one tooling undo step, the header keeping the count.
TEST_F(PopupTooling, RetoolingAProfileRewritesOrRemovesItsEarlierPiercePunch) {
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  ToolingSession.WindowOpen = -1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
  const auto record = [](std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); };
  const auto punchAt = [](float x, float y, const char* name) {
    core::EntityRecord p = canvastest::Punch(x, y);
    p.Tool = Tool("A", name, 3, 0, 2);
    core::UpdateEntity(p);
    return p;
  };
  core::EntityRecord line = canvastest::Line(0, 0, 50, 0);
  line.Tool = Tool("P", "Plasma", 2, 0, 40, 1);
  core::UpdateEntity(line);
  AppendToolingRecord(punchAt(0, 0, "Round 3"));
  AppendToolingRecord(line);
  ASSERT_EQ(ToolingSession.RecordCount, 3);
  const core::EntityRecord oldPunch = record(2);

  // New tooling with a pierce punch: the earlier one takes its place.
  ToolingSession.PickedEntity = 3;
  core::EntityRecord retooled = line;
  retooled.Tool.SettingsNumber = 7;
  Command.CurrentEntity = retooled;
  WritePopupTooling(ToolingSession, line, punchAt(0, 0, "Round 5"));
  ASSERT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(record(1).RecordCount, 3);
  EXPECT_EQ(record(2).Tool.Description.Trimmed(), "Round 5");
  EXPECT_EQ(record(3).Tool.SettingsNumber, 7);

  // New tooling without one: the earlier punch goes.
  core::EntityRecord none;
  core::ClearEntity(none);
  Command.CurrentEntity = retooled;
  WritePopupTooling(ToolingSession, record(3), none);
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  EXPECT_EQ(record(1).RecordCount, 2);
  EXPECT_EQ(record(2).Type, core::TypeLineProfile);

  // Nothing in front of it now: the pierce punch is put before it.
  ToolingSession.PickedEntity = 2;
  Command.CurrentEntity = retooled;
  WritePopupTooling(ToolingSession, record(2), punchAt(0, 0, "Round 3"));
  ASSERT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(record(2).Type, core::TypePunch);
  EXPECT_EQ(record(3).Type, core::TypeLineProfile);

  // Three undo steps take the drawing back to the first punch and line.
  for (int k = 0; k < 3; ++k) UndoOrRedo(ToolingSession, 1);
  ASSERT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(record(2), oldPunch);
  EXPECT_EQ(record(3).Tool.SettingsNumber, line.Tool.SettingsNumber);
  ToolingSession.WindowOpen = 0;
  ToolingSession.PickedEntity = 0;
}

}  // namespace
}  // namespace toolingtest

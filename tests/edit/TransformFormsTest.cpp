// The transformation dialogs driven headless as a user would: opened from
// the Transform command on marked entities, their boxes typed, canvas
// clicks and drags, Ok and the question, then Undo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../input/InputFixture.h"
#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "canvas/CanvasMouse.h"
#include "canvas_core/RecordHelpers.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "edit/EditCommands.h"
#include "edit/Transform.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using inputtest::InputTest;

// A control of a loaded form by its name as the links give it ("InptBox(1)").
platform::Control* ControlOf(const std::string& form, const std::string& control) {
  for (platform::Form* f : platform::LoadedForms()) {
    if (f->Name() != form) continue;
    const auto open = control.find('(');
    if (open == std::string::npos) return f->Find(control);
    return f->Find(control.substr(0, open), std::stoi(control.substr(open + 1)));
  }
  return nullptr;
}

class TransformTest : public InputTest {
 protected:
  TransformTest() {
    // The canvas's point takers reach the open dialog's controls.
    MainSession.Links.SetText = [](const std::string& f, const std::string& c, const std::string& t) {
      if (platform::Control* control = ControlOf(f, c)) control->SetText(t);
    };
    MainSession.Links.GetText = [](const std::string& f, const std::string& c) {
      platform::Control* control = ControlOf(f, c);
      return control != nullptr ? control->Text() : std::string();
    };
    MainSession.Links.GetValue = [](const std::string& f, const std::string& c) {
      auto* box = dynamic_cast<platform::CheckBox*>(ControlOf(f, c));
      return box != nullptr ? box->Value() : 0;
    };
    MainSession.Links.Preview.PaintXor = [this](CanvasWindow, double, double, double, double, double dx, double dy) {
      paints.push_back(std::to_string(static_cast<int>(dx)) + "," + std::to_string(static_cast<int>(dy)));
    };
    menus.clear();
    MainSession.Links.DisableMenus = [this] { menus.push_back("off"); };
    MainSession.Links.UpdateMenus = [this](std::int16_t&) { menus.push_back("on"); };
  }

  std::int32_t AddMarked(core::EntityRecord r) {
    core::UpdateEntity(r);
    r.MarkFlag = -1;
    ++MainSession.MarkedCount;
    return session.Add(r);
  }
  static platform::Form* Loaded(const std::string& name) {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == name) return f;
    return nullptr;
  }
  static void Check(platform::Form& form, const std::string& name, int index, int value) {
    form.Get<platform::CheckBox>(name, index)->SetValue(value);
  }
  static std::string Text(platform::Form& form, int index) { return Box(form, index).Text(); }
  static std::string AngleText(platform::Form& form) { return form.Get<platform::ComboBox>("AngleCombo")->Text(); }
  static void TypeAngle(platform::Form& form, const std::string& text) {
    auto* combo = form.Get<platform::ComboBox>("AngleCombo");
    combo->SetFocus();
    combo->SetText("");
    platform::TypeText(*combo, text);
  }
  // Leaves the focused box for the next control.
  static void Leave(platform::Form& form) { form.Get<platform::CommandButton>("InptCncl")->SetFocus(); }

  std::vector<std::string> paints;
  std::vector<std::string> menus;
};

TEST_F(TransformTest, NothingMarkedWarnsAndOpensNothing) {
  session.Add(canvastest::Line(0, 0, 10, 0));
  RunTransformCommand(kTransformMove);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Entities Are Currently Marked\nFor Transformation !"});
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(Loaded("TransCopyForm"), nullptr);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(TransformTest, MoveShiftsTheMarkedRecordsKeepsTheMenusLockedAndUndoes) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  session.Add(canvastest::Line(0, 50, 10, 50));
  RunTransformCommand(MainSession, kTransformMove);
  platform::Form* form = Loaded("TransCopyForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Transform Move");
  EXPECT_EQ(MainSession.CommandCode, kCommandTransMove);
  EXPECT_EQ(MainSession.CommandStep, 5);
  EXPECT_EQ(menus, std::vector<std::string>{"off"});  // locked while it is open

  Type(*form, 1, "10");
  Type(*form, 2, "5");
  PressOk(*form);
  EXPECT_EQ(Loaded("TransCopyForm"), nullptr);
  const core::EntityRecord moved = MainRecord(2);
  EXPECT_FLOAT_EQ(moved.Points[1].X, 10);
  EXPECT_FLOAT_EQ(moved.Points[1].Y, 5);
  EXPECT_FLOAT_EQ(moved.Extents[2].X, 20);
  EXPECT_EQ(moved.MarkFlag, -1);
  EXPECT_FLOAT_EQ(MainRecord(3).Points[1].Y, 50);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(menus.back(), "on");
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());

  UndoChange(MainSession);
  EXPECT_FLOAT_EQ(MainRecord(2).Points[1].X, 0);
}

TEST_F(TransformTest, AZeroIncrementIsRefusedAndChangesNothing) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  RunTransformCommand(MainSession, kTransformMove);
  platform::Form* form = Loaded("TransCopyForm");
  PressOk(*form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Transformation !"});
  EXPECT_NE(Loaded("TransCopyForm"), nullptr);
  EXPECT_FALSE(MainCheckpointTaken());
  form->Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(TransformTest, TheIncrementAndTheDistanceAndAngleStayInStep) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  RunTransformCommand(MainSession, kTransformCopy);
  platform::Form* form = Loaded("TransCopyForm");
  Type(*form, 1, "10");
  Type(*form, 2, "10");
  EXPECT_EQ(Text(*form, 3), "14.142");
  EXPECT_EQ(AngleText(*form), "45");
  Type(*form, 3, "10");
  TypeAngle(*form, "90");
  EXPECT_EQ(Text(*form, 1), "0");
  EXPECT_EQ(Text(*form, 2), "10");
  TypeAngle(*form, "30");
  EXPECT_EQ(Text(*form, 1), "8.66");
  EXPECT_EQ(Text(*form, 2), "5");
  form->Get<platform::CommandButton>("InptCncl")->Press();
}

TEST_F(TransformTest, CopyHandsTheMarksToTheCopiesWithNewBendAndGroupNumbers) {
  core::EntityRecord bend = canvastest::Line(0, 0, 100, 0);
  bend.Type = core::TypeBendLine;
  bend.TypeOption = 1;
  session.Add(bend);  // 2: bend 1, unmarked
  bend.TypeOption = 2;
  AddMarked(bend);  // 3: bend 2
  core::EntityRecord part;
  core::ClearEntity(part);
  part.Type = core::TypeMultiPart;
  part.TypeOption = 1;
  part.Points[1] = {5, 5};
  part.MarkFlag = -1;
  ++MainSession.MarkedCount;
  session.Add(part);  // 4: group 1
  core::EntityRecord member = part;
  member.Type = core::TypeMultiPartCopy;
  member.MarkFlag = 0;
  session.Add(member);  // 5, 6: its members
  session.Add(member);
  session.Add(canvastest::Line(0, 9, 1, 9));  // 7

  RunTransformCommand(MainSession, kTransformCopy);
  platform::Form* form = Loaded("TransCopyForm");
  EXPECT_EQ(form->Caption(), "Transform Copy");
  Type(*form, 2, "20");
  PressOk(*form);

  ASSERT_EQ(MainSession.RecordCount, 11);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(MainRecord(3).MarkFlag, 0);
  EXPECT_EQ(MainRecord(3).TypeOption, 2);
  const core::EntityRecord bendCopy = MainRecord(8);
  EXPECT_EQ(bendCopy.TypeOption, 3);
  EXPECT_EQ(bendCopy.MarkFlag, -1);
  EXPECT_FLOAT_EQ(bendCopy.Points[1].Y, 20);
  EXPECT_EQ(MainRecord(9).Type, core::TypeMultiPart);
  EXPECT_EQ(MainRecord(9).TypeOption, 2);
  for (std::int32_t n : {10, 11}) {
    EXPECT_EQ(MainRecord(n).Type, core::TypeMultiPartCopy);
    EXPECT_EQ(MainRecord(n).TypeOption, 2);
    EXPECT_FLOAT_EQ(MainRecord(n).Points[1].Y, 25);
  }
  EXPECT_EQ(MainRecord(1).RecordCount, 11);
}

TEST_F(TransformTest, TheDragMovesTheImageAndTheIncrementAndCancelLeavesAllAsItWas) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  View.BitmapPreviewOn = -1;
  RunTransformCommand(MainSession, kTransformMove);
  platform::Form* form = Loaded("TransCopyForm");
  EXPECT_EQ(form->Get<platform::CheckBox>("BitmapCheck")->Value(), 1);
  double x = 100, y = 100;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  x = 112;
  y = 95;
  CanvasMouseMove(MainSession, 1, 0, x, y);
  x = 115;
  y = 90;
  CanvasMouseUp(MainSession, 1, 0, x, y);
  EXPECT_EQ(Text(*form, 1), "15");
  EXPECT_EQ(Text(*form, 2), "-10");
  // Move wipes the entities from their place, then follows the pointer.
  EXPECT_EQ(paints, (std::vector<std::string>{"0,0", "12,-5", "12,-5", "15,-10"}));

  // Switching the image off and on paints it away and back, and is kept.
  form->Get<platform::CheckBox>("BitmapCheck")->SetValue(0);
  EXPECT_EQ(View.BitmapPreviewOn, 0);
  EXPECT_EQ(platform::ReadLines(session.Dir() + "Drwbmp.cfg").at(0), "0,0");
  form->Get<platform::CheckBox>("BitmapCheck")->SetValue(1);
  EXPECT_EQ(platform::ReadLines(session.Dir() + "Drwbmp.cfg").at(0), "0,-1");

  paints.clear();
  form->Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(paints, (std::vector<std::string>{"15,-10", "0,0"}));
  EXPECT_FLOAT_EQ(MainRecord(2).Points[1].X, 0);
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_EQ(View.PreviewKind, 0);
}

TEST_F(TransformTest, ATypedIncrementMovesTheImageByWhatItAdds) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  View.BitmapPreviewOn = -1;
  RunTransformCommand(MainSession, kTransformCopy);
  platform::Form* form = Loaded("TransCopyForm");
  Type(*form, 1, "7");
  Leave(*form);
  // Copy paints nothing at the entities' own place.
  EXPECT_EQ(paints, std::vector<std::string>{"7,0"});
  form->Get<platform::CommandButton>("InptCncl")->Press();
}

TEST_F(TransformTest, GridBoxesKeepCountPitchAndLengthConsistent) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  InputFrame& grid = TransGridDialog(MainSession);
  platform::Form& form = Open(grid);
  Type(form, 1, "3");
  Leave(form);
  Type(form, 3, "10");
  Leave(form);
  EXPECT_EQ(Text(form, 5), "20");
  Type(form, 5, "35");
  Leave(form);
  EXPECT_EQ(Text(form, 1), "4");  // the pitch was typed after the count
  EXPECT_EQ(Text(form, 3), "10");

  Type(form, 5, "20");
  Leave(form);
  Type(form, 1, "5");
  Leave(form);
  EXPECT_EQ(Text(form, 3), "5");  // the length is newer than the pitch
  Type(form, 3, "0");
  Leave(form);
  EXPECT_EQ(Text(form, 1), "1");
  EXPECT_EQ(Text(form, 5), "0");
  form.Get<platform::SpinButton>("UpDown", 1)->ClickDown();
  EXPECT_EQ(Text(form, 1), "1");
  Type(form, 1, "5");
  form.Get<platform::SpinButton>("UpDown", 1)->ClickDown();
  EXPECT_EQ(Text(form, 1), "4");
  form.Get<platform::CommandButton>("InptCncl")->Press();
}

struct GridRow {
  const char* Why;
  bool LeadInY;
  std::vector<std::pair<float, float>> Offsets;
};

TEST_F(TransformTest, GridCopiesAreAppendedInSerpentineOrder) {
  const GridRow rows[] = {
      {"row by row", false, {{10, 0}, {20, 0}, {20, 5}, {10, 5}, {0, 5}}},
      {"column by column", true, {{0, 5}, {10, 5}, {10, 0}, {20, 0}, {20, 5}}},
  };
  for (const GridRow& row : rows) {
    SCOPED_TRACE(row.Why);
    MainSession.RecordCount = 1;
    MainSession.MarkedCount = 0;
    AddMarked(canvastest::Punch(0, 0));
    platform::Form& form = Open(TransGridDialog(MainSession));
    Type(form, 1, "3");
    Type(form, 2, "2");
    Type(form, 3, "10");
    Type(form, 4, "5");
    Check(form, "LeadinYCheck", -1, row.LeadInY ? 1 : 0);
    PressOk(form);
    ASSERT_EQ(MainSession.RecordCount, 7);
    EXPECT_EQ(MainSession.MarkedCount, 6);
    for (std::size_t k = 0; k < row.Offsets.size(); ++k) {
      const core::EntityRecord copy = MainRecord(static_cast<std::int32_t>(3 + k));
      EXPECT_NEAR(copy.Points[4].X, row.Offsets[k].first, 1e-4) << k;
      EXPECT_NEAR(copy.Points[4].Y, row.Offsets[k].second, 1e-4) << k;
      EXPECT_EQ(copy.MarkFlag, -1);
    }
    EXPECT_EQ(dialogs.messages.back().text, "Accept Transformation ?");
    EXPECT_EQ(Loaded("TransGridForm"), nullptr);
  }
}

TEST_F(TransformTest, GridRefusesAGridOfOneAndNoWithdrawsTheCopies) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  AddMarked(canvastest::Line(0, 5, 10, 5));
  platform::Form& form = Open(TransGridDialog(MainSession));
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Transformation !"});
  EXPECT_FALSE(MainCheckpointTaken());

  Type(form, 1, "4");
  Type(form, 2, "3");
  Type(form, 3, "20");
  Type(form, 4, "20");
  dialogs.answers.push_back(platform::AnswerNo);
  PressOk(form);
  EXPECT_EQ(dialogs.messages.back().style & platform::MsgDefaultMask, platform::MsgDefaultButton1);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainSession.StoredRecordCount, 3);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(MainRecord(1).RecordCount, 3);
  ASSERT_NE(Loaded("TransGridForm"), nullptr);  // open for another try

  PressOk(form);  // Yes
  EXPECT_EQ(MainSession.RecordCount, 3 + 2 * 11);
  EXPECT_EQ(MainSession.MarkedCount, 2 + 2 * 11);
  UndoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 3);
}

TEST_F(TransformTest, GridFromTheMenuIsModalAndUnlocksTheMenusWhenItCloses) {
  AddMarked(canvastest::Line(0, 0, 10, 0));
  platform::CallLater(0, [] { Loaded("TransGridForm")->Get<platform::CommandButton>("InptCncl")->Press(); });
  RunTransformCommand(MainSession, kTransformGrid);
  EXPECT_EQ(Loaded("TransGridForm"), nullptr);
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(TransformTest, RotateIntoCopiesTurnsCopyKByKTimesTheAngle) {
  core::EntityRecord line = canvastest::Line(20, 0, 30, 0);
  line.Tool = core::ToolingBlock{};
  line.Tool.Tooled = -1;
  line.Tool.Letter = "B";
  line.Tool.StationType = 10;
  line.Tool.Sizes[1] = 5;
  AddMarked(line);
  RunTransformCommand(MainSession, kTransformRotate);
  platform::Form* form = Loaded("TransRotateForm");
  ASSERT_NE(form, nullptr);
  // A click on the canvas gives the origin.
  double x = 10, y = 0;
  CanvasMouseUp(MainSession, 1, 0, x, y);
  EXPECT_EQ(Text(*form, 1), "10");
  EXPECT_EQ(Text(*form, 2), "0");
  TypeAngle(*form, "90");
  Type(*form, 4, "5");
  PressOk(*form);
  ASSERT_EQ(MainSession.RecordCount, 7);
  const float expectedX[] = {10, 0, 10, 20, 10};
  const float expectedY[] = {10, 0, -10, 0, 10};
  for (int k = 0; k < 5; ++k) {
    const core::EntityRecord copy = MainRecord(3 + k);
    EXPECT_NEAR(copy.Points[1].X, expectedX[k], 1e-4) << k;
    EXPECT_NEAR(copy.Points[1].Y, expectedY[k], 1e-4) << k;
    EXPECT_NE(copy.Tool.Tooled, 0) << k;  // 450 stands as 90: the square tool still fits
  }
  EXPECT_EQ(MainSession.MarkedCount, 6);
  EXPECT_FLOAT_EQ(MainRecord(2).Points[1].X, 20);  // the source stays
}

TEST_F(TransformTest, RotateRefusesWholeTurnsAndNoTakesTheCopiesBack) {
  AddMarked(canvastest::Line(20, 0, 30, 0));
  RunTransformCommand(MainSession, kTransformRotate);
  platform::Form* form = Loaded("TransRotateForm");
  for (const char* angle : {"0", "360", "-720"}) {
    TypeAngle(*form, angle);
    PressOk(*form);
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(3, "Invalid Transformation !"));
  TypeAngle(*form, "405");  // taken as 45
  Type(*form, 4, "2");
  dialogs.answers.push_back(platform::AnswerNo);
  PressOk(*form);
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  ASSERT_NE(Loaded("TransRotateForm"), nullptr);
  Type(*form, 4, "0");
  PressOk(*form);  // in place
  EXPECT_EQ(Loaded("TransRotateForm"), nullptr);
  EXPECT_NEAR(MainRecord(2).Params[10], 45, 1e-4);
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(TransformTest, ScaleCompoundsItsBatchesAndRefusesAHundredPercent) {
  AddMarked(canvastest::Line(20, 0, 30, 0));
  core::EntityRecord punched = canvastest::Punch(40, 0);
  punched.Tool.Tooled = -1;
  punched.Tool.Letter = "A";
  punched.Tool.StationType = 10;
  punched.Tool.Sizes[1] = 5;
  AddMarked(punched);
  RunTransformCommand(MainSession, kTransformScale);
  platform::Form* form = Loaded("TransScaleForm");
  ASSERT_NE(form, nullptr);
  for (const char* scale : {"100", "-50", "0"}) {
    Type(*form, 3, scale);
    PressOk(*form);
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(3, "Invalid Transformation !"));
  Type(*form, 3, "50");
  Type(*form, 4, "2");
  PressOk(*form);
  ASSERT_EQ(MainSession.RecordCount, 5);  // the punched one takes no part
  EXPECT_FLOAT_EQ(MainRecord(4).Points[1].X, 10);
  EXPECT_FLOAT_EQ(MainRecord(5).Points[1].X, 5);
  EXPECT_FLOAT_EQ(MainRecord(5).Params[1], 2.5);
  EXPECT_EQ(MainSession.MarkedCount, 4);
}

TEST_F(TransformTest, MirrorCopiesTakeTheMarksAndTheOriginFollowsTheClick) {
  AddMarked(canvastest::Line(30, 0, 40, 0));
  RunTransformCommand(MainSession, kTransformMirror);
  platform::Form* form = Loaded("TransMirrorForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Get<platform::CheckBox>("CopyCheck")->Value(), 1);
  PressOk(*form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Transformation !"});
  double x = 10, y = 3;
  CanvasMouseUp(MainSession, 1, 0, x, y);  // no axis set: a beep only
  EXPECT_EQ(Text(*form, 1), "");
  form->Get<platform::CheckBox>("MirrorCheck", 1)->SetValue(1);
  EXPECT_EQ(Text(*form, 1), "0");
  CanvasMouseUp(MainSession, 1, 0, x, y);
  EXPECT_EQ(Text(*form, 1), "10");
  PressOk(*form);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainRecord(2).MarkFlag, 0);
  EXPECT_EQ(MainRecord(3).MarkFlag, -1);
  EXPECT_FLOAT_EQ(MainRecord(3).Points[1].X, -10);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(menus.back(), "on");
}

// A tool library file of the letter: each tool with its sizes and its
// (station, angle) slots; empty slots take no angle.
void WriteToolFile(const std::string& letter, const std::vector<std::pair<ToolRecord, std::vector<std::pair<std::int16_t, float>>>>& tools) {
  platform::DeleteFile(Material.ToolLibraryPrefix + letter);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes));
  for (std::size_t i = 0; i < tools.size(); ++i) {
    ToolRecord t = tools[i].first;
    for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
    for (std::size_t k = 0; k < tools[i].second.size(); ++k) {
      t.Slots[static_cast<int>(k) + 1] = {tools[i].second[k].first, 10};
      t.Angles[static_cast<int>(k) + 1] = tools[i].second[k].second;
    }
    file.Put(static_cast<long>(i) + 1, ToolRecordToBytes(t));
  }
}

ToolRecord LibraryTool(const char* letter, const char* name, float size1, float size2) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = name;
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  return t;
}

// The fixed-station tools of these tests are held at 45 degrees.
core::ToolingBlock FixedTool(const char* letter, const char* name, float size1, float size2, std::int16_t station) {
  return canvastest::FixedTool(letter, name, size1, size2, station, 45);
}

using canvastest::LinePattern;

// A mirror gives a punch's or a pattern's tool on a fixed station its
// mirrored angle: kept where its shape repeats there, moved to the angle
// its station holds it at, else taken off; whatever the mirror takes off is
// told once, with the count of each tool. The D 20 x 10's station holds it
// at 45 and 135, the D 30 x 10's at 45 only.
TEST_F(TransformTest, MirrorGivesFixedPunchToolsTheirMirroredAngleOrTellsTheirRemoval) {
  Material.ToolLibraryPrefix = session.Dir() + "Tools.";
  WriteToolFile("D", {{LibraryTool("D", "Rect 20x10", 20, 10), {{1, 45}, {1, 135}}},
                      {LibraryTool("D", "Rect 30x10", 30, 10), {{2, 45}}}});
  WriteToolFile("B", {{LibraryTool("B", "Square 10", 10, 0), {{3, 45}}}});
  const core::ToolingBlock d20 = FixedTool("D", "Rect 20x10", 20, 10, 1);
  const core::ToolingBlock d30 = FixedTool("D", "Rect 30x10", 30, 10, 2);
  const core::ToolingBlock square = FixedTool("B", "Square 10", 10, 0, 3);
  const char* lost = "Tooling Removed From 1 Entity !\n\nThese Tools Cannot Take The Mirrored Angle :\nD Rect 30x10 (1)";
  struct Case {
    const char* Why;
    bool X, Y, Copy;
    std::int16_t Type;  // a punch, a line pattern or a rectangle
    core::ToolingBlock Tool;
    bool Kept;
    float Angle;  // the tool angle where kept
    const char* Message;  // "" when nothing is told
  } cases[] = {
      {"a punch in X: its station holds 135", true, false, false, core::TypePunch, d20, true, 135, ""},
      {"a copy in Y: 315, held at 135", false, true, true, core::TypePunch, d20, true, 135, ""},
      {"a line pattern in X", true, false, false, core::TypeLinePattern, d20, true, 135, ""},
      {"both axes: a half turn the D repeats under", true, true, false, core::TypePunch, d30, true, 45, ""},
      {"a square tool repeats at 135", true, false, false, core::TypePunch, square, true, 45, ""},
      {"a punch whose station holds no 135", true, false, false, core::TypePunch, d30, false, 0, lost},
      {"a copied pattern whose station holds no 135", true, false, true, core::TypeLinePattern, d30, false, 0, lost},
      // A shape's fixed tool that does not fit the mirrored shape goes as
      // before, and is told as well.
      {"a rectangle at 45 with its tool at 45", true, false, false, core::TypeRectangle, d30, false, 0, lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = 1;
    MainSession.MarkedCount = 0;
    core::EntityRecord r = canvastest::PunchPatternOrRectangle(c.Type, 40, 30, canvastest::Punch(40, 30));
    r.Tool = c.Tool;
    AddMarked(r);
    RunTransformCommand(MainSession, kTransformMirror);
    platform::Form* form = Loaded("TransMirrorForm");
    ASSERT_NE(form, nullptr);
    if (c.X) Check(*form, "MirrorCheck", 1, 1);
    if (c.Y) Check(*form, "MirrorCheck", 2, 1);
    Check(*form, "CopyCheck", -1, c.Copy ? 1 : 0);
    dialogs.messages.clear();
    PressOk(*form);
    EXPECT_EQ(Loaded("TransMirrorForm"), nullptr);
    ASSERT_EQ(MainSession.RecordCount, c.Copy ? 3 : 2);
    const core::EntityRecord mirrored = MainRecord(MainSession.RecordCount);
    EXPECT_EQ(mirrored.Tool.Tooled != 0, c.Kept);
    if (c.Kept) {
      EXPECT_EQ(mirrored.Tool.ToolAngle, c.Angle);
      EXPECT_EQ(mirrored.Tool.StationNumber, c.Tool.StationNumber);
    } else {
      EXPECT_TRUE(mirrored.Tool.Letter == " ");
    }
    // A copy's source keeps its tool as it was.
    if (c.Copy) EXPECT_EQ(MainRecord(2).Tool.ToolAngle, 45);
    if (c.Message[0] == '\0')
      EXPECT_TRUE(dialogs.Texts().empty());
    else
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.Message});
  }
}

// A turn gives a fixed tool that does not repeat under it the turned angle
// where its station holds the tool so, and takes it off where none does;
// whatever the Ok takes off is told once after it, with the count of each
// tool, and nothing is told of copies a No takes back. The D 20 x 10's
// station holds it at 45 and 135, the D 30 x 10's at 45 only; both stand at
// 45.
TEST_F(TransformTest, RotateGivesFixedToolsTheirTurnedAngleOrTellsTheirRemoval) {
  Material.ToolLibraryPrefix = session.Dir() + "Tools.";
  WriteToolFile("D", {{LibraryTool("D", "Rect 20x10", 20, 10), {{1, 45}, {1, 135}}},
                      {LibraryTool("D", "Rect 30x10", 30, 10), {{2, 45}}}});
  const core::ToolingBlock d20 = FixedTool("D", "Rect 20x10", 20, 10, 1);
  const core::ToolingBlock d30 = FixedTool("D", "Rect 30x10", 30, 10, 2);
  const std::string why = "\n\nThese Tools Cannot Take The Turned Angle :\n";
  const std::string lostD30 = "Tooling Removed From 1 Entity !" + why + "D Rect 30x10 (1)";
  const std::string lostD20 = "Tooling Removed From 1 Entity !" + why + "D Rect 20x10 (1)";
  struct Case {
    const char* Why;
    std::int16_t Type;  // a punch, a line pattern or a line profile
    core::ToolingBlock Tool;
    const char* Angle;
    int Copies;
    bool Yes;  // the answer to "Accept Transformation ?"
    // The tool angle of the turned record (or of each copy); -1 where the
    // tool is taken off.
    std::vector<float> Angles;
    std::string Message;  // "" when nothing is told
  } cases[] = {
      {"a punch turned by 90: its station holds 135", core::TypePunch, d20, "90", 0, true, {135}, ""},
      {"a punch turned by -90: 315, held at 135", core::TypePunch, d20, "-90", 0, true, {135}, ""},
      {"a punch whose station holds no 135", core::TypePunch, d30, "90", 0, true, {-1}, lostD30},
      {"a half turn the D repeats under", core::TypePunch, d30, "180", 0, true, {45}, ""},
      {"a punch turned by 45: no station holds 90", core::TypePunch, d20, "45", 0, true, {-1}, lostD20},
      {"a line pattern's copies at 90 and 180", core::TypeLinePattern, d20, "90", 2, true, {135, 45}, ""},
      {"copies at 90 and 180: only the first loses the tool", core::TypePunch, d30, "90", 2, true, {-1, 45},
       lostD30},
      {"copies taken back by No tell nothing", core::TypePunch, d30, "90", 1, false, {}, ""},
      {"a line profile's tool is held at 135", core::TypeLineProfile, d20, "90", 0, true, {135}, ""},
      {"a line profile's tool that no station holds turned", core::TypeLineProfile, d30, "270", 0, true, {-1},
       lostD30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = 1;
    MainSession.MarkedCount = 0;
    core::EntityRecord r = c.Type == core::TypeLinePattern   ? LinePattern(40, 30)
                           : c.Type == core::TypeLineProfile ? canvastest::Line(40, 30, 80, 30)
                                                             : canvastest::Punch(40, 30);
    r.Tool = c.Tool;
    AddMarked(r);
    RunTransformCommand(MainSession, kTransformRotate);
    platform::Form* form = Loaded("TransRotateForm");
    ASSERT_NE(form, nullptr);
    TypeAngle(*form, c.Angle);
    Type(*form, 4, std::to_string(c.Copies));
    dialogs.messages.clear();
    dialogs.answers.clear();
    if (c.Copies > 0) dialogs.answers.push_back(c.Yes ? platform::AnswerYes : platform::AnswerNo);
    PressOk(*form);
    const std::vector<std::string> texts = dialogs.Texts();
    if (!c.Yes) {
      // The question alone; the dialog stays open with the source as it was.
      EXPECT_EQ(texts, std::vector<std::string>{"Accept Transformation ?"});
      EXPECT_EQ(MainSession.RecordCount, 2);
      ASSERT_NE(Loaded("TransRotateForm"), nullptr);
      form->Get<platform::CommandButton>("InptCncl")->Press();
      continue;
    }
    EXPECT_EQ(Loaded("TransRotateForm"), nullptr);
    ASSERT_EQ(MainSession.RecordCount, 1 + (c.Copies > 0 ? 1 + c.Copies : 1));
    const std::int32_t first = c.Copies > 0 ? 3 : 2;
    for (std::size_t k = 0; k < c.Angles.size(); ++k) {
      const core::EntityRecord turned = MainRecord(first + static_cast<std::int32_t>(k));
      if (c.Angles[k] < 0) {
        EXPECT_EQ(turned.Tool.Tooled, 0) << k;
      } else {
        EXPECT_NE(turned.Tool.Tooled, 0) << k;
        if (turned.Tool.Tooled == 0) continue;
        EXPECT_EQ(turned.Tool.ToolAngle, c.Angles[k]) << k;
        EXPECT_EQ(turned.Tool.StationNumber, c.Tool.StationNumber) << k;
      }
    }
    // A copy's source keeps its tool as it was.
    if (c.Copies > 0) EXPECT_EQ(MainRecord(2).Tool.ToolAngle, 45);
    std::vector<std::string> told;
    for (const std::string& t : texts)
      if (t != "Accept Transformation ?") told.push_back(t);
    if (c.Message.empty())
      EXPECT_TRUE(told.empty());
    else
      EXPECT_EQ(told, std::vector<std::string>{c.Message});
  }
}

// The move is one undo step of the tooling drawing (what a full disk cuts
// short goes back to it), none of the main drawing.
TEST_F(TransformTest, TheToolingWindowsMoveChangesItsDrawingOnlyAsOneToolingUndoStep) {
  core::EntityRecord r = canvastest::Line(0, 0, 10, 0);
  core::UpdateEntity(r);
  r.MarkFlag = -1;
  AppendToolingRecord(r);
  ToolingSession.MarkedCount = 1;
  AddMarked(canvastest::Line(0, 0, 10, 0));
  RunToolingTransformCommand(kTransformMove);
  platform::Form* form = Loaded("ITTransCopyForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandTransMove);
  Type(*form, 1, "3");
  PressOk(*form);
  EXPECT_FLOAT_EQ(ToolingRecord(2).Points[1].X, 3);
  EXPECT_FLOAT_EQ(MainRecord(2).Points[1].X, 0);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  // The tooling window has no Scale.
  RunToolingTransformCommand(kTransformScale);
  EXPECT_EQ(Loaded("TransScaleForm"), nullptr);
}


// The tooling window's datum is zero: its mirror and rotate act about the
// tooling drawing's origin whatever the main drawing's datum is.
TEST_F(TransformTest, TheToolingWindowsMirrorAndRotateUseItsOwnZeroDatum) {
  MainSession.DatumOffsetX = 50;
  MainSession.DatumOffsetY = 20;
  for (std::int16_t item : {kTransformMirror, kTransformRotate}) {
    SCOPED_TRACE(item);
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    core::EntityRecord r = canvastest::Line(20, 0, 30, 0);
    core::UpdateEntity(r);
    r.MarkFlag = -1;
    AppendToolingRecord(r);
    ToolingSession.MarkedCount = 1;
    RunToolingTransformCommand(item);
    platform::Form* form = Loaded(item == kTransformMirror ? "ITTransMirrorForm" : "ITTransRotateForm");
    ASSERT_NE(form, nullptr);
    if (item == kTransformMirror) {
      Check(*form, "MirrorCheck", 1, 1);
      EXPECT_EQ(Text(*form, 1), "0");
    } else {
      Type(*form, 1, "0");
      Type(*form, 2, "0");
      TypeAngle(*form, "90");
      Type(*form, 4, "1");
    }
    PressOk(*form);
    ASSERT_EQ(ToolingSession.RecordCount, 3);
    const core::EntityRecord copy = ToolingRecord(3);
    if (item == kTransformMirror) {
      // About x = 0, not about the main datum's x = 50.
      EXPECT_NEAR(copy.Points[1].X, -20, 1e-4);
      EXPECT_NEAR(copy.Points[1].Y, 0, 1e-4);
    } else {
      // About (0, 0), not about (50, 20).
      EXPECT_NEAR(copy.Points[1].X, 0, 1e-4);
      EXPECT_NEAR(copy.Points[1].Y, 20, 1e-4);
    }
    EXPECT_EQ(MainSession.RecordCount, 1);
  }
}
}  // namespace

// Copies on a full disk (the process's file-size limit, with no room for
// the copies): no copy is counted, the marks
// and the drawing stay as they were, "Disk Error !" is said once, nothing is
// asked, and the dialog stays for another try, which goes in with room. The
// punch's fixed D tool, which no station holds turned or mirrored, is told
// taken off only by the Ok that went in.
TEST_F(TransformTest, CopiesOnAFullDiskLeaveTheDrawingAsItWas) {
  struct Case {
    const char* Why;
    std::int16_t Command;  // 0: the dialog opened as such (the menu's Grid is modal)
    const char* Form;
    std::function<void(platform::Form&)> Fill;
    std::int32_t Copies;  // records added once there is room
    const char* Removal;  // what the Ok that goes in tells of the punch's tool
  };
  Material.ToolLibraryPrefix = session.Dir() + "NoTools.";  // no station holds the D elsewhere
  const std::string why = "\n\nThese Tools Cannot Take The ";
  const std::string turned = "Tooling Removed From 2 Entities !" + why + "Turned Angle :\nD Rect 30x10 (2)";
  const std::string mirrored = "Tooling Removed From 1 Entity !" + why + "Mirrored Angle :\nD Rect 30x10 (1)";
  const Case cases[] = {
      {"grid, its copies queued", 0, "TransGridForm",
       [](platform::Form& f) {
         Type(f, 1, "3");
         Type(f, 2, "2");
         Type(f, 3, "10");
         Type(f, 4, "5");
       },
       5 * 3, ""},
      {"rotate into copies, queued", kTransformRotate, "TransRotateForm",
       [](platform::Form& f) {
         TypeAngle(f, "90");
         Type(f, 4, "3");
       },
       3 * 3, turned.c_str()},
      {"copy, one record at a time", kTransformCopy, "TransCopyForm", [](platform::Form& f) { Type(f, 2, "20"); },
       3, ""},
      {"mirror copy, one record at a time", kTransformMirror, "TransMirrorForm",
       [](platform::Form& f) { f.Get<platform::CheckBox>("MirrorCheck", 1)->SetValue(1); }, 3, mirrored.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    MainSession.MarkedCount = 0;
    AddMarked(canvastest::Line(20, 0, 30, 0));
    session.Add(canvastest::Line(0, 9, 1, 9));
    core::EntityRecord punch = canvastest::Punch(40, 5);
    punch.Tool = FixedTool("D", "Rect 30x10", 30, 10, 2);
    AddMarked(punch);
    AddMarked(canvastest::Line(30, 0, 30, 10));
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    dialogs.messages.clear();
    if (c.Command == 0)
      Open(TransGridDialog(MainSession));
    else
      RunTransformCommand(MainSession, c.Command);
    platform::Form* form = Loaded(c.Form);
    ASSERT_NE(form, nullptr);
    c.Fill(*form);
    {
      testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + 100);
      PressOk(*form);
    }
    EXPECT_EQ(MainSession.RecordCount, 5);
    EXPECT_EQ(MainSession.StoredRecordCount, 5);
    EXPECT_EQ(MainSession.MarkedCount, 3);
    EXPECT_EQ(MainRecord(1).RecordCount, 5);
    const std::string after = testsupport::ReadWholeFile(work);
    EXPECT_EQ(after.size(), before.size());
    // The records and their marks as they were (the checkpoint may refresh
    // the header's view fields in place).
    EXPECT_TRUE(after.substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize))
        << "the work file's records changed";
    std::vector<std::string> shown = warnings;
    for (const std::string& text : dialogs.Texts()) shown.push_back(text);
    EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
    ASSERT_EQ(Loaded(c.Form), form);
    // With room again the same Ok goes in.
    dialogs.messages.clear();
    PressOk(*form);
    EXPECT_EQ(MainSession.RecordCount, 5 + c.Copies);
    EXPECT_EQ(MainRecord(1).RecordCount, 5 + c.Copies);
    std::vector<std::string> told;
    for (const std::string& text : dialogs.Texts())
      if (text != "Accept Transformation ?") told.push_back(text);
    EXPECT_EQ(told, c.Removal[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.Removal});
    UndoHooks.ShowWarning = nullptr;
    if (platform::Form* open = Loaded(c.Form)) open->Unload();
  }
}

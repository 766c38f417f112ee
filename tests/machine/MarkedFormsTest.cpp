// Micro-tags and the machine function of the marked entities, in the main
// window and in the associative tooling window.

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "NoRoomForTheChange.h"
#include "MachineFixture.h"
#include "TestSupport.h"
#include "machine/MachineForms.h"

using machinetest::Marked;
using machinetest::MachineTest;

namespace {

// Builds the arc for the micro-tag test. Lines take the two tag values in Params 3 and 4 but an
// arc takes them in Params 8 and 9, so a profile of each kind is needed to cover both places.
core::EntityRecord Arc() {
  core::EntityRecord r = testsupport::ArcRecord(100, 100, 50, 0, 90);
  core::UpdateEntity(r);
  return r;
}

}  // namespace

// Record 1 is the header, so the entities land in order at 2 and 3 (lines), 4 (arc), 5 (punch) and
// 6 (the unmarked line). Tagging clears a profile's mark, while a marked entity that cannot carry
// tags keeps its own.
TEST_F(MachineTest, MicroTagsGoOnTheMarkedProfilesOnly) {
  session.Add(Marked(canvastest::Line(0, 0, 100, 0)));
  session.Add(Marked(canvastest::Line(100, 0, 100, 100)));
  session.Add(Marked(Arc()));
  session.Add(Marked(canvastest::Punch(5, 5)));
  session.Add(canvastest::Line(0, 50, 100, 50));  // not marked
  // Marked() sets only the record's flag, so the session's count is set by hand to match. Of these
  // 4 marks the two lines and the arc lose theirs, which leaves 1.
  MainSession.MarkedCount = 4;
  // Starts as saved, so that the 0 expected at the end can only come from the change itself.
  Drawing.DrawingSaved = -1;
  platform::Form& form = MicroTagDialogForm();
  WhenShown(form, [&] {
    EXPECT_EQ(Get<platform::TextBox>(form, "TagBox", 1).Text(), "0");
    Type(Get<platform::TextBox>(form, "TagBox", 1), "2");
    // The box takes an expression: "1+2" is stored as 3.
    Type(Get<platform::TextBox>(form, "TagBox", 2), "1+2");
    Press(form, "InptOk");
  });
  // The dialog is modal: the steps handed to WhenShown run inside this call, so they have to be
  // registered before it, and the records are checked once it returns.
  ShowMicroTagForm();
  for (std::int32_t n : {2, 3}) {
    EXPECT_FLOAT_EQ(session.Record(n).Params[3], 2.0f) << n;
    EXPECT_FLOAT_EQ(session.Record(n).Params[4], 3.0f) << n;
    EXPECT_EQ(session.Record(n).MarkFlag, 0) << n;
  }
  EXPECT_FLOAT_EQ(session.Record(4).Params[8], 2.0f);
  EXPECT_FLOAT_EQ(session.Record(4).Params[9], 3.0f);
  EXPECT_EQ(session.Record(5).MarkFlag, -1);  // the punch stays marked
  EXPECT_FLOAT_EQ(session.Record(6).Params[3], 0.0f);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(MainCheckpointTaken());
}

// The tags are typed in inches and stored in millimetres: 0.1 x 25.4 = 2.54. The first Ok, with
// -0.1 in the second box, gives the message and leaves the dialog open, so the same dialog can
// then take valid values.
TEST_F(MachineTest, MicroTagsInInchesAndNegativeOnesRefused) {
  Machine.InchUnits = -1;
  session.Add(Marked(canvastest::Line(0, 0, 100, 0)));
  MainSession.MarkedCount = 1;
  platform::Form& form = MicroTagDialogForm();
  WhenShown(form, [&] {
    Get<platform::TextBox>(form, "TagBox", 2).SetText("-0.1");
    Press(form, "InptOk");
    EXPECT_TRUE(form.Loaded());
    Get<platform::TextBox>(form, "TagBox", 1).SetText("0.1");
    Get<platform::TextBox>(form, "TagBox", 2).SetText("0.1");
    Press(form, "InptOk");
  });
  ShowMicroTagForm();
  // One message in all: the second Ok raised none.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Micro-Tag !"});
  EXPECT_FLOAT_EQ(session.Record(2).Params[3], 2.54f);
  EXPECT_FLOAT_EQ(session.Record(2).Params[4], 2.54f);
}

// In the tooling window the pass is one step of the tooling drawing's
// undo, not of the main drawing's.
TEST_F(MachineTest, MicroTagsInTheToolingWindowTakeAToolingCheckpoint) {
  // With the tooling window open the dialog works on the tooling session. Both drawings hold a
  // marked line at record 2, so a pass over the wrong one would show in the checks below.
  ToolingSession.WindowOpen = -1;
  AddTooling(Marked(canvastest::Line(0, 0, 100, 0)));
  ToolingSession.MarkedCount = 1;
  session.Add(Marked(canvastest::Line(0, 0, 100, 0)));
  MainSession.MarkedCount = 1;
  platform::Form& form = MicroTagDialogForm();
  WhenShown(form, [&] {
    // Alt+X gives the tooling drawing's own sheet size.
    auto& box = Get<platform::TextBox>(form, "TagBox", 1);
    Type(box, "");
    platform::PressKey(box, 'X', platform::AltMask);
    // The tooling header's sheet is 600 wide and the main one's 3000, so the text tells which
    // header was read.
    EXPECT_EQ(box.Text(), "600");
    Type(box, "1");
    Press(form, "InptOk");
  });
  ShowMicroTagForm();
  EXPECT_FLOAT_EQ(ToolingRecord(2).Params[3], 1.0f);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_FLOAT_EQ(session.Record(2).Params[3], 0.0f);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_FALSE(MainCheckpointTaken());
}

// The typed 4 is dropped: the line keeps its mark and its zero tag, and no undo step is taken.
TEST_F(MachineTest, MicroTagCancelChangesNothing) {
  session.Add(Marked(canvastest::Line(0, 0, 100, 0)));
  MainSession.MarkedCount = 1;
  platform::Form& form = MicroTagDialogForm();
  WhenShown(form, [&] {
    Type(Get<platform::TextBox>(form, "TagBox", 1), "4");
    Press(form, "InptCncl");
  });
  ShowMicroTagForm();
  EXPECT_EQ(session.Record(2).MarkFlag, -1);
  EXPECT_FLOAT_EQ(session.Record(2).Params[3], 0.0f);
  EXPECT_FALSE(MainCheckpointTaken());
}

// Only the punch at record 2 takes the function; the bend line and the program stop keep their
// marks. Options 2 and 3 use the time, rounded to three decimals (1.23456 gives 1.235). Option 2
// with a time of zero, empty or unreadable falls back to code 0 and leaves the remembered value at
// 9, whereas option 3 with 0 keeps code 3 and remembers the 0.
TEST_F(MachineTest, MachineFunctionOfTheMarkedEntities) {
  const struct {
    int option;
    const char* time;
    std::int16_t code;
    float seconds;
    double last;  // LastFunctionValue after (starts at 9)
  } cases[] = {
      {3, "2.5", 3, 2.5f, 2.5},
      {1, "7", 1, 0.0f, 9},
      {2, "0", 0, 0.0f, 9},
      {2, "", 0, 0.0f, 9},
      {2, "(", 0, 0.0f, 9},
      {3, "0", 3, 0.0f, 0},
      {2, "1.23456", 2, 1.235f, 1.235},
      {0, "5", 0, 0.0f, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + c.time);
    // Back to the header alone, so each case's entities are again records 2, 3 and 4.
    MainSession.RecordCount = 1;
    MainSession.StoredRecordCount = 1;
    session.Add(Marked(canvastest::Punch(5, 5)));
    core::EntityRecord bend;
    core::ClearEntity(bend);
    bend.Type = core::TypeBendLine;
    bend.MarkFlag = -1;
    session.Add(bend);
    core::EntityRecord stop;
    core::ClearEntity(stop);
    stop.Type = core::TypeProgramStop;
    stop.MarkFlag = -1;
    session.Add(stop);
    MainSession.MarkedCount = 3;
    Command.LastFunctionValue = 9.0;
    platform::Form& form = MachFuncDialogForm();
    WhenShown(form, [&] {
      EXPECT_EQ(Get<platform::TextBox>(form, "FunctionBox").Text(), "9");
      EXPECT_FALSE(Get<platform::TextBox>(form, "FunctionBox").Enabled());
      Get<platform::OptionButton>(form, "FuncOption", c.option).SetValue(true);
      EXPECT_EQ(Get<platform::TextBox>(form, "FunctionBox").Enabled(), c.option >= 2);
      // The text is put in even where options 0 and 1 leave the box disabled; those rows expect a
      // time of 0 and an unchanged remembered value.
      Get<platform::TextBox>(form, "FunctionBox").SetText(c.time);
      Press(form, "InptOk");
    });
    ShowMachFuncForm();
    const core::EntityRecord punch = session.Record(2);
    EXPECT_EQ(punch.MachFunction, c.code);
    EXPECT_FLOAT_EQ(punch.FunctionTime, c.seconds);
    EXPECT_EQ(punch.MarkFlag, 0);
    EXPECT_EQ(session.Record(3).MarkFlag, -1);
    EXPECT_EQ(session.Record(3).MachFunction, 0);
    EXPECT_EQ(session.Record(4).MarkFlag, -1);
    EXPECT_EQ(MainSession.MarkedCount, 2);
    // The tolerance is tighter than float precision: 1.235 held as a float is off by about 1.4e-8
    // and would fail here.
    EXPECT_NEAR(Command.LastFunctionValue, c.last, 1e-9);
  }
}

// A marked reposition takes no machine function. The undo step is taken all the same, but the
// drawing still counts as saved and the mark stays.
TEST_F(MachineTest, MachineFunctionWithNothingQualifyingStillTakesTheStep) {
  core::EntityRecord stop;
  core::ClearEntity(stop);
  stop.Type = core::TypeReposition;
  stop.MarkFlag = -1;
  session.Add(stop);
  MainSession.MarkedCount = 1;
  Drawing.DrawingSaved = -1;
  platform::Form& form = MachFuncDialogForm();
  WhenShown(form, [&] {
    Get<platform::OptionButton>(form, "FuncOption", 1).SetValue(true);
    Press(form, "InptOk");
  });
  ShowMachFuncForm();
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_EQ(Drawing.DrawingSaved, -1);  // nothing changed
  EXPECT_EQ(session.Record(2).MachFunction, 0);
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

// Micro-tags and the machine function of the marked entities on a disk with
// no room for the undo step: the marked line is written back as it was and
// keeps its mark, as the change could not be undone; "Disk Error !" is said
// once and the dialog stays with what was typed, as a refused value leaves
// it. With room its Ok puts the same change in.
TEST_F(MachineTest, MarkedChangesWhoseCheckpointCannotBeWrittenChangeNothing) {
  // One row per dialog: how to get and show it, the box to type in, any option to choose first,
  // and a test of whether record 2 holds the new values.
  struct Case {
    const char* why;
    platform::Form& (*form)();
    void (*show)();
    const char* box;
    const char* typed;
    std::function<void(platform::Form&)> choose;
    std::function<bool(const core::EntityRecord&)> changed;
  } cases[] = {
      {"micro-tags", MicroTagDialogForm, ShowMicroTagForm, "TagBox", "2", [](platform::Form&) {},
       [](const core::EntityRecord& r) { return r.Params[3] == 2.0f; }},
      {"machine function", MachFuncDialogForm, ShowMachFuncForm, "FunctionBox", "2.5",
       [](platform::Form& f) { f.Get<platform::OptionButton>("FuncOption", 3)->SetValue(true); },
       [](const core::EntityRecord& r) { return r.MachFunction == 3 && r.FunctionTime == 2.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MainSession.RecordCount = 1;
    MainSession.StoredRecordCount = 1;
    session.Add(Marked(canvastest::Line(0, 0, 100, 0)));
    for (int i = 0; i < 40; ++i) session.Add(canvastest::Punch(10.0f + i, 50));
    MainSession.MarkedCount = 1;
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    std::vector<std::string> warnings;
    // The hook holds a reference to this pass's local list, so it is cleared at the end of the
    // pass, before the list goes away.
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    platform::Form& form = c.form();
    bool stayed = false;
    WhenShown(form, [&] {
      c.choose(form);
      // TagBox is an indexed control and FunctionBox is not; the first letter of the name tells
      // them apart.
      platform::TextBox& box = c.box[0] == 'T' ? *form.Get<platform::TextBox>(c.box, 1)
                                               : *form.Get<platform::TextBox>(c.box);
      Type(box, c.typed);
      {
        // The shortage lasts for this block only, as the second Ok below needs room. Reached()
        // confirms that the press really ran into it.
        testsupport::NoRoomForTheChange full;
        Press(form, "InptOk");
        EXPECT_TRUE(full.Reached());
      }
      // Noted while the dialog is still up, since by the time show() returns it has closed either
      // way.
      stayed = form.Loaded();
      EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
      // The comparison skips record 1, the header, and covers the marked line and the 40 punches
      // byte for byte.
      EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                  before.substr(core::kEntityRecordSize))
          << "the records changed";
      EXPECT_EQ(MainSession.MarkedCount, 1);
      EXPECT_EQ(box.Text(), c.typed);
      // Emptied here so that the check after show() sees only what the second Ok says.
      warnings.clear();
      if (form.Loaded()) Press(form, "InptOk");
      if (form.Loaded()) Press(form, "InptCncl");  // never left waiting
    });
    c.show();
    EXPECT_TRUE(stayed) << "the dialog closed on the full disk";
    EXPECT_FALSE(form.Loaded());
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(c.changed(session.Record(2)));
    EXPECT_EQ(MainSession.MarkedCount, 0);
    UndoHooks.ShowWarning = nullptr;
  }
}

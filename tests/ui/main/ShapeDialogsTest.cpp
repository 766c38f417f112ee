// The cut-out dialogs opened from the Shape Cutouts menu of the main
// window, each shape entered once untooled and once with a punch chosen in
// its tooling dialog (stood in for), and the drawing shown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/InputLinks.h"
#include "platform/Controls.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

core::ToolingBlock Punch(const char* letter, float s1, float s2, float s4 = 0) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = letter;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[4] = s4;
  t.StationNumber = 1;
  t.StationType = 10;
  return t;
}

}  // namespace

TEST_F(CamFixture, EachCutOutIsEnteredFromItsMenuTooledAndUntooled) {
  struct Row {
    int Item;      // ShapeItem index
    std::vector<std::string> Sizes;
    core::ToolingBlock Tool;
  };
  // Each tool has its shape's own sizes; only the row for item 5 has a third one, 5, which the
  // block holds at index 4.
  const Row rows[] = {
      {1, {"40"}, Punch("A", 40, 0)},
      {2, {"40", "30"}, Punch("G", 40, 30)},
      {3, {"40", "25"}, Punch("H", 40, 25)},
      {4, {"60", "20"}, Punch("F", 60, 20)},
      {5, {"60", "30", "5"}, Punch("E", 60, 30, 5)},
      {6, {"60", "30"}, Punch("D", 60, 30)},
  };
  MainSession.Links.YieldToEvents = nullptr;
  // Counted from what the fixture already holds: each accepted dialog must add exactly one record,
  // so Record(expected) is the one just entered.
  std::int32_t expected = MainSession.RecordCount;
  float x = 80.0f;
  for (const Row& row : rows) {
    for (bool tooled : {false, true}) {
      SCOPED_TRACE(std::to_string(row.Item) + (tooled ? " tooled" : ""));
      core::ToolingBlock tool = row.Tool;
      // The hook outlives this pass of the loop, so it holds its own copy of the tool. It puts the
      // tool in the current entity and returns true, but is reached only when the tooling button
      // is pressed.
      InputLinks.ShowShapeTooling = [tool](EditSession&, const std::string&) {
        Command.CurrentEntity.Tool = tool;
        return true;
      };
      ShapeItemClick(row.Item);
      // The empty first name lets Item, which counts from 1, index the list directly.
      const char* forms[] = {"", "CircleForm", "SingleDForm", "DoubleDForm", "ObroundForm", "RadRectForm",
                             "RectangleForm"};
      InputFrame* dialog = nullptr;
      for (InputFrame* d : {&CircleDialog(), &SingleDDialog(), &DoubleDDialog(), &ObroundDialog(),
                            &RadRectDialog(), &RectangleDialog()})
        if (d->Form().Name() == forms[row.Item]) dialog = d;
      ASSERT_NE(dialog, nullptr);
      platform::Form& form = dialog->Form();
      ASSERT_TRUE(form.Visible());
      // Both passes share x and differ in the second box, 120 untooled and 300 tooled.
      form.Get<platform::TextBox>("InptBox", 1)->SetText(std::to_string(static_cast<int>(x)));
      form.Get<platform::TextBox>("InptBox", 2)->SetText(tooled ? "300" : "120");
      // Sizes start at box 3: 60, 30 and 5 go into boxes 3, 4 and 5.
      for (std::size_t i = 0; i < row.Sizes.size(); ++i)
        form.Get<platform::TextBox>("InptBox", static_cast<int>(i) + 3)->SetText(row.Sizes[i]);
      if (tooled) form.Get<platform::CommandButton>("ToolingBttn")->Press();
      if (row.Item == 1 && tooled && std::getenv("STROVANE_KEEP_PNG") != nullptr)
        form.SaveImage(std::string(std::getenv("STROVANE_KEEP_PNG")) + ".dialog.png");
      form.Get<platform::CommandButton>("InptOk")->Press();
      // A form still loaded after Ok stops the test, showing the last message raised, if there was
      // one.
      ASSERT_FALSE(form.Loaded()) << (dialogs.messages.empty() ? "" : dialogs.messages.back().text);
      ++expected;
      EXPECT_EQ(MainSession.RecordCount, expected);
      const core::EntityRecord r = Record(expected);
      EXPECT_EQ(r.Tool.Tooled != 0, tooled);
      if (tooled) EXPECT_EQ(r.Tool.Letter, tool.Letter);
    }
    // Moves on only after both passes, so the six shapes stand at 80, 220 and so on up to 780.
    x += 140.0f;
  }
  Redraw(-1);
  const std::string png = install.Root() + "shapes.png";
  ASSERT_TRUE(Cam().SaveImage(png));
  if (const char* keep = std::getenv("STROVANE_KEEP_PNG")) Cam().SaveImage(keep);
}

// A sample dialog rendered to PNG, to look at: frame, labels, boxes,
// option buttons, Ok and Cancel.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Controls.h"
#include "TestSupport.h"
#include "platform/Form.h"
#include "platform/Menu.h"

namespace {

using namespace platform;

// Builds an input dialog from nested containers and saves it as a picture. The checks cover only
// that saving works and the file exceeds 1000 bytes; the layout itself is for the eye.
TEST(Render, SampleDialogToPng) {
  Form form("CMoveForm");
  form.SetCaption("Input Move (Cartesian)");
  form.SetClientSize(4800, 3600);
  const char* prompts[] = {"X :", "Y :"};
  // Controls of one name are told apart by index, here 1 and 2, hence i - 1 for the array and the
  // row offset. The prompts sit at 240 and 660.
  for (int i = 1; i <= 2; ++i) {
    auto& prompt = form.Add<Label>("Prompt", i);
    prompt.Move(240, 240 + (i - 1) * 420, 600, 285);
    prompt.SetCaption(prompts[i - 1]);
    prompt.SetAlignment(1);
    auto& box = form.Add<TextBox>("InptBox", i);
    box.Move(900, 200 + (i - 1) * 420, 1800, 315);
    box.SetText(i == 1 ? "20" : "15");
    auto& inc = form.Add<CheckBox>("IncCheck", i);
    inc.Move(2900, 220 + (i - 1) * 420, 900, 285);
    inc.SetCaption("Inc");
  }
  auto& frame = form.Add<Frame>("FunctionFrame");
  frame.Move(240, 1140, 4320, 1320);
  frame.SetCaption(" Machine Function ");
  const char* options[] = {"None", "Stop", "Dwell", "Chute"};
  for (int i = 0; i < 4; ++i) {
    // Children are placed relative to their container. The last option starts at 180 + 3 * 1020 =
    // 3240 and ends at 4200, inside the frame's 4320.
    auto& option = frame.Add<OptionButton>("FuncOption", i);
    option.Move(180 + i * 1020, 330, 960, 285);
    option.SetCaption(options[i]);
  }
  auto& timeLabel = frame.Add<Label>("FunctionLabel", 2);
  timeLabel.Move(180, 780, 2200, 285);
  timeLabel.SetCaption("Dwell / Chute Time (s) :");
  auto& time = frame.Add<TextBox>("FunctionBox");
  time.Move(2500, 740, 1200, 315);
  time.SetText("0");
  time.SetEnabled(false);
  auto& panel = form.Add<Panel>("ButtonPanel");
  panel.Move(240, 2640, 4320, 720);
  auto& ok = panel.Add<CommandButton>("InptOk");
  ok.Move(600, 165, 1300, 390);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  auto& cancel = panel.Add<CommandButton>("InptCncl");
  // Leaves 4320 - 2420 - 1300 = 600 to the right, the same as the gap left of Ok.
  cancel.Move(2420, 165, 1300, 390);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  // Find is called on the form yet reaches a control inside the frame. The cast is unchecked, so
  // the name and index must belong to an OptionButton.
  static_cast<OptionButton*>(form.Find("FuncOption", 0))->SetValue(true);

  testsupport::TempFolder dir;
  const std::filesystem::path out = testsupport::PicturePath(dir.path(), "sample-dialog.png");
  // Must succeed before the size is read, as file_size throws for a missing file.
  ASSERT_TRUE(form.SaveImage(out.string()));
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

// Covers the controls the dialog above lacks: menus, lists, combos, scroll bars, a spin button and
// a bevelled panel.
TEST(Render, ListsBarsAndMenusToPng) {
  Form form("ToolForm");
  form.SetCaption("Tools");
  auto& file = form.AddMenu("FileMenu", "&File");
  file.Add("LoadItem", "&Load");
  form.AddMenu("ViewMenu", "&View");
  form.SetClientSize(6000, 3600);
  auto& label = form.Add<Label>("SizeLabel");
  label.Move(240, 180, 1800, 285);
  label.SetCaption("Tool Size :");
  auto& list = form.Add<ListBox>("SizeList");
  list.Move(240, 480, 1800, 1800);
  for (const char* s : {"10.000", "12.500", "20.000", "25.400"}) list.AddItem(s);
  list.SetListIndex(1);
  auto& combo = form.Add<ComboBox>("StationCombo");
  combo.Move(2280, 480, 1800, 330);
  combo.AddItem("Station 1");
  combo.AddItem("Station 2");
  combo.SetListIndex(0);
  auto& angle = form.Add<ComboBox>("AngleCombo");
  // This combo gets no items, so its text can only be typed-in text, which calls for the editable
  // style.
  angle.SetEditable(true);
  angle.Move(2280, 960, 1200, 330);
  angle.SetText("45");
  auto& spin = form.Add<SpinButton>("UpDown", 1);
  // Sits beside the angle combo, whose right edge is 2280 + 1200 = 3480, with the same top and
  // height.
  spin.Move(3500, 960, 240, 330);
  auto& bar = form.Add<HScrollBar>("LayBar");
  bar.Move(240, 2400, 3840, 255);
  bar.SetRange(0, 10);
  bar.SetValue(3);
  auto& bars = form.Add<VScrollBar>("SideBar");
  // Ends at 480 + 2175 = 2655, level with the bottom of the horizontal bar at 2400 + 255.
  bars.Move(4320, 480, 255, 2175);
  auto& snap = form.Add<CheckBox>("SnapCheck");
  snap.SetButtonStyle(true);
  snap.SetCaption("Snap");
  snap.Move(4800, 480, 900, 390);
  snap.SetValue(1);
  auto& note = form.Add<TextBox>("NoteBox");
  // Switched on before the text is set, since that text holds a line break.
  note.SetMultiLine(true);
  note.Move(2280, 1440, 1800, 840);
  note.SetText("Two\nlines");
  auto& info = form.Add<Panel>("StatusPanel");
  info.SetBevel(2);
  info.Move(240, 2880, 5520, 420);
  info.SetCaption("Ready");
  testsupport::TempFolder dir;
  const std::filesystem::path out = testsupport::PicturePath(dir.path(), "sample-lists.png");
  ASSERT_TRUE(form.SaveImage(out.string()));
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

}  // namespace

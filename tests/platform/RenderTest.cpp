// A sample dialog rendered to PNG, to look at: frame, labels, boxes,
// option buttons, Ok and Cancel.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Controls.h"
#include "platform/Form.h"

namespace {

using namespace platform;

TEST(Render, SampleDialogToPng) {
  Form form("CMoveForm");
  form.SetCaption("Input Move (Cartesian)");
  form.SetClientSize(4800, 3600);
  const char* prompts[] = {"X :", "Y :"};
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
  cancel.Move(2420, 165, 1300, 390);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  static_cast<OptionButton*>(form.Find("FuncOption", 0))->SetValue(true);

  const std::filesystem::path out = std::filesystem::current_path() / "sample-dialog.png";
  ASSERT_TRUE(form.SaveImage(out.string()));
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

}  // namespace

// The segment dialog as a user fills it: the count it hands over, the
// counts it refuses, the spin buttons and Cancel.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"

namespace {

// Looks the dialog up by name on each call and throws when it is not loaded, so the helpers built
// on it work only while the dialog is up.
platform::Form& Dialog() {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == "SegmentForm") return *f;
  throw std::runtime_error("SegmentForm is not open");
}

platform::TextBox& Box() { return *Dialog().Get<platform::TextBox>("InptBox"); }

// Opens the dialog with the label and runs `user` once it is up; gives the
// count it left.
int RunDialog(const std::string& label, const std::function<void()>& user) {
  // Queued before the dialog is shown, as ShowSegmentForm returns only once the dialog has closed;
  // a call placed after it would come too late to press anything.
  platform::CallLater(0, [user] {
    user();
    // Whatever the user did, the dialog is closed in the end.
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "SegmentForm") platform::CloseByUser(*f);
  });
  ShowSegmentForm(label);
  return EditCommand.SegmentCount;
}

// The box is emptied first because the dialog opens with a 2 in it. The text then goes in as key
// strokes, so the box's own key filter applies, which SetText alone would not show.
void Type(const std::string& text) {
  Box().SetText("");
  platform::TypeText(Box(), text);
}

void PressOk() { Dialog().Get<platform::CommandButton>("InptOk")->Press(); }

}  // namespace

TEST(SegmentForm, OkHandsOverTheWholeCountWithoutItsSign) {
  platform::ScriptedDialogs dialogs;
  std::string label, start;
  // The untouched starting count of 2 is the lowest one OK takes.
  EXPECT_EQ(RunDialog("Segment Marked Profiles",
                      [&] {
                        label = Dialog().Get<platform::Label>("Label")->Caption();
                        start = Box().Text();
                        PressOk();
                      }),
            2);
  EXPECT_EQ(label, "Segment Marked Profiles");
  EXPECT_EQ(start, "2");
  EXPECT_EQ(RunDialog("Segment Line Profile",
                      [] {
                        // The minus sign can be typed, and OK drops it: -3 is handed over as 3.
                        Type("-3");
                        PressOk();
                      }),
            3);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SegmentForm, CountsBelowTwoOrPastTheLimitAreRefusedAndTheDialogStays) {
  // The empty text is refused like a number below two.
  for (const char* text : {"1", "0", "", "40000"}) {
    SCOPED_TRACE(text);
    platform::ScriptedDialogs dialogs;
    bool stillOpen = false;
    EXPECT_EQ(RunDialog("Segment Arc Profile",
                        [&] {
                          Type(text);
                          PressOk();
                          // Read before Cancel is pressed, since the dialog is gone by the time
                          // RunDialog returns.
                          stillOpen = Dialog().Visible();
                          Dialog().Get<platform::CommandButton>("InptCncl")->Press();
                        }),
              0);
    EXPECT_TRUE(stillOpen);
    // The dialogs object is new for each text, so one message means one refusal.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid No.Of Segments !");
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  }
}

TEST(SegmentForm, SpinButtonsStepTheCountAndEscCancels) {
  platform::ScriptedDialogs dialogs;
  std::string afterDown, afterSecondDown, afterUp;
  EXPECT_EQ(RunDialog("Segment Marked Profiles",
                      [&] {
                        auto& spin = *Dialog().Get<platform::SpinButton>("UpDown");
                        // Stepping down goes 1, 0 and then stays at 0, so the buttons can reach
                        // counts that OK refuses.
                        Type("1");
                        spin.ClickDown();
                        afterDown = Box().Text();
                        spin.ClickDown();
                        afterSecondDown = Box().Text();
                        // An empty box steps up as if it held 0, giving 1.
                        Box().SetText("");
                        spin.ClickUp();
                        afterUp = Box().Text();
                        // Two more steps bring the box from 1 to 3, a count OK would take, so the
                        // 0 returned comes from Escape and not from a refusal.
                        spin.ClickUp();
                        spin.ClickUp();
                        platform::PressKey(Box(), platform::KeyEscape);
                      }),
            0);
  EXPECT_EQ(afterDown, "0");
  EXPECT_EQ(afterSecondDown, "0");
  EXPECT_EQ(afterUp, "1");
  // Letters do not go into the box.
  std::string typed;
  EXPECT_EQ(RunDialog("Segment Marked Profiles",
                      [&] {
                        // The 4 goes in and the x is dropped; Return then hands over the 4 as OK
                        // would.
                        Type("4x");
                        typed = Box().Text();
                        platform::PressKey(Box(), platform::KeyReturn);
                      }),
            4);
  EXPECT_EQ(typed, "4");
}

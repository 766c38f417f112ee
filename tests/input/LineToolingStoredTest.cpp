// A tooled line's Ok stores what its tooling dialog set beside the tool:
// the pitch, the micro-tags at both ends, the nibbling fields and End
// Compensation (the hit count and the pitch then follow the line).

#include <gtest/gtest.h>

#include <string>

#include "InputFixture.h"
#include "core/Settings.h"
#include "input/LineForms.h"

using inputtest::InputTest;

namespace {

core::ToolingBlock RoundTool() {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "A";
  t.Description = "Round 6";
  t.Sizes[1] = 6.0f;
  t.StationNumber = 1;
  t.StationType = 10;
  return t;
}

// A tooling dialog that accepts the round tool with the given fields.
void AcceptWith(float pitch, float startTag, float endTag, std::int16_t nibble, std::int16_t field6,
                std::int16_t endComp) {
  InputLinks.ShowProfileTooling = [=](EditSession&, ProfileKind) {
    core::EntityRecord& e = Command.CurrentEntity;
    e.Tool = RoundTool();
    e.Params[2] = pitch;
    e.Params[3] = startTag;
    e.Params[4] = endTag;
    e.IntParams[1] = nibble;
    e.IntParams[6] = field6;
    e.EndComp = endComp;
    return true;
  };
}

}  // namespace

TEST_F(InputTest, ATooledLinesOkStoresItsTagsAndNibblingFields) {
  struct Case {
    const char* Why;
    bool Polar;
    float Pitch, StartTag, EndTag;
    std::int16_t Nibble, Field6, EndComp;
  };
  const Case cases[] = {
      {"cartesian, both tags", false, 3.0f, 1.5f, 2.5f, 1, 0, 0},
      {"cartesian, the end tag alone", false, 4.0f, 0.0f, 0.75f, 2, -1, -1},
      {"polar, both tags", true, 2.5f, 0.5f, 1.25f, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = 1;
    MainSession.CurrentX = 10.0f;
    MainSession.CurrentY = 10.0f;
    InputFrame& dialog = c.Polar ? PLineDialog(MainSession) : CLineDialog(MainSession);
    platform::Form& form = Open(dialog);
    Type(form, 3, "80");
    AcceptWith(c.Pitch, c.StartTag, c.EndTag, c.Nibble, c.Field6, c.EndComp);
    form.Get<platform::CommandButton>("ToolingBttn")->Press();
    ASSERT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
    PressOk(form);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
    ASSERT_EQ(MainSession.RecordCount, 2);
    const core::EntityRecord line = MainRecord(2);
    EXPECT_EQ(line.Tool.Letter.Str(), "A");
    // The pitch as the line's hits space it along its length.
    EXPECT_NEAR(line.Params[2], c.Pitch, 0.1);
    EXPECT_GT(line.IntParams[1], 1);
    EXPECT_FLOAT_EQ(line.Params[3], c.StartTag);
    EXPECT_FLOAT_EQ(line.Params[4], c.EndTag);
    EXPECT_EQ(line.IntParams[6], c.Field6);
    EXPECT_EQ(line.EndComp, c.EndComp);
    if (dialog.Form().Loaded()) dialog.PressCancel();
    InputLinks.ShowProfileTooling = nullptr;
  }
}

// The tooling window's function keys act on its own canvas and command
// state, never on the main window's.
#include "IToolFixture.h"
#include "canvas/CommandKeys.h"
#include "itool/ToolingWindow.h"
#include "platform/Form.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

namespace itooltest {
namespace {

// Opens the tooling window afresh for each key, sends the key to its form and compares both
// sessions with copies taken just before.
class ToolingKeys : public IToolFixture {};

TEST_F(ToolingKeys, TheViewKeysChangeOnlyTheToolingSession) {
  for (const int key : {kKeyF5, kKeyF6, kKeyF7, kKeyF8}) {
    SCOPED_TRACE(key);
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    MainSession.CommandCode = 0;
    ShowITooling();
    // Copied after the window opens, so only what the key itself changes is compared.
    const auto mainExtents = MainSession.ViewExtents;
    const auto mainZoomed = MainSession.Zoomed;
    const auto mainCode = MainSession.CommandCode;
    const auto toolingExtents = ToolingSession.ViewExtents;
    const auto toolingCode = ToolingSession.CommandCode;
    // KeyDown takes the key by reference and sets it to 0 once handled.
    int k = key;
    IToolingForm().KeyDown(k, 0);
    EXPECT_EQ(k, 0);
    // Either change will do, since a key may start a command or alter the view at once.
    EXPECT_TRUE(ToolingSession.CommandCode != toolingCode || ToolingSession.ViewExtents != toolingExtents);
    EXPECT_EQ(MainSession.ViewExtents, mainExtents);
    EXPECT_EQ(MainSession.Zoomed, mainZoomed);
    EXPECT_EQ(MainSession.CommandCode, mainCode);
    ToolingSession.CommandCode = 0;
    EXPECT_TRUE(CloseITooling());
    EXPECT_EQ(MainSession.CommandCode, 0);
  }
}

}  // namespace
}  // namespace itooltest

#include <gtest/gtest.h>

#include <filesystem>

#include "CamFixture.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "workfiles/UserSettings.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Dialogs.h"
#include "platform/Menu.h"
#include "platform/Process.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

TEST_F(CamFixture, StartsLaidOutWithTheCaptionAndAnEmptyDrawing) {
  EXPECT_EQ(Cam().Caption(), "Strovdraw  (1.0) :   Demo Turret Press  -  Mild Steel 1.5");
  EXPECT_EQ(View.LayoutPending, 0);
  EXPECT_TRUE(CamCanvas().Visible());
  EXPECT_TRUE(CamCanvas().Enabled());
  EXPECT_TRUE(Cam().Find("StatusBar")->Visible());
  EXPECT_TRUE(Cam().Find("ButtonBar")->Visible());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // The menu bar in its order, the pop-up menu hidden.
  const char* menus[] = {"FileMenu", "GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu",
                         "ViewMenu", "OptionMenu", "InfoMenu"};
  for (const char* m : menus) {
    ASSERT_NE(CamMenu(m), nullptr) << m;
    EXPECT_TRUE(CamMenu(m)->Visible()) << m;
    EXPECT_TRUE(CamMenu(m)->Enabled()) << m;
  }
  EXPECT_FALSE(CamMenu("PopUpMenu")->Visible());
  // Never shown: Edit Tool, the construction menu and the program report.
  EXPECT_FALSE(CamMenu("SpecialToolItem", 2)->Visible());
  EXPECT_FALSE(CamMenu("ConstructMenu")->Visible());
  EXPECT_FALSE(CamMenu("InfoItem", 4)->Visible());
  // Undo and redo start disabled.
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
  EXPECT_FALSE(Cam().Find("RundoButton", 11)->Enabled());
}

TEST_F(CamFixture, PanelsHaveTheirButtonsAndToolTips) {
  struct Row {
    const char* Array;
    int Index;
    const char* Tip;
  };
  const Row rows[] = {
      {"FileButton", 1, "Load Drawing"},
      {"SheetButton", 0, "Sheet / Part Size"},
      {"EntityButton", 10, "Arc Profile - End Points & Radius"},
      {"ViewButton", 13, "Measure"},
      {"TransButton", 9, "Split"},
      {"TBendButton", 3, "Attach Entities to Bend"},
      {"MSheetButton", 5, "Flip Sheet in Y"},
      {"MPartButton", 2, "Muti-Part"},
      {"MCornerButton", 4, "Corner Modifications"},
      {"MTrimButton", -1, "Trim / Extend"},
      {"RundoButton", 32, "Redo"},
  };
  for (const Row& r : rows) {
    platform::Control* b = Cam().Find(r.Array, r.Index);
    ASSERT_NE(b, nullptr) << r.Array << r.Index;
    EXPECT_EQ(b->ToolTip(), r.Tip);
  }
  EXPECT_EQ(Cam().Find("QuickPanel", 2)->Caption(), "Transform");
}

TEST_F(CamFixture, RenderedWindowLooksLikeACadWindow) {
  Add(camtest::Line(100, 100, 900, 100));
  Add(camtest::Line(900, 100, 900, 400));
  Add(camtest::Arc(500, 300, 120, 0, 360));
  Add(camtest::Punch(200, 300));
  auto* ribbon = Cam().Get<platform::CommandButton>("QuickButton", 1);
  ASSERT_NE(ribbon, nullptr);
  ribbon->SetValue(true);
  Redraw(-1);
  ShowCurrentStatus();
  const std::string png = install.Root() + "cam.png";
  ASSERT_TRUE(Cam().SaveImage(png));
  EXPECT_TRUE(Cam().Find("QuickPanel", 1)->Visible());
  // Keep a copy to look at.
  if (const char* keep = std::getenv("STROVANE_KEEP_PNG")) Cam().SaveImage(keep);
}

// A second copy on the same program folder is refused with a box titled
// "Strovane" and leaves the first one's work file alone; once the first has
// closed, a copy starts again.
TEST_F(CamFixture, ASecondCopyOnTheSameProgramFolderIsRefused) {
  DestroyMainWindow();
  platform::RunLock first;  // the copy already running
  ASSERT_TRUE(first.Acquire(install.Prog() + "Strovane.lck"));
  install.WriteRaw("prog/DrawMain.drw", "the first copy's drawing");
  EXPECT_FALSE(StartMainWindow(install.Prog()));
  EXPECT_NE(Config.StartupError.find("already running"), std::string::npos) << Config.StartupError;
  EXPECT_EQ(install.Read("prog/DrawMain.drw"), "the first copy's drawing");
  ReportStartupFailure();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_NE(dialogs.messages[0].text.find(Config.StartupError), std::string::npos);
  DestroyMainWindow();
  first.Release();
  ASSERT_TRUE(StartMainWindow(install.Prog())) << Config.StartupError;
  ShowMainWindow();
}

// Every start-up failure reaches the user in a box with its reason, the
// file named with the host's separators.
TEST_F(CamFixture, AStartUpFailureIsShownInABoxWithItsReason) {
  DestroyMainWindow();
  std::filesystem::remove(install.temp.path() / "data/Data/Demo.mch");
  EXPECT_FALSE(StartMainWindow(install.Prog()));
  ReportStartupFailure();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_NE(dialogs.messages[0].text.find("Data/Demo.mch"), std::string::npos) << dialogs.messages[0].text;
  EXPECT_EQ(dialogs.messages[0].style & platform::MsgIconMask, platform::MsgCritical);
}

// The main window opens filling most of the screen the first time, and
// after that at the place and size it had when it was last closed (kept in
// the program folder), maximised when it was closed maximised.
TEST_F(CamFixture, TheMainWindowOpensWhereAndAsLargeAsItWasLastClosed) {
  int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
  Cam().ScreenArea(areaLeft, areaTop, areaWidth, areaHeight);
  EXPECT_GE(Cam().Width(), areaWidth * 8 / 10);
  EXPECT_GE(Cam().Height(), areaHeight * 8 / 10);
  EXPECT_GE(Cam().Left(), areaLeft);
  EXPECT_GE(Cam().Top(), areaTop);
  EXPECT_LE(Cam().Left() + Cam().Width(), areaLeft + areaWidth);
  EXPECT_LE(Cam().Top() + Cam().Height(), areaTop + areaHeight);
  struct Case {
    const char* what;
    int left, top, width, height;
    bool maximised;
  };
  const Case cases[] = {
      {"small, to the right", areaLeft + 3000, areaTop + 1500, 7500, 6000, false},
      {"the design's size, near the top left", areaLeft + 150, areaTop + 450, 11520, 8160, false},
      {"maximised", areaLeft + 600, areaTop + 450, 9000, 6750, true},
      {"back from maximised", areaLeft + 900, areaTop + 300, 9900, 7200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cam().SetWindowState(platform::WindowNormal);
    Cam().Move(c.left, c.top, c.width, c.height);
    if (c.maximised) Cam().SetWindowState(platform::WindowMaximized);
    platform::YieldToEvents();
    Drawing.DrawingSaved = -1;  // no save question at the close
    ASSERT_TRUE(Cam().Unload());
    DestroyMainWindow();
    ResetProgramState();
    ASSERT_TRUE(StartMainWindow(install.Prog()));
    ShowMainWindow();
    platform::YieldToEvents();
    EXPECT_EQ(Cam().WindowState(), c.maximised ? platform::WindowMaximized : platform::WindowNormal);
    int left = 0, top = 0, width = 0, height = 0;
    Cam().NormalPlace(left, top, width, height);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// A place kept on a larger screen, or on a screen no longer there, opens
// with the whole window on this one.
TEST_F(CamFixture, AMainWindowPlaceKeptBeyondTheScreenOpensWhollyOnIt) {
  int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
  Cam().ScreenArea(areaLeft, areaTop, areaWidth, areaHeight);
  struct Case {
    const char* what;
    int left, top, width, height;
    int wantLeft, wantTop, wantWidth, wantHeight;
  };
  const Case cases[] = {
      {"wider and taller than the screen", areaLeft + 1200, areaTop + 750, areaWidth + 3000, areaHeight + 1500,
       areaLeft, areaTop, areaWidth, areaHeight},
      {"past the right and bottom edges", areaLeft + areaWidth - 1500, areaTop + areaHeight - 900, 7500, 6000,
       areaLeft + areaWidth - 7500, areaTop + areaHeight - 6000, 7500, 6000},
      {"on a screen to the left", areaLeft - 30000, areaTop - 15000, 7500, 6000, areaLeft, areaTop, 7500, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing.DrawingSaved = -1;  // no save question at the close
    ASSERT_TRUE(Cam().Unload());
    DestroyMainWindow();
    MainWindowPlace place;
    place.Stored = true;
    place.Left = c.left;
    place.Top = c.top;
    place.Width = c.width;
    place.Height = c.height;
    WriteMainWindowPlace(place);
    ResetProgramState();
    ASSERT_TRUE(StartMainWindow(install.Prog()));
    ShowMainWindow();
    platform::YieldToEvents();
    int left = 0, top = 0, width = 0, height = 0;
    Cam().NormalPlace(left, top, width, height);
    // At the screen's edge the window system keeps the frame on the screen,
    // which moves the inner area by up to the frame's width (60 twips).
    EXPECT_NEAR(left, c.wantLeft, 60);
    EXPECT_NEAR(top, c.wantTop, 60);
    EXPECT_EQ(width, c.wantWidth);
    EXPECT_EQ(height, c.wantHeight);
  }
}

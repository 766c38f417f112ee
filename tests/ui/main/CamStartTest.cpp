#include <gtest/gtest.h>

#include "CamFixture.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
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

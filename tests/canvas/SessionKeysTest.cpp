// The view keys act on the editing session they are given, the main
// drawing's or the associative tooling drawing's, and leave the other one
// as it was.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "canvas/CommandKeys.h"
#include "core/Settings.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

namespace {

struct Seen {
  int redraws = 0;
  int menusDisabled = 0;
};

struct KeyCase {
  const char* name;
  std::int16_t key;
  std::int16_t code;        // command code afterwards
  std::int16_t step;        // command step afterwards
  std::int16_t savedCode;   // parked command afterwards
  std::int16_t zoomed;
  int redraws;
  int menusDisabled;
};

// The session starts zoomed with the program stop dialog (321) at step 2.
constexpr KeyCase kCases[] = {
    {"F1 redraws the full sheet and resumes", kKeyF1, 321, 2, 0, 0, 1, 0},
    {"F5 starts a zoom window", kKeyF5, kCommandZoomWindow, 2, 321, -1, 0, 1},
    {"F6 zooms out and resumes", kKeyF6, 321, 2, 0, -1, 1, 0},
    {"F7 starts a pan", kKeyF7, kCommandPan, 2, 321, -1, 0, 1},
    {"F8 starts measuring at step 5", kKeyF8, kCommandMeasureFirst, 5, 321, -1, 0, 1},
};

void Start(EditSession& s, Seen& seen) {
  s.Reset();
  s.Links = WindowLinks{};
  s.CommandCode = 321;
  s.CommandStep = 2;
  s.Zoomed = -1;
  s.ViewExtents = {0, 100, 200, 0};
  s.Links.Redraw = [&seen](std::int16_t) { ++seen.redraws; };
  s.Links.DisableMenus = [&seen] { ++seen.menusDisabled; };
}

void ExpectUntouched(const EditSession& s, const Seen& seen) {
  EXPECT_EQ(s.CommandCode, 321);
  EXPECT_EQ(s.CommandStep, 2);
  EXPECT_EQ(s.SavedCommandCode, 0);
  EXPECT_EQ(s.Zoomed, -1);
  EXPECT_EQ(s.ViewExtents, (std::array<float, 4>{0, 100, 200, 0}));
  EXPECT_EQ(seen.redraws, 0);
  EXPECT_EQ(seen.menusDisabled, 0);
}

TEST(SessionKeys, EachViewKeyActsOnItsOwnSessionOnly) {
  ClearSessionState();
  Machine.Quadrant = 1;
  for (const KeyCase& c : kCases) {
    for (EditSession* acted : {&MainSession, &ToolingSession}) {
      EditSession* other = acted == &MainSession ? &ToolingSession : &MainSession;
      SCOPED_TRACE(std::string(c.name) + (acted == &MainSession ? " (main)" : " (tooling)"));
      Seen seenActed, seenOther;
      Start(*acted, seenActed);
      Start(*other, seenOther);

      HandleViewKeys(*acted, c.key, 0);

      EXPECT_EQ(acted->CommandCode, c.code);
      EXPECT_EQ(acted->CommandStep, c.step);
      EXPECT_EQ(acted->SavedCommandCode, c.savedCode);
      EXPECT_EQ(acted->Zoomed, c.zoomed);
      EXPECT_EQ(seenActed.redraws, c.redraws);
      EXPECT_EQ(seenActed.menusDisabled, c.menusDisabled);
      if (c.key == kKeyF6) {
        // The view keeps its centre and grows by half in each direction.
        EXPECT_EQ(acted->ViewExtents, (std::array<float, 4>{-50, 125, 250, -25}));
      }
      ExpectUntouched(*other, seenOther);
    }
  }
  MainSession.Links = WindowLinks{};
  ToolingSession.Links = WindowLinks{};
  ClearSessionState();
}

// A dialog passes its window's name: "ITooling" reaches the tooling session.
TEST(SessionKeys, TheWindowNameChoosesTheSession) {
  ClearSessionState();
  HandleViewKeys("ITooling", kKeyF7, 0);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandPan);
  EXPECT_EQ(MainSession.CommandCode, 0);
  HandleViewKeys("CircleForm", kKeyF5, 0);
  EXPECT_EQ(MainSession.CommandCode, kCommandZoomWindow);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandPan);
  ClearSessionState();
}

}  // namespace

// The commands that take their change back when a write of it fails, run
// with each of their writes failing in turn: on a disk where only that
// write fails, and on one that stays full from it on, so that what takes
// the change back fails too. Each change stands, or "Disk Error !" is said
// once and no step of it is kept; the marked count and the record count
// are those the work file holds, a command's own count of what it made
// counts only what stands, and the drawing counts as changed only where it
// is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "Session.h"
#include "SplitTestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/Corners.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Trims.h"
#include "input/CannedCycles.h"
#include "input/PatternPicks.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

EntityRecord Marked(EntityRecord r) {
  r.MarkFlag = -1;
  return r;
}

EntityRecord TooledPunch(float x, float y) {
  EntityRecord r = canvastest::Punch(x, y);
  r.Tool = splittest::Tool("B", 5);
  r.Tool.Description = "SQ 5";
  r.Tool.StationNumber = 4;
  r.Tool.StationType = 1;
  core::UpdateEntity(r);
  return r;
}

// A record appended to a window's work file, its counts following.
void Append(EditSession& s, canvastest::CanvasSession& main, const EntityRecord& r) {
  if (s.Window == CanvasWindow::Main) {
    main.Add(r);
    return;
  }
  workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, r);
  ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
  EntityRecord header = workfiles::ReadRecord(WorkFiles.ITool, 1);
  header.RecordCount = ToolingSession.RecordCount;
  workfiles::WriteRecord(WorkFiles.ITool, 1, header);
  WorkFiles.ITool.Flush();
}

// Picks a punch for a pattern as the canvas's pick does: its slot, its mark.
void PickPunch(EditSession& s, int slot, std::int32_t n) {
  EntityRecord r;
  core::ClearEntity(r);
  ReadWindowRecord(s.Window, n, r);
  PatternPick& p = PatternPicks.Picks[static_cast<std::size_t>(slot)];
  p.RecordNumber = n;
  p.OldMark = r.MarkFlag;
  p.X = r.Points[4].X;
  p.Y = r.Points[4].Y;
  if (slot == 1) PatternPicks.PatternPickTool = r.Tool;
  if (slot > 1) {
    p.Distance = p.X - PatternPicks.Picks[1].X;
    p.Angle = 0;
  }
  ++PatternPicks.Picks[0].RecordNumber;
  r.MarkFlag = -1;
  WriteWindowRecord(s.Window, n, r);
}

// Four punches in a line, the first three picked, Ok pressed.
void PickedPunchesInALine(EditSession& s, canvastest::CanvasSession& main) {
  for (int k = 0; k < 4; ++k) Append(s, main, TooledPunch(10.0f * static_cast<float>(k + 1), 5.0f));
  s.CommandCode = kCommandLinePatternFromPunches;
  ShowCreateCycleForm(s);
  PickPunch(s, 1, 2);
  PickPunch(s, 2, 3);
  PickPunch(s, 3, 4);
  platform::Form& form = CreateCycleForm(s);
  form.Get<platform::Label>("Prompt")->SetCaption("Create Pattern ?");
  form.Get<platform::CommandButton>("InptOk")->SetEnabled(true);
}

// A chamfer of the corner where records 2 and 3 of a window's drawing meet.
void ChamferTheCorner(EditSession& s) {
  CornerPicks picks;
  picks.Records = {0, 2, 3};
  ReadWindowRecord(s.Window, 2, picks.Entities[1]);
  ReadWindowRecord(s.Window, 3, picks.Entities[2]);
  picks.Ends = {0, 3, 1};
  ChamferCorner(s, picks, 2.0f);
}

void TwoLinesMeeting(EditSession& s, canvastest::CanvasSession& main) {
  EntityRecord a = splittest::LineProfile(-40, 0, 0, 0);
  EntityRecord b = splittest::LineProfile(0, 0, 0, 50);
  core::UpdateEntity(a);
  core::UpdateEntity(b);
  Append(s, main, a);
  Append(s, main, b);
}

struct Row {
  const char* what;
  EditSession& s;
  // The drawing (and an open dialog) before the command.
  std::function<void(canvastest::CanvasSession&)> before;
  // The command as the user starts it.
  std::function<void()> run;
  // The command's own count of what it made, or none.
  std::function<int()> made;
  // The main drawing's saved flag follows what the drawing holds (Delete
  // and the conversions count as a change whatever they do).
  bool savedFollows = false;
  // The command makes a change (Cancel makes none).
  bool changes = true;
};

// The records of a window's drawing, marks left out.
std::vector<EntityRecord> Held(EditSession& s) {
  std::vector<EntityRecord> out;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    core::ClearEntity(r);
    ReadWindowRecord(s.Window, n, r);
    r.MarkFlag = 0;
    out.push_back(r);
  }
  return out;
}

std::int32_t HeldCount(EditSession& s) {
  return workfiles::ReadRecord(s.Window == CanvasWindow::Main ? WorkFiles.Main : WorkFiles.ITool, 1).RecordCount;
}

std::int32_t FlaggedRecords(EditSession& s) {
  std::int32_t flagged = 0;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    core::ClearEntity(r);
    ReadWindowRecord(s.Window, n, r);
    if (r.MarkFlag != 0) ++flagged;
  }
  return flagged;
}

int Said(const platform::ScriptedDialogs& dialogs) {
  const std::vector<std::string> texts = dialogs.Texts();
  return static_cast<int>(std::count(texts.begin(), texts.end(), std::string("Disk Error !")));
}

platform::Form* Loaded(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

}  // namespace

TEST(TakenBackOnce, ACommandWhoseTakeBackFailsTooSaysDiskErrorOnce) {
  const Row rows[] = {
      {"Trim Individual", MainSession,
       [](canvastest::CanvasSession& s) { s.Add(splittest::LineProfile(0, 100, 200, 100)); },
       [] {
         EntityRecord line = testsupport::MainRecord(2);
         ApplyTrimIndividual(2, line, {50, 100}, {100, 100});
       },
       [] { return static_cast<int>(EditCommand.TrimUndoCount); }, true},
      {"Chamfer", MainSession, [](canvastest::CanvasSession& s) { TwoLinesMeeting(MainSession, s); },
       [] { ChamferTheCorner(MainSession); }, [] { return static_cast<int>(EditCommand.CornerUndoCount); }, true},
      {"Chamfer, tooling window", ToolingSession,
       [](canvastest::CanvasSession& s) { TwoLinesMeeting(ToolingSession, s); },
       [] { ChamferTheCorner(ToolingSession); }, [] { return static_cast<int>(EditCommand.CornerUndoCount); }},
      {"Tidy", MainSession,
       [](canvastest::CanvasSession& s) {
         s.Add(splittest::LineProfile(0, 0, 100, 0));
         s.Add(splittest::LineProfile(0, 0, 100, 0));
         s.Add(canvastest::Punch(5, 5));
       },
       [] { TidyGeometry(); }, nullptr, true},
      {"Double Hits", MainSession,
       [](canvastest::CanvasSession& s) {
         s.Add(Marked(TooledPunch(0, 0)));
         s.Add(Marked(TooledPunch(0, 0)));
         s.Add(canvastest::Punch(5, 5));
         MainSession.MarkedCount = 2;
       },
       [] { RemoveDoubleHits(MainSession); }, nullptr, true},
      {"Double Hits, tooling window", ToolingSession,
       [](canvastest::CanvasSession& s) {
         Append(ToolingSession, s, Marked(TooledPunch(0, 0)));
         Append(ToolingSession, s, Marked(TooledPunch(0, 0)));
         ToolingSession.MarkedCount = 2;
       },
       [] {
         RemoveDoubleHits(ToolingSession);
         EndChange(ToolingSession);
       },
       nullptr},
      {"Delete Marked", MainSession,
       [](canvastest::CanvasSession& s) {
         s.Add(Marked(canvastest::Punch(1, 1)));
         s.Add(canvastest::Punch(5, 5));
         MainSession.MarkedCount = 1;
       },
       [] { RunTransformCommand(18); }, nullptr},
      {"Reverse Marked", MainSession,
       [](canvastest::CanvasSession& s) {
         s.Add(Marked(splittest::LineProfile(0, 0, 100, 0)));
         s.Add(canvastest::Punch(5, 5));
         MainSession.MarkedCount = 1;
       },
       [] { ReverseMarkedEntities(0); }, nullptr, true},
      {"Line Profiles to Bend Lines", MainSession,
       [](canvastest::CanvasSession& s) {
         s.Add(Marked(splittest::LineProfile(0, 0, 100, 0)));
         MainSession.MarkedCount = 1;
       },
       [] { RunTransformCommand(32); }, nullptr},
      {"line pattern from punches", MainSession,
       [](canvastest::CanvasSession& s) { PickedPunchesInALine(MainSession, s); },
       [] { CreateCycleForm(MainSession).Get<platform::CommandButton>("InptOk")->Press(); }, nullptr, true},
      {"line pattern from punches, tooling window", ToolingSession,
       [](canvastest::CanvasSession& s) { PickedPunchesInALine(ToolingSession, s); },
       [] { CreateCycleForm(ToolingSession).Get<platform::CommandButton>("InptOk")->Press(); }, nullptr},
      {"Cancel of a line pattern from punches", MainSession,
       [](canvastest::CanvasSession& s) { PickedPunchesInALine(MainSession, s); },
       [] { CreateCycleForm(MainSession).Get<platform::CommandButton>("InptCncl")->Press(); }, nullptr, true, false},
      {"Cancel of a line pattern from punches, tooling window", ToolingSession,
       [](canvastest::CanvasSession& s) { PickedPunchesInALine(ToolingSession, s); },
       [] { CreateCycleForm(ToolingSession).Get<platform::CommandButton>("InptCncl")->Press(); }, nullptr, false,
       false},
  };
  for (const Row& row : rows) {
    for (const bool stays : {false, true}) {
      bool reachedEnd = false;
      for (long k = 1; k < 200 && !reachedEnd; ++k) {
        SCOPED_TRACE(std::string(row.what) + (stays ? ", disk full from write " : ", failing write ") +
                     std::to_string(k));
        canvastest::CanvasSession session;
        Machine.MachineFilePrefix = session.Dir() + "Mach.";
        Tolerances.MatchTolerance = 0.1;
        InstallEditLinks();
        workfiles::OpenToolingWorkFile();
        workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(600, 300));
        ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
        WorkFiles.ITool.Flush();
        platform::ScriptedDialogs dialogs;
        dialogs.answers.push_back(platform::AnswerYes);
        row.before(session);
        EditSession& s = row.s;
        const auto& files = workfiles::SessionFilesOf(s);
        const auto undoBefore = files.UndoStack();
        const int madeBefore = row.made ? row.made() : 0;
        const std::vector<EntityRecord> heldBefore = Held(s);
        Drawing.DrawingSaved = -1;
        const bool failed = testsupport::RunWithWriteFailing(k, stays, [&] { row.run(); });
        reachedEnd = !failed;
        EXPECT_LE(Said(dialogs), 1);
        EXPECT_FALSE(workfiles::ChangeOpen(s));
        EXPECT_EQ(s.MarkedCount, FlaggedRecords(s));
        // A disk that refuses every write leaves the header as it was.
        if (!stays) EXPECT_EQ(HeldCount(s), s.RecordCount);
        if (row.savedFollows) EXPECT_EQ(Drawing.DrawingSaved, Held(s) == heldBefore ? -1 : 0);
        if (Said(dialogs) == 0) {
          EXPECT_EQ(files.UndoStack().size(), undoBefore.size() + (row.changes ? 1 : 0));
          if (row.made) EXPECT_EQ(row.made(), madeBefore + 1);
        } else {
          EXPECT_TRUE(failed);
          EXPECT_EQ(files.UndoStack(), undoBefore);
          if (row.made) EXPECT_EQ(row.made(), madeBefore);
        }
        for (const char* form : {"CreateCycleForm", "ITCreateCycleForm"})
          if (platform::Form* f = Loaded(form)) f->Unload();
      }
      EXPECT_TRUE(reachedEnd);
    }
  }
}

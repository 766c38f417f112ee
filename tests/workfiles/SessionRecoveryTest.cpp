// The recovery of a session that did not end through Exit, from the files
// its session left: after a kill the last change that ended comes back with
// nothing lost; after a power cut the newest state whose files are whole,
// with the loss said; a base state that does not hold is refused and said.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SpoiledStates.h"
#include "Session.h"
#include "SessionMaker.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/Undo.h"

namespace {

using sessiontest::Bytes;
using sessiontest::ReadBytes;
using sessiontest::SessionMaker;
using sessiontest::WriteBytes;

constexpr int kLength = core::kEntityRecordSize;

Bytes HeaderOf(long records) {
  core::EntityRecord header = testsupport::SheetHeader(1000, 500);
  header.RecordCount = static_cast<std::int32_t>(records);
  return core::EntityToBytes(header);
}

Bytes LineAt(float y) { return core::EntityToBytes(testsupport::LineRecord(0, y, 100, y)); }

class SessionRecovery : public ::testing::Test {
 public:
  // A fresh program folder with a session of one line, its marker left.
  void SetUp() override {
    settler.Forget();
    folder = std::make_unique<testsupport::TempFolder>();
    dir = folder->path().string() + "/";
    testsupport::UseProgramFolder(dir);
    prefix = dir + "Undo/Undraw";
    Bytes initial = HeaderOf(2);
    const Bytes line = LineAt(0);
    initial.insert(initial.end(), line.begin(), line.end());
    session = std::make_unique<SessionMaker>(prefix, kLength, initial, 1);
    testsupport::WriteTextFile(platform::ResolvePath(workfiles::SessionMarkerPath()), "Strovane session\r\n");
  }
  // A change that adds a line at y (the header's count following).
  workfiles::Change AddLine(float y) {
    const long n = session->Records() + 1;
    return session->Make({{1, HeaderOf(n)}, {n, LineAt(y)}}, n);
  }
  void Settle(std::vector<workfiles::Change> handed = {}) {
    settler.Tell(session->Index(), std::move(handed));
    settler.Finish();
    ASSERT_TRUE(settler.LastRoundHeld());
  }
  std::string Restored() const { return platform::ResolvePath(workfiles::RestoreStem() + ".drw"); }
  std::string StatePath() const { return platform::ResolvePath(workfiles::BaseStatePath(prefix)); }

  std::unique_ptr<testsupport::TempFolder> folder;
  std::string dir, prefix;
  std::unique_ptr<SessionMaker> session;
  workfiles::SessionSettler settler{""};
};

// A kill: every file written is in the system's cache. Wherever the settler
// had got to, the index's state comes back.
TEST_F(SessionRecovery, AfterAKillTheLastChangeThatEndedComesBackWithNothingLost) {
  const struct Case {
    const char* what;
    std::function<void(SessionRecovery&)> before;
  } cases[] = {
      {"the base settled to the last change", [](SessionRecovery& t) {
         t.AddLine(10);
         t.AddLine(20);
         t.Settle();
       }},
      {"the base settled to an earlier change", [](SessionRecovery& t) {
         t.AddLine(10);
         t.Settle();
         t.AddLine(20);
         t.AddLine(30);
       }},
      {"the base never settled", [](SessionRecovery& t) {
         t.AddLine(10);
         t.AddLine(20);
       }},
      {"undone after the base settled", [](SessionRecovery& t) {
         t.AddLine(10);
         t.AddLine(20);
         t.Settle();
         t.session->Undo();
       }},
      {"a new session whose base never settled", [](SessionRecovery& t) {
         t.AddLine(10);
         t.Settle();
         Bytes drawing = HeaderOf(3);
         for (float y : {50.0f, 60.0f}) {
           const Bytes line = LineAt(y);
           drawing.insert(drawing.end(), line.begin(), line.end());
         }
         t.session = std::make_unique<SessionMaker>(t.prefix, kLength, drawing, 2, 30, t.session->Index().Next);
         t.AddLine(70);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.before(*this);
    workfiles::NoteLastSession();
    EXPECT_TRUE(workfiles::RecoveryPending());
    EXPECT_FALSE(workfiles::RecoveryChangesLost());
    EXPECT_EQ(ReadBytes(Restored()), session->Work());
  }
}

// The base state says "moving 1 -> 3" and only the first span of the move
// is in the base: the move is finished before the way to the index's state
// (the last change, or back at the change the base was at) is taken.
TEST_F(SessionRecovery, AMoveOfTheBaseCutShortIsFinished) {
  for (int undone : {0, 2}) {
    SCOPED_TRACE(std::to_string(undone) + " undone after the move began");
    SetUp();
    AddLine(10);
    Settle();
    const workfiles::Change second = AddLine(20);
    AddLine(30);
    workfiles::BaseState state;
    ASSERT_EQ(workfiles::ReadBaseState(StatePath(), state), workfiles::BaseStateRead::Read);
    state.Moving = true;
    state.MovingTo = 3;
    ++state.Count;
    ASSERT_TRUE(workfiles::WriteBaseStateDurably(StatePath(), state));
    workfiles::ChangeSide first = second.After;
    first.Spans.resize(1);
    first.Spans[0] = second.After.Spans.back();  // the new line, the header not yet
    ASSERT_TRUE(workfiles::WriteSideToFile(session->BaseDrw().substr(0, session->BaseDrw().size() - 4), first,
                                           kLength));
    for (int i = 0; i < undone; ++i) session->Undo();
    session->SetBoot("another boot");  // and a power cut
    workfiles::NoteLastSession();
    EXPECT_TRUE(workfiles::RecoveryPending());
    EXPECT_FALSE(workfiles::RecoveryChangesLost());
    EXPECT_EQ(ReadBytes(Restored()), session->Work());
  }
}

// A power cut: a change file on the path to the index's state not whole on
// the disk stops the recovery at the newest whole state before it, and the
// loss is said.
TEST_F(SessionRecovery, AChangeFileTornOnThePathStopsAtTheNewestWholeStateAndSaysSo) {
  const struct Case {
    const char* what;
    std::uint64_t spoilt;  // its change file
    bool removed;          // else torn
    std::uint64_t offered;
  } cases[] = {
      {"the last change torn", 4, false, 3},
      {"the last change missing", 4, true, 3},
      {"a change before the last torn", 3, false, 2},
      {"the first change after the base missing", 2, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddLine(10);
    Settle();
    AddLine(20);
    AddLine(30);
    AddLine(40);
    session->SetBoot("another boot");
    const std::string file = workfiles::ChangeFilePath(prefix, c.spoilt);
    if (c.removed) {
      std::filesystem::remove(file);
    } else {
      Bytes bytes = ReadBytes(file);
      std::fill(bytes.begin() + static_cast<long>(bytes.size()) - 600, bytes.end(), 0);
      WriteBytes(file, bytes);
    }
    workfiles::NoteLastSession();
    EXPECT_TRUE(workfiles::RecoveryPending());
    EXPECT_TRUE(workfiles::RecoveryChangesLost());
    EXPECT_EQ(ReadBytes(Restored()), session->BytesAt(c.offered));
  }
}

// A start that found a drawing with changes lost is killed before the user
// answered, once the start had removed the last run's files: the next start
// offers the same drawing and says the loss again.
TEST_F(SessionRecovery, AStartKilledBeforeTheAnswerOffersTheSameDrawingAndSaysTheLossAgain) {
  for (const bool torn : {true, false}) {
    SCOPED_TRACE(torn ? "a change file torn" : "nothing lost");
    SetUp();
    AddLine(10);
    Settle();
    AddLine(20);
    AddLine(30);
    if (torn) {
      session->SetBoot("another boot");
      std::filesystem::remove(workfiles::ChangeFilePath(prefix, 3));
    }
    workfiles::NoteLastSession();
    ASSERT_TRUE(workfiles::RecoveryPending());
    ASSERT_EQ(workfiles::RecoveryChangesLost(), torn);
    const Bytes offered = ReadBytes(Restored());
    ASSERT_EQ(offered, session->BytesAt(torn ? 2 : 3));
    // The start removed the session's files; then the kill.
    for (const std::string& name : platform::ListFiles(dir + "Undo"))
      if (name != "Session.run" && name != "Restore.drw") std::filesystem::remove(dir + "Undo/" + name);
    workfiles::NoteLastSession();
    EXPECT_TRUE(workfiles::RecoveryPending());
    EXPECT_EQ(workfiles::RecoveryChangesLost(), torn);
    EXPECT_EQ(ReadBytes(Restored()), offered);
  }
}

TEST_F(SessionRecovery, AnIndexNotWholeAfterAPowerCutOffersTheBaseAndSaysSo) {
  AddLine(10);
  AddLine(20);
  Settle();
  AddLine(30);
  const std::string index = platform::ResolvePath(workfiles::SessionIndexPath(prefix));
  std::string text = testsupport::ReadWholeFile(index);
  testsupport::WriteTextFile(index, text.substr(0, text.size() / 2));
  workfiles::NoteLastSession();
  EXPECT_TRUE(workfiles::RecoveryPending());
  EXPECT_TRUE(workfiles::RecoveryChangesLost());
  EXPECT_EQ(ReadBytes(Restored()), session->BytesAt(2));
}

// A base state that does not hold (its checksum, or the count written last
// against the one the checksum holds) vouches for nothing: nothing is
// offered, and the start says the last changes could not be recovered.
TEST_F(SessionRecovery, ABaseStateThatDoesNotHoldIsRefusedAndSaid) {
  std::vector<testsupport::SpoiledState> cases = testsupport::SpoiledStates();
  cases.push_back({"zeros", [](std::string t) { return std::string(t.size(), '\0'); }});
  for (const testsupport::SpoiledState& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddLine(10);
    Settle();
    AddLine(20);
    const std::string text = testsupport::ReadWholeFile(StatePath());
    workfiles::BaseState parsed;
    ASSERT_TRUE(workfiles::ParseBaseState(text, parsed));
    testsupport::WriteTextFile(StatePath(), c.spoil(text));
    workfiles::NoteLastSession();
    EXPECT_FALSE(workfiles::RecoveryPending());
    EXPECT_TRUE(workfiles::RecoveryChangesLost());
    EXPECT_FALSE(platform::FileExists(Restored()));
  }
}

TEST_F(SessionRecovery, NoSessionFilesOfferNothingAndSayNothing) {
  std::filesystem::remove(platform::ResolvePath(workfiles::SessionIndexPath(prefix)));
  workfiles::NoteLastSession();
  EXPECT_FALSE(workfiles::RecoveryPending());
  EXPECT_FALSE(workfiles::RecoveryChangesLost());
}

}  // namespace

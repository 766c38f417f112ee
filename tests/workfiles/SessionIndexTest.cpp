// The index of an editing session and the state of its base: what is
// written is read back as it was, and a text that is not whole as the
// program writes it is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "FailKthWrite.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/SessionIndex.h"

namespace {

workfiles::SessionIndex SampleIndex() {
  workfiles::SessionIndex index;
  index.Session = 4;
  index.Base = workfiles::BaseFileName(4);
  index.Began = 2;
  index.Current = 17;
  index.Floor = 3;
  index.Next = 21;
  index.Undo = {5, 9, 17};
  index.Redo = {20, 18};
  index.Count = 33;
  index.Boot = "boot-of-the-test";
  // The drawing's name, with the letters its line writes escaped.
  index.Named = {"PART 50%\nA\r", "C:\\Jobs\\M\\Other 1\\PART 50%\nA\r", "Other 1"};
  return index;
}

workfiles::BaseState SampleState(bool moving) {
  workfiles::BaseState state;
  state.Session = 4;
  state.Base = workfiles::BaseFileName(4);
  state.At = 9;
  state.Moving = moving;
  state.MovingTo = moving ? 17 : 0;
  state.Count = 12;
  return state;
}

// Every way a text can be short of whole: cut at every length, any byte
// changed.
template <typename Parse>
void ExpectRefusedWhenNotWhole(const std::string& good, Parse parse) {
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE("cut short at " + std::to_string(length));
    EXPECT_FALSE(parse(good.substr(0, length)));
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE("byte changed at " + std::to_string(at) + " in \"" + good + "\"");
    std::string spoilt = good;
    spoilt[at] = spoilt[at] == '7' ? '8' : '7';
    EXPECT_FALSE(parse(spoilt));
  }
}

TEST(SessionIndex, WhatIsWrittenIsReadBackAsItWas) {
  testsupport::TempFolder folder;
  const std::string path = workfiles::SessionIndexPath(folder.file("Undraw"));
  EXPECT_EQ(path, folder.file("UndrawIndex.txt"));
  ASSERT_TRUE(workfiles::WriteSessionIndex(path, SampleIndex()));
  workfiles::SessionIndex read;
  ASSERT_TRUE(workfiles::ReadSessionIndex(path, read));
  EXPECT_EQ(read, SampleIndex());
  // Empty stacks, and the boot of this run when none is given.
  workfiles::SessionIndex fresh;
  fresh.Session = 1;
  fresh.Base = workfiles::BaseFileName(1);
  ASSERT_TRUE(workfiles::ParseSessionIndex(workfiles::FormatSessionIndex(fresh), read));
  EXPECT_TRUE(read.Undo.empty() && read.Redo.empty());
  EXPECT_EQ(read.Boot, workfiles::CurrentBoot());
  read.Boot.clear();
  EXPECT_EQ(read, fresh);
}

TEST(SessionIndex, AnIndexAnEarlierBuildWroteWithoutItsBeganLineIsReadAsBegunAtZero) {
  workfiles::SessionIndex written = SampleIndex();
  written.Began = 0;
  const std::string now = workfiles::FormatSessionIndex(written);
  // The same index as the earlier build wrote it: no "began" line, closed
  // over what it holds.
  std::string body = now.substr(0, now.find("count "));
  body.erase(body.find("began 0\n"), 8);
  body += "count 33\n";
  char check[20];
  std::snprintf(check, sizeof check, "%016llx",
                static_cast<unsigned long long>(workfiles::Fnv1a64(body.data(), body.size())));
  const std::string earlier = body + "check " + check + "\ncount 33\n";
  workfiles::SessionIndex read;
  ASSERT_TRUE(workfiles::ParseSessionIndex(earlier, read));
  EXPECT_EQ(workfiles::FormatSessionIndex(read), now);
  ExpectRefusedWhenNotWhole(earlier, [](const std::string& text) {
    workfiles::SessionIndex ignored;
    return workfiles::ParseSessionIndex(text, ignored);
  });
}

TEST(SessionIndex, AnIndexNotWholeIsRefused) {
  const std::string good = workfiles::FormatSessionIndex(SampleIndex());
  workfiles::SessionIndex read;
  ExpectRefusedWhenNotWhole(good, [&](const std::string& t) { return workfiles::ParseSessionIndex(t, read); });
  const struct Case {
    const char* what;
    std::function<void(workfiles::SessionIndex&)> spoil;
  } cases[] = {
      {"a change at or past the next number", [](workfiles::SessionIndex& i) { i.Redo.push_back(21); }},
      {"the current state past the next number", [](workfiles::SessionIndex& i) { i.Current = 30; }},
      {"a base begun at the next number", [](workfiles::SessionIndex& i) { i.Began = 21; }},
      {"a base in another folder", [](workfiles::SessionIndex& i) { i.Base = "../Restore-4.drw"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfiles::SessionIndex spoilt = SampleIndex();
    c.spoil(spoilt);
    EXPECT_FALSE(workfiles::ParseSessionIndex(workfiles::FormatSessionIndex(spoilt), read));
  }
  // The count written last differing from the one the checksum holds.
  const std::string last = "count 33\n";
  ASSERT_EQ(good.substr(good.size() - last.size()), last);
  EXPECT_FALSE(workfiles::ParseSessionIndex(good.substr(0, good.size() - last.size()) + "count 34\n", read));
  EXPECT_EQ(read, workfiles::SessionIndex{});
}

TEST(SessionIndex, ABaseStateNotWholeIsRefused) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving" : "at");
    const std::string good = workfiles::FormatBaseState(SampleState(moving));
    workfiles::BaseState read;
    ASSERT_TRUE(workfiles::ParseBaseState(good, read));
    EXPECT_EQ(read, SampleState(moving));
    ExpectRefusedWhenNotWhole(good, [&](const std::string& t) {
      workfiles::BaseState r;
      return workfiles::ParseBaseState(t, r);
    });
    const std::string last = "count 12\n";
    EXPECT_FALSE(workfiles::ParseBaseState(good.substr(0, good.size() - last.size()) + "count 13\n", read));
  }
}

TEST(SessionIndex, ABaseStateIsReadMissingOrRefused) {
  testsupport::TempFolder folder;
  const std::string path = workfiles::BaseStatePath(folder.file("Undraw"));
  EXPECT_EQ(platform::ResolvePath(path), folder.file("RestoreState.txt"));
  workfiles::BaseState read;
  EXPECT_EQ(workfiles::ReadBaseState(path, read), workfiles::BaseStateRead::Missing);
  ASSERT_TRUE(workfiles::WriteBaseStateDurably(path, SampleState(true)));
  EXPECT_EQ(workfiles::ReadBaseState(path, read), workfiles::BaseStateRead::Read);
  EXPECT_EQ(read, SampleState(true));
  testsupport::WriteTextFile(platform::ResolvePath(path), workfiles::FormatBaseState(SampleState(false)).substr(1));
  EXPECT_EQ(workfiles::ReadBaseState(path, read), workfiles::BaseStateRead::Refused);
}

TEST(SessionIndex, TheBaseStateIsWrittenDurablyAndTheIndexWithoutSync) {
  testsupport::TempFolder folder;
  const std::string state = platform::ResolvePath(workfiles::BaseStatePath(folder.file("Undraw")));
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    ASSERT_TRUE(workfiles::WriteBaseStateDurably(state, SampleState(false)));
    steps = platform::WritesMade();
  }
  // Written under an aside name of this run's (never a fixed one another
  // writer could share), synced, renamed in, the folder synced.
  ASSERT_FALSE(steps.empty());
  const std::string aside = steps[0].substr(std::string("write ").size());
  EXPECT_TRUE(platform::IsSetAsideName(std::filesystem::path(aside).filename().string())) << aside;
  EXPECT_EQ(std::filesystem::path(aside).parent_path(), std::filesystem::path(state).parent_path());
  const std::vector<std::string> durable = {"write " + aside, "sync " + aside, "rename " + aside + " -> " + state,
                                            "sync folder " + folder.path().string()};
  EXPECT_EQ(steps, durable);
  {
    testsupport::CountWrites count;
    ASSERT_TRUE(workfiles::WriteSessionIndex(folder.file("UndrawIndex.txt"), SampleIndex()));
    steps = platform::WritesMade();
  }
  for (const std::string& step : steps) EXPECT_NE(step.rfind("sync", 0), 0u) << step;
  EXPECT_EQ(steps.size(), 2u);  // a write under an aside name, its rename
}

// The base state is written under a name of its own: a file another writer
// left or is writing beside it under the state's name and a suffix is
// neither emptied, taken nor removed, and the state read after is whole.
TEST(SessionIndex, TheBaseStateTakesNoNameAnotherWriterHolds) {
  testsupport::TempFolder folder;
  const std::string state = platform::ResolvePath(workfiles::BaseStatePath(folder.file("Undraw")));
  testsupport::WriteTextFile(state + ".~new", "another writer's");
  ASSERT_TRUE(workfiles::WriteBaseStateDurably(state, SampleState(false)));
  ASSERT_TRUE(workfiles::WriteBaseStateDurably(state, SampleState(true)));
  EXPECT_EQ(testsupport::ReadWholeFile(state + ".~new"), "another writer's");
  workfiles::BaseState read;
  EXPECT_EQ(workfiles::ReadBaseState(state, read), workfiles::BaseStateRead::Read);
  EXPECT_EQ(read, SampleState(true));
  platform::WaitForReplacedFilesFreed();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"RestoreState.txt", "RestoreState.txt.~new"}));
}

}  // namespace

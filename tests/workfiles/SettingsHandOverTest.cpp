/*
 * Runs the settings hand-over against a shell script that plays the settings program. Request and
 * answer share one file, Settings.cfg in the program folder: the calls under test write it, the
 * script overwrites it, and the calls read it back. A test sets the reply with Answer before the
 * call and reads what was asked with Request after it, while WriteProgram swaps in a script that
 * is slow, broken or silent. Messages and beeps are caught by the scripted dialogs, so a test can
 * count them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SettingsHandOver.h"

using testsupport::ReadWholeFile;
using testsupport::WriteTextFile;
namespace fs = std::filesystem;

namespace {

// A program folder with a fake settings program: it keeps the request it
// finds in "request.txt" and answers with the content of "answer.txt".
class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.SettingsProgram = "ToolSet";
    Material.MaterialTitle = "Mild Steel";
    // The request is copied out first because the second cp overwrites it. The names are relative,
    // so the script counts on being started in the program folder.
    WriteProgram("#!/bin/sh\ncp Settings.cfg request.txt\ncp answer.txt Settings.cfg\n");
  }
  void WriteProgram(const std::string& script) {
    const fs::path program = s.folder.path() / "ToolSet";
    WriteTextFile(program, script);
    // The owner's execute right is needed, or the script could not be started.
    fs::permissions(program, fs::perms::owner_all);
  }
  void Answer(const std::string& text) { WriteTextFile(s.folder.path() / "answer.txt", text); }
  std::string Request() { return ReadWholeFile(s.folder.path() / "request.txt"); }
  bool HandOverFileLeft() { return platform::FileExists(s.File("Settings.cfg")); }

  worktest::WorkSession s;
  platform::ScriptedDialogs dialogs;
};

TEST_F(HandOver, RunToolSettingsWritesTheRequestAndReturnsTheAnswer) {
  // The third line carries the number, and its blanks are dropped: " 7 " comes back as 7.
  Answer("6\r\nMild Steel\r\n 7 \r\n******\r\n");
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 0, 0, nullptr), 7);
  // A settings number below 1 is asked as 1.
  EXPECT_EQ(Request(), " 5 \r\nMild Steel\r\n 1 \r\n******\r\n");
  EXPECT_FALSE(HandOverFileLeft());
  EXPECT_TRUE(dialogs.messages.empty());
}

// The number asked is 4, so a result of 1 shows that a low answer is raised to 1 and not replaced
// by the number asked.
TEST_F(HandOver, AnAnsweredNumberBelowOneGivesOne) {
  for (const char* number : {" 0 ", "-3"}) {
    Answer(std::string("8\r\nMild Steel\r\n") + number + "\r\n******\r\n");
    EXPECT_EQ(RunToolSettings(kProfileSettingsRequest, 4, 0, nullptr), 1) << number;
    EXPECT_EQ(Request(), " 8 \r\nMild Steel\r\n 4 \r\n******\r\n");
  }
}

TEST_F(HandOver, TheCallingWindowIsDisabledOnlyDuringTheWait) {
  WriteProgram("#!/bin/sh\ncp answer.txt Settings.cfg\n");
  Answer("6\r\nx\r\n 3 \r\n******\r\n");
  platform::Form form("PtnTol");
  auto* button = &form.Add<platform::CommandButton>("SettingsButton");
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 2, -1, button), 3);
  EXPECT_TRUE(form.Enabled());
  EXPECT_TRUE(button->Enabled());
}

TEST_F(HandOver, ARequestMadeDuringTheWaitIsRefused) {
  // The program takes a while; meanwhile window events run, and a timer
  // asks for settings again.
  WriteProgram("#!/bin/sh\necho run >> runs.txt\nsleep 0.5\ncp answer.txt Settings.cfg\n");
  Answer("6\r\nx\r\n 4 \r\n******\r\n");
  platform::Form form("PtnTol");
  auto& timer = form.Add<platform::Timer>("Wait");
  std::vector<std::int32_t> inner;
  timer.Tick = [&] {
    // Switched off before the inner call, so a further tick during the wait cannot add a second
    // entry or beep.
    timer.SetEnabled(false);
    inner.push_back(RunToolSettings(kPunchSettingsRequest, 9, 0, nullptr));
  };
  // 100 ms falls well inside the script's half second, so the tick comes while the outer call
  // still waits.
  timer.SetInterval(100);
  timer.SetEnabled(true);
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 2, 0, nullptr), 4);
  // The refused call hands back its own number, 9, while the outer one still gets the answered 4.
  EXPECT_EQ(inner, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(ReadWholeFile(s.folder.path() / "runs.txt"), "run\n");
  EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(HandOver, AMissingProgramWarnsAndKeepsTheNumber) {
  Machine.SettingsProgram = "NoSuchProgram";
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 6, 0, nullptr), 6);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Settings are Unavailable !"}));
  EXPECT_EQ(dialogs.messages.at(0).title, "Strovane");
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(GetSettingsName(11, 6, ""), "");
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the name lookup says nothing
}

// A name with a folder part gives an empty path; "toolset" finds the ToolSet file that SetUp
// wrote.
TEST_F(HandOver, AProgramNameIsABareNameInTheProgramFolder) {
  Machine.SettingsProgram = "../ToolSet";
  EXPECT_EQ(workfiles::SettingsProgramPath(), "");
  Machine.SettingsProgram = "toolset";  // looked up without regard to case
  EXPECT_NE(workfiles::SettingsProgramPath(), "");
}

// Here the file is found and executable, but its interpreter is missing, so it is the start itself
// that fails; no request may stay behind.
TEST_F(HandOver, AProgramThatCannotStartWarnsAndKeepsTheNumber) {
  WriteProgram("#!/no/such/interpreter\n");
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 9, 0, nullptr), 9);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Settings are Unavailable !"}));
  EXPECT_FALSE(HandOverFileLeft());
}

TEST_F(HandOver, GetSettingsNameRequestCodeFollowsTheKind) {
  struct Case {
    std::int16_t kind;
    const char* code;
  } cases[] = {{11, "23"}, {1, "21"}, {9, "21"}, {10, "23"}, {0, "20"}, {100, "20"}};
  // The answer names kind 11 whatever kind is asked, and "Fast" is still accepted.
  Answer("25\r\nx\r\n 11 \r\n 2 \r\nFast\r\n******\r\n");
  for (const auto& c : cases) {
    EXPECT_EQ(GetSettingsName(c.kind, 2, "  Alu  "), "Fast");
    EXPECT_EQ(Request(), std::string(c.code) + "\r\nAlu\r\n " + std::to_string(c.kind) + " \r\n 2 \r\n\r\n******\r\n")
        << c.kind;
  }
  GetSettingsName(1, 0, "");  // empty material: the current title; number 0 asked as 1
  EXPECT_EQ(Request(), "21\r\nMild Steel\r\n 1 \r\n 1 \r\n\r\n******\r\n");
  EXPECT_FALSE(HandOverFileLeft());
}

// The number asked is 4 throughout, so "Default" follows the number in the answer: a 1 there gives
// it, with a blank name or none. The fifth line is taken as the name, even when it is the closing
// stars, and a first line of 24 instead of 25 gives no name.
TEST_F(HandOver, GetSettingsNameAnswers) {
  struct Case {
    const char* answer;
    const char* name;
  } cases[] = {
      {"25\r\nx\r\n 11 \r\n 1 \r\n\r\n******\r\n", "Default"},
      {"25\r\nx\r\n 11 \r\n 4 \r\n\r\n******\r\n", ""},
      {"25\r\nx\r\n 11 \r\n 4 \r\n******\r\n", "******"},
      {"25\r\nx\r\n 11 \r\n 1 \r\n******\r\n", "Default"},
      {"25\r\nx\r\n 11 \r\n 4 \r\n  Slow Nibble  \r\n******\r\n", "Slow Nibble"},
      {"24\r\nx\r\n 11 \r\n 4 \r\nSlow\r\n******\r\n", ""},
  };
  for (const auto& c : cases) {
    Answer(c.answer);
    EXPECT_EQ(GetSettingsName(11, 4, ""), c.name) << c.answer;
  }
}

TEST_F(HandOver, AProgramThatLeavesNoAnswerKeepsTheNumber) {
  WriteProgram("#!/bin/sh\nrm -f Settings.cfg\n");
  EXPECT_EQ(RunToolSettings(kPunchSettingsRequest, 5, 0, nullptr), 5);
  EXPECT_EQ(GetSettingsName(11, 5, ""), "");
}

}  // namespace

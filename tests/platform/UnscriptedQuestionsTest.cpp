// Scripted dialogs that must not let a test wait: a question no answer was
// queued for is reported and answered as Esc would, so that the command
// asking it gives up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

namespace {

using namespace platform;

TEST(UnscriptedQuestions, EscapeAnswers) {
  struct Case {
    int style;
    int answer;
    bool question;
  };
  const Case cases[] = {
      {MsgOkOnly | MsgWarning, AnswerOk, false},
      {MsgOkCancel, AnswerCancel, true},
      {MsgYesNoCancel | MsgDefaultButton1, AnswerCancel, true},
      {MsgYesNo | MsgQuestion, AnswerNo, true},
      {MsgYesNo | MsgDefaultButton2, AnswerNo, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeAnswer(c.style), c.answer) << c.style;
    EXPECT_EQ(AsksQuestion(c.style), c.question) << c.style;
  }
}

TEST(UnscriptedQuestions, AreReportedAndAnsweredAsEscWould) {
  ScriptedDialogs dialogs;
  std::vector<std::string> reported;
  dialogs.unscripted = [&reported](const ScriptedDialogs::Message& m) { reported.push_back(m.text); };
  // A box with Ok alone asks nothing: it needs no script.
  EXPECT_EQ(MsgBox("Invalid Move !", MsgOkOnly | MsgWarning), AnswerOk);
  // A queued answer is taken as it stands.
  dialogs.answers.push_back(AnswerYes);
  EXPECT_EQ(MsgBox("Overwrite ?", MsgYesNo), AnswerYes);
  EXPECT_TRUE(reported.empty());
  // Questions with nothing queued: reported, and their default (Yes, Ok)
  // is not what they get.
  EXPECT_EQ(MsgBox("Save Drawing Before Exiting ?", MsgYesNoCancel | MsgDefaultButton1), AnswerCancel);
  EXPECT_EQ(MsgBox("Delete ?", MsgYesNo | MsgDefaultButton1), AnswerNo);
  EXPECT_EQ(MsgBox("Go on ?", MsgOkCancel), AnswerCancel);
  EXPECT_EQ(reported, (std::vector<std::string>{"Save Drawing Before Exiting ?", "Delete ?", "Go on ?"}));
  EXPECT_EQ(dialogs.messages.size(), 5u);
}

TEST(UnscriptedQuestions, WithoutAReportTheDefaultAnswerStands) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(MsgBox("Save Drawing Before Exiting ?", MsgYesNoCancel | MsgDefaultButton1), AnswerYes);
  EXPECT_EQ(MsgBox("Delete ?", MsgYesNo | MsgDefaultButton2), AnswerNo);
}

}  // namespace

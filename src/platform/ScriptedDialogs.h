#pragma once
// UserDialogs for tests: records what the program shows and answers from
// queues that the test fills. With an empty queue a message box gets its
// default button's answer and the other dialogs are cancelled. Installs
// itself while it lives:
//
//   platform::ScriptedDialogs dialogs;
//   dialogs.answers.push_back(platform::AnswerNo);
//   ...
//   EXPECT_EQ(dialogs.messages.at(0).text, "Invalid Move !");
//
// A fixture that wants every question scripted sets `unscripted` (for
// instance to ADD_FAILURE): a question that finds no answer queued is then
// reported there and answered as Esc would (Cancel, else No), so that the
// command gives up instead of going on to a window that nobody closes.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

// The answer that Esc gives a box of the style: Cancel where it has one,
// else its last button (No of Yes / No, Ok of a box with Ok alone).
int EscapeAnswer(int style);
// True when the box offers more than one answer: a question.
bool AsksQuestion(int style);

class ScriptedDialogs : public UserDialogs {
 public:
  ScriptedDialogs();  // installs itself
  ~ScriptedDialogs() override;  // restores the dialogs installed before

  struct Message {
    std::string text;
    int style = 0;
    std::string title;
  };
  std::vector<Message> messages;  // every message box shown, in order
  int beeps = 0;

  std::deque<int> answers;          // message box answers (AnswerYes ...)
  std::deque<std::string> paths;    // file dialog answers; "" cancels
  std::deque<long> colours;         // colour answers; -1 cancels
  std::deque<PrinterChoice> printers;  // printer set-up answers
  std::deque<std::string> texts;    // input box answers
  std::vector<FileDialogRequest> fileRequests;  // every file dialog asked

  // Told of each question (a box of more than one button) shown with no
  // answer queued; empty, such a question gets its default answer.
  std::function<void(const Message&)> unscripted;

  // The texts of all message boxes shown, in order.
  std::vector<std::string> Texts() const;

  int MessageBox(const std::string& text, int style, const std::string& title) override;
  void Beep() override;
  bool OpenFile(const FileDialogRequest& request, std::string& path) override;
  bool SaveFile(const FileDialogRequest& request, std::string& path) override;
  bool ChooseColour(long& colour) override;
  bool PrinterSetup(PrinterChoice& choice) override;
  bool InputText(const std::string& prompt, const std::string& title, std::string& text) override;

 private:
  UserDialogs* previous_ = nullptr;
};

}  // namespace platform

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

#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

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

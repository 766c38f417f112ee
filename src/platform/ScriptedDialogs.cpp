// Scripted answers for tests: see ScriptedDialogs.h.

#include "platform/ScriptedDialogs.h"

namespace platform {

// Dialog calls take their answer from the front of a queue and remove it, so a test queues answers
// in the order the program asks. Message boxes and file requests are recorded before the queue is
// looked at, so unanswered ones show up too.
int EscapeAnswer(int style) {
  switch (style & MsgButtonsMask) {
    case MsgOkCancel:
    case MsgYesNoCancel: return AnswerCancel;
    case MsgYesNo: return AnswerNo;
    default: return AnswerOk;
  }
}

bool AsksQuestion(int style) {
  const int buttons = style & MsgButtonsMask;
  return buttons == MsgOkCancel || buttons == MsgYesNoCancel || buttons == MsgYesNo;
}

// Nested instances must end in reverse order, since each puts back the one it replaced.
ScriptedDialogs::ScriptedDialogs() { previous_ = SetUserDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { SetUserDialogs(previous_); }

std::vector<std::string> ScriptedDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

// A box with Ok alone also uses up a queued answer, and the answer is not checked against the
// buttons in `style`.
int ScriptedDialogs::MessageBox(const std::string& text, int style, const std::string& title) {
  messages.push_back({text, style, title});
  if (answers.empty()) {
    if (!unscripted || !AsksQuestion(style)) return DefaultAnswer(style);
    unscripted(messages.back());
    return EscapeAnswer(style);
  }
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedDialogs::Beep() { ++beeps; }

bool ScriptedDialogs::OpenFile(const FileDialogRequest& request, std::string& path) {
  fileRequests.push_back(request);
  if (paths.empty()) return false;
  const std::string answer = paths.front();
  paths.pop_front();
  // The empty entry is already used up here; `path` keeps its old value.
  if (answer.empty()) return false;
  path = answer;
  return true;
}

// Shares `paths` and `fileRequests` with OpenFile, so mixed calls draw on one sequence.
bool ScriptedDialogs::SaveFile(const FileDialogRequest& request, std::string& path) {
  return OpenFile(request, path);
}

bool ScriptedDialogs::ChooseColour(long& colour) {
  if (colours.empty()) return false;
  const long answer = colours.front();
  colours.pop_front();
  // Any negative value cancels; 0 is a valid colour.
  if (answer < 0) return false;
  colour = answer;
  return true;
}

bool ScriptedDialogs::PrinterSetup(PrinterChoice& choice) {
  if (printers.empty()) return false;
  choice = printers.front();
  printers.pop_front();
  return true;
}

// Unlike in OpenFile, a queued empty string counts as an accepted answer.
bool ScriptedDialogs::InputText(const std::string&, const std::string&, std::string& text) {
  if (texts.empty()) return false;
  text = texts.front();
  texts.pop_front();
  return true;
}

}  // namespace platform

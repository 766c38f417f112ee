#pragma once
// Message boxes, the beep and the standard dialogs (file open and save,
// colour, printer set-up), all through one seam: the program calls the free
// functions below, which ask the installed UserDialogs. By default those
// are Qt's dialogs; tests install ScriptedDialogs (platform/ScriptedDialogs.h)
// so that no test waits on a person.

#include <string>
#include <vector>

namespace platform {

// Message box style: one button set + one icon + one default button.
constexpr int MsgOkOnly = 0;
constexpr int MsgOkCancel = 1;
constexpr int MsgYesNoCancel = 3;
constexpr int MsgYesNo = 4;
constexpr int MsgCritical = 16;
constexpr int MsgQuestion = 32;
constexpr int MsgWarning = 48;  // the exclamation mark
constexpr int MsgInformation = 64;
constexpr int MsgDefaultButton1 = 0;
constexpr int MsgDefaultButton2 = 256;
constexpr int MsgDefaultButton3 = 512;

constexpr int MsgButtonsMask = 7;
constexpr int MsgIconMask = 112;
constexpr int MsgDefaultMask = 768;

// Answers.
constexpr int AnswerOk = 1;
constexpr int AnswerCancel = 2;
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;

// The answer that the default button of `style` gives (Esc aside).
int DefaultAnswer(int style);

// A file dialog's question. Filters are "Drawings (*.drw)" style entries.
struct FileDialogRequest {
  std::string title;
  std::string folder;    // where it opens
  std::string fileName;  // proposed name
  std::vector<std::string> filters;
};

// The printer set-up: the printer's name (empty: the default printer, or
// PDF output where no printer is set up), the orientation, and a PDF file
// when the output is a file.
constexpr int OrientationPortrait = 1;
constexpr int OrientationLandscape = 2;
struct PrinterChoice {
  std::string printerName;
  int orientation = OrientationPortrait;
  std::string outputFile;
  int copies = 1;
};

// The seam. Each call returns when the person (or the script) has answered.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  virtual int MessageBox(const std::string& text, int style, const std::string& title) = 0;
  virtual void Beep() = 0;
  // True with the path chosen; false when cancelled.
  virtual bool OpenFile(const FileDialogRequest& request, std::string& path) = 0;
  virtual bool SaveFile(const FileDialogRequest& request, std::string& path) = 0;
  // Colours as red + 256 * green + 65536 * blue; `colour` holds the start
  // colour and receives the choice. False when cancelled.
  virtual bool ChooseColour(long& colour) = 0;
  // `choice` holds the current set-up and receives the new one.
  virtual bool PrinterSetup(PrinterChoice& choice) = 0;
  // A one-line text; `text` holds the proposal and receives the answer.
  virtual bool InputText(const std::string& prompt, const std::string& title, std::string& text) = 0;
};

// Installs `dialogs` (not owned; nullptr restores Qt's dialogs) and returns
// the one installed before.
UserDialogs* SetUserDialogs(UserDialogs* dialogs);
UserDialogs& CurrentDialogs();

// Shows a message box (title "Strovane" unless given) and returns the answer.
int MsgBox(const std::string& text, int style = MsgOkOnly, const std::string& title = "Strovane");
void Beep();
bool ShowOpenDialog(const FileDialogRequest& request, std::string& path);
bool ShowSaveDialog(const FileDialogRequest& request, std::string& path);
bool ShowColourDialog(long& colour);
bool ShowPrinterSetup(PrinterChoice& choice);
bool InputBox(const std::string& prompt, std::string& text, const std::string& title = "Strovane");

}  // namespace platform

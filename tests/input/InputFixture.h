#pragma once
// The input dialogs driven headless: a canvas session (main work file with
// its header, the window links recorded), the tooling work file with a
// header of its own, message boxes and beeps scripted, and helpers that
// type into the dialogs' boxes as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace inputtest {

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    Command.InputFormLeft = -999.0f;
    Command.InputFormTop = -999.0f;
    MainSession.InputMode = 1;
    ToolingSession.InputMode = 1;
    // The tooling drawing: its own header (sheet 600 x 300, 2 mm thick).
    core::EntityRecord header = canvastest::Header(600.0f, 300.0f);
    header.Params[3] = 2.0f;
    ToolingSession.RecordCount = 1;
    ToolingSession.StoredRecordCount = 1;
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
  }

  // Opens a dialog of a window; its form.
  platform::Form& Open(InputFrame& dialog) {
    dialog.Open();
    return dialog.Form();
  }
  static platform::TextBox& Box(platform::Form& form, int index) {
    return *form.Get<platform::TextBox>("InptBox", index);
  }
  static platform::CheckBox& Inc(platform::Form& form, int index) {
    return *form.Get<platform::CheckBox>("IncCheck", index);
  }
  // Replaces a box's text by typing: the focus selects the whole text.
  static void Type(platform::TextBox& box, const std::string& text) {
    box.SetFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
  }
  static void Type(platform::Form& form, int index, const std::string& text) { Type(Box(form, index), text); }
  static void PressOk(platform::Form& form) { form.Get<platform::CommandButton>("InptOk")->Press(); }
  static void Option(platform::Form& form, const std::string& name, int index) {
    form.Get<platform::OptionButton>(name, index)->SetValue(true);
  }

  static core::EntityRecord MainRecord(std::int32_t n) { return testsupport::MainRecord(n); }
  static core::EntityRecord ToolingRecord(std::int32_t n) {
    core::EntityRecord r;
    core::ClearEntity(r);
    ReadToolingRecord(n, r);
    return r;
  }
  // The records after the header of the window `s` draws in, as read back.
  static std::vector<core::EntityRecord> Records(EditSession& s) {
    std::vector<core::EntityRecord> out;
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      core::EntityRecord r;
      core::ClearEntity(r);
      ReadWindowRecord(s.Window, n, r);
      out.push_back(r);
    }
    return out;
  }
  // The main work file's records after its header, byte for byte.
  static std::string MainRecordBytes() {
    return testsupport::ReadWholeFile(WorkFiles.Main.Path()).substr(core::kEntityRecordSize);
  }
  // Presses Ok of `form` on a disk with room for `slack` bytes past the main
  // work file's size (less than nothing: short of it): the one text the Ok
  // shows is "Disk Error !".
  void PressOkOnAFullDisk(platform::Form& form, long long slack) {
    const std::size_t shown = dialogs.Texts().size();
    {
      testsupport::FileSizeLimit full(platform::FileSize(WorkFiles.Main.Path()) + slack);
      PressOk(form);
    }
    const std::vector<std::string> texts = dialogs.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(shown), texts.end()),
              std::vector<std::string>{"Disk Error !"});
  }
  // Presses Ok of `form` on a disk with no room for the change's undo step:
  // the one text the Ok shows is "Disk Error !".
  void PressOkWithNoRoomForTheUndoStep(platform::Form& form) {
    const std::size_t shown = dialogs.Texts().size();
    {
      testsupport::NoRoomForTheChange full;
      PressOk(form);
      EXPECT_TRUE(full.Reached());
    }
    const std::vector<std::string> texts = dialogs.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(shown), texts.end()),
              std::vector<std::string>{"Disk Error !"});
  }
  // A checkpoint was taken: a change is open, or one stands to be undone.
  static bool MainCheckpointTaken() {
    return workfiles::SessionFilesOf(MainSession).CanUndo() || workfiles::ChangeOpen(MainSession);
  }
  static bool ToolingCheckpointTaken() {
    return workfiles::SessionFilesOf(ToolingSession).CanUndo() || workfiles::ChangeOpen(ToolingSession);
  }
  // The main drawing's change ended and stood (its change kept, the
  // restore copy following it).
  static bool RestoreCopyWritten() { return workfiles::SessionFilesOf(MainSession).CanUndo(); }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

}  // namespace inputtest

#pragma once
// The sheet and machine dialogs driven headless: a canvas session (main work
// file with its header, the window links recorded), the tooling work file
// with a header of its own, a machine with limits, clamps and a reposition
// margin, message boxes scripted, and helpers that type into the boxes as a
// user would and run a modal dialog's steps once it is up.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "CanvasSession.h"
#include "Session.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "ModalSteps.h"

namespace machinetest {

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() {
    Command.InputFormLeft = -999.0f;
    Command.InputFormTop = -999.0f;
    MainSession.InputMode = 1;
    ToolingSession.InputMode = 1;
    Machine.MaxSheetX = 3000.0f;
    Machine.MaxSheetY = 1500.0f;
    Machine.LimitMinX = 0.0f;
    Machine.LimitMaxX = 2500.0f;
    Machine.LimitMinY = 0.0f;
    Machine.LimitMaxY = 1250.0f;
    Machine.MinRepositionY = 50.0f;
    Machine.RepositionMargin = 100.0f;
    Machine.ClampCount = 2;
    Machine.ClampRanges[1] = {0.0f, 100.0f, 1000.0f};
    Machine.ClampRanges[2] = {0.0f, 1100.0f, 2500.0f};
    Drawing.SheetX = 3000.0f;
    Drawing.SheetY = 1500.0f;
    core::EntityRecord main = session.Record(1);
    main.Params[1] = 3000.0f;
    main.Params[2] = 1500.0f;
    session.Put(1, main);
    // The tooling drawing: its own header (sheet 600 x 300, 2 mm thick).
    core::EntityRecord header = canvastest::Header(600.0f, 300.0f);
    header.Params[3] = 2.0f;
    header.RecordCount = 1;
    ToolingSession.RecordCount = 1;
    ToolingSession.StoredRecordCount = 1;
    // The per-machine settings a dialog writes (the lead dialog's leads) go
    // to the session's folder, not to the folder the tests run in.
    Machine.MachineFilePrefix = session.Dir() + "Demo.";
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
  }

  template <class T>
  static T& Get(platform::Form& form, const std::string& name, int index = -1) {
    T* control = form.Get<T>(name, index);
    if (control == nullptr) throw std::runtime_error("no control " + name);
    return *control;
  }
  static platform::TextBox& Box(platform::Form& form, int index) {
    return Get<platform::TextBox>(form, "InptBox", index);
  }
  // Replaces a box's text by typing: the focus selects the whole text.
  static void Type(platform::TextBox& box, const std::string& text) {
    box.SetFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
  }
  static void Type(platform::Form& form, int index, const std::string& text) { Type(Box(form, index), text); }
  static void Press(platform::Form& form, const std::string& button) {
    Get<platform::CommandButton>(form, button).Press();
  }

  // Runs `step` once the modal dialog is up; a dialog that a failed step
  // leaves open is closed after a while, so the test ends.
  static void WhenShown(platform::Form& form, std::function<void()> step) {
    testsupport::WhenShown(form, std::move(step));
  }

  core::EntityRecord Header() const { return session.Record(1); }
  void PutHeader(const core::EntityRecord& header) { session.Put(1, header); }
  static core::EntityRecord ToolingRecord(std::int32_t n) {
    core::EntityRecord r;
    core::ClearEntity(r);
    ReadToolingRecord(n, r);
    return r;
  }
  static std::int32_t AddTooling(const core::EntityRecord& record) {
    ToolingSession.RecordCount++;
    ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
    WriteToolingRecord(ToolingSession.RecordCount, record);
    core::EntityRecord header = ToolingRecord(1);
    header.RecordCount = ToolingSession.RecordCount;
    WriteToolingRecord(1, header);
    return ToolingSession.RecordCount;
  }
  static bool MainCheckpointTaken() { return workfiles::SessionFilesOf(MainSession).CanUndo(); }
  static bool ToolingCheckpointTaken() { return workfiles::SessionFilesOf(ToolingSession).CanUndo(); }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

inline core::EntityRecord Marked(core::EntityRecord record) {
  record.MarkFlag = -1;
  return record;
}

}  // namespace machinetest

// The associative tooling window's commands on its drawing: the Tooling
// menu, marking, the commands on the marked records and the pop-up menu of
// a picked record. They run the program's one implementation of each
// command on ToolingSession (edit/, tooling/, input/) and add what the
// window does around it: the precondition, the locked commands, the
// question, the busy pointer and the closing refresh.
#include "itool/IToolCommands.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "canvas/Chain.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "canvas/Unbuilt.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/MarkedCommands.h"
#include "edit/MarkedTooling.h"
#include "edit/Marking.h"
#include "edit/RecordRewrite.h"
#include "edit/Transform.h"
#include "input/ArcForms.h"
#include "input/InputForms.h"
#include "input/PunchForms.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingPopup.h"
#include "itool/ToolingWindow.h"
#include "machine/MachineForms.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "render/DrawEntity.h"
#include "tooling/PopupTooling.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

EditSession& T() { return ToolingSession; }

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// A question before a change: Yes and No, No the default.
bool Ask(const std::string& text, const char* title = "Strovane") {
  HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(
      platform::MsgBox(text, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2, title));
  return HelperFlags.MsgBoxAnswer == platform::AnswerYes;
}

void Disable() { SessionDisableMenus(T()); }
// The end of a command: its change of the drawing ends (taken back whole,
// "Disk Error !" said, when a write of it failed unsaid) and the window's
// commands come back.
void Enable() {
  EndChange(T());
  std::int16_t refresh = -1;
  SessionUpdateMenus(T(), refresh);
}

void Busy(bool on) {
  if (on)
    HostSetPointers(CanvasWindow::Tooling, Pointer::Hourglass, Pointer::Hourglass);
  else
    HostSetPointers(CanvasWindow::Tooling, Pointer::Default, Pointer::Crosshair);
}

void Draw(std::int32_t n, const EntityRecord& r, std::int16_t mode) { SessionDrawEntity(T(), n, r, mode); }

bool Read(std::int32_t n, EntityRecord& r) { return ReadWindowRecord(CanvasWindow::Tooling, n, r); }
bool Write(std::int32_t n, const EntityRecord& r) { return WriteWindowRecord(CanvasWindow::Tooling, n, r); }

// One undo checkpoint of the tooling drawing; false when it could not be
// written (nothing may change then).
bool Checkpoint() {
  SaveUndoState(T(), -1);
  return workfiles::LastSaveSucceeded();
}

// The current point at the end of the drawing's last record (the header's
// 0, 0 when it is empty), where the tool path stands too.
void CurrentPointToLastRecord() {
  EntityRecord last;
  core::ClearEntity(last);
  double x = 0.0, y = 0.0;
  if (Read(T().RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  T().CurrentX = T().LastPathX = static_cast<float>(x);
  T().CurrentY = T().LastPathY = static_cast<float>(y);
}

// The closing refresh of the marked-entity commands: both tools-in-use
// lists, the current point and the status line.
void ClosingRefresh() {
  EndChange(T());
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  BuildToolsInUse(kToolingDrawing, T().RecordCount, ToolingToolsInUse, 0, false);
  CurrentPointToLastRecord();
  ShowStatus(T(), "M", T().CurrentX, T().CurrentY, 0);
}

// The closing steps of a pop-up command: the current point, "M" and the
// window's commands enabled again.
void ClosingSteps() {
  CurrentPointToLastRecord();
  ShowStatus(T(), "M", T().CurrentX, T().CurrentY, 0);
  Enable();
}

bool Markable(const EntityRecord& r) {
  return r.Type != core::TypeReposition && r.Type != core::TypeFlipRotate && r.Type < core::TypeMultiPart;
}

bool NoMarked() {
  if (T().MarkedCount != 0) return false;
  Warn("No Entities Are Currently Marked\nFor Transformation !");
  return true;
}

// The preconditions of marking, then of unmarking.
bool CanMark() {
  if (T().RecordCount <= 1) {
    Warn("There Are No Entities To Be Marked\nFor Transformation !");
    return false;
  }
  if (T().RecordCount == T().MarkedCount + 1) {
    Warn("All Entities Are Already Marked\nFor Transformation !");
    return false;
  }
  return true;
}

bool CanUnmark() {
  if (T().RecordCount <= 1) {
    Warn("There Are No Entities To Be Unmarked !");
    return false;
  }
  if (T().MarkedCount == 0) {
    Warn("All Entities Are Already Unmarked !");
    return false;
  }
  return true;
}

enum class Pass { MarkAll, UnmarkAll, Invert };

// One pass over the drawing changing mark flags, and the canvas drawn
// again once at its end, as a redraw draws the flags then held; the
// marked count follows each record changed (never recounted from the
// file). A flag that cannot be written ends the pass: the flags written go
// back with the marked count, and "Disk Error !" is said (MarkWrites).
void MarkPass(Pass pass) {
  EditSession& s = T();
  Disable();
  s.CanvasBusy = -1;
  Busy(true);
  MarkWrites marks(s);
  std::int32_t changed = 0;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    if (!Read(n, r)) continue;
    const bool marked = r.MarkFlag != 0;
    std::int16_t mode = 0;
    if (pass == Pass::MarkAll) {
      if (!Markable(r) || r.MarkFlag == -1) continue;
      r.MarkFlag = -1;
      mode = 3;
    } else if (marked) {
      r.MarkFlag = 0;
      mode = 1;
    } else if (pass == Pass::Invert && Markable(r)) {
      r.MarkFlag = -1;
      mode = 3;
    } else {
      continue;
    }
    if (!marks.Write(n, r)) break;
    // A record marked with another value than -1 counts once already.
    if (mode == 3 && !marked) ++s.MarkedCount;
    if (mode == 1) --s.MarkedCount;
    ++changed;
  }
  if (marks.Finish() && pass == Pass::UnmarkAll) s.MarkedCount = 0;
  Busy(false);
  s.CanvasBusy = 0;
  if (changed > 0) SessionRedrawMarks(s, 0);
  Enable();
}

void ByWindow(std::int16_t code, const char* prompt) {
  T().CommandCode = code;
  T().SavedCommandCode = 0;
  Disable();
  ShowStatus(T(), prompt, T().CurrentX, T().CurrentY, 0);
}

void ByDialog(int kind, bool unmark) {
  Disable();
  switch (kind) {
    case 2: ShowEntityMark(T(), unmark ? "Unmark by Entity" : "Mark by Entity"); break;
    case 3: ShowToolMark(T(), unmark ? "Unmark by Tooling" : "Mark by Tooling"); break;
    case 4: ShowSettingMark(T(), unmark ? "Unmark by Settings" : "Mark by Settings"); break;
    default: break;
  }
  Enable();
}

void Mark(int kind) {
  if (!CanMark()) return;
  switch (kind) {
    case 1: MarkPass(Pass::MarkAll); break;
    case 5: ByWindow(kCommandMarkWindow, "Mark by Window"); break;
    default: ByDialog(kind, false); break;
  }
}

void Unmark(int kind) {
  if (!CanUnmark()) return;
  switch (kind) {
    case 1: MarkPass(Pass::UnmarkAll); break;
    case 5: ByWindow(kCommandUnmarkWindow, "Unmark by Window"); break;
    default: ByDialog(kind, true); break;
  }
}

// Delete of the marked records (-1 marks): they go in one rewrite of the
// work file, the header taking the new count, under one undo checkpoint.
void DeleteMarked() {
  EditSession& s = T();
  if (!Ask("Delete Marked Entities ?")) return;
  if (!Checkpoint()) return;
  Busy(true);
  RecordRewrite rewrite(EntityRecord{}, static_cast<std::size_t>(s.RecordCount));
  Read(1, rewrite.Records[0]);
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    Read(n, r);
    if (r.MarkFlag == -1) {
      rewrite.Drop(n);
      Draw(n, r, 0);
    } else {
      rewrite.Keep(n, r);
    }
  }
  // A rewrite that could not be written ("Disk Error !" said) left the file
  // as it was: its checkpoint goes again, the marks stay.
  if (WriteRewrite(s, rewrite)) {
    s.MarkedCount = 0;
  } else {
    DiscardUndoState(s);
    SessionRedraw(s, 0);  // the records erased above are drawn again
  }
  Busy(false);
}

void Segment() {
  Disable();
  ShowSegmentForm("Segment Marked Profiles");
  if (EditCommand.SegmentCount > 1) {
    Busy(true);
    SegmentMarkedProfiles(T(), EditCommand.SegmentCount);
    Busy(false);
  }
  Enable();
}

void Split() {
  if (!Ask("Split Marked Entities ?")) return;
  Disable();
  Busy(true);
  SplitMarkedEntities(T());
  Busy(false);
  Enable();
}

// Sets the compensation of the marked records of the types a setter
// takes; those it changes are unmarked and written.
void Compensate(const char* question, bool shapes, std::int16_t side) {
  EditSession& s = T();
  Disable();
  if (Ask(question) && Checkpoint()) {
    Busy(true);
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      EntityRecord r;
      if (!Read(n, r) || r.MarkFlag == 0) continue;
      const bool takes = shapes ? r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle
                                : r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
      if (!takes) continue;
      const EntityRecord asRead = r;
      Draw(n, asRead, 0);
      if (shapes ? SetShapeCompensation(r, side) : SetProfileCompensation(r, side)) {
        r.MarkFlag = 0;
        --s.MarkedCount;
        Write(n, r);
        Draw(n, r, 1);
      } else {
        Draw(n, asRead, 1);
      }
    }
    Busy(false);
  }
  Enable();
}

// The edit dialog of a shape in this window: the shape dialog on the
// tooling session ("ITCircleForm" ...); a custom shape has none.
void (*ShapeEditor(std::int16_t type))(EditSession&) {
  switch (type) {
    case core::TypeCircle: return ShowCircleForm;
    case core::TypeSingleD: return ShowSingleDForm;
    case core::TypeDoubleD: return ShowDoubleDForm;
    case core::TypeObround: return ShowObroundForm;
    case core::TypeRadRect: return ShowRadRectForm;
    case core::TypeRectangle: return ShowRectangleForm;
    default: return nullptr;
  }
}

bool ReadPicked(EntityRecord& r) { return T().PickedEntity > 0 && Read(T().PickedEntity, r); }

std::string TrimRight(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

void RunToolingMenuCommand(std::int16_t index) {
  // ToolButton(4) has no command: it does nothing, also without a marking.
  if (index < 0 || index > 3) return;
  RunToolingCommand(T(), index);
}

void ToolingMarkItem(int index) {
  if (index >= 1 && index <= 5) Mark(index);
}
void ToolingUnmarkItem(int index) {
  if (index >= 1 && index <= 5) Unmark(index);
}
void ToolingInvertMark() { MarkPass(Pass::Invert); }

void RunToolingEditCommand(std::int16_t item) {
  if (item >= kTransformMove && item <= kTransformRotate) {
    // The transformation warns itself when nothing is marked.
    const bool marked = T().MarkedCount != 0;
    RunToolingTransformCommand(item);
    // Move and Copy refresh at once beside their modeless dialog; Grid has
    // closed its modal dialog by now; Mirror and Rotate end in theirs.
    if (marked && item <= kTransformGrid) ClosingRefresh();
    return;
  }
  if (item != 11 && item != 13 && item != 14 && item != 15) return;
  if (NoMarked()) return;
  switch (item) {
    case 11:
      T().PickedEntity = -11;
      Disable();
      ShowInsertForm(T());
      return;
    case 13: Segment(); break;
    case 14: Split(); break;
    default: DeleteMarked(); break;
  }
  ClosingRefresh();
}

void ReverseMarkedToolingEntities(std::int16_t mode) {
  if (NoMarked()) return;
  static const char* const kQuestions[] = {"Reverse Marked Lines & Arcs ?", "Reverse Marked Grids & Rectangles in X ?",
                                           "Reverse Marked Grids & Rectangles in Y ?"};
  if (mode < 0 || mode > 2) return;
  if (!Ask(kQuestions[mode])) return;
  EditSession& s = T();
  Disable();
  if (Checkpoint()) {
    Busy(true);
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      EntityRecord r;
      if (!Read(n, r) || r.MarkFlag == 0) continue;
      const bool line = r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern;
      const bool arc = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
      const bool rectangle = r.Type == core::TypeRectangle, grid = r.Type == core::TypeGridPattern;
      if (mode == 0 ? !(line || arc) : !(rectangle || grid)) continue;
      Draw(n, r, 0);
      if (line) core::ReverseLineEntity(r);
      if (arc) core::ReverseArcEntity(r);
      if (rectangle) core::ReverseRectangle(r, mode);
      if (grid) core::ReverseGridPattern(r, mode);
      r.MarkFlag = 0;
      --s.MarkedCount;
      Write(n, r);
      Draw(n, r, 1);
    }
    Busy(false);
  }
  Enable();
}

void ToolingProfileCompensation(int index) {
  if (index < 1 || index > 3) return;
  Compensate("Set Compensation For Marked Profiles ?", false, static_cast<std::int16_t>(index - 2));
}

void ToolingShapeCompensation(int index) {
  if (index < 1 || index > 3) return;
  Compensate("Set Compensation For Marked Shapes ?", true, static_cast<std::int16_t>(index - 2));
}

void ToolingSplitAllShapes() {
  Disable();
  if (Ask("Split All Shapes ?")) {
    Busy(true);
    SplitAllShapes(T());
    Busy(false);
  }
  Enable();
}

void ToolingDoubleHits() {
  if (NoMarked()) return;
  Disable();
  RemoveDoubleHits(T());
  Enable();
}

void ToolingMarkedSettings(int index) {
  if (index != 1 && index != 2) return;
  if (NoMarked()) return;
  EditSession& s = T();
  Disable();
  const bool profile = index == 2;
  bool chosen = false;
  const std::int32_t m =
      RunToolSettings(profile ? kProfileSettingsRequest : kPunchSettingsRequest, 1, -1, nullptr, chosen);
  // Without an answer of the settings program (none, one that could not
  // start, or a request that could not be written, said) nobody chose a
  // number: nothing changes.
  if (chosen && Checkpoint()) {
    Busy(true);
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      EntityRecord r;
      if (!Read(n, r)) continue;
      if (r.Tool.Letter == " " || r.Tool.Tooled == 0 || r.MarkFlag == 0) continue;
      if (profile != (r.Tool.Letter == "P")) continue;
      Draw(n, r, 0);
      r.MarkFlag = 0;
      --s.MarkedCount;
      r.Tool.SettingsNumber = m;
      if (!profile && r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = m;
      Write(n, r);
      Draw(n, r, 1);
    }
    Busy(false);
  }
  Enable();
}

void ToolingCornerCommand(std::int16_t option) {
  if (option < 1 || option > 3) return;
  EditCommand.CornerOption = option;
  Disable();
  ShowCornerForm(T());
}

void ToolingMachineFunction() {
  if (NoMarked()) return;
  Disable();
  // The dialog works on the tooling drawing while the window is open.
  ShowMachFuncForm();
  ClosingRefresh();
  Enable();
}

void ToolingLeads() {
  Disable();
  // Modeless: the dialog's close gives the window's commands back.
  ShowLeadForm();
}

void RunToolingWindowCommand(const std::string& item, int index) {
  struct Row {
    const char* Item;
    void (*Run)(int);
  };
  static const Row kRows[] = {
      {"MarkItem", ToolingMarkItem},
      {"UnmarkItem", ToolingUnmarkItem},
      {"InvertMarkItem", [](int) { ToolingInvertMark(); }},
      {"TransformItem", [](int i) { RunToolingEditCommand(static_cast<std::int16_t>(i)); }},
      {"TReverseItem", [](int) { ReverseMarkedToolingEntities(0); }},
      {"TReverseXYItem", [](int i) { ReverseMarkedToolingEntities(static_cast<std::int16_t>(i)); }},
      {"TProfileCompItem", ToolingProfileCompensation},
      {"TShapeCompItem", ToolingShapeCompensation},
      {"TransInsertItem", [](int) { RunToolingEditCommand(11); }},
      // Segment is the first of the two items, Split the second.
      {"TransSplitItem", [](int i) { RunToolingEditCommand(static_cast<std::int16_t>(12 + i)); }},
      {"TransDeleteItem", [](int) { RunToolingEditCommand(15); }},
      {"ToolingItem", [](int i) { RunToolingMenuCommand(static_cast<std::int16_t>(i)); }},
      {"MicroTagsItem", [](int) { RunToolingMenuCommand(3); }},
      {"DoubleHitsItem", [](int) { ToolingDoubleHits(); }},
      {"SettingsItem", ToolingMarkedSettings},
      {"MachFunctionItem", [](int) { ToolingMachineFunction(); }},
      {"LeadItem", [](int) { ToolingLeads(); }},
      {"CornerItem", [](int i) { ToolingCornerCommand(static_cast<std::int16_t>(i)); }},
      {"SplitShapesItem", [](int) { ToolingSplitAllShapes(); }},
  };
  for (const Row& row : kRows) {
    if (item != row.Item) continue;
    row.Run(index);
    return;
  }
  ReachUnbuilt("ITooling." + item);
  Enable();
}

void BuildToolingPopupMenu(platform::Form& f) {
  platform::Menu& popup = f.AddMenu("PopUpMenu", "PopUpMenu");
  popup.SetVisible(false);
  const auto item = [](platform::Menu& parent, const char* name, const char* caption, int index,
                       std::function<void()> click, bool shown) -> platform::Menu& {
    platform::Menu& m = parent.Add(name, caption, index);
    m.Click = std::move(click);
    if (!shown) m.SetVisible(false);
    return m;
  };
  item(popup, "PUMark", "&Mark", -1, ToolingPUMark, true);
  item(popup, "PUsep01", "-", -1, nullptr, true);
  item(popup, "PUEditItem", "&Edit", -1, ToolingPUEdit, false);
  platform::Menu& edit = item(popup, "PUEditCPMenu", "&Edit", -1, nullptr, false);
  static const char* const kEdit[] = {"", "&Cartesian", "&Polar", "&End Point", "&3 Point"};
  for (int i = 1; i <= 4; ++i) item(edit, "PUEditCPItem", kEdit[i], i, [i] { ToolingPUEditCP(i); }, i == 2);
  item(popup, "PUToolItem", "&Tooling", -1, ToolingPUTool, false);
  item(popup, "PUSettingsItem", "P&unch Settings", 1, [] { ToolingPUSettings(1); }, false);
  item(popup, "PUSettingsItem", "Pr&ofile Settings", 2, [] { ToolingPUSettings(2); }, false);
  item(popup, "PUReverseItem", "&Reverse", -1, ToolingPUReverse, false);
  platform::Menu& reverseXY = item(popup, "PUReverseXYMenu", "&Reverse", -1, nullptr, false);
  item(reverseXY, "PUReverseXYItem", "in &X", 1, [] { ToolingPUReverseXY(1); }, true);
  item(reverseXY, "PUReverseXYItem", "in &Y", 2, [] { ToolingPUReverseXY(2); }, true);
  platform::Menu& comp = item(popup, "PUCompMenu", "&Compensation", -1, nullptr, false);
  static const char* const kComp[] = {"", "&Left", "&None", "&Right", "&Inside", "&None", "&Outside"};
  for (int i = 1; i <= 6; ++i) item(comp, "PUCompItem", kComp[i], i, [i] { ToolingPUCompensation(i); }, i <= 3);
  item(popup, "PUInsertItem", "&Insert", -1, ToolingPUInsert, true);
  item(popup, "PUChainItem", "C&hain", -1, ToolingPUChain, false);
  item(popup, "PUsep02", "-", -1, nullptr, true);
  item(popup, "PUSplitItem", "Se&gment", 2, [] { ToolingPUSplit(2); }, false);
  item(popup, "PUSplitItem", "S&plit", 3, [] { ToolingPUSplit(3); }, false);
  item(popup, "PUDeleteItem", "&Delete", -1, ToolingPUDelete, true);
}

void OpenToolingPopupMenu() {
  platform::Form& f = IToolingForm();
  platform::Menu* popup = f.FindMenu("PopUpMenu");
  if (popup == nullptr) {
    EndInput(T());
    return;
  }
  // Modal: the chosen item's command has run when it returns.
  f.PopupMenu(*popup);
}

void ToolingPUMark() {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  EditSession& s = T();
  if (r.MarkFlag != 0) {
    r.MarkFlag = 0;
    --s.MarkedCount;
  } else {
    r.MarkFlag = -1;
    ++s.MarkedCount;
  }
  Write(s.PickedEntity, r);
  Draw(s.PickedEntity, r, 1);
  s.PickedEntity = 0;
  ClosingSteps();
}

void ToolingPUEdit() {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  EditSession& s = T();
  void (*open)(EditSession&) = nullptr;
  switch (r.Type) {
    case core::TypeGridPattern: open = ShowGridPtnForm; break;
    case core::TypeArcPattern: open = ShowPArcPtnForm; break;
    case core::TypeDwell:
    case core::TypePartChute:
      // The dwell dialog reads its command code when it loads.
      s.CommandCode = r.Type;
      open = ShowDwellForm;
      break;
    case core::TypeProgramStop: open = ShowStopForm; break;
    default: open = ShapeEditor(r.Type); break;
  }
  if (open == nullptr) return;
  core::CopyEntity(r, s.PickedCopy);
  s.EditingExisting = -1;
  s.InputMode = 2;
  open(s);
}

void ToolingPUEditCP(int index) {
  struct Row {
    std::int16_t Type;
    void (*Open[5])(EditSession&);
  };
  static const Row kRows[] = {
      {core::TypeMove, {nullptr, ShowCMoveForm, ShowPMoveForm, nullptr, nullptr}},
      {core::TypeLineProfile, {nullptr, ShowCLineForm, ShowPLineForm, nullptr, nullptr}},
      {core::TypeArcProfile, {nullptr, nullptr, ShowPArcForm, ShowEPArcForm, ShowTPArcForm}},
      {core::TypePunch, {nullptr, ShowCPunchForm, ShowPPunchForm, nullptr, nullptr}},
      {core::TypeLinePattern, {nullptr, ShowCLnPtnForm, ShowPLnPtnForm, nullptr, nullptr}},
  };
  EntityRecord r;
  if (!ReadPicked(r) || index < 1 || index > 4) return;
  EditSession& s = T();
  for (const Row& row : kRows) {
    if (row.Type != r.Type) continue;
    if (row.Open[index] == nullptr) return;
    core::CopyEntity(r, s.PickedCopy);
    Disable();
    s.EditingExisting = -1;
    s.InputMode = 2;
    row.Open[index](s);
    return;
  }
}

void ToolingPUTool() {
  EditSession& s = T();
  if (s.PickedEntity <= 0) return;
  Disable();
  EditToolingOfPickedEntity(s);
  s.EditingExisting = 0;
  s.PickedEntity = 0;
  EndInput(s);
  EndChange(s);
}

void ToolingPUSettings(int index) {
  EntityRecord r;
  if (!ReadPicked(r) || (index != 1 && index != 2)) return;
  if (r.Tool.Letter == " " || r.Type >= core::TypeMultiPart || r.Tool.Tooled != -1) return;
  EditSession& s = T();
  Disable();
  std::int32_t n = r.Tool.Letter == "U" ? 0 : r.Tool.SettingsNumber;
  if (n < 1) n = 1;
  const bool profile = index == 2;
  bool chosen = false;
  const std::int32_t m =
      RunToolSettings(profile ? kProfileSettingsRequest : kPunchSettingsRequest, n, -1, nullptr, chosen);
  Busy(true);
  // Without an answer of the settings program (none, one that could not
  // start, or a request that could not be written, said) nobody chose a
  // number: nothing changes.
  if (chosen && Checkpoint()) {
    if (profile && r.Tool.Letter == "P") {
      r.Tool.SettingsNumber = m;
      Write(s.PickedEntity, r);
    } else if (!profile && !(r.Tool.Letter == "P")) {
      r.Tool.SettingsNumber = m;
      if (r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = m;
      Write(s.PickedEntity, r);
    }
  }
  Busy(false);
  Enable();
  // The pick stays: the menu's close draws the record normal and drops it.
}

void ToolingPUReverse() {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  EditSession& s = T();
  Draw(s.PickedEntity, r, 0);
  const bool line = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern;
  const bool arc = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
  if ((line || arc) && Checkpoint()) {
    if (line) core::ReverseLineEntity(r);
    if (arc) core::ReverseArcEntity(r);
    Write(s.PickedEntity, r);
  }
  Draw(s.PickedEntity, r, 1);
  s.PickedEntity = 0;
  ClosingSteps();
}

void ToolingPUReverseXY(int index) {
  EntityRecord r;
  if (!ReadPicked(r) || (index != 1 && index != 2)) return;
  EditSession& s = T();
  Draw(s.PickedEntity, r, 0);
  const bool takes = r.Type == core::TypeRectangle || r.Type == core::TypeGridPattern;
  if (takes && Checkpoint()) {
    if (r.Type == core::TypeRectangle)
      core::ReverseRectangle(r, static_cast<std::int16_t>(index));
    else
      core::ReverseGridPattern(r, static_cast<std::int16_t>(index));
    Write(s.PickedEntity, r);
  }
  Draw(s.PickedEntity, r, 1);
  s.PickedEntity = 0;
  ClosingSteps();
}

void ToolingPUCompensation(int index) {
  EditSession& s = T();
  if (s.PickedEntity <= 0 || index < 1 || index > 6) return;
  if (!Checkpoint()) return;
  const std::int16_t side = (index == 1 || index == 4) ? -1 : (index == 3 || index == 6) ? 1 : 0;
  EntityRecord r;
  ReadPicked(r);
  if (r.Type == core::TypeLineProfile) {
    Draw(s.PickedEntity, r, 0);
    r.CompSide = side;
  } else if (r.Type == core::TypeArcProfile) {
    Draw(s.PickedEntity, r, 0);
    r.CompSide = core::ConvertArcSide(side, r.Params[11]);
  } else if (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) {
    Draw(s.PickedEntity, r, 0);
    // Without a profile head a shape is never left uncompensated.
    if (SetShapeCompensation(r, side) && r.CompSide == 0 && Machine.ProfilerPresent == 0) r.CompSide = -1;
  }
  core::UpdateEntity(r);
  Write(s.PickedEntity, r);
  Draw(s.PickedEntity, r, 1);
  s.PickedEntity = 0;
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, 0);
  Enable();
}

void ToolingPUInsert() {
  EditSession& s = T();
  if (s.PickedEntity <= 0) return;
  s.EditingExisting = -1;
  ShowInsertForm(s);
}

void ToolingPUChain() {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  std::int32_t n = T().PickedEntity;
  const bool chained = ChainEntities(CanvasWindow::Tooling, n, r);
  T().PickedEntity = 0;
  if (!chained) {
    // Without its checkpoint ("Disk Error !" said) nothing was chained: the
    // current point stays, the status line and the commands come back.
    ShowStatus(T(), "M", T().CurrentX, T().CurrentY, 0);
    Enable();
    return;
  }
  ClosingSteps();
}

void ToolingPUSplit(int index) {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  EditSession& s = T();
  std::int16_t pieces = -1;
  if (index == 2) {
    ShowSegmentForm(r.Type == core::TypeLineProfile  ? "Segment Line Profile"
                    : r.Type == core::TypeArcProfile ? "Segment Arc Profile"
                                                     : "");
    if (EditCommand.SegmentCount >= 2) pieces = EditCommand.SegmentCount;
  } else if (index == 3) {
    if (Ask("Split " + TrimRight(r.Name.Str()) + " ?", "Strovitooling")) pieces = 0;
  } else {
    return;
  }
  if (pieces >= 0) {
    Busy(true);
    SplitOneEntity(s, s.PickedEntity, pieces);
    Busy(false);
  } else {
    Draw(s.PickedEntity, r, 1);
  }
  s.PickedEntity = 0;
  ClosingSteps();
}

void ToolingPUDelete() {
  EntityRecord r;
  if (!ReadPicked(r)) return;
  EditSession& s = T();
  if (Ask("Delete " + TrimRight(r.Name.Str()) + " ?")) {
    Busy(true);
    Draw(s.PickedEntity, r, 0);
    // One checkpoint and one rewrite: the marked count and the header's
    // record count follow.
    DeleteOneEntity(s, s.PickedEntity);
    Busy(false);
  } else {
    Draw(s.PickedEntity, r, 1);
  }
  s.PickedEntity = 0;
  ClosingSteps();
}

/*
 * Runs the dialog that lays out a grid of parts on the sheet, from building its controls to
 * preparing the group. PartWindow holds the window, the datum and a grid for both orientations;
 * typed boxes, spin buttons and canvas drags change it, then ShowValues refills the boxes and
 * Repaint moves the outline. Show opens the form, FirstFocus reveals its panels once loading has
 * succeeded, and Closing resets the command state. StartGroup calls PrepareGroup, which checks the
 * grid, saves a turned part and settles layout order and auto-cut. LayoutCurrent tells whether the
 * confirmed layout order is still to be used.
 */
#include "multipart/LayoutDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "edit/CommandDialog.h"
#include "edit/EditCommands.h"
#include "files/DrawingFiles.h"
#include "files/LibraryShapes.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/FileNames.h"
#include "workfiles/PartRotation.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr double kMmPerInch = 25.4;
// Key filter modes: the count boxes use kDigits, the other boxes and the angle list kExpression.
constexpr std::int16_t kExpression = -6;
constexpr std::int16_t kDigits = -1;

bool Inch() { return Machine.InchUnits != 0; }

}  // namespace

void WarnLayout(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// Text that cannot be evaluated counts as 0. As a count that is below 1 and gets refused; as a
// length it is an ordinary 0.
double LayoutBoxValue(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
double LayoutBoxLength(const std::string& text) {
  // Lengths leave here in millimetres: 2 typed in inches becomes 50.8. Counts and angles must be
  // read with LayoutBoxValue, or they would be scaled too.
  return Inch() ? LayoutBoxValue(text) * kMmPerInch : LayoutBoxValue(text);
}

LayoutDialog::LayoutDialog(const char* formName, bool sheetBoxes) : form(formName), SheetBoxes(sheetBoxes) {
  Build();
  // The cleanup hangs on the unload itself, so it also runs for a form that is unloaded because
  // its load failed.
  form.UnloadEvent = [this](int&) { Closing(); };
}

// ---- design ----

void LayoutDialog::Build() {
  // Without the sheet frame every row stands one frame higher.
  const int down = SheetBoxes ? 600 : 0;
  auto& name = form.Add<platform::Label>("NameLabel");
  name.Move(120, 60, 5400, 285);
  std::vector<const char*> panels = {"NameLabel", "WindowFrame", "PartFrame", "SwapPanel", "ACutFrame",
                                     "ButtonPanel"};
  if (SheetBoxes) {
    auto& sheet = form.Add<platform::Frame>("SheetFrame");
    sheet.Move(120, 360, 5400, 540);
    sheet.SetCaption(" Sheet ");
    auto& sheetPrompt = sheet.Add<platform::Label>("ShtPrompt");
    sheetPrompt.Move(120, 240, 1300, 255);
    sheetPrompt.SetCaption("Size :");
    for (int i = 1; i <= 2; ++i) {
      auto& box = sheet.Add<platform::TextBox>("SheetBox", i);
      box.Move(1500 + (i - 1) * 1950, 210, 1800, 315);
      WireBox(box, kExpression, [this, i] { SheetLostFocus(i); }, false, 0);
    }
    panels.push_back("SheetFrame");
  }
  auto& window = form.Add<platform::Frame>("WindowFrame");
  window.Move(120, 360 + down, 5400, 1380);
  window.SetCaption(" Window ");
  static const char* kWindowPrompts[] = {"Corner 1 :", "Corner 2 :", "Size :"};
  for (int row = 0; row < 3; ++row) {
    auto& prompt = window.Add<platform::Label>("WinPrompt", row + 1);
    prompt.Move(120, 270 + row * 390, 1300, 255);
    prompt.SetCaption(kWindowPrompts[row]);
    for (int col = 0; col < 2; ++col) {
      // Boxes are numbered row by row, X before Y: row 1, column 0 gives 3, the X of Corner 2.
      // WindowLostFocus tells X from Y and corners from sizes by this number.
      const int i = row * 2 + col + 1;
      auto& box = window.Add<platform::TextBox>("WindowBox", i);
      box.Move(1500 + col * 1950, 240 + row * 390, 1800, 315);
      WireBox(box, kExpression, [this, i] { WindowLostFocus(i); }, false, 0);
    }
  }
  auto& part = form.Add<platform::Frame>("PartFrame");
  part.Move(120, 1800 + down, 5400, 2820);
  part.SetCaption(" Parts ");
  static const char* kPartPrompts[] = {"Part Datum :", "No.of Parts :", "Gap :", "Pitch :", "Overall Size :"};
  for (int row = 0; row < 5; ++row) {
    auto& prompt = part.Add<platform::Label>("PartPrompt", row + 1);
    prompt.Move(120, 270 + row * 390, 1300, 255);
    prompt.SetCaption(kPartPrompts[row]);
    for (int col = 0; col < 2; ++col) {
      const int i = row * 2 + col + 1;
      auto& box = part.Add<platform::TextBox>("PartBox", i);
      // The count boxes are 300 narrower to leave room for the spin buttons: box 3 ends at 1500 +
      // 1500 = 3000, where its button begins.
      box.Move(1500 + col * 1950, 240 + row * 390, i == 3 || i == 4 ? 1500 : 1800, 315);
      WireBox(box, i == 3 || i == 4 ? kDigits : kExpression, [this, i] { PartLostFocus(i); }, true, i);
    }
  }
  for (int i = 3; i <= 4; ++i) {
    auto& spin = part.Add<platform::SpinButton>("UpDown", i);
    spin.Move(3000 + (i - 3) * 1950, 630, 300, 315);
    spin.UpClick = [this, i] { Step(i, +1); };
    spin.DownClick = [this, i] { Step(i, -1); };
  }
  auto& sizePrompt = part.Add<platform::Label>("PartPrompt", 6);
  sizePrompt.Move(120, 2220, 1300, 255);
  sizePrompt.SetCaption("Part Size :");
  for (int i : {1, 2}) {
    auto& info = part.Add<platform::Label>("InfoBox", i);
    info.Move(1500 + (i - 1) * 1950, 2220, 1800, 255);
  }
  auto& anglePrompt = part.Add<platform::Label>("PartPrompt", 7);
  anglePrompt.Move(120, 2490, 1300, 255);
  anglePrompt.SetCaption("Part Angle :");
  auto& angle = part.Add<platform::ComboBox>("AngleCombo");
  angle.SetEditable(true);
  angle.Move(1500, 2460, 1800, 315);
  // A pick from the list and a typed angle end in the same check. A typed one is taken when the
  // focus leaves the list, and PrepareGroup checks the text again in case the focus is still
  // there.
  angle.Click = [this] { AngleChanged(); };
  angle.LostFocus = [this] { AngleChanged(); };
  angle.KeyPress = [&angle](int& key) {
    if (key == platform::KeyEscape || key == platform::KeyReturn) return;
    HelperFlags.KeyFilterMode = kExpression;
    key = core::FilterKey(static_cast<std::int16_t>(key), kExpression, core::Trim(angle.Text()), 0);
  };
  angle.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
  for (int i : {5, 6}) {
    auto& info = part.Add<platform::Label>("InfoBox", i);
    info.Move(3450 + (i - 5) * 900, 2490, 850, 255);
  }
  auto& swap = form.Add<platform::Panel>("SwapPanel");
  swap.Move(120, 4680 + down, 5400, 420);
  for (int i = 1; i <= 2; ++i) {
    auto& option = swap.Add<platform::OptionButton>("SwapOption", i);
    option.Move(120 + (i - 1) * 2700, 60, 1700, 300);
    option.SetCaption(i == 1 ? "X  Y" : "Y  X");
    option.Click = [this, i] { SwapClicked(i); };
    auto& info = swap.Add<platform::Label>("InfoBox", i + 6);
    info.Move(1900 + (i - 1) * 2700, 90, 700, 255);
  }
  auto& cut = form.Add<platform::Frame>("ACutFrame");
  cut.Move(120, 5160 + down, 5400, 540);
  auto& flag = cut.Add<platform::CheckBox>("ACutFlag");
  flag.Move(120, 180, 1500, 300);
  flag.SetCaption("Auto-Cut");
  flag.Click = [this] { AutoCutClicked(); };
  auto& reverse = cut.Add<platform::CheckBox>("ReverSweep");
  reverse.Move(1700, 180, 1500, 300);
  reverse.SetCaption("Reverse Sweep");
  reverse.SetVisible(false);
  auto& layout = cut.Add<platform::CommandButton>("LayoutBttn");
  layout.Move(2700, 120, 1200, 375);
  layout.SetCaption("Layout");
  layout.Click = [this] { LayoutClicked(); };
  auto& setup = cut.Add<platform::CommandButton>("ACutBttn");
  setup.Move(4020, 120, 1200, 375);
  setup.SetCaption("Setup");
  setup.Click = [this] { SetupClicked(); };
  auto& buttons = form.Add<platform::Panel>("ButtonPanel");
  buttons.Move(120, 5760 + down, 5400, 495);
  auto& ok = buttons.Add<platform::CommandButton>("InptOk");
  ok.Move(240, 60, 1095, 375);
  ok.SetCaption("Ok");
  ok.Click = [this] { Ok(); };
  ok.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
  // The focus reaches Ok before its click, so a refusal noted by Refuse is handed over here for
  // PrepareGroup to find. Leaving Ok drops it, so a later Ok can go ahead.
  ok.GotFocus = [this] {
    RefusedForOk = RefusalPending;
    RefusalPending = false;
  };
  ok.LostFocus = [this] { RefusedForOk = false; };
  auto& cancel = buttons.Add<platform::CommandButton>("InptCncl");
  cancel.Move(5400 - 240 - 1095, 60, 1095, 375);
  cancel.SetCaption("Cancel");
  cancel.Click = [this] { Cancel(); };
  cancel.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
  form.SetClientSize(5640, 6360 + down);
  // The panels start hidden and are revealed by FirstFocus, so a dialog whose load fails does not
  // show empty boxes before it closes.
  for (const char* panel : panels) form.Find(panel)->SetVisible(false);
  form.Activate = [this] { FirstFocus(); };
}

void LayoutDialog::Show() {
  if (Open) {
    form.BringToFront();
    return;
  }
  // The group's records keep the part's path in their 72-character text: a
  // longer one would be cut and name another drawing.
  if (!PartPathFits(core::Trim(Drawing.PartRelativePath))) {
    WarnLayout("Part Path Too Long For A Multi-Part !");
    // The command ends here without the form having been loaded, so Closing will not run and the
    // session state is reset by hand.
    MainSession.EditingExisting = 0;
    MainSession.PickedEntity = 0;
    MainSession.InputMode = 1;
    std::int16_t refresh = -1;
    UpdateCommandMenus(refresh);
    return;
  }
  Open = true;
  form.LoadEvent = [this] { Opening(); };
  ShowAtInputDialogPlace(form);
  // Activate may have called FirstFocus already; the FirstFocusDone flag makes a second call do
  // nothing.
  FirstFocus();
}

void LayoutDialog::PassKeys(int& key, int shift) {
  HandleStepSnapKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  HandleViewKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
}

void LayoutDialog::WireBox(platform::TextBox& box, std::int16_t mode, std::function<void()> lostFocus, bool partBox,
                           int index) {
  box.GotFocus = [this, &box, partBox, index] {
    if (LoadFailed != 0) {
      form.Unload();
      return;
    }
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
    // A fresh visit starts with nothing typed and no refusal outstanding. FocusedBox keeps the
    // last part box visited, since the buttons commit that box themselves before they act; sheet
    // and window boxes leave it alone.
    BoxChanged = false;
    RefusalPending = false;
    if (partBox) FocusedBox = index;
  };
  box.Change = [this] {
    // ShowValues writes the boxes with EventsSuppressed set, so that text from the program is not
    // taken for typed text and committed when the focus leaves.
    if (HelperFlags.EventsSuppressed == 0) BoxChanged = true;
  };
  box.KeyPress = [&box, mode](int& key) {
    if (key == platform::KeyEscape || key == platform::KeyReturn) return;
    HelperFlags.KeyFilterMode = mode;
    key = core::FilterKey(static_cast<std::int16_t>(key), mode, core::Trim(box.Text()), box.SelLength());
  };
  box.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
  box.KeyUp = [&box](int& key, int shift) { InsertSheetValue(box, key, shift, CanvasWindow::Main); };
  box.LostFocus = std::move(lostFocus);
}

void LayoutDialog::Refuse(const std::string& text) {
  platform::Beep();
  // The boxes go back to PartWindow's values before the message, so the user sees the kept grid
  // behind it.
  ShowValues();
  if (!text.empty()) platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  // When the focus left the box for Ok (a click on it), Ok takes it in the
  // same focus move, before any other event runs: that Ok is not to lay out
  // the value the box went back to, which the user has not seen.
  RefusalPending = true;
  platform::CallLater(0, [this] { RefusalPending = false; });
}

void LayoutDialog::Fail(const std::string& text) {
  WarnLayout(text);
  LoadFailed = -1;
}

void LayoutDialog::OpenWindow(const std::string& caption) {
  MainSession.CommandStep = 5;
  form.SetCaption(caption);
  Get<platform::Label>("NameLabel").SetCaption(core::Trim(Drawing.PartName));
  MainSession.CommandCode = WindowCommand();
  MainSession.SavedCommandCode = 0;
  ClearMultiPartWindow(DrawnPartWindow);
  ClearMultiPartWindow(PartWindow);
  PartWindow.Orientation = 1;
  // The angle comes from Command.CurrentEntity, so that record has to be filled before this call.
  PartWindow.PartAngle = static_cast<float>(core::NormaliseAngle(Command.CurrentEntity.Params[10]));
  // The two escapes are the UTF-8 bytes of the degree sign; the space after them also ends the
  // second escape.
  Get<platform::Label>("PartPrompt", 7).SetCaption("Angle\xC2\xB0 :");
  Angle().Clear();
}

bool LayoutDialog::ReadPart() {
  const std::string copy = Work.DrawPartStem + ".drw";
  // The rotation step is needed first: FillAngleList offers the angles that go with it, and
  // AngleChanged and PrepareGroup check against it. The rectangles are normalised before sizes and
  // tools are read from the same copy.
  RotationStep = PartRotationStep(copy);
  FillAngleList();
  NormaliseRectangles(copy);
  MultiPartWindow& w = PartWindow;
  if (!ReadPartWorkingCopy(w.PartSizeX[1], w.PartSizeY[1], PartTools)) return false;
  // Sides less than 1 mm apart count as square, which hides the swap panel: 100 by 100.8 is
  // square, 100 by 101 is not.
  PartNotSquare = std::fabs(static_cast<double>(w.PartSizeX[1]) - w.PartSizeY[1]) >= 1.0;
  return true;
}

void LayoutDialog::TellMissingPartShapes() {
  platform::RecordFile copy;
  if (!copy.OpenForReading(platform::ResolvePath(Work.DrawPartStem + ".drw"), core::kEntityRecordSize)) return;
  const core::EntityRecord header = workfiles::ReadRecord(copy, 1);
  const MissingLibraryShapes missing = FindMissingLibraryShapes(copy, header.RecordCount);
  copy.Close();
  TellMissingLibraryShapes(missing);
}

void LayoutDialog::ShowOpened() {
  const MultiPartWindow& w = PartWindow;
  ShowValues();
  for (int o = 1; o <= 2; ++o) {
    Get<platform::OptionButton>("SwapOption", o)
        .SetCaption(core::FormatValue(core::RoundTo(w.PartSizeX[o], 1), -1) + " x " +
                    core::FormatValue(core::RoundTo(w.PartSizeY[o], 1), -1));
  }
  // Setting the option could otherwise run SwapClicked, which commits a box and fits the grid
  // again.
  HelperFlags.EventsSuppressed = -1;
  Get<platform::OptionButton>("SwapOption", 1).SetValue(true);
  HelperFlags.EventsSuppressed = 0;
  form.SetDefaultButton(&Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(&Get<platform::CommandButton>("InptCncl"));
}

void LayoutDialog::GroupWritten(std::int32_t first, bool explode) {
  Drawing.DrawingSaved = 0;
  // The counts and flags have to be set before the header is made, because CheckpointHeader is
  // given MainSession to build it from.
  MainSession.StoredRecordCount = MainSession.RecordCount;
  Drawing.MultiPartSheet = -1;
  // The sheet's status goes into the header with the group: a write of it
  // that fails takes the change back with the restore copy, whose own
  // refresh of the header then changes nothing.
  workfiles::WriteRecord(WorkFiles.Main, 1, workfiles::CheckpointHeader(MainSession, workfiles::ReadRecord(WorkFiles.Main, 1)));
  form.Hide();
  if (!explode) return;
  core::EntityRecord r;
  core::ClearEntity(r);
  ReadMainRecord(first, r);
  ExplodeMultiPart(first, r);
}

void LayoutDialog::Closing() {
  StoreDialogPlace(form);
  Open = false;
  // The outline is erased from DrawnPartWindow, the copy of what was last drawn, since PartWindow
  // may have changed after that.
  ShowMultiPartRect(DrawnPartWindow, false);
  MainSession.CommandStep = 0;
  HideSnapMarkers(CanvasWindow::Main);
  platform::DeleteFile(LayoutFilePath());
  MainSession.CommandCode = 0;
  MainSession.SavedCommandCode = 0;
  MainSession.EditingExisting = 0;
  MainSession.PickedEntity = 0;
  MainSession.InputMode = 1;
  ClearSheetTransform();
  WorkFiles.Part.Close();
  workfiles::DeleteFilesOfStem(Work.DrawPartStem);
  ClosingFiles();
  ScanSheetTo(MainSession.RecordCount);
  RedrawAtClose();
  core::EntityRecord last;
  core::ClearEntity(last);
  ReadMainRecord(MainSession.RecordCount, last);
  double x = 0, y = 0;
  // Record 1 is the header, so a sheet with fewer than two records has no end point and the
  // position becomes 0, 0.
  if (MainSession.RecordCount >= 2) core::GetEntityEndPoint(last, x, y, 3);
  MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
  MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
  ShowStatus(MainSession, "M", x, y, -1);
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}

// ---- showing ----

void LayoutDialog::ShowValues() {
  HelperFlags.EventsSuppressed = -1;
  for (const auto& [name, text] :
       MultiPartBoxTexts(PartWindow, MainSession.DatumOffsetX, MainSession.DatumOffsetY, Inch(), SheetBoxes)) {
    // A name may carry an index in brackets: PartBox(3) is split into PartBox and 3, stoi stopping
    // at the closing bracket. A name that matches no control on the form is skipped.
    const std::size_t open = name.find('(');
    platform::Control* c = open == std::string::npos
                               ? form.Find(name)
                               : form.Find(name.substr(0, open), std::stoi(name.substr(open + 1)));
    if (c != nullptr) c->SetText(text);
  }
  HelperFlags.EventsSuppressed = 0;
}

void LayoutDialog::Repaint(bool sheetChanged) {
  // The order matters: the old outline is erased from the copy of what was drawn, then the new one
  // is drawn and copied for the next erase.
  ShowMultiPartRect(DrawnPartWindow, false);
  if (sheetChanged) {
    // The command code is 0 while the sheet is redrawn and set again afterwards, so SessionRedraw
    // runs as if no command were active.
    MainSession.CommandCode = 0;
    SessionRedraw(MainSession, -1);
    MainSession.CommandCode = WindowCommand();
  }
  ShowMultiPartRect(PartWindow, true);
  CopyMultiPartWindow(PartWindow, DrawnPartWindow);
}

void LayoutDialog::SetAutoCutBox(bool on) {
  HelperFlags.EventsSuppressed = -1;
  AutoCut().SetValue(on ? 1 : 0);
  HelperFlags.EventsSuppressed = 0;
}

// ---- the boxes ----

PartBoxValues LayoutDialog::ReadPartBoxes() {
  PartBoxValues v;
  // Datum boxes are relative to the current datum, while PartWindow holds sheet positions: with an
  // offset of 50, a typed 10 becomes 60. ShowValues hands the same offsets to MultiPartBoxTexts.
  // Gaps and pitches are distances and take no offset.
  v.DatumX = LayoutBoxLength(PartBox(1).Text()) + MainSession.DatumOffsetX;
  v.DatumY = LayoutBoxLength(PartBox(2).Text()) + MainSession.DatumOffsetY;
  v.CountX = LayoutBoxValue(PartBox(3).Text());
  v.CountY = LayoutBoxValue(PartBox(4).Text());
  v.GapX = LayoutBoxLength(PartBox(5).Text());
  v.GapY = LayoutBoxLength(PartBox(6).Text());
  v.PitchX = LayoutBoxLength(PartBox(7).Text());
  v.PitchY = LayoutBoxLength(PartBox(8).Text());
  return v;
}

bool LayoutDialog::PartLostFocus(int index) {
  // True means there was nothing left to take or the value was taken; false means it was refused
  // and the user told. Step and PrepareGroup stop at false, so that they do not go on with the
  // restored value.
  if (!BoxChanged) return true;
  BoxChanged = false;
  if (HelperFlags.EventsSuppressed != 0) return true;
  const PartBoxValues typed = ReadPartBoxes();
  if (!CommitPartBoxes(PartWindow, typed, index)) {
    // More parts than a count holds, or a count below 1: told, and the
    // boxes show the grid as it was.
    const double cx = std::trunc(std::fabs(typed.CountX)), cy = std::trunc(std::fabs(typed.CountY));
    Refuse((index == 3 && !(cx >= 1.0)) || (index == 4 && !(cy >= 1.0))
               ? "Invalid Multi-Part !"
               : "Too Many Parts !\n\n" + core::IntegerToText(static_cast<std::int32_t>(kMaxPartCount)) +
                     " Parts Maximum");
    return false;
  }
  const bool sheet = SheetFollows();
  // The typed values belong to the orientation in use, so the other one is fitted again: 3 - 1 = 2
  // and 3 - 2 = 1.
  FitSwappedOrientation(PartWindow, 3 - (PartWindow.Orientation == 2 ? 2 : 1));
  ShowValues();
  Repaint(sheet);
  // A changed grid makes the earlier layout order stale; PrepareGroup then asks for a default one.
  LayoutCurrent = false;
  return true;
}

void LayoutDialog::WindowLostFocus(int index) {
  if (!BoxChanged) return;
  BoxChanged = false;
  double v = LayoutBoxLength(WindowBox(index).Text());
  // Boxes 1 to 4 are corner positions, X at odd and Y at even numbers, and take the datum offset;
  // 5 and 6 are sizes and do not.
  if (index <= 4) v += (index % 2 == 1) ? MainSession.DatumOffsetX : MainSession.DatumOffsetY;
  CommitWindowBox(PartWindow, index, v);
  const bool sheet = SheetFollows();
  FitPartsInWindow(PartWindow);
  ShowValues();
  Repaint(sheet);
  LayoutCurrent = false;
}

void LayoutDialog::AngleChanged() {
  const double angle = core::NormaliseAngle(LeadingNumber(core::Trim(Angle().Text())));
  if (!PartAngleAllowed(angle, RotationStep)) {
    // The part's fixed tools cannot follow that turn: the box shows the
    // angle as it was.
    Refuse();
    return;
  }
  PartWindow.PartAngle = static_cast<float>(angle);
  Repaint(false);
}

void LayoutDialog::FillAngleList() {
  Angle().Clear();
  for (const std::string& a : PartAngleChoices(RotationStep)) Angle().AddItem(a);
}

bool LayoutDialog::TurnRefused() {
  // After SaveTurnedPart has succeeded the working copy already stands turned, so the question
  // does not arise again.
  if (PartTurned) return false;
  const std::string stuck = PartToolNotTurning();
  if (stuck.empty()) return false;
  // The part's fixed tools must follow the turn as they must follow the
  // part angle: a tool that no station holds at its turned angle would be
  // lost from every part of the group.
  WarnLayout("Tool " + stuck + " Cannot Be Turned With The Part !");
  return true;
}

void LayoutDialog::SwapClicked(int index) {
  if (HelperFlags.EventsSuppressed != 0) return;
  if (index == 2 && TurnRefused()) {
    // The click has already moved the option, so it is set back to the orientation in use;
    // suppressed events keep that from running this method again.
    HelperFlags.EventsSuppressed = -1;
    Get<platform::OptionButton>("SwapOption", PartWindow.Orientation == 2 ? 2 : 1).SetValue(true);
    HelperFlags.EventsSuppressed = 0;
    return;
  }
  // Taken while Orientation still names the grid the value was typed for; after the next line it
  // would land in the other one.
  PartLostFocus(FocusedBox);
  PartWindow.Orientation = static_cast<std::int16_t>(index);
  FitPartsInWindow(PartWindow);
  ShowValues();
  Repaint(false);
}

void LayoutDialog::Step(int index, int by) {
  // A count typed or pasted and not yet taken is taken first, as leaving
  // its box takes it: one that is no count ("abc") is refused and told
  // there, and the step is not made from it.
  if (!PartLostFocus(index)) return;
  double n = std::trunc(std::fabs(LayoutBoxValue(PartBox(index).Text())));
  // Never below 1, and a 16-bit count never wraps.
  n = std::clamp(n + by, 1.0, kMaxPartCount);
  PartBox(index).SetText(core::IntegerToText(static_cast<std::int32_t>(n)));
  // Set by hand because PartLostFocus returns at once without it; the stepped count then goes
  // through the same check as a typed one.
  BoxChanged = true;
  PartLostFocus(index);
  PartBox(index).SetFocus();
}

void LayoutDialog::AutoCutClicked() {
  if (HelperFlags.EventsSuppressed != 0) return;
  if (AutoCut().Value() == 0) {
    // Unticking gives up the slitting tools, so ticking again needs Setup first; a tick without
    // tooled lines is undone below.
    UntoolAutoCutLines();
    ReverseSweep().SetValue(0);
  } else if (!AutoCutLinesTooled()) {
    UntoolAutoCutLines();
    SetAutoCutBox(false);
  }
  LayoutCurrent = false;
}

void LayoutDialog::ReadBoxesForButtons(bool setup) {
  MultiPartWindow& w = PartWindow;
  const int o = w.Orientation == 2 ? 2 : 1;
  const bool absolute = setup && AbsoluteDatumOnSetup();
  PartBoxValues v = ReadPartBoxes();
  w.PartDatumX = static_cast<float>(core::RoundTo(absolute ? std::fabs(v.DatumX) : v.DatumX, 4));
  w.PartDatumY = static_cast<float>(core::RoundTo(absolute ? std::fabs(v.DatumY) : v.DatumY, 4));
  w.GapX[o] = static_cast<float>(core::RoundTo(v.GapX, 4));
  w.GapY[o] = static_cast<float>(core::RoundTo(v.GapY, 4));
  w.CountX[o] = CutToInt16(std::min(std::trunc(std::fabs(v.CountX)), kMaxPartCount));
  w.CountY[o] = CutToInt16(std::min(std::trunc(std::fabs(v.CountY)), kMaxPartCount));
  // The pitch is worked out from size and gap, not read from its box: a size of 100 and a gap of 5
  // give 105. The sum is made in double and rounded before it is stored as a float.
  w.PitchX[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeX[o]) + w.GapX[o], 4));
  w.PitchY[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeY[o]) + w.GapY[o], 4));
  // The same values go into the record because the dialogs opened next work on
  // Command.CurrentEntity; the auto-cut dialog takes the part's sides from Params(11) and (12).
  core::EntityRecord& m = Command.CurrentEntity;
  m.Params[1] = w.PitchX[o];
  m.Params[2] = w.PitchY[o];
  m.Params[3] = w.GapX[o];
  m.Params[4] = w.GapY[o];
  m.Params[11] = w.PartSizeX[o];
  m.Params[12] = w.PartSizeY[o];
  m.IntParams[1] = w.CountX[o];
  m.IntParams[2] = w.CountY[o];
  if (setup) {
    m.Params[10] = w.PartAngle;
    m.Params[13] = DefaultNotch;
  }
}

void LayoutDialog::SetupClicked() {
  PartLostFocus(FocusedBox);
  ReadBoxesForButtons(true);
  const int o = PartWindow.Orientation == 2 ? 2 : 1;
  // Both templates start at the full side length; the auto-cut dialog shortens a line by its
  // notches when its tool is chosen.
  auto reshape = [&](core::EntityRecord& line, std::int16_t type, float length, float angle) {
    line.Type = type;
    line.Name = "Line Profile";
    line.Text = Drawing.PartRelativePath;
    line.Points[1] = {0, 0};
    line.Points[3] = angle == 0 ? core::PointXY{length, 0} : core::PointXY{0, length};
    line.Params[1] = length;
    line.Params[10] = angle;
    line.CompSide = 0;
    line.EndComp = -1;
    core::UpdateEntity(line);
  };
  reshape(AutoCutLines[1], core::TypeAutoCutLine1, PartWindow.PartSizeX[o], 0);
  reshape(AutoCutLines[2], core::TypeAutoCutLine2, PartWindow.PartSizeY[o], 90);
  // Raised just while the modal dialog is up and dropped as soon as it returns, whatever the user
  // chose.
  Drawing.AutoCutActive = -1;
  ShowAutoCut();
  Drawing.AutoCutActive = 0;
  // A cancelled dialog ends here as well, so the tooling of the lines decides the box, not the
  // answer given.
  if (!AutoCutLinesTooled()) {
    UntoolAutoCutLines();
    SetAutoCutBox(false);
  } else {
    SetAutoCutBox(true);
  }
  LayoutCurrent = false;
  Get<platform::CommandButton>("InptOk").SetFocus();
}

void LayoutDialog::LayoutClicked() {
  PartLostFocus(FocusedBox);
  // Both corners at 0 count as not chosen and become 2 for X and 3 for Y; PrepareGroup applies the
  // same default.
  if (XSlitCorner == 0 && YSlitCorner == 0) {
    XSlitCorner = 2;
    YSlitCorner = 3;
  }
  ReadBoxesForButtons(false);
  if (!AutoCutLinesTooled()) {
    UntoolAutoCutLines();
    SetAutoCutBox(false);
  } else if (Machine.ProfilerPresent == 0) {
    // Without a profiling head, tooled lines tick the box; with one, the user's own choice stands.
    SetAutoCutBox(true);
  }
  core::EntityRecord& m = Command.CurrentEntity;
  if (AutoCut().Value() != 0) {
    m.Tool = AutoCutLines[1].Tool;
    // The X slitting tool takes the record's Tool field, so the Y slitting tool travels in Pierce;
    // PrepareGroup stores them the same way.
    m.Pierce = AutoCutLines[2].Tool;
    if (m.IntParams[4] == 0) m.IntParams[4] = 1;
    AppendSlittingLines(m.IntParams[4], XSlitCorner, YSlitCorner);
  }
  // Cleared on both sides of the dialog: an old cancel would be read as this one's, and this one
  // must not reach later code.
  HelperFlags.CancelFlag = 0;
  ShowLayoutOrder();
  if (HelperFlags.CancelFlag != 0) {
    LayoutCurrent = false;
    HelperFlags.CancelFlag = 0;
  } else {
    LayoutCurrent = true;
  }
}

// ---- opening and Ok ----

void LayoutDialog::FirstFocus() {
  if (FirstFocusDone || !Open) return;
  FirstFocusDone = true;
  if (LoadFailed != 0) {
    // The focus would go to the first part box, whose focus closes a
    // dialog that failed to open.
    form.Unload();
    return;
  }
  for (const char* panel : {"NameLabel", "WindowFrame", "PartFrame", "ButtonPanel"})
    form.Find(panel)->SetVisible(true);
  if (SheetBoxes) form.Find("SheetFrame")->SetVisible(true);
  form.Find("SwapPanel")->SetVisible(PartNotSquare);
  form.Find("ACutFrame")->SetVisible(Machine.PunchMachine != 0);
  // A new layout on a machine with a profiling head starts without
  // auto-cut; an edited group shows its auto-cut as it was built, so that
  // its Ok keeps the slitting cuts unless the user unticks the box.
  const bool editing = MainSession.PickedEntity != 0;
  if (Machine.PunchMachine == 0 || (Machine.ProfilerPresent != 0 && !editing)) SetAutoCutBox(false);
  // Locked when the part allows no turn, unless the group stands at an
  // angle the part does not allow, which the user must then change.
  Angle().SetEnabled((RotationStep > 0 && RotationStep <= 180) ||
                     !PartAngleAllowed(PartWindow.PartAngle, RotationStep));
  PartWindow.Corner1X = PartWindow.PartDatumX;
  PartWindow.Corner1Y = PartWindow.PartDatumY;
  ShowMultiPartRect(PartWindow, true);
  CopyMultiPartWindow(PartWindow, DrawnPartWindow);
  PartBox(1).SetFocus();
}

bool LayoutDialog::SaveTurnedPart() {
  const std::string name = Drawing.PartName, relative = Drawing.PartRelativePath, stem = Drawing.PartPathStem;
  const std::string copy = platform::ResolvePath(Work.DrawPartStem + ".drw");
  const std::string kept = copy + ".unturned";
  // The tools are checked before a copy is made, and the copy is made before the turn, so that a
  // cancelled save can put the unturned drawing back.
  if (TurnRefused()) return false;
  platform::CopyFileTo(copy, kept);
  if (!TurnPartWorkingCopy()) {
    platform::DeleteFile(kept);
    return false;
  }
  ShowSaveForm("Save Part");
  // Counts as saved when name, path and stem are filled and the path differs from the old one; a
  // save under the part's own path is treated like a cancel.
  const bool saved = !Drawing.PartName.empty() && !Drawing.PartRelativePath.empty() &&
                     !Drawing.PartPathStem.empty() && Drawing.PartRelativePath != relative;
  if (!saved || !PartPathFits(Drawing.PartRelativePath)) {
    if (saved) WarnLayout("Part Path Too Long For A Multi-Part !");
    // The working copy as it was and the part's own name kept, for the
    // part list and the next save.
    platform::RenameFile(kept, copy);
    Drawing.PartName = name;
    Drawing.PartRelativePath = relative;
    Drawing.PartPathStem = stem;
    return false;
  }
  platform::DeleteFile(kept);
  // Taken before PartTools is read again: the layout lines were chosen from the unturned tools,
  // and GroupInput passes this list on beside the new one.
  LayoutTools = PartTools;
  float sx = 0, sy = 0;
  ReadPartWorkingCopy(sx, sy, PartTools);
  AutoCutLines[1].Text = AutoCutLines[2].Text = Drawing.PartRelativePath;
  // Keeps a second Ok from turning and saving the part again when a later check stops this one.
  PartTurned = true;
  return true;
}

bool LayoutDialog::PrepareGroup(PartGrid& g, bool& autoCut) {
  MultiPartWindow& w = PartWindow;
  const int o = w.Orientation == 2 ? 2 : 1;
  // A box refused as the focus left it for Ok, or as the Ok takes it, ends
  // the Ok: the box is back at its last value, which the user has not seen
  // laid out.
  if (RefusedForOk) {
    RefusedForOk = false;
    return false;
  }
  if (!PartLostFocus(FocusedBox)) return false;
  const double angle = core::RoundTo(LayoutBoxValue(Angle().Text()), 3);
  if (!PartAngleAllowed(angle, RotationStep)) {
    // An angle the part's fixed tools cannot follow, typed and not yet
    // left: refused as its box refuses it.
    Refuse();
    RefusalPending = RefusedForOk = false;
    return false;
  }
  w.PartAngle = static_cast<float>(angle);
  const PartBoxValues v = ReadPartBoxes();
  w.PartDatumX = static_cast<float>(core::RoundTo(v.DatumX, 4));
  w.PartDatumY = static_cast<float>(core::RoundTo(v.DatumY, 4));
  w.GapX[o] = static_cast<float>(core::RoundTo(v.GapX, 4));
  w.GapY[o] = static_cast<float>(core::RoundTo(v.GapY, 4));
  // Held as doubles until the limits are checked, since casting a larger count to 16 bits first
  // could bring it back into range. The product of both counts is limited as well.
  const double cx = std::trunc(std::fabs(v.CountX)), cy = std::trunc(std::fabs(v.CountY));
  w.PitchX[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeX[o]) + w.GapX[o], 4));
  w.PitchY[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeY[o]) + w.GapY[o], 4));
  // The grid is checked before a turned part is saved, so that a refused
  // grid leaves the part as it was.
  if ((w.PitchX[o] == 0 && w.PitchY[o] == 0) || cx < 1 || cy < 1 || cx > kMaxPartCount || cy > kMaxPartCount ||
      cx * cy > kMaxPartCount) {
    WarnLayout("Invalid Multi-Part !");
    return false;
  }
  w.CountX[o] = static_cast<std::int16_t>(cx);
  w.CountY[o] = static_cast<std::int16_t>(cy);
  // Told before anything is built or saved: No leaves the dialog as it is.
  if (!SheetAccepted(w, o, w.CountX[o], w.CountY[o])) return false;
  if (o == 2 && !PartTurned && !SaveTurnedPart()) return false;
  core::EntityRecord& m = Command.CurrentEntity;
  autoCut = AutoCut().Value() != 0;
  // A layout order confirmed in its dialog is kept. After a later change of the values a default
  // one is asked for, and the box is then set to the auto-cut state that goes with it.
  if (!LayoutCurrent) {
    DefaultLayoutInput in;
    in.NX = w.CountX[o];
    in.NY = w.CountY[o];
    in.GapX = w.GapX[o];
    in.GapY = w.GapY[o];
    if (XSlitCorner == 0 && YSlitCorner == 0) {
      XSlitCorner = 2;
      YSlitCorner = 3;
    }
    in.XSlitCorner = XSlitCorner;
    in.YSlitCorner = YSlitCorner;
    in.ProfileHead = Machine.ProfilerPresent != 0;
    LayoutCurrent = DefaultLayoutOrder(in, m, autoCut, Flags);
    SetAutoCutBox(autoCut);
  }
  g = PartGrid{};
  g.X0 = w.PartDatumX;
  g.Y0 = w.PartDatumY;
  g.SX = w.PartSizeX[o];
  g.SY = w.PartSizeY[o];
  g.GX = w.GapX[o];
  g.GY = w.GapY[o];
  g.PX = w.PitchX[o];
  g.PY = w.PitchY[o];
  g.NX = w.CountX[o];
  g.NY = w.CountY[o];
  g.Angle = w.PartAngle;
  // The geometry goes in first: both extent functions read Points(1) and Points(3), which this
  // call sets.
  SetMultiPartGeometry(m, g);
  m.Params[13] = DefaultNotch;
  m.IntParams[5] = ReverseSweep().Value() != 0 ? -1 : 0;
  if (autoCut) {
    m.Tool = AutoCutLines[1].Tool;
    m.Pierce = AutoCutLines[2].Tool;
    SetAutoCutExtents(m, core::SecondToolSize(AutoCutLines[1].Tool), core::SecondToolSize(AutoCutLines[2].Tool));
  } else {
    UntoolAutoCutLines();
    SetPlainExtents(m);
  }
  // A ticked box is no proof of tooling, so the lines are checked once more; without tools the
  // extents written just above are replaced by the plain ones.
  if (!AutoCutLinesTooled()) {
    UntoolAutoCutLines();
    autoCut = false;
    SetAutoCutBox(false);
    SetPlainExtents(m);
  }
  ClampSlitting = m.IntParams[4] == 11 || m.IntParams[4] == 12;
  return true;
}

std::string LayoutDialog::SheetProblem(const MultiPartWindow& w, int o, int nx, int ny) {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadMainRecord(1, header);
  if (GridLiesOnSheet(w.PartDatumX, w.PartDatumY, w.PartSizeX[o], w.PartSizeY[o], w.PartAngle, w.PitchX[o],
                      w.PitchY[o], nx, ny, header.Params[1], header.Params[2]))
    return "";
  return "Part Lies Outside The Sheet !";
}

bool LayoutDialog::SheetAccepted(const MultiPartWindow& w, int o, int nx, int ny) {
  const std::string problem = SheetProblem(w, o, nx, ny);
  if (problem.empty()) return true;
  // No is the default button, so a stray Return goes back to the dialog rather than placing parts
  // off the sheet.
  platform::Beep();
  return platform::MsgBox(problem + "\n\nContinue ?",
                          platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2,
                          "Strovane") == platform::AnswerYes;
}

bool LayoutDialog::StartGroup(PartGrid& grid, GroupBuildInput& in) {
  bool autoCut = false;
  if (!PrepareGroup(grid, autoCut)) return false;
  in = GroupInput(autoCut);
  if (!LayoutToolsInPart(in)) return false;
  // The hourglass comes after the checks that can stop the group, so false leaves the pointers
  // untouched; after true they have to be put back with PointersBack.
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  form.SetMousePointer(platform::PointerHourglass);
  return true;
}

void LayoutDialog::PointersBack() {
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  form.SetMousePointer(platform::PointerDefault);
}

GroupBuildInput LayoutDialog::GroupInput(bool autoCut) {
  GroupBuildInput in;
  in.PartPath = Drawing.PartRelativePath;
  in.Group = MultiPartNumber;
  in.AutoCut = autoCut;
  in.Clamps = ClampSlitting;
  // These point to the dialog's own lists, so the input must not outlive it, and PartTools must
  // not be read again while it is in use. LayoutTools is null for a part that was not turned.
  in.Tools = &PartTools;
  in.LayoutTools = PartTurned ? &LayoutTools : nullptr;
  return in;
}

bool LayoutDialog::LayoutToolsInPart(const GroupBuildInput& in) {
  const std::string missing = MissingLayoutTool(in);
  if (missing.empty()) return true;
  WarnLayout("Tool " + missing + " Not In Part !");
  return false;
}

// ---- the canvas ----

void LayoutDialog::CanvasEvent(EditSession& s, const CanvasMouseEvent& e, int phase) {
  // In phase 1 Button is a set of bits and the value 2 wins when both are set: 3 gives 2. In the
  // other phases it is taken as it stands.
  const int button = phase == 1 ? (e.Button & 2 ? 2 : (e.Button & 1 ? 1 : 0)) : e.Button;
  std::string prompt = WindowPrompt();
  if (button == 1 || button == 2) {
    MoveWindowCorner(PartWindow, button, e.X, e.Y, phase == 2);
    FitPartsInWindow(PartWindow);
    // The release shows the command's own prompt, without the corner.
    if (phase != 2) prompt += button == 1 ? " - Corner 1" : " - Corner 2";
    if (Open) {
      // The sheet follows on release and not during the drag, which spares a redraw of the whole
      // sheet at each mouse move.
      const bool sheet = phase == 2 && SheetFollows();
      ShowValues();
      Repaint(sheet);
      LayoutCurrent = false;
    } else {
      // Before the dialog is open there are no boxes to refill, so just the outline moves.
      ShowMultiPartRect(DrawnPartWindow, false);
      ShowMultiPartRect(PartWindow, true);
      CopyMultiPartWindow(PartWindow, DrawnPartWindow);
    }
  }
  ShowStatus(s, prompt, e.X, e.Y, -1);
  if (phase == 2 && Open && form.Visible()) form.BringToFront();
}

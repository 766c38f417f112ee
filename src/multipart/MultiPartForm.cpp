// The Multi Part dialog ("MultiPart", modeless): lays the saved part out
// many times on a new sheet. Its opening keeps a working copy of the part,
// writes the first layout order, reads the machine's multi-part settings,
// picks the slitting tools, proposes the largest grid and replaces the work
// drawing by an empty multi-part sheet; its boxes, orientation options,
// angle and canvas clicks (command 502) move and size the window, and the
// sheet follows the window; Ok builds the multi-part group; Cancel or the
// close box puts the part drawing back as the work drawing.

#include <cmath>
#include <string>

#include "canvas/CanvasMouse.h"
#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "canvas/RecordHelpers.h"
#include "canvas/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "edit/EditCommands.h"
#include "files/DrawingFiles.h"
#include "multipart/GroupBuild.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "multipart/PartWindow.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/FileNames.h"
#include "workfiles/PartRotation.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr std::int16_t kExpression = -6;
constexpr std::int16_t kDigits = -1;

bool Inch() { return Machine.InchUnits != 0; }

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// A box's value: 0 when it does not evaluate; lengths in millimetres.
double Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
double Length(const std::string& text) { return Inch() ? Value(text) * kMmPerInch : Value(text); }

class MultiPartDialog {
 public:
  platform::Form form{"MultiPart"};

  // Dialog state.
  std::int16_t LoadFailed = 0;
  std::int16_t ClosedByButton = 0;
  std::int16_t RestoreDrawing = 0;
  std::int16_t MultiPartNumber = 1;
  float RotationStep = 360;
  bool PartNotSquare = false;
  ToolsInUseList PartTools;
  ToolsInUseList LayoutTools;  // the tools the layout lines were written from, once the part is turned
  bool PartTurned = false;
  bool LayoutCurrent = false;
  bool ExplodeAfterOk = false;
  bool ClampSlitting = false;
  float DefaultNotch = 0;
  PassFlags Flags;
  std::int16_t XSlitCorner = 2, YSlitCorner = 3;
  int FocusedBox = 1;
  bool BoxChanged = false;
  bool FirstFocusDone = false;
  bool Open = false;

  MultiPartDialog() { Build(); }

  template <class T>
  T& Get(const char* name, int index = -1) {
    return *form.Get<T>(name, index);
  }
  platform::TextBox& PartBox(int i) { return Get<platform::TextBox>("PartBox", i); }
  platform::TextBox& WindowBox(int i) { return Get<platform::TextBox>("WindowBox", i); }
  platform::TextBox& SheetBox(int i) { return Get<platform::TextBox>("SheetBox", i); }
  platform::ComboBox& Angle() { return Get<platform::ComboBox>("AngleCombo"); }
  platform::CheckBox& AutoCut() { return Get<platform::CheckBox>("ACutFlag"); }
  platform::CheckBox& ReverseSweep() { return Get<platform::CheckBox>("ReverSweep"); }

  // ---- design ----

  void Build() {
    form.SetCaption("Multi Part");
    auto& name = form.Add<platform::Label>("NameLabel");
    name.Move(120, 60, 5400, 285);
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
    auto& window = form.Add<platform::Frame>("WindowFrame");
    window.Move(120, 960, 5400, 1380);
    window.SetCaption(" Window ");
    static const char* kWindowPrompts[] = {"Corner 1 :", "Corner 2 :", "Size :"};
    for (int row = 0; row < 3; ++row) {
      auto& prompt = window.Add<platform::Label>("WinPrompt", row + 1);
      prompt.Move(120, 270 + row * 390, 1300, 255);
      prompt.SetCaption(kWindowPrompts[row]);
      for (int col = 0; col < 2; ++col) {
        const int i = row * 2 + col + 1;
        auto& box = window.Add<platform::TextBox>("WindowBox", i);
        box.Move(1500 + col * 1950, 240 + row * 390, 1800, 315);
        WireBox(box, kExpression, [this, i] { WindowLostFocus(i); }, false, 0);
      }
    }
    auto& part = form.Add<platform::Frame>("PartFrame");
    part.Move(120, 2400, 5400, 2820);
    part.SetCaption(" Parts ");
    static const char* kPartPrompts[] = {"Part Datum :", "No.of Parts :", "Gap :", "Pitch :", "Overall Size :"};
    for (int row = 0; row < 5; ++row) {
      auto& prompt = part.Add<platform::Label>("PartPrompt", row + 1);
      prompt.Move(120, 270 + row * 390, 1300, 255);
      prompt.SetCaption(kPartPrompts[row]);
      for (int col = 0; col < 2; ++col) {
        const int i = row * 2 + col + 1;
        auto& box = part.Add<platform::TextBox>("PartBox", i);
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
    auto& angle = part.Add<platform::ComboBox>("AngleCombo");
    angle.SetEditable(true);
    angle.Move(1500, 2460, 1800, 315);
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
    swap.Move(120, 5280, 5400, 420);
    for (int i = 1; i <= 2; ++i) {
      auto& option = swap.Add<platform::OptionButton>("SwapOption", i);
      option.Move(120 + (i - 1) * 2700, 60, 1700, 300);
      option.SetCaption(i == 1 ? "X  Y" : "Y  X");
      option.Click = [this, i] { SwapClicked(i); };
      auto& info = swap.Add<platform::Label>("InfoBox", i + 6);
      info.Move(1900 + (i - 1) * 2700, 90, 700, 255);
    }
    auto& cut = form.Add<platform::Frame>("ACutFrame");
    cut.Move(120, 5760, 5400, 540);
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
    buttons.Move(120, 6360, 5400, 495);
    auto& ok = buttons.Add<platform::CommandButton>("InptOk");
    ok.Move(240, 60, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    ok.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
    auto& cancel = buttons.Add<platform::CommandButton>("InptCncl");
    cancel.Move(5400 - 240 - 1095, 60, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] { Cancel(); };
    cancel.KeyDown = [](int& key, int shift) { PassKeys(key, shift); };
    form.SetClientSize(5640, 6960);
    for (const char* panel : {"NameLabel", "SheetFrame", "WindowFrame", "PartFrame", "SwapPanel", "ACutFrame",
                              "ButtonPanel"})
      form.Find(panel)->SetVisible(false);
    form.QueryUnload = [this](int&, int) {
      if (ClosedByButton == 0) RestoreDrawing = -1;
    };
    form.UnloadEvent = [this](int&) { Closing(); };
    form.Activate = [this] { FirstFocus(); };
  }

  static void PassKeys(int& key, int shift) {
    HandleStepSnapKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    HandleViewKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  }

  void WireBox(platform::TextBox& box, std::int16_t mode, std::function<void()> lostFocus, bool partBox, int index) {
    box.GotFocus = [this, &box, partBox, index] {
      if (LoadFailed != 0) {
        form.Unload();
        return;
      }
      if (!box.Text().empty()) {
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
      }
      BoxChanged = false;
      if (partBox) FocusedBox = index;
    };
    box.Change = [this] {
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

  // ---- showing ----

  void ShowValues() {
    HelperFlags.EventsSuppressed = -1;
    for (const auto& [name, text] :
         MultiPartBoxTexts(PartWindow, MainSession.DatumOffsetX, MainSession.DatumOffsetY, Inch(), true)) {
      const std::size_t open = name.find('(');
      platform::Control* c = open == std::string::npos
                                 ? form.Find(name)
                                 : form.Find(name.substr(0, open), std::stoi(name.substr(open + 1)));
      if (c != nullptr) c->SetText(text);
    }
    HelperFlags.EventsSuppressed = 0;
  }

  // The window repainted where it now is; the drawing redrawn first when
  // the sheet changed.
  void Repaint(bool sheetChanged) {
    ShowMultiPartRect(DrawnPartWindow, false);
    if (sheetChanged) {
      MainSession.CommandCode = 0;
      SessionRedraw(MainSession, -1);
      MainSession.CommandCode = kCommandMultiPart;
    }
    ShowMultiPartRect(PartWindow, true);
    CopyMultiPartWindow(PartWindow, DrawnPartWindow);
  }

  void WriteSheetSize() {
    core::EntityRecord header;
    core::ClearEntity(header);
    ReadMainRecord(1, header);
    header.Params[1] = PartWindow.FitLimitX;
    header.Params[2] = PartWindow.FitLimitY;
    WriteMainRecord(1, header);
  }

  // ---- the opening ----

  void Fail() {
    Warn(PartMissingMessage());
    LoadFailed = -1;
  }

  void Opening() {
    SaveUndoState(-1);
    LoadFailed = 0;
    ClosedByButton = 0;
    RestoreDrawing = 0;
    PartTurned = false;
    LayoutTools.clear();
    FirstFocusDone = false;
    MainSession.CommandStep = 5;
    form.SetCaption("Multi-Part");
    Get<platform::Label>("NameLabel").SetCaption(core::Trim(Drawing.PartName));
    MainSession.CommandCode = kCommandMultiPart;
    MainSession.SavedCommandCode = 0;
    ClearMultiPartWindow(DrawnPartWindow);
    ClearMultiPartWindow(PartWindow);
    MultiPartWindow& w = PartWindow;
    w.Orientation = 1;
    w.PartAngle = static_cast<float>(core::NormaliseAngle(Command.CurrentEntity.Params[10]));
    Get<platform::Label>("PartPrompt", 7).SetCaption("Angle\xC2\xB0 :");
    Angle().Clear();
    for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) Angle().AddItem(a);
    Drawing.PartPathStem = Config.JobsRoot + Machine.MachineFolder + "\\" + Drawing.PartRelativePath;
    if (!MakePartWorkingCopy()) return Fail();
    const std::string copy = Work.DrawPartStem + ".drw";
    RotationStep = PartRotationStep(copy);
    NormaliseRectangles(copy);
    if (!ReadPartWorkingCopy(w.PartSizeX[1], w.PartSizeY[1], PartTools)) return Fail();
    PartNotSquare = std::fabs(static_cast<double>(w.PartSizeX[1]) - w.PartSizeY[1]) >= 1.0;
    MultiPartNumber = NextFreeMultiPartNumber(0);
    LayoutCurrent = false;
    WriteFirstLayout(PartTools);
    const std::optional<MultiPartSettings> mlt =
        ReadMultiPartSettings(Machine.MachineFilePrefix + "mlt", Machine.MachineImperial != 0);
    if (!mlt) return Fail();
    w.FitLimitX = mlt->SheetX;
    w.FitLimitY = mlt->SheetY;
    w.GapX[1] = mlt->GapX;
    w.GapY[1] = mlt->GapY;
    w.FitMarginX = mlt->MarginX;
    w.FitMarginY = mlt->MarginY;
    w.StartY = mlt->StartY;
    DefaultNotch = mlt->Notch;
    ClampSlitting = mlt->ClampSlitting;
    ExplodeAfterOk = mlt->ExplodeAfterOk;
    ReverseSweep().SetValue(mlt->ReverseSweep ? 1 : 0);
    w.PartDatumX = w.FitMarginX;
    w.PartDatumY = w.StartY;
    w.CountX[1] = w.CountY[1] = 1;
    Command.CurrentEntity.IntParams[5] = -1;
    PrepareAutoCutLines(Drawing.PartRelativePath, w.PartSizeX[1], w.PartSizeY[1], DefaultNotch, PartTools);
    HelperFlags.EventsSuppressed = -1;
    if (AutoCutLinesTooled() && Machine.ProfilerPresent == 0) {
      AutoCut().SetValue(1);
      Command.CurrentEntity.IntParams[4] = ClampSlitting ? 12 : 2;
    } else {
      AutoCut().SetValue(0);
      Command.CurrentEntity.IntParams[4] = 0;
    }
    HelperFlags.EventsSuppressed = 0;
    YSlitCorner = 3;
    XSlitCorner = 2;
    w.PitchX[1] = w.GapX[1] + w.PartSizeX[1];
    w.PitchY[1] = w.GapY[1] + w.PartSizeY[1];
    double countX = 1, countY = 1;
    if (2.0 * w.FitMarginX + w.PartSizeX[1] >= w.FitLimitX) {
      w.FitLimitX = static_cast<float>(core::RoundTo(2.0 * w.FitMarginX + w.PartSizeX[1], 3));
    } else {
      countX = std::max(1.0, PartsAlong(static_cast<double>(w.FitLimitX) - 2.0 * w.FitMarginX, w.GapX[1], w.PitchX[1]));
    }
    if (static_cast<double>(w.StartY) + w.PartSizeY[1] + w.FitMarginY >= w.FitLimitY) {
      w.FitLimitY = static_cast<float>(core::RoundTo(static_cast<double>(w.StartY) + w.PartSizeY[1] + w.FitMarginY, 3));
    } else {
      countY = std::max(1.0, PartsAlong(static_cast<double>(w.FitLimitY) - w.StartY - w.FitMarginY, w.GapY[1],
                                        w.PitchY[1]));
    }
    if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      HelperFlags.EventsSuppressed = -1;
      AutoCut().SetValue(0);
      HelperFlags.EventsSuppressed = 0;
    }
    SetOrientationCounts(w, 1, countX, countY);
    w.Corner1X = w.PartDatumX;
    w.Corner1Y = w.PartDatumY;
    w.Width = static_cast<float>(core::RoundTo(static_cast<double>(w.FitLimitX) - 2.0 * w.FitMarginX, 3));
    w.Height = static_cast<float>(core::RoundTo(static_cast<double>(w.FitLimitY) - w.StartY - w.FitMarginY, 3));
    w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
    w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
    FitSwappedOrientation(w, 2);
    StartMultiPartSheet(w.FitLimitX, w.FitLimitY);
    ShowValues();
    for (int o = 1; o <= 2; ++o) {
      Get<platform::OptionButton>("SwapOption", o)
          .SetCaption(core::FormatValue(core::RoundTo(w.PartSizeX[o], 1), -1) + " x " +
                      core::FormatValue(core::RoundTo(w.PartSizeY[o], 1), -1));
    }
    HelperFlags.EventsSuppressed = -1;
    Get<platform::OptionButton>("SwapOption", 1).SetValue(true);
    HelperFlags.EventsSuppressed = 0;
    form.SetDefaultButton(&Get<platform::CommandButton>("InptOk"));
    form.SetCancelButton(&Get<platform::CommandButton>("InptCncl"));
    ClearSheetTransform();
    ResetSheetScan();
    MainSession.CurrentX = MainSession.CurrentY = 0;
    MainSession.CommandCode = 0;
    SessionRedraw(MainSession, -1);
    MainSession.CommandCode = kCommandMultiPart;
    ShowStatus(MainSession, "Multi-Part", 0, 0, -1);
  }

  void FirstFocus() {
    if (FirstFocusDone || !Open) return;
    FirstFocusDone = true;
    if (LoadFailed != 0) {
      // The focus would go to the first part box, whose focus closes a
      // dialog that failed to open.
      form.Unload();
      return;
    }
    for (const char* panel : {"NameLabel", "SheetFrame", "WindowFrame", "PartFrame", "ButtonPanel"})
      form.Find(panel)->SetVisible(true);
    form.Find("SwapPanel")->SetVisible(PartNotSquare);
    form.Find("ACutFrame")->SetVisible(Machine.PunchMachine != 0);
    if (Machine.PunchMachine == 0 || Machine.ProfilerPresent != 0) {
      HelperFlags.EventsSuppressed = -1;
      AutoCut().SetValue(0);
      HelperFlags.EventsSuppressed = 0;
    }
    Angle().SetEnabled(RotationStep > 0 && RotationStep <= 180);
    PartWindow.Corner1X = PartWindow.PartDatumX;
    PartWindow.Corner1Y = PartWindow.PartDatumY;
    ShowMultiPartRect(PartWindow, true);
    CopyMultiPartWindow(PartWindow, DrawnPartWindow);
    PartBox(1).SetFocus();
  }

  // ---- the boxes ----

  PartBoxValues ReadPartBoxes() {
    PartBoxValues v;
    v.DatumX = Length(PartBox(1).Text()) + MainSession.DatumOffsetX;
    v.DatumY = Length(PartBox(2).Text()) + MainSession.DatumOffsetY;
    v.CountX = Value(PartBox(3).Text());
    v.CountY = Value(PartBox(4).Text());
    v.GapX = Length(PartBox(5).Text());
    v.GapY = Length(PartBox(6).Text());
    v.PitchX = Length(PartBox(7).Text());
    v.PitchY = Length(PartBox(8).Text());
    return v;
  }

 public:
  void PartLostFocus(int index) {
    if (!BoxChanged) return;
    BoxChanged = false;
    if (HelperFlags.EventsSuppressed != 0) return;
    if (!CommitPartBoxes(PartWindow, ReadPartBoxes(), index)) {
      // More parts than a count holds: the box shows the grid as it was.
      platform::Beep();
      ShowValues();
      return;
    }
    const bool sheet = SheetFollowsWindow(PartWindow);
    if (sheet) WriteSheetSize();
    FitSwappedOrientation(PartWindow, 3 - (PartWindow.Orientation == 2 ? 2 : 1));
    ShowValues();
    Repaint(sheet);
    LayoutCurrent = false;
  }

  void WindowLostFocus(int index) {
    if (!BoxChanged) return;
    BoxChanged = false;
    const std::string text = WindowBox(index).Text();
    double v = Length(text);
    if (index <= 4) v += (index % 2 == 1) ? MainSession.DatumOffsetX : MainSession.DatumOffsetY;
    CommitWindowBox(PartWindow, index, v);
    const bool sheet = SheetFollowsWindow(PartWindow);
    if (sheet) WriteSheetSize();
    FitPartsInWindow(PartWindow);
    ShowValues();
    Repaint(sheet);
    LayoutCurrent = false;
  }

  void SheetLostFocus(int index) {
    if (!BoxChanged) return;
    BoxChanged = false;
    FitWindowToSheet(PartWindow, index, Length(SheetBox(index).Text()));
    WriteSheetSize();
    FitPartsInWindow(PartWindow);
    ShowValues();
    Repaint(true);
    LayoutCurrent = false;
  }

  void AngleChanged() {
    PartWindow.PartAngle =
        static_cast<float>(core::NormaliseAngle(LeadingNumber(core::Trim(Angle().Text()))));
    Repaint(false);
  }

  void SwapClicked(int index) {
    if (HelperFlags.EventsSuppressed != 0) return;
    PartLostFocus(FocusedBox);
    PartWindow.Orientation = static_cast<std::int16_t>(index);
    FitPartsInWindow(PartWindow);
    ShowValues();
    Repaint(false);
  }

  void Step(int index, int by) {
    double n = std::trunc(std::fabs(Value(PartBox(index).Text())));
    // Never below 1, and a 16-bit count never wraps.
    n = std::clamp(n + by, 1.0, kMaxPartCount);
    PartBox(index).SetText(core::IntegerToText(static_cast<std::int32_t>(n)));
    BoxChanged = true;
    PartLostFocus(index);
    PartBox(index).SetFocus();
  }

  void AutoCutClicked() {
    if (HelperFlags.EventsSuppressed != 0) return;
    if (AutoCut().Value() == 0) {
      UntoolAutoCutLines();
      ReverseSweep().SetValue(0);
    } else if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      HelperFlags.EventsSuppressed = -1;
      AutoCut().SetValue(0);
      HelperFlags.EventsSuppressed = 0;
    }
    LayoutCurrent = false;
  }

  // The part boxes read for the Setup and Layout buttons, into the current
  // orientation and the multi-part record.
  void ReadBoxesForButtons(bool setup) {
    MultiPartWindow& w = PartWindow;
    const int o = w.Orientation == 2 ? 2 : 1;
    PartBoxValues v = ReadPartBoxes();
    w.PartDatumX = static_cast<float>(core::RoundTo(setup ? std::fabs(v.DatumX) : v.DatumX, 4));
    w.PartDatumY = static_cast<float>(core::RoundTo(setup ? std::fabs(v.DatumY) : v.DatumY, 4));
    w.GapX[o] = static_cast<float>(core::RoundTo(v.GapX, 4));
    w.GapY[o] = static_cast<float>(core::RoundTo(v.GapY, 4));
    w.CountX[o] = CutToInt16(std::min(std::trunc(std::fabs(v.CountX)), kMaxPartCount));
    w.CountY[o] = CutToInt16(std::min(std::trunc(std::fabs(v.CountY)), kMaxPartCount));
    w.PitchX[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeX[o]) + w.GapX[o], 4));
    w.PitchY[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeY[o]) + w.GapY[o], 4));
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

  void SetAutoCutBox(bool on) {
    HelperFlags.EventsSuppressed = -1;
    AutoCut().SetValue(on ? 1 : 0);
    HelperFlags.EventsSuppressed = 0;
  }

  void SetupClicked() {
    PartLostFocus(FocusedBox);
    ReadBoxesForButtons(true);
    const int o = PartWindow.Orientation == 2 ? 2 : 1;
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
    Drawing.AutoCutActive = -1;
    ShowAutoCut();
    Drawing.AutoCutActive = 0;
    if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      SetAutoCutBox(false);
    } else {
      SetAutoCutBox(true);
    }
    LayoutCurrent = false;
    Get<platform::CommandButton>("InptOk").SetFocus();
  }

  void LayoutClicked() {
    PartLostFocus(FocusedBox);
    ReadBoxesForButtons(false);
    if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      SetAutoCutBox(false);
    } else if (Machine.ProfilerPresent == 0) {
      SetAutoCutBox(true);
    }
    core::EntityRecord& m = Command.CurrentEntity;
    if (AutoCut().Value() != 0) {
      m.Tool = AutoCutLines[1].Tool;
      m.Pierce = AutoCutLines[2].Tool;
      if (m.IntParams[4] == 0) m.IntParams[4] = 1;
      AppendSlittingLines(m.IntParams[4], XSlitCorner, YSlitCorner);
    }
    HelperFlags.CancelFlag = 0;
    ShowLayoutOrder();
    if (HelperFlags.CancelFlag != 0) {
      LayoutCurrent = false;
      HelperFlags.CancelFlag = 0;
    } else {
      LayoutCurrent = true;
    }
  }

  // ---- Ok ----

  bool SaveTurnedPart() {
    const std::string name = Drawing.PartName, relative = Drawing.PartRelativePath, stem = Drawing.PartPathStem;
    const std::string copy = platform::ResolvePath(Work.DrawPartStem + ".drw");
    const std::string kept = copy + ".unturned";
    platform::CopyFileTo(copy, kept);
    TurnPartWorkingCopy();
    ShowSaveForm("Save Part");
    const bool saved = !Drawing.PartName.empty() && !Drawing.PartRelativePath.empty() &&
                       !Drawing.PartPathStem.empty() && Drawing.PartRelativePath != relative;
    if (!saved || !PartPathFits(Drawing.PartRelativePath)) {
      if (saved) Warn("Part Path Too Long For A Multi-Part !");
      platform::RenameFile(kept, copy);
      Drawing.PartName = name;
      Drawing.PartRelativePath = relative;
      Drawing.PartPathStem = stem;
      return false;
    }
    platform::DeleteFile(kept);
    LayoutTools = PartTools;
    float sx = 0, sy = 0;
    ReadPartWorkingCopy(sx, sy, PartTools);
    AutoCutLines[1].Text = AutoCutLines[2].Text = Drawing.PartRelativePath;
    PartTurned = true;
    return true;
  }

  void Ok() {
    MultiPartWindow& w = PartWindow;
    const int o = w.Orientation == 2 ? 2 : 1;
    PartLostFocus(FocusedBox);
    w.PartAngle = static_cast<float>(core::RoundTo(Value(Angle().Text()), 3));
    const PartBoxValues v = ReadPartBoxes();
    w.PartDatumX = static_cast<float>(core::RoundTo(v.DatumX, 4));
    w.PartDatumY = static_cast<float>(core::RoundTo(v.DatumY, 4));
    w.GapX[o] = static_cast<float>(core::RoundTo(v.GapX, 4));
    w.GapY[o] = static_cast<float>(core::RoundTo(v.GapY, 4));
    const double cx = std::trunc(std::fabs(v.CountX)), cy = std::trunc(std::fabs(v.CountY));
    w.PitchX[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeX[o]) + w.GapX[o], 4));
    w.PitchY[o] = static_cast<float>(core::RoundTo(static_cast<double>(w.PartSizeY[o]) + w.GapY[o], 4));
    // The grid is checked before a turned part is saved, so that a refused
    // grid leaves the part as it was.
    if ((w.PitchX[o] == 0 && w.PitchY[o] == 0) || cx < 1 || cy < 1 || cx > kMaxPartCount || cy > kMaxPartCount ||
        cx * cy > kMaxPartCount) {
      Warn("Invalid Multi-Part !");
      return;
    }
    w.CountX[o] = static_cast<std::int16_t>(cx);
    w.CountY[o] = static_cast<std::int16_t>(cy);
    if (o == 2 && !PartTurned && !SaveTurnedPart()) return;
    core::EntityRecord& m = Command.CurrentEntity;
    bool autoCut = AutoCut().Value() != 0;
    if (!LayoutCurrent) {
      DefaultLayoutInput in;
      in.NX = w.CountX[o];
      in.NY = w.CountY[o];
      in.GapX = w.GapX[o];
      in.GapY = w.GapY[o];
      in.XSlitCorner = XSlitCorner;
      in.YSlitCorner = YSlitCorner;
      in.ProfileHead = Machine.ProfilerPresent != 0;
      LayoutCurrent = DefaultLayoutOrder(in, m, autoCut, Flags);
      SetAutoCutBox(autoCut);
    }
    PartGrid g;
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
    if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      autoCut = false;
      SetAutoCutBox(false);
      SetPlainExtents(m);
    }
    ClampSlitting = m.IntParams[4] == 11 || m.IntParams[4] == 12;
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    form.SetMousePointer(platform::PointerHourglass);
    GroupBuildInput in;
    in.PartPath = Drawing.PartRelativePath;
    in.Group = MultiPartNumber;
    in.AutoCut = autoCut;
    in.Clamps = ClampSlitting;
    in.Tools = &PartTools;
    in.LayoutTools = PartTurned ? &LayoutTools : nullptr;
    const std::int32_t first = BuildMultiPartGroup(m, in);
    Drawing.DrawingSaved = 0;
    MainSession.StoredRecordCount = MainSession.RecordCount;
    Drawing.MultiPartSheet = -1;
    form.Hide();
    if (ExplodeAfterOk) {
      core::EntityRecord r;
      core::ClearEntity(r);
      ReadMainRecord(first, r);
      ExplodeMultiPart(first, r);
    }
    WritePartList(Drawing.PartName, static_cast<std::int32_t>(g.NX) * g.NY);
    SaveRestoreCopy();
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    form.SetMousePointer(platform::PointerDefault);
    ClosedByButton = -1;
    RestoreDrawing = 0;
    form.Unload();
  }

  void Cancel() {
    ClosedByButton = -1;
    RestoreDrawing = -1;
    form.Unload();
  }

  // ---- closing ----

  void Closing() {
    Open = false;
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
    if (RestoreDrawing != 0) RestorePartDrawing();
    ScanSheetTo(MainSession.RecordCount);
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    SessionRedraw(MainSession, -1);
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    core::EntityRecord last;
    core::ClearEntity(last);
    ReadMainRecord(MainSession.RecordCount, last);
    double x = 0, y = 0;
    core::GetEntityEndPoint(last, x, y, 3);
    MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
    MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
    ShowStatus(MainSession, "M", x, y, -1);
    std::int16_t refresh = -1;
    UpdateCommandMenus(refresh);
  }

  void Show() {
    if (Open) {
      form.BringToFront();
      return;
    }
    // The multi-part records keep the part's path in their 72-character
    // text: a longer one would be cut and name another drawing.
    if (!PartPathFits(Drawing.PartRelativePath)) {
      Warn("Part Path Too Long For A Multi-Part !");
      std::int16_t refresh = -1;
      UpdateCommandMenus(refresh);
      return;
    }
    Open = true;
    form.LoadEvent = [this] { Opening(); };
    form.Show();
    FirstFocus();
  }
};

MultiPartDialog& Dialog() {
  // Made once for the run and never destroyed: its window must not outlive
  // the application object at exit.
  static MultiPartDialog* dialog = new MultiPartDialog();
  return *dialog;
}

// Corner moves of the canvas command: status prompts and what the
// release adds (a size of at least one part, the sheet following).
void PartWindowEvent(EditSession& s, const CanvasMouseEvent& e, int phase) {
  const bool multiPart = s.CommandCode == kCommandMultiPart;
  const int button = phase == 1 ? (e.Button & 2 ? 2 : (e.Button & 1 ? 1 : 0)) : e.Button;
  std::string prompt = multiPart ? "Multi-Part" : "Add Multi-Part";
  if (button == 1 || button == 2) {
    MoveWindowCorner(PartWindow, button, e.X, e.Y, phase == 2);
    FitPartsInWindow(PartWindow);
    prompt += button == 1 ? " - Corner 1" : " - Corner 2";
    bool sheet = false;
    if (phase == 2 && multiPart && Dialog().Open) {
      sheet = SheetFollowsWindow(PartWindow);
      if (sheet) Dialog().WriteSheetSize();
    }
    if (multiPart && Dialog().Open) {
      Dialog().ShowValues();
      Dialog().Repaint(sheet);
      Dialog().LayoutCurrent = false;
    } else {
      ShowMultiPartRect(DrawnPartWindow, false);
      ShowMultiPartRect(PartWindow, true);
      CopyMultiPartWindow(PartWindow, DrawnPartWindow);
    }
  }
  ShowStatus(s, prompt, e.X, e.Y, -1);
  if (phase == 2 && multiPart && Dialog().Open && Dialog().form.Visible()) Dialog().form.BringToFront();
}

}  // namespace

platform::Form& MultiPartForm() { return Dialog().form; }

bool MultiPartDialogOpen() { return Dialog().Open; }

void CancelMultiPart() {
  if (Dialog().Open) Dialog().Cancel();
}

void ShowMultiPart() { Dialog().Show(); }

void ShowMultiPartRect(bool visible) {
  if (!visible) {
    ShowMultiPartRect(DrawnPartWindow, false);
    return;
  }
  ShowMultiPartRect(PartWindow, true);
  CopyMultiPartWindow(PartWindow, DrawnPartWindow);
}

void PartWindowMouseDown(EditSession& s, const CanvasMouseEvent& e) { PartWindowEvent(s, e, 0); }
void PartWindowMouseMove(EditSession& s, const CanvasMouseEvent& e) { PartWindowEvent(s, e, 1); }
void PartWindowMouseUp(EditSession& s, const CanvasMouseEvent& e) { PartWindowEvent(s, e, 2); }

// The Multi Part dialog ("MultiPart", modeless): lays the saved part out
// many times on a new sheet. Its opening keeps a working copy of the part,
// writes the first layout order, reads the machine's multi-part settings,
// picks the slitting tools, proposes the largest grid and replaces the work
// drawing by an empty multi-part sheet; its boxes, orientation options,
// angle and canvas clicks (command 502) move and size the window
// (LayoutDialog.cpp), and the sheet follows the window; Ok builds the
// multi-part group; Cancel or the close box puts the part drawing back as
// the work drawing.

#include <cmath>
#include <string>

#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "multipart/LayoutDialog.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/PartWindow.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

namespace {

double Length(const std::string& text) { return LayoutBoxLength(text); }

class MultiPartDialog : public LayoutDialog {
 public:
  std::int16_t ClosedByButton = 0;
  std::int16_t RestoreDrawing = 0;
  // The opening's checkpoint is the newest; the work drawing it holds was
  // the saved part drawing.
  bool CheckpointStands = false;
  bool OpenedOnSavedPart = false;

  MultiPartDialog() : LayoutDialog("MultiPart", true) {
    form.SetCaption("Multi Part");
    form.QueryUnload = [this](int&, int) {
      if (ClosedByButton == 0) RestoreDrawing = -1;
    };
  }

  std::int16_t WindowCommand() const override { return kCommandMultiPart; }
  std::string WindowPrompt() const override { return "Multi-Part"; }

  platform::TextBox& SheetBox(int i) { return Get<platform::TextBox>("SheetBox", i); }

  void WriteSheetSize() {
    core::EntityRecord header;
    core::ClearEntity(header);
    ReadMainRecord(1, header);
    header.Params[1] = PartWindow.FitLimitX;
    header.Params[2] = PartWindow.FitLimitY;
    WriteMainRecord(1, header);
  }

  // ---- the opening ----

  void Opening() override {
    OpenedOnSavedPart = !Drawing.JobPath.empty() && Drawing.DrawingSaved != 0 &&
                        core::Trim(Drawing.PartName) == core::Trim(Drawing.JobName);
    SaveUndoState(-1);
    CheckpointStands = workfiles::LastSaveSucceeded();
    LoadFailed = 0;
    ClosedByButton = 0;
    RestoreDrawing = 0;
    PartTurned = false;
    LayoutTools.clear();
    FirstFocusDone = false;
    if (!workfiles::LastSaveSucceeded()) {
      // Without its checkpoint ("Disk Error !" said) the part drawing is
      // not given up for the sheet, as that could not be taken back: the
      // dialog closes at its first focus and leaves the work drawing as it
      // stands (no copy of the part is put in its place).
      LoadFailed = -1;
      ClosedByButton = -1;
      return;
    }
    OpenWindow("Multi-Part");
    MultiPartWindow& w = PartWindow;
    Drawing.PartPathStem = Config.JobsRoot + Machine.MachineFolder + "\\" + Drawing.PartRelativePath;
    switch (MakePartWorkingCopy()) {
      case PartCopy::Made: break;
      case PartCopy::Missing: return Fail(PartMissingMessage());
      case PartCopy::WriteFailed:
        // The part is there but its copy could not be written (a full
        // disk): the opening's checkpoint is taken back with "Disk Error !"
        // and the part drawing stays the work drawing as it stands; the
        // dialog closes at its first focus.
        DropUndoStateAfterDiskError(MainSession);
        CheckpointStands = false;
        LoadFailed = -1;
        ClosedByButton = -1;
        return;
    }
    if (!ReadPart()) return Fail(PartMissingMessage());
    // A part chosen for the sheet (not the drawing loaded, whose load told
    // already) says which of its library shapes this machine lacks.
    if (Drawing.JobPath.empty()) TellMissingPartShapes();
    MultiPartNumber = NextFreeMultiPartNumber(0);
    LayoutCurrent = false;
    WriteFirstLayout(PartTools);
    const std::optional<MultiPartSettings> mlt =
        ReadMultiPartSettings(Machine.MachineFilePrefix + "mlt", Machine.MachineImperial != 0);
    if (!mlt) return Fail(PartMissingMessage());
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
    ShowOpened();
    ClearSheetTransform();
    ResetSheetScan();
    MainSession.CurrentX = MainSession.CurrentY = 0;
    MainSession.CommandCode = 0;
    SessionRedraw(MainSession, -1);
    MainSession.CommandCode = kCommandMultiPart;
    ShowStatus(MainSession, "Multi-Part", 0, 0, -1);
  }

  bool SheetFollows() override {
    const bool sheet = SheetFollowsWindow(PartWindow);
    if (sheet) WriteSheetSize();
    return sheet;
  }
  bool AbsoluteDatumOnSetup() const override { return true; }

  // The sheet is the one the dialog shows, which follows the window; it
  // must also be a sheet the machine takes.
  std::string SheetProblem(const MultiPartWindow& w, int o, int nx, int ny) override {
    if (!GridLiesOnSheet(w.PartDatumX, w.PartDatumY, w.PartSizeX[o], w.PartSizeY[o], w.PartAngle, w.PitchX[o],
                         w.PitchY[o], nx, ny, w.FitLimitX, w.FitLimitY))
      return "Part Lies Outside The Sheet !";
    const bool tooWide = Machine.MaxSheetX > 0 && w.FitLimitX > Machine.MaxSheetX;
    const bool tooLong = Machine.MaxSheetY > 0 && w.FitLimitY > Machine.MaxSheetY;
    if (!tooWide && !tooLong) return "";
    // Shown in the dialog's units and decimals.
    const auto shown = [](double mm) {
      return core::FormatValue(Machine.InchUnits != 0 ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3), -1);
    };
    return "Sheet Too Large For The Machine !\n\n" + shown(w.FitLimitX) + " x " + shown(w.FitLimitY) +
           " For At Most " + shown(Machine.MaxSheetX) + " x " + shown(Machine.MaxSheetY);
  }

  void SheetLostFocus(int index) override {
    if (!BoxChanged) return;
    BoxChanged = false;
    FitWindowToSheet(PartWindow, index, Length(SheetBox(index).Text()));
    WriteSheetSize();
    FitPartsInWindow(PartWindow);
    ShowValues();
    Repaint(true);
    LayoutCurrent = false;
  }

  // ---- Ok ----

  void Ok() override {
    PartGrid g;
    GroupBuildInput in;
    if (!StartGroup(g, in)) return;
    const std::int32_t first = BuildMultiPartGroup(Command.CurrentEntity, in);
    // Not written (a full disk, said already): the drawing as it was, and
    // the dialog stays.
    if (first == 0) return PointersBack();
    // The part list is kept in no undo generation: the old one is put back
    // when the change is taken back. The checkpoint is the opening's, so a
    // group that cannot stand takes the whole command back: the drawing
    // as it was before the dialog opened ("Disk Error !" said once), and
    // the dialog closes.
    const PartListBefore list = KeepPartList();
    if (!WritePartList(Drawing.PartName, static_cast<std::int32_t>(g.NX) * g.NY)) {
      DropUndoStateAfterDiskError(MainSession);
      return TakenBack(list);
    }
    GroupWritten(first, ExplodeAfterOk);
    // The part is prepared for the group's drawing while the change can
    // still be taken back: a working copy that cannot be written (a full
    // disk) takes it back with "Disk Error !", and the drawing that follows
    // writes nothing.
    if (!PrepareGroupPart(first)) {
      DropUndoStateAfterDiskError(MainSession);
      return TakenBack(list);
    }
    SaveRestoreCopy();
    if (!workfiles::LastSaveSucceeded()) return TakenBack(list);
    PointersBack();
    ClosedByButton = -1;
    RestoreDrawing = 0;
    form.Unload();
  }

  // The command taken back whole after a failed write of its Ok.
  void TakenBack(const PartListBefore& list) {
    PutBackPartList(list);
    CheckpointStands = false;
    PointersBack();
    ClosedByButton = -1;
    RestoreDrawing = 0;
    form.Unload();
  }

  void Cancel() override {
    ClosedByButton = -1;
    RestoreDrawing = -1;
    form.Unload();
  }

  // ---- closing ----

  // The part drawing back as the work drawing unless the group was built.
  // When the work drawing was the saved part itself, its checkpoint holds
  // it as it was: it goes back from there, and the checkpoint with it, so
  // that a Cancel leaves the undo steps as they were; it is the saved part
  // as it was, and stays marked saved. Else the part drawing put back ends
  // the opening's change: undo gives back the drawing the dialog opened on.
  void ClosingFiles() override {
    if (RestoreDrawing == 0) return;
    const std::int16_t saved = Drawing.DrawingSaved;
    const bool dropped = OpenedOnSavedPart && CheckpointStands && DropUndoState(MainSession);
    CheckpointStands = false;
    if (dropped) {
      Drawing.DrawingSaved = saved;
    } else {
      RestorePartDrawing();
      SaveRestoreCopy();
    }
  }
  void RedrawAtClose() override {
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    SessionRedraw(MainSession, -1);
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  }
};

MultiPartDialog& Dialog() { return LayoutDialogOnce<MultiPartDialog>(); }

}  // namespace

LayoutDialog& MultiPartLayoutDialog() { return Dialog(); }

platform::Form& MultiPartForm() { return Dialog().form; }

bool MultiPartDialogOpen() { return Dialog().Open; }

void CancelMultiPart() {
  if (Dialog().Open) Dialog().Cancel();
}

void ShowMultiPart() { Dialog().Show(); }

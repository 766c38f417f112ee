// The Add Part dialog ("AddPart", modeless, command 501): a further
// multi-part group on a multi-part sheet, or an existing group edited in
// place. Its opening keeps a working copy of the part and writes the layout
// order (a new group: one line per tool; an edit: the group's stored order,
// tools added since appended and tools gone dropped), takes the machine's
// multi-part settings or the edited group's grid, and the slitting tools;
// its boxes, spin buttons, orientation options, angle and canvas clicks are
// those of LayoutDialog.cpp; Ok writes the group at the end of the drawing
// or in place of the edited one; Cancel leaves the drawing as it was.

#include <cctype>
#include <string>
#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "multipart/LayoutDialog.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartExpand.h"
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
#include "workfiles/Undo.h"

namespace {

float F(double v) { return static_cast<float>(v); }

// The part's tools that a layout line stands for: entry 0 (the profile
// head's tool) only on a machine with a profile head, as the first layout
// of a new group has it.
bool LaidOutTool(const ToolsInUseList& tools, std::size_t k) {
  if (k >= tools.size() || tools[k].Letter == " ") return false;
  return k > 0 || (tools[0].Letter == "P" && Machine.ProfilerPresent != 0);
}

class AddPartDialog : public LayoutDialog {
 public:
  AddPartDialog() : LayoutDialog("AddPart", false) {
    form.SetCaption("Add Multi-Part");
  }

  std::int16_t WindowCommand() const override { return kCommandAddPart; }
  std::string WindowPrompt() const override {
    return MainSession.EditingExisting != 0 ? "Edit Multi-Part" : "Add Multi-Part";
  }

  // ---- the opening ----

  // The group's stored layout: one line per multi-part tool record of the
  // group, in record order, with its start corner and sweep; with auto-cut
  // the X and Y slitting lines where the group's first cut of each stands,
  // starting at the corner of that cut, so that an Ok that changes nothing
  // writes the cuts again.
  void WriteStoredLayout(std::int32_t picked) {
    const core::EntityRecord& m = Command.CurrentEntity;
    const std::int16_t mode = m.IntParams[4];
    const bool autoCut = mode == 1 || mode == 2 || mode == 11 || mode == 12;
    const double midX = static_cast<double>(m.Points[1].X) + m.Params[11] / 2.0;
    const double midY = static_cast<double>(m.Points[1].Y) + m.Params[12] / 2.0;
    bool xLine = false, yLine = false;
    std::vector<std::string> lines;
    const std::string path = Drawing.PartRelativePath;
    for (std::int32_t n = picked + 1; n <= MainSession.RecordCount; ++n) {
      core::EntityRecord r;
      core::ClearEntity(r);
      ReadMainRecord(n, r);
      if (r.Text.Str().find(path) == std::string::npos || r.TypeOption != MultiPartNumber) break;
      if (r.Type == core::TypeMultiPartCopy) {
        lines.push_back(StoredLayoutLine(r.Tool, r.IntParams[3], r.IntParams[6]));
      } else if (autoCut && r.Type == core::TypeAutoCutLine1 && !xLine) {
        xLine = true;
        const int corner = (r.Params[10] == 180.0f ? 1 : 0) + (r.Points[1].Y > midY ? 2 : 0);
        lines.push_back(SlittingLayoutLine("X", r.Tool, static_cast<std::int16_t>(corner)));
      } else if (autoCut && r.Type == core::TypeAutoCutLine2 && !yLine) {
        yLine = true;
        const int corner = (r.Points[1].X > midX ? 1 : 0) + (r.Params[10] == 270.0f ? 2 : 0);
        lines.push_back(SlittingLayoutLine("Y", r.Tool, static_cast<std::int16_t>(corner)));
      }
    }
    WriteLayoutFile(lines);
  }

  // The stored layout brought up to the part's tools: a line appended, not
  // laid out, for each tool no line names; each line that names no tool of
  // the part dropped. Either clears the layout's confirmation.
  void UpdateStoredLayout() {
    std::vector<std::string> texts = ReadLayoutFileLines(LayoutFilePath());
    std::vector<LayoutLine> lines;
    for (const std::string& t : texts) {
      LayoutLine line;
      ParseLayoutLine(t, line);
      lines.push_back(line);
    }
    for (std::size_t k = 0; k < PartTools.size() && k <= 60; ++k) {
      if (!LaidOutTool(PartTools, k)) continue;
      bool named = false;
      for (const LayoutLine& line : lines) named = named || LayoutLineMatches(line, PartTools[k]);
      if (named) continue;
      texts.push_back(OpeningLayoutLine(PartTools[k]));
      LayoutLine added;
      ParseLayoutLine(texts.back(), added);
      lines.push_back(added);
      LayoutCurrent = false;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The slitting lines belong to no tool of the part.
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(texts[i][0])));
      bool used = first == 'X' || first == 'Y';
      for (std::size_t k = 0; k < PartTools.size() && k <= 60 && !used; ++k)
        used = LaidOutTool(PartTools, k) && LayoutLineMatches(lines[i], PartTools[k]);
      if (used)
        kept.push_back(texts[i]);
      else
        LayoutCurrent = false;
    }
    WriteLayoutFile(kept);
  }

  // The slitting lines of the edited group; a line the group has none of
  // stays without a tool, and a tool that no longer fits the part (its size
  // above the part side less twice the tag) is dropped.
  void TakeStoredSlittingLines(std::int32_t picked) {
    bool x = false, y = false;
    for (std::int32_t n = picked + 1; n <= MainSession.RecordCount; ++n) {
      core::EntityRecord r;
      core::ClearEntity(r);
      ReadMainRecord(n, r);
      if (r.Type == core::TypeAutoCutLine1 && !x) {
        AutoCutLines[1] = r;
        x = true;
      } else if (r.Type == core::TypeAutoCutLine2 && !y) {
        AutoCutLines[2] = r;
        y = true;
      } else if (r.Type == core::TypeMultiPart) {
        break;
      }
    }
    if (!x) AutoCutLines[1].Tool.Tooled = 0;
    if (!y) AutoCutLines[2].Tool.Tooled = 0;
    const MultiPartWindow& w = PartWindow;
    if (AutoCutLines[1].Tool.Sizes[1] > static_cast<double>(w.PartSizeX[1]) - 2.0 * DefaultNotch)
      AutoCutLines[1].Tool.Tooled = 0;
    if (AutoCutLines[2].Tool.Sizes[1] > static_cast<double>(w.PartSizeY[1]) - 2.0 * DefaultNotch)
      AutoCutLines[2].Tool.Tooled = 0;
  }

  bool OpenEdit() {
    const core::EntityRecord& m = Command.CurrentEntity;
    const std::int32_t picked = MainSession.PickedEntity;
    MultiPartNumber = m.TypeOption;
    LayoutCurrent = true;
    WriteStoredLayout(picked);
    UpdateStoredLayout();
    MultiPartWindow& w = PartWindow;
    w.PartDatumX = m.Points[1].X;
    w.PartDatumY = m.Points[1].Y;
    w.GapX[1] = m.Params[3];
    w.GapY[1] = m.Params[4];
    w.CountX[1] = m.IntParams[1];
    w.CountY[1] = m.IntParams[2];
    DefaultNotch = m.Params[13];
    ReverseSweep().SetValue(m.IntParams[5] != 0 ? 1 : 0);
    const std::int16_t mode = m.IntParams[4];
    SetAutoCutBox(mode == 1 || mode == 2 || mode == 11 || mode == 12);
    ClampSlitting = mode == 11 || mode == 12;
    TakeStoredSlittingLines(picked);
    return true;
  }

  bool OpenNew() {
    MultiPartNumber = NextFreeMultiPartNumber(0);
    LayoutCurrent = false;
    WriteFirstLayout(PartTools);
    const std::optional<MultiPartSettings> mlt =
        ReadMultiPartSettings(Machine.MachineFilePrefix + "mlt", Machine.MachineImperial != 0);
    if (!mlt) return false;
    MultiPartWindow& w = PartWindow;
    w.GapX[1] = mlt->GapX;
    w.GapY[1] = mlt->GapY;
    DefaultNotch = mlt->Notch;
    ClampSlitting = mlt->ClampSlitting;
    ReverseSweep().SetValue(mlt->ReverseSweep ? 1 : 0);
    ExplodeAfterOk = mlt->ExplodeAfterOk;
    w.PartDatumX = w.PartDatumY = 0;
    w.CountX[1] = w.CountY[1] = 1;
    PrepareAutoCutLines(Drawing.PartRelativePath, w.PartSizeX[1], w.PartSizeY[1], DefaultNotch, PartTools);
    if (AutoCutLinesTooled() && Machine.ProfilerPresent == 0) {
      SetAutoCutBox(true);
      Command.CurrentEntity.IntParams[4] = ClampSlitting ? 12 : 2;
    } else {
      SetAutoCutBox(false);
      Command.CurrentEntity.IntParams[4] = 0;
    }
    XSlitCorner = 2;
    YSlitCorner = 3;
    return true;
  }

  void Opening() override {
    LoadFailed = 0;
    PartTurned = false;
    LayoutTools.clear();
    FirstFocusDone = false;
    OpenWindow(MainSession.InputMode == 2 ? "Edit Multi-Part" : "Add Multi-Part");
    MultiPartWindow& w = PartWindow;
    // The part named below the jobs root as one relative path, as the
    // expansion of a group resolves it; a path that leads out of the
    // machine's jobs folder counts as a missing part.
    std::string relative, stem;
    if (!ResolvePartPath(Drawing.PartRelativePath, relative, stem)) return Fail(PartMissingMessage());
    Drawing.PartRelativePath = relative;
    Drawing.PartPathStem = stem;
    switch (MakePartWorkingCopy()) {
      case PartCopy::Made: break;
      case PartCopy::Missing: return Fail(PartMissingMessage());
      case PartCopy::WriteFailed:
        // The part is there but its copy could not be written (a full disk).
        workfiles::ReportDiskError();
        LoadFailed = -1;
        return;
    }
    if (!ReadPart()) return Fail(PartMissingMessage());
    // A part added anew says which of its library shapes this machine
    // lacks: they would stand in every copy drawn as nothing or untooled.
    if (MainSession.PickedEntity == 0) TellMissingPartShapes();
    const bool opened = MainSession.PickedEntity != 0 ? OpenEdit() : OpenNew();
    if (!opened) return Fail(PartMissingMessage());
    MainSession.CurrentX = w.PartDatumX;
    MainSession.CurrentY = w.PartDatumY;
    w.PitchX[1] = F(static_cast<double>(w.GapX[1]) + w.PartSizeX[1]);
    w.PitchY[1] = F(static_cast<double>(w.GapY[1]) + w.PartSizeY[1]);
    if (!AutoCutLinesTooled()) {
      UntoolAutoCutLines();
      SetAutoCutBox(false);
    }
    // The counts of orientation 1 and the window made the size of its grid
    // from the datum; orientation 2 counted in it (a pitch of 0 holds no
    // parts).
    SetOrientationCounts(w, 1, w.CountX[1], w.CountY[1]);
    w.Corner1X = w.PartDatumX;
    w.Corner1Y = w.PartDatumY;
    w.Width = F(core::RoundTo(static_cast<double>(w.CountX[1]) * w.PitchX[1] - w.GapX[1], 3));
    w.Height = F(core::RoundTo(static_cast<double>(w.CountY[1]) * w.PitchY[1] - w.GapY[1], 3));
    w.Corner2X = F(static_cast<double>(w.Corner1X) + w.Width);
    w.Corner2Y = F(static_cast<double>(w.Corner1Y) + w.Height);
    FitSwappedOrientation(w, 2);
    ShowOpened();
    ShowStatus(MainSession, WindowPrompt(), MainSession.CurrentX, MainSession.CurrentY, -1);
  }

  // ---- Ok ----

  void Ok() override {
    // A layout the part's tools do not serve builds nothing: no checkpoint
    // is taken and the dialog stays.
    PartGrid g;
    GroupBuildInput in;
    if (!StartGroup(g, in)) return;
    core::EntityRecord& m = Command.CurrentEntity;
    const std::int32_t picked = MainSession.PickedEntity;
    std::int32_t first = 0;
    // Without its undo checkpoint ("Disk Error !" shown) nothing is written
    // and the dialog stays open.
    SaveUndoState(-1);
    if (!workfiles::LastSaveSucceeded()) return PointersBack();
    if (picked > 0) {
      first = picked;
      // A group that could not be built, or a rewrite that could not be
      // written (which says so itself): a full disk, the drawing as it was,
      // and its checkpoint taken back.
      const std::vector<core::EntityRecord> records = BuildMultiPartRecords(m, in);
      if (records.empty()) workfiles::ReportDiskError();
      if (records.empty() || !ReplaceMultiPartGroup(picked, MainSession.PickedCopy.TypeOption, records)) {
        DiscardUndoState(MainSession);
        return PointersBack();
      }
    } else {
      first = BuildMultiPartGroup(m, in);
      if (first == 0) {  // not written, "Disk Error !" said
        DiscardUndoState(MainSession);
        return PointersBack();
      }
    }
    // The part list is kept in no undo step: the old one is put back
    // when the change is taken back. A list that cannot be written takes
    // the group back with it, and the dialog stays.
    const PartListBefore list = KeepPartList();
    if (!AppendPartList(Drawing.PartName, static_cast<std::int32_t>(m.IntParams[1]) * m.IntParams[2])) {
      DropUndoStateAfterDiskError(MainSession);
      return PointersBack();
    }
    GroupWritten(first, picked <= 0 && ExplodeAfterOk);
    // The part is prepared for the group's drawing while the change can
    // still be taken back: a working copy that cannot be written (a full
    // disk) takes it back with "Disk Error !", and the drawing that follows
    // writes nothing.
    bool stands = PrepareGroupPart(first);
    if (!stands) {
      DropUndoStateAfterDiskError(MainSession);
    } else {
      SaveRestoreCopy();
      stands = workfiles::LastSaveSucceeded();
    }
    if (!stands) {
      // The change was taken back ("Disk Error !" said): the part list
      // with it, and the dialog stays with what was typed.
      PutBackPartList(list);
      form.Show();
      return PointersBack();
    }
    const std::int16_t code = MainSession.CommandCode;
    MainSession.CommandCode = 0;
    SessionRedraw(MainSession, -1);
    MainSession.CommandCode = code;
    PointersBack();
    form.Unload();
  }

  void Cancel() override {
    // A picked multi-part of one part each way was highlighted: it is drawn
    // again as it stands.
    const core::EntityRecord& picked = MainSession.PickedCopy;
    if (MainSession.InputMode == 2 && MainSession.PickedEntity > 0 && picked.IntParams[1] < 2 &&
        picked.IntParams[2] < 2)
      DrawWindowEntity(CanvasWindow::Main, MainSession.PickedEntity, picked, 1);
    form.Unload();
  }

  // ---- closing ----

  // The layout's scratch file, which a write of the layout leaves when it
  // cannot be renamed into place.
  void ClosingFiles() override { platform::DeleteFile(LayoutScratchPath()); }
  void RedrawAtClose() override { SessionDrawSheet(MainSession); }
};

AddPartDialog& Dialog() { return LayoutDialogOnce<AddPartDialog>(); }

}  // namespace

LayoutDialog& AddPartLayoutDialog() { return Dialog(); }

platform::Form& AddPartForm() { return Dialog().form; }

bool AddPartDialogOpen() { return Dialog().Open; }

void ShowAddPart() { Dialog().Show(); }

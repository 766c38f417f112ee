// The stored toolings of the window's shape: the list of those that fit
// the shape's angle, the choice of one, and Ok's storing of the work file
// as a new or renewed tooling.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "canvas_core/Primitives.h"
#include "core/EndPoints.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "render/DrawEntity.h"
#include "platform/CanvasDrawing.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "files/DrawingSave.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

platform::ComboBox& Combo() { return *IToolingForm().Get<platform::ComboBox>("ToolingCombo"); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm moment{};
  localtime_r(&t, &moment);
  return core::DateTimeStamp(moment);
}

// The header of the work file with its record count, and every mark
// cleared, written back.
void SettleWorkFile() {
  platform::RecordFile& file = WorkFileOf(ToolingSession);
  core::EntityRecord header = workfiles::ReadRecord(file, 1);
  header.RecordCount = ToolingSession.RecordCount;
  workfiles::WriteRecord(file, 1, header);
  for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) {
    core::EntityRecord r = workfiles::ReadRecord(file, n);
    if (r.MarkFlag != 0) {
      r.MarkFlag = 0;
      workfiles::WriteRecord(file, n, r);
    }
  }
}

// The work file's count as its header gives it, but never beyond the
// records the file holds: the drawing came from the library, where a
// damaged header may claim any count.
void ReadWorkCount() {
  platform::RecordFile& file = WorkFileOf(ToolingSession);
  const long held = file.Count();
  const long count = workfiles::ReadRecord(file, 1).RecordCount;
  ToolingSession.RecordCount = static_cast<std::int32_t>(std::clamp(count, std::min(1L, held), held));
  ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
}

}  // namespace

bool IToolLoadDrawing(const std::string& drawing) {
  WorkFiles.ITool.Close();
  const std::string work = workfiles::ToolingWorkFilePath();
  platform::DeleteFile(work);
  bool ok = false;
  if (!drawing.empty()) {
    ok = CopyLibraryFile(drawing, work);
  } else {
    core::ClearToolingBlock(ITool.ShapeEntity.Tool);
    core::ClearToolingBlock(ITool.WorkShape.Tool);
    ClearToolingEntry(ITool.SelectedEntry);
    ITool.SelectedPath.clear();
    ok = ITool.ShapeIsCustom != 0 ? CopyLibraryFile(ITool.UntooledPath, work)
                                  : WriteLibraryDrawing(work, ITool.SheetRecord, {ITool.UntooledShape});
  }
  if (!ok) return false;
  if (!workfiles::OpenToolingWorkFile()) return false;
  ReadWorkCount();
  platform::RecordFile& file = WorkFileOf(ToolingSession);
  for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) {
    core::EntityRecord r = workfiles::ReadRecord(file, n);
    if (r.MarkFlag != 0) {
      r.MarkFlag = 0;
      workfiles::WriteRecord(file, n, r);
    }
  }
  return true;
}

void IToolTurnWorkFile(double angle) {
  WorkFiles.ITool.Close();
  RotateToolingFile(workfiles::ToolingWorkFilePath(), angle);
  workfiles::OpenToolingWorkFile();
}

void IToolRedraw() { SessionRedraw(ToolingSession, 0); }

void RedrawToolingDrawing() {
  EditSession& t = ToolingSession;
  WorkFiles.ITool.ReloadIfReplaced();
  platform::CanvasDrawing* surface = DrawSurfaceOf(CanvasWindow::Tooling);
  if (surface == nullptr || !WorkFiles.ITool.IsOpen()) return;
  HideSnapMarkers(CanvasWindow::Tooling);
  surface->Cls();
  t.LastPathX = t.LastPathY = -999;
  platform::RecordFile& file = WorkFileOf(t);
  // The sheet is 1.5 times the drawing's extents, 200 square when empty.
  core::PointXY sheet = FitSheetToDrawing(workfiles::ToolingWorkFilePath(), &file, 2);
  if (sheet.X <= 0 || sheet.Y <= 0) sheet = {200, 200};
  if (t.Zoomed == 0) {
    double ratio = 1;
    if (surface->PixelHeight() > 0 && surface->PixelWidth() > 0)
      ratio = static_cast<double>(surface->PixelWidth()) / surface->PixelHeight();
    const double w = sheet.X, h = sheet.Y;
    double width = w, height = w / ratio;
    if (w / h < ratio) {
      height = h;
      width = h * ratio;
    }
    // The shape stands on the origin: the view is centred on it.
    const float x1 = static_cast<float>(-width / 2), x2 = static_cast<float>(width / 2);
    const float top = static_cast<float>(Machine.Quadrant == 1 ? height / 2 : -height / 2);
    t.ViewExtents = {x1, top, x2, -top};
  }
  surface->ScaleCorners(t.ViewExtents[0], t.ViewExtents[1], t.ViewExtents[2], t.ViewExtents[3]);
  if (t.StepRedrawMode == 2 || t.StepRedrawMode == 3) {
    for (std::int32_t n = 2; n <= t.RecordCount; ++n) {
      const core::EntityRecord r = workfiles::ReadRecord(file, n);
      // Stepping by punch stops at every hit inside the drawing of the
      // record, as the renderer steps the main canvas.
      MainSession.StepRedrawMode = t.StepRedrawMode == 3 ? 3 : 0;
      SessionDrawEntity(t, n, r, 1);
      MainSession.StepRedrawMode = 0;
      if (t.StepRedrawMode == 2 && r.Type <= core::TypeMultiPart) {
        double x = 0, y = 0;
        core::GetEntityEndPoint(r, x, y, 3);
        ShowStatus(t, "Step Redraw - " + r.Name.Trimmed(), x, y, 0);
        t.StepRedrawGo = 0;
        while (t.StepRedrawGo == 0 && t.StepRedrawMode == 2 && WorkFiles.ITool.IsOpen()) {
          if (t.Links.YieldToEvents) {
            t.Links.YieldToEvents();
          } else {
            platform::YieldToEvents();
          }
        }
        t.StepRedrawGo = 0;
        if (!WorkFiles.ITool.IsOpen()) return;
      }
      HostRefreshCanvas(CanvasWindow::Tooling);
    }
  } else {
    HostSetPointers(CanvasWindow::Tooling, Pointer::Hourglass, Pointer::Hourglass);
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    const std::int32_t every = Drawing.RedrawRefreshInterval;
    for (std::int32_t n = 2; n <= t.RecordCount; ++n) {
      SessionDrawEntity(t, n, workfiles::ReadRecord(file, n), 1);
      if (every > 0 && (n - 1) % every == 0) HostRefreshCanvas(CanvasWindow::Tooling);
    }
  }
  HostSetPointers(CanvasWindow::Tooling, Pointer::Default, Pointer::Crosshair);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  HostRefreshCanvas(CanvasWindow::Tooling);
}

std::string IToolComboText() { return Trim(Combo().Text()); }

bool IToolFillCombo() {
  platform::ComboBox& combo = Combo();
  std::vector<ToolingEntry> entries;
  ReadToolingList(ITool.LkpPath, entries);  // normalised and sorted by date
  std::vector<ToolingEntry> fitting;
  for (const ToolingEntry& e : entries)
    if (AngleFits(ITool.ShapeAngle, e.Angle, e.Symmetry)) fitting.push_back(e);
  combo.Clear();
  int chosen = -1;
  const std::string selected = Upper(Trim(ITool.SelectedEntry.Description));
  for (auto it = fitting.rbegin(); it != fitting.rend(); ++it) {
    combo.AddItem(it->Description);
    combo.SetItemData(combo.NewIndex(), it->Index);
    if (!selected.empty() && Upper(Trim(it->Description)) == selected) chosen = combo.NewIndex();
  }
  if (platform::FileExists(ITool.UntooledPath)) {
    combo.AddItem("Untooled Geometry");
    combo.SetItemData(combo.NewIndex(), 0);
  }
  if (ITool.WorkShape.Tool.Tooled == 0 && combo.ListCount() > 1 && chosen < 0) chosen = 0;
  if (chosen >= 0) {
    ITool.FillingCombo = -1;
    combo.SetListIndex(chosen);
    ITool.FillingCombo = 0;
    IToolChooseEntry(combo.ItemData(chosen));
    return true;
  }
  if (combo.ListCount() <= 1) combo.SetText(ITool.Description);
  return false;
}

void IToolChooseEntry(long index) {
  ITool.ComboChosen = -1;
  ITool.SelectedEntry = FindToolingEntryByIndex(ITool.LkpPath, static_cast<std::int16_t>(index));
  ITool.SelectedPath = ITool.LibraryFolder + std::to_string(index) + ".drw";
  WorkFiles.ITool.Close();
  ClearUndoSet(ToolingSession);
  ClearRedoSet(ToolingSession);
  const std::string work = workfiles::ToolingWorkFilePath();
  bool ok = false;
  if (platform::FileExists(ITool.SelectedPath)) {
    ok = CopyLibraryFile(ITool.SelectedPath, work);
  } else if (ITool.ShapeIsCustom != 0) {
    ok = CopyLibraryFile(ITool.UntooledPath, work);
  } else {
    ClearToolingEntry(ITool.SelectedEntry);
    ITool.SelectedPath.clear();
    ok = WriteLibraryDrawing(work, ITool.SheetRecord, {ITool.UntooledShape});
  }
  if (ok) {
    const double d = core::NormaliseAngle(ITool.ShapeAngle - ITool.SelectedEntry.Angle);
    if (d != 0) RotateToolingFile(work, d);
  }
  workfiles::OpenToolingWorkFile();
  ReadWorkCount();
  IToolRedraw();
  BuildToolsInUse();
}

bool IToolDescriptionRefused(const std::string& text) {
  // "******" is the list's end line: a tooling of that name would be lost.
  if (text.empty() || text.size() > 64 || Upper(text) == "UNTOOLED GEOMETRY" || text == "******") return true;
  for (const char c : text)
    if (c == ',' || (static_cast<unsigned char>(c) < 32) || c == 127) return true;
  return false;
}

std::int16_t NextToolingIndex(const std::string& folder, const std::vector<ToolingEntry>& entries) {
  for (std::int16_t n = 2; n < 32767; ++n) {
    const bool listed =
        std::any_of(entries.begin(), entries.end(), [n](const ToolingEntry& e) { return e.Index == n; });
    if (!listed && !platform::FileExists(folder + std::to_string(n) + ".drw")) return n;
  }
  return 32767;
}

bool IToolStoreOnOk() {
  platform::ComboBox& combo = Combo();
  const std::string description = Trim(combo.Text());
  if (IToolDescriptionRefused(description)) {
    WarnFiles("Invalid Tooling Description !");
    return false;
  }
  SettleWorkFile();
  WorkFiles.ITool.Close();
  std::vector<ToolingEntry> entries;
  if (!ReadToolingListInOrder(ITool.LkpPath, entries)) {
    WarnFiles("The tooling list cannot be read.");
    workfiles::OpenToolingWorkFile();
    return false;
  }
  std::int16_t n = 0;
  const int at = combo.ListIndex();
  if (at >= 0 && Trim(combo.List(at)) == description) {
    n = static_cast<std::int16_t>(combo.ItemData(at));
  } else {
    for (int i = 0; i < combo.ListCount(); ++i)
      if (Upper(Trim(combo.List(i))) == Upper(description)) n = static_cast<std::int16_t>(combo.ItemData(i));
  }
  if (n == 0) n = NextToolingIndex(ITool.LibraryFolder, entries);
  const std::string work = workfiles::ToolingWorkFilePath();
  double angle = ITool.ShapeAngle;
  const double symmetry = ToolingSymmetry(work);
  if (AngleFits(ITool.SelectedEntry.Angle, ITool.ShapeAngle, symmetry)) {
    const double d = core::NormaliseAngle(ITool.SelectedEntry.Angle - ITool.ShapeAngle);
    if (d != 0) RotateToolingFile(work, d);
    angle = ITool.SelectedEntry.Angle;
  }
  ToolingEntry entry;
  entry.Description = description;
  entry.Index = n;
  entry.Angle = angle;
  entry.Symmetry = symmetry;
  entry.Date = Now();
  ITool.SelectedEntry = entry;
  {
    workfiles::OpenToolingWorkFile();
    platform::RecordFile& file = WorkFileOf(ToolingSession);
    core::EntityRecord header = workfiles::ReadRecord(file, 1);
    header.Tool.ToolAngle = static_cast<float>(angle);
    header.Tool.IndexAngle = static_cast<float>(symmetry);
    workfiles::WriteRecord(file, 1, header);
    WorkFiles.ITool.Close();
  }
  ITool.SelectedPath = ITool.LibraryFolder + std::to_string(n) + ".drw";
  if (!CopyLibraryFile(work, ITool.SelectedPath)) {
    WarnFiles("The tooling could not be stored.");
    workfiles::OpenToolingWorkFile();
    return false;
  }
  MakeShapePreview(ITool.SelectedPath);
  bool replaced = false;
  for (ToolingEntry& e : entries) {
    if (Upper(Trim(e.Description)) == Upper(description)) {
      e = entry;
      replaced = true;
    }
  }
  if (!replaced) entries.push_back(entry);
  if (!WriteToolingList(ITool.LkpPath, entries)) {
    WarnFiles("The tooling list could not be written.");
    workfiles::OpenToolingWorkFile();
    return false;
  }
  core::ToolingBlock& t = ITool.ShapeEntity.Tool;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "U";
  t.Description = description;
  t.StationNumber = n;
  t.StationType = core::StationTypeAssociative;
  t.ToolAngle = static_cast<float>(angle);
  t.IndexAngle = static_cast<float>(symmetry);
  t.SettingsNumber = 0;
  return true;
}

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
#include "files/DrawingFile.h"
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
#include "workfiles/FileNames.h"
#include "workfiles/Generations.h"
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

// A drawing held in memory (its header and records) turned about the
// origin as RotateToolingFile turns the file; an angle of 0 leaves it.
void TurnDrawing(core::EntityRecord& header, std::vector<core::EntityRecord>& records, double angle) {
  if (angle == 0) return;
  std::vector<core::EntityRecord> turned{header};
  turned.insert(turned.end(), records.begin(), records.end());
  RotateToolingRecords(turned, angle);
  header = turned.front();
  records.assign(turned.begin() + 1, turned.end());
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
  ITool.ComboIndexShown = -1;
  ITool.ComboTextShown = combo.Text();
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
    return IToolChooseEntry(combo.ItemData(chosen));
  }
  if (combo.ListCount() <= 1) combo.SetText(ITool.Description);
  return false;
}

namespace {

// Where the choice of a stored tooling builds its drawing beside the work
// file before it takes the work file's place by one rename.
std::string StagedChoicePath() { return Work.DrawIToolStem + ".new.drw"; }

// The list shows again the entry and the text it showed before the choice.
void ShowComboAsBefore() {
  platform::ComboBox& combo = Combo();
  ITool.FillingCombo = -1;
  combo.SetListIndex(ITool.ComboIndexShown);
  ITool.FillingCombo = 0;
  combo.SetText(ITool.ComboTextShown);
}

}  // namespace

bool IToolChooseEntry(long index) {
  ToolingEntry entry = FindToolingEntryByIndex(ITool.LkpPath, static_cast<std::int16_t>(index));
  std::string path = ITool.LibraryFolder + std::to_string(index) + ".drw";
  // The chosen drawing (the untooled geometry when its file is missing),
  // turned to the shape's angle and unmarked, is written whole beside the
  // work file; the work file is not written, so that a choice that fails
  // leaves the window's drawing as it was.
  core::EntityRecord header;
  std::vector<core::EntityRecord> records;
  bool ok = true;
  if (platform::FileExists(path)) {
    ok = ReadLibraryDrawing(path, header, records);
  } else if (ITool.ShapeIsCustom != 0) {
    ok = ReadLibraryDrawing(ITool.UntooledPath, header, records);
  } else {
    ClearToolingEntry(entry);
    path.clear();
    header = ITool.SheetRecord;
    records = {ITool.UntooledShape};
  }
  const std::string staged = StagedChoicePath();
  if (ok) {
    TurnDrawing(header, records, core::NormaliseAngle(ITool.ShapeAngle - entry.Angle));
    for (core::EntityRecord& r : records) r.MarkFlag = 0;
    ok = WriteLibraryDrawing(staged, header, records);
  }
  // A choice cannot be undone: the staged drawing is renamed over the work
  // file, and only then do the undo and redo of the drawing before go. A
  // failure leaves the work file and its undo and redo as they were.
  WorkFiles.ITool.Close();
  ok = ok && platform::RenameFile(staged, workfiles::ToolingWorkFilePath());
  if (!ok) {
    if (platform::FileExists(staged)) platform::DeleteFile(staged);
    workfiles::OpenToolingWorkFile();
    ShowComboAsBefore();
    workfiles::ReportDiskError();
    BuildToolsInUse();
    return false;
  }
  ClearUndoSet(ToolingSession);
  ClearRedoSet(ToolingSession);
  ITool.ComboChosen = -1;
  ITool.SelectedEntry = entry;
  ITool.SelectedPath = path;
  ITool.ComboIndexShown = Combo().ListIndex();
  ITool.ComboTextShown = Combo().Text();
  workfiles::OpenToolingWorkFile();
  ReadWorkCount();
  ToolingSession.MarkedCount = 0;
  IToolRedraw();
  BuildToolsInUse();
  return true;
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

namespace {

// The files of one stored tooling put in place together, the drawing, its
// picture and the folder's list, through the folder's journal: each is
// staged beside its place, and the commit syncs them, writes the journal,
// renames them into place and syncs the folder, the folder's lock held
// throughout. A failed write before the journal stands leaves the library
// as it was; once it stands the new files take their places, now or, after
// a kill, at the next store in the folder.
class LibraryStore {
 public:
  LibraryStore(const std::string& folder, std::int16_t n)
      : folder_(folder), stem_(folder + std::to_string(n)), list_(folder + "Tooling.lkp"),
        files_(StoredToolingJournal(folder), JournalForm::StoredTooling) {
    const std::string told = EarlierJournalMessage(files_.EarlierJournal(), StoredToolingJournal(folder));
    if (!told.empty()) WarnFiles(told);
  }

  // False when the folder's journal is another copy's (its store under
  // way) or an earlier store's that could not be finished: nothing may be
  // staged beside it.
  bool Ready() const {
    return files_.EarlierJournal() != JournalOutcome::Locked && files_.EarlierJournal() != JournalOutcome::Unfinished &&
           files_.EarlierJournal() != JournalOutcome::LockNotAFile;
  }
  std::string Drawing() const { return stem_ + ".drw"; }
  std::string Picture() const { return stem_ + ".bmp"; }
  std::string List() const { return list_; }
  std::string Stage(const std::string& path) { return files_.Stage(path); }

  // The staged files put in place; false, the library as it was, when the
  // set could not be made to stand.
  bool Commit() {
    if (files_.Commit()) {
      // A journal whose removal failed is removed again: the set stands.
      if (platform::FileExists(journal())) files_.FinishStandingJournal();
      return true;
    }
    // Once the journal stands the set is the new one: a rename cut short
    // is made again from it.
    return platform::FileExists(journal()) && files_.FinishStandingJournal() == JournalOutcome::Finished;
  }

 private:
  std::string journal() const { return StoredToolingJournal(folder_); }
  std::string folder_;
  std::string stem_;
  std::string list_;
  FileReplacement files_;
};

}  // namespace

bool IToolStoreOnOk() {
  platform::ComboBox& combo = Combo();
  const std::string description = Trim(combo.Text());
  if (IToolDescriptionRefused(description)) {
    WarnFiles("Invalid Tooling Description !");
    return false;
  }
  std::vector<ToolingEntry> entries;
  if (!ReadToolingListInOrder(ITool.LkpPath, entries)) {
    WarnFiles("The tooling list cannot be read.");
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

  // The drawing as it stands (its records up to the count, unmarked), built
  // beside its place in the library; the work file itself is not written,
  // so that a store that fails leaves the window's drawing as it was.
  platform::RecordFile& file = WorkFileOf(ToolingSession);
  core::EntityRecord header = workfiles::ReadRecord(file, 1);
  std::vector<core::EntityRecord> records;
  for (std::int32_t k = 2; k <= ToolingSession.RecordCount; ++k) {
    core::EntityRecord r = workfiles::ReadRecord(file, k);
    r.MarkFlag = 0;
    records.push_back(r);
  }
  LibraryStore store(ITool.LibraryFolder, n);
  const std::string staged = store.Stage(store.Drawing());
  bool written = store.Ready() && WriteLibraryDrawing(staged, header, records);
  double angle = ITool.ShapeAngle;
  const double symmetry = written ? ToolingSymmetry(staged) : 0.0;
  if (written && AngleFits(ITool.SelectedEntry.Angle, ITool.ShapeAngle, symmetry)) {
    TurnDrawing(header, records, core::NormaliseAngle(ITool.SelectedEntry.Angle - ITool.ShapeAngle));
    angle = ITool.SelectedEntry.Angle;
  }
  header.Tool.ToolAngle = static_cast<float>(angle);
  header.Tool.IndexAngle = static_cast<float>(symmetry);
  ToolingEntry entry;
  entry.Description = description;
  entry.Index = n;
  entry.Angle = angle;
  entry.Symmetry = symmetry;
  entry.Date = Now();
  bool replaced = false;
  for (ToolingEntry& e : entries) {
    if (Upper(Trim(e.Description)) == Upper(description)) {
      e = entry;
      replaced = true;
    }
  }
  if (!replaced) entries.push_back(entry);
  written = written && WriteLibraryDrawing(staged, header, records) &&
            MakeShapePreview(staged, store.Stage(store.Picture())) && WriteToolingList(store.Stage(store.List()), entries) &&
            store.Commit();
  if (!written) {
    // Nothing of the tooling is stored: the library, the window's drawing
    // and the shape are as they were.
    workfiles::ReportDiskError();
    return false;
  }
  ITool.SelectedEntry = entry;
  ITool.SelectedPath = store.Drawing();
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

// The Import DXF dialog and the import command.

#include "files/DxfImport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "files/DrawingFiles.h"
#include "files/DrawingSave.h"
#include "files/DxfForms.h"
#include "files/DxfReader.h"
#include "files/KeptDrawing.h"
#include "platform/Slices.h"
#include "platform/Controls.h"
#include "platform/DirectFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/Generations.h"
#include "workfiles/NewDrawing.h"
#include "workfiles/RecordRoom.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

DxfImportHookSet DxfImportHooks;

namespace {

constexpr double kInch = 25.4;

// Arcs of a block inserted with unequal X and Y scales would be ellipses,
// which no record holds: the import leaves them out and says so once.
constexpr const char* kArcsLeftOut = "Arcs Of Blocks Scaled Unequally In X And Y Were Left Out !";
// An import that gives no record at all says so.
constexpr const char* kNothingImported = "Nothing In The File Could Be Imported: The Drawing Is Empty !";

// The kinds listed by name at most; the others are summed up after them.
constexpr std::size_t kKindsNamed = 10;

// "12 Entities <what> Were Left Out: ELLIPSE 10, SPLINE 2"; empty when
// nothing was.
std::string LeftOutText(const std::vector<DxfKindCount>& kinds, const char* one, const char* many) {
  std::uint64_t total = 0;
  for (const DxfKindCount& k : kinds) total += k.Count;
  if (total == 0) return std::string();
  std::string text = std::to_string(total) + (total == 1 ? one : many);
  std::uint64_t rest = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i < kKindsNamed) {
      text += (i == 0 ? " " : ", ") + kinds[i].Kind + " " + std::to_string(kinds[i].Count);
    } else {
      rest += kinds[i].Count;
    }
  }
  if (rest > 0) text += ", Other Kinds " + std::to_string(rest);
  return text;
}

// "3 <what> Were Left Out !"; empty for none.
std::string CountText(std::uint64_t count, const char* one, const char* many) {
  if (count == 0) return std::string();
  return std::to_string(count) + (count == 1 ? one : many);
}

// "The Drawing Is 4000 x 16600, Larger Than The Machine's Largest Sheet
// (2500 x 1250) In X & Y: It Reaches Beyond The Sheet !"; empty when it
// fits.
std::string BeyondSheetText(const ImportFit& fit) {
  if (fit.BeyondX == 0.0 && fit.BeyondY == 0.0) return std::string();
  const auto size = [](double v) { return core::FormatValue(v, -1); };
  const double x = fit.BeyondX != 0.0 ? fit.BeyondX : fit.Width;
  const double y = fit.BeyondY != 0.0 ? fit.BeyondY : fit.Height;
  const char* axes = fit.BeyondX != 0.0 && fit.BeyondY != 0.0 ? "X & Y" : fit.BeyondX != 0.0 ? "X" : "Y";
  return "The Drawing Is " + size(core::RoundTo(x, 1)) + " x " + size(core::RoundTo(y, 1)) +
         ", Larger Than The Machine's Largest Sheet (" + size(Machine.MaxSheetX) + " x " + size(Machine.MaxSheetY) +
         ") In " + axes + ": It Reaches Beyond The Sheet !";
}

// What the import left out, that it is larger than the largest sheet, or
// that it gave nothing, told in one message after the drawing came in;
// empty when there is nothing to tell.
std::string ImportNotesText(const DxfReadNotes& notes, const ImportFit& fit, bool nothing) {
  std::vector<std::string> lines = {
      LeftOutText(notes.KindsLeftOut, " Entity Of A Kind This Program Does Not Take Was Left Out:",
                  " Entities Of Kinds This Program Does Not Take Were Left Out:"),
      LeftOutText(notes.BeyondRange, " Entity With Values Beyond What A Record Holds Was Left Out:",
                  " Entities With Values Beyond What A Record Holds Were Left Out:"),
      notes.ArcsLeftOut ? kArcsLeftOut : "",
      CountText(notes.PaperSpace, " Entity Of The Paper Space (A Layout, Not The Part) Was Left Out !",
                " Entities Of The Paper Space (A Layout, Not The Part) Were Left Out !"),
      CountText(notes.TiltedInserts, " Block Inserted Out Of The Drawing's Plane Was Left Out !",
                " Blocks Inserted Out Of The Drawing's Plane Were Left Out !"),
      CountText(notes.ClosedArcs, " Arc Of More Than 359 Degrees Was Taken As A Whole Circle !",
                " Arcs Of More Than 359 Degrees Were Taken As Whole Circles !"),
      BeyondSheetText(fit), nothing ? kNothingImported : ""};
  std::string text;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += line;
  }
  return text;
}

struct ImportState {
  double UnitFactor = 1.0;  // 25.4 when inches were shown as the dialog opened
  std::string LastDrive;
};
ImportState State;

platform::DriveList& Drives() { return *ImportForm().Get<platform::DriveList>("DriveList"); }
platform::FolderList& Folders() { return *ImportForm().Get<platform::FolderList>("DirList"); }
platform::FileList& Files() { return *ImportForm().Get<platform::FileList>("FileList"); }

void Busy(bool busy) { SetDxfBusy(ImportForm(), busy); }

// The import is written aside first, beside the work files: the work file
// it becomes and, when it is mirrored, the whole file of its unmirrored
// records that the undo step gives back. Only once both are whole on disk does it take the
// drawing's place.
std::string ImportStem() { return Config.ProgramDir + "DxfImport"; }
std::string ImportUndoStem() { return Config.ProgramDir + "DxfUndo"; }

void DeleteImportFiles() {
  workfiles::DeleteFilesOfStem(ImportStem());
  workfiles::DeleteFilesOfStem(ImportUndoStem());
  workfiles::DropPreparedRestoreCopy();
}

// A new drawing's header with the import's sheet size and count.
EntityRecord ImportHeader(EntityRecord header, std::size_t count, const ImportFit& fit) {
  header.Params[1] = static_cast<float>(fit.Width);
  header.Params[2] = static_cast<float>(fit.Height);
  header.RecordCount = static_cast<std::int32_t>(count) + 1;
  return header;
}

void TakeImportHeader(const EntityRecord& header, bool any) {
  MainSession.RecordCount = header.RecordCount;
  MainSession.StoredRecordCount = header.RecordCount;
  Drawing.SheetX = header.Params[1];
  Drawing.SheetY = header.Params[2];
  if (any) Drawing.DrawingSaved = 0;
}

void MirrorRecord(EntityRecord& r, double sheetY);

// The records a thread encodes for the whole file in one piece,
// where it is written apart: their bytes fit in the core's own cache.
constexpr std::size_t kPieceRecords = 1024;

// Writes the import aside: the main work file's store is opened on the
// import's work file, which gets `header` and then `records`, appended in
// one block encoded straight into the store, so the file is written once.
// With `fit`, each record is first placed on the sheet (PlaceOnSheet).
// With `mirror` the unmirrored import is the one undo step: its records are
// encoded unmirrored a piece at a time and written as that whole
// file while the bytes are still in the core's cache, each piece then
// mirrored in memory about the sheet height as the header stores it (what
// lies on the sheet's edge stays on it), and the work file gets them,
// mirrored. Where the store writes the block on as many threads as the
// import has for it, or more (its two for a large block on two CPUs, or
// one thread wanted), that is done as the store's threads take each piece
// to encode, in the piece's room, so the records are gone over once for
// the placing and both files; otherwise it is a pass of its own over them
// all, spread over the import's threads, before the work file's. No copy
// of the whole drawing is held at any time. With `restoreCopy` (the empty
// drawing of New) the restore copy's records are written with the work
// file's, from the same bytes; without, the new session copies the work
// file after, as a load's does. True when every
// write reached its file; the drawing's own files are not touched.
// With `room`, the records are those it holds from index 1 on: once the
// store holds the import's work file it takes the room as that of its
// decoded records (the room it had comes back in `room`), and each record
// is written from the place where it is then held decoded.
bool WriteImportAside(std::span<EntityRecord> records, const EntityRecord& header, bool mirror, bool restoreCopy,
                      unsigned threads, const ImportFit* fit = nullptr, workfiles::RecordRoom* room = nullptr) {
  DeleteImportFiles();
  workfiles::RecordStore& file = WorkFiles.Main;
  // A restore copy still being made of the drawing's work file is left as
  // it is: the new session drops it, and a take-back finishes it.
  file.CloseLeavingCopy();
  if (!file.Open(ImportStem() + ".drw", core::kEntityRecordSize)) return false;
  if (room != nullptr) file.SwapDecodedRoom(*room);
  std::uint8_t headerBytes[core::kEntityRecordSize] = {};
  core::WriteEntity(header, headerBytes);
  // The restore copy gets the work file's records as they are written,
  // from the same bytes (its header follows when it is made).
  const std::string copyStem = restoreCopy ? workfiles::PreparedRestoreCopyStem() : std::string();
  std::optional<workfiles::DrawingPieceWriter> copy;
  if (!copyStem.empty()) copy.emplace(copyStem, headerBytes, records.size());
  std::optional<workfiles::DrawingPieceWriter> generation;
  if (mirror) {
    // The work file the last take-over replaced, kept, becomes the
    // unmirrored file, written over: its room and pages are used again
    // rather than made anew.
    const std::string scratch = workfiles::LoadScratchStem() + ".drw";
    if (platform::FileExists(scratch)) platform::RenameFile(scratch, ImportUndoStem() + ".drw");
    generation.emplace(ImportUndoStem(), headerBytes, records.size());
  }
  const double stored = header.Params[2];
  // What each piece of the records gets before the work file's encoding.
  const auto prepare = [&records, &generation, fit, stored](std::size_t first, std::size_t count,
                                                            std::uint8_t* room) {
    // Each record is placed, encoded as it stands for the generation and
    // mirrored in one go, while it is in the core's nearest cache; the
    // piece goes to the generation's file once all of it is encoded.
    for (std::size_t n = 0; n < count; ++n) {
      EntityRecord& r = records[first + n];
      if (fit != nullptr) PlaceOnSheet(r, *fit);
      if (!generation) continue;
      core::WriteEntity(r, room + n * core::kEntityRecordSize);
      MirrorRecord(r, stored);
    }
    if (generation) generation->Write(first, room, count);
  };
  workfiles::RecordStore::PieceHook before;
  if (fit != nullptr || mirror) {
    const unsigned sliceThreads = platform::SliceThreadCount(records.size(), threads);
    if (sliceThreads <= workfiles::RecordStore::BlockWriteThreads(records.size())) {
      before = prepare;
    } else {
      platform::ForEachSlice(records.size(), sliceThreads, [&](std::size_t begin, std::size_t end) {
        std::vector<std::uint8_t> room(mirror ? std::min(kPieceRecords, end - begin) * core::kEntityRecordSize : 0);
        for (std::size_t from = begin; from < end; from += kPieceRecords)
          prepare(from, std::min(end, from + kPieceRecords) - from, room.data());
      });
    }
  }
  bool ok = file.WriteRecord(1, header) &&
            file.WriteRecords(2, records.data(), records.size(), copy ? &*copy : nullptr, before);
  if (copy) {
    ok = copy->Finish() && ok;
    if (ok) workfiles::NotePreparedRestoreCopy();
  }
  if (generation) ok = generation->Finish() && ok;
  return ok;
}

// Writes a header over the first record of a file that holds one: the file
// does not grow, so this needs no room on the disk.
bool RewriteHeader(const std::string& stem, const EntityRecord& header) {
  platform::DirectFile file;
  std::uint8_t bytes[core::kEntityRecordSize] = {};
  core::WriteEntity(header, bytes);
  return platform::FileSize(stem + ".drw") >= core::kEntityRecordSize &&
         file.Open(platform::ResolvePath(stem + ".drw")) && file.WriteAt(0, bytes, core::kEntityRecordSize);
}

}  // namespace

namespace {

// Puts the import written aside in the drawing's place, once the new
// drawing's state is set and `header` is its final header: the header goes
// over the provisional one in both files, the drawing's work file is moved
// aside, the import's work file is renamed over the work file, and a new
// session begins from it, its base copied from the work file after, as a
// load's is (mirrored, the unmirrored drawing the before side of its one
// undo step, the base its after side). Only then do the drawing's files and
// its session go. False when any of that failed ("Disk Error !" said by the
// session, else here): the drawing and its undo and redo are then as they
// were.
bool TakeOverImport(const EntityRecord& header, bool mirror, KeptDrawing& kept, const std::function<void()>& draw) {
  workfiles::RecordStore& file = WorkFiles.Main;
  bool ok = file.WriteRecord(1, header) && (!mirror || RewriteHeader(ImportUndoStem(), header));
  // The drawing's other files go aside with its work file, before the
  // restore copy of the import is made: a copy taking them would give the
  // import the drawing's bend associations after a kill. The store keeps
  // the import's file open while the drawing's go aside.
  ok = ok && MoveDrawingAside(kept) && file.MoveTo(workfiles::MainWorkFilePath());
  if (!ok) {
    TakeBackDrawing(kept);
    DeleteImportFiles();
    DxfWarning("Disk Error !");
    return false;
  }
  // A session killed from here on offers back the drawing imported.
  const bool started = workfiles::StartLoadedSession(draw, "Disk Error !", mirror ? ImportUndoStem() : "");
  if (!started) {
    TakeBackDrawing(kept);
    DeleteImportFiles();
    return false;
  }
  // The import stands: what was kept of the drawing goes, but for its work
  // file, which stays as the next take-over's scratch drawing file, written
  // over then rather than freed now and made anew.
  DropKeptDrawing(kept, platform::ResolvePath(workfiles::LoadScratchStem() + ".drw"));
  return true;
}

// Yes saves first (and asks again while the drawing stays unsaved), No goes
// on, Cancel abandons. True to go on.
bool SettleUnsavedDrawing() {
  while (MainSession.RecordCount > 1 && Drawing.DrawingSaved == 0) {
    platform::Beep();
    const int answer = platform::MsgBox("Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?",
                                        platform::MsgYesNoCancel | platform::MsgWarning | platform::MsgDefaultButton1);
    if (answer == platform::AnswerNo) return true;
    if (answer != platform::AnswerYes) return false;
    ShowSaveForm("Save Drawing");
  }
  return true;
}

void OkClick() {
  if (Files().ListIndex() < 0) {
    DxfWarning("Invalid File Name !");
    return;
  }
  if (!SettleUnsavedDrawing()) {
    ImportForm().Unload();
    return;
  }
  const std::string folder = DxfFolderPath(Folders().Path());
  ImportDxfFile(folder, Files().FileName(), State.UnitFactor);
  ImportForm().Unload();
}

void LoadForm() {
  platform::Form& form = ImportForm();
  State.UnitFactor = Machine.InchUnits != 0 ? kInch : 1.0;
  MainSession.CommandStep = 5;
  const std::string start = DxfStartFolder(Drawing.ImportPath);
  Drives().SetDrive(start);
  Folders().SetPath(start);
  Files().SetPattern("*.dxf");
  Files().SetPath(Folders().Path());
  State.LastDrive = Drives().Drive();
  if (Files().ListCount() > 0) Files().SetListIndex(0);
  form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
}

platform::Form& Build() {
  static platform::Form form("ImportForm");
  form.SetCaption("Import DXF");
  form.SetClientSize(5400, 4320);
  auto& drives = form.Add<platform::DriveList>("DriveList");
  drives.Move(120, 120, 2520, 315);
  auto& folders = form.Add<platform::FolderList>("DirList");
  folders.Move(120, 555, 2520, 2700);
  auto& files = form.Add<platform::FileList>("FileList");
  files.Move(2760, 120, 2520, 3135);
  auto [ok, cancel] = AddDxfButtons(form);

  for (platform::Control* c : std::initializer_list<platform::Control*>{&drives, &folders, &files, ok, cancel})
    ForwardDxfKeys(*c);
  drives.Change = [] { ChangeDxfDrive(Drives(), Folders(), State.LastDrive); };
  folders.Change = [] { Files().SetPath(Folders().Path()); };
  files.DblClick = OkClick;
  ok->Click = OkClick;
  cancel->Click = [] { ImportForm().Unload(); };
  form.LoadEvent = LoadForm;
  form.UnloadEvent = [](int&) { EndDxfForm(); };
  return form;
}

// True when every bend line comes before every other record: told over
// threads, as the types of many records lie far apart in memory.
bool BendLinesFirst(std::span<const EntityRecord> records, unsigned threads) {
  const unsigned sliceThreads = platform::SliceThreadCount(records.size(), threads);
  const std::size_t slice = std::max<std::size_t>(1, (records.size() + sliceThreads - 1) / sliceThreads);
  // Each slice's first record that is no bend line, and the one after its
  // last bend line.
  std::vector<std::size_t> firstOther(sliceThreads, records.size()), afterBend(sliceThreads, 0);
  platform::ForEachSlice(records.size(), sliceThreads, [&](std::size_t begin, std::size_t end) {
    std::size_t& other = firstOther[begin / slice];
    std::size_t& bend = afterBend[begin / slice];
    for (std::size_t n = begin; n < end; ++n) {
      if (records[n].Type == core::TypeBendLine)
        bend = n + 1;
      else if (other == records.size())
        other = n;
    }
  });
  return *std::max_element(afterBend.begin(), afterBend.end()) <=
         *std::min_element(firstOther.begin(), firstOther.end());
}

bool IsShape(std::int16_t type) { return type >= core::TypeCircle && type <= core::TypeRectangle; }

// True when the box touches or crosses the border of the sheet.
bool ReachesSheetEdge(double sheetX, double sheetY, const EntityRecord& r) {
  return r.Extents[1].X <= 0 || r.Extents[1].Y <= 0 || r.Extents[2].X >= sheetX || r.Extents[2].Y >= sheetY;
}

float MirroredAngle(float angle) { return static_cast<float>(core::NormaliseAngle(180.0 - angle + 180.0)); }

// Mirrors a record about the horizontal centre line of a sheet of height
// `sheetY`.
void MirrorRecord(EntityRecord& r, double sheetY) {
  const double half = sheetY / 2.0;
  for (auto& p : r.Points) p.Y = static_cast<float>((half - p.Y) + half);
  switch (r.Type) {
    case core::TypeMove:
    case core::TypeBendLine:  // its angle follows its points like a line's
    case core::TypeDoubleD:
    case core::TypeLinePattern:
      r.Params[10] = MirroredAngle(r.Params[10]);
      break;
    case core::TypeLineProfile:
      r.Params[10] = MirroredAngle(r.Params[10]);
      r.CompSide = static_cast<std::int16_t>(-r.CompSide);
      break;
    case core::TypeArcProfile:
    case core::TypeArcPattern:
      r.Params[10] = MirroredAngle(r.Params[10]);
      r.Params[11] = -r.Params[11];
      r.Params[12] = -r.Params[12];
      r.Params[14] = -r.Params[14];
      break;
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
      r.Params[2] = -r.Params[2];
      r.Params[10] = MirroredAngle(r.Params[10]);
      break;
    case core::TypeGridPattern:
      r.Params[4] = -r.Params[4];
      r.Params[10] = MirroredAngle(r.Params[10]);
      break;
    default:
      // Circles and punches need nothing more; a DXF import makes no
      // other shape.
      break;
  }
  core::UpdateEntity(r);
}

}  // namespace

platform::Form& ImportForm() {
  static platform::Form& form = Build();
  return form;
}

void ShowImportForm() { ImportForm().ShowModal(); }

ImportFit MeasureImport(std::span<const EntityRecord> records, unsigned threads) {
  ImportFit fit;
  // Each record on its own: spread over threads.
  const unsigned sliceThreads = platform::SliceThreadCount(records.size(), threads);
  if (!records.empty()) {
    // The box of the boxes, each slice's from the first record's as the
    // one pass from it gives.
    struct Bounds {
      double MinX, MinY, MaxX, MaxY;
    };
    const EntityRecord& front = records.front();
    const Bounds start{front.Extents[1].X, front.Extents[1].Y, front.Extents[2].X, front.Extents[2].Y};
    std::vector<Bounds> slices(sliceThreads, start);
    const std::size_t slice = (records.size() + sliceThreads - 1) / sliceThreads;
    platform::ForEachSlice(records.size(), sliceThreads, [&](std::size_t begin, std::size_t end) {
      Bounds& b = slices[begin / slice];
      for (std::size_t n = begin; n < end; ++n) {
        const EntityRecord& r = records[n];
        b.MinX = std::min(b.MinX, static_cast<double>(r.Extents[1].X));
        b.MinY = std::min(b.MinY, static_cast<double>(r.Extents[1].Y));
        b.MaxX = std::max(b.MaxX, static_cast<double>(r.Extents[2].X));
        b.MaxY = std::max(b.MaxY, static_cast<double>(r.Extents[2].Y));
      }
    });
    double minX = start.MinX, minY = start.MinY, maxX = start.MaxX, maxY = start.MaxY;
    for (const Bounds& b : slices) {
      minX = std::min(minX, b.MinX);
      minY = std::min(minY, b.MinY);
      maxX = std::max(maxX, b.MaxX);
      maxY = std::max(maxY, b.MaxY);
    }
    fit.Width = maxX - minX > 0 ? maxX - minX : 100.0;
    fit.Height = maxY - minY > 0 ? maxY - minY : 100.0;
    fit.ShiftX = -minX;
    fit.ShiftY = -minY;
  }
  // The sheet never grows beyond the machine's largest; the geometry is
  // not scaled, so it may then reach beyond the sheet.
  if (Machine.MaxSheetX > 0 && fit.Width > Machine.MaxSheetX) {
    fit.BeyondX = fit.Width;
    fit.Width = Machine.MaxSheetX;
  }
  if (Machine.MaxSheetY > 0 && fit.Height > Machine.MaxSheetY) {
    fit.BeyondY = fit.Height;
    fit.Height = Machine.MaxSheetY;
  }
  return fit;
}

void PlaceOnSheet(EntityRecord& r, const ImportFit& fit) {
  if (fit.ShiftX != 0 || fit.ShiftY != 0) {
    auto move = [&fit](core::PointXY& p) {
      p.X = static_cast<float>(p.X + fit.ShiftX);
      p.Y = static_cast<float>(p.Y + fit.ShiftY);
    };
    // A shift moves every point and box of the derived data alike, so
    // the record needs no recomputation for it.
    for (auto& p : r.Points) move(p);
    for (auto& p : r.Extents) move(p);
    for (auto& p : r.ToolExtents) move(p);
  }
  if (IsShape(r.Type)) {
    const std::int16_t side =
        ReachesSheetEdge(static_cast<float>(fit.Width), static_cast<float>(fit.Height), r) ? 1 : -1;
    if (side != r.CompSide) {
      r.CompSide = side;
      core::UpdateEntity(r);
    }
  }
}

bool ReplaceWithNewDrawing(const std::string& materialName) {
  // The empty drawing is written aside first, as an import of nothing: a
  // write that fails leaves the drawing, its undo and its restore copy.
  KeptDrawing kept = KeepDrawing();
  std::vector<EntityRecord> none;
  if (!WriteImportAside(none, NewHeaderRecord(), false, true, 1)) {
    WorkFiles.Main.Close();
    DeleteImportFiles();
    workfiles::FinishBaseCopyNow(workfiles::SessionBaseStem());
    workfiles::OpenMainWorkFile();
    workfiles::ReportDiskError();
    return false;
  }
  const EntityRecord header = workfiles::CheckpointHeader(MainSession, NewDrawingState(materialName));
  return TakeOverImport(header, false, kept, nullptr);
}

bool ImportDxfFile(const std::string& folder, const std::string& fileName, double unitFactor, unsigned threads) {
  Drawing.ImportPath = folder;
  const std::string path = folder + fileName;
  Busy(true);
  // The drawing's state is noted while its store still holds its records:
  // its header read once their room is lent would be decoded into the room.
  KeptDrawing kept = KeepDrawing();
  // The take-over journal is written while the file is read: the user does
  // not wait for its sync after the read.
  BeginDrawingAside(kept);
  // The records are read into the room of the decoded records of the
  // drawing they replace, lent by the work file's store (its memory is
  // there already), from index 1 on: index 0 is the header's place. The
  // store takes the room back when it holds the import's work file, the
  // records held decoded where they are.
  workfiles::RecordRoom room;
  WorkFiles.Main.SwapDecodedRoom(room);
  DxfReadNotes notes;
  const DxfReadResult read = ReadDxfFile(path, unitFactor, room, 1, threads, &notes);
  if (read != DxfReadResult::Complete) {
    // Nothing has changed yet: the drawing and its undo stay as they were
    // (its records are read from its file again).
    WorkFiles.Main.SwapDecodedRoom(room);
    LetGoDrawingAside(kept);
    Busy(false);
    DxfWarning("dxf Error !");
    return false;
  }
  const std::span<EntityRecord> records(room.data() + 1, room.size() - 1);
  // The records are moved onto the sheet as they are written.
  const ImportFit fit = MeasureImport(records, threads);
  // Bend lines first; most files have none, or have them first already.
  const auto isBend = [](const EntityRecord& r) { return r.Type == core::TypeBendLine; };
  if (!BendLinesFirst(records, threads)) std::stable_partition(records.begin(), records.end(), isBend);
  const bool mirror = Machine.Quadrant == 0;

  // Written aside under a provisional header; a write that fails (a full
  // disk) leaves the drawing, its count and its undo as they were.
  const EntityRecord* lent = room.data();
  // The import's writes follow the journal's.
  WaitForDrawingAside(kept);
  if (!WriteImportAside(records, ImportHeader(NewHeaderRecord(), records.size(), fit), mirror, false, threads, &fit,
                        &room)) {
    WorkFiles.Main.Close();
    DeleteImportFiles();
    workfiles::FinishBaseCopyNow(workfiles::SessionBaseStem());
    workfiles::OpenMainWorkFile();
    // The room lent comes back where the store did not take it.
    if (room.data() == lent) WorkFiles.Main.SwapDecodedRoom(room);
    LetGoDrawingAside(kept);
    Busy(false);
    DxfWarning("Disk Error !");
    return false;
  }

  // What is told of the records after: the store holds them now, and
  // reads them again should the drawing be taken back.
  const bool any = !records.empty();
  const EntityRecord last = any ? records.back() : EntityRecord();
  // The import is whole on disk: it replaces the drawing, which is taken
  // back when the import cannot stand.
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  EntityRecord header = ImportHeader(NewDrawingState(Material.MaterialName), records.size(), fit);
  Drawing.JobName = core::StripExtension(fileName);
  Drawing.SuggestedJobName = Drawing.JobName;
  TakeImportHeader(header, any);
  header = workfiles::CheckpointHeader(MainSession, header);
  ImportForm().Hide();
  // Where the redraw writes no record and reads no other file, the canvas
  // is drawn before the copy of the session's base begins.
  const auto draw = [] { SessionRedraw(MainSession, -1); };
  const bool drawnMeanwhile = RedrawLeavesRecordsAlone(-1);
  const bool ok = TakeOverImport(header, mirror, kept, drawnMeanwhile ? std::function<void()>(draw) : nullptr);
  if (!ok) {
    // The disk error said all there is; the drawing is as it was.
    draw();
    if (DxfImportHooks.BuildToolsInUse) DxfImportHooks.BuildToolsInUse();
    Busy(false);
    return false;
  }
  if (!drawnMeanwhile) draw();
  if (DxfImportHooks.BuildToolsInUse) DxfImportHooks.BuildToolsInUse();
  // Told over the drawing as it came in, once.
  const std::string told = ImportNotesText(notes, fit, !any);
  if (!told.empty()) DxfWarning(told);

  double x = 0.0, y = 0.0;
  if (any) core::GetEntityEndPoint(last, x, y, 3);
  MainSession.CurrentX = static_cast<float>(x);
  MainSession.CurrentY = static_cast<float>(y);
  MainSession.LastPathX = MainSession.CurrentX;
  MainSession.LastPathY = MainSession.CurrentY;
  // The folder is remembered for the next import, after the import
  // returns: the user does not wait for its sync, and one that could not
  // be written is no fault of the import, which stands.
  WriteDxfTransferPathLater("Import.pth", Drawing.ImportPath);
  Busy(false);
  return true;
}

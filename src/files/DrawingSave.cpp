#include "files/DrawingSave.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <system_error>

#include "core/Bytes.h"
#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/StartupConfig.h"
#include "files/DrawingFile.h"
#include "files/RecordBlocks.h"
#include "files/Preview.h"
#include "files/ProfileExport.h"
#include "platform/Dialogs.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/Recovery.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

DrawingFileHookSet DrawingFileHooks;

namespace {

constexpr int kDrawingNameLimit = 32;
constexpr int kToolNameLimit = 18;

void Refuse(const std::string& text, SaveFocus where, SaveFocus* focus) {
  WarnFiles(text);
  if (focus) *focus = where;
}

// The folder of a job folder of the machine, ending in "\".
std::string JobFolderOf(const std::string& jobFolder) {
  return Config.JobsRoot + Machine.MachineFolder + "\\" + core::Trim(jobFolder) + "\\";
}

// True when the job folder is one of the machine's job folders (not a path).
bool IsJobFolder(const std::string& jobFolder) {
  const std::string name = core::Trim(jobFolder);
  if (name.empty() || !core::IsFileNameText(name)) return false;
  return platform::FolderExists(JobFolderOf(name));
}

// Why a drawing that is a symbolic link cannot be saved: the save replaces
// the file the link leads to where it lies (the link kept), which must be
// a plain file this user may write, in a folder that takes new files.
// Empty when it can be, or when the drawing is no link.
std::string LinkedDrawingRefusal(const std::string& path, const std::string& name) {
  const platform::LinkedFile linked = platform::FollowLink(path);
  const std::string title = "Linked Drawing Not Saved !\n\n";
  const std::string leads = title + "\"" + name + "\" is a link to\n\n" + linked.Host + "\n\n";
  switch (linked.Is) {
    case platform::LinkedFile::Kind::NotALink:
      return std::string();
    case platform::LinkedFile::Kind::Loop:
      return title + "\"" + name + "\" is a link whose links go round in a circle: nothing was saved.";
    case platform::LinkedFile::Kind::Missing:
      return leads + "which is not there: nothing was saved.";
    case platform::LinkedFile::Kind::NotAFile:
      return leads + "which is not a file (a folder, a device ...): nothing was saved.";
    case platform::LinkedFile::Kind::File:
      break;
  }
  if (IsProgramsOwnFile(linked.Host)) return leads + "which is one of the program's own files: nothing was saved.";
  const std::string folder = linked.Host.substr(0, std::max<std::size_t>(1, linked.Host.find_last_of('/')));
  if (!platform::FolderTakesNewFiles(folder))
    return "Folder Cannot Be Written !\n\n" + folder + "\n\ntakes no new file: nothing was saved.";
  if (!platform::FileTakesWrites(linked.Host)) return leads + "which may not be written: nothing was saved.";
  return std::string();
}

// True, with the user told why, when the drawing at `path` is a symbolic
// link that a save cannot replace through: nothing is written.
bool RefusedThroughLink(const std::string& path, const std::string& name, SaveFocus* focus) {
  const std::string refused = LinkedDrawingRefusal(path, name);
  if (!refused.empty()) Refuse(refused, SaveFocus::Name, focus);
  return !refused.empty();
}

// "Drawing "name"", two line feeds and the overwrite question; true for Yes
// or when there is no such drawing.
bool MayOverwrite(const std::string& path, const std::string& name) {
  if (!platform::FileExists(path)) return true;
  platform::Beep();
  const int answer = platform::MsgBox("Drawing \"" + name + "\"\n\nAlready Exists!  Overwrite it ?",
                                      platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2);
  return answer == platform::AnswerYes;
}

std::vector<core::EntityRecord> MainRecords() {
  std::vector<core::EntityRecord> records;
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const long count = MainSession.RecordCount;
  std::vector<std::uint8_t> bytes;
  if (count < 1 || !WorkFiles.Main.GetRange(1, count, bytes)) return records;
  records.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < records.size(); ++i)
    core::ReadEntity(bytes.data() + i * core::kEntityRecordSize, records[i]);
  return records;
}

// Copies the bend files of the work to the job, after removing the job's
// old ones.
bool StageBendFiles(FileReplacement& files, const std::string& jobPath) {
  for (const std::string& ext : workfiles::BendExtensionsOfStem(jobPath)) files.Remove(jobPath + "." + ext);
  for (const std::string& ext : workfiles::BendExtensionsOfStem(Work.DrawMainStem))
    if (!files.StageCopy(Work.DrawMainStem + "." + ext, jobPath + "." + ext)) return false;
  return true;
}

// True when records 2 to `count` of the work file go to the drawing file as
// they stand: all in the file, none marked, none a Move (which is joined
// first) and every one of a type a drawing keeps, as the types and marks
// the store keeps tell.
bool CopiesAsItStands(long count) {
  workfiles::RecordStore& store = WorkFiles.Main;
  if (count < 1 || count > store.RecordCount() || store.HasMarks()) return false;
  const std::vector<core::RecordBox>& boxes = store.Boxes();
  for (long n = 2; n <= count; ++n) {
    const std::int16_t type = boxes[static_cast<std::size_t>(n - 1)].Type;
    if (type == core::TypeMove || !IsKeptEntityType(type)) return false;
  }
  return true;
}

// The drawing file as a copy of the first `count` records of the work file
// at `work` made from file to file, the header written over its first
// record. It reads nothing of the program's state: it may run on a thread
// of its own.
bool CopyDrawing(const std::string& work, const std::string& path, const core::EntityRecord& header, long count) {
  const long long size = static_cast<long long>(count) * core::kEntityRecordSize;
  platform::DirectFile from, to;
  if (!platform::MakeOwnFile(path) || !from.Open(work) || !to.Open(platform::ResolvePath(path))) return false;
  core::EntityRecord first = header;
  first.RecordCount = static_cast<std::int32_t>(count);
  const std::vector<std::uint8_t> bytes = core::EntityToBytes(first);
  const bool ok = from.CopyTo(to, size) && to.WriteAt(0, bytes.data(), bytes.size());
  to.Close();
  return ok && platform::FileSize(path) == size;
}

// The drawing file's header: the work file's first record with the
// drawing's state. False when it cannot be read.
bool ReadDrawingHeader(RecordBlocks& records, core::EntityRecord& header) {
  if (records.Count() < 1 || !records.Read(1, header)) return false;
  header.StatusCode = Drawing.MultiPartSheet != 0 ? 500 : 0;
  header.Text = Material.MaterialName;
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  header.EndComp = Machine.Quadrant;
  return true;
}

// The drawing file written to `path` (its staged name): the header with the
// drawing's state, then the kept records unmarked, each Move joined to the
// record before it first. The records go from the work file to the drawing
// file a block at a time as the bytes they are; only a Move is decoded (to
// be joined).
bool StageDrawing(const std::string& path) {
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const long count = MainSession.RecordCount;
  RecordBlocks records(WorkFiles.Main, count);
  core::EntityRecord header;
  if (!ReadDrawingHeader(records, header)) return false;
  if (CopiesAsItStands(count)) return CopyDrawing(WorkFiles.Main.Path(), path, header, count);
  DrawingFileWriter writer;
  const bool opened = writer.Open(path);
  bool read = true;
  std::int32_t kept = 0;
  core::EntityRecord r;
  std::uint8_t move[core::kEntityRecordSize];
  for (long n = 2; n <= count; ++n) {
    const std::uint8_t* bytes = records.Bytes(n);
    read = bytes != nullptr;
    if (!read) break;
    const std::int16_t type = core::GetInt16LE(bytes);
    if (type == core::TypeMove) {
      core::ReadEntity(bytes, r);
      ReconnectMove(static_cast<std::int32_t>(n), r);
      core::WriteEntity(r, move);
      bytes = move;
    }
    if (!IsKeptEntityType(type)) continue;
    writer.AddUnmarked(bytes);
    ++kept;
  }
  // The header counts the records the file holds, so that the load can tell
  // a whole file from a damaged one.
  header.RecordCount = kept + 1;
  return writer.Finish(header) && opened && read;
}

// A drawing file whose records all go as they stand, copied from the work
// file on a thread of its own while the preview and the export are made.
// Their drawing may write records (a pass stores the limits it finds in
// Reposition and Flip / Rotate records): a copy made while the work file's
// store changed is made again after them.
class DrawingCopy {
 public:
  explicit DrawingCopy(const std::string& path) {
    if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
    const long count = MainSession.RecordCount;
    RecordBlocks records(WorkFiles.Main, count);
    core::EntityRecord header;
    if (!CopiesAsItStands(count) || !ReadDrawingHeader(records, header)) return;
    changes_ = WorkFiles.Main.Changes();
    try {
      copied_ = std::async(std::launch::async, [work = WorkFiles.Main.Path(), path, header, count] {
        return CopyDrawing(work, path, header, count);
      });
    } catch (const std::system_error&) {
      // No thread to be had: copied after the preview.
    }
  }
  // True when the drawing file was copied whole from the records as they
  // stand now (waiting for the copy).
  bool Copied() { return copied_.valid() && copied_.get() && WorkFiles.Main.Changes() == changes_; }

 private:
  unsigned long changes_ = 0;
  std::future<bool> copied_;  // waited for when it goes, before the staged files are abandoned
};

// Whether the save may go on after the journal an earlier save of the job
// left. One that is not one a save writes is told of, and the save goes on:
// its own commit takes the journal's place. One that could not be finished
// (a rename or removal failed) stands for a set the save must not mix with
// its own: the save fails, and the journal stays for the next load or save.
// So does one whose lock another copy of the program holds (its save goes
// on): this save fails and touches none of its files.
bool EarlierSaveFinished(const FileReplacement& files, const std::string& jobPath) {
  const std::string told = EarlierJournalMessage(files.EarlierJournal(), DrawingSaveJournal(jobPath));
  if (!told.empty()) WarnFiles(told);
  return files.EarlierJournal() == JournalOutcome::None || files.EarlierJournal() == JournalOutcome::Finished ||
         files.EarlierJournal() == JournalOutcome::Refused;
}

// How the files of a save went: in place, not written (and why), or saved
// by a journal that stands until the next load or save of the job carries
// it out.
enum class SaveFiles { Written, InUse, FolderNotWritable, DiskError, FinishedAtNextLoad };

// Why the files of a save were not written, nothing of the job changed: a
// folder that takes no new file, another copy of the program that holds the
// job's journal, else the disk.
SaveFiles NotWritten(const FileReplacement& files, const std::string& jobPath) {
  if (!platform::FolderTakesNewFiles(platform::ResolvePath(workfiles::FolderOf(jobPath)))) return SaveFiles::FolderNotWritable;
  if (files.EarlierJournal() == JournalOutcome::Locked) return SaveFiles::InUse;
  return SaveFiles::DiskError;
}

// The commit of a save's files. Once its journal stands the new set is the
// save's: a rename or removal that failed is made again at once from the
// journal, and where that fails too the journal stays for the next load or
// save of the job.
SaveFiles CommitSave(FileReplacement& files, const std::string& jobPath) {
  if (files.Commit()) return SaveFiles::Written;
  if (platform::FileExists(DrawingSaveJournal(jobPath))) {
    const JournalOutcome again = files.FinishStandingJournal();
    if (again == JournalOutcome::Finished) return SaveFiles::Written;
    if (again == JournalOutcome::Unfinished) return SaveFiles::FinishedAtNextLoad;
  }
  return NotWritten(files, jobPath);
}

// Says why a save's files were not all written; true when the drawing is
// saved all the same (its journal stands).
bool SavedAfterWarning(SaveFiles outcome, const std::string& jobPath) {
  switch (outcome) {
    case SaveFiles::Written:
      return true;
    case SaveFiles::InUse:
      WarnFiles("Drawing In Use !\n\nAnother copy of the program is saving or loading \"" + workfiles::NameOf(jobPath) +
                "\": nothing was saved.");
      return false;
    case SaveFiles::FolderNotWritable:
      WarnFiles("Folder Cannot Be Written !\n\n" + platform::ResolvePath(workfiles::FolderOf(jobPath)) +
                "\n\ntakes no new file: nothing was saved.");
      return false;
    case SaveFiles::DiskError:
      WarnFiles("Disk Error !");
      return false;
    case SaveFiles::FinishedAtNextLoad:
      WarnFiles("Save Not Finished !\n\n\"" + workfiles::NameOf(jobPath) +
                "\" is saved, but some of its files could not be put in place yet: the next load of the job "
                "finishes the save.");
      return true;
  }
  return false;
}

SaveFiles WriteDrawingFiles(const std::string& jobPath, const ExportConditions& exportWanted) {
  // The settler's copy of a load's base waits meanwhile.
  const platform::KeptFilesWrite keeping;
  // The job's other drawings' saves a kill left half-way are finished
  // first, each under its own lock.
  const std::size_t cut = jobPath.find_last_of("\\/") + 1;
  FinishJobFolderJournals(jobPath.substr(0, cut), jobPath.substr(cut));
  FileReplacement files(DrawingSaveJournal(jobPath));
  const auto notWritten = [&] { return NotWritten(files, jobPath); };
  if (!EarlierSaveFinished(files, jobPath)) return notWritten();
  if (platform::FileExists(Work.DrawMainStem + ".seq") && !files.StageCopy(Work.DrawMainStem + ".seq", jobPath + ".seq"))
    return notWritten();
  if (!StageBendFiles(files, jobPath)) return notWritten();
  const std::string drawing = files.Stage(jobPath + ".drw");
  DrawingCopy copy(drawing);
  files.Remove(jobPath + ".bmp");
  if (!SaveDrawingPreview(jobPath, files.Stage(jobPath + ".bmp"))) return notWritten();
  files.Remove(jobPath + ".mdf");
  if (exportWanted.Wanted() && !WriteProfileExport(jobPath, files.Stage(jobPath + ".mdf"))) return notWritten();
  if (!copy.Copied() && !StageDrawing(drawing)) return notWritten();
  for (const char* ext : {".inf", ".nrp", ".prt", ".rpt"}) {
    const std::string source = Work.DrawMainStem + ext;
    if (platform::FileExists(source) && !files.StageCopy(source, jobPath + ext)) return notWritten();
  }
  return CommitSave(files, jobPath);
}

// Moves the bend lines before the other records unless they lead already
// (as after every earlier save), which the record types the work file's
// store keeps tell without reading the drawing.
void BringBendsFirst() {
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const std::vector<core::RecordBox>& boxes = WorkFiles.Main.Boxes();
  const long count = std::min<long>(MainSession.RecordCount, static_cast<long>(boxes.size()));
  bool other = false;
  for (long n = 2; n <= count; ++n) {
    const std::int16_t type = boxes[static_cast<std::size_t>(n - 1)].Type;
    if (type == core::TypeBendLine && other) {
      MoveBendsFirst();
      return;
    }
    other = other || type != core::TypeBendLine;
  }
}

// The first steps of Ok in drawing and part mode: the bend lines moved
// first, the name and folder checked, missing associative tooling reset.
bool AcceptName(const std::string& jobFolder, const std::string& typed, SaveFocus* focus, std::string& name) {
  if (focus) *focus = SaveFocus::None;
  BringBendsFirst();
  const SaveRefusal refusal = CheckDrawingName(typed, jobFolder);
  if (!refusal.Message.empty()) {
    Refuse(refusal.Message, refusal.Focus, focus);
    return false;
  }
  name = core::Trim(typed);
  if (DrawingFileHooks.CheckToolingReferences)
    DrawingFileHooks.CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  return true;
}

}  // namespace

void WarnFiles(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

SaveRefusal CheckDrawingName(const std::string& typed, const std::string& jobFolder) {
  const std::string name = core::Trim(typed);
  if (name.empty()) return {"Drawing Name Required !", SaveFocus::Name};
  // Counted in the characters a record's text holds, not in UTF-8 bytes.
  if (core::RecordTextLength(name) > static_cast<std::size_t>(kDrawingNameLimit))
    return {"Invalid Drawing Name !\n\n32 Characters Maximum", SaveFocus::Name};
  if (UpperText(name) == "AUTO-REPOSITION") return {"Invalid Drawing Name !\n\nReserved For System Use", SaveFocus::Name};
  if (!core::IsFileNameText(name)) return {"Invalid Drawing Name !", SaveFocus::Name};
  if (!IsJobFolder(jobFolder)) return {"No Directory Selected !", SaveFocus::Directory};
  return {};
}

SaveResult SaveDrawing(const std::string& jobFolder, const std::string& typed, SaveFocus* focus) {
  std::string name;
  if (!AcceptName(jobFolder, typed, focus, name)) return SaveResult::Refused;

  const ExportConditions conditions = ProfileExportConditions();
  Drawing.MultiPartSheet = 0;
  // The types the work file's store keeps tell the multi-part records.
  const std::vector<core::RecordBox>& boxes = WorkFiles.Main.Boxes();
  for (std::int32_t n = 2; conditions.MultiPart && n <= MainSession.RecordCount; ++n) {
    if (static_cast<std::size_t>(n) <= boxes.size() && boxes[static_cast<std::size_t>(n - 1)].Type != core::TypeMultiPart)
      continue;
    core::EntityRecord r;
    if (!ReadMainRecord(n, r) || r.Type != core::TypeMultiPart) continue;
    Drawing.MultiPartSheet = -1;
    std::string folder, part;
    SplitAtBackslash(r.Text.Str(), folder, part);
    if (SameName(part, name)) {
      Refuse("Job Name Must Be Different To Single Part Name !", SaveFocus::Name, focus);
      return SaveResult::Refused;
    }
  }
  const std::string folder = JobFolderOf(jobFolder);
  const std::string jobPath = folder + name;
  if (RefusedThroughLink(jobPath + ".drw", name, focus)) return SaveResult::Refused;
  if (!MayOverwrite(jobPath + ".drw", name)) {
    if (focus) *focus = SaveFocus::Name;
    return SaveResult::Refused;
  }

  if (!SavedAfterWarning(WriteDrawingFiles(jobPath, conditions), jobPath)) return SaveResult::Failed;
  if (!SameName(Config.JobDir, folder)) SelectJobFolder(core::Trim(jobFolder));
  Drawing.JobName = name;
  Drawing.SuggestedJobName = name;
  Drawing.JobPath = jobPath;
  Drawing.DrawingSaved = -1;
  SaveLastFile(Config.JobSubDir, Drawing.JobName);
  workfiles::KeepDrawingNameForRecovery();
  return SaveResult::Saved;
}

SaveResult SavePart(const std::string& jobFolder, const std::string& typed, SaveFocus* focus) {
  std::string name;
  if (!AcceptName(jobFolder, typed, focus, name)) return SaveResult::Refused;
  const std::string relative = core::Trim(jobFolder) + "\\" + name;
  const std::string stem = Config.JobsRoot + Machine.MachineFolder + "\\" + relative;
  // The turned copy never replaces the part as drawn, which the layout
  // refused afterwards would still name.
  if (UpperText(relative) == UpperText(core::Trim(Drawing.PartRelativePath))) {
    Refuse("Turned Part Needs A Name Of Its Own !", SaveFocus::Name, focus);
    return SaveResult::Refused;
  }
  if (RefusedThroughLink(stem + ".drw", name, focus)) return SaveResult::Refused;
  if (!MayOverwrite(stem + ".drw", name)) {
    if (focus) *focus = SaveFocus::Name;
    return SaveResult::Refused;
  }
  const std::size_t cut = stem.find_last_of("\\/") + 1;
  FinishJobFolderJournals(stem.substr(0, cut), stem.substr(cut));
  const platform::KeptFilesWrite keeping;
  FileReplacement files(DrawingSaveJournal(stem));
  // The drawing is always renamed in, as every save's journal has it.
  bool ok = EarlierSaveFinished(files, stem) && platform::CopyFileTo(Work.DrawPartStem + ".drw", files.Stage(stem + ".drw"));
  static const char* kNotCopied[] = {"dxf", "drg", "drw", "prg", "rpt", "inf", "usr"};
  for (const std::string& path : workfiles::FilesOfStem(Work.DrawPartStem)) {
    const std::string ext = core::FileExtension(workfiles::NameOf(path));
    if (!ok || ext.empty()) continue;
    // Only the drawing's own files go with it: the save's journal names no
    // other file of the job folder.
    bool copied = IsDrawingExtension(ext);
    for (const char* no : kNotCopied) copied = copied && ext != no;
    // The name must be the stem and this extension, not a scratch file of it.
    if (copied && workfiles::NameOf(path) == workfiles::NameOf(Work.DrawPartStem) + "." + ext)
      ok = files.StageCopy(path, stem + "." + ext);
  }
  if (!SavedAfterWarning(ok ? CommitSave(files, stem) : NotWritten(files, stem), stem)) return SaveResult::Failed;
  Drawing.PartName = name;
  Drawing.PartRelativePath = relative;
  Drawing.PartPathStem = stem;
  return SaveResult::Saved;
}

namespace {

// The number of a special tool in the index, or -1 when it is not there.
int FindSpecialTool(const std::string& indexPath, const std::string& name) {
  platform::TextReader index;
  if (!index.Open(indexPath)) return -1;
  std::string item, number;
  while (index.ReadItem(item)) {
    item = core::Trim(item);
    if (item.find('*') != std::string::npos) break;
    if (!index.ReadItem(number)) break;
    if (item == name) return std::atoi(core::Trim(number).c_str());
  }
  return -1;
}

// The outline file: the header, then the profiles and shapes moved so that
// the sheet centre is the origin, unmarked, without compensation or tooling.
bool StageOutline(FileReplacement& files, const std::string& path) {
  std::vector<core::EntityRecord> records = MainRecords();
  if (records.empty()) return false;
  core::EntityRecord header = records[0];
  const float hx = header.Params[1] / 2.0f, hy = header.Params[2] / 2.0f;
  std::vector<core::EntityRecord> outline;
  for (std::size_t j = 1; j < records.size(); ++j) {
    core::EntityRecord r = records[j];
    const bool wanted = r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile ||
                        (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) ||
                        r.Type == core::TypeUndefinedShape || r.Type == core::TypeCustomShape;
    if (!wanted) continue;
    r.MarkFlag = 0;
    auto shift = [hx, hy](core::PointXY& p) {
      p.X -= hx;
      p.Y -= hy;
    };
    for (core::PointXY& p : r.Points) shift(p);
    for (core::PointXY& p : r.Extents) shift(p);
    for (core::PointXY& p : r.ToolExtents) shift(p);
    r.CompSide = 0;
    r.EndComp = 0;
    core::ClearToolingBlock(r.Tool);
    core::ClearToolingBlock(r.Pierce);
    outline.push_back(r);
  }
  header.RecordCount = static_cast<std::int32_t>(outline.size() + 1);
  header.EndComp = Machine.Quadrant;
  return WriteDrawingFile(files.Stage(path), header, outline);
}

// The index with a new entry before its end line.
bool StageIndex(FileReplacement& files, const std::string& indexPath, const std::string& name, int number) {
  std::vector<std::string> lines;
  for (const std::string& line : platform::ReadLines(indexPath)) {
    if (line.find('*') != std::string::npos) break;
    const std::string kept = core::Trim(line);
    if (!kept.empty()) lines.push_back(kept);
  }
  lines.push_back(name + ", " + core::IntegerToText(number) + " ");
  lines.push_back("******");
  return platform::WriteLines(files.Stage(indexPath), lines);
}

}  // namespace

SaveResult SaveSpecialTool(const std::string& typed) {
  MoveBendsFirst();
  const std::string name = core::Trim(typed);
  // The limit is counted in the characters a record's text holds, not in
  // UTF-8 bytes.
  if (name.empty() || core::RecordTextLength(name) > static_cast<std::size_t>(kToolNameLimit) ||
      !core::IsFileNameText(name)) {
    WarnFiles("Invalid Tool Name !");
    return SaveResult::Refused;
  }
  const std::string indexPath = Material.ToolLibraryPrefix + "lkp";
  const bool found = FindSpecialTool(indexPath, name) >= 0;
  if (found) {
    platform::Beep();
    const int answer = platform::MsgBox("Special Tool Already Exists !\n\nOverwrite it ?",
                                        platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2);
    HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
    if (answer != platform::AnswerYes) return SaveResult::Refused;
  }
  // The outline and the index go in through the library's journal, under
  // its lock, and the tool's number is chosen under it: another seat on
  // the library neither takes the same number nor writes its index over
  // this one's meanwhile.
  const std::string journal = ToolLibraryJournal(Material.ToolLibraryPrefix);
  FileReplacement files(journal, JournalForm::ToolLibrary);
  const std::string told = EarlierJournalMessage(files.EarlierJournal(), journal);
  if (!told.empty()) WarnFiles(told);
  const JournalOutcome earlier = files.EarlierJournal();
  bool ok = earlier == JournalOutcome::None || earlier == JournalOutcome::Finished || earlier == JournalOutcome::Refused;
  int number = ok ? FindSpecialTool(indexPath, name) : -1;
  if (ok && number >= 0 && !found) {
    // Another seat stored a tool of this name meanwhile: it is not
    // written over unasked.
    WarnFiles("Special Tool Already Exists !");
    return SaveResult::Refused;
  }
  const bool listed = number >= 0;
  if (ok && !listed) number = NextFreeSpecialToolNumber();
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  ok = ok && StageOutline(files, Material.ToolLibraryPrefix + core::IntegerToText(number));
  if (ok && !listed) ok = StageIndex(files, indexPath, name, number);
  // Once its journal stands the set is the new one: a rename cut short, or
  // the journal's removal, is made again from it at once.
  ok = ok && (files.Commit() || platform::FileExists(journal)) &&
       (!platform::FileExists(journal) || files.FinishStandingJournal() == JournalOutcome::Finished);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  if (!ok) {
    WarnFiles("Disk Error !");
    return SaveResult::Failed;
  }
  return SaveResult::Saved;
}

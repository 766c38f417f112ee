#pragma once
// Drawing files on disk: a random-access file of 518-byte entity records,
// record 1 the header holding the number of records. A drawing is read and
// written whole, in one block, and a file is replaced by writing its
// successor under a temporary name and renaming it into place.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"

// The records of a drawing file: the header and the entities (records 2 on).
struct DrawingData {
  core::EntityRecord Header;
  std::vector<core::EntityRecord> Entities;
};

// True when the file at `path` (a link followed) is one the program keeps
// for itself: it lies in the program folder or its Undo folder, or it is
// one of the work files under another name. A drawing that leads there is
// neither loaded (the load would write the file it reads) nor saved over.
bool IsProgramsOwnFile(const std::string& path);

// Reads a whole drawing file. False, with nothing read, when the file is
// missing, cut short (not a whole number of records), not a drawing (record
// 1 is no header) or its header's record count is not the number of records
// the file holds.
bool ReadDrawingFile(const std::string& path, DrawingData& drawing);
// The same check, and the header and the number of records the drawing
// holds (those up to its header's count, or to the end of the file when
// that comes first) without reading them.
bool ReadDrawingHeader(const std::string& path, core::EntityRecord& header, long& count);
// Writes the header and the entities as a new file; false on any failure.
bool WriteDrawingFile(const std::string& path, const core::EntityRecord& header,
                      const std::vector<core::EntityRecord>& entities);

// Writes whole records as a new file in one write; false on any failure.
bool WriteDrawingBytes(const std::string& path, const std::vector<std::uint8_t>& records);

// A new drawing file written as its entities come: Add them in order, then
// Finish with the header, whose record count must be the entities added
// plus one. The entities go to the file in blocks encoded in one small
// buffer. Finish is false when anything failed (the file is then not whole).
class DrawingFileWriter {
 public:
  bool Open(const std::string& path);
  void Add(const core::EntityRecord& entity);
  // An entity as its bytes, its mark cleared.
  void AddUnmarked(const std::uint8_t* bytes);
  bool Finish(const core::EntityRecord& header);

 private:
  void HandOver();  // writes the block gathered so far

  platform::RecordFile file_;
  std::string path_;
  std::vector<std::uint8_t> block_;
  long next_ = 2;  // the record number of the block's first entity
  long added_ = 0;
  bool ok_ = false;
};

// The entity types a saved drawing keeps.
bool IsKeptEntityType(std::int16_t type);

// The extensions of a drawing's own files (compared without regard to case):
// "drw", the companions "seq", "inf" (older drawings "txt"), "nrp", "prt",
// "rpt", the bend association files' "b" and a bend number, the preview's
// "bmp" and the profile export's "mdf".
bool IsDrawingExtension(const std::string& extension);

// What became of a replacement's journal when it was looked at.
enum class JournalOutcome {
  None,        // there was none
  Finished,    // carried out and deleted
  Unfinished,  // a rename or a removal failed: it stays for the next time
  Refused,     // not one a commit writes: nothing done, it stays
  Locked,      // another copy of the program is carrying out its set: left alone
  LockNotAFile,  // the lock file's name holds no plain file (a link ...): left alone, nothing done
};

// Files to be replaced together: each new file is written to its staged
// temporary name, and Commit renames them all into place and deletes the
// files to be removed; Abandon (or the destructor without a Commit) deletes
// what was staged, so the files on disk stay as they were.
//
// Given a journal file, the set is one unit even when the process is killed
// half-way: Commit first writes the journal (the list of the renames and
// removals, which stands whole or not at all), then carries it out and
// deletes it. A kill before the journal stands leaves the old set;
// after, `FinishFileReplacement` (run by the next replacement on the same
// journal and by the load) carries the rest out and gives the new set.
// A drawing's journal lists only files of its own folder named by its stem
// and a drawing extension ("Job.commit" the files "Job.drw", "Job.b01" ...),
// so only those are staged under it, and, where "Job.drw" is a symbolic
// link, the file it leads to; the other forms list what JournalForm says.
//
// What a journal may list. A drawing's: the job's own files by its stem
// (see FinishFileReplacement). A stored tooling's, "Tooling.commit" in a
// folder of the shape library: the tooling's drawing renamed in ("R
// <number>.drw"), its picture ("R <number>.bmp", the same number) and the
// folder's list ("R Tooling.lkp"), each once, and nothing removed. A custom
// shape's, "Shape.commit" in the shape's folder of the shape library: the
// shape's own files of that folder and of one level folder below it, "0.drw"
// and "0.bmp", "<level>\0.drw" and "<level>\Tooling.lkp", each at most
// once, the level's drawing always, renamed in ("S", from the shape's own
// staged name "<name>.shape.tmp"; "R", from "<name>.tmp", in a journal an
// earlier build wrote, never both) or, where a store that made it is taken
// back, removed ("D"); every level line names the same level. A take-over's, "TakeOver.commit" beside the work file
// (workfiles::TakeOverJournalPath): for each file of the work file moved
// aside while another drawing takes its place, where it lies (an aside
// name of the one aside form, platform::IsSetAsideName) and where it stood
// (the work file's own names: "DrawMain.drw", once, and "DrawMain.<any>"),
// each name once: "P <aside name> <name>", put back the last first. A
// tool library's, "<library>.commit" beside its files (ToolLibraryJournal),
// for Save as Tool: the special tool's outline renamed in ("R
// <library>.<number>", once) and the library's index ("R <library>.lkp",
// at most once), nothing removed.
enum class JournalForm { Drawing, StoredTooling, CustomShape, TakeOver, ToolLibrary };

class FileReplacement {
 public:
  // Finishes an earlier commit that stopped half-way on the same journal.
  explicit FileReplacement(std::string journal, JournalForm form = JournalForm::Drawing);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // What became of the journal an earlier commit left.
  JournalOutcome EarlierJournal() const { return earlier_; }
  // The temporary name to write the successor of `finalPath` to. A
  // drawing's journal whose drawing (`<stem>.drw`) is a symbolic link
  // replaces the file the link leads to where it lies, the link kept: it
  // is staged beside that file (platform::NewNameBeside) and renamed over
  // it first of the set; where it cannot be, the journal is taken back and
  // the commit changes nothing. A link that leads to no plain file stages
  // nothing (an empty name), and the commit fails.
  std::string Stage(const std::string& finalPath);
  // Stages a copy of `source` for `finalPath`; false when it cannot be
  // copied. A file at `finalPath` with the source's bytes already stays as
  // it is: the commit neither writes, renames nor removes it.
  bool StageCopy(const std::string& source, const std::string& finalPath);
  // `finalPath` is deleted by the commit unless a staged file replaces it.
  void Remove(const std::string& finalPath);
  bool Commit();
  void Abandon();
  // Carries out once more, under the lock this replacement holds, the
  // journal its commit left standing (a rename or the journal's removal
  // cut short): Finished when the set then stands whole and the journal is
  // gone.
  JournalOutcome FinishStandingJournal();

  // A take-over's (JournalForm::TakeOver): the files of the journal's
  // folder `names` (as they stand) moved aside by renames, each to an
  // aside name of the folder, once the journal that names where each will
  // lie and where it stands is on the disk. False when the journal cannot
  // be written (an earlier one refused or not carried out, or its write
  // failed) or a file cannot be moved: those moved are then put back and
  // the journal goes.
  bool MoveAside(const std::vector<std::string>& names);
  // The same in two steps: the journal written for `names` (false when it
  // cannot be, nothing then written), and later the files moved aside
  // (false when one cannot be moved: those moved are put back and the
  // journal goes). A journal written whose files are not moved goes with
  // PutBack.
  bool WriteAsideJournal(const std::vector<std::string>& names);
  bool MoveAside();
  // Where a file moved aside lies (a path of the journal's folder); empty
  // when it was not moved.
  std::string AsideOf(const std::string& name) const;
  // The take-over failed: the journal's put-back lines carried out, the
  // last moved first, then the journal removed. False when a file could
  // not be put back: the journal then stays for the next start.
  bool PutBack();
  // What took the files' places stands: the journal removed first, so
  // that no kill after can put back part of what was aside over the files
  // that stand, then the files still aside (each under an aside name of
  // this run, which the next start's sweep removes should a kill come
  // between). With `keep`, the file moved aside from that name is renamed
  // to `keepAt` (a path of the program's own) instead of being removed.
  bool DropAside(const std::string& keep = "", const std::string& keepAt = "");

 private:
  struct Staged {
    std::string Temp;
    std::string Final;
    std::string Run;  // a linked drawing's: the run part of its name beside the file the link leads to
  };
  bool broken_ = false;  // a linked drawing that leads to no plain file was staged: the commit fails
  std::vector<Staged> aside_;  // the take-over's: where each lies (a name), where it stood
  bool movedAside_ = false;    // the take-over's journal written by this replacement
  bool SyncStaged();  // every staged file's bytes to the disk
  // The folders of staged files other than the journal's, their names to
  // the disk.
  bool SyncStagedFoldersBesideJournal();
  std::vector<std::string> FinalPaths(const std::vector<std::string>& removals) const;
  std::vector<Staged> staged_;
  std::vector<std::string> removed_;
  std::vector<std::string> kept_;  // final paths that hold what they would be given
  std::string journal_;
  JournalForm form_ = JournalForm::Drawing;
  platform::FileLock lock_;  // held from the staging to the journal's removal
  JournalOutcome earlier_ = JournalOutcome::None;
};

// Carries out what a journal written by a commit lists and deletes it: every
// staged file still under its temporary name takes its place, every file
// listed for removal goes. Nothing happens when there is no journal.
//
// A journal is carried out only when it has the form a commit writes: it
// is whole (its end line counts its lines), it renames the drawing in
// ("R <stem>.drw", or, for a drawing that is a symbolic link, "L <run
// part>": the file the link leads to now replaced by the one beside it of
// that run part; once, never both), every line names a file of the journal's folder
// by the journal's stem, as it stands (a stem differing in case alone is
// another job's on a file system that tells case), and a drawing
// extension, no name twice, and the files it removes are only those a save
// drops (a bend file, the preview, the profile export); any other journal
// is refused: nothing of it is done and it stays where it is. Then the
// files staged for the stem that no standing journal names (a commit
// killed before its journal stood) are deleted, those beside the file a
// linked drawing leads to among them, with what runs no longer going left
// in that file's folder under aside names. A journal whose lock
// another copy of the program holds is left alone (Locked).
// A journal of another form is read as that form says (JournalForm), and
// the staged files cleared are that form's.
JournalOutcome FinishFileReplacement(const std::string& journal, JournalForm form = JournalForm::Drawing);

// Carries out, each under its lock, the journal of every drawing of a job
// folder (`folder` ends in a separator) that a kill left standing, as
// FinishFileReplacement does: a killed first save of a new drawing leaves
// no drawing under its name but its journal, which the folder's next look
// (the drawing chooser, a load or a save of any drawing of the job) so
// finishes. A journal refused, not carried out or another copy's stays.
// The journal of the drawing `own` (a name), which the caller looks at
// itself, is left to it.
void FinishJobFolderJournals(const std::string& folder, const std::string& own = std::string());

// The lock file of a journal, held while its set is staged and carried out.
std::string JournalLockPath(const std::string& journal);

// The warning that a journal was refused, naming it.
std::string RefusedJournalMessage(const std::string& journal);
// The warning that a journal's lock file is no plain file, naming it.
std::string LockNotAFileMessage(const std::string& journal);
// The warning an earlier journal's outcome calls for (a journal refused,
// a lock file that is no file); empty for any other.
std::string EarlierJournalMessage(JournalOutcome outcome, const std::string& journal);

// The journal of the stored toolings of a folder of the shape library
// (`folder` ends in a separator).
std::string StoredToolingJournal(const std::string& folder);

// The journal of a custom shape's files, in its folder of the shape library
// (`folder` ends in a separator).
std::string CustomShapeJournal(const std::string& folder);

// The journal of a tool library's special tools, beside its files
// (`prefix` the library's path and name with the dot after it, "Lib.").
std::string ToolLibraryJournal(const std::string& prefix);

// The journal of a drawing's save, beside the drawing (`jobPath` without
// its extension).
std::string DrawingSaveJournal(const std::string& jobPath);

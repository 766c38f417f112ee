#pragma once
// File helpers the shape library's routines share: the empty tooling list,
// copies and drawings written whole (a temporary file renamed into place),
// private scratch drawings, and a custom shape's files stored together.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "files/DrawingFile.h"

// Creates the list holding "******" alone when it is missing; false when it
// is missing and could not be created.
bool EnsureToolingList(const std::string& listPath);
// Copies a file whole: the target holds the old content or the new, never a
// part. False when the source cannot be read or the target written.
bool CopyLibraryFile(const std::string& from, const std::string& to);
// Writes a drawing file of the header (its RecordCount set) and the
// entities, replacing any file of that name whole.
bool WriteLibraryDrawing(const std::string& path, core::EntityRecord header,
                         const std::vector<core::EntityRecord>& entities);
// The header and the entities of a drawing file (as many as its header
// counts and the file holds); false when it cannot be read.
bool ReadLibraryDrawing(const std::string& path, core::EntityRecord& header, std::vector<core::EntityRecord>& entities);
// A new scratch drawing path in the program folder, its name used by no
// other scratch copy of this run ("<stem>-<n>.drw").
std::string NewScratchDrawing(const std::string& stem);

// The files of one custom shape put in place together through the shape's
// journal (CustomShapeJournal, JournalForm::CustomShape): its drawing and
// picture in the shape's folder, the level folder's drawing and tooling
// list. Each is staged beside its place; the commit syncs them, writes the
// journal, syncs both folders, renames them into place, syncs both folders
// again and removes the journal, the journal's lock held from the staging
// on. A kill leaves the old shape or, once the journal stands, the new one,
// which the next store of the shape or the library's next read of it
// (FinishCustomShapeJournal) puts in place.
class CustomShapeStore {
 public:
  // Makes the shape's folder and its level folder where they are missing
  // (each made noted, its parent's names synced) and takes the shape's
  // journal, carrying out what an earlier store left standing.
  CustomShapeStore(const std::string& folder, const std::string& level);
  // A store never committed leaves the library as it was: the staged files
  // and the folders it made go.
  ~CustomShapeStore();
  CustomShapeStore(const CustomShapeStore&) = delete;
  CustomShapeStore& operator=(const CustomShapeStore&) = delete;

  // What became of the journal an earlier store left.
  JournalOutcome EarlierJournal() const;
  // False when nothing may be staged: a folder could not be made, the
  // journal is another copy's (its store under way), or an earlier one
  // could not be carried out or is not of the program's form.
  bool Ready() const;
  std::string Folder() const { return folder_; }
  std::string LevelFolder() const { return level_; }
  // The temporary name to write the successor of `path` (a file of the
  // shape's folder or its level folder) to; what the file holds now is
  // noted for a take-back. Empty when it cannot be read.
  std::string Stage(const std::string& path);
  // The staged files put in place; false, the library as it was, when the
  // set could not be made to stand.
  bool Commit();
  // Takes a committed store back through the journal again (a drawing
  // change that failed after it): the files it replaced get their old bytes
  // back, those it made go, and so do the folders it made. False when that
  // could not be done whole (the journal then stands, for the next read).
  bool TakeBack();

 private:
  bool MakeFolder(const std::string& path);
  void RemoveFoldersMade();
  std::string folder_;
  std::string level_;
  std::vector<std::string> made_;  // folders made, outermost first
  std::vector<std::pair<std::string, std::optional<std::string>>> noted_;
  std::optional<FileReplacement> files_;
  bool ready_ = false;
  bool committed_ = false;
};

// Carries out the journal a custom shape's store left standing in its
// folder (`folder` ends in a separator), when there is one or a killed
// store's lock file stands: for the library's reads of the shape. A journal
// not of the program's form is left (Refused).
JournalOutcome FinishCustomShapeJournal(const std::string& folder);
// The same, and a journal refused is told, once a run (until it changes):
// for the shape list a user is shown.
void TellRefusedShapeJournal(const std::string& folder);

// The warning that a custom shape's journal was refused, naming it.
std::string RefusedShapeJournalMessage(const std::string& journal);

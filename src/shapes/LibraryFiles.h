#pragma once
// File helpers the shape library's routines share: the empty tooling list,
// copies and drawings written whole (a temporary file renamed into place),
// and private scratch drawings.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"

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

// The files and folders of the library a change writes, noted before it
// writes them, so that a change cut short (a full disk) can be taken back
// whole: the files it made removed, those it replaced given their old bytes
// back, the folders it made removed.
class LibraryChange {
 public:
  // Makes the folder (and its parents), noting it when it is new.
  bool MakeFolder(const std::string& path);
  // Notes what the file holds (or that it is missing) before it is written;
  // false when it cannot be read. A file noted twice keeps its first note.
  bool Note(const std::string& path);
  // Takes the change back.
  void Undo();

 private:
  std::vector<std::string> folders_;
  std::vector<std::pair<std::string, std::optional<std::string>>> files_;
};

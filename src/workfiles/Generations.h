#pragma once
// Whole drawings of the work files' folders: a drawing file (stem & ".drw")
// with its bend association files ("stem.b03"), copied, renamed or put in
// place of another, and written a piece at a time from several threads.
// The undo and redo of a session keep what each change wrote instead
// (SessionFiles.h); a set's prefix names those files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace workfiles {

// The files of a session's undo and redo: their prefix ("Undo\Undraw"),
// the changes kept (30 for the main drawing, 10 for the tooling drawing),
// and whether the drawing's bend association files travel with each change.
struct GenerationSet {
  std::string Prefix;
  int Limit = 30;
  bool BendFiles = true;
};

// Copies a drawing (stem & ".drw", and its bend files when asked) to another
// stem, then clears the mark flag of records 2 to `recordCount` of the copy
// that have one set. On failure nothing of the target is left and the
// result is false.
bool CopyDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles, long recordCount);

// Renames a drawing's files to another stem whose drawing files are gone.
bool RenameDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles);

// Puts a drawing's files in place of another stem's: its ".drw" file and,
// when asked, its bend files are renamed over the target's, and only then
// are the target's bend files that the drawing lacks deleted, so the target
// keeps a whole drawing file at every moment. False when a file could not
// be moved; when the ".drw" file could not, the target is left as it was.
bool ReplaceDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles);

// A drawing written a piece at a time, from several threads at once: the
// file is made anew (one there with no other name is written over and cut
// to the drawing) with `header` and room for `records` records after it
// (`Write` puts `count` encoded records from record index `first`, 0 the
// first after the header, each piece where it goes, in any order), and
// `Finish` closes it: true when every write reached it, else nothing of it
// is left. A writer dropped unfinished leaves nothing either.
class DrawingPieceWriter {
 public:
  DrawingPieceWriter(const std::string& stem, const std::uint8_t* header, std::size_t records);
  ~DrawingPieceWriter();
  DrawingPieceWriter(const DrawingPieceWriter&) = delete;
  DrawingPieceWriter& operator=(const DrawingPieceWriter&) = delete;

  void Write(std::size_t first, const std::uint8_t* bytes, std::size_t count);
  bool Finish();

 private:
  struct File;
  File* file_;
};

}  // namespace workfiles

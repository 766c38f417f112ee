#pragma once
// Numbered generations of a drawing: whole copies of a work file, and of its
// bend association files where the set carries them, named by a prefix and a
// two-digit number ("Undo\Undraw01.drw", "Undo\Undraw01.b03"). Generation 01
// is the newest.
//
// The drawing is never left without a whole copy: a new generation is first
// copied under the set's scratch number 00 and only renamed into place once
// the copy is complete; generations move up and down by renaming, which
// needs no space and cannot leave half a file; the work file is replaced by
// renaming a generation over it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/DirectFile.h"

namespace workfiles {

class RecordStore;

struct GenerationSet {
  std::string Prefix;      // e.g. InstallDir & "Undo\Undraw"
  int Limit = 30;          // generations kept (01 to Limit)
  bool BendFiles = true;   // the generations carry the bend association files
};

// Copies a drawing (stem & ".drw", and its bend files when asked) to another
// stem, then clears the mark flag of records 2 to `recordCount` of the copy
// that have one set. On failure nothing of the target is left and the
// result is false. With `writeOver`, a target ".drw" file that has no other
// name is written over (its room on disk reused, cut to the copy's size)
// instead of deleted and made anew.
bool CopyDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles,
                 long recordCount, bool writeOver = false);

// What is known of a generation's bytes: those the work file's store held
// at its change count `Changes`, with the marks of records 2 to the count
// cleared (a checkpoint of a work file without bend files, copied from its
// store or taken as the restore copy that held the same). Kept with every
// move of the set's generations; a generation made otherwise has none.
struct GenerationOrigin {
  const RecordStore* Store = nullptr;
  unsigned long Changes = 0;
  platform::FileIdentity File;
};

// The origin of generation 01 of the set, when it is known, the file there
// is still the one it was noted for, and that file is the generation's
// only one, with no other name on disk (so it can be taken out by one
// rename and written without touching any other file).
bool NewestGenerationOrigin(const GenerationSet& set, GenerationOrigin& origin);

// Takes generation 01 of the set out by renaming its ".drw" file (its only
// one) to stem & ".drw", over any file there (whose room is given back
// after the call); the older generations stay
// where they are until CloseNewestGap moves them down. False, with nothing
// changed, when it cannot be renamed.
bool TakeOutNewestGeneration(const GenerationSet& set, const std::string& toStem);
// Puts a generation taken out back as generation 01 of the set, with the
// origin it had; false when it could not be renamed back.
bool PutBackNewestGeneration(const GenerationSet& set, const std::string& fromStem, const GenerationOrigin& origin);
// After TakeOutNewestGeneration: the older generations move down by one, up
// to the first gap, as PopGeneration moves them.
bool CloseNewestGap(const GenerationSet& set);

// Renames a drawing's files to another stem whose drawing files are gone.
bool RenameDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles);

// Puts a drawing's files in place of another stem's: its ".drw" file and,
// when asked, its bend files are renamed over the target's, and only then
// are the target's bend files that the drawing lacks deleted, so the target
// keeps a whole drawing file at every moment. False when a file could not
// be moved; when the ".drw" file could not, the target is left as it was.
bool ReplaceDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles);

// True when generation n of the set has its ".drw" file.
bool HasGeneration(const GenerationSet& set, int n);

// Takes a checkpoint of the work drawing as the set's new generation 01: the
// older generations move up by one and the one beyond the limit is dropped.
// False, with the generations and the work file as they were, when the copy
// cannot be made. A missing work file only shifts the set. `sameAsStem`
// may name a drawing known to hold exactly what the copy would (the restore
// copy made since the work file last changed): the generation is then that
// file under a second name, unless bend files are involved. Generations are
// never written in place, and a work file with a second name is made its
// own when its store opens it, so the two stay apart. `keepDroppedAs` may
// name a stem whose ".drw" file a copy is written over next (the restore
// copy's scratch): the ".drw" file of the generation dropped beyond the
// limit, when it has no other name, is renamed to it instead of deleted, so
// that its room on disk is reused rather than freed; its other files are
// deleted as before.
bool PushGeneration(const GenerationSet& set, const std::string& workStem, long recordCount,
                    const std::string& sameAsStem = "", const std::string& keepDroppedAs = "");

// As PushGeneration, with the new generation written from bytes held:
// `header` (one record) and then `restSize` bytes of `rest`, the records
// after it, as the work file would hold them. For a work drawing without
// bend files (false, with nothing changed, for one that has them). Neither
// the work file nor any other file is read.
bool PushGenerationOfBytes(const GenerationSet& set, const std::string& workStem, const std::uint8_t* header,
                           const std::uint8_t* rest, std::size_t restSize);
// Writes a drawing file (stem & ".drw", made anew) from bytes held: `header`
// (one record) and then `restSize` bytes of `rest`. On failure nothing of it
// is left and the result is false.
bool WriteDrawingOfBytes(const std::string& stem, const std::uint8_t* header, const std::uint8_t* rest,
                         std::size_t restSize);
// The same written a piece at a time, from several threads at once: the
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
// Takes a drawing (stem & ".drw" and, for a set that carries them, its bend
// files) as the set's new generation 01 by renaming it; the older
// generations move up as for a push. No room is needed. False, with the set
// as it was, when its ".drw" file could not be moved.
bool AdoptGeneration(const GenerationSet& set, const std::string& stem);
// What PopGeneration made of the set's newest generation.
enum class PopResult {
  NotMoved,         // no generation 01, or it could not be moved: the work drawing and the set are as they were
  Moved,            // the work drawing is the generation, the older ones moved down by one
  MovedNotShifted,  // the work drawing is the generation; the older ones stay whole behind a gap at 01,
                    // which the set's next push, pop or adoption closes first
};
// Puts generation 01 in place of the work drawing (its ".drw" file and, for
// a set with bend files, its bend files, those of the work drawing that the
// generation lacks being deleted), whole or not at all, and moves the rest
// down by one.
PopResult PopGeneration(const GenerationSet& set, const std::string& workStem);
// True when the set has a newest generation to restore: 01, or 02 behind a
// gap at 01 that a shift down cut short left.
bool HasNewestGeneration(const GenerationSet& set);
// Takes the newest generation out of the set, the older ones moving down
// by one, and deletes it (a checkpoint whose change could not be made).
bool DiscardNewestGeneration(const GenerationSet& set);

// Deletes every file of the set (prefix & "*.*", scratch included); their
// names are gone at once, the room of the whole copies is given back on a
// thread of its own after the call.
void ClearGenerations(const GenerationSet& set);

// Files moved aside by renames (which need no room on the disk), each to a
// name of its own under `stem` (stem & ".g1", ".c2" ...), while a drawing
// takes the place of the one they belong to: put back where they stood when
// it cannot, removed once it stands.
class FilesAside {
 public:
  explicit FilesAside(std::string stem) : stem_(std::move(stem)) {}

  // Moves one file aside under the letter `kind` and its number; false when
  // it could not be moved (those moved before stay aside).
  bool Move(const std::string& path, char kind);
  // Moves every file of the sets aside (their scratch files too); false when
  // one could not be moved. Once it returned true the sets hold no file.
  bool MoveGenerations(const std::vector<GenerationSet>& sets);
  bool GenerationsMoved() const { return generationsMoved_; }
  // Every file moved put back where it stood, the last moved first.
  void PutBack();
  // The files moved removed (what took their place stands). A file that
  // cannot be removed stays under its name aside, which no set lists.
  void Remove();

 private:
  std::string stem_;
  std::vector<std::pair<std::string, std::string>> moved_;  // where each stood, where it lies
  bool generationsMoved_ = false;
};

}  // namespace workfiles

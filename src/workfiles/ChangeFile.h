#pragma once
// The change files of an editing session: what each change that ended
// wrote into the work file, kept so that undo, redo and the recovery can
// write it back, in place of whole copies of the drawing.
//
// A change file `<prefix>Change-<n>.chg` (prefix "...\Undo\Undraw" for the
// main drawing, "...\Undo\Untool" for the tooling drawing; n a number that
// only grows during a run of the program, never reused, never renamed)
// holds change n: its number, the state it was made on (its parent; 0 is
// the drawing as it was loaded or made), the record length and two sides,
// the work file before the change and after it. Binary, little-endian:
//   "STRVCHG1", number u64, parent u64, record length u32,
//   side Before, side After,
//   checksum u64 (FNV-1a 64 of every byte before it), number u64 again.
// A side:
//   file size u64, whole-file name (u32 length + bytes; empty for spans),
//   span count u32, each span: first record i64, record count u32, bytes,
//   bend-files-known u8, bend file count u32, each: extension (u32 length
//   + bytes), u64 length + bytes.
// Every length is checked against what the file holds, the checksum
// against its bytes and the trailing number against the first: a file cut
// short by a power cut, changed by one byte or not written by this
// program reads as no change at all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace workfiles {

// Bytes of whole records from record First on (record 1 is the header).
struct RecordSpan {
  long First = 0;
  std::vector<std::uint8_t> Bytes;
  bool operator==(const RecordSpan&) const = default;
};

// A bend association file of a drawing: its extension ("b03") and bytes.
struct BendFileBytes {
  std::string Extension;
  std::vector<std::uint8_t> Bytes;
  bool operator==(const BendFileBytes&) const = default;
};

// The bend files of a drawing (stem & ".bNN") as they stand.
std::vector<BendFileBytes> ReadBendFiles(const std::string& stem);
// Makes the bend files of a drawing those listed, each replaced whole as a
// file of the program's own (left as it is when it holds those bytes), the
// others deleted; false when one could not be written or deleted.
bool WriteBendFiles(const std::string& stem, const std::vector<BendFileBytes>& files);

// The work file on one side of a change.
struct ChangeSide {
  std::uint64_t FileSize = 0;            // the work file's bytes
  std::vector<RecordSpan> Spans;         // ascending, apart; the header record among them when it changed
  std::string WholeFile;                 // not empty: the whole file is this one (host or program path)
  bool BendFilesKnown = false;           // the set carries bend files
  std::vector<BendFileBytes> BendFiles;  // every bend file the drawing had
  bool operator==(const ChangeSide&) const = default;
};

// One change that ended: the state it was made on, its number (the state
// it made) and both sides.
struct Change {
  std::uint64_t Number = 0, Parent = 0;
  int RecordLength = 0;
  ChangeSide Before, After;
  bool operator==(const Change&) const = default;
};

// The path of change file n of a set: prefix & "Change-" & n & ".chg".
std::string ChangeFilePath(const std::string& prefix, std::uint64_t number);
// The path of the whole file of change n's before side (`before`) or after
// side: prefix & "Whole-" & n & "b.drw" / "a.drw".
std::string WholeFilePath(const std::string& prefix, std::uint64_t number, bool before);

// The bytes of a change file, and the change those bytes give: false when
// they are not a whole change file of this program (cut short, a byte
// changed, the trailing number differing, a length beyond the bytes).
std::vector<std::uint8_t> EncodeChange(const Change& change);
bool DecodeChange(const std::vector<std::uint8_t>& bytes, Change& change);

// Writes a change file: a plain write under an aside name of the folder,
// renamed to `path` (no sync: the settler syncs it). False, with nothing
// left under either name, when it cannot be written.
bool WriteChangeFile(const std::string& path, const Change& change);
// Reads a change file with every check; false when it is missing, torn or
// not one of ours (`change` then as it was).
bool ReadChangeFile(const std::string& path, Change& change);

// Writes a side into a drawing file on disk (stem & ".drw", not open in a
// store): the spans in place, the size set, the bend files (the stem's
// .bNN) made as the side lists them and others deleted, when the side
// knows them; a whole side copies its file over the drawing. The same side
// written twice gives the same bytes, so writing it again over a file cut
// short part-way mends it. Without `inPlace` (a drawing file that has a
// second name of the program's own, which keeps its bytes: a session's
// base that is still the after side of its first change) the drawing is
// made under an aside name, from a copy of the whole side or of the file,
// and renamed over the file. False when a write fails.
bool WriteSideToFile(const std::string& stem, const ChangeSide& side, int recordLength, bool inPlace = true);

// FNV-1a 64 of bytes (the checksum of change files, the index and the
// base state).
std::uint64_t Fnv1a64(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace workfiles

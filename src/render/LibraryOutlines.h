#pragma once
// The library drawings that library-drawn shapes (custom and undefined
// shapes, associative toolings) are drawn from, held in memory: each file is
// read once, its records turned by an angle once per angle, and read again
// when the file on disk changes (another identity, size or time). Nothing is
// copied to disk to draw them.
//
// A file is looked at again on every use, except within a pass
// (`LibraryOutlinePass`, which the full redraw opens): there each file is
// looked at once, at its first use in the pass, so that a redraw of
// thousands of shapes asks the file system once a file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

// The records of a library drawing, its header first, as its file gives
// them back (a record past the end of a file cut short is not held).
using LibraryRecords = std::vector<core::EntityRecord>;

// The drawing at `path` (as the shape library names it), turned about the
// origin by `turn` degrees (0: as stored); null when there is no such file
// or it cannot be read.
std::shared_ptr<const LibraryRecords> LibraryDrawingRecords(const std::string& path, double turn);

// The angle field of the newest entry with the index in the tooling list at
// `listPath`, as the shape library gives it; asked of the library once for
// each index while the list on disk stays as it is.
std::string LibraryStoredAngle(const std::string& listPath, std::int16_t index);

// Runs `ask`, a question to the shape library, one at a time with those of
// the other threads that draw library shapes.
void AskLibraryInTurn(const std::function<void()>& ask);

// While one is open, each library file is looked at on disk once.
struct LibraryOutlinePass {
  LibraryOutlinePass();
  ~LibraryOutlinePass();
  LibraryOutlinePass(const LibraryOutlinePass&) = delete;
  LibraryOutlinePass& operator=(const LibraryOutlinePass&) = delete;
};

// The number of the pass open now, counting from 1; 0 outside a pass.
long LibraryOutlinePassNumber();

// How many times a library drawing was read from disk since the start.
long LibraryDrawingReads();
// Forgets every drawing and list held.
void ForgetLibraryOutlines();

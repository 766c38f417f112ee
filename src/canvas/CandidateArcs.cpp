/*
 * Keeps a pair of arc records in a temporary file for each of the two windows, remembering only
 * the file's path in memory. WriteCandidateArcs replaces the window's previous pair,
 * ReadCandidateArcs fetches it, and DropCandidateArcs deletes the file and forgets its path.
 */
#include "canvas/CandidateArcs.h"

#include <array>
#include <vector>

#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Files.h"

namespace {

struct CandidateFiles {
  std::array<std::string, 2> Paths;  // the main and the tooling window's
  // Shared by both windows and raised for each write, so successive files get new names, such as
  // ArcTempM3.drw for a main window write that is the third use.
  unsigned Uses = 0;
};

CandidateFiles& Files() {
  static CandidateFiles files;
  return files;
}

const StateRegistration kCandidateFiles("candidate arc files", kStateLayerCanvas, [] {
  // The files go first, because clearing the paths loses their names.
  for (const std::string& path : Files().Paths)
    if (!path.empty()) platform::DeleteFile(path);
  Files() = CandidateFiles{};
});

std::string& PathOf(const EditSession& s) { return Files().Paths[s.Window == CanvasWindow::Tooling ? 1 : 0]; }

}  // namespace

std::string CandidateArcsPath(const EditSession& s) { return PathOf(s); }

bool WriteCandidateArcs(EditSession& s, const core::EntityRecord& first, const core::EntityRecord& second) {
  DropCandidateArcs(s);
  const unsigned use = ++Files().Uses;
  const std::string path = platform::ResolvePath(Config.ProgramDir + "ArcTemp" +
                                                 (s.Window == CanvasWindow::Tooling ? "T" : "M") +
                                                 std::to_string(use) + ".drw");
  // Removes a leftover file of that name, which OpenOrCreate could otherwise open with its old
  // records.
  platform::DeleteFile(path);
  platform::RecordFile file;
  if (!file.OpenOrCreate(path, core::kEntityRecordSize)) return false;
  const bool written = file.Put(1, core::EntityToBytes(first)) && file.Put(2, core::EntityToBytes(second));
  file.Close();
  if (!written) {
    platform::DeleteFile(path);
    return false;
  }
  // The path is stored only once both records are written, so after a failure the window has no
  // pair, not even its former one.
  PathOf(s) = path;
  return true;
}

// On false the array may be partly filled, since the second record is read even when the first
// fails.
bool ReadCandidateArcs(const EditSession& s, core::EntityRecord (&arcs)[2]) {
  const std::string& path = PathOf(s);
  if (path.empty() || !platform::FileExists(path)) return false;
  platform::RecordFile file;
  if (!file.OpenForReading(path, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> bytes;
  bool read = true;
  for (long n = 1; n <= 2; ++n) {
    if (file.Get(n, bytes)) {
      arcs[n - 1] = core::EntityFromBytes(bytes);
    } else {
      read = false;
    }
  }
  file.Close();
  return read;
}

void DropCandidateArcs(EditSession& s) {
  std::string& path = PathOf(s);
  if (!path.empty()) platform::DeleteFile(path);
  path.clear();
}

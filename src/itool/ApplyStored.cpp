// The stored associative toolings applied outside the window: the newest
// fitting one given to a shape at once, and the references of the main
// drawing whose stored files are gone cleared after a load, a save or a
// change of sheet or material, and the user told which.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/Helpers.h"
#include "edit/MarkedTooling.h"
#include "edit/Transform.h"
#include "files/DrawingSave.h"
#include "itool/ToolingWindow.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/EditSession.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// The stored toolings whose references were cleared, by name in the order
// first met, each with the number of entities that lost it; told as
// "Associative Tooling Removed From n Entities !" and the list.
class ClearedToolings {
 public:
  void Count(const core::EntityRecord& record) {
    const std::string description = record.Tool.Description.Trimmed();
    removed_.CountOne(description.empty() ? std::string("(No Name)") : description);
  }
  bool Empty() const { return removed_.Empty(); }
  std::string Message() const { return removed_.Message("Missing From The Shape Library :", "Associative Tooling"); }

 private:
  RemovedTools removed_;
};

}  // namespace

bool ApplyLatestTooling(core::EntityRecord& entity) {
  const std::string list = ShapeLibraryPathToRead(entity, 3, Material.MaterialTitle, Material.ToolLibraryName);
  if (list.empty() || !platform::FileExists(list)) return false;
  std::vector<ToolingEntry> entries;
  if (!ReadToolingList(list, entries)) return false;  // normalised and sorted by date
  const ToolingEntry* newest = nullptr;
  for (const ToolingEntry& e : entries)
    if (AngleFits(entity.Params[10], e.Angle, e.Symmetry)) newest = &e;
  if (newest == nullptr || newest->Index <= 0) return false;
  core::ClearToolingBlock(entity.Tool);
  core::ClearToolingBlock(entity.Pierce);
  core::ClearLeadBlock(entity.LeadIn);
  core::ClearLeadBlock(entity.LeadOut);
  core::ToolingBlock& t = entity.Tool;
  t.Tooled = -1;
  t.Letter = "U";
  t.Description = newest->Description;
  t.StationNumber = newest->Index;
  t.StationType = core::StationTypeAssociative;
  t.ToolAngle = static_cast<float>(newest->Angle);
  t.IndexAngle = static_cast<float>(newest->Symmetry);
  t.SettingsNumber = 0;
  return true;
}

void CheckToolingReferences(const std::string& level1, const std::string& level2) {
  const std::string material = core::Trim(level1).empty() ? "Default" : core::Trim(level1);
  const std::string library = core::Trim(level2).empty() ? "Full Library" : core::Trim(level2);
  platform::RecordFile& main = WorkFileOf(MainSession);
  // The store's records are looked at in place; only one that is changed
  // is copied. The tool letters it keeps of every record pass over the
  // others without reading them.
  auto* store = dynamic_cast<workfiles::RecordStore*>(&main);
  // The store's vector of boxes, asked for once: it stays the store's own
  // while records are written (a write may move what it holds, which is
  // looked at afresh at each record, never the vector).
  const std::vector<core::RecordBox>* boxes = store != nullptr ? &store->Boxes() : nullptr;
  // Where the store knows what its records are, a drawing with no stored
  // tooling has none to look at.
  const workfiles::RecordKinds* kinds = store != nullptr ? store->KnownKinds() : nullptr;
  if (kinds != nullptr && !kinds->LibraryTooling &&
      static_cast<std::size_t>(std::max<std::int32_t>(MainSession.RecordCount, 0)) <= boxes->size())
    return;
  core::EntityRecord read;
  ClearedToolings cleared;
  // The records as they were before they were written, put back when a
  // later write fails: the drawing then keeps all its toolings.
  std::vector<std::pair<std::int32_t, core::EntityRecord>> written;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    if (boxes != nullptr && static_cast<std::size_t>(n) <= boxes->size() &&
        (*boxes)[static_cast<std::size_t>(n - 1)].ToolLetter != 'U')
      continue;
    const core::EntityRecord& held = store != nullptr ? store->Record(n) : (read = workfiles::ReadRecord(main, n));
    if (!(held.Tool.Letter == "U") || held.Type >= 500 || held.Tool.Tooled == 0) continue;
    core::EntityRecord r = held;
    const core::EntityRecord was = r;
    bool stands = false;
    if (r.Tool.StationNumber > 0) {
      // A custom shape's name is only ever one folder name inside the
      // library: a name that would lead out of it gives no folder.
      // Only read: the library is never given a folder or file here. The
      // untooled geometry may be the size folder's own where the level
      // has no copy of it yet.
      const std::string folder = ShapeLibraryPathToRead(r, 1, material, library);
      const std::string own = ShapeLibraryPathToRead(r, -2, material, library);
      stands = !folder.empty() && platform::FileExists(folder + std::to_string(r.Tool.StationNumber) + ".drw") &&
               (platform::FileExists(folder + "0.drw") || platform::FileExists(own)) &&
               platform::FileExists(folder + "Tooling.lkp");
    }
    if (stands) continue;
    core::ClearToolingBlock(r.Tool);
    core::ClearToolingBlock(r.Pierce);
    if (r.Type == core::TypeCustomShape) {
      r.Tool.Tooled = 0;
      r.Tool.Letter = "U";
      r.Tool.Description = "Untooled Geometry";
      r.Tool.StationNumber = 0;
      r.Tool.StationType = core::StationTypeAssociative;
    }
    if (!workfiles::WriteRecord(main, n, r)) {
      // A record that cannot be put back stays cleared, and is told so.
      ClearedToolings left;
      for (auto back = written.rbegin(); back != written.rend(); ++back)
        if (!workfiles::WriteRecord(main, back->first, back->second)) left.Count(back->second);
      workfiles::ReportDiskError();
      if (!left.Empty()) WarnFiles(left.Message());
      return;
    }
    written.emplace_back(n, was);
    cleared.Count(was);
  }
  // Told once, after every record stands cleared.
  if (!cleared.Empty()) WarnFiles(cleared.Message());
}

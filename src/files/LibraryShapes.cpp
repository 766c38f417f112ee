// The library shapes a drawing names and the shape library lacks.

#include "files/LibraryShapes.h"

#include <algorithm>
#include <unordered_map>

#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

// A name counted once more, in the order names are first met.
void Count(std::vector<std::pair<std::string, std::uint64_t>>& names, const std::string& name) {
  for (auto& [n, count] : names) {
    if (n == name) {
      ++count;
      return;
    }
  }
  names.emplace_back(name, 1);
}

// Whether files are there, each looked at once for the whole drawing.
class Existing {
 public:
  bool operator()(const std::string& path) {
    if (path.empty()) return false;
    const auto found = seen_.find(path);
    if (found != seen_.end()) return found->second;
    const bool there = platform::FileExists(path);
    seen_.emplace(path, there);
    return there;
  }

 private:
  std::unordered_map<std::string, bool> seen_;
};

bool StoredTooling(const core::EntityRecord& r) {
  return r.Tool.Letter == "U" && r.Tool.Tooled != 0 && r.Type < core::TypeMultiPart && r.Tool.StationNumber > 0;
}

std::string Listed(const std::vector<std::pair<std::string, std::uint64_t>>& names) {
  std::string text;
  for (const auto& [name, count] : names) {
    if (!text.empty()) text += ", ";
    text += (name.empty() ? std::string("(No Name)") : name) + " (" + std::to_string(count) + ")";
  }
  return text;
}

}  // namespace

bool ResolvePartPath(const std::string& text, std::string& relative, std::string& stem) {
  relative = core::Trim(text);
  stem.clear();
  if (relative.empty() || relative[0] == '\\' || relative[0] == '/' || relative.find(':') != std::string::npos)
    return false;
  std::string part;
  for (std::size_t k = 0; k <= relative.size(); ++k) {
    const char c = k < relative.size() ? relative[k] : '\\';
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part == "..") return false;
    part.clear();
  }
  stem = Config.JobsRoot + Machine.MachineFolder + "\\" + relative;
  return true;
}

bool PartDrawingExists(const std::string& stem) {
  return !stem.empty() && platform::FileExists(platform::ResolvePath(stem + ".drw"));
}

MissingLibraryShapes FindMissingLibraryShapes(platform::RecordFile& file, std::int32_t last) {
  MissingLibraryShapes missing;
  const bool library = SubsystemLinks.ShapeLibraryPathToRead != nullptr;
  const std::string& material = Material.MaterialTitle;
  const std::string& level = Material.ToolLibraryName;
  // A store's boxes name every record's type and tool letter: only the
  // records that can name the library are read.
  auto* store = dynamic_cast<workfiles::RecordStore*>(&file);
  const std::vector<core::RecordBox>* boxes = store != nullptr ? &store->Boxes() : nullptr;
  if (last > static_cast<std::int32_t>(file.Count())) last = static_cast<std::int32_t>(file.Count());
  // Where the store knows what its records are, a drawing with no custom
  // shape, no stored tooling and no multi-part group has none to read.
  const workfiles::RecordKinds* kinds = store != nullptr ? store->KnownKinds() : nullptr;
  if (kinds != nullptr && static_cast<std::size_t>(std::max(last, 0)) <= boxes->size() && !kinds->FromLibrary() &&
      !kinds->Has(core::TypeMultiPart))
    return missing;
  Existing there;
  core::EntityRecord read;
  for (std::int32_t n = 2; n <= last; ++n) {
    if (boxes != nullptr && static_cast<std::size_t>(n) <= boxes->size()) {
      const core::RecordBox& box = (*boxes)[static_cast<std::size_t>(n - 1)];
      if (!workfiles::RecordKinds::FromLibrary(box) && box.Type != core::TypeMultiPart) continue;
    }
    const core::EntityRecord& r = store != nullptr ? store->Record(n) : (read = workfiles::ReadRecord(file, n));
    if (r.Type == core::TypeMultiPart) {
      std::string relative, stem;
      if (!ResolvePartPath(r.Text.Str(), relative, stem) || !there(platform::ResolvePath(stem + ".drw")))
        Count(missing.Parts, relative);
      continue;
    }
    if (!library) continue;
    if (r.Type == core::TypeCustomShape) {
      // Its outline: the level's copy or the shape's own.
      core::EntityRecord untooled = r;
      untooled.Tool.Tooled = 0;
      if (!there(LinkLibraryDrawingToRead(untooled, material, level))) {
        Count(missing.Shapes, r.Text.Trimmed());
        continue;
      }
    }
    if (!StoredTooling(r)) continue;
    // A stored tooling stands with its drawing and the level's list.
    if (!there(LinkShapeLibraryPathToRead(r, 4, material, level)) ||
        !there(LinkShapeLibraryPathToRead(r, 3, material, level)))
      Count(missing.Toolings, r.Tool.Description.Trimmed());
  }
  return missing;
}

std::string MissingLibraryShapesText(const MissingLibraryShapes& missing) {
  std::string text;
  if (!missing.Shapes.empty()) text = "Shapes Missing From The Shape Library: " + Listed(missing.Shapes);
  if (!missing.Toolings.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "Stored Toolings Missing From The Shape Library: " + Listed(missing.Toolings);
  }
  if (!missing.Parts.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "Part Drawings Missing From The Job Folders: " + Listed(missing.Parts);
  }
  return text;
}

void TellMissingLibraryShapes(const MissingLibraryShapes& missing) {
  if (!missing.Empty()) WarnFiles(MissingLibraryShapesText(missing));
}

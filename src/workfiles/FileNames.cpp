/*
 * Works out which files on disk belong to a drawing stem, and deletes or syncs them as a group.
 * Names come from a wildcard listing of the stem's folder; ExtensionsMatching then drops those the
 * wildcard lets through too widely, and BendNumberOfExtension decides which of the rest are bend
 * files. Nothing is cached, so each call sees the folder as it is then. The fixed stems at the end
 * are built from the configured folders.
 */
#include "workfiles/FileNames.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"

namespace workfiles {

std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  // For "\DrawMain" the separator itself is the folder; cutting it off would leave an empty
  // string.
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

int BendNumberOfExtension(const std::string& extension) {
  if (extension.size() < 2 || (extension[0] != 'b' && extension[0] != 'B')) return 0;
  long number = 0;
  for (std::size_t i = 1; i < extension.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(extension[i]))) return 0;
    // Testing the range after each digit also keeps the sum from overflowing on a long run of
    // digits: "b40000" reaches 4000, then 40000, and gives 0.
    number = number * 10 + (extension[i] - '0');
    // Bend numbers are 16-bit: a longer number names no bend.
    if (number > 32767) return 0;
  }
  return static_cast<int>(number);
}

// Unlike ExtensionsOfStem, this keeps names with a further dot, so DeleteFilesOfStem also removes
// "DrawMain.b03.tmp".
std::vector<std::string> FilesOfStem(const std::string& stem) {
  const std::string folder = FolderOf(stem);
  std::vector<std::string> paths;
  for (const auto& name : platform::ListFiles(folder, NameOf(stem) + ".*"))
    paths.push_back(platform::JoinPath(folder, name));
  return paths;
}

namespace {

// The extensions of the stem's files whose names match `pattern`.
std::vector<std::string> ExtensionsMatching(const std::string& stem, const std::string& pattern) {
  const std::string base = NameOf(stem);
  std::vector<std::string> extensions;
  for (const auto& name : platform::ListFiles(FolderOf(stem), base + pattern)) {
    // The name must be the stem, one dot and the extension: "DrawMain.b03"
    // or "DrawMain.b100", not "DrawMain.b03.tmp" nor "DrawMainX.b03".
    if (name.size() <= base.size() + 1 || name[base.size()] != '.') continue;
    std::string ext = name.substr(base.size() + 1);
    if (ext.find('.') == std::string::npos) extensions.push_back(std::move(ext));
  }
  return extensions;
}

}  // namespace

std::vector<std::string> ExtensionsOfStem(const std::string& stem) { return ExtensionsMatching(stem, ".*"); }

std::vector<std::string> BendExtensionsOfStem(const std::string& stem) {
  // The pattern also matches "bmp" and "b00", which the number test below removes.
  std::vector<std::string> extensions = ExtensionsMatching(stem, ".b*");
  std::erase_if(extensions, [](const std::string& ext) { return BendNumberOfExtension(ext) <= 0; });
  return extensions;
}

// A failed deletion doesn't stop the loop; the remaining files are still tried. A stem without
// files gives true.
bool DeleteFilesOfStem(const std::string& stem) {
  bool ok = true;
  for (const auto& path : FilesOfStem(stem))
    if (!platform::DeleteFile(path)) ok = false;
  return ok;
}

bool DeleteDrawingFiles(const std::string& stem) {
  bool ok = platform::DeleteFile(stem + ".drw");
  for (const auto& ext : BendExtensionsOfStem(stem))
    if (!platform::DeleteFile(stem + "." + ext)) ok = false;
  return ok;
}

// Contents go to disk before the folder that names them, and the first failure returns without
// syncing the folder.
bool SyncDrawingFiles(const std::string& stem) {
  if (!platform::SyncFile(stem + ".drw")) return false;
  for (const std::string& extension : BendExtensionsOfStem(stem))
    if (!platform::SyncFile(stem + "." + extension)) return false;
  return platform::SyncFolderOf(stem + ".drw");
}

// The name is appended directly, so ProgramDir must already end in a separator.
std::string LoadScratchStem() { return Config.ProgramDir + "DrawLoad"; }
std::string ImportKeptStem() { return Config.ProgramDir + "DxfKept"; }
std::string ToolingChoiceKeptStem() { return Config.ProgramDir + "IToolKept"; }
std::string RecoveryScratchStem() { return Config.ProgramDir + "DrawRecover"; }
std::string TakeOverJournalPath() { return Config.ProgramDir + "TakeOver.commit"; }

bool SameNameNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string UndoFolderPrefix(const std::string& name) { return Config.InstallDir + "Undo\\" + name; }

}  // namespace workfiles

// The shape library's folders: the folder name of a shape's sizes, the one
// path operation every part of the program goes through, and the small
// services on library drawings' headers.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

// Library folders and files seen to exist or to be missing. A command may
// ask for the same paths thousands of times, so what was seen is trusted
// for a second after the set was begun (about the time of one command) and
// the set is then begun again. Nothing is written on the strength of a
// remembered answer alone: a copy asks the file system again first.
struct KnownPaths {
  std::unordered_map<std::string, bool> Paths;
  std::chrono::steady_clock::time_point Begun{};

  void Reset() { Paths.clear(); }
};

KnownPaths Known;
const StateRegistration kKnownPaths("ShapeLibraryPaths", kStateLayerSubsystems, [] { Known.Reset(); });

constexpr auto kTrustFor = std::chrono::seconds(1);

// The remembered answer for the path, if any.
const bool* Seen(const std::string& path) {
  const auto now = std::chrono::steady_clock::now();
  if (now - Known.Begun > kTrustFor) {
    Known.Paths.clear();
    Known.Begun = now;
  }
  const auto found = Known.Paths.find(path);
  return found == Known.Paths.end() ? nullptr : &found->second;
}

void Remember(const std::string& path, bool exists) { Known.Paths[path] = exists; }

bool FolderThere(const std::string& folder) {
  if (const bool* seen = Seen(folder); seen != nullptr && *seen) return true;
  if (!platform::FolderExists(folder) && !platform::MakeFolder(folder)) return false;
  Remember(folder, true);
  return true;
}

bool FileThere(const std::string& path) {
  if (const bool* seen = Seen(path)) return *seen;
  const bool exists = platform::FileExists(path);
  Remember(path, exists);
  return exists;
}

// A Tooling.lkp is created holding the end line alone.
void ListThere(const std::string& list) {
  if (FileThere(list)) return;
  if (EnsureToolingList(list)) Remember(list, true);
}

// The source copied into the level folder when the level has none; an
// existing file is never overwritten.
void CopyDown(const std::string& source, const std::string& target) {
  if (FileThere(target) || !FileThere(source)) return;
  const bool targetThere = platform::FileExists(target), sourceThere = platform::FileExists(source);
  Remember(target, targetThere);
  Remember(source, sourceThere);
  if (targetThere || !sourceThere) return;
  if (CopyLibraryFile(source, target)) Remember(target, true);
}

std::string SizeText(double value) { return core::FormatValue(core::RoundTo(std::fabs(value), 3), -1); }

const char* ShapeFolder(std::int16_t type) {
  switch (type) {
    case core::TypeCircle: return "Circle";
    case core::TypeSingleD: return "Single-D";
    case core::TypeDoubleD: return "Double-D";
    case core::TypeObround: return "Obround";
    case core::TypeRadRect: return "Rad-Rect";
    case core::TypeRectangle: return "Rectangle";
    default: return nullptr;
  }
}

// The level folder's name for the two level names.
std::string LevelName(const std::string& materialLevel, const std::string& libraryLevel) {
  std::string material = core::Trim(materialLevel), library = core::Trim(libraryLevel);
  if (material.empty()) material = "Default";
  if (library.empty()) library = "Full Library";
  return Machine.ProfilerPresent != 0 ? material : library;
}

// The index of the entity's associative tooling, 0 without one.
std::int32_t ToolingIndex(const EntityRecord& r) {
  if (!(r.Tool.Letter == "U") || r.Tool.Tooled == 0) return 0;
  return std::max<std::int32_t>(0, r.Tool.StationNumber);
}

// The custom shape's folder, empty when its name would not stay inside the
// Custom folder.
std::string CustomShapeFolder(const std::string& name) {
  if (Machine.CustomShapeDir.empty() || !core::IsSinglePathComponent(name)) return std::string();
  const std::string folder = Machine.CustomShapeDir + name;
  if (const bool* seen = Seen(folder); seen != nullptr && *seen) return folder;
  // The folder as the file system finds it must still lie below the Custom
  // folder.
  const std::string custom = platform::ResolvePath(Machine.CustomShapeDir);
  const std::string resolved = platform::ResolvePath(folder);
  if (resolved.size() <= custom.size() || resolved.compare(0, custom.size(), custom) != 0) return std::string();
  return folder;
}

}  // namespace

std::string ShapeSizeFolderName(const EntityRecord& r) {
  const double p1 = r.Params[1], p2 = r.Params[2], p3 = r.Params[3];
  switch (r.Type) {
    case core::TypeCircle: return SizeText(2.0 * p1);
    case core::TypeSingleD:
    case core::TypeDoubleD: return SizeText(2.0 * p1) + "x" + SizeText(p2);
    case core::TypeObround: return SizeText(p1) + "x" + SizeText(p2);
    case core::TypeRadRect:
    case core::TypeRectangle: {
      const double a = std::fabs(p1), b = std::fabs(p2);
      std::string name = SizeText(std::max(a, b)) + "x" + SizeText(std::min(a, b));
      if (r.Type == core::TypeRadRect) name += "r" + SizeText(p3);
      return name;
    }
    default: return std::string();
  }
}

void ForgetShapeLibraryFolders() { Known.Reset(); }

namespace {

// The path of ShapeLibraryPath; with `create` what is missing on the way is
// made, without it nothing is touched and the path may name what is not
// there.
std::string LibraryPath(const EntityRecord& r, std::int16_t mode, const std::string& materialLevel,
                        const std::string& libraryLevel, bool create) {
  const std::string level = LevelName(materialLevel, libraryLevel);
  std::string base;
  if (r.Type == core::TypeUndefinedShape) {
    base = Machine.UndefinedShapeDir;
    if (base.empty() || (create && !FolderThere(base))) return std::string();
    const std::int32_t n = std::max<std::int32_t>(0, r.IntParams[6]);
    if (mode == 2 || mode == 4 || mode == -2) return base + core::IntegerToText(n) + ".drw";
    return base;
  }
  if (r.Type == core::TypeCustomShape) {
    base = CustomShapeFolder(r.Text.Trimmed());
  } else if (const char* shape = ShapeFolder(r.Type)) {
    if (Machine.ShapeLibraryRoot.empty()) return std::string();
    base = Machine.ShapeLibraryRoot + shape + "\\" + (r.CompSide > 0 ? "Outside" : "Inside") + "\\" +
           ShapeSizeFolderName(r);
  }
  // A level read from settings is a folder name too: it may not lead out.
  if (base.empty() || !core::IsSinglePathComponent(level)) return std::string();
  if (create && !FolderThere(base)) return std::string();
  const std::string f = base + "\\";
  const std::int32_t k = ToolingIndex(r);
  const bool levelWork = mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 12 || mode == 14;
  if (!levelWork) {
    if (mode == -2) return f + "0.drw";
    if (mode == -12) return f + "0.bmp";
    return f;
  }
  const std::string l = f + level + "\\";
  if (create && FolderThere(l)) {
    ListThere(l + "Tooling.lkp");
    if (mode <= 4)
      CopyDown(f + "0.drw", l + "0.drw");
    else
      CopyDown(f + "0.bmp", l + "0.bmp");
  }
  switch (mode) {
    case 1: return l;
    case 2: return l + "0.drw";
    case 3: return l + "Tooling.lkp";
    case 4: return l + core::IntegerToText(k) + ".drw";
    case 12: return l + "0.bmp";
    default: return l + core::IntegerToText(k) + ".bmp";
  }
}

}  // namespace

std::string ShapeLibraryPath(const EntityRecord& r, std::int16_t mode, const std::string& materialLevel,
                             const std::string& libraryLevel) {
  return LibraryPath(r, mode, materialLevel, libraryLevel, true);
}

std::string ShapeLibraryPathToRead(const EntityRecord& r, std::int16_t mode, const std::string& materialLevel,
                                   const std::string& libraryLevel) {
  return LibraryPath(r, mode, materialLevel, libraryLevel, false);
}

double ReadLibraryHeaderField(const std::string& path, std::int16_t field) {
  if (core::Trim(path).empty() || !platform::FileExists(path)) return 0;
  platform::RecordFile file;
  if (!file.OpenForReading(path, core::kEntityRecordSize)) return 0;
  const EntityRecord header = workfiles::ReadRecord(file, 1);
  file.Close();
  switch (field) {
    case 1: return header.RecordCount;
    case 2: return header.Params[7];
    case 3: return header.Params[8];
    case 4: return header.CompSide;
    default: return 0;
  }
}

core::PointXY FitSheetToDrawing(const std::string& path, platform::RecordFile* open, std::int16_t mode) {
  platform::RecordFile own;
  platform::RecordFile* file = nullptr;
  if (open != nullptr && open->IsOpen()) {
    file = open;
  } else if (!core::Trim(path).empty() && platform::FileExists(path) &&
             own.Open(path, core::kEntityRecordSize)) {
    file = &own;
  }
  if (file == nullptr) return core::PointXY{};
  EntityRecord header = workfiles::ReadRecord(*file, 1);
  // A header claiming more records than the file holds reads no further.
  const long last = std::min<long>(header.RecordCount, file->Count());
  double minX = 99999, minY = 99999, maxX = -9999, maxY = -9999;
  for (long n = 2; n <= last; ++n) {
    const EntityRecord r = workfiles::ReadRecord(*file, n);
    minX = std::min<double>(minX, r.Extents[1].X);
    minY = std::min<double>(minY, r.Extents[1].Y);
    maxX = std::max<double>(maxX, r.Extents[2].X);
    maxY = std::max<double>(maxY, r.Extents[2].Y);
  }
  const double width = maxX - minX, height = maxY - minY;
  header.Params[1] = static_cast<float>(1.5 * width);
  header.Params[2] = static_cast<float>(1.5 * height);
  header.Params[3] = 0;
  header.Params[7] = static_cast<float>(width);
  header.Params[8] = static_cast<float>(height);
  workfiles::WriteRecord(*file, 1, header);
  if (file == &own) own.Close();
  if (mode == 1) return core::PointXY{static_cast<float>(width), static_cast<float>(height)};
  if (mode == 2) return core::PointXY{header.Params[1], header.Params[2]};
  return core::PointXY{};
}

bool OutlineReachesSheetEdge(const core::PointXY& sheetSize, const core::PointXY& corner1,
                             const core::PointXY& corner2) {
  return corner1.X <= 0 || corner1.Y <= 0 || corner2.X >= sheetSize.X || corner2.Y >= sheetSize.Y;
}

#pragma once
// The part of the benchmarks of library-drawn shapes: 45 x 45, 300 punches
// of ten round tools and seven library-drawn shapes (four custom shapes and
// three circles tooled associatively, each library drawing an outline of
// eight lines and two hits), about 310 hits in all; or the same part with
// plain punches in the shapes' places.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PartJob.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"

namespace bench {

// The records' file bytes, a header of `records.size() + 1` first.
inline std::string DrawingBytes(std::vector<core::EntityRecord> records, core::EntityRecord header) {
  header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
  records.insert(records.begin(), header);
  std::string bytes(records.size() * core::kEntityRecordSize, '\0');
  for (std::size_t i = 0; i < records.size(); ++i)
    core::WriteEntity(records[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * core::kEntityRecordSize);
  return bytes;
}

// A library drawing about its origin: an octagon of radius `radius` and two
// hits of round tool k inside it.
inline void WriteLibraryDrawing(const std::string& path, float radius, int k) {
  std::vector<core::EntityRecord> records;
  for (int i = 0; i < 8; ++i) {
    const double a0 = i * 3.14159265358979 / 4, a1 = (i + 1) * 3.14159265358979 / 4;
    records.push_back(LineProfile(static_cast<float>(radius * std::cos(a0)), static_cast<float>(radius * std::sin(a0)),
                                  static_cast<float>(radius * std::cos(a1)),
                                  static_cast<float>(radius * std::sin(a1))));
  }
  records.push_back(ToolPunch(-radius / 3, 0, k));
  records.push_back(ToolPunch(radius / 3, 0, k));
  core::EntityRecord header = SheetHeader(3 * radius, 3 * radius);
  header.StatusCode = 1000;
  header.CompSide = -1;
  header.Params[7] = header.Params[8] = 2 * radius;
  const std::string host = platform::ResolvePath(path);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  platform::ReplaceFile(host, DrawingBytes(records, header));
}

inline const char* const kCustomNames[] = {"Bracket", "Flange", "Hook", "Tab"};

// The part's records after its header (library-drawn shapes, or plain
// punches in their places).
inline std::vector<core::EntityRecord> LibraryPartRecords(bool library) {
  std::vector<core::EntityRecord> records;
  for (int n = 0; n < 300; ++n)
    records.push_back(
        ToolPunch(2.5f + static_cast<float>(n % 20) * 2.1f, 2.5f + static_cast<float>(n / 20) * 2.8f, n % 10));
  for (int s = 0; s < 7; ++s) {
    const float x = 6.0f + static_cast<float>(s) * 5.5f, y = 40.0f;
    if (!library) {
      records.push_back(ToolPunch(x, y, s % 10));
      continue;
    }
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Points[4] = {x, y};
    r.CompSide = -1;
    r.Params[10] = static_cast<float>(15 * s);
    if (s < 4) {
      r.Type = core::TypeCustomShape;
      r.Name = "Custom Shape";
      r.Text = kCustomNames[s];
      r.Params[1] = r.Params[2] = 5;
    } else {
      r.Type = core::TypeCircle;
      r.Name = "Circle";
      r.Params[1] = 2.5f;
      r.Params[3] = 1;
      r.Tool.Tooled = -1;
      r.Tool.Letter = "U";
      r.Tool.StationNumber = static_cast<std::int16_t>(s - 3);
      r.Tool.StationType = 100;
    }
    core::UpdateEntity(r);
    records.push_back(r);
  }
  return records;
}

// The drawing file of the part at `path`.
inline void WriteLibraryPart(const std::string& path, bool library) {
  platform::ReplaceFile(path, DrawingBytes(LibraryPartRecords(library), SheetHeader(45, 45)));
}

// The shape library of the part's seven shapes: the custom shapes' drawings
// in Machine.CustomShapeDir, and the circles' three stored toolings with
// their list and the level's geometry in `circles` (the folder of the
// circle's level, ending in "\").
inline void WriteShapeLibrary(const std::string& circles) {
  for (int s = 0; s < 4; ++s) WriteLibraryDrawing(Machine.CustomShapeDir + kCustomNames[s] + "\\0.drw", 2.5f, s);
  WriteLibraryDrawing(circles + "0.drw", 2.5f, 4);
  std::vector<std::string> lines;
  for (int k = 1; k <= 3; ++k) {
    WriteLibraryDrawing(circles + std::to_string(k) + ".drw", 2.5f, k + 4);
    lines.push_back("Tooling " + std::to_string(k) + "," + std::to_string(k) + ",0,90,20240101.000000");
  }
  lines.emplace_back("******");
  platform::WriteLines(platform::ResolvePath(circles + "Tooling.lkp"), lines);
}

}  // namespace bench

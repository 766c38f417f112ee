#pragma once
// Tool library files: 89-byte tool records, one file per tool letter; the
// 47-byte library defaults records; and the list files ("lkp") of special
// tools and saved turrets.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

// One tool of a tool library file.
struct ToolRecord {
  core::FixedText<1> Letter;
  core::FixedText<18> ToolName;
  core::OneBased<float, 4> Sizes;
  core::OneBased<core::StationSlot, 6> Slots;  // stations the tool may be loaded in
  core::OneBased<float, 6> Angles;             // allowed angle of each slot, degrees
  std::int16_t Spare1 = 0;
  std::array<std::uint8_t, 4> Spare2{};
  bool operator==(const ToolRecord&) const = default;
};

// One record of a library defaults file: 1 X slitting tool, 2 Y slitting
// tool, 3 unused, 4 the default tool.
struct LibraryDefaultRecord {
  std::int16_t ToolNumber = 0;  // record number in the tool file of its letter
  core::FixedText<1> Letter;
  core::FixedText<18> ToolName;
  core::OneBased<float, 4> Sizes;
  core::StationSlot Station;
  float ToolAngle = 0;
  std::int16_t Spare = 0;
  bool operator==(const LibraryDefaultRecord&) const = default;
};

constexpr int kToolRecordBytes = 89;
constexpr int kLibraryDefaultRecordBytes = 47;

void ReadToolRecord(const std::uint8_t* bytes, ToolRecord& record);
void WriteToolRecord(const ToolRecord& record, std::uint8_t* bytes);
// Vector forms for the record files; a short buffer reads as zero-filled.
ToolRecord ToolRecordFromBytes(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ToolRecordToBytes(const ToolRecord& record);

void ReadLibraryDefault(const std::uint8_t* bytes, LibraryDefaultRecord& record);
void WriteLibraryDefault(const LibraryDefaultRecord& record, std::uint8_t* bytes);
LibraryDefaultRecord LibraryDefaultFromBytes(const std::vector<std::uint8_t>& bytes);
// True when a record read from a defaults file can be one: a tool number of
// 0 or more, a tool letter or none, a name of printable characters, finite
// sizes and angle of 0 to 1000, and a station of 0 to 64. Anything else is
// the mark of a damaged file.
bool IsLibraryDefaultReadable(const LibraryDefaultRecord& record);
std::vector<std::uint8_t> LibraryDefaultToBytes(const LibraryDefaultRecord& record);

void CopyToolRecord(const ToolRecord& source, ToolRecord& target);
// A record whose first size lies strictly between 0.1 and 1000 is a tool;
// others are empty places in the file.
bool IsToolRecord(const ToolRecord& record);

// Entries of the list file prefix & "lkp"; 0 on a machine that does not
// punch.
std::int16_t CountToolLibraryEntries(const std::string& prefix);
// The smallest n of at least 1 for which no file prefix & n exists.
std::int16_t FirstFreeNumber(const std::string& prefix);

// Reads all records of a tool library file (record n at index n - 1).
std::vector<ToolRecord> ReadToolLibraryFile(const std::string& path);

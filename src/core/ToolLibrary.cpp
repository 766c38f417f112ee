/*
 * Converts tool records and library defaults between their fixed byte layouts and structs, and
 * looks up the files that hold them. The Read and Write functions of a pair use the same offsets
 * and must be changed together, or files already on the disk are misread. The vector forms wrap
 * them, padding short input, so the raw forms can count on a full record. ReadToolLibraryFile goes
 * through the vector form for each record it gets.
 */
#include "core/ToolLibrary.h"

#include <cmath>
#include <string>

#include "core/Bytes.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"

using namespace core;

namespace {

// The bytes of one record; a short record (the end of a cut file) is padded
// with zeros to the full length, so its missing fields read as zero.
std::vector<std::uint8_t> PaddedRecord(const std::vector<std::uint8_t>& bytes, std::size_t length) {
  // Bytes beyond the record length are ignored, so the result has exactly the length asked for.
  std::vector<std::uint8_t> full(length, 0);
  for (std::size_t i = 0; i < bytes.size() && i < length; ++i) full[i] = bytes[i];
  return full;
}

}  // namespace

// The fields lie without gaps: letter at 0, name at 1 to 18, four floats from 19, six station
// pairs from 35, six angles from 59, and the spare bytes from 83 to 88. Slot 2, for example, has
// its station at 39 and its type at 41. Reading field by field keeps the layout free of the
// compiler's padding and byte order. The pointer must have 89 readable bytes.
void ReadToolRecord(const std::uint8_t* b, ToolRecord& r) {
  r.Letter.ReadBytes(b + 0);
  r.ToolName.ReadBytes(b + 1);
  for (int k = 1; k <= 4; ++k) r.Sizes[k] = GetFloatLE(b + 19 + 4 * (k - 1));
  for (int k = 1; k <= 6; ++k) {
    r.Slots[k].StationNumber = GetInt16LE(b + 35 + 4 * (k - 1));
    r.Slots[k].StationType = GetInt16LE(b + 37 + 4 * (k - 1));
  }
  for (int k = 1; k <= 6; ++k) r.Angles[k] = GetFloatLE(b + 59 + 4 * (k - 1));
  r.Spare1 = GetInt16LE(b + 83);
  for (int k = 0; k < 4; ++k) r.Spare2[static_cast<std::size_t>(k)] = b[85 + k];
}

// The spare fields are written back as they were read, so a record that is loaded and saved keeps
// their contents. The buffer must have room for 89 bytes.
void WriteToolRecord(const ToolRecord& r, std::uint8_t* b) {
  r.Letter.WriteBytes(b + 0);
  r.ToolName.WriteBytes(b + 1);
  for (int k = 1; k <= 4; ++k) PutFloatLE(b + 19 + 4 * (k - 1), r.Sizes[k]);
  for (int k = 1; k <= 6; ++k) {
    PutInt16LE(b + 35 + 4 * (k - 1), r.Slots[k].StationNumber);
    PutInt16LE(b + 37 + 4 * (k - 1), r.Slots[k].StationType);
  }
  for (int k = 1; k <= 6; ++k) PutFloatLE(b + 59 + 4 * (k - 1), r.Angles[k]);
  PutInt16LE(b + 83, r.Spare1);
  for (int k = 0; k < 4; ++k) b[85 + k] = r.Spare2[static_cast<std::size_t>(k)];
}

ToolRecord ToolRecordFromBytes(const std::vector<std::uint8_t>& bytes) {
  ToolRecord r;
  ReadToolRecord(PaddedRecord(bytes, kToolRecordBytes).data(), r);
  return r;
}

std::vector<std::uint8_t> ToolRecordToBytes(const ToolRecord& record) {
  std::vector<std::uint8_t> bytes(kToolRecordBytes, 0);
  WriteToolRecord(record, bytes.data());
  return bytes;
}

// The layout differs from a tool record's: a number comes first, and there is one station and one
// angle, not six. The sizes start at 21, the station at 37, the angle at 41 and the spare at 45,
// which makes 47 bytes.
void ReadLibraryDefault(const std::uint8_t* b, LibraryDefaultRecord& r) {
  r.ToolNumber = GetInt16LE(b + 0);
  r.Letter.ReadBytes(b + 2);
  r.ToolName.ReadBytes(b + 3);
  for (int k = 1; k <= 4; ++k) r.Sizes[k] = GetFloatLE(b + 21 + 4 * (k - 1));
  r.Station.StationNumber = GetInt16LE(b + 37);
  r.Station.StationType = GetInt16LE(b + 39);
  r.ToolAngle = GetFloatLE(b + 41);
  r.Spare = GetInt16LE(b + 45);
}

void WriteLibraryDefault(const LibraryDefaultRecord& r, std::uint8_t* b) {
  PutInt16LE(b + 0, r.ToolNumber);
  r.Letter.WriteBytes(b + 2);
  r.ToolName.WriteBytes(b + 3);
  for (int k = 1; k <= 4; ++k) PutFloatLE(b + 21 + 4 * (k - 1), r.Sizes[k]);
  PutInt16LE(b + 37, r.Station.StationNumber);
  PutInt16LE(b + 39, r.Station.StationType);
  PutFloatLE(b + 41, r.ToolAngle);
  PutInt16LE(b + 45, r.Spare);
}

LibraryDefaultRecord LibraryDefaultFromBytes(const std::vector<std::uint8_t>& bytes) {
  LibraryDefaultRecord r;
  ReadLibraryDefault(PaddedRecord(bytes, kLibraryDefaultRecordBytes).data(), r);
  return r;
}

bool IsLibraryDefaultReadable(const LibraryDefaultRecord& r) {
  static const std::string kLetters = "ABCDEFGHIJKLMSPU";
  const char letter = r.Letter.chars[0];
  if (r.ToolNumber < 0) return false;
  // Capital letters only; a blank or a zero byte stands for no letter.
  if (letter != ' ' && letter != '\0' && kLetters.find(letter) == std::string::npos) return false;
  for (const char c : r.ToolName.chars) {
    // Compared as unsigned, since a signed char of 0x80 or more would be negative and fail as a
    // control character. Zero bytes pass as filling.
    const auto u = static_cast<unsigned char>(c);
    if (u != 0 && (u < 0x20 || u == 0x7F)) return false;
  }
  // The finite test is needed because a NaN makes both range comparisons false and would slip
  // through.
  for (int k = 1; k <= 4; ++k)
    if (!std::isfinite(r.Sizes[k]) || r.Sizes[k] < 0 || r.Sizes[k] > 1000) return false;
  // The angle is limited by its absolute value, so -90 passes, whereas a negative size does not.
  if (!std::isfinite(r.ToolAngle) || std::fabs(r.ToolAngle) > 1000) return false;
  return r.Station.StationNumber >= 0 && r.Station.StationNumber <= 64;
}

std::vector<std::uint8_t> LibraryDefaultToBytes(const LibraryDefaultRecord& record) {
  std::vector<std::uint8_t> bytes(kLibraryDefaultRecordBytes, 0);
  WriteLibraryDefault(record, bytes.data());
  return bytes;
}

void CopyToolRecord(const ToolRecord& source, ToolRecord& target) { target = source; }

bool IsToolRecord(const ToolRecord& record) {
  // Both bounds are excluded, and a zero-filled place fails the first comparison.
  return record.Sizes[1] > 0.1f && record.Sizes[1] < 1000.0f;
}

std::int16_t CountToolLibraryEntries(const std::string& prefix) {
  if (!MachineSettings().PunchMachine) return 0;
  const std::vector<std::string> lines = platform::ReadLines(prefix + "lkp");
  int read = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The line is counted before it is tested, so the terminator is included and taken off at the
    // end: three tools and the asterisks give 4, and the result is 3. A blank line ends the list
    // as well.
    ++read;
    const std::string line = core::Trim(lines[i]);
    if (line.empty() || line == "******") break;
  }
  // The terminator line (or the last line of a list without one) is not an
  // entry.
  return static_cast<std::int16_t>(read > 0 ? read - 1 : 0);
}

// Gaps are filled first: with files 1, 2 and 4 present the result is 3. Nothing is created here,
// so a second call gives the same number until the caller has written its file.
std::int16_t FirstFreeNumber(const std::string& prefix) {
  for (int n = 1; n < 32767; ++n)
    if (!platform::FileExists(prefix + DigitsOf(n))) return static_cast<std::int16_t>(n);
  return 32767;
}

std::vector<ToolRecord> ReadToolLibraryFile(const std::string& path) {
  std::vector<ToolRecord> records;
  if (!platform::FileExists(path)) return records;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kToolRecordBytes)) return records;
  const long count = file.Count();
  std::vector<std::uint8_t> bytes;
  for (long n = 1; n <= count; ++n) {
    // Stopping at a failed read keeps what was read so far and the rule that record n is at index
    // n - 1. Empty places are kept for the same reason; callers sort them out with IsToolRecord.
    if (!file.Get(n, bytes)) break;
    records.push_back(ToolRecordFromBytes(bytes));
  }
  return records;
}

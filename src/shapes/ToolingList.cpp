// The list of stored toolings of a library level folder (Tooling.lkp):
// reading it with its values normalised, the newest entry of an index or a
// description, and writing it back whole.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/FileNames.h"

namespace {

constexpr const char* kEndLine = "******";

// Bytes no text line holds (a tab is a blank).
bool HasBinaryBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 32 && b != '\t') || b == 127;
  });
}

// A plain decimal number filling the whole item.
bool NumberItem(const std::string& item, double& value) {
  const std::string text = core::Trim(item);
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

float NormalisedAngle(double angle) { return static_cast<float>(core::NormaliseAngle(static_cast<float>(angle))); }

float NormalisedSymmetry(double step) {
  double s = std::fabs(static_cast<float>(step));
  if (s == 0) s = 360;
  if (s < 0.1) s = 0.1;
  return static_cast<float>(s);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The gap of the sort: half the count, an exact half to the even
// neighbour.
std::size_t HalfGap(std::size_t n) { return static_cast<std::size_t>(core::RoundHalfEven(n / 2.0)); }

}  // namespace

void ClearToolingEntry(ToolingEntry& entry) {
  entry.Description.clear();
  entry.Index = 0;
  entry.Angle = 0;
  entry.Symmetry = 0.5;
  entry.Date.clear();
}

bool ReadToolingListInOrder(const std::string& listPath, std::vector<ToolingEntry>& entries) {
  entries.clear();
  if (core::Trim(listPath).empty()) return false;
  // A list that is missing is read as an empty one, and only read: the
  // reading of the library creates nothing in it. The writers of a list
  // make it themselves.
  if (!platform::FileExists(listPath)) return platform::FolderExists(workfiles::FolderOf(listPath));
  platform::TextReader reader;
  if (!reader.Open(listPath)) return false;
  std::string item;
  while (reader.ReadItem(item)) {
    ToolingEntry e;
    e.Description = core::Trim(item);
    if (e.Description == kEndLine || e.Description.empty()) break;
    std::string index, angle, symmetry, date;
    double i = 0, a = 0, s = 0;
    if (!reader.ReadItem(index) || !reader.ReadItem(angle) || !reader.ReadItem(symmetry) ||
        !reader.ReadItem(date) || !NumberItem(index, i) || !NumberItem(angle, a) || !NumberItem(symmetry, s) ||
        i != std::trunc(i) || i < -32768 || i > 32767) {
      entries.clear();
      return false;
    }
    // A line of binary bytes could not be written back as it stands: the
    // list is refused whole rather than changed by the next store.
    if (HasBinaryBytes(e.Description) || HasBinaryBytes(date)) {
      entries.clear();
      return false;
    }
    e.Index = static_cast<std::int16_t>(i);
    e.Angle = NormalisedAngle(a);
    e.Symmetry = NormalisedSymmetry(s);
    e.Date = core::Trim(date);
    entries.push_back(e);
  }
  return true;
}

bool ReadToolingList(const std::string& listPath, std::vector<ToolingEntry>& entries) {
  if (!ReadToolingListInOrder(listPath, entries)) return false;
  SortToolingEntries(entries);
  return true;
}

void SortToolingEntries(std::vector<ToolingEntry>& entries) {
  // Entries 1 to count as the list numbers them: entry j is entries[j - 1].
  const std::size_t count = entries.size();
  for (std::size_t gap = HalfGap(count); gap > 0; gap = HalfGap(gap)) {
    for (std::size_t i = gap; i + 1 <= count; ++i) {
      for (long j = static_cast<long>(i - gap + 1); j >= 1; j -= static_cast<long>(gap)) {
        ToolingEntry& a = entries[static_cast<std::size_t>(j - 1)];
        ToolingEntry& b = entries[static_cast<std::size_t>(j - 1) + gap];
        if (!(a.Date > b.Date)) break;
        std::swap(a, b);
      }
    }
  }
}

ToolingEntry FindToolingEntryByIndex(const std::string& listPath, std::int16_t index) {
  std::vector<ToolingEntry> entries;
  ReadToolingList(listPath, entries);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e)
    if (e->Index == index) return *e;
  ToolingEntry none;
  ClearToolingEntry(none);
  none.Index = index;
  return none;
}

ToolingEntry FindToolingEntryByDescription(const std::string& listPath, const std::string& description) {
  const std::string wanted = core::Trim(description);
  std::vector<ToolingEntry> entries;
  ReadToolingList(listPath, entries);
  ToolingEntry found;
  ClearToolingEntry(found);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (Upper(e->Description) == Upper(wanted)) {
      found = *e;
      break;
    }
  }
  found.Description = wanted;
  return found;
}

std::string GetToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field) {
  const ToolingEntry e = FindToolingEntryByIndex(listPath, index);
  switch (field) {
    case 1: return e.Description;
    case 2: return core::IntegerToText(e.Index);
    case 3: return core::FormatValue(static_cast<float>(e.Angle), -1);
    case 4: return core::FormatValue(static_cast<float>(e.Symmetry), -1);
    case 5: return e.Date;
    default: return std::string();
  }
}

std::string ToolingListLine(const ToolingEntry& e) {
  return core::Trim(e.Description) + "," + core::IntegerToText(e.Index) + "," +
         core::FormatValue(NormalisedAngle(e.Angle), -1) + "," + core::FormatValue(NormalisedSymmetry(e.Symmetry), -1) +
         "," + core::Trim(e.Date);
}

bool WriteToolingList(const std::string& listPath, const std::vector<ToolingEntry>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size() + 1);
  for (const ToolingEntry& e : entries) lines.push_back(ToolingListLine(e));
  lines.emplace_back(kEndLine);
  return platform::WriteLines(listPath, lines);
}

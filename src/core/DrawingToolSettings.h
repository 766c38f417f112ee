#pragma once
// The distinct tool settings (kind and settings number) that a drawing's
// tooled entities use, for marking by settings and the path window.

#include <cstdint>
#include <string>
#include <vector>

struct SettingsPair {
  std::int16_t Kind = 0;    // 11 a punching tool, 1 any other (profile head)
  std::int32_t Number = 0;  // settings number, at least 1
  std::string Text;         // filled by the caller for display
};

// Fills elements 1 to the returned count of `list` (element 0 unused) with
// the pairs in the order in which they first occur in the drawing file.
// A missing file gives 0 and leaves the list untouched.
std::int32_t ListToolSettings(const std::string& path, std::vector<SettingsPair>& list);
// Sorts elements 1 to count: a Shell sort by Number, then one by Kind.
void SortSettingsList(std::vector<SettingsPair>& list, std::int32_t& count);

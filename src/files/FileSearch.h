#pragma once
// The file search: drawings (and NC programs) whose name contains a text,
// in every job folder of the machine ("EXSUBS" is none), one level deep.
// A caller sets `SearchCaller`, shows the search dialog (FileForms.h) and
// reads `Result` once it has closed.

#include <cstdint>
#include <string>
#include <vector>

#include "core/JobFolders.h"

struct FileSearchState {
  // 1 drawings, 2 programs, 3 both with the kinds left to the user; the
  // dialog sets it to 0 when it closes.
  std::int16_t SearchCaller = 0;
  SearchResult Result;

  void Reset() { *this = FileSearchState{}; }
};
extern FileSearchState FileSearch;

// One row found: the name without folder and extension, and its job folder.
struct SearchRow {
  std::string Name;
  std::string Folder;
};

// The rows whose name contains the text, compared without regard to case
// (an empty text is in every name), for kind 1 drawings, 2 programs, 3 both
// (a drawing and a program of one name in one folder give one row).
std::vector<SearchRow> SearchJobFolders(const std::string& text, std::int16_t kind);

// The warning of a search that found nothing.
std::string NothingFoundText(const std::string& text, std::int16_t kind);

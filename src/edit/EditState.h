#pragma once
// The command state of the editing commands: the corner and trim commands,
// insert, re-order and segment. The canvas reaches it only through the
// resumption these commands register (InstallEditLinks).

#include <array>
#include <cstdint>
#include <string>

struct EditCommandState {
  std::int16_t SegmentCount = 0;  // pieces the segment dialog asked for
  // Corner modifications: the option (1 chamfer, 2 fillet, 3 loop) is the
  // command code less 80.
  std::int16_t CornerOption = 0;
  std::array<std::string, 4> CornerCommandNames{"", "Chamfer", "Fillet", "Loop"};
  std::int16_t CornerUndoCount = 0;
  double CornerValue = 0.0;
  // Why the last corner pick made nothing; the prompt shows it until the
  // next pick, another option or the close.
  std::string CornerRefusal;
  std::int16_t TrimOption = 0;
  std::int16_t TrimUndoCount = 0;
  std::int16_t TrimPickCount = 0;
  std::int16_t ReorderOpen = 0;
  // Re-Order: the record picked last and the state of the running pass
  // (first pick, the reposition range holding it and its size, picks made
  // and picks left).
  std::int32_t ReorderCurrent = 0;
  std::int32_t ReorderFirst = 0;
  std::int32_t ReorderGroupFirst = 0;
  std::int32_t ReorderGroupLast = 0;
  std::int32_t ReorderGroupSize = 0;
  std::int32_t ReorderedCount = 0;
  std::int32_t ReorderRemaining = 0;
  std::int16_t ReorderBusy = 0;  // -1 while a re-order pick runs

  void Reset() { *this = EditCommandState{}; }
};

extern EditCommandState EditCommand;

// Registers how the insert, re-order and corner commands come back after a
// zoom, pan or measure (canvas/CommandKeys.h), and the hooks of the restore
// copy and of a load that mark the main snap files stale.
void InstallEditLinks();

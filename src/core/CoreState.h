// Shared flags of the dialog helpers that the run-time state groups do not
// hold yet (CancelFlag and EventsSuppressed live in Command). Each is a
// 16-bit integer; Reset gives the start state.
#pragma once

#include <cstdint>

struct HelperFlagState {
  // Answer of the last question asked in a message box: 6 Yes, 7 No, 0 none.
  std::int16_t MsgBoxAnswer = 0;
  // Field kind that a numeric or name box hands to FilterKey, set just
  // before each call.
  std::int16_t KeyFilterMode = 0;

  void Reset() { *this = HelperFlagState{}; }
};

extern HelperFlagState HelperFlags;

#pragma once
// Create Punch Pattern: the canned cycle dialog (CreateCycleForm, its twin
// ITCreateCycleForm on the tooling session) and the three builders that
// turn punches standing in the drawing into one line (65), grid (66) or arc
// (67) pattern record.
//
// The opener sets the session's CommandCode (65 to 67) and opens the
// dialog. While it is open the canvas's pick procedure fills PatternPicks
// (PatternPicks.h), marks each accepted punch, writes the next prompt into
// the dialog's "Prompt" and enables its "InptOk" after the last pick. Ok
// runs the builder of the command: it finds the punches between the picked
// ones, checks that they form a regular pattern, and replaces them by the
// pattern record written over the first punch, the work file compacted
// behind it; or it says "Invalid Line Pattern !" ("... Grid ...",
// "... Arc ...") and leaves the drawing as it was. Either way Ok takes an
// undo checkpoint first, so Undo brings the punches back.
//
// The builders work on the window's records read once into memory and
// write the result back once. They keep the order in which the records are
// searched: each step takes the first suitable punch in record order.

#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "input/PatternPicks.h"
#include "platform/Form.h"
#include "workfiles/EditSession.h"

// Opens the canned cycle dialog of a window for its CommandCode.
void ShowCreateCycleForm(EditSession& s);
// The dialog's form ("CreateCycleForm", "ITCreateCycleForm").
platform::Form& CreateCycleForm(EditSession& s);

// What a builder makes of the picks: the records the pattern replaces
// (record numbers, member 1 is the first pick) and the pattern record
// (before the tool, the mark and UpdateEntity). False: not a pattern.
struct PatternFromPunches {
  std::vector<std::int32_t> Members;
  core::EntityRecord Pattern;
};

// The builders on records 2 to n held in memory (records[0] is record 2)
// with the picks and their tool.
bool BuildLinePattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                      std::int16_t commandCode, PatternFromPunches& out);
bool BuildGridPattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                      std::int16_t commandCode, PatternFromPunches& out);
bool BuildArcPattern(const std::vector<core::EntityRecord>& records, const PatternPickState& picks,
                     std::int16_t commandCode, PatternFromPunches& out);

// Runs the builder of the session's command on its work file: the pattern
// written over the first punch and the work file compacted (counts, marks,
// picks and bend links follow), or the builder's warning and nothing
// changed, or, when the compacted drawing cannot be written, "Disk Error !"
// and nothing changed. True when a pattern was made.
bool MakePatternFromPunches(EditSession& s);

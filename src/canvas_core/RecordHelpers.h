#pragma once
// Small operations on entity records and their files, shared by the input
// dialogs, the canvas commands, the renderer, re-ordering and multi-parts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "workfiles/BendLinks.h"

namespace core {
struct EntityRecord;
}
struct EditSession;

// Writes the record as record RecordCount + 1 of the main work file and
// makes it the last record: a record appended after a step back overwrites
// the first stepped-back record and forgets the rest. False, with nothing
// counted, when the record cannot be written (a full disk).
bool AppendEntityRecord(const core::EntityRecord& record);
// Writes the record as record RecordCount + 1 of the tooling work file, makes
// it the last record and writes the count into that file's header.
bool AppendToolingRecord(const core::EntityRecord& record);
// Appends to a session's work file: AppendEntityRecord on the main
// session, AppendToolingRecord on the tooling session.
bool AppendSessionRecord(EditSession& s, const core::EntityRecord& record);
// One corner (0 to 3) of a grid pattern's hit field.
void GridPatternCorner(const core::EntityRecord& grid, int corner, double& x, double& y);
// MultiPartSheet := -1 when the drawing holds a Multi-Part record, else 0.
void CheckForMultiParts();
// Clears the tooling of the part drawing's records that the multi-part
// group (the 510 records after record m) does not use.
void PrunePartTooling(std::int32_t m, const core::EntityRecord& multiPart, const std::string& name, std::int16_t group);
// Makes a forced move start where the record before it ends.
void ReconnectMove(std::int32_t n, core::EntityRecord& record);
// Head and tail of a text at its first "\" (both trimmed).
void SplitAtBackslash(const std::string& text, std::string& head, std::string& tail);
// Negates the compensation of a profile or of an untooled or profile-cut
// shape; false for any other record.
bool InvertCompensation(core::EntityRecord& record);
// The smallest free multi-part number, above `after` when it is above 0.
std::int16_t NextFreeMultiPartNumber(std::int16_t after);
// The smallest bend number from 1 that no bend line of the main drawing
// holds; numbers freed by deleted bend lines are used again.
std::int16_t NextBendNumber();
// The smallest n from 0 for which no special tool drawing prefix & n exists.
std::int16_t NextFreeSpecialToolNumber();
// Usable tools of a letter's library file (first size strictly between 0.1
// and 1000); "P" counts the profile head.
std::int16_t CountLibraryTools(const std::string& letter);
// Sets the compensation side of a line or arc profile.
bool SetProfileCompensation(core::EntityRecord& record, std::int16_t side);
// Sets the compensation of a shape and, when it is profile-cut, its leads.
bool SetShapeCompensation(core::EntityRecord& record, std::int16_t side);
// The bend attachments that the stepped-back records took along, by record
// number; Insert puts them back, forgetting the records drops them.
std::map<std::int32_t, std::vector<workfiles::DetachedBendLink>>& SteppedBackLinks();
// Forgets the stepped-back records (StoredRecordCount := RecordCount). A
// stepped-back bend line keeps its association file so that Insert brings
// it back with it; the file goes here, when the record can no longer come
// back. Every change that overwrites or forgets stepped-back records calls
// this first (AppendEntityRecord does).
void ForgetSteppedBackRecords();

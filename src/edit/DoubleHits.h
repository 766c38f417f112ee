#pragma once
// The clean-up passes over the main drawing: the double hits among the
// marked tooled entities (RemoveDoubleHits, edit/EditCommands.h) and the
// duplicate untooled line and arc profiles (TidyGeometry). Each finds the
// records to drop with its comparators, then compacts the drawing through
// the shared rewrite (edit/RecordRewrite.h), the bend associations
// following every record that moves.
//
// The comparators: true when B is superfluous beside A within the
// tolerance (a length in mm and an angle in degrees; the bound counts as
// equal). Only IsSameTooledLine and IsSameLineGeometry are not symmetric.

#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

bool IsSameTooledLine(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameCircle(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameSingleD(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameDoubleD(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameObround(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameRadRect(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameRectangle(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSamePunch(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameLinePattern(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameLineGeometry(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);
bool IsSameArcGeometry(const core::EntityRecord& a, const core::EntityRecord& b, double tolerance);

// The searches over a drawing's entities (records[0] is record 2): which
// records go. Double hits: of the marked tooled entities, a later entity
// whose hits an earlier one makes (for line profiles any covered one).
// Tidy: an untooled line profile lying within another, an untooled arc
// profile equal to another; the earlier of two equal ones stays.
std::vector<bool> FindDoubleHits(const std::vector<core::EntityRecord>& records, double tolerance);
std::vector<bool> FindTidyDuplicates(const std::vector<core::EntityRecord>& records, double tolerance);

// The tolerance of tidying: the smaller of the shape and chain tolerances
// as a single, kept within 0.01 to 0.1.
double TidyTolerance();

// Records 2 to RecordCount of a window's drawing (MainEntities: the main
// drawing's).
std::vector<core::EntityRecord> SessionEntities(EditSession& s);
std::vector<core::EntityRecord> MainEntities();

// Compacts a window's drawing without the dropped records (drop[0] is
// record 2), erasing them; with unmarkKept the records that stay are
// unmarked and drawn again. Then the counts (the header's too), no marks,
// and for the main drawing the changed drawing, the restore copy and the
// sheet furniture.
void CompactDrawing(EditSession& s, const std::vector<core::EntityRecord>& records, const std::vector<bool>& drop,
                    bool unmarkKept);
void CompactMainDrawing(const std::vector<core::EntityRecord>& records, const std::vector<bool>& drop,
                        bool unmarkKept);

// Double Hits on a window's marked tooled entities, one undo checkpoint of
// its drawing (RemoveDoubleHits of edit/EditCommands.h is the main one's).
void RemoveDoubleHits(EditSession& s);

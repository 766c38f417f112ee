#pragma once
// The multi-part routines the renderer calls while it draws: a Multi-Part
// record drawn from its part drawing, and the multi-part window rectangle.
// The renderer reaches them through their links
// (workfiles/SubsystemLinks.h), which InstallMultiPartLinks fills
// (MultiPartLinks.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// Draws a Multi-Part (500) from its part drawing.
void DrawMultiPart(CanvasWindow window, std::int32_t recordNumber, core::EntityRecord& record,
                   std::int16_t drawMode);
// Prepares the part of the main drawing's group whose Multi-Part record is
// `recordNumber` as its drawing takes it, and keeps it, so that the drawing
// of the group writes nothing (the part's working copy is written here).
// False when the part could not be prepared; true for a record that is no
// Multi-Part, or whose part is not there (its drawing says so).
bool PrepareGroupPart(std::int32_t recordNumber);
// Hides the multi-part window rectangle over the window as last shown
// (`DrawnPartWindow`), or shows it over the window being edited (`PartWindow`).
void ShowMultiPartRect(bool visible);

// Rewrites the snap copy at path of a multi-part job (header status 500 or
// more) with its multi-parts replaced by their parts' entities; any other
// file stays as it is.
void ExplodeMultiPartsForSnap(const std::string& path);
// A group with more part positions than multipart::kDenseGridParts stays in the snap copy as its Multi-Part
// record and its tool records, each numbering the group: a snap asks for
// the part records near its click from the grid's own steps. These are the
// records of `groups` (such records, in the copy's order) placed at the
// positions that can give a snap near (x, y), numbering their group.
void MultiPartRecordsNear(const std::vector<core::EntityRecord>& groups, double x, double y,
                          std::vector<core::EntityRecord>& near);

// Fills the multi-part links of the renderer.
void InstallMultiPartLinks();

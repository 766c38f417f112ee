#pragma once
// Define Shape (DefineShape.cpp): storing an outline as a custom shape of
// the library, by hand from the marked lines and arcs (ShowShapeManualForm,
// shapes/ShapeCommands.h) or for an undefined outline of a Find Shapes run.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

// The warning a shape description gets, empty when it may be used: one
// folder name of 1 to 32 characters, made of what the name boxes let in,
// not "." or "..", without separators or a dot at either end.
std::string ShapeDescriptionProblem(const std::string& name);
// A free custom shape name for the job and side: "PANEL - 1", "PANEL - X1"
// for outside, "Undefined Shape - 1" without a job name; the job name is
// cut to 27 characters, or fewer where the number needs the room, so that
// every name fits the 32 characters of a description. The number in
// *number.
std::string SuggestShapeName(const std::string& jobName, std::int16_t side, std::int32_t* number = nullptr);
// Replaces the lines and arcs of the outline (their record numbers in the
// main drawing) by one custom shape record, at the first of them, built
// from the outline's header and centre. Marked lines and arcs that are not
// part of it stay, unmarked; marked records of other types stay marked.
// False when the drawing could not be written (a full disk, "Disk Error !"
// said): it is as it was.
bool ReplaceMarkedByCustomShape(const core::PointXY& centre, const core::EntityRecord& header,
                                const std::string& name, std::int16_t side, const std::vector<std::int32_t>& outline);
// The Define Shape dialog of a Find Shapes run for ShapeSearch.FormOpenMode.
void ShowShapeAutoForm();

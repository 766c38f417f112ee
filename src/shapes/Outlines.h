#pragma once
// Closed outlines of line and arc profiles, shared by Find Shapes and
// Define Shape: chaining connected elements into one outline, the outline
// drawing (centred on its box, with the header of a library drawing),
// orienting an outline for its side and the cut direction, and whether two
// outline drawings hold the same shape.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

// Chains from records[start] over the line and arc profiles of records
// (skipping those gone is set for): each next element starts within
// ChainTolerance (in X and in Y) of the current end, a candidate met by its
// end is reversed first, and every element joined takes the chain's side
// (an arc its own form of it). With startSide the start element takes the
// side too, otherwise the chain takes the start's own. Gives the chain in
// order; true when it came back to the start. The elements visited stay
// reversed and re-sided even when the chain ends open.
bool ChainOutline(std::vector<core::EntityRecord>& records, const std::vector<char>* gone, std::size_t start,
                  const std::int16_t* startSide, std::vector<std::size_t>& chain);

// An outline drawing in memory: its header and its entities.
struct OutlineDrawing {
  core::EntityRecord Header;
  std::vector<core::EntityRecord> Entities;
};

// The outline drawing of the elements (in their order): tool, pierce tool
// and leads cleared, with dropMarks the StatusCode loses 1000, moved so that
// the centre of their box is the origin; gives the centre in the drawing
// and the side (1 when the box reaches the sheet's edge, else -1), which
// the header carries too.
OutlineDrawing MakeOutlineDrawing(const std::vector<core::EntityRecord>& elements, bool dropMarks,
                                  core::PointXY& centre, std::int16_t& side);
// Keeps only the closed outline through the drawing's first line or arc,
// every element with the side; the number of elements kept, 0 (and the
// drawing as it was, apart from reversals) when it does not close. With
// `kept` given it receives, in the outline's order, the places the kept
// elements had in d.Entities.
std::int32_t ChainDrawingOutline(OutlineDrawing& d, std::int16_t side, std::vector<std::size_t>* kept = nullptr);
// Gives the outline the direction and side code for its side and the
// machine's quadrant, the cut direction followed when one is set.
void OrientShapeOutline(OutlineDrawing& d, std::int16_t side);
// True when the two drawings hold the same outline in the same place
// (record, line and arc counts equal, each element of a matched by one of b
// within 0.3, either way round, angles without wrapping).
bool CompareShapeDrawings(const OutlineDrawing& a, const OutlineDrawing& b);
// The smallest n from 1 for which folder + n + ".drw" does not exist.
std::int32_t NextFreeDrawingNumber(const std::string& folder);

bool ReadOutlineDrawing(const std::string& path, OutlineDrawing& d);
bool WriteOutlineDrawing(const std::string& path, const OutlineDrawing& d);

/*
 * Builds DXF text from lists of lines in which a group code and its value alternate. Entity lists
 * are chained with operator+, wrapped into blocks and sections, closed by the end marker and
 * turned into text last, so a test can slip in extra groups or leave parts out at any stage.
 * Coordinates are passed as strings, which lets a test write values such as "nan" or "1e39" that a
 * number formatter would not give it.
 */
#pragma once
// Small DXF files written by the tests: lines joined with a chosen line
// end, an ENTITIES section around entities, and the entities themselves.

#include <string>
#include <vector>

namespace dxftest {

// The lines joined, each followed by `eol`.
inline std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  return text;
}

// The left list is taken by value and extended, so a named operand stays unchanged. The operand
// types belong to std, so code outside this namespace needs a using directive to find the
// operator.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The body must consist of whole code and value pairs, or the ENDSEC behind it would be read out
// of step.
inline std::vector<std::string> Section(const std::string& name, const std::vector<std::string>& body) {
  return std::vector<std::string>{"  0", "SECTION", "  2", name} + body + std::vector<std::string>{"  0", "ENDSEC"};
}

inline std::vector<std::string> Eof() { return {"  0", "EOF"}; }

// A whole file holding only an ENTITIES section.
inline std::string EntitiesFile(const std::vector<std::string>& body, const std::string& eol = "\r\n") {
  return Join(Section("ENTITIES", body) + Eof(), eol);
}

inline std::vector<std::string> Line(const std::string& x1, const std::string& y1, const std::string& x2,
                                     const std::string& y2, const std::string& lineType = "") {
  std::vector<std::string> l = {"  0", "LINE", "  8", "0"};
  // Without a name group 6 is left out altogether rather than written with an empty value.
  if (!lineType.empty()) l = l + std::vector<std::string>{"  6", lineType};
  return l + std::vector<std::string>{" 10", x1, " 20", y1, " 30", "0.0", " 11", x2, " 21", y2, " 31", "0.0"};
}

// An INSERT; its scale groups 41 and 42 are written only when given.
inline std::vector<std::string> Insert(const std::string& block, const std::string& x, const std::string& y,
                                       const std::string& angle = "", const std::string& scaleX = "",
                                       const std::string& scaleY = "") {
  // The list ends without a closing code, so a caller can append further groups to the same
  // INSERT, such as an extrusion direction in 210 to 230.
  std::vector<std::string> l = {"  0", "INSERT", "  8", "0", "  2", block, " 10", x, " 20", y, " 30", "0.0"};
  if (!scaleX.empty()) l = l + std::vector<std::string>{" 41", scaleX};
  if (!scaleY.empty()) l = l + std::vector<std::string>{" 42", scaleY};
  if (!angle.empty()) l = l + std::vector<std::string>{" 50", angle};
  return l;
}

// The base point is the spot of the block that lands on the insertion point: with base (5, 5), a
// vertex at (10, 0) comes out 5 to the right of and 5 below an unscaled, unturned insert.
inline std::vector<std::string> Block(const std::string& name, const std::vector<std::string>& body,
                                      const std::string& baseX = "0.0", const std::string& baseY = "0.0") {
  return std::vector<std::string>{"  0", "BLOCK", "  8", "0", "  2", name, " 70", "0", " 10", baseX, " 20", baseY,
                                  " 30", "0.0"} +
         body + std::vector<std::string>{"  0", "ENDBLK", "  8", "0"};
}

// Every entity kind, in and out of a turned block, mirrored and not,
// with values that drop their entity, repeated with moving coordinates.
inline std::string EveryKindFile(int repeats) {
  const std::vector<std::string> tables = Section(
      "TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __", "  0", "ENDTAB"});
  // A closed outline with a bulge on its first edge. Block P therefore holds an arc, which cannot
  // be kept where an insert scales x and y unequally.
  const std::vector<std::string> pline = {"  0", "POLYLINE", " 70", "1", "  0", "VERTEX", " 10", "0",  " 20",
                                          "0",   " 42",      "0.5", "  0", "VERTEX", " 10",  "10", " 20", "0",
                                          "  0", "VERTEX",   " 10", "10", " 20",     "7",    "  0", "SEQEND"};
  std::vector<std::string> body;
  for (int i = 0; i < repeats; ++i) {
    // For i = 2 this gives x 6.5, y -37.75 and r 3; the radius runs from 1 to 9 and starts again.
    const std::string x = std::to_string(i * 3.25), y = std::to_string(i * 1.125 - 40), r = std::to_string(1 + i % 9);
    // The dropped ones include a line of no length, one with a "nan" end and a circle of radius
    // 0.005. The first insert is mirrored at equal size (-1.5, 1.5) for every third i and unequal
    // (2.0, 1.5) otherwise.
    const auto entities = std::vector<std::string>{"  0", "POINT", " 10", x, " 20", y} + Line(x, y, "100", "50") +
           Line(x, y, x, y) + Line("0", "0", x, "0.005") + Line(x, "0", "nan", y) + Line("0", y, x, "20", "DASHED") +
           std::vector<std::string>{"  0", "ARC",    " 10", x,   " 20", y,    " 40", r,   " 50",
                                    std::to_string(i % 360), " 51", "33", "230", i % 2 ? "-1" : "1"} +
           std::vector<std::string>{"  0", "CIRCLE", " 10", y, " 20", x, " 40", r} +
           std::vector<std::string>{"  0", "CIRCLE", " 10", y, " 20", x, " 40", "0.005"} +
           std::vector<std::string>{"  0", "SOLID", " 10", x, " 20", "0", " 11", "10", " 21", "0", " 12",
                                    "10",  " 22",  "5", " 13", x, " 23", "5"} +
           pline + Insert("P", x, y, std::to_string(i % 90), i % 3 ? "2.0" : "-1.5", "1.5") +
           Insert("P", y, x, "", "2.0", i % 2 ? "2.0" : "-2.0");
    // Appended in place: operator+ would copy the whole growing list on each repeat.
    body.insert(body.end(), entities.begin(), entities.end());
  }
  // The line type and the block are defined ahead of the entities that name them.
  return Join(tables + Section("BLOCKS", Block("P", pline + Line("0", "0", "4", "3", "DASHED"), "5.0", "5.0")) +
              Section("ENTITIES", body) + Eof());
}

}  // namespace dxftest

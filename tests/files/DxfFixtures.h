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

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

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
  if (!lineType.empty()) l = l + std::vector<std::string>{"  6", lineType};
  return l + std::vector<std::string>{" 10", x1, " 20", y1, " 30", "0.0", " 11", x2, " 21", y2, " 31", "0.0"};
}

inline std::vector<std::string> Insert(const std::string& block, const std::string& x, const std::string& y,
                                       const std::string& angle = "") {
  std::vector<std::string> l = {"  0", "INSERT", "  8", "0", "  2", block, " 10", x, " 20", y, " 30", "0.0"};
  if (!angle.empty()) l = l + std::vector<std::string>{" 50", angle};
  return l + std::vector<std::string>{" 41", "2.0", " 42", "2.0"};
}

inline std::vector<std::string> Block(const std::string& name, const std::vector<std::string>& body) {
  return std::vector<std::string>{"  0", "BLOCK", "  8", "0", "  2", name, " 70", "0", " 10", "5.0", " 20", "5.0",
                                  " 30", "0.0"} +
         body + std::vector<std::string>{"  0", "ENDBLK", "  8", "0"};
}

}  // namespace dxftest

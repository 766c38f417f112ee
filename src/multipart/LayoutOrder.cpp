/*
 * Turns layout text into records and back, matches records to the tools in use, and works out
 * where each pass over the grid starts and ends. On the way in, a file is cut into trimmed lines,
 * parsed into LayoutLine records and made into rows, whose corners are then chained; on the way
 * out, a row's text gets its start and direction appended and is written. PassEndCorner is the one
 * rule for corners, used both for single rows and for the chain. No state is kept between calls.
 */
#include "multipart/LayoutOrder.h"

#include <cmath>
#include <sstream>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kSlitTolerance = 0.1;
constexpr std::size_t kPrintZone = 14;

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  items.push_back(item);
  return items;
}

bool Odd(int n) { return n % 2 != 0; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A size as the formatter writes a single-precision value, read back.
float RoundTrip(float value) {
  return static_cast<float>(LeadingNumber(core::FormatValue(value, -1)));
}

}  // namespace

std::string LayoutFilePath() { return platform::JoinPath(Config.ProgramDir, "Multi.seq"); }
std::string LayoutScratchPath() { return platform::JoinPath(Config.ProgramDir, "Temp.seq"); }

// Works from both ends, so that commas in the name do no harm: start and direction come off the
// back first, then the angle and four sizes are counted from what is left. The caller's line is
// untouched when the result is false, since it is filled only after the last field count test.
bool ParseLayoutLine(const std::string& text, LayoutLine& line) {
  if (core::Trim(text).empty()) return false;
  const std::vector<std::string> raw = SplitAtCommas(text);
  std::vector<std::string> f = raw;
  for (std::string& item : f) item = core::Trim(item);
  // Fields 8 and 9 parted by blanks only: the last item holds both.
  std::string start, direction;
  if (f.size() >= 2) {
    std::istringstream last(f.back());
    std::string a, b;
    // Two words in the last item mean blanks parted them: "3     0" as item 8 gives start 3 and
    // direction 0. Otherwise each has its own item and at least nine are needed.
    if ((last >> a >> b) && f.size() >= 8) {
      start = a;
      direction = b;
      f.pop_back();
    } else {
      if (f.size() < 9) return false;
      direction = f.back();
      f.pop_back();
      start = f.back();
      f.pop_back();
    }
  }
  // Letter, name (all that stands between), four sizes and the angle text.
  if (f.size() < 7) return false;
  line = LayoutLine{};
  line.Letter = f.front();
  line.AngleText = f.back();
  // With 8 items left the sizes begin at index 3, and items 1 and 2 form the name. It is joined
  // from the untrimmed items, so "Slot, long" keeps its inner blank.
  const std::size_t firstSize = f.size() - 5;
  for (int k = 1; k <= 4; ++k) {
    line.SizeText[k] = f[firstSize + static_cast<std::size_t>(k) - 1];
    line.Sizes[k] = static_cast<float>(LeadingNumber(line.SizeText[k]));
  }
  std::string name;
  for (std::size_t i = 1; i < firstSize; ++i) name += (i > 1 ? "," : "") + raw[i];
  line.Name = core::Trim(name);
  line.Start = CutToInt16(LeadingNumber(start));
  line.Direction = CutToInt16(LeadingNumber(direction));
  return true;
}

std::vector<std::string> ReadLayoutFileLines(const std::string& path) {
  std::vector<std::string> lines;
  for (const std::string& raw : platform::ReadLines(path)) {
    const std::string t = core::Trim(raw);
    if (t.empty()) break;
    lines.push_back(t);
  }
  return lines;
}

std::vector<LayoutLine> ReadLayoutFile(const std::string& path) {
  std::vector<LayoutLine> lines;
  for (const std::string& text : ReadLayoutFileLines(path)) {
    LayoutLine line;
    // Lines that do not parse are dropped, so positions here can differ from those in
    // ReadLayoutFileLines.
    if (ParseLayoutLine(text, line)) lines.push_back(line);
  }
  return lines;
}

std::string PrintForm(double value) { return (value < 0 ? "" : " ") + core::FormatValue(value, -1) + " "; }

std::string LayoutAngleText(std::int16_t stationType, float toolAngle) {
  return core::IsAutoIndexType(stationType) != 0 ? "idx" : core::FormatValue(toolAngle, -1);
}

// The sizes are formatted anew from their values, not copied from SizeText, so a confirmed layout
// can be spelled differently from the one read.
std::string LayoutLineText(const LayoutLine& line) {
  std::string t = line.Letter + "," + line.Name;
  for (int k = 1; k <= 4; ++k) t += "," + core::FormatValue(line.Sizes[k], -1);
  return t + "," + line.AngleText;
}

namespace {

std::string PrintedSizes(const core::OneBased<float, 4>& sizes) {
  std::string t;
  for (int k = 1; k <= 4; ++k) t += "," + (sizes[k] < 0 ? std::string() : " ") + core::FormatValue(sizes[k], -1) + " ";
  return t;
}

}  // namespace

// A profile head gets its angle written as a number even in an auto-index station.
std::string OpeningLayoutLine(const ToolInUseEntry& e, bool profileHead) {
  const std::string angle = profileHead ? core::FormatValue(e.ToolAngle, -1) : LayoutAngleText(e.StationType, e.ToolAngle);
  return e.Letter.Str() + "," + e.Name.Trimmed() + PrintedSizes(e.Sizes) + "," + angle + ",-1" + ",0";
}

std::string StoredLayoutLine(const core::ToolingBlock& tool, std::int16_t start, std::int16_t direction) {
  return tool.Letter.Str() + "," + tool.Description.Trimmed() + PrintedSizes(tool.Sizes) + "," +
         LayoutAngleText(tool.StationType, tool.ToolAngle) + "," + PrintForm(start) + "," + PrintForm(direction);
}

std::string SlittingLayoutLine(const std::string& letter, const core::ToolingBlock& tool, std::int16_t corner) {
  return letter + "," + tool.Description.Trimmed() + PrintedSizes(tool.Sizes) + "," +
         LayoutAngleText(tool.StationType, tool.ToolAngle) + "," + PrintForm(corner) + (letter == "X" ? ", 0" : ", 1");
}

std::string ConfirmedLayoutLine(const std::string& lineText, std::int16_t start, std::int16_t direction) {
  return lineText + "," + PrintForm(start) + "," + PrintForm(direction);
}

// No comma parts start and direction here; ParseLayoutLine takes them as two words of one item.
// Text of 30 characters up to the start is filled to 42, the next multiple of 14, and the
// direction follows.
std::string DefaultLayoutLine(const std::string& lineText, std::int16_t start, std::int16_t direction) {
  std::string t = lineText + "," + PrintForm(start);
  while (t.size() % kPrintZone != 0) t += ' ';
  return t + PrintForm(direction);
}

bool LayoutLineMatches(const LayoutLine& line, const ToolInUseEntry& e) {
  if (e.Letter == " " || !(e.Letter == line.Letter)) return false;
  if (e.Name.Trimmed() != line.Name) return false;
  for (int k = 1; k <= 4; ++k) {
    // Exact comparison of floats works only because the entry's size takes the same way through
    // text as the one in the file.
    if (RoundTrip(e.Sizes[k]) != line.Sizes[k]) return false;
  }
  return LayoutAngleText(e.StationType, e.ToolAngle) == line.AngleText;
}

int FindLayoutTool(const LayoutLine& line, const ToolsInUseList& tools) {
  const std::size_t last = std::min<std::size_t>(tools.size(), 61);
  for (std::size_t k = 0; k < last; ++k) {
    if (LayoutLineMatches(line, tools[k])) return static_cast<int>(k);
  }
  return -1;
}

// Bit 0 of a corner is the X side and bit 1 the Y side, so the three candidates flip both bits, Y
// alone or X alone. From corner 0 along X, 3 rows end at 3 and 4 rows at 2. The choice of flip
// never depends on the start, which makes the function its own inverse; ChainLayoutRows needs that
// to walk backwards.
std::int16_t PassEndCorner(int nx, int ny, std::int16_t s, std::int16_t d, const std::string& letterIn,
                           const PassFlags& flags) {
  if (s < 0 || s > 3) return -1;
  const std::string letter = Upper(core::Trim(letterIn));
  const auto opposite = static_cast<std::int16_t>(3 - s);
  const auto otherY = static_cast<std::int16_t>(s ^ 2);
  const auto otherX = static_cast<std::int16_t>(s ^ 1);
  // The parity is the reverse of an ordinary tool's. It agrees with counting cuts: 4 rows sharing
  // cuts make 5, an odd number, and end on the other X side; unshared cuts make 8 and end on the
  // same one.
  if (letter == "X") return (flags.XSlitDiffers || Odd(ny)) ? otherY : opposite;
  if (letter == "Y") {
    if (flags.Clamps) return opposite;
    return (flags.YSlitDiffers || Odd(nx)) ? otherX : opposite;
  }
  if (d == 0) return Odd(ny) ? opposite : otherY;
  return Odd(nx) ? opposite : otherX;
}

double SlitCutWidth(const core::ToolingBlock& tool, bool xLine) {
  const double a = core::NormaliseAngle(static_cast<double>(tool.ToolAngle) + tool.IndexAngle);
  const bool along = a == 0.0 || a == 180.0;
  const bool across = a == 90.0 || a == 270.0;
  if (!along && !across) return 0.0;
  // True for an X line at 0 or 180 and for a Y line at 90 or 270. A Y line at 0 therefore takes
  // size 1.
  return (along == xLine) ? core::SecondToolSize(tool) : tool.Sizes[1];
}

bool SlitWidthDiffers(const core::ToolingBlock& tool, bool xLine, double gap) {
  // Widths and gaps are stored in single precision: the difference is taken
  // to the program's 4 decimals, so that a width exactly 0.1 off still shares.
  return core::RoundTo(std::fabs(SlitCutWidth(tool, xLine) - gap), 4) > kSlitTolerance;
}

LayoutRow RowOfLine(const LayoutLine& line, int nx, int ny, const PassFlags& flags) {
  LayoutRow row;
  row.LineText = LayoutLineText(line);
  row.Letter = line.Letter;
  row.Start = line.Start;
  row.Direction = line.Direction;
  row.End = PassEndCorner(nx, ny, row.Start, row.Direction, row.Letter, flags);
  return row;
}

// Walks from the last row to the first, so stored starts of earlier rows are overwritten. Three
// ordinary tools along X on 2 rows, all unset: the middle one is seeded with 3 and ends at 1, the
// last runs 1 to 3, and going back the middle runs 3 to 1 and the first 1 to 3.
void ChainLayoutRows(std::vector<LayoutRow>& rows, int nx, int ny, const PassFlags& flags) {
  const std::size_t n = rows.size();
  if (n == 0) return;
  auto end = [&](LayoutRow& r) { r.End = PassEndCorner(nx, ny, r.Start, r.Direction, r.Letter, flags); };
  auto unset = [](const LayoutRow& r) { return r.Start < 0 || r.Start > 3; };
  if (n == 1) {
    if (unset(rows[0])) rows[0].Start = 3;
    end(rows[0]);
    return;
  }
  LayoutRow& last = rows[n - 1];
  if (unset(last)) {
    LayoutRow& before = rows[n - 2];
    if (unset(before)) {
      before.Start = 3;
      end(before);
    }
    // If the row before had a start of its own, its End must already be filled, as RowOfLine does.
    last.Start = before.End;
  }
  end(last);
  for (std::size_t k = n - 1; k >= 1; --k) {
    rows[k].Start = PassEndCorner(nx, ny, rows[k].End, rows[k].Direction, rows[k].Letter, flags);
    rows[k - 1].End = rows[k].Start;
  }
  rows[0].Start = PassEndCorner(nx, ny, rows[0].End, rows[0].Direction, rows[0].Letter, flags);
}

// In a single column the codes of the last column fall back to the first and the sweep goes along
// Y: start 3 becomes 2. End is not brought up to date.
void FitRowToGrid(LayoutRow& row, int nx, int ny) {
  if (nx == 1 && ny == 1) {
    if (row.Start == 2) row.Start = 0;
    if (row.Start == 3) row.Start = 1;
    row.Direction = 0;
  } else if (nx == 1) {
    if (row.Start == 1) row.Start = 0;
    if (row.Start == 3) row.Start = 2;
    row.Direction = 1;
  } else if (ny == 1) {
    if (row.Start == 2) row.Start = 0;
    if (row.Start == 3) row.Start = 1;
    row.Direction = 0;
  }
}

// The exchange of 0 with 2 and 1 with 3 undoes itself, so one function serves both ways; callers
// depend on this.
std::int16_t CornerListIndex(std::int16_t value, std::int16_t quadrant) {
  if (quadrant != 1) return value;
  switch (value) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    default: return 0;
  }
}

std::string CornerShortName(std::int16_t listIndex) {
  static const char* const kNames[] = {"TL", "TR", "BL", "BR"};
  return listIndex >= 0 && listIndex <= 3 ? kNames[listIndex] : "";
}

std::string DirectionLetter(std::int16_t direction) { return direction == 0 ? "X" : "Y"; }

std::string LayoutTypeName(const std::string& letter) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"U", "Associated"}, {"P", "Profiler  "}, {"A", "Diameter  "}, {"B", "Square    "}, {"C", "Rad-Square"},
      {"D", "Rectangle "}, {"E", "Rad-Rect  "}, {"F", "Obround   "}, {"G", "Single-D  "}, {"H", "Double-D  "},
      {"I", "Cannon-D  "}, {"J", "Hexagon   "}, {"K", "Keyway    "}, {"L", "Louvre    "}, {"M", "Cruciform "},
      {"S", "Special   "}, {"X", "X Slitting"}, {"Y", "Y Slitting"}};
  for (const auto& [l, name] : kNames) {
    if (letter == l) return name;
  }
  return std::string(10, ' ');
}

// Sizes are held in millimetres and converted for display only: 12.7 shows as 0.5 in inches.
std::string LayoutSizeText(const LayoutLine& line, bool inch) {
  auto s = [&](int k) {
    const double v = inch ? core::RoundTo(line.Sizes[k] / kMmPerInch, 4) : line.Sizes[k];
    return core::FormatValue(v, -1);
  };
  const std::string& l = line.Letter;
  if (l == "U" || l == "P" || l == "S") return line.Name;
  if (l == "A" || l == "B" || l == "J") return s(1);
  if (l == "C") return s(1) + "r" + s(4);
  if (l == "D" || l == "F" || l == "G" || l == "H" || l == "I" || l == "L" || l == "X" || l == "Y")
    return s(1) + "x" + s(2);
  if (l == "E") return s(1) + "x" + s(2) + "r" + s(4);
  if (l == "K") {
    // Size 3 can be negative, and its sign is not shown: sizes 20, 10 and -3 give "20x10w3".
    const double v = inch ? core::RoundTo(std::fabs(line.Sizes[3]) / kMmPerInch, 4) : std::fabs(line.Sizes[3]);
    return s(1) + "x" + s(2) + "w" + core::FormatValue(v, -1);
  }
  if (l == "M") return s(1) + "w" + s(3) + "r" + s(4);
  return std::string(10, ' ');
}

// The layout order lives from the Multi Part dialog's opening to its
// closing, which deletes it: replaced whole with no wait for the disk.
bool WriteLayoutFile(const std::vector<std::string>& lines) {
  return platform::WriteOwnLines(LayoutFilePath(), lines);
}

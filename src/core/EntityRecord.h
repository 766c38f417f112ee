// The entity record: every drawing element, and the sheet header of every
// drawing, is one EntityRecord of 518 bytes on disk. Work files, the whole
// files of undo steps, the restore copy, saved drawings and every scratch file of
// entities are random-access files of these records (record n at byte
// (n - 1) x 518; record 1 is the header).
//
// In memory the record is a flat struct with the field names of the layout.
// Arrays are indexed from 1, as the layout numbers them: Points[4] is the
// fourth point, Params[10] the tenth parameter, Tool.Sizes[1] the main tool
// size. Fixed texts hold exactly their length, padded with blanks.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Record texts are 8-bit Windows-1252 on disk, one byte a character, and
// UTF-8 in memory: the degree sign is byte 176 in a record and "\u00B0" in
// the program's texts. The two conversions of a fixed text that holds more
// than plain ASCII (one that does not goes across as it is).
std::string RecordTextBytes(std::string_view utf8);
std::string RecordTextFromBytes(const char* bytes, std::size_t n);
// The characters of a text as a record holds them (one byte each), which
// a length limit of a record's text counts: "\u00B0" is one, not two.
std::size_t RecordTextLength(std::string_view utf8);
// The text cut to at most `n` of those characters, never inside one.
std::string CutRecordText(std::string_view utf8, std::size_t n);

// True when the text is plain ASCII: its bytes are the same in both codes.
inline bool IsPlainText(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A text of exactly N characters, held as its record bytes. Assigning a
// shorter text pads it on the right with blanks, a longer one is cut to N
// characters; Str() and Trimmed() give it back as the program's text.
template <int N>
struct FixedText {
  std::array<char, N> chars;

  FixedText() { chars.fill(' '); }
  FixedText(std::string_view s) { Assign(s); }  // NOLINT: assignment from text is the point
  FixedText(const char* s) { Assign(s); }       // NOLINT
  FixedText(const std::string& s) { Assign(s); }  // NOLINT

  FixedText& operator=(std::string_view s) { Assign(s); return *this; }
  FixedText& operator=(const char* s) { Assign(s); return *this; }
  FixedText& operator=(const std::string& s) { Assign(s); return *this; }

  void Assign(std::string_view s) {
    if (!IsPlainText(s)) {
      const std::string bytes = RecordTextBytes(s);
      AssignBytes(bytes);
      return;
    }
    AssignBytes(s);
  }
  // The N bytes as a record holds them, copied with no conversion.
  void ReadBytes(const std::uint8_t* p) {
    for (int i = 0; i < N; ++i) chars[static_cast<std::size_t>(i)] = static_cast<char>(p[i]);
  }
  void WriteBytes(std::uint8_t* p) const {
    for (int i = 0; i < N; ++i) p[i] = static_cast<std::uint8_t>(chars[static_cast<std::size_t>(i)]);
  }
  // All N characters, blanks included.
  std::string Str() const { return Text(0, static_cast<std::size_t>(N)); }
  // Without leading and trailing blanks.
  std::string Trimmed() const {
    std::size_t a = 0, b = static_cast<std::size_t>(N);
    while (a < b && chars[a] == ' ') ++a;
    while (b > a && chars[b - 1] == ' ') --b;
    return Text(a, b - a);
  }
  static constexpr int Length() { return N; }

  // Compares with another text as if that text had been assigned to a
  // FixedText<N> first: Letter == "A" and Name == "Punch" hold for the padded
  // values. The comparison is exact and case-sensitive.
  bool operator==(std::string_view s) const {
    if (!IsPlainText(s)) return *this == FixedText(s);
    for (int i = 0; i < N; ++i) {
      const char c = i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : ' ';
      if (chars[static_cast<std::size_t>(i)] != c) return false;
    }
    return true;  // a longer text is cut to N when assigned
  }
  bool operator==(const char* s) const { return *this == std::string_view(s); }
  bool operator==(const std::string& s) const { return *this == std::string_view(s); }
  // Byte for byte, compared in place (the array's own comparison calls the
  // library for every text, a single character too).
  bool operator==(const FixedText& o) const { return std::memcmp(chars.data(), o.chars.data(), N) == 0; }

 private:
  // Bytes of the record's code, padded or cut to N.
  void AssignBytes(std::string_view s) {
    for (int i = 0; i < N; ++i)
      chars[static_cast<std::size_t>(i)] = i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : ' ';
  }
  std::string Text(std::size_t from, std::size_t n) const {
    const std::string_view bytes(chars.data() + from, n);
    if (IsPlainText(bytes)) return std::string(bytes);
    return RecordTextFromBytes(bytes.data(), n);
  }
};

// An array of N values indexed from 1 to N.
template <class T, int N>
struct OneBased {
  std::array<T, N> v{};

  T& operator[](int k) { assert(k >= 1 && k <= N); return v[static_cast<std::size_t>(k - 1)]; }
  const T& operator[](int k) const { assert(k >= 1 && k <= N); return v[static_cast<std::size_t>(k - 1)]; }
  T* begin() { return v.data(); }
  T* end() { return v.data() + N; }
  const T* begin() const { return v.data(); }
  const T* end() const { return v.data() + N; }
  static constexpr int Size() { return N; }
  bool operator==(const OneBased&) const = default;
};

struct PointXY {
  float X = 0;
  float Y = 0;
  bool operator==(const PointXY&) const = default;
};

// Turret station number and station type code.
struct StationSlot {
  std::int16_t StationNumber = 0;
  std::int16_t StationType = 0;
  bool operator==(const StationSlot&) const = default;
};

// The tool of an entity (99 bytes on disk).
struct ToolingBlock {
  std::int16_t Tooled = 0;         // -1 tooled, 0 not
  FixedText<1> Letter;             // tool type letter; " " = no tool
  FixedText<64> Description;       // tool name as listed
  OneBased<float, 4> Sizes;        // Sizes[1] main size (diameter, side or length)
  std::int16_t StationNumber = 0;  // turret station; "U": index in its shape folder
  std::int16_t StationType = 0;    // station type code; 100 for "U"
  float ToolAngle = 0;             // angle of the tool in its station
  float IndexAngle = 0;            // auto-index rotation, 0 to below 360 after UpdateEntity
  std::int32_t SettingsNumber = 0; // tool or cutting settings number
  bool operator==(const ToolingBlock&) const = default;
};

// A lead-in or lead-out (12 bytes on disk).
struct LeadBlock {
  std::int16_t Kind = 0;  // 0 none, 1 line, 2 quarter arc, 3 half arc; negative = left
  float Length = 0;       // line length or arc radius
  float Angle = 0;
  std::int16_t Flag = 0;  // lead-in: pierce with a punch
  bool operator==(const LeadBlock&) const = default;
};

// A machine function performed after an entity (6 bytes on disk). In the
// record its two fields are held directly as MachFunction and FunctionTime.
struct AttachedFunction {
  std::int16_t MachFunction = 0;  // 0 none, 1 program stop, 2 dwell, 3 part chute
  float FunctionTime = 0;         // seconds
  bool operator==(const AttachedFunction&) const = default;
};

// Size of one packed record on disk and the offsets of its blocks.
constexpr int kEntityRecordSize = 518;
constexpr int kToolingBlockSize = 99;
constexpr int kLeadBlockSize = 12;
constexpr int kToolOffset = 290;
constexpr int kPierceOffset = 389;
constexpr int kLeadInOffset = 488;
constexpr int kLeadOutOffset = 500;

struct EntityRecord {
  std::int16_t Type = 0;             // entity type code (constants below)
  FixedText<18> Name;                // type name as the input dialog writes it
  FixedText<72> Text;                // per type: material, part path, shape name
  std::int16_t TypeOption = 0;       // per type
  std::int32_t RecordCount = 0;      // header: number of records including it
  std::int16_t StatusCode = 0;       // header: drawing status; else 1000+ = to be dropped
  std::int16_t MarkFlag = 0;         // -1 marked
  OneBased<PointXY, 6> Points;
  OneBased<float, 20> Params;        // Params[10] is the entity's angle
  OneBased<std::int16_t, 8> IntParams;
  OneBased<std::int32_t, 2> LongParams;  // spare; travel with the record
  std::int16_t CompSide = 0;         // -1 left/inside, 0 none, 1 right/outside
  std::int16_t EndComp = 0;          // -1 end compensation; header: quadrant code
  OneBased<PointXY, 2> Extents;      // geometry box: [1] minimum, [2] maximum
  OneBased<PointXY, 2> ToolExtents;  // box with tooling
  ToolingBlock Tool;
  ToolingBlock Pierce;               // pierce punch, or a rectangle's second tool
  LeadBlock LeadIn;
  LeadBlock LeadOut;
  std::int16_t MachFunction = 0;     // attached machine function
  float FunctionTime = 0;            // its time in seconds
  bool operator==(const EntityRecord&) const = default;
};

// The header (record 1) is an EntityRecord of type 100.
using HeaderRecord = EntityRecord;

// Entity type codes.
constexpr std::int16_t TypeNone = 0;
constexpr std::int16_t TypeHeader = 100;
constexpr std::int16_t TypeBendLine = 105;
constexpr std::int16_t TypeMove = 110;
constexpr std::int16_t TypeLineProfile = 120;
constexpr std::int16_t TypeArcProfile = 130;
constexpr std::int16_t TypeCircle = 151;
constexpr std::int16_t TypeSingleD = 152;
constexpr std::int16_t TypeDoubleD = 153;
constexpr std::int16_t TypeObround = 154;
constexpr std::int16_t TypeRadRect = 155;
constexpr std::int16_t TypeRectangle = 156;
constexpr std::int16_t TypeUndefinedShape = 171;
constexpr std::int16_t TypeCustomShape = 175;
constexpr std::int16_t TypePunch = 210;
constexpr std::int16_t TypeLinePattern = 220;
constexpr std::int16_t TypeGridPattern = 225;
constexpr std::int16_t TypeArcPattern = 230;
constexpr std::int16_t TypeDwell = 311;
constexpr std::int16_t TypePartChute = 312;
constexpr std::int16_t TypeProgramStop = 321;
constexpr std::int16_t TypeReposition = 350;
constexpr std::int16_t TypeFlipRotate = 355;
constexpr std::int16_t TypeMultiPart = 500;
constexpr std::int16_t TypeMultiPartCopy = 510;
constexpr std::int16_t TypeAutoCutLine1 = 521;
constexpr std::int16_t TypeAutoCutLine2 = 522;

// Station type codes.
constexpr std::int16_t StationTypeAssociative = 100;  // tool letter "U"

// Clear and copy operations. Every new record starts with ClearEntity.
void ClearEntity(EntityRecord& record);
void ClearToolingBlock(ToolingBlock& block);
void ClearLeadBlock(LeadBlock& block);
void ClearAttachedFunction(EntityRecord& record);
void CopyEntity(const EntityRecord& source, EntityRecord& target);
void CopyToolingBlock(const ToolingBlock& source, ToolingBlock& target);
void CopyLeadBlock(const LeadBlock& source, LeadBlock& target);
void CopyAttachedFunction(const EntityRecord& source, EntityRecord& target);
// Exchanges LeadIn and LeadOut of one record (used when reversing).
void SwapLeads(EntityRecord& record);
// Exchanges two whole records through a cleared temporary.
void SwapEntities(EntityRecord& a, EntityRecord& b);
// Elements 1 to 4 of the tool-size arrays of the tooling dialogs.
void ClearArrayOfFour(OneBased<float, 4>& values);
void CopyArrayOfFour(const OneBased<float, 4>& source, OneBased<float, 4>& target);

// Code-range tests on machine and station type codes; -1 true, 0 false.
std::int16_t IsPunchType(std::int16_t code);            // 10 <= code < 40
std::int16_t IsProfilerType(std::int16_t code);         // code mod 10 <> 0 and code < 40
std::int16_t IsProfilerStationType(std::int16_t code);  // 1 <= code <= 9
std::int16_t IsDrillType(std::int16_t code);            // 40 <= code < 50
std::int16_t IsAutoIndexType(std::int16_t code);        // 20 <= code < 40

// A record counts as punched when Tool.Tooled is not 0 and Tool.StationType
// is 10 or more (a punch station or the associative tooling reference).
bool IsPunchedRecord(const EntityRecord& record);

// The packed little-endian layout of 518 bytes.
void ReadEntity(const std::uint8_t* bytes, EntityRecord& record);
void WriteEntity(const EntityRecord& record, std::uint8_t* bytes);
// The type, the tool's letter and the box with tooling (ToolExtents 1 and
// 2) of a packed record, read without decoding the rest: all a pick's and
// the sheet scans' pass over every record looks at.
struct RecordBox {
  std::int16_t Type = 0;
  char ToolLetter = 0;  // the tooling block's Letter
  PointXY Low, High;
};
void ReadRecordBox(const std::uint8_t* bytes, RecordBox& box);
// Vector forms for the record files; a short buffer reads as if zero-filled.
EntityRecord EntityFromBytes(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> EntityToBytes(const EntityRecord& record);
// A tooling block at its own offset 0 (99 bytes) and a lead block (12 bytes).
void ReadToolingBlock(const std::uint8_t* bytes, ToolingBlock& block);
void WriteToolingBlock(const ToolingBlock& block, std::uint8_t* bytes);
void ReadLeadBlock(const std::uint8_t* bytes, LeadBlock& block);
void WriteLeadBlock(const LeadBlock& block, std::uint8_t* bytes);

}  // namespace core

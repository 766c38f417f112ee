#include "core/EntityRecord.h"

#include "core/Bytes.h"
#include "platform/Files.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace core {

std::string RecordTextBytes(std::string_view utf8) { return platform::ToWindows1252(std::string(utf8)); }

std::string RecordTextFromBytes(const char* bytes, std::size_t n) {
  return platform::FromWindows1252(std::string(bytes, n));
}

std::size_t RecordTextLength(std::string_view utf8) {
  return IsPlainText(utf8) ? utf8.size() : RecordTextBytes(utf8).size();
}

std::string CutRecordText(std::string_view utf8, std::size_t n) {
  if (IsPlainText(utf8)) return std::string(utf8.substr(0, n));
  const std::string bytes = RecordTextBytes(utf8);
  return RecordTextFromBytes(bytes.data(), std::min(n, bytes.size()));
}

void ClearToolingBlock(ToolingBlock& block) {
  block.Tooled = 0;
  block.Letter = " ";
  block.Description = "";
  ClearArrayOfFour(block.Sizes);
  block.StationNumber = 0;
  block.StationType = 0;
  block.ToolAngle = 0;
  block.IndexAngle = 0;
  block.SettingsNumber = 0;
}

void ClearLeadBlock(LeadBlock& block) {
  block.Kind = 0;
  block.Length = 0;
  block.Angle = 0;
  block.Flag = 0;
}

void ClearAttachedFunction(EntityRecord& record) {
  record.MachFunction = 0;
  record.FunctionTime = 0;
}

void ClearEntity(EntityRecord& record) {
  record.Type = 0;
  record.Name = "";
  record.Text = "";
  record.TypeOption = 0;
  record.RecordCount = 0;
  record.StatusCode = 0;
  record.MarkFlag = 0;
  for (auto& p : record.Points) p = PointXY{};
  for (auto& v : record.Params) v = 0;
  for (auto& v : record.IntParams) v = 0;
  for (auto& v : record.LongParams) v = 0;
  record.CompSide = 0;
  record.EndComp = 0;
  for (auto& p : record.Extents) p = PointXY{};
  for (auto& p : record.ToolExtents) p = PointXY{};
  ClearToolingBlock(record.Tool);
  ClearToolingBlock(record.Pierce);
  ClearLeadBlock(record.LeadIn);
  ClearLeadBlock(record.LeadOut);
  ClearAttachedFunction(record);
}

void CopyToolingBlock(const ToolingBlock& source, ToolingBlock& target) {
  target.Tooled = source.Tooled;
  target.Letter = source.Letter;
  target.Description = source.Description;
  CopyArrayOfFour(source.Sizes, target.Sizes);
  target.StationNumber = source.StationNumber;
  target.StationType = source.StationType;
  target.ToolAngle = source.ToolAngle;
  target.IndexAngle = source.IndexAngle;
  target.SettingsNumber = source.SettingsNumber;
}

void CopyLeadBlock(const LeadBlock& source, LeadBlock& target) {
  target.Kind = source.Kind;
  target.Length = source.Length;
  target.Angle = source.Angle;
  target.Flag = source.Flag;
}

void CopyAttachedFunction(const EntityRecord& source, EntityRecord& target) {
  target.MachFunction = source.MachFunction;
  target.FunctionTime = source.FunctionTime;
}

void CopyEntity(const EntityRecord& source, EntityRecord& target) {
  if (&source == &target) return;
  target.Type = source.Type;
  target.Name = source.Name;
  target.Text = source.Text;
  target.TypeOption = source.TypeOption;
  target.RecordCount = source.RecordCount;
  target.StatusCode = source.StatusCode;
  target.MarkFlag = source.MarkFlag;
  target.Points = source.Points;
  target.Params = source.Params;
  target.IntParams = source.IntParams;
  target.LongParams = source.LongParams;
  target.CompSide = source.CompSide;
  target.EndComp = source.EndComp;
  target.Extents = source.Extents;
  target.ToolExtents = source.ToolExtents;
  CopyToolingBlock(source.Tool, target.Tool);
  CopyToolingBlock(source.Pierce, target.Pierce);
  CopyLeadBlock(source.LeadIn, target.LeadIn);
  CopyLeadBlock(source.LeadOut, target.LeadOut);
  CopyAttachedFunction(source, target);
}

void SwapLeads(EntityRecord& record) {
  LeadBlock t;
  CopyLeadBlock(record.LeadIn, t);
  CopyLeadBlock(record.LeadOut, record.LeadIn);
  CopyLeadBlock(t, record.LeadOut);
}

void SwapEntities(EntityRecord& a, EntityRecord& b) {
  if (&a == &b) return;
  EntityRecord t;
  ClearEntity(t);
  CopyEntity(a, t);
  CopyEntity(b, a);
  CopyEntity(t, b);
}

void ClearArrayOfFour(OneBased<float, 4>& values) {
  for (int k = 1; k <= 4; ++k) values[k] = 0;
}

void CopyArrayOfFour(const OneBased<float, 4>& source, OneBased<float, 4>& target) {
  for (int k = 1; k <= 4; ++k) target[k] = source[k];
}

static std::int16_t Flag(bool b) { return b ? std::int16_t{-1} : std::int16_t{0}; }

std::int16_t IsPunchType(std::int16_t code) { return Flag(code >= 10 && code < 40); }
// C++'s % keeps the sign of the dividend, as the rule needs: -5 passes.
std::int16_t IsProfilerType(std::int16_t code) { return Flag(code % 10 != 0 && code < 40); }
std::int16_t IsProfilerStationType(std::int16_t code) { return Flag(code >= 1 && code <= 9); }
std::int16_t IsDrillType(std::int16_t code) { return Flag(code >= 40 && code < 50); }
std::int16_t IsAutoIndexType(std::int16_t code) { return Flag(code >= 20 && code < 40); }

bool IsPunchedRecord(const EntityRecord& record) {
  return record.Tool.Tooled != 0 && record.Tool.StationType >= 10;
}

// A fixed text holds exactly its N record bytes (a degree sign is byte
// 176 already), so it is copied as they stand, with no text made on the
// way: the records of a whole drawing pass through here on every block
// read and write.
namespace {

template <int N>
void ReadFixed(const std::uint8_t* p, FixedText<N>& text) {
  std::memcpy(text.chars.data(), p, static_cast<std::size_t>(N));
}

template <int N>
void WriteFixed(const FixedText<N>& text, std::uint8_t* p) {
  std::memcpy(p, text.chars.data(), static_cast<std::size_t>(N));
}

}  // namespace

// Offsets of the tooling block, relative to its start.
namespace tooloff {
constexpr int Tooled = 0, Letter = 2, Description = 3, Sizes = 67, StationNumber = 83,
              StationType = 85, ToolAngle = 87, IndexAngle = 91, SettingsNumber = 95;
}
namespace leadoff {
constexpr int Kind = 0, Length = 2, Angle = 6, Flag = 10;
}

// Offsets of the record's fields.
namespace off {
constexpr int Type = 0, Name = 2, Text = 20, TypeOption = 92, RecordCount = 94, StatusCode = 98,
              MarkFlag = 100, Points = 102, Params = 150, IntParams = 230, LongParams = 246,
              CompSide = 254, EndComp = 256, Extents = 258, ToolExtents = 274,
              MachFunction = 512, FunctionTime = 514;
}

// On a little-endian host the record's runs of fields whose places in
// memory follow one another as they do on disk (the compiler's padding
// between them aside) are copied in one go each, read or written; the
// fields and their values, and the bytes, are the same as one by one. The
// layout is checked here.
namespace {

constexpr bool kRunsCopied = std::endian::native == std::endian::little;

// True when the fields at the places `places` in memory lie as far from
// the first of them as the offsets `disk` on disk say: a run of fields.
template <std::size_t N>
constexpr bool LiesAsOnDisk(const std::size_t (&places)[N], const int (&disk)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (places[i] - places[0] != static_cast<std::size_t>(disk[i] - disk[0])) return false;
  return true;
}

// The tooling block: [Tooled .. Description] and [Sizes .. SettingsNumber].
static_assert(LiesAsOnDisk({offsetof(ToolingBlock, Tooled), offsetof(ToolingBlock, Letter),
                            offsetof(ToolingBlock, Description)},
                           {tooloff::Tooled, tooloff::Letter, tooloff::Description}));
static_assert(LiesAsOnDisk({offsetof(ToolingBlock, Sizes), offsetof(ToolingBlock, StationNumber),
                            offsetof(ToolingBlock, StationType), offsetof(ToolingBlock, ToolAngle),
                            offsetof(ToolingBlock, IndexAngle), offsetof(ToolingBlock, SettingsNumber)},
                           {tooloff::Sizes, tooloff::StationNumber, tooloff::StationType, tooloff::ToolAngle,
                            tooloff::IndexAngle, tooloff::SettingsNumber}));
static_assert(sizeof(OneBased<float, 4>) == 16 && sizeof(FixedText<64>) == 64 && sizeof(FixedText<1>) == 1);
// The lead block: [Length .. Angle].
static_assert(LiesAsOnDisk({offsetof(LeadBlock, Length), offsetof(LeadBlock, Angle)},
                           {leadoff::Length, leadoff::Angle}));
// The record: [Type .. TypeOption], [StatusCode .. MarkFlag],
// [Points .. LongParams] and [CompSide .. ToolExtents].
static_assert(LiesAsOnDisk({offsetof(EntityRecord, Type), offsetof(EntityRecord, Name), offsetof(EntityRecord, Text),
                            offsetof(EntityRecord, TypeOption)},
                           {off::Type, off::Name, off::Text, off::TypeOption}));
static_assert(LiesAsOnDisk({offsetof(EntityRecord, StatusCode), offsetof(EntityRecord, MarkFlag)},
                           {off::StatusCode, off::MarkFlag}));
static_assert(LiesAsOnDisk({offsetof(EntityRecord, Points), offsetof(EntityRecord, Params),
                            offsetof(EntityRecord, IntParams), offsetof(EntityRecord, LongParams)},
                           {off::Points, off::Params, off::IntParams, off::LongParams}));
static_assert(LiesAsOnDisk({offsetof(EntityRecord, CompSide), offsetof(EntityRecord, EndComp),
                            offsetof(EntityRecord, Extents), offsetof(EntityRecord, ToolExtents)},
                           {off::CompSide, off::EndComp, off::Extents, off::ToolExtents}));
static_assert(sizeof(OneBased<PointXY, 6>) == 48 && sizeof(OneBased<float, 20>) == 80 &&
              sizeof(OneBased<std::int16_t, 8>) == 16 && sizeof(OneBased<std::int32_t, 2>) == 8 &&
              sizeof(OneBased<PointXY, 2>) == 16 && sizeof(FixedText<18>) == 18 && sizeof(FixedText<72>) == 72);

// Copies the disk bytes [from, from + n) of a record or block to the
// fields of `object` from the one at offset `at` on.
template <class Object>
void ReadRun(const std::uint8_t* p, int from, int n, Object& object, std::size_t at) {
  std::memcpy(reinterpret_cast<unsigned char*>(&object) + at, p + from, static_cast<std::size_t>(n));
}

// Copies the fields of `object` from the one at offset `at` on to the disk
// bytes [from, from + n) of a record or block: the other way of ReadRun.
template <class Object>
void WriteRun(const Object& object, std::size_t at, int from, int n, std::uint8_t* p) {
  std::memcpy(p + from, reinterpret_cast<const unsigned char*>(&object) + at, static_cast<std::size_t>(n));
}

}  // namespace

void ReadToolingBlock(const std::uint8_t* p, ToolingBlock& b) {
  if constexpr (kRunsCopied) {
    ReadRun(p, tooloff::Tooled, tooloff::Sizes, b, offsetof(ToolingBlock, Tooled));
    ReadRun(p, tooloff::Sizes, kToolingBlockSize - tooloff::Sizes, b, offsetof(ToolingBlock, Sizes));
    return;
  }
  b.Tooled = GetInt16LE(p + tooloff::Tooled);
  ReadFixed(p + tooloff::Letter, b.Letter);
  ReadFixed(p + tooloff::Description, b.Description);
  for (int k = 1; k <= 4; ++k) b.Sizes[k] = GetFloatLE(p + tooloff::Sizes + 4 * (k - 1));
  b.StationNumber = GetInt16LE(p + tooloff::StationNumber);
  b.StationType = GetInt16LE(p + tooloff::StationType);
  b.ToolAngle = GetFloatLE(p + tooloff::ToolAngle);
  b.IndexAngle = GetFloatLE(p + tooloff::IndexAngle);
  b.SettingsNumber = GetInt32LE(p + tooloff::SettingsNumber);
}

void WriteToolingBlock(const ToolingBlock& b, std::uint8_t* p) {
  if constexpr (kRunsCopied) {
    WriteRun(b, offsetof(ToolingBlock, Tooled), tooloff::Tooled, tooloff::Sizes, p);
    WriteRun(b, offsetof(ToolingBlock, Sizes), tooloff::Sizes, kToolingBlockSize - tooloff::Sizes, p);
    return;
  }
  PutInt16LE(p + tooloff::Tooled, b.Tooled);
  WriteFixed(b.Letter, p + tooloff::Letter);
  WriteFixed(b.Description, p + tooloff::Description);
  for (int k = 1; k <= 4; ++k) PutFloatLE(p + tooloff::Sizes + 4 * (k - 1), b.Sizes[k]);
  PutInt16LE(p + tooloff::StationNumber, b.StationNumber);
  PutInt16LE(p + tooloff::StationType, b.StationType);
  PutFloatLE(p + tooloff::ToolAngle, b.ToolAngle);
  PutFloatLE(p + tooloff::IndexAngle, b.IndexAngle);
  PutInt32LE(p + tooloff::SettingsNumber, b.SettingsNumber);
}

void ReadLeadBlock(const std::uint8_t* p, LeadBlock& b) {
  b.Kind = GetInt16LE(p + leadoff::Kind);
  if constexpr (kRunsCopied) {
    ReadRun(p, leadoff::Length, leadoff::Flag - leadoff::Length, b, offsetof(LeadBlock, Length));
  } else {
    b.Length = GetFloatLE(p + leadoff::Length);
    b.Angle = GetFloatLE(p + leadoff::Angle);
  }
  b.Flag = GetInt16LE(p + leadoff::Flag);
}

void WriteLeadBlock(const LeadBlock& b, std::uint8_t* p) {
  PutInt16LE(p + leadoff::Kind, b.Kind);
  if constexpr (kRunsCopied) {
    WriteRun(b, offsetof(LeadBlock, Length), leadoff::Length, leadoff::Flag - leadoff::Length, p);
  } else {
    PutFloatLE(p + leadoff::Length, b.Length);
    PutFloatLE(p + leadoff::Angle, b.Angle);
  }
  PutInt16LE(p + leadoff::Flag, b.Flag);
}

// Offsets of the record's own fields.
static void ReadPoint(const std::uint8_t* p, PointXY& pt) {
  pt.X = GetFloatLE(p);
  pt.Y = GetFloatLE(p + 4);
}

static void WritePoint(const PointXY& pt, std::uint8_t* p) {
  PutFloatLE(p, pt.X);
  PutFloatLE(p + 4, pt.Y);
}

void ReadEntity(const std::uint8_t* p, EntityRecord& r) {
  if constexpr (kRunsCopied) {
    ReadRun(p, off::Type, off::RecordCount, r, offsetof(EntityRecord, Type));
    r.RecordCount = GetInt32LE(p + off::RecordCount);
    ReadRun(p, off::StatusCode, off::Points - off::StatusCode, r, offsetof(EntityRecord, StatusCode));
    ReadRun(p, off::Points, off::CompSide - off::Points, r, offsetof(EntityRecord, Points));
    ReadRun(p, off::CompSide, kToolOffset - off::CompSide, r, offsetof(EntityRecord, CompSide));
  } else {
    r.Type = GetInt16LE(p + off::Type);
    ReadFixed(p + off::Name, r.Name);
    ReadFixed(p + off::Text, r.Text);
    r.TypeOption = GetInt16LE(p + off::TypeOption);
    r.RecordCount = GetInt32LE(p + off::RecordCount);
    r.StatusCode = GetInt16LE(p + off::StatusCode);
    r.MarkFlag = GetInt16LE(p + off::MarkFlag);
    for (int k = 1; k <= 6; ++k) ReadPoint(p + off::Points + 8 * (k - 1), r.Points[k]);
    for (int k = 1; k <= 20; ++k) r.Params[k] = GetFloatLE(p + off::Params + 4 * (k - 1));
    for (int k = 1; k <= 8; ++k) r.IntParams[k] = GetInt16LE(p + off::IntParams + 2 * (k - 1));
    for (int k = 1; k <= 2; ++k) r.LongParams[k] = GetInt32LE(p + off::LongParams + 4 * (k - 1));
    r.CompSide = GetInt16LE(p + off::CompSide);
    r.EndComp = GetInt16LE(p + off::EndComp);
    for (int k = 1; k <= 2; ++k) ReadPoint(p + off::Extents + 8 * (k - 1), r.Extents[k]);
    for (int k = 1; k <= 2; ++k) ReadPoint(p + off::ToolExtents + 8 * (k - 1), r.ToolExtents[k]);
  }
  // The blocks are read field by field either way.
  ReadToolingBlock(p + kToolOffset, r.Tool);
  ReadToolingBlock(p + kPierceOffset, r.Pierce);
  ReadLeadBlock(p + kLeadInOffset, r.LeadIn);
  ReadLeadBlock(p + kLeadOutOffset, r.LeadOut);
  r.MachFunction = GetInt16LE(p + off::MachFunction);
  r.FunctionTime = GetFloatLE(p + off::FunctionTime);
}

void ReadRecordBox(const std::uint8_t* p, RecordBox& box) {
  box.Type = GetInt16LE(p + off::Type);
  box.ToolLetter = static_cast<char>(p[kToolOffset + tooloff::Letter]);
  ReadPoint(p + off::ToolExtents, box.Low);
  ReadPoint(p + off::ToolExtents + 8, box.High);
}

void WriteEntity(const EntityRecord& r, std::uint8_t* p) {
  if constexpr (kRunsCopied) {
    WriteRun(r, offsetof(EntityRecord, Type), off::Type, off::RecordCount, p);
    PutInt32LE(p + off::RecordCount, r.RecordCount);
    WriteRun(r, offsetof(EntityRecord, StatusCode), off::StatusCode, off::Points - off::StatusCode, p);
    WriteRun(r, offsetof(EntityRecord, Points), off::Points, off::CompSide - off::Points, p);
    WriteRun(r, offsetof(EntityRecord, CompSide), off::CompSide, kToolOffset - off::CompSide, p);
  } else {
    PutInt16LE(p + off::Type, r.Type);
    WriteFixed(r.Name, p + off::Name);
    WriteFixed(r.Text, p + off::Text);
    PutInt16LE(p + off::TypeOption, r.TypeOption);
    PutInt32LE(p + off::RecordCount, r.RecordCount);
    PutInt16LE(p + off::StatusCode, r.StatusCode);
    PutInt16LE(p + off::MarkFlag, r.MarkFlag);
    for (int k = 1; k <= 6; ++k) WritePoint(r.Points[k], p + off::Points + 8 * (k - 1));
    for (int k = 1; k <= 20; ++k) PutFloatLE(p + off::Params + 4 * (k - 1), r.Params[k]);
    for (int k = 1; k <= 8; ++k) PutInt16LE(p + off::IntParams + 2 * (k - 1), r.IntParams[k]);
    for (int k = 1; k <= 2; ++k) PutInt32LE(p + off::LongParams + 4 * (k - 1), r.LongParams[k]);
    PutInt16LE(p + off::CompSide, r.CompSide);
    PutInt16LE(p + off::EndComp, r.EndComp);
    for (int k = 1; k <= 2; ++k) WritePoint(r.Extents[k], p + off::Extents + 8 * (k - 1));
    for (int k = 1; k <= 2; ++k) WritePoint(r.ToolExtents[k], p + off::ToolExtents + 8 * (k - 1));
  }
  // The blocks are written field by field either way.
  WriteToolingBlock(r.Tool, p + kToolOffset);
  WriteToolingBlock(r.Pierce, p + kPierceOffset);
  WriteLeadBlock(r.LeadIn, p + kLeadInOffset);
  WriteLeadBlock(r.LeadOut, p + kLeadOutOffset);
  PutInt16LE(p + off::MachFunction, r.MachFunction);
  PutFloatLE(p + off::FunctionTime, r.FunctionTime);
}

EntityRecord EntityFromBytes(const std::vector<std::uint8_t>& bytes) {
  std::uint8_t buf[kEntityRecordSize] = {};
  for (std::size_t i = 0; i < bytes.size() && i < sizeof buf; ++i) buf[i] = bytes[i];
  EntityRecord r;
  ReadEntity(buf, r);
  return r;
}

std::vector<std::uint8_t> EntityToBytes(const EntityRecord& record) {
  std::vector<std::uint8_t> bytes(kEntityRecordSize, 0);
  WriteEntity(record, bytes.data());
  return bytes;
}

}  // namespace core

/*
 * Reads and writes a material's bend allowance records, looks up an allowance, and fills the
 * dialog's choice lists. The lookup and the die list both go through ReadBendTable, which opens
 * the file on each call and keeps nothing between calls. A die's exact radius travels through the
 * list as item data: FillDieList stores its bits and DieRadiusOfItem turns them back, so the
 * rounded text is never parsed.
 */
#include "bends/BendTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/Bytes.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Files.h"

namespace {

constexpr int kDescriptionBytes = 48;
// One allowance for each 5 degrees from 0 to 180 inclusive: 180 / 5 + 1 = 37.
constexpr int kAllowanceSteps = 37;

// The caller must supply a full record of kBendTableRecordBytes, as the offsets are fixed and not
// checked here. They must stay in step with those in WriteBendTable.
BendTableRecord Decode(const std::uint8_t* p) {
  BendTableRecord r;
  r.InUse = core::GetInt16LE(p);
  r.Description = core::GetFixedTextLE(p + 2, kDescriptionBytes);
  r.DieRadius = core::GetFloatLE(p + 50);
  r.Offset = core::GetFloatLE(p + 54);
  for (int k = 0; k < kAllowanceSteps; ++k) r.Allowances[static_cast<std::size_t>(k)] = core::GetFloatLE(p + 58 + 4 * k);
  return r;
}

// Both sides as the 32-bit reals the table and the record hold.
bool SameReal(float a, float b) { return a == b; }

std::string WholeNumberText(int n) { return core::IntegerToText(n); }

// A wanted index of -1 means that no item matched; the list then stays without a selection instead
// of falling back to the first item.
void Select(platform::ComboBox& list, std::int16_t mode, int wanted) {
  if (mode == kSelectFirst && list.ListCount() > 0) list.SetListIndex(0);
  if (mode == kSelectWanted && wanted >= 0) list.SetListIndex(wanted);
}

}  // namespace

std::string BendTablePath(const std::string& materialName) {
  // A material name read from a drawing is a file name only when it stays
  // in the material folder.
  if (!core::IsSinglePathComponent(materialName)) return "";
  return Machine.MaterialDir + materialName + ".bnd";
}

// A refused name, a missing file, a failed open and a failed read all give an empty list, so
// callers cannot tell them apart from a table without records.
std::vector<BendTableRecord> ReadBendTable(const std::string& materialName) {
  std::vector<BendTableRecord> records;
  const std::string path = BendTablePath(materialName);
  if (path.empty()) return records;
  const std::string file = platform::ResolvePath(path);
  if (!platform::FileExists(file)) return records;
  platform::RecordFile table;
  if (!table.OpenForReading(file, kBendTableRecordBytes)) return records;
  const long count = table.Count();
  std::vector<std::uint8_t> bytes;
  // Record numbers start at 1, while the decoding loop below counts byte offsets from 0.
  if (count <= 0 || !table.GetRange(1, count, bytes)) return records;
  records.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) records.push_back(Decode(bytes.data() + i * kBendTableRecordBytes));
  return records;
}

bool WriteBendTable(const std::string& path, const std::vector<BendTableRecord>& records) {
  // The buffer starts as zeros, so the spare bytes that no field covers are written as 0.
  std::string bytes(records.size() * kBendTableRecordBytes, '\0');
  auto* p0 = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint8_t* p = p0 + i * kBendTableRecordBytes;
    const BendTableRecord& r = records[i];
    core::PutInt16LE(p, r.InUse);
    core::PutFixedTextLE(p + 2, r.Description, kDescriptionBytes);
    core::PutFloatLE(p + 50, r.DieRadius);
    core::PutFloatLE(p + 54, r.Offset);
    for (int k = 0; k < kAllowanceSteps; ++k) core::PutFloatLE(p + 58 + 4 * k, r.Allowances[static_cast<std::size_t>(k)]);
  }
  return platform::ReplaceFile(platform::ResolvePath(path), bytes);
}

float LookUpBendAllowance(const std::string& materialName, float dieRadius, float bendAngle,
                          std::int16_t halfPlusOffset) {
  double angle = std::fabs(static_cast<double>(bendAngle));
  // A stored angle that is not a number gives no allowance, like one past 180.
  if (!std::isfinite(angle) || angle > 180.0) angle = 0.0;
  if (angle == 0.0) return 0.0f;
  for (const BendTableRecord& r : ReadBendTable(materialName)) {
    if (r.InUse == 0 || !SameReal(r.DieRadius, dieRadius)) continue;
    // 92.5 degrees is step 18, 97.5 step 20: halves go to the even step.
    const int k = std::clamp(static_cast<int>(core::RoundHalfEven(angle / 5.0)), 0, kAllowanceSteps - 1);
    double value = r.Allowances[static_cast<std::size_t>(k)];
    // With an allowance of 3.2 and an Offset of 0.15 the result is 3.2 / 2 + 0.15 = 1.75.
    if (halfPlusOffset != 0) value = value / 2.0 + static_cast<double>(r.Offset);
    return static_cast<float>(core::RoundTo(value, 5));
  }
  return 0.0f;
}

void FillDieList(platform::ComboBox& list, const std::string& materialName, float wantedDie,
                 std::int16_t includeWanted, std::int16_t selectionMode) {
  list.Clear();
  const std::string path = BendTablePath(materialName);
  if (path.empty() || !platform::FileExists(platform::ResolvePath(path))) return;
  int wanted = -1;
  std::vector<std::string> texts;
  for (const BendTableRecord& r : ReadBendTable(materialName)) {
    if (r.InUse == 0) continue;
    const std::string text = core::FormatValue(r.DieRadius, 2);
    // Digits have no case: equal texts are one die of the list.
    bool seen = false;
    for (const std::string& t : texts)
      if (t == text) seen = true;
    if (seen) continue;
    const bool isWanted = SameReal(r.DieRadius, wantedDie);
    // This skip comes before the text is remembered. If a die of 0.127 is left out here, a later
    // die of 0.13, which shows the same text "0.13", can still enter the list.
    if (isWanted && includeWanted == 0) continue;
    texts.push_back(text);
    list.AddItem(text);
    // The bits are stored as an integer because item data is a whole number; converting the value
    // itself would lose the fraction.
    list.SetItemData(list.NewIndex(), static_cast<long>(std::bit_cast<std::int32_t>(r.DieRadius)));
    if (isWanted && wanted < 0) wanted = list.NewIndex();
  }
  Select(list, selectionMode, wanted);
}

float DieRadiusOfItem(const platform::ComboBox& list, int item) {
  // An index of -1, as for a list without a selection, gives a radius of 0.
  if (item < 0 || item >= list.ListCount()) return 0.0f;
  return std::bit_cast<float>(static_cast<std::int32_t>(list.ItemData(item)));
}

void FillBendAngleList(platform::ComboBox& list, std::int16_t withNegative, float wantedAngle,
                       std::int16_t selectionMode) {
  list.Clear();
  int wanted = -1;
  for (int a = withNegative != 0 ? -180 : 0; a <= 180; a += 5) {
    list.AddItem(WholeNumberText(a));
    // The match is exact, so a wanted angle of 92.5 selects nothing in kSelectWanted mode.
    if (static_cast<float>(a) == wantedAngle) wanted = list.NewIndex();
  }
  Select(list, selectionMode, wanted);
}

void FillAdjustAngleList(platform::ComboBox& list, float wantedAngle, std::int16_t selectionMode) {
  list.Clear();
  int wanted = -1;
  // Stops before 360, which is the same direction as 0; a wanted angle of 360 therefore matches no
  // item.
  for (int a = 0; a < 360; a += 45) {
    list.AddItem(WholeNumberText(a));
    if (static_cast<float>(a) == wantedAngle) wanted = list.NewIndex();
  }
  Select(list, selectionMode, wanted);
}

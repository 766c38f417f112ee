#pragma once
// The bend allowance tables and the three choice lists of the bend line
// dialog.
//
// A material's table is the file MaterialDir & material name & ".bnd",
// written by the bend allowance program and only read here: a plain run of
// 210-byte little-endian records without a header.
//
//   offset 0   int16    InUse (0 = empty record, never read further)
//   offset 2   48 bytes Description (not read)
//   offset 50  float    DieRadius, the key of the record (mm)
//   offset 54  float    Offset (mm), added to half the allowance
//   offset 58  37 float Allowances: element k for a bend of 5 x k degrees
//   offset 206 4 bytes  Spare (not read)
//
// The table is read anew on every call, so a table the bend allowance
// program has just changed is used at once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class ComboBox;
}

constexpr int kBendTableRecordBytes = 210;

struct BendTableRecord {
  std::int16_t InUse = 0;
  std::string Description;  // 48 characters
  float DieRadius = 0.0f;
  float Offset = 0.0f;
  std::array<float, 37> Allowances{};  // [k]: 5 x k degrees
};

// The table file of a material; empty when the name cannot be a file name
// of the material folder (it must be one path component).
std::string BendTablePath(const std::string& materialName);
// Every record of a material's table in file order (empty when the table is
// missing); a short last record is left out.
std::vector<BendTableRecord> ReadBendTable(const std::string& materialName);
// Writes a table (blank descriptions filled to 48 characters, spare 0):
// the bend allowance program's format, for tests and sample data.
bool WriteBendTable(const std::string& path, const std::vector<BendTableRecord>& records);

// The bend allowance (mm, rounded to 5 decimals) of the first in-use
// record whose die radius equals dieRadius exactly, for the absolute bend
// angle (step angle / 5, halves to even); with halfPlusOffset the half of it
// plus the record's Offset. 0 for a missing table or die, an angle of 0 or
// an angle above 180 degrees.
float LookUpBendAllowance(const std::string& materialName, float dieRadius, float bendAngle,
                          std::int16_t halfPlusOffset);

// Selection modes of the fills: 0 none selected, 1 the first item, 2 the
// item equal to the wanted value (none when there is no such item).
constexpr std::int16_t kSelectNone = 0;
constexpr std::int16_t kSelectFirst = 1;
constexpr std::int16_t kSelectWanted = 2;

// The die radii of a material's table, each text once ("1.50"), the first
// record of a text winning. Each item keeps its radius as item data (the bits
// of the 32-bit real), so that a die of 0.127 shown as "0.13" still finds
// its own record. A missing table leaves the list empty and untouched.
void FillDieList(platform::ComboBox& list, const std::string& materialName, float wantedDie,
                 std::int16_t includeWanted, std::int16_t selectionMode);
// The die radius of a list item: its item data.
float DieRadiusOfItem(const platform::ComboBox& list, int item);
// The bend angles -180 ... -5 (with withNegative), 0 ... 180 in steps of 5.
void FillBendAngleList(platform::ComboBox& list, std::int16_t withNegative, float wantedAngle,
                       std::int16_t selectionMode);
// The adjust angles 0, 45 ... 315.
void FillAdjustAngleList(platform::ComboBox& list, float wantedAngle, std::int16_t selectionMode);

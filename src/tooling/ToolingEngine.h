#pragma once
// What the tooling dialogs decide without any window: which library tools
// can be offered now (in use in the drawing, on a station with a free
// place, or held by the active turret), the texts of their sizes, the
// stations and angles they can take, the preselection of an entity's
// present tool, and the automatic choice of a tool for a line.
//
//   OfferContext ctx = CurrentOfferContext();   // reads the turret once
//   ToolLibrary lib = ReadToolLibrary("D");      // reads the library once
//   for (std::int32_t n = 1; n <= lib.Count(); ++n)
//     if (PunchAvailable(ctx, lib.At(n), n, "D") && Listable("D", lib.At(n))) ...
//
// Sizes and angles of library tools and tools in use are compared exactly,
// as the single-precision values the records hold.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/Rounding.h"
#include "core/ToolLibrary.h"
#include "tooling/ToolsInUse.h"
#include "tooling/TurretFiles.h"

// Two tool angles of the arc and rectangle dialogs equal as their records
// hold them: both sides to the 3 decimals the dialogs take an angle to,
// compared as 32-bit floats. A rectangle at 123.333 has 213.3330078f as its
// angle across (the float sum), and a tool stored across it 213.333f: the
// two are the same angle.
inline bool SameAngle(double a, double b) {
  return static_cast<float>(core::RoundTo(a, 3)) == static_cast<float>(core::RoundTo(b, 3));
}

// A library holds at most this many records: record numbers are 16-bit.
constexpr std::int32_t kMaxLibraryRecords = 32767;

// The records of one letter's tool library file (record n at n - 1), read
// in one block; a missing file reads as none.
struct ToolLibrary {
  std::string Letter;
  std::vector<ToolRecord> Records;
  std::int32_t Count() const { return static_cast<std::int32_t>(Records.size()); }
  const ToolRecord& At(std::int32_t n) const { return Records[static_cast<std::size_t>(n - 1)]; }
  bool Has(std::int32_t n) const { return n >= 1 && n <= Count(); }
};
ToolLibrary ReadToolLibrary(const std::string& letter);
// One record; false (and a cleared record) when the number is not in the file.
bool ReadLibraryTool(const std::string& letter, std::int32_t n, ToolRecord& record);
// The settings number a tool brings with it (its record's last field), at
// least 1.
std::int32_t DefaultSettingsNumber(const ToolRecord& record);

// The trimmed name of a station, "" for a number outside the table.
std::string StationNameOf(std::int16_t station);

// What decides whether a tool is usable now: the main drawing's tools in
// use, the free places of the stations, and the active turret layout read
// once.
struct OfferContext {
  const ToolsInUseList* InUse = nullptr;
  std::int16_t ActiveTurret = 0;
  std::vector<TurretLine> Turret;

  bool TurretActive() const { return ActiveTurret > 0; }
  // FindToolStations over the turret read once.
  std::int16_t Stations(const ToolRecord& tool, std::vector<core::StationSlot>& stations,
                        std::vector<float>& angles) const;
  // Whether the turret holds a shaped tool at that fixed station at that
  // angle: the angle lists of a station offer only those.
  bool HoldsAt(const ToolRecord& tool, std::int16_t station, float angle) const;
  bool InUseTool(std::int32_t n, const std::string& letter, core::ToolingBlock& found) const;
};
OfferContext CurrentOfferContext();

// Whether the active turret holds a tool at `station`, among the k stations
// FindToolStations gave for it. The one rule of "held by the turret" that
// every size list, station list and automatic choice applies: a station
// above 0 (a repeated station reads as 0, and a turret line at station 0
// holds the tool at no station).
bool TurretHoldsStation(const std::vector<core::StationSlot>& held, std::int16_t k, std::int16_t station);

// A record that a list may show: for A to M a first size strictly between
// 0.1 and 1000, for S a name that is not blank.
bool Listable(const std::string& letter, const ToolRecord& record);
// The punch dialog's test: in use, else a slot station with a free place
// (no active turret), else a slot station the active turret holds it at.
bool PunchAvailable(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter);

// How a size is written.
enum class SizeStyle {
  Punch,      // the punch dialog's lists: inches rounded to 3 decimals
  Line,       // the line dialog's lists: inches rounded to 4 decimals
  FirstOnly,  // size 1 alone, inches to 4 and millimetres to 3 decimals
  FirstPlain  // size 1 alone, inches to 4 decimals, millimetres as held
};
std::string SizeText(const std::string& letter, const ToolRecord& record, SizeStyle style);

// The entries of a station list: the in-use station alone, else the slots
// held by the active turret (slot order outer, turret order inner), else
// the slots with a free place.
std::vector<core::StationSlot> StationChoices(const OfferContext& ctx, const ToolRecord& record, bool foundInUse,
                                              const core::ToolingBlock& found);
// The entries of an angle list of a fixed station: the in-use angle alone,
// else each angle that `allowed` takes and (with an active turret) at which
// the turret holds the tool, once for each turret position that does.
std::vector<float> AngleChoices(const OfferContext& ctx, const ToolRecord& record, bool foundInUse,
                                const core::ToolingBlock& found, const std::function<bool(float)>& allowed);

// A line's four directions: its angle (rounded to 4 decimals) plus 0, 90,
// 180 and 270 degrees, each brought into 0 to 360.
struct LineDirections {
  double Angle = 0;
  double At[4] = {0, 0, 0, 0};
  explicit LineDirections(double lineAngle = 0);
  bool Along(double a) const { return a == At[0] || a == At[2]; }
  bool Across(double a) const { return a == At[1] || a == At[3]; }
  bool Any(double a) const { return Along(a) || Across(a); }
  // The same for a single-precision angle of a library or in-use tool.
  bool AlongF(float a) const { return a == static_cast<float>(At[0]) || a == static_cast<float>(At[2]); }
  bool AnyF(float a) const {
    for (double d : At)
      if (a == static_cast<float>(d)) return true;
    return false;
  }
};

// The directions at which a line takes a tool of a letter: the four for B
// to E, the two along the line for F.
bool LineAngleAccepted(const std::string& letter, const LineDirections& d, float angle);
// The line dialog's test of a record: A like the punch dialog; B to F in
// use at an auto-index station or an accepted angle, else a usable station
// and an accepted angle among its six (or a usable auto-index station).
// `fourDirections` takes all four directions for every letter (the
// automatic choice); `angleFree` lets any angle fit (a learned tool on an
// auto-index station).
bool LineOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter,
                 const LineDirections& d, bool fourDirections = false, bool angleFree = false);
// Which tool size lies along the line at an effective angle: 1, 2 or 0, by
// the angle handlers' table.
std::int16_t AlongSizeFor(const std::string& letter, const LineDirections& d, double effectiveAngle);

// A choice laid out for the lists of a tooling dialog.
struct ListEntry {
  std::string Text;
  std::int32_t Data = 0;
};
enum class AngleShown { Untouched, List, Combo };
struct ToolChoice {
  bool Chosen = false;
  std::string Letter;  // type to select; "" none
  std::vector<std::string> Types;  // the types selected on the way, in order
  bool SizesShown = false;
  std::vector<ListEntry> Sizes;
  int SizeIndex = -1;
  bool StationsShown = false;
  std::vector<core::StationSlot> Stations;
  int StationIndex = -1;
  AngleShown Angle = AngleShown::Untouched;
  std::vector<float> Angles;
  int AngleIndex = -1;
  bool FoundInUse = false;
  core::ToolingBlock Found;
  bool SizesKnown = false;
  core::OneBased<float, 4> ToolSizes;
  std::int16_t AlongSizeIndex = 0;
  bool AlongKnown = false;
  bool ClearEndComp = false;
  double EffectiveAngle = 0;  // the last angle entry selected, else as given
};

// The punch dialog's preselection of `working` (the shown tool) among the
// usable tools of its letter; Chosen false when it cannot be shown.
// `trimNames` compares a special tool's names trimmed.
ToolChoice PunchPreselection(const OfferContext& ctx, const core::ToolingBlock& working, bool trimNames);
// The punch dialog's default: the usable tools of a letter, size 1 only.
std::vector<ListEntry> FirstSizeEntries(const OfferContext& ctx, const std::string& letter, SizeStyle style);

// The data of a line that the line dialog works on.
struct LineToolingInput {
  core::EntityRecord Line;  // length Params[1], angle Params[10], side, tool
  double Length = 0;
  LineDirections Dirs;
  double EffectiveAngle = 0;
};
// The automatic choice for an untooled line: the learned rule, the
// slitting tools, rectangles, squares; Chosen false leaves type "A".
ToolChoice ProposeLineTool(const OfferContext& ctx, const LineToolingInput& line);
// The line's present tool among the tools offered for it.
ToolChoice CurrentLineTool(const OfferContext& ctx, const LineToolingInput& line);
// The line dialog's size list of a letter.
std::vector<ListEntry> LineSizeEntries(const OfferContext& ctx, const std::string& letter, const LineDirections& d);

/*
 * Decides which library tools can be offered for a punch or a line and which one to preselect,
 * returning the result as plain list data. An OfferContext carries the tools in use and the active
 * turret's lines; the availability tests and the station and angle lists all draw on it. Two
 * functions look up the tool an entity already has, while ProposeLineTool runs several passes in
 * order of preference and hands its pick to FinishPick. Record numbers count from 1 and travel in
 * ListEntry::Data, because the lists skip unusable records.
 */
#include "tooling/ToolingEngine.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"
#include "tooling/LineToolRules.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }

bool IsPunchLetter(const std::string& l) {
  return l.size() == 1 && ((l[0] >= 'A' && l[0] <= 'M') || l[0] == 'S');
}

// Both bounds are exclusive, so a size of exactly 0.1 or 1000 fails. A record whose size 1 is zero
// fails too, which keeps empty records out of the size lists.
bool InFirstSizeBounds(const ToolRecord& r) { return r.Sizes[1] > 0.1f && r.Sizes[1] < 1000.0f; }

// Which sizes say that a library record is the tool of a tooling block.
bool SameSizes(const std::string& letter, const ToolRecord& r, const core::ToolingBlock& t) {
  // Exact float comparison works here because both sides hold stored single-precision values;
  // rounding or converting one of them first would break the match.
  auto eq = [&](int k) { return r.Sizes[k] == t.Sizes[k]; };
  switch (letter.empty() ? ' ' : letter[0]) {
    case 'A':
    case 'B': return eq(1);
    case 'C': return eq(1) && eq(4);
    case 'E':
    case 'K':
    case 'M': return eq(1) && eq(2) && eq(4);
    // An S tool is matched by its name against the block's description, and its sizes play no
    // part.
    case 'S': return r.ToolName.Trimmed() == t.Description.Trimmed();
    default: return eq(1) && eq(2);
  }
}

bool HasAngle(const ToolRecord& r, float angle) {
  return std::any_of(r.Angles.begin(), r.Angles.end(), [angle](float a) { return a == angle; });
}

// Millimetre values are written as held. Inch values are divided by 25.4 and then rounded: 1.59 mm
// is 0.062598 inch, written as 0.063 with 3 decimals and 0.0626 with 4.
std::string Size(float v, bool inch, int inchDecimals) {
  if (!inch) return core::FormatValue(v, -1);
  return core::FormatValue(core::RoundTo(static_cast<double>(v) / 25.4, inchDecimals), -1);
}

// Turns a list position into the library record number stored with it. The index must lie within
// the list; callers return early when nothing was found, so the initial SizeIndex of -1 does not
// get here.
int IndexOfData(const std::vector<ListEntry>& entries, int index) { return entries[static_cast<std::size_t>(index)].Data; }

}  // namespace

// A missing, unreadable or empty file gives a library with no records but with its letter set, so
// callers can loop up to Count() without a separate error check.
ToolLibrary ReadToolLibrary(const std::string& letter) {
  ToolLibrary lib;
  lib.Letter = letter;
  const std::string path = Material.ToolLibraryPrefix + letter;
  if (letter.empty() || !platform::FileExists(path)) return lib;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kToolRecordBytes)) return lib;
  const long count = std::min<long>(file.Count(), kMaxLibraryRecords);
  std::vector<std::uint8_t> bytes;
  if (count <= 0 || !file.GetRange(1, count, bytes)) return lib;
  // The record count comes from the bytes actually delivered, and the division drops an incomplete
  // record at the end, so the loop below cannot run past the buffer.
  const std::size_t got = bytes.size() / kToolRecordBytes;
  lib.Records.resize(got);
  for (std::size_t i = 0; i < got; ++i) ReadToolRecord(bytes.data() + i * kToolRecordBytes, lib.Records[i]);
  return lib;
}

bool ReadLibraryTool(const std::string& letter, std::int32_t n, ToolRecord& record) {
  // Cleared before the first test, so that each failing return leaves an empty record instead of
  // the caller's previous one.
  record = ToolRecord{};
  if (n < 1 || n > kMaxLibraryRecords || letter.empty()) return false;
  const std::string path = Material.ToolLibraryPrefix + letter;
  if (!platform::FileExists(path)) return false;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kToolRecordBytes) || n > file.Count()) return false;
  std::vector<std::uint8_t> bytes;
  if (!file.Get(n, bytes)) return false;
  record = ToolRecordFromBytes(bytes);
  return true;
}

std::int32_t DefaultSettingsNumber(const ToolRecord& record) {
  // The record's last four bytes, little-endian.
  const auto& b = record.Spare2;
  // The bytes are widened to unsigned before shifting so that a high top byte does not overflow a
  // signed int. Bytes 44, 1, 0, 0 give 44 + 256 = 300; four zero bytes, or a value that turns out
  // negative, give 1.
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                           static_cast<std::uint32_t>(b[2]) << 16 |
                                           static_cast<std::uint32_t>(b[3]) << 24);
  return n < 1 ? 1 : n;
}

std::string StationNameOf(std::int16_t station) {
  if (station < 0 || station >= static_cast<std::int16_t>(Stations.StationTable.size())) return "";
  return core::Trim(Stations.StationTable[static_cast<std::size_t>(station)].StationName);
}

std::int16_t OfferContext::Stations(const ToolRecord& tool, std::vector<core::StationSlot>& stations,
                                    std::vector<float>& angles) const {
  return FindToolStationsIn(Turret, tool, stations, angles);
}

bool OfferContext::HoldsAt(const ToolRecord& tool, std::int16_t station, float angle) const {
  return TurretHoldsToolAt(Turret, tool, station, angle);
}

bool OfferContext::InUseTool(std::int32_t n, const std::string& letter, core::ToolingBlock& found) const {
  // The range test must come before the cast below: a number above 32767 would not fit 16 bits and
  // could match a different tool. The early return also clears `found`, so no block from an
  // earlier lookup survives.
  if (InUse == nullptr || n < 1 || n > kMaxLibraryRecords) {
    core::ClearToolingBlock(found);
    return false;
  }
  return FindToolInUse(*InUse, static_cast<std::int16_t>(n), letter, found);
}

// The tools in use are held by pointer, so later changes to that list show through the context.
// The turret lines are read once into the context, so a new context is needed after the turret
// changes.
OfferContext CurrentOfferContext() {
  OfferContext ctx;
  ctx.InUse = &ToolsInUse;
  ctx.ActiveTurret = Drawing.ActiveTurret.Number;
  if (ctx.TurretActive()) ctx.Turret = ActiveTurretLines();
  return ctx;
}

bool TurretHoldsStation(const std::vector<core::StationSlot>& held, std::int16_t k, std::int16_t station) {
  if (station <= 0) return false;
  // The lookup results are one-based: element 0 is skipped and positions 1 to k hold the stations.
  // The size test stops the loop if the list is shorter than k says.
  for (std::int16_t j = 1; j <= k && static_cast<std::size_t>(j) < held.size(); ++j)
    if (held[static_cast<std::size_t>(j)].StationNumber == station) return true;
  return false;
}

bool Listable(const std::string& letter, const ToolRecord& record) {
  if (letter == "S") return !record.ToolName.Trimmed().empty();
  return InFirstSizeBounds(record);
}

// Being in use settles the matter first, so a tool already in the drawing stays available even
// when its station has no free place left or the active turret does not hold it.
bool PunchAvailable(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter) {
  core::ToolingBlock found;
  if (ctx.InUseTool(n, letter, found)) return true;
  if (!ctx.TurretActive()) {
    for (const core::StationSlot& slot : record.Slots)
      if (StationHasFreePlace(slot.StationNumber)) return true;
    return false;
  }
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.Stations(record, stations, angles);
  for (const core::StationSlot& slot : record.Slots)
    if (TurretHoldsStation(stations, k, slot.StationNumber)) return true;
  return false;
}

std::string SizeText(const std::string& letter, const ToolRecord& r, SizeStyle style) {
  const bool inch = Machine.InchUnits != 0;
  if (style == SizeStyle::FirstOnly) {
    // This style differs from FirstPlain in millimetres alone: here the value is rounded to 3
    // decimals, there it is written as held.
    if (inch) return Size(r.Sizes[1], true, 4);
    return core::FormatValue(core::RoundTo(static_cast<double>(r.Sizes[1]), 3), -1);
  }
  if (style == SizeStyle::FirstPlain) return Size(r.Sizes[1], inch, 4);
  const int decimals = style == SizeStyle::Punch ? 3 : 4;
  auto s = [&](int k) { return Size(r.Sizes[k], inch, decimals); };
  switch (letter.empty() ? ' ' : letter[0]) {
    case 'A':
    case 'B':
    case 'J': return s(1);
    case 'C': return s(1) + "r" + s(4);
    case 'E': return s(1) + "x" + s(2) + "r" + s(4);
    // The third size is written without its sign for K, while M below writes it as stored.
    case 'K': return s(1) + "x" + s(2) + "w" + Size(std::abs(r.Sizes[3]), inch, decimals);
    case 'M': return s(1) + "w" + s(3) + "r" + s(4);
    case 'S': return r.ToolName.Trimmed();
    default: return s(1) + "x" + s(2);
  }
}

std::vector<core::StationSlot> StationChoices(const OfferContext& ctx, const ToolRecord& record, bool foundInUse,
                                              const core::ToolingBlock& found) {
  std::vector<core::StationSlot> out;
  if (foundInUse) {
    // A tool in use has its station fixed by the drawing, so that station is the sole choice and
    // neither free places nor the turret are asked.
    out.push_back({found.StationNumber, found.StationType});
    return out;
  }
  if (!ctx.TurretActive()) {
    for (const core::StationSlot& slot : record.Slots)
      if (StationHasFreePlace(slot.StationNumber)) out.push_back(slot);
    return out;
  }
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.Stations(record, stations, angles);
  for (const core::StationSlot& slot : record.Slots)
    if (TurretHoldsStation(stations, k, slot.StationNumber)) out.push_back(slot);
  return out;
}

std::vector<float> AngleChoices(const OfferContext& ctx, const ToolRecord& record, bool foundInUse,
                                const core::ToolingBlock& found, const std::function<bool(float)>& allowed) {
  std::vector<float> out;
  if (foundInUse) {
    out.push_back(found.ToolAngle);
    return out;
  }
  // With no active turret, nothing but `allowed` filters the record's angles, so a caller that
  // wants negative entries left out must reject them there. The turret branch below tests for them
  // itself.
  if (!ctx.TurretActive()) {
    for (float a : record.Angles)
      if (allowed(a)) out.push_back(a);
    return out;
  }
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.Stations(record, stations, angles);
  // The turret's angles are read at positions 1 to k, like its stations. An angle held at two
  // turret positions is entered twice, and a caller that searches the list for it without stopping
  // ends on the later entry.
  for (float a : record.Angles)
    for (std::int16_t j = 1; j <= k; ++j)
      if (a >= 0 && angles[static_cast<std::size_t>(j)] == a && allowed(a)) out.push_back(a);
  return out;
}

// Rounding comes before the quarter turns are added, so the four directions share one rounded base
// and can be compared exactly. A line at 30.00004 gives 30, 120, 210 and 300; the first and third
// run along the line, the other two across it.
LineDirections::LineDirections(double lineAngle) : Angle(core::RoundTo(lineAngle, 4)) {
  for (int k = 0; k < 4; ++k) At[k] = core::NormaliseAngle(Angle + 90.0 * k);
}

bool LineAngleAccepted(const std::string& letter, const LineDirections& d, float angle) {
  if (letter == "F") return d.AlongF(angle);
  return d.AnyF(angle);
}

// An A tool skips the angle tests, and a tool in use is judged by its present station and angle
// alone. For the rest, station and angle are checked separately: one usable station and one
// accepted angle suffice. A usable auto-index station ends the search at once, since the tool can
// be turned there.
bool LineOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter,
                 const LineDirections& d, bool fourDirections, bool angleFree) {
  auto accepted = [&](float a) { return fourDirections ? d.AnyF(a) : LineAngleAccepted(letter, d, a); };
  core::ToolingBlock found;
  const bool inUse = ctx.InUseTool(n, letter, found);
  if (letter == "A") {
    if (inUse) return true;
    return PunchAvailable(ctx, record, n, letter);
  }
  if (inUse) return Auto(found.StationType) || accepted(found.ToolAngle);
  bool station = false;
  // Starting as true when the angle is free skips the angle searches below, but a usable station
  // is still required.
  bool angle = angleFree;
  if (!ctx.TurretActive()) {
    for (const core::StationSlot& slot : record.Slots) {
      if (!StationHasFreePlace(slot.StationNumber)) continue;
      if (Auto(slot.StationType)) return true;
      station = true;
    }
    if (!angle) angle = std::any_of(record.Angles.begin(), record.Angles.end(), accepted);
    return station && angle;
  }
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  const std::int16_t k = ctx.Stations(record, stations, angles);
  for (const core::StationSlot& slot : record.Slots)
    if (TurretHoldsStation(stations, k, slot.StationNumber)) {
      if (Auto(slot.StationType)) return true;
      station = true;
    }
  for (float a : record.Angles)
    for (std::int16_t j = 1; j <= k && !angle; ++j)
      if (a >= 0 && angles[static_cast<std::size_t>(j)] == a && accepted(a)) angle = true;
  return station && angle;
}

// Returns 0 when the tool lies neither along nor across the line. For a D tool on a line at 30
// degrees, an angle of 30 or 210 gives 1, 120 or 300 gives 2, and 75 gives 0. B and C give 1 in
// all four directions, and F gives 0 across the line.
std::int16_t AlongSizeFor(const std::string& letter, const LineDirections& d, double a) {
  if (letter == "A") return 1;
  if (letter == "B" || letter == "C") return d.Any(a) ? 1 : 0;
  if (letter == "D" || letter == "E") return d.Along(a) ? 1 : d.Across(a) ? 2 : 0;
  if (letter == "F") return d.Along(a) ? 1 : 0;
  return 0;
}

// ------------------------------------------------------- punch preselection

ToolChoice PunchPreselection(const OfferContext& ctx, const core::ToolingBlock& working, bool trimNames) {
  ToolChoice c;
  const std::string letter = working.Letter.Str();
  c.Letter = letter;
  if (!IsPunchLetter(letter)) return c;
  const ToolLibrary lib = ReadToolLibrary(letter);
  bool found = false;
  // The loop runs through the whole library even after a match, because the size list must hold
  // all usable tools; `found` merely stops further matching.
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (!PunchAvailable(ctx, r, n, letter) || !Listable(letter, r)) continue;
    c.Sizes.push_back({SizeText(letter, r, SizeStyle::Punch), n});
    if (found) continue;
    // Without trimming, an S name must equal the description exactly, padding included; with it,
    // SameSizes compares the trimmed texts.
    const bool same = letter == "S" && !trimNames ? r.ToolName.Str() == working.Description.Str()
                                                  : SameSizes(letter, r, working);
    if (!same) continue;
    for (const core::StationSlot& slot : r.Slots) {
      if (working.StationNumber != slot.StationNumber) continue;
      // On a fixed station the working angle must be one of the record's own angles. An auto-index
      // station skips this test because its angle need not be listed.
      if (!Auto(working.StationType) && !HasAngle(r, working.ToolAngle)) continue;
      found = true;
      c.SizeIndex = static_cast<int>(c.Sizes.size()) - 1;
      c.FoundInUse = ctx.InUseTool(n, letter, c.Found);
      // The same tool in use at another angle would offer that angle instead of the working one,
      // so the match is withdrawn and the search goes on with later records. Angles do not matter
      // for A.
      if (letter != "A" && c.FoundInUse && c.Found.ToolAngle != working.ToolAngle) found = c.FoundInUse = false;
      break;
    }
  }
  c.SizesShown = true;
  // Without a match the size list is still returned, with Chosen false, so the dialog can show the
  // sizes.
  if (!found) return c;
  c.Chosen = true;
  const ToolRecord& r = lib.At(IndexOfData(c.Sizes, c.SizeIndex));
  c.Stations = StationChoices(ctx, r, c.FoundInUse, c.Found);
  for (std::size_t k = 0; k < c.Stations.size(); ++k)
    if (c.Stations[k].StationNumber == working.StationNumber) c.StationIndex = static_cast<int>(k);
  c.StationsShown = true;
  if (letter == "A") return c;
  // For an auto-index station Angles stays empty and the dialog is told to show the combo; the
  // working angle is not looked up in a list.
  if (Auto(working.StationType)) {
    c.Angle = AngleShown::Combo;
    return c;
  }
  c.Angle = AngleShown::List;
  c.Angles = AngleChoices(ctx, r, c.FoundInUse, c.Found, [](float a) { return a >= 0; });
  for (std::size_t k = 0; k < c.Angles.size(); ++k)
    if (c.Angles[k] == working.ToolAngle) c.AngleIndex = static_cast<int>(k);
  return c;
}

// The size bounds are applied whatever the letter, unlike Listable, which judges an S tool by its
// name.
std::vector<ListEntry> FirstSizeEntries(const OfferContext& ctx, const std::string& letter, SizeStyle style) {
  std::vector<ListEntry> out;
  const ToolLibrary lib = ReadToolLibrary(letter);
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (PunchAvailable(ctx, r, n, letter) && InFirstSizeBounds(r)) out.push_back({SizeText(letter, r, style), n});
  }
  return out;
}

// Leaves the two optional flags of LineOffered at false, so F is offered along the line alone. The
// automatic choice scans with all four directions and can therefore list more tools.
std::vector<ListEntry> LineSizeEntries(const OfferContext& ctx, const std::string& letter, const LineDirections& d) {
  std::vector<ListEntry> out;
  const ToolLibrary lib = ReadToolLibrary(letter);
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (LineOffered(ctx, r, n, letter, d) && InFirstSizeBounds(r)) out.push_back({SizeText(letter, r, SizeStyle::Line), n});
  }
  return out;
}

// ------------------------------------------------------ the automatic choice

namespace {

// Tells FinishPick which pass made the pick, since the rules for preselecting a station and an
// angle depend on it.
enum class Pass { Learned, Slitting, Rectangle, Square };

// Listed runs parallel to the size entries built in the same scan: Listed[k] is the record number
// of size entry k. That is why a pass can use k directly as SizeIndex.
struct PassScan {
  ToolLibrary Lib;
  std::vector<std::int32_t> Listed;  // record numbers in list order
};

PassScan ScanForLine(const OfferContext& ctx, const std::string& letter, const LineDirections& d, bool angleFree,
                     std::vector<ListEntry>& sizes) {
  PassScan scan;
  scan.Lib = ReadToolLibrary(letter);
  // Each pass scans into the same list, so the entries of a pass that found nothing must go before
  // the next one adds its own.
  sizes.clear();
  for (std::int32_t n = 1; n <= scan.Lib.Count(); ++n) {
    const ToolRecord& r = scan.Lib.At(n);
    if (!LineOffered(ctx, r, n, letter, d, /*fourDirections=*/true, angleFree) || !InFirstSizeBounds(r)) continue;
    sizes.push_back({SizeText(letter, r, SizeStyle::Line), n});
    scan.Listed.push_back(n);
  }
  return scan;
}

bool NamesTool(const LibraryDefaultRecord& def, std::int32_t n) { return def.Letter == "D" && def.ToolNumber == n; }

// The station and angle lists, the sizes and the size along the line of a
// picked record.
void FinishPick(const OfferContext& ctx, const LineToolingInput& line, Pass pass, const ToolRecord& r,
                const core::ToolingBlock& learned, ToolChoice& c) {
  const LineDirections& d = line.Dirs;
  c.Stations = StationChoices(ctx, r, c.FoundInUse, c.Found);
  if (c.FoundInUse) {
    c.StationIndex = 0;
  } else {
    // Without a turret, and in the learned and slitting passes, an auto-index station is
    // preferred; otherwise the station the line already names. The loop does not stop at a match,
    // so the last one wins, and the first station is the fallback.
    const bool byStationType = !ctx.TurretActive() || pass == Pass::Learned || pass == Pass::Slitting;
    for (std::size_t k = 0; k < c.Stations.size(); ++k) {
      const bool pick = byStationType ? Auto(c.Stations[k].StationType)
                                      : c.Stations[k].StationNumber == line.Line.Tool.StationNumber;
      if (pick) c.StationIndex = static_cast<int>(k);
    }
    if (c.StationIndex < 0 && !c.Stations.empty()) c.StationIndex = 0;
  }
  c.StationsShown = true;
  c.EffectiveAngle = line.EffectiveAngle;
  if (c.Letter == "A") {
    c.ClearEndComp = true;
  } else if (c.StationIndex >= 0 && Auto(c.Stations[static_cast<std::size_t>(c.StationIndex)].StationType)) {
    c.Angle = AngleShown::Combo;
  } else {
    c.Angle = AngleShown::List;
    const float learnedAngle = learned.ToolAngle;
    // More angles are listed than may be preselected: directions across the line appear in the
    // list, but outside the square pass they are not selected. The learned angle counts in the
    // learned pass even if it fits none of the four directions.
    auto listed = [&](float a) { return d.AnyF(a) || (pass == Pass::Learned && a == learnedAngle); };
    auto selected = [&](float a) {
      if (pass == Pass::Square) return d.AnyF(a);
      return d.AlongF(a) || (pass == Pass::Learned && a == learnedAngle);
    };
    if (c.FoundInUse) {
      c.Angles = {c.Found.ToolAngle};
      c.AngleIndex = 0;
    } else {
      c.Angles = AngleChoices(ctx, r, false, c.Found, listed);
      for (std::size_t k = 0; k < c.Angles.size(); ++k)
        if (selected(c.Angles[k])) c.AngleIndex = static_cast<int>(k);
    }
    // Must run before the size along the line is worked out below, which depends on the angle
    // finally selected rather than the one passed in.
    if (c.AngleIndex >= 0) c.EffectiveAngle = c.Angles[static_cast<std::size_t>(c.AngleIndex)];
  }
  c.ToolSizes = r.Sizes;
  c.SizesKnown = true;
  c.AlongSizeIndex = d.Along(c.EffectiveAngle) ? 1 : d.Across(c.EffectiveAngle) ? 2 : 0;
  c.AlongKnown = true;
  c.Chosen = true;
}

}  // namespace

ToolChoice ProposeLineTool(const OfferContext& ctx, const LineToolingInput& line) {
  ToolChoice c;
  c.EffectiveAngle = line.EffectiveAngle;
  // Returns before anything is filled in: no letter, no types and SizesShown false. That differs
  // from finding no tool, which ends with type A and an empty size list.
  if (Machine.ProfilerPresent != 0 && Drawing.AutoCutActive == 0) return c;
  const LineDirections& d = line.Dirs;
  // The smallest tool width accepted by the rectangle and square passes: a fiftieth of the line,
  // held between 2 and 5. A line of 60 gives 1.2 and so 2, one of 120 gives 2.4, and one of 400
  // gives 8 and so 5.
  const double w = std::clamp(line.Length / 50.0, 2.0, 5.0);
  const float length = static_cast<float>(line.Length);
  c.SizesShown = true;

  // The learned rule.
  core::ToolingBlock learned;
  core::ClearToolingBlock(learned);
  if (ChooseLineTool(line.Line, learned)) {
    c.Letter = learned.Letter.Str();
    c.Types.push_back(c.Letter);
    // If the learned station is auto-index, the scan lets any angle through, because the tool can
    // be turned to suit the line.
    const PassScan scan = ScanForLine(ctx, c.Letter, d, Auto(learned.StationType), c.Sizes);
    const double learned180 = core::NormaliseAngle180(learned.ToolAngle);
    for (std::size_t k = 0; k < scan.Listed.size(); ++k) {
      const std::int32_t n = scan.Listed[k];
      const ToolRecord& r = scan.Lib.At(n);
      if (!core::SameToolSizes(c.Letter, r.Sizes, learned.Sizes)) continue;
      if (!std::any_of(r.Angles.begin(), r.Angles.end(), [&](float a) {
            return d.AlongF(a) || a == static_cast<float>(learned180);
          }))
        continue;
      c.FoundInUse = ctx.InUseTool(n, c.Letter, c.Found);
      if (c.FoundInUse) {
        const double used = core::NormaliseAngle180(c.Found.ToolAngle);
        // A tool in use keeps the angle it has, so it is passed over unless that angle runs along
        // the line or equals the learned one.
        if (!d.Along(used) && used != learned180) continue;
      }
      c.SizeIndex = static_cast<int>(k);
      FinishPick(ctx, line, Pass::Learned, r, learned, c);
      return c;
    }
  }

  // The slitting tools of the library defaults.
  c.Letter = "D";
  c.Types.push_back(c.Letter);
  {
    const PassScan scan = ScanForLine(ctx, "D", d, false, c.Sizes);
    const LibraryDefaultRecord& x = Material.LibraryDefaults[1];
    const LibraryDefaultRecord& y = Material.LibraryDefaults[2];
    auto usedAlong = [&](std::int32_t n) {
      core::ToolingBlock t;
      return ctx.InUseTool(n, "D", t) && d.AlongF(t.ToolAngle);
    };
    auto notUsed = [&](std::int32_t n) {
      core::ToolingBlock t;
      return !ctx.InUseTool(n, "D", t);
    };
    // Exact comparison is enough here because the direction was rounded to 4 decimals when the
    // LineDirections was built.
    const bool horizontal = d.At[0] == 0.0 || d.At[0] == 180.0;
    const bool vertical = d.At[0] == 90.0 || d.At[0] == 270.0;
    for (std::size_t k = 0; k < scan.Listed.size(); ++k) {
      const std::int32_t n = scan.Listed[k];
      const ToolRecord& r = scan.Lib.At(n);
      // A slitting tool longer than the line would cut past its ends; one of exactly the line's
      // length is allowed.
      if (r.Sizes[1] > length) continue;
      bool qualifies = false;
      if (horizontal || vertical) {
        const LibraryDefaultRecord& first = horizontal ? x : y;
        const LibraryDefaultRecord& second = horizontal ? y : x;
        // The default for the line's own direction qualifies if it is not in use, is in use along
        // the line, or has an auto-index station. The default for the other direction qualifies
        // solely when it is already in use along this line.
        qualifies = (NamesTool(first, n) && (notUsed(n) || usedAlong(n) || Auto(first.Station.StationType))) ||
                    (NamesTool(second, n) && usedAlong(n));
      } else {
        // A slanted line lies in neither default's direction, so a default counts here just when
        // its station is auto-index.
        qualifies = (NamesTool(x, n) && Auto(x.Station.StationType)) || (NamesTool(y, n) && Auto(y.Station.StationType));
      }
      if (!qualifies) continue;
      c.FoundInUse = ctx.InUseTool(n, "D", c.Found);
      // Applies even to a tool that qualified through its auto-index default station: in use at an
      // angle off the line, it is skipped.
      if (c.FoundInUse && !d.AlongF(c.Found.ToolAngle)) continue;
      c.SizeIndex = static_cast<int>(k);
      FinishPick(ctx, line, Pass::Slitting, r, learned, c);
      return c;
    }
  }

  // Rectangles, then squares, that nibble the line or cut it in one hit.
  for (const Pass pass : {Pass::Rectangle, Pass::Square}) {
    c.Letter = pass == Pass::Rectangle ? "D" : "B";
    // D was already recorded by the slitting pass, so adding it again for rectangles would put the
    // type in the list twice.
    if (pass == Pass::Square) c.Types.push_back(c.Letter);
    const PassScan scan = ScanForLine(ctx, c.Letter, d, false, c.Sizes);
    int pick = -1;
    bool singleHit = false;
    for (std::size_t k = 0; k < scan.Listed.size(); ++k) {
      const std::int32_t n = scan.Listed[k];
      const ToolRecord& r = scan.Lib.At(n);
      const double s1 = r.Sizes[1], s2 = core::SecondToolSize(r);
      bool picked = false;
      // Nibbling tools: for a line of 100 the width must lie from 2 to 20 and the length stay
      // below 66, so a 30 by 5 tool fits. Later matches replace earlier ones, including a
      // single-hit pick.
      if (s2 <= 20 && s2 >= w && s1 < 0.66 * line.Length) {
        pick = static_cast<int>(k);
        singleHit = false;
        picked = true;
      }
      // A single hit needs size 1 equal to the line's length as a float, and at most 20. It
      // replaces a nibbling pick but not an earlier single hit: for a line of 15, a 15 by 3 tool
      // takes over from an 8 by 3 one.
      if (s1 <= 20 && s2 >= w && r.Sizes[1] == length && !(pick >= 0 && singleHit)) {
        pick = static_cast<int>(k);
        singleHit = true;
        picked = true;
      }
      // Refreshed just when the pick changes, so that the in-use data belongs to the picked record
      // and not to the last one scanned.
      if (picked) c.FoundInUse = ctx.InUseTool(n, c.Letter, c.Found);
    }
    if (pick >= 0) {
      c.SizeIndex = pick;
      FinishPick(ctx, line, pass, scan.Lib.At(scan.Listed[static_cast<std::size_t>(pick)]), learned, c);
      return c;
    }
  }

  // No pass made a pick: type A is proposed with an empty size list, and Chosen stays false.
  c.Letter = "A";
  c.Types.push_back(c.Letter);
  c.Sizes.clear();
  c.SizeIndex = -1;
  return c;
}

// ------------------------------------------------- the line's present tool

ToolChoice CurrentLineTool(const OfferContext& ctx, const LineToolingInput& line) {
  ToolChoice c;
  const core::ToolingBlock& t = line.Line.Tool;
  const std::string letter = t.Letter.Str();
  c.Letter = letter;
  c.EffectiveAngle = line.EffectiveAngle;
  // P counts as chosen although no size, station or angle list is filled, so callers must not
  // expect a valid SizeIndex with it. Letters outside A to F are returned as no type at all.
  if (letter == "P") {
    c.Chosen = true;
    return c;
  }
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'F') {
    c.Letter.clear();
    return c;
  }
  c.Types.push_back(letter);
  const LineDirections& d = line.Dirs;
  const ToolLibrary lib = ReadToolLibrary(letter);
  bool found = false;
  for (std::int32_t n = 1; n <= lib.Count(); ++n) {
    const ToolRecord& r = lib.At(n);
    if (!LineOffered(ctx, r, n, letter, d) || !InFirstSizeBounds(r)) continue;
    c.Sizes.push_back({SizeText(letter, r, SizeStyle::Line), n});
    if (found || !SameSizes(letter, r, t)) continue;
    for (const core::StationSlot& slot : r.Slots) {
      if (slot.StationNumber != t.StationNumber) continue;
      // The slot's own station type decides whether the angle may be skipped, and A needs no
      // angle. Otherwise the line's tool angle must be among the record's angles.
      if (letter != "A" && !Auto(slot.StationType) && !HasAngle(r, t.ToolAngle)) continue;
      found = true;
      c.SizeIndex = static_cast<int>(c.Sizes.size()) - 1;
      c.FoundInUse = ctx.InUseTool(n, letter, c.Found);
      // As in the punch preselection, a tool in use at a different angle is not the line's present
      // tool, so the search continues.
      if (letter != "A" && c.FoundInUse && c.Found.ToolAngle != t.ToolAngle) found = c.FoundInUse = false;
      break;
    }
  }
  c.SizesShown = true;
  if (!found) return c;
  c.Chosen = true;
  const ToolRecord& r = lib.At(IndexOfData(c.Sizes, c.SizeIndex));
  c.Stations = StationChoices(ctx, r, c.FoundInUse, c.Found);
  for (std::size_t k = 0; k < c.Stations.size(); ++k)
    if (c.Stations[k].StationNumber == t.StationNumber) c.StationIndex = static_cast<int>(k);
  c.StationsShown = true;
  if (letter != "A") {
    if (Auto(t.StationType)) {
      c.Angle = AngleShown::Combo;
    } else {
      c.Angle = AngleShown::List;
      c.Angles = AngleChoices(ctx, r, c.FoundInUse, c.Found, [&](float a) { return LineAngleAccepted(letter, d, a); });
      for (std::size_t k = 0; k < c.Angles.size(); ++k)
        if (c.Angles[k] == t.ToolAngle) c.AngleIndex = static_cast<int>(k);
      // If the tool's angle is not in the list, the angle passed in stays in force, and the size
      // along the line is then judged by that one.
      if (c.AngleIndex >= 0) c.EffectiveAngle = c.Angles[static_cast<std::size_t>(c.AngleIndex)];
    }
  }
  c.ToolSizes = r.Sizes;
  c.SizesKnown = true;
  const double a = c.EffectiveAngle;
  if (letter == "A") c.AlongSizeIndex = 1;
  else if (letter == "B" || letter == "C") c.AlongSizeIndex = d.Any(a) ? 1 : 0;
  else c.AlongSizeIndex = d.Along(a) ? 1 : d.Across(a) ? 2 : 0;
  c.AlongKnown = true;
  return c;
}

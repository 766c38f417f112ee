/*
 * Reads and writes the small per-machine files of lead defaults and stamps the result on an
 * entity's pierce tool and lead blocks. Reading checks both lead lines before anything is stored,
 * so the target gets either a whole set from the file or a whole set from the material. Applying
 * always goes through that read, which is what keeps the kinds within the value arrays.
 */
#include "workfiles/LeadDefaults.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/SettingsText.h"
#include "core/Settings.h"
#include "platform/Files.h"

// The functions below do not touch this shared state; they fill or write the LeadDefaults handed
// to them.
LeadState Leads;

namespace {

// The pierce line counts only with a tooled circular pierce tool on a
// punching machine.
bool PierceToolUsable() {
  const core::ToolingBlock& tool = Material.DefaultPierceTool;
  return tool.Letter == "A" && Machine.PunchMachine != 0 && tool.Tooled != 0;
}

// A number of the file: the whole item, finite and within what a record's
// float field holds.
bool ParseNumber(const std::string& item, double& value) {
  // Needed because strtod stops at once on an empty text, which the end test below would take for
  // a whole number read.
  if (item.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an older error would otherwise
  // reject a good number.
  errno = 0;
  value = std::strtod(item.c_str(), &end);
  return end == item.c_str() + item.size() && errno == 0 && std::isfinite(value) &&
         std::fabs(value) <= std::numeric_limits<float>::max();
}

// A lead kind: a whole number from -3 to 3, kept without its sign. The
// checked conversion keeps a huge value or NaN from an undefined cast.
bool ParseKind(const std::string& item, std::int16_t& kind) {
  double v = 0;
  long long k = 0;
  if (!ParseNumber(item, v) || !CheckedWholeNumber(v, -3, 3, k)) return false;
  kind = static_cast<std::int16_t>(std::llabs(k));
  return true;
}

struct LeadLine {
  double length = 0, radius = 0;
  std::int16_t kind = 0;
};

// Stops at the first item that is missing or does not parse, so `line` may be partly filled on
// false and must not be used then.
bool ReadLeadLine(platform::TextReader& in, LeadLine& line) {
  std::string a, b, c;
  return in.ReadItem(a) && in.ReadItem(b) && in.ReadItem(c) && ParseNumber(a, line.length) &&
         ParseNumber(b, line.radius) && ParseKind(c, line.kind);
}

// The one radius goes in both arc places: "5,2.5,1" becomes kind 1 with values 0, 5, 2.5, 2.5.
void Store(LeadDefaults& target, const LeadLine& in, const LeadLine& out, std::int16_t pierce) {
  target.InKind = in.kind;
  target.InValues = {0.0f, static_cast<float>(in.length), static_cast<float>(in.radius),
                     static_cast<float>(in.radius)};
  target.OutKind = out.kind;
  target.OutValues = {0.0f, static_cast<float>(out.length), static_cast<float>(out.radius),
                      static_cast<float>(out.radius)};
  target.PierceFlag = pierce;
}

}  // namespace

std::string LeadDefaultsPath(std::int16_t kind) {
  if (Machine.MachineFilePrefix.empty()) return "";
  switch (kind) {
    case kProfileLeads: return Machine.MachineFilePrefix + "pld";
    case kShapeLeads: return Machine.MachineFilePrefix + "sld";
    case kLeadFormLeads: return Machine.MachineFilePrefix + "qld";
    default: return "";
  }
}

void ReadLeadDefaults(LeadDefaults& target, std::int16_t kind) {
  const std::string path = LeadDefaultsPath(kind);
  platform::TextReader in;
  if (!path.empty() && platform::FileExists(path) && in.Open(path)) {
    LeadLine leadIn, leadOut;
    if (ReadLeadLine(in, leadIn) && ReadLeadLine(in, leadOut)) {
      // The third line is looked at only while the pierce tool is usable; otherwise the flag is 0
      // whatever the file holds. Any non-zero number becomes -1. A file without that line yields
      // "******" here, which is no number and leaves 0.
      std::int16_t pierce = 0;
      std::string item;
      double flag = 0;
      if (PierceToolUsable() && in.ReadItem(item) && ParseNumber(item, flag) && flag != 0) pierce = -1;
      Store(target, leadIn, leadOut, pierce);
      return;
    }
    // A file that cannot be read as written counts as missing.
  }
  // A material lead-in of 6 and lead-out of 4 give a line lead-in of 6 with radius 3, and a
  // lead-out of kind 0 that still remembers length 4 and radius 3.
  const double leadIn = Material.DefaultLeadIn, leadOut = Material.DefaultLeadOut;
  // The lead-out radius entry is half the lead-in length, as the lead-in's.
  Store(target, LeadLine{leadIn, leadIn / 2, 1}, LeadLine{leadOut, leadIn / 2, 0},
        PierceToolUsable() ? -1 : 0);
}

bool WriteLeadDefaults(const LeadDefaults& source, std::int16_t kind) {
  const std::string path = LeadDefaultsPath(kind);
  if (path.empty()) return false;
  // Only places 1 and 2 are written, since reading fills place 3 from the radius again. Values
  // stay in millimetres even when the dialogs show inches.
  auto line = [](const std::array<float, 4>& values, std::int16_t leadKind) {
    return core::FormatValue(values[1], -1) + "," + core::FormatValue(values[2], -1) + "," +
           core::IntegerToText(std::abs(leadKind));
  };
  std::vector<std::string> lines{line(source.InValues, source.InKind), line(source.OutValues, source.OutKind)};
  if (Machine.PunchMachine != 0) lines.push_back(core::IntegerToText(source.PierceFlag));
  lines.push_back("******");
  return platform::WriteLines(path, lines);
}

void ApplyLeadDefaults(core::ToolingBlock& pierce, core::LeadBlock& leadIn, core::LeadBlock& leadOut,
                       std::int16_t kind) {
  LeadDefaults d;
  ReadLeadDefaults(d, kind);
  core::CopyToolingBlock(Material.DefaultPierceTool, pierce);
  leadIn.Kind = d.InKind;
  // The kind just read is 0 to 3, so it is a valid index; kind 0 picks the first place, which is
  // 0, and gives a lead of no length.
  leadIn.Length = d.InValues[static_cast<std::size_t>(d.InKind)];
  leadIn.Angle = 0;
  const core::ToolingBlock& tool = Material.DefaultPierceTool;
  // PierceFlag is already 0 on a machine that does not punch, so that is not tested again here.
  // The tool itself is copied above whatever the flag.
  leadIn.Flag = tool.Letter == "A" && tool.Tooled != 0 && d.PierceFlag != 0 ? -1 : 0;
  leadOut.Kind = d.OutKind;
  leadOut.Length = d.OutValues[static_cast<std::size_t>(d.OutKind)];
  leadOut.Angle = 0;
  leadOut.Flag = 0;
}

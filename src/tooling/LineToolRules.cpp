#include "tooling/LineToolRules.h"

#include <filesystem>
#include <system_error>

#include <cmath>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"
#include "tooling/ToolingFiles.h"
#include "workfiles/SessionState.h"
#include "core/ProgramState.h"

namespace {

struct LineToolRecord {
  std::int16_t Turret = 0;
  double Length = 0;
  double Angle = 0;
  std::int16_t Side = 0;
  core::ToolingBlock Tool;  // without Tooled and SettingsNumber
};

// A text item in quotes, a quote inside it doubled, so that a tool name
// holding quotes or commas reads back as it was written.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The items of one line of Lines.tol: separated by commas; a quoted item
// ends at a quote that is not doubled, and a doubled quote inside it is one
// quote; an unquoted item loses its trailing blanks.
std::vector<std::string> ItemsOf(const std::string& line) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const auto blank = [&line](std::size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == '\t'); };
  for (;;) {
    while (blank(p)) ++p;
    std::string item;
    if (p < line.size() && line[p] == '"') {
      ++p;
      while (p < line.size()) {
        if (line[p] == '"') {
          if (p + 1 < line.size() && line[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += line[p++];
      }
      while (p < line.size() && line[p] != ',') ++p;
    } else {
      while (p < line.size() && line[p] != ',') item += line[p++];
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    items.push_back(item);
    if (p >= line.size()) break;
    ++p;  // the comma
  }
  return items;
}

// The direction a learned line is filed under: rounded to a tenth of a
// degree, then folded into 0 to below 180, the same for learning and
// looking up. The fold's subtraction is rounded away again, so that the
// direction is written to the tenth it is filed under.
double LearnedDirection(double angle) {
  return core::RoundTo(core::NormaliseAngle180(core::RoundTo(angle, 1)), 1);
}

// Filed directions less than a degree apart.
bool NearDirection(double a, double b) { return std::abs(static_cast<float>(a) - static_cast<float>(b)) < 1.0f; }
std::string Number(double v) { return core::FormatValue(v, -1); }

std::string LineOf(const LineToolRecord& r) {
  const core::ToolingBlock& t = r.Tool;
  std::string line = core::IntegerToText(r.Turret) + "," + Number(r.Length) + "," + Number(r.Angle) + "," +
                     core::IntegerToText(r.Side) + "," + Quoted(t.Letter.Trimmed()) + "," +
                     Quoted(t.Description.Trimmed());
  for (float s : t.Sizes) line += "," + core::FormatValue(s, -1);
  return line + "," + core::IntegerToText(t.StationNumber) + "," + core::IntegerToText(t.StationType) + "," +
         core::FormatValue(t.ToolAngle, -1) + "," + core::FormatValue(t.IndexAngle, -1);
}

// The records of a Lines.tol, one a line, up to its end line; a line that
// cannot give 14 items ends the records as well.
std::vector<LineToolRecord> ReadRecords(const std::string& path) {
  std::vector<LineToolRecord> records;
  platform::TextReader reader;
  if (!reader.Open(path)) return records;
  std::string line;
  while (reader.ReadLine(line)) {
    std::vector<std::string> all = ItemsOf(line);
    const std::string first = core::Trim(all.front());
    if (first.empty() || first == "******") break;
    if (all.size() < 14) break;
    const std::vector<std::string> items(all.begin() + 1, all.begin() + 14);
    LineToolRecord r;
    r.Turret = CutToInt16(LeadingNumber(first));
    r.Length = LeadingNumber(items[0]);
    r.Angle = LeadingNumber(items[1]);
    r.Side = CutToInt16(LeadingNumber(items[2]));
    r.Tool.Letter = core::Trim(items[3]);
    r.Tool.Description = core::Trim(items[4]);
    for (int k = 1; k <= 4; ++k) r.Tool.Sizes[k] = static_cast<float>(LeadingNumber(items[static_cast<std::size_t>(k + 4)]));
    r.Tool.StationNumber = CutToInt16(LeadingNumber(items[9]));
    r.Tool.StationType = CutToInt16(LeadingNumber(items[10]));
    r.Tool.ToolAngle = static_cast<float>(LeadingNumber(items[11]));
    r.Tool.IndexAngle = static_cast<float>(LeadingNumber(items[12]));
    records.push_back(r);
  }
  return records;
}

// The records of the file as last read, kept while the file keeps its
// modification time and size: a batch of lines asks for them once a line.
struct RecordCache {
  std::string Path;
  std::filesystem::file_time_type Time{};
  long long Size = -1;
  std::vector<LineToolRecord> Records;
};

RecordCache& Cache() {
  static RecordCache cache;
  return cache;
}

const StateRegistration kCache("learned line tooling cache", kStateLayerSubsystems, [] { Cache() = RecordCache{}; });

const std::vector<LineToolRecord>& CachedRecords(const std::string& path) {
  RecordCache& cache = Cache();
  std::error_code ec;
  const std::string resolved = platform::ResolvePath(path);
  const auto time = std::filesystem::last_write_time(resolved, ec);
  const long long size = platform::FileSize(path);
  if (ec || cache.Path != resolved || cache.Time != time || cache.Size != size) {
    cache.Records = ReadRecords(path);
    cache.Path = ec ? std::string() : resolved;  // unknown time: read again next time
    cache.Time = time;
    cache.Size = size;
  }
  return cache.Records;
}

// The length class of a line: its length rounded to a whole number, at
// single precision, and the window of a twentieth around it.
struct LengthKey {
  float L = 0, Min = 0, Max = 0;
};
LengthKey KeyOf(const core::EntityRecord& e) {
  LengthKey k;
  k.L = static_cast<float>(core::RoundHalfEven(std::abs(e.Params[1])));
  k.Min = k.L - k.L / 20;
  k.Max = k.L + k.L / 20;
  return k;
}

bool Qualifies(const core::EntityRecord& e) {
  const bool line = e.Type == core::TypeLineProfile || e.Type == core::TypeAutoCutLine1 || e.Type == core::TypeAutoCutLine2;
  return e.Tool.Tooled != 0 && line && std::abs(e.Params[1]) >= 5.0f;
}

}  // namespace

std::string LineToolFolder() {
  if (Machine.ProfileLibraryDir.empty()) return "";
  std::string library = Material.ToolLibraryName;
  if (library.empty()) library = "Full Library";
  const std::string folder = Machine.ProfileLibraryDir + library + "\\";
  if (!platform::FolderExists(folder)) platform::MakeFolder(folder);
  return folder;
}

void RememberLineTool(const core::EntityRecord& entity) {
  if (Machine.PunchMachine == 0) return;
  const std::string folder = LineToolFolder();
  if (folder.empty() || entity.Tool.Tooled == 0 || !Qualifies(entity)) return;
  WriteLineTool(folder + "Lines.", entity);
}

void WriteLineTool(const std::string& prefix, const core::EntityRecord& entity) {
  const std::string tol = prefix + "tol";
  platform::DeleteFile(prefix + "tmp");
  if (!platform::FileExists(tol) && !platform::WriteLines(tol, {"******"})) return;
  static const char* kLetters = "ABCDEF";
  const std::string letter = entity.Tool.Letter.Str();
  if (!Qualifies(entity) || letter == " " || std::string(kLetters).find(letter) == std::string::npos) return;

  const LengthKey key = KeyOf(entity);
  const double a = LearnedDirection(entity.Params[10]);
  const auto side = static_cast<std::int16_t>(std::abs(entity.CompSide));
  LineToolRecord made{Drawing.ActiveTurret.Number, key.L, a, side, entity.Tool};
  made.Tool.Description = entity.Tool.Description.Trimmed();

  std::vector<std::string> lines;
  bool replaced = false;
  for (const LineToolRecord& r : ReadRecords(tol)) {
    const bool same = r.Turret == Drawing.ActiveTurret.Number &&
                      NearDirection(r.Angle, a) &&
                      r.Length > key.Min && r.Length < key.Max && r.Side == side;
    lines.push_back(LineOf(same ? made : r));
    replaced = replaced || same;
  }
  if (!replaced) lines.push_back(LineOf(made));
  lines.push_back("******");
  // The new list takes the old one's place only once it is written whole.
  if (!platform::WriteLines(tol, lines)) return;
  Cache() = RecordCache{};
}

bool ChooseLineTool(const core::EntityRecord& entity, core::ToolingBlock& tool) {
  const std::string folder = LineToolFolder();
  const std::string tol = folder + "Lines.tol";
  if (folder.empty() || !platform::FileExists(tol)) return false;
  const LengthKey key = KeyOf(entity);
  const double a = LearnedDirection(entity.Params[10]);
  const auto side = static_cast<std::int16_t>(std::abs(entity.CompSide));
  const std::vector<LineToolRecord>& records = CachedRecords(tol);
  auto fits = [&](const LineToolRecord& r) {
    return NearDirection(r.Angle, a) && r.Length >= key.Min &&
           r.Length <= key.Max && r.Side == side;
  };
  const LineToolRecord* taken = nullptr;
  if (Drawing.ActiveTurret.Number > 0)
    for (const LineToolRecord& r : records)
      if (fits(r) && r.Turret == Drawing.ActiveTurret.Number) {
        taken = &r;
        break;
      }
  if (taken == nullptr)
    for (const LineToolRecord& r : records)
      if (fits(r)) {
        taken = &r;
        break;
      }
  if (taken == nullptr) return false;
  tool = taken->Tool;
  tool.Tooled = 0;
  tool.SettingsNumber = 0;
  return true;
}

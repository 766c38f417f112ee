/*
 * Turns the session index and the base state into short line texts and back, and reads and writes
 * the files that hold them. Formatting builds the lines in a fixed order and seals them with a
 * count, a checksum and the count again. Parsing goes the other way: it splits the text, checks
 * that seal, then takes each field by its line position, so the two directions must change
 * together. Fields are gathered in a local struct that replaces the caller's only once the whole
 * text has passed.
 */
#include "workfiles/SessionIndex.h"

#include <cstdio>
#include <fstream>

#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/FileNames.h"

namespace workfiles {

namespace {

// Parsing compares the first line with these titles in full, so altering either one makes texts
// already on the disk be refused.
constexpr const char* kIndexTitle = "Strovane session index 1";
constexpr const char* kStateTitle = "Strovane base state 1";

// Padded to 16 digits, so 255 gives "00000000000000ff". ClosesWhole compares the checksum as text,
// which makes the padding and the lower case part of the format.
std::string Hex(std::uint64_t value) {
  char digits[20];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

// An empty list leaves the title alone, and {3, 5} under "undo" gives "undo 3 5"; TitledNumbers
// reads both forms back.
std::string Numbers(const char* title, const std::vector<std::uint64_t>& numbers) {
  std::string line = title;
  for (std::uint64_t n : numbers) line += " " + std::to_string(n);
  return line;
}

// The closing lines of both texts: the count, the checksum of every line
// before it and the count again, written last.
std::string Closed(std::string body, unsigned long count) {
  body += "count " + std::to_string(count) + "\n";
  // The checksum is taken over the body as it stands here, so it covers the first count line but
  // neither itself nor the last one.
  body += "check " + Hex(Fnv1a64(body.data(), body.size())) + "\n";
  body += "count " + std::to_string(count) + "\n";
  return body;
}

// The lines of a text each ended by "\n"; false when the last is not
// ended (a text cut short).
bool SplitLines(const std::string& text, std::vector<std::string>& lines) {
  // An empty text succeeds with no lines, which is why callers test the number of lines before
  // looking at the first.
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return true;
}

// Words of a line split at single blanks.
std::vector<std::string> Words(const std::string& line) {
  // Two blanks in a row, or one at the end, yield an empty word. ParseSessionNumber refuses that,
  // so a number line has just one accepted spelling.
  std::vector<std::string> words;
  std::size_t from = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', from);
    words.push_back(line.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
    if (blank == std::string::npos) return words;
    from = blank + 1;
  }
}

// "<title> <number>" exactly.
bool TitledNumber(const std::string& line, const char* title, std::uint64_t& value) {
  const std::vector<std::string> words = Words(line);
  return words.size() == 2 && words[0] == title && ParseSessionNumber(words[1], value);
}

bool TitledNumbers(const std::string& line, const char* title, std::vector<std::uint64_t>& values) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || words[0] != title) return false;
  // A refusal further on leaves this list partly filled; the callers pass fields of a struct they
  // then drop.
  values.clear();
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::uint64_t n = 0;
    if (!ParseSessionNumber(words[i], n)) return false;
    values.push_back(n);
  }
  return true;
}

// "<title> <text>" with the text a plain name of the folder.
bool TitledName(const std::string& line, const char* title, std::string& name) {
  const std::string lead = std::string(title) + " ";
  if (line.compare(0, lead.size(), lead) != 0) return false;
  name = line.substr(lead.size());
  // BaseStem joins this name to a folder, so a name that is itself a path or a step to another
  // folder is refused.
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// "<title> <text>" with the text as EscapeLineText writes it.
bool TitledText(const std::string& line, const char* title, std::string& text) {
  const std::string lead = std::string(title) + " ";
  // An empty text still has the blank after its title: an untitled drawing is the line "job " and
  // reads back as "".
  return line.compare(0, lead.size(), lead) == 0 && UnescapeLineText(line.substr(lead.size()), text);
}

// Checks the closing lines of a text split into `lines`: the checksum of
// every line before the checksum line and the count written twice.
bool ClosesWhole(const std::string& text, const std::vector<std::string>& lines, unsigned long& count) {
  const std::size_t n = lines.size();
  // With at least four lines the title stays apart from the three closing ones, and the indexes
  // below stay in range.
  if (n < 4 || lines[n - 1] != lines[n - 3]) return false;
  std::uint64_t value = 0;
  if (!TitledNumber(lines[n - 3], "count", value)) return false;
  // The checked part ends with the first count line.
  const std::size_t checked = text.size() - lines[n - 1].size() - 1 - lines[n - 2].size() - 1;
  if (lines[n - 2] != "check " + Hex(Fnv1a64(text.data(), checked))) return false;
  count = static_cast<unsigned long>(value);
  return true;
}

bool ReadText(const std::string& path, std::string& text) { return platform::ReadFileBytes(path, text); }

}  // namespace

std::string SessionIndexPath(const std::string& prefix) { return prefix + "Index.txt"; }

std::string BaseStatePath(const std::string& prefix) { return FolderOf(prefix) + "\\RestoreState.txt"; }

std::string BaseFileName(std::uint64_t session) { return "Restore-" + std::to_string(session) + ".drw"; }

std::string BaseStem(const std::string& prefix, const std::string& baseFileName) {
  std::string stem = baseFileName;
  // "Restore-3.drw" becomes "Restore-3". The ending is matched in lower case only, and any other
  // name is kept whole.
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".drw") == 0) stem.resize(stem.size() - 4);
  return FolderOf(prefix) + "\\" + stem;
}

std::string FormatSessionIndex(const SessionIndex& index) {
  std::string body = std::string(kIndexTitle) + "\n";
  body += "session " + std::to_string(index.Session) + "\n";
  body += "base " + index.Base + "\n";
  body += "began " + std::to_string(index.Began) + "\n";
  // The struct itself is not filled in, so an index formatted with an empty Boot reads back with
  // this run's id and compares unequal to it.
  body += "boot " + (index.Boot.empty() ? CurrentBoot() : index.Boot) + "\n";
  body += "current " + std::to_string(index.Current) + " floor " + std::to_string(index.Floor) + " next " +
          std::to_string(index.Next) + "\n";
  body += Numbers("undo", index.Undo) + "\n";
  body += Numbers("redo", index.Redo) + "\n";
  body += "job " + EscapeLineText(index.Named.Name) + "\n";
  body += "path " + EscapeLineText(index.Named.Path) + "\n";
  body += "folder " + EscapeLineText(index.Named.Folder) + "\n";
  return Closed(std::move(body), index.Count);
}

bool ParseSessionIndex(const std::string& text, SessionIndex& index) {
  std::vector<std::string> lines;
  if (!SplitLines(text, lines) || lines.empty() || lines[0] != kIndexTitle) return false;
  // An index an earlier build wrote has no "began" line: its base began at
  // state 0, as that build took it, so a kill before an upgrade keeps its
  // last changes.
  if (lines.size() == 13 && lines[3].compare(0, 5, "boot ") == 0) lines.insert(lines.begin() + 3, "began 0");
  // Eleven lines of content and three closing ones. A "began" line put in above does not upset the
  // checksum, which is taken from the text itself and uses only the sizes of the last two lines.
  if (lines.size() != 14) return false;
  SessionIndex read;
  if (!ClosesWhole(text, lines, read.Count) || !TitledNumber(lines[1], "session", read.Session) ||
      !TitledName(lines[2], "base", read.Base) || !TitledNumber(lines[3], "began", read.Began) ||
      lines[4].compare(0, 5, "boot ") != 0 ||
      !TitledNumbers(lines[6], "undo", read.Undo) || !TitledNumbers(lines[7], "redo", read.Redo) ||
      !TitledText(lines[8], "job", read.Named.Name) || !TitledText(lines[9], "path", read.Named.Path) ||
      !TitledText(lines[10], "folder", read.Named.Folder))
    return false;
  read.Boot = lines[4].substr(5);
  // A line such as "current 4 floor 2 next 5" splits into six words, names at the even places and
  // numbers at the odd ones.
  const std::vector<std::string> states = Words(lines[5]);
  if (states.size() != 6 || states[0] != "current" || states[2] != "floor" || states[4] != "next" ||
      !ParseSessionNumber(states[1], read.Current) || !ParseSessionNumber(states[3], read.Floor) ||
      !ParseSessionNumber(states[5], read.Next))
    return false;
  // Every number a change has taken lies below the next one.
  if (read.Current >= read.Next || read.Floor >= read.Next || read.Began >= read.Next) return false;
  // State 0 is the drawing before any change, so it may be current or floor but never stands on a
  // stack. With next 5, the stacks may hold 1 to 4.
  for (const auto* stack : {&read.Undo, &read.Redo})
    for (std::uint64_t n : *stack)
      if (n == 0 || n >= read.Next) return false;
  index = std::move(read);
  return true;
}

std::string FormatBaseState(const BaseState& state) {
  std::string body = std::string(kStateTitle) + "\n";
  body += "session " + std::to_string(state.Session) + "\n";
  body += "base " + state.Base + "\n";
  body += "at " + std::to_string(state.At) + "\n";
  // The line is left out unless a move is under way, so the number of lines alone tells
  // ParseBaseState which form it has. Coming after "at", it leaves the earlier positions the same
  // in both.
  if (state.Moving) body += "moving " + std::to_string(state.MovingTo) + "\n";
  return Closed(std::move(body), state.Count);
}

bool ParseBaseState(const std::string& text, BaseState& state) {
  std::vector<std::string> lines;
  if (!SplitLines(text, lines) || (lines.size() != 7 && lines.size() != 8) || lines[0] != kStateTitle) return false;
  BaseState read;
  read.Moving = lines.size() == 8;
  if (!ClosesWhole(text, lines, read.Count) || !TitledNumber(lines[1], "session", read.Session) ||
      !TitledName(lines[2], "base", read.Base) || !TitledNumber(lines[3], "at", read.At) ||
      (read.Moving && !TitledNumber(lines[4], "moving", read.MovingTo)))
    return false;
  state = std::move(read);
  return true;
}

bool WriteSessionIndex(const std::string& path, const SessionIndex& index) {
  return platform::ReplaceOwnFile(path, FormatSessionIndex(index));
}

bool ReadSessionIndex(const std::string& path, SessionIndex& index) {
  std::string text;
  return ReadText(path, text) && ParseSessionIndex(text, index);
}

bool WriteBaseStateDurably(const std::string& path, const BaseState& state) {
  return platform::ReplaceOwnFile(path, FormatBaseState(state), platform::OwnSync::Kept);
}

BaseStateRead ReadBaseState(const std::string& path, BaseState& state) {
  // Tested first so that a file which exists but cannot be read counts as Refused and not as
  // Missing.
  if (!platform::FileExists(path)) return BaseStateRead::Missing;
  std::string text;
  return ReadText(path, text) && ParseBaseState(text, state) ? BaseStateRead::Read : BaseStateRead::Refused;
}

std::string EscapeLineText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // The percent sign must be escaped too, or a name that really contains "%0A" would come back
    // with a line break. "50%" is written as "50%25".
    if (c == '%') escaped += "%25";
    else if (c == '\r') escaped += "%0D";
    else if (c == '\n') escaped += "%0A";
    else escaped += c;
  }
  return escaped;
}

bool UnescapeLineText(const std::string& text, std::string& plain) {
  std::string read;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') return false;
    if (text[at] != '%') {
      read += text[at];
      continue;
    }
    // A "%" at the very end gives an empty code here and is refused, as are lower-case codes such
    // as "%0d".
    const std::string code = text.substr(at + 1, 2);
    if (code == "25") read += '%';
    else if (code == "0D") read += '\r';
    else if (code == "0A") read += '\n';
    else return false;
    // Skips the two code characters; the loop's own step passes the "%".
    at += 2;
  }
  plain = std::move(read);
  return true;
}

bool ParseSessionNumber(const std::string& text, std::uint64_t& value) {
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so the sum below
  // cannot overflow. Longer numbers are refused even where they would fit.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "407" builds up as 4, 40, 407. A bad character later on returns false with the digits so far
    // left in value.
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

std::string CurrentBoot() {
  // Where this file cannot be opened the id stays empty and "unknown" is returned, so the boot
  // line still has a word.
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id.empty() ? "unknown" : id;
}

}  // namespace workfiles

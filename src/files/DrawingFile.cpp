#include "files/DrawingFile.h"

#include <algorithm>
#include <utility>

#include "core/Bytes.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "files/RecordBlocks.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"

namespace {

constexpr std::size_t kBlockRecords = 1024;
// Where an entity record keeps its mark flag (an int16).
constexpr int kMarkFlagOffset = 100;

}  // namespace

// A file that is no drawing (no whole header, a first record that is no
// header, a length that is no whole number of records) is refused. Of a
// drawing, the records up to its header's count are read, or up to the end
// of the file when that comes first; records beyond the count are not read.
bool ReadDrawingFile(const std::string& path, DrawingData& drawing) {
  constexpr long long kSize = core::kEntityRecordSize;
  const long long bytes = platform::FileSize(path);
  if (bytes < kSize || bytes % kSize != 0) return false;
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.OpenForReading(path, core::kEntityRecordSize)) return false;
  const long inFile = static_cast<long>(bytes / kSize);
  RecordBlocks records(file, inFile);
  core::EntityRecord header;
  if (!records.Read(1, header)) return false;
  if (header.Type != core::TypeHeader) return false;
  const long count = std::max(1L, std::min<long>(inFile, header.RecordCount));
  std::vector<core::EntityRecord> entities;
  entities.reserve(static_cast<std::size_t>(count - 1));
  core::EntityRecord record;
  for (long n = 2; n <= count; ++n) {
    if (!records.Read(n, record)) return false;
    entities.push_back(record);
  }
  drawing.Header = header;
  drawing.Entities = std::move(entities);
  return true;
}

bool ReadDrawingHeader(const std::string& path, core::EntityRecord& header, long& count) {
  constexpr long long kSize = core::kEntityRecordSize;
  const long long bytes = platform::FileSize(path);
  if (bytes < kSize || bytes % kSize != 0) return false;
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.OpenForReading(path, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> first;
  if (!file.GetRange(1, 1, first) || core::GetInt16LE(first.data()) != core::TypeHeader) return false;
  core::ReadEntity(first.data(), header);
  count = std::max(1L, std::min<long>(static_cast<long>(bytes / kSize), header.RecordCount));
  return true;
}

bool WriteDrawingBytes(const std::string& path, const std::vector<std::uint8_t>& records) {
  // A new file under the name as written: never a file of another case.
  platform::RecordFile file;
  if (!platform::MakeOwnFile(path) || !file.Open(path, core::kEntityRecordSize)) return false;
  bool ok = file.PutRange(1, records);
  file.Flush();
  file.Close();
  return ok && platform::FileSize(path) == static_cast<long long>(records.size());
}

bool WriteDrawingFile(const std::string& path, const core::EntityRecord& header,
                      const std::vector<core::EntityRecord>& entities) {
  DrawingFileWriter writer;
  if (!writer.Open(path)) return false;
  for (const core::EntityRecord& e : entities) writer.Add(e);
  return writer.Finish(header);
}

bool DrawingFileWriter::Open(const std::string& path) {
  path_ = path;
  next_ = 2;
  added_ = 0;
  block_.clear();
  ok_ = platform::MakeOwnFile(path) && file_.Open(path, core::kEntityRecordSize);
  block_.reserve(kBlockRecords * core::kEntityRecordSize);
  return ok_;
}

void DrawingFileWriter::Add(const core::EntityRecord& entity) {
  const std::size_t at = block_.size();
  block_.resize(at + core::kEntityRecordSize, 0);
  core::WriteEntity(entity, block_.data() + at);
  ++added_;
  if (block_.size() >= kBlockRecords * core::kEntityRecordSize) HandOver();
}

void DrawingFileWriter::AddUnmarked(const std::uint8_t* bytes) {
  const std::size_t at = block_.size();
  block_.insert(block_.end(), bytes, bytes + core::kEntityRecordSize);
  core::PutInt16LE(block_.data() + at + kMarkFlagOffset, 0);
  ++added_;
  if (block_.size() >= kBlockRecords * core::kEntityRecordSize) HandOver();
}

void DrawingFileWriter::HandOver() {
  if (block_.empty()) return;
  ok_ = ok_ && file_.PutRange(next_, block_);
  next_ += static_cast<long>(block_.size() / core::kEntityRecordSize);
  block_.clear();
}

bool DrawingFileWriter::Finish(const core::EntityRecord& header) {
  HandOver();
  std::vector<std::uint8_t> first(core::kEntityRecordSize, 0);
  core::WriteEntity(header, first.data());
  ok_ = ok_ && file_.PutRange(1, first);
  file_.Flush();
  file_.Close();
  const long long size = static_cast<long long>(added_ + 1) * core::kEntityRecordSize;
  return ok_ && platform::FileSize(path_) == size;
}

bool IsKeptEntityType(std::int16_t type) {
  switch (type) {
    case core::TypeBendLine: case core::TypeMove: case core::TypeLineProfile: case core::TypeArcProfile:
    case core::TypeCircle: case core::TypeSingleD: case core::TypeDoubleD: case core::TypeObround:
    case core::TypeRadRect: case core::TypeRectangle: case core::TypeUndefinedShape: case core::TypeCustomShape:
    case core::TypePunch: case core::TypeLinePattern: case core::TypeGridPattern: case core::TypeArcPattern:
    case core::TypeDwell: case core::TypePartChute: case core::TypeProgramStop: case core::TypeReposition:
    case core::TypeFlipRotate: case core::TypeMultiPart: case core::TypeMultiPartCopy:
    case core::TypeAutoCutLine1: case core::TypeAutoCutLine2:
      return true;
    default:
      return false;
  }
}

bool IsDrawingExtension(const std::string& extension) {
  static const char* const kExtensions[] = {"drw", "seq", "inf", "txt", "nrp", "prt", "rpt", "bmp", "mdf"};
  for (const char* known : kExtensions)
    if (SameName(extension, known)) return true;
  return workfiles::BendNumberOfExtension(extension) > 0;
}

namespace {

// A journal line: "R " and the name of a file that replaces its namesake
// from "<name>.tmp", or "D " and the name of a file that goes; the names
// are those of files in the journal's folder. The last line, "E " and the
// number of lines before it, tells a whole journal.
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kEndLine = "E ";
// A custom shape stages its files under a name of its own,
// "<name>.shape.tmp", and its journal renames them in with "S " lines:
// its level folder is a stored tooling folder too, whose journal stages
// the same list as "Tooling.lkp.tmp", so neither takes, carries out nor
// clears the other's. A custom shape's journal of "R " lines (an earlier
// build's) still renames from "<name>.tmp".
constexpr const char* kShapeTemporarySuffix = ".shape.tmp";

// The suffix of the name a file is staged under for a journal's line.
const char* StagedSuffix(char action) { return action == 'S' ? kShapeTemporarySuffix : kTemporarySuffix; }

std::string FolderPart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string NamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The journal's stem: its name up to its extension.
std::string JournalStem(const std::string& journal) {
  const std::string name = NamePart(journal);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The name a journal gives a file: its name in the journal's folder, or,
// in a custom shape's journal, the level folder and its name there
// ("Full Library\\0.drw").
std::string JournalName(const std::string& journal, JournalForm form, const std::string& path) {
  const std::string folder = FolderPart(journal);
  std::string rest = path.substr(std::min(folder.size(), path.size()));
  const bool inside = !folder.empty() && path.compare(0, folder.size(), folder) == 0;
  const std::size_t cut = rest.find_first_of("\\/");
  if (inside && cut == std::string::npos) return rest;
  if (inside && form == JournalForm::CustomShape && cut > 0 && rest.find_first_of("\\/", cut + 1) == std::string::npos) {
    rest[cut] = '\\';
    return rest;
  }
  // A file elsewhere keeps its whole path, which the finish refuses: such a
  // set is never carried out from the journal.
  return path;
}

// A journal name split at its last separator: the folder below the
// journal's ("" for the journal's own) and the file's name.
std::pair<std::string, std::string> SplitJournalName(const std::string& name) {
  const std::size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos) return {std::string(), name};
  return {name.substr(0, cut), name.substr(cut + 1)};
}

// True when `name` is the journal's stem as it stands, a dot and a drawing
// extension as a save writes it.
bool IsJobFileName(const std::string& journal, const std::string& name) {
  const std::string stem = JournalStem(journal);
  if (stem.empty() || name.size() <= stem.size() + 1 || name[stem.size()] != '.') return false;
  if (name.compare(0, stem.size(), stem) != 0) return false;
  // In the case a save writes it: its fixed extensions in small letters
  // (a name of another case is a user's file where case tells); a bend
  // file's as the work file's companion has it.
  const std::string extension = name.substr(stem.size() + 1);
  if (extension.find_first_of(".\\/") != std::string::npos || !IsDrawingExtension(extension)) return false;
  return workfiles::BendNumberOfExtension(extension) > 0 ||
         extension.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

struct JournalEntry {
  char Action;  // 'R', 'S', 'D', 'P' or 'L'
  std::string Name;  // of a file of the journal's folder, as it stands
  std::string Aside;  // a put-back's: where the file lies; a linked drawing's: the run part of its staged name
};

// True for the extension of a file a save drops when the work has none of
// it: a bend file, the preview, the profile export.
bool IsDroppedExtension(const std::string& extension) {
  return SameName(extension, "bmp") || SameName(extension, "mdf") || workfiles::BendNumberOfExtension(extension) > 0;
}

// The number of a stored tooling's file name ("12.drw" gives "12" for
// "drw"), as it stands; empty when the name is not one.
std::string StoredToolingNumber(const std::string& name, const char* extension) {
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 5 || name.substr(dot + 1) != extension) return {};
  for (std::size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return {};
  return name.substr(0, dot);
}

// True when `name` is a file a stored tooling's journal may list: a
// tooling's drawing or picture, or the folder's list.
bool IsStoredToolingFileName(const std::string& name) {
  return name == "Tooling.lkp" || !StoredToolingNumber(name, "drw").empty() ||
         !StoredToolingNumber(name, "bmp").empty();
}

// The entries of a stored tooling's journal (see JournalForm); false when
// it is not of that form.
bool ReadStoredToolingJournal(const std::string&, const std::vector<std::string>& lines, std::vector<JournalEntry>& entries) {
  std::string drawing, picture;
  int lists = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || line.compare(0, 2, "R ") != 0) return false;
    const std::string name = line.substr(2);
    const std::string asDrawing = StoredToolingNumber(name, "drw"), asPicture = StoredToolingNumber(name, "bmp");
    if (name == "Tooling.lkp") {
      ++lists;
    } else if (!asDrawing.empty() && drawing.empty()) {
      drawing = asDrawing;
    } else if (!asPicture.empty() && picture.empty()) {
      picture = asPicture;
    } else {
      return false;
    }
    entries.push_back({'R', name, {}});
  }
  return lists == 1 && !drawing.empty() && drawing == picture && entries.size() == 3;
}

// True when `name` is a file of the journal's tool library that its journal
// may rename in: "<library>.lkp", or "<library>.<number>" (a special
// tool's outline), as Save as Tool writes them.
bool IsToolLibraryFileName(const std::string& journal, const std::string& name, bool& outline) {
  const std::string stem = JournalStem(journal);
  if (stem.empty() || name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 ||
      name[stem.size()] != '.')
    return false;
  const std::string extension = name.substr(stem.size() + 1);
  outline = extension.size() <= 5 && std::all_of(extension.begin(), extension.end(), [](char c) { return c >= '0' && c <= '9'; });
  return outline || extension == "lkp";
}

// The entries of a tool library's journal (see JournalForm); false when it
// is not of that form.
bool ReadToolLibraryJournal(const std::string& journal, const std::vector<std::string>& lines,
                            std::vector<JournalEntry>& entries) {
  int outlines = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    bool outline = false;
    if (line.size() < 3 || line.compare(0, 2, "R ") != 0 || !IsToolLibraryFileName(journal, line.substr(2), outline))
      return false;
    if (std::any_of(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.Name == line.substr(2); }))
      return false;
    outlines += outline ? 1 : 0;
    entries.push_back({'R', line.substr(2), {}});
  }
  return outlines == 1;
}

// A take-over journal's line for a file moved aside: "P", where it lies,
// where it stood.
std::string PutBackLine(const std::string& aside, const std::string& name) { return "P " + aside + " " + name; }

// True when `name` is one of the work file's own: its stem's name (the
// journal's folder being the work file's), a dot and anything after it.
bool IsWorkFileName(const std::string& name) {
  const std::string stem = workfiles::NameOf(Work.DrawMainStem);
  return !Work.DrawMainStem.empty() && !stem.empty() && name.size() > stem.size() + 1 &&
         name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
         name.find_first_of("\\/") == std::string::npos;
}

// The entries of a take-over's journal (see JournalForm); false when it is
// not of that form.
bool ReadTakeOverJournal(const std::string&, const std::vector<std::string>& lines, std::vector<JournalEntry>& entries) {
  const std::string drawing = workfiles::NameOf(Work.DrawMainStem) + ".drw";
  int drawings = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t cut = line.find(' ', 2);
    if (line.size() < 5 || line.compare(0, 2, "P ") != 0 || cut == std::string::npos) return false;
    const std::string aside = line.substr(2, cut - 2), name = line.substr(cut + 1);
    if (!platform::IsSetAsideName(aside) || !IsWorkFileName(name)) return false;
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const JournalEntry& e) { return e.Aside == aside || SameName(e.Name, name); }))
      return false;
    drawings += name == drawing ? 1 : 0;
    entries.push_back({'P', name, aside});
  }
  return drawings == 1;
}

bool RealFolderThere(const std::string& folder, const std::string& name);

// The entries of a custom shape's journal (see JournalForm);
// false when it is not of that form, or when the level it names stands
// there as anything but a folder of its own (a symbolic link to another).
bool ReadCustomShapeJournal(const std::string& journal, const std::vector<std::string>& lines,
                            std::vector<JournalEntry>& entries) {
  const std::string folder = FolderPart(journal);
  std::string level;
  bool levelDrawing = false;
  char renames = 0;  // 'R' or 'S': one journal renames in one way
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || (line[0] != 'R' && line[0] != 'S' && line[0] != 'D') || line[1] != ' ') return false;
    if (line[0] != 'D') {
      if (renames != 0 && renames != line[0]) return false;
      renames = line[0];
    }
    const std::string name = line.substr(2);
    const auto [below, leaf] = SplitJournalName(name);
    if (below.empty()) {
      if (name != "0.drw" && name != "0.bmp") return false;
    } else {
      // One level folder of the shape's, the same on every line.
      if (!core::IsSinglePathComponent(below) || below.find_first_of("\\/") != std::string::npos) return false;
      if (!level.empty() && below != level) return false;
      level = below;
      if (leaf != "0.drw" && leaf != "Tooling.lkp") return false;
      levelDrawing = levelDrawing || leaf == "0.drw";
    }
    if (std::any_of(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.Name == name; })) return false;
    entries.push_back({line[0], name, {}});
  }
  // The level is a folder of the shape's own, or not there at all: its
  // files are never reached through a link to another folder.
  if (!levelDrawing) return false;
  return RealFolderThere(folder, level) || (!platform::FileExists(folder + level) && !platform::FolderExists(folder + level));
}

// The entries of a drawing's journal (see FinishFileReplacement); false
// when it is not of that form.
bool ReadDrawingJournal(const std::string& journal, const std::vector<std::string>& lines,
                        std::vector<JournalEntry>& entries) {
  const std::string drawing = JournalStem(journal) + ".drw";
  int drawingsRenamed = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || (line[0] != 'R' && line[0] != 'D' && line[0] != 'L') || line[1] != ' ') return false;
    const std::string name = line[0] == 'L' ? drawing : line.substr(2);
    // "L <run part>": the drawing, a symbolic link, replaced where it leads
    // from the name beside that file of that run part.
    if (line[0] == 'L' && platform::NameBeside(drawing, line.substr(2)).empty()) return false;
    if (!IsJobFileName(journal, name)) return false;
    if (line[0] == 'D' && !IsDroppedExtension(name.substr(JournalStem(journal).size() + 1))) return false;
    if (std::any_of(entries.begin(), entries.end(), [&](const JournalEntry& e) { return SameName(e.Name, name); }))
      return false;
    drawingsRenamed += (line[0] == 'R' || line[0] == 'L') && name == drawing ? 1 : 0;
    entries.push_back({line[0], name, line[0] == 'L' ? line.substr(2) : std::string()});
  }
  return drawingsRenamed == 1;
}

// True when the folder holds a file under this name as it stands (not
// another of its case).
bool ExactlyThere(const std::string& folder, const std::string& name) {
  for (const std::string& listed : platform::ListFiles(folder, name))
    if (listed == name) return true;
  return false;
}

// The same for a sub-folder: a folder itself, under this name as it
// stands, never a symbolic link to one (whose files lie elsewhere).
bool RealFolderThere(const std::string& folder, const std::string& name) {
  const std::vector<std::string> folders = platform::ListFolders(folder);
  return std::find(folders.begin(), folders.end(), name) != folders.end() && platform::RealFolderExists(folder + name);
}

// The folder a journal's entry lies in (the journal's folder, or one below
// it), ending in a separator.
std::string EntryFolder(const std::string& folder, const std::string& below) {
  return below.empty() ? folder : folder + below + "\\";
}

// The names a standing journal's lines of one action give ("R", "S"), in
// the journal's own writing (a level's with "\\").
std::vector<std::string> NamesOf(const std::vector<std::string>& lines, char action) {
  std::vector<std::string> names;
  for (const std::string& line : lines)
    if (line.size() > 2 && line[0] == action && line[1] == ' ') {
      names.push_back(line.substr(2));
      std::replace(names.back().begin(), names.back().end(), '/', '\\');
    }
  return names;
}

// The clear-ups of the staged files a standing journal (`lines`, empty
// when none stands) does not rename in, one a form: each deletes only
// names of exactly the form its commit stages, as they stand.

// True when a take-over journal stands in the folder `host` (a host path
// ending in "/"): the files it names lie there under aside names.
bool TakeOverStandsIn(const std::string& host) {
  return platform::FileExists(host + workfiles::NameOf(workfiles::TakeOverJournalPath()));
}

// A drawing's: "<stem>.<drawing extension>.tmp", and a journal left half
// written by a kill while it was written. Where the drawing is a symbolic
// link, the files staged for it beside the file it leads to by runs no
// longer going, but for the one a standing journal names, and what such
// runs left under aside names in that file's folder (a whole old drawing
// whose removal a kill cut short), which no drawing's journal names.
void ClearDrawingStaged(const std::string& journal, const std::vector<std::string>& lines) {
  const std::string folder = FolderPart(journal);
  const platform::LinkedFile linked = platform::FollowLink(folder + JournalStem(journal) + ".drw");
  if (linked.Is == platform::LinkedFile::Kind::File) {
    const std::vector<std::string> run = NamesOf(lines, 'L');
    platform::RemoveLeftNamesBeside(linked.Host, run.empty() ? std::string() : run.front());
    if (!TakeOverStandsIn(FolderPart(linked.Host))) platform::RemoveLeftAsideFiles(FolderPart(linked.Host));
  }
  const std::vector<std::string> kept = NamesOf(lines, 'R');
  for (const std::string& name : platform::ListFiles(folder, JournalStem(journal) + ".*")) {
    if (SameName(name, NamePart(journal) + ".~new")) {
      platform::DeleteOwnFile(folder + name);
      continue;
    }
    const std::size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
    if (name.size() <= suffix || !SameName(name.substr(name.size() - suffix), kTemporarySuffix)) continue;
    const std::string staged = name.substr(0, name.size() - suffix);
    if (!IsJobFileName(journal, staged)) continue;
    if (std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return SameName(k, staged); })) continue;
    platform::DeleteOwnFile(folder + name);
  }
}

// A stored tooling folder's: "<number>.drw.tmp", "<number>.bmp.tmp",
// "Tooling.lkp.tmp".
void ClearStoredToolingStaged(const std::string& journal, const std::vector<std::string>& lines) {
  const std::string folder = FolderPart(journal);
  const std::vector<std::string> kept = NamesOf(lines, 'R');
  for (const std::string& name : platform::ListFiles(folder, std::string("*") + kTemporarySuffix)) {
    const std::size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
    if (name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) continue;
    const std::string staged = name.substr(0, name.size() - suffix);
    if (!IsStoredToolingFileName(staged) || std::find(kept.begin(), kept.end(), staged) != kept.end()) continue;
    platform::DeleteOwnFile(folder + name);
  }
}

// A custom shape's: "0.drw" and "0.bmp" in its folder, "0.drw" and
// "Tooling.lkp" in each level folder (a real folder), under its own staged
// names and under those of an earlier build. A level folder's
// "Tooling.lkp.tmp" may be a stored tooling's as well: it goes only while
// the folder holds no stored tooling journal and its lock is free, held
// meanwhile, as the folder's next store would clear it.
void ClearCustomShapeStaged(const std::string& journal, const std::vector<std::string>& lines) {
  const std::string folder = FolderPart(journal);
  const std::vector<std::string> kept = NamesOf(lines, 'R'), keptOwn = NamesOf(lines, 'S');
  const auto clear = [&](const std::string& below, const char* leaf, const std::vector<std::string>& names,
                         const char* suffix) {
    const std::string name = below.empty() ? std::string(leaf) : below + "\\" + leaf;
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    const std::string at = EntryFolder(folder, below);
    if (ExactlyThere(at, std::string(leaf) + suffix)) platform::DeleteOwnFile(at + leaf + suffix);
  };
  for (const char* leaf : {"0.drw", "0.bmp"}) {
    clear("", leaf, keptOwn, kShapeTemporarySuffix);
    clear("", leaf, kept, kTemporarySuffix);
  }
  for (const std::string& level : platform::ListFolders(folder)) {
    if (!RealFolderThere(folder, level)) continue;
    clear(level, "0.drw", keptOwn, kShapeTemporarySuffix);
    clear(level, "Tooling.lkp", keptOwn, kShapeTemporarySuffix);
    clear(level, "0.drw", kept, kTemporarySuffix);
    const std::string at = EntryFolder(folder, level);
    if (!ExactlyThere(at, std::string("Tooling.lkp") + kTemporarySuffix)) continue;
    const std::string toolings = StoredToolingJournal(at);
    platform::FileLock lock;
    if (!platform::FileExists(toolings) && lock.TryTake(JournalLockPath(toolings)))
      clear(level, "Tooling.lkp", kept, kTemporarySuffix);
  }
}

// A tool library's: "<library>.<number>.tmp" and "<library>.lkp.tmp".
void ClearToolLibraryStaged(const std::string& journal, const std::vector<std::string>& lines) {
  const std::string folder = FolderPart(journal);
  const std::vector<std::string> kept = NamesOf(lines, 'R');
  const std::size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
  for (const std::string& name : platform::ListFiles(folder, JournalStem(journal) + ".*" + kTemporarySuffix)) {
    bool outline = false;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) continue;
    const std::string staged = name.substr(0, name.size() - suffix);
    if (!IsToolLibraryFileName(journal, staged, outline) || std::find(kept.begin(), kept.end(), staged) != kept.end())
      continue;
    platform::DeleteOwnFile(folder + name);
  }
}

// A take-over stages nothing: its files lie aside under names the journal
// gives.
void ClearNothingStaged(const std::string&, const std::vector<std::string>&) {}

// One table a form: what its journal's lines may hold (its reader), the
// action that renames a staged file in, the suffix a file is staged under,
// and the clear-up of its staged files. The engine (FileReplacement,
// CarryOutJournal) is the same for every form.
struct JournalTable {
  bool (*Read)(const std::string& journal, const std::vector<std::string>& lines, std::vector<JournalEntry>& entries);
  char Renames;
  const char* Staged;
  void (*ClearStaged)(const std::string& journal, const std::vector<std::string>& lines);
};

const JournalTable& TableOf(JournalForm form) {
  static const JournalTable kTables[] = {
      {ReadDrawingJournal, 'R', kTemporarySuffix, ClearDrawingStaged},               // Drawing
      {ReadStoredToolingJournal, 'R', kTemporarySuffix, ClearStoredToolingStaged},   // StoredTooling
      {ReadCustomShapeJournal, 'S', kShapeTemporarySuffix, ClearCustomShapeStaged},  // CustomShape
      {ReadTakeOverJournal, 'P', "", ClearNothingStaged},                            // TakeOver
      {ReadToolLibraryJournal, 'R', kTemporarySuffix, ClearToolLibraryStaged},       // ToolLibrary
  };
  return kTables[static_cast<int>(form)];
}

// The entries of a journal; false when it is not whole (its end line
// counts its lines) or not of its form's table.
bool ReadJournal(const std::string& journal, JournalForm form, std::vector<JournalEntry>& entries) {
  const std::vector<std::string> lines = platform::ReadLines(journal);
  if (lines.empty() || lines.back() != kEndLine + core::IntegerToText(static_cast<std::int32_t>(lines.size() - 1)))
    return false;
  return TableOf(form).Read(journal, lines, entries);
}

// Deletes the staged files of the journal's form that the journal, if it
// still stands, does not rename into place.
void DeleteUnjournalledStagedFiles(const std::string& journal, JournalForm form) {
  const std::vector<std::string> lines =
      ExactlyThere(FolderPart(journal), NamePart(journal)) ? platform::ReadLines(journal) : std::vector<std::string>();
  TableOf(form).ClearStaged(journal, lines);
}

// True when both files are there with the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  const long long size = platform::FileSize(a);
  if (size < 0 || platform::FileSize(b) != size) return false;
  std::vector<std::uint8_t> x, y;
  platform::DirectFile fa, fb;
  return fa.OpenForReading(platform::ResolvePath(a)) && fb.OpenForReading(platform::ResolvePath(b)) && fa.ReadAll(x) &&
         fb.ReadAll(y) && x == y;
}

// Writes a journal by the durable write under its name as written. A
// file whose name differs from it in case alone (a user's, where case
// tells) would be taken by the write: then no journal is written.
bool WriteJournalLines(const std::string& journal, const std::vector<std::string>& lines) {
  const std::string folder = FolderPart(journal), name = NamePart(journal);
  if (!ExactlyThere(folder, name) && !platform::ListFiles(folder, name).empty()) return false;
  return platform::WriteLines(journal, lines);
}

JournalOutcome CarryOutJournal(const std::string& journal, JournalForm form) {
  if (!ExactlyThere(FolderPart(journal), NamePart(journal))) return JournalOutcome::None;
  std::vector<JournalEntry> entries;
  if (!ReadJournal(journal, form, entries)) return JournalOutcome::Refused;
  bool ok = true;
  // Each file is taken by its name as it stands, never by a name of
  // another case: that is another job's file where case tells.
  const std::string folder = FolderPart(journal);
  std::vector<std::string> folders{folder};
  // A take-over's files are put back the last moved first; a file no
  // longer aside (never moved, or moved back) is where it stood.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->Action == 'P' && platform::FileExists(folder + it->Aside))
      ok = platform::RenameFile(folder + it->Aside, folder + it->Name) && ok;
  for (const JournalEntry& entry : entries) {
    if (entry.Action == 'P') continue;
    if (entry.Action == 'L') {
      // The file the drawing's link leads to now, replaced by the one
      // staged beside it while that is still there.
      const platform::LinkedFile linked = platform::FollowLink(folder + entry.Name);
      const std::string staged = linked.Host.empty() ? std::string() : platform::NameBeside(linked.Host, entry.Aside);
      if (staged.empty() || !platform::FileExists(staged)) continue;
      ok = platform::RenameFile(staged, linked.Host) && ok;
      if (std::find(folders.begin(), folders.end(), FolderPart(linked.Host)) == folders.end())
        folders.push_back(FolderPart(linked.Host));
      continue;
    }
    const auto [below, name] = SplitJournalName(entry.Name);
    if (!below.empty() && !RealFolderThere(folder, below)) continue;
    const std::string at = EntryFolder(folder, below);
    if (std::find(folders.begin(), folders.end(), at) == folders.end()) folders.push_back(at);
    if (entry.Action == 'R' || entry.Action == 'S') {
      const std::string temporary = name + StagedSuffix(entry.Action);
      if (ExactlyThere(at, temporary) && (ExactlyThere(at, name) || platform::ListFiles(at, name).empty()))
        ok = platform::RenameListedFile(at, temporary, name) && ok;
    } else if (ExactlyThere(at, name)) {
      ok = platform::DeleteOwnFile(at + name) && ok;
    }
  }
  // The renames stand on the disk before the journal that would make them
  // again goes.
  for (const std::string& at : folders) ok = ok && platform::SyncFolder(at);
  return ok && platform::DeleteOwnFile(journal) ? JournalOutcome::Finished : JournalOutcome::Unfinished;
}

// Carries out a journal whose lock this process holds, then clears the
// files staged for its stem that it does not name. Once no journal stands
// there, the files a killed run left in the folder under aside names (a
// file replaced or removed, whose removal the kill cut short: a whole old
// drawing, say) go too; while one stands they may be what it names.
JournalOutcome FinishOwnJournal(const std::string& journal, JournalForm form) {
  const JournalOutcome outcome = CarryOutJournal(journal, form);
  DeleteUnjournalledStagedFiles(journal, form);
  if (outcome == JournalOutcome::None || outcome == JournalOutcome::Finished)
    platform::RemoveLeftAsideFiles(FolderPart(journal));
  return outcome;
}

}  // namespace

FileReplacement::FileReplacement(std::string journal, JournalForm form) : journal_(std::move(journal)), form_(form) {
  // Held until the set is carried out or abandoned: a second copy of the
  // program neither finishes nor clears what this one stages.
  if (!lock_.TryTake(JournalLockPath(journal_))) {
    earlier_ = lock_.NotAFile() ? JournalOutcome::LockNotAFile : JournalOutcome::Locked;
    return;
  }
  earlier_ = FinishOwnJournal(journal_, form_);
}

JournalOutcome FileReplacement::FinishStandingJournal() {
  if (journal_.empty()) return JournalOutcome::None;
  if (!lock_.Held()) return lock_.NotAFile() ? JournalOutcome::LockNotAFile : JournalOutcome::Locked;
  return FinishOwnJournal(journal_, form_);
}

FileReplacement::~FileReplacement() { Abandon(); }

std::string FileReplacement::Stage(const std::string& finalPath) {
  if (form_ == JournalForm::Drawing && finalPath == FolderPart(journal_) + JournalStem(journal_) + ".drw" &&
      platform::IsSymbolicLink(finalPath)) {
    // The drawing is a link: the file it leads to is replaced where it
    // lies, from a name beside it, first of the set. A link that leads to
    // no plain file is no drawing to replace: nothing is staged, and the
    // commit fails.
    const platform::LinkedFile linked = platform::FollowLink(finalPath);
    if (linked.Is != platform::LinkedFile::Kind::File) {
      broken_ = true;
      return std::string();
    }
    Staged staged;
    staged.Final = linked.Host;
    staged.Temp = platform::NewNameBeside(linked.Host, staged.Run);
    staged_.insert(staged_.begin(), staged);
    platform::MakeOwnFile(staged.Temp);
    return staged.Temp;
  }
  staged_.push_back({finalPath + TableOf(form_).Staged, finalPath, {}});
  platform::MakeOwnFile(staged_.back().Temp);
  return staged_.back().Temp;
}

bool FileReplacement::StageCopy(const std::string& source, const std::string& finalPath) {
  // A companion that holds the source's bytes already is left as it is:
  // neither written again nor renamed, nor removed by the commit.
  if (SameBytes(source, finalPath)) {
    kept_.push_back(finalPath);
    return true;
  }
  return platform::CopyFileTo(source, Stage(finalPath));
}

void FileReplacement::Remove(const std::string& finalPath) { removed_.push_back(finalPath); }

namespace {

// Waits until the folders of the files put in place hold their names on
// the disk.
bool SyncFoldersOf(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  bool ok = true;
  for (const std::string& path : paths) {
    const std::string folder = FolderPart(platform::ResolvePath(path));
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    ok = platform::SyncFolderOf(path) && ok;
  }
  return ok;
}

}  // namespace

bool FileReplacement::SyncStaged() {
  for (const Staged& s : staged_)
    if (!platform::SyncFile(s.Temp)) return false;
  return true;
}

bool FileReplacement::SyncStagedFoldersBesideJournal() {
  const std::string own = FolderPart(platform::ResolvePath(journal_));
  std::vector<std::string> others;
  for (const Staged& s : staged_) {
    const std::string folder = FolderPart(platform::ResolvePath(s.Temp));
    if (folder != own && std::find(others.begin(), others.end(), folder) == others.end()) others.push_back(folder);
  }
  bool ok = true;
  for (const std::string& folder : others) ok = platform::SyncFolder(folder) && ok;
  return ok;
}

std::vector<std::string> FileReplacement::FinalPaths(const std::vector<std::string>& removals) const {
  std::vector<std::string> paths = removals;
  for (const Staged& s : staged_) paths.push_back(s.Final);
  return paths;
}

bool FileReplacement::Commit() {
  if (!lock_.Held() || broken_) {
    Abandon();
    return false;
  }
  std::vector<std::string> removals;
  for (const std::string& path : removed_) {
    const bool replaced = std::any_of(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.Final == path; });
    const bool kept = std::find(kept_.begin(), kept_.end(), path) != kept_.end();
    if (!replaced && !kept) removals.push_back(path);
  }
  bool ok = true;
  // Every staged file's bytes are on the disk before the journal names it
  // or a rename puts it in place: a power cut after either finds it whole.
  // So are the names staged in another folder than the journal's (a custom
  // shape's level folder, the folder a linked drawing leads to): the
  // journal's writing syncs its own folder alone.
  if (!SyncStaged() || !SyncStagedFoldersBesideJournal()) {
    Abandon();
    return false;
  }
  {
    std::vector<std::string> lines;
    for (const Staged& s : staged_)
      lines.push_back(s.Run.empty() ? std::string(1, TableOf(form_).Renames) + " " + JournalName(journal_, form_, s.Final)
                                    : "L " + s.Run);
    for (const std::string& path : removals) lines.push_back("D " + JournalName(journal_, form_, path));
    lines.push_back(kEndLine + core::IntegerToText(static_cast<std::int32_t>(lines.size())));
    // The journal stands whole under its name or not at all (it is written
    // to a scratch file renamed into place): the commit point of the set.
    if (!WriteJournalLines(journal_, lines)) {
      Abandon();
      return false;
    }
  }
  // A replaced file's room (for a drawing, much of the commit's time) is
  // given back after the renames.
  for (const Staged& s : staged_) {
    const bool renamed = platform::RenameFile(s.Temp, s.Final);
    // The file a linked drawing leads to, renamed first, could not be
    // replaced: nothing of the set is in place yet, and the journal is
    // taken back (its removal on the disk before the staged files go), so
    // the save changes nothing. A journal that cannot go stands, and the
    // set is carried out from it.
    if (!renamed && !s.Run.empty() && &s == &staged_.front() && platform::DeleteOwnFile(journal_)) {
      (void)platform::SyncFolderOf(journal_);
      Abandon();
      return false;
    }
    ok = renamed && ok;
  }
  for (const std::string& path : removals) ok = platform::DeleteOwnFile(path) && ok;
  // The renames stand on the disk before the journal goes (and before the
  // save says it is done). A journal whose renames failed, or whose folder
  // could not be synced, stays, so the next replacement or load finishes
  // them.
  ok = SyncFoldersOf(FinalPaths(removals)) && ok;
  if (ok) platform::DeleteOwnFile(journal_);
  staged_.clear();
  removed_.clear();
  kept_.clear();
  return ok;
}

JournalOutcome FinishFileReplacement(const std::string& journal, JournalForm form) {
  if (journal.empty()) return JournalOutcome::None;
  platform::FileLock lock;
  if (!lock.TryTake(JournalLockPath(journal))) return lock.NotAFile() ? JournalOutcome::LockNotAFile : JournalOutcome::Locked;
  return FinishOwnJournal(journal, form);
}

void FinishJobFolderJournals(const std::string& folder, const std::string& own) {
  constexpr const char* kJournalExtension = ".commit";
  const std::size_t extension = std::char_traits<char>::length(kJournalExtension);
  for (const std::string& name : platform::ListFiles(folder, std::string("*") + kJournalExtension)) {
    if (name.size() <= extension || name.compare(name.size() - extension, extension, kJournalExtension) != 0) continue;
    const std::string stem = name.substr(0, name.size() - extension);
    if (!core::IsFileNameText(stem) || stem == own) continue;
    (void)FinishFileReplacement(DrawingSaveJournal(folder + stem));
  }
}

std::string JournalLockPath(const std::string& journal) { return journal + ".lock"; }

std::string RefusedJournalMessage(const std::string& journal) {
  return "Unfinished Save Ignored !\n\n\"" + NamePart(journal) +
         "\" lists files that are not this drawing's own, or is not whole: no file was removed or replaced "
         "by it, and it was left where it is.";
}

std::string LockNotAFileMessage(const std::string& journal) {
  return "Drawing Files Not Locked !\n\n\"" + NamePart(JournalLockPath(journal)) +
         "\" is not a file this program made (a link, a folder ...): nothing was read through it, "
         "and no file of it was removed or replaced.";
}

std::string EarlierJournalMessage(JournalOutcome outcome, const std::string& journal) {
  if (outcome == JournalOutcome::Refused) return RefusedJournalMessage(journal);
  if (outcome == JournalOutcome::LockNotAFile) return LockNotAFileMessage(journal);
  return std::string();
}

std::string DrawingSaveJournal(const std::string& jobPath) { return jobPath + ".commit"; }

std::string StoredToolingJournal(const std::string& folder) { return folder + "Tooling.commit"; }

std::string CustomShapeJournal(const std::string& folder) { return folder + "Shape.commit"; }

std::string ToolLibraryJournal(const std::string& prefix) { return prefix + "commit"; }

bool FileReplacement::WriteAsideJournal(const std::vector<std::string>& names) {
  // An earlier journal that stands (refused, or not carried out) is never
  // written over: its files would be lost.
  if (form_ != JournalForm::TakeOver || !lock_.Held() || earlier_ == JournalOutcome::Refused ||
      earlier_ == JournalOutcome::Unfinished || platform::FileExists(journal_))
    return false;
  const std::string host = FolderPart(platform::ResolvePath(journal_));
  std::vector<std::string> lines;
  aside_.clear();
  for (const std::string& name : names) {
    aside_.push_back({NamePart(platform::NewAsideName(host + name)), name, {}});
    lines.push_back(PutBackLine(aside_.back().Temp, name));
  }
  lines.push_back(kEndLine + core::IntegerToText(static_cast<std::int32_t>(lines.size())));
  // The journal stands on the disk before the first file goes aside: a
  // kill or a power cut from here on finds where each file lies.
  std::vector<JournalEntry> check;
  if (!ReadTakeOverJournal(journal_, lines, check) || !WriteJournalLines(journal_, lines)) {
    aside_.clear();
    return false;
  }
  movedAside_ = true;
  return true;
}

bool FileReplacement::MoveAside() {
  if (!movedAside_) return false;
  const std::string folder = FolderPart(journal_);
  for (std::size_t k = 0; k < aside_.size(); ++k) {
    if (platform::RenameFile(folder + aside_[k].Final, folder + aside_[k].Temp)) continue;
    aside_.resize(k);
    PutBack();
    return false;
  }
  return true;
}

bool FileReplacement::MoveAside(const std::vector<std::string>& names) { return WriteAsideJournal(names) && MoveAside(); }

std::string FileReplacement::AsideOf(const std::string& name) const {
  for (const Staged& s : aside_)
    if (s.Final == name && platform::FileExists(FolderPart(journal_) + s.Temp)) return FolderPart(journal_) + s.Temp;
  return std::string();
}

bool FileReplacement::PutBack() {
  const std::string folder = FolderPart(journal_);
  const bool anyAside = std::any_of(aside_.begin(), aside_.end(),
                                    [&folder](const Staged& s) { return platform::FileExists(folder + s.Temp); });
  aside_.clear();
  // Nothing was moved where this replacement wrote no journal; one that
  // stood before it is not this take-over's to carry out.
  if (!std::exchange(movedAside_, false)) return true;
  // A journal written ahead whose files never went aside only goes.
  if (!anyAside) return lock_.Held() && platform::DeleteOwnFile(journal_);
  return lock_.Held() && CarryOutJournal(journal_, form_) == JournalOutcome::Finished;
}

bool FileReplacement::DropAside(const std::string& keep, const std::string& keepAt) {
  if (!std::exchange(movedAside_, false)) return true;
  // The journal goes first: put back after this, a file aside would take a
  // place the new drawing holds. What is aside stays under aside names,
  // which the start's sweep removes should a kill come before they go.
  bool ok = platform::DeleteOwnFile(journal_);
  for (const Staged& s : aside_) {
    const std::string aside = FolderPart(journal_) + s.Temp;
    if (!platform::FileExists(aside)) continue;
    if (!keep.empty() && s.Final == keep && platform::RenameFile(aside, keepAt)) continue;
    ok = platform::DeleteOwnFile(aside) && ok;
  }
  aside_.clear();
  return ok;
}

void FileReplacement::Abandon() {
  for (const Staged& s : staged_) platform::DeleteOwnFile(s.Temp);
  staged_.clear();
  removed_.clear();
  kept_.clear();
  broken_ = false;
}

bool IsProgramsOwnFile(const std::string& path) {
  const std::string host = platform::ResolvePath(path);
  const platform::LinkedFile linked = platform::FollowLink(host);
  const std::string file = linked.Is == platform::LinkedFile::Kind::NotALink ? host : linked.Host;
  if (file.empty()) return false;
  const auto same = [](const platform::FileIdentity& a, const platform::FileIdentity& b) {
    return a.Size >= 0 && b.Size >= 0 && a.Device == b.Device && a.Inode == b.Inode;
  };
  const platform::FileIdentity folder = platform::IdentityOfPath(FolderPart(file));
  for (const std::string& own : {Config.ProgramDir, Config.ProgramDir + "Undo\\"})
    if (same(folder, platform::IdentityOfPath(platform::ResolvePath(own)))) return true;
  const platform::FileIdentity named = platform::IdentityOfPath(file);
  for (const std::string& stem : {Work.DrawMainStem, Work.DrawPartStem, Work.DrawIToolStem})
    if (!stem.empty() && same(named, platform::IdentityOfPath(platform::ResolvePath(stem + ".drw")))) return true;
  return false;
}

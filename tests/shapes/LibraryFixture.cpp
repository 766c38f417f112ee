/*
 * Builds a throwaway shape library on disk, points the program's global settings at it, and makes
 * the records and drawings the tests feed to it. SetUp makes the program and shape folders, then
 * hands the data folder to UseShapeLibraryUnder, which fills the shared Machine paths. Those paths
 * contain backslashes, so the helpers pass them through platform::ResolvePath before touching a
 * file. WriteDrawing, ReadDrawing and ReadHeader share one layout: record 1 is the header and the
 * shapes follow from record 2.
 */
#include "LibraryFixture.h"

#include <algorithm>

#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace fs = std::filesystem;

namespace shapestest {

void LibraryFixture::SetUp() {
  Config.ProgramDir = Under("prog/");
  fs::create_directories(Under("prog"));
  // Six shapes with two sides each make twelve folders, such as data/Shapes/M1/Circle/Inside.
  // Custom and Undefined have no sides and are made by UseShapeLibraryUnder.
  for (const char* shape : {"Circle", "Single-D", "Double-D", "Obround", "Rad-Rect", "Rectangle"})
    for (const char* side : {"Inside", "Outside"})
      fs::create_directories(Under(std::string("data/Shapes/M1/") + shape + "/" + side));
  Machine.PunchMachine = -1;
  UseShapeLibraryUnder(Under("data/"));
}

void UseShapeLibraryUnder(const std::string& root) {
  // The text is joined on directly, so root must end in a separator: "/tmp/t/data/" gives
  // "/tmp/t/data/Shapes\M1\".
  Machine.ShapeLibraryRoot = root + "Shapes\\M1\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  fs::create_directories(root + "Shapes/M1/Custom");
  fs::create_directories(root + "Shapes/M1/Undefined");
  Machine.Quadrant = 1;
  // Folders remembered under an earlier root must not count as seen under this one.
  ForgetShapeLibraryFolders();
  InstallShapeLibraryLinks();
}

void UseShapeSearchUnder(const std::string& root) {
  // ProgramDir must be set already and end in a separator, as SetUp leaves it.
  Work.DrawShapeFile = Config.ProgramDir + "DrawShape.drw";
  UseShapeLibraryUnder(root);
  Tolerances.ShapeTolerance = 0.1;
  Tolerances.AngleTolerance = 0.2;
  Tolerances.ChainTolerance = 0.1;
  Drawing.SheetX = 1000;
  Drawing.SheetY = 500;
  Drawing.JobName = "PANEL";
}

std::string LibraryFixture::Under(const std::string& relative) const {
  return folder.path().string() + "/" + relative;
}

std::string LibraryFixture::Root() const { return Machine.ShapeLibraryRoot; }

bool LibraryFixture::Exists(const std::string& path) const {
  return fs::exists(platform::ResolvePath(path));
}

std::string LibraryFixture::Read(const std::string& path) const {
  return testsupport::ReadWholeFile(platform::ResolvePath(path));
}

void LibraryFixture::Write(const std::string& path, const std::string& bytes) const {
  const fs::path p = platform::ResolvePath(path);
  // Parents are made as needed, so a test can place a file in a size or level folder that does not
  // exist yet.
  fs::create_directories(p.parent_path());
  testsupport::WriteTextFile(p, bytes);
}

std::vector<std::string> LibraryFixture::AllFiles() const {
  std::vector<std::string> files;
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  for (const auto& e : fs::recursive_directory_iterator(folder.path()))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder.path()).generic_string());
  // Directory iteration has no fixed order; sorting lets two listings be compared directly.
  std::sort(files.begin(), files.end());
  return files;
}

core::EntityRecord Shape(std::int16_t type, float p1, float p2, float p3, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[3] = p3;
  r.CompSide = side;
  return r;
}

core::ToolingBlock Tool(const char* letter, std::int16_t stationType, float s1, float s2, float s4) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.StationNumber = 7;
  t.StationType = stationType;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[4] = s4;
  return t;
}

// The index travels in StationNumber: with n = 3 the library's mode 4 names 3.drw.
core::ToolingBlock Associative(std::int16_t n) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "U";
  t.StationNumber = n;
  t.StationType = 100;
  return t;
}

core::EntityRecord LibraryHeader() {
  core::EntityRecord h;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.StatusCode = 1000;
  return h;
}

void WriteDrawing(const std::string& path, const std::vector<core::EntityRecord>& records, core::EntityRecord header) {
  const std::string host = platform::ResolvePath(path);
  fs::create_directories(fs::path(host).parent_path());
  // Starting without a file keeps a shorter drawing from inheriting the last records of a longer
  // one.
  platform::DeleteFile(host);
  platform::RecordFile file;
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(file.OpenOrCreate(host, core::kEntityRecordSize));
  // The header counts itself: two shapes give 3, and they stand at records 2 and 3.
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  workfiles::WriteRecord(file, 1, header);
  for (std::size_t i = 0; i < records.size(); ++i) workfiles::WriteRecord(file, static_cast<long>(i + 2), records[i]);
  file.Close();
}

std::vector<core::EntityRecord> ReadDrawing(const std::string& path) {
  std::vector<core::EntityRecord> records;
  platform::RecordFile file;
  // Checked before OpenOrCreate, which would otherwise make the missing file; the caller gets an
  // empty list.
  if (!platform::FileExists(path)) return records;
  if (!file.OpenOrCreate(platform::ResolvePath(path), core::kEntityRecordSize)) return records;
  const long count = workfiles::ReadRecord(file, 1).RecordCount;
  // Bounded by the header's count and by the records really in the file, whichever is smaller.
  for (long n = 2; n <= count && n <= file.Count(); ++n) records.push_back(workfiles::ReadRecord(file, n));
  file.Close();
  return records;
}

core::EntityRecord ReadHeader(const std::string& path) {
  platform::RecordFile file;
  core::EntityRecord h;
  if (!platform::FileExists(path)) return h;
  if (!file.OpenOrCreate(platform::ResolvePath(path), core::kEntityRecordSize)) return h;
  h = workfiles::ReadRecord(file, 1);
  file.Close();
  return h;
}

}  // namespace shapestest

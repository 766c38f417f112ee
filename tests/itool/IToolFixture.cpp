/*
 * Builds a throwaway shape library under the session's folder and points the machine settings at
 * it before each test. SetUp must finish before a test opens the window, and TearDown closes it
 * again. In between, tests build records with Shape, locate their folder with Folder, and compare
 * library contents through LibraryFiles.
 */
#include "IToolFixture.h"

#include <algorithm>

#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolingLinks.h"

namespace fs = std::filesystem;

namespace itooltest {

void IToolFixture::SetUp() {
  Machine.ShapeLibraryRoot = session.Dir() + "Shapes\\M1\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  // Makes twelve leaf folders, such as Shapes/M1/Circle/Inside; the Undefined folder is set above
  // but not created here.
  for (const char* shape : {"Circle", "Single-D", "Double-D", "Obround", "Rad-Rect", "Rectangle"})
    for (const char* side : {"Inside", "Outside"})
      fs::create_directories(session.Dir() + "Shapes/M1/" + shape + "/" + side);
  fs::create_directories(session.Dir() + "Shapes/M1/Custom");
  Machine.PunchMachine = -1;
  Machine.Quadrant = 1;
  ForgetShapeLibraryFolders();
  InstallShapeLibraryLinks();
  InstallIToolLinks();
}

// Runs before gtest destroys the fixture, so session and dialogs still exist while the window
// closes.
void IToolFixture::TearDown() { CloseITooling(); }

std::vector<std::pair<std::string, std::string>> IToolFixture::LibraryFiles() const {
  std::vector<std::pair<std::string, std::string>> files;
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  for (const auto& e : fs::recursive_directory_iterator(session.Dir() + "Shapes"))
    if (e.is_regular_file())
      files.emplace_back(e.path().generic_string(), testsupport::ReadWholeFile(e.path()));
  // Directory iteration order is unspecified; sorting by path lets two snapshots be compared with
  // ==. Empty folders never appear.
  std::sort(files.begin(), files.end());
  return files;
}

std::string IToolFixture::Folder(const core::EntityRecord& shape) const {
  return ShapeLibraryPath(shape, 1, Material.MaterialTitle, Material.ToolLibraryName);
}

bool IToolFixture::Exists(const std::string& path) const { return platform::FileExists(path); }

std::string IToolFixture::Read(const std::string& path) const {
  return testsupport::ReadWholeFile(platform::ResolvePath(path));
}

void IToolFixture::Write(const std::string& path, const std::string& bytes) const {
  testsupport::WriteTextFile(platform::ResolvePath(path), bytes);
}

core::EntityRecord Shape(std::int16_t type, float p1, float p2, float p3, float angle, std::int16_t side, float cx,
                         float cy) {
  core::EntityRecord r;
  // Clearing comes first, since it would wipe fields set earlier.
  core::ClearEntity(r);
  r.Type = type;
  r.Points[4] = {cx, cy};
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[3] = p3;
  r.Params[10] = angle;
  r.CompSide = side;
  // Runs last so that it sees every field: Shape(type, 5, 0, 0, 0, -1) arrives with Params[1] = 5
  // and Points[4] = (100, 50).
  core::UpdateEntity(r);
  return r;
}

}  // namespace itooltest

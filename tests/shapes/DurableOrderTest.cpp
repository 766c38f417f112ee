// The shape library's files a command writes (a folder's Tooling.lkp made,
// the tooling list, a library drawing and its copy, the folders of a shape
// and of its level made with their files) are on the disk before the
// command ends: each rename that puts one in place follows a sync of its
// bytes and is followed by a sync of its folder, and each folder made is
// followed by a sync of its parent.

#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "LibraryFixture.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"

using namespace shapestest;

namespace {

class DurableOrder : public LibraryFixture {};

TEST_F(DurableOrder, TheShapeLibrarysFilesAreOnTheDiskBeforeTheirCommandEnds) {
  ASSERT_TRUE(platform::MakeFolder(Under("Custom/Hook/Level")));
  const std::string list = Under("Custom/Hook/Level/Tooling.lkp");
  const std::string drawing = Under("Custom/Hook/0.drw");
  // A custom shape whose level folder is missing.
  WriteDrawing(Machine.CustomShapeDir + "Bracket\\0.drw", {Shape(core::TypeCircle, 10)});
  const struct Case {
    const char* name;
    std::function<bool()> command;
    const char* placed;
  } cases[] = {
      {"a folder's tooling list made", [&] { return EnsureToolingList(list); }, "Level/Tooling.lkp"},
      {"the tooling list written",
       [&] {
         ToolingEntry e;
         e.Description = "Hits";
         e.Index = 2;
         e.Date = "20240101.120000";
         return WriteToolingList(list, {e});
       },
       "Level/Tooling.lkp"},
      {"a library drawing written",
       [&] { return WriteLibraryDrawing(drawing, core::EntityRecord{}, {Shape(core::TypeCircle, 10)}); },
       "Hook/0.drw"},
      {"a library drawing copied", [&] { return CopyLibraryFile(drawing, Under("Custom/Hook/Level/0.drw")); },
       "Level/0.drw"},
      {"a library drawing's picture made", [&] { return MakeShapePreview(drawing); }, "Hook/0.bmp"},
      {"a shape's size and level folders made with the level's tooling list",
       [&] { return !ShapeLibraryPath(Shape(core::TypeCircle, 12.5f), 3, "", "Full Library").empty(); },
       "Full Library/Tooling.lkp"},
      {"a custom shape's missing level folder made by its repair",
       [&] { return ValidateCustomShapeFolder("Bracket", "Repaired", true); }, "Repaired/Tooling.lkp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectDurableSteps(testsupport::StepsOf([&] { return c.command(); }), {c.placed});
  }
}

}  // namespace

/*
 * Starts a real main window over a temporary installation for each test and takes it down
 * afterwards, and builds the records, the part file and the dialog input that tests feed to it.
 * SetUp resets the program state, fills the installation and installs its recorders before the
 * window starts from that folder. TearDown checks the control names, then destroys the window
 * before it resets the state the window worked on. The free functions need no fixture object, but
 * they use the same global program state.
 */
#include "CamFixture.h"

#include <filesystem>

#include "Session.h"
#include "workfiles/CanvasRecords.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "files/DrawingSave.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/InputLinks.h"
#include "canvas/Unbuilt.h"
#include "multipart/GroupBuild.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace camtest {

void CamFixture::SetUp() {
  ResetProgramState();
  // A question the test did not script fails the test at once and is
  // answered as Esc would, rather than opening whatever its default answer
  // leads to (a modal window nobody closes would hold the test forever).
  dialogs.unscripted = [](const platform::ScriptedDialogs::Message& m) {
    ADD_FAILURE() << "unscripted question \"" << m.text << "\" (style " << m.style << ")";
  };
  install.CopySample();
  install.MarkFullSystem();
  install.WriteConfig();
  // The recorders are in place before the window starts, so an entry point reached during the
  // start is recorded too.
  PendingEntryObserver = [this](const std::string& name) { pending.push_back(name); };
  EndProgram = [this] { ++ended; };
  // Emptied here so that the check in TearDown sees only names gathered during this test.
  UnresolvedControlNames().clear();
  // A failed start is fatal: googletest then skips the test body but still runs TearDown.
  ASSERT_TRUE(StartMainWindow(install.Prog()));
  ShowMainWindow();
}

void CamFixture::TearDown() {
  // Every name the lower layers gave the main window's links is one of its
  // menus, controls or overlays.
  EXPECT_TRUE(UnresolvedControlNames().empty())
      << "first unknown control name: " << (UnresolvedControlNames().empty() ? "" : UnresolvedControlNames()[0]);
  DestroyMainWindow();
  // The observer captured this fixture, which googletest destroys after TearDown, so it is
  // detached here.
  PendingEntryObserver = nullptr;
  ResetProgramState();
}

std::int32_t CamFixture::Add(const core::EntityRecord& record) { return testsupport::AddMainRecord(record); }

core::EntityRecord CamFixture::Record(std::int32_t n) const { return testsupport::MainRecord(n); }

void CamFixture::Put(std::int32_t n, const core::EntityRecord& record) { testsupport::PutMainRecord(n, record); }

std::string CamFixture::StrovaneFolder() const { return install.Jobs() + Machine.MachineFolder + "/Strovane/"; }

void CamFixture::SaveBracketPart() {
  std::filesystem::create_directories(StrovaneFolder());
  SelectJobFolder("Strovane");
  Add(Punch(50, 50));
  Add(Line(0, 0, 300, 0));
  ASSERT_EQ(SaveDrawing("Strovane", "Bracket"), SaveResult::Saved);
}

bool CamFixture::Choose(const std::string& name, int index) {
  platform::Menu* item = CamMenu(name, index);
  // A name that CamMenu does not find gives false, the same as an item that refuses.
  return item && item->Choose();
}

core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side) {
  core::EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2, side);
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r = testsupport::PunchRecord(x, y);
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Arc(float cx, float cy, float radius, float start, float sweep) {
  core::EntityRecord r = testsupport::ArcRecord(cx, cy, radius, start, sweep);
  core::UpdateEntity(r);
  return r;
}

bool WritePartOfALineAndAPunch(const std::string& jobs) {
  const std::string folder = jobs + Machine.MachineFolder + "/JOBS/";
  std::filesystem::create_directories(folder);
  platform::RecordFile file;
  if (!file.OpenOrCreate(folder + "P.drw", core::kEntityRecordSize)) return false;
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  // The count includes the header itself: header in record 1, line in 2, punch in 3.
  header.RecordCount = 3;
  header.StatusCode = 1000;
  header.EndComp = Machine.Quadrant;
  // The chain stops at the first write that fails; the file is closed either way before the result
  // is returned.
  const bool written = workfiles::WriteRecord(file, 1, header) && workfiles::WriteRecord(file, 2, Line(0, 0, 40, 0)) &&
                       workfiles::WriteRecord(file, 3, Punch(20, 10));
  file.Close();
  return written;
}

core::EntityRecord TwoByTwoGridOfThePart() {
  core::EntityRecord grid;
  core::ClearEntity(grid);
  grid.Type = core::TypeMultiPart;
  grid.Name = "Multi-Part";
  grid.Text = "JOBS\\P";
  grid.TypeOption = 1;
  PartGrid g;
  g.X0 = 100;
  g.Y0 = 100;
  g.SX = 40;
  g.SY = 20;
  g.GX = g.GY = 10;
  // The pitch is the part's size plus the gap: 40 + 10 = 50 across and 20 + 10 = 30 up.
  g.PX = 50;
  g.PY = 30;
  g.NX = 2;
  g.NY = 2;
  SetMultiPartGeometry(grid, g);
  SetPlainExtents(grid);
  return grid;
}

void CircleThroughItsDialog(const char* x, const char* y, const char* size, const core::ToolingBlock& tool) {
  InputLinks.ShowShapeTooling = [tool](EditSession&, const std::string&) {
    Command.CurrentEntity.Tool = tool;
    return true;
  };
  ShapeItemClick(1);
  platform::Form& form = CircleDialog().Form();
  ASSERT_TRUE(form.Visible());
  form.Get<platform::TextBox>("InptBox", 1)->SetText(x);
  form.Get<platform::TextBox>("InptBox", 2)->SetText(y);
  form.Get<platform::TextBox>("InptBox", 3)->SetText(size);
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  form.Get<platform::CommandButton>("InptOk")->Press();
  // An Ok that is refused leaves the dialog loaded and fails here.
  ASSERT_FALSE(form.Loaded());
}

}  // namespace camtest

// Every command that writes a file a user keeps puts it on the disk before
// it says it is done: each rename that puts a file in place follows a sync
// of the file's bytes and is followed by a sync of its folder.

#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "files/DxfForms.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

class DurableOrder : public FilesFixture {
 public:
  // For the table's steps.
  using FilesFixture::dialogs;
  using FilesFixture::Prog;
  using FilesFixture::session;
  using FilesFixture::Write;
};

TEST_F(DurableOrder, EveryRenameOverAKeptFileFollowsASyncOfItsBytesAndIsFollowedByASyncOfItsFolder) {
  const struct Case {
    const char* name;
    std::function<void(DurableOrder&)> before;
    std::function<bool(DurableOrder&)> command;
  } cases[] = {
      {"a drawing saved",
       [](DurableOrder& t) { t.session.Add(canvastest::Line(0, 0, 50, 50)); },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Bracket") == SaveResult::Saved; }},
      {"a drawing saved with its notes, stations and bend file",
       [](DurableOrder& t) {
         t.session.Add(canvastest::Punch(10, 10));
         t.Write(t.Prog("DrawMain.inf"), "notes\r\n");
         t.Write(t.Prog("DrawMain.seq"), "stations\r\n");
         t.Write(t.Prog("DrawMain.b01"), std::string("\x02\x00\x00\x00\x01\x00", 6));
       },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Companions") == SaveResult::Saved; }},
      {"a drawing saved over the one of its name",
       [](DurableOrder& t) {
         t.session.Add(canvastest::Line(0, 0, 5, 5));
         ASSERT_EQ(SaveDrawing("Jobs1", "Again"), SaveResult::Saved);
         t.session.Add(canvastest::Punch(3, 3));
         t.dialogs.answers.push_back(platform::AnswerYes);
       },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Again") == SaveResult::Saved; }},
      {"a part saved",
       [](DurableOrder& t) {
         t.Write(t.Prog("DrawPart.drw"), "part records");
         t.Write(t.Prog("DrawPart.seq"), "part stations");
       },
       [](DurableOrder&) { return SavePart("Jobs2", "Bracket") == SaveResult::Saved; }},
      {"a special tool saved",
       [](DurableOrder& t) {
         t.session.Put(1, canvastest::Header(1000, 500));
         t.session.Add(canvastest::Line(500, 250, 600, 250, 1));
         t.Write(t.Prog("Tools/Lib.lkp"), "Round, 0 \r\n\r\n******\r\n");
         t.Write(t.Prog("Tools/Lib.0"), "");
       },
       [](DurableOrder&) { return SaveSpecialTool("Hook") == SaveResult::Saved; }},
      {"the folder of the DXF files remembered",
       [](DurableOrder&) {},
       [](DurableOrder& t) { return WriteDxfTransferPath("Import.pth", t.Prog("dxf/")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(*this);
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(c.command(*this));
      steps = platform::WritesMade();
    }
    const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
    EXPECT_GT(order.Renames, 0);
    EXPECT_EQ(order.Broken, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace filestest

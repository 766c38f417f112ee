#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CamFixture.h"
#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Printer.h"
#include "ui/main/Cam.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

platform::Form* OpenForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

// Presses the buttons of the modal dialog `form` in order, once it is open.
void PressLater(const std::string& form, std::vector<std::pair<std::string, int>> buttons) {
  platform::CallLater(0, [form, buttons] {
    platform::Form* f = OpenForm(form);
    ASSERT_NE(f, nullptr);
    for (const auto& [name, index] : buttons) f->Get<platform::CommandButton>(name, index)->Press();
  });
}

}  // namespace

TEST_F(CamFixture, WhiteSchemeIsWrittenLoadedAndReadAgain) {
  PressLater("ColourSettings", {{"DefColBttn", 0}, {"ColourOk", -1}});
  ASSERT_TRUE(Choose("ColourItem"));
  const std::vector<std::string> lines = platform::ReadLines(install.Prog() + "Strovane.col");
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Background,16777215");
  EXPECT_EQ(lines[3], "Geometry,16711680");
  EXPECT_EQ(lines[7], "Profiling,0");
  EXPECT_EQ(lines[23], "Bend Attachments,255");
  EXPECT_EQ(lines[24], "******");
  EXPECT_EQ(Colours.BackgroundColour, 16777215);
  EXPECT_EQ(Colours.GeometryColour, 16711680);
  EXPECT_TRUE(CamMenu("OptionMenu")->Enabled());

  // Ok without a change writes the same file again.
  PressLater("ColourSettings", {{"ColourOk", -1}});
  ASSERT_TRUE(Choose("ColourItem"));
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Strovane.col"), lines);

  // Black then Cancel changes nothing.
  PressLater("ColourSettings", {{"DefColBttn", 1}, {"ColourCncl", -1}});
  ASSERT_TRUE(Choose("ColourItem"));
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Strovane.col"), lines);
  EXPECT_EQ(Colours.BackgroundColour, 16777215);
}

TEST_F(CamFixture, ColourNamesEditedByHandAreWrittenBackTrimmed) {
  std::vector<std::string> lines = platform::ReadLines(install.Prog() + "Strovane.col");
  ASSERT_GE(lines.size(), 24u);
  lines[1] = "  Sheet Outline  ,  8421504";
  platform::WriteLines(install.Prog() + "Strovane.col", lines);
  PressLater("ColourSettings", {{"ColourOk", -1}});
  ASSERT_TRUE(Choose("ColourItem"));
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Strovane.col")[1], "Sheet Outline,8421504");
}

// The settings and options the dialogs of the Options menu write at once
// are on the disk before the dialog closes: each rename that puts a file
// in place follows a sync of its bytes and is followed by a sync of its
// folder.
TEST_F(CamFixture, TheOptionDialogsPutWhatTheyWriteOnTheDiskBeforeTheyClose) {
  const struct Case {
    const char* name;
    std::function<bool()> command;
    const char* placed;
  } cases[] = {
      {"the colour settings",
       [this] {
         PressLater("ColourSettings", {{"DefColBttn", 1}, {"ColourOk", -1}});
         return Choose("ColourItem");
       },
       "Strovane.col"},
      {"the print options",
       [this] {
         platform::CallLater(0, [] {
           platform::Form* f = OpenForm("PrntOpt");
           ASSERT_NE(f, nullptr);
           f->Get<platform::CheckBox>("PrntFlag", 1)->SetValue(f->Get<platform::CheckBox>("PrntFlag", 1)->Value() == 0 ? 1 : 0);
           f->Get<platform::CommandButton>("InptOk")->Press();
         });
         return Choose("PrintItem", 2);
       },
       "Print.opt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectDurableSteps(testsupport::StepsOf([&] { return c.command(); }), {c.placed});
  }
}

TEST(PrintMargin, TenthOfTheShorterSideWithinTenAndFifty) {
  struct Row {
    double X, Y, Margin;
  };
  for (const Row& r : {Row{100, 50, 10}, Row{300, 200, 20}, Row{3000, 1500, 50}}) EXPECT_DOUBLE_EQ(PrintMargin(r.X, r.Y), r.Margin);
}

TEST_F(CamFixture, PrintOptionsAreReadAndWritten) {
  platform::WriteLines(install.Prog() + "Print.opt", {"5,0,0"});
  PrintFlags flags;
  ASSERT_TRUE(ReadPrintOptions(flags));
  EXPECT_TRUE(flags.Drawing);
  EXPECT_FALSE(flags.Program);
  platform::CallLater(0, [] {
    platform::Form* f = OpenForm("PrntOpt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Get<platform::CheckBox>("PrntFlag", 1)->Value(), 1);
    f->Get<platform::CheckBox>("PrntFlag", 1)->SetValue(0);
    f->Get<platform::CheckBox>("PrntFlag", 2)->SetValue(1);
    f->Get<platform::CommandButton>("InptOk")->Press();
  });
  ASSERT_TRUE(Choose("PrintItem", 2));
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Print.opt"), std::vector<std::string>{"0,-1,0"});
  // Cancel leaves the file alone.
  PressLater("PrntOpt", {{"InptCncl", -1}});
  ASSERT_TRUE(Choose("PrintItem", 2));
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Print.opt"), std::vector<std::string>{"0,-1,0"});
}

TEST_F(CamFixture, PrintDrawingWritesAPdfThatIsNotEmpty) {
  Add(camtest::Line(100, 100, 900, 100));
  Add(camtest::Arc(500, 300, 100, 0, 360));
  PrintFlags flags;
  flags.Drawing = true;
  ASSERT_TRUE(WritePrintOptions(flags));
  const std::string pdf = install.Root() + "print.pdf";
  platform::Printer::SetPdfOutput(pdf);
  ASSERT_TRUE(Choose("PrintItem", 1));
  platform::Printer::SetPdfOutput("");
  EXPECT_EQ(dialogs.messages.size(), 1u);  // where the file went
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  EXPECT_EQ(View.PrintRenderActive, 0);
}

// Print Drawing with nothing ticked in Print Options (none kept yet, or all
// three off) prints nothing and says that nothing is chosen; an options
// file that cannot be read is a printer error.
TEST_F(CamFixture, PrintWithNothingChosenSaysSoAndPrintsNothing) {
  Add(camtest::Line(100, 100, 900, 100));
  const std::string nothing =
      "Nothing Is Chosen To Print !\n\nTick The Drawing, The Program Or The Report In File > Print > Print Options.";
  struct Case {
    const char* what;
    const char* options;  // nullptr: no options file
    std::string said;
  };
  const Case cases[] = {
      {"no options kept yet", nullptr, nothing},
      {"all three off", "0,0,0", nothing},
      {"an options file that cannot be read", "drawing", "Printer Error !"},
  };
  const std::string pdf = install.Root() + "nothing.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DeleteFile(install.Prog() + "Print.opt");
    if (c.options != nullptr) platform::WriteLines(install.Prog() + "Print.opt", {c.options});
    dialogs.messages.clear();
    platform::Printer::SetPdfOutput(pdf);
    ASSERT_TRUE(Choose("PrintItem", 1));
    platform::Printer::SetPdfOutput("");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.said);
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(View.PrintRenderActive, 0);
    EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
  }
}

// A print that became a PDF file (no printer is set up, or the set-up asks
// for a file) says where the file is: Print Drawing never ends without a
// word.
TEST_F(CamFixture, PrintDrawingToAPdfSaysWhereItWent) {
  Add(camtest::Line(100, 100, 900, 100));
  PrintFlags flags;
  flags.Drawing = true;
  ASSERT_TRUE(WritePrintOptions(flags));
  const std::string pdf = install.Root() + "out.pdf";
  platform::Printer::SetPdfOutput(pdf);
  ASSERT_TRUE(Choose("PrintItem", 1));
  platform::Printer::SetPdfOutput("");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(dialogs.messages[0].style & platform::MsgIconMask, platform::MsgInformation);
  EXPECT_EQ(dialogs.messages[0].text, "The print has been written to :\n\n" + platform::ResolvePath(pdf));
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// Print Options and Colour Settings open as fixed dialogs centred over the
// main window, never in a corner of the screen.
TEST_F(CamFixture, OptionDialogsOpenFixedOverTheMainWindow) {
  Cam().Move(1500, 1200);
  const struct {
    const char* form;
    const char* item;
    int index;
    const char* cancel;
  } dialogsToOpen[] = {{"PrntOpt", "PrintItem", 2, "InptCncl"}, {"ColourSettings", "ColourItem", -1, "ColourCncl"}};
  for (const auto& d : dialogsToOpen) {
    SCOPED_TRACE(d.form);
    bool seen = false;
    const std::string form = d.form, cancel = d.cancel;
    platform::CallLater(0, [&seen, form, cancel] {
      platform::Form* f = OpenForm(form);
      ASSERT_NE(f, nullptr);
      seen = true;
      EXPECT_TRUE(f->IsFixedDialog());
      const int ownerX = Cam().Left() + Cam().Width() / 2, ownerY = Cam().Top() + Cam().Height() / 2;
      EXPECT_NEAR(f->Left() + f->Width() / 2, ownerX, 600);
      EXPECT_NEAR(f->Top() + f->Height() / 2, ownerY, 600);
      f->Get<platform::CommandButton>(cancel)->Press();
    });
    ASSERT_TRUE(Choose(d.item, d.index));
    EXPECT_TRUE(seen);
  }
}

// Without a printer Print Drawing asks for the PDF's name in the job's
// folder, the drawing's name first, and writes there; a cancelled question
// prints nothing. Two prints never land on one file unasked.
TEST_F(CamFixture, PrintDrawingWithoutAPrinterAsksForThePdfInTheJobFolder) {
  if (!platform::Printer::PrintsToPdf()) GTEST_SKIP() << "a printer is set up here";
  Add(camtest::Line(100, 100, 900, 100));
  PrintFlags flags;
  flags.Drawing = true;
  ASSERT_TRUE(WritePrintOptions(flags));
  Drawing.JobName = "Bracket";
  const std::string pdf = install.Root() + "Bracket.pdf";
  dialogs.paths = {pdf, ""};
  ASSERT_TRUE(Choose("PrintItem", 1));
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].folder, platform::ResolvePath(Config.JobDir));
  EXPECT_EQ(dialogs.fileRequests[0].fileName, "Bracket.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The print has been written to :\n\n" + platform::ResolvePath(pdf));
  // The next print asks again; cancelled, it writes nothing and says nothing.
  const auto size = std::filesystem::file_size(pdf);
  ASSERT_TRUE(Choose("PrintItem", 1));
  EXPECT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(pdf), size);
  EXPECT_EQ(View.PrintRenderActive, 0);
}

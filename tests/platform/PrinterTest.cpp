/*
 * Drives the one shared Printer through its PDF output and checks what reaches the disk as well as
 * the state left behind. The fixture points that printer at a file in a temporary folder and drops
 * any open document before each test. A test then sets a scale or orientation, draws, and calls
 * EndDoc, which writes the file, or KillDoc, which discards the drawing. Page count, list of
 * written files, scale and current point all live in the shared instance, so whatever one test
 * leaves set is seen by the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "platform/ScriptedDialogs.h"

using platform::Printer;

namespace {

constexpr double kPi = 3.14159265358979;

// Every test prints into its own folder and leaves the printer clean.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Printer::SetPdfOutput(dir.file("Print.pdf"));
    Printer& p = Printer::Instance();
    p.KillDoc();
    p.SetOrientation(platform::OrientationPortrait);
  }
  void TearDown() override {
    Printer::Instance().KillDoc();
    Printer::SetPdfOutput("");
  }
  // A new fixture object is built for each test, so each gets its own folder. The folder outlives
  // TearDown, which resets the output path while the folder still exists.
  testsupport::TempFolder dir;
};

// Width and height of the first page's media box.
bool MediaBox(const std::string& pdf, double& w, double& h) {
  // The match holds iterators into pdf, so the numbers are converted before returning. Callers may
  // therefore pass a temporary string.
  std::smatch m;
  // The groups are left, bottom, right and top: "/MediaBox [0 0 595 842" gives w = 595 and h =
  // 842. When nothing matches, w and h keep their old values.
  static const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))");
  if (!std::regex_search(pdf, m, box)) return false;
  w = std::stod(m[3]) - std::stod(m[1]);
  h = std::stod(m[4]) - std::stod(m[2]);
  return true;
}

TEST_F(PrinterTest, DrawingBecomesANonEmptyPdf) {
  Printer& p = Printer::Instance();
  EXPECT_TRUE(Printer::PrintsToPdf());
  // A 300 x 200 sheet with a 20 mm margin, Y up, on the page.
  const double a = std::fabs(p.ScaleWidth()) / std::fabs(p.ScaleHeight());
  // 340 is the 300 wide sheet plus 20 on either side. Dividing by the page's aspect ratio gives
  // both axes the same unit length, so circles stay round; a ratio of 0.5 would make sh 680.
  const double sw = 340, sh = 340 / a;
  // The top edge is sh - 20 and the height is negative, so Y falls from sh - 20 at the top to -20
  // at the bottom.
  p.SetScale(-20, sh - 20, sw, -sh);
  p.SetFontName("Times New Roman");
  p.SetFontBold(true);
  p.TabTo(5);
  p.PrintText("SETUP SHEET");
  p.SetFontBold(false);
  p.TabTo(40);
  p.PrintText("PROGRAM : untitled");
  p.NewLine();
  p.SetDrawStyle(platform::kStyleDashDot);
  p.Box(0, 0, 300, 200, 0);
  p.SetDrawStyle(platform::kStyleSolid);
  p.Circle(0, 0, 5, 0);
  p.Line(-5, 0, 5, 0, 0);
  p.Line(0, -5, 0, 5, 0);
  p.Arc(150, 100, 40, 0, kPi / 2, 0);
  p.PSet(10, 10, 0);
  EXPECT_EQ(p.PageCount(), 1);
  ASSERT_TRUE(p.EndDoc());
  const std::string path = dir.file("Print.pdf");
  ASSERT_TRUE(platform::FileExists(path));
  const std::string pdf = testsupport::ReadWholeFile(path);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_GT(pdf.size(), 1000u);
  // Stops the test here if the list is empty, since the next line indexes it.
  ASSERT_EQ(p.WrittenFiles().size(), 1u);
  EXPECT_EQ(p.WrittenFiles()[0], path);
  // Ending the document brings the count back from 1 to 0.
  EXPECT_EQ(p.PageCount(), 0);
}

TEST_F(PrinterTest, OrientationShapesThePageAndItsScale) {
  Printer& p = Printer::Instance();
  EXPECT_EQ(p.SetOrientation(platform::OrientationLandscape), platform::OrientationLandscape);
  EXPECT_EQ(p.Orientation(), platform::OrientationLandscape);
  EXPECT_GT(p.ScaleWidth(), p.ScaleHeight());  // twips of a landscape page
  // Something has to be drawn, because EndDoc writes no file for an empty document. 1440 twips are
  // one inch.
  p.Line(0, 0, 1440, 1440, 0);
  ASSERT_TRUE(p.EndDoc());
  double w = 0, h = 0;
  ASSERT_TRUE(MediaBox(testsupport::ReadWholeFile(dir.file("Print.pdf")), w, h));
  EXPECT_GT(w, h);

  EXPECT_EQ(p.SetOrientation(platform::OrientationPortrait), platform::OrientationPortrait);
  EXPECT_LT(p.ScaleWidth(), p.ScaleHeight());
  // An unknown value is refused, and the call returns the orientation still in force.
  EXPECT_EQ(p.SetOrientation(7), platform::OrientationPortrait);  // not an orientation
  p.Line(0, 0, 1440, 1440, 0);
  ASSERT_TRUE(p.EndDoc());
  // The second document of the run has a name of its own.
  const std::string second = dir.file("Print-2.pdf");
  ASSERT_TRUE(platform::FileExists(second));
  ASSERT_TRUE(MediaBox(testsupport::ReadWholeFile(second), w, h));
  EXPECT_LT(w, h);
  EXPECT_EQ(p.WrittenFiles().size(), 2u);
}

TEST_F(PrinterTest, EndDocResetsThePageScaleAndTheCurrentPoint) {
  Printer& p = Printer::Instance();
  // Read before SetScale, as ScaleWidth reports the user scale from then on.
  const double pageWidth = p.ScaleWidth();
  p.SetScale(-10, 100, 200, -100);
  p.Line(0, 0, 10, 10, 0);
  p.EndDoc();
  EXPECT_DOUBLE_EQ(p.ScaleLeft(), 0);
  EXPECT_DOUBLE_EQ(p.ScaleWidth(), pageWidth);
  EXPECT_DOUBLE_EQ(p.CurrentX(), 0);
  EXPECT_DOUBLE_EQ(p.CurrentY(), 0);
}

// A new document starts at the top-left of the page; a user scale set then
// keeps that place, so a heading printed next starts at the top.
TEST_F(PrinterTest, ANewScaleKeepsThePrintPositionAtTheTopLeft) {
  Printer& p = Printer::Instance();
  p.SetScale(-20, 230, 340, -250);  // Y up
  EXPECT_NEAR(p.CurrentX(), -20, 1e-9);
  EXPECT_NEAR(p.CurrentY(), 230, 1e-9);
  p.PrintText("SETUP SHEET");
  p.NewLine();
  // With Y up, moving down one line lowers CurrentY, so the text height is subtracted from 230.
  EXPECT_NEAR(p.CurrentY(), 230 - p.TextHeight("X"), 1e-9);
}

TEST_F(PrinterTest, NothingDrawnWritesNothingAndKillDocRemovesTheFile) {
  Printer& p = Printer::Instance();
  // False here means there was nothing to write, not that writing failed.
  EXPECT_FALSE(p.EndDoc());
  EXPECT_FALSE(platform::FileExists(dir.file("Print.pdf")));
  p.Line(0, 0, 1000, 1000, 0);
  p.KillDoc();
  EXPECT_FALSE(platform::FileExists(dir.file("Print.pdf")));
  EXPECT_TRUE(p.WrittenFiles().empty());
}

TEST_F(PrinterTest, APrinterThatCannotStartIsReportedNotWritten) {
  Printer& p = Printer::Instance();
  // Replaces the path from SetUp with one whose folder does not exist, so the document cannot be
  // created.
  Printer::SetPdfOutput(dir.file("no such folder/Print.pdf"));
  p.Line(0, 0, 1000, 1000, 0);
  EXPECT_TRUE(p.Failed());
  p.PrintText("nothing");  // further drawing does nothing
  EXPECT_FALSE(p.EndDoc());
  // EndDoc also clears the failure, so the printer is not stuck in that state for the next
  // document.
  EXPECT_FALSE(p.Failed());
  EXPECT_TRUE(p.WrittenFiles().empty());
}

TEST_F(PrinterTest, LongListingContinuesOnNewPages) {
  Printer& p = Printer::Instance();
  // Print ends its line, unlike PrintText, which needs NewLine. If a page took 70 lines, the 200
  // would fill pages of 70, 70 and 60.
  for (int i = 0; i < 200; ++i) p.Print("N" + std::to_string(i * 10) + " G01 X100. Y50.");
  EXPECT_GE(p.PageCount(), 3);
  // Each line starts at the left edge and no line lies below the page.
  EXPECT_DOUBLE_EQ(p.CurrentX(), p.ScaleLeft());
  // Even the next line, not yet printed, must fit on the page; 1e-6 allows for rounding.
  EXPECT_LE(p.CurrentY() + p.TextHeight("X"), p.ScaleTop() + p.ScaleHeight() + 1e-6);
  EXPECT_TRUE(p.EndDoc());
  EXPECT_GT(testsupport::ReadWholeFile(dir.file("Print.pdf")).size(), 2000u);
}

TEST_F(PrinterTest, NewPageAddsAPageAndHomesTheCurrentPoint) {
  Printer& p = Printer::Instance();
  p.Line(0, 0, 100, 100, 0);
  p.NewPage();
  EXPECT_EQ(p.PageCount(), 2);
  EXPECT_DOUBLE_EQ(p.CurrentY(), p.ScaleTop());
  p.Line(0, 0, 100, 100, 0);
  EXPECT_TRUE(p.EndDoc());
}

TEST_F(PrinterTest, TheLogRecordsPrintedPrimitives) {
  Printer& p = Printer::Instance();
  p.SetRecording(true);
  // Drops entries recorded earlier, so that index 0 is the box drawn below.
  p.ClearLog();
  p.SetDrawStyle(platform::kStyleDashDot);
  p.Box(0, 0, 300, 200, 0);
  p.SetDrawStyle(platform::kStyleSolid);
  p.Circle(10, 20, 5, 0);
  p.SetRecording(false);
  // Two entries for four calls: setting a draw style adds none, and each primitive carries the
  // style it was drawn with.
  ASSERT_EQ(p.Log().size(), 2u);
  EXPECT_EQ(p.Log()[0].kind, platform::PrimitiveKind::Box);
  EXPECT_EQ(p.Log()[0].drawStyle, platform::kStyleDashDot);
  EXPECT_EQ(p.Log()[1].kind, platform::PrimitiveKind::Circle);
  EXPECT_DOUBLE_EQ(p.Log()[1].radius, 5);
  p.ClearLog();
  p.KillDoc();
}

TEST_F(PrinterTest, SetupDialogChoosesOrientationAndFile) {
  Printer& p = Printer::Instance();
  platform::ScriptedDialogs dialogs;
  platform::PrinterChoice answer;
  answer.orientation = platform::OrientationLandscape;
  answer.outputFile = dir.file("Chosen.pdf");
  // Queues a single answer. The first ShowSetup uses it up, and the second finds none and counts
  // as cancelled.
  dialogs.printers.push_back(answer);
  ASSERT_TRUE(p.ShowSetup());
  EXPECT_EQ(p.Orientation(), platform::OrientationLandscape);
  EXPECT_EQ(p.Choice().outputFile, dir.file("Chosen.pdf"));
  p.Line(0, 0, 1440, 1440, 0);
  ASSERT_TRUE(p.EndDoc());
  EXPECT_TRUE(platform::FileExists(dir.file("Chosen.pdf")));
  // A cancelled set-up changes nothing.
  EXPECT_FALSE(p.ShowSetup());
  EXPECT_EQ(p.Orientation(), platform::OrientationLandscape);
}

}  // namespace

// The profile export: the file for a drawing of each standard shape, the
// leads, and when a save writes it.

#include <filesystem>

#include "FilesFixture.h"
#include "files/DrawingFile.h"
#include "files/DrawingSave.h"
#include "files/ProfileExport.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"

namespace filestest {
namespace {

using core::EntityRecord;

// Ends each entry with a carriage return and line feed, the last one too, so the result can be
// compared with a whole exported file byte for byte.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Adds a direct route to the exporter on top of the shared fixture: the records a test puts in the
// session are exported and the text read back, with no save and no dialogs in between.
class ProfileExport : public FilesFixture {
 protected:
  // The exporter gets the path without an extension and the text is read from the same stem with
  // ".mdf". The check on its result is not fatal, so the read still happens and the caller's
  // comparison reports as well.
  std::string Export() {
    EXPECT_TRUE(WriteProfileExport(Prog("Job")));
    return Read(Prog("Job.mdf"));
  }
};

TEST_F(ProfileExport, EachStandardShapeAsItsOutline) {
  // The last argument picks the side: 1 gives "MATTER", while -1 gives "SPACE" and the "NESTABLE"
  // line. The outline starts at the circle's rightmost point, (110, 50), so a lead of 5 at 180
  // degrees begins at (105, 50).
  EntityRecord circle = Shape(core::TypeCircle, 100, 50, 10, 0, 0, 0, 1);
  circle.LeadIn = {1, 5, 180, 0};
  session.Add(circle);
  // Radius 10 with the flat at Y = 6, whose ends are at X = 8 and -8 because 8² + 6² = 10². The
  // flat takes 106.260205 degrees of the circle, which leaves 253.739795 for the arc.
  session.Add(Shape(core::TypeSingleD, 0, 0, 10, 16, 0, 0, -1));
  // Flats 12 apart lie at Y = 6 and -6 and again end at X = 8 and -8. Each of the two arcs left
  // sweeps twice the arcsine of 6/10, or 73.739795 degrees.
  session.Add(Shape(core::TypeDoubleD, 0, 0, 10, 12, 0, 0, -1));
  // The ends have radius 10 / 2 = 5, so their centres lie at X = 15 and -15. The outline starts in
  // the middle of the right end, (20, 0), which splits that end into two arcs of 90 degrees around
  // one whole arc of 180.
  session.Add(Shape(core::TypeObround, 0, 0, 40, 10, 0, 0, -1));
  // Corner radius 5 puts the arc centres at X = 15 or -15 and Y = 5 or -5. Starting halfway up the
  // right side cuts that side in two, hence five lines for four sides.
  session.Add(Shape(core::TypeRadRect, 0, 0, 40, 20, 5, 0, -1));
  EntityRecord rectangle = Shape(core::TypeRectangle, 0, 0, 40, 20, 0, 0, -1);
  rectangle.LeadOut = {2, 3, 0, 0};  // an arc lead on a shape is written straight, at the start point
  session.Add(rectangle);
  session.Add(canvastest::Line(0, 0, 100, 0, 1));  // profiles are not exported
  // An undefined shape leaves no trace either: the expected text goes from the rectangle's
  // lead-out straight to the end of the profiles.
  session.Add(Shape(core::TypeUndefinedShape, 0, 0, 40, 20, 0, 0, 1));
  // The whole file is compared, so the order of the records counts, as does a lead-in standing
  // before its body and a lead-out after it. A LINE gives its end point alone and an ARC its
  // centre and sweep; both begin where the entity before them ended. The leads read "MATTER" even
  // where the body, as for the rectangle, reads "SPACE".
  EXPECT_EQ(Export(), Lines({
                          "##File Version 1", "STARTDRAWING", "ALLPROFILES",
                          // Circle with a straight lead-in of 5 at 180 degrees.
                          "STARTPROFILE", "TYPE  \"LEADIN\"", "ALLENTITIES", "STARTPOINT  105.000000 50.000000",
                          "LINE  110.000000 50.000000", "ENDENTITIES", "ENCLOSED  \"MATTER\"", "CUTTERSIDE  \"LEFT\"",
                          "ENDPROFILE",
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  110.000000 50.000000",
                          "CIRCLE  100.000000 50.000000 10.000000", "ENDENTITIES", "ENCLOSED  \"MATTER\"", "ENDPROFILE",
                          // Single-D.
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  8.000000 6.000000",
                          "LINE  -8.000000 6.000000", "ARC  0.000000 0.000000 253.739795", "ENDENTITIES",
                          "ENCLOSED  \"SPACE\"", "NESTABLE  TRUE", "ENDPROFILE",
                          // Double-D.
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  -8.000000 6.000000",
                          "ARC  0.000000 0.000000 73.739795", "LINE  8.000000 -6.000000",
                          "ARC  0.000000 0.000000 73.739795", "LINE  -8.000000 6.000000", "ENDENTITIES",
                          "ENCLOSED  \"SPACE\"", "NESTABLE  TRUE", "ENDPROFILE",
                          // Obround.
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  20.000000 0.000000",
                          "ARC  15.000000 0.000000 90.000000", "LINE  -15.000000 5.000000",
                          "ARC  -15.000000 0.000000 180.000000", "LINE  15.000000 -5.000000",
                          "ARC  15.000000 0.000000 90.000000", "ENDENTITIES", "ENCLOSED  \"SPACE\"", "NESTABLE  TRUE",
                          "ENDPROFILE",
                          // Rad-rect.
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  20.000000 0.000000",
                          "LINE  20.000000 5.000000", "ARC  15.000000 5.000000 90.000000", "LINE  -15.000000 10.000000",
                          "ARC  -15.000000 5.000000 90.000000", "LINE  -20.000000 -5.000000",
                          "ARC  -15.000000 -5.000000 90.000000", "LINE  15.000000 -10.000000",
                          "ARC  15.000000 -5.000000 90.000000", "LINE  20.000000 0.000000", "ENDENTITIES",
                          "ENCLOSED  \"SPACE\"", "NESTABLE  TRUE", "ENDPROFILE",
                          // Rectangle with its lead-out.
                          "STARTPROFILE", "TYPE  \"BODYCOVER\"", "ALLENTITIES", "STARTPOINT  20.000000 0.000000",
                          "LINE  20.000000 10.000000", "LINE  -20.000000 10.000000", "LINE  -20.000000 -10.000000",
                          "LINE  20.000000 -10.000000", "LINE  20.000000 0.000000", "ENDENTITIES",
                          "ENCLOSED  \"SPACE\"", "NESTABLE  TRUE", "ENDPROFILE",
                          "STARTPROFILE", "TYPE  \"LEADOUT\"", "ALLENTITIES", "STARTPOINT  20.000000 0.000000",
                          "LINE  20.000000 0.000000", "ENDENTITIES", "ENCLOSED  \"MATTER\"", "CUTTERSIDE  \"LEFT\"",
                          "ENDPROFILE",
                          "ENDPROFILES", "MARK  0.00000000 0.00000000", "ENDDRAWING"}));
}

TEST_F(ProfileExport, FloatsOfTheRecordAndComputedValues) {
  // The nearest float to 123.4567 is about 123.4567032, which printed directly to six places would
  // read 123.456703. The expected 123.456700 holds the exporter to the float's short decimal
  // value, padded with zeros.
  EntityRecord circle = Shape(core::TypeCircle, 123.4567f, 50, 10, 0, 0, 90, 1);
  circle.LeadIn = {1, 0.05f, 0, 0};  // too short to be written
  session.Add(circle);
  // A quarter turn takes (x, y) to (-y, x): the start (20, 0) becomes (0, 20), and the corners
  // (20, 10) and (-20, 10) become (-10, 20) and (-10, -20).
  EntityRecord turned = Shape(core::TypeRectangle, 0, 0, 40, 20, 0, 90, 1);
  session.Add(turned);
  const std::string text = Export();
  EXPECT_NE(text.find("CIRCLE  123.456700 50.000000 10.000000\r\n"), std::string::npos);
  EXPECT_EQ(text.find("LEADIN"), std::string::npos);
  // At 90 degrees the rectangle starts at (0, 20) and runs anticlockwise.
  EXPECT_NE(text.find("STARTPOINT  0.000000 20.000000\r\nLINE  -10.000000 20.000000\r\nLINE  -10.000000 -20.000000\r\n"),
            std::string::npos);
}

TEST_F(ProfileExport, ASaveWritesItOnlyForOutsideShapesWithoutClampsOrMultiParts) {
  session.Add(Shape(core::TypeCircle, 100, 50, 10, 0, 0, 0, 1));
  session.Add(Shape(core::TypeCircle, 200, 50, 10, 0, 0, 0, -1));
  ASSERT_EQ(SaveDrawing("Jobs1", "Plate"), SaveResult::Saved);
  const std::string text = Read(Jobs("Jobs1/Plate.mdf"));
  // The first and the last match are at the same offset, so the text does not occur twice: the
  // circle added with -1 must not be marked like the one added with 1.
  EXPECT_EQ(text.find("ENCLOSED  \"MATTER\""), text.rfind("ENCLOSED  \"MATTER\""));
  EXPECT_NE(text.find("NESTABLE  TRUE"), std::string::npos);

  EntityRecord header = session.Record(1);
  header.Params[7] = 100;  // a clamp: no export, the old one goes
  session.Put(1, header);
  // The drawing exists from the first save on, so each further save asks whether to overwrite it
  // and needs its answer queued beforehand.
  dialogs.answers.push_back(platform::AnswerYes);
  ASSERT_EQ(SaveDrawing("Jobs1", "Plate"), SaveResult::Saved);
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/Plate.mdf")));

  // The local header still holds 100 in Params[7] from the step before, so the two positions sum
  // to 100 - 100 = 0 and the export comes back.
  header.Params[8] = -100;  // clamp positions adding up to 0 are none
  session.Put(1, header);
  dialogs.answers.push_back(platform::AnswerYes);
  ASSERT_EQ(SaveDrawing("Jobs1", "Plate"), SaveResult::Saved);
  EXPECT_TRUE(std::filesystem::exists(Jobs("Jobs1/Plate.mdf")));
}

TEST_F(ProfileExport, LibraryShapesComeFromAScratchCopyOfTheirGeometry) {
  // The geometry drawing: a square of four lines with a lead-in on the
  // last, then a full circle.
  core::EntityRecord header = canvastest::Header(100, 100);
  // The count includes the header itself: 1 header + 4 lines + 1 circle.
  header.RecordCount = 6;
  std::vector<EntityRecord> geometry = {canvastest::Line(-5, -5, 5, -5), canvastest::Line(5, -5, 5, 5),
                                        canvastest::Line(5, 5, -5, 5), canvastest::Line(-5, 5, -5, -5)};
  geometry[3].LeadIn = {1, 2, 0, 0};
  // A full circle is stored as an arc profile that starts and ends at the same point, (0, 2), with
  // its centre in Points[4], its radius in Params[1] and a sweep of 360 in Params[11]. The export
  // has to turn it into a CIRCLE entity.
  EntityRecord circle = canvastest::Line(0, 2, 0, 2);
  circle.Type = core::TypeArcProfile;
  circle.Points[4] = {0, 0};
  circle.Params[1] = 2;
  circle.Params[11] = 360;
  geometry.push_back(circle);
  std::filesystem::create_directories(Prog("Library"));
  ASSERT_TRUE(WriteDrawingFile(Prog("Library/0.drw"), header, geometry));
  // Planted text that is compared again at the end, to show that the export does not use the
  // tooling window's drawing as its work file.
  Write(Prog("DrawITool.drw"), "the tooling window's drawing");
  // The export only reads the library, through the path to read.
  SubsystemLinks.ShapeLibraryPathToRead = [this](const EntityRecord&, std::int16_t mode, const std::string&,
                                                 const std::string&) {
    // Mode -2 asks for the geometry drawing. Any other mode gets a path at which this test puts no
    // file.
    return mode == -2 ? Prog("Library/0.drw") : Prog("Library/Tooling.lkp");
  };
  // The sizes are 0 because the outline comes from the library geometry, moved to (100, 200): its
  // corner (-5, -5) lands on (95, 195).
  EntityRecord custom = Shape(core::TypeCustomShape, 100, 200, 0, 0, 0, 0, 1);
  session.Add(custom);
  const std::string text = Export();
  // Checks that the lead on the last line of the square gets a profile of its own, without fixing
  // its coordinates.
  EXPECT_NE(text.find("TYPE  \"LEADIN\"\r\nALLENTITIES\r\nSTARTPOINT  "), std::string::npos);
  // The four lines and the circle share one body profile, in the order of the geometry records,
  // and the lead on the fourth line does not break the outline.
  EXPECT_NE(text.find("TYPE  \"BODYCOVER\"\r\nALLENTITIES\r\nSTARTPOINT  95.000000 195.000000\r\n"
                      "LINE  105.000000 195.000000\r\nLINE  105.000000 205.000000\r\nLINE  95.000000 205.000000\r\n"
                      "LINE  95.000000 195.000000\r\nCIRCLE  100.000000 200.000000 2.000000\r\nENDENTITIES\r\n"
                      "ENCLOSED  \"MATTER\"\r\nENDPROFILE\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Read(Prog("DrawITool.drw")), "the tooling window's drawing");
  // The scratch copy must not outlive the export.
  EXPECT_FALSE(std::filesystem::exists(Prog("ExportShape.drw")));
}

}  // namespace
}  // namespace filestest

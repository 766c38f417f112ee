// The DXF entity writers: the exact lines of each entity.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "workfiles/SheetTransform.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "canvas_core/DxfWriter.h"
#include "workfiles/SessionState.h"

namespace {

// The entity writers take their target from the global DxfExport, so the fixture points it at its
// own file and clears the sheet, settings and session state on both sides of each test.
class DxfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ClearSessionState();
    SheetScan.Reset();
    // A failed open ends SetUp here, before the global pointer is set.
    ASSERT_TRUE(writer_.Open(folder_.file("export.dxf")));
    DxfExport.File = &writer_;
  }
  void TearDown() override {
    // Must run while writer_ still exists, or DxfExport would keep a pointer to a destroyed
    // member.
    DxfExport.Reset();
    SheetScan.Reset();
    ResetSettings();
    ClearSessionState();
  }
  // Everything written so far, as the file holds it.
  std::string Written() {
    // Closing first makes sure that buffered text is in the file before it is read. The export
    // pointer is then dropped, so call this once, after the last entity.
    EXPECT_TRUE(writer_.Close());
    DxfExport.File = nullptr;
    return testsupport::ReadWholeFile(folder_.file("export.dxf"));
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }

  // Declared before the writer, so the writer is destroyed first, while the folder object still
  // exists.
  testsupport::TempFolder folder_;
  platform::TextWriter writer_;
};

// Codes and values alternate, one to a line. Coordinates lose needless decimals, so 127.0 becomes
// "127", but the Z values are the fixed text "0.0".
TEST_F(DxfWriterTest, Line) {
  WriteDxfLine(10.5, 0.5, 127.0, 63.25);
  EXPECT_EQ(Written(), Lines({"0", "LINE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "10.5", "20", "0.5",
                              "30", "0.0", "11", "127", "21", "63.25", "31", "0.0"}));
}

// An arc passing through zero keeps its angles as given: 350 to 10 is not turned into 350 to 370.
TEST_F(DxfWriterTest, Arc) {
  WriteDxfArc(20.0, -7.25, 3.0, 350.0, 10.0);
  EXPECT_EQ(Written(), Lines({"0", "ARC", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "20", "20", "-7.25", "30",
                              "0.0", "40", "3", "50", "350", "51", "10"}));
}

// The end angle alone decides: 360 or -360 gives a circle even from a start of 30, and the two
// angle entries are left out.
TEST_F(DxfWriterTest, CircleWhenTheEndIsAFullTurn) {
  WriteDxfArc(0.25, 40.0, 0.5, 0.0, 360.0);
  WriteDxfArc(1.0, 2.0, 3.0, 30.0, -360.0);
  const std::vector<std::string> circle1 = {"0", "CIRCLE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "0.25",
                                            "20", "40", "30", "0.0", "40", "0.5"};
  const std::vector<std::string> circle2 = {"0", "CIRCLE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "1",
                                            "20", "2", "30", "0.0", "40", "3"};
  EXPECT_EQ(Written(), Lines(circle1) + Lines(circle2));
}

TEST_F(DxfWriterTest, Point) {
  WriteDxfPoint(-0.5, 12.125);
  EXPECT_EQ(Written(), Lines({"0", "POINT", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "-0.5", "20", "12.125",
                              "30", "0.0"}));
}

// Lengths are divided by 25.4, radius included: 127 becomes 5 and 12.7 becomes 0.5, while the
// angles 45 and 90 pass through.
TEST_F(DxfWriterTest, InchUnitsDivideLengthsButNotAngles) {
  Machine.InchUnits = -1;
  WriteDxfLine(0.0, 0.0, 127.0, 63.5);
  WriteDxfArc(25.4, 50.8, 12.7, 45.0, 90.0);
  EXPECT_EQ(Written(), Lines({"0", "LINE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "0", "20", "0", "30",
                              "0.0", "11", "5", "21", "2.5", "31", "0.0"}) +
                           Lines({"0", "ARC", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "1", "20", "2", "30",
                                  "0.0", "40", "0.5", "50", "45", "51", "90"}));
}

TEST_F(DxfWriterTest, ValuesKeepThePrecisionTheyAreHeldIn) {
  Machine.InchUnits = -1;
  const float stored = 25.4f;  // just below 25.4 as a 32-bit real
  // The division is done in double precision, so the small error of the float shows in the 15
  // digits written. Without a division, as in the second point, a float is written with 7 digits
  // and gives a plain 33.69.
  WriteDxfPoint(stored, 0.0f);
  Machine.InchUnits = 0;
  WriteDxfPoint(33.69f, 0.1);  // a record's float; a computed double
  EXPECT_EQ(Written(), Lines({"0", "POINT", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "0.999999984981507",
                              "20", "0", "30", "0.0"}) +
                           Lines({"0", "POINT", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "33.69", "20", "0.1",
                                  "30", "0.0"}));
}

TEST_F(DxfWriterTest, EachAngleKeepsItsOwnPrecision) {
  WriteDxfArc(0.0, 0.0, 1.0, 30.1f, 90.0);  // a record's float start, a computed end
  // A turn of the sheet gives a 32-bit angle: 210.1 + 90 is 300.1 as a float.
  SheetScan.SheetTransformChain = {0, 90};
  SheetScan.SheetTransformCount = 1;
  Drawing.SheetX = 500;
  Drawing.SheetY = 1000;
  // The end angle passes a full turn and is brought back: 300 + 90 = 390 is written as 30.
  WriteDxfArc(0.0, 0.0, 1.0, 210.1, 300.0);
  const std::string text = Written();
  EXPECT_NE(text.find("50\r\n30.1\r\n51\r\n90\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("50\r\n300.1\r\n51\r\n30\r\n"), std::string::npos) << text;
}

TEST_F(DxfWriterTest, EntitiesAreWrittenInTheCanvasFrame) {
  // One Flip / Rotate record of 90 degrees after the entity, on a sheet of
  // 1000 x 500: the canvas frame has the sizes exchanged.
  SheetScan.SheetTransformChain = {0, 90};
  SheetScan.SheetTransformCount = 1;
  Drawing.SheetX = 500;
  Drawing.SheetY = 1000;
  // The turn takes (x, y) to (500 - y, x): (10, 0) becomes (500, 10) and the line's end (10, 20)
  // becomes (480, 10). Both angles grow by 90 and the radius stays.
  WriteDxfArc(10.0, 0.0, 2.0, 0.0, 90.0);
  WriteDxfLine(10.0, 0.0, 10.0, 20.0);
  EXPECT_EQ(Written(), Lines({"0", "ARC", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "500", "20", "10", "30",
                              "0.0", "40", "2", "50", "90", "51", "180"}) +
                           Lines({"0", "LINE", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "500", "20", "10", "30",
                                  "0.0", "11", "480", "21", "10", "31", "0.0"}));
}

// The precision travels with the value, not with the axis: the float X is written as Y with 7
// digits, and the computed 500 - 0.1 as X with 15.
TEST_F(DxfWriterTest, ExchangedAxesKeepTheirOwnPrecision) {
  SheetScan.SheetTransformChain = {0, 90};
  SheetScan.SheetTransformCount = 1;
  Drawing.SheetX = 500;
  Drawing.SheetY = 1000;
  WriteDxfPoint(33.69f, 0.1);  // to the canvas point (500 - 0.1, 33.69)
  EXPECT_EQ(Written(), Lines({"0", "POINT", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "499.9", "20", "33.69",
                              "30", "0.0"}));
}

TEST_F(DxfWriterTest, NothingIsWrittenWithoutAnExportFile) {
  // Only the export's pointer is cleared. The writer itself is still open, so Written can close it
  // and find an empty file.
  DxfExport.File = nullptr;
  WriteDxfLine(1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(Written(), "");
}

// The writer's digits are printf's "%.7G" for a 32-bit value and "%.15G"
// for a 64-bit one, through the plain value formatting: the export's own
// conversion gives the same text for exact halves, the largest and smallest
// values, exponents of both signs and a spread of ordinary coordinates.
TEST(DxfNumberText, MatchesThePlainValueText) {
  // The values 1234567.5 and 1234568.5 are exact as floats and lie halfway between two 7-digit
  // numbers; rounding half to even gives 1234568 for both. The pair 0.0001 and 0.00001 lies on
  // either side of the change to exponent form.
  std::vector<double> values = {0.0,        -0.0,      0.5,         -0.5,      1234567.5,  1234568.5,
                                2.5e-5,     -2.5e-5,   0.0001,      0.00001,   123456789.0, 1e15,
                                1e16,       1e300,     -1e-300,     3.14159265358979, 12.5, 4096.0625,
                                0.1,        -7.25,     99999.99995, 1.0 / 3.0, 2.0 / 3.0,  499.9};
  // The fixed seed makes every run test the same numbers, and the unsigned multiplication wraps
  // around by definition.
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, which a double holds exactly; divided by 2^53 they give a value
    // from 0 up to, but not including, 1.
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
    values.push_back((unit - 0.5) * (i % 2 == 0 ? 10000.0 : 2.0));
    // Every magnitude from 10^-6 to 10^17, and values next to powers of ten.
    const double scale = std::pow(10.0, i % 24 - 6);
    values.push_back(unit * scale);
    // The neighbour lies below the power when i is a multiple of 3 and above it otherwise. Just
    // below a power, rounding carries through all the nines, which changes the number of digits or
    // the exponent.
    values.push_back(std::nextafter(scale, i % 3 == 0 ? 0.0 : 1e300));
  }
  for (const double v : values) {
    const float f = static_cast<float>(v);
    // The argument type selects the conversion, so each value is checked once as a float and once
    // as a double.
    EXPECT_EQ(DxfNumber(f), core::FormatValue(f, -1)) << v;
    EXPECT_EQ(DxfNumber(v), core::FormatValue(v, -1)) << v;
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DxfNumber(inf), core::FormatValue(inf, -1));
  EXPECT_EQ(DxfNumber(-inf), core::FormatValue(-inf, -1));
}

TEST_F(DxfWriterTest, TheExportTextTakesTheSameLinesAsTheFile) {
  std::string text;
  // The file is still set here, yet it must stay empty: while a text is set, it takes the lines in
  // the file's place.
  DxfExport.Text = &text;
  WriteDxfArc(20.0, -7.25, 3.0f, 350.0, 10.0);
  WriteDxfPoint(33.69f, 0.1);
  DxfExport.Text = nullptr;
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(text, Lines({"0", "ARC", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "20", "20", "-7.25", "30", "0.0",
                         "40", "3", "50", "350", "51", "10"}) +
                      Lines({"0", "POINT", "8", "A", "6", "CONTINUOUS", "62", "8", "10", "33.69", "20", "0.1", "30",
                             "0.0"}));
}

}  // namespace

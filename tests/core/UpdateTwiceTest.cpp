// UpdateEntity runs after every change of a record, so a second run on an
// updated record must leave it as it is, for every family built here.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"

namespace derived_test {
namespace {

class UpdateTwiceTest : public DerivedDataTest {};

// The record comes from a function, not a stored value, so it is built inside the test after
// defaultIncrement has gone into Material. The text in what is printed when a case fails.
struct TwiceCase {
  const char* what;
  double defaultIncrement;
  std::function<EntityRecord()> make;
};

// A quarter arc of radius 20 that starts at 10 degrees and sweeps 90, punched with a circular tool
// of 10. A compSide of -1 works inside the arc and 1 outside; startTag goes into Params[8].
EntityRecord NibbledQuarter(std::int16_t compSide, std::int16_t endComp, float startTag) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, 10, 90);
  SetTool(r.Tool, "A", 10);
  r.CompSide = compSide;
  r.EndComp = endComp;
  r.Params[8] = startTag;
  return r;
}

const TwiceCase kCases[] = {
    {"punched line, circular tool, pitch 3", 0,
     [] {
       EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
       SetTool(r.Tool, "A", 10);
       r.Params[2] = 3;
       return r;
     }},
    {"punched line, circular tool, default pitch, tags", 0,
     [] {
       // 77.7, 1.3 and 0.4 have no exact float form, so a value that is rounded anew on the second
       // run would show as a difference.
       EntityRecord r = Line(core::TypeLineProfile, 0, 0, 77.7f, 0, 77.7f, 0);
       SetTool(r.Tool, "A", 6);
       r.Params[3] = 1.3f;
       r.Params[4] = 0.4f;
       return r;
     }},
    {"punched line, square tool, end compensation", 0,
     [] {
       // The last two arguments are the length and the angle of the line: 57 across and 36 up give
       // about 67.4 at 32.276 degrees. SetTool gets the same angle.
       EntityRecord r = Line(core::TypeLineProfile, 3, 4, 60, 40, 67.4f, 32.276f);
       SetTool(r.Tool, "B", 10, 10, 0, 0, 20, 32.276f);
       r.EndComp = -1;
       r.CompSide = 1;
       return r;
     }},
    {"plain line with an arc lead-in and a straight lead-out", 0,
     [] {
       EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
       r.LeadIn.Kind = -3;
       r.LeadIn.Length = 4;
       r.LeadOut.Kind = 1;
       r.LeadOut.Length = 6;
       r.LeadOut.Angle = 45;
       r.Params[3] = 2;
       return r;
     }},
    {"nibbled inside arc, default pitch", 0, [] { return NibbledQuarter(-1, 0, 0); }},
    {"nibbled inside arc, default increment 1 (24 hits)", 1, [] { return NibbledQuarter(-1, 0, 0); }},
    {"nibbled inside arc, default increment 0.7", 0.7, [] { return NibbledQuarter(-1, 0, 0); }},
    {"nibbled outside arc with end compensation and a tag", 0, [] { return NibbledQuarter(1, -1, 2); }},
    {"untooled arc with tags and leads", 0,
     [] {
       // The negative sweep runs clockwise from 200 degrees to 70, so start and end swap their
       // order compared with the other arcs.
       EntityRecord r = Arc(core::TypeArcProfile, 5, 5, 12, 200, -130);
       r.Params[8] = 3;
       r.Params[9] = 2;
       r.LeadIn.Kind = 2;
       r.LeadIn.Length = 3;
       return r;
     }},
    {"punched circle matched to its tool", 0,
     [] {
       // The diameter is 10.08 against a tool of 10, close but not equal. If the first run alters
       // the radius to suit the tool, the second starts from the altered one and must not move it
       // again.
       EntityRecord r = Arc(core::TypeCircle, 0, 0, 5.04f, 0, 360);
       SetTool(r.Tool, "A", 10);
       r.CompSide = -1;
       return r;
     }},
    {"circle with a straight lead", 0,
     [] {
       // The lead of 9 is longer than the radius of 5.
       EntityRecord r = Arc(core::TypeCircle, 0, 0, 5, 45, 360);
       r.LeadIn.Kind = 1;
       r.LeadIn.Length = 9;
       return r;
     }},
    {"punched arc pattern", 0,
     [] {
       EntityRecord r = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
       r.Params[12] = 30;
       SetTool(r.Tool, "A", 5);
       return r;
     }},
    {"rectangle fitted inside with the corner anchor", 0,
     [] {
       EntityRecord r = Cleared(core::TypeRectangle);
       r.Points[4] = {100, 100};
       // Params[1] is negative and, at 9.5, smaller in size than the tool's 10, so both the sign
       // and the tight fit have to survive a second pass.
       r.Params[1] = -9.5f;
       r.Params[2] = 50;
       r.Params[10] = 30;
       r.IntParams[2] = -1;
       SetTool(r.Tool, "B", 10, 10, 0, 0, 10, 30);
       return r;
     }},
    {"rectangle with two tools outside", 0,
     [] {
       EntityRecord r = Cleared(core::TypeRectangle);
       r.Params[1] = 8;
       r.Params[2] = 3;
       r.CompSide = 1;
       SetTool(r.Tool, "B", 10, 10);
       // The block in Pierce serves as a second tool here, with sizes of its own.
       SetTool(r.Pierce, "D", 20, 5);
       return r;
     }},
    {"single turned multi-part", 0,
     [] {
       EntityRecord r = Cleared(core::TypeMultiPart);
       r.IntParams[1] = 1;
       r.IntParams[2] = 1;
       r.Points[1] = {10, 20};
       r.Params[11] = 40;
       r.Params[12] = 30;
       r.Params[10] = 33;
       return r;
     }},
};

TEST_F(UpdateTwiceTest, SecondUpdateChangesNothing) {
  for (const TwiceCase& c : kCases) {
    // Set before the record is made and updated, and set again for each case, so that an increment
    // of 1 or 0.7 does not carry over into the next one.
    Material.DefaultNibbleIncrement = c.defaultIncrement;
    EntityRecord r = c.make();
    core::UpdateEntity(r);
    const EntityRecord once = r;
    core::UpdateEntity(r);
    EXPECT_TRUE(r == once) << c.what;
    // The comparison above prints just true or false. This one shows both hit counts when they
    // differ.
    EXPECT_EQ(r.IntParams[1], once.IntParams[1]) << c.what;
  }
}

}  // namespace
}  // namespace derived_test

namespace derived_test {
namespace {

// Records of any content, as a damaged file may hold them, end their update
// and keep their hit counts within 16 bits.
TEST_F(UpdateTwiceTest, CorruptRecordsEndWithBoundedCounts) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 1e-7 is a divisor just above zero that makes quotients huge. Infinity and NaN are bit patterns
  // that a float read from a file can hold.
  const float values[] = {0, -1, 1e-7f, 1e30f, -1e30f, inf, -inf, nan};
  const std::int16_t types[] = {core::TypeBendLine,   core::TypeMove,        core::TypeLineProfile,
                                core::TypeLinePattern, core::TypeAutoCutLine1, core::TypeArcProfile,
                                core::TypeCircle,     core::TypeArcPattern,  core::TypeRectangle,
                                core::TypeCustomShape, core::TypeDwell,      core::TypeMultiPart};
  const char* letters[] = {"A", "B", "C", "F", "M", "S", "P"};
  for (std::int16_t type : types) {
    for (float v : values) {
      for (const char* letter : letters) {
        for (std::int16_t side : {-1, 0, 1}) {
          SCOPED_TRACE(std::to_string(type) + " " + std::to_string(v) + " " + letter + " " +
                       std::to_string(side));
          EntityRecord r = Cleared(type);
          for (int k = 1; k <= 20; ++k) r.Params[k] = v;
          for (int k = 1; k <= 6; ++k) r.Points[k] = {v, -v};
          // Params[11] is the sweep, and a circle keeps its full 360 whatever the other values
          // are.
          r.Params[11] = type == core::TypeCircle ? 360 : v;
          // The count starts in range, so an update that leaves it alone passes the check below
          // and one that stores a bad result does not.
          r.IntParams[1] = 1;
          r.IntParams[2] = 1;
          r.CompSide = side;
          r.EndComp = side;
          r.LeadIn = {2, v, v, 0};
          r.LeadOut = {1, v, v, 0};
          SetTool(r.Tool, letter, v, v, v, v, std::string(letter) == "P" ? 1 : 20, v, v);
          SetTool(r.Pierce, "B", v, v);
          core::UpdateEntity(r);
          // The second run takes in whatever the first has made of the damaged values, which may
          // be other values than those set above.
          core::UpdateEntity(r);
          if (type == core::TypeLineProfile || type == core::TypeArcProfile) {
            EXPECT_GE(r.IntParams[1], 1);
            EXPECT_LE(r.IntParams[1], 32767);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace derived_test

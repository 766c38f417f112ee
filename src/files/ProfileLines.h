#pragma once
// The line formats of the profile export file, shared by its writers.
// Two blanks follow a keyword, one blank separates its values.

#include <string>

#include "core/Format.h"
#include "platform/Files.h"

namespace profile {

// A number of the file: a float as the record holds it, or a computed double.
inline std::string Num(float value) { return core::FormatValue(value, 6); }
inline std::string Num(double value) { return core::FormatValue(value, 6); }

template <class X, class Y>
void StartPoint(platform::TextWriter& f, X x, Y y) {
  f.WriteLine("STARTPOINT  " + Num(x) + " " + Num(y));
}
template <class X, class Y>
void Line(platform::TextWriter& f, X x, Y y) {
  f.WriteLine("LINE  " + Num(x) + " " + Num(y));
}
template <class X, class Y, class W>
void Arc(platform::TextWriter& f, X cx, Y cy, W sweep) {
  f.WriteLine("ARC  " + Num(cx) + " " + Num(cy) + " " + Num(sweep));
}
template <class X, class Y, class R>
void Circle(platform::TextWriter& f, X cx, Y cy, R radius) {
  f.WriteLine("CIRCLE  " + Num(cx) + " " + Num(cy) + " " + Num(radius));
}

// Opens a profile of a role: "LEADIN", "BODYCOVER" or "LEADOUT".
inline void Open(platform::TextWriter& f, const char* role) {
  f.WriteLine("STARTPROFILE");
  f.WriteLine(std::string("TYPE  \"") + role + "\"");
  f.WriteLine("ALLENTITIES");
}
// Closes a lead profile.
inline void CloseLead(platform::TextWriter& f) {
  f.WriteLine("ENDENTITIES");
  f.WriteLine("ENCLOSED  \"MATTER\"");
  f.WriteLine("CUTTERSIDE  \"LEFT\"");
  f.WriteLine("ENDPROFILE");
}
// Closes a body: a nestable hole for inside or no compensation (below 1),
// matter for outside compensation.
inline void CloseBody(platform::TextWriter& f, int compSide) {
  f.WriteLine("ENDENTITIES");
  if (compSide < 1) {
    f.WriteLine("ENCLOSED  \"SPACE\"");
    f.WriteLine("NESTABLE  TRUE");
  } else {
    f.WriteLine("ENCLOSED  \"MATTER\"");
  }
  f.WriteLine("ENDPROFILE");
}

// Leads shorter than this are not written.
constexpr double kShortestLead = 0.05;

}  // namespace profile

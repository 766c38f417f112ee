// Line and arc profiles with leads, machine functions and end compensation
// whose first and last hits and boxes once moved: each record as given, the
// state it is updated in, and the fields it must come out with. The arc
// leads widen the boxes with the DXF export flag as their mode, so while the
// export writes its entities a lead is not mirrored.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <string>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/LeadGeometry.h"
#include "core/ProgramState.h"
#include "core/Reverse.h"
#include "core/Settings.h"

namespace {

using core::EntityRecord;

// The number in "Name(n)..." of a field name.
int IndexOf(const std::string& name) {
  // atoi stops at the closing bracket, so "Points(6).X" gives 6 and "Params(10)" gives 10. The
  // callers first match a prefix that ends in the opening bracket; with no bracket in the name,
  // npos + 1 wraps to 0 and the leading letter makes atoi return 0.
  const std::size_t open = name.find('(');
  return std::atoi(name.c_str() + open + 1);
}

// rfind from position 0 can only match at the very start, so a prefix found further along the name
// does not count. That keeps "Params(" from matching "IntParams(10)" and "Extents(" from matching
// "ToolExtents(1)".
bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Gives the whole point and leaves the choice of X or Y to FloatField. The index goes to the array
// as written, so a case must name an element the record has. The pointer leads into r itself:
// Parse writes through it, and it is good only as long as r lives.
core::PointXY* PointField(EntityRecord& r, const std::string& name) {
  if (Starts(name, "Points(")) return &r.Points[IndexOf(name)];
  if (Starts(name, "Extents(")) return &r.Extents[IndexOf(name)];
  if (Starts(name, "ToolExtents(")) return &r.ToolExtents[IndexOf(name)];
  return nullptr;
}

// The float field of a record named as the cases name it; nullptr for an
// integer field.
float* FloatField(EntityRecord& r, const std::string& name) {
  // Names of points end in ".X" or ".Y", and any last letter but X is taken as Y. "Points(6).Y"
  // thus leads to the Y of element 6.
  if (core::PointXY* p = PointField(r, name)) return name.back() == 'X' ? &p->X : &p->Y;
  if (Starts(name, "Params(")) return &r.Params[IndexOf(name)];
  if (Starts(name, "Tool.Sizes(")) return &r.Tool.Sizes[IndexOf(name)];
  if (name == "Tool.ToolAngle") return &r.Tool.ToolAngle;
  if (name == "Tool.IndexAngle") return &r.Tool.IndexAngle;
  if (name == "LeadIn.Length") return &r.LeadIn.Length;
  if (name == "LeadIn.Angle") return &r.LeadIn.Angle;
  if (name == "LeadOut.Length") return &r.LeadOut.Length;
  if (name == "LeadOut.Angle") return &r.LeadOut.Angle;
  if (name == "FunctionTime") return &r.FunctionTime;
  return nullptr;
}

// The 16-bit counterpart of FloatField, asked only after that one has returned nullptr.
// Tool.SettingsNumber is not here because it takes four bytes in the record and cannot be reached
// through this pointer type; Parse handles it by name.
std::int16_t* ShortField(EntityRecord& r, const std::string& name) {
  if (name == "Type") return &r.Type;
  if (name == "MarkFlag") return &r.MarkFlag;
  if (Starts(name, "IntParams(")) return &r.IntParams[IndexOf(name)];
  if (name == "CompSide") return &r.CompSide;
  if (name == "EndComp") return &r.EndComp;
  if (name == "Tool.Tooled") return &r.Tool.Tooled;
  if (name == "Tool.StationNumber") return &r.Tool.StationNumber;
  if (name == "Tool.StationType") return &r.Tool.StationType;
  if (name == "LeadIn.Kind") return &r.LeadIn.Kind;
  if (name == "LeadIn.Flag") return &r.LeadIn.Flag;
  if (name == "LeadOut.Kind") return &r.LeadOut.Kind;
  if (name == "LeadOut.Flag") return &r.LeadOut.Flag;
  if (name == "MachFunction") return &r.MachFunction;
  return nullptr;
}

// Calls f(name, value) for each "name=value" of a list; a value may be a
// quoted text with spaces.
template <typename F>
void EachField(const std::string& list, F f) {
  // The quoted form stands first in the alternation because the first alternative that matches
  // wins: with \S+ in front, 'Line Profile' would end at its blank as "'Line". Text between two
  // matches is skipped without a word. The pattern is static so that it is compiled once and not
  // for each list.
  static const std::regex field(R"(([A-Za-z().0-9]+)=('[^']*'|\S+))");
  // The iterator keeps positions inside list, so list must stay alive and unchanged while f runs.
  // The default-constructed iterator is the end mark.
  for (std::sregex_iterator it(list.begin(), list.end(), field), end; it != end; ++it) {
    std::string value = (*it)[2];
    // Both alternatives of the pattern take at least one character, so front() has something to
    // read. The quotes are dropped here: 'x' has three characters and gives the one from position
    // 1.
    if (value.front() == '\'') value = value.substr(1, value.size() - 2);
    f(std::string((*it)[1]), value);
  }
}

// Starts from a cleared record, so a field that a case does not list has its cleared value and the
// lists need to name only what differs. The texts and the settings number are matched first, then
// the float fields, then the 16-bit ones; a name belongs to exactly one of these groups.
EntityRecord Parse(const std::string& list) {
  EntityRecord r;
  core::ClearEntity(r);
  EachField(list, [&r](const std::string& name, const std::string& value) {
    if (name == "Name") {
      r.Name = value;
    } else if (name == "Tool.Letter") {
      r.Tool.Letter = value;
    } else if (name == "Tool.SettingsNumber") {
      r.Tool.SettingsNumber = std::atoi(value.c_str());
    } else if (float* f = FloatField(r, name)) {
      *f = std::strtof(value.c_str(), nullptr);
    } else if (std::int16_t* s = ShortField(r, name)) {
      *s = static_cast<std::int16_t>(std::atoi(value.c_str()));
    } else {
      // A mistyped name would otherwise leave its field cleared, and the case would quietly test
      // another record. The failure is not fatal, so the rest of the list is still read and
      // further unknown names are reported in the same run.
      ADD_FAILURE() << "unknown field " << name;
    }
  });
  return r;
}

// One row of the table: how the record is updated, the four values of program state in force
// meanwhile, and two lists in the "name=value" form that EachField reads. The members are filled
// by position, so a new one must be added to each row at the same place.
struct Case {
  const char* Call;  // U update, RL reverse then update, U2 update twice
  // The test copies this and the next two into Machine, Material and Tolerances before the record
  // is touched.
  std::int16_t Quadrant;
  double Nibble;
  double Tolerance;
  // What the linked export flag returns during the update. It is -1 in all rows, the state in
  // which the flag counts as set.
  std::int16_t Dxf;
  // Lists the input fields only. Points(5), Points(6) and the boxes are absent, so they start out
  // cleared and whatever they hold afterwards comes from the calls under test.
  const char* Record;
  // Only float fields may stand here, since the test looks them up with FloatField alone. Fields
  // left out are not compared, so a row says nothing about them.
  const char* Expected;
};

// A case as a failure names it: the call and the start of the record.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Call << " " << std::string(c.Record).substr(0, 60);
}

// Two lines appear as a pair, "U" and "RL", with the same record: reversing swaps the ends, so the
// point expected as Points(6) is expected as Points(5) with the same coordinates and the same
// boxes. The sixth row shows how a lead sets the numbers: its lead-out of length 18.968 puts
// Points(6) 18.968 * sqrt(2) = 26.825 to the left of Points(3), at the same height, and the box
// reaches 18.968 * (1 - cos 45) = 5.556 below both, as a quarter circle of that radius does.
const Case kCases[] = {
    {"U", 0, 1.0, 0.1, -1,
     R"(Type=120 Name='Line Profile' Points(1).X=-1417.8927001953125 Points(1).Y=540.5250244140625 Points(3).X=-1376.32177734375 Points(3).Y=636.2869262695312 Params(1)=104.39579772949219 Params(2)=2.700000047683716 Params(4)=15.0 Params(10)=66.53399658203125 IntParams(1)=3 CompSide=-2 EndComp=1 Tool.Letter='B' Tool.Sizes(1)=-9.0 Tool.Sizes(2)=57.5 Tool.Sizes(3)=18.600000381469727 Tool.Sizes(4)=3.4000000953674316 Tool.StationNumber=20 Tool.StationType=5 Tool.ToolAngle=45.0 Tool.IndexAngle=270.0 Tool.SettingsNumber=11 LeadIn.Length=19.95840072631836 LeadIn.Angle=213.28025817871094 LeadOut.Kind=3 LeadOut.Length=19.49995994567871 LeadOut.Angle=270.0 MachFunction=3)",
     "Points(6).X=-1346.5203857421875 Points(6).Y=606.9974975585938 Extents(1).X=-1417.8927001953125 Extents(2).X=-1344.9075927734375 Extents(2).Y=634.2625122070312 ToolExtents(1).X=-1417.8927001953125 ToolExtents(2).X=-1344.9075927734375 ToolExtents(2).Y=636.2869262695312"},
    {"RL", 0, 1.0, 0.1, -1,
     R"(Type=120 Name='Line Profile' Points(1).X=-1417.8927001953125 Points(1).Y=540.5250244140625 Points(3).X=-1376.32177734375 Points(3).Y=636.2869262695312 Params(1)=104.39579772949219 Params(2)=2.700000047683716 Params(4)=15.0 Params(10)=66.53399658203125 IntParams(1)=3 CompSide=-2 EndComp=1 Tool.Letter='B' Tool.Sizes(1)=-9.0 Tool.Sizes(2)=57.5 Tool.Sizes(3)=18.600000381469727 Tool.Sizes(4)=3.4000000953674316 Tool.StationNumber=20 Tool.StationType=5 Tool.ToolAngle=45.0 Tool.IndexAngle=270.0 Tool.SettingsNumber=11 LeadIn.Length=19.95840072631836 LeadIn.Angle=213.28025817871094 LeadOut.Kind=3 LeadOut.Length=19.49995994567871 LeadOut.Angle=270.0 MachFunction=3)",
     "Points(5).X=-1346.5203857421875 Points(5).Y=606.9974975585938 Extents(1).X=-1417.8927001953125 Extents(2).X=-1344.9075927734375 Extents(2).Y=634.2625122070312 ToolExtents(1).X=-1417.8927001953125 ToolExtents(2).X=-1344.9075927734375 ToolExtents(2).Y=636.2869262695312"},
    {"U", 0, -1.0, 0.1, -1,
     R"(Type=120 Name='x' MarkFlag=-1 Points(1).X=919.0 Points(1).Y=-935.0 Points(3).X=1392.3699951171875 Points(3).Y=-935.0 Params(1)=473.3699951171875 Params(2)=25.14579963684082 Params(10)=720.0 IntParams(1)=17 CompSide=-5 Tool.Tooled=-1 Tool.Letter='G' Tool.Sizes(1)=52.5732307434082 Tool.Sizes(2)=37.3494987487793 Tool.Sizes(3)=16.48699951171875 Tool.Sizes(4)=2.9000000953674316 Tool.StationNumber=12 Tool.StationType=1 Tool.ToolAngle=45.0 Tool.IndexAngle=720.0 Tool.SettingsNumber=61 LeadOut.Kind=-2 LeadOut.Length=13.399999618530273 LeadOut.Angle=270.3999938964844 LeadOut.Flag=-1 MachFunction=2)",
     "Points(6).Y=-921.5999755859375 Extents(1).Y=-935.0 Extents(2).Y=-921.5999755859375"},
    {"RL", 0, -1.0, 0.1, -1,
     R"(Type=120 Name='x' MarkFlag=-1 Points(1).X=919.0 Points(1).Y=-935.0 Points(3).X=1392.3699951171875 Points(3).Y=-935.0 Params(1)=473.3699951171875 Params(2)=25.14579963684082 Params(10)=720.0 IntParams(1)=17 CompSide=-5 Tool.Tooled=-1 Tool.Letter='G' Tool.Sizes(1)=52.5732307434082 Tool.Sizes(2)=37.3494987487793 Tool.Sizes(3)=16.48699951171875 Tool.Sizes(4)=2.9000000953674316 Tool.StationNumber=12 Tool.StationType=1 Tool.ToolAngle=45.0 Tool.IndexAngle=720.0 Tool.SettingsNumber=61 LeadOut.Kind=-2 LeadOut.Length=13.399999618530273 LeadOut.Angle=270.3999938964844 LeadOut.Flag=-1 MachFunction=2)",
     "Points(5).Y=-921.5999755859375 Extents(1).Y=-935.0 Extents(2).Y=-921.5999755859375"},
    {"U", 0, 0.0, 0.05, -1,
     R"(Type=120 Name='x' MarkFlag=-1 Points(1).X=-300.0 Points(1).Y=1389.5738525390625 Points(3).X=-495.0102844238281 Points(3).Y=1701.6556396484375 Params(1)=368.0 Params(2)=17.0 Params(3)=11.496999740600586 Params(10)=-238.0 IntParams(1)=27 Tool.Letter='G' Tool.Sizes(1)=14.100000381469727 Tool.Sizes(2)=57.21900177001953 Tool.Sizes(3)=21.600000381469727 Tool.Sizes(4)=0.9879999756813049 Tool.StationNumber=19 Tool.StationType=11 Tool.ToolAngle=30.0 Tool.IndexAngle=90.0 Tool.SettingsNumber=89 LeadIn.Kind=2 LeadIn.Length=10.760000228881836 LeadIn.Angle=354.9580078125 LeadIn.Flag=-1 MachFunction=1)",
     "Points(5).X=-291.2655944824219 Points(5).Y=1395.9007568359375 Extents(1).Y=1394.2657470703125 Extents(2).X=-291.26556396484375 ToolExtents(1).Y=1389.5738525390625 ToolExtents(2).X=-291.26556396484375"},
    {"U", 0, 0.0, 0.05, -1,
     R"(Type=120 Name='Arc Profile' Points(1).X=-535.219970703125 Points(1).Y=2739.60009765625 Points(3).X=-586.1317138671875 Points(3).Y=2688.688232421875 Params(1)=72.0 Params(2)=-1000000.0 Params(10)=225.0 IntParams(1)=11 Tool.Letter='C' Tool.Sizes(1)=1000000000.0 Tool.Sizes(2)=15.079000473022461 Tool.Sizes(3)=2.0 Tool.Sizes(4)=3.3698999881744385 Tool.StationNumber=17 Tool.StationType=1 Tool.IndexAngle=-4.900000095367432 Tool.SettingsNumber=34 LeadIn.Kind=-1 LeadIn.Length=12.65999984741211 LeadIn.Angle=35.98310089111328 LeadIn.Flag=-1 LeadOut.Kind=2 LeadOut.Length=18.968299865722656 LeadOut.Angle=45.0 MachFunction=2 FunctionTime=1.5)",
     "Points(6).X=-612.9569091796875 Points(6).Y=2688.688232421875 Extents(1).X=-612.9569091796875 Extents(1).Y=2683.132568359375 ToolExtents(1).X=-612.9569091796875 ToolExtents(1).Y=2683.132568359375"},
    {"U", 0, 0.0, 0.05, -1,
     R"(Type=120 Name='Arc Profile' MarkFlag=-1 Points(1).X=2852.35009765625 Points(1).Y=-1239.199951171875 Points(3).X=2901.140380859375 Points(3).Y=-1190.40966796875 Params(1)=69.0 Params(2)=26.19029998779297 Params(10)=45.0 IntParams(1)=9 EndComp=1 Tool.Letter='B' Tool.Sizes(1)=13.0 Tool.Sizes(2)=56.0 Tool.Sizes(3)=12.0 Tool.Sizes(4)=1.100000023841858 Tool.StationNumber=26 Tool.StationType=5 Tool.SettingsNumber=66 LeadIn.Length=19.0 LeadIn.Angle=840.7999877929688 LeadOut.Kind=-2 LeadOut.Length=-15.164199829101562 LeadOut.Angle=295.3999938964844 LeadOut.Flag=-1)",
     "Points(6).X=2901.140380859375 Points(6).Y=-1211.8551025390625"},
    {"U", 0, 0.0, 0.05, -1,
     R"(Type=130 Name='Line Profile' MarkFlag=-1 Points(4).X=1951.9000244140625 Points(4).Y=-584.8400268554688 Params(1)=288.6000061035156 Params(9)=-1.0000000116860974e-07 Params(10)=307.591796875 Params(11)=-90.0 Params(13)=30.0 Params(15)=139.92999267578125 IntParams(1)=10 EndComp=1 Tool.Letter='C' Tool.Sizes(1)=15.789999961853027 Tool.Sizes(2)=13.100000381469727 Tool.Sizes(3)=15.869999885559082 Tool.Sizes(4)=1.0 Tool.StationNumber=18 Tool.StationType=10 Tool.ToolAngle=180.0 Tool.IndexAngle=720.0 Tool.SettingsNumber=27 LeadIn.Kind=-1 LeadIn.Length=0.5789999961853027 LeadIn.Angle=353.82000732421875 LeadIn.Flag=-1 LeadOut.Kind=3 LeadOut.Length=2.0 LeadOut.Angle=60.0 LeadOut.Flag=-1 MachFunction=1 FunctionTime=1.5)",
     "Points(6).X=1726.3895263671875 Points(6).Y=-758.455078125 Extents(1).X=1722.8048095703125 Extents(2).Y=-757.6751098632812 ToolExtents(1).X=1722.2059326171875 ToolExtents(2).Y=-757.6751098632812"},
    {"U", 0, 0.0, 0.5, -1,
     R"(Type=130 Name='Arc Profile' MarkFlag=-1 Points(4).X=-744.989990234375 Points(4).Y=863.4000244140625 Params(1)=226.78456115722656 Params(9)=3.5999999046325684 Params(10)=244.0 Params(11)=-55.04800033569336 Params(12)=30.0 IntParams(1)=19 CompSide=-1 Tool.Tooled=-1 Tool.Letter='B' Tool.Sizes(1)=52.70174026489258 Tool.Sizes(2)=12.595999717712402 Tool.Sizes(3)=-5.0 Tool.Sizes(4)=4.0 Tool.StationNumber=40 Tool.StationType=2 Tool.ToolAngle=45.0 Tool.IndexAngle=-90.0 Tool.SettingsNumber=74 LeadOut.Kind=2 LeadOut.Length=5.099999904632568 LeadOut.Angle=135.0 LeadOut.Flag=-1)",
     "Points(6).X=-964.2725219726562 Points(6).Y=830.457275390625 Extents(1).X=-969.0120849609375 Extents(2).Y=830.457275390625 ToolExtents(1).X=-971.222412109375 ToolExtents(2).Y=830.457275390625"},
    {"U", 0, -1.0, 0.1, -1,
     R"(Type=130 Name='x' Points(4).X=-311.0 Points(4).Y=-437.3279724121094 Params(1)=176.5 Params(8)=5.828999996185303 Params(10)=70.6604995727539 Params(11)=90.0 Params(12)=12.739999771118164 Params(13)=89.99960327148438 IntParams(1)=48 IntParams(2)=1 CompSide=1 EndComp=1 Tool.Tooled=-1 Tool.Letter='M' Tool.Sizes(1)=68.26000213623047 Tool.Sizes(2)=9.65999984741211 Tool.Sizes(3)=28.099300384521484 Tool.Sizes(4)=3.0 Tool.StationNumber=38 Tool.ToolAngle=331.20001220703125 Tool.SettingsNumber=55 LeadIn.Kind=-2 LeadIn.Length=14.600000381469727 LeadIn.Angle=0.9919000267982483 LeadOut.Kind=2 LeadOut.Length=2.190200090408325 LeadOut.Angle=30.0 LeadOut.Flag=-1)",
     "Points(5).X=-248.5294952392578 Points(5).Y=-287.2539978027344 Points(6).X=-480.3324890136719 Points(6).Y=-380.21868896484375 Extents(1).X=-480.3324890136719 Extents(1).Y=-380.34228515625 Extents(2).X=-247.85780334472656 Extents(2).Y=-260.8279724121094 ToolExtents(1).X=-480.3324890136719 ToolExtents(1).Y=-380.34228515625 ToolExtents(2).X=-247.85780334472656"},
    {"U", 0, 5.0, 0.1, -1,
     R"(Type=130 Name='x' MarkFlag=-1 Points(4).X=222.0 Points(4).Y=293.2229919433594 Params(1)=44.818599700927734 Params(8)=8.225491523742676 Params(10)=225.0 Params(11)=0.5 IntParams(1)=48 CompSide=-2 Tool.Letter='S' Tool.Sizes(1)=36.58000183105469 Tool.Sizes(2)=11.520000457763672 Tool.Sizes(3)=9.010000228881836 Tool.Sizes(4)=3.992000102996826 Tool.StationNumber=34 Tool.StationType=1 Tool.ToolAngle=90.0 Tool.IndexAngle=-79.0 Tool.SettingsNumber=95 LeadIn.Kind=-2 LeadIn.Length=12.130000114440918 LeadIn.Angle=60.0 LeadIn.Flag=-1)",
     "Points(5).X=190.30850219726562 Points(5).Y=278.6859130859375 Extents(1).X=186.75570678710938 Extents(2).Y=278.6859130859375 ToolExtents(1).X=186.75570678710938 ToolExtents(2).Y=278.6859130859375"},
    {"U", 0, 2.5, 0.5, -1,
     R"(Type=130 Points(4).X=1237.9561767578125 Points(4).Y=1657.199951171875 Params(1)=53.5 Params(9)=9.0 Params(10)=76.55000305175781 Params(11)=-198.0 Params(12)=10.0 IntParams(1)=44 CompSide=1 Tool.Tooled=-1 Tool.Letter='P' Tool.Sizes(1)=59.860801696777344 Tool.Sizes(2)=40.0 Tool.Sizes(3)=22.719999313354492 Tool.Sizes(4)=3.0999999046325684 Tool.StationNumber=22 Tool.StationType=3 Tool.ToolAngle=-164.0 Tool.IndexAngle=720.0 Tool.SettingsNumber=56 LeadIn.Kind=1 LeadIn.Length=1.0 LeadIn.Angle=97.0 LeadOut.Kind=2 LeadOut.Length=7.13100004196167 LeadOut.Angle=60.0 FunctionTime=1.5)",
     "Points(6).X=1214.1070556640625 Points(6).Y=1616.800048828125 Extents(1).X=1210.0423583984375 Extents(1).Y=1603.699951171875 ToolExtents(1).X=1210.0423583984375"},
    {"U2", 0, 2.5, 0.5, -1,
     R"(Type=130 Name='x' Points(4).X=1479.0 Points(4).Y=-112.0999984741211 Params(1)=-34.02199935913086 Params(8)=13.329999923706055 Params(11)=-180.0 IntParams(1)=7 IntParams(2)=1 CompSide=-1 Tool.Tooled=1 Tool.Letter='S' Tool.Sizes(1)=70.0999984741211 Tool.Sizes(2)=23.0 Tool.Sizes(3)=23.18000030517578 Tool.Sizes(4)=4.650000095367432 Tool.StationNumber=25 Tool.StationType=15 Tool.ToolAngle=270.0 Tool.IndexAngle=242.6999969482422 Tool.SettingsNumber=90 LeadIn.Length=17.200000762939453 LeadIn.Angle=957.0 LeadIn.Flag=-1 LeadOut.Kind=-2 LeadOut.Length=8.79195499420166 LeadOut.Angle=30.0 MachFunction=1 FunctionTime=1.5)",
     "Points(6).X=1504.22998046875 Extents(2).X=1513.02197265625 ToolExtents(2).X=1513.3621826171875"},
};

// The function linked as the export flag captures nothing, so it needs a variable that outlives
// the test body. Each row sets it anew before linking.
std::int16_t g_dxf = 0;

// Machine, Material, Tolerances and the export link are global, so they are reset on both sides of
// a row: before, so that no earlier test's state takes part, and after, so that nothing set here
// reaches a later one.
class DerivedRegressionsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override {
    // Left linked, the flag would go on returning the last row's -1 to tests that expect no
    // export.
    core::DxfExportFlagLink = nullptr;
    ResetProgramState();
  }
};

// The order of steps matters: the state and the flag must be set before the update that reads
// them, and a reversal must come before the update that derives the hits and boxes from the turned
// line.
TEST_P(DerivedRegressionsTest, FirstAndLastHitsAndBoxesComeOutAsTheLeadsPlaceThem) {
  const Case& c = GetParam();
  Machine.Quadrant = c.Quadrant;
  Material.DefaultNibbleIncrement = c.Nibble;
  Tolerances.MatchTolerance = c.Tolerance;
  g_dxf = c.Dxf;
  core::DxfExportFlagLink = [] { return g_dxf; };
  EntityRecord r = Parse(c.Record);
  const std::string call = c.Call;
  // The reversal works on the record as parsed, with its derived fields still cleared.
  if (call == "RL") core::ReverseLineEntity(r);
  core::UpdateEntity(r);
  // The second update starts with hits and boxes already filled in by the first, so a result that
  // built on old values would drift. In the "U2" row the centre X of 1479 and the 34.022 of
  // Params(1) put the box's right edge at 1513.022 after both updates, and the last hit lies the
  // lead-out's 8.792 further in, at 1504.230.
  if (call == "U2") core::UpdateEntity(r);
  EachField(c.Expected, [&r](const std::string& name, const std::string& value) {
    const float* f = FloatField(r, name);
    // Stops on an integer or misspelt name before the pointer is used. The assertion returns from
    // the lambda only, so the remaining fields of the row are still compared.
    ASSERT_NE(f, nullptr) << name;
    // Equality is exact, with no tolerance, and the expected text goes through the same strtof as
    // the input. Neighbouring floats are told apart: in the fifth row Points(5).X is
    // -291.2655944824219 and Extents(2).X is -291.26556396484375, one float step of 2^-15 apart,
    // and each is expected for itself.
    EXPECT_EQ(*f, std::strtof(value.c_str(), nullptr)) << name;
  });
}

// Each row becomes a test of its own with its own SetUp and TearDown, so a failing row does not
// stop the others. With no name generator given, the tests are numbered from 0 in table order, and
// a row inserted in the middle renumbers those after it. The printed text comes from PrintTo,
// which gtest finds because it stands in the same namespace as Case.
INSTANTIATE_TEST_SUITE_P(Records, DerivedRegressionsTest, ::testing::ValuesIn(kCases));

// A plain test without the fixture, so it sets and clears the link itself. The flag must be
// readable with nothing linked, and must follow the link from the moment one is set.
TEST(DxfExportFlagTest, WithoutTheLinkTheFlagReadsZero) {
  core::DxfExportFlagLink = nullptr;
  EXPECT_EQ(core::DxfExportFlag(), 0);
  // The cast gives the lambda a 16-bit return type; a bare -1 would make it return int.
  core::DxfExportFlagLink = [] { return static_cast<std::int16_t>(-1); };
  EXPECT_EQ(core::DxfExportFlag(), -1);
  // No TearDown runs for this test, so the link is taken away by hand.
  core::DxfExportFlagLink = nullptr;
}

}  // namespace

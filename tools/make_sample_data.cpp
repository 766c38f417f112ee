// Writes the sample data of a fresh installation: the data folder of a demo
// combination turret press (units, parameters, stations, turret places,
// drawing defaults), its materials and its tool library, and the machine
// list of the program folder. The tool library files are written through
// the program's own record codecs, so their bytes are exactly what the
// program reads.
//
// The materials' bend allowance tables (as the bend allowance program
// writes them) go through the program's own table writer too.
//
// Usage: make_sample_data SAMPLE_FOLDER   (writes SAMPLE_FOLDER/Data and
// SAMPLE_FOLDER/Program)

#include <cstdio>
#include <string>
#include <vector>

#include "core/ToolLibrary.h"
#include "bends/BendTable.h"
#include "platform/Files.h"

namespace {

// A bend allowance table: each die's allowance grows with the bend angle,
// from 0 at 0 degrees to `at90` at 90 degrees and on.
bool WriteTable(const std::string& path, const std::vector<std::pair<float, float>>& dies, float offset) {
  // One record is made per die, in the order the caller lists them.
  std::vector<BendTableRecord> records;
  for (const auto& [radius, at90] : dies) {
    BendTableRecord r;
    r.InUse = 1;
    r.DieRadius = radius;
    r.Offset = offset;
    // Entry 18 is the 90 degree one, so entries are 5 degrees apart and the 37 of them reach 180.
    // With `at90` = 2.8, entry 9 (45 degrees) holds 1.4 and entry 36 holds 5.6. Multiplying before
    // dividing in float keeps integer division out of it.
    for (int k = 0; k < 37; ++k) r.Allowances[static_cast<std::size_t>(k)] = at90 * static_cast<float>(k) / 18.0f;
    records.push_back(r);
  }
  if (!WriteBendTable(path, records)) {
    std::fprintf(stderr, "make_sample_data: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Reports the file that failed and passes the result on, so that main can chain its writes.
bool Write(const std::string& path, const std::vector<std::string>& lines) {
  if (!platform::WriteLines(path, lines)) {
    std::fprintf(stderr, "make_sample_data: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A label padded to a common width, a colon and the value.
std::string Line(const std::string& label, const std::string& value) {
  std::string padded = label;
  // "Thickness" has 9 characters and gets 18 blanks, which puts the colon in column 28. A label of
  // 27 or more is left uncut and its colon moves right. The test also keeps the unsigned
  // subtraction from wrapping round.
  if (padded.size() < 27) padded += std::string(27 - padded.size(), ' ');
  return padded + ": " + value;
}

// One row of the tool table, kept a plain aggregate so that the rows can be written as brace
// lists. A tool has up to two stations, each with its station type; 0, 0 as the second pair means
// there is none.
struct SampleTool {
  char Letter;
  const char* Name;
  float Sizes[4];
  short Station1, Type1, Station2, Type2;
  float Angle1, Angle2;
};

// A round tool's diameter and a square's side stand in both first and second
// size. Stations of the demo turret: 1 the profile head, 2 to 5 fixed punch
// stations of growing size, 6 and 7 auto-index stations.
const SampleTool kTools[] = {
    {'A', "Round 3", {3, 3, 0, 0}, 2, 10, 6, 20, 0, 0},
    {'A', "Round 5", {5, 5, 0, 0}, 2, 10, 6, 20, 0, 0},
    {'A', "Round 8", {8, 8, 0, 0}, 2, 10, 6, 20, 0, 0},
    {'A', "Round 10", {10, 10, 0, 0}, 3, 10, 6, 20, 0, 0},
    {'A', "Round 12.7", {12.7f, 12.7f, 0, 0}, 3, 10, 0, 0, 0, 0},
    {'A', "Round 20", {20, 20, 0, 0}, 4, 10, 0, 0, 0, 0},
    {'A', "Round 25.4", {25.4f, 25.4f, 0, 0}, 4, 10, 0, 0, 0, 0},
    {'A', "Round 50", {50, 50, 0, 0}, 5, 10, 0, 0, 0, 0},
    {'B', "Square 5", {5, 5, 0, 0}, 2, 10, 6, 20, 0, 45},
    {'B', "Square 10", {10, 10, 0, 0}, 3, 10, 6, 20, 0, 45},
    {'B', "Square 20", {20, 20, 0, 0}, 4, 10, 7, 20, 0, 45},
    {'D', "Rect 5 x 50", {50, 5, 0, 0}, 4, 10, 7, 20, 0, 90},
    {'D', "Rect 3 x 30", {30, 3, 0, 0}, 3, 10, 7, 20, 0, 90},
    {'D', "Rect 10 x 20", {20, 10, 0, 0}, 3, 10, 7, 20, 0, 90},
    {'D', "Rect 5 x 80", {80, 5, 0, 0}, 5, 10, 0, 0, 0, 90},
    {'F', "Obround 6 x 20", {20, 6, 0, 0}, 3, 10, 7, 20, 0, 90},
    {'F', "Obround 8 x 30", {30, 8, 0, 0}, 4, 10, 7, 20, 0, 90},
    {'G', "Single-D 10 / 8", {10, 8, 0, 0}, 3, 10, 6, 20, 0, 90},
    {'G', "Single-D 20 / 17", {20, 17, 0, 0}, 4, 10, 0, 0, 0, 90},
    {'H', "Double-D 10 / 8", {10, 8, 0, 0}, 3, 10, 6, 20, 0, 90},
    {'H', "Double-D 16 / 13", {16, 13, 0, 0}, 4, 10, 0, 0, 0, 90},
    {'P', "Plasma Head", {0.3f, 0, 0, 0}, 1, 1, 0, 0, 0, 0},
};

// Turns a table row into a library record. The record's arrays are used from index 1 while the
// row's sizes start at 0, hence the shift: "Rect 5 x 50" gets Sizes[1] = 50 and Sizes[2] = 5, with
// slots 4, 10 and 7, 20.
ToolRecord MakeRecord(const SampleTool& tool) {
  ToolRecord r;
  r.Letter = std::string(1, tool.Letter);
  r.ToolName = tool.Name;
  for (int k = 1; k <= 4; ++k) r.Sizes[k] = tool.Sizes[k - 1];
  r.Slots[1] = core::StationSlot{tool.Station1, tool.Type1};
  r.Slots[2] = core::StationSlot{tool.Station2, tool.Type2};
  r.Angles[1] = tool.Angle1;
  r.Angles[2] = tool.Angle2;
  return r;
}

// Writes one file of tool records per letter, then the defaults and the lookup file, all named by
// adding to `prefix`. A tool's record number is its place among the rows of its letter, so the
// order of kTools matters: the defaults below refer to records by number.
bool WriteToolLibrary(const std::string& prefix) {
  // These must cover every letter used in kTools; a row with another letter would be written to no
  // file.
  for (char letter : std::string("ABDFGHP")) {
    const std::string path = prefix + letter;
    // Records are put by number into the file, so one left from an earlier run has to go first or
    // its extra records would stay at the end.
    platform::DeleteFile(path);
    platform::RecordFile file;
    if (!file.Open(path, kToolRecordBytes)) return false;
    // Record numbers start at 1 and start again for each letter's file.
    long n = 0;
    for (const SampleTool& tool : kTools)
      if (tool.Letter == letter && !file.Put(++n, ToolRecordToBytes(MakeRecord(tool)))) return false;
  }
  // Defaults: 1 and 2 the X and Y slitting tools (rectangle 5 x 50, record 1
  // of "D"), 3 unused, 4 the default tool (round 10, record 4 of "A").
  LibraryDefaultRecord slitting;
  // The number, name, sizes and station repeat the first "D" row of kTools by hand. If that row
  // changes or moves, these have to follow.
  slitting.ToolNumber = 1;
  slitting.Letter = "D";
  slitting.ToolName = "Rect 5 x 50";
  slitting.Sizes[1] = 50;
  slitting.Sizes[2] = 5;
  slitting.Station = core::StationSlot{4, 10};
  // The Y slitting tool is the same punch turned by 90 degrees, so only the angle differs.
  LibraryDefaultRecord ySlitting = slitting;
  ySlitting.ToolAngle = 90;
  // Written although it is empty, because the position in the file tells the defaults apart:
  // without it the round tool would become record 3.
  LibraryDefaultRecord unused;
  LibraryDefaultRecord round;
  // Round 10 is the fourth "A" row of kTools, so a round tool inserted above it changes this
  // number.
  round.ToolNumber = 4;
  round.Letter = "A";
  round.ToolName = "Round 10";
  round.Sizes[1] = 10;
  round.Sizes[2] = 10;
  round.Station = core::StationSlot{3, 10};
  const std::string dft = prefix + "dft";
  platform::DeleteFile(dft);
  platform::RecordFile defaults;
  if (!defaults.Open(dft, kLibraryDefaultRecordBytes)) return false;
  const LibraryDefaultRecord records[] = {slitting, ySlitting, unused, round};
  for (long n = 1; n <= 4; ++n)
    if (!defaults.Put(n, LibraryDefaultToBytes(records[n - 1]))) return false;
  return Write(prefix + "lkp", {"******"});
}

// The lines of a material file. The values are passed as text and written as given, and since all
// the parameters are strings, two in the wrong order would still compile.
std::vector<std::string> Material(const std::string& title, const std::string& thickness,
                                  const std::string& nibblePitch, const std::string& increment,
                                  const std::string& leadIn, const std::string& pierce) {
  // "Full Library" is also the name under which main writes the tool library; change both
  // together.
  return {title,
          Line("Material Code", "1"),
          Line("Thickness", thickness),
          Line("Tensile Strength", "400"),
          Line("Density", "7.85"),
          Line("Finish", "Plain"),
          Line("Tool Library", "Full Library"),
          Line("Largest Nibble Pitch", nibblePitch),
          Line("Nibble Increment", increment),
          Line("Lead In", leadIn),
          Line("Lead Out", "1"),
          Line("Cut Direction", "1"),
          Line("Pierce Tool", pierce),
          "******"};
}

}  // namespace

// Makes the folders, then writes the machine list, machine data, materials and tool library in
// that order. It exits with 0 when all is written, 1 when a write failed and 2 when the argument
// is missing or there are too many.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_data SAMPLE_FOLDER\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/";
  const std::string data = root + "Data/";
  // The folders have to exist before any file is written. Their parents are not listed, so
  // MakeFolder has to create those too.
  for (const std::string& folder : {data + "Data", data + "Material/Demo", data + "Tools/Demo", root + "Program"})
    platform::MakeFolder(folder);

  // From here `ok` links the writes: after the first failure the && skips all the later ones, so
  // the message printed names the file that stopped the run.
  bool ok = Write(root + "Program/Machine.lst", {"1, \"Demo Turret Press\", Demo, Strovset, 0", "******"});
  // Ends in a dot, so each extension is simply added: "msr" gives Data/Data/Demo.msr under the
  // sample folder.
  const std::string m = data + "Data/Demo.";
  ok = ok && Write(m + "msr", {Line("Measuring System", "Metric"), "******"});
  // Several lines share the label "Not Used", so a label does not identify a line here and the
  // order must be kept. Some values belong together: 20 tool places match the turret list below,
  // and 2 clamps match the two pairs of clamp limits.
  ok = ok && Write(m + "mch", {"Demo Turret Press: machine parameters",
                              Line("Machine Type", "21"),
                              Line("Tool Places Of A Turret", "20"),
                              Line("Quadrant", "1"),
                              Line("Start Position X", "0"),
                              Line("Start Position Y", "0"),
                              Line("Largest Sheet X", "2500"),
                              Line("Largest Sheet Y", "1250"),
                              Line("Not Used", "0"),
                              Line("X Minimum Travel", "-20"),
                              Line("X Maximum Travel", "2520"),
                              Line("Y Minimum Travel", "-60"),
                              Line("Y Maximum Travel", "1270"),
                              Line("Reposition", "Yes"),
                              Line("Reposition Stroke", "1000"),
                              Line("Least Pre-Reposition Y", "50"),
                              Line("Not Used", "0"),
                              Line("Not Used", "0"),
                              Line("Path Marker Offset 1", "5"),
                              Line("Path Marker Offset 2", "10"),
                              Line("Number Of Clamps", "2"),
                              Line("Reposition Margin", "100"),
                              Line("Not Used", "0"),
                              Line("Clamp 1 Minimum", "100"),
                              Line("Clamp 1 Maximum", "900"),
                              Line("Clamp 2 Minimum", "1000"),
                              Line("Clamp 2 Maximum", "2000"),
                              "******"});
  // Each line starts with the station number that kTools and the turret places refer to; the third
  // field is the station type, which repeats the types in kTools. For stations 2 to 7 the last
  // field equals the number of turret places given to them below.
  ok = ok && Write(m + "stn", {"1, Plasma Head, 1, 0, 0, 1",
                              "2, Station A, 10, 60, 40, 6",
                              "3, Station B, 10, 80, 50, 6",
                              "4, Station C, 10, 120, 70, 4",
                              "5, Station D, 10, 160, 90, 2",
                              "6, Auto-Index A, 20, 80, 50, 1",
                              "7, Auto-Index B, 20, 120, 70, 1",
                              "******"});
  std::vector<std::string> places;
  // The station at each of the 20 places: six each for 2 and 3, four for 4, two for 5 and one each
  // for 6 and 7. Station 1, the profile head, takes no place in the turret.
  const int stationOfPlace[20] = {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 7};
  // Places count from 1 and the array from 0, so k = 13 reads element 12 and gives "13, 0, 4, T13,
  // ".
  for (int k = 1; k <= 20; ++k)
    places.push_back(std::to_string(k) + ", 0, " + std::to_string(stationOfPlace[k - 1]) + ", T" + std::to_string(k) + ", ");
  places.push_back("******");
  ok = ok && Write(m + "trt", places);
  ok = ok && Write(m + "drp", {Line("Sheet Size X", "1000"),
                              Line("Sheet Size Y", "500"),
                              Line("Datum Offset X", "0"),
                              Line("Datum Offset Y", "0"),
                              Line("Shape Tolerance", "0.1"),
                              Line("Chain Tolerance", "0.05"),
                              Line("Match Tolerance", "0.01"),
                              Line("Default Material", "Mild Steel 1.5"),
                              Line("Standard Turret", "None"),
                              Line("Redraw Refresh Interval", "0"),
                              "******"});

  // Repeats the "Round 5" row of kTools as text: letter, name, four sizes, then station 2 and type
  // 10. All three materials pierce with it.
  const std::string pierce = "A, Round 5, 5, 5, 0, 0, 2, 10, 0, 0, 1";
  const std::string md = data + "Material/Demo/";
  ok = ok && Write(md + "Default.mtl", Material("Default material", "1", "4", "0.5", "3", pierce));
  ok = ok && Write(md + "Mild Steel 1.5.mtl", Material("Mild steel 1.5 mm", "1.5", "5", "0.5", "3", pierce));
  ok = ok && Write(md + "Stainless 1.0.mtl", Material("Stainless steel 1.0 mm", "1", "3", "0.3", "2", pierce));
  ok = ok && Write(data + "Material/Demo/Stock.lst", {"******"});
  // A bend table takes the name of its material file with another extension. Each pair is a die
  // radius and its allowance at 90 degrees; the last argument is the offset shared by the table's
  // dies.
  ok = ok && WriteTable(md + "Mild Steel 1.5.bnd", {{1.0f, 2.8f}, {1.5f, 3.1f}, {2.5f, 3.6f}}, 0.25f);
  ok = ok && WriteTable(md + "Stainless 1.0.bnd", {{0.8f, 1.9f}, {1.2f, 2.2f}}, 0.15f);
  // The prefix ends in a dot, so the letters and "dft" become extensions, as in "Full Library.A".
  ok = ok && WriteToolLibrary(data + "Tools/Demo/Full Library.");
  return ok ? 0 : 1;
}

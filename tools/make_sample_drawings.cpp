// Writes the sample drawings of a fresh installation into the job folder
// "Samples" of the demo machine: a bracket with lines, arcs and punches, a
// panel with punch patterns and shape cut-outs, and a part with bend lines.
// Each is built in a main work file of a scratch program folder and saved
// by the program's own drawing save, so its drawing file, preview picture
// and profile export are exactly what the program writes.
//
// Usage: make_sample_drawings SAMPLE_FOLDER   (writes SAMPLE_FOLDER/Jobs/Demo/Samples)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Application.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

EntityRecord Record(std::int16_t type, const char* name) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

EntityRecord Finished(EntityRecord r) {
  core::UpdateEntity(r);
  return r;
}

EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side = 1) {
  EntityRecord r = Record(core::TypeLineProfile, "Line Profile");
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0, angle = 0;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  r.CompSide = side;
  return Finished(r);
}

// An anticlockwise arc of the outline from its start angle by its sweep.
EntityRecord Arc(float cx, float cy, float radius, float start, float sweep) {
  EntityRecord r = Record(core::TypeArcProfile, "Arc Profile");
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  r.CompSide = 1;
  return Finished(r);
}

EntityRecord Punch(float x, float y) {
  EntityRecord r = Record(core::TypePunch, "Punch");
  r.Points[4] = {x, y};
  return Finished(r);
}

EntityRecord Shape(std::int16_t type, const char* name, float cx, float cy, float s1, float s2, float s3,
                   std::int16_t side) {
  EntityRecord r = Record(type, name);
  r.Points[4] = {cx, cy};
  r.Params[1] = s1;
  r.Params[2] = s2;
  r.Params[3] = s3;
  r.CompSide = side;
  return Finished(r);
}

EntityRecord LinePattern(float x, float y, float pitch, std::int16_t hits) {
  EntityRecord r = Record(core::TypeLinePattern, "Line Pattern");
  // The first and the last hit; the update takes the line from them.
  r.Points[5] = {x, y};
  r.Points[6] = {x + pitch * (hits - 1), y};
  r.Params[2] = pitch;
  r.IntParams[1] = hits;
  return Finished(r);
}

EntityRecord GridPattern(float x, float y, float pitch, std::int16_t columns, std::int16_t rows) {
  EntityRecord r = Record(core::TypeGridPattern, "Grid Pattern");
  r.Points[1] = {x, y};
  r.Params[1] = pitch * (columns - 1);
  r.Params[2] = pitch;
  r.Params[3] = pitch * (rows - 1);
  r.Params[4] = pitch;
  r.IntParams[1] = columns;
  r.IntParams[2] = rows;
  return Finished(r);
}

EntityRecord BendLine(std::int16_t number, float x1, float y1, float x2, float y2) {
  EntityRecord r = Record(core::TypeBendLine, "Bend Line");
  r.TypeOption = number;
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0, angle = 0;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  r.Params[6] = 1.0f;    // die radius
  r.Params[12] = 90.0f;  // bend angle
  r.IntParams[5] = -1;   // active
  return Finished(r);
}

// A new main drawing on a sheet of the size, holding the records.
void StartDrawing(float sheetX, float sheetY, const std::vector<EntityRecord>& records) {
  EntityRecord header = Record(core::TypeHeader, "Sheet");
  header.Text = Material.MaterialName;
  header.Params[1] = sheetX;
  header.Params[2] = sheetY;
  header.Params[3] = 1.5f;
  header.Params[4] = 0;
  header.Params[5] = 0;
  header.EndComp = Machine.Quadrant;
  header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
  WorkFiles.Main.Close();
  std::filesystem::remove(workfiles::MainWorkFilePath());
  workfiles::OpenMainWorkFile();
  WriteMainRecord(1, header);
  for (std::size_t i = 0; i < records.size(); ++i) WriteMainRecord(static_cast<std::int32_t>(i + 2), records[i]);
  MainSession.RecordCount = header.RecordCount;
  MainSession.StoredRecordCount = header.RecordCount;
  Drawing.SheetX = sheetX;
  Drawing.SheetY = sheetY;
  Drawing.DrawingSaved = 0;
}

bool Save(const char* name) {
  if (SaveDrawing("Samples", name) == SaveResult::Saved) return true;
  std::fprintf(stderr, "make_sample_drawings: %s was not saved\n", name);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_drawings SAMPLE_FOLDER\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  const std::filesystem::path sample = std::filesystem::absolute(argv[1]);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "strovane-sample-drawings";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch / "Undo");
  std::filesystem::create_directories(sample / "Jobs" / "Demo" / "Samples");

  const std::string prog = scratch.string() + "/";
  Config.InstallDir = Config.ProgramDir = prog;
  Config.RestorePrefix = prog + "Undo\\Restore.";
  Work.DrawMainStem = prog + "DrawMain";
  Work.DrawPartStem = prog + "DrawPart";
  Work.DrawIToolStem = prog + "DrawITool";
  Config.JobsRoot = (sample / "Jobs").string() + "/";
  Config.JobSubDir = "Samples";
  Config.JobDir = Config.JobsRoot + "Demo\\Samples\\";
  Machine.MachineFolder = "Demo";
  Machine.Quadrant = 1;
  Material.MaterialName = "Default";
  Material.MaterialTitle = "Default";
  LoadColours();
  View.BendOptions[1] = -1;  // the previews show the bend lines

  bool ok = true;
  // A bracket 160 by 100 with a rounded corner, a slot of two arcs and punches.
  StartDrawing(300, 200, {Line(20, 20, 180, 20), Line(180, 20, 180, 80), Arc(160, 80, 20, 0, 90),
                          Line(160, 100, 20, 100), Line(20, 100, 20, 20), Punch(40, 40), Punch(40, 80),
                          Punch(140, 40), Arc(100, 60, 8, 90, 180), Arc(120, 60, 8, 270, 180)});
  ok = Save("Bracket") && ok;
  // A panel with a row and a grid of punches, and shape cut-outs: the
  // outside rectangle makes the save write the profile export as well.
  StartDrawing(1000, 500, {Shape(core::TypeRectangle, "Rectangle", 500, 250, 900, 400, 0, 1),
                           LinePattern(100, 400, 50, 17), GridPattern(150, 150, 40, 8, 4),
                           Shape(core::TypeCircle, "Circle", 700, 200, 40, 0, 0, -1),
                           Shape(core::TypeObround, "Obround", 700, 330, 120, 30, 0, -1),
                           Shape(core::TypeRadRect, "Rad-Rect", 850, 250, 80, 120, 10, -1)});
  ok = Save("Panel") && ok;
  // A part with two bend lines across its flanges.
  StartDrawing(500, 300, {BendLine(1, 50, 80, 450, 80), BendLine(2, 50, 220, 450, 220), Line(50, 30, 450, 30),
                          Line(450, 30, 450, 270), Line(450, 270, 50, 270), Line(50, 270, 50, 30),
                          Punch(100, 150), Punch(400, 150)});
  ok = Save("Bent Tray") && ok;

  WorkFiles.Main.Close();
  std::filesystem::remove_all(scratch);
  // The program folder's last-file list is not part of the sample.
  return ok ? 0 : 1;
}

// The editing session's side of scripts/powercut.sh: no benchmark, a
// driver with two modes.
//
//   bench_powercut_session edit <folder> <entities> <changes> <states folder>
//     starts the program in <folder>/program (on the file system whose
//     power is to be cut) with a tooled drawing of <entities> taken in as a
//     load takes it, then makes <changes> changes through the program's
//     own checkpoint and end of change (a punch added each), copying the
//     work file after each to <states folder>/state-<k>.drw (outside that
//     file system). Prints "changed" after the last and waits to be killed.
//
//   bench_powercut_session recover <folder>
//     the next start's recovery on what the cut left: prints "offered
//     <path of the drawing offered>" or "nothing offered", then "lost" or
//     "nothing lost" as the recovery says.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "TooledJob.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace fs = std::filesystem;

namespace {

int Usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s edit <folder> <entities> <changes> <states folder>\n"
               "       %s recover <folder>\n",
               self, self);
  return 2;
}

// One change as a command makes it: its checkpoint, a punch appended with
// the header's count following, its end.
void AddPunch(int k) {
  SaveUndoState(-1);
  core::EntityRecord punch;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  punch.Name = "Punch";
  punch.Points[1] = punch.Points[3] = punch.Points[4] = {10.0f + 5.0f * static_cast<float>(k), 10.0f};
  const std::int32_t n = MainSession.RecordCount + 1;
  WriteMainRecord(n, punch);
  MainSession.RecordCount = MainSession.StoredRecordCount = n;
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadMainRecord(1, header);
  header.RecordCount = n;
  WriteMainRecord(1, header);
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
}

int Edit(const fs::path& folder, int entities, int changes, const fs::path& states) {
  platform::CanvasSurface canvas(1600, 900);
  bench::StartTooledJobProgram(folder / "program", folder / "jobs", canvas);
  // The start's marker, as the program's start writes it.
  workfiles::NoteLastSession();
  bench::WriteTooledDrawing(entities);
  // The drawing takes the work file's place as a load's does: a new session.
  if (!SaveRestoreCopyKeepingOld()) {
    std::fprintf(stderr, "the drawing could not be taken in\n");
    return 1;
  }
  fs::create_directories(states);
  const std::string work = platform::ResolvePath(Work.DrawMainStem + ".drw");
  for (int k = 1; k <= changes; ++k) {
    AddPunch(k);
    if (!workfiles::LastSaveSucceeded()) {
      std::fprintf(stderr, "change %d failed\n", k);
      return 1;
    }
    std::error_code ec;
    fs::copy_file(work, states / ("state-" + std::to_string(k) + ".drw"), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "the work file cannot be copied: %s\n", ec.message().c_str());
      return 1;
    }
    // A user's pace, well above the settler's round.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::printf("changed\n");
  std::fflush(stdout);
  for (;;) ::pause();
}

int Recover(const fs::path& folder) {
  const std::string d = (folder / "program").string() + "/";
  Config.InstallDir = Config.ProgramDir = Config.DataDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  workfiles::NoteLastSession();
  if (workfiles::RecoveryPending())
    std::printf("offered %s\n", platform::ResolvePath(workfiles::RestoreStem() + ".drw").c_str());
  else
    std::printf("nothing offered\n");
  std::printf("%s\n", workfiles::RecoveryChangesLost() ? "lost" : "nothing lost");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "edit" && argc == 6) return Edit(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  if (mode == "recover" && argc == 3) return Recover(argv[2]);
  return Usage(argv[0]);
}

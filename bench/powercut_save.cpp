// The program's side of scripts/powercut.sh: no benchmark, a driver. It
// starts the program in a folder (on the file system whose power is to be
// cut), saves a tooled drawing there as Jobs1\Large through the program's
// own save, copies the saved drawing as it stands to a file outside that
// file system (what the check must find after the cut), prints "saved"
// and waits to be killed.
//
//   bench_powercut_save <folder> <entities> <copy of the drawing>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TooledJob.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SessionState.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <folder> <entities> <copy of the drawing>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const int entities = std::atoi(argv[2]);
  platform::CanvasSurface canvas(1600, 900);
  bench::StartTooledJobProgram(folder / "program", folder / "jobs", canvas);
  // A first save, then the drawing changed and saved over it: the cut must
  // find the second whole, never the first's blocks or zeros.
  bench::SaveTooledJob(entities, folder / "jobs" / "M1" / "Jobs1");
  bench::WriteTooledDrawing(entities + 1);
  platform::ScriptedDialogs dialogs;
  dialogs.answers.push_back(platform::AnswerYes);
  if (SaveDrawing("Jobs1", "Large") != SaveResult::Saved) {
    std::fprintf(stderr, "the save failed\n");
    return 1;
  }
  const fs::path saved = folder / "jobs" / "M1" / "Jobs1" / "Large.drw";
  std::error_code ec;
  fs::copy_file(saved, argv[3], fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "the saved drawing cannot be copied: %s\n", ec.message().c_str());
    return 1;
  }
  std::printf("saved\n");
  std::fflush(stdout);
  for (;;) ::pause();
}

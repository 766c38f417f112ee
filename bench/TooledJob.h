#pragma once
// The benchmarks on the redraw benchmark's tooled drawing saved as a job
// (Jobs1\Large of machine M1): the program they start, the job they save,
// one plain read of its file, and the peak memory of a step measured in a
// fresh child program (the growth of its peak resident memory, VmHWM reset
// through /proc/self/clear_refs, over what it held before the step).

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchDrawing.h"
#include "canvas_core/Primitives.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/CanvasSurface.h"
#include "platform/ScriptedDialogs.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

extern char** environ;

namespace bench {

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A program started in `program` over the job folders under `jobsRoot`
// (machine M1, job folder Jobs1, tooling shown), with the links and hooks of
// the program's start-up, drawing on `canvas`, its main work file open.
inline void StartTooledJobProgram(const std::filesystem::path& program, const std::filesystem::path& jobsRoot,
                                  platform::CanvasSurface& canvas) {
  StartProgramFolder(program);
  Config.JobsRoot = jobsRoot.string() + "/";
  Machine.MachineFolder = "M1";
  Config.JobSubDir = "Jobs1";
  Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
  Config.MachineNumber = 1;
  Machine.Quadrant = 1;
  Machine.LimitMinX = -10;
  Material.MaterialName = "Default";
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  View.ShowOptions[2] = -1;  // tooling shown
  AttachMainSessionBehaviour();
  InstallSubsystemLinks();
  DrawSurfaces.Main = &canvas;
  workfiles::OpenMainWorkFile();
}

// The tooled drawing of `entities` in the work file, in view, saved as
// Jobs1\Large in `jobFolder` (made when it is missing).
inline void SaveTooledJob(int entities, const std::filesystem::path& jobFolder) {
  WriteTooledDrawing(entities);
  const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
  MainSession.ViewExtents = {-10.0f, static_cast<float>(1260 * scale), static_cast<float>(2510 * scale), -10.0f};
  std::filesystem::create_directories(jobFolder);
  platform::ScriptedDialogs dialogs;
  dialogs.answers.push_back(platform::AnswerYes);
  SaveDrawing("Jobs1", "Large");
}

// One read of the file at `path` into `bytes`; its time.
inline double ReadFileMs(const std::string& path, std::vector<char>& bytes) {
  const auto t0 = std::chrono::steady_clock::now();
  std::ifstream file(path, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return Ms(std::chrono::steady_clock::now() - t0);
}

// The durable copy of `files`: each copied into a new file of `folder`
// (made anew), its bytes synced to the disk, then the folder synced, as a
// save puts its files on the disk. Its time, or -1 when a sync failed; the
// folder is left for the caller to remove.
inline double DurableCopyMs(const std::vector<std::string>& files, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  bool synced = true;
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& from : files) {
    const std::filesystem::path to = folder / std::filesystem::path(from).filename();
    std::filesystem::copy_file(from, to);
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    synced = synced && fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  synced = synced && dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  const double ms = Ms(std::chrono::steady_clock::now() - t0);
  return synced ? ms : -1;
}

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
inline long long StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atoll(line.c_str() + length + 1) * 1024;
  return -1;
}

// In the child, before the step it measures: the room let go of is given
// back and the peak starts again from here. Returns the memory held now.
inline long long StartPeakMeasure() {
  malloc_trim(0);
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  return StatusBytes("VmRSS");
}

// In a child started by ChildPeakBytes: the growth of the peak resident
// memory over what the program `start` starts on a 1600 x 900 canvas holds,
// for `step` when `mode` is `stepMode` (it returns a check of its work, or
// -1 when it failed) or else for one read of the file at `drawing`, printed
// in bytes with the check. Returns the child's exit code.
template <class Start, class Step>
int PeakChild(const std::string& mode, const char* stepMode, const std::string& drawing, Start start, Step step) {
  platform::CanvasSurface canvas(1600, 900);
  start(canvas);
  const long long before = StartPeakMeasure();
  long long check = 0;
  if (mode == stepMode) {
    check = step();
    if (check < 0) return 1;
  } else {
    std::vector<char> bytes;
    ReadFileMs(drawing, bytes);
    for (std::size_t i = 0; i < bytes.size(); i += 4096) check += bytes[i];
  }
  const long long peak = StatusBytes("VmHWM");
  std::printf("%lld %lld\n", peak - before, check);
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  return 0;
}

// Runs the program `args[0]` (looked for on the PATH) with the rest of
// `args`, its output let through; its exit code, -1 when it did not run or end.
inline int RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs this program as a child with `args`; false when it could not be run
// or did not end with 0, else what it printed is in `printed`.
inline bool ChildOutput(const std::vector<std::string>& args, std::string& printed) {
  int out[2];
  if (::pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words = args;
  std::vector<char*> argv = {self.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  printed = std::move(text);
  return true;
}

// Runs this program as a child with `args`; the number it prints first, -1
// when it gave none.
inline double ChildResult(const std::vector<std::string>& args) {
  std::string text;
  if (!ChildOutput(args, text)) return -1;
  return std::atof(text.c_str());
}

// Runs this program as a child with "--peak-child" and `args`; the growth it
// prints first, -1 when it gave none.
inline double ChildPeakBytes(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"--peak-child"};
  words.insert(words.end(), args.begin(), args.end());
  return ChildResult(words);
}

}  // namespace bench

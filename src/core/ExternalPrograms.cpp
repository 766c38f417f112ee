#include "core/ExternalPrograms.h"

#include <cstdlib>

#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

std::string FirstLine(const std::string& path) {
  const std::vector<std::string> lines = platform::ReadLines(path);
  return lines.empty() ? std::string() : core::Trim(lines[0]);
}

// Splits a command from the environment into words at blanks; no shell
// quoting is interpreted.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string BareName(const std::string& name) {
  const auto cut = name.find_last_of("\\/");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

ProgramCall DefaultEditor() {
  for (const char* var : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(var);
    if (value == nullptr) continue;
    std::vector<std::string> words = Words(value);
    if (words.empty()) continue;
    ProgramCall call;
    call.Program = words[0];
    call.Arguments.assign(words.begin() + 1, words.end());
    return call;
  }
  return ProgramCall{"xdg-open", {}};
}

}  // namespace

ProgramCall EditorCall(const std::string& path) {
  // Only the first word of the setting counts; switches after it are
  // dropped, as they always were.
  const std::string line = FirstLine(Config.ProgramDir + "Editor.cfg");
  ProgramCall call;
  const std::vector<std::string> words = Words(line);
  if (!words.empty()) {
    const std::string inFolder = Config.ProgramDir + BareName(words[0]);
    if (platform::FileExists(inFolder)) call.Program = platform::ResolvePath(inFolder);
  }
  if (call.Program.empty()) call = DefaultEditor();
  call.Arguments.push_back(platform::ResolvePath(path));
  return call;
}

void OpenInEditor(const std::string& path, std::int16_t wait, std::int16_t hideForm,
                  const std::function<void(bool)>& setFormVisible) {
  const std::string p = core::Trim(path);
  if (!platform::FileExists(p)) platform::WriteLines(p, {});
  const ProgramCall call = EditorCall(p);
  if (wait == 0) {
    platform::StartDetached(call.Program, call.Arguments);
    return;
  }
  platform::Process editor;
  const bool started = editor.Start(call.Program, call.Arguments);
  if (hideForm && setFormVisible) setFormVisible(false);
  platform::YieldToEvents();
  if (started) editor.WaitForExit();
  if (hideForm && setFormVisible) setFormVisible(true);
  platform::YieldToEvents();
}

std::string FindPdfReader() {
  // Common PDF viewers of this platform, then the desktop's opener.
  for (const char* viewer : {"evince", "okular", "atril", "zathura", "qpdfview", "mupdf",
                             "xreader", "xdg-open"}) {
    const std::string found = platform::FindOnPath(viewer);
    if (!found.empty()) return found;
  }
  return {};
}

void ReadManualsConfig() {
  Config.ManualsAvailable = 0;
  Config.PdfReaderPath.clear();
  const std::string acrobat = Config.ProgramDir + "Acrobat.cfg";
  if (platform::FileExists(acrobat)) {
    const std::string line = FirstLine(acrobat);
    if (line != "******" && line.size() > 6) Config.PdfReaderPath = line;
  } else {
    Config.PdfReaderPath = FindPdfReader();
    if (!platform::WriteLines(acrobat, {Config.PdfReaderPath, "******"})) {
      Config.PdfReaderPath.clear();
      Config.ManualsDir.clear();
      return;
    }
  }
  if (!Config.PdfReaderPath.empty() && !platform::FileExists(Config.PdfReaderPath))
    Config.PdfReaderPath.clear();

  Config.ManualsDir = Config.ProgramDir + "Manuals\\";
  const std::string manuals = Config.ProgramDir + "Manuals.cfg";
  if (platform::FileExists(manuals)) {
    const std::string line = FirstLine(manuals);
    if (line != "******" && line.size() > 1) Config.ManualsDir = WithBackslash(line);
  } else if (!platform::WriteLines(manuals, {Config.ManualsDir, "******"})) {
    Config.PdfReaderPath.clear();
    Config.ManualsDir.clear();
    return;
  }
  if (!Config.ManualsDir.empty()) {
    const std::string folder = core::Trim(Config.ManualsDir.substr(0, Config.ManualsDir.size() - 1));
    if (!platform::FolderExists(folder)) platform::MakeFolder(folder);
    if (platform::ListFiles(folder, "*.pdf").empty()) Config.ManualsDir.clear();
  }
  Config.ManualsAvailable = (!Config.ManualsDir.empty() && !Config.PdfReaderPath.empty() &&
                             platform::FileExists(Config.ManualsDir + "Frontend.pdf"))
                                ? -1
                                : 0;
}

#include "workfiles/SettingsHandOver.h"

#include <cstdlib>
#include <vector>

#include <map>
#include <tuple>
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Process.h"
#include "workfiles/Undo.h"

namespace workfiles {

namespace {

// Set while a request is out: requests never overlap.
bool requestRunning = false;

// " 5 ": a number written as a number (a blank for the plus sign, a blank after).
std::string NumberItem(std::int32_t n) {
  return (n < 0 ? "" : " ") + core::IntegerToText(n) + " ";
}

double ItemValue(const std::string& item) { return std::strtod(item.c_str(), nullptr); }

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Disables the control and its window for the wait and enables them again.
class WaitGuard {
 public:
  WaitGuard(std::int16_t disable, platform::Control* control) : control_(control) {
    requestRunning = true;
    if (!control_) return;
    form_ = &control_->OwnerForm();
    formWasEnabled_ = form_->Enabled();
    form_->SetEnabled(false);
    if (disable != 0 && control_->Enabled()) {
      control_->SetEnabled(false);
      controlDisabled_ = true;
    }
  }
  ~WaitGuard() {
    if (controlDisabled_) control_->SetEnabled(true);
    if (form_ && formWasEnabled_) form_->SetEnabled(true);
    requestRunning = false;
  }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  platform::Control* control_;
  platform::Form* form_ = nullptr;
  bool formWasEnabled_ = false;
  bool controlDisabled_ = false;
};

// Writes the request, runs the program to its end and reads the answer's
// items. False when the request could not be written (`written` false then)
// or the program could not be started (nothing read).
bool HandOver(const std::string& program, const std::vector<std::string>& request,
              std::vector<std::string>& answer, std::int16_t disable, platform::Control* control,
              bool& written) {
  const std::string path = HandOverPath();
  answer.clear();
  written = platform::WriteLines(path, request);
  if (!written) return false;
  {
    WaitGuard guard(disable, control);
    platform::Process process;
    if (!process.Start(program, {}, Config.ProgramDir)) {
      platform::DeleteFile(path);
      return false;
    }
    process.WaitForIdle();
    process.WaitForExit();
  }
  // Items are separated by commas or line ends; an empty line is an empty
  // item (a settings set without a name).
  for (const auto& line : platform::ReadLines(path)) {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = line.find(',', start);
      std::string item = core::Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
      answer.push_back(item);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  platform::DeleteFile(path);
  return true;
}

void WarnUnavailable() {
  platform::Beep();
  platform::MsgBox("Tool Settings are Unavailable !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

}  // namespace

std::string SettingsProgramPath() {
  const std::string& name = Machine.SettingsProgram;
  if (!IsBareName(name)) return "";
  for (const std::string& candidate : {name + ".exe", name}) {
    const std::string path = platform::ResolvePath(platform::JoinPath(Config.ProgramDir, candidate));
    if (platform::ExecutableExists(path)) return path;
  }
  return "";
}

std::string HandOverPath() { return platform::JoinPath(Config.ProgramDir, "Settings.cfg"); }

}  // namespace workfiles

using namespace workfiles;

std::int32_t RunToolSettings(std::int16_t requestCode, std::int32_t settingsNumber, std::int16_t disable,
                             platform::Control* control) {
  bool chosen = false;
  return RunToolSettings(requestCode, settingsNumber, disable, control, chosen);
}

std::int32_t RunToolSettings(std::int16_t requestCode, std::int32_t settingsNumber, std::int16_t disable,
                             platform::Control* control, bool& chosen) {
  chosen = false;
  if (settingsNumber < 1) settingsNumber = 1;
  if (requestRunning) {
    platform::Beep();
    return settingsNumber;
  }
  const std::string program = SettingsProgramPath();
  if (program.empty()) {
    WarnUnavailable();
    return settingsNumber;
  }
  std::vector<std::string> answer;
  const std::vector<std::string> request{NumberItem(requestCode), Material.MaterialTitle,
                                         NumberItem(settingsNumber), "******"};
  bool written = false;
  const bool ran = HandOver(program, request, answer, disable, control, written);
  // The user may have renamed or edited settings sets: the one-line texts
  // ask for the names again.
  ClearToolNameCache();
  if (!ran) {
    if (written)
      WarnUnavailable();
    else
      ReportDiskError();
    return settingsNumber;
  }
  chosen = true;
  // Answer: code, material, settings number. Without a readable number the
  // old one stays.
  if (answer.size() < 3) return settingsNumber;
  const auto number = static_cast<std::int32_t>(ItemValue(answer[2]));
  return number < 1 ? 1 : number;
}

std::string GetSettingsName(std::int16_t kind, std::int32_t settingsNumber, const std::string& material) {
  return GetSettingsName(kind, settingsNumber, material, 0, nullptr);
}

std::string GetSettingsName(std::int16_t kind, std::int32_t settingsNumber, const std::string& material,
                            std::int16_t disable, platform::Control* control) {
  const char* code = kind >= 1 && kind <= 9 ? "21" : kind >= 10 && kind <= 99 ? "23" : "20";
  std::string name = core::Trim(material);
  if (name.empty()) name = Material.MaterialTitle;
  if (requestRunning) return "";
  const std::string program = SettingsProgramPath();
  if (program.empty()) return "";
  if (settingsNumber < 1) settingsNumber = 1;
  std::vector<std::string> answer;
  const std::vector<std::string> request{code, name, NumberItem(kind), NumberItem(settingsNumber), "", "******"};
  bool written = false;
  if (!HandOver(program, request, answer, disable, control, written)) return "";
  // Answer: code, material, kind, settings number, name; code 25 gives a name.
  if (answer.size() < 4 || static_cast<int>(ItemValue(answer[0])) != 25) return "";
  std::int32_t number = static_cast<std::int32_t>(ItemValue(answer[3]));
  if (number < 1) number = 1;
  const std::string given = answer.size() >= 5 ? core::Trim(answer[4]) : "";
  if ((given.empty() || given == "******") && number == 1) return "Default";
  return given;
}

namespace {

// The cache of settings names: kind, number, material name.
using NameKey = std::tuple<std::int16_t, std::int32_t, std::string>;
std::map<NameKey, std::string>& NameCache() {
  static std::map<NameKey, std::string> cache;
  return cache;
}

}  // namespace

static SettingsNameSource& NameSource() {
  static SettingsNameSource source;
  return source;
}

void ClearToolNameCache() { NameCache().clear(); }

void SetSettingsNameSource(SettingsNameSource source) {
  NameSource() = std::move(source);
  ClearToolNameCache();
}

std::string CachedSettingsName(std::int16_t kind, std::int32_t number) {
  const NameKey key{kind, number, Material.MaterialName};
  auto& cache = NameCache();
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  const SettingsNameSource& source = NameSource();
  const std::string name = core::Trim(source ? source(kind, number, "") : GetSettingsName(kind, number, ""));
  cache.emplace(key, name);
  return name;
}

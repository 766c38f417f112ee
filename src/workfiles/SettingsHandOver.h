#pragma once
// Requests to the external tool-settings program through its hand-over file
// "Settings.cfg" in the program folder: the request is written, the program
// (Machine.SettingsProgram, a bare file name in the program folder) is
// started with an empty argument list and waited for while window events
// go on, and its answer is read back from the same file, which is then
// deleted. One request runs at a time; the calling window is disabled
// during the wait.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Control;
}

// Request codes of RunToolSettings.
constexpr std::int16_t kPunchSettingsRequest = 5;
constexpr std::int16_t kProfileSettingsRequest = 8;

// Lets the user choose or edit a settings set; returns the settings number
// chosen (at least 1). When the program is missing or cannot start, warns
// "Tool Settings are Unavailable !" and returns the number given (at least
// 1); when its request cannot be written (a full disk) it says "Disk Error !"
// and returns the number given. With `disable` set, `control` is disabled
// during the wait; the window that holds it is disabled whenever a control
// is given.
std::int32_t RunToolSettings(std::int16_t requestCode, std::int32_t settingsNumber, std::int16_t disable,
                             platform::Control* control);
// The same, `chosen` telling whether the program ran and answered: false
// when it is missing, could not start or its request could not be written
// (said), and nobody chose a number.
std::int32_t RunToolSettings(std::int16_t requestCode, std::int32_t settingsNumber, std::int16_t disable,
                             platform::Control* control, bool& chosen);

// The name of a settings set of a kind (1 profile, 11 punch) for a material
// (empty: the current material's title): the name, "Default", or empty when
// the program gives none or is not there (no message).
std::string GetSettingsName(std::int16_t kind, std::int32_t settingsNumber, const std::string& material);
std::string GetSettingsName(std::int16_t kind, std::int32_t settingsNumber, const std::string& material,
                            std::int16_t disable, platform::Control* control);

namespace workfiles {

// The settings program's path in the program folder: the name as given, or
// with ".exe", whichever is an executable there; empty when neither is or
// the name is not a bare file name.
std::string SettingsProgramPath();
// The hand-over file's path.
std::string HandOverPath();

}  // namespace workfiles

// The settings part of EntityText asks the tool-settings program for the
// name of a setting. Names are kept by kind, number and material, so a list
// of tooled entities runs the program once per setting; the cache is
// emptied whenever the settings may have changed (RunToolSettings empties it).
void ClearToolNameCache();
// The name of a setting, from the cache or the tool-settings program.
std::string CachedSettingsName(std::int16_t kind, std::int32_t number);
// Where the names come from: the tool-settings program (GetSettingsName)
// unless another source is set; an empty function sets the program back.
using SettingsNameSource = std::function<std::string(std::int16_t kind, std::int32_t number, const std::string& material)>;
void SetSettingsNameSource(SettingsNameSource source);

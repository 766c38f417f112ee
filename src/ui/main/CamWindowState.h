#pragma once
// What the main window holds between its events (private to ui/main).

#include <map>
#include <string>

#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"

struct CamWindowState {
  platform::Form form{"CAM"};
  platform::Canvas* draw = nullptr;
  platform::Canvas* status = nullptr;
  platform::Panel* buttonBar = nullptr;
  platform::CheckBox* snapCheck = nullptr;
  // Menu items by "Name#index" (index -1 for a plain item).
  std::map<std::string, platform::Menu*> menus;
  std::string folder;
  bool started = false;
  bool closing = false;
};

// Records a menu item under its name and index for CamMenu.
void RegisterCamMenu(const std::string& name, int index, platform::Menu& menu);

#pragma once
// The pattern menu of a window worded for drilling.

#include <functional>
#include <string>

// Sets a window's menu control caption, the control named as the window
// names it ("PunchItem(1)").
using MenuCaptionSetter = std::function<void(const std::string& control, const std::string& caption)>;

// Rewords the pattern menu of the window for drilling. Only a drilling
// machine gets these captions; on any other machine nothing changes.
void SetDrillMenuCaptions(const MenuCaptionSetter& setCaption);

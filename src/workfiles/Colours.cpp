#include "workfiles/Colours.h"

#include <cctype>
#include <vector>

#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

ColourState Colours;

const std::array<ColourItem, 24> kColourItems = {{
    {"Background", &ColourState::BackgroundColour, 0, 16777215},
    {"Sheet Outline", &ColourState::SheetOutlineColour, 10461087, 8421504},
    {"Machine Limits", &ColourState::MachineLimitsColour, 8421631, 192},
    {"Geometry", &ColourState::GeometryColour, 4259584, 16711680},
    {"Shapes Inside", &ColourState::ShapesInsideColour, 16777088, 16711680},
    {"Shapes Outside", &ColourState::ShapesOutsideColour, 16744703, 16711680},
    {"Direction Arrows", &ColourState::DirectionArrowsColour, 16711935, 8388608},
    {"Profiling", &ColourState::ProfilingColour, 65535, 0},
    {"Punch Tooling", &ColourState::PunchToolingColour, 33023, 0},
    {"Punch Centers", &ColourState::PunchCentersColour, 16711935, 8388608},
    {"Machine Functions", &ColourState::MachineFunctionsColour, 16744576, 8421504},
    {"Entity Focus", &ColourState::EntityFocusColour, 16711680, 16711935},
    {"Marked Entity", &ColourState::MarkedEntityColour, 255, 255},
    {"Insert Target", &ColourState::InsertTargetColour, 16776960, 32768},
    {"Out Of Limits", &ColourState::OutOfLimitsColour, 8421631, 0},
    {"Snap Markers", &ColourState::SnapMarkersColour, 16744703, 255},
    {"Zoom/Mark Window", &ColourState::ZoomMarkWindowColour, 12566463, 16711680},
    {"First Punch", &ColourState::FirstPunchColour, 33023, 0},
    {"Last Punch", &ColourState::LastPunchColour, 33023, 0},
    {"Tool Path", &ColourState::ToolPathColour, 12566463, 8421504},
    {"Part Window", &ColourState::PartWindowColour, 12640511, 16711680},
    {"Part/Parts", &ColourState::PartPartsColour, 12648447, 16711680},
    {"Bend Lines", &ColourState::BendLinesColour, 10461087, 8421504},
    {"Bend Attachments", &ColourState::BendAttachmentsColour, 255, 255},
}};

namespace {

std::string ColoursPath() { return Config.ProgramDir + "Strovane.col"; }

void SetContrast() { Colours.ContrastColour = Colours.BackgroundColour == 0 ? 16777215 : 0; }

// Reads the 24 colours in file order; false when the file is missing, short
// or holds a line without a number or with a colour out of range.
bool ReadColoursFile(ColourState& read) {
  const std::vector<std::string> lines = platform::ReadLines(ColoursPath());
  if (lines.size() < kColourItems.size()) return false;
  for (std::size_t i = 0; i < kColourItems.size(); ++i) {
    const std::string& line = lines[i];
    const auto comma = line.find(',');
    if (comma == std::string::npos) return false;
    const std::string number = core::Trim(line.substr(comma + 1));
    if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '-')) return false;
    // A colour is an RGB value of 24 bits; anything else makes the file
    // unreadable.
    long long colour = 0;
    if (!CheckedWholeNumber(LeadingNumber(number), 0, 0xFFFFFF, colour)) return false;
    read.*(kColourItems[i].Field) = static_cast<long>(colour);
  }
  return true;
}

void ColourCanvasControls() {
  HostSetColour("Draw", Colours.BackgroundColour);
  HostSetColour("ElastiLine", Colours.ZoomMarkWindowColour);
  HostSetColour("WindowRect", Colours.ZoomMarkWindowColour);
  HostSetColour("MultRect", Colours.PartWindowColour);
  HostSetColour("MultLine", Colours.PartPartsColour);
  for (int k = 1; k <= 6; ++k) {
    for (const char* name : {"SnapLineA", "SnapLineB", "SnapShape"})
      HostSetColour(std::string(name) + "(" + std::to_string(k) + ")", Colours.SnapMarkersColour);
  }
  HostSetColour("SheetLimitsRect", Colours.MachineLimitsColour);
  for (const char* name : {"ClampZoneRectA", "ClampZoneRectB", "ClampZoneRectC", "ClampZoneRectD"})
    for (int k = 1; k <= 12; ++k)
      HostSetColour(std::string(name) + "(" + std::to_string(k) + ")", Colours.MachineLimitsColour);
}

}  // namespace

void SetDefaultColours(std::int16_t& scheme) {
  const bool dark = scheme == 1;
  for (const ColourItem& item : kColourItems) Colours.*(item.Field) = dark ? item.Dark : item.Light;
  SetContrast();
}

bool WriteColours() {
  std::vector<std::string> lines;
  for (const ColourItem& item : kColourItems)
    lines.push_back(std::string(item.Label) + "," + NumberAsWritten(Colours.*(item.Field)));
  lines.push_back("******");
  return platform::WriteLines(ColoursPath(), lines);
}

void LoadColours() {
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  if (!platform::FileExists(ColoursPath())) WriteColours();
  ColourState read = Colours;
  if (ReadColoursFile(read)) {
    Colours = read;
  } else {
    // One recovery: the dark scheme is written over the broken file and
    // read again; if that fails too the built-in scheme stays.
    SetDefaultColours(dark);
    WriteColours();
    read = Colours;
    if (ReadColoursFile(read)) Colours = read;
    else SetDefaultColours(dark);
  }
  SetContrast();
  ColourCanvasControls();
}

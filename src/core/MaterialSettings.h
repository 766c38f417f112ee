#pragma once
// Material files (".mtl") of the machine, the choice of the current
// material and its tool library, and the material lists of the dialogs.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "core/JobFolders.h"

// One value of a material file: numbers in Number, texts in Text.
struct MaterialItem {
  double Number = 0;
  std::string Text;
};

// Makes a material current. False when its file could not be read in full:
// then the previous material stays current (or "Default" when there was
// none) and Material.MaterialError says why.
bool SelectMaterial(const std::string& name);
std::int16_t MaterialFileExists(const std::string& name);
// Item 0 is the name actually used ("Default" when the file is missing);
// items 1 to 5, 11 to 13, 21 to 23 and 31 the values of the file.
MaterialItem ReadMaterialItem(const std::string& name, int item);
// Fills a tooling block from a pierce tool text: letter, description, four
// sizes, station number, station type, tool angle, index angle, settings.
void ParseToolLine(const std::string& text, core::ToolingBlock& block);
// Select mode: 0 nothing, 1 the first entry, 2 the current material.
void FillMaterialList(NameList& list, const std::string& machineFolder, const std::string& current,
                      std::int16_t withCurrent, std::int16_t withDefault, std::int16_t select);

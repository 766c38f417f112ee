/*
 * Composes each entity text in two stages: a switch on the type puts together name, sizes, angle
 * and side, then the name of the tool settings is appended in brackets where the type takes one.
 * Lengths are stored in millimetres and converted by small helpers that read the machine's unit
 * setting at every call, so a kept text goes stale when the unit changes. The tool description is
 * a function of its own, which punches and patterns reuse. The comparison of two tools works on
 * the stored fields, not on the texts, so rounding for display has no influence on it.
 */
#include "canvas_core/EntityText.h"

#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "workfiles/SettingsHandOver.h"

using namespace core;

namespace {

// Spelled as its two UTF-8 bytes, so the texts built here do not depend on the encoding of the
// source file.
const char* const kDegree = "\xC2\xB0";  // the degree sign, character 176 of the ANSI code page

bool InchMode() { return Machine.InchUnits != 0; }

// A number rounded (a half to even) and written in its shortest form.
std::string Num(double value, int decimals) { return FormatValue(RoundTo(value, decimals), -1); }

// A length in the unit of the moment: mm with `mmDecimals`, inches with
// `inchDecimals`.
std::string Len(double mm, int mmDecimals, int inchDecimals) {
  // Converts before rounding, so the decimals apply to the unit shown: 100 mm with two inch
  // decimals gives 3.94.
  return InchMode() ? Num(mm / 25.4, inchDecimals) : Num(mm, mmDecimals);
}

std::string Unit() { return InchMode() ? "\"" : "mm"; }

std::string Angle1(double a) { return Num(a, 1) + kDegree; }

// Only the sign counts; 0 means no compensation and adds nothing, so the result can be appended
// without a check.
std::string SideText(std::int16_t side) {
  if (side < 0) return " - Left";
  if (side > 0) return " - Right";
  return "";
}

std::string ShapeSideText(std::int16_t side) {
  if (side < 0) return " - Inside";
  if (side > 0) return " - Outside";
  return "";
}

std::string ToolSize(float size) { return InchMode() ? Num(size / 25.4, 4) : Num(size, 3); }


std::int16_t SettingsKindOf(const ToolingBlock& tool) { return IsPunchType(tool.StationType) ? 11 : 1; }
// An unset number counts as 1, so blocks holding 0 and 1 name the same settings in the comparison
// below.
std::int32_t SettingsNumberOf(const ToolingBlock& tool) { return tool.SettingsNumber < 1 ? 1 : tool.SettingsNumber; }
// The flag alone is not enough: a block with a blank letter counts as having no tool even when
// Tooled is set.
bool HasTool(const ToolingBlock& tool) { return tool.Tooled != 0 && !(tool.Letter == " "); }

// The text of the tool settings used by a tooled entity, or "" for none.
std::string SettingsText(const EntityRecord& r) {
  if (r.Tool.Letter == "U") {
    // A text only reads the library: nothing is created for it.
    const std::string path = LinkShapeLibraryPathToRead(r, 4, Material.MaterialTitle, Material.ToolLibraryName);
    std::vector<SettingsPair> list;
    const std::int32_t count = ListToolSettings(path, list);
    if (count >= 2) return "Multiple";
    // Entries are read from index 1, hence the size test of 2 for a single result.
    if (count == 1 && list.size() >= 2) return CachedSettingsName(list[1].Kind, list[1].Number);
    return "";
  }
  if (!HasTool(r.Tool)) return "";
  const std::int16_t kind = SettingsKindOf(r.Tool);
  const std::int32_t number = SettingsNumberOf(r.Tool);
  // Rectangles can use a second tool, held in the pierce block. Numbers 2 and 3 give "Multiple"; 0
  // and 1 are equal after the default and give one name. The kinds are not compared.
  if ((r.Type == TypeRadRect || r.Type == TypeRectangle) && HasTool(r.Pierce) &&
      SettingsNumberOf(r.Pierce) != number) {
    return "Multiple";
  }
  return CachedSettingsName(kind, number);
}

// Lists the types that reach the end of the switch in EntityText. A type added there without an
// entry here gets no settings name.
bool TakesSettingsPart(std::int16_t type) {
  switch (type) {
    case TypeLineProfile: case TypeAutoCutLine1: case TypeAutoCutLine2: case TypeArcProfile:
    case TypeCircle: case TypeSingleD: case TypeDoubleD: case TypeObround: case TypeRadRect:
    case TypeRectangle: case TypeCustomShape: case TypePunch: case TypeLinePattern:
    case TypeGridPattern: case TypeArcPattern:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ToolText(const ToolingBlock& t) {
  // Auto-index stations show the index angle, others the tool angle; the two are not added as they
  // are for the outline.
  const std::string ap = IsAutoIndexType(t.StationType) ? "idx " + Num(t.IndexAngle, 3)
                                                                 : "ang " + Num(t.ToolAngle, 3);
  // The second size comes from SecondToolSize, not straight from Sizes[2], so cases below should
  // use s2.
  const std::string s1 = ToolSize(t.Sizes[1]), s2 = ToolSize(core::SecondToolSize(t));
  const std::string s3 = ToolSize(t.Sizes[3]), s4 = ToolSize(t.Sizes[4]);
  const char letter = t.Letter.chars[0];
  switch (letter) {
    case 'A': return "Diameter " + s1;
    case 'B': return "Square " + s1 + " " + ap;
    case 'C': return "Rad-Square " + s1 + "r" + s4 + " " + ap;
    case 'D': return "Rectangle " + s1 + "x" + s2 + " " + ap;
    case 'E': return "Rad-Rect " + s1 + "x" + s2 + "r" + s4 + " " + ap;
    case 'F': return "Obround " + s1 + "x" + s2 + " " + ap;
    case 'G': return "Single-D " + s1 + "x" + s2 + " " + ap;
    case 'H': return "Double-D " + s1 + "x" + s2 + " " + ap;
    case 'I': return "Cannon-D " + s1 + "x" + s2 + " " + ap;
    case 'J': return "Hexagon " + s1 + " " + ap;
    // The third size may be negative, which the keyway outline reads as a round key end. The text
    // shows the width without the sign: -5 reads "w5".
    case 'K': return "Keyway " + s1 + "x" + s2 + "w" + ToolSize(std::fabs(t.Sizes[3])) + " " + ap;
    case 'L': return "Louvre " + s1 + "x" + s2 + " " + ap;
    case 'M': return "Cruciform " + s1 + "w" + s3 + "r" + s4 + " " + ap;
    case 'S': return "Special " + t.Description.Trimmed() + " " + ap;
    case 'P':
    case 'U': return t.Description.Trimmed();
    default: return "";
  }
}

std::string EntityText(const EntityRecord& r) {
  const std::string n = r.Name.Trimmed();
  const std::string u = Unit();
  std::string text;
  switch (r.Type) {
    case TypeLineProfile:
    case TypeAutoCutLine1:
    case TypeAutoCutLine2:
      text = n + " " + Len(std::fabs(r.Params[1]), 1, 2) + u + " at " + Angle1(NormaliseAngle(r.Params[10])) +
             SideText(r.CompSide);
      break;
    case TypeArcProfile:
      // The sweep loses its sign in the text, so its direction is passed to ConvertArcSide, which
      // works out the side to show.
      text = n + " " + Len(r.Params[1], 2, 2) + u + " by " + Angle1(std::fabs(r.Params[11])) +
             SideText(core::ConvertArcSide(r.CompSide, r.Params[11]));
      break;
    case TypeCircle:
      text = n + " " + Len(2.0 * r.Params[1], 2, 2) + u + ShapeSideText(r.CompSide);
      break;
    case TypeSingleD:
    case TypeDoubleD:
      // The first parameter is a radius and is doubled to a diameter; the second is shown as
      // stored.
      text = n + " " + Len(2.0 * r.Params[1], 2, 2) + "x" + Len(r.Params[2], 2, 2) + u + " at " +
             Angle1(r.Params[10]) + ShapeSideText(r.CompSide);
      break;
    case TypeObround:
    case TypeRectangle:
      text = n + " " + Len(r.Params[1], 2, 2) + "x" + Len(r.Params[2], 2, 2) + u + " at " +
             Angle1(r.Params[10]) + ShapeSideText(r.CompSide);
      break;
    case TypeRadRect:
      text = n + " " + Len(r.Params[1], 2, 2) + "x" + Len(r.Params[2], 2, 2) + "r" + Len(r.Params[3], 2, 2) + u +
             " at " + Angle1(r.Params[10]) + ShapeSideText(r.CompSide);
      break;
    case TypeUndefinedShape:
      // Returns at once, so no settings name is looked up, as with multi-parts and unknown types.
      return "Undefined Custom Shape";
    case TypeCustomShape:
      text = r.Text.Trimmed() + " at " + Angle1(r.Params[10]);
      break;
    case TypePunch:
    case TypeLinePattern:
    case TypeGridPattern:
    case TypeArcPattern:
      text = n;
      if (r.Tool.Tooled != 0) text += " : " + ToolText(r.Tool);
      break;
    case TypeMultiPart: {
      text = FileNameOfPath(r.Text.Str()) + " at " + Angle1(r.Params[10]);
      // Counts of 3 and 4 give " x 12"; a product of 1 or less adds nothing.
      const long copies = static_cast<long>(r.IntParams[1]) * static_cast<long>(r.IntParams[2]);
      if (copies > 1) text += " x " + std::to_string(copies);
      return text;
    }
    default:
      return n;
  }
  if (r.Tool.Tooled != 0 && TakesSettingsPart(r.Type)) {
    // Trimmed before the test, so a blank settings name does not leave empty brackets.
    const std::string settings = Trim(SettingsText(r));
    if (!settings.empty()) text += "   (" + settings + ")";
  }
  return text;
}

// Sizes and angles are compared exactly: 10 and 10.0001 differ although both read "10". The
// settings number is not compared, so equal tools may still use different settings.
bool SameTool(const ToolingBlock& a, const ToolingBlock& b, std::int16_t commandCode) {
  if (a.Tooled != b.Tooled) return false;
  if (!(a.Letter == b.Letter) || !(a.Description == b.Description)) return false;
  for (int k = 1; k <= 4; ++k) {
    if (a.Sizes[k] != b.Sizes[k]) return false;
  }
  if (a.StationNumber != b.StationNumber) return false;
  if (a.ToolAngle != b.ToolAngle) return false;
  if (commandCode != kCommandArcPatternFromPunches && a.IndexAngle != b.IndexAngle) return false;
  return true;
}


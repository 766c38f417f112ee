#pragma once
// What the obround and rad-rect tooling dialogs decide without a window:
// which library tools they offer for the cut-out, the stations and angles a
// tool can take there, the automatic choice of an untooled cut-out and the
// preselection of its present tool.
//
//   ObroundCut cut = ObroundCut::From(Command.CurrentEntity);
//   ShapeChoice c = ChooseObroundTool(CurrentOfferContext(), cut);
//   if (c.Chosen) ...   // the lists as the user will see them
//
// A shaped tool is offered on a fixed-angle station only through a slot
// whose own angle fits the cut-out, and the angles offered on a station are
// those of the slots on that station: a station is never paired with an
// angle at which it cannot hold the tool. An auto-index station takes the
// tool at any angle. Sizes and angles are compared exactly, as the single-
// precision values the records hold.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolingEngine.h"

// The tool libraries read during one opening of a dialog, each file read
// once however many passes and lists go over it.
class LibraryCache {
 public:
  const ToolLibrary& Get(const std::string& letter);
  // The records of a letter offered for the opening's cut-out, and their
  // size entries once they are shown.
  struct OfferedList {
    std::vector<std::int32_t> Records;
    bool Written = false;
    std::vector<ListEntry> Entries;
  };
  std::map<std::string, OfferedList> Offered;
  void Clear() {
    read_.clear();
    Offered.clear();
  }

 private:
  std::map<std::string, ToolLibrary> read_;
};

// A choice laid out for the lists of a shape tooling dialog.
struct ShapeChoice {
  bool Chosen = false;
  std::string Letter;   // the type selected last; "" when no list was touched
  bool SizesShown = false;
  std::vector<ListEntry> Sizes;
  int SizeIndex = -1;
  std::vector<core::StationSlot> Stations;
  int StationIndex = -1;
  AngleShown Angle = AngleShown::Untouched;  // List: AngleList, Combo: the free angle box
  std::vector<float> Angles;
  int AngleIndex = -1;
  bool FoundInUse = false;
  core::ToolingBlock Found;
  core::OneBased<float, 4> ToolSizes;
};

// ------------------------------------------------------------------ obround

struct ObroundCut {
  double Length = 0;          // along the long axis (ShapeX)
  double Height = 0;          // across it (ShapeY)
  double CentreDistance = 0;  // between the centres of the end arcs
  double Angle = 0;
  float Along0 = 0;           // the two tool angles at which an obround punch fits
  float Along180 = 0;
  bool Outside = false;       // outside compensation
  bool Fits(float a) const { return a == Along0 || a == Along180; }
  static ObroundCut From(const core::EntityRecord& e);
};

// The size list's test of record n of "A" or "F" (also the automatic
// choice's and, without outside compensation, the preselection's).
bool ObroundToolOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n,
                        const std::string& letter, const ObroundCut& cut);
// The stations of a chosen record, in slot order.
std::vector<core::StationSlot> ObroundStations(const OfferContext& ctx, const ToolRecord& record,
                                               const std::string& letter, const ObroundCut& cut, bool inUse,
                                               const core::ToolingBlock& found);
// The tool angle an obround punch takes on a fixed-angle station: its use's
// angle, else the angle of the first slot on that station that fits; 0
// when none does.
float ObroundToolAngle(const ToolRecord& record, const core::StationSlot& station, const ObroundCut& cut,
                       bool inUse, const core::ToolingBlock& found);
// The size list of a letter.
std::vector<ListEntry> ObroundSizeEntries(const OfferContext& ctx, const std::string& letter, const ObroundCut& cut,
                                          LibraryCache* libraries = nullptr);
// The automatic choice: the default round tool outside, else the eight
// passes (only the exact obround punch on a machine with a profile head).
ShapeChoice ChooseObroundTool(const OfferContext& ctx, const ObroundCut& cut, LibraryCache* libraries = nullptr);
// The present punch tool among the tools offered for the obround.
ShapeChoice RestoreObroundTool(const OfferContext& ctx, const ObroundCut& cut, const core::ToolingBlock& tool,
                               LibraryCache* libraries = nullptr);

// ----------------------------------------------------------------- rad-rect

struct RadRectCut {
  double X = 0;        // the long side
  double Y = 0;        // the short side
  double Radius = 0;   // corner radius
  double Angle = 0;    // the direction of the long side
  float Allowed[4] = {0, 0, 0, 0};  // Angle + 0, 90, 180, 270
  bool Outside = false;
  bool Square = false;
  bool Matches(float a) const { return a == Allowed[0] || a == Allowed[1] || a == Allowed[2] || a == Allowed[3]; }
  bool Along(float a) const { return a == Allowed[0] || a == Allowed[2]; }
  // The sides exchanged when the height is the longer, and the angle turned.
  static RadRectCut From(const core::EntityRecord& e);
};

// The size list's test of record n of "A", "C" or "E", and the
// preselection's (`restoring`: a round tool need only be smaller than both
// sides, a shaped tool is never offered outside).
bool RadRectToolOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter, const RadRectCut& cut,
                        bool restoring = false);
// The stations of a chosen record in slot order: its use's station, else
// each slot that takes it now by the size list's rule (a free place, or
// held by the active turret; a shaped tool on a fixed station at a fitting
// angle the turret holds).
std::vector<core::StationSlot> RadRectStations(const OfferContext& ctx, const ToolRecord& record,
                                               const std::string& letter, const RadRectCut& cut, bool inUse,
                                               const core::ToolingBlock& found);
// The angles of a shaped tool on a fixed-angle station (with an active
// turret, those it holds the tool at).
std::vector<float> RadRectAngles(const OfferContext& ctx, const ToolRecord& record, const core::StationSlot& station,
                                 const RadRectCut& cut, bool inUse, const core::ToolingBlock& found);
std::vector<ListEntry> RadRectSizeEntries(const OfferContext& ctx, const std::string& letter, const RadRectCut& cut,
                                          LibraryCache* libraries = nullptr);
// The automatic choice: the default round tool outside, the square cascade
// or the rad-rect cascade inside.
ShapeChoice ChooseRadRectTool(const OfferContext& ctx, const RadRectCut& cut, LibraryCache* libraries = nullptr);
ShapeChoice RestoreRadRectTool(const OfferContext& ctx, const RadRectCut& cut, const core::ToolingBlock& tool,
                               LibraryCache* libraries = nullptr);

// ---------------------------------------------------------------- rectangle

// A rectangle cut-out as its tooling dialogs see it: the absolute sizes,
// the four tool angles that lie along its sides, and which way it is long.
struct RectCut {
  double X = 0;
  double Y = 0;
  double Angle = 0;
  float At[4] = {0, 0, 0, 0};  // Angle + 0, 90, 180, 270, each in 0 to 360
  bool Outside = false;
  int Case = 0;                // 0 square (exactly), 1 wider than tall, 2 taller than wide
  // Angles compared as the records hold them (SameAngle).
  bool Fits(float a) const { return AlongX(a) || AlongY(a); }
  // A tool's own X side along the rectangle's X side (At 0, 180) or its Y side.
  bool AlongX(float a) const { return SameAngle(a, At[0]) || SameAngle(a, At[2]); }
  bool AlongY(float a) const { return SameAngle(a, At[1]) || SameAngle(a, At[3]); }
  static RectCut From(const core::EntityRecord& e);
};

// The size list's test of record n of "A", "B" or "D".
bool RectToolOffered(const OfferContext& ctx, const ToolRecord& record, std::int32_t n, const std::string& letter,
                     const RectCut& cut);
// The stations of a chosen record, in slot order.
std::vector<core::StationSlot> RectStations(const OfferContext& ctx, const ToolRecord& record,
                                            const std::string& letter, const RectCut& cut, bool inUse,
                                            const core::ToolingBlock& found);
// The fitting angles of a square or rectangle punch on a fixed-angle
// station: its use's angle, else those of its slots on that station (held
// there by the active turret when one is active).
std::vector<float> RectAngles(const OfferContext& ctx, const ToolRecord& record, const core::StationSlot& station,
                              const RectCut& cut, bool inUse, const core::ToolingBlock& found);
std::vector<ListEntry> RectSizeEntries(const OfferContext& ctx, const std::string& letter, const RectCut& cut,
                                       LibraryCache* libraries = nullptr);
// The extent of a tool along the rectangle's X and Y sides at a tool angle
// (the index angle on an auto-index station): a round or a square tool its
// size (a square only at a fitting angle), a rectangle punch its sides by
// the way it lies; 0 and 0 when it does not fit.
void RectToolSpans(const std::string& letter, const core::OneBased<float, 4>& sizes, float angle, const RectCut& cut,
                   double& spanX, double& spanY);
// The nibble pitch of a round tool when none is typed: the drawing's
// default increment, else a quarter of the tool, kept within 0.1 and 6 and
// below two thirds of the tool.
double RectDefaultPitch(double toolSize);
// The automatic choice: outside, the library's default round tool (on a
// machine without a profile head); a square, six passes; a wide or tall
// rectangle, five (on a machine with a profile head only the first).
ShapeChoice ChooseRectTool(const OfferContext& ctx, const RectCut& cut, LibraryCache* libraries = nullptr);
// The present "A", "B" or "D" tool among the tools offered for the
// rectangle: its size (the first matching record that holds its station)
// selected, its station, and on a fixed station its angle.
ShapeChoice RestoreRectTool(const OfferContext& ctx, const RectCut& cut, const core::ToolingBlock& tool,
                            LibraryCache* libraries = nullptr);

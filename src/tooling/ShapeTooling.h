#pragma once
// What the tooling dialogs of shape cut-outs add to the tooling frame: the
// info line, the nibble pitch box, the lead frame of the profile head (a
// line lead in and out, the pierce punch) and the profile head's Ok with
// the shape lead defaults. A shape dialog derives from ShapeToolingFrame
// and adds its own lists' handlers.
//
// Control names: "ToolingInfo"; "NibbleFrame" with "NibbleLabel" and
// "NibbleBox"; "LeadFrame" with "LeadInFrame" ("LeadInOption"(0) "None",
// (1) "Line", "LineInFrame" with "LineInLabel" and "LineInBox",
// "PierceFrame" with "PierceCheck", "PierceBttn" and "PierceLabel") and
// "LeadOutFrame" ("LeadOutOption"(0), (1), "LineOutFrame" with
// "LineOutLabel" and "LineOutBox").

#include <functional>
#include <string>
#include <vector>

#include "tooling/ShapeToolRules.h"
#include "tooling/ToolingFrame.h"

// How a shape dialog's first focus left it (OpenShape).
enum class ShapeOpening { Profile, Punch, FirstType };

class ShapeToolingFrame : public ToolingFrame {
 public:
  ShapeToolingFrame(EditSession& s, const std::string& formName, const std::string& caption);

 protected:
  template <class T>
  T& C(const char* name, int index = -1) {
    return *form_.Get<T>(name, index);
  }
  void Show(const char* name, bool on);
  platform::TextBox& NibbleBox() { return C<platform::TextBox>("NibbleBox"); }
  platform::Label& Info() { return C<platform::Label>("ToolingInfo"); }

  // Building: the info line, the nibble frame at a height, the lead frame
  // below the type row.
  void AddInfo();
  void AddNibbleFrame(int top);
  void AddLeadFrame();
  // The dialog's height and the top of its button panel (twips).
  void SetHeights(int height, int buttonTop);

  // Every list, frame, the info line and the button panel hidden, as the
  // dialog is designed: the first focus shows what it needs.
  void HideControls();
  // The load's lead and pierce steps: no leads, and on a punching machine
  // the default pierce punch (ticked on a combination machine for a new
  // entity whose lead-in asks for it).
  void LoadLeadsAndPierce();
  // "Inside " or "Outside ", the sizes, and " at " the angle in degrees.
  std::string InfoText(bool outside, const std::string& sizes, double angle) const;
  // A length as the info line writes it.
  static std::string InfoLength(double mm);

  // The profile head as the proposal for an entity without a tool.
  void ProposeProfileHead();
  // The layouts; the profile layout selects the head (type entry 0).
  void ShowPunchLayout() override;
  void ShowProfileLayout() override;
  // Puts a rule's choice into the lists; false when nothing was chosen.
  // A free angle on an auto-index station is the dialog's own control.
  bool ShowShapeChoice(const ShapeChoice& c);
  virtual void ShowFreeAngle() {}
  // The size list's pick: `cleared` empties what hangs on the size, then
  // the record is read again, its use looked up, its stations (by the
  // dialog's rule) listed and its sizes taken into `sizes`; a lone station
  // selects itself. Nothing happens for a repeated pick, while code fills
  // the lists, or without a size.
  using StationRule = std::function<std::vector<core::StationSlot>(const ToolRecord&, const std::string& letter)>;
  void TakeSize(const std::function<void()>& cleared, const StationRule& stations, core::OneBased<float, 4>& sizes);
  // The start of the first focus: the info line shown, the profile head
  // listed on a machine with one and the round punch on a punching machine;
  // true on a punching machine, whose further types the dialog lists next.
  bool ListHeadAndRound();
  // The first focus once the types are listed: the rule's choice (Apply
  // mode) or the entity's own tool put into the lists (`taken` takes the
  // sizes of a tool shown), then its layout; with neither the profile head
  // proposed on a machine with one, else the first type (ShowFirstType
  // with `sizes` and `cleared`).
  using ChoiceRule = std::function<ShapeChoice()>;
  ShapeOpening OpenShape(const ChoiceRule& choose, const ChoiceRule& restore,
                         const std::function<void(const ShapeChoice&)>& taken, const SizeRule& sizes,
                         const std::function<void()>& cleared);
  // The first focus with no tool to show: the punch layout, the first type
  // selected, its sizes listed with none chosen, the station row shown
  // empty and disabled; `cleared` empties the dialog's working values once
  // the sizes are listed.
  void ShowFirstType(const SizeRule& sizes, const std::function<void()>& cleared);
  // The profile head's Ok: no hits and no End Compensation, the tool, the
  // leads, the pierce punch and the shape lead defaults.
  void WriteProfileHead();

  static double Value(const std::string& text);
  static std::string Plain(double v);

  // The tool libraries of this opening, each read once (emptied by the load).
  LibraryCache Libs;
  int PunchHeight = 4275;
  int PunchButtonTop = 3200;
};

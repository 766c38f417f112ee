#pragma once
// What the cut-out dialogs share (circle, single-D, double-D, obround,
// rad-rect, rectangle and custom shape): the rules by which a chosen tool
// fits a cut-out or makes it take the tool's sizes, and the steps of their
// dialogs around the tooling: the machine's profile tool by default, the
// tool shown or dropped, the tooling dialog or the associative tooling
// window behind the Tooling button, and the store of a cut-out with the
// pierce punch of its profile-head lead-in directly in front of it.
//
// Sizes and angles that must match are compared as the records hold them,
// in single precision, so that a tool at 12.3 degrees fits a shape at 12.3.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "input/InputFrame.h"

// Whether a tool stays when the cut-out's angle changes: round tools, the
// profile head, associative tooling and tools on auto-index stations turn
// with it; any other tooled punch is fixed at its angle. (Associative
// tooling is dropped by the dialogs separately: it fits one angle only.)
bool AngleChangeKeepsTool(const core::ToolingBlock& tool);

// After a tooling dialog: the cut-out of record e (types 151 to 155, with
// its sizes, angle and CompSide handed over) takes the sizes of its chosen
// punch where the punch makes it in fewer hits: a round tool at least as
// large as a circle or within the match tolerance makes it one hit; a
// single-D or double-D punch of another size gives its size; inside an
// obround a round tool sets the height and an obround tool the length and
// height; inside a rad-rect a round tool raises the corner radius, and a
// rad-square or rad-rect punch along or across it widens it, takes its
// corner radius and sets IntParams(4) (1 along, 2 across). True when a
// size changed.
bool AdoptShapeTool(core::EntityRecord& e);

// The Ok check of the tool of `current` for the cut-out `record` (types 151
// to 155, geometry filled): true when it may be stored with it. Associative
// tooling and the profile head always fit (their leads are the dialogs'
// business). A punch clears the leads of `current` as the cut-out's rules
// say, also when it is refused; an obround tool sets the record's height,
// a rad-square or rad-rect punch the record's corner radius and
// current.IntParams(4).
bool ShapeToolFits(core::EntityRecord& record, core::EntityRecord& current);

// The rectangle's fitting to its tools (e holds the rectangle with its
// signed sizes, its angle and its tools): a square or rectangle tool ("B",
// "D") along or across the rectangle widens a shorter side to the tool's,
// keeping the side's sign; the second tool after the first. True when a
// side grew.
bool WidenRectangleToTools(core::EntityRecord& e);
// Whether the rectangle's punch tools follow its angle: each tool but a
// round one lies along one of its four directions.
bool RectangleToolsFollow(const core::ToolingBlock& first, const core::ToolingBlock& second, double angle);

// The base of the cut-out dialogs.
class ShapeInputForm : public InputFrame {
 public:
  ShapeInputForm(EditSession& s, const std::string& form, const std::string& caption) : InputFrame(s, form, caption) {}

 protected:
  // Load: the machine's profile tool and shape lead defaults for a cut-out
  // that has none (a new one of a profile-only machine, or one carrying the
  // profile head over from the defaults).
  void DefaultProfileTool();
  // The machine's profile tool with the shape lead defaults.
  void TakeProfileTool();
  // "Active" and the tool text when the current entity holds associative
  // tooling or a tool in a station; otherwise nothing changes.
  void ShowTool();
  // "Active" cleared, the tool dropped, the tool text emptied.
  virtual void DropTool();
  // What a change of the angle (angleOnly) or of a size or the
  // compensation does to the tooling.
  void ToolingAfterChange(bool angleOnly);
  // Opens the tooling dialog, or the associative tooling window when its
  // option is on and the cut-out has no tool or associative tooling;
  // ApplyFlag is set for an untooled cut-out meanwhile. A pierce punch too
  // large for the cut-out has its punched pierce switched off first.
  void OpenTooling(const std::string& toolingForm, bool pierceTooLarge);
  // The associative tooling window on the current entity, this dialog
  // hidden until it has closed.
  void AssociativeTooling();
  // Whether the current entity's tool can be shown as a tooling.
  static bool HasStationTool(const core::ToolingBlock& tool);
  // Rewrites a size box from mm without the geometry-change reset.
  void ShowSize(int index, double mm);

  // The compensation option with the cut-out rule: Outside above 0, else
  // Inside.
  void ShowCompensation(std::int16_t side);
  // Ok's end: the cut-out with its pierce punch (or nullptr) stored, the
  // defaults slot of a new one rewritten, a profile-head tool's settings
  // number and the pierce tool kept as the defaults, then the dialog closes.
  void StoreCutOut(core::EntityRecord& record, const core::EntityRecord* punch, int defaultsSlot);
  // Ok's profile-head steps for the record r of the cut-out (its geometry
  // filled): a straight lead of the current entity lies at the cut-out's
  // angle plus `outward` outside it, or plus `inward` inside it with its
  // length cut to `limit`; the lead-in is copied into r. A punched pierce
  // with a straight lead-in and a pierce tool that fits gives the pierce
  // punch at the lead-in's outer end (true); the lead-in's pierce flag is
  // cleared either way.
  bool SettleShapeLeads(core::EntityRecord& r, double outward, double inward, double limit, bool pierceTooLarge,
                        core::EntityRecord& punch);
  // The pierce punch at the outer end of a straight lead-in.
  static core::EntityRecord PiercePunch(const core::ToolingBlock& tool, double x, double y);

 private:
  // The pierce punch written for the edited cut-out before: the punch
  // directly in front of it at the outer end of its straight lead-in; 0 when
  // none.
  std::int32_t EarlierPiercePunch();
};

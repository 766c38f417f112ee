#pragma once
// The Reorder dialog of an editing window ("ReorderForm", on the tooling
// session "ITReorderForm"): a new machining order for the entities of one
// reposition group, taken one after another by canvas picks, by "Ordered"
// and by the automatic commands (sweeps, nearest and directional steps,
// chains), all limited by the tool and lead filter. The picks are kept in
// "Reorder.lst" and by the marks of the entities taken; Ok rewrites the
// work file in that order (bend lines first), Cancel drops it. The running
// re-order state (EditCommand.Reorder...) is shared by both windows.
//
//   ShowReorderForm(MainSession);         // modeless, canvas command 60
//   ReorderDialog* d = OpenReorderDialog();
//   d->NearClick(0);                      // "Nearest"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/EditSession.h"

class ReorderDialog {
 public:
  explicit ReorderDialog(EditSession& session);

  // Form events.
  void Load();
  void FirstFocus();
  void KeyDown(int& keyCode, int shift);

  // Makes record n (from n on, past bend lines in the main window) the
  // current entity and shows it; with take -1 it is also taken.
  void ShowReorderEntity(std::int32_t n, std::int16_t take);
  // Shows a record made current by the canvas pick.
  void ShowCurrentEntity(const core::EntityRecord& r, const std::string& text, double px, double py);
  void OrderedClick();
  void StepClick(int index);  // 1 Prev, 2 Next, 3 First, 4 Last
  void UndoClick();
  void ReverseClick(int index);  // 0 Reverse, 1 R X, 2 R Y
  void AutoClick();
  void Ok();
  void Cancel();

  // The tool and lead filter.
  void BuildReorderFilter();
  void SelectFilterRowsFor(const core::EntityRecord& record);
  void StoreFilterSelection();
  bool PassesReorderFilter(std::int32_t n, core::EntityRecord& record, std::int16_t functions) const;
  void FilterRowEvent(int column, bool click);
  void SelectButtonClick(int index);
  void FilterCheckClick();

  // The ordering commands.
  void BandChange(int index);
  void SweepClick(int index);  // 1 X Sweep, 2 Y Sweep
  void NearClick(int index);   // 0 Nearest, 1 X -, 2 X +, 3 Y -, 4 Y +
  void ChainClick();
  void FollowReorderChain();

  // The busy state of long commands: command -60 and the panels disabled.
  void SetBusy(bool busy);

  EditSession& s;
  const bool main;
  platform::Form form;

  // The opening rewrote the drawing (the rectangle passes) after its own
  // undo checkpoint, which Cancel takes back; the main drawing's saved flag
  // as it was before.
  bool OpeningRewrote = false;
  std::int16_t SavedBeforeOpening = 0;
  std::vector<std::uint8_t> BytesBeforeOpening;  // the work file's, taken before it
  // The Ok that ends as Cancel does has said "Disk Error !" already.
  bool DiskErrorSaid = false;
  std::int16_t CloseAllowed = 0;
  std::int32_t CurrentAfterRebuild = 0;
  double ReorderSheetX = 0.0, ReorderSheetY = 0.0;
  double XBand = 5.0, YBand = 5.0;
  std::int16_t LeadFilterOn = -1;

  platform::CheckBox* ordered = nullptr;
  platform::CheckBox* autoOrder = nullptr;
  platform::CheckBox* filterCheck = nullptr;
  platform::CheckBox* leadCheck = nullptr;
  std::array<platform::ListBox*, 5> fltLists{};  // [1] to [4]

 private:
  struct Search;
  friend struct Search;
  void Sweep(bool alongX);
  void Place(Search& search, std::int32_t w, int foundAt);
  bool ProfileHeadCut(const core::EntityRecord& r) const;
  // The two halves of the pass test: the running re-order's group, and the
  // kind and tool selected in the filter.
  bool InReorderGroup(std::int32_t n) const;
  bool KindPasses(core::EntityRecord& r, std::int16_t functions) const;
  bool NearPass(Search& search, int index);
  void FollowReorderChain(Search& search);
  bool Step(Search& search, bool alongX, int direction, bool rowChange, double edge);
  std::int16_t FixedEntryOfRow(int row) const;
  void Enable(bool on);
  void FocusOrdered();
  void SetStatus(const std::string& text, double x, double y);

  bool activated = false;
  std::array<platform::Panel*, 3> panels{};
  std::array<platform::CommandButton*, 3> reverse{};
  std::array<platform::Label*, 2> cycription{};
  platform::CommandButton* undo = nullptr;
  platform::Frame* statusFrame = nullptr;
  platform::Frame* filterFrame = nullptr;
  platform::VScrollBar* fltBar = nullptr;
  std::array<platform::TextBox*, 3> bandBoxes{};
  bool filling = false;
};

// The open Reorder dialog of either window, or nullptr.
ReorderDialog* OpenReorderDialog();
// Opens the dialog of a window modeless (the caller has disabled its menus).
void ShowReorderForm(EditSession& s);
// The dialog's form name in a window.
const char* ReorderFormName(const EditSession& s);

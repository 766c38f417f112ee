#pragma once
// The marking dialogs of an editing window: by entity kind and group
// ("EntityMark"), by tool ("ToolMark") and by machine settings
// ("SettingMark"). Each is one class built on a session; on the tooling
// session it is the associative tooling window's twin ("ITEntityMark",
// "IToolMark", "ITSettingMark"). The caption chooses the mode: one that
// holds "Un" unmarks. Ok changes only mark flags and the window's marked
// count: no undo checkpoint, no restore copy, the saved state untouched.
//
//   EntityMarkDialog d(MainSession);
//   d.form.SetCaption("Mark by Entity");
//   d.form.Load();                      // builds the lists
//   d.form.Show();                      // first focus settles the mode
//   d.form.Get<platform::CommandButton>("InptOk")->Press();

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"

// One detail entry of the entity mark dialog: its text, the record that
// opened it and its sort keys.
struct MarkEntry {
  std::string EntryText;
  core::EntityRecord Entity;
  std::array<float, 7> SortKeys{};  // [1] to [6]
};

// Sorts elements 1 to n of one kind's entries in place by their keys.
void SortMarkEntries(std::vector<MarkEntry>& entries);

// One kind of the entity mark dialog.
struct MarkKind {
  const char* Caption;
  std::int16_t Code;
};
// The kinds of a window: sixteen in the main window, thirteen in the
// associative tooling window.
const std::vector<MarkKind>& MarkKinds(bool mainWindow);

// Whether a record falls into the group of an entry's representative (kind
// code as in MarkKinds; 210 and 300 are matched by the dialog itself).
// `matching` selects Ok's comparison of angles in double precision.
bool SameMarkGroup(std::int16_t kind, const core::EntityRecord& record, const core::EntityRecord& representative,
                   bool matching);
// The text of a new entry opened by the record.
std::string MarkEntryText(std::int16_t kind, const core::EntityRecord& record);

class EntityMarkDialog {
 public:
  explicit EntityMarkDialog(EditSession& session);

  // The lists built from records 2 to the record count (the form's Load).
  void BuildLists();
  // The first focus: mode from the caption, kind 0 shown.
  void FirstFocus();
  void ShowKind();
  void SelectAll(bool tick);
  void Accept();

  EditSession& s;
  const bool main;
  platform::Form form;
  std::int16_t UnmarkMode = 0;
  std::vector<std::vector<MarkEntry>> KindEntries;  // per kind, element 0 unused

 private:
  bool activated = false;
  platform::ListBox* entityList = nullptr;
  std::vector<platform::ListBox*> detailLists;
  platform::Panel* selectPanel = nullptr;
  platform::Panel* buttonPanel = nullptr;
};

// The rows of a tooling mark dialog: -999 untooled, 0 the profile head, n
// an entry of its tools-in-use list.
class ToolMarkDialog {
 public:
  explicit ToolMarkDialog(EditSession& session);

  void BuildList();
  void FirstFocus();
  void SyncRow(int column);
  void Accept();

  EditSession& s;
  const bool main;
  platform::Form form;
  std::int16_t UnmarkMode = 0;
  ToolsInUseList ToolList;
  std::array<platform::ListBox*, 4> lists{};  // [1] to [3]

 private:
  bool activated = false;
  bool filling = false;
  platform::Frame* frame = nullptr;
  platform::VScrollBar* bar = nullptr;
  platform::Panel* buttons = nullptr;
};

class SettingMarkDialog {
 public:
  explicit SettingMarkDialog(EditSession& session);

  void BuildList();
  // False when the dialog refused to open (its warning shown).
  bool FirstFocus();
  void SyncRow(int column);
  void Accept();

  EditSession& s;
  const bool main;
  platform::Form form;
  std::int16_t UnmarkMode = 0;
  std::vector<SettingsPair> SettingsList;  // element 0 unused
  std::int32_t SettingsCount = 0;
  std::array<platform::ListBox*, 3> lists{};  // [1], [2]

 private:
  bool activated = false;
  bool filling = false;
  platform::Frame* frame = nullptr;
  platform::VScrollBar* bar = nullptr;
  platform::Panel* buttons = nullptr;
};

// The pair of settings kind and number of an entity; false when it has
// none (untooled, two settings on one shape, an associative tooling with
// other than one pair).
bool EntitySettingsPair(const core::EntityRecord& record, SettingsPair& pair);

// Opens the dialog of a window modally with its caption.
void ShowEntityMark(EditSession& s, const std::string& caption);
void ShowToolMark(EditSession& s, const std::string& caption);
void ShowSettingMark(EditSession& s, const std::string& caption);

// The marking pass of the three dialogs over the session's drawing: every
// record whose mark would change and that `matches` accepts is marked (or
// unmarked), written back, drawn in `markedMode` (marked) or 1 and counted;
// the main window's sheet transform follows the pass.
void RunMarkPass(EditSession& s, std::int16_t unmarkMode, std::int16_t markedMode,
                 const std::function<bool(const core::EntityRecord&)>& matches);

// The columns of a table dialog are one table: the row current in column
// `column`, with its selection, becomes current with that selection in
// every column, and the scroll bar follows the reference column.
void MirrorTableRow(const std::vector<platform::ListBox*>& columns, int column, platform::ListBox& reference,
                    platform::ScrollBar& bar);

// The shape word (ten characters) and the size text of a tool's row in the
// tool lists of the marking and reorder dialogs; sizes in inches to 3
// decimals when inches are shown.
void ToolRowTexts(const core::FixedText<1>& letter, const core::OneBased<float, 4>& sizes,
                  const std::string& description, std::string& shape, std::string& size);

// The columns of a table dialog in its frame (list boxes `listName`(1..),
// several rows selectable, one scroll bar `barName` for all), and its
// "BttnPanel" with "InptOk" (accept) and "InptCncl" (unload). Each column's
// clicks call `sync` with the column; a double click syncs and accepts.
platform::VScrollBar& BuildMarkTable(platform::Form& form, platform::Frame& frame, const char* listName,
                                     const char* barName, const std::vector<int>& widths,
                                     std::vector<platform::ListBox*>& lists, platform::Panel*& buttons,
                                     const std::function<void(int)>& sync, const std::function<void()>& accept);

#pragma once
// The Path window of an editing window ("PathForm", on the tooling session
// "ITPathForm"): it steps through the records in machining order, shows the
// path entity highlighted with the limits and clamps as they stand there,
// and opens the entity's pop-up menu at each step. The menu's commands act
// on the path entity: mark, edit in its input dialog, tooling, settings,
// reverse, compensation, shape, insert, chain, segment, split, explode and
// delete. A dialog opened from the menu returns to the window through
// EndInput while the session's PathEntity is 2 or more.
//
//   ShowPathForm(MainSession);              // PathEntity set by the caller
//   OpenPathDialog()->Step(2);              // "Next >>>"

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "workfiles/EditSession.h"

// The routines of the subsystems above editing that the menu reaches; the
// window that owns them fills these at start-up. Empty: the item does the
// least (nothing changes).
struct PathCommandLinkSet {
  std::function<bool(core::EntityRecord&, std::int16_t associative, bool* notWritable)> PunchToShape;
  std::function<void(core::EntityRecord&, std::int16_t kind, std::int32_t number)> SetLibraryToolingSettings;
  // False when nothing changed (said).
  std::function<bool(std::int32_t n, const core::EntityRecord&)> ExplodeMultiPart;
  std::function<bool(std::int32_t n, const core::EntityRecord&)> SplitMultiPartGrid;
  std::function<void()> ShowAddPart;
  // The sheet set-up dialogs that edit a Reposition and a Flip / Rotate.
  std::function<void()> ShowRepositionForm;
  std::function<void()> ShowFlipForm;
  void Reset() { *this = PathCommandLinkSet{}; }
};
extern PathCommandLinkSet PathCommandLinks;

class PathDialog {
 public:
  explicit PathDialog(EditSession& session);

  void FirstFocus();
  void KeyDown(int& keyCode, int shift);
  // 1 "<<< Previous", 2 "Next >>>", 3 "First", 4 "Last".
  void Step(int index);
  void Close();

  // The pop-up commands on the path entity.
  void Mark();
  void Edit();
  void EditCP(int index);
  void Tooling();
  void Settings(int index);
  void Reverse();
  void ReverseXY(int index);
  void Comp(int index);
  void Shape();
  void Insert();
  void Chain();
  void Split(int index);
  void Explode();
  void Delete();

  EditSession& s;
  const bool main;
  platform::Form form;

 private:
  bool Take(core::EntityRecord& r);
  void Closing(unsigned steps);
  void ReconnectNext(std::int32_t n);
  void BuildMenu();
  bool activated = false;
};

// The open Path window, or nullptr.
PathDialog* OpenPathDialog();
void ShowPathForm(EditSession& s);
const char* PathFormName(const EditSession& s);

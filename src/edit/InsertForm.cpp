// The "Insert" dialog of both windows: the marked entities, or the one
// entity picked from a pop-up or the path window, move as one block in
// front of or behind the entity picked on the canvas (command 58), without
// changing their geometry. A multi-part moves with the members of its
// group; the bend associations follow every record that moves.
#include <memory>
#include <vector>

#include "canvas/CommandKeys.h"
#include "canvas_core/RecordMoves.h"
#include "canvas_core/StatusBar.h"
#include "core/ProgramState.h"
#include "edit/EditCommands.h"
#include "edit/RecordRewrite.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kErase = 0;
constexpr std::int16_t kDraw = 1;

bool SheetRecord(const EntityRecord& r) { return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate; }

// A multi-part whose grid holds two or more parts is drawn whole only.
bool MultiPartGrid(const EntityRecord& r) {
  return r.Type == core::TypeMultiPart && (r.IntParams[1] >= 2 || r.IntParams[2] >= 2);
}

void Warn(const char* text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

class InsertDialog {
 public:
  explicit InsertDialog(EditSession& session);

  EditSession& s;
  const bool main;
  platform::Form form;

 private:
  void Ok();
  void Cancel();
  void Unloaded();
  void Busy(bool on);
  EntityRecord Read(std::int32_t n) { return workfiles::ReadRecord(WorkFileOf(s), n); }
  // Draws record n in the sheet frame of its place (the main window).
  void DrawAt(std::int32_t n, const EntityRecord& r, std::int16_t mode) {
    if (main) BuildSheetTransformAt(n - 1);
    SessionDrawEntity(s, n, r, mode);
  }
  // The records that move, by old number, in their order.
  std::vector<bool> MovedRecords(const std::vector<EntityRecord>& records) const;
  void Furniture(bool redraw);
  bool Before() const { return before->Value(); }

  platform::OptionButton* before = nullptr;
  // The path window's entity before the move: the tooling drawing's move
  // ends only as the dialog goes, and one taken back then leaves the path
  // window on it again.
  std::int32_t pathBefore = 0;
};

std::unique_ptr<InsertDialog> Open, Retired;
const StateRegistration kInsertDialog("InsertDialog", kStateLayerSubsystems, [] {
  Open.reset();
  Retired.reset();
});

InsertDialog::InsertDialog(EditSession& session)
    : s(session), main(session.Window == CanvasWindow::Main),
      form(session.Window == CanvasWindow::Tooling ? "ITInsertForm" : "InsertForm") {
  pathBefore = s.PathEntity;
  form.SetCaption("Insert");
  form.SetClientSize(3240, 1860);
  auto& prompt = form.Add<platform::Label>("Prompt");
  prompt.Move(120, 120, 3000, 285);
  prompt.SetCaption("Select Insertion Place");
  prompt.SetAlignment(2);
  auto& frame = form.Add<platform::Frame>("OptFrame");
  frame.Move(120, 480, 3000, 600);
  frame.SetCaption("");
  before = &frame.Add<platform::OptionButton>("InsOpt", 1);
  before->Move(240, 220, 1200, 285);
  before->SetText("Before ");
  auto& after = frame.Add<platform::OptionButton>("InsOpt", 2);
  after.Move(1680, 220, 1200, 285);
  after.SetText(" After");
  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(0, 1200, 3240, 660);
  panel.SetCaption("");
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(300, 150, 1095, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  ok.Click = [this] { Ok(); };
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(1845, 150, 1095, 375);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Click = [this] { Cancel(); };
  // The function keys work while the dialog has the focus.
  const auto keys = [this](int& key, int shift) {
    HandleStepSnapKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    HandleViewKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  };
  ok.KeyDown = keys;
  cancel.KeyDown = keys;
  before->KeyDown = keys;
  after.KeyDown = keys;

  form.LoadEvent = [this] {
    s.CommandCode = kCommandInsert;
    s.SavedCommandCode = 0;
    s.TargetEntity = 0;
    before->SetValue(true);
    ShowStatus(s, "Insert", s.CurrentX, s.CurrentY, main ? -1 : 0);
  };
  form.UnloadEvent = [this](int&) { Unloaded(); };
}

void InsertDialog::Busy(bool on) {
  HostSetPointers(s.Window, on ? Pointer::Hourglass : Pointer::Default, on ? Pointer::Hourglass : Pointer::Crosshair);
}

std::vector<bool> InsertDialog::MovedRecords(const std::vector<EntityRecord>& records) const {
  const auto count = static_cast<std::int32_t>(records.size()) - 1;  // records[0] unused, [1] the header
  std::vector<bool> moved(records.size(), false);
  const auto take = [&](std::int32_t n) {
    moved[static_cast<std::size_t>(n)] = true;
    // A multi-part carries the run of its group's members behind it; the
    // tooling window moves its marked records one by one.
    const EntityRecord& r = records[static_cast<std::size_t>(n)];
    if (!main || r.Type != core::TypeMultiPart) return;
    for (std::int32_t k = n + 1; k <= count && IsMultiPartMember(records[static_cast<std::size_t>(k)], r.TypeOption);
         ++k)
      moved[static_cast<std::size_t>(k)] = true;
  };
  if (s.PickedEntity > 0) {
    if (s.PickedEntity <= count) take(s.PickedEntity);
  } else {
    for (std::int32_t n = 2; n <= count; ++n)
      if (records[static_cast<std::size_t>(n)].MarkFlag != 0) take(n);
  }
  return moved;
}

void InsertDialog::Ok() {
  const std::int32_t target = s.TargetEntity;
  if (target == 0) {
    Warn("No Insertion Point Has Been Selected !");
    return;
  }
  if (target == 1 || target > s.RecordCount) {
    Warn("Invalid Insertion Point !");
    return;
  }
  Busy(true);
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) {
    Busy(false);
    return;
  }
  const std::int32_t pathEntity = s.PathEntity;
  pathBefore = pathEntity;
  std::vector<EntityRecord> records(static_cast<std::size_t>(s.RecordCount) + 1);
  for (std::int32_t n = 1; n <= s.RecordCount; ++n) records[static_cast<std::size_t>(n)] = Read(n);
  const auto at = [&records](std::int32_t n) -> const EntityRecord& { return records[static_cast<std::size_t>(n)]; };

  // The place: the target itself, or the record behind it and behind the
  // members of a multi-part target.
  std::int32_t place = target;
  if (!Before()) {
    place = target + 1;
    if (at(target).Type == core::TypeMultiPart)
      while (place <= s.RecordCount && IsMultiPartMember(at(place), at(target).TypeOption)) ++place;
  }
  DrawAt(target, at(target), kDraw);

  const std::vector<bool> moved = MovedRecords(records);
  const bool one = s.PickedEntity > 0;
  bool redraw = false;
  if (one && s.PickedEntity <= s.RecordCount) {
    const EntityRecord& r = at(s.PickedEntity);
    if (main) BuildSheetTransformAt(s.PickedEntity - 1);
    if (r.Type != core::TypeMultiPart) {
      if (main && r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kErase);
      SessionDrawEntity(s, s.PickedEntity, r, kErase);
    }
    redraw = main && SheetRecord(r);
  } else if (!main) {
    for (std::int32_t n = 2; n <= s.RecordCount; ++n)
      if (moved[static_cast<std::size_t>(n)]) SessionDrawEntity(s, n, at(n), kErase);
  }

  // The new order: the block before the first record that stays and stands
  // at the place or after it, else at the end.
  std::vector<std::int32_t> block;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n)
    if (moved[static_cast<std::size_t>(n)]) block.push_back(n);
  RecordRewrite rewrite(at(1), records.size());
  std::vector<std::int32_t> blockAt;  // the new numbers of the block
  bool written = false, atEnd = false;
  const auto writeBlock = [&] {
    for (std::int32_t n : block) {
      blockAt.push_back(rewrite.NextNumber());
      rewrite.Keep(n, at(n));
    }
    written = true;
  };
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    if (moved[static_cast<std::size_t>(n)]) continue;
    if (!written && n >= place) writeBlock();
    rewrite.Keep(n, at(n));
  }
  if (!written) {
    writeBlock();
    atEnd = true;
  }
  if (!WriteRewrite(s, rewrite)) {
    // Not written (a full disk, said already): the drawing as it was, and
    // the checkpoint of the move that was not made goes again.
    DiscardUndoState(s);
    SessionRedraw(s, -1);
    Busy(false);
    form.Unload();
    return;
  }

  // The moved records drawn at their new places: the marked ones in their
  // marked colour, the one moved entity unless it is a multi-part grid
  // standing within the drawing; a group's members with their multi-part.
  for (std::size_t k = 0; k < block.size(); ++k) {
    const EntityRecord& r = at(block[k]);
    const std::int32_t now = blockAt[k];
    if (one) {
      if (k == 0) {
        const bool drawn = main ? (!MultiPartGrid(r) || atEnd) : (r.Type != core::TypeMultiPart || atEnd);
        if (drawn) DrawAt(now, r, kDraw);
        if (s.PathEntity > 1) s.PathEntity = now;
      }
    } else if (r.MarkFlag != 0) {
      DrawAt(now, r, kDraw);
    }
  }
  if (main) {
    // The order is the machining order: from a pop-up as from the menu the
    // drawing now differs from its saved file.
    Drawing.DrawingSaved = 0;
    SaveRestoreCopy();
    // Taken back (no room for its undo step, "Disk Error !" said): the
    // path window goes on with its entity where it stands.
    if (!workfiles::LastSaveSucceeded()) s.PathEntity = pathEntity;
    Furniture(redraw);
  }
  Busy(false);
  form.Unload();
}

void InsertDialog::Furniture(bool redraw) {
  if (redraw) {
    SessionRedraw(MainSession, -1);
    return;
  }
  DrawLimits(SheetScan.RepositionOffset, 1);
  DrawClamps(-999, SheetScan.RepositionOffset, -1);
}

void InsertDialog::Cancel() {
  Busy(true);
  if (s.TargetEntity >= 2 && s.TargetEntity <= s.RecordCount) DrawAt(s.TargetEntity, Read(s.TargetEntity), kDraw);
  if (s.PickedEntity > 0) {
    if (s.PickedEntity <= s.RecordCount) {
      const EntityRecord r = Read(s.PickedEntity);
      if (main && r.Type == core::TypeReposition) {
        BuildSheetTransformAt(s.PickedEntity - 1);
        DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kErase);
      }
      if (!main || !MultiPartGrid(r)) DrawAt(s.PickedEntity, r, kDraw);
    }
  } else {
    if (main) BuildSheetTransform();
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      const EntityRecord r = Read(n);
      if (r.MarkFlag != 0) SessionDrawEntity(s, n, r, kDraw);
      if (main && SheetRecord(r)) PopFlipRotate(n, r);
    }
  }
  if (main) {
    ScanSheetTo(s.RecordCount);
    Furniture(false);
  }
  Busy(false);
  form.Unload();
}

void InsertDialog::Unloaded() {
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  s.EditingExisting = 0;
  s.PickedEntity = 0;
  s.TargetEntity = 0;
  EndInput(s);
  // The tooling drawing's move ends here, after the closing redraw: a write
  // of it that failed unsaid takes it back whole.
  if (!main) {
    EndChange(s);
    if (!workfiles::LastSaveSucceeded()) s.PathEntity = pathBefore;
  }
  // The dialog goes once the event that closed it has ended.
  Retired = std::move(Open);
  platform::CallLater(0, [] { Retired.reset(); });
}

}  // namespace

void ShowInsertForm(EditSession& s) {
  if (Open) {
    Open->form.Show();
    return;
  }
  Retired.reset();
  Open = std::make_unique<InsertDialog>(s);
  Open->form.Load();
  Open->form.Show();
}

void ShowInsertForm() { ShowInsertForm(MainSession); }

// BendassForm ("Attach to Bend"): attaches the marked entities of the main
// drawing to a bend line picked on the canvas (command 71). Ok replaces the
// bend's association file by one entry {record number, 1} for each marked
// record in record order and the end entry {0, 0}, unmarks them and sets
// the bend line's active flag; Cancel leaves the marks.

#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "core/EntityRecord.h"
#include "bends/BendForms.h"
#include "input/InputFrame.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

namespace {

bool SheetRecord(const core::EntityRecord& r) {
  return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate;
}

void Busy(bool on) {
  HostSetPointers(CanvasWindow::Main, on ? Pointer::Hourglass : Pointer::Default,
                  on ? Pointer::Hourglass : Pointer::Crosshair);
}

class BendassForm : public InputFrame {
 public:
  explicit BendassForm(EditSession& s) : InputFrame(s, "BendassForm", "Attach to Bend") {
    commandCode_ = kCommandBendAssociation;
    auto& label = Background().Add<platform::Label>("Label");
    label.Move(120, LayoutTop() + 30, 3300, 285);
    label.SetCaption("Select Bend");
    Reserve(405);
    AddButtons();
    Form().Get<platform::CommandButton>("InptCncl")->Click = [this] { Cancel(); };
  }

 protected:
  void Loaded() override {
    s_.TargetEntity = 0;
    Form().Get<platform::Label>("Label")->SetCaption("Select Bend");
  }

  void Activated() override { ShowPrompt("Associate with Bend"); }

  void Unloading() override { s_.TargetEntity = 0; }

  // The bend line drawn in the sheet frame of its place.
  void DrawTarget(const core::EntityRecord& bend) {
    BuildSheetTransformAt(s_.TargetEntity - 1);
    DrawEntity(CanvasWindow::Main, s_.TargetEntity, bend, kDrawNormal);
  }

  void Ok() override {
    core::EntityRecord bend;
    core::ClearEntity(bend);
    const std::int32_t target = s_.TargetEntity;
    if (target > 1 && target <= s_.RecordCount) ReadMainRecord(target, bend);
    if (target <= 1 || bend.Type != core::TypeBendLine || bend.TypeOption <= 0) {
      Warn("No Valid Bend Has Been Selected !");
      return;
    }
    Busy(true);
    Checkpoint();
    if (OkFailed()) {
      // No undo step ("Disk Error !" said): the attachments and the
      // marks stay as they are.
      Busy(false);
      Finish();
      return;
    }
    const std::int16_t number = bend.TypeOption;

    // The marked entities other than the bend become its attachments; the
    // association file is replaced whole, so a full disk leaves the old one.
    std::vector<workfiles::BendLinkEntry> entries;
    for (std::int32_t n = 2; n <= s_.RecordCount; ++n) {
      core::EntityRecord r;
      if (ReadMainRecord(n, r) && r.MarkFlag != 0 && n != target) entries.push_back({n, 1});
    }
    entries.push_back({0, 0});
    if (!workfiles::WriteBendLinks(platform::ResolvePath(workfiles::BendLinkPath(Work.DrawMainStem, number)),
                                   entries)) {
      DropUndoStateAfterDiskError(s_);
      Busy(false);
      return;
    }
    DrawTarget(bend);

    bool written = true;
    ResetSheetScan();
    for (std::int32_t n = 2; n <= s_.RecordCount; ++n) {
      core::EntityRecord r;
      if (!ReadMainRecord(n, r)) continue;
      if (r.MarkFlag != 0) {
        r.MarkFlag = 0;
        written = WriteMainRecord(n, r) && written;
        DrawEntity(CanvasWindow::Main, n, r, kDrawNormal);
      }
      if (SheetRecord(r)) PopFlipRotate(n, r);
    }

    ReadMainRecord(target, bend);
    // Adjusting the bend's own position makes it active as the sheet
    // adjustments do.
    const bool adjusts = bend.IntParams[1] != 0 || bend.IntParams[2] != 0 || bend.IntParams[3] != 0;
    bend.IntParams[5] = adjusts || HasBendAssociations(Work.DrawMainStem, number) ? -1 : 0;
    written = written && WriteMainRecord(target, bend);
    if (!written) {
      // A full disk cut the change short: the drawing, its marks and the
      // association file go back to the checkpoint.
      DropUndoStateAfterDiskError(s_);
      Busy(false);
      return;
    }
    s_.MarkedCount = 0;
    Drawing.DrawingSaved = 0;
    Busy(false);
    Finish();
  }

  // The target and the marked entities are drawn as they were; the marks
  // stay.
  void Cancel() {
    Busy(true);
    if (s_.TargetEntity > 1 && s_.TargetEntity <= s_.RecordCount) {
      core::EntityRecord bend;
      if (ReadMainRecord(s_.TargetEntity, bend)) DrawTarget(bend);
    }
    BuildSheetTransform();
    for (std::int32_t n = 2; n <= s_.RecordCount; ++n) {
      const core::EntityRecord* r = MainRecordInPlace(n);
      if (r == nullptr) continue;
      if (r->MarkFlag != 0) DrawEntity(CanvasWindow::Main, n, *r, kDrawNormal);
      if (SheetRecord(*r)) PopFlipRotate(n, *r);
    }
    Busy(false);
    Form().Unload();
  }
};

}  // namespace

InputFrame& BendassDialog() {
  static BendassForm& form = *new BendassForm(MainSession);
  return form;
}

void ShowBendassForm() { BendassDialog().Open(); }

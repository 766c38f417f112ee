// The commands of the entity pop-up menu on the picked record: mark, edit,
// tooling, settings, reverse, compensation, shape, insert, chain, explode,
// and the structural ones (segment, split, delete) that rewrite the work
// file with the bend association files kept in step.

#include "edit/EditState.h"
#include "workfiles/CanvasRecords.h"
#include "shapes/ShapeLibrary.h"
#include "canvas/Chain.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas_core/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "input/InputForms.h"
#include "machine/MachineForms.h"
#include "multipart/MultiPartLayout.h"
#include "shapes/ShapeCommands.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/BendLinks.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr unsigned Step(int n) { return 1u << n; }
constexpr unsigned kAllSteps = Step(1) | Step(2) | Step(3) | Step(4) | Step(5) | Step(6) | Step(7) | Step(8) | Step(9);
// The closing steps of a command that changed nothing: the pick dropped, the
// status line and the menus given back.
constexpr unsigned kUnchanged = Step(1) | Step(7) | Step(9);

// The closing steps of a pop-up command, those of `steps` in their order.
void Close(unsigned steps) {
  if (steps & Step(1)) MainSession.PickedEntity = 0;
  if (steps & Step(2)) Drawing.DrawingSaved = 0;
  if (steps & Step(3)) BuildToolsInUse();
  if (steps & Step(4)) ScanSheetTo(MainSession.RecordCount);
  if (steps & Step(5)) {
    DrawLimits(SheetScan.RepositionOffset, 1);
    DrawClamps(-999, SheetScan.RepositionOffset, 1);
  }
  if (steps & Step(6)) CurrentPointToLastRecord();
  if (steps & Step(7)) ShowCurrentStatus();
  if (steps & Step(8)) SaveRestoreCopy();
  if (steps & Step(9)) EnableMenus();
}

// The undo checkpoint of a change: false when it could not be written
// ("Disk Error !" said), and the change is then not made, as it could not be
// taken back.
bool Checkpointed() {
  SaveUndoState(-1);
  return workfiles::LastSaveSucceeded();
}

bool ReadPicked(core::EntityRecord& r) {
  return MainSession.PickedEntity != 0 && ReadMainRecord(MainSession.PickedEntity, r);
}

void DrawPicked(const core::EntityRecord& r, std::int16_t mode) {
  DrawEntity(CanvasWindow::Main, MainSession.PickedEntity, r, mode);
}

// A move after the picked record starts again where the record before it ends.
void ReconnectNextMove(std::int32_t n) {
  if (n > MainSession.RecordCount) return;
  core::EntityRecord next;
  if (!ReadMainRecord(n, next) || next.Type != core::TypeMove) return;
  DrawEntity(CanvasWindow::Main, n, next, 0);
  ReconnectMove(n, next);
  DrawEntity(CanvasWindow::Main, n, next, next.MarkFlag != 0 ? 3 : 1);
}

std::string TrimRight(const std::string& s) {
  const auto b = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

// The picked record replaced by its pieces (segmented into the chosen
// count, or split) through the one split command of the drawing.
bool SplitPicked(bool segment) {
  SetBusy(true);
  const bool split = SplitOneEntity(MainSession, MainSession.PickedEntity, segment ? EditCommand.SegmentCount : 0);
  SetBusy(false);
  MainSession.PickedEntity = 0;
  return split;
}

}  // namespace

void PUMarkClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  const core::EntityRecord asRead = r;
  MarkWrites marks(MainSession);
  if (r.MarkFlag != 0) {
    r.MarkFlag = 0;
    --MainSession.MarkedCount;
  } else {
    r.MarkFlag = -1;
    ++MainSession.MarkedCount;
  }
  // A flag that cannot be written leaves the record and the count as they
  // were ("Disk Error !" said).
  marks.Write(MainSession.PickedEntity, r);
  if (!marks.Finish()) {
    DrawPicked(asRead, 1);
    Close(kUnchanged);
    return;
  }
  if (r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, 0);
  DrawPicked(r, 1);
  Close(Step(1) | Step(3) | Step(4) | Step(5) | Step(6) | Step(7) | Step(9));
}

void PUEditItemClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  core::CopyEntity(r, MainSession.PickedCopy);
  MainSession.EditingExisting = -1;
  MainSession.InputMode = 2;
  switch (r.Type) {
    case core::TypeBendLine: ShowInputForm("BendForm"); break;
    case core::TypeCircle: ShowInputForm("CircleForm"); break;
    case core::TypeSingleD: ShowInputForm("SingleDForm"); break;
    case core::TypeDoubleD: ShowInputForm("DoubleDForm"); break;
    case core::TypeObround: ShowInputForm("ObroundForm"); break;
    case core::TypeRadRect: ShowInputForm("RadRectForm"); break;
    case core::TypeRectangle: ShowInputForm("RectangleForm"); break;
    case core::TypeCustomShape: ShowInputForm("CustShpForm"); break;
    case core::TypeGridPattern: ShowInputForm("GridPtnForm"); break;
    case core::TypeArcPattern: ShowInputForm("PArcPtnForm"); break;
    case core::TypeDwell: case core::TypePartChute: ShowInputForm("DwellForm"); break;
    case core::TypeProgramStop: ShowInputForm("StopForm"); break;
    case core::TypeReposition: ShowRepositionForm(); break;
    case core::TypeFlipRotate: ShowFlipForm(); break;
    case core::TypeMultiPart:
      core::CopyEntity(MainSession.PickedCopy, Command.CurrentEntity);
      Drawing.PartName = core::FileNameOfPath(r.Text.Str());
      Drawing.PartRelativePath = r.Text.Trimmed();
      ShowAddPart();
      break;
    default: break;
  }
}

void PUEditCPItemClick(int index) {
  struct Row {
    std::int16_t Type;
    const char* Forms[5];
  };
  static const Row kRows[] = {
      {core::TypeMove, {"", "CMoveForm", "PMoveForm", "", ""}},
      {core::TypeLineProfile, {"", "CLineForm", "PLineForm", "", ""}},
      {core::TypeArcProfile, {"", "", "PArcForm", "EPArcForm", "TPArcForm"}},
      {core::TypePunch, {"", "CPunchForm", "PPunchForm", "", ""}},
      {core::TypeLinePattern, {"", "CLnPtnForm", "PLnPtnForm", "", ""}},
  };
  core::EntityRecord r;
  if (!ReadPicked(r) || index < 1 || index > 4) return;
  for (const Row& row : kRows) {
    if (row.Type != r.Type) continue;
    const std::string form = row.Forms[index];
    if (form.empty()) return;
    core::CopyEntity(r, MainSession.PickedCopy);
    DisableCommandMenus();
    MainSession.EditingExisting = -1;
    MainSession.InputMode = 2;
    ShowInputForm(form);
    return;
  }
}

void PUToolItemClick(int) {
  if (MainSession.PickedEntity == 0) return;
  DisableCommandMenus();
  PopupToolEntity();
}

void PUSettingsItemClick(int index) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  if (r.Tool.Letter == " " || r.Type >= core::TypeMultiPart || r.Tool.Tooled != -1) return;
  DisableCommandMenus();
  std::int32_t start = r.Tool.SettingsNumber;
  if (r.Tool.Letter == "U") {
    std::vector<SettingsPair> list;
    // The settings offered are only read: nothing is created in the library.
    const std::string path = LinkLibraryDrawingToRead(r, Material.MaterialTitle, Material.ToolLibraryName);
    start = ListToolSettings(path, list) == 1 && list.size() > 1 ? list[1].Number : 0;
  }
  if (start < 1) start = 1;
  bool chosen = false;
  const std::int32_t number = RunToolSettings(index == 1 ? kPunchSettingsRequest : kProfileSettingsRequest, start, -1,
                                              Cam().Find("Draw"), chosen);
  // Without an answer of the settings program (none, one that could not
  // start, or a request that could not be written, said) no number was
  // chosen: nothing is written.
  if (chosen) {
    SetBusy(true);
    if (!Checkpointed()) {
      SetBusy(false);
      EnableMenus();
      CamCanvas().SetFocus();
      return;
    }
    const bool u = r.Tool.Letter == "U", p = r.Tool.Letter == "P";
    if (u) {
      SetLibraryToolingSettings(r, static_cast<std::int16_t>(index), number);
      WriteMainRecord(MainSession.PickedEntity, r);
    } else if (index == 2 && p) {
      r.Tool.SettingsNumber = number;
      WriteMainRecord(MainSession.PickedEntity, r);
    } else if (index == 1 && !p) {
      r.Tool.SettingsNumber = number;
      if (r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = number;
      WriteMainRecord(MainSession.PickedEntity, r);
    }
    SaveRestoreCopy();
    SetBusy(false);
  }
  EnableMenus();
  CamCanvas().SetFocus();
}

void PUReverseItemClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  const bool line = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern;
  const bool arc = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
  if ((line || arc) && !Checkpointed()) {
    Close(kUnchanged);
    return;
  }
  DrawPicked(r, 0);
  if (line) {
    core::ReverseLineEntity(r);
  } else if (arc) {
    core::ReverseArcEntity(r);
  }
  WriteMainRecord(MainSession.PickedEntity, r);
  DrawPicked(r, 1);
  if (MainSession.PickedEntity < MainSession.RecordCount) ReconnectNextMove(MainSession.PickedEntity + 1);
  Close(kAllSteps);
}

void PUReverseXYItemClick(int index) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  if ((r.Type == core::TypeRectangle || r.Type == core::TypeGridPattern) && !Checkpointed()) {
    Close(kUnchanged);
    return;
  }
  DrawPicked(r, 0);
  if (r.Type == core::TypeRectangle) {
    core::ReverseRectangle(r, static_cast<std::int16_t>(index));
  } else if (r.Type == core::TypeGridPattern) {
    core::ReverseGridPattern(r, static_cast<std::int16_t>(index));
  }
  WriteMainRecord(MainSession.PickedEntity, r);
  DrawPicked(r, 1);
  if (MainSession.PickedEntity < MainSession.RecordCount) ReconnectNextMove(MainSession.PickedEntity + 1);
  Close(kAllSteps);
}

void PUCompItemClick(int index) {
  if (MainSession.PickedEntity == 0) return;
  if (!Checkpointed()) {
    Close(kUnchanged);
    return;
  }
  const std::int16_t side = (index == 1 || index == 4) ? -1 : (index == 3 || index == 6) ? 1 : 0;
  core::EntityRecord r;
  ReadPicked(r);
  if (r.Type == core::TypeLineProfile) {
    DrawPicked(r, 0);
    r.CompSide = side;
  } else if (r.Type == core::TypeArcProfile) {
    DrawPicked(r, 0);
    r.CompSide = core::ConvertArcSide(side, r.Params[11]);
  } else if (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) {
    DrawPicked(r, 0);
    // Without a profile head a shape is never left uncompensated.
    if (SetShapeCompensation(r, side) && r.CompSide == 0 && Machine.ProfilerPresent == 0) r.CompSide = -1;
  }
  core::UpdateEntity(r);
  WriteMainRecord(MainSession.PickedEntity, r);
  DrawPicked(r, 1);
  Close(Step(1));
  Close(Step(2));
  Close(Step(8));
  Close(Step(7));
  Close(Step(9));
}

void PUShapeItemClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  if (r.Type != core::TypePunch || r.Tool.Tooled == 0 || r.Tool.StationType < 10) return;
  DrawPicked(r, 0);
  const std::string letter = r.Tool.Letter.Str();
  bool notWritable = false;
  if ((letter[0] >= 'A' && letter[0] <= 'H') || View.UseAssociativeTooling != 0) {
    if (Checkpointed() && PunchToShape(r, View.UseAssociativeTooling, &notWritable)) {
      WriteMainRecord(MainSession.PickedEntity, r);
    }
  }
  DrawPicked(r, 1);
  Close(kAllSteps);
  if (notWritable) Warn(kShapeLibraryNotWritable);
}

void PUInsertItemClick(int) {
  if (MainSession.PickedEntity == 0) return;
  MainSession.EditingExisting = -1;
  ShowInsertForm();
}

void PUChainItemClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  std::int32_t n = MainSession.PickedEntity;
  if (!ChainEntities(CanvasWindow::Main, n, r)) {
    Close(kUnchanged);
    return;
  }
  // The chain made its restore copy, which ends its change: a second one
  // that failed could not take the chain back.
  Close(kAllSteps & ~Step(5) & ~Step(8));
}

void PUExplodeItemClick(int) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  if (AskYesNo("Explode Multi-Part ?")) {
    SetBusy(true);
    const bool checkpointed = Checkpointed();
    const bool changed = checkpointed && ExplodeMultiPart(MainSession.PickedEntity, r);
    SetBusy(false);
    // Nothing changed (its checkpoint or its drawing could not be written,
    // said; a missing part, said): the drawing is not marked changed, no
    // restore copy is made and the checkpoint taken for it goes again.
    if (!changed) {
      if (checkpointed) DiscardUndoState(MainSession);
      DrawPicked(r, 1);
      Close(kUnchanged);
      return;
    }
  } else {
    // A No changes nothing: the drawing stays saved, no restore copy.
    DrawPicked(r, 1);
    Close(kUnchanged);
    return;
  }
  Close(kAllSteps & ~Step(5));
}

void PUSplitItemClick(int index) {
  core::EntityRecord r;
  if (!ReadPicked(r)) return;
  const unsigned closing = kAllSteps & ~Step(1);
  switch (index) {
    case 1: break;
    case 2:
      ShowSegmentForm(r.Type == core::TypeLineProfile ? "Segment Line Profile"
                      : r.Type == core::TypeArcProfile ? "Segment Arc Profile" : "");
      if (EditCommand.SegmentCount > 1) {
        if (!SplitPicked(true)) return Close(kUnchanged);  // a full disk, said already
      } else {
        // No segments asked for changes nothing: the drawing stays saved.
        DrawPicked(r, 1);
        Close(kUnchanged);
        return;
      }
      break;
    case 3:
      if (AskYesNo("Split " + TrimRight(r.Name.Str()) + " ?")) {
        if (!SplitPicked(false)) return Close(kUnchanged);  // a full disk, said already
      } else {
        // A No changes nothing: the drawing stays saved, no restore copy.
        DrawPicked(r, 1);
        Close(kUnchanged);
        return;
      }
      break;
    case 4:
      if (AskYesNo("Split Multi-Part Grid ?")) {
        SetBusy(true);
        const bool checkpointed = Checkpointed();
        const bool changed = checkpointed && SplitMultiPartGrid(MainSession.PickedEntity, r);
        SetBusy(false);
        // Nothing changed: the checkpoint taken for it goes again.
        if (!changed) {
          if (checkpointed) DiscardUndoState(MainSession);
          DrawPicked(r, 1);
          Close(kUnchanged);
          return;
        }
      } else {
        // A No changes nothing: the drawing stays saved, no restore copy.
        DrawPicked(r, 1);
        Close(kUnchanged);
        return;
      }
      break;
    default: return;
  }
  Close(closing);
}

void PUDeleteItemClick(int) {
  core::EntityRecord picked;
  if (!ReadPicked(picked)) return;
  if (!AskYesNo("Delete " + TrimRight(picked.Name.Str()) + " ?")) {
    // A No changes nothing: the drawing stays saved, no restore copy.
    if (picked.Type == core::TypeReposition) DrawRepositionMarker(picked.Points[3].X, picked.Points[3].Y, 0);
    DrawPicked(picked, 1);
    Close(kUnchanged);
    return;
  }
  SetBusy(true);
  if (picked.Type == core::TypeReposition) DrawRepositionMarker(picked.Points[3].X, picked.Points[3].Y, 0);
  // A multi-part group leaves the canvas with the redraw after its delete:
  // drawn in the background colour it would need its part's working copy,
  // and one that could not be written would say "Disk Error !" for a delete
  // that stands.
  const bool group = picked.Type == core::TypeMultiPart;
  if (!group) DrawPicked(picked, 0);
  if (!DeleteOneEntity(MainSession, MainSession.PickedEntity)) {
    // Not deleted (a full disk, said already): the drawing as it was.
    SetBusy(false);
    Close(kUnchanged);
    return;
  }
  if (MainSession.RecordCount >= MainSession.PickedEntity) ReconnectNextMove(MainSession.PickedEntity);
  CheckForMultiParts();
  BuildToolsInUse();
  if (group) SessionRedraw(MainSession, 0);
  DrawSheet(CanvasWindow::Main);
  SetBusy(false);
  Close(kAllSteps & ~Step(5));
}

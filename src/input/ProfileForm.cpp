/*
 * Loads and stores line and arc profiles around two records: the shared current entity that a
 * dialog works on, and the picked copy that an edit starts from. The leads must be in the profile
 * before its pierce point is worked out, because that calculation reads them. The punch's type
 * then tells the storing step whether a punch goes with the profile. New records are appended
 * punch first, and an edit relies on that order to find the punch again by its number and exact
 * position.
 */
#include "input/ProfileForm.h"

#include <cmath>

#include "core/EntityUpdate.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "canvas_core/RecordHelpers.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"

namespace {

// The sign of the kind is ignored: -2 passes like 2, while 0 and 4 do not.
bool LeadKind(const core::LeadBlock& lead) { return std::abs(lead.Kind) >= 1 && std::abs(lead.Kind) <= 3; }

}  // namespace

void ProfilePiercePoint(const core::EntityRecord& profile, double& x, double& y) {
  // The tags are zeroed on a copy, so the caller's profile keeps its own. UpdateEntity has to run
  // after that, or Points[1] would still be the start worked out with them.
  core::EntityRecord bare = profile;
  if (bare.Type == core::TypeArcProfile) {
    bare.Params[8] = 0.0f;
    bare.Params[9] = 0.0f;
  } else {
    bare.Params[3] = 0.0f;
    bare.Params[4] = 0.0f;
  }
  core::UpdateEntity(bare);
  x = bare.Points[1].X;
  y = bare.Points[1].Y;
  double x2 = 0, y2 = 0, length = 0, angle = 0;
  const int kind = std::abs(bare.LeadIn.Kind);
  if (kind == 1) {
    core::ProfileLeadLine(1, bare, x, y, x2, y2, length, angle);
  } else if (kind == 2 || kind == 3) {
    double cx = 0, cy = 0, radius = 0, start = 0, sweep = 0;
    core::LeadArcGeometry(View.DxfExportActive, 1, bare, cx, cy, radius, start, sweep, x, y, x2, y2);
  }
}

void ProfileForm::LoadEntity(std::int16_t type, const std::string& name, const std::string& input,
                             const std::string& edit) {
  core::EntityRecord& e = Command.CurrentEntity;
  core::ClearEntity(e);
  SetModeCaption(input, edit);
  if (Editing()) core::CopyEntity(s_.PickedCopy, e);
  if ((Entering() || Editing()) && Machine.ProfilerPresent != 0 && (e.Tool.Letter == " " || e.Tool.Tooled != -1))
    core::CopyToolingBlock(Material.DefaultProfileTool, e.Tool);
  // Type and name come last, because the clearing and the copy of the picked record would
  // overwrite them.
  e.Type = type;
  e.Name = name;
  SetToolLabel("");
}

void ProfileForm::ShowFrameDefaults(std::int16_t side, std::int16_t function, double time) {
  SelectCompensation(side);
  SelectFunction(function);
  SetFunctionTime(time);
}

void ProfileForm::TakeProfileHead(core::EntityRecord& profile, core::EntityRecord& punch) const {
  const core::EntityRecord& e = Command.CurrentEntity;
  if (LeadKind(e.LeadIn)) core::CopyLeadBlock(e.LeadIn, profile.LeadIn);
  // When this does not hold, the punch is left as the caller passed it; a cleared one then tells
  // StoreProfile that there is none.
  if (e.LeadIn.Flag != 0 && e.Pierce.Tooled != 0) {
    double px = 0.0, py = 0.0;
    ProfilePiercePoint(profile, px, py);
    punch.Type = core::TypePunch;
    punch.Name = "Punch";
    punch.Points[4] = {static_cast<float>(px), static_cast<float>(py)};
    core::CopyToolingBlock(e.Pierce, punch.Tool);
    core::UpdateEntity(punch);
  }
  if (LeadKind(e.LeadOut)) core::CopyLeadBlock(e.LeadOut, profile.LeadOut);
}

void ProfileForm::StoreProfile(core::EntityRecord& profile, core::EntityRecord& punch, std::int16_t side) {
  const bool pierced = punch.Type == core::TypePunch;
  const bool profileHead = ToolingActive() && profile.Tool.Letter == "P";
  Checkpoint();
  if (Editing()) {
    StoreEdited(profile, pierced ? &punch : nullptr);
  } else {
    s_.LastCompensation = side;
    if (profileHead) {
      Material.DefaultProfileTool.SettingsNumber = profile.Tool.SettingsNumber;
      if (pierced) {
        core::CopyToolingBlock(punch.Tool, Material.DefaultPierceTool);
        AppendAndDraw(punch);
      }
    }
    AppendAndDraw(profile);
  }
  Finish();
}

// The pierce punch written for the edited profile before: the punch directly
// in front of it at the outer end of its pierced lead-in; 0 when none.
std::int32_t ProfileForm::EarlierPiercePunch() {
  const core::EntityRecord& old = s_.PickedCopy;
  const std::int32_t n = s_.PickedEntity - 1;
  // A profile picked at record 3 looks at record 2; one picked at 2 gets 0 without a read.
  if (n < 2 || !(old.Tool.Letter == "P") || old.LeadIn.Flag == 0) return 0;
  core::EntityRecord before;
  core::ClearEntity(before);
  if (!ReadWindowRecord(s_.Window, n, before) || before.Type != core::TypePunch) return 0;
  double px = 0.0, py = 0.0;
  ProfilePiercePoint(old, px, py);
  // Exact equality can be asked for because TakeProfileHead places the punch with the same
  // calculation and the same cast to float.
  return before.Points[4].X == static_cast<float>(px) && before.Points[4].Y == static_cast<float>(py) ? n : 0;
}

// Edit mode: the profile over the picked record. A new pierce punch takes
// the place of the one written for the profile before, or stands in front
// of the profile when it had none (the profile then moves one record on).
void ProfileForm::StoreEdited(core::EntityRecord& profile, core::EntityRecord* punch) {
  // Without its checkpoint the edit is not made.
  if (OkFailed()) return;
  profile.MarkFlag = s_.PickedCopy.MarkFlag;
  std::int32_t number = s_.PickedEntity;
  const std::int32_t earlier = punch != nullptr ? EarlierPiercePunch() : 0;
  if (!WriteWindowRecord(s_.Window, number, profile)) {
    DiskErrorAt(number);
    return;
  }
  if (MainWindow()) Drawing.DrawingSaved = 0;
  if (punch != nullptr) {
    core::CopyToolingBlock(punch->Tool, Material.DefaultPierceTool);
    // With no earlier punch, a profile picked at record 5 leaves the punch at 5 and moves to 6, so
    // the new drawing below needs the returned number and the old one the picked number.
    number = PlacePiercePunch(number, earlier, *punch);
  }
  SessionDrawEntity(s_, s_.PickedEntity, s_.PickedCopy, 0);
  SessionDrawEntity(s_, number, profile, 1);
}

#pragma once
// What the line and arc profile dialogs of both windows share: the current
// entity from load to Ok (the profile head's tool offered on a machine with
// one), the compensation and machine-function defaults, and the storing of
// a profile together with the pierce punch that a profile-head lead-in asks
// for, directly in front of the profile.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "input/InputFrame.h"

// Where the pierce punch of a profile-head line or arc stands: the outer
// end of its lead-in (straight or arc), or the profile's start without
// one. Worked out on the profile's geometry without its tags.
void ProfilePiercePoint(const core::EntityRecord& profile, double& x, double& y);

class ProfileForm : public InputFrame {
 public:
  using InputFrame::InputFrame;

 protected:
  // Load: the current entity cleared, or the picked record when editing;
  // the profile head's tool when it has none on a machine with one; the
  // type and name; the caption by mode and an empty tool text.
  void LoadEntity(std::int16_t type, const std::string& name, const std::string& input, const std::string& edit);
  void ShowFrameDefaults(std::int16_t side, std::int16_t function, double time);
  // The profile head's part of Ok: the current entity's line or arc leads
  // copied into the profile and, for a lead-in pierced by a punch with a
  // pierce tool, that punch built at the pierce point.
  void TakeProfileHead(core::EntityRecord& profile, core::EntityRecord& punch) const;
  // The end of Ok once the profile (its derived data complete) and its
  // pierce punch (Type 0 when there is none) are built: the checkpoint, the
  // records, their drawing, the defaults a new profile leaves, the restore
  // copy and the unload.
  void StoreProfile(core::EntityRecord& profile, core::EntityRecord& punch, std::int16_t side);

 private:
  std::int32_t EarlierPiercePunch();
  void StoreEdited(core::EntityRecord& profile, core::EntityRecord* punch);
};

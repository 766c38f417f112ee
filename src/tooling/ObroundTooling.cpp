// The obround tooling dialog (ObrndTol, and ITObrndTol in the associative
// tooling window): a round punch that nibbles the outline or, as wide as the
// obround, punches a row along its straight stretch; an obround punch that
// punches a row at its own straight length, or once; or the profile head
// with its leads and pierce punch.

#include <cmath>

#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "tooling/ArcNibbling.h"
#include "tooling/ShapeTooling.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
bool Inch() { return Machine.InchUnits != 0; }

// The hits of a row along the centre distance at a pitch, at least 2; false
// when they cannot be counted in 16 bits.
bool RowHits(double centres, double pitch, std::int16_t& hits) {
  const double q = centres / pitch;
  if (!std::isfinite(q) || q > 32766.0) {
    hits = 32767;
    return false;
  }
  // The pitch of an earlier opening, evened out to 3 or 4 decimals, gives
  // back its own count.
  const double steps = std::max(RowStepsKeepingPitch(centres, pitch, 3), RowStepsKeepingPitch(centres, pitch, 4));
  hits = static_cast<std::int16_t>(std::max(2.0, steps + 1.0));
  return true;
}

class ObrndTol : public ShapeToolingFrame {
 public:
  ObrndTol(EditSession& s, const std::string& form) : ShapeToolingFrame(s, form, "Tooling - Obround") {
    AddInfo();
    AddToolRows();
    AddNibbleFrame(1680);
    AddLeadFrame();
    AddButtonPanel(3200);
    SetHeights(4275, 3200);
    NibbleBox().LostFocus = [this] { CommitNibble(); };
  }

 protected:
  ObroundCut Cut;
  double ShapeX = 0, ShapeY = 0;
  double NibblePitch = 0;
  std::int16_t HitCount = 0;
  bool PitchCountable = true;
  core::OneBased<float, 4> ToolSizes;
  double ToolExtentX = 0, ToolExtentY = 0;
  std::int16_t SavedIntParam6 = 0;

  // ------------------------------------------------------------------ load

  void Loaded() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
    form_.SetCaption(s_.ApplyFlag != 0 ? "Apply Tooling - Obround" : "Tooling - Obround");
    HideControls();
    Libs.Clear();
    SetHeights(4275, 3200);
    LoadLeadsAndPierce();
    ToolSizes = {};
    ToolExtentX = ToolExtentY = 0;
    Cut = ObroundCut::From(e);
    ShapeX = e.Params[1];
    ShapeY = e.Params[2];
    NibblePitch = e.Params[3];
    if (NibblePitch == 0 && ShapeX == 0) NibblePitch = Material.DefaultNibbleIncrement;
    HitCount = e.IntParams[1];
    PitchCountable = true;
    SavedIntParam6 = e.IntParams[6];
    Info().SetCaption(InfoText(Cut.Outside, InfoLength(ShapeX) + "x" + InfoLength(ShapeY), Cut.Along0));
    Suppress(true);
    NibbleBox().SetText(Plain(NibblePitch));
    Suppress(false);
    TakeSettingsNumbers(e.Tool);
  }

  // ----------------------------------------------------------- first focus

  void TakeToolSizes(const core::OneBased<float, 4>& sizes) {
    ToolSizes = sizes;
    ToolExtentX = ToolSizes[1];
    ToolExtentY = SelectedLetter() == "F" ? ToolSizes[2] : ToolSizes[1];
  }

  bool Activated() override {
    if (ListHeadAndRound() && !Cut.Outside) AddType("Obround", "F");
    OpenShape([this] { return ChooseObroundTool(ctx_, Cut, &Libs); },
              [this] { return RestoreObroundTool(ctx_, Cut, Command.CurrentEntity.Tool, &Libs); },
              [this](const ShapeChoice& c) { TakeToolSizes(c.ToolSizes); }, Sizes(),
              [this] {
                ToolExtentX = ToolExtentY = 0;
                HitCount = 0;
                NibblePitch = 0;
              });
    ComputeNibblePitch();
    return true;
  }

  // ----------------------------------------------------------- nibble pitch

  void ShowPitch() {
    const bool kept = Suppressed();
    Suppress(true);
    NibbleBox().SetText(Plain(Inch() ? core::RoundTo(NibblePitch / 25.4, 4) : core::RoundTo(NibblePitch, 3)));
    Suppress(kept);
  }

  // A round tool as wide as the obround punches a row along the centre
  // distance, its pitch evened out over the hits.
  void SpreadRow(int decimals) {
    PitchCountable = RowHits(Cut.CentreDistance, NibblePitch, HitCount);
    if (PitchCountable) NibblePitch = core::RoundTo(Cut.CentreDistance / (HitCount - 1), decimals);
  }

  void ComputeNibblePitch() {
    const std::string letter = SelectedLetter();
    PitchCountable = true;
    if (NibblePitch == 0) {
      if (letter == "A") {
        const double increment = Material.DefaultNibbleIncrement;
        NibblePitch = increment > 0 ? increment : ToolExtentX / 4.0;
        if (NibblePitch < 0.1) NibblePitch = 0.1;
        if (NibblePitch > 6) NibblePitch = 6;
        if (NibblePitch > ToolExtentX / 1.5) NibblePitch = ToolExtentX / 1.5;
        if (ToolExtentY >= ShapeY) SpreadRow(4);
      } else if (letter == "F") {
        const double pitch = ToolExtentX - ToolExtentY;
        const bool shorter = ToolExtentX < ShapeX && std::fabs(ShapeX - ToolExtentX) > Tolerances.MatchTolerance;
        // A punch as long as it is wide has no straight length to step by:
        // it punches once.
        if (shorter && pitch > 0) {
          NibblePitch = pitch;
          const double q = Cut.CentreDistance / pitch;
          PitchCountable = std::isfinite(q) && q <= 32766.0;
          HitCount = PitchCountable ? static_cast<std::int16_t>(std::ceil(q)) : 32767;
        } else {
          HitCount = 1;
        }
      }
    } else if (letter == "A" && ToolExtentY >= ShapeY) {
      SpreadRow(3);
    }
    NibblePitch = core::RoundTo(NibblePitch, 4);
    ShowPitch();
  }

  void CommitNibble() {
    NibblePitch = Value(NibbleBox().Text()) * (Inch() ? 25.4 : 1.0);
    PitchCountable = true;
    if (NibblePitch == 0) HitCount = 0;
    else if (ToolExtentY >= ShapeY) SpreadRow(3);
  }

  // ---------------------------------------------------------- list handlers

  // The round and the obround punches' sizes.
  SizeRule Sizes() {
    return [this](const std::string& letter) {
      const bool punch = letter == "A" || letter == "F";
      return punch ? ObroundSizeEntries(ctx_, letter, Cut, &Libs) : std::vector<ListEntry>{};
    };
  }

  void ClearChoice() {
    ToolSizes = {};
    ToolExtentX = ToolExtentY = 0;
    HitCount = 0;
    NibblePitch = 0;
    StationList().Clear();
  }

  void TypeClicked() override {
    TakeType([this] { ClearChoice(); }, Sizes());
  }

  void SizeClicked() override {
    TakeSize([this] { ClearChoice(); },
             [this](const ToolRecord& record, const std::string& letter) {
               return ObroundStations(ctx_, record, letter, Cut, FoundInUse, FoundBlock);
             },
             ToolSizes);
  }

  void StationClicked() override {
    const auto index = static_cast<std::int16_t>(StationList().ListIndex());
    if (index == StationIndex || Suppressed() || index < 0) return;
    Suppress(true);
    const std::string letter = SelectedLetter();
    if (letter == "A") {
      ToolExtentX = ToolExtentY = ToolSizes[1];
      ComputeNibblePitch();
      Show("NibbleFrame", true);
    } else if (letter == "F") {
      ToolExtentX = ToolSizes[1];
      ToolExtentY = core::SecondToolSize(letter, ToolSizes);
    }
    Suppress(false);
    StationIndex = index;
  }

  // --------------------------------------------------------------------- Ok

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    if (letter == "A") CommitNibble();
    // An obround punch picked by hand gets its row as a proposed one does,
    // one hit where it covers the obround.
    else if (letter == "F") ComputeNibblePitch();
    if (letter == "P") {
      e.Params[3] = 0;
      WriteProfileHead();
      return Accept();
    }
    std::int16_t r = 0;
    core::StationSlot slot;
    if (!TakeSizeAndStation(r, slot)) return;
    ToolRecord record;
    if (!ReadLibraryTool(letter, r, record)) return Warn("Tool Size Must Be Selected !");
    float toolAngle = 0, indexAngle = 0;
    if (letter == "A") {
      if (NibblePitch <= 0 || !PitchCountable) return Warn("Invalid Pitch !");
    } else if (Auto(slot.StationType)) {
      indexAngle = Cut.Along0;
    } else {
      toolAngle = ObroundToolAngle(record, slot, Cut, FoundInUse, FoundBlock);
    }
    if (!PitchCountable) return Warn("Invalid Pitch !");
    e.Params[3] = static_cast<float>(NibblePitch);
    e.IntParams[1] = HitCount;
    e.IntParams[6] = SavedIntParam6;
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    Accept();
  }
};

}  // namespace

ToolingFrame& ObrndTolDialog(EditSession& s) { return DialogOfSession<ObrndTol>(s, "ObrndTol"); }

ToolingResult ShowObrndTol(EditSession& s) { return ObrndTolDialog(s).Run(); }
ToolingResult ShowObrndTol() { return ShowObrndTol(MainSession); }

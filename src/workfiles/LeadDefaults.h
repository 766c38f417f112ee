#pragma once
// Lead defaults: the lead-in, lead-out and pierce choice that each of three
// uses remembers per machine, in a small text file beside the machine's
// files (MachineFilePrefix & "pld" for line and arc profiles, "sld" for
// shapes, "qld" for the lead editing dialog of the associative tooling
// window). Until the first write every read yields the material's defaults.
//
// File: line 1 lead-in length, radius and kind; line 2 the same for the
// lead-out ("5,2.5,1"); line 3 the pierce flag ("-1" or "0") only on a
// punching machine; last line "******".

#include <array>
#include <cstdint>
#include <string>

#include "core/EntityRecord.h"

// The remembered leads of one use (in memory only). The value arrays are
// indexed by lead kind: (0) 0, (1) line length, (2) and (3) arc radius, so
// InValues[InKind] is the value of the chosen kind.
struct LeadDefaults {
  std::int16_t PierceFlag = 0;          // -1 a punch pierce at the lead-in start
  std::int16_t InKind = 0;              // 0 none, 1 line, 2 quarter arc, 3 half arc
  std::array<float, 4> InValues{};      // mm
  std::int16_t OutKind = 0;
  std::array<float, 4> OutValues{};     // mm
};

// File kinds.
constexpr std::int16_t kProfileLeads = 1;   // "pld"
constexpr std::int16_t kShapeLeads = 2;     // "sld"
constexpr std::int16_t kLeadFormLeads = 3;  // "qld"

// The three remembered sets and the lead preview of the associative tooling
// window.
struct LeadState {
  LeadDefaults ProfileLeadDefaults;
  LeadDefaults ShapeLeadDefaults;
  LeadDefaults LeadFormLeadDefaults;
  core::EntityRecord LeadPreviewPierce;  // a Punch (210) when drawn
  core::EntityRecord LeadPreviewIn;      // a line (120) or arc (130) profile when drawn
  core::EntityRecord LeadPreviewOut;
  core::PointXY LeadPreviewPoint{-999.0f, -999.0f};  // -999: no preview built yet

  void Reset() { *this = LeadState{}; }
};

extern LeadState Leads;

// The file of a kind (empty for kinds other than 1, 2 and 3, and when no
// machine file prefix is set: no file named by its extension alone is read
// or written in the working folder).
std::string LeadDefaultsPath(std::int16_t kind);

// Fills `target` from the file of that kind, or from the material defaults
// when the file is missing or cannot be read as written.
void ReadLeadDefaults(LeadDefaults& target, std::int16_t kind);
// Creates or replaces the file of that kind; false when it cannot be written.
bool WriteLeadDefaults(const LeadDefaults& source, std::int16_t kind);
// Reads the defaults of a kind and stamps them on a pierce tool and two lead
// blocks (kinds never negative, angles 0).
void ApplyLeadDefaults(core::ToolingBlock& pierce, core::LeadBlock& leadIn, core::LeadBlock& leadOut,
                       std::int16_t kind);

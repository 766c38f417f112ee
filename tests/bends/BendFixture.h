#pragma once
// The bend line tests' session: a canvas session on a temporary program
// folder, a material "Steel" with its bend allowance table in the
// machine's material folder, and helpers that make bend lines and write
// association files.
//
// The table "Steel.bnd": die 1.0 has an allowance of 2 at every angle and
// an offset of 0.5 (its own move is 1.5); die 2.0 has 3.2 at 90 degrees and
// 100 + k at every other step k, an offset of 0.4; an empty record before
// them carries die 2.0 too and is never read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "Session.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "bends/BendTable.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"

namespace bendtest {

inline BendTableRecord TableRecord(float die, float offset, float all, std::int16_t inUse = 1) {
  BendTableRecord r;
  r.InUse = inUse;
  r.DieRadius = die;
  r.Offset = offset;
  r.Allowances.fill(all);
  return r;
}

inline std::vector<BendTableRecord> SteelTable() {
  BendTableRecord two = TableRecord(2.0f, 0.4f, 0.0f);
  for (int k = 0; k < 37; ++k) two.Allowances[static_cast<std::size_t>(k)] = 100.0f + static_cast<float>(k);
  two.Allowances[18] = 3.2f;
  return {TableRecord(2.0f, 9.0f, 9.0f, 0), TableRecord(1.0f, 0.5f, 2.0f), two, TableRecord(2.0f, 7.0f, 7.0f)};
}

// A bend line from (x1, y1) to (x2, y2) as the dialog stores it.
inline core::EntityRecord Bend(float x1, float y1, float x2, float y2, std::int16_t number, float adjustAngle,
                               float die = 1.0f, float angle = 90.0f) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = number;
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0, direction = 0;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, direction);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(direction);
  r.Params[6] = die;
  r.Params[12] = angle;
  r.Params[14] = adjustAngle;
  r.IntParams[5] = -1;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord Updated(core::EntityRecord r) {
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord Circle(float x, float y, float diameter) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCircle;
  r.Name = "Circle";
  r.Points[4] = {x, y};
  r.Params[1] = diameter;
  core::UpdateEntity(r);
  return r;
}

class BendTest : public ::testing::Test {
 protected:
  BendTest() {
    Machine.MaterialDir = session.Dir() + "Material/";
    platform::MakeFolder(Machine.MaterialDir);
    Material.MaterialName = "Steel";
    WriteBendTable(Machine.MaterialDir + "Steel.bnd", SteelTable());
  }

  std::int32_t Add(const core::EntityRecord& r) { return session.Add(r); }
  core::EntityRecord Record(std::int32_t n) const { return session.Record(n); }
  static std::string BendFile(std::int32_t bend) { return workfiles::BendLinkPath(Work.DrawMainStem, bend); }
  static void Attach(std::int32_t bend, const std::vector<std::int32_t>& records) {
    std::vector<workfiles::BendLinkEntry> entries;
    for (std::int32_t r : records) entries.push_back({r, 1});
    entries.push_back({0, 0});
    ASSERT_TRUE(workfiles::WriteBendLinks(BendFile(bend), entries));
  }
  static std::vector<std::int32_t> Attached(std::int32_t bend) {
    return workfiles::AttachedRecords(Work.DrawMainStem, bend);
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

}  // namespace bendtest

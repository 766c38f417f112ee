#include "CamFixture.h"

#include "canvas/CanvasRecords.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "ui/main/PendingEntryPoints.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace camtest {

void CamFixture::SetUp() {
  install.CopySample();
  install.MarkFullSystem();
  install.WriteConfig();
  PendingEntryObserver = [this](const std::string& name) { pending.push_back(name); };
  EndProgram = [this] { ++ended; };
  ASSERT_TRUE(StartMainWindow(install.Prog()));
  ShowMainWindow();
}

void CamFixture::TearDown() {
  DestroyMainWindow();
  WorkFiles.Main.Close();
  PendingEntryObserver = nullptr;
}

std::int32_t CamFixture::Add(const core::EntityRecord& record) {
  Drawing.RecordCount++;
  Put(Drawing.RecordCount, record);
  Drawing.StoredRecordCount = Drawing.RecordCount;
  core::EntityRecord header = Record(1);
  header.RecordCount = Drawing.RecordCount;
  Put(1, header);
  return Drawing.RecordCount;
}

core::EntityRecord CamFixture::Record(std::int32_t n) const {
  core::EntityRecord r;
  core::ClearEntity(r);
  ReadMainRecord(n, r);
  return r;
}

void CamFixture::Put(std::int32_t n, const core::EntityRecord& record) { WriteMainRecord(n, record); }

bool CamFixture::Choose(const std::string& name, int index) {
  platform::Menu* item = CamMenu(name, index);
  return item && item->Choose();
}

core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0.0, angle = 0.0;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  r.CompSide = side;
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[1] = r.Points[3] = r.Points[4] = {x, y};
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Arc(float cx, float cy, float radius, float start, float sweep) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Name = "Arc Profile";
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  core::UpdateEntity(r);
  return r;
}

}  // namespace camtest

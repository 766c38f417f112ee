// Least behaviour of marking and geometry editing until they are built:
// nothing is marked, transformed or split.
#include "edit/EditCommands.h"

#include "edit/EditState.h"

#include "canvas/CommandKeys.h"
#include "canvas/Unbuilt.h"
#include "workfiles/SessionState.h"

void ShowEntityMark(const std::string&) { ReachUnbuilt("EntityMark"); }
void ShowToolMark(const std::string&) { ReachUnbuilt("ToolMark"); }
void ShowSettingMark(const std::string&) { ReachUnbuilt("SettingMark"); }

void RunTransformCommand(std::int16_t) { ReachUnbuilt("RunTransformCommand"); }
void ReverseMarkedEntities(std::int16_t) { ReachUnbuilt("ReverseMarkedEntities"); }
void RunToolingCommand(std::int16_t) { ReachUnbuilt("RunToolingCommand"); }
void RemoveDoubleHits() { ReachUnbuilt("RemoveDoubleHits"); }
void TidyGeometry() { ReachUnbuilt("TidyGeometry"); }
void ShowTrimForm() {
  ReachUnbuilt("TrimForm");
  EndUnbuiltDialog();
}
void ShowCornerForm() {
  ReachUnbuilt("CornerForm");
  EndUnbuiltDialog();
}
void ShowInsertForm() {
  ReachUnbuilt("InsertForm");
  EndUnbuiltDialog();
}
// Cancelled: no pieces.
void ShowSegmentForm(const std::string&) {
  ReachUnbuilt("SegmentForm");
  EditCommand.SegmentCount = 0;
}

void SplitAllAssociativeTooling() { ReachUnbuilt("SplitAllAssociativeTooling"); }
void SplitAllCustomShapes() { ReachUnbuilt("SplitAllCustomShapes"); }
void SplitAllShapes() { ReachUnbuilt("SplitAllShapes"); }
// Until the splitter is built the entity goes on as it is, whole.
void SegmentProfile(std::int32_t& counter, const core::EntityRecord& record, std::int16_t,
                    const std::function<void(const core::EntityRecord&)>& append) {
  ReachUnbuilt("SegmentProfile");
  ++counter;
  append(record);
}
void SplitEntity(std::int32_t& counter, const core::EntityRecord& record,
                 const std::function<void(const core::EntityRecord&)>& append) {
  ReachUnbuilt("SplitEntity");
  ++counter;
  append(record);
}

void ShowReorderForm() {
  ReachUnbuilt("ReorderForm");
  EndUnbuiltDialog();
}
void ShowPathForm() {
  ReachUnbuilt("PathForm");
  EndUnbuiltDialog();
}

void UnloadMeasureForm() {
  ReachUnbuilt("MeasureForm");
  ResumeCommand();
}

void BuildSnapFiles(std::int16_t, std::int16_t) {}

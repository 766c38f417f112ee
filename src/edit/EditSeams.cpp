// Least behaviour of marking and geometry editing until they are built:
// nothing is marked or transformed, and rectangles are not split.
#include "edit/EditCommands.h"

#include "edit/EditState.h"
#include "edit/SplitPieces.h"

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
// The rectangle and rad-rect splits are not built yet: the shape goes on
// whole.
SplitPlan SplitRadRect(const core::EntityRecord& record) {
  ReachUnbuilt("SplitRadRect");
  return KeepWhole(record);
}
SplitPlan SplitRectangle(const core::EntityRecord& record) {
  ReachUnbuilt("SplitRectangle");
  return KeepWhole(record);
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

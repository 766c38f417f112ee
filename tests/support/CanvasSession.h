#pragma once
// A session for the canvas commands' tests: a temporary program folder with
// the work-file names of start-up, a main work file holding a header, and
// the window links and seams recorded instead of drawn.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "workfiles/CanvasRecords.h"
#include "core/EntityRecord.h"

namespace canvastest {

struct DrawCall {
  CanvasWindow Window;
  std::int32_t Record;
  std::int16_t Mode;
  core::EntityRecord Entity;
};

class CanvasSession {
 public:
  explicit CanvasSession(float sheetX = 1000.0f, float sheetY = 500.0f);
  ~CanvasSession();

  std::string Dir() const;  // ending in "/"
  // Appends a record to the main work file (RecordCount and the header's
  // count follow; StoredRecordCount too).
  std::int32_t Add(const core::EntityRecord& record);
  core::EntityRecord Record(std::int32_t n) const;
  void Put(std::int32_t n, const core::EntityRecord& record);

  // What the windows were asked to do.
  std::vector<DrawCall> draws;
  std::vector<std::string> shown;        // forms shown modeless
  std::vector<std::string> modal;        // forms shown modal
  std::vector<std::string> focused;      // "form.control"
  std::vector<std::string> status;       // left + "|" + right of each ShowStatus
  std::vector<std::int16_t> redraws;     // RedrawDrawing flags
  int beeps = 0;
  std::string statusLeft;
  std::vector<std::string> texts;        // "form.control=text"
  std::vector<std::pair<std::string, bool>> enabled, visible, checked;
  testsupport::TempFolder folder;
};

core::EntityRecord Header(float sheetX, float sheetY);
core::EntityRecord FlipRotate(float turn, int flipX, int flipY);
core::EntityRecord Reposition(float distance);
core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side = 0);
core::EntityRecord Punch(float x, float y);
// A tool on fixed station `station`, held at `angle`.
core::ToolingBlock FixedTool(const char* letter, const char* name, float size1, float size2, std::int16_t station,
                             float angle);
// A line pattern from x,y: 4 hits 30 apart at 90 degrees, untooled.
core::EntityRecord LinePattern(float x, float y);
// A record of `type` for the tests of tools a turn or a mirror keeps or
// clears: a line pattern as above at x,y; else `punch` (a punch at x,y as
// the test makes them), made a rectangle 100 x 60 turned by 45 degrees
// (compensated on its inside) for that type.
core::EntityRecord PunchPatternOrRectangle(std::int16_t type, float x, float y, core::EntityRecord punch);

}  // namespace canvastest

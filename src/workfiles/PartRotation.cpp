#include "workfiles/PartRotation.h"
#include "workfiles/SubsystemLinks.h"

#include <algorithm>
#include <cmath>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

float PartRotationStep(const std::string& path) {
  if (!platform::FileExists(path)) return 0.0f;
  platform::RecordFile file;
  if (!file.Open(path, core::kEntityRecordSize)) return 0.0f;
  // A header count beyond the file is not followed past its end.
  const long count = std::min<long>(workfiles::ReadRecord(file, 1).RecordCount, file.Count());
  float step = 1.0f;
  for (long n = 2; n <= count; ++n) {
    const core::EntityRecord record = workfiles::ReadRecord(file, n);
    const core::ToolingBlock& tool = record.Tool;
    if (tool.Tooled == 0 || core::IsProfilerStationType(tool.StationType) || core::IsAutoIndexType(tool.StationType))
      continue;
    const char letter = tool.Letter.chars[0];
    switch (letter) {
      case 'A':
      case 'P':
        break;
      case 'B': case 'C': case 'M':
        step = std::max(step, 90.0f);
        break;
      case 'D': case 'E': case 'F': case 'H': case 'J':
        step = std::max(step, 180.0f);
        break;
      case 'U':
        step = std::max(step, LinkEntityToolingSymmetry(record));
        break;
      default:
        step = 360.0f;
        break;
    }
  }
  step = std::fabs(step);
  if (step == 0.0f || step > 360.0f || !std::isfinite(step)) step = 360.0f;
  return step;
}

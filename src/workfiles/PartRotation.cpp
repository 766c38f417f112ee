#include "workfiles/PartRotation.h"
#include "workfiles/SubsystemLinks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

namespace {

// How deep associative toolings are followed into their library drawings:
// a library drawing naming itself (or a ring of them) ends here.
constexpr int kMostDepth = 4;
thread_local int Depth = 0;

}  // namespace

float PartRotationStep(const std::string& path) {
  if (!platform::FileExists(path)) return 0.0f;
  platform::RecordFile file;
  if (!file.OpenForReading(path, core::kEntityRecordSize)) return 0.0f;
  // A header count beyond the file is not followed past its end.
  const long count = std::min<long>(workfiles::ReadRecord(file, 1).RecordCount, file.Count());
  std::vector<std::uint8_t> bytes;
  if (count >= 2 && !file.GetRange(2, count - 1, bytes)) bytes.clear();
  file.Close();
  float step = 1.0f;
  const std::size_t size = core::kEntityRecordSize;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    const core::EntityRecord record = core::EntityFromBytes(
        std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size)));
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
        // An associative tooling repeats as its stored tooling drawing does.
        if (Depth < kMostDepth) {
          ++Depth;
          step = std::max(step, LinkEntityToolingSymmetry(record));
          --Depth;
        }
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

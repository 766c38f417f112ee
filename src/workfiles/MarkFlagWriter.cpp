#include "workfiles/MarkFlagWriter.h"

#include <algorithm>

#include "core/Bytes.h"
#include "core/EntityRecord.h"

namespace workfiles {

bool WriteRunFlags(platform::DirectFile& file, const RecordRoom& records, const AsideRun& run,
                   const std::vector<std::int16_t>& flags, std::vector<std::uint8_t>& room) {
  constexpr std::size_t length = core::kEntityRecordSize, P = kMarkFlagPieceRecords;
  if (room.size() < P * length) room.resize(P * length);
  std::uint8_t* bytes = room.data();
  for (std::size_t from = run.Lo; from <= run.Hi; from += P) {
    const std::size_t n = std::min(P, run.Hi + 1 - from);
    for (std::size_t j = 0; j < n; ++j) {
      core::WriteEntity(records[run.Begin + from + j], bytes + j * length);
      core::PutInt16LE(bytes + j * length + kMarkFlagOffset, flags[from + j - run.Lo]);
    }
    if (!file.WriteFlagsAt(static_cast<long long>((run.Begin + from) * length + kMarkFlagOffset),
                           bytes + kMarkFlagOffset, (n - 1) * length + 2))
      return false;
  }
  return true;
}

void MarkFlagWriter::Run() {
  spread_.Take();
  cpu_.store(platform::CurrentCpu());
  std::vector<std::uint8_t> room;
  for (;;) {
    const AsideRun* run = nullptr;
    {
      std::unique_lock<std::mutex> lock(lock_);
      wake_.wait(lock, [this] { return stop_ || (!failed_ && written_ < runs_.size()); });
      if (failed_ || written_ == runs_.size()) return;  // stopped
      run = &runs_[written_];
    }
    const bool ok = WriteRunFlags(file_, records_, *run, run->New, room);
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (ok)
        ++written_;
      else
        failed_ = true;
    }
    done_.notify_all();
  }
}

}  // namespace workfiles

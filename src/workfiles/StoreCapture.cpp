// The store's capture of what its writes go over, for the way back, and
// the writing back of a side (RecordStore.h).
#include "workfiles/RecordStore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace workfiles {

void RecordStore::TakeUpLinkedCapture() {
  if (!capture_.Running || !capture_.Linked) return;
  capture_.Linked = false;
  const platform::FileIdentity opened = file_.Identity();
  if (opened.Device != capture_.LinkedFile.Device || opened.Inode != capture_.LinkedFile.Inode) return;
  // The very file the way back names (not replaced meanwhile): the store
  // takes a copy of it, put in its place, for its own, and the way back
  // keeps the file. Where no copy can be made, nothing was written into it
  // since the capture began: the second name goes and the capture begins
  // again over it.
  const std::string copy = platform::NewAsideName(path_);
  size_ = static_cast<std::size_t>(std::max(0LL, file_.Size()));
  if (!WriteCopy(copy)) {
    platform::DeleteFile(copy);
  } else if (platform::PutOwnFileInPlace(copy, path_) && file_.Open(path_)) {
    return;
  }
  platform::DeleteFile(platform::ResolvePath(capture_.WholeName));
  const std::size_t length = static_cast<std::size_t>(length_);
  capture_.Whole = false;
  capture_.Seen.assign((capture_.Size + length - 1) / length, 0);
  capture_.Pieces.clear();
  blockCount_ = 0;
  CaptureBytes(0, length);
}

bool RecordStore::KeepCapturedWhole(const std::string& kept, bool mayLink) {
  platform::DeleteFile(kept);
  // Nothing written since the capture began: the file as it stands is the
  // way back, and a second name keeps it once the new file takes the name.
  if (mayLink && capture_.Pieces.size() <= 1 && size_ == capture_.Size &&
      platform::IdentityOfPath(path_).Inode == file_.Identity().Inode) {
    bool same = true;
    if (!capture_.Pieces.empty()) {
      const RecordSpan& header = capture_.Pieces.front();
      const std::uint8_t* now = RawRecord(header.First);
      same = now != nullptr && header.Bytes.size() == static_cast<std::size_t>(length_) &&
             std::memcmp(now, header.Bytes.data(), header.Bytes.size()) == 0;
    }
    if (same && platform::LinkFile(path_, kept)) {
      capture_.Linked = true;
      capture_.LinkedFile = file_.Identity();
      return true;
    }
  }
  // Else a copy, given back the bytes it had and its size.
  if (!WriteCopy(kept)) {
    platform::DeleteFile(kept);
    return false;
  }
  platform::DirectFile copy;
  bool made = copy.Open(kept);
  for (const RecordSpan& piece : capture_.Pieces)
    made = made && copy.WriteAt(static_cast<long long>(piece.First - 1) * length_, piece.Bytes.data(), piece.Bytes.size());
  made = made && copy.Resize(static_cast<long long>(capture_.Size));
  copy.Close();
  if (!made) platform::DeleteFile(kept);
  return made;
}

void RecordStore::BeginCapture(const std::string& wholeName) {
  WaitForMarkFlagWrites();
  EndCaptureQuietly();
  ApplyDeferredCut();
  if (!IsOpen() || length_ <= 0) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  capture_.Running = true;
  capture_.Path = path_;
  capture_.Size = size_;
  capture_.Seen.assign((size_ + length - 1) / length, 0);
  capture_.Pieces.clear();
  capture_.WholeName = wholeName;
  capture_.Whole = false;
  // The header is part of every way back.
  CaptureBytes(0, length);
}

void RecordStore::CaptureBytes(std::size_t from, std::size_t to) {
  if (!capture_.Running || capture_.Whole || to <= from) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t first = from / length, end = std::min((to + length - 1) / length, capture_.Seen.size());
  for (std::size_t i = first; i < end; ++i) {
    if (capture_.Seen[i]) continue;
    capture_.Seen[i] = 1;
    // A record not reached yet holds the bytes it had: it lies within the
    // file still (a cut reaches every record it cuts off).
    const std::uint8_t* bytes = BlockRecord(i);
    if (capture_.Pieces.empty() ||
        capture_.Pieces.back().First + static_cast<long>(capture_.Pieces.back().Bytes.size() / length) !=
            static_cast<long>(i) + 1)
      capture_.Pieces.push_back({static_cast<long>(i) + 1, {}});
    std::vector<std::uint8_t>& kept = capture_.Pieces.back().Bytes;
    kept.insert(kept.end(), bytes, bytes + length);
  }
}

void RecordStore::EndCaptureQuietly() {
  capture_.Running = false;
  capture_.Linked = false;
  capture_.Pieces.clear();
  capture_.Whole = false;
  ApplyDeferredCut();
}

void RecordStore::ApplyDeferredCut() {
  WaitForMarkFlagWrites();
  if (!cutDeferred_) return;
  cutDeferred_ = false;
  deferredPhysical_ = 0;
  // A cut needs no room: should it fail, the bytes past the end stay
  // unread.
  if (file_.IsOpen()) file_.Resize(static_cast<long long>(size_));
  identity_.Size = HeldFileSize();
}

bool RecordStore::EndCapture(ChangeSide& before, bool keepRoom) {
  WaitForMarkFlagWrites();
  before = ChangeSide{};
  if (!capture_.Running) return false;
  before.FileSize = capture_.Size;
  if (capture_.Whole) {
    before.WholeFile = capture_.WholeName;
  } else {
    std::vector<RecordSpan> pieces = std::move(capture_.Pieces);
    std::sort(pieces.begin(), pieces.end(), [](const RecordSpan& a, const RecordSpan& b) { return a.First < b.First; });
    const std::size_t length = static_cast<std::size_t>(length_);
    for (RecordSpan& piece : pieces) {
      if (!before.Spans.empty() &&
          before.Spans.back().First + static_cast<long>(before.Spans.back().Bytes.size() / length) == piece.First) {
        std::vector<std::uint8_t>& joined = before.Spans.back().Bytes;
        joined.insert(joined.end(), piece.Bytes.begin(), piece.Bytes.end());
      } else {
        before.Spans.push_back(std::move(piece));
      }
    }
  }
  capture_.Running = false;
  capture_.Linked = false;
  capture_.Pieces.clear();
  capture_.Whole = false;
  if (!keepRoom) ApplyDeferredCut();
  return true;
}

bool RecordStore::WriteSide(const ChangeSide& side) {
  WaitForMarkFlagWrites();
  if (!IsOpen() || length_ <= 0) return false;
  const std::size_t length = static_cast<std::size_t>(length_);
  if (!side.WholeFile.empty()) {
    std::string bytes;
    if (!platform::ReadFileBytes(platform::ResolvePath(side.WholeFile), bytes) || bytes.size() != side.FileSize) {
      ++failedWrites_;
      return false;
    }
    return ReplaceContent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  for (const RecordSpan& span : side.Spans)
    if (span.First < 1 || span.Bytes.empty() || span.Bytes.size() % length != 0 ||
        static_cast<std::size_t>(span.First - 1) * length + span.Bytes.size() > std::max<std::size_t>(side.FileSize, length))
      return false;
  // The header written on its own: first where the file is cut, last where
  // it grows, so that its count never reaches past the file's end.
  std::vector<RecordSpan> pieces;
  const RecordSpan* header = nullptr;
  RecordSpan rest;
  for (const RecordSpan& span : side.Spans) {
    if (span.First == 1) {
      header = &span;
      if (span.Bytes.size() > length) {
        rest.First = 2;
        rest.Bytes.assign(span.Bytes.begin() + static_cast<std::ptrdiff_t>(length), span.Bytes.end());
      }
    }
  }
  const std::size_t held = size_;
  const bool cut = side.FileSize < held;
  // What each write goes over, put back should a later one fail.
  struct Done {
    long First;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<Done> done;
  bool resized = false;
  const auto putBack = [&] {
    if (resized || size_ != held) ResizeTo(held);
    for (auto it = done.rbegin(); it != done.rend(); ++it) PutBytes(it->First, it->Bytes.data(), it->Bytes.size());
    if (size_ != held) ResizeTo(held);
    return false;
  };
  const auto put = [&](long first, const std::uint8_t* data, std::size_t size) {
    Done old{first, {}};
    const std::size_t at = static_cast<std::size_t>(first - 1) * length;
    if (at < size_) {
      old.Bytes.resize(std::min(size, size_ - at));
      old.Bytes.resize(old.Bytes.size() / length * length);
      if (!old.Bytes.empty()) ReadBytes(at, old.Bytes.data(), old.Bytes.size());
    }
    if (!PutBytes(first, data, size)) return false;
    if (!old.Bytes.empty()) done.push_back(std::move(old));
    return true;
  };
  const auto putHeader = [&] {
    return header == nullptr || put(1, header->Bytes.data(), length);
  };
  if (cut && !putHeader()) return putBack();
  if (!cut && side.FileSize != held) {
    // Every record grown is one of the side's spans.
    if (!ResizeTo(side.FileSize, /*zeroFill=*/false)) return putBack();
    resized = true;
  }
  if (!rest.Bytes.empty() && !put(rest.First, rest.Bytes.data(), rest.Bytes.size())) return putBack();
  for (const RecordSpan& span : side.Spans)
    if (span.First != 1 && !put(span.First, span.Bytes.data(), span.Bytes.size())) return putBack();
  if (cut) {
    // The records cut off, put back should the cut fail.
    const std::size_t from = side.FileSize / length * length;
    Done off{static_cast<long>(from / length) + 1, std::vector<std::uint8_t>(held - from)};
    ReadBytes(from, off.Bytes.data(), off.Bytes.size());
    done.push_back(std::move(off));
    if (!ResizeTo(side.FileSize)) return putBack();
  }
  if (!cut && !putHeader()) return putBack();
  if (!capture_.Running) ApplyDeferredCut();
  return true;
}

}  // namespace workfiles

// An editing session's files made as the session writes them, for the
// tests of the settler and the recovery: a base written whole at the start,
// one change file for each change that ends (the records it wrote, before
// and after), undo and redo picking a state, and the index after each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workfiles/ChangeFile.h"
#include "workfiles/SessionIndex.h"

namespace sessiontest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record of `length` bytes, all `fill` but its first, which is `tag`.
inline Bytes Record(int length, std::uint8_t fill, std::uint8_t tag = 0) {
  Bytes r(static_cast<std::size_t>(length), fill);
  r[0] = tag;
  return r;
}

class SessionMaker {
 public:
  // `prefix`: a host path ".../Undo/Undraw"; the base of `session` is made
  // from `initial` (whole records) in the prefix's folder.
  SessionMaker(std::string prefix, int recordLength, Bytes initial, std::uint64_t session,
               std::size_t limit = 30, std::uint64_t firstNumber = 1)
      : prefix_(std::move(prefix)), length_(recordLength), work_(std::move(initial)), limit_(limit) {
    index_.Session = session;
    index_.Base = workfiles::BaseFileName(session);
    index_.Next = firstNumber;
    states_[0] = work_;
    WriteBytes(BaseDrw(), work_);
    WriteIndex();
  }

  std::string Folder() const { return std::filesystem::path(prefix_).parent_path().string(); }
  std::string BaseDrw() const { return Folder() + "/" + index_.Base; }
  const std::string& Prefix() const { return prefix_; }
  const workfiles::SessionIndex& Index() const { return index_; }
  const Bytes& Work() const { return work_; }
  const Bytes& BytesAt(std::uint64_t state) const { return states_.at(state); }
  long Records() const { return static_cast<long>(work_.size()) / length_; }

  // A change that writes `writes` (record number -> bytes) and leaves the
  // file `records` long; its file and the index written. The change, as
  // the session hands it to the settler.
  workfiles::Change Make(const std::map<long, Bytes>& writes, long records) {
    workfiles::Change change;
    change.Number = index_.Next++;
    change.Parent = index_.Current;
    change.RecordLength = length_;
    const long before = Records();
    std::map<long, Bytes> old;
    for (const auto& [n, bytes] : writes)
      if (n <= before) old[n] = RecordAt(n);
    for (long n = records + 1; n <= before; ++n) old[n] = RecordAt(n);
    Bytes next = work_;
    next.resize(static_cast<std::size_t>(records) * length_, 0);
    std::map<long, Bytes> now;
    for (const auto& [n, bytes] : writes)
      if (n <= records) {
        std::copy(bytes.begin(), bytes.end(), next.begin() + (n - 1) * length_);
        now[n] = bytes;
      }
    change.Before = Side(old, work_.size());
    change.After = Side(now, next.size());
    work_ = std::move(next);
    states_[change.Number] = work_;
    index_.Undo.push_back(change.Number);
    index_.Redo.clear();
    if (index_.Undo.size() > limit_) {
      index_.Floor = index_.Undo.front();
      index_.Undo.erase(index_.Undo.begin());
    }
    index_.Current = change.Number;
    EXPECT_TRUE(workfiles::WriteChangeFile(workfiles::ChangeFilePath(prefix_, change.Number), change));
    WriteIndex();
    return change;
  }

  void Undo() {
    const std::uint64_t n = index_.Undo.back();
    index_.Undo.pop_back();
    index_.Redo.push_back(n);
    index_.Current = index_.Undo.empty() ? index_.Floor : index_.Undo.back();
    work_ = states_.at(index_.Current);
    WriteIndex();
  }

  void Redo() {
    const std::uint64_t n = index_.Redo.back();
    index_.Redo.pop_back();
    index_.Undo.push_back(n);
    index_.Current = n;
    work_ = states_.at(n);
    WriteIndex();
  }

  void WriteIndex() {
    ++index_.Count;
    EXPECT_TRUE(workfiles::WriteSessionIndex(workfiles::SessionIndexPath(prefix_), index_));
  }

 private:
  Bytes RecordAt(long n) const {
    return Bytes(work_.begin() + (n - 1) * length_, work_.begin() + n * length_);
  }
  // Spans of the records given, those that follow one another together.
  workfiles::ChangeSide Side(const std::map<long, Bytes>& records, std::size_t size) const {
    workfiles::ChangeSide side;
    side.FileSize = size;
    for (const auto& [n, bytes] : records) {
      if (!side.Spans.empty()) {
        workfiles::RecordSpan& last = side.Spans.back();
        if (last.First + static_cast<long>(last.Bytes.size()) / length_ == n) {
          last.Bytes.insert(last.Bytes.end(), bytes.begin(), bytes.end());
          continue;
        }
      }
      side.Spans.push_back({n, bytes});
    }
    return side;
  }

  std::string prefix_;
  int length_;
  Bytes work_;
  std::size_t limit_;
  workfiles::SessionIndex index_;
  std::map<std::uint64_t, Bytes> states_;
};

}  // namespace sessiontest

#include "platform/Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__linux__)
namespace {

// The size of the system's memory pages.
std::uintptr_t SystemPageSize() {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(std::max(4096L, ::sysconf(_SC_PAGESIZE)));
  return page;
}

// Gives `advice` for the pages of `page` bytes (a power of two) that lie
// wholly inside the block; with a `piece`, that many bytes of them at a
// time, each call holding the process's address space only for its piece.
void AdviseWholePages(void* data, std::size_t bytes, std::uintptr_t page, int advice, std::uintptr_t piece = 0) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + bytes) & ~(page - 1);
  if (last <= first) return;
  const std::uintptr_t step = piece == 0 ? last - first : piece;
  for (std::uintptr_t at = first; at < last; at += step)
    madvise(reinterpret_cast<void*>(at), std::min(step, last - at), advice);
}

}  // namespace
#endif

void PreferLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // A hint only: a refusal leaves the block as it was.
  AdviseWholePages(data, bytes, std::uintptr_t{2} << 20, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void PopulatePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // Only the whole pages inside the block: a page it shares with other
  // memory takes its fault as it would have.
  AdviseWholePages(data, bytes, SystemPageSize(), MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void ReleasePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_DONTNEED)
  // Only the whole pages inside the block: a page it shares with other
  // memory keeps its bytes. Each piece holds the address space a fraction
  // of a millisecond.
  AdviseWholePages(data, bytes, SystemPageSize(), MADV_DONTNEED, std::uintptr_t{4} << 20);
#else
  (void)data;
  (void)bytes;
#endif
}

PageBlock::~PageBlock() { Release(); }

PageBlock& PageBlock::operator=(PageBlock&& o) noexcept {
  if (this != &o) {
    Release();
    Swap(o);
  }
  return *this;
}

void PageBlock::Swap(PageBlock& o) noexcept {
  std::swap(data_, o.data_);
  std::swap(capacity_, o.capacity_);
}

#if defined(__linux__)

bool PageBlock::Reserve(std::size_t bytes) {
  if (bytes <= capacity_) return true;
  const std::size_t page = SystemPageSize();
  const std::size_t size = (bytes + page - 1) / page * page;
  void* moved = data_ == nullptr ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                 : ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return false;
  data_ = moved;
  capacity_ = size;
  return true;
}

void PageBlock::Release() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

#else

bool PageBlock::Reserve(std::size_t bytes) {
  if (bytes <= capacity_) return true;
  void* grown = std::realloc(data_, bytes);
  if (grown == nullptr) return false;
  std::memset(static_cast<char*>(grown) + capacity_, 0, bytes - capacity_);
  data_ = grown;
  capacity_ = bytes;
  return true;
}

void PageBlock::Release() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

#endif

}  // namespace platform

#pragma once
// Hints to the operating system about large blocks of memory, and a block
// of memory pages of the program's own that grows without being copied.

#include <cstddef>

namespace platform {

// Asks for a block of many megabytes to be backed by large pages where the
// system offers them, so that filling it takes a page fault every 2 MB
// instead of one every 4 KB. Only the whole large pages inside the block
// are concerned, and only memory not written yet gains; where the system
// has no such pages nothing happens.
void PreferLargePages(void* data, std::size_t bytes);

// Asks the system for the pages of a block at once, as the first writes
// into it would take them one page fault at a time; pages there already
// keep their bytes. Parts of a large block can be asked for on several
// threads at once. Where the system cannot, nothing happens: the writes
// then take their pages as usual.
void PopulatePages(void* data, std::size_t bytes);

// Gives the pages wholly inside a block of many megabytes back to the
// system a few megabytes at a time, for a block about to be freed off the
// main thread: its bytes are not to be read after. A large block freed
// whole holds the process's address space until its last page has gone,
// for milliseconds, and every change of mapping meanwhile (the main
// thread's heap growing, a block mapped or moved) waits for it; a piece at
// a time lets them in between, and the free after finds no page to give
// back. Where the system cannot, nothing happens: the free gives them back.
void ReleasePages(void* data, std::size_t bytes);

// A block of whole memory pages asked of the system, which grows keeping
// its bytes without their being copied: the system moves the pages to a
// larger place where the block cannot grow where it is. A block of many
// megabytes so grows without its old and its new bytes held at once, as a
// copy into fresh memory would hold them. Pages never written take no
// memory; bytes never written read as zeros. Where the system cannot
// move pages, the block is copied as any memory grows.
class PageBlock {
 public:
  PageBlock() = default;
  ~PageBlock();
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;
  PageBlock(PageBlock&& o) noexcept { Swap(o); }
  PageBlock& operator=(PageBlock&& o) noexcept;

  void* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }
  // Makes the block hold at least `bytes`, keeping the bytes it holds;
  // false, with the block as it was, when the system gives no room.
  bool Reserve(std::size_t bytes);
  // Gives every page back to the system.
  void Release();
  void Swap(PageBlock& o) noexcept;

 private:
  void* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace platform

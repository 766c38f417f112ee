#pragma once
// Hints to the operating system about large blocks of memory.

#include <cstddef>

namespace platform {

// Asks for a block of many megabytes to be backed by large pages where the
// system offers them, so that filling it takes a page fault every 2 MB
// instead of one every 4 KB. Only the whole large pages inside the block
// are concerned, and only memory not written yet gains; where the system
// has no such pages nothing happens.
void PreferLargePages(void* data, std::size_t bytes);

}  // namespace platform

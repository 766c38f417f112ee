// A block of memory pages that grows without being copied: its bytes stay
// through every growth, bytes never written read as zeros, and it is handed
// over whole by a swap or a move. Pages asked for ahead keep what they
// held, and new ones read as zeros. Pages given back before a free are
// only those wholly inside the block.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/Memory.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

using platform::PageBlock;

TEST(PageBlock, KeepsItsBytesAsItGrowsAndReadsZerosWhereNeverWritten) {
  PageBlock block;
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Capacity(), 0u);
  std::size_t written = 0;
  const auto at = [&block](std::size_t i) { return static_cast<std::uint8_t*>(block.Data())[i]; };
  for (const std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{4096}, std::size_t{4097},
                                 std::size_t{1} << 20, (std::size_t{1} << 20) + 3, std::size_t{48} << 20}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(block.Reserve(size));
    ASSERT_GE(block.Capacity(), size);
    for (std::size_t i = 0; i < written; i += 511) ASSERT_EQ(at(i), static_cast<std::uint8_t>(i * 7 + 1)) << i;
    for (std::size_t i = written; i < size; i += 509) ASSERT_EQ(at(i), 0) << i;
    for (std::size_t i = written; i < size; ++i) static_cast<std::uint8_t*>(block.Data())[i] = static_cast<std::uint8_t>(i * 7 + 1);
    written = size;
  }
  // A smaller size asks for nothing and changes nothing.
  const std::size_t capacity = block.Capacity();
  ASSERT_TRUE(block.Reserve(10));
  EXPECT_EQ(block.Capacity(), capacity);
  EXPECT_EQ(at(written - 1), static_cast<std::uint8_t>((written - 1) * 7 + 1));

  PageBlock other;
  other.Swap(block);
  EXPECT_EQ(block.Data(), nullptr);
  ASSERT_EQ(other.Capacity(), capacity);
  EXPECT_EQ(static_cast<std::uint8_t*>(other.Data())[12345], static_cast<std::uint8_t>(12345 * 7 + 1));
  PageBlock moved(std::move(other));
  EXPECT_EQ(other.Data(), nullptr);
  EXPECT_EQ(static_cast<std::uint8_t*>(moved.Data())[12345], static_cast<std::uint8_t>(12345 * 7 + 1));
  block = std::move(moved);
  EXPECT_EQ(static_cast<std::uint8_t*>(block.Data())[12345], static_cast<std::uint8_t>(12345 * 7 + 1));
  block.Release();
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Capacity(), 0u);
  ASSERT_TRUE(block.Reserve(64));
  EXPECT_EQ(static_cast<std::uint8_t*>(block.Data())[63], 0);
}

// Pages asked for at once, over parts of a block that straddle pages and
// over pages written already: what was written stays, the rest reads as
// zeros, and every byte can be written after.
TEST(PopulatePages, KeepsWhatPagesHoldAndGivesZerosElsewhere) {
  PageBlock block;
  constexpr std::size_t kSize = std::size_t{8} << 20;
  ASSERT_TRUE(block.Reserve(kSize));
  auto* const bytes = static_cast<std::uint8_t*>(block.Data());
  for (std::size_t i = 0; i < kSize / 4; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
  // A part from within the written bytes to past them, one odd in its
  // ends, and one of no whole page.
  platform::PopulatePages(bytes + 1000, kSize / 2);
  platform::PopulatePages(bytes + kSize / 2 + 17, kSize / 2 - 40);
  platform::PopulatePages(bytes + 5, 100);
  for (std::size_t i = 0; i < kSize; i += 97)
    ASSERT_EQ(bytes[i], i < kSize / 4 ? static_cast<std::uint8_t>(i % 251 + 1) : 0) << i;
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<std::uint8_t>(i % 13);
  EXPECT_EQ(bytes[kSize - 1], static_cast<std::uint8_t>((kSize - 1) % 13));
}

// The pages wholly inside a part of a block, over many pieces and with
// odd ends, are given back (they read as zeros, and can be written again);
// the bytes of the pages it shares with the rest of the block stay.
TEST(ReleasePages, GivesBackOnlyThePagesWhollyInsideThePart) {
#if !defined(__linux__)
  GTEST_SKIP() << "pages are given back only where the system gives them back before a free";
#else
  PageBlock block;
  constexpr std::size_t kSize = std::size_t{24} << 20;
  ASSERT_TRUE(block.Reserve(kSize));
  auto* const bytes = static_cast<std::uint8_t*>(block.Data());
  const auto fill = [&] {
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
  };
  fill();
  const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t from = 3 * kPage + 100, to = kSize - 2 * kPage - 7;
  platform::ReleasePages(bytes + from, to - from);
  const std::size_t firstGone = 4 * kPage, endGone = kSize - 3 * kPage;
  bool zeros = true, kept = true;
  for (std::size_t i = 0; i < kSize; ++i) {
    const bool gone = i >= firstGone && i < endGone;
    if (gone && bytes[i] != 0) zeros = false;
    if (!gone && bytes[i] != static_cast<std::uint8_t>(i % 251 + 1)) kept = false;
  }
  EXPECT_TRUE(zeros);
  EXPECT_TRUE(kept);
  // A part of no whole page gives back nothing.
  fill();
  platform::ReleasePages(bytes + 10, kPage);
  platform::ReleasePages(bytes + kPage + 1, 0);
  EXPECT_EQ(bytes[kPage + 5], static_cast<std::uint8_t>((kPage + 5) % 251 + 1));
  EXPECT_EQ(bytes[2 * kPage - 1], static_cast<std::uint8_t>((2 * kPage - 1) % 251 + 1));
  // Pages given back are written again.
  platform::ReleasePages(bytes, kSize);
  EXPECT_EQ(bytes[kSize / 2], 0);
  fill();
  EXPECT_EQ(bytes[kSize / 2], static_cast<std::uint8_t>(kSize / 2 % 251 + 1));
#endif
}

}  // namespace

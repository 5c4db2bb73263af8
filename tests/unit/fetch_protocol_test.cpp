#include "platform/fetch_protocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace wisket {
namespace {

// A scripted platform: what the sizing call returns and writes back, its last error, whether
// the allocation and the real call succeed. Records what the protocol did.
struct FakeFetch {
  bool sizingResult = false;
  std::uint32_t sizingSize = 96;
  std::uint32_t lastError = kErrorInsufficientBuffer;
  bool allocationFails = false;
  bool fetchResult = true;

  std::vector<std::uint32_t> sizesPassed;  // the size variable at each call
  std::uint32_t firstWordSeen = 0;
  int allocations = 0, releases = 0, copies = 0;
  std::uint32_t allocatedSize = 0;

  bool Run(SizingCall sizing) {
    return FetchSized(
        sizing,
        [this](void* block, std::uint32_t& size) {
          sizesPassed.push_back(size);
          if (block == nullptr) {
            size = sizingSize;
            return sizingResult;
          }
          std::memcpy(&firstWordSeen, block, sizeof firstWordSeen);
          return fetchResult;
        },
        [this] { return lastError; },
        [this](std::uint32_t size) -> void* {
          ++allocations;
          allocatedSize = size;
          return allocationFails ? nullptr : std::malloc(size);
        },
        [this](void* block) {
          ++releases;
          std::free(block);
        },
        [this](const void*) { ++copies; });
  }
};

TEST(FetchProtocolTest, AFetchSizesAllocatesExactlyAndPassesTheSizeInTheBlock) {
  for (SizingCall sizing : {SizingCall::MustAskForBuffer, SizingCall::SizeOnly}) {
    FakeFetch f;
    EXPECT_TRUE(f.Run(sizing));
    EXPECT_EQ(f.sizesPassed, (std::vector<std::uint32_t>{0, 96}));
    EXPECT_EQ(f.allocatedSize, 96u);
    EXPECT_EQ(f.firstWordSeen, 96u);
    EXPECT_EQ(f.copies, 1);
    EXPECT_EQ(f.releases, 1);
  }
}

TEST(FetchProtocolTest, WhenNoEntryComes) {
  struct Case {
    SizingCall sizing;
    FakeFetch fake;
    int calls, allocations;
    const char* why;
  };
  auto with = [](auto change) {
    FakeFetch f;
    change(f);
    return f;
  };
  const Case cases[] = {
      {SizingCall::MustAskForBuffer, with([](FakeFetch& f) { f.sizingResult = true; }), 1, 0,
       "the sizing call succeeded"},
      {SizingCall::MustAskForBuffer, with([](FakeFetch& f) { f.lastError = 18; }), 1, 0,
       "another error (no more items)"},
      {SizingCall::MustAskForBuffer, with([](FakeFetch& f) { f.sizingSize = 3; }), 1, 0,
       "a size that cannot hold its own first word"},
      {SizingCall::SizeOnly, with([](FakeFetch& f) { f.sizingSize = 3; }), 1, 0,
       "a size below 4 ends an enumeration"},
      {SizingCall::SizeOnly, with([](FakeFetch& f) { f.sizingSize = 0; }), 1, 0, "size 0"},
      {SizingCall::MustAskForBuffer, with([](FakeFetch& f) { f.allocationFails = true; }), 1, 1,
       "the block cannot be allocated"},
      {SizingCall::SizeOnly, with([](FakeFetch& f) { f.allocationFails = true; }), 1, 1,
       "the block cannot be allocated"},
      {SizingCall::MustAskForBuffer, with([](FakeFetch& f) { f.fetchResult = false; }), 2, 1,
       "the real call fails"},
      {SizingCall::SizeOnly, with([](FakeFetch& f) { f.fetchResult = false; }), 2, 1,
       "the real call fails"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(c.fake.Run(c.sizing));
    EXPECT_EQ(c.fake.sizesPassed.size(), static_cast<std::size_t>(c.calls));
    EXPECT_EQ(c.fake.allocations, c.allocations);
    EXPECT_EQ(c.fake.copies, 0);
    EXPECT_EQ(c.fake.releases, c.calls == 2 ? 1 : 0) << "a block is released exactly once";
  }
}

TEST(FetchProtocolTest, AnEnumerationStepIgnoresTheSizingResult) {
  FakeFetch f;
  f.sizingResult = true;
  f.lastError = 0;
  EXPECT_TRUE(f.Run(SizingCall::SizeOnly));
  EXPECT_EQ(f.copies, 1);
}

}  // namespace
}  // namespace wisket

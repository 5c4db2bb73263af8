/*
 * Drives FetchSized and FetchInto with scripted callbacks and checks which calls, allocations,
 * releases and copies they make. FetchSized asks for the size with a null block, allocates exactly
 * that much and calls again. FetchInto tries a block kept from earlier fetches first and grows it
 * when the record needs more. The SizingCall value decides how a first call is judged:
 * MustAskForBuffer wants a failure with the insufficient-buffer error, while SizeOnly goes by the
 * size written back.
 */
#include "platform/fetch_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace wisket {
namespace {

// A scripted platform: what the sizing call returns and writes back, its last error, whether
// the allocation and the real call succeed. Records what the protocol did.
struct FakeFetch {
  // The defaults script a fetch that works: the sizing call fails with insufficient buffer and
  // asks for 96 bytes, then allocation and real call succeed. A test changes just the value it is
  // about.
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
          // Recorded before the sizing branch overwrites size, so the list holds what the protocol
          // passed and not what came back.
          sizesPassed.push_back(size);
          if (block == nullptr) {
            size = sizingSize;
            return sizingResult;
          }
          // The platform expects the block to carry its own size in the first word; memcpy reads
          // it without assuming a typed object in the raw memory.
          std::memcpy(&firstWordSeen, block, sizeof firstWordSeen);
          return fetchResult;
        },
        [this] { return lastError; },
        [this](std::uint32_t size) -> void* {
          // Counts attempts, so an allocation scripted to fail still shows as 1.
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

// The size variable is 0 at the sizing call and 96 at the real one, and the same 96 must be in the
// block before that second call.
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
  // Applies one change to a fresh working script and returns it by value, so each case differs
  // from a good fetch in one place.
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
  // Taken by value because Run changes the counters of the fake and the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(c.fake.Run(c.sizing));
    EXPECT_EQ(c.fake.sizesPassed.size(), static_cast<std::size_t>(c.calls));
    EXPECT_EQ(c.fake.allocations, c.allocations);
    EXPECT_EQ(c.fake.copies, 0);
    // Two calls mean that a block existed for the real call and has to be released even when that
    // call failed. After one call there was no block, either because none was asked for or because
    // the allocation failed.
    EXPECT_EQ(c.fake.releases, c.calls == 2 ? 1 : 0) << "a block is released exactly once";
  }
}

// Success with error 0 would end a MustAskForBuffer fetch after the first call; here the 96
// written back is enough to go on.
TEST(FetchProtocolTest, AnEnumerationStepIgnoresTheSizingResult) {
  FakeFetch f;
  f.sizingResult = true;
  f.lastError = 0;
  EXPECT_TRUE(f.Run(SizingCall::SizeOnly));
  EXPECT_EQ(f.copies, 1);
}

// A platform whose record, at each call, needs the next size of `needs` (the last one from
// then on): a call with room for it succeeds, one without fails with `lastError` and writes
// `answer` (the size needed unless set) back. Records what the protocol did.
struct FakeKeptFetch {
  std::vector<std::uint32_t> needs{96};
  std::uint32_t lastError = kErrorInsufficientBuffer;
  std::optional<std::uint32_t> answer;
  // Compared with the number of allocations made so far, which is not negative, so -1 matches
  // none.
  int failAllocation = -1;  // which allocation fails (0 the first), none when negative

  KeptBlock kept;
  std::vector<std::uint32_t> sizesPassed, firstWords, allocated;
  int releases = 0, copies = 0;

  FakeKeptFetch() = default;
  // The destructor frees the kept block, so a copy would free the same memory twice.
  FakeKeptFetch(const FakeKeptFetch&) = delete;
  FakeKeptFetch& operator=(const FakeKeptFetch&) = delete;
  ~FakeKeptFetch() { std::free(kept.data); }

  bool Run(SizingCall sizing) {
    return FetchInto(
        kept, sizing,
        [this](void* block, std::uint32_t& size) {
          // The index stops at the last entry: with {10000, 12000} the first call needs 10000 and
          // later ones 12000. The list must not be empty, or size() - 1 would wrap around.
          const std::uint32_t need = needs[std::min(sizesPassed.size(), needs.size() - 1)];
          sizesPassed.push_back(size);
          std::uint32_t word = 0;
          // Read without a null check: unlike FetchSized, FetchInto passes a real block from the
          // first call on.
          std::memcpy(&word, block, sizeof word);
          firstWords.push_back(word);
          if (size >= need) return true;
          size = answer.value_or(need);
          return false;
        },
        [this] { return lastError; },
        [this](std::uint32_t size) -> void* {
          const bool fails = static_cast<int>(allocated.size()) == failAllocation;
          allocated.push_back(size);
          return fails ? nullptr : std::malloc(size);
        },
        [this](void* block) {
          ++releases;
          std::free(block);
        },
        [this](const void*) { ++copies; });
  }
};

TEST(FetchIntoTest, AnEntryThatFitsTakesOneCallIntoTheBlockKeptForTheNext) {
  for (SizingCall sizing : {SizingCall::MustAskForBuffer, SizingCall::SizeOnly}) {
    FakeKeptFetch f;
    EXPECT_TRUE(f.Run(sizing));
    EXPECT_TRUE(f.Run(sizing));
    EXPECT_EQ(f.sizesPassed, (std::vector<std::uint32_t>{kKeptBlockSize, kKeptBlockSize}));
    EXPECT_EQ(f.firstWords, f.sizesPassed) << "the first word carries the size passed";
    EXPECT_EQ(f.allocated, (std::vector<std::uint32_t>{kKeptBlockSize})) << "allocated once";
    EXPECT_EQ(f.releases, 0) << "the owner releases the kept block";
    EXPECT_EQ(f.copies, 2);
  }
}

TEST(FetchIntoTest, ALargerEntryGrowsTheBlockToTheSizeAskedAndIsFetchedAgain) {
  for (SizingCall sizing : {SizingCall::MustAskForBuffer, SizingCall::SizeOnly}) {
    FakeKeptFetch f;
    // Larger than kKeptBlockSize, so the first call cannot succeed and has to write the needed
    // size back.
    f.needs = {10000};
    EXPECT_TRUE(f.Run(sizing));
    EXPECT_EQ(f.sizesPassed, (std::vector<std::uint32_t>{kKeptBlockSize, 10000}));
    EXPECT_EQ(f.firstWords, f.sizesPassed);
    EXPECT_EQ(f.allocated, (std::vector<std::uint32_t>{kKeptBlockSize, 10000}));
    EXPECT_EQ(f.releases, 1) << "the smaller block is released";
    EXPECT_EQ(f.copies, 1);
    // The grown block is kept: the next entry of that size takes one call.
    EXPECT_TRUE(f.Run(sizing));
    EXPECT_EQ(f.sizesPassed.size(), 3u);
    EXPECT_EQ(f.sizesPassed.back(), 10000u);
    EXPECT_EQ(f.allocated.size(), 2u);
  }
}

TEST(FetchIntoTest, WhenNoEntryComes) {
  struct Case {
    SizingCall sizing;
    std::vector<std::uint32_t> needs;
    std::uint32_t lastError;
    std::optional<std::uint32_t> answer;
    int failAllocation;
    std::vector<std::uint32_t> sizesPassed;
    const char* why;
  };
  const std::uint32_t k = kKeptBlockSize;
  // The expected sizes show where a fetch stopped: empty means before any platform call, {k} after
  // the first, {k, 10000} after the one retry. A record that grows again to 12000 gets no third
  // call.
  const Case cases[] = {
      {SizingCall::MustAskForBuffer,
       {10000, 12000},
       kErrorInsufficientBuffer,
       {},
       -1,
       {k, 10000},
       "the entry grew between the calls"},
      {SizingCall::SizeOnly,
       {10000, 12000},
       0,
       {},
       -1,
       {k, 10000},
       "the entry grew between the calls"},
      {SizingCall::MustAskForBuffer,
       {10000},
       kErrorInsufficientBuffer,
       3u,
       -1,
       {k},
       "an answer below the size's own word"},
      {SizingCall::SizeOnly, {10000}, 0, 0u, -1, {k}, "size 0 ends an enumeration"},
      {SizingCall::MustAskForBuffer,
       {10000},
       kErrorInsufficientBuffer,
       k,
       -1,
       {k},
       "the platform asks for no more than the block holds"},
      {SizingCall::SizeOnly, {10000}, 18, k, -1, {k}, "no more items: the size is left as it was"},
      {SizingCall::MustAskForBuffer,
       {10000},
       18,
       {},
       -1,
       {k},
       "another error than insufficient buffer"},
      {SizingCall::MustAskForBuffer,
       {96},
       kErrorInsufficientBuffer,
       {},
       0,
       {},
       "the kept block cannot be allocated"},
      {SizingCall::SizeOnly, {10000}, 0, {}, 1, {k}, "the grown block cannot be allocated"},
  };
  // The fake cannot be copied, so the table holds plain values and a new fake is filled from them
  // for each case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeKeptFetch f;
    f.needs = c.needs;
    f.lastError = c.lastError;
    f.answer = c.answer;
    f.failAllocation = c.failAllocation;
    EXPECT_FALSE(f.Run(c.sizing));
    EXPECT_EQ(f.sizesPassed, c.sizesPassed);
    EXPECT_EQ(f.copies, 0);
  }
}

// The second allocation, the one for 10000, fails when the first block is already given up. Data
// and size must be cleared together, so that the next fetch allocates kKeptBlockSize anew instead
// of using a stale block.
TEST(FetchIntoTest, AFailedGrowthLeavesNoBlockAndTheNextFetchStartsAgain) {
  FakeKeptFetch f;
  f.needs = {10000, 10000, 96};
  f.failAllocation = 1;
  EXPECT_FALSE(f.Run(SizingCall::SizeOnly));
  EXPECT_EQ(f.kept.data, nullptr);
  EXPECT_EQ(f.kept.size, 0u);
  // Replaces the script because the index counts calls over the whole life of the fake; the next
  // fetch now fits at once.
  f.needs = {96};
  EXPECT_TRUE(f.Run(SizingCall::SizeOnly));
  EXPECT_EQ(f.allocated, (std::vector<std::uint32_t>{kKeptBlockSize, 10000, kKeptBlockSize}));
  EXPECT_EQ(f.copies, 1);
}

TEST(FetchIntoTest, AnEnumerationStepLooksOnlyAtTheSizeAsked) {
  FakeKeptFetch f;
  f.needs = {10000};
  // The same error value under MustAskForBuffer would end the fetch; under SizeOnly the 10000
  // written back is larger than the kept block and leads to the retry.
  f.lastError = 0;  // no error given: the size asked decides alone
  EXPECT_TRUE(f.Run(SizingCall::SizeOnly));
  EXPECT_EQ(f.copies, 1);
}

}  // namespace
}  // namespace wisket

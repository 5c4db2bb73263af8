#pragma once
// The records of the working list's leaves: one byte block per leaf, each entry's key
// front-coded against the key before it. Sorted URLs share long prefixes (scheme, host, path),
// so a leaf's keys cost a fraction of their size.
//
// Entry record: varint keyShared, varint keyRest, keyRest bytes,
//               varint textBytes, the text's code units as varints, 4-byte tag (little endian)
//
// keyShared is always the exact length the key shares with the key before it (0 for a leaf's
// first record). That makes a leaf searchable without rebuilding its keys (FindPlace). The text
// is stored whole, so an entry is read without its predecessors, and the tag has a fixed width,
// so it is rewritten in place.
//
// Used by engine/working_list.cpp alone; inline, since the survey runs these for every entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace wisket::leaf {

constexpr std::size_t kLeafBytes = 2048;  // a leaf splits once its block grows beyond this
// The room a leaf's block is given at once, so that inserts seldom reallocate it.
constexpr std::size_t kLeafRoom = kLeafBytes + kLeafBytes / 4;

using Bytes = std::vector<std::uint8_t>;

// A leaf's bytes, inside the leaf itself up to kLeafRoom (so that reaching a leaf costs one
// memory fetch less), on the heap beyond that (a leaf holding a single very long entry).
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): bytes past size_ are never read
class LeafBytes {
 public:
  std::uint8_t* data() { return heap_ ? heap_.get() : inline_; }
  const std::uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
  std::size_t size() const { return size_; }

  // Keeps the first min(n, size()) bytes.
  void Resize(std::size_t n) {
    if (n > (heap_ ? heapRoom_ : kLeafRoom)) {
      const std::size_t room = n + n / 4;
      std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[room]);
      std::memcpy(grown.get(), data(), size_);
      heap_ = std::move(grown);
      heapRoom_ = room;
    } else if (heap_ && n <= kLeafRoom) {
      std::memcpy(inline_, heap_.get(), std::min(n, size_));
      heap_.reset();
    }
    size_ = n;
  }

  void Assign(const std::uint8_t* from, std::size_t n) {
    heap_.reset();
    size_ = 0;
    Resize(n);
    if (n) std::memcpy(data(), from, n);
  }

 private:
  std::size_t size_ = 0;
  std::size_t heapRoom_ = 0;
  std::unique_ptr<std::uint8_t[]> heap_;
  std::uint8_t inline_[kLeafRoom];
};

inline void PutVarint(Bytes& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

inline std::uint32_t GetVarint(const std::uint8_t*& p) {
  std::uint32_t v = *p++;
  if (v < 0x80) return v;
  v &= 0x7F;
  for (int shift = 7;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

inline void EncodeText(const std::wstring& text, Bytes& out) {
  out.clear();
  for (wchar_t c : text) PutVarint(out, static_cast<std::uint32_t>(c));
}

inline void DecodeText(const std::uint8_t* p, std::uint32_t bytes, std::wstring& out) {
  const std::uint8_t* end = p + bytes;
  out.resize(bytes);  // at least one byte per code unit
  std::size_t n = 0;
  while (p < end) {
    if (*p < 0x80)
      out[n++] = static_cast<wchar_t>(*p++);
    else
      out[n++] = static_cast<wchar_t>(GetVarint(p));
  }
  out.resize(n);
}

inline std::int32_t GetTag(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

inline void SetTagBytes(std::uint8_t* p, std::int32_t tag) {
  const auto v = static_cast<std::uint32_t>(tag);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One record's fields, pointing into its block.
struct Record {
  std::uint32_t KeyShared, KeyRestSize;
  const std::uint8_t* KeyRest;
  std::uint32_t TextBytes;
  const std::uint8_t* Text;
  const std::uint8_t* Tag;
  const std::uint8_t* End;
};

inline Record Parse(const std::uint8_t* p) {
  Record r{};
  r.KeyShared = GetVarint(p);
  r.KeyRestSize = GetVarint(p);
  r.KeyRest = p;
  p += r.KeyRestSize;
  r.TextBytes = GetVarint(p);
  r.Text = p;
  r.Tag = p + r.TextBytes;
  r.End = r.Tag + 4;
  return r;
}

inline const std::uint8_t* Skip(const std::uint8_t* p) {
  GetVarint(p);
  p += GetVarint(p);
  p += GetVarint(p);
  return p + 4;
}

// Appends a record whose key shares `shared` bytes with the key before it.
inline void PutRecord(Bytes& out, const std::uint8_t* key, std::size_t keySize, std::size_t shared,
                      const std::uint8_t* text, std::size_t textBytes, std::int32_t tag) {
  PutVarint(out, static_cast<std::uint32_t>(shared));
  PutVarint(out, static_cast<std::uint32_t>(keySize - shared));
  out.insert(out.end(), key + shared, key + keySize);
  PutVarint(out, static_cast<std::uint32_t>(textBytes));
  out.insert(out.end(), text, text + textBytes);
  const std::size_t at = out.size();
  out.resize(at + 4);
  SetTagBytes(out.data() + at, tag);
}

// Replaces block[from, to) with what, in place.
inline void Splice(LeafBytes& block, std::size_t from, std::size_t to, const Bytes& what) {
  const std::size_t old = block.size();
  const std::size_t tail = old - to;
  if (what.size() > to - from) {
    const std::size_t grow = what.size() - (to - from);
    block.Resize(old + grow);
    std::memmove(block.data() + to + grow, block.data() + to, tail);
  } else {
    const std::size_t shrink = (to - from) - what.size();
    std::memmove(block.data() + to - shrink, block.data() + to, tail);
    block.Resize(old - shrink);
  }
  if (!what.empty()) std::memcpy(block.data() + from, what.data(), what.size());
}

// Where a key goes in a leaf: before the first record whose key is greater, so after every
// record it equals.
struct Place {
  std::uint32_t Index = 0;    // the new record's index in the leaf
  std::size_t At = 0;         // where its bytes go
  std::size_t PrevBegin = 0;  // where the record before it begins (when Index > 0)
  std::size_t Shared = 0;     // the length the key shares with that record's key
  bool HasNext = false;       // a record follows, whose header changes
  Record Next{};
  std::size_t NextShared = 0;  // the length the next record's key shares with the key
};

// Finds the place of key among the leaf's count records. While the records pass by, Shared is
// the length key shares with the last record not greater than it; a record's own shared length
// against that one then decides most comparisons without touching its bytes.
inline Place FindPlace(const std::uint8_t* data, std::uint32_t count, const std::string& key) {
  const auto* keyBytes = reinterpret_cast<const std::uint8_t*>(key.data());
  Place place;
  std::size_t& m = place.Shared;
  while (place.Index < count) {
    const Record r = Parse(data + place.At);
    bool greater;
    std::size_t common = 0;
    if (r.KeyShared != m) {
      greater = r.KeyShared < m;  // more shared: the record equals prev where prev is below key
    } else {
      const std::size_t rest = key.size() - m;
      const std::size_t n = std::min<std::size_t>(r.KeyRestSize, rest);
      while (common < n && keyBytes[m + common] == r.KeyRest[common]) ++common;
      if (common < n)
        greater = r.KeyRest[common] > keyBytes[m + common];
      else
        greater = r.KeyRestSize > rest;  // key is a proper prefix of the record's key
    }
    if (greater) {
      place.HasNext = true;
      place.Next = r;
      place.NextShared = r.KeyShared < m ? r.KeyShared : m + common;
      break;
    }
    if (r.KeyShared == m) m += common;
    place.PrevBegin = place.At;
    place.At = static_cast<std::size_t>(r.End - data);
    ++place.Index;
  }
  return place;
}

// Puts a record of key and the encoded text, tag 0, at its place (found by FindPlace in this
// block, unchanged since). scratch is working room.
inline void InsertRecord(LeafBytes& block, const Place& place, const std::string& key,
                         const Bytes& text, Bytes& scratch) {
  scratch.clear();
  PutRecord(scratch, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), place.Shared,
            text.data(), text.size(), 0);
  std::size_t replaceEnd = place.At;
  if (place.HasNext) {
    // next now follows the new key, with which it shares at least as much as with prev: its
    // header changes and the first bytes of its rest drop out.
    const Record& next = place.Next;
    const std::size_t dropped = place.NextShared - next.KeyShared;
    PutVarint(scratch, static_cast<std::uint32_t>(place.NextShared));
    PutVarint(scratch, static_cast<std::uint32_t>(next.KeyRestSize - dropped));
    replaceEnd = static_cast<std::size_t>(next.KeyRest + dropped - block.data());
  }
  Splice(block, place.At, replaceEnd, scratch);
}

// Removes the record at index from a leaf of count records.
inline void RemoveRecord(LeafBytes& block, std::uint32_t index, std::uint32_t count,
                         Bytes& scratch) {
  const std::uint8_t* data = block.data();
  const std::uint8_t* p = data;
  for (std::uint32_t i = 0; i < index; ++i) p = Skip(p);
  const Record gone = Parse(p);
  const std::size_t begin = static_cast<std::size_t>(p - data);
  std::size_t end = static_cast<std::size_t>(gone.End - data);
  scratch.clear();
  if (index + 1 < count) {
    // Sorted keys share with a key two places back the smaller of the two shared lengths in
    // between; when the removed key held more of next's prefix, next takes those bytes over.
    const Record next = Parse(gone.End);
    if (next.KeyShared > gone.KeyShared) {
      const std::size_t taken = next.KeyShared - gone.KeyShared;
      PutVarint(scratch, gone.KeyShared);
      PutVarint(scratch, static_cast<std::uint32_t>(next.KeyRestSize + taken));
      scratch.insert(scratch.end(), gone.KeyRest, gone.KeyRest + taken);
      end = static_cast<std::size_t>(next.KeyRest - data);
    }
  }
  Splice(block, begin, end, scratch);
}

}  // namespace wisket::leaf

#include "engine/run_record.h"

#include <algorithm>
#include <limits>
#include <new>

namespace wisket {

namespace {

constexpr std::uint64_t kTicksPerMinute = 600000000ULL;

std::uint32_t Saturated(std::uint64_t v) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0xFFFFFFFFULL));
}

// The record keeps addresses exactly as the cache gave them, so a lone surrogate, which UTF-8
// has no form for, is kept as the three bytes its code would have (as WTF-8 does); a proper
// pair becomes its character's four bytes, so the bytes sort in the characters' code order.
void AppendExact(std::string& out, const std::wstring& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<std::uint32_t>(text[i]);  // NOLINT(bugprone-signed-char-misuse)
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      const auto low =
          static_cast<std::uint32_t>(text[i + 1]);  // NOLINT(bugprone-signed-char-misuse)
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18 & 0x07));
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::wstring FromExact(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += length;
    if (c >= 0x10000 && sizeof(wchar_t) == 2) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

}  // namespace

namespace {

// The exponent of the power of two at or below n (n at least 1).
unsigned FloorLog2(std::size_t n) {
  unsigned shift = 0;
  while (n >> (shift + 1) != 0) ++shift;
  return shift;
}

}  // namespace

char* RunRecord::ChunkSource::New(std::size_t bytes) {
  if (scratch_ && !spent_) {
    if (void* chunk = scratch_->NewChunk(bytes)) {
      scratchBytes_ += bytes;
      return static_cast<char*>(chunk);
    }
    spent_ = true;  // what it gave stays, as the record keeps the scratch to its end
  }
  heap_.emplace_back(new char[bytes]);
  heapBytes_ += bytes;
  return heap_.back().get();
}

RunRecord::RowBlocks::RowBlocks(ChunkSource& chunks, std::size_t blockBytes)
    : chunks_(chunks),
      shift_(FloorLog2(std::max<std::size_t>(blockBytes / sizeof(Row), 1))),
      mask_((std::size_t{1} << shift_) - 1) {}

void RunRecord::RowBlocks::Push(const Row& row) {
  if ((size_ & mask_) == 0)
    blocks_.push_back(
        static_cast<Row*>(static_cast<void*>(chunks_.New((mask_ + 1) * sizeof(Row)))));
  new (&blocks_.back()[size_ & mask_]) Row(row);
  ++size_;
}

// At most 16 MiB a chunk: a place then takes 24 bits, which leaves 256 chunk numbers, room for
// the doubling from 64 KiB and about 4 GiB of addresses (with 30 bits only four chunks, the
// first of them 64 KiB, could be numbered).
RunRecord::TextPool::TextPool(ChunkSource& chunks, std::size_t largest)
    : chunks_(chunks), shift_(std::min(FloorLog2(std::max<std::size_t>(largest, 16)), 24U)) {}

std::uint32_t RunRecord::TextPool::Add(std::string_view bytes) {
  constexpr std::uint32_t kLengthBytes = 5;
  const std::uint32_t largest = std::uint32_t{1} << shift_;
  bytes = bytes.substr(0, largest - kLengthBytes);
  auto length = static_cast<std::uint32_t>(bytes.size());
  std::uint32_t need = 1;
  for (std::uint32_t rest = length >> 7; rest != 0; rest >>= 7) ++need;
  need += length;
  if (held_.empty() || held_.back().Size - held_.back().Used < need) {
    constexpr std::uint32_t kFirst = 64 * 1024;
    std::uint32_t size = held_.empty() ? kFirst : 2 * held_.back().Size;
    while (size < need) size *= 2;
    size = std::min(size, largest);
    held_.push_back({chunks_.New(size), 0, size});
  }
  Chunk& chunk = held_.back();
  const auto where = static_cast<std::uint32_t>((held_.size() - 1) << shift_) | chunk.Used;
  char* out = chunk.Data + chunk.Used;
  // The length in 7-bit groups, low first, each but the last with its high bit set.
  do {
    *out++ = static_cast<char>((length & 0x7F) | (length > 0x7F ? 0x80 : 0));
    length >>= 7;
  } while (length != 0);
  std::copy(bytes.begin(), bytes.end(), out);
  chunk.Used += need;
  return where;
}

std::string_view RunRecord::TextPool::At(std::uint32_t where) const {
  const char* at = held_[where >> shift_].Data + (where & ((std::uint32_t{1} << shift_) - 1));
  std::uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*at++);
    length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  return {at, length};
}

RunRecord::RunRecord(bool preview, std::unique_ptr<Scratch> scratch, RecordChunkSizes sizes)
    : preview_(preview),
      chunks_(std::move(scratch)),
      rows_(chunks_, sizes.RowBytes),
      text_(chunks_, sizes.TextBytes) {}

std::uint32_t RunRecord::AddText(const std::wstring& text) {
  std::string bytes;
  AppendExact(bytes, text);
  return text_.Add(bytes);
}

// Entries under one neighbour tend to arrive together, so the last note is used again.
std::uint32_t RunRecord::AddNote(const std::wstring& text, bool reuse) {
  std::string bytes;
  AppendExact(bytes, text);
  bytes += '\0';
  if (!reuse || noteStarts_.empty() ||
      notes_.compare(noteStarts_.back(), std::string::npos, bytes) != 0) {
    noteStarts_.push_back(static_cast<std::uint32_t>(notes_.size()));
    notes_ += bytes;
  }
  return static_cast<std::uint32_t>(noteStarts_.size() - 1);
}

void RunRecord::Push(std::uint32_t text, std::uint64_t lastUsed, std::uint64_t size, EntryKind kind,
                     Reason r, std::uint32_t detail) {
  Row row{text, Saturated(lastUsed / kTicksPerMinute), Saturated(size), 0};
  row.Packed = static_cast<std::uint32_t>(kind) << 29;
  Set(row, r, detail);
  if (size > 0xFFFFFFFFULL) bigSizes_[rows_.Size()] = size;
  rows_.Push(row);
}

void RunRecord::Set(Row& row, Reason r, std::uint32_t detail) {
  row.Packed = (row.Packed & 0xE0000000u) | static_cast<std::uint32_t>(r) << 24 |
               std::min<std::uint32_t>(detail, kNoDetail);
}

std::uint32_t RunRecord::FavoriteOf(const std::unordered_map<std::wstring, std::uint32_t>& map,
                                    const std::wstring& text) const {
  const auto it = map.find(text);
  return it == map.end() ? kNoDetail : it->second;
}

void RunRecord::AddFavorite(const std::wstring& path, const std::wstring& address,
                            const std::wstring& link, const std::wstring& cacheMarker,
                            const std::wstring& visitMarker) {
  favorites_.push_back({path, address});
  AlsoProtects(link, cacheMarker, visitMarker);
}

// The first favourite of a text names it: it is the one the lists met first.
void RunRecord::AlsoProtects(const std::wstring& link, const std::wstring& cacheMarker,
                             const std::wstring& visitMarker) {
  if (favorites_.empty()) return;
  const auto index = static_cast<std::uint32_t>(favorites_.size() - 1);
  byLink_.emplace(link, index);
  byCacheMarker_.emplace(cacheMarker, index);
  byVisitMarker_.emplace(visitMarker, index);
}

void RunRecord::Icon(const std::wstring& shortcut, const std::wstring& iconAddress, Reason r,
                     const std::wstring& why) {
  const std::uint32_t note = AddNote(shortcut, r != Reason::IconNotWritten);
  if (r == Reason::IconNotWritten) AddNote(why, false);  // the note after the path's
  Push(AddText(iconAddress), 0, 0, EntryKind::Icon, r, note);
}

void RunRecord::Entry(const UrlCacheEntry& e, EntryKind kind, Reason r, std::uint32_t detail) {
  Push(AddText(e.SourceUrl), e.LastAccessTime, e.Size, kind, r, detail);
}

void RunRecord::Protected(const UrlCacheEntry& e, EntryKind kind,
                          const std::wstring& protectedText) {
  const auto& markers = kind == EntryKind::History ? byVisitMarker_ : byCacheMarker_;
  Entry(e, kind, Reason::FavoriteInIt, FavoriteOf(markers, protectedText));
}

void RunRecord::Neighbour(const UrlCacheEntry& e, EntryKind kind, const std::wstring& neighbour) {
  const auto& markers = kind == EntryKind::History ? byVisitMarker_ : byCacheMarker_;
  const std::uint32_t favorite = FavoriteOf(markers, neighbour);
  if (favorite != kNoDetail) {
    Entry(e, kind, Reason::NeighbourFavorite, favorite);
    return;
  }
  Entry(e, kind, Reason::NeighbourEntry, AddNote(neighbour));
}

namespace {

// FNV-1a over an address's bytes: the widening finds its steps' rows by numbers, not texts.
std::uint32_t HashOf(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

void RunRecord::BeginWidening(EntryKind kind) {
  widening_ = kind;
  steps_.clear();
  stepText_.clear();
}

// An entry the widening takes out of its list was there because no favourite protected it
// (it would have been deleted) or because it holds a favourite's address; the first is now
// kept by the root link, the second stays kept for its favourite. An exception put back
// untagged is deleted by the pass that follows, and with it the entry that has exactly its
// address, of whatever kind; one put back protected stays kept.
void RunRecord::Apply(const WideningStep& step, Row& row) {
  const Reason listed =
      widening_ == EntryKind::History ? Reason::HistoryOfNoFavorite : Reason::NoFavorite;
  if (!step.PutBack && row.Why() == listed) {
    Set(row, Reason::RootLink, step.Favorite);
  } else if (step.PutBack && !row.Deleted()) {
    Set(row, Reason::ExceptionServer, step.Favorite);
  }
}

void RunRecord::Take(const std::wstring& text, bool putBack, std::uint32_t favorite) {
  std::string bytes;
  AppendExact(bytes, text);
  steps_.push_back({HashOf(bytes), static_cast<std::uint32_t>(stepText_.size()),
                    static_cast<std::uint32_t>(bytes.size()), favorite, putBack});
  stepText_ += bytes;
  constexpr std::size_t kLeastRoom = 64 * 1024;
  if (stepText_.size() + steps_.size() * sizeof(WideningStep) >
      std::max(kLeastRoom, rows_.Size() * sizeof(std::uint32_t)))
    ApplySteps();
}

void RunRecord::Widened(const std::wstring& text, const std::wstring& root) {
  Take(text, false, FavoriteOf(byLink_, root));
}

void RunRecord::PutBack(const std::wstring& text, std::int32_t tag, const std::wstring& root) {
  if (tag == 0) Take(text, true, FavoriteOf(byLink_, root));
}

// Every entry, whatever its kind: the cache's delete takes an address, so an exception put back
// takes whichever entry has its address. Each row with the address of a waiting step is changed
// by the steps of its address in the order they came, and steps applied earlier came before.
void RunRecord::ApplySteps() {
  if (steps_.empty()) return;
  std::vector<std::uint64_t> byHash;  // each step (low 32 bits) by its hash (high 32)
  byHash.reserve(steps_.size());
  for (std::size_t i = 0; i < steps_.size(); ++i)
    byHash.push_back(static_cast<std::uint64_t>(steps_[i].Hash) << 32 | i);
  std::sort(byHash.begin(), byHash.end());
  const std::string_view text(stepText_);
  for (std::size_t i = 0; i < rows_.Size(); ++i) {
    if (rows_[i].Kind() == EntryKind::Icon) continue;
    const std::string_view address = Utf8Address(i);
    const std::uint64_t hash = static_cast<std::uint64_t>(HashOf(address)) << 32;
    for (auto it = std::lower_bound(byHash.begin(), byHash.end(), hash);
         it != byHash.end() && (*it & ~0xFFFFFFFFULL) == hash; ++it) {
      const WideningStep& step = steps_[*it & 0xFFFFFFFFULL];
      if (text.substr(step.TextAt, step.TextSize) == address) Apply(step, rows_[i]);
    }
  }
  steps_.clear();
  stepText_.clear();
}

void RunRecord::EndWidening() {
  ApplySteps();
  steps_.shrink_to_fit();
  stepText_.shrink_to_fit();
}

std::string_view RunRecord::Utf8Address(std::size_t i) const { return text_.At(rows_[i].Text); }

std::wstring RunRecord::Address(std::size_t i) const { return FromExact(Utf8Address(i)); }

std::wstring RunRecord::Note(std::uint32_t i) const {
  if (i >= noteStarts_.size()) return L"";
  return FromExact(std::string_view(notes_.c_str() + noteStarts_[i]));
}

std::uint64_t RunRecord::SizeOf(std::size_t i) const {
  const auto it = bigSizes_.find(i);
  return it == bigSizes_.end() ? rows_[i].Size : it->second;
}

}  // namespace wisket

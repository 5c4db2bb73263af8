#pragma once
// What one run decided about every cache entry it met, and why: the phases record each
// decision where they make it, and the report, the log and the summary read it afterwards.
//
// A run without a report holds no record (RunState::Record is null) and pays nothing. With one,
// an entry costs 16 bytes of codes (kind, reason, the index of what the reason names, size,
// last use) plus its address as UTF-8; the texts of the reasons are formed only when shown.
// Those rows and addresses, the bulk of a record, are kept in chunks of a scratch when the
// record is given one, and on the heap when not (or once the scratch has no more to give).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scratch.h"
#include "platform/url_cache.h"

namespace wisket {

// How the survey filed an entry (the icon rows are the favourites phase's icon copies).
enum class EntryKind : std::uint8_t { Temporary, History, Cookie, Other, Icon };
inline constexpr int kEntryKinds = 5;

enum class Reason : std::uint8_t {
  // Deleted.
  NoFavorite,           // a temporary file no favourite protects
  HistoryOfNoFavorite,  // a history entry no favourite protects
  OlderThanCutoff,      // last used before the old-cache cutoff
  UnusedCookie,         // a cookie last used before the cookie cutoff
  ExpiredCookie,        // a cookie past its expiry
  ExceptionServer,      // under a root link, but on an exception server (Detail: favourite)
  OtherKind,            // of no known kind, deleted with old caches
  // Kept.
  FavoriteInIt,       // holds a favourite's address (Detail: favourite)
  NeighbourFavorite,  // holds the entry sorted just before it, a favourite's (Detail: favourite)
  NeighbourEntry,     // holds the entry sorted just before it (Detail: note of its text)
  RootLink,           // a root link covers its server (Detail: favourite)
  OtherKindKept,      // of no known kind, deleted only with old caches
  CookieRecent,       // used since the cookie cutoff (expiry not asked about)
  CookieNotExpired,   // not expired (age not asked about)
  CookieRecentAndNotExpired,
  HistoryOff,  // deleting the history is off
  CookiesOff,  // deleting cookies is off
  // Icon copies (Detail: note of the shortcut's path).
  IconWouldCopy,  // a preview: the icon would be copied
  IconCopied,
  IconNotCopied,
  IconNotWritten,  // copied, but the shortcut could not be pointed at the copy (and a note why)
  // Kept: the favourites walk stopped at its bound, so no entry goes for want of a favourite.
  FavoritesNotAllRead,
};
inline constexpr int kReasons = static_cast<int>(Reason::FavoritesNotAllRead) + 1;
static_assert(kReasons <= 32, "a row keeps its reason in 5 bits");

// True for the reasons an entry is deleted for.
constexpr bool Deletes(Reason r) { return r <= Reason::OtherKind; }

inline constexpr std::uint32_t kNoDetail = 0xFFFFFF;

// The sizes of the chunks a record keeps its rows and addresses in: the rows' a power of two
// times a row, the addresses' a power of two (their first chunks smaller, doubling up to it).
struct RecordChunkSizes {
  std::size_t RowBytes = std::size_t{1} << 20;
  std::size_t TextBytes = std::size_t{1} << 22;
};

class RunRecord {
 public:
  struct Favorite {
    std::wstring Path;     // the shortcut's full path
    std::wstring Address;  // its URL
  };

  struct Row {
    std::uint32_t Text;             // start of the address in the text pool
    std::uint32_t LastUsedMinutes;  // since 1601-01-01, UTC; 0 when unknown
    std::uint32_t Size;             // bytes, at most 0xFFFFFFFF
    std::uint32_t Packed;           // detail (24 bits), reason (5 bits), kind (3 bits)

    std::uint32_t Detail() const { return Packed & 0xFFFFFF; }
    Reason Why() const { return static_cast<Reason>(Packed >> 24 & 0x1F); }
    EntryKind Kind() const { return static_cast<EntryKind>(Packed >> 29); }
    bool Deleted() const { return Deletes(Why()); }
  };
  static_assert(sizeof(Row) == 16);

  explicit RunRecord(bool preview = false, std::unique_ptr<Scratch> scratch = nullptr,
                     RecordChunkSizes sizes = {});
  // Its parts point into its chunks, so a record stays where it was made.
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;
  ~RunRecord() = default;

  bool Preview() const { return preview_; }
  void SetFavoritesFolder(std::wstring folder) { favoritesFolder_ = std::move(folder); }
  const std::wstring& FavoritesFolder() const { return favoritesFolder_; }
  void SetDays(std::int32_t cacheDays, std::int32_t cookieDays) {
    cacheDays_ = cacheDays;
    cookieDays_ = cookieDays;
  }
  std::int32_t CacheDays() const { return cacheDays_; }
  std::int32_t CookieDays() const { return cookieDays_; }

  // The favourites phase: a favourite that protects (its link as lstUrl holds it, and the
  // markers it put into the cache and history lists), and what became of its icon.
  void AddFavorite(const std::wstring& path, const std::wstring& address, const std::wstring& link,
                   const std::wstring& cacheMarker, const std::wstring& visitMarker);
  // Further texts the favourite added last protects by (its page's folder).
  void AlsoProtects(const std::wstring& link, const std::wstring& cacheMarker,
                    const std::wstring& visitMarker);
  // `why`: the platform's words for a failed write of the shortcut, kept as a second note.
  void Icon(const std::wstring& shortcut, const std::wstring& iconAddress, Reason r,
            const std::wstring& why = L"");
  // The favourites walk stopped at its bound: the favourites past it were not read, so the run
  // deletes nothing that only a favourite could have kept.
  void SetWalkBounded(std::size_t folders, std::size_t entries) {
    walkBounded_ = true;
    walkFolders_ = folders;
    walkEntries_ = entries;
  }
  bool WalkBounded() const { return walkBounded_; }
  std::size_t WalkFolders() const { return walkFolders_; }
  std::size_t WalkEntries() const { return walkEntries_; }

  // The survey: one call per entry, as it is filed.
  void Entry(const UrlCacheEntry& e, EntryKind kind, Reason r, std::uint32_t detail = kNoDetail);
  // Spared because it holds `protectedText`, a favourite's marker.
  void Protected(const UrlCacheEntry& e, EntryKind kind, const std::wstring& protectedText);
  // Left out of its list because it holds `neighbour`, the entry sorted just before it.
  void Neighbour(const UrlCacheEntry& e, EntryKind kind, const std::wstring& neighbour);

  // The widening of one list (Temporary or History): the entries it takes out of the list for
  // the root link `root` (lstUrl's text), then the exceptions it puts back with their tag.
  void BeginWidening(EntryKind kind);
  void Widened(const std::wstring& text, const std::wstring& root);
  void PutBack(const std::wstring& text, std::int32_t tag, const std::wstring& root);
  void EndWidening();

  std::size_t Count() const { return rows_.Size(); }
  const Row& At(std::size_t i) const { return rows_[i]; }
  std::string_view Utf8Address(std::size_t i) const;
  std::wstring Address(std::size_t i) const;
  const Favorite& FavoriteAt(std::uint32_t i) const { return favorites_[i]; }
  std::size_t Favorites() const { return favorites_.size(); }
  std::wstring Note(std::uint32_t i) const;
  // The full size of a row's entry (the row keeps at most 4 GiB).
  std::uint64_t SizeOf(std::size_t i) const;
  // The bytes of the rows' and the addresses' chunks, and how many of them are in the
  // scratch (the rest on the heap), for the benchmark and the tests.
  std::size_t ChunkBytes() const { return chunks_.Bytes(); }
  std::size_t ScratchBytes() const { return chunks_.ScratchBytes(); }

 private:
  std::uint32_t AddText(const std::wstring& text);
  std::uint32_t AddNote(const std::wstring& text, bool reuse = true);
  void Push(std::uint32_t text, std::uint64_t lastUsed, std::uint64_t size, EntryKind kind,
            Reason r, std::uint32_t detail);
  void Set(Row& row, Reason r, std::uint32_t detail);
  std::uint32_t FavoriteOf(const std::unordered_map<std::wstring, std::uint32_t>& map,
                           const std::wstring& text) const;
  // A widening's change to the rows of one address: a root link's take (or an exception put
  // back), by the favourite whose root it is.
  struct WideningStep {
    std::uint32_t Hash, TextAt, TextSize, Favorite;
    bool PutBack;
  };
  void Take(const std::wstring& text, bool putBack, std::uint32_t favorite);
  void Apply(const WideningStep& step, Row& row);
  void ApplySteps();

  bool preview_;
  bool walkBounded_ = false;
  std::size_t walkFolders_ = 0, walkEntries_ = 0;
  std::wstring favoritesFolder_;
  std::int32_t cacheDays_ = 0, cookieDays_ = 0;
  // Where the rows' and the addresses' chunks come from: the scratch while it gives them; once
  // it gives none, the heap for the rest of the record (the scratch is not asked again).
  class ChunkSource {
   public:
    explicit ChunkSource(std::unique_ptr<Scratch> scratch) : scratch_(std::move(scratch)) {}
    char* New(std::size_t bytes);
    std::size_t Bytes() const { return scratchBytes_ + heapBytes_; }
    std::size_t ScratchBytes() const { return scratchBytes_; }

   private:
    std::unique_ptr<Scratch> scratch_;
    std::vector<std::unique_ptr<char[]>> heap_;
    bool spent_ = false;
    std::size_t scratchBytes_ = 0, heapBytes_ = 0;
  };
  // Rows in blocks of a fixed size: growing never copies what is held, so the rows cost their
  // 16 bytes each and at most one block besides, at any moment.
  class RowBlocks {
   public:
    RowBlocks(ChunkSource& chunks, std::size_t blockBytes);
    std::size_t Size() const { return size_; }
    Row& operator[](std::size_t i) { return blocks_[i >> shift_][i & mask_]; }
    const Row& operator[](std::size_t i) const { return blocks_[i >> shift_][i & mask_]; }
    void Push(const Row& row);

   private:
    ChunkSource& chunks_;
    unsigned shift_ = 0;
    std::size_t mask_ = 0;
    std::vector<Row*> blocks_;  // each full but the last
    std::size_t size_ = 0;
  };
  // The addresses, each with its length in front, in chunks that double from 64 KiB up to the
  // largest size (2^shift bytes, at most 16 MiB) and no further; a row's Text is the chunk's number
  // (the high 32 - shift bits) and the place in it. An address longer than the largest chunk (no
  // cache holds one) is kept cut to that size.
  class TextPool {
   public:
    TextPool(ChunkSource& chunks, std::size_t largest);
    std::uint32_t Add(std::string_view bytes);
    std::string_view At(std::uint32_t where) const;

   private:
    struct Chunk {
      char* Data;
      std::uint32_t Used, Size;
    };
    ChunkSource& chunks_;
    unsigned shift_ = 0;
    std::vector<Chunk> held_;
  };
  ChunkSource chunks_;
  RowBlocks rows_;
  TextPool text_;
  std::vector<Favorite> favorites_;
  std::unordered_map<std::wstring, std::uint32_t> byLink_, byCacheMarker_, byVisitMarker_;
  std::string notes_;  // texts the reasons name (neighbours, shortcuts), each ended by a NUL
  std::vector<std::uint32_t> noteStarts_;
  std::unordered_map<std::uint64_t, std::uint64_t> bigSizes_;  // rows over 4 GiB
  // While a list is widened, its steps wait (their addresses in stepText_) to be applied in one
  // pass over the rows: at its end, or once they take more room than 4 bytes a row.
  EntryKind widening_ = EntryKind::Temporary;
  std::vector<WideningStep> steps_;
  std::string stepText_;
};

}  // namespace wisket

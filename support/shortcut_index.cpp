#include "support/shortcut_index.h"

#include <cstring>
#include <utility>
#include <vector>

#include "support/case_fold.h"

namespace wisket {

namespace {

// The file: the magic, the version, the favourites folder, the count of entries, the entries
// (path below the folder, last-write time, creation time, the file's bytes), and a checksum of
// everything before it. Numbers are little-endian; texts are a count of UTF-16 units, then the
// units.
constexpr char kMagic[8] = {'W', 'i', 's', 'k', 'I', 'd', 'x', '\x1a'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeadBytes = sizeof kMagic + 4 + 4 + 4;  // magic, version, folder, count
constexpr std::size_t kEntryBytes = 4 + 8 + 8 + 4;             // path count, two times, byte count
constexpr std::size_t kChecksumBytes = 8;
constexpr std::uint32_t kMaxPathUnits = 32767;

// FNV-1a over eight bytes at a time, then the rest one by one: damage, not malice, is what it
// has to find, and it runs over every byte of the file at each start.
std::uint64_t Checksum(const char* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ULL;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    for (int k = 7; k >= 0; --k) word = (word << 8) | static_cast<unsigned char>(data[i + k]);
    h = (h ^ word) * 1099511628211ULL;
  }
  for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ULL;
  return h;
}

class Writer {
 public:
  void Bytes(const char* data, std::size_t size) { out_.append(data, size); }
  void Number(std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out_.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  }
  void Text(const std::wstring& text) {
    Number(text.size(), 4);
    for (wchar_t c : text) Number(static_cast<std::uint64_t>(c), 2);
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Reads from the front of a byte range; every read checks what is left, and a failed read
// leaves the reader failed.
class Reader {
 public:
  Reader(const char* data, std::size_t size) : at_(data), left_(size) {}
  bool Number(std::uint64_t& value, int bytes) {
    if (!Take(static_cast<std::size_t>(bytes))) return false;
    value = 0;
    for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(at_[k]);
    at_ += bytes;
    return true;
  }
  bool Text(std::wstring& text, std::uint64_t maxUnits) {
    std::uint64_t units = 0;
    if (!Number(units, 4) || units > maxUnits || !Take(units * 2)) return false;
    text.resize(static_cast<std::size_t>(units));
    for (std::wstring::size_type i = 0; i < text.size(); ++i, at_ += 2)
      text[i] = static_cast<wchar_t>(static_cast<unsigned char>(at_[0]) |
                                     (static_cast<unsigned char>(at_[1]) << 8));
    return true;
  }
  bool Bytes(std::string& bytes, std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    if (!Number(size, 4) || size > maxBytes || !Take(size)) return false;
    bytes.assign(at_, static_cast<std::size_t>(size));
    at_ += size;
    return true;
  }
  bool Magic() {
    if (!Take(sizeof kMagic) || std::memcmp(at_, kMagic, sizeof kMagic) != 0) return false;
    at_ += sizeof kMagic;
    return true;
  }
  bool AtEnd() const { return left_ == 0; }

 private:
  bool Take(std::uint64_t size) {
    if (size > left_) return false;
    left_ -= static_cast<std::size_t>(size);
    return true;
  }
  const char* at_;
  std::size_t left_;
};

// A text the file can hold unit for unit (always, where wchar_t is UTF-16).
bool FitsUtf16(const std::wstring& text) {
  for (wchar_t c : text)
    if ((static_cast<std::uint32_t>(c) >> 16) != 0) return false;
  return true;
}

}  // namespace

std::wstring ShortcutIndexFile(Shell& shell) {
  std::wstring folder = shell.SpecialFolder(kCsidlLocalAppData);
  if (folder.empty()) return folder;
  if (folder.back() != L'\\') folder += L'\\';
  return folder + L"Wisket\\Shortcuts.idx";
}

ShortcutIndex::ShortcutIndex(ProfileFiles& inner, FileSystem& files, std::wstring indexFile,
                             ShortcutIndexLimits limits)
    : inner_(inner), files_(files), indexFile_(std::move(indexFile)), limits_(limits) {}

void ShortcutIndex::Begin(const std::wstring& favoritesFolder, std::uint64_t listedAt) {
  folder_ = favoritesFolder;
  listedAt_ = listedAt;
  entries_.clear();
  changed_ = false;
  answered_ = 0;
  seenEntries_ = 0;
  seenBytes_ = 0;
  if (indexFile_.empty() || folder_.empty() || !WithinBound()) return;
  std::string bytes;
  if (!files_.ReadFile(indexFile_, bytes) || !Load(bytes)) entries_.clear();
}

// Whether the listing of the index file's folder shows it a plain file no larger than the bound:
// a file of gigabytes put in its place would otherwise be read whole before its size could be
// refused, and a link's listed size is not that of the file it leads to.
bool ShortcutIndex::WithinBound() {
  const std::size_t slash = indexFile_.rfind(L'\\');
  if (slash == std::wstring::npos) return false;
  const std::wstring name = indexFile_.substr(slash + 1);
  std::vector<FolderEntry> listing;
  if (!files_.ListFolder(indexFile_.substr(0, slash + 1), listing)) return false;
  for (const FolderEntry& entry : listing)
    if (!(entry.Attributes & attr::Directory) && SameIgnoringCase(entry.Name, name))
      return !(entry.Attributes & attr::ReparsePoint) && entry.Size <= limits_.FileBytes;
  return false;
}

bool ShortcutIndex::Load(const std::string& file) {
  if (file.size() < kHeadBytes + kChecksumBytes || file.size() > limits_.FileBytes) return false;
  const std::size_t body = file.size() - kChecksumBytes;
  Reader sum(file.data() + body, kChecksumBytes);
  std::uint64_t checksum = 0;
  if (!sum.Number(checksum, 8) || checksum != Checksum(file.data(), body)) return false;

  Reader in(file.data(), body);
  std::uint64_t version = 0, count = 0;
  std::wstring folder;
  if (!in.Magic() || !in.Number(version, 4) || version != kVersion ||
      !in.Text(folder, kMaxPathUnits) || folder != folder_ || !in.Number(count, 4) ||
      count > limits_.Entries || count > body / kEntryBytes)
    return false;
  entries_.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    std::wstring path;
    Entry entry;
    if (!in.Text(path, kMaxPathUnits) || !in.Number(entry.LastWrite, 8) ||
        !in.Number(entry.Created, 8) || !in.Bytes(entry.Bytes, limits_.EntryBytes))
      return false;
    if (!entries_.emplace(std::move(path), std::move(entry)).second) return false;
  }
  return in.AtEnd();
}

// A change moves the last-write time, unless it comes within the same stamp of the file
// system's clock as the write before it: so the last write must lie well before the listing.
// The creation time needs no such margin (a file copied in just now with its old last-write
// time gets a new one at its next change), but an unknown one is no key.
bool ShortcutIndex::Trusted(const ListedFile& listed) const {
  if (listed.LastWrite == 0 || listed.Created == 0 || listedAt_ < limits_.TrustMargin) return false;
  return listed.LastWrite <= listedAt_ - limits_.TrustMargin;
}

Status ShortcutIndex::ReadListed(const std::wstring& file, const ListedFile& listed,
                                 std::string& bytes) {
  if (folder_.empty() || file.size() <= folder_.size() ||
      file.compare(0, folder_.size(), folder_) != 0)
    return inner_.ReadListed(file, listed, bytes);
  std::wstring below = file.substr(folder_.size());
  auto kept = entries_.find(below);
  if (kept != entries_.end()) {
    Entry& entry = kept->second;
    if (entry.Bytes.size() == listed.Size && entry.LastWrite == listed.LastWrite &&
        entry.Created == listed.Created && Trusted(listed)) {
      entry.Seen = true;
      ++seenEntries_;
      seenBytes_ += EntrySize(kept->first, entry.Bytes);
      bytes = entry.Bytes;
      ++answered_;
      return Status::Ok();
    }
    // The file is no longer what was kept of it.
    entries_.erase(kept);
    changed_ = true;
  }
  Status read = inner_.ReadListed(file, listed, bytes);
  // Bytes of another length than listed mean the file changed between the listing and the
  // read: they would be kept under times that are not theirs. Once this run's own entries fill
  // the bounds, the shortcuts beyond are read every time rather than written out every run.
  if (read && bytes.size() == listed.Size && bytes.size() <= limits_.EntryBytes &&
      Trusted(listed) && below.size() <= kMaxPathUnits && FitsUtf16(below)) {
    const std::size_t size = EntrySize(below, bytes);
    if (seenEntries_ < limits_.Entries && HeadSize() + seenBytes_ + size <= limits_.FileBytes) {
      ++seenEntries_;
      seenBytes_ += size;
      entries_[std::move(below)] = Entry{listed.LastWrite, listed.Created, bytes, true};
      changed_ = true;
    }
  }
  return read;
}

std::size_t ShortcutIndex::EntrySize(const std::wstring& path, const std::string& bytes) {
  return kEntryBytes + 2 * path.size() + bytes.size();
}

std::size_t ShortcutIndex::HeadSize() const {
  return kHeadBytes + 2 * folder_.size() + kChecksumBytes;
}

std::size_t ShortcutIndex::FileSize() const {
  std::size_t size = HeadSize();
  for (const auto& [path, entry] : entries_) size += EntrySize(path, entry.Bytes);
  return size;
}

// Over a bound, what this run did not look up goes. This run's own entries stay within the
// bounds by themselves, but for those it found kept after it had stored new ones up to them:
// then those beyond the bounds go as well.
void ShortcutIndex::KeepWithinBounds() {
  if (entries_.size() <= limits_.Entries && FileSize() <= limits_.FileBytes) return;
  changed_ = true;
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.Seen ? std::next(it) : entries_.erase(it);
  std::size_t size = HeadSize();
  std::size_t count = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::size_t more = EntrySize(it->first, it->second.Bytes);
    if (count < limits_.Entries && size + more <= limits_.FileBytes) {
      size += more;
      ++count;
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
}

bool ShortcutIndex::Save() {
  if (indexFile_.empty() || folder_.empty() || !FitsUtf16(folder_) ||
      folder_.size() > kMaxPathUnits)
    return false;
  KeepWithinBounds();
  if (!changed_) return false;
  Writer out;
  out.Out().reserve(FileSize());
  out.Bytes(kMagic, sizeof kMagic);
  out.Number(kVersion, 4);
  out.Text(folder_);
  out.Number(entries_.size(), 4);
  for (const auto& [path, entry] : entries_) {
    out.Text(path);
    out.Number(entry.LastWrite, 8);
    out.Number(entry.Created, 8);
    out.Number(entry.Bytes.size(), 4);
    out.Bytes(entry.Bytes.data(), entry.Bytes.size());
  }
  out.Number(Checksum(out.Out().data(), out.Out().size()), 8);

  // The folder is made when missing; a failure anywhere leaves the old index, or none.
  const std::size_t slash = indexFile_.rfind(L'\\');
  if (slash != std::wstring::npos && slash > 0) {
    const std::wstring folder = indexFile_.substr(0, slash);
    if (!files_.GetAttributes(folder)) files_.CreateFolder(folder);
  }
  if (!files_.ReplaceContents(indexFile_, out.Out())) return false;
  changed_ = false;
  return true;
}

}  // namespace wisket

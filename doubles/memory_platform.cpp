/*
 * Keeps a whole pretend platform in memory for tests: code page, collation, clock, folders and
 * files, profile files, URL cache, shell and a view that logs its drawing. Files and folders are
 * nodes in one map, keyed by the lower-cased path after links are followed; Resolve makes those
 * keys, Find looks them up and Make adds nodes. The profile files are a second layer over the same
 * nodes, with a lock and faults of their own. Operations that can fail ask `faults` for a plan
 * before their main work. Only the shell's texts come from disk.
 */
#include "doubles/memory_platform.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/replacement_copy.h"
#include "support/shortcut_text.h"

namespace wisket::testing {

// ---- code page ----

std::string MemoryCodePage::ToAnsi(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Tested before the lookup, so even a character that already has a code becomes '?', and no
    // new code is given out meanwhile.
    if (asciiOnly) {
      out.push_back('?');
      continue;
    }
    auto it = codes_.find(c);
    // A character gets its two-byte code the first time it is seen: the first one 81 40, the
    // second 81 41. Codes therefore depend on the order of use, and both maps must be filled
    // together for FromAnsi to reverse them.
    if (it == codes_.end()) {
      std::uint16_t code = static_cast<std::uint16_t>(0x8140 + codes_.size());
      it = codes_.emplace(c, code).first;
      chars_.emplace(code, c);
    }
    out.push_back(static_cast<char>(it->second >> 8));
    out.push_back(static_cast<char>(it->second & 0xFF));
  }
  return out;
}

// Reverses ToAnsi with the codes this object has given out so far. A byte from 0x80 up takes the
// next byte with it, whatever that is, so an unknown pair gives one '?', not two.
std::wstring MemoryCodePage::FromAnsi(const std::string& bytes) {
  std::wstring out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    // A lead byte at the very end has no second byte to pair with and becomes '?'.
    if (b < 0x80 || i + 1 == bytes.size()) {
      out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : L'?');
      continue;
    }
    std::uint16_t code =
        static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(bytes[++i]));
    auto it = chars_.find(code);
    out.push_back(it == chars_.end() ? L'?' : it->second);
  }
  return out;
}

// ---- collation ----

std::string MemoryCollation::SortKey(const std::wstring& text) {
  ++keysMade;
  // Three bytes, highest first, so that comparing keys byte by byte orders them as the numbers
  // would.
  auto put = [](std::string& key, std::uint32_t v) {
    key.push_back(static_cast<char>((v >> 16) & 0xFF));
    key.push_back(static_cast<char>((v >> 8) & 0xFF));
    key.push_back(static_cast<char>(v & 0xFF));
  };
  std::string key;
  // Primary level: letters without case, hyphens and apostrophes left out.
  for (wchar_t c : text)
    if (c != L'-' && c != L'\'') put(key, static_cast<std::uint32_t>(std::towlower(c)) + 1);
  // Characters are stored plus one, so this zero is below them all and a text sorts before any
  // longer text it begins. "coop" and "co-op" tie up to here; at the third place of the next level
  // 1 is below 0x2E, so "coop" comes first.
  put(key, 0);
  // Secondary level: where the hyphens and apostrophes stood.
  for (wchar_t c : text) put(key, c == L'-' || c == L'\'' ? static_cast<std::uint32_t>(c) + 1 : 1);
  return key;
}

// ---- clock ----

namespace {

// Days from 1970-01-01 in the Gregorian calendar, negative before it. Years are counted from
// March, which puts the leap day last; 1601-01-01 becomes year 1600, era 4, day 306, and gives 4 *
// 146097 + 306 - 719468 = -134774.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March is 0, 1 January is 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The month is checked before it indexes kDays. Centuries are leap years only when divisible by
// 400, so 29 February passes in 2000 and is refused in 1900. The years are the range a Windows
// SYSTEMTIME allows.
bool ValidCivil(const SystemTime& t) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.Year < 1601 || t.Year > 30827 || t.Month < 1 || t.Month > 12) return false;
  bool leap = (t.Year % 4 == 0 && t.Year % 100 != 0) || t.Year % 400 == 0;
  int days = kDays[t.Month - 1] + (t.Month == 2 && leap ? 1 : 0);
  return t.Day >= 1 && t.Day <= days && t.Hour < 24 && t.Minute < 60 && t.Second < 60 &&
         t.Milliseconds < 1000;
}

}  // namespace

// Gives 100-nanosecond ticks since 1601-01-01, so 1601-01-02 00:00 is 864000000000. The fault is
// asked first, so a call with an invalid date still counts as a call.
std::optional<std::uint64_t> MemoryClock::SystemTimeToFileTime(const SystemTime& t) {
  if (faults.ShouldFail("SystemTimeToFileTime") || !ValidCivil(t)) return std::nullopt;
  // Never negative, since ValidCivil has refused years before 1601; the cast to unsigned below
  // relies on it.
  const std::int64_t days = DaysFromCivil(t.Year, t.Month, t.Day) - DaysFromCivil(1601, 1, 1);
  const std::int64_t ms =
      ((days * 24 + t.Hour) * 60 + t.Minute) * 60000LL + t.Second * 1000LL + t.Milliseconds;
  return static_cast<std::uint64_t>(ms) * 10000ULL;
}

std::optional<std::uint64_t> MemoryClock::LocalFileTimeToFileTime(std::uint64_t localTime) {
  if (faults.ShouldFail("LocalFileTimeToFileTime")) return std::nullopt;
  // The bias is minutes ahead of UTC, the opposite sign to the Bias of a Windows time zone: 540
  // makes UTC nine hours earlier than local time. One minute is 600000000 ticks.
  return localTime - static_cast<std::int64_t>(biasMinutes) * 600000000LL;
}

std::optional<std::uint64_t> MemoryClock::LocalTimeToUtc(const SystemTime& localTime) {
  if (faults.ShouldFail("LocalTimeToUtc")) return std::nullopt;
  // Goes through the faultable conversion, so each call that gets here also counts as a
  // SystemTimeToFileTime and fails if that one is planned to.
  const std::optional<std::uint64_t> local = SystemTimeToFileTime(localTime);
  if (!local) return std::nullopt;
  // biasOn, when set, can answer differently by date, as daylight saving does;
  // LocalFileTimeToFileTime uses the fixed bias whatever the date.
  const int bias = biasOn ? biasOn(localTime) : biasMinutes;
  return *local - static_cast<std::int64_t>(bias) * 600000000LL;
}

// ---- file system ----

std::wstring MemoryFileSystem::Lower(const std::wstring& s) {
  std::wstring out(s);
  for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
  while (out.size() > 1 && out.back() == L'\\') out.pop_back();
  return out;
}

// Turns a path into its node's key, or an empty string if some part does not exist. It walks part
// by part and puts a link's target in place of what it has so far: with c:\l linked to c:\real,
// "C:\L\A.txt" goes c:, c:\l, c:\real, c:\real\a.txt. Empty parts are skipped, so doubled
// backslashes do no harm.
std::wstring MemoryFileSystem::Resolve(const std::wstring& path) const {
  std::wstring lower = Lower(path);
  std::wstring done;
  std::size_t start = 0;
  int hops = 0;
  while (start <= lower.size()) {
    std::size_t bs = lower.find(L'\\', start);
    std::wstring part =
        lower.substr(start, bs == std::wstring::npos ? std::wstring::npos : bs - start);
    if (!part.empty()) {
      done = done.empty() ? part : done + L"\\" + part;
      auto it = nodes_.find(done);
      if (it == nodes_.end()) return L"";
      if (!it->second.LinkTarget.empty()) {
        // A path that crosses more than 64 links counts as not found.
        if (++hops > 64) return L"";
        // The target needs no further resolving, because AddLink stored it already resolved.
        done = it->second.LinkTarget;
      }
    }
    if (bs == std::wstring::npos) break;
    start = bs + 1;
  }
  return done;
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const std::wstring& path) {
  std::wstring key = Resolve(path);
  auto it = nodes_.find(key);
  return it == nodes_.end() ? nullptr : &it->second;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::wstring& path) const {
  std::wstring key = Resolve(path);
  auto it = nodes_.find(key);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Adds a node or changes the one that is there, making missing parent folders through AddFolder,
// which calls back here until a parent exists or a name has no backslash. The last part is not
// followed if it is a link, which is how AddLink gets hold of the link's own node.
MemoryFileSystem::Node& MemoryFileSystem::Make(const std::wstring& path, bool folder,
                                               std::uint32_t attributes) {
  std::wstring trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == L'\\') trimmed.pop_back();
  std::size_t bs = trimmed.rfind(L'\\');
  std::wstring name = bs == std::wstring::npos ? trimmed : trimmed.substr(bs + 1);
  std::wstring parentKey;
  if (bs != std::wstring::npos) {
    std::wstring parent = trimmed.substr(0, bs);
    if (!Find(parent)) AddFolder(parent);
    parentKey = Resolve(parent);
  }
  // Built on the resolved parent, so a file made through a link lands in the real folder.
  std::wstring key = parentKey.empty() ? Lower(name) : parentKey + L"\\" + Lower(name);
  auto it = nodes_.find(key);
  if (it == nodes_.end()) {
    Node n;
    n.Name = name;
    n.Id = nextId_++;
    it = nodes_.emplace(key, n).first;
    // Children stay in the order they were made, and ListFolder reports them in that order.
    if (!parentKey.empty()) nodes_[parentKey].Children.push_back(key);
  }
  // An existing node keeps its name's spelling, its Id and its children; the kind and the
  // attributes are overwritten.
  it->second.Folder = folder;
  it->second.Attributes = attributes;
  return it->second;
}

void MemoryFileSystem::AddFolder(const std::wstring& path, std::uint32_t attributes) {
  Make(path, true, attributes | attr::Directory);
}

void MemoryFileSystem::AddFile(const std::wstring& path, const std::string& bytes,
                               std::uint32_t attributes) {
  // Asked before Make, which would create the node. Writing over a file thus moves its last write
  // time but keeps its creation time.
  const bool made = !Find(path);
  Node& file = Make(path, false, attributes & ~attr::Directory);
  file.Bytes = bytes;
  file.LastWrite = fileTime;
  if (made) file.Created = fileTime;
}

void MemoryFileSystem::SetTimes(const std::wstring& path, std::uint64_t lastWrite,
                                std::uint64_t created) {
  if (Node* n = Find(path)) {
    n->LastWrite = lastWrite;
    n->Created = created;
  }
}

// The target folder has to be added before the link: Resolve gives an empty string for a missing
// one, and an empty LinkTarget means an ordinary folder.
void MemoryFileSystem::AddLink(const std::wstring& path, const std::wstring& targetFolder) {
  std::wstring target = Resolve(targetFolder);
  Node& n = Make(path, true, attr::Directory | attr::ReparsePoint);
  n.LinkTarget = target;
}

void MemoryFileSystem::Remove(const std::wstring& path) {
  std::wstring key = Resolve(path);
  if (key.empty()) return;
  // The key must leave the children's lists together with its node, since ListFolder and
  // SweepBeside look up each child with at(), which throws for a missing key.
  for (auto& [k, n] : nodes_) {
    auto& c = n.Children;
    c.erase(std::remove(c.begin(), c.end(), key), c.end());
  }
  nodes_.erase(key);
}

bool MemoryFileSystem::Exists(const std::wstring& path) const { return Find(path) != nullptr; }

// Empty for a missing path and for a folder as well as for an empty file; Exists tells a missing
// path apart.
std::string MemoryFileSystem::Content(const std::wstring& path) const {
  const Node* n = Find(path);
  return n && !n->Folder ? n->Bytes : std::string();
}

bool MemoryFileSystem::ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  if (faults.ShouldFail("ListFolder", folder)) return false;
  const Node* n = Find(folder);
  if (!n || !n->Folder) return false;
  if (listDotEntries) {
    entries.push_back({L".", attr::Directory});
    entries.push_back({L"..", attr::Directory});
  }
  for (const auto& childKey : n->Children) {
    const Node& c = nodes_.at(childKey);
    entries.push_back(
        {c.Name, c.Attributes, c.Folder ? 0 : c.Bytes.size(), c.LastWrite, c.Created});
  }
  // A listing can break off part way: with three entries and a limit of 2 the caller gets two
  // entries and false, with a limit of 3 it gets all and true. The "." and ".." entries count too.
  auto failing = listingFailsAfter_.find(Resolve(folder));
  if (failing != listingFailsAfter_.end() && failing->second < entries.size()) {
    entries.resize(failing->second);
    return false;
  }
  return true;
}

// Stored under the resolved key, so the folder must exist by now, and the limit holds by whichever
// link the folder is later listed.
void MemoryFileSystem::FailListingAfter(const std::wstring& folder, std::size_t entries) {
  listingFailsAfter_[Resolve(folder)] = entries;
}

std::optional<std::uint32_t> MemoryFileSystem::GetAttributes(const std::wstring& path) {
  if (faults.ShouldFail("GetAttributes", path)) return std::nullopt;
  // A trailing "\\" names a folder; a file of that name is not one.
  if (!path.empty() && path.back() == L'\\') {
    const Node* n = Find(path);
    if (!n || !n->Folder) return std::nullopt;
  }
  // A link reports its own attributes, not its target's.
  std::wstring lower = Lower(path);
  std::size_t bs = lower.rfind(L'\\');
  if (bs != std::wstring::npos) {
    // Only the parent is resolved and the last part is looked up as it stands, since resolving the
    // whole path would step through the link.
    std::wstring parent = Resolve(lower.substr(0, bs));
    auto it = nodes_.find(parent + L"\\" + lower.substr(bs + 1));
    if (it != nodes_.end()) return it->second.Attributes;
  }
  const Node* n = Find(path);
  if (!n) return std::nullopt;
  return n->Attributes;
}

bool MemoryFileSystem::SetAttributes(const std::wstring& path, std::uint32_t attributes) {
  if (faults.ShouldFail("SetAttributes", path)) return false;
  Node* n = Find(path);
  if (!n) return false;
  // The directory bit follows what the node is, whatever the caller passes.
  n->Attributes = (attributes & ~attr::Directory) | (n->Folder ? attr::Directory : 0);
  return true;
}

bool MemoryFileSystem::CreateFolder(const std::wstring& path) {
  if (faults.ShouldFail("CreateFolder", path)) return false;
  if (Find(path)) return false;
  std::wstring trimmed = Lower(path);
  std::size_t bs = trimmed.rfind(L'\\');
  // AddFolder would make missing parents by itself, so they have to be refused here first.
  if (bs != std::wstring::npos && !Find(trimmed.substr(0, bs))) return false;
  AddFolder(path);
  return true;
}

namespace {

// Keeps the closing backslash, so the folder plus a name is a path again and the rest of the
// string after its length is the name.
std::wstring FolderOf(const std::wstring& file) {
  const std::size_t bs = file.rfind(L'\\');
  return bs == std::wstring::npos ? std::wstring() : file.substr(0, bs + 1);
}

// Folds case only and follows no links; used as the key for "has this folder been swept yet".
std::wstring FoldedFolderOf(const std::wstring& file) {
  std::wstring folder = FolderOf(file);
  for (auto& c : folder) c = static_cast<wchar_t>(std::towlower(c));
  return folder;
}

}  // namespace

// Removes copies that stopped replacements left in the file's folder: all of them with
// wholeFolder, otherwise only those made for this file. A name without a folder sweeps nothing.
void MemoryFileSystem::SweepBeside(const std::wstring& file, bool wholeFolder) {
  const std::wstring folder = FolderOf(file);
  Node* n = folder.empty() ? nullptr : Find(folder);
  if (!n || !n->Folder) return;
  sweeps.push_back(folder);
  const std::wstring name = Lower(file.substr(folder.size()));
  std::vector<std::wstring> left;
  for (const auto& childKey : n->Children) {
    const Node& c = nodes_.at(childKey);
    const std::optional<ReplacementCopy> copy = ParseReplacementCopy(c.Name);
    // A copy whose writer is still running is in use and stays.
    if (c.Folder || !copy || runningWriters.count(copy->Writer) != 0) continue;
    if (wholeFolder || Lower(copy->File) == name) left.push_back(c.Name);
  }
  // Removed only after the loop, because Remove changes the children list the loop walks.
  for (const std::wstring& name : left) Remove(folder + name);
}

bool MemoryFileSystem::CopyOver(const std::wstring& from, const std::wstring& to) {
  // The first copy into a folder sweeps all of it, later ones do not. This comes before the fault,
  // so a copy left behind by this very call survives the call.
  if (copiedInto_.insert(FoldedFolderOf(to)).second) SweepBeside(to, true);
  const Faults::Plan* fault = faults.ShouldFail("CopyOver", to);
  const Node* src = Find(from);
  if (fault) {
    // The source was looked up before this point so that the copy left behind can hold its bytes;
    // without a source file nothing is left.
    if (fault->InterruptedWriter() && src && !src->Folder)
      AddFile(ReplacementCopyName(to, *fault->InterruptedWriter(), 0), src->Bytes);
    return false;
  }
  if (!src || src->Folder) return false;
  std::wstring trimmed = Lower(to);
  std::size_t bs = trimmed.rfind(L'\\');
  if (bs == std::wstring::npos) return false;
  const Node* parent = Find(trimmed.substr(0, bs));
  if (!parent || !parent->Folder) return false;
  const Node* existing = Find(to);
  if (existing && (existing->Folder || (existing->Attributes & attr::ReadOnly))) return false;
  std::string bytes = src->Bytes;
  // The target ends up with the archive attribute alone, neither its old attributes nor the
  // source's.
  AddFile(to, bytes, attr::Archive);
  return true;
}

// On failure `bytes` is left untouched. A folder gives the same error as a missing file.
Status MemoryFileSystem::ReadFile(const std::wstring& path, std::string& bytes) {
  if (const Faults::Plan* fault = faults.ShouldFail("ReadFile", path))
    return Status::Fail(fault->Words(L"The file could not be read."), fault->Code(5));
  const Node* n = Find(path);
  if (!n || n->Folder) return Status::Fail(L"The system cannot find the file specified.", 2);
  bytes = n->Bytes;
  return Status::Ok();
}

Status MemoryFileSystem::ReplaceContents(const std::wstring& path, const std::string& bytes) {
  // Runs on each call and before the fault, so a retry clears the copy an interrupted attempt left
  // for this file, while an interruption planned for this call still leaves its own.
  SweepBeside(path, false);
  if (const Faults::Plan* fault = faults.ShouldFail("ReplaceContents", path)) {
    if (fault->InterruptedWriter())
      AddFile(ReplacementCopyName(path, *fault->InterruptedWriter(), 0), bytes);
    return Status::Fail(fault->Words(L"There is not enough space on the disk."), fault->Code(112));
  }
  std::wstring trimmed = Lower(path);
  std::size_t bs = trimmed.rfind(L'\\');
  const Node* parent = bs == std::wstring::npos ? nullptr : Find(trimmed.substr(0, bs));
  if (!parent || !parent->Folder)
    return Status::Fail(L"The system cannot find the path specified.", 3);
  const Node* existing = Find(path);
  if (existing && (existing->Folder || (existing->Attributes & attr::ReadOnly)))
    return Status::Fail(L"Access is denied.", 5);
  // A replaced file keeps its attributes, so a hidden one stays hidden; a new one gets the archive
  // bit.
  AddFile(path, bytes, existing ? existing->Attributes : attr::Archive);
  return Status::Ok();
}

// The setting chooses between an id of zero, one id shared by all folders, and an id per node.
std::optional<FolderIdentity> MemoryFileSystem::IdentifyFolder(const std::wstring& path) {
  if (faults.ShouldFail("IdentifyFolder", path)) return std::nullopt;
  const Node* n = Find(path);
  if (!n || !n->Folder) return std::nullopt;
  switch (identities) {
    case Identities::Zero:
      return FolderIdentity{1, 0};
    case Identities::Shared:
      return FolderIdentity{1, 7};
    case Identities::Own:
      break;
  }
  // Find has followed links, so a folder reached through a link has the same identity as when it
  // is reached directly.
  return FolderIdentity{1, n->Id};
}

// ---- profile files ----

Status MemoryProfileFiles::Read(const std::wstring& file, std::string& bytes) {
  // Counts failed reads too. After this object's own fault, ReadFile can still fail by one planned
  // on the file system.
  ++reads;
  if (const Faults::Plan* fault = faults.ShouldFail("Read", file))
    return Status::Fail(fault->Words(L"The process cannot access the file."), fault->Code(32));
  return files_.ReadFile(file, bytes);
}

Status MemoryProfileFiles::Replace(const std::wstring& file, const std::string& bytes) {
  // Logged before anything can fail, so refused replacements are listed too. Replacing without the
  // lock is counted, not refused.
  replaced.push_back(file);
  if (!locked) ++replacedUnlocked;
  if (swept_.insert(FoldedFolderOf(file)).second) files_.SweepBeside(file, true);
  if (const Faults::Plan* fault = faults.ShouldFail("Replace", file))
    return Status::Fail(fault->Words(L"There is not enough space on the disk."), fault->Code(112));
  // A fault planned for GetAttributes on the file system shows up here as a missing file. Unlike
  // ReplaceContents, this needs the file to exist already.
  std::optional<std::uint32_t> attributes = files_.GetAttributes(file);
  if (!attributes) return Status::Fail(L"The system cannot find the file specified.", 2);
  if (*attributes & (attr::ReadOnly | attr::Directory))
    return Status::Fail(L"Access is denied.", 5);
  files_.AddFile(file, bytes, *attributes);
  return Status::Ok();
}

Status MemoryProfileFiles::LockWithin(std::uint32_t waitMs) {
  if (const Faults::Plan* fault = faults.ShouldFail("Lock"))
    return Status::Fail(fault->Words(L"The wait operation timed out."), fault->Code(258));
  if (heldElsewhere) {
    // No time really passes: the wait is only added up, so two tries of 500 ms make waitedMs grow
    // by 1000 at once.
    waitedMs += waitMs;
    return Status::Fail(L"The wait operation timed out.", kLockTimedOut);
  }
  // The lock does not nest; a second attempt fails until Unlock.
  if (locked) return Status::Fail(L"The lock is already held.", 288);
  locked = true;
  return Status::Ok();
}

void MemoryProfileFiles::Unlock() { locked = false; }

std::wstring MemoryProfileFiles::Key(const std::wstring& file, const std::wstring& section,
                                     const std::wstring& key, std::size_t bufferChars) {
  // Reads from the file system directly, so a test's look at a value does not raise `reads`. An
  // unreadable file gives an empty string.
  std::string bytes;
  if (!files_.ReadFile(file, bytes)) return std::wstring();
  return ShortcutText(bytes, ansi_).Get(section, key, bufferChars);
}

// ---- URL cache ----

void MemoryUrlCache::Add(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess,
                         std::uint64_t expire, const std::wstring& localFile) {
  UrlCacheEntry e;
  e.SourceUrl = url;
  e.EntryType = type;
  e.LastAccessTime = lastAccess;
  e.ExpireTime = expire;
  e.LocalFileName = localFile;
  Add(e);
}

std::vector<std::wstring> MemoryUrlCache::Remaining() const {
  std::vector<std::wstring> out;
  for (const auto& s : entries_)
    if (!s.Gone) out.push_back(s.Entry.SourceUrl);
  return out;
}

// Leaves the cursor one past the entry it returns. Deleted entries are marked and skipped rather
// than erased, so positions hold while a caller deletes as it goes: with a, b and c, after a is
// returned and b deleted, the next one is c.
bool MemoryUrlCache::NextFrom(std::size_t from, UrlCacheEntry& entry) {
  for (cursor_ = from; cursor_ < entries_.size(); ++cursor_) {
    if (entries_[cursor_].Gone) continue;
    entry = entries_[cursor_].Entry;
    ++cursor_;
    return true;
  }
  return false;
}

bool MemoryUrlCache::FindFirst(UrlCacheEntry& entry) {
  open_ = true;
  if (faults.ShouldFail("FindFirst")) return false;
  return NextFrom(0, entry);
}

bool MemoryUrlCache::FindNext(UrlCacheEntry& entry) {
  // Without an earlier FindFirst this fails before the fault is asked, so such a call does not
  // count towards a planned one.
  if (!open_ || faults.ShouldFail("FindNext")) return false;
  return NextFrom(cursor_, entry);
}

bool MemoryUrlCache::Delete(const std::wstring& url) {
  // Recorded before the outcome is known, so failed deletions are in the list as well.
  if (recordDeletes) deletes.push_back(url);
  if (faults.ShouldFail("Delete", url)) return false;
  // Only the first live entry with exactly this URL goes; a duplicate needs a second call.
  for (auto& s : entries_)
    if (!s.Gone && s.Entry.SourceUrl == url) {
      s.Gone = true;
      return true;
    }
  return false;
}

bool MemoryUrlCache::GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) {
  if (faults.ShouldFail("GetEntryInfo", url)) return false;
  for (const auto& s : entries_)
    if (!s.Gone && s.Entry.SourceUrl == url) {
      entry = s.Entry;
      return true;
    }
  return false;
}

// ---- shell ----

Status MemoryShell::StartProgram(const std::wstring& path) {
  if (const Faults::Plan* fault = faults.ShouldFail("StartProgram", path))
    return Status::Fail(L"Cannot start " + path + L": " +
                            fault->Words(L"The system cannot find the file specified."),
                        fault->Code(2));
  // Only successful starts are recorded.
  started.push_back(path);
  return Status::Ok();
}

namespace {

// The program's own string table, read from its source: the ids' names from the header, the
// texts of each language from the .rc file, so that the tests see exactly what the programs show.
struct StringTables {
  std::map<int, std::wstring> English, Japanese;
};

std::wstring FromUtf8(const std::string& bytes) {
  std::wstring out;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte tells how many bytes follow: E3 81 82 has two, and 3, 1 and 2 shifted together
    // by six bits give 0x3042. A sequence cut off by the end of the text uses the bytes there are.
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    std::uint32_t code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (int k = 1; k <= extra && i + k < bytes.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    // Wide strings here hold UTF-16, so larger codes become two units: 0x1F600 gives D83D DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<wchar_t>(code);
    }
  }
  return out;
}

// A resource string literal from its opening quote: "" is a quote, \n a line end.
std::wstring RcLiteral(const std::string& line, std::size_t open) {
  std::string bytes;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        bytes += '"';
        ++i;
        continue;
      }
      break;
    }
    // A backslash before anything but n or t gives that character itself, so a doubled one gives a
    // single backslash.
    if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      bytes += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      continue;
    }
    bytes += line[i];
  }
  // Decoded only once the literal is whole, since a character of several bytes is collected byte
  // by byte.
  return FromUtf8(bytes);
}

const StringTables& Tables() {
  // Built on the first call and kept for the rest of the run. The header is read first because the
  // resource lines are matched by its names.
  static const StringTables tables = [] {
    StringTables t;
    std::map<std::string, int> ids;
    std::ifstream header(WISKET_SOURCE_DIR "/platform/text_ids.h");
    for (std::string line; std::getline(header, line);) {
      std::istringstream words(line);
      std::string define, name;
      int id = 0;
      // Lines without a name and a number after #define, such as include guards, fail to parse and
      // are skipped.
      if (words >> define >> name >> id && define == "#define") ids[name] = id;
    }
    std::ifstream rc(WISKET_SOURCE_DIR "/apps/common/strings.rc");
    // Null until the first LANGUAGE line, so texts before it are ignored. Any language but
    // Japanese goes to the English table.
    std::map<int, std::wstring>* table = nullptr;
    for (std::string line; std::getline(rc, line);) {
      if (line.rfind("LANGUAGE ", 0) == 0)
        table = line.find("LANG_JAPANESE") != std::string::npos ? &t.Japanese : &t.English;
      std::istringstream words(line);
      std::string name;
      const std::size_t open = line.find('"');
      // The id must be the first word, set off by a blank, with its text on the same line.
      // Checking count first keeps ids[name] from adding unknown names.
      if (table && words >> name && ids.count(name) && open != std::string::npos)
        (*table)[ids[name]] = RcLiteral(line, open);
    }
    return t;
  }();
  return tables;
}

}  // namespace

// The language is looked at on each call, so a test can switch it midway. An id missing from that
// language gives an empty text, not the other language's.
std::wstring MemoryShell::LoadText(int id) {
  const std::map<int, std::wstring>& table = japanese ? Tables().Japanese : Tables().English;
  auto it = table.find(id);
  return it == table.end() ? L"" : it->second;
}

// ---- run view ----

void RecordingView::RepaintNow() {
  // Logged before the callback, so whatever the callback logs stands after "repaint".
  log.emplace_back(L"repaint");
  if (onPaint) onPaint();
}

// Logs left, top, right, bottom and the brush's number: 1, 2, 30, 40 with brush 15 gives
// "fill:1,2,30,40/15".
void RecordingView::FillRect(const Rect& r, SystemBrush brush) {
  if (recordDrawing)
    log.push_back(L"fill:" + std::to_wstring(r.Left) + L"," + std::to_wstring(r.Top) + L"," +
                  std::to_wstring(r.Right) + L"," + std::to_wstring(r.Bottom) + L"/" +
                  std::to_wstring(static_cast<std::int32_t>(brush)));
}

// Same form as FillRect, with the edge and the sides as two numbers after the slash.
void RecordingView::DrawEdge(const Rect& r, EdgeStyle edge, EdgeSides sides) {
  if (recordDrawing)
    log.push_back(L"edge:" + std::to_wstring(r.Left) + L"," + std::to_wstring(r.Top) + L"," +
                  std::to_wstring(r.Right) + L"," + std::to_wstring(r.Bottom) + L"/" +
                  std::to_wstring(static_cast<unsigned>(edge)) + L"," +
                  std::to_wstring(static_cast<unsigned>(sides)));
}

}  // namespace wisket::testing

// The shortcut index over an arbitrary index file. The first byte picks the bounds, whether the
// file's checksum is made right (so the entries behind it are reached), and how the shortcuts
// are asked for; the rest is the file. A strict reader written here from the file's layout says
// which entries the file holds, and a model of the listed reads says what each read must give:
// a read is answered from the index only for a trusted entry whose path, size and times match
// exactly, and then with that entry's bytes. A save after the reads must give a file this reader
// takes, holding only entries the model holds, which a new index loads and answers from again.
// Any disagreement or crash is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "doubles/memory_platform.h"
#include "support/shortcut_index.h"

using namespace wisket;

namespace {

const std::wstring kFav = L"C:\\Fav\\";
const std::wstring kIndexFile = L"C:\\Local\\Wisket\\Shortcuts.idx";
constexpr std::uint64_t kListedAt = 0x01D0000000000000ULL;
constexpr std::size_t kMostProbed = 64;

[[noreturn]] void Finding(const char* what) {
  fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

struct Kept {
  std::uint64_t LastWrite = 0, Created = 0;
  std::string Bytes;
  friend bool operator==(const Kept& a, const Kept& b) {
    return a.LastWrite == b.LastWrite && a.Created == b.Created && a.Bytes == b.Bytes;
  }
};
using Kepts = std::map<std::wstring, Kept>;

std::uint64_t Fnv(const std::string& s, std::size_t size) {
  std::uint64_t h = 14695981039346656037ULL;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 8; ++k)
      word |= std::uint64_t{static_cast<unsigned char>(s[i + k])} << (8 * k);
    h = (h ^ word) * 1099511628211ULL;
  }
  for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ULL;
  return h;
}

// The file's layout, read strictly: magic "WiskIdx\x1a", version 1, the folder, the count, the
// entries (path, last write, creation, bytes) and the checksum; little-endian numbers, texts as
// a count of UTF-16 units and the units. Empty when the file is anything but such a file for
// kFav within the bounds, with every path told once.
class Strict {
 public:
  explicit Strict(const std::string& file) : f_(file) {}

  std::optional<Kepts> Entries(const ShortcutIndexLimits& limits) {
    if (f_.size() < 8 + 4 + 4 + 4 + 8 || f_.size() > limits.FileBytes) return std::nullopt;
    at_ = f_.size() - 8;
    end_ = f_.size();
    if (Number(8) != Fnv(f_, f_.size() - 8)) return std::nullopt;
    end_ = f_.size() - 8;
    if (f_.compare(0, 8, std::string("WiskIdx\x1a", 8)) != 0) return std::nullopt;
    at_ = 8;
    if (Number(4) != 1 || Text() != kFav) return std::nullopt;
    const std::uint64_t count = Number(4);
    if (!ok_ || count > limits.Entries) return std::nullopt;
    Kepts kept;
    for (std::uint64_t i = 0; i < count && ok_; ++i) {
      std::wstring path = Text();
      Kept entry;
      entry.LastWrite = Number(8);
      entry.Created = Number(8);
      const std::uint64_t size = Number(4);
      if (!ok_ || size > limits.EntryBytes || size > end_ - at_) return std::nullopt;
      entry.Bytes = f_.substr(at_, static_cast<std::size_t>(size));
      at_ += static_cast<std::size_t>(size);
      if (!kept.emplace(std::move(path), std::move(entry)).second) return std::nullopt;
    }
    if (!ok_ || at_ != end_) return std::nullopt;
    return kept;
  }

 private:
  std::uint64_t Number(std::size_t bytes) {
    if (!ok_ || end_ - at_ < bytes) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < bytes; ++k)
      v |= std::uint64_t{static_cast<unsigned char>(f_[at_ + k])} << (8 * k);
    at_ += bytes;
    return v;
  }
  std::wstring Text() {
    const std::uint64_t units = Number(4);
    std::wstring text;
    if (!ok_ || units > 32767 || (end_ - at_) / 2 < units) {
      ok_ = false;
      return text;
    }
    for (std::uint64_t i = 0; i < units; ++i)
      text += static_cast<wchar_t>(static_cast<std::uint32_t>(Number(2)));
    return text;
  }

  const std::string& f_;
  std::size_t at_ = 0, end_ = 0;
  bool ok_ = true;
};

bool Trusted(const ShortcutIndexLimits& limits, const ListedFile& listed) {
  return listed.LastWrite != 0 && listed.Created != 0 &&
         listed.LastWrite <= kListedAt - limits.TrustMargin;
}

// One listed read of kFav + path, checked against the model of what the index holds: a match
// is answered with the kept bytes and reads no file; anything else reads the file (here missing
// unless it is new.url) and drops what was kept under the path.
void Probe(ShortcutIndex& index, testing::MemoryPlatform& sys, const ShortcutIndexLimits& limits,
           Kepts& model, const std::wstring& path, const ListedFile& listed) {
  const int reads = sys.profiles.reads;
  const std::size_t answered = index.Answered();
  std::string bytes;
  const Status got = index.ReadListed(kFav + path, listed, bytes);
  const auto kept = model.find(path);
  if (kept != model.end() && !path.empty() && kept->second.Bytes.size() == listed.Size &&
      kept->second.LastWrite == listed.LastWrite && kept->second.Created == listed.Created &&
      Trusted(limits, listed)) {
    if (!got || bytes != kept->second.Bytes) Finding("a matching entry answered other bytes");
    if (sys.profiles.reads != reads || index.Answered() != answered + 1)
      Finding("a matching entry was not answered from the index");
    return;
  }
  if (sys.profiles.reads != reads + 1 || index.Answered() != answered)
    Finding("a read that matches no entry was answered from the index");
  // An empty path is the folder itself, no shortcut: the index leaves it to the files.
  if (kept != model.end() && !path.empty()) model.erase(kept);
  if (got && bytes.size() == listed.Size && bytes.size() <= limits.EntryBytes &&
      Trusted(limits, listed) && !path.empty())
    model[path] = Kept{listed.LastWrite, listed.Created, bytes};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((flags & 1) && file.size() >= 8) {
    const std::uint64_t sum = Fnv(file, file.size() - 8);
    for (std::size_t k = 0; k < 8; ++k)
      file[file.size() - 8 + k] = static_cast<char>((sum >> (8 * k)) & 0xFF);
  }
  ShortcutIndexLimits limits;
  if (flags & 2) {
    limits.Entries = 4;
    limits.FileBytes = 4096;
    limits.EntryBytes = 512;
  }

  testing::MemoryPlatform sys;
  sys.files.AddFile(kIndexFile, file);
  const std::optional<Kepts> held = Strict(file).Entries(limits);
  ShortcutIndex index(sys.profiles, sys.files, kIndexFile, limits);
  index.Begin(kFav, kListedAt);
  if (index.Entries() != (held ? held->size() : 0)) Finding("the index loaded other entries");

  // Each entry asked for once with its key or one part of it changed, then every entry with its
  // own key, then a new shortcut.
  Kepts model = held ? *held : Kepts{};
  std::size_t i = 0;
  for (const auto& [path, kept] : held ? *held : Kepts{}) {
    if (i == kMostProbed) break;
    ListedFile listed{kept.Bytes.size(), kept.LastWrite, kept.Created};
    std::wstring asked = path;
    switch (((flags >> 2) + i++) % 6) {
      case 1:
        ++listed.Size;
        break;
      case 2:
        ++listed.LastWrite;
        break;
      case 3:
        ++listed.Created;
        break;
      case 4:
        asked += L'x';
        break;
      case 5:
        if (!asked.empty() && asked[0] >= L'a' && asked[0] <= L'z') asked[0] -= L'a' - L'A';
        break;
      default:
        break;
    }
    Probe(index, sys, limits, model, asked, listed);
  }
  i = 0;
  for (const auto& [path, kept] : held ? *held : Kepts{}) {
    if (i++ == kMostProbed) break;
    Probe(index, sys, limits, model, path, {kept.Bytes.size(), kept.LastWrite, kept.Created});
  }
  const std::string shortcut = "[InternetShortcut]\r\nURL=http://n.example/\r\n";
  sys.files.AddFile(kFav + L"new.url", shortcut);
  const std::uint64_t hourBefore = kListedAt - 36000000000ULL;
  Probe(index, sys, limits, model, L"new.url", {shortcut.size(), hourBefore, hourBefore});

  // Saved, the file is one the strict reader takes, of entries the model holds, and a new index
  // answers each of them.
  if (!index.Save()) return 0;
  const std::string saved = sys.files.Content(kIndexFile);
  const std::optional<Kepts> again = Strict(saved).Entries(limits);
  if (!again) Finding("the saved index is not a sound file");
  for (const auto& [path, kept] : *again) {
    const auto it = model.find(path);
    if (it == model.end() || !(it->second == kept)) Finding("the saved index holds another entry");
  }
  ShortcutIndex reloaded(sys.profiles, sys.files, kIndexFile, limits);
  reloaded.Begin(kFav, kListedAt);
  if (reloaded.Entries() != again->size()) Finding("the saved index did not load whole");
  Kepts after = *again;
  for (const auto& [path, kept] : *again)
    Probe(reloaded, sys, limits, after, path, {kept.Bytes.size(), kept.LastWrite, kept.Created});
  return 0;
}

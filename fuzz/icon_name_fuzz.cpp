// The icon copy's flat name comes from a web address, which the site controls. Two properties,
// checked on arbitrary addresses biased towards the characters that give a path its meaning:
//  1. IsPlainFileName accepts exactly the names that a separate, literal reading of the rule
//     accepts, and every accepted name is one component that stays inside its folder (no
//     separator, no drive or stream colon, no "." or "..", no device, nothing Windows would
//     trim into another name).
//  2. Through LocalizeIcon over the in-memory platform, an accepted name is copied to exactly
//     icon folder + name and the shortcut points there; a refused one copies nothing and leaves
//     the shortcut byte for byte. Nothing else anywhere in the file system changes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/icon.h"

using namespace wisket;

namespace {

// Characters that mean something to a path, a device or the profile format, and a few plain
// ones to build device stems and the scheme from.
const wchar_t kAlphabet[] =
    L"/\\:.. *?\"<>|\t\r\n\x01\x1F\x7F$[]=;'~%#&+,"
    L"conprauxlmtCONPRAUXLMT0123456789\u00B9\u00B2\u00B3htp_a"
    L"\u00E9\u3042\uFF0F\uFF3C\u2215\u00A0\uFEFF";

std::wstring MakeAddress(FuzzedDataProvider& fdp) {
  std::wstring s;
  if (fdp.ConsumeBool()) s = L"http://";
  const std::size_t n = fdp.ConsumeIntegralInRange<std::size_t>(0, 300);
  for (std::size_t i = 0; i < n && fdp.remaining_bytes() > 0; ++i) {
    const std::uint8_t b = fdp.ConsumeIntegral<std::uint8_t>();
    if (b < 224) {
      s.push_back(kAlphabet[b % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)]);
    } else if (b < 240) {
      s += L"http://";
    } else {
      s.push_back(static_cast<wchar_t>(fdp.ConsumeIntegralInRange<std::uint32_t>(1, 0xFFFD)));
    }
  }
  return s;
}

std::wstring Upper(std::wstring s) {
  for (auto& c : s)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 0x20);
  return s;
}

// The rule, read literally: one name of 1 to 255 characters, no reserved character, no control
// character, not ending in a dot or a blank (Windows drops those, so "." and ".." and "a." name
// something else), and whose part before the first dot, trailing blanks dropped, is no device.
bool Plain(const std::wstring& name) {
  if (name.empty() || name.size() > 255) return false;
  for (wchar_t c : name) {
    if (c < 0x20) return false;
    for (wchar_t r : std::wstring(L"\\/:*?\"<>|"))
      if (c == r) return false;
  }
  if (name.back() == L'.' || name.back() == L' ') return false;
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  stem = Upper(stem);
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"})
    if (stem == device) return false;
  for (const wchar_t* port : {L"COM", L"LPT"})
    for (wchar_t d : std::wstring(L"0123456789\u00B9\u00B2\u00B3"))
      if (stem == std::wstring(port) + d) return false;
  return true;
}

// What an accepted name must never be, whatever the rule's wording: more than one component,
// a step up, a drive or stream, or a device.
void CheckStaysInFolder(const std::wstring& name) {
  bool bad = name.find_first_of(L"\\/:") != std::wstring::npos || name == L"." || name == L".." ||
             name.empty();
  if (bad) {
    std::fprintf(stderr, "accepted a name that leaves its folder (%zu chars)\n", name.size());
    std::abort();
  }
}

std::wstring Flat(std::wstring address) {
  if (address.find(L"http://") != std::wstring::npos) address.erase(0, 7);
  for (auto& c : address)
    if (c == L'/') c = L'_';
  return address;
}

using Snapshot = std::map<std::wstring, std::tuple<bool, std::uint32_t, std::string>>;

// Every file and folder below the root, by lower-case path: folder or not, attributes, bytes.
void Walk(testing::MemoryFileSystem& fs, const std::wstring& folder, Snapshot& out) {
  std::vector<FolderEntry> entries;
  if (!fs.ListFolder(folder + L"\\", entries)) return;
  for (const auto& e : entries) {
    if (e.Name == L"." || e.Name == L"..") continue;
    const std::wstring path = folder + L"\\" + e.Name;
    std::wstring key = path;
    for (auto& c : key)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 0x20);
    const bool isFolder = (e.Attributes & attr::Directory) != 0;
    out[key] = {isFolder, e.Attributes, isFolder ? std::string() : fs.Content(path)};
    if (isFolder) Walk(fs, path, out);
  }
}

Snapshot Take(testing::MemoryFileSystem& fs) {
  Snapshot s;
  Walk(fs, L"C:", s);
  return s;
}

[[noreturn]] void Fail(const char* what, const std::wstring& address) {
  std::fprintf(stderr, "%s; address of %zu characters:", what, address.size());
  for (wchar_t c : address) std::fprintf(stderr, " %04x", static_cast<unsigned>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int iconFolder = fdp.ConsumeIntegralInRange<int>(0, 2);  // missing, hidden, visible
  const bool occupied = fdp.ConsumeBool();  // a file of the flat name is already there
  const std::wstring address = MakeAddress(fdp);

  const std::wstring flat = Flat(address);
  {
    std::wstring ours = address;
    UrlToFileName(ours);
    if (ours != flat) Fail("UrlToFileName differs from the literal flattening", address);
  }
  const bool accepted = IsPlainFileName(flat);
  if (accepted != Plain(flat))
    Fail(accepted ? "accepted against the rule" : "refused against the rule", address);
  if (accepted) CheckStaysInFolder(flat);

  testing::MemoryPlatform p;
  const std::wstring fav = L"C:\\users\\me\\Favorites\\";
  const std::wstring icons = fav + L"Icon";
  const std::wstring shortcut = fav + L"Site.url";
  const std::wstring cached = L"C:\\cache\\X1\\favicon[1].ico";
  p.files.AddFolder(L"C:\\users\\me\\Start Menu");
  p.files.AddFile(L"C:\\windows\\win.ini", "[fonts]\r\n");
  p.files.AddFile(cached, "ICON");
  const std::string shortcutBytes =
      "[InternetShortcut]\r\nURL=http://site.example/\r\nIconFile=x\r\n";
  p.files.AddFile(shortcut, shortcutBytes);
  if (iconFolder > 0)
    p.files.AddFolder(icons, attr::Directory | (iconFolder == 1 ? attr::Hidden : 0));
  if (occupied && accepted) {
    if (iconFolder == 0) p.files.AddFolder(icons, attr::Directory | attr::Hidden);
    p.files.AddFile(icons + L"\\" + flat, "OLD");
  }
  p.cache.Add(address, kNormalCacheEntry, 0, 0, cached);

  Snapshot before = Take(p.files);
  ShortcutWrites writes;
  const bool localised = LocalizeIcon(p.sys, writes, shortcut, address, fav);
  Snapshot after = Take(p.files);

  // What may change: the icon folder appears (hidden) when it was missing; on success the copy
  // and the shortcut.
  auto lower = [](std::wstring s) {
    for (auto& c : s)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 0x20);
    return s;
  };
  Snapshot expected = before;
  const std::wstring iconsKey = lower(icons);
  if (!expected.count(iconsKey)) expected[iconsKey] = {true, attr::Directory | attr::Hidden, ""};
  if (localised != accepted)
    Fail(localised ? "localised a refused name" : "refused a plain name", address);
  if (accepted) {
    expected[lower(icons + L"\\" + flat)] = {false, attr::Archive, "ICON"};
    const std::wstring pointed = p.profiles.Key(shortcut, L"InternetShortcut", L"IconFile", 1024);
    if (pointed != icons + L"\\" + flat) Fail("the shortcut does not point at the copy", address);
    if (p.profiles.Key(shortcut, L"InternetShortcut", L"IconIndex") != L"0")
      Fail("IconIndex is not 0", address);
    if (p.profiles.Key(shortcut, L"InternetShortcut", L"URL") != L"http://site.example/")
      Fail("the shortcut lost its address", address);
    expected[lower(shortcut)] = after[lower(shortcut)];
  }
  if (after != expected) {
    for (const auto& [k, v] : after)
      if (!expected.count(k) || expected[k] != v)
        std::fprintf(stderr, "changed: %zu chars\n", k.size());
    for (const auto& [k, v] : expected)
      if (!after.count(k)) std::fprintf(stderr, "missing: %zu chars\n", k.size());
    Fail("the file system changed beyond the copy and the shortcut", address);
  }
  return 0;
}

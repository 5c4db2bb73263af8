// The shortcut editor over arbitrary file bytes (any encoding mark or none, stray bytes of a
// double-byte code page, NULs, every kind of line end). After an edit that succeeds, the reader
// answers with the written values, every other key it answered before is unchanged, and a second
// edit with the same values changes nothing; an edit that fails leaves the bytes as they were.
// Any disagreement or crash is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "support/shortcut_text.h"

using namespace wisket;

namespace {

struct Probe {
  const wchar_t* section;
  const wchar_t* key;
};
const Probe kProbes[] = {{L"InternetShortcut", L"URL"},
                         {L"InternetShortcut", L"IconFile"},
                         {L"InternetShortcut", L"IconIndex"},
                         {L"Wisket", L"Ex"},
                         {L"Wisket", L"Other"},
                         {L"", L"Ex"},
                         {L"Notes", L"Ex"}};

[[noreturn]] void Finding(const char* what) {
  fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

std::vector<std::wstring> Answers(const std::string& bytes, CodePage& codes) {
  const ShortcutText text(bytes, codes);
  std::vector<std::wstring> answers;
  for (const Probe& p : kProbes) answers.push_back(text.Get(p.section, p.key, 255));
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the edit, the rest is the file.
  const bool icons = data[0] & 1;
  const std::string before(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing::MemoryCodePage codes;
  const std::wstring section = icons ? L"InternetShortcut" : L"Wisket";
  const std::vector<KeyValue> keys =
      icons ? std::vector<KeyValue>{{L"IconFile", L"C:\\Fav\\Icon\\a_f.ico"}, {L"IconIndex", L"0"}}
            : std::vector<KeyValue>{{L"Ex", (data[0] & 2) ? L"Off" : L"On"}};

  std::string after = before;
  if (!SetKeys(after, codes, section, keys)) {
    if (after != before) Finding("a failed edit changed the bytes");
    return 0;
  }
  const std::vector<std::wstring> was = Answers(before, codes), now = Answers(after, codes);
  const ShortcutText text(after, codes);
  for (const KeyValue& kv : keys)
    if (text.Get(section, kv.first, 255) != kv.second)
      Finding("the written value does not read back");
  for (std::size_t i = 0; i < was.size(); ++i) {
    const bool written = kProbes[i].section == section &&
                         (std::wstring(kProbes[i].key) == keys[0].first ||
                          (keys.size() > 1 && std::wstring(kProbes[i].key) == keys[1].first));
    if (!written && was[i] != now[i]) Finding("another key's answer changed");
  }
  std::string again = after;
  if (!SetKeys(again, codes, section, keys) || again != after)
    Finding("a second edit changed bytes");
  return 0;
}

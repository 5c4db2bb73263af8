#include "support/shortcut.h"

#include <cstdint>

namespace wisket {

namespace {

// The reader's buffer, as both programs have always sized it: values come back cut to 254.
constexpr std::size_t kValueBufferChars = 255;
// The wide address is read whole (UTF-7 takes up to three characters for one) and cut like
// URL= only once decoded.
constexpr std::size_t kWideValueBufferChars = 8192;

int Base64Value(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return -1;
}

Status NotWritten(const std::wstring& file, const Status& why) {
  return Status::Fail(L"Cannot write " + file + L": " + why.message(), why.code())
      .WithSystemText(why.systemText());
}

ShortcutKeys ParseShortcut(const std::string& bytes, CodePage& codes) {
  ShortcutKeys keys;
  const ShortcutText text(bytes, codes);
  keys.Url = ReadProfileString(text, kShortcutSection, kUrlKey);
  keys.WideUrl = DecodeUtf7(text.Get(kWideShortcutSection, kUrlKey, kWideValueBufferChars))
                     .substr(0, kValueBufferChars - 1);
  keys.IconFile = ReadProfileString(text, kShortcutSection, kIconFileKey);
  keys.IconIndex = ReadProfileString(text, kShortcutSection, kIconIndexKey);
  keys.Mark = ReadProfileString(text, kMarkSection, kMarkKey);
  return keys;
}

}  // namespace

std::wstring ReadProfileString(const ShortcutText& text, std::wstring_view section,
                               std::wstring_view key) {
  return text.Get(section, key, kValueBufferChars);
}

ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file) {
  std::string bytes;
  if (!files.Read(file, bytes)) return {};
  return ParseShortcut(bytes, codes);
}

ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                          const ListedFile& listed) {
  std::string bytes;
  if (!files.ReadListed(file, listed, bytes)) return {};
  return ParseShortcut(bytes, codes);
}

std::wstring DecodeUtf7(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'+') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == L'-') {
      out += L'+';
      ++i;
      continue;
    }
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t j = i + 1;
    for (int v; j < text.size() && (v = Base64Value(text[j])) >= 0; ++j) {
      bits = (bits << 6) | static_cast<std::uint32_t>(v);
      count += 6;
      if (count >= 16) {
        count -= 16;
        out += static_cast<wchar_t>((bits >> count) & 0xFFFF);
      }
    }
    if (j < text.size() && text[j] == L'-') ++j;
    i = j - 1;
  }
  return out;
}

Status ShortcutWrites::TakeLock(ProfileFiles& files) {
  for (;;) {
    const std::uint32_t slice = LockGivenUp() ? 0 : kSliceMs;
    Status taken = files.LockWithin(slice);
    if (taken || taken.code() != ProfileFiles::kLockTimedOut || slice == 0) return taken;
    waitedMs_ += slice;
    if (answer_) answer_();
  }
}

Status ShortcutWrites::Failed(const std::wstring& file, ShortcutWriteStep step, const Status& why) {
  Status failed = NotWritten(file, why);
  unwritten_.push_back({file, step, failed});
  return failed;
}

Status ShortcutWrites::Write(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                             const std::wstring& section, const std::vector<KeyValue>& keys) {
  if (Status locked = TakeLock(files); !locked)
    return Failed(file, ShortcutWriteStep::Lock, locked);
  Status written = WriteLocked(files, codes, file, section, keys);
  files.Unlock();
  return written;
}

Status ShortcutWrites::WriteLocked(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                                   const std::wstring& section, const std::vector<KeyValue>& keys) {
  std::string bytes;
  if (Status read = files.Read(file, bytes); !read)
    return Failed(file, ShortcutWriteStep::Read, read);
  std::string edited = bytes;
  if (Status edit = SetKeys(edited, codes, section, keys); !edit)
    return Failed(file, ShortcutWriteStep::Edit, edit);
  if (edited == bytes) return Status::Ok();
  if (Status replaced = files.Replace(file, edited); !replaced)
    return Failed(file, ShortcutWriteStep::Replace, replaced);
  return Status::Ok();
}

Status WriteShortcutKeys(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                         const std::wstring& section, const std::vector<KeyValue>& keys) {
  ShortcutWrites once;
  return once.Write(files, codes, file, section, keys);
}

}  // namespace wisket

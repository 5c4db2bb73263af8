#include "support/shortcut.h"

namespace wisket {

namespace {

// The reader's buffer, as both programs have always sized it: values come back cut to 254.
constexpr std::size_t kValueBufferChars = 255;

// Holds the shared lock for one file's read-modify-replace.
class ShortcutLock {
 public:
  explicit ShortcutLock(ProfileFiles& files) : files_(files), status_(files.Lock()) {}
  ~ShortcutLock() {
    if (status_) files_.Unlock();
  }
  ShortcutLock(const ShortcutLock&) = delete;
  ShortcutLock& operator=(const ShortcutLock&) = delete;
  const Status& status() const { return status_; }

 private:
  ProfileFiles& files_;
  Status status_;
};

Status NotWritten(const std::wstring& file, const Status& why) {
  return Status::Fail(L"Cannot write " + file + L": " + why.message(), why.code());
}

}  // namespace

std::wstring ReadProfileString(const ShortcutText& text, const std::wstring& section,
                               const std::wstring& key) {
  return text.Get(section, key, kValueBufferChars);
}

ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file) {
  ShortcutKeys keys;
  std::string bytes;
  if (!files.Read(file, bytes)) return keys;
  const ShortcutText text(bytes, codes);
  keys.Url = ReadProfileString(text, kShortcutSection, L"URL");
  keys.IconFile = ReadProfileString(text, kShortcutSection, L"IconFile");
  keys.Mark = ReadProfileString(text, kMarkSection, kMarkKey);
  return keys;
}

// Only the length decides, in bytes of the ANSI text, so a two-letter mark in a double-byte
// code page already counts as excluding.
bool MarkExcludes(CodePage& ansi, const std::wstring& markValue) {
  return ansi.ToAnsi(markValue).size() >= 3;
}

Status WriteShortcutKeys(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                         const std::wstring& section, const std::vector<KeyValue>& keys) {
  ShortcutLock lock(files);
  if (!lock.status()) return NotWritten(file, lock.status());
  std::string bytes;
  if (Status read = files.Read(file, bytes); !read) return NotWritten(file, read);
  std::string edited = bytes;
  if (Status edit = SetKeys(edited, codes, section, keys); !edit) return NotWritten(file, edit);
  if (edited == bytes) return Status::Ok();
  if (Status replaced = files.Replace(file, edited); !replaced) return NotWritten(file, replaced);
  return Status::Ok();
}

}  // namespace wisket

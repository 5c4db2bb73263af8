#pragma once
// Internet shortcut files: the reader and the writer both programs share (the sections, keys and
// mark values they use are in support/favorites). A shortcut is read once and parsed once for
// all the keys a program needs; it is written by editing its bytes (support/shortcut_text) and
// replacing the file in one step, under the lock the two programs share.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/profile_files.h"
#include "platform/unwritten_shortcut.h"
#include "support/favorites.h"
#include "support/shortcut_text.h"

namespace wisket {

// A key's value as both programs have always read it: at most 254 characters, empty for a
// missing section or key.
std::wstring ReadProfileString(const ShortcutText& text, std::wstring_view section,
                               std::wstring_view key);

// The keys the programs use, from one read of the file; all empty when it cannot be read.
struct ShortcutKeys {
  std::wstring Url;        // [InternetShortcut] URL
  std::wstring WideUrl;    // [InternetShortcut.W] URL decoded, at most 254 characters; or empty
  std::wstring IconFile;   // [InternetShortcut] IconFile
  std::wstring IconIndex;  // [InternetShortcut] IconIndex: which icon of IconFile
  std::wstring Mark;       // [Wisket] Ex

  // The favourite's address: the wide one where the file has it, else URL=.
  const std::wstring& Address() const { return WideUrl.empty() ? Url : WideUrl; }
};
ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file);
// The same for a shortcut as its folder's listing described it.
ShortcutKeys ReadShortcut(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                          const ListedFile& listed);

// UTF-7 (RFC 2152) to text: "+" opens a run of modified base64 holding UTF-16 units, which ends
// at the first other character ("-" is then dropped); "+-" is a "+". Bits left over at a run's
// end are dropped, as the decoders do.
std::wstring DecodeUtf7(const std::wstring& text);

// One round of shortcut writes: one OK of the settings program, one cleaning run. The round
// bounds the wait for the shared lock: the other program holds it for one file at a time, a few
// milliseconds, so once the round has waited kLockWaitMs in all the lock counts as held for good
// and every later file only tries it. The wait is made in slices, with WhileWaiting called
// between them, so that a window answers meanwhile. Every file the round could not write is
// kept, in order, with the step that failed.
class ShortcutWrites {
 public:
  static constexpr std::uint32_t kSliceMs = 20;

  void WhileWaiting(std::function<void()> answer) { answer_ = std::move(answer); }

  // Sets keys of one section of a shortcut, all in one replacement of the file, holding the
  // shared lock from the read to the replacement. Nothing is written when the bytes would not
  // change. A file that is missing, unreadable, read-only or not text the editor can keep is
  // left as it was, and the failure names the file.
  Status Write(ProfileFiles& files, CodePage& codes, const std::wstring& file,
               const std::wstring& section, const std::vector<KeyValue>& keys);

  const std::vector<UnwrittenShortcut>& Unwritten() const { return unwritten_; }
  // The lock's wait has been spent: it is held elsewhere for good.
  bool LockGivenUp() const { return waitedMs_ >= ProfileFiles::kLockWaitMs; }

 private:
  Status TakeLock(ProfileFiles& files);
  Status WriteLocked(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                     const std::wstring& section, const std::vector<KeyValue>& keys);
  Status Failed(const std::wstring& file, ShortcutWriteStep step, const Status& why);

  std::function<void()> answer_;
  std::uint32_t waitedMs_ = 0;
  std::vector<UnwrittenShortcut> unwritten_;
};

// One file as a round of its own.
Status WriteShortcutKeys(ProfileFiles& files, CodePage& codes, const std::wstring& file,
                         const std::wstring& section, const std::vector<KeyValue>& keys);

}  // namespace wisket

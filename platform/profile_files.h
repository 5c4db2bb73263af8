#pragma once
// Shortcut files (INI format) as whole files: the core parses and edits their text itself
// (support/shortcut_text) and asks the platform only to read a file, to replace it in one step,
// and for the lock that the two programs share around each file's read-modify-replace.
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/status.h"

namespace wisket {

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  // The whole file. Fails for a missing file, a folder or a file that cannot be read; a file
  // being replaced by the other program reads as its old or its new bytes, never as a mix.
  virtual Status Read(const std::wstring& file, std::string& bytes) = 0;
  // The same for a file as a folder listing described it, so that the platform can read it in
  // one step without asking for its size; a file that has changed since is still read whole.
  virtual Status ReadListed(const std::wstring& file, const ListedFile& listed,
                            std::string& bytes) {
    (void)listed;
    return Read(file, bytes);
  }
  // Replaces an existing file in one step with `bytes`: written beside it, flushed, then put in
  // its place keeping its attributes, security and streams, so that whatever happens the file
  // holds either its old bytes or the new ones. Never creates a file; refuses a read-only one.
  // Called with the lock held. The first replacement in a folder of each round of writes (see
  // BeginWrites) first removes the copies that stopped writers left in that folder.
  virtual Status Replace(const std::wstring& file, const std::string& bytes) = 0;
  // Starts a round of writes, such as one OK of the settings program: the folders swept for
  // left copies so far are forgotten, so the next replacement in each sweeps it again. Without
  // it, a folder is swept once for the life of the service (once per cleaning run).
  virtual void BeginWrites() = 0;
  // The lock both programs take around one file's read-modify-replace, held for that one file.
  // Waits at most waitMs for it (0: only tries); fails with kLockTimedOut as its code when it
  // is still held, with another code when it cannot be had at all. Nothing is written then.
  virtual Status LockWithin(std::uint32_t waitMs) = 0;
  // One wait of a few seconds.
  Status Lock() { return LockWithin(kLockWaitMs); }
  virtual void Unlock() = 0;

  static constexpr std::uint32_t kLockWaitMs = 10000;
  static constexpr std::uint32_t kLockTimedOut = 258;  // the platform's "wait timed out"
};

}  // namespace wisket

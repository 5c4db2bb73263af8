#pragma once
// The scratch over one temporary file in the user's temp folder, mapped chunk by chunk. The
// file is made FILE_ATTRIBUTE_TEMPORARY, so the system keeps its pages in its cache and writes
// them out only when memory runs short, and FILE_FLAG_DELETE_ON_CLOSE, so it goes with its one
// handle: when the scratch is destroyed or, however the program ends, with the process.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch.h"
#include "platform/win32/handle.h"

namespace wisket::win32 {

class Win32Scratch final : public Scratch {
 public:
  Win32Scratch() = default;
  Win32Scratch(const Win32Scratch&) = delete;
  Win32Scratch& operator=(const Win32Scratch&) = delete;
  ~Win32Scratch() override;

  // Each chunk grows the file by its size rounded up to the allocation granularity and is a
  // view of its own of that part (so a 32-bit process maps no more than it asked for). Null
  // when the file cannot be made or grown, or no view mapped.
  void* NewChunk(std::size_t bytes) override;

  // The file's path once the first chunk has made it; empty before.
  const std::wstring& Path() const { return path_; }

 private:
  bool Open();

  FileHandle file_;
  std::wstring path_;
  std::uint64_t size_ = 0;
  std::vector<void*> views_;
};

}  // namespace wisket::win32

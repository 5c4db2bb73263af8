#pragma once
// A scratch in a temporary file mapped into memory, as the Windows program keeps its record's
// bulk: the file is unlinked as soon as it is made (so nothing stays behind, however the
// benchmark ends), grown by each chunk and mapped chunk by chunk. Its pages are the system's
// file cache, not the program's heap.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/scratch.h"

namespace wisket::bench {

class FileScratch final : public Scratch {
 public:
  FileScratch() = default;
  FileScratch(const FileScratch&) = delete;
  FileScratch& operator=(const FileScratch&) = delete;
  ~FileScratch() override {
    for (const auto& [at, bytes] : views_) munmap(at, bytes);
    if (fd_ >= 0) close(fd_);
  }

  void* NewChunk(std::size_t bytes) override {
    if (fd_ < 0) {
      const char* dir = std::getenv("TMPDIR");
      std::string path = std::string(dir && *dir ? dir : "/tmp") + "/wisket-scratch-XXXXXX";
      fd_ = mkstemp(path.data());
      if (fd_ < 0) return nullptr;
      unlink(path.c_str());
    }
    const long page = sysconf(_SC_PAGESIZE);
    bytes = (bytes + page - 1) / page * page;
    if (ftruncate(fd_, static_cast<off_t>(size_ + bytes)) != 0) return nullptr;
    void* at =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(size_));
    if (at == MAP_FAILED) return nullptr;
    size_ += bytes;
    views_.emplace_back(at, bytes);
    return at;
  }

  std::size_t FileBytes() const { return size_; }

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::vector<std::pair<void*, std::size_t>> views_;
};

}  // namespace wisket::bench

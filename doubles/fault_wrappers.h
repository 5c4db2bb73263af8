#pragma once
// Fault-injecting wrappers around any implementation of a port: the in-memory doubles natively,
// the Win32 adapters under Wine. Each passes every call to the service it wraps unless its
// Faults say that this call fails; then it gives the failure the port's contract describes
// (false, nothing, an empty text or a Status naming the error) without calling the service.
// Header-only, so that the Wine tests can wrap the real adapters too.
#include <string>
#include <vector>

#include "doubles/faults.h"
#include "platform/platform.h"
#include "platform/replacement_copy.h"

namespace wisket::testing {

// A failure as the adapters word it: "<what failed>: <the system's words>", with the words apart.
inline Status InjectedFailure(const std::wstring& context, const Faults::Plan& fault,
                              std::uint32_t usualCode, const std::wstring& usualWords) {
  const std::wstring words = fault.Words(usualWords);
  return Status::Fail(context.empty() ? words : context + L": " + words, fault.Code(usualCode))
      .WithSystemText(words);
}

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override {
    if (faults.ShouldFail("ListFolder", folder)) {
      entries.clear();
      return false;
    }
    return inner_.ListFolder(folder, entries);
  }
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override {
    if (faults.ShouldFail("GetAttributes", path)) return std::nullopt;
    return inner_.GetAttributes(path);
  }
  bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override {
    return !faults.ShouldFail("SetAttributes", path) && inner_.SetAttributes(path, attributes);
  }
  bool CreateFolder(const std::wstring& path) override {
    return !faults.ShouldFail("CreateFolder", path) && inner_.CreateFolder(path);
  }
  bool CopyOver(const std::wstring& from, const std::wstring& to) override {
    const Faults::Plan* fault = faults.ShouldFail("CopyOver", to);
    if (!fault) return inner_.CopyOver(from, to);
    if (fault->InterruptedWriter()) {
      std::string bytes;
      if (inner_.ReadFile(from, bytes)) LeaveCopy(to, bytes, *fault->InterruptedWriter());
    }
    return false;
  }
  Status ReadFile(const std::wstring& path, std::string& bytes) override {
    if (const Faults::Plan* fault = faults.ShouldFail("ReadFile", path))
      return InjectedFailure(L"Cannot read " + path, *fault, 5, L"Access is denied.");
    return inner_.ReadFile(path, bytes);
  }
  Status ReplaceContents(const std::wstring& path, const std::string& bytes) override {
    const Faults::Plan* fault = faults.ShouldFail("ReplaceContents", path);
    if (!fault) return inner_.ReplaceContents(path, bytes);
    if (fault->InterruptedWriter()) LeaveCopy(path, bytes, *fault->InterruptedWriter());
    return InjectedFailure(L"Cannot replace " + path, *fault, 112,
                           L"There is not enough space on the disk.");
  }
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) override {
    if (faults.ShouldFail("IdentifyFolder", path)) return std::nullopt;
    return inner_.IdentifyFolder(path);
  }

  Faults faults{kFileSystemOperations};

 private:
  // What the interrupted replacement leaves: its copy, whole, under the stopped writer's name
  // (made through the service itself, which writes it as a file of its own).
  void LeaveCopy(const std::wstring& file, const std::string& bytes, std::uint32_t writer) {
    inner_.ReplaceContents(ReplacementCopyName(file, writer, 0), bytes);
  }
  FileSystem& inner_;
};

class FaultyProfileFiles final : public ProfileFiles {
 public:
  explicit FaultyProfileFiles(ProfileFiles& inner) : inner_(inner) {}

  Status Read(const std::wstring& file, std::string& bytes) override {
    if (const Faults::Plan* fault = faults.ShouldFail("Read", file))
      return InjectedFailure(L"Cannot open " + file, *fault, 32,
                             L"The process cannot access the file.");
    return inner_.Read(file, bytes);
  }
  // A read all the same, failed by the faults of "Read".
  Status ReadListed(const std::wstring& file, const ListedFile& listed,
                    std::string& bytes) override {
    if (const Faults::Plan* fault = faults.ShouldFail("Read", file))
      return InjectedFailure(L"Cannot open " + file, *fault, 32,
                             L"The process cannot access the file.");
    return inner_.ReadListed(file, listed, bytes);
  }
  Status Replace(const std::wstring& file, const std::string& bytes) override {
    if (const Faults::Plan* fault = faults.ShouldFail("Replace", file))
      return InjectedFailure(L"Cannot replace " + file, *fault, 112,
                             L"There is not enough space on the disk.");
    return inner_.Replace(file, bytes);
  }
  void BeginWrites() override { inner_.BeginWrites(); }
  Status LockWithin(std::uint32_t waitMs) override {
    if (const Faults::Plan* fault = faults.ShouldFail("Lock"))
      return InjectedFailure(L"", *fault, kLockTimedOut, L"The wait operation timed out.");
    return inner_.LockWithin(waitMs);
  }
  void Unlock() override { inner_.Unlock(); }

  Faults faults{kProfileFilesOperations};

 private:
  ProfileFiles& inner_;
};

class FaultyUrlCache final : public UrlCache {
 public:
  explicit FaultyUrlCache(UrlCache& inner) : inner_(inner) {}

  bool FindFirst(UrlCacheEntry& entry) override {
    return !faults.ShouldFail("FindFirst") && inner_.FindFirst(entry);
  }
  bool FindNext(UrlCacheEntry& entry) override {
    return !faults.ShouldFail("FindNext") && inner_.FindNext(entry);
  }
  void FindClose() override { inner_.FindClose(); }
  bool Delete(const std::wstring& url) override {
    return !faults.ShouldFail("Delete", url) && inner_.Delete(url);
  }
  bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) override {
    return !faults.ShouldFail("GetEntryInfo", url) && inner_.GetEntryInfo(url, entry);
  }

  Faults faults{kUrlCacheOperations};

 private:
  UrlCache& inner_;
};

class FaultyClock final : public Clock {
 public:
  explicit FaultyClock(Clock& inner) : inner_(inner) {}

  SystemTime LocalTime() override { return inner_.LocalTime(); }
  std::optional<std::uint64_t> SystemTimeToFileTime(const SystemTime& time) override {
    if (faults.ShouldFail("SystemTimeToFileTime")) return std::nullopt;
    return inner_.SystemTimeToFileTime(time);
  }
  std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) override {
    if (faults.ShouldFail("LocalFileTimeToFileTime")) return std::nullopt;
    return inner_.LocalFileTimeToFileTime(localTime);
  }
  std::optional<std::uint64_t> LocalTimeToUtc(const SystemTime& localTime) override {
    if (faults.ShouldFail("LocalTimeToUtc")) return std::nullopt;
    return inner_.LocalTimeToUtc(localTime);
  }
  std::uint64_t Microseconds() override { return inner_.Microseconds(); }

  Faults faults{kClockOperations};

 private:
  Clock& inner_;
};

class FaultyShell final : public Shell {
 public:
  explicit FaultyShell(Shell& inner) : inner_(inner) {}

  std::wstring SpecialFolder(int csidl) override {
    return faults.ShouldFail("SpecialFolder") ? std::wstring() : inner_.SpecialFolder(csidl);
  }
  std::wstring LoginName() override {
    return faults.ShouldFail("LoginName") ? std::wstring() : inner_.LoginName();
  }
  std::wstring ProgramFolder() override { return inner_.ProgramFolder(); }
  bool AnotherInstanceRunning(const std::wstring& programName) override {
    return inner_.AnotherInstanceRunning(programName);
  }
  Status StartProgram(const std::wstring& path) override {
    if (const Faults::Plan* fault = faults.ShouldFail("StartProgram", path))
      return InjectedFailure(L"Cannot start " + path, *fault, 2,
                             L"The system cannot find the file specified.");
    return inner_.StartProgram(path);
  }
  std::wstring LoadText(int id) override { return inner_.LoadText(id); }
  void ReportError(const std::wstring& title, const std::wstring& text) override {
    inner_.ReportError(title, text);
  }

  Faults faults{kShellOperations};

 private:
  Shell& inner_;
};

// Every service of a Platform behind its wrapper (the collation and the code page, which cannot
// fail, as they are), with the Platform bundle the core takes.
struct FaultyPlatform {
  explicit FaultyPlatform(Platform& inner)
      : cache(inner.Cache),
        profiles(inner.Profiles),
        files(inner.Files),
        clock(inner.Time),
        shell(inner.Sh),
        sys{cache, profiles, files, clock, inner.Collate, inner.Ansi, shell} {}
  FaultyPlatform(const FaultyPlatform&) = delete;
  FaultyPlatform& operator=(const FaultyPlatform&) = delete;
  ~FaultyPlatform() = default;

  FaultyUrlCache cache;
  FaultyProfileFiles profiles;
  FaultyFileSystem files;
  FaultyClock clock;
  FaultyShell shell;
  Platform sys;
};

// A folder the user may read but not write, as an access list that denies writing makes it:
// every change below it is refused with "Access is denied".
inline void DenyWritesBelow(FaultyFileSystem& files, const std::wstring& folder) {
  for (const char* op : {"SetAttributes", "CreateFolder", "CopyOver", "ReplaceContents"})
    files.faults.FailFrom(op).Below(folder).As(5, L"Access is denied.");
}

}  // namespace wisket::testing

#pragma once
// What the contract suites run against: the platform services under test, and a way to lay out
// files behind their back. One implementation wraps the in-memory doubles, another the real
// adapters under Wine; every suite takes a SubjectMaker as its parameter.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "doubles/fault_wrappers.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "platform/file_system.h"
#include "platform/profile_files.h"
#include "platform/shell.h"
#include "platform/url_cache.h"

namespace wisket::contract {

class Subject {
 public:
  virtual ~Subject() = default;

  virtual FileSystem& Files() = 0;
  virtual ProfileFiles& Profiles() = 0;
  virtual Clock& Time() = 0;
  virtual Collation& Collate() = 0;
  virtual CodePage& Ansi() = 0;
  // Empty at the start.
  virtual UrlCache& Cache() = 0;
  virtual Shell& Sh() = 0;

  // A folder of this test's own, empty at the start, ending in "\".
  virtual std::wstring Root() = 0;
  // Lay out files without the service under test. Parents must exist. Tests call these only
  // through a Subject, and no subject declares defaults of its own, so these are the defaults.
  // NOLINTNEXTLINE(google-default-arguments)
  virtual void MakeFile(const std::wstring& path, const std::string& bytes,
                        std::uint32_t attributes = attr::Archive) = 0;
  // NOLINTNEXTLINE(google-default-arguments)
  virtual void MakeFolder(const std::wstring& path, std::uint32_t attributes = 0) = 0;
  // A link at path that leads into the folder target; false when this world has none.
  virtual bool MakeLink(const std::wstring& path, const std::wstring& target) = 0;
  // The file's bytes, or nullopt when there is no such file.
  virtual std::optional<std::string> Content(const std::wstring& path) = 0;
  // Puts an entry into the cache without the service under test, replacing one of the same
  // URL. Times as FILETIME ticks; expire a multiple of two seconds.
  virtual void MakeCacheEntry(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess,
                              std::uint64_t expire) = 0;
  // The full path of a program that StartProgram can start and that ends by itself.
  virtual std::wstring ExistingProgram() = 0;
  // The full path of a program that StartProgram cannot start.
  virtual std::wstring ProgramThatCannotStart() = 0;

  // Process ids of writers of replacement copies: one that has ended (its copies were left
  // by a writer stopped half way) and one that is still at work.
  virtual std::uint32_t StoppedWriter() = 0;
  virtual std::uint32_t RunningWriter() = 0;

  // False where a read-only file can be written all the same (root under Wine).
  virtual bool RefusesReadOnlyWrites() = 0;
  // Some text outside ASCII that the ANSI code page holds, or empty when it holds none.
  virtual std::wstring AnsiNonAscii() = 0;
};

// A subject over a bundle of the services, under the member names both bundles give them (the
// doubles' MemoryPlatform, the adapters' Win32Platform).
template <typename Bundle>
class BundleSubject : public Subject {
 public:
  FileSystem& Files() override { return sys_.files; }
  ProfileFiles& Profiles() override { return sys_.profiles; }
  Clock& Time() override { return sys_.clock; }
  Collation& Collate() override { return sys_.collation; }
  CodePage& Ansi() override { return sys_.ansi; }
  UrlCache& Cache() override { return sys_.cache; }
  Shell& Sh() override { return sys_.shell; }

 protected:
  Bundle sys_;
};

// Another subject's services behind the fault wrappers, with no fault planned: the wrappers
// must keep every promise of what they wrap.
class WrappedSubject final : public Subject {
 public:
  explicit WrappedSubject(std::unique_ptr<Subject> inner)
      : inner_(std::move(inner)),
        files_(inner_->Files()),
        profiles_(inner_->Profiles()),
        clock_(inner_->Time()),
        cache_(inner_->Cache()),
        shell_(inner_->Sh()) {}

  FileSystem& Files() override { return files_; }
  ProfileFiles& Profiles() override { return profiles_; }
  Clock& Time() override { return clock_; }
  Collation& Collate() override { return inner_->Collate(); }
  CodePage& Ansi() override { return inner_->Ansi(); }
  UrlCache& Cache() override { return cache_; }
  Shell& Sh() override { return shell_; }

  std::wstring Root() override { return inner_->Root(); }
  void MakeFile(const std::wstring& path, const std::string& bytes,
                std::uint32_t attributes) override {
    inner_->MakeFile(path, bytes, attributes);
  }
  void MakeFolder(const std::wstring& path, std::uint32_t attributes) override {
    inner_->MakeFolder(path, attributes);
  }
  bool MakeLink(const std::wstring& path, const std::wstring& target) override {
    return inner_->MakeLink(path, target);
  }
  std::optional<std::string> Content(const std::wstring& path) override {
    return inner_->Content(path);
  }
  void MakeCacheEntry(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess,
                      std::uint64_t expire) override {
    inner_->MakeCacheEntry(url, type, lastAccess, expire);
  }
  std::wstring ExistingProgram() override { return inner_->ExistingProgram(); }
  std::wstring ProgramThatCannotStart() override { return inner_->ProgramThatCannotStart(); }
  std::uint32_t StoppedWriter() override { return inner_->StoppedWriter(); }
  std::uint32_t RunningWriter() override { return inner_->RunningWriter(); }
  bool RefusesReadOnlyWrites() override { return inner_->RefusesReadOnlyWrites(); }
  std::wstring AnsiNonAscii() override { return inner_->AnsiNonAscii(); }

 private:
  std::unique_ptr<Subject> inner_;
  testing::FaultyFileSystem files_;
  testing::FaultyProfileFiles profiles_;
  testing::FaultyClock clock_;
  testing::FaultyUrlCache cache_;
  testing::FaultyShell shell_;
};

struct SubjectMaker {
  std::string name;
  std::function<std::unique_ptr<Subject>()> make;
};

inline void PrintTo(const SubjectMaker& maker, std::ostream* os) { *os << maker.name; }

inline std::string SubjectName(const ::testing::TestParamInfo<SubjectMaker>& info) {
  return info.param.name;
}

// A fresh subject per test.
class ContractTest : public ::testing::TestWithParam<SubjectMaker> {
 protected:
  void SetUp() override { subject_ = GetParam().make(); }
  void TearDown() override { subject_.reset(); }
  Subject& S() { return *subject_; }

  // Names of a folder's entries other than "." and "..", in delivery order.
  std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    std::vector<std::wstring> names;
    if (!S().Files().ListFolder(folder, entries)) return names;
    for (const auto& e : entries)
      if (e.Name != L"." && e.Name != L"..") names.push_back(e.Name);
    return names;
  }

 private:
  std::unique_ptr<Subject> subject_;
};

}  // namespace wisket::contract

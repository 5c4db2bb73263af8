// The platform contracts, run against the in-memory doubles.
#include "doubles/memory_platform.h"
#include "tests/contract/contracts.h"

namespace {

using wisket::contract::BundleSubject;
using wisket::contract::SubjectMaker;

class MemorySubject final : public BundleSubject<wisket::testing::MemoryPlatform> {
 public:
  // The folder is added without the trailing backslash that Root() returns, so a test can append a
  // bare name to Root().
  MemorySubject() { sys_.files.AddFolder(L"C:\\contract"); }

  std::wstring Root() override { return L"C:\\contract\\"; }
  void MakeFile(const std::wstring& path, const std::string& bytes,
                std::uint32_t attributes) override {
    sys_.files.AddFile(path, bytes, attributes);
  }
  void MakeFolder(const std::wstring& path, std::uint32_t attributes) override {
    sys_.files.AddFolder(path, attributes | wisket::attr::Directory);
  }
  bool MakeLink(const std::wstring& path, const std::wstring& target) override {
    sys_.files.AddLink(path, target);
    return true;
  }
  std::optional<std::string> Content(const std::wstring& path) override {
    auto a = sys_.files.GetAttributes(path);
    if (!a || (*a & wisket::attr::Directory)) return std::nullopt;
    return sys_.files.Content(path);
  }
  void MakeCacheEntry(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess,
                      std::uint64_t expire) override {
    sys_.cache.recordDeletes = false;
    sys_.cache.Delete(url);
    sys_.cache.Add(url, type, lastAccess, expire);
  }
  std::wstring ExistingProgram() override { return L"C:\\Program Files\\Wisket\\Wiskrun.exe"; }
  std::wstring ProgramThatCannotStart() override {
    sys_.shell.faults.FailOnce("StartProgram");
    return L"C:\\contract\\missing\\Wiskrun.exe";
  }
  std::uint32_t StoppedWriter() override { return 4000; }
  std::uint32_t RunningWriter() override {
    sys_.files.runningWriters.insert(4004);
    return 4004;
  }
  bool RefusesReadOnlyWrites() override { return true; }
  std::wstring AnsiNonAscii() override { return L"\u65e5\u672c\uFF77\uFF6C"; }
};

const SubjectMaker kMemory{"Memory", [] { return std::make_unique<MemorySubject>(); }};
const SubjectMaker kWrappedMemory{
    "WrappedMemory", [] {
      return std::make_unique<wisket::contract::WrappedSubject>(std::make_unique<MemorySubject>());
    }};

}  // namespace

namespace wisket::contract {
WISKET_CONTRACTS(Doubles, kMemory);
WISKET_CONTRACTS(WrappedDoubles, kWrappedMemory);
}  // namespace wisket::contract

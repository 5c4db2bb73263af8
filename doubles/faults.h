#pragma once
// Fault injection: a named operation of a port can be told to fail on its Nth call from now
// (1 = the next one), once or from then on, optionally only for calls on paths below a folder,
// with the error it is to give. The names are the port's own operations, given when the Faults
// is made: a name the port does not have is refused at once (std::invalid_argument), so a
// misspelt fault fails its test instead of never firing.
#include <cstdint>
#include <cwctype>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wisket::testing {

class Faults {
 public:
  // What one planned fault does; the setters return the plan, so they chain.
  class Plan {
   public:
    // Only calls whose path (the target, for a copy) lies below the folder fail; the others
    // neither fail nor count towards the Nth call.
    Plan& Below(std::wstring folder) {
      if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
      below_ = std::move(folder);
      return *this;
    }
    // The platform's error for the failure, in place of the operation's usual one.
    Plan& As(std::uint32_t code, std::wstring words) {
      code_ = code;
      words_ = std::move(words);
      return *this;
    }
    // A replacement stopped between writing its copy beside the file and renaming it over
    // the file, as when its program is killed there: the copy stays, named as `writer`'s.
    Plan& Interrupted(std::uint32_t writer) {
      if (op_ != "ReplaceContents" && op_ != "CopyOver")
        throw std::invalid_argument(op_ + " writes no copy that could be left behind");
      interruptedWriter_ = writer;
      return *this;
    }

    std::uint32_t Code(std::uint32_t usual) const { return code_.value_or(usual); }
    std::wstring Words(const std::wstring& usual) const { return words_.value_or(usual); }
    std::optional<std::uint32_t> InterruptedWriter() const { return interruptedWriter_; }

   private:
    friend class Faults;
    bool Covers(const std::wstring& path) const {
      if (path.size() < below_.size()) return false;
      for (std::size_t i = 0; i < below_.size(); ++i)
        if (std::towlower(path[i]) != std::towlower(below_[i])) return false;
      return true;
    }
    std::string op_;
    int countdown_ = 1;
    bool sticky_ = false;
    std::wstring below_;
    std::optional<std::uint32_t> code_;
    std::optional<std::wstring> words_;
    std::optional<std::uint32_t> interruptedWriter_;
  };

  template <std::size_t N>
  explicit Faults(const char* const (&operations)[N]) : operations_(operations, operations + N) {}

  Plan& FailOnce(const std::string& op, int nth = 1) { return Make(op, nth, false); }
  Plan& FailFrom(const std::string& op, int nth = 1) { return Make(op, nth, true); }
  void Clear() { plans_.clear(); }

  // Called by a double or a wrapper at the start of each operation, with the path the call
  // is about (empty where there is none): the plan to fail this call by, or null.
  const Plan* ShouldFail(const std::string& op, const std::wstring& path = std::wstring()) {
    Check(op);
    ++calls_[op];
    auto it = plans_.find(op);
    if (it == plans_.end() || !it->second.Covers(path)) return nullptr;
    Plan& p = it->second;
    if (p.countdown_ > 1) {
      --p.countdown_;
      return nullptr;
    }
    if (!p.sticky_) {
      fired_ = p;
      plans_.erase(it);
      return &fired_;
    }
    return &p;
  }
  int Calls(const std::string& op) const {
    Check(op);
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
  }

 private:
  Plan& Make(const std::string& op, int nth, bool sticky) {
    Check(op);
    Plan& p = plans_[op] = Plan();
    p.op_ = op;
    p.countdown_ = nth;
    p.sticky_ = sticky;
    return p;
  }
  void Check(const std::string& op) const {
    for (const std::string& known : operations_)
      if (known == op) return;
    std::string all;
    for (const std::string& known : operations_) all += (all.empty() ? "" : ", ") + known;
    throw std::invalid_argument("no operation named \"" + op +
                                "\" can fail here; these can: " + all);
  }
  std::vector<std::string> operations_;
  std::map<std::string, Plan> plans_;
  std::map<std::string, int> calls_;
  Plan fired_;  // a once-only plan that has just fired
};

// The operations of each port that can fail, by the names the Faults of its doubles and
// wrappers take.
inline constexpr const char* kFileSystemOperations[] = {
    "ListFolder", "GetAttributes", "SetAttributes",   "CreateFolder",
    "CopyOver",   "ReadFile",      "ReplaceContents", "IdentifyFolder"};
inline constexpr const char* kProfileFilesOperations[] = {"Read", "Replace", "Lock"};
inline constexpr const char* kUrlCacheOperations[] = {"FindFirst", "FindNext", "Delete",
                                                      "GetEntryInfo"};
inline constexpr const char* kClockOperations[] = {"SystemTimeToFileTime",
                                                   "LocalFileTimeToFileTime", "LocalTimeToUtc"};
inline constexpr const char* kShellOperations[] = {"SpecialFolder", "LoginName", "StartProgram"};

}  // namespace wisket::testing

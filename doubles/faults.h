#pragma once
// Fault injection for the doubles: a named operation can be told to fail on its Nth call from
// now (1 = the next one), once or from then on.
#include <map>
#include <string>

namespace wisket::testing {

class Faults {
 public:
  void FailOnce(const std::string& op, int nth = 1) { plans_[op] = Plan{nth, false}; }
  void FailFrom(const std::string& op, int nth = 1) { plans_[op] = Plan{nth, true}; }
  void Clear() { plans_.clear(); }
  // Called by a double at the start of each operation; true means: fail this call.
  bool ShouldFail(const std::string& op) {
    ++calls_[op];
    auto it = plans_.find(op);
    if (it == plans_.end()) return false;
    Plan& p = it->second;
    if (p.countdown > 1) {
      --p.countdown;
      return false;
    }
    if (!p.sticky) plans_.erase(it);
    return true;
  }
  int Calls(const std::string& op) const {
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
  }

 private:
  struct Plan {
    int countdown;
    bool sticky;
  };
  std::map<std::string, Plan> plans_;
  std::map<std::string, int> calls_;
};

}  // namespace wisket::testing

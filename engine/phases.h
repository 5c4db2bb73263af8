#pragma once
// The phase operations the run calls, behind one interface so the run's sequence can be
// observed on its own. CleaningPhases forwards to the phase implementations.
#include <cstdint>

#include "engine/run_state.h"

namespace wisket {

class Phases {
 public:
  virtual ~Phases() = default;
  virtual void CollectFavorites() = 0;
  virtual void SurveyCache() = 0;
  virtual void WidenRootLinks(std::uint32_t entryType) = 0;
  virtual void DeleteListed(WorkingList& DelList, std::int32_t lExtra) = 0;
  virtual void DeleteOther(UrlCollection& DelCollection) = 0;
  virtual void DeleteCookies() = 0;
};

class CleaningPhases final : public Phases {
 public:
  explicit CleaningPhases(RunContext& run) : run_(run) {}
  void CollectFavorites() override;
  void SurveyCache() override;
  void WidenRootLinks(std::uint32_t entryType) override;
  void DeleteListed(WorkingList& DelList, std::int32_t lExtra) override;
  void DeleteOther(UrlCollection& DelCollection) override;
  void DeleteCookies() override;

 private:
  RunContext& run_;
};

}  // namespace wisket

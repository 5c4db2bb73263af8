/*
 * Each method passes the same RunContext, held by reference, to the free function of its own name,
 * so the context must outlive this object.
 */
#include "engine/phases.h"

#include "engine/cache_survey.h"
#include "engine/deletion.h"
#include "engine/favorite_links.h"
#include "engine/widening.h"

namespace wisket {

// Without the wisket:: qualifier, name lookup would stop at the member, which takes no context,
// and the call would not compile.
void CleaningPhases::CollectFavorites() { wisket::CollectFavorites(run_); }
void CleaningPhases::SurveyCache() { wisket::SurveyCache(run_); }
void CleaningPhases::WidenRootLinks(std::uint32_t entryType) {
  wisket::WidenRootLinks(run_, entryType);
}
void CleaningPhases::DeleteListed(WorkingList& DelList, std::int32_t lExtra) {
  wisket::DeleteListed(run_, DelList, lExtra);
}
void CleaningPhases::DeleteOther(UrlCollection& DelCollection) {
  wisket::DeleteOther(run_, DelCollection);
}
void CleaningPhases::DeleteCookies() { wisket::DeleteCookies(run_); }

}  // namespace wisket

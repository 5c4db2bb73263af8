#include "engine/favorite_links.h"

namespace wisket {

void CollectFavorites(RunContext&) {}

RootClass ClassifyRootLink(const std::wstring&, const std::wstring&) { return NoRootLink; }

}  // namespace wisket

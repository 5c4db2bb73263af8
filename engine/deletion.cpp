#include "engine/deletion.h"

namespace wisket {

void DeleteListed(RunContext&, WorkingList&, std::int32_t) {}
void DeleteCookies(RunContext&) {}
void DeleteOther(RunContext&, UrlCollection&) {}

}  // namespace wisket

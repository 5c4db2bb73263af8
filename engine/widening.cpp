#include "engine/widening.h"

namespace wisket {

void WidenRootLinks(RunContext&, std::uint32_t) {}
bool IsExceptionServer(const std::wstring&, const std::wstring&) { return false; }

}  // namespace wisket

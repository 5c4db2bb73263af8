/*
 * Returns false for every shortcut, touching neither platform nor files.
 */
#include "support/icon.h"

namespace wisket {

bool LocalizeIcon(Platform&, const std::wstring&, const std::wstring&, const std::wstring&) {
  return false;
}

}  // namespace wisket

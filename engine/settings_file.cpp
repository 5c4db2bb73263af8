/*
 * Appends a backslash to the shell's program folder, so that a file name can follow it directly.
 */
#include "engine/settings_file.h"

namespace wisket {

std::wstring AppFolder(Shell& shell) { return shell.ProgramFolder() + L"\\"; }
Status ReadSettings(FileSystem&, CodePage&, const std::wstring&, DayWidth, Settings&) {
  return Status::Ok();
}
Status WriteSettings(FileSystem&, CodePage&, const std::wstring&, const Settings&) {
  return Status::Ok();
}

}  // namespace wisket

#pragma once
// What the programs rely on from the shell's services, for the double and the real adapter
// alike. (The single-instance claim and the error report are the real adapter's own tests: the
// double's are switches of the test.)
#include <string>

#include "tests/contract/subject.h"

namespace wisket::contract {

class ShellContract : public ContractTest {};

// A path the programs can append to: a drive or a share, and no "\" at its end.
inline bool IsAbsoluteFolder(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  const bool share = path.compare(0, 2, L"\\\\") == 0;
  return (drive || share) && path.back() != L'\\';
}

TEST_P(ShellContract, TheFavoritesFolderIsAnAbsolutePathAndAnUnknownFolderIsEmpty) {
  const std::wstring favorites = S().Sh().SpecialFolder(kCsidlFavorites);
  EXPECT_TRUE(IsAbsoluteFolder(favorites)) << ::testing::PrintToString(favorites);
  EXPECT_EQ(S().Sh().SpecialFolder(0x7F), L"") << "no special folder has this number";
}

TEST_P(ShellContract, TheLoginNameAndTheProgramFolderAreThere) {
  EXPECT_NE(S().Sh().LoginName(), L"");
  // "C:\" at a drive root, without the "\" elsewhere: AppFolder relies on both forms.
  const std::wstring folder = S().Sh().ProgramFolder();
  EXPECT_TRUE(IsAbsoluteFolder(folder) || (folder.size() == 3 && folder.substr(1) == L":\\"))
      << ::testing::PrintToString(folder);
}

TEST_P(ShellContract, AnUnknownTextIsEmpty) { EXPECT_EQ(S().Sh().LoadText(4711), L""); }

TEST_P(ShellContract, StartProgramStartsAProgramOrSaysWhichCouldNotStart) {
  EXPECT_TRUE(S().Sh().StartProgram(S().ExistingProgram()));
  const std::wstring missing = S().ProgramThatCannotStart();
  const Status failed = S().Sh().StartProgram(missing);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find(missing), std::wstring::npos)
      << ::testing::PrintToString(failed.message());
  EXPECT_NE(failed.code(), 0u);
}

}  // namespace wisket::contract

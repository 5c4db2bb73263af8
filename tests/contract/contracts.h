#pragma once
// Every contract suite, and the one line that runs them all against a subject: the doubles'
// test and the adapters' test name their subject once, so that a new suite runs against both.
#include "tests/contract/file_system_contract.h"
#include "tests/contract/profile_files_contract.h"
#include "tests/contract/services_contract.h"
#include "tests/contract/shell_contract.h"
#include "tests/contract/url_cache_contract.h"

// Within namespace wisket::contract: WISKET_CONTRACTS(Doubles, kMemory).
#define WISKET_CONTRACTS(prefix, maker)                                                          \
  INSTANTIATE_TEST_SUITE_P(prefix, FileSystemContract, ::testing::Values(maker), SubjectName);   \
  INSTANTIATE_TEST_SUITE_P(prefix, ProfileFilesContract, ::testing::Values(maker), SubjectName); \
  INSTANTIATE_TEST_SUITE_P(prefix, ClockContract, ::testing::Values(maker), SubjectName);        \
  INSTANTIATE_TEST_SUITE_P(prefix, CollationContract, ::testing::Values(maker), SubjectName);    \
  INSTANTIATE_TEST_SUITE_P(prefix, CodePageContract, ::testing::Values(maker), SubjectName);     \
  INSTANTIATE_TEST_SUITE_P(prefix, UrlCacheContract, ::testing::Values(maker), SubjectName);     \
  INSTANTIATE_TEST_SUITE_P(prefix, ShellContract, ::testing::Values(maker), SubjectName)

#pragma once
// What the core relies on from the profile functions, for the double and the real adapter.
// The real writer may rewrite the whole file (Wine does), so writes are checked through reads
// and through the order of the non-blank lines, never through the exact bytes.
#include <sstream>

#include "tests/contract/subject.h"

namespace wisket::contract {

class ProfileFilesContract : public ContractTest {
 protected:
  static constexpr char kShortcut[] =
      "[InternetShortcut]\r\n"
      "URL=  http://www.example.com/index.html  \r\n"
      "IconFile=\"http://www.example.com/favicon.ico\"\r\n"
      "IconIndex=1\r\n"
      "[Other]\r\n"
      "Key = other value\r\n"
      "URL=http://other/\r\n";

  std::wstring Read(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                    std::size_t chars = 255) {
    return S().Profiles().GetString(file, section, key, chars);
  }

  // The file's lines without blank ones (the writer may drop or keep those).
  std::vector<std::string> Lines(const std::wstring& file) {
    std::vector<std::string> lines;
    std::istringstream in(S().Content(file).value_or(""));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
};

TEST_P(ProfileFilesContract, ReadsValuesAsTheProfileReaderReturnsThem) {
  const std::wstring file = S().Root() + L"a.url";
  S().MakeFile(file, kShortcut);
  const std::wstring longValue(300, L'x');
  S().MakeFile(S().Root() + L"long.url",
               "[InternetShortcut]\r\nURL=" + std::string(300, 'x') + "\r\n");
  struct Row {
    std::wstring file, section, key;
    std::size_t chars;
    std::wstring expected;
    const char* why;
  } rows[] = {
      {file, L"InternetShortcut", L"URL", 255, L"http://www.example.com/index.html",
       "blanks around the value removed"},
      {file, L"internetshortcut", L"url", 255, L"http://www.example.com/index.html",
       "section and key names ignore case"},
      {file, L"InternetShortcut", L"IconFile", 255, L"http://www.example.com/favicon.ico",
       "one pair of quotes removed"},
      {file, L"Other", L"Key", 255, L"other value", "blanks around the key, inner blank kept"},
      {file, L"Other", L"URL", 255, L"http://other/", "the key of the asked section"},
      {file, L"InternetShortcut", L"URL", 5, L"http", "cut to the buffer less one"},
      {S().Root() + L"long.url", L"InternetShortcut", L"URL", 255, longValue.substr(0, 254),
       "a 300-character value comes back as 254"},
      {file, L"Wisket", L"Ex", 255, L"", "section missing"},
      {file, L"InternetShortcut", L"Key", 255, L"", "key only in another section"},
      {S().Root() + L"missing.url", L"InternetShortcut", L"URL", 255, L"", "file missing"},
      {S().Root(), L"InternetShortcut", L"URL", 255, L"", "path names a folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(Read(row.file, row.section, row.key, row.chars), row.expected);
  }
}

TEST_P(ProfileFilesContract, ReadsTheAnsiCodePage) {
  const std::wstring text = S().AnsiNonAscii();
  if (text.empty()) GTEST_SKIP() << "the ANSI code page holds no text outside ASCII";
  const std::wstring file = S().Root() + L"a.url";
  S().MakeFile(file, "[Wisket]\r\nEx=" + S().Ansi().ToAnsi(text) + "\r\n");
  EXPECT_EQ(Read(file, L"Wisket", L"Ex"), text);
}

TEST_P(ProfileFilesContract, WriteReplacesOneValueAndKeepsTheRest) {
  const std::wstring file = S().Root() + L"a.url";
  S().MakeFile(file, kShortcut);
  ASSERT_TRUE(S().Profiles().WriteString(file, L"InternetShortcut", L"IconFile",
                                         L"C:\\Fav\\Icon\\www.example.com.ico"));
  ASSERT_TRUE(S().Profiles().WriteString(file, L"internetshortcut", L"ICONINDEX", L"0"));
  EXPECT_EQ(Read(file, L"InternetShortcut", L"IconFile"), L"C:\\Fav\\Icon\\www.example.com.ico");
  EXPECT_EQ(Read(file, L"InternetShortcut", L"IconIndex"), L"0");
  EXPECT_EQ(Read(file, L"InternetShortcut", L"URL"), L"http://www.example.com/index.html");
  EXPECT_EQ(Read(file, L"Other", L"Key"), L"other value");
  EXPECT_EQ(Read(file, L"Other", L"URL"), L"http://other/");
  EXPECT_EQ(Lines(file).size(), 7u) << "no line added or lost";
}

TEST_P(ProfileFilesContract, WriteAddsAKeyOrASectionAtTheEnd) {
  const std::wstring file = S().Root() + L"a.url";
  S().MakeFile(file, kShortcut);
  ASSERT_TRUE(S().Profiles().WriteString(file, L"InternetShortcut", L"New", L"1"));
  ASSERT_TRUE(S().Profiles().WriteString(file, L"Wisket", L"Ex", L"Off"));
  EXPECT_EQ(Read(file, L"InternetShortcut", L"New"), L"1");
  EXPECT_EQ(Read(file, L"Wisket", L"Ex"), L"Off");
  EXPECT_EQ(Read(file, L"InternetShortcut", L"URL"), L"http://www.example.com/index.html");
  EXPECT_EQ(Read(file, L"Other", L"URL"), L"http://other/");
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "[InternetShortcut]");
  EXPECT_EQ(lines[8], "[Wisket]");
  EXPECT_EQ(lines[9], "Ex=Off");

  const std::wstring fresh = S().Root() + L"new.url";
  ASSERT_TRUE(S().Profiles().WriteString(fresh, L"Wisket", L"Ex", L"On"));
  EXPECT_EQ(Read(fresh, L"Wisket", L"Ex"), L"On");
}

TEST_P(ProfileFilesContract, WriteFailsWhereNoFileCanBe) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Folder");
  EXPECT_FALSE(S().Profiles().WriteString(root + L"Folder", L"Wisket", L"Ex", L"Off"));
  EXPECT_FALSE(S().Profiles().WriteString(root + L"Missing\\a.url", L"Wisket", L"Ex", L"Off"));
  EXPECT_FALSE(S().Files().GetAttributes(root + L"Missing"));
  if (S().RefusesReadOnlyWrites()) {
    S().MakeFile(root + L"ro.url", kShortcut, attr::ReadOnly);
    EXPECT_FALSE(S().Profiles().WriteString(root + L"ro.url", L"Wisket", L"Ex", L"Off"));
    EXPECT_EQ(S().Content(root + L"ro.url"), kShortcut);
  }
}

}  // namespace wisket::contract

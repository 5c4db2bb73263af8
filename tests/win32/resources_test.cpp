// What the built programs carry besides code: the string table in both languages, exactly;
// the manifest; the version in English and Japanese; the icon at every size. Read from the
// executables as data, so each language is looked at directly rather than through the test's own UI
// language.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/wiskcfg/setting_layout.h"
#include "tests/win32/support/harness.h"
#include "tools/utf8.h"

namespace wisket::wintest {
namespace {

struct Module {
  explicit Module(const std::wstring& path)
      : handle(LoadLibraryExW(path.c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
  HMODULE handle;
};

// One resource's bytes in exactly that language, or empty.
std::string ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC found = FindResourceExW(module, type, name, language);
  if (!found) return "";
  HGLOBAL loaded = LoadResource(module, found);
  const char* data = static_cast<const char*>(LockResource(loaded));
  return data ? std::string(data, SizeofResource(module, found)) : "";
}

// A string table entry in exactly that language: strings live in blocks of 16, each a length
// followed by that many UTF-16 units. nullopt when the block is missing.
std::optional<std::wstring> StringInLanguage(HMODULE module, UINT id, WORD language) {
  std::string block = ResourceBytes(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
  if (block.empty()) return std::nullopt;
  const auto* p = reinterpret_cast<const wchar_t*>(block.data());
  const auto* end = p + block.size() / sizeof(wchar_t);
  for (UINT i = 0; i < id % 16 && p < end; ++i) p += 1 + *p;
  if (p >= end) return std::nullopt;
  return std::wstring(p + 1, p + 1 + *p);
}

const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

struct Text {
  UINT id;
  const wchar_t* english;
  const wchar_t* japanese;
};
const Text kTexts[] = {
    {101, L"Cancel", L"\uFF77\uFF6C\uFF9D\uFF7E\uFF99"},  // half-width katakana
    {201, L"Getting Favorite Links...", L"お気に入りのリンクを取得しています..."},
    {202, L"Getting All Caches...", L"全てのキャッシュを取得しています..."},
    {203, L"Searching Caches to Delete", L"削除するキャッシュを探しています..."},
    {204, L"Deleting Normal Caches...", L"一時ファイルを削除しています..."},
    {205, L"Searching History to Delete", L"削除する履歴を探しています..."},
    {206, L"Deleting History Caches...", L"履歴を削除しています..."},
    {207, L"Deleting Expired Cookies...", L"期限切れのクッキーを削除しています..."},
    {208, L"Completed !", L"完了しました。"},
    {301, L"Failed to get Favorites path.", L"お気に入りのパスの取得に失敗しました。"},
    // The language decision every text, the help and the tools follow.
    {431, L"Wiskrun.chm::/Wiskrun_pop_en.txt", L"Wiskrun.chm::/Wiskrun_pop.txt"},
    {432, L"en", L"ja"},
    {460, L"Favorites", L"お気に入り"},  // the favourites tree's root
};

void ExpectStringTable(const std::wstring& exe) {
  Module module(DistFile(exe));
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  for (const Text& t : kTexts) {
    SCOPED_TRACE(testing::Message() << "id " << t.id);
    EXPECT_EQ(StringInLanguage(module.handle, t.id, kEnglish), std::wstring(t.english));
    EXPECT_EQ(StringInLanguage(module.handle, t.id, kJapanese), std::wstring(t.japanese));
  }
}

TEST(Resources, TheCleanerCarriesTheStringTableInBothLanguages) {
  ExpectStringTable(L"Wiskrun.exe");
}

TEST(Resources, TheSettingsProgramCarriesTheSameStringTable) { ExpectStringTable(L"Wiskcfg.exe"); }

// The letter after a lone "&" (upper case), or 0 when the caption has no access key; "&&" is an
// ampersand.
wchar_t AccessKey(const std::wstring& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(caption[i + 1]));
    ++i;
  }
  return 0;
}

// The page a row lies on, or the window for the rows beside the pages (shown with either).
Ctl PageOf(const win32::Row& row) {
  Ctl c = row.Container;
  while (c != win32::kWindow && c != Ctl::fraStage0 && c != Ctl::fraStage1)
    c = win32::RowOf(c).Container;
  return c;
}

// With either page shown, in either language, each access key names one control, and every
// control that takes the focus is reached from the keyboard: a box or button by its own key, a
// text box by its label's (the row just before it, which the dialog keys pass the focus on
// from). Reached otherwise: OK by Enter, Cancel by Esc, the tab strip by Ctrl+Tab, and the tree,
// the only control of its page, which takes the focus when the page opens.
TEST(Resources, EveryPageHasOneControlPerAccessKeyAndAKeyForEveryControl) {
  using win32::Kind;
  using win32::kLayout;
  Module module(DistFile(L"Wiskcfg.exe"));
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  for (WORD language : {kEnglish, kJapanese}) {
    auto caption = [&](int id) {
      return id ? StringInLanguage(module.handle, static_cast<UINT>(id), language).value_or(L"")
                : std::wstring();
    };
    for (Ctl page : {Ctl::fraStage0, Ctl::fraStage1}) {
      SCOPED_TRACE(testing::Message()
                   << "language " << language << ", page " << static_cast<int>(page));
      std::map<wchar_t, int> keys;  // key -> the row that has it
      for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const win32::Row& row = kLayout[i];
        const Ctl on = PageOf(row);
        if (row.Type == Kind::Page || (on != page && on != win32::kWindow)) continue;
        SCOPED_TRACE(testing::Message() << "row " << i);
        const std::wstring text = caption(row.Text);
        const wchar_t key = row.Type == Kind::Frame ? 0 : AccessKey(text);
        if (key) {
          auto [at, fresh] = keys.emplace(key, static_cast<int>(i));
          EXPECT_TRUE(fresh) << "the key " << static_cast<char>(key) << " of row " << i
                             << " is row " << at->second << "'s too";
        }
        switch (row.Type) {
          case Kind::Check:
            EXPECT_NE(key, 0) << "a box without an access key";
            break;
          case Kind::Button:
            if (row.Name != Ctl::cmdOk && row.Name != Ctl::cmdCancel) {
              EXPECT_NE(key, 0) << "a button without an access key";
            }
            break;
          case Kind::Edit: {
            ASSERT_GT(i, 0u);
            const win32::Row& label = kLayout[i - 1];
            EXPECT_TRUE(label.Type == Kind::Label && label.Container == row.Container &&
                        AccessKey(caption(label.Text)) != 0)
                << "a text box without a label that has an access key";
            break;
          }
          default:
            break;
        }
      }
    }
  }
}

// A file of the built help file, as chmls extracts it; empty when it cannot be read.
std::string InHelpFile(const std::wstring& name) {
  const std::wstring dist = Env(L"WISKET_DIST");
  const std::wstring copy =
      dist + L"/../resources-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  const std::wstring command =
      L"chmls extract '" + dist + L"/Wiskrun.chm' '/" + name + L"' '" + copy + L"' >/dev/null";
  if (RunUnix(command) != std::optional<int>(0)) return "";
  std::string bytes = ReadBytes(FromUnixPath(copy)).value_or("");
  DeleteFileW(FromUnixPath(copy).c_str());
  return bytes;
}

std::wstring Decoded(const std::string& bytes, UINT codePage) {
  const int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// A caption as a text names its control: without its access key ("(&M)" or the "&" of "&Run")
// and without the colon that ends a label.
std::wstring CaptionName(std::wstring caption) {
  for (std::size_t at; (at = caption.find(L"(&")) != std::wstring::npos &&
                       at + 3 < caption.size() + 1 && caption[at + 3] == L')';)
    caption.erase(at, 4);
  for (std::size_t at = 0; (at = caption.find(L'&', at)) != std::wstring::npos; ++at)
    caption.erase(at, 1);
  while (!caption.empty() && (caption.back() == L':' || caption.back() == L'\uFF1A'))
    caption.pop_back();
  return caption;
}

// Each popup topic begins with the names of the controls it is about, as the window shows them
// in the topic's language ("Delete old caches / Days to keep: ..."); the tree, which has no
// caption, by its tab's. Every help id of the window has a topic, and the topic files keep the
// CR LF line ends the help viewer reads.
TEST(Resources, EveryPopupTopicNamesItsControlsByTheirCaptions) {
  using win32::kLayout;
  Module module(DistFile(L"Wiskcfg.exe"));
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  const struct {
    const wchar_t* file;
    WORD language;
    UINT codePage;
    const wchar_t* afterName;
  } kFiles[] = {{L"Wiskrun_pop_en.txt", kEnglish, 1252, L": "},
                {L"Wiskrun_pop.txt", kJapanese, 932, L"\uFF1A"}};
  for (const auto& f : kFiles) {
    SCOPED_TRACE(std::string(f.file, f.file + wcslen(f.file)));
    auto caption = [&](int id) {
      return StringInLanguage(module.handle, static_cast<UINT>(id), f.language).value_or(L"?");
    };
    std::map<int, std::set<std::wstring>> names;  // help id -> the names its topic may use
    for (const win32::Row& row : kLayout) {
      if (!row.HelpId) continue;
      if (row.Text) names[row.HelpId].insert(CaptionName(caption(row.Text)));
      if (row.Type == win32::Kind::Tree)
        names[row.HelpId].insert(
            CaptionName(caption(win32::kTabs[PageOf(row) == Ctl::fraStage1 ? 1 : 0])));
      names[row.HelpId];
    }
    const std::string bytes = InHelpFile(f.file);
    ASSERT_FALSE(bytes.empty()) << "not in the help file";
    for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at)
      EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line ends in LF alone at byte " << at;
    std::istringstream lines(bytes);
    std::set<int> topics;
    int topic = 0;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(".topic ", 0) == 0) {
        topic = std::stoi(line.substr(7));
        topics.insert(topic);
        continue;
      }
      if (line.empty() || !topic) continue;
      SCOPED_TRACE(topic);
      const std::wstring text = Decoded(line, f.codePage);
      const std::size_t end = text.find(f.afterName);
      ASSERT_NE(end, std::wstring::npos) << "the topic does not begin with a name";
      std::wstring rest = text.substr(0, end);
      for (std::size_t cut; !rest.empty();
           rest.erase(0, cut == std::wstring::npos ? cut : cut + 3)) {
        cut = rest.find(L" / ");
        const std::wstring name = rest.substr(0, cut);
        EXPECT_EQ(names[topic].count(name), 1u)
            << "\"" << tools::ToUtf8(name) << "\" is no caption of a control of this topic";
      }
      topic = 0;
    }
    for (const auto& [id, allowed] : names) EXPECT_EQ(topics.count(id), 1u) << "no topic " << id;
  }
}

// The titles of a ReadMe's sections: the lines underlined with "=" or "-".
std::vector<std::string> SectionTitles(const std::string& text) {
  std::vector<std::string> titles;
  std::istringstream in(text);
  std::string previous;
  for (std::string line; std::getline(in, line); previous = line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!previous.empty() && !line.empty() &&
        line.find_first_not_of(line[0] == '=' ? "=" : "-") == std::string::npos &&
        (line[0] == '=' || line[0] == '-'))
      titles.push_back(previous);
  }
  return titles;
}

// The help file holds each ReadMe, English and Japanese, as pages: one per section, in its
// language, with the section's title as its heading and the text as paragraphs, lists and
// tables rather than one block of preformatted text.
TEST(Resources, TheHelpFileHasAPageOfEachReadMeSectionInEachLanguage) {
  const struct {
    const char* readme;
    const char* language;
  } kReadMes[] = {{"ReadMe.txt", "en"}, {"ReadMe-ja.txt", "ja"}};
  for (const auto& r : kReadMes) {
    SCOPED_TRACE(r.readme);
    const std::string path = std::string(WISKET_DOCS) + "/" + r.readme;
    const std::vector<std::string> titles =
        SectionTitles(ReadBytes(FromUnixPath(std::wstring(path.begin(), path.end()))).value_or(""));
    ASSERT_GE(titles.size(), 6u);
    std::string all;
    for (std::size_t n = 1; n <= titles.size() + 1; ++n) {
      const std::string name = r.language + std::to_string(n) + ".htm";
      SCOPED_TRACE(name);
      const std::string page = InHelpFile(std::wstring(name.begin(), name.end()));
      if (n > titles.size()) {
        EXPECT_TRUE(page.empty()) << "a page without a section";
        continue;
      }
      ASSERT_FALSE(page.empty()) << "no page for \"" << titles[n - 1] << "\"";
      EXPECT_NE(page.find(std::string("<html lang=\"") + r.language + "\""), std::string::npos);
      EXPECT_NE(page.find("<h1>" + titles[n - 1] + "</h1>"), std::string::npos);
      EXPECT_NE(page.find("<p>"), std::string::npos);
      all += page;
    }
    for (const char* part :
         {"<ol>", "<ul>", "<table class=\"options\">", "<table class=\"names\">"})
      EXPECT_NE(all.find(part), std::string::npos) << "no " << part;
  }
}

// The ReadMes name each control of the settings window by its caption with its access key, as
// the window of their language shows them: "Delete old caches" (Alt+D; Japanese window Alt+M)
// in English, 「古いキャッシュの削除」(Alt+M) in Japanese.
TEST(Resources, TheReadMesNameTheControlsByTheirCaptionsAndAccessKeys) {
  using win32::kLayout;
  Module module(DistFile(L"Wiskcfg.exe"));
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  auto caption = [&](WORD language, const win32::Row& row) {
    return StringInLanguage(module.handle, static_cast<UINT>(row.Text), language).value_or(L"");
  };
  // The control with this caption and this access key in that language, or none.
  auto control = [&](WORD language, const std::wstring& name, wchar_t key) -> const win32::Row* {
    for (const win32::Row& row : kLayout)
      if (row.Text && CaptionName(caption(language, row)) == name &&
          AccessKey(caption(language, row)) == key)
        return &row;
    return nullptr;
  };
  const struct {
    const char* readme;
    WORD language;
    const wchar_t* pattern;
  } kReadMes[] = {
      {"ReadMe.txt", kEnglish, L"\"([^\"]+)\" \\(Alt\\+([A-Z])(; Japanese window Alt\\+([A-Z]))?"},
      {"ReadMe-ja.txt", kJapanese, L"\u300C([^\u300D]+)\u300D\\(Alt\\+([A-Z])"},
  };
  for (const auto& r : kReadMes) {
    SCOPED_TRACE(r.readme);
    const std::string path = std::string(WISKET_DOCS) + "/" + r.readme;
    std::wstring text = tools::FromUtf8(
        ReadBytes(FromUnixPath(std::wstring(path.begin(), path.end()))).value_or(""));
    // A caption and its key may lie on two lines of the text.
    text = std::regex_replace(text, std::wregex(L"\\r?\\n *"), L" ");
    int named = 0;
    const std::wregex pattern(r.pattern);
    for (std::wsregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m, ++named) {
      const std::wstring name = (*m)[1];
      SCOPED_TRACE(tools::ToUtf8(name));
      const win32::Row* row = control(r.language, name, (*m)[2].str()[0]);
      EXPECT_NE(row, nullptr) << "no control with this caption and the key "
                              << tools::ToUtf8((*m)[2]);
      if (row && m->size() > 4 && (*m)[4].matched) {
        EXPECT_EQ(AccessKey(caption(kJapanese, *row)), (*m)[4].str()[0])
            << "not the Japanese window's key";
      }
    }
    EXPECT_GE(named, 10) << "fewer controls named than the window has";
  }
}

TEST(Resources, TheCleanerHasItsManifestVersionAndIcon) {
  Module module(DistFile(L"Wiskrun.exe"));
  ASSERT_NE(module.handle, nullptr);
  const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

  std::string manifest = ResourceBytes(module.handle, RT_MANIFEST, MAKEINTRESOURCEW(1), neutral);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAwareness>PerMonitorV2, system</dpiAwareness>"), std::string::npos);

  // The version block is UTF-16 keys each followed by its value.
  std::string versionBytes =
      ResourceBytes(module.handle, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), neutral);
  std::wstring version(reinterpret_cast<const wchar_t*>(versionBytes.data()),
                       versionBytes.size() / sizeof(wchar_t));
  const size_t key = version.find(L"OriginalFilename");
  ASSERT_NE(key, std::wstring::npos);
  // After the key's NUL and at most one unit of padding to a 32-bit boundary.
  EXPECT_LE(version.find(L"Wiskrun.exe", key), key + 18) << "the value follows its key";
}

// Each program's icon holds an image drawn for every size Windows shows it at, from the title
// bar's 16 px to Explorer's 256 px (which the group directory writes as 0), so that none is a
// scaled copy of another.
TEST(Resources, BothIconsHoldEverySize) {
  for (const wchar_t* exe : {L"Wiskrun.exe", L"Wiskcfg.exe"}) {
    SCOPED_TRACE(testing::Message() << exe);
    Module module(DistFile(exe));
    ASSERT_NE(module.handle, nullptr);
    HRSRC group = FindResourceW(module.handle, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module.handle, group)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* entry = dir + 6 + 14 * i;
      EXPECT_EQ(entry[0], entry[1]) << "a square image";
      const int size = entry[0] == 0 ? 256 : entry[0];
      sizes.push_back(size);
      if (size > 24) continue;
      // The small images are drawn on whole pixels: each one fully drawn or transparent, none
      // blended into its neighbours as a scaled picture is.
      SCOPED_TRACE(size);
      const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
      HRSRC found = FindResourceW(module.handle, MAKEINTRESOURCEW(id), RT_ICON);
      ASSERT_NE(found, nullptr);
      const std::string image(
          static_cast<const char*>(LockResource(LoadResource(module.handle, found))),
          SizeofResource(module.handle, found));
      const std::size_t pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
      ASSERT_GE(image.size(), 40 + 4 * pixels);
      int blended = 0, drawn = 0;
      for (std::size_t p = 0; p < pixels; ++p) {
        const auto alpha = static_cast<unsigned char>(image[40 + 4 * p + 3]);
        blended += alpha != 0 && alpha != 255;
        drawn += alpha == 255;
      }
      EXPECT_EQ(blended, 0);
      EXPECT_GT(drawn, static_cast<int>(pixels) / 2);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  }
}

// A string of the version block: the value follows its key's NUL and the padding to a 32-bit
// boundary, and ends at its own NUL.
std::wstring VersionValue(const std::wstring& block, const std::wstring& key) {
  std::size_t at = block.find(key + L'\0');
  if (at == std::wstring::npos) return L"<no " + key + L">";
  at += key.size() + 1;
  while (at < block.size() && block[at] == L'\0') ++at;
  return block.substr(at, block.find(L'\0', at) - at);
}

// The build passes the project's version in as four numbers; the resources must carry exactly
// those, in the fixed block and in the texts, so that a release cannot ship an older number.
TEST(Resources, BothProgramsCarryTheProjectVersion) {
  const std::wstring text =
      std::to_wstring(WISKET_VERSION_MAJOR) + L"." + std::to_wstring(WISKET_VERSION_MINOR) + L"." +
      std::to_wstring(WISKET_VERSION_PATCH) + L"." + std::to_wstring(WISKET_VERSION_TWEAK);
  const DWORD high = MAKELONG(WISKET_VERSION_MINOR, WISKET_VERSION_MAJOR);
  const DWORD low = MAKELONG(WISKET_VERSION_TWEAK, WISKET_VERSION_PATCH);
  for (const wchar_t* exe : {L"Wiskrun.exe", L"Wiskcfg.exe"}) {
    SCOPED_TRACE(testing::Message() << exe);
    Module module(DistFile(exe));
    ASSERT_NE(module.handle, nullptr);
    const std::string bytes =
        ResourceBytes(module.handle, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    const std::size_t signature = bytes.find("\xBD\x04\xEF\xFE");
    ASSERT_NE(signature, std::string::npos) << "no fixed version block";
    ASSERT_LE(signature + sizeof(VS_FIXEDFILEINFO), bytes.size());
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, bytes.data() + signature, sizeof fixed);
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);

    const std::wstring block(reinterpret_cast<const wchar_t*>(bytes.data()),
                             bytes.size() / sizeof(wchar_t));
    EXPECT_EQ(VersionValue(block, L"FileVersion"), text);
    EXPECT_EQ(VersionValue(block, L"ProductVersion"), text);

    // An English and a Japanese block, each naming the maker, the rights, the program and the
    // product; the description is translated.
    const std::size_t english = block.find(L"040904b0"), japanese = block.find(L"041104b0");
    ASSERT_NE(english, std::wstring::npos);
    ASSERT_NE(japanese, std::wstring::npos);
    ASSERT_LT(english, japanese);
    const std::wstring languages[] = {block.substr(english, japanese - english),
                                      block.substr(japanese)};
    for (const std::wstring& language : languages) {
      for (const wchar_t* key : {L"CompanyName", L"LegalCopyright", L"FileDescription",
                                 L"ProductName", L"FileVersion"}) {
        const std::wstring value = VersionValue(language, key);
        EXPECT_FALSE(value.empty() || value[0] == L'<') << key;
      }
      EXPECT_EQ(VersionValue(language, L"FileVersion"), text);
    }
    EXPECT_NE(VersionValue(languages[0], L"FileDescription"),
              VersionValue(languages[1], L"FileDescription"));
  }
}

}  // namespace
}  // namespace wisket::wintest

// The shortcut reader against the platform's profile reader: generated files (sections and keys in
// any case, blanks of every kind, quotes, duplicates, keys without values, brackets without their
// pair, CR, LF and CR LF lines, missing line ends, long values, NUL bytes, stray bytes, each
// encoding) asked for the same keys through ShortcutText and through GetPrivateProfileStringW.
//
// WISKET_READER_FILES sets how many files are generated (default 400), WISKET_READER_SEED the
// first seed (default 1).
#include "platform/win32/code_page.h"
// Then the rest.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/shortcut_text.h"
#include "tests/win32/support/harness.h"

namespace {

namespace wintest = wisket::wintest;
using wisket::TextEncoding;

// An unset and an empty variable both give the fallback, since Env returns an empty text for
// either. std::stoi throws on text that does not begin with a number.
int EnvNumber(const wchar_t* name, int fallback) {
  const std::wstring text = wintest::Env(name);
  return text.empty() ? fallback : std::stoi(text);
}

// Characters the generator draws from: ASCII, every kind of blank the reader might or might not
// trim, letters whose case folds outside ASCII in Unicode, and text outside the code page.
const std::wstring kBlanks = L" \t\v\f\x1A\x85\xA0\x3000\x2003\xFEFF";
// U+017F uppercases to S and U+212A lowercases to k. A reader that folds by Unicode rules could
// therefore take a name with U+017F in place of the s for Wisket, while one that folds ASCII alone
// would not.
const std::wstring kOddLetters = L"\x130\x131\x17F\x212A\xC9\xE9\x3A3\x3C2\xFF21\x3046\xFC";

// Every draw advances the one engine, so the seed fixes the file, and adding, removing or moving a
// draw changes what each seed produces from there on. The standard leaves the distribution's
// algorithm open, so a seed repeats a file only with the same standard library.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // Gives 0 to n - 1. n must be at least 1, because a range from 0 to -1 is undefined for the
  // distribution.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // One of the names asked for, in a random case, sometimes with an odd letter swapped in.
  std::wstring Name(const std::vector<std::wstring>& names) {
    std::wstring name = names[static_cast<std::size_t>(Pick(static_cast<int>(names.size())))];
    for (auto& c : name) {
      // The two steps act in turn on the same letter: a lower-case one is raised in 40 of 100
      // cases and a quarter of those fall back, so 30 of 100 end up raised. One that was a capital
      // already is lowered in 25 of 100.
      if (Chance(40)) c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
      if (c >= L'A' && c <= L'Z' && Chance(25)) c = static_cast<wchar_t>(c + 32);
    }
    if (Chance(5) && !name.empty())
      name[static_cast<std::size_t>(Pick(static_cast<int>(name.size())))] = Odd();
    return name;
  }
  wchar_t Odd() {
    return kOddLetters[static_cast<std::size_t>(Pick(static_cast<int>(kOddLetters.size())))];
  }
  std::wstring Blanks() {
    std::wstring out;
    // Each further blank needs another hit, so 70 of 100 results are empty, 21 hold one blank, and
    // there is no fixed upper limit.
    while (Chance(30))
      out += kBlanks[static_cast<std::size_t>(Pick(static_cast<int>(kBlanks.size())))];
    return out;
  }
  std::wstring Value() {
    std::wstring v;
    // Long values have 240 to 279 characters before quotes are added, which straddles the 254 that
    // fit the usual buffer of 255. Short ones have 0 to 11.
    const int length = Chance(10) ? 240 + Pick(40) : Pick(12);
    for (int i = 0; i < length; ++i) {
      const int kind = Pick(100);
      v += kind < 80   ? static_cast<wchar_t>(L'a' + Pick(26))
           : kind < 88 ? Odd()
           : kind < 94 ? L' '
           : kind < 97 ? L'='
                       : L']';
    }
    // The opening and the closing quote are drawn apart, so about a quarter of the quoted values
    // have a quote at one end only, which a reader must not strip as a pair.
    if (Chance(25)) {
      const wchar_t q = Chance(50) ? L'"' : L'\'';
      v = (Chance(85) ? std::wstring(1, q) : L"") + v + (Chance(85) ? std::wstring(1, q) : L"");
    }
    if (Chance(3)) v.insert(v.size() / 2, 1, L'\0');
    return v;
  }
  std::wstring LineEnd() {
    const int kind = Pick(100);
    return kind < 60 ? L"\r\n" : kind < 80 ? L"\n" : kind < 90 ? L"\r" : L"\r\n\r\n";
  }

  // Of 100 lines about 25 are section headers, 60 keys, 7 comments and 8 nothing but blanks. Keys
  // may stand before the first header, and a file of 0 lines is empty.
  std::wstring File(const std::vector<std::wstring>& sections,
                    const std::vector<std::wstring>& keys) {
    std::wstring text;
    const int lines = Pick(14);
    for (int i = 0; i < lines; ++i) {
      const int kind = Pick(100);
      text += Blanks();
      if (kind < 25) {
        text += L"[" + Blanks() + Name(sections) + Blanks() + (Chance(90) ? L"]" : L"");
        // A second closing bracket after the header shows which of the two the reader takes as the
        // end of the section name.
        if (Chance(10)) text += L" ; note]";
      } else if (kind < 85) {
        text += Name(keys) + Blanks();
        if (Chance(92)) text += L"=" + Blanks() + Value();
      } else if (kind < 92) {
        text += L"; " + Value();
      }
      text += Blanks();
      if (i + 1 < lines || Chance(70)) text += LineEnd();
    }
    return text;
  }

 private:
  std::mt19937 rng_;
};

// The Ansi form carries no mark; the three others begin with their byte order mark, by which a
// reader can tell them apart.
std::string Encode(const std::wstring& text, TextEncoding e, wisket::CodePage& codes) {
  switch (e) {
    case TextEncoding::Ansi:
      return codes.ToAnsi(text);
    case TextEncoding::Utf8:
      return "\xEF\xBB\xBF" + codes.ToUtf8(text);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      break;
  }
  const bool big = e == TextEncoding::Utf16Be;
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t c : text) {
    // U+3046 becomes the bytes 30 46 in big-endian order and 46 30 in little-endian order.
    const char hi = static_cast<char>(static_cast<unsigned>(c) >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
  }
  return out;
}

// The default is an empty text, so a missing key and an empty value give the same answer. `chars`
// counts the closing NUL, as the profile function does, so at most chars - 1 characters come back.
std::wstring Platform(const std::wstring& file, const std::wstring& section,
                      const std::wstring& key, DWORD chars) {
  std::vector<wchar_t> buffer(chars + 1, L'\0');
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(), chars,
                                           file.c_str());
  return std::wstring(buffer.data(), std::min<DWORD>(n, chars ? chars - 1 : 0));
}

std::string Shown(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[12];
      snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::wstring Bytes(const std::string& bytes) {
  std::wstring out;
  // Without the step through unsigned char a negative char would be sign-extended, and the byte E9
  // would be shown as FFE9.
  for (char b : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(b)));
  return out;
}

// File n is made from seed + n, so a difference reported for seed 57 comes back with
// WISKET_READER_SEED=57 and WISKET_READER_FILES=1. The first difference ends the test.
TEST(ShortcutReaderDifferential, AnswersAsGetPrivateProfileStringW) {
  const int files = EnvNumber(L"WISKET_READER_FILES", 400);
  const int seed = EnvNumber(L"WISKET_READER_SEED", 1);
  wisket::win32::Win32CodePage codes;
  wchar_t temp[MAX_PATH + 1] = {};
  const std::wstring folder = std::wstring(temp, GetTempPathW(MAX_PATH + 1, temp)) +
                              L"wisket-reader-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(wintest::MakeFolders(folder));
  const std::vector<std::wstring> sections = {L"InternetShortcut", L"Wisket", L"Notes", L"W"};
  const std::vector<std::wstring> keys = {L"URL", L"IconFile", L"Ex", L"IconIndex", L"e"};
  const TextEncoding encodings[] = {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                    TextEncoding::Utf16Be};
  int compared = 0;
  for (int n = 0; n < files; ++n) {
    Generator g(static_cast<unsigned>(seed + n));
    const TextEncoding encoding = encodings[g.Pick(4)];
    std::string bytes = Encode(g.File(sections, keys), encoding, codes);
    // Stray bytes the text form cannot give: bytes of no character, NUL bytes without a mark.
    if (encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be && g.Chance(15))
      bytes.insert(bytes.size() / 2, 1, static_cast<char>(g.Chance(30) ? 0 : 0x80 + g.Pick(128)));
    const std::wstring file = folder + L"\\" + std::to_wstring(n) + L".url";
    ASSERT_TRUE(wintest::WriteBytes(file, bytes));

    const wisket::ShortcutText text(bytes, codes);
    for (const std::wstring& section : sections) {
      for (const std::wstring& key : keys) {
        // Odd sizes run from 1 to 300 and try the cutting of values; a size of 1 has room for the
        // NUL alone and must give an empty text.
        const DWORD chars = g.Chance(85) ? 255 : static_cast<DWORD>(1 + g.Pick(300));
        const std::wstring expected = Platform(file, section, key, chars);
        const std::wstring actual = text.Get(section, key, chars);
        ++compared;
        if (actual == expected) continue;
        ADD_FAILURE() << "seed " << seed + n << ", [" << Shown(section) << "] " << Shown(key)
                      << ", " << chars << " characters:\n  profile reader: " << Shown(expected)
                      << "\n  ShortcutText:   " << Shown(actual)
                      << "\n  file: " << Shown(Bytes(bytes));
        return;
      }
    }
  }
  // Each file is asked for 4 sections times 5 keys, so 400 files make 8,000 comparisons.
  RecordProperty("compared", compared);
  wintest::RemoveTree(folder);
}

}  // namespace

/*
 * Checks the section-and-key text layer: SetKeys edits a file's bytes in place and ShortcutText
 * answers lookups in such bytes. Both have to agree on sections, line ends, duplicates and
 * encodings, because an edit is of use only if the reader then finds it. Edits are compared as
 * whole byte strings, so a change outside the intended lines fails the case. ByteCodePage turns
 * each byte into one character, while MemoryCodePage has lead bytes that can take a line end with
 * them; the one a test passes decides where the reader sees lines.
 */
#include "support/shortcut_text.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

// A single-byte code page in which every byte is a character of its own (as Latin-1), so that
// what a file holds outside ASCII shows byte for byte.
class ByteCodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    // wchar_t may be signed, and a negative value would pass for one below 0x100; the unsigned
    // cast sends it to "?" with the other characters the page cannot hold.
    for (wchar_t c : text)
      out.push_back(static_cast<std::uint32_t>(c) < 0x100 ? static_cast<char>(c) : '?');
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    // Where char is signed, 0xE9 is negative and would widen to a value far above 0xFF. Going
    // through unsigned char keeps it at 0xE9, so that ToAnsi can turn it back into the same byte.
    for (char b : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(b)));
    return out;
  }
};

// Builds a file with its byte-order mark in front. U+3046 becomes the bytes 30 46 when big is set
// and 46 30 when it is not.
std::string Utf16(const std::u16string& text, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
  }
  return out;
}

const std::vector<KeyValue> kMarkOff = {{L"Ex", L"Off"}};
const std::vector<KeyValue> kIconKeys = {{L"IconFile", L"C:\\Fav\\Icon\\a_f.ico"},
                                         {L"IconIndex", L"0"}};

// A replaced line keeps its key, the blanks before the sign and its own line end; what follows the
// sign, blanks and quotes included, gives way to the new value. An added line ends in CR LF, even
// among CR-only lines. With duplicate keys or sections the first is edited, since a change to a
// later one would not be seen by the reader.
TEST(ShortcutTextTest, SetKeysChangesOnlyTheKeysLines) {
  struct Case {
    // A std::string, because the cases hold bytes that are no valid text in some encodings, and
    // the UTF-16 ones hold NUL bytes.
    std::string before;
    const wchar_t* section;
    std::vector<KeyValue> keys;
    std::string after;
    const char* why;
  } cases[] = {
      {"[InternetShortcut]\r\nURL=http://a/M\xfcnchen\r\nIconFile=http://a/f.ico\r\nIconIndex=1\r\n"
       "[Notes]\r\ncaf\xe9\x81\x45\xff\r\n",
       L"InternetShortcut", kIconKeys,
       "[InternetShortcut]\r\nURL=http://a/M\xfcnchen\r\nIconFile=C:\\Fav\\Icon\\a_f.ico\r\n"
       "IconIndex=0\r\n[Notes]\r\ncaf\xe9\x81\x45\xff\r\n",
       "both icon keys in one edit; bytes of any code page elsewhere kept"},
      {"[internetshortcut]\n  iconfile =  \"old\"  \nICONINDEX\n", L"InternetShortcut", kIconKeys,
       "[internetshortcut]\n  iconfile =C:\\Fav\\Icon\\a_f.ico\nICONINDEX=0\n",
       "names in other case; the line keeps its key up to the sign; a key without a value"},
      {"[Wisket]\r\nOther=1\r\n\r\n; note\r\n\r\n[Next]\r\nEx=On\r\n", L"Wisket", kMarkOff,
       "[Wisket]\r\nOther=1\r\n\r\n; note\r\nEx=Off\r\n\r\n[Next]\r\nEx=On\r\n",
       "a missing key goes after the section's last non-blank line"},
      {"[Wisket] ; ours\r\n\r\n[X]\r\n", L"Wisket", kMarkOff,
       "[Wisket] ; ours\r\nEx=Off\r\n\r\n[X]\r\n", "after the header of a section without keys"},
      {"[InternetShortcut]\r\nURL=http://a/", L"Wisket", kMarkOff,
       "[InternetShortcut]\r\nURL=http://a/\r\n[Wisket]\r\nEx=Off\r\n",
       "a missing section at the end, after a line end for a last line without one"},
      {"[Wisket]\r\nEx=On",
       L"Wisket",
       {{L"New", L"1"}},
       "[Wisket]\r\nEx=On\r\nNew=1\r\n",
       "a new key after a last line without a line end"},
      {"[InternetShortcut]\rURL=x\r", L"Wisket", kMarkOff,
       "[InternetShortcut]\rURL=x\r[Wisket]\r\nEx=Off\r\n", "CR-only lines kept"},
      {"[Wisket]\rEx=On\rA=1\r", L"Wisket", kMarkOff, "[Wisket]\rEx=Off\rA=1\r",
       "a key of CR-only lines replaced"},
      {"[Wisket]\r\nEx=On\r\nEx=On\r\n", L"Wisket", kMarkOff, "[Wisket]\r\nEx=Off\r\nEx=On\r\n",
       "of duplicate keys the first, which the reader answers with"},
      {"[Wisket]\r\nA=1\r\n[wisket]\r\nEx=On\r\n", L"Wisket", kMarkOff,
       "[Wisket]\r\nA=1\r\nEx=Off\r\n[wisket]\r\nEx=On\r\n",
       "of duplicate sections the first, the only one the reader searches"},
      {"Ex=On\r\n\xA0[Wisket]\r\n[ \tWisket\x1A ]\r\nEx=On\r\n", L"Wisket", kMarkOff,
       "Ex=On\r\n\xA0[Wisket]\r\n[ \tWisket\x1A ]\r\nEx=Off\r\n",
       "keys before any section are in another; a header after a non-blank is a key; blanks "
       "around a section's name do not count"},
      {"", L"Wisket", kMarkOff, "[Wisket]\r\nEx=Off\r\n", "an empty file"},
      {"[Wisket]\r\nEx=Off\r\n", L"Wisket", kMarkOff, "[Wisket]\r\nEx=Off\r\n",
       "the same value gives the same bytes"},
      {"\xEF\xBB\xBF[Wisket]\r\nEx=\xC3\xA9t\xC3\xA9\r\n[N]\r\nK=\xE3\x81\x86\r\n",
       L"Wisket",
       {{L"Ex", L"\u00fc\u3046"}},
       "\xEF\xBB\xBF[Wisket]\r\nEx=\xC3\xBC\xE3\x81\x86\r\n[N]\r\nK=\xE3\x81\x86\r\n",
       "UTF-8 with a byte-order mark: the value in UTF-8"},
      {Utf16(u"[A]\r\nK=\u3046\r\n", false),
       L"Wisket",
       {{L"Ex", L"\u00fc"}},
       Utf16(u"[A]\r\nK=\u3046\r\n[Wisket]\r\nEx=\u00fc\r\n", false),
       "UTF-16LE"},
      {Utf16(u"[Wisket]\nEx=On\n", true), L"Wisket", kMarkOff, Utf16(u"[Wisket]\nEx=Off\n", true),
       "UTF-16BE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ByteCodePage codes;
    // SetKeys works on the string it is given, so it gets a copy.
    std::string bytes = c.before;
    // True means that the bytes now hold the keys, not that something changed: the case with the
    // same value succeeds too.
    ASSERT_TRUE(SetKeys(bytes, codes, c.section, c.keys));
    EXPECT_EQ(bytes, c.after);
  }
}

// A refusal is false with the bytes as they were, so the caller can never store half an edit. A
// NUL is what gives away UTF-16 without its mark: in "[\0W\0" each ASCII character is followed by
// a zero byte.
TEST(ShortcutTextTest, SetKeysLeavesWhatIsNotTextUntouched) {
  struct Case {
    std::string before;
    const char* why;
  } cases[] = {
      {std::string("[Wisket]\r\nEx=On\0x\r\n", 19), "a NUL byte without a byte-order mark"},
      {std::string("[\0W\0]\0\r\0\n\0", 10), "UTF-16LE without a byte-order mark"},
      {Utf16(u"[Wisket]\r\nEx=On\r\n", false) + "x", "UTF-16 of an odd length"},
      {Utf16(std::u16string(u"[Wisket]\r\nEx=On\0x\r\n", 18), false), "a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ByteCodePage codes;
    std::string bytes = c.before;
    EXPECT_FALSE(SetKeys(bytes, codes, L"Wisket", kMarkOff));
    EXPECT_EQ(bytes, c.before);
  }
  // In a double-byte code page a lead byte before a line end takes the line end with it, so the
  // lines the reader sees are not the lines of the bytes.
  testing::MemoryCodePage dbcs;
  // 0x81 and the LF make one character and no CR is left to end the line, so to the reader "Ex=On"
  // belongs to the value of A. A new value written there would not be found as Ex.
  std::string joined = "[Wisket]\r\nA=\x81\nEx=On\r\n";
  EXPECT_FALSE(SetKeys(joined, dbcs, L"Wisket", kMarkOff));
  EXPECT_EQ(joined, "[Wisket]\r\nA=\x81\nEx=On\r\n");

  ByteCodePage codes;
  std::string bytes = "[Wisket]\r\n";
  // Written as it stands, this value would end its line and start a section named Other, so the
  // keys after it would change owner.
  EXPECT_FALSE(SetKeys(bytes, codes, L"Wisket", {{L"Ex", L"a\r\n[Other]"}})) << "a line end";
  // The reader takes an empty section name to mean the keys before the first header, but the
  // writer has no header to put there and refuses.
  EXPECT_FALSE(SetKeys(bytes, codes, L"", kMarkOff)) << "no section name";
  EXPECT_EQ(bytes, "[Wisket]\r\n");
}

// A line that ends in a lead byte (an address ending in "\xE9" under code page 932) takes the
// line end after it into one character, so its bytes and the reader's lines differ. The edit is
// kept when the reader, given the whole edited file, sees every other line as before and the
// key as written.
TEST(ShortcutTextTest, SetKeysWritesBesideALineEndingInALeadByteWhenItReadsAsIntended) {
  // In "caf\xE9\r\n" the lead byte pairs with the CR, and the LF alone still ends the line. In the
  // second case the file ends in 0x81, and the CR LF put before [Wisket] is split the same way, so
  // the new header does start a line.
  struct Case {
    std::string before, after;
    const char* why;
  } cases[] = {
      {"[InternetShortcut]\r\nURL=http://a/caf\xE9\r\n",
       "[InternetShortcut]\r\nURL=http://a/caf\xE9\r\n[Wisket]\r\nEx=Off\r\n",
       "the lead byte takes the CR, the LF still ends its line"},
      {"[A]\r\nK=\x81", "[A]\r\nK=\x81\r\n[Wisket]\r\nEx=Off\r\n",
       "a lone lead byte at the end takes the CR the edit adds"},
      {"[InternetShortcut]\r\nURL=http://a/caf\xE9\r\n[Wisket]\r\nEx=On\r\n",
       "[InternetShortcut]\r\nURL=http://a/caf\xE9\r\n[Wisket]\r\nEx=Off\r\n",
       "the key's own line is plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::MemoryCodePage dbcs;
    std::string bytes = c.before;
    ASSERT_TRUE(SetKeys(bytes, dbcs, L"Wisket", kMarkOff));
    EXPECT_EQ(bytes, c.after);
    // The neighbouring address has to read the same before and after the edit. The case with
    // section [A] has no such key, so there both sides are empty.
    EXPECT_EQ(ShortcutText(bytes, dbcs).Get(L"InternetShortcut", L"URL", 255),
              ShortcutText(c.before, dbcs).Get(L"InternetShortcut", L"URL", 255));
  }
  // Refused when the reader would not see the edit: after a lead byte and a lone LF, the next
  // line is part of the one before it.
  testing::MemoryCodePage dbcs;
  // The difference from the cases above is the missing CR: the lead byte takes the LF, nothing
  // ends the line, and "Ex=On" is no key of its own.
  std::string swallowed = "[Wisket]\r\nA=\x81\nEx=On\r\n";
  EXPECT_FALSE(SetKeys(swallowed, dbcs, L"Wisket", kMarkOff));
  EXPECT_EQ(swallowed, "[Wisket]\r\nA=\x81\nEx=On\r\n");
}

TEST(ShortcutTextTest, SetKeysCutsAtTheSignNotInsideADoubleByteCharacter) {
  // In the double's code page any byte from 0x80 on leads a two-byte character, so the "=" byte
  // after 0x81 is a trail byte and the key's sign is the next one.
  testing::MemoryCodePage dbcs;
  // The double's own encoder makes the name, so the bytes in the file are those the key below has
  // to match once decoded.
  const std::string name = dbcs.ToAnsi(L"K\u65E5");
  std::string bytes = "[S]\r\n" + name + "=old\r\n";
  // If a trail byte has the value of "=", a search for the first such byte stops inside the name,
  // and the edit would spoil both name and value. The sign has to be looked for character by
  // character.
  ASSERT_TRUE(SetKeys(bytes, dbcs, L"S", {{L"K\u65E5", L"new"}}));
  EXPECT_EQ(bytes, "[S]\r\n" + name + "=new\r\n");
}

// The lookups share one text, so an answer must not depend on the lookups before it. The odd lines
// in it are each there for one rule: CR, LF and CR LF as line ends, quotes, NUL characters, blanks
// and a repeated section.
TEST(ShortcutTextTest, GetAnswersAsTheProfileReader) {
  // The NULs are joined on as one-character strings: a literal turned into std::string stops at
  // its first NUL, and "\0" followed by the digit 2 would be read as a single octal escape.
  const std::string file =
      "A=before\r\n"
      "[S] ; comment\r\n"
      "\x1A\tQuoted =  \"a b\"  \r\n"
      "Single='x'\r"
      "Half=\"x\n"
      "Lone=\"\n"
      "NoValue\n"
      "NoValue=later\n"
      "Cut=1" +
      std::string(1, '\0') +
      "2\n"
      "Na" +
      std::string(1, '\0') +
      "me=3\n"
      "Wide=\xA0x\xA0\n"
      "[s]\nOnlyLater=1\n";
  ByteCodePage codes;
  ShortcutText text(file, codes);
  struct Case {
    const wchar_t *section, *key;
    // The size of the reader's buffer, ending NUL included, so one character fewer can come back.
    std::size_t chars;
    std::wstring expected;
    const char* why;
  } cases[] = {
      {L"", L"A", 255, L"before", "keys before the first section"},
      {L"s", L"QUOTED", 255, L"a b", "ASCII case ignored; blanks, ^Z and one pair of quotes go"},
      {L"S", L"Single", 255, L"x", "single quotes; a lone CR ends a line"},
      {L"S", L"Half", 255, L"\"x", "an unclosed quote stays"},
      {L"S", L"Lone", 255, L"\"", "a lone quote stays"},
      {L"S", L"NoValue", 255, L"", "the first key of the name answers, even without a value"},
      {L"S", L"Cut", 255, L"1", "a value ends at a NUL"},
      {L"S", L"Na", 255, L"3", "a name ends at a NUL"},
      {L"S", L"Wide", 255, L"\xA0x\xA0", "only ASCII blanks are blanks"},
      {L"S", L"OnlyLater", 255, L"", "only the first section of a name is searched"},
      {L"S", L"Quoted", 3, L"a ", "cut to the buffer less one"},
      {L"S", L"Quoted", 4, L"a ", "the copy reached the closing quote: the last copied one goes"},
      {L"S", L"Quoted", 5, L"a b", "the whole value"},
      {L"S", L"Missing", 255, L"", "missing key"},
      {L"T", L"A", 255, L"", "missing section"},
  };
  // The quoted value shows how cutting and unquoting mix. After the opening quote, four characters
  // are left: a, a blank, b and the closing quote. A buffer of 3 holds the first two. A buffer of
  // 4 holds "a b" and loses its last character, which is not the quote. A buffer of 5 holds the
  // four, and what it loses is the quote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(text.Get(c.section, c.key, c.chars), c.expected);
  }
  // The byte-order mark overrides the code page passed in: ByteCodePage yields nothing above 0xFF,
  // so U+3046 can come only from decoding UTF-16.
  ShortcutText utf16(Utf16(u"[S]\r\nK=\u3046\r\n", true), codes);
  EXPECT_EQ(utf16.Get(L"S", L"K", 255), L"\u3046");
  EXPECT_EQ(utf16.Encoding(), TextEncoding::Utf16Be);
}

}  // namespace
}  // namespace wisket

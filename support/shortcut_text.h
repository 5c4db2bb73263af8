#pragma once
// The text of a shortcut file (INI format), read as the platform's profile reader reads it and
// edited in place: setting a key rewrites that key's line only and keeps every other byte of the
// file, in the file's own encoding.
//
// The reader's rules, as GetPrivateProfileStringW applies them:
// - The encoding follows the byte-order mark: EF BB BF is UTF-8, FF FE UTF-16LE, FE FF UTF-16BE;
//   without one the file is in the ANSI code page.
// - A CR or an LF ends a line. Blanks (space, tab, VT, FF and ^Z) around a line are ignored;
//   blank lines are skipped.
// - A line that begins with "[" and holds a "]" starts a section, named by the text between the
//   "[" and the last "]" without the blanks around it. Any other line is a key: its name ends at
//   the first "=" (blanks before the "=" and after it are dropped); a line without "=" is a key
//   without a value.
// - Keys before the first section belong to a section with an empty name.
// - Section and key names match the asked ones ignoring the case of ASCII letters only; names and
//   values end at a NUL character. Only the first section of a name is searched, and in it the
//   first key of the name answers (a key without a value answers with an empty text).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/status.h"

namespace wisket {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

class ShortcutText {
 public:
  // Parses a whole file. ANSI and UTF-8 text is decoded through `codes`, as the reader does.
  ShortcutText(const std::string& bytes, CodePage& codes);

  // As GetPrivateProfileStringW with no default and a buffer of bufferChars characters: the value
  // without the blanks around it and without one pair of enclosing quotes, cut to bufferChars - 1
  // characters; empty for a missing section or key.
  std::wstring Get(std::wstring_view section, std::wstring_view key, std::size_t bufferChars) const;

  TextEncoding Encoding() const { return encoding_; }

  // What one line is to the reader. Offsets count characters of the line.
  struct Line {
    enum Kind { Blank, Section, Key } kind = Blank;
    std::wstring name;       // the section's or key's name, up to a NUL
    std::wstring value;      // the key's value, up to a NUL
    bool hasValue = false;   // the key's line holds "="
    std::size_t equals = 0;  // where the "=" stands
  };

 private:
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::vector<Line> lines_;  // each read once, however many keys are asked
};

using KeyValue = std::pair<std::wstring, std::wstring>;

// Sets each key of `keys` in `section` of the file held by `bytes`, as the profile writer places
// them: an existing key's line keeps everything up to its "=" and takes the new value after it; a
// missing key gets a line of its own after the section's last non-blank line; a missing section
// is added at the end of the file. Added lines end in CR LF, and a last line without a line end
// gets one first. Values are written in the file's encoding (ANSI through `codes`).
//
// A file that is not text of one of the four encodings (a NUL character, NUL bytes without a
// byte-order mark, UTF-16 of an odd length, bytes whose lines the decoding would join) is left as
// it is and the call fails; so does a value holding CR, LF or NUL, or an empty section name.
Status SetKeys(std::string& bytes, CodePage& codes, const std::wstring& section,
               const std::vector<KeyValue>& keys);

}  // namespace wisket

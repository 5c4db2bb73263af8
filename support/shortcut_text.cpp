#include "support/shortcut_text.h"

#include <algorithm>

namespace wisket {

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\x1A';
}

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

bool SameName(const std::wstring& a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::wstring UpToNul(const std::wstring& text, std::size_t from, std::size_t to) {
  const std::size_t nul = text.find(L'\0', from);
  return text.substr(from, std::min(to, nul) - from);
}

using LineMeaning = ShortcutText::Line;

LineMeaning Interpret(const std::wstring& line) {
  LineMeaning m;
  std::size_t begin = 0, end = line.size();
  while (begin < end && IsBlank(line[begin])) ++begin;
  while (end > begin && IsBlank(line[end - 1])) --end;
  if (begin == end) return m;
  if (line[begin] == L'[') {
    const std::size_t close = line.rfind(L']', end - 1);
    if (close != std::wstring::npos && close > begin) {
      m.kind = LineMeaning::Section;
      std::size_t nameBegin = begin + 1, nameEnd = close;
      while (nameBegin < nameEnd && IsBlank(line[nameBegin])) ++nameBegin;
      while (nameEnd > nameBegin && IsBlank(line[nameEnd - 1])) --nameEnd;
      m.name = UpToNul(line, nameBegin, nameEnd);
      return m;
    }
  }
  m.kind = LineMeaning::Key;
  const std::size_t eq = line.find(L'=', begin);
  if (eq == std::wstring::npos || eq >= end) {
    m.name = UpToNul(line, begin, end);
    return m;
  }
  std::size_t nameEnd = eq;
  while (nameEnd > begin && IsBlank(line[nameEnd - 1])) --nameEnd;
  std::size_t valueBegin = eq + 1;
  while (valueBegin < end && IsBlank(line[valueBegin])) ++valueBegin;
  m.name = UpToNul(line, begin, nameEnd);
  m.value = UpToNul(line, valueBegin, end);
  m.hasValue = true;
  m.equals = eq;
  return m;
}

// Where the reader finds a key: the first section of the name, the first key of the name in it.
// Lines are given by index; -1 for none.
struct KeyPlace {
  long section = -1;  // the section's header line; -1 also for the section before any header
  bool sectionFound = false;
  long lastFilled = -1;  // the section's last non-blank line (its header when it has no keys)
  long key = -1;
};

// meaningAt(i) is what line i is to the reader.
template <typename MeaningAt>
KeyPlace FindKey(std::size_t lineCount, const MeaningAt& meaningAt, std::wstring_view section,
                 std::wstring_view key) {
  KeyPlace place;
  bool inSection = section.empty();  // the keys before the first header
  place.sectionFound = inSection;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const LineMeaning& m = meaningAt(i);
    if (m.kind == LineMeaning::Section) {
      if (place.sectionFound && inSection) return place;  // only the first section counts
      inSection = SameName(m.name, section);
      if (inSection) {
        place.sectionFound = true;
        place.section = place.lastFilled = static_cast<long>(i);
      }
      continue;
    }
    if (!inSection || m.kind == LineMeaning::Blank) continue;
    place.lastFilled = static_cast<long>(i);
    if (SameName(m.name, key)) {
      place.key = static_cast<long>(i);
      return place;
    }
  }
  return place;
}

struct Layout {
  TextEncoding encoding = TextEncoding::Ansi;
  std::size_t bom = 0;
};

Layout DetectEncoding(const std::string& bytes) {
  auto starts = [&](const char* mark, std::size_t n) {
    return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
  };
  if (starts("\xEF\xBB\xBF", 3)) return {TextEncoding::Utf8, 3};
  if (starts("\xFF\xFE", 2)) return {TextEncoding::Utf16Le, 2};
  if (starts("\xFE\xFF", 2)) return {TextEncoding::Utf16Be, 2};
  return {TextEncoding::Ansi, 0};
}

bool IsUtf16(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

// UTF-16 code units of bytes [from, to); an odd last byte is not a unit.
std::wstring Utf16Units(const std::string& bytes, std::size_t from, std::size_t to, bool big) {
  std::wstring out;
  out.reserve((to - from) / 2);
  for (std::size_t i = from; i + 2 <= to; i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<wchar_t>(big ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

std::wstring Decode(const std::string& bytes, std::size_t from, std::size_t to, TextEncoding e,
                    CodePage& codes) {
  switch (e) {
    case TextEncoding::Ansi:
      return codes.FromAnsi(bytes.substr(from, to - from));
    case TextEncoding::Utf8:
      return codes.FromUtf8(bytes.substr(from, to - from));
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      break;
  }
  return Utf16Units(bytes, from, to, e == TextEncoding::Utf16Be);
}

std::string Encode(const std::wstring& text, TextEncoding e, CodePage& codes) {
  switch (e) {
    case TextEncoding::Ansi:
      return codes.ToAnsi(text);
    case TextEncoding::Utf8:
      return codes.ToUtf8(text);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      break;
  }
  const bool big = e == TextEncoding::Utf16Be;
  std::string out;
  out.reserve(text.size() * 2);
  for (const wchar_t c : text) {
    const auto unit = static_cast<std::uint32_t>(c) & 0xFFFFu;
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
  }
  return out;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLineEnd(text[i])) continue;
    lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// One line of the file in bytes: its content [begin, contentEnd), then its line end (CR LF, CR
// or LF; none for a last line without one) up to next.
struct ByteLine {
  std::size_t begin = 0, contentEnd = 0, next = 0;
  std::wstring text;
};

// The file's lines in bytes, each decoded on its own. False when that does not give the text the
// reader sees (a multi-byte sequence that swallows a line end), so that no edit can be placed.
bool SplitByteLines(const std::string& bytes, const Layout& layout, CodePage& codes,
                    std::vector<ByteLine>& lines) {
  const std::size_t unit = IsUtf16(layout.encoding) ? 2 : 1;
  const bool big = layout.encoding == TextEncoding::Utf16Be;
  auto at = [&](std::size_t i) -> wchar_t {
    if (unit == 1) return static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<wchar_t>(big ? (a << 8) | b : (b << 8) | a);
  };
  std::wstring joined;
  std::size_t start = layout.bom;
  for (std::size_t i = layout.bom; i < bytes.size();) {
    const wchar_t c = at(i);
    if (!IsLineEnd(c)) {
      i += unit;
      continue;
    }
    ByteLine line;
    line.begin = start;
    line.contentEnd = i;
    i += unit;
    if (c == L'\r' && i < bytes.size() && at(i) == L'\n') i += unit;
    line.next = i;
    line.text = Decode(bytes, line.begin, line.contentEnd, layout.encoding, codes);
    joined += line.text;
    joined += Decode(bytes, line.contentEnd, line.next, layout.encoding, codes);
    lines.push_back(std::move(line));
    start = i;
  }
  if (start < bytes.size()) {
    ByteLine line;
    line.begin = start;
    line.contentEnd = line.next = bytes.size();
    line.text = Decode(bytes, line.begin, line.contentEnd, layout.encoding, codes);
    joined += line.text;
    lines.push_back(std::move(line));
  }
  return joined == Decode(bytes, layout.bom, bytes.size(), layout.encoding, codes);
}

Status Unreadable(const wchar_t* why) {
  return Status::Fail(std::wstring(L"The file is not text the shortcut writer can keep: ") + why);
}

Status SetKey(std::string& bytes, CodePage& codes, const std::wstring& section,
              const std::wstring& key, const std::wstring& value) {
  const Layout layout = DetectEncoding(bytes);
  if (layout.encoding == TextEncoding::Ansi && bytes.find('\0') != std::string::npos)
    return Unreadable(L"it holds NUL bytes and no byte-order mark.");
  if (IsUtf16(layout.encoding) && (bytes.size() - layout.bom) % 2 != 0)
    return Unreadable(L"its UTF-16 text has an odd number of bytes.");
  // In ANSI a line may end in a lead byte, which the reader takes together with the line end
  // after it. The edit is then placed by the lines of the bytes and kept only when the whole
  // file still reads as intended (see ReadsAsIntended).
  std::vector<ByteLine> lines;
  if (!SplitByteLines(bytes, layout, codes, lines) && layout.encoding != TextEncoding::Ansi)
    return Unreadable(L"a multi-byte character runs across a line end.");
  for (const ByteLine& line : lines)
    if (line.text.find(L'\0') != std::wstring::npos)
      return Unreadable(L"it holds a NUL character.");

  auto meaning = [&](std::size_t i) { return Interpret(lines[i].text); };
  const KeyPlace place = FindKey(lines.size(), meaning, section, key);
  const std::string crlf = Encode(L"\r\n", layout.encoding, codes);
  const bool endsOpen = !lines.empty() && lines.back().contentEnd == lines.back().next;

  if (place.key >= 0) {
    const ByteLine& line = lines[static_cast<std::size_t>(place.key)];
    const LineMeaning m = Interpret(line.text);
    if (!m.hasValue) {
      bytes.insert(line.contentEnd, Encode(L"=" + value, layout.encoding, codes));
      return Status::Ok();
    }
    // The bytes up to the "=" must decode to the characters up to it, so that the cut falls on
    // that sign and not inside a multi-byte character.
    const std::string sign = Encode(L"=", layout.encoding, codes);
    std::size_t cut = line.begin;
    for (;; cut += sign.size()) {
      cut = bytes.find(sign, cut);
      if (cut == std::string::npos || cut >= line.contentEnd)
        return Unreadable(L"the key's line cannot be cut at its equals sign.");
      if ((cut - line.begin) % sign.size() == 0 &&
          Decode(bytes, line.begin, cut, layout.encoding, codes) == line.text.substr(0, m.equals))
        break;
    }
    cut += sign.size();
    bytes.replace(cut, line.contentEnd - cut, Encode(value, layout.encoding, codes));
    return Status::Ok();
  }

  const std::string keyLine = Encode(key + L"=" + value + L"\r\n", layout.encoding, codes);
  if (place.sectionFound && place.lastFilled >= 0) {
    const ByteLine& after = lines[static_cast<std::size_t>(place.lastFilled)];
    const bool open = after.contentEnd == after.next;
    bytes.insert(after.next, (open ? crlf : std::string()) + keyLine);
    return Status::Ok();
  }
  if (place.sectionFound) {  // the keys before the first header, and there are none
    bytes.insert(layout.bom, keyLine);
    return Status::Ok();
  }
  bytes += (endsOpen ? crlf : std::string()) +
           Encode(L"[" + section + L"]\r\n", layout.encoding, codes) + keyLine;
  return Status::Ok();
}

bool IsSetKey(const std::wstring& name, const std::vector<KeyValue>& keys) {
  for (const KeyValue& kv : keys)
    if (SameName(name, kv.first)) return true;
  return false;
}

// Every line of the file as the reader sees it (the whole file decoded at once), except the
// keys being set in their section and that section's headers: the part of the file an edit of
// those keys must leave as it was.
std::vector<std::wstring> OtherMeanings(const std::string& bytes, CodePage& codes,
                                        const std::wstring& section,
                                        const std::vector<KeyValue>& keys) {
  const Layout layout = DetectEncoding(bytes);
  std::vector<std::wstring> out;
  std::wstring current;
  for (const std::wstring& line :
       SplitLines(Decode(bytes, layout.bom, bytes.size(), layout.encoding, codes))) {
    const LineMeaning m = Interpret(line);
    if (m.kind == LineMeaning::Blank) continue;
    if (m.kind == LineMeaning::Section) {
      current = m.name;
      if (!SameName(current, section)) out.push_back(L"[" + current);
      continue;
    }
    if (SameName(current, section) && IsSetKey(m.name, keys)) continue;
    out.push_back(current + L"]" + m.name + (m.hasValue ? L"=" + m.value : L""));
  }
  return out;
}

// The edited bytes must read back as written where the reader can give a value back unchanged,
// and everything else must read as it did. Where each line of the edited bytes decodes on its
// own to what the whole file decodes to, the bytes outside the edit are the old ones and mean
// what they meant; otherwise (a lead byte at a line's end, or a line end added after a last line
// that ends in one) the whole file is read again and compared with what it read before.
bool ReadsAsIntended(const std::string& before, const std::string& edited, CodePage& codes,
                     const std::wstring& section, const std::vector<KeyValue>& keys) {
  std::vector<ByteLine> lines;
  if (!SplitByteLines(edited, DetectEncoding(edited), codes, lines) &&
      OtherMeanings(edited, codes, section, keys) != OtherMeanings(before, codes, section, keys))
    return false;
  const ShortcutText text(edited, codes);
  for (const KeyValue& kv : keys) {
    const std::wstring& v = kv.second;
    const bool plain = v.size() < 255 && (v.empty() || (!IsBlank(v.front()) && !IsBlank(v.back()) &&
                                                        v.front() != L'"' && v.front() != L'\''));
    if (plain && text.Get(section, kv.first, 255) != v) return false;
  }
  return true;
}

}  // namespace

ShortcutText::ShortcutText(const std::string& bytes, CodePage& codes) {
  const Layout layout = DetectEncoding(bytes);
  encoding_ = layout.encoding;
  const std::vector<std::wstring> lines =
      SplitLines(Decode(bytes, layout.bom, bytes.size(), layout.encoding, codes));
  lines_.reserve(lines.size());
  for (const std::wstring& line : lines) lines_.push_back(Interpret(line));
}

std::wstring ShortcutText::Get(std::wstring_view section, std::wstring_view key,
                               std::size_t bufferChars) const {
  if (bufferChars == 0) return std::wstring();
  auto meaning = [&](std::size_t i) -> const LineMeaning& { return lines_[i]; };
  const KeyPlace place = FindKey(lines_.size(), meaning, section, key);
  if (place.key < 0) return std::wstring();
  const std::wstring& value = lines_[static_cast<std::size_t>(place.key)].value;
  // One pair of quotes goes, the profile reader's way: the closing quote is dropped from what
  // was copied only when the copy reached it, and then the last copied character goes instead.
  const bool quoted =
      value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0];
  const std::wstring rest = quoted ? value.substr(1) : value;
  std::wstring out = rest.substr(0, std::min(rest.size(), bufferChars - 1));
  if (quoted && bufferChars >= rest.size() && !out.empty()) out.pop_back();
  return out;
}

Status SetKeys(std::string& bytes, CodePage& codes, const std::wstring& section,
               const std::vector<KeyValue>& keys) {
  constexpr auto npos = std::wstring::npos;
  if (section.empty()) return Status::Fail(L"A shortcut key needs a section name.");
  std::string edited = bytes;
  for (const KeyValue& kv : keys) {
    if (kv.first.empty() || kv.first.find_first_of(std::wstring(L"=\r\n\0", 4)) != npos ||
        kv.second.find_first_of(std::wstring(L"\r\n\0", 3)) != npos ||
        section.find_first_of(std::wstring(L"]\r\n\0", 4)) != npos)
      return Status::Fail(L"A shortcut key or value holds a line end, a NUL or a bracket.");
    Status s = SetKey(edited, codes, section, kv.first, kv.second);
    if (!s) return s;
  }
  if (!ReadsAsIntended(/*before=*/bytes, edited, codes, section, keys))
    return Unreadable(L"after the edit it would not read back as written.");
  bytes = std::move(edited);
  return Status::Ok();
}

}  // namespace wisket

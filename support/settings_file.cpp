#include "support/settings_file.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_ids.h"
#include "support/messages.h"

namespace wisket {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::size_t kLinesRead = 5;

// Splits the raw bytes at CR LF or a lone CR, before any code-page conversion, so that a stray
// lead byte at the end of a line can never swallow the line end. A lone LF is text. A file that
// ends in a line end has no empty line after it. Only the first kLinesRead lines are kept.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size() && lines.size() < kLinesRead) {
    std::size_t cr = bytes.find(kCr, start);
    if (cr == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, cr - start));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == kLf) ++start;
  }
  return lines;
}

// A number is an optional sign and decimal digits, with spaces on either side. That is the
// form the writer produces (" 127 ", "-5") and what a person editing the file by hand would
// type; anything else (a fraction, hex, an exponent, a thousands separator, a tab) is rejected
// rather than guessed at, because a misread day count or option byte would silently change
// what the cleaner deletes.
bool ParseNumber(const std::wstring& text, std::int64_t low, std::int64_t high,
                 std::int64_t& value) {
  std::size_t i = 0, end = text.size();
  while (i < end && text[i] == L' ') ++i;
  while (end > i && text[end - 1] == L' ') --end;
  bool negative = false;
  if (i < end && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == end) return false;
  std::int64_t magnitude = 0;
  for (; i < end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    magnitude = magnitude * 10 + (text[i] - L'0');
    if (magnitude > (std::int64_t{1} << 40)) return false;  // far outside any width we read
  }
  value = negative ? -magnitude : magnitude;
  return value >= low && value <= high;
}

// The line as the message quotes it: control characters made visible and long lines cut, so
// the report stays one readable line.
std::wstring Quoted(const std::wstring& text) {
  constexpr std::size_t kShown = 40;
  std::wstring out = L"\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const wchar_t c = text[i];
    if (c == L'\n') {
      out += L"\\n";
    } else if (c == L'\t') {
      out += L"\\t";
    } else if (c < 0x20) {
      const wchar_t digits[] = L"0123456789ABCDEF";
      out += L"\\x";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += c;
    }
  }
  if (text.size() > kShown) out += L"...";
  return out + L"\"";
}

// A text editor's Unicode forms, which the file is not: named by what begins the file, a byte
// order mark or, for UTF-16 without one, a first character whose other byte is zero (line 1
// begins with a digit or a blank).
const wchar_t* UnicodeForm(const std::string& bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return L"UTF-8 (BOM)";
  if (bytes.rfind("\xFF\xFE", 0) == 0) return L"UTF-16 LE";
  if (bytes.rfind("\xFE\xFF", 0) == 0) return L"UTF-16 BE";
  if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) return L"UTF-16";
  return nullptr;
}

SettingsStatus Failure(SettingsFault fault, std::size_t line, std::wstring shown = {}) {
  SettingsStatus st;
  st.Fault = fault;
  st.Line = line;
  st.Shown = std::move(shown);
  return st;
}

SettingsStatus NumberFailure(std::size_t line, const std::wstring& text, std::int64_t low,
                             std::int64_t high) {
  SettingsStatus st = Failure(SettingsFault::NotANumber, line, Quoted(text));
  st.Low = low;
  st.High = high;
  st.LoneLf = text.find(L'\n') != std::wstring::npos;
  return st;
}

SettingsStatus PlatformFailure(SettingsFault fault, Status system) {
  SettingsStatus st;
  st.Fault = fault;
  st.System = std::move(system);
  return st;
}

// The text of a settings box as line 2 or 3 stores it: one trailing bar removed.
std::wstring WithoutTrailingBar(const std::wstring& text) {
  if (!text.empty() && text.back() == L'|') return text.substr(0, text.size() - 1);
  return text;
}

// A text line must read back as it was written: a CR would end the line early and shift every
// later line, and a character the ANSI code page cannot hold would come back as another one.
SettingsStatus CheckTextLine(CodePage& ansi, std::size_t line, const std::wstring& text,
                             std::string& bytes) {
  if (text.find(L'\r') != std::wstring::npos)
    return Failure(SettingsFault::LineBreak, line, Quoted(text));
  bytes = ansi.ToAnsi(text);
  if (ansi.FromAnsi(bytes) != text)
    return Failure(SettingsFault::NotInCodePage, line, Quoted(text));
  return {};
}

}  // namespace

std::wstring AppFolder(Shell& shell) {
  std::wstring folder = shell.ProgramFolder();
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

SettingsStatus ReadSettings(FileSystem& files, CodePage& ansi, const std::wstring& path,
                            DayWidth width, Settings& settings) {
  std::string bytes;
  if (Status read = files.ReadFile(path, bytes); !read)
    return PlatformFailure(SettingsFault::CannotRead, std::move(read));

  if (const wchar_t* form = UnicodeForm(bytes))
    return Failure(SettingsFault::WrongEncoding, 0, form);
  const std::vector<std::string> raw = SplitLines(bytes);
  std::vector<std::wstring> lines;
  lines.reserve(raw.size());
  for (const std::string& line : raw) lines.push_back(ansi.FromAnsi(line));
  if (lines.empty()) return Failure(SettingsFault::LineMissing, 1);

  Settings read;
  std::int64_t number = 0;
  if (!ParseNumber(lines[0], 0, 255, number)) return NumberFailure(1, lines[0], 0, 255);
  read.Flags = static_cast<std::uint8_t>(number);
  if (lines.size() < 3) return Failure(SettingsFault::LineMissing, lines.size() + 1);
  read.ExceptionOrganizations = lines[1];
  read.ExceptionServerStrings = lines[2];
  read.CacheDays = kDefaultDays[0];
  read.CookieDays = kDefaultDays[1];

  if (lines.size() > 3) {
    const std::int64_t low = width == DayWidth::Cleaner16 ? INT16_MIN : INT32_MIN;
    const std::int64_t high = width == DayWidth::Cleaner16 ? INT16_MAX : INT32_MAX;
    if (!ParseNumber(lines[3], low, high, number)) return NumberFailure(4, lines[3], low, high);
    read.CacheDays = static_cast<std::int32_t>(number);
    if (lines.size() < 5) return Failure(SettingsFault::LineMissing, 5);
    if (!ParseNumber(lines[4], low, high, number)) return NumberFailure(5, lines[4], low, high);
    read.CookieDays = static_cast<std::int32_t>(number);
    read.DayLinesPresent = true;
  }
  settings = std::move(read);
  return {};
}

SettingsStatus WriteSettings(FileSystem& files, CodePage& ansi, const std::wstring& path,
                             const Settings& settings) {
  std::string organizations, serverStrings;
  if (SettingsStatus s = CheckTextLine(ansi, 2, WithoutTrailingBar(settings.ExceptionOrganizations),
                                       organizations);
      !s)
    return s;
  if (SettingsStatus s = CheckTextLine(ansi, 3, WithoutTrailingBar(settings.ExceptionServerStrings),
                                       serverStrings);
      !s)
    return s;

  const std::string eol = "\r\n";
  std::string bytes = " " + std::to_string(unsigned{settings.Flags}) + " " + eol;
  bytes += organizations + eol;
  bytes += serverStrings + eol;
  bytes += std::to_string(settings.CacheDays) + eol;
  bytes += std::to_string(settings.CookieDays) + eol;

  if (Status written = files.ReplaceContents(path, bytes); !written)
    return PlatformFailure(SettingsFault::CannotWrite, std::move(written));
  return {};
}

std::wstring SettingsFailureText(Shell& texts, const std::wstring& path,
                                 const SettingsStatus& failure, const std::wstring& boxName) {
  switch (failure.Fault) {
    case SettingsFault::None:
      return {};
    case SettingsFault::CannotRead:
      return WithSystemWords(FormatText(texts.LoadText(IDS_SETTINGS_UNREADABLE), {path}),
                             failure.System.systemText());
    case SettingsFault::CannotWrite:
      return WithSystemWords(FormatText(texts.LoadText(IDS_SETTINGS_UNWRITABLE), {path}),
                             failure.System.systemText());
    case SettingsFault::WrongEncoding:
      return FormatText(texts.LoadText(IDS_SETTINGS_ENCODING), {path, failure.Shown});
    case SettingsFault::LineMissing:
    case SettingsFault::NotANumber: {
      std::wstring what = failure.Fault == SettingsFault::LineMissing
                              ? texts.LoadText(IDS_LINE_MISSING)
                              : FormatText(texts.LoadText(IDS_LINE_NOT_A_NUMBER),
                                           {failure.Shown, std::to_wstring(failure.Low),
                                            std::to_wstring(failure.High)});
      if (failure.LoneLf) what += texts.LoadText(IDS_LINE_LF_ONLY);
      return FormatText(texts.LoadText(IDS_SETTINGS_DAMAGED),
                        {path, std::to_wstring(failure.Line), what});
    }
    case SettingsFault::LineBreak:
      return FormatText(texts.LoadText(IDS_TEXT_HAS_LINE_BREAK), {boxName, failure.Shown});
    case SettingsFault::NotInCodePage:
      return FormatText(texts.LoadText(IDS_TEXT_NOT_IN_CODE_PAGE), {boxName, failure.Shown});
  }
  return {};
}

}  // namespace wisket

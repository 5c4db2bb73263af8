#include "apps/common/drawing.h"

namespace wisket::win32 {

GdiPen SolidPen(COLORREF color, int width) { return GdiPen(CreatePen(PS_SOLID, width, color)); }

GdiBrush SolidBrush(COLORREF color) { return GdiBrush(CreateSolidBrush(color)); }

SIZE TextExtent(HDC dc, const std::wstring& text, TextFormat format) {
  RECT r{0, 0, format.WrapWidth, 0};
  UINT flags = DT_CALCRECT | (format.WrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  if (!format.AccessKeys) flags |= DT_NOPREFIX;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text, TextFormat format) {
  WindowDc dc(window);
  Selected selected(dc.get(), font);
  return TextExtent(dc.get(), text, format);
}

SIZE FontCell(HDC dc) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  return SIZE{tm.tmAveCharWidth, tm.tmHeight};
}

GdiFont NewFont(const std::wstring& face, int points, int dpiY, BYTE charset) {
  return GdiFont(CreateFontW(-MulDiv(points, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face.empty() ? nullptr : face.c_str()));
}

std::wstring ChosenFace(HFONT font) {
  wchar_t chosen[LF_FACESIZE] = {};
  WindowDc dc(nullptr);
  Selected selected(dc.get(), font);
  GetTextFaceW(dc.get(), LF_FACESIZE, chosen);
  return chosen;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring LayoutReportPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"WISKET_LAYOUT_REPORT", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return path;
}

std::string ReportLine(std::initializer_list<long> numbers) {
  std::string line;
  for (long n : numbers) {
    if (!line.empty()) line += ' ';
    line += std::to_string(n);
  }
  return line;
}

void WriteLayoutReport(const std::wstring& path, const std::string& text, ReportWrite how) {
  if (path.empty()) return;
  const bool append = how == ReportWrite::Append;
  FileHandle file(CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                              append ? FILE_SHARE_READ : 0, nullptr,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS, 0, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace wisket::win32

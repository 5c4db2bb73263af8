#include "platform/win32/scratch.h"

namespace wisket::win32 {

namespace {

SYSTEM_INFO SystemInfo() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info;
}

std::wstring Hex(std::uint32_t value) {
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out(8, L'0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return out;
}

}  // namespace

Win32Scratch::~Win32Scratch() {
  for (void* view : views_) UnmapViewOfFile(view);
  // file_ closes after this, and the file goes with it.
}

// A name no other file has: the process, the time and a count, tried until one is free, as
// CREATE_NEW never opens a file that is there.
bool Win32Scratch::Open() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(ARRAYSIZE(folder), folder);
  if (length == 0 || length > MAX_PATH) return false;
  static std::uint32_t made = 0;
  const std::wstring prefix =
      std::wstring(folder, length) + L"wsk" + Hex(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::wstring path = prefix + Hex(GetTickCount() + made++) + L".tmp";
    file_.reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file_) {
      path_ = path;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

void* Win32Scratch::NewChunk(std::size_t bytes) {
  const SYSTEM_INFO info = SystemInfo();
  // No view is larger than the process's whole range of addresses: a size beyond it gets no
  // chunk before the file grows (the system keeps a grown file's length while views of it
  // stand), and the rounding below cannot wrap.
  const std::uint64_t span = reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress) -
                             reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress);
  if (bytes == 0 || bytes > span || (!file_ && !Open())) return nullptr;
  const std::uint64_t unit = info.dwAllocationGranularity;
  const std::uint64_t size = (bytes + unit - 1) / unit * unit;
  const std::uint64_t end = size_ + size;
  // A mapping larger than the file grows it; the view holds the mapping, whose handle can go.
  const KernelHandle mapping(CreateFileMappingW(file_.get(), nullptr, PAGE_READWRITE,
                                                static_cast<DWORD>(end >> 32),
                                                static_cast<DWORD>(end), nullptr));
  if (!mapping) return nullptr;
  views_.reserve(views_.size() + 1);
  void* view = MapViewOfFile(mapping.get(), FILE_MAP_WRITE, static_cast<DWORD>(size_ >> 32),
                             static_cast<DWORD>(size_), static_cast<SIZE_T>(size));
  if (!view) return nullptr;
  views_.push_back(view);
  size_ = end;
  return view;
}

}  // namespace wisket::win32

#include "tests/win/support/wine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "runtime/persistent_image.h"
#include "runtime/text.h"
#include "settings/marzul_p.h"

namespace wintest {

namespace {
int g_quitsPumped = 0;
rt::Form* g_modal = nullptr;
}  // namespace

PumpsAsModal::PumpsAsModal(rt::Form& form) { g_modal = &form; }
PumpsAsModal::~PumpsAsModal() { g_modal = nullptr; }

void Pump(DWORD milliseconds, const std::function<bool()>& done) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  MSG msg;
  // One pass at least, and the deadline only after it: a thread descheduled
  // past the deadline still handles what is waiting before a read.
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      g_quitsPumped += msg.message == WM_QUIT ? 1 : 0;
      if (g_modal != nullptr) {
        g_modal->DispatchModal(msg);
      } else {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if ((done && done()) || GetTickCount64() >= end) {
      return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpUntilHandled(const std::function<bool()>& arrived) {
  Pump(10000, [&] {
    return arrived() &&
           HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0;
  });
}

bool NextFrame(const rt::PictureBox& box) {
  const rt::PersistentImage& image = box.Image();
  const COLORREF mark = image.PixelAt(0, 0) ^ 0xFFFFFF;
  image.Fill(RECT{0, 0, 1, 1}, mark);
  Pump(10000, [&image, mark] { return image.PixelAt(0, 0) != mark; });
  return image.PixelAt(0, 0) != mark;
}

void ShowInFront(Marzul_P& dialog) {
  dialog.Show();
  SetForegroundWindow(dialog.hWnd());
  const auto shown = [&dialog] {
    const rt::PersistentImage& image = dialog.Display.Image();
    if (GetForegroundWindow() != dialog.hWnd()) return false;
    if (!image.Valid()) return true;
    // Through Grab's BitBlt, not GetPixel: the saver's frames test checks
    // that no pixel reader but the blits is imported at all.
    return ClientOnScreen(dialog.Display.hWnd()).At(10, 10) == Rgb(image.PixelAt(10, 10));
  };
  PumpUntilHandled(shown);
}

bool Ticks(const Marzul_S& saver) {
  const float x = saver.Springs().PosX;
  const float y = saver.Springs().PosY;
  const auto stepped = [&] { return saver.Springs().PosX != x || saver.Springs().PosY != y; };
  Pump(10000, stepped);
  return stepped();
}

namespace {

BOOL CALLBACK AnswerIfMessageBox(HWND window, LPARAM found) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) {
    return TRUE;
  }
  auto* shown = reinterpret_cast<std::pair<bool, MessageBoxShown*>*>(found);
  shown->first = true;
  if (shown->second != nullptr) {
    wchar_t title[128] = {};
    wchar_t text[256] = {};
    GetWindowTextW(window, title, 128);
    GetDlgItemTextW(window, 0xFFFF, text, 256);
    *shown->second = MessageBoxShown{title, text};
  }
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

}  // namespace

bool AnswerMessageBox(MessageBoxShown* shown) {
  std::pair<bool, MessageBoxShown*> found{false, shown};
  EnumThreadWindows(GetCurrentThreadId(), AnswerIfMessageBox, reinterpret_cast<LPARAM>(&found));
  return found.first;
}

bool TakeQuit() {
  MSG quit;
  const bool waiting = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  const bool pumped = g_quitsPumped > 0;
  g_quitsPumped = 0;
  return waiting || pumped;
}

bool PlaceCursor(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  const auto there = [screen] {
    POINT now{};
    return GetCursorPos(&now) != FALSE && now.x == screen.x && now.y == screen.y;
  };
  PumpUntilHandled(there);
  return there();
}

void PumpUntilIdle(DWORD milliseconds) {
  Pump(milliseconds);
  Pump(10000, [] {
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0;
  });
}

bool ReplaceImport(const char* dll, const char* function, void* replacement, void** original) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) {
    return false;
  }
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) {
      continue;
    }
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
        continue;
      }
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) {
        continue;
      }
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      *original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  static int counter = 0;
  path_ = std::wstring(base) + L"torvane-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  CreateDirectoryW(path_.c_str(), nullptr);
}

namespace {

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring full = path + L"\\" + name;
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(path.c_str());
}

}  // namespace

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::AnsiPath() const { return rt::ToAnsi(path_); }

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\'));
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::string();
  }
  std::string bytes(GetFileSize(h, nullptr), '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

COLORREF CoordinateColour(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F));
}

HBITMAP MakeCoordinateBitmap(int width, int height) {
  std::uint32_t* pixels = nullptr;
  HBITMAP bitmap = rt::CreatePixelBitmap(width, height, &pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = Rgb(CoordinateColour(x, y));
    }
  }
  return bitmap;
}

namespace {

ScreenAndFlagCalls* g_calls = nullptr;

HDC WINAPI RecordedGetDC(HWND window) {
  ++g_calls->GetDc;
  g_calls->TakenFrom = window;
  return g_calls->RefuseDc ? nullptr : rt::RealSystem().GetDC(window);
}

int WINAPI RecordedReleaseDC(HWND window, HDC dc) {
  ++g_calls->ReleaseDc;
  g_calls->ReleasedDc = dc;
  g_calls->ReleasedTo = window;
  return rt::RealSystem().ReleaseDC(window, dc);
}

BOOL WINAPI RecordedSpi(UINT action, UINT param, PVOID, UINT) {
  g_calls->Spi.emplace_back(action, param);
  return TRUE;
}

}  // namespace

namespace {

PowerCalls* g_power = nullptr;

HPOWERNOTIFY WINAPI RecordedRegister(HANDLE window, LPCGUID setting, DWORD flags) {
  g_power->Registered.push_back(window);
  g_power->Settings.push_back(*setting);
  g_power->Flags.push_back(flags);
  if (g_power->Refuse) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (g_power->StateAtRegistration) {
    SendDisplayState(static_cast<HWND>(window), *g_power->StateAtRegistration);
  }
  return kPowerRegistration;
}

BOOL WINAPI RecordedUnregister(HPOWERNOTIFY registration) {
  g_power->Unregistered.push_back(registration);
  return TRUE;
}

}  // namespace

void RecordPowerNotifications(PowerCalls& calls) {
  calls = PowerCalls{};
  g_power = &calls;
  rt::System().RegisterPowerSettingNotification = RecordedRegister;
  rt::System().UnregisterPowerSettingNotification = RecordedUnregister;
}

namespace {

Refusals* g_refusals = nullptr;
std::vector<HBITMAP> g_granted;

HBITMAP WINAPI RefusingDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                  HANDLE section, DWORD offset) {
  const long long pixels =
      std::llabs(static_cast<long long>(info->bmiHeader.biWidth) * info->bmiHeader.biHeight);
  if (g_refusals->ImagePixels > 0 && pixels >= g_refusals->ImagePixels &&
      g_refusals->ImagesGranted-- <= 0) {
    ++g_refusals->Refused;
    if (bits != nullptr) {
      *bits = nullptr;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HBITMAP made = rt::RealSystem().CreateDIBSection(dc, info, usage, bits, section, offset);
  g_granted.push_back(made);
  return made;
}

HDC WINAPI RefusingMemoryDc(HDC like) {
  if (g_refusals->MemoryDcs) {
    ++g_refusals->Refused;
    return nullptr;
  }
  return rt::RealSystem().CreateCompatibleDC(like);
}

UINT_PTR WINAPI RefusingSetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
  if (g_refusals->Timers) {
    ++g_refusals->Refused;
    return 0;
  }
  return rt::RealSystem().SetTimer(window, id, milliseconds, proc);
}

HANDLE WINAPI RefusingWaitableTimer(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags,
                                    DWORD access) {
  if (g_refusals->Timers) {
    ++g_refusals->Refused;
    return nullptr;
  }
  return rt::RealSystem().CreateWaitableTimerExW(attributes, name, flags, access);
}

}  // namespace

void RefuseImagesAndTimers(Refusals& refusals) {
  g_refusals = &refusals;
  g_granted.clear();
  auto& system = rt::System();
  system.CreateDIBSection = RefusingDibSection;
  system.CreateCompatibleDC = RefusingMemoryDc;
  system.SetTimer = RefusingSetTimer;
  system.CreateWaitableTimerExW = RefusingWaitableTimer;
}

const std::vector<HBITMAP>& GrantedImages() { return g_granted; }

void RecordScreenAndFlags(ScreenAndFlagCalls& calls) {
  calls = ScreenAndFlagCalls{};
  g_calls = &calls;
  rt::System().GetDC = RecordedGetDC;
  rt::System().ReleaseDC = RecordedReleaseDC;
  rt::System().SystemParametersInfoA = RecordedSpi;
}

namespace {

SettingsFiles* g_settingsFiles = nullptr;

std::wstring Text(LPCWSTR s) { return s != nullptr ? std::wstring(s) : std::wstring(L"<null>"); }

std::wstring Redirected(LPCWSTR file) {
  return Text(file) == ProgramFolder() + L"\\Torvane.ini" ? g_settingsFiles->ProgramIni()
                                                          : Text(file);
}

DWORD WINAPI RedirectedRead(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer,
                            DWORD size, LPCWSTR file) {
  g_settingsFiles->readFiles.push_back(Text(file));
  return rt::RealSystem().GetPrivateProfileStringW(section, key, fallback, buffer, size,
                                                   Redirected(file).c_str());
}

BOOL WINAPI RecordedWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  g_settingsFiles->writes.push_back({Text(section), Text(key), Text(value), Text(file)});
  if (g_settingsFiles->refuseWrites && Redirected(file) == g_settingsFiles->ProgramIni()) {
    return FALSE;
  }
  return rt::RealSystem().WritePrivateProfileStringW(section, key, value, Redirected(file).c_str());
}

HRESULT WINAPI ChosenAppData(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  g_settingsFiles->foldersAsked.push_back(folder);
  if (g_settingsFiles->appData.empty() || g_settingsFiles->appData.size() >= MAX_PATH) {
    return E_FAIL;
  }
  g_settingsFiles->appData.copy(path, g_settingsFiles->appData.size());
  path[g_settingsFiles->appData.size()] = L'\0';
  return S_OK;
}

}  // namespace

void RedirectSettingsFiles(SettingsFiles& files) {
  g_settingsFiles = &files;
  rt::System().GetPrivateProfileStringW = RedirectedRead;
  rt::System().WritePrivateProfileStringW = RecordedWrite;
  rt::System().SHGetFolderPathW = ChosenAppData;
}

std::wstring DensityKeyOnThisSystem() {
  return GetACP() == 932 ? L"次元密度" : L"\u017D\u0178\u0152\u00B3\u2013\u00A7\u201Cx";
}

std::string DensityFile(const std::string& value) {
  return "[Section]\r\n\x8E\x9F\x8C\xB3\x96\xA7\x93\x78=" + value + "\r\n";
}

Backdrop::Backdrop(int left, int top, int width, int height)
    : bitmap_(MakeCoordinateBitmap(width, height)) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Backdrop::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Backdrop";
  RegisterClassW(&wc);
  window_ = CreateWindowExW(0, L"Backdrop", L"backdrop", WS_POPUP | WS_VISIBLE, left, top, width,
                            height, nullptr, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bitmap_));
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
  Pump(300);
}

Backdrop::~Backdrop() {
  DestroyWindow(window_);
  DeleteObject(bitmap_);
}

LRESULT CALLBACK Backdrop::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HDC source = CreateCompatibleDC(dc);
    auto* bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(w, GWLP_USERDATA));
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// The pixels a DC shows in (x, y, w, h), through a 32-bit DIB.
Pixels Grab(HDC source, int x, int y, int w, int h) {
  Pixels p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  std::uint32_t* bits = nullptr;
  HBITMAP dib = rt::CreatePixelBitmap(w, h, &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  BitBlt(dc, 0, 0, w, h, source, x, y, SRCCOPY);
  GdiFlush();
  const std::uint32_t* px = bits;
  for (std::size_t i = 0; i < p.Data.size(); ++i) {
    p.Data[i] = px[i] & 0xFFFFFF;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  return p;
}

Pixels OfBitmap(HBITMAP bitmap) {
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Pixels p = Grab(dc, 0, 0, bm.bmWidth, bm.bmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
  return p;
}

Pixels OfImage(const rt::PersistentImage& image) {
  return Grab(image.Dc(), 0, 0, image.Width(), image.Height());
}

// What the window shows on screen, labels included.
Pixels OfWindow(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  Pixels p = Grab(dc, 0, 0, r.right, r.bottom);
  ReleaseDC(hwnd, dc);
  return p;
}

Pixels ClientOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  Pixels p = Grab(screen, origin.x, origin.y, r.right, r.bottom);
  ReleaseDC(nullptr, screen);
  return p;
}

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k) {
      crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
  }
  return ~crc;
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png += type;
  png += data;
  Put32(png, Crc32(png, start));
}

// Deflate's bits, least significant first; Huffman codes go most
// significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Bits(std::uint32_t value, int count) {
    pending_ |= value << filled_;
    filled_ += count;
    for (; filled_ >= 8; filled_ -= 8) {
      out_.push_back(static_cast<char>(pending_ & 0xFF));
      pending_ >>= 8;
    }
  }
  void Code(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
      reversed |= ((code >> i) & 1U) << (length - 1 - i);
    }
    Bits(reversed, length);
  }
  void Flush() {
    if (filled_ > 0) {
      out_.push_back(static_cast<char>(pending_ & 0xFF));
    }
    pending_ = 0;
    filled_ = 0;
  }

 private:
  std::string& out_;
  std::uint32_t pending_ = 0;
  int filled_ = 0;
};

// A literal, a length or the end in deflate's fixed Huffman code.
void FixedSymbol(BitWriter& w, int symbol) {
  const auto s = static_cast<std::uint32_t>(symbol);
  if (s < 144) {
    w.Code(0x30 + s, 8);
  } else if (s < 256) {
    w.Code(0x190 + s - 144, 9);
  } else if (s < 280) {
    w.Code(s - 256, 7);
  } else {
    w.Code(0xC0 + s - 280, 8);
  }
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The index of the last base not above `value`.
template <std::size_t N>
std::size_t BaseIndex(const std::array<int, N>& bases, int value) {
  std::size_t i = 0;
  while (i + 1 < N && bases[i + 1] <= value) {
    ++i;
  }
  return i;
}

// One fixed-Huffman block, greedy matches over a 32 KiB window: screenshots
// of flat colours come out at a fraction of their size.
std::string Deflate(const std::string& raw) {
  constexpr int kWindow = 32768;
  constexpr int kMaxMatch = 258;
  constexpr int kChain = 32;
  std::string out;
  BitWriter w(out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  const int n = static_cast<int>(raw.size());
  const auto byte = [&](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]));
  };
  const auto hash = [&](int i) {
    return ((byte(i) << 10) ^ (byte(i + 1) << 5) ^ byte(i + 2)) & 0x7FFF;
  };
  std::vector<int> head(0x8000, -1);
  std::vector<int> previous(raw.size(), -1);
  const auto insert = [&](int i) {
    if (i + 2 < n) {
      const std::uint32_t h = hash(i);
      previous[static_cast<std::size_t>(i)] = head[h];
      head[h] = i;
    }
  };
  int i = 0;
  while (i < n) {
    int best = 0;
    int distance = 0;
    if (i + 2 < n) {
      int candidate = head[hash(i)];
      for (int tries = 0; candidate >= 0 && i - candidate <= kWindow && tries < kChain; ++tries) {
        int length = 0;
        while (length < kMaxMatch && i + length < n &&
               byte(candidate + length) == byte(i + length)) {
          ++length;
        }
        if (length > best) {
          best = length;
          distance = i - candidate;
        }
        candidate = previous[static_cast<std::size_t>(candidate)];
      }
    }
    if (best >= 3) {
      const std::size_t l = BaseIndex(kLengthBase, best);
      FixedSymbol(w, 257 + static_cast<int>(l));
      w.Bits(static_cast<std::uint32_t>(best - kLengthBase[l]), kLengthExtra[l]);
      const std::size_t d = BaseIndex(kDistanceBase, distance);
      w.Code(static_cast<std::uint32_t>(d), 5);
      w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
      for (int k = 0; k < best; ++k) {
        insert(i + k);
      }
      i += best;
    } else {
      FixedSymbol(w, static_cast<int>(byte(i)));
      insert(i);
      ++i;
    }
  }
  FixedSymbol(w, 256);
  w.Flush();
  return out;
}

}  // namespace

// An RGB PNG of the pixels, each repeated `zoom` times each way, compressed.
std::string Png(const Pixels& p, int zoom) {
  const int w = p.Width * zoom;
  const int h = p.Height * zoom;
  // Each row with PNG's Sub filter (a byte less the same colour's byte of
  // the pixel before), which makes the gradients and runs repeat.
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back('\1');
    std::uint32_t before = 0;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = p.At(x / zoom, y / zoom);
      for (const int shift : {16, 8, 0}) {
        raw.push_back(
            static_cast<char>((((c >> shift) & 0xFF) - ((before >> shift) & 0xFF)) & 0xFF));
      }
      before = c;
    }
  }
  std::string z = "\x78\x01" + Deflate(raw);
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : raw) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(w));
  Put32(header, static_cast<std::uint32_t>(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

HostArea::HostArea(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"HostArea";
  RegisterClassW(&wc);
  frame_ = CreateWindowExW(0, L"HostArea", L"host", WS_POPUP | WS_VISIBLE, 100, 100,
                           std::max(400, width + 40), std::max(300, height + 60), nullptr, nullptr,
                           wc.hInstance, nullptr);
  area_ = CreateWindowExW(0, L"HostArea", L"", WS_CHILD | WS_VISIBLE, 20, 30, width, height, frame_,
                          nullptr, wc.hInstance, nullptr);
  Pump(100);
}

HostArea::~HostArea() { DestroyWindow(frame_); }

namespace {

// The mouse messages this thread took from its queue: the effect a sent
// input waits for.
struct SeenMouse {
  HHOOK hook = nullptr;
  POINT last{-1, -1};
  int downs = 0;
  int ups = 0;
};
SeenMouse g_mouse;

LRESULT CALLBACK NoteMouse(int code, WPARAM message, LPARAM info) {
  if (code == HC_ACTION) {
    g_mouse.last = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info)->pt;
    g_mouse.downs += message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN ? 1 : 0;
    g_mouse.ups += message == WM_LBUTTONUP || message == WM_NCLBUTTONUP ? 1 : 0;
  }
  return CallNextHookEx(g_mouse.hook, code, message, info);
}

void WatchMouse() {
  if (g_mouse.hook == nullptr) {
    g_mouse.hook = SetWindowsHookExW(WH_MOUSE, NoteMouse, nullptr, GetCurrentThreadId());
  }
}

// Whether a mouse message at `screen` comes to this thread: a window of its
// own is there, or one of its windows has the mouse captured.
bool OursAt(POINT screen) {
  const HWND there = WindowFromPoint(screen);
  return GetCapture() != nullptr ||
         (there != nullptr && GetWindowThreadProcessId(there, nullptr) == GetCurrentThreadId());
}

}  // namespace

void LeftButton(bool down) {
  WatchMouse();
  POINT at{};
  GetCursorPos(&at);
  const bool ours = OursAt(at);
  const int before = down ? g_mouse.downs : g_mouse.ups;
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
  PumpUntilHandled([&] { return !ours || (down ? g_mouse.downs : g_mouse.ups) > before; });
}

// Press and release queued together: a scroll bar's arrow runs a loop of
// its own until the release arrives.
void ClickAt(POINT screen) {
  MoveMouse(screen);
  const bool ours = OursAt(screen);
  const int ups = g_mouse.ups;
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
  PumpUntilHandled([&] { return !ours || g_mouse.ups > ups; });
}

namespace {

// The key messages this thread took from its queue.
HHOOK g_keyHook = nullptr;
int g_keysTaken = 0;

LRESULT CALLBACK NoteKey(int code, WPARAM key, LPARAM info) {
  g_keysTaken += code == HC_ACTION ? 1 : 0;
  return CallNextHookEx(g_keyHook, code, key, info);
}

}  // namespace

void Key(WORD key, bool down) {
  if (g_keyHook == nullptr) {
    g_keyHook = SetWindowsHookExW(WH_KEYBOARD, NoteKey, nullptr, GetCurrentThreadId());
  }
  const HWND front = GetForegroundWindow();
  const bool ours =
      front != nullptr && GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId();
  const int before = g_keysTaken;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
  PumpUntilHandled([&] { return !ours || g_keysTaken > before; });
}

void TypeKey(WORD key, WORD modifier) {
  if (modifier != 0) {
    Key(modifier, true);
  }
  Key(key, true);
  Key(key, false);
  if (modifier != 0) {
    Key(modifier, false);
  }
}

void MoveMouse(POINT screen) {
  WatchMouse();
  const bool ours = OursAt(screen);
  g_mouse.last = POINT{-1, -1};
  SetCursorPos(screen.x, screen.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
  PumpUntilHandled(
      [&] { return !ours || (g_mouse.last.x == screen.x && g_mouse.last.y == screen.y); });
}

}  // namespace wintest

namespace wintest {

FrameModel::FrameModel(const Marzul_S& saver, std::int16_t density)
    : density_(density), springs_(saver.Springs()) {
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    frames_.push_back(OfImage(saver.DisplayOn(i).Image()));
    snapshots_.push_back(OfImage(saver.DisplayOn(i).Picture()));
  }
}

void FrameModel::Refitted(const Marzul_S& saver) {
  snapshots_.clear();
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    snapshots_.push_back(OfImage(saver.DisplayOn(i).Picture()));
  }
  frames_ = snapshots_;
}

void FrameModel::Tick() {
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Pixels& shown = frames_[i];
    const Pixels& snapshot = snapshots_[i];
    const int w = shown.Width;
    const int h = shown.Height;
    // The centre and the point as the saver rounds them: half to even.
    const auto centreX = static_cast<std::int16_t>(std::nearbyint(w / 2.0));
    const auto centreY = static_cast<std::int16_t>(std::nearbyint(h / 2.0));
    torvane::PixelPoint point;
    torvane::MapToPixels(springs_, density_, centreX, centreY, point);
    const int fromX = static_cast<int>(std::nearbyint(point.X - w / 2.0));
    const int fromY = static_cast<int>(std::nearbyint(point.Y - h / 2.0));
    Pixels next = shown;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int sx = x + fromX;
        const int sy = y + fromY;
        const bool moved = sx >= 0 && sx < w && sy >= 0 && sy < h;
        next.Data[static_cast<std::size_t>(y) * w + x] =
            moved ? shown.At(sx, sy) : snapshot.At(x, y);
      }
    }
    frames_[i] = std::move(next);
  }
  torvane::StepMotion(springs_, density_);
}

int FrameModel::Mismatches(const Marzul_S& saver) const {
  int wrong = 0;
  for (std::size_t i = 0; i < frames_.size() && i < saver.MonitorCount(); ++i) {
    const Pixels shown = OfImage(saver.DisplayOn(i).Image());
    const Pixels& expected = frames_[i];
    if (shown.Width != expected.Width || shown.Height != expected.Height) {
      ADD_FAILURE() << "monitor " << i << " is " << shown.Width << "x" << shown.Height;
      ++wrong;
      continue;
    }
    for (int y = 0; y < shown.Height; ++y) {
      for (int x = 0; x < shown.Width; ++x) {
        if (shown.At(x, y) != expected.At(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << "monitor " << i << " at " << x << "," << y << ": " << std::hex
                        << shown.At(x, y) << " instead of " << expected.At(x, y);
        }
      }
    }
  }
  return wrong;
}

}  // namespace wintest

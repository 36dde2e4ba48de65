// The system calls whose effects reach beyond the program's own windows
// (the screen's device context, system flags, the settings file, the
// pointer, the shell, the kernel's timers, the power notifications), and
// those a starved machine may refuse (images, memory DCs, window timers).
// Every use goes through this table, so one place decides what the program
// asks of the system and a test can stand in for the system when a call
// must fail or be observed.
#pragma once

#include <windows.h>

namespace rt {

struct SystemApi {
  HDC(WINAPI* GetDC)(HWND) = nullptr;
  int(WINAPI* ReleaseDC)(HWND, HDC) = nullptr;
  BOOL(WINAPI* SystemParametersInfoA)(UINT, UINT, PVOID, UINT) = nullptr;
  // The settings the program reads (high contrast); the flags above go
  // through the A function.
  BOOL(WINAPI* SystemParametersInfoW)(UINT, UINT, PVOID, UINT) = nullptr;
  DWORD(WINAPI* GetPrivateProfileStringW)
  (LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, DWORD, LPCWSTR) = nullptr;
  BOOL(WINAPI* WritePrivateProfileStringW)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) = nullptr;
  HRESULT(WINAPI* SHGetFolderPathW)(HWND, int, HANDLE, DWORD, LPWSTR) = nullptr;
  BOOL(WINAPI* GetCursorPos)(LPPOINT) = nullptr;
  HWND(WINAPI* WindowFromPoint)(POINT) = nullptr;
  BOOL(WINAPI* DrawAnimatedRects)(HWND, int, const RECT*, const RECT*) = nullptr;
  int(WINAPI* ShowCursor)(BOOL) = nullptr;
  BOOL(WINAPI* GetWindowRect)(HWND, LPRECT) = nullptr;
  HWND(WINAPI* FindWindowW)(LPCWSTR, LPCWSTR) = nullptr;
  HWND(WINAPI* SetParent)(HWND, HWND) = nullptr;
  HINSTANCE(WINAPI* ShellExecuteW)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) = nullptr;
  HANDLE(WINAPI* CreateWaitableTimerExW)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD) = nullptr;
  HBITMAP(WINAPI* CreateDIBSection)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) = nullptr;
  HDC(WINAPI* CreateCompatibleDC)(HDC) = nullptr;
  UINT_PTR(WINAPI* SetTimer)(HWND, UINT_PTR, UINT, TIMERPROC) = nullptr;
  // Windows Vista and later; null where user32 lacks them.
  HPOWERNOTIFY(WINAPI* RegisterPowerSettingNotification)(HANDLE, LPCGUID, DWORD) = nullptr;
  BOOL(WINAPI* UnregisterPowerSettingNotification)(HPOWERNOTIFY) = nullptr;
};

// The table in use; starts out as the real system.
SystemApi& System();

// The real system's table.
const SystemApi& RealSystem();

}  // namespace rt

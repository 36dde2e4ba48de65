// DLLs from the system folder only. A screen saver is first run from the
// download folder, beside whatever else was saved there, and Windows looks
// in a program's own folder first for every DLL that is not a known DLL: a
// file there named like one would run inside the program. So the program
// imports only known DLLs (and comctl32, which its manifest takes from the
// side-by-side store) and loads every other DLL here, by name, from the
// system folder. comctl32 is loaded here too, not imported: imported, it
// starts before the program's first line and loads what it needs
// (uxtheme.dll, under Wine the display driver) from the program's folder.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

namespace rt {

// Restricts the DLL search of the whole process to the system folder, so
// that what system DLLs load later on the program's behalf (uxtheme, ...)
// cannot come from the program's folder either. Called before any window
// exists. False where the system lacks it (Windows 7 without KB2533623).
// Also loads, from the system folder, the DLLs that system DLLs load by
// name later on a path of their own (msimg32.dll).
bool RestrictDllSearchToSystemFolder();

// Loads NAME ("oleacc.dll") from the system folder and nowhere else; null
// when it is not there. The module stays loaded for the process's life.
HMODULE LoadSystemDll(const wchar_t* name);

// The functions of oleacc.dll the accessible objects use, loaded from the
// system folder at their first call. Without the DLL they fail as the
// functions themselves fail.
namespace oleacc {
HRESULT CreateStdAccessibleObject(HWND window, LONG object, REFIID iid, void** out);
LRESULT LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object);
HRESULT AccessibleObjectFromWindow(HWND window, DWORD object, REFIID iid, void** out);
}  // namespace oleacc

// The window subclassing of comctl32.dll, version 6 (the manifest's
// side-by-side assembly), loaded at the first call.
namespace comctl32 {
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace comctl32

}  // namespace rt

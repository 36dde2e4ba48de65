#include "runtime/system_dll.h"

#include <string>

namespace rt {
namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

template <typename Function>
Function FunctionOf(HMODULE module, const char* name) {
  if (module == nullptr) {
    return nullptr;
  }
  // Through the generic function type, which converts to any other.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Present exactly where LoadLibraryExW knows the LOAD_LIBRARY_SEARCH_* flags.
SetDefaultDllDirectoriesFunction SetDefaultDllDirectoriesOfSystem() {
  static const auto function = FunctionOf<SetDefaultDllDirectoriesFunction>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  return function;
}

// Windows 7 without the flags: the full path in the system folder, and the
// DLL's own imports searched from there.
HMODULE LoadFromSystemFolderPath(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  if (length == 0 || length >= path.size()) {
    return nullptr;
  }
  path.resize(length);
  path += L'\\';
  path += name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// comctl32 is taken from the side-by-side store by the manifest's
// redirection, which comes before any folder is searched; the full path in
// the system folder would bypass it and give version 5.
HMODULE LoadSideBySideDll(const wchar_t* name) {
  if (SetDefaultDllDirectoriesOfSystem() == nullptr) {
    return LoadLibraryW(name);
  }
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

struct OleaccFunctions {
  decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject = nullptr;
  decltype(&::LresultFromObject) LresultFromObject = nullptr;
  decltype(&::AccessibleObjectFromWindow) AccessibleObjectFromWindow = nullptr;
};

const OleaccFunctions& Oleacc() {
  static const OleaccFunctions functions = [] {
    const HMODULE module = LoadSystemDll(L"oleacc.dll");
    OleaccFunctions loaded;
    loaded.CreateStdAccessibleObject =
        FunctionOf<decltype(loaded.CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject");
    loaded.LresultFromObject =
        FunctionOf<decltype(loaded.LresultFromObject)>(module, "LresultFromObject");
    loaded.AccessibleObjectFromWindow = FunctionOf<decltype(loaded.AccessibleObjectFromWindow)>(
        module, "AccessibleObjectFromWindow");
    return loaded;
  }();
  return functions;
}

struct Comctl32Functions {
  decltype(&::SetWindowSubclass) SetWindowSubclass = nullptr;
  decltype(&::RemoveWindowSubclass) RemoveWindowSubclass = nullptr;
  decltype(&::DefSubclassProc) DefSubclassProc = nullptr;
};

const Comctl32Functions& Comctl32() {
  static const Comctl32Functions functions = [] {
    const HMODULE module = LoadSideBySideDll(L"comctl32.dll");
    Comctl32Functions loaded;
    loaded.SetWindowSubclass =
        FunctionOf<decltype(loaded.SetWindowSubclass)>(module, "SetWindowSubclass");
    loaded.RemoveWindowSubclass =
        FunctionOf<decltype(loaded.RemoveWindowSubclass)>(module, "RemoveWindowSubclass");
    loaded.DefSubclassProc =
        FunctionOf<decltype(loaded.DefSubclassProc)>(module, "DefSubclassProc");
    return loaded;
  }();
  return functions;
}

constexpr HRESULT kNoDll = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);

}  // namespace

bool RestrictDllSearchToSystemFolder() {
  const auto setDefault = SetDefaultDllDirectoriesOfSystem();
  const bool restricted =
      setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
  // Wine's uxtheme delay-loads msimg32.dll by name on a path that ignores
  // the restriction (its own DLLs' delay loads); loaded here from the
  // system folder, it is found already loaded.
  LoadSystemDll(L"msimg32.dll");
  return restricted;
}

HMODULE LoadSystemDll(const wchar_t* name) {
  if (SetDefaultDllDirectoriesOfSystem() == nullptr) {
    return LoadFromSystemFolderPath(name);
  }
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

namespace oleacc {

HRESULT CreateStdAccessibleObject(HWND window, LONG object, REFIID iid, void** out) {
  const auto function = Oleacc().CreateStdAccessibleObject;
  return function != nullptr ? function(window, object, iid, out) : kNoDll;
}

LRESULT LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object) {
  const auto function = Oleacc().LresultFromObject;
  return function != nullptr ? function(iid, wParam, object) : kNoDll;
}

HRESULT AccessibleObjectFromWindow(HWND window, DWORD object, REFIID iid, void** out) {
  const auto function = Oleacc().AccessibleObjectFromWindow;
  return function != nullptr ? function(window, object, iid, out) : kNoDll;
}

}  // namespace oleacc

namespace comctl32 {

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
  const auto function = Comctl32().SetWindowSubclass;
  return function != nullptr ? function(window, procedure, id, data) : FALSE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
  const auto function = Comctl32().RemoveWindowSubclass;
  return function != nullptr ? function(window, procedure, id) : FALSE;
}

// Without comctl32 no window is subclassed, so nothing reaches this.
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto function = Comctl32().DefSubclassProc;
  return function != nullptr ? function(window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace comctl32
}  // namespace rt

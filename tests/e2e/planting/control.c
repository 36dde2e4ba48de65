/* Two small programs in one, for the DLL planting test.
     control show   restricts its DLL search to the system folder first and
                    shows a window for a second: what still comes from its
                    own folder then is Wine's own doing, before or beside any
                    program code.
     control ask TITLE
                    asks the window titled TITLE for its accessible object, as
                    a screen reader does, prints "asked hr=0x... children=N"
                    and closes the window (WM_CLOSE). */
#define COBJMACROS
/* SetDefaultDllDirectories: Windows 8, or 7 with KB2533623. */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#include <windows.h>
#include <oleacc.h>
#include <stdio.h>

/* Written out: mingw-w64's IID_IAccessible is an import thunk. */
static const GUID kIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

static int Show(void) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  HWND window = CreateWindowExW(0, L"STATIC", L"dll planting control", WS_OVERLAPPEDWINDOW,
                                10, 10, 200, 100, NULL, NULL, GetModuleHandleW(NULL), NULL);
  ShowWindow(window, SW_SHOW);
  SetTimer(window, 1, 1000, NULL);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0 && message.message != WM_TIMER) {
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  return 0;
}

static int Ask(const wchar_t* title) {
  HWND window = NULL;
  for (int i = 0; i < 200 && window == NULL; ++i) {
    window = FindWindowW(NULL, title);
    if (window == NULL) {
      Sleep(50);
    }
  }
  if (window == NULL) {
    printf("no window\n");
    return 1;
  }
  /* Loaded here, not imported: the control's own imports stay those of
     any program that only shows a window. */
  typedef HRESULT(WINAPI * FromWindow)(HWND, DWORD, REFIID, void**);
  FromWindow fromWindow =
      (FromWindow)(void (*)(void))GetProcAddress(LoadLibraryW(L"oleacc.dll"), "AccessibleObjectFromWindow");
  if (fromWindow == NULL) {
    printf("no oleacc\n");
    return 1;
  }
  CoInitialize(NULL);
  IAccessible* object = NULL;
  HRESULT hr = fromWindow(window, (DWORD)OBJID_CLIENT, &kIAccessible, (void**)&object);
  LONG children = -1;
  if (SUCCEEDED(hr) && object != NULL) {
    IAccessible_get_accChildCount(object, &children);
    IAccessible_Release(object);
  }
  printf("asked hr=0x%08lx children=%ld\n", (unsigned long)hr, (long)children);
  fflush(stdout);
  CoUninitialize();
  PostMessageW(window, WM_CLOSE, 0, 0);
  return SUCCEEDED(hr) ? 0 : 1;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && lstrcmpW(argv[1], L"show") == 0) {
    return Show();
  }
  if (argc == 3 && lstrcmpW(argv[1], L"ask") == 0) {
    return Ask(argv[2]);
  }
  printf("usage: control show | control ask TITLE\n");
  return 2;
}

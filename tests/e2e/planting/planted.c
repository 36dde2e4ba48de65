/* Planted beside the saver under the name of a DLL it might load: records
   its own load by adding the loading program's path as a line to
   NAME.loaded beside itself, and does nothing else. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    WCHAR path[MAX_PATH + 16];
    WCHAR program[MAX_PATH + 2];
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    DWORD programLength = GetModuleFileNameW(NULL, program, MAX_PATH);
    if (length > 0 && length < MAX_PATH && programLength < MAX_PATH) {
      lstrcatW(path, L".loaded");
      program[programLength++] = L'\n';
      HANDLE marker = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_ALWAYS, 0, NULL);
      if (marker != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(marker, program, programLength * sizeof(WCHAR), &written, NULL);
        CloseHandle(marker);
      }
    }
  }
  return TRUE;
}

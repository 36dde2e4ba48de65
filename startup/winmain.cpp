#include <windows.h>

#include "runtime/system_dll.h"
#include "startup/marzul_b.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // First, before any window: what system DLLs load for the program from
  // here on comes from the system folder, never from the one it started in.
  rt::RestrictDllSearchToSystemFolder();
  return Marzul_B::Main();
}

#include <windows.h>

#include "startup/marzul_b.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Marzul_B::Main(); }

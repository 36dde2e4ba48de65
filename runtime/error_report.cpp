#include "runtime/error_report.h"

#include <windows.h>

#include <cstdio>

namespace rt {
namespace {

const wchar_t* Describe(RuntimeError error) {
  switch (error) {
    case RuntimeError::Overflow:
      return L"実行時エラー '6':\n\nオーバーフローしました。";
  }
  return L"実行時エラー";
}

}  // namespace

void ReportAndEnd(RuntimeError error) {
  const int code = static_cast<int>(error);
  std::fprintf(stderr, "Torvane: run-time error %d (overflow)\n", code);
  std::fflush(stderr);
  MessageBoxW(nullptr, Describe(error), L"Torvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace rt

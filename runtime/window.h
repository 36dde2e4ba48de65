// A window owned by a C++ object: one window class, one window procedure
// that hands each message to the object's handler.
#pragma once

#include <windows.h>

#include <string>

namespace rt {

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hWnd() const { return hwnd_; }

 protected:
  bool CreateWindowFor(DWORD exStyle, DWORD style, const std::wstring& title, int x, int y,
                       int width, int height, HWND parent);
  // Destroys the window without any handler of the object running.
  void DestroyQuietly();

  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window is gone (WM_NCDESTROY); hWnd() is null from here on.
  virtual void OnWindowGone() {}
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  bool Quiet() const { return quiet_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  bool quiet_ = false;
};

// Mouse event arguments as the forms receive them: button 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl; position in the window's pixels.
struct MouseArgs {
  int Button = 0;
  int Shift = 0;
  float X = 0.0F;
  float Y = 0.0F;
};
// Turns a mouse message into its arguments; false for other messages.
bool MouseArgsOf(UINT message, WPARAM wParam, LPARAM lParam, MouseArgs& args, bool& down, bool& up);
// As any control does, `window` keeps the mouse from a press until the last
// button is up, so moves and the release outside it still arrive.
void KeepMouseWhileHeld(HWND window, WPARAM wParam, bool down, bool up);

// Runs the thread's message loop until the program is ended.
int RunMessageLoop();
// Ends the program: the message loop returns with `code`.
void EndProgram(int code = 0);

}  // namespace rt

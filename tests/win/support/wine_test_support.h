// Helpers for the Windows test programs: pumping the message loop for a
// while, reading pixels, and standing in for system calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/display_state.h"
#include "runtime/display_power.h"
#include "runtime/form.h"
#include "runtime/persistent_image.h"
#include "runtime/picture_box.h"
#include "runtime/system_api.h"
#include "saver/marzul_s.h"
#include "warp/spring_model.h"

class Marzul_P;

namespace wintest {

// Dispatches messages (timers included) for `milliseconds`, or until
// `done` returns true.
void Pump(DWORD milliseconds, const std::function<bool()>& done = {});

// While one lives, Pump and every helper that pumps dispatch each message
// as the form's modal loop does (Form::DispatchModal): Tab, Enter and Esc
// reach the dialog manager.
class PumpsAsModal {
 public:
  explicit PumpsAsModal(rt::Form& form);
  ~PumpsAsModal();
  PumpsAsModal(const PumpsAsModal&) = delete;
  PumpsAsModal& operator=(const PumpsAsModal&) = delete;
};

// Pumps until `arrived` holds (the input sent reached the system's state)
// and no input, posted or sent message and no repaint waits: what the input
// caused has been handled. At most ten seconds.
void PumpUntilHandled(const std::function<bool()>& arrived);

// Waits (up to ten seconds) for a timer to draw a frame into the box after
// this call, for a box whose every tick redraws each of its pixels: a pixel
// marked here is drawn over. False when none came.
bool NextFrame(const rt::PictureBox& box);

// Waits (up to ten seconds) for the saver's timer to step its springs;
// false when no tick came.
bool Ticks(const Marzul_S& saver);

// Shows the settings dialog, brings it to the front and waits (up to ten
// seconds) until it is in front and on the screen: the sample's first frame
// shows there, where it has one.
void ShowInFront(Marzul_P& dialog);

// A message box this thread showed: its title and text.
struct MessageBoxShown {
  std::wstring Title, Text;
};
// Answers OK to the message box this thread shows, if one shows (from a
// timer of this thread, which the box's own modal loop dispatches); says
// what it was. False when none shows.
bool AnswerMessageBox(MessageBoxShown* shown = nullptr);

// Whether the program's end was posted since the last call: a WM_QUIT
// waiting (taken from the queue) or one Pump took.
bool TakeQuit();

// Pumps for `milliseconds`, then on (for up to ten seconds) until no input,
// posted or sent message and no repaint waits: what real input caused has
// been handled, however late a busy machine lets this thread run.
void PumpUntilIdle(DWORD milliseconds = 0);

// A folder of its own for the test, removed with all it holds by the
// destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::string AnsiPath() const;

 private:
  std::wstring path_;
};

// The test program's folder, from the module's own file name: what a check
// compares against must not come from the code under test.
std::wstring ProgramFolder();

// Writes bytes to a file; reads a whole file.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);

// A picture whose every pixel tells its own coordinates:
// red = x low byte, green = y low byte, blue = high nibbles (x >> 8, y >> 8).
COLORREF CoordinateColour(int x, int y);
HBITMAP MakeCoordinateBitmap(int width, int height);

// A window of coordinate colours over the screen from (left, top), the
// colours counting from there: the desktop a saver takes its snapshot of.
class Backdrop {
 public:
  Backdrop(int left, int top, int width, int height);
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;
  Backdrop(Backdrop&&) = delete;
  Backdrop& operator=(Backdrop&&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  HBITMAP bitmap_ = nullptr;
  HWND window_ = nullptr;
};

// 0x00RRGGBB pixels, top-down.
struct Pixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Data;
  std::uint32_t At(int x, int y) const { return Data[static_cast<std::size_t>(y) * Width + x]; }
};
// A COLORREF as those pixels hold it.
inline std::uint32_t Rgb(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
// The pixels a DC shows in (x, y, w, h), through a 32-bit DIB.
Pixels Grab(HDC source, int x, int y, int w, int h);
Pixels OfBitmap(HBITMAP bitmap);
Pixels OfImage(const rt::PersistentImage& image);
// What the window shows on screen, labels included.
Pixels OfWindow(HWND hwnd);
// What the screen shows of a window's client area, child windows and
// whatever covers it included.
Pixels ClientOnScreen(HWND window);
// An RGB PNG of the pixels, each repeated `zoom` times each way, compressed.
std::string Png(const Pixels& p, int zoom);

// A window standing in for the display settings' preview area: a child of
// a frame of its own, with room around it.
class HostArea {
 public:
  HostArea(int width, int height);
  ~HostArea();
  HostArea(const HostArea&) = delete;
  HostArea& operator=(const HostArea&) = delete;
  HostArea(HostArea&&) = delete;
  HostArea& operator=(HostArea&&) = delete;
  HWND Area() const { return area_; }
  void DestroyArea() { DestroyWindow(area_); }

 private:
  HWND frame_ = nullptr;
  HWND area_ = nullptr;
};

// Moves the pointer through the system's input queue, then pumps until it
// is handled.
void MoveMouse(POINT screen);
// Puts the pointer there with SetCursorPos and waits (up to ten seconds)
// until the system reports it there and what the move caused is handled;
// false when it never arrived.
bool PlaceCursor(POINT screen);
// A left click there, press and release queued together, pumped until
// handled; the left button pressed or released where the pointer is.
void ClickAt(POINT screen);
void LeftButton(bool down);

// A key pressed or released through the system's input queue, pumped until
// this thread has taken it and what it caused is handled; a key typed is
// both, with `modifier` (VK_SHIFT, VK_MENU) held around it when given.
void Key(WORD key, bool down);
void TypeKey(WORD key, WORD modifier = 0);

// A bare form with a title bar, for tests that need a window of the runtime.
class PlainForm : public rt::Form {
 public:
  PlainForm() : rt::Form(Design()) {}

 private:
  static rt::FormDesign Design() {
    rt::FormDesign d;
    d.Caption = L"plain";
    d.Border = rt::BorderStyle::FixedSingle;
    return d;
  }
};

// What the code under test asked of the screen DC and the system flags.
struct ScreenAndFlagCalls {
  int GetDc = 0;
  int ReleaseDc = 0;
  HDC ReleasedDc = nullptr;
  HWND TakenFrom = nullptr;                // the window of the last GetDC
  HWND ReleasedTo = nullptr;               // the window of the last ReleaseDC
  std::vector<std::pair<UINT, UINT>> Spi;  // action, parameter
  bool RefuseDc = false;                   // GetDC gives no DC
};
// Routes rt::System()'s GetDC, ReleaseDC and SystemParametersInfoA through
// stand-ins that record into `calls` (the flags are never really changed).
void RecordScreenAndFlags(ScreenAndFlagCalls& calls);

// What the code under test asked of the display's power notifications.
struct PowerCalls {
  std::vector<HANDLE> Registered;  // the windows
  std::vector<GUID> Settings;
  std::vector<DWORD> Flags;
  std::vector<HPOWERNOTIFY> Unregistered;
  bool Refuse = false;  // every registration fails
  // The display's state the system tells a window as soon as it registers
  // (Windows does), or none.
  std::optional<DWORD> StateAtRegistration;
};
// What each registration the stand-in makes is.
inline const auto kPowerRegistration = reinterpret_cast<HPOWERNOTIFY>(static_cast<INT_PTR>(0x5150));
// Routes rt::System()'s RegisterPowerSettingNotification and
// UnregisterPowerSettingNotification through stand-ins that record into
// `calls`.
void RecordPowerNotifications(PowerCalls& calls);
using measure::SendDisplayState;

// What the system refuses, as on a starved or huge screen: images of at
// least `ImagePixels` pixels once `ImagesGranted` of them were made (none
// when 0), every memory DC, every window and waitable timer.
struct Refusals {
  long long ImagePixels = 0;
  int ImagesGranted = 0;
  bool MemoryDcs = false;
  bool Timers = false;
  int Refused = 0;  // calls refused so far
};
// Routes rt::System()'s CreateDIBSection, CreateCompatibleDC, SetTimer and
// CreateWaitableTimerExW through stand-ins that refuse what `refusals` says.
void RefuseImagesAndTimers(Refusals& refusals);
// Every image the stand-in granted since then, in order.
const std::vector<HBITMAP>& GrantedImages();
using rt::kConsoleDisplayState;

// The settings files, kept in folders of the test's own: calls on
// Torvane.ini beside the test program (a folder the runs under both code
// pages share) go to `programFolder` instead, and the system names `appData`
// as the user's application data folder (when empty, it names none). Every
// call on a settings file is recorded with the file as the program named it.
struct SettingsFiles {
  struct Write {
    std::wstring section, key, value, file;
  };
  std::wstring programFolder;
  std::wstring appData;
  // The writer reports a failure for the file beside the program and writes nothing.
  bool refuseWrites = false;
  std::vector<Write> writes;
  std::vector<std::wstring> readFiles;
  std::vector<int> foldersAsked;  // the CSIDL of each application data request

  std::wstring ProgramIni() const { return programFolder + L"\\Torvane.ini"; }
  std::wstring PerUserFolder() const { return appData + L"\\Torvane"; }
  std::wstring PerUserIni() const { return PerUserFolder() + L"\\Torvane.ini"; }
};
// Routes rt::System()'s profile functions and SHGetFolderPathW through
// stand-ins over `files`.
void RedirectSettingsFiles(SettingsFiles& files);

// The density's key as the wide profile functions receive it: its
// code-page-932 bytes read in this system's ANSI code page (932 or 1252).
std::wstring DensityKeyOnThisSystem();

// The bytes of a Torvane.ini holding the density's key with this value.
std::string DensityFile(const std::string& value);

// Replaces this program's import of `function` from `dll`; the previous
// target goes to `original`. Calls from this program's code (the saver's
// and the runtime's, linked in) then pass the replacement; calls inside the
// system's own DLLs do not.
bool ReplaceImport(const char* dll, const char* function, void* replacement, void** original);

// Puts the real system back when a test is done with its stand-ins.
class SystemRestorer {
 public:
  SystemRestorer() = default;
  ~SystemRestorer() { rt::System() = rt::RealSystem(); }
  SystemRestorer(const SystemRestorer&) = delete;
  SystemRestorer& operator=(const SystemRestorer&) = delete;
};

}  // namespace wintest

namespace wintest {

// The saver's frames as the motion makes them, kept beside a real saver and
// written pixel by pixel, apart from the saver's own code: each tick moves
// each monitor's frame by the springs' offset from that monitor's centre,
// and the strips the move uncovers show the monitor's snapshot in place.
class FrameModel {
 public:
  // From what the saver shows now and its springs as they are.
  FrameModel(const Marzul_S& saver, std::int16_t density);
  // The saver re-fitted in the tick just run: the frames start again from
  // its new snapshots, which that tick moved; the springs go on.
  void Refitted(const Marzul_S& saver);
  // The frames after one more tick.
  void Tick();
  // Pixels of the saver's frames that differ from the model's (the first
  // few are reported as failures).
  int Mismatches(const Marzul_S& saver) const;
  const torvane::SpringState& Springs() const { return springs_; }

 private:
  std::int16_t density_;
  torvane::SpringState springs_;
  std::vector<Pixels> frames_;
  std::vector<Pixels> snapshots_;
};

}  // namespace wintest

// also on monitors: 1280x1024+0+0,1024x768+1280+0
// code pages: 1252
// The saver's tick, and the repaint that follows it, allocate nothing and
// make no GDI object or device context: this program counts every allocation
// its own code makes (operator new here, the C runtime's and the system's
// heap functions through its import table) and every GDI object and DC it
// asks for, while the real saver ticks on the real screen, on one monitor
// and again on two. Its memory is the images the monitors need and little
// more. After a warm-up the ticks take no page fault either. The snapshot
// reads big pictures in bands to keep Wine's read buffers small; the bands
// must join into exactly the picture one copy gives.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "runtime/banded_copy.h"
#include "runtime/form.h"
#include "runtime/picture_box.h"
#include "runtime/system_api.h"
#include "runtime/timer.h"
#include "runtime/window.h"
#include "saver/marzul_s.h"
#include "settings/marzul_p.h"
#include "startup/marzul_b.h"
#include "tests/win/support/wine_test_support.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_newCalls{0};
std::atomic<long> g_heapCalls{0};
std::atomic<long> g_gdiCreations{0};
std::atomic<long> g_dcRequests{0};
std::atomic<long> g_gdiDeletions{0};

void CountNew() {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_newCalls.fetch_add(1, std::memory_order_relaxed);
  }
}

// The counting allocator stands on malloc itself, by design.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void* Allocate(std::size_t size) {
  CountNew();
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  CountNew();
  return _aligned_malloc(size == 0 ? 1 : size, static_cast<std::size_t>(alignment));
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(p);
}
// NOLINTEND(cppcoreguidelines-no-malloc)

namespace {

// One counting stand-in per imported function, told apart by `Id`.
template <int Id, std::atomic<long>& Counter, typename Function>
struct Counted;

template <int Id, std::atomic<long>& Counter, typename Result, typename... Args>
struct Counted<Id, Counter, Result (*)(Args...)> {
  static inline Result (*real)(Args...) = nullptr;
  static Result Call(Args... args) {
    if (g_counting.load(std::memory_order_relaxed)) {
      Counter.fetch_add(1, std::memory_order_relaxed);
    }
    return real(args...);
  }
  static bool Install(const char* dll, const char* function) {
    void* original = nullptr;
    if (!wintest::ReplaceImport(dll, function, reinterpret_cast<void*>(&Call), &original)) {
      return false;
    }
    real = reinterpret_cast<Result (*)(Args...)>(original);
    return true;
  }
};

#define TORVANE_COUNT(id, counter, dll, name) \
  Counted<id, counter, decltype(&::name)>::Install(dll, #name)
// The C runtime's allocators carry attributes a template argument drops.
#define TORVANE_COUNT_TYPED(id, counter, dll, name, type) \
  Counted<id, counter, type>::Install(dll, #name)

struct Installed {
  bool Malloc = false;
  bool Brush = false;
};

// Every function of the C runtime and the system that hands out heap memory,
// GDI objects or device contexts and that this program imports.
Installed InstallCounters() {
  Installed installed;
  using Sized = void* (*)(std::size_t);
  using Pair = void* (*)(std::size_t, std::size_t);
  using Resized = void* (*)(void*, std::size_t);
  installed.Malloc = TORVANE_COUNT_TYPED(1, g_heapCalls, "msvcrt.dll", malloc, Sized);
  TORVANE_COUNT_TYPED(2, g_heapCalls, "msvcrt.dll", calloc, Pair);
  TORVANE_COUNT_TYPED(3, g_heapCalls, "msvcrt.dll", realloc, Resized);
  TORVANE_COUNT_TYPED(4, g_heapCalls, "msvcrt.dll", _aligned_malloc, Pair);
  TORVANE_COUNT_TYPED(5, g_heapCalls, "msvcrt.dll", _strdup, char* (*)(const char*));
  TORVANE_COUNT_TYPED(6, g_heapCalls, "msvcrt.dll", _wcsdup, wchar_t * (*)(const wchar_t*));
  TORVANE_COUNT(10, g_heapCalls, "kernel32.dll", HeapAlloc);
  TORVANE_COUNT(11, g_heapCalls, "kernel32.dll", HeapReAlloc);
  TORVANE_COUNT(12, g_heapCalls, "kernel32.dll", LocalAlloc);
  TORVANE_COUNT(13, g_heapCalls, "kernel32.dll", GlobalAlloc);
  TORVANE_COUNT(14, g_heapCalls, "kernel32.dll", VirtualAlloc);
  installed.Brush = TORVANE_COUNT(20, g_gdiCreations, "gdi32.dll", CreateSolidBrush);
  TORVANE_COUNT(21, g_gdiCreations, "gdi32.dll", CreateBrushIndirect);
  TORVANE_COUNT(22, g_gdiCreations, "gdi32.dll", CreatePatternBrush);
  TORVANE_COUNT(23, g_gdiCreations, "gdi32.dll", CreatePen);
  TORVANE_COUNT(24, g_gdiCreations, "gdi32.dll", CreateFontIndirectW);
  TORVANE_COUNT(25, g_gdiCreations, "gdi32.dll", CreateRectRgn);
  TORVANE_COUNT(26, g_gdiCreations, "gdi32.dll", CreateRectRgnIndirect);
  TORVANE_COUNT(27, g_gdiCreations, "gdi32.dll", CreateCompatibleDC);
  TORVANE_COUNT(28, g_gdiCreations, "gdi32.dll", CreateCompatibleBitmap);
  TORVANE_COUNT(29, g_gdiCreations, "gdi32.dll", CreateBitmap);
  TORVANE_COUNT(30, g_gdiCreations, "gdi32.dll", CreateDIBSection);
  TORVANE_COUNT(31, g_gdiCreations, "gdi32.dll", CreateDIBitmap);
  TORVANE_COUNT(32, g_gdiCreations, "gdi32.dll", CreateDCW);
  TORVANE_COUNT(33, g_gdiDeletions, "gdi32.dll", DeleteObject);
  TORVANE_COUNT(34, g_gdiDeletions, "gdi32.dll", DeleteDC);
  TORVANE_COUNT(40, g_dcRequests, "user32.dll", GetDC);
  TORVANE_COUNT(41, g_dcRequests, "user32.dll", GetDCEx);
  TORVANE_COUNT(42, g_dcRequests, "user32.dll", GetWindowDC);
  return installed;
}

const Installed& Counters() {
  static const Installed installed = InstallCounters();
  return installed;
}

HDC WINAPI CountedScreenDc(HWND window) {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_dcRequests.fetch_add(1, std::memory_order_relaxed);
  }
  return rt::RealSystem().GetDC(window);
}

// The system table the saver takes its screen DC and its images from was
// filled before the imports were replaced; route it through counted calls too.
void CountTheSystemTable() {
  auto& system = rt::System();
  system.GetDC = CountedScreenDc;
  system.CreateCompatibleDC = &Counted<27, g_gdiCreations, decltype(&::CreateCompatibleDC)>::Call;
  system.CreateDIBSection = &Counted<30, g_gdiCreations, decltype(&::CreateDIBSection)>::Call;
}

struct Counts {
  long New = 0;
  long Heap = 0;
  long Gdi = 0;
  long Dc = 0;
  long GdiDeleted = 0;
  long long PageFaults = 0;
};

template <typename Run>
Counts CountDuring(Run run) {
  g_newCalls = g_heapCalls = g_gdiCreations = g_dcRequests = g_gdiDeletions = 0;
  const long long faults = measure::PageFaultsNow();
  g_counting = true;
  run();
  g_counting = false;
  return Counts{g_newCalls.load(),   g_heapCalls.load(),    g_gdiCreations.load(),
                g_dcRequests.load(), g_gdiDeletions.load(), measure::PageFaultsNow() - faults};
}

void PumpWaiting() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Each tick is followed by the repaint of every monitor's box.
void RepaintEvery(const Marzul_S& saver) {
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    UpdateWindow(saver.DisplayOn(i).hWnd());
  }
}

double PrivateMiB() { return measure::MemoryNow().Private; }

// First in the program, before any saver has run, so that no buffer an
// earlier one left behind hides what this one costs.
TEST(SaverMemory, IsTheImagesTheMonitorsNeedAndAtMostEightMiBMore) {
  Marzul_B::Density = 3;
  const double before = PrivateMiB();
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  for (int i = 0; i < 300; ++i) {
    saver.Timer1_Timer();
    RepaintEvery(saver);
    PumpWaiting();
  }
  const double used = PrivateMiB() - before;
  // Three images a monitor: the frame on show, the one the next frame is
  // made in, and the snapshot, 4 bytes a pixel.
  double images = 0.0;
  for (std::size_t i = 0; i < saver.MonitorCount(); ++i) {
    const rt::PersistentImage& image = saver.DisplayOn(i).Image();
    images += 3.0 * 4.0 * image.Width() * image.Height() / 1048576.0;
  }
  EXPECT_EQ(saver.MonitorCount(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
  EXPECT_GE(used, images) << "the measure does not see the images";
  EXPECT_LE(used, images + 8.0) << used << " MiB for " << images << " MiB of images";
  std::printf("saver memory: %.1f MiB, images %.1f MiB, %zu monitor(s)\n", used, images,
              saver.MonitorCount());
}

// Kept where the optimiser cannot see through, so the probe really allocates.
void* volatile g_sink = nullptr;

class TickAllocations : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Counters().Malloc) << "the C runtime's malloc is not imported where expected";
    ASSERT_TRUE(Counters().Brush);
    CountTheSystemTable();
    // The counters must see what they are meant to count, or a pass means
    // nothing.
    const Counts probe = CountDuring([] {
      g_sink = new std::vector<int>(100);
      delete static_cast<std::vector<int>*>(g_sink);
      g_sink = std::malloc(100);  // NOLINT(cppcoreguidelines-no-malloc): counted on purpose
      std::free(g_sink);          // NOLINT(cppcoreguidelines-no-malloc)
      DeleteObject(CreateSolidBrush(RGB(1, 2, 3)));
      ReleaseDC(nullptr, GetDC(nullptr));
    });
    ASSERT_GE(probe.New, 2);
    ASSERT_GE(probe.Heap, 1);
    ASSERT_EQ(probe.Gdi, 1);
    ASSERT_EQ(probe.Dc, 1);
    // Fresh memory touched faults: the fault count counts.
    const Counts touched = CountDuring([] {
      constexpr SIZE_T kBytes = 1 << 20;
      auto* fresh = static_cast<volatile char*>(
          VirtualAlloc(nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
      for (SIZE_T i = 0; fresh != nullptr && i < kBytes; i += 4096) {
        fresh[i] = 1;
      }
      VirtualFree(const_cast<char*>(fresh), 0, MEM_RELEASE);
    });
    ASSERT_GE(touched.PageFaults, 200);
  }

  wintest::SystemRestorer restorer_;
};

void ExpectNothingMade(const Counts& counts) {
  EXPECT_EQ(counts.New, 0) << "operator new calls during the ticks";
  EXPECT_EQ(counts.Heap, 0) << "heap allocations during the ticks";
  EXPECT_EQ(counts.Gdi, 0) << "GDI objects made during the ticks";
  EXPECT_EQ(counts.Dc, 0) << "device contexts asked for during the ticks";
}

TEST_F(TickAllocations, TicksAndRepaintsAllocateNothingAtAnyDensity) {
  // Density 0 copies the screen onto itself; the others move the picture, so
  // the strips the copy leaves are restored from the snapshot too.
  for (const int density : {0, 3, 9}) {
    SCOPED_TRACE(density);
    Marzul_B::Density = static_cast<std::int16_t>(density);
    Marzul_S saver{Marzul_B::ForSaver(false)};
    ASSERT_TRUE(saver.Load());
    saver.Timer1.SetEnabled(false);
    wintest::PumpUntilIdle();  // its first paints
    const auto startX = saver.Springs().PixelX;
    const auto startY = saver.Springs().PixelY;
    // Each tick by hand is followed by its repaint and a pass of the message
    // loop, as under the saver's own timer.
    const auto ticks = [&saver](int count) {
      for (int i = 0; i < count; ++i) {
        saver.Timer1_Timer();
        RepaintEvery(saver);
        PumpWaiting();
      }
    };
    // The warm-up: Wine's buffers for the window's pixels reach their size.
    ticks(100);
    const Counts counts = CountDuring([&ticks] { ticks(400); });
    ExpectNothingMade(counts);
    EXPECT_EQ(counts.PageFaults, 0) << "page faults in 400 ticks after the warm-up";
    if (density != 0) {
      EXPECT_TRUE(saver.Springs().PixelX != startX || saver.Springs().PixelY != startY);
    }
  }
}

TEST_F(TickAllocations, TicksOfTheRunningTimerAllocateNothing) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_TRUE(wintest::Ticks(saver)) << "the timer did not tick";  // its first tick and paints
  const auto startX = saver.Springs().PixelX;
  // The timer fires the tick from the message loop: the saver's own kind of
  // loop, with nothing else in it.
  ExpectNothingMade(CountDuring([] {
    const ULONGLONG end = GetTickCount64() + 1500;
    while (GetTickCount64() < end) {
      PumpWaiting();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }));
  EXPECT_NE(saver.Springs().PixelX, startX) << "the timer did not tick";
}

int ChildWindows(HWND parent) {
  int count = 0;
  EnumChildWindows(
      parent,
      [](HWND, LPARAM counter) {
        ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// A change of the display layout re-fits the saver at the next tick: it
// makes the images of the new layout, frees every one it replaces and asks
// for no second screen DC; the ticks after it make nothing again.
TEST_F(TickAllocations, ADisplayChangeFreesWhatItReplaces) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  saver.Timer1.SetEnabled(false);
  wintest::PumpUntilIdle();  // its first paints
  const int children = ChildWindows(saver.hWnd());
  const Counts refits = CountDuring([&saver] {
    for (int i = 0; i < 5; ++i) {
      SendMessageW(saver.hWnd(), WM_DISPLAYCHANGE, 32, 0);
      saver.Timer1_Timer();  // the tick after a change re-fits
      RepaintEvery(saver);
      PumpWaiting();
    }
  });
  EXPECT_GT(refits.Gdi, 0) << "the display change made no new images";
  EXPECT_EQ(refits.GdiDeleted, refits.Gdi) << "GDI objects left behind by the re-fits";
  EXPECT_EQ(refits.Dc, 0);
  EXPECT_EQ(ChildWindows(saver.hWnd()), children);
  EXPECT_EQ(saver.MonitorCount(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
  ExpectNothingMade(CountDuring([&saver] {
    for (int i = 0; i < 100; ++i) {
      saver.Timer1_Timer();
      RepaintEvery(saver);
      PumpWaiting();
    }
  }));
}

TEST_F(TickAllocations, TicksInTheSaversOwnLoopAllocateNothing) {
  Marzul_B::Density = 3;
  Marzul_S saver{Marzul_B::ForSaver(false)};
  ASSERT_TRUE(saver.Load());
  ASSERT_TRUE(wintest::Ticks(saver)) << "the timer did not tick";  // its first tick and paints
  const auto startX = saver.Springs().PixelX;
  // The loop the program runs: it waits on the queue and the timer's
  // waitable timer together. What ends it is started before the counting.
  rt::Timer end([] { rt::EndProgram(0); }, 1500, rt::TimerKind::Plain);
  end.SetEnabled(true);
  ExpectNothingMade(CountDuring([] { rt::RunMessageLoop(); }));
  EXPECT_NE(saver.Springs().PixelX, startX) << "the timer did not tick";
}

// A button's face is composed off screen before it is shown: in an image
// kept for the next paint, not one made for each.
TEST_F(TickAllocations, RepaintsOfTheDialogsButtonsMakeNoGdiObject) {
  Marzul_B::Density = 3;
  Marzul_P dialog{Marzul_B::ForDialog()};
  ASSERT_TRUE(dialog.Load());
  dialog.Show();
  dialog.Timer1.SetEnabled(false);  // the sample's frames are not the buttons'
  wintest::PumpUntilIdle();         // its first paints
  const Counts counts = CountDuring([&] {
    for (int i = 0; i < 10; ++i) {
      for (const Command* button : {&dialog.Cmd_OK, &dialog.Cmd_Can}) {
        RedrawWindow(button->hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      }
    }
  });
  EXPECT_EQ(counts.Gdi, 0) << "GDI objects made by 20 repaints";
  dialog.Unload();
  wintest::PumpUntilIdle();
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the dialog's end of the program
}

// A picture box several bands of the read (1 MiB of pixels each) high.
class BigHost : public rt::Form {
 public:
  static constexpr int kWidth = 1300;
  static constexpr int kHeight = 900;
  BigHost() : rt::Form(Design()) {}
  rt::PictureBox Display;

 protected:
  void CreateControls() override {
    Display.Create(hWnd(), 0, 0, kWidth * 15.0, kHeight * 15.0, RGB(1, 2, 3));
  }

 private:
  static rt::FormDesign Design() {
    rt::FormDesign d;
    d.Caption = L"bands";
    d.ClientWidth = kWidth * 15.0;
    d.ClientHeight = kHeight * 15.0;
    return d;
  }
};

// The snapshot reads the screen in bands (1 MiB of pixels each) to keep
// Wine's read buffers small: the bands must join into exactly the picture
// one copy gives, from any origin.
TEST(SnapshotBands, JoinWithoutASeamIntoThePicture) {
  BigHost host;
  ASSERT_TRUE(host.Load());
  constexpr int w = BigHost::kWidth;
  constexpr int h = BigHost::kHeight;
  HBITMAP picture = wintest::MakeCoordinateBitmap(w, h);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, picture);
  const POINT origins[] = {{13, 7}, {0, 0}, {0, 500}};
  for (const POINT from : origins) {
    SCOPED_TRACE(testing::Message() << from.x << "," << from.y);
    // A colour the picture does not hold, where the read does not reach.
    host.Display.Image().Fill(RECT{0, 0, w, h}, RGB(255, 0, 255));
    const torvane::PixelRect to{0, 0, w - from.x, h - from.y};
    rt::CopyInBands(host.Display.hDC(), to, source, from.x, from.y);
    GdiFlush();
    const std::uint32_t* pixels = host.Display.Image().Pixels();
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool read = x < to.Width && y < to.Height;
        const COLORREF expected =
            read ? wintest::CoordinateColour(x + from.x, y + from.y) : RGB(255, 0, 255);
        if (pixels[static_cast<std::size_t>(y) * w + x] != wintest::Rgb(expected) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
}

}  // namespace

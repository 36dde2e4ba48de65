// Ways of putting one frame a monitor on the screen, timed side by side in
// one process on the monitors it runs on: the show (the calls the tick
// makes), the flush (Wine's push of the window's pixels to the X server,
// which happens when the thread next finds its queue empty) and the
// processor time of both. Blocks of each way in turns, so a noisy machine's
// drifts hit every way alike.
//   RESULT way=NAME monitors=WxH,... show_med= flush_med= total_med= cpu= ...
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/layout_text.h"
#include "runtime/monitors.h"
#include "runtime/persistent_image.h"

namespace {

using measure::CpuMs;
using measure::NowMs;

// Two frames a monitor, shown in turns, so every show changes every pixel.
struct Frames {
  explicit Frames(const torvane::PixelRect& area) : Area(area) {
    for (int i = 0; i < 2; ++i) {
      std::uint32_t* bits = nullptr;
      Bitmap[i] = rt::CreatePixelBitmap(area.Width, area.Height, &bits);
      Dc[i] = CreateCompatibleDC(nullptr);
      SelectObject(Dc[i], Bitmap[i]);
      const std::uint32_t colour = i == 0 ? 0x00204060U : 0x00604020U;
      std::fill(bits, bits + static_cast<std::size_t>(area.Width) * area.Height, colour);
    }
  }
  HDC Shown(int tick) const { return Dc[tick & 1]; }
  torvane::PixelRect Area;
  HBITMAP Bitmap[2]{};
  HDC Dc[2]{};
};

std::vector<Frames> g_frames;
int g_tick = 0;
torvane::PixelRect g_virtual;

// The window a monitor's frame is painted in, and where in it.
struct Target {
  HWND Window = nullptr;
  int X = 0;
  int Y = 0;
  std::size_t Monitor = 0;
};

LRESULT CALLBACK FrameWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    return 1;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Every monitor whose frame lies in this window: its own index, or all.
    const auto index = static_cast<LONG_PTR>(GetWindowLongPtrW(window, GWLP_USERDATA));
    for (std::size_t m = 0; m < g_frames.size(); ++m) {
      if (index >= 0 && static_cast<std::size_t>(index) != m) {
        continue;
      }
      const torvane::PixelRect& a = g_frames[m].Area;
      const int x = index >= 0 ? 0 : a.Left - g_virtual.Left;
      const int y = index >= 0 ? 0 : a.Top - g_virtual.Top;
      BitBlt(dc, x, y, a.Width, a.Height, g_frames[m].Shown(g_tick), 0, 0, SRCCOPY);
    }
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(DWORD exStyle, DWORD style, const torvane::PixelRect& r, HWND parent,
                LONG_PTR monitor) {
  HWND window = CreateWindowExW(exStyle, L"frame window", L"", style, r.Left, r.Top, r.Width,
                                r.Height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, monitor);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  UpdateWindow(window);
  return window;
}

// One way of showing: its windows, and the calls of one show.
struct Way {
  std::string Name;
  std::vector<HWND> Windows;
  std::vector<HDC> KeptDcs;
  std::function<void(Way&)> Show;
  std::vector<double> ShowMs;
  std::vector<double> FlushMs;
  std::vector<double> TotalMs;
  double Cpu = 0.0;
  int Steps = 0;
};

torvane::PixelRect Relative(const torvane::PixelRect& a) {
  return {a.Left - g_virtual.Left, a.Top - g_virtual.Top, a.Width, a.Height};
}

// The saver's shape today: a top-level window over the virtual screen, a
// child a monitor, each invalidated and repainted.
Way ChildrenPainted() {
  Way way;
  way.Name = "children_paint";
  way.Windows.push_back(MakeWindow(WS_EX_TOOLWINDOW, WS_POPUP, g_virtual, nullptr, -2));
  for (std::size_t m = 0; m < g_frames.size(); ++m) {
    way.Windows.push_back(MakeWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                     Relative(g_frames[m].Area), way.Windows[0],
                                     static_cast<LONG_PTR>(m)));
  }
  way.Show = [](Way& w) {
    for (std::size_t i = 1; i < w.Windows.size(); ++i) {
      InvalidateRect(w.Windows[i], nullptr, FALSE);
    }
    for (std::size_t i = 1; i < w.Windows.size(); ++i) {
      UpdateWindow(w.Windows[i]);
    }
  };
  return way;
}

// The same children, drawn straight into through a DC of each kept from
// the start, with no invalidation.
Way ChildrenDrawn() {
  Way way = ChildrenPainted();
  way.Name = "children_direct";
  for (std::size_t i = 1; i < way.Windows.size(); ++i) {
    way.KeptDcs.push_back(GetDC(way.Windows[i]));
  }
  way.Show = [](Way& w) {
    for (std::size_t m = 0; m < g_frames.size(); ++m) {
      const torvane::PixelRect& a = g_frames[m].Area;
      BitBlt(w.KeptDcs[m], 0, 0, a.Width, a.Height, g_frames[m].Shown(g_tick), 0, 0, SRCCOPY);
    }
  };
  return way;
}

// The same children, each drawn straight into through a DC taken for the
// show and released after it.
Way ChildrenDrawnThroughFreshDcs() {
  Way way = ChildrenPainted();
  way.Name = "children_getdc";
  way.Show = [](Way& w) {
    for (std::size_t m = 0; m < g_frames.size(); ++m) {
      const torvane::PixelRect& a = g_frames[m].Area;
      HWND box = w.Windows[m + 1];
      HDC dc = GetDC(box);
      BitBlt(dc, 0, 0, a.Width, a.Height, g_frames[m].Shown(g_tick), 0, 0, SRCCOPY);
      ReleaseDC(box, dc);
      ValidateRect(box, nullptr);
    }
  };
  return way;
}

// No children: the top-level window paints every monitor's frame in one
// WM_PAINT.
Way OnePaint() {
  Way way;
  way.Name = "one_paint";
  way.Windows.push_back(MakeWindow(WS_EX_TOOLWINDOW, WS_POPUP, g_virtual, nullptr, -1));
  way.Show = [](Way& w) {
    for (const Frames& f : g_frames) {
      const torvane::PixelRect r = Relative(f.Area);
      const RECT rect{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
      InvalidateRect(w.Windows[0], &rect, FALSE);
    }
    UpdateWindow(w.Windows[0]);
  };
  return way;
}

// No children: every frame drawn straight into the top-level window's DC.
Way OneWindowDrawn() {
  Way way = OnePaint();
  way.Name = "one_direct";
  way.KeptDcs.push_back(GetDC(way.Windows[0]));
  way.Show = [](Way& w) {
    for (const Frames& f : g_frames) {
      const torvane::PixelRect r = Relative(f.Area);
      BitBlt(w.KeptDcs[0], r.Left, r.Top, r.Width, r.Height, f.Shown(g_tick), 0, 0, SRCCOPY);
    }
  };
  return way;
}

// A top-level window a monitor, each invalidated and repainted.
Way WindowsPainted() {
  Way way;
  way.Name = "toplevels_paint";
  for (std::size_t m = 0; m < g_frames.size(); ++m) {
    way.Windows.push_back(MakeWindow(WS_EX_TOOLWINDOW, WS_POPUP, g_frames[m].Area, nullptr,
                                     static_cast<LONG_PTR>(m)));
  }
  way.Show = [](Way& w) {
    for (HWND window : w.Windows) {
      InvalidateRect(window, nullptr, FALSE);
    }
    for (HWND window : w.Windows) {
      UpdateWindow(window);
    }
  };
  return way;
}

// A top-level window a monitor, each drawn straight into.
Way WindowsDrawn() {
  Way way = WindowsPainted();
  way.Name = "toplevels_direct";
  for (HWND window : way.Windows) {
    way.KeptDcs.push_back(GetDC(window));
  }
  way.Show = [](Way& w) {
    for (std::size_t m = 0; m < g_frames.size(); ++m) {
      const torvane::PixelRect& a = g_frames[m].Area;
      BitBlt(w.KeptDcs[m], 0, 0, a.Width, a.Height, g_frames[m].Shown(g_tick), 0, 0, SRCCOPY);
    }
  };
  return way;
}

// Empties the queue; Wine pushes the windows' pixels when it finds it empty.
void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double fraction) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  const auto index =
      static_cast<std::size_t>(std::lround(fraction * static_cast<double>(v.size() - 1)));
  return v[std::min(v.size() - 1, index)];
}

}  // namespace

int main(int argc, char** argv) {
  int steps = 300;
  if (argc > 2 && std::strcmp(argv[1], "--ticks") == 0) {
    steps = std::max(std::atoi(argv[2]), 10);
  }
  const std::vector<torvane::PixelRect> monitors = rt::MonitorAreas();
  g_virtual = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const std::string layout = measure::LayoutText(monitors);
  for (const torvane::PixelRect& m : monitors) {
    g_frames.emplace_back(m);
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = FrameWindow;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"frame window";
  RegisterClassW(&wc);

  std::vector<Way (*)()> makers{ChildrenPainted, ChildrenDrawn,  ChildrenDrawnThroughFreshDcs,
                                OnePaint,        OneWindowDrawn, WindowsPainted,
                                WindowsDrawn};
  std::vector<Way> ways;
  for (auto make : makers) {
    ways.push_back(make());
    for (HWND w : ways.back().Windows) {
      if (GetParent(w) == nullptr) {
        ShowWindow(w, SW_HIDE);
      }
    }
  }
  Drain();
  constexpr int kBlocks = 6;
  constexpr int kSettle = 5;
  const int perBlock = steps / kBlocks;
  for (int b = 0; b < kBlocks; ++b) {
    for (std::size_t k = 0; k < ways.size(); ++k) {
      Way& way = ways[(k + static_cast<std::size_t>(b)) % ways.size()];
      for (HWND w : way.Windows) {
        if (GetParent(w) == nullptr) {
          ShowWindow(w, SW_SHOWNOACTIVATE);
          SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        }
      }
      Drain();
      Sleep(50);
      Drain();
      double slot = NowMs();
      for (int i = 0; i < kSettle + perBlock; ++i) {
        while (NowMs() < slot) {
          Drain();
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        ++g_tick;
        const double cpu = CpuMs();
        const double t0 = NowMs();
        way.Show(way);
        const double t1 = NowMs();
        Drain();
        const double t2 = NowMs();
        if (i >= kSettle) {
          way.ShowMs.push_back(t1 - t0);
          way.FlushMs.push_back(t2 - t1);
          way.TotalMs.push_back(t2 - t0);
          way.Cpu += CpuMs() - cpu;
          ++way.Steps;
        }
        slot = std::max(slot + 20.0, NowMs());
      }
      for (HWND w : way.Windows) {
        if (GetParent(w) == nullptr) {
          ShowWindow(w, SW_HIDE);
        }
      }
    }
  }
  for (const Way& way : ways) {
    std::printf(
        "RESULT way=%s monitors=%s show_med=%.3f flush_med=%.3f total_med=%.3f total_p95=%.3f "
        "cpu=%.3f\n",
        way.Name.c_str(), layout.c_str(), Median(way.ShowMs), Median(way.FlushMs),
        Median(way.TotalMs), Percentile(way.TotalMs, 0.95),
        way.Steps > 0 ? way.Cpu / way.Steps : 0.0);
  }
  return 0;
}

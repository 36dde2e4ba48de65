#include "runtime/picture_box.h"

#include "runtime/owned.h"
#include "runtime/window_dpi.h"

namespace rt {

bool PictureBox::Create(HWND parent, double left, double top, double width, double height,
                        COLORREF backColour) {
  backColour_ = backColour;
  width_ = width;
  height_ = height;
  const torvane::PixelRect place =
      torvane::DesignRect{left, top, width, height}.At(ScaleOf(parent));
  if (!image_.Resize(place.Width, place.Height, backColour_, false)) {
    return false;
  }
  return CreateWindowFor(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, L"", place.Left, place.Top,
                         place.Width, place.Height, parent);
}

void PictureBox::Move(double left, double top, double width, double height) {
  width_ = width;
  height_ = height;
  const torvane::PixelRect place =
      torvane::DesignRect{left, top, width, height}.At(ScaleOf(hWnd()));
  image_.Resize(place.Width, place.Height, backColour_, true);
  MoveWindow(hWnd(), place.Left, place.Top, place.Width, place.Height, TRUE);
}

void PictureBox::MoveInPixels(const torvane::PixelRect& place) {
  const torvane::DisplayScale scale = ScaleOf(hWnd());
  width_ = scale.Twips(place.Width);
  height_ = scale.Twips(place.Height);
  image_.Resize(place.Width, place.Height, backColour_, true);
  MoveWindow(hWnd(), place.Left, place.Top, place.Width, place.Height, TRUE);
}

void PictureBox::ShowImage(PersistentImage& next) {
  if (next.Width() != image_.Width() || next.Height() != image_.Height()) {
    return;
  }
  image_.Swap(next);
  Invalidate();
}

void PictureBox::ShowStill(PersistentImage& still) {
  image_.Swap(still);
  // A picture of the old size would no longer fit what shows.
  PersistentImage().Swap(picture_);
  Invalidate();
}

void PictureBox::ClsAround(const torvane::PixelRect& keep) {
  const torvane::UncoveredStrips strips =
      torvane::StripsAround(image_.Width(), image_.Height(), keep);
  for (int i = 0; i < strips.Count; ++i) {
    const torvane::PixelRect& s = strips.Strips[static_cast<std::size_t>(i)];
    if (picture_.Valid()) {
      BitBlt(image_.Dc(), s.Left, s.Top, s.Width, s.Height, picture_.Dc(), s.Left, s.Top, SRCCOPY);
    } else {
      image_.Fill(RECT{s.Left, s.Top, s.Left + s.Width, s.Top + s.Height}, backColour_);
    }
  }
  Invalidate();
}

void PictureBox::Cls() { ClsAround(torvane::PixelRect{}); }

void PictureBox::SetPictureFromImage() { picture_.CopyFrom(image_); }

void PictureBox::SetPictureCopy(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
    return;
  }
  // The picture box keeps its own size; the picture sits at the top left.
  picture_.Resize(image_.Width(), image_.Height(), backColour_, false);
  const torvane::PixelRect all{0, 0, info.bmWidth, info.bmHeight};
  DrawBitmap(picture_.Dc(), all, bitmap, all);
  image_.CopyFrom(picture_);
  Invalidate();
}

void PictureBox::Invalidate() {
  if (hWnd() != nullptr) {
    InvalidateRect(hWnd(), nullptr, FALSE);
  }
}

void PictureBox::Refresh() {
  Invalidate();
  if (hWnd() != nullptr) {
    UpdateWindow(hWnd());
  }
}

void PictureBox::Paint() {
  const PaintDc paint(hWnd());
  image_.CopyTo(paint.Get(), paint.Area());
}

std::optional<std::wstring> PictureBox::AccessibleName() const {
  return described_ ? described_->Name : std::nullopt;
}

std::optional<LONG> PictureBox::AccessibleRole() const {
  return described_ ? described_->Role : std::nullopt;
}

std::optional<LONG> PictureBox::AccessibleState() const {
  return described_ ? std::optional<LONG>(described_->State) : std::nullopt;
}

LRESULT PictureBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETOBJECT:
      if (described_) {
        if (const auto answer = accessible_.Answer(hWnd(), wParam, lParam)) {
          return *answer;
        }
      }
      break;
    default:
      break;
  }
  MouseArgs args;
  bool down = false;
  bool up = false;
  if (MouseArgsOf(message, wParam, lParam, args, down, up)) {
    KeepMouseWhileHeld(hWnd(), wParam, down, up);
    const auto& handler = down ? MouseDown : (up ? MouseUp : MouseMove);
    if (handler) {
      handler(args);
    }
    return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace rt
